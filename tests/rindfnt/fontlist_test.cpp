// The printer-font list of ZEDQ_FNT: InitXLFontData, TermXLFontData, GetXLFontCount and
// GetXLFontData, with the module copied into a temporary driver folder beside a fixture
// ZEDQ_DEV.VDF (the module reads the "XLUserDeviceFont" list of the file next to itself).
#include <gtest/gtest.h>
#include <windows.h>
#include <zplat/paths.h>

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "families.h"
#include "vdfc/builder.h"

namespace fs = std::filesystem;

namespace {

using PFN_Init = BOOL(WINAPI*)(BOOL);
using PFN_Term = void(WINAPI*)(void);
using PFN_Count = WORD(WINAPI*)(void);
using PFN_Data = BOOL(WINAPI*)(WORD, WORD*, void*, WORD, WORD*);

struct FilterItem {
  std::string name;
  int enabled;
};

// A model-data file with the given "XLUserDeviceFont" items (no section when `withSection` is
// false).
std::vector<uint8_t> ModelWithFilter(const std::vector<FilterItem>& items, bool withSection = true) {
  vdfc::ModelBuilder b;
  b.section("Version").item("Ver_driver", u"1.2.6");
  if (withSection) {
    vdfc::SectionBuilder s = b.section("XLUserDeviceFont", "raw:36");
    int n = 0;
    for (const FilterItem& item : items) {
      std::vector<uint8_t> name(32, 0);
      memcpy(name.data(), item.name.data(), std::min<size_t>(item.name.size(), 32));
      s.entry("Font" + std::to_string(++n)).bytesAt(0, name).i32At(32, item.enabled);
    }
  }
  b.section("FeatureSetting").set("Staple", "Enable");
  return b.bytes();
}

class FontListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() / ("zedq_fnt_" + std::to_string(getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    fs::copy_file(fs::path(ZEDQ_BIN_DIR) / "ZEDQ_FNT.DLL", folder_ / "ZEDQ_FNT.DLL");
  }
  void TearDown() override {
    Unload();
    fs::remove_all(folder_);
  }

  void WriteModel(const std::vector<uint8_t>& bytes) {
    FILE* f = fopen((folder_ / "ZEDQ_DEV.VDF").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
  }

  void Load() {
    module_ = LoadLibraryW(zplat::WindowsPathFromLinux((folder_ / "ZEDQ_FNT.DLL").string()).c_str());
    ASSERT_NE(module_, nullptr);
    init_ = Bind<PFN_Init>("InitXLFontData");
    term_ = Bind<PFN_Term>("TermXLFontData");
    count_ = Bind<PFN_Count>("GetXLFontCount");
    data_ = Bind<PFN_Data>("GetXLFontData");
    ASSERT_TRUE(init_ && term_ && count_ && data_);
  }
  void Unload() {
    if (!module_) return;
    term_();
    FreeLibrary(module_);
    module_ = nullptr;
  }

  template <typename F>
  F Bind(const char* name) {
    return reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(module_, name)));
  }

  struct Entry {
    WORD family;
    std::string name;  // UTF-8 of the UTF-16 name, or the ANSI name
    WORD charSet;
  };
  std::vector<Entry> List(bool ansi) {
    std::vector<Entry> out;
    for (WORD i = 0; i < count_(); ++i) {
      WORD family = 0, charSet = 0;
      BYTE name[66];
      memset(name, 0xCC, sizeof(name));
      EXPECT_TRUE(data_(i, &family, name, sizeof(name), &charSet));
      std::string text;
      if (ansi) {
        text = reinterpret_cast<const char*>(name);
      } else {
        std::u16string wide;
        for (size_t k = 0; k + 1 < sizeof(name); k += 2) {
          char16_t c = (char16_t)(name[k] | name[k + 1] << 8);
          if (!c) break;
          wide += c;
        }
        text = zplat::Utf8FromUtf16(wide);
      }
      out.push_back({family, text, charSet});
    }
    return out;
  }

  std::vector<int> Families(bool ansi) {
    std::vector<int> out;
    for (const Entry& e : List(ansi)) out.push_back(e.family);
    return out;
  }

  fs::path folder_;
  HMODULE module_ = nullptr;
  PFN_Init init_ = nullptr;
  PFN_Term term_ = nullptr;
  PFN_Count count_ = nullptr;
  PFN_Data data_ = nullptr;
};

std::vector<int> AllBut(std::initializer_list<int> dropped) {
  std::vector<int> out;
  for (int f = 1; f <= 32; ++f)
    if (std::find(dropped.begin(), dropped.end(), f) == dropped.end()) out.push_back(f);
  return out;
}

// Both resource kinds list the 32 families of the module in resource order, numbered 1 to 32,
// with the family names and character sets of the printer's fonts (symbol names read as ASCII).
TEST_F(FontListTest, WithoutFilterSectionListsEveryFamilyFromEitherResourceType) {
  WriteModel(ModelWithFilter({}, false));
  Load();
  for (bool ansi : {false, true}) {
    SCOPED_TRACE(ansi ? "type 258" : "type 259");
    ASSERT_TRUE(init_(ansi));
    std::vector<Entry> list = List(ansi);
    ASSERT_EQ(list.size(), 32u);
    for (size_t i = 0; i < 32; ++i) {
      EXPECT_EQ(list[i].family, i + 1);
      EXPECT_EQ(list[i].name, fnttest::kFamilies[i].name);
      EXPECT_EQ(list[i].charSet, fnttest::kFamilies[i].charSet);
    }
  }
}

// The first item of equal name (case ignored) decides; unnamed families stay; the numbers of the
// others do not move.
TEST_F(FontListTest, FilterSwitchesFamiliesOffByName) {
  struct Case {
    const char* what;
    std::vector<FilterItem> items;
    std::vector<int> families;
  };
  const Case cases[] = {
      {"no items", {}, AllBut({})},
      {"one family off", {{"Antique Olive", 0}}, AllBut({4})},
      {"case ignored, symbol and double-byte names",
       {{"WINGDINGS", 0}, {"hgpmincho-light", 0}, {"Symbol PS", 0}},
       AllBut({21, 26, 32})},
      {"enabled items keep", {{"Arial", 1}, {"Times", 7}, {"Courier", 0}}, AllBut({11})},
      {"first equal item decides",
       {{"Garamond", 0}, {"Garamond", 1}, {"Palatino", 1}, {"Palatino", 0}},
       AllBut({13})},
      {"names of other faces and partial names do not match",
       {{"Arial Bold", 0}, {"Times New", 0}, {"Arial ", 0}},
       AllBut({})},
      {"every family off", {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<FilterItem> items = c.items;
    if (c.families.empty())
      for (const fnttest::Family& f : fnttest::kFamilies) items.push_back({f.name, 0});
    WriteModel(ModelWithFilter(items));
    Load();
    for (bool ansi : {false, true}) {
      ASSERT_TRUE(init_(ansi));
      EXPECT_EQ(Families(ansi), c.families) << (ansi ? "type 258" : "type 259");
    }
    Unload();
  }
}

// A family name of 31 characters or more is compared in its first 31 characters.
TEST_F(FontListTest, FilterNamesAreCutTo31Characters) {
  WriteModel(ModelWithFilter({{"New Century Schoolbook and more characters", 0}}));
  Load();
  ASSERT_TRUE(init_(FALSE));
  EXPECT_EQ(count_(), 32);  // the item's name is cut to 31 characters, the family's is shorter
}

// The filter list is read at the first InitXLFontData and kept; TermXLFontData empties everything
// and the next InitXLFontData reads the file again.
TEST_F(FontListTest, FilterListIsReadOnceUntilTerm) {
  WriteModel(ModelWithFilter({{"Arial", 0}}));
  Load();
  ASSERT_TRUE(init_(FALSE));
  EXPECT_EQ(count_(), 31);

  WriteModel(ModelWithFilter({{"Courier", 0}, {"Times", 0}}));
  ASSERT_TRUE(init_(FALSE));  // the list is rebuilt with the filter read before
  EXPECT_EQ(Families(false), AllBut({5}));

  term_();
  EXPECT_EQ(count_(), 0);
  EXPECT_FALSE(data_(0, nullptr, nullptr, 0, nullptr));
  ASSERT_TRUE(init_(FALSE));
  EXPECT_EQ(Families(false), AllBut({11, 22}));
}

// Without ZEDQ_DEV.VDF beside the module there is no list; a list built before stays.
TEST_F(FontListTest, MissingModelFileFailsAndKeepsTheListBuiltBefore) {
  Load();
  EXPECT_FALSE(init_(FALSE));
  EXPECT_EQ(count_(), 0);

  WriteModel(ModelWithFilter({{"Arial", 0}}));
  ASSERT_TRUE(init_(FALSE));
  fs::remove(folder_ / "ZEDQ_DEV.VDF");
  term_();
  EXPECT_FALSE(init_(FALSE));
  EXPECT_EQ(count_(), 0);
}

// Damaged filter data never reads outside the file: item offsets past the end and a section whose
// count claims more items than the file holds give items that match nothing.
TEST_F(FontListTest, DamagedFilterSectionKeepsEveryFamily) {
  // The item's record offset points past the end of the file.
  vdfc::ModelBuilder b;
  b.section("XLUserDeviceFont", "raw:36")
      .entry("Font1")
      .bytesAt(0, std::vector<uint8_t>(32, 'A'))
      .i32At(32, 0);
  std::vector<uint8_t> damaged = b.bytes();
  DWORD section = 8;
  DWORD info[3];
  memcpy(info, damaged.data() + section + 52, sizeof(info));
  DWORD offsetOfItem = info[2];
  DWORD past = (DWORD)damaged.size() + 1000;
  memcpy(damaged.data() + offsetOfItem, &past, 4);
  WriteModel(damaged);
  Load();
  ASSERT_TRUE(init_(FALSE));
  EXPECT_EQ(count_(), 32);
}

// GetXLFontData: an index at or past the count fails; null outputs are skipped; the name is cut to
// the buffer and always ends with a terminator (a zero unit for UTF-16 names).
TEST_F(FontListTest, GetXLFontDataBoundsAndTerminatesTheName) {
  WriteModel(ModelWithFilter({}));
  Load();
  ASSERT_TRUE(init_(FALSE));
  EXPECT_FALSE(data_(32, nullptr, nullptr, 0, nullptr));
  EXPECT_FALSE(data_(0xFFFF, nullptr, nullptr, 0, nullptr));
  EXPECT_TRUE(data_(31, nullptr, nullptr, 0, nullptr));

  struct Case {
    WORD size;
    std::u16string expected;  // the buffer's contents up to the size, zeros included
  };
  // Family 1 is "ITC AvantGarde Book".
  const Case cases[] = {
      {10, std::u16string(u"ITC ") + std::u16string(1, 0)},
      {11, std::u16string(u"ITC ") + std::u16string(1, 0)},
      {40, std::u16string(u"ITC AvantGarde Book") + std::u16string(1, 0)},
      {64, std::u16string(u"ITC AvantGarde Book") + std::u16string(13, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    BYTE name[80];
    memset(name, 0xCC, sizeof(name));
    WORD family = 0, charSet = 0xEEEE;
    ASSERT_TRUE(data_(0, &family, name, c.size, &charSet));
    EXPECT_EQ(family, 1);
    EXPECT_EQ(charSet, 0);
    std::u16string got;
    for (size_t k = 0; k + 1 < c.size; k += 2) got += (char16_t)(name[k] | name[k + 1] << 8);
    EXPECT_EQ(got, c.expected);
    EXPECT_EQ(name[c.size], 0xCC) << "written past the buffer";
    if (c.size % 2) {
      EXPECT_EQ(name[c.size - 1], 0);
    }
  }

  ASSERT_TRUE(init_(TRUE));
  char ansi[12];
  memset(ansi, 0xCC, sizeof(ansi));
  ASSERT_TRUE(data_(0, nullptr, ansi, 10, nullptr));
  EXPECT_STREQ(ansi, "ITC Avant");
  EXPECT_EQ((BYTE)ansi[10], 0xCC);
  WORD charSet = 0;
  ASSERT_TRUE(data_(28, nullptr, nullptr, 0, &charSet));
  EXPECT_EQ(charSet, 128);
}

// The module in the driver folder reads the shipped model data.
TEST(FontListShipped, DriverFolderModuleListsTheShippedFamilies) {
  HMODULE m = LoadLibraryW(zplat::WindowsPathFromLinux(std::string(ZEDQ_BIN_DIR) + "/ZEDQ_FNT.DLL").c_str());
  ASSERT_NE(m, nullptr);
  auto init = reinterpret_cast<PFN_Init>(reinterpret_cast<void*>(GetProcAddress(m, "InitXLFontData")));
  auto term = reinterpret_cast<PFN_Term>(reinterpret_cast<void*>(GetProcAddress(m, "TermXLFontData")));
  auto count = reinterpret_cast<PFN_Count>(reinterpret_cast<void*>(GetProcAddress(m, "GetXLFontCount")));
  ASSERT_TRUE(init && term && count);
  EXPECT_TRUE(init(FALSE));
  EXPECT_GT(count(), 0);
  EXPECT_LE(count(), 32);
  term();
  EXPECT_EQ(count(), 0);
  FreeLibrary(m);
}

}  // namespace
