// Start-up texts and switches: the common display strings with the favourite names, the vendor,
// consumables and download-tool sections with their named values, the web-shop switch, and the
// finishing geometry of the staple and punch lists.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "modeldata/versions.h"
#include "startpass.h"
#include "startstrings.h"
#include "temp_model.h"
#include "vdfc/builder.h"

namespace {

using rulestest::Open;
using rulestest::TempDataFile;

using Pairs = std::vector<std::pair<std::string, std::string>>;

// A named-value section: the first entry's record {count, 0, offset of the pairs} followed by the
// 288-byte pairs; the pairs' offset is patched in once the file is laid out.
void AddNamedValues(vdfc::ModelBuilder& b, const std::string& section, const Pairs& pairs, uint32_t count) {
  auto sectionBuilder = b.section(section, "raw:" + std::to_string(12 + 288 * pairs.size()));
  auto e = sectionBuilder.entry("Pairs");
  e.i32At(0, static_cast<int32_t>(count));
  for (size_t i = 0; i < pairs.size(); ++i) {
    e.bytesAt(12 + 288 * i, std::vector<uint8_t>(pairs[i].first.begin(), pairs[i].first.end()));
    if (!pairs[i].second.empty())  // an empty value stays zero
      e.bytesAt(12 + 288 * i + 32, std::vector<uint8_t>(pairs[i].second.begin(), pairs[i].second.end()));
  }
}

std::vector<uint8_t> PatchPairOffsets(std::vector<uint8_t> bytes, std::initializer_list<const char*> sections) {
  TempDataFile file(bytes);
  auto f = Open(file);
  for (const char* name : sections) {
    DWORD section = FindModelSection(f.get(), name);
    ModelSectionInfo info;
    DWORD record = 0;
    EXPECT_TRUE(ReadSectionInfo(f.get(), section + MODEL_SECTION_INFO_OFFSET, &info));
    EXPECT_TRUE(ReadModelDword(f.get(), info.dwArray, &record));
    uint32_t pairs = record + 12;
    std::memcpy(&bytes[record + 8], &pairs, 4);
  }
  return bytes;
}

std::u16string Company() {
  WCHAR buf[128] = {};
  GetCompanyName(buf, 128);
  return std::u16string(reinterpret_cast<char16_t*>(buf));
}

class StartStringsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetStartStrings();
    ResetVersionStrings();
  }
  void TearDown() override { SetUp(); }
  void LoadVendor(const std::vector<uint8_t>& bytes) {
    TempDataFile file(bytes);
    auto f = Open(file);
    ASSERT_NE(f, nullptr);
    LoadVendorSections(f.get());
  }
};

TEST_F(StartStringsTest, VendorNameFromTheRegistryKeySection) {
  const std::u16string builtIn = Company();
  EXPECT_EQ(builtIn, u"VALMORE ESTRIX");
  struct Case {
    Pairs pairs;
    std::u16string expected;
  } cases[] = {
      {{{"VendorName", "Acme Office"}}, u"Acme Office"},
      {{{"VendorName", "Acme Office"}, {"registrykeyvendorname", "Acme Registry"}}, u"Acme Registry"},
      {{{"RegistryKeyVendorName", "First"}, {"RegistryKeyVendorName", "Second"}}, u"Second"},
      {{{"VendorName", ""}, {"RegistryKeyVendorName", ""}}, builtIn},
      {{{"Other", "x"}}, builtIn},
  };
  for (const Case& c : cases) {
    ResetVersionStrings();
    vdfc::ModelBuilder b;
    AddNamedValues(b, "RegistryKeySetting", c.pairs, static_cast<uint32_t>(c.pairs.size()));
    LoadVendor(PatchPairOffsets(b.bytes(), {"RegistryKeySetting"}));
    EXPECT_EQ(Company(), c.expected);
  }
}

TEST_F(StartStringsTest, ConsumablesDownloadToolAndWebShopSwitch) {
  vdfc::ModelBuilder b;
  AddNamedValues(b, "ConsumSetting", {{"url", "https://consumables.example/qn450"}}, 1);
  AddNamedValues(b, "DLManagerSetting", {{"DLFileName", "ProfileTool.exe"}, {"Other", "x"}}, 2);
  b.section("Vendara", "raw:20").entry("Shop").bytesAt(16, {0});
  LoadVendor(PatchPairOffsets(b.bytes(), {"ConsumSetting", "DLManagerSetting"}));
  EXPECT_STREQ(GetConsumablesUrl(), "https://consumables.example/qn450");
  EXPECT_STREQ(GetDownloadToolFileName(), "ProfileTool.exe");
  EXPECT_FALSE(GetWebShopLinkSwitch());

  // Without the sections everything keeps its built-in value; a pair count far beyond the file
  // reads only the pairs the file holds.
  ResetStartStrings();
  vdfc::ModelBuilder empty;
  AddNamedValues(empty, "ConsumSetting", {{"URL", "http://a"}}, 0x7FFFFFFF);
  LoadVendor(PatchPairOffsets(empty.bytes(), {"ConsumSetting"}));
  EXPECT_STREQ(GetConsumablesUrl(), "http://a");
  EXPECT_STREQ(GetDownloadToolFileName(), "");
  EXPECT_TRUE(GetWebShopLinkSwitch());
}

TEST_F(StartStringsTest, CommonStringsGiveTheFavouriteNames) {
  vdfc::ModelBuilder b;
  b.section("Property_0").item("EasySetDefaults", u"Standard").item("ViewPrinter", u"Printer view");
  TempDataFile file(b.bytes());
  auto f = Open(file);
  LoadPageAndDialogSections(f.get());
  EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(GetNewFavouriteName())), u"Standard");
  EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(GetUntitledFavouriteName())), u"Untitled");
}

TEST(FinishingGeometryTest, KnownRowsGetTheirValuesOnModelsWithoutTheBindingEdgeSwitch) {
  const char* keywords[] = {"TwoStaplesLeft", "StapleOff", "twostaplesleft", "FourHolesTop"};
  std::vector<uint8_t> rows(288 * 5, 0xEE);
  for (int i = 0; i < 4; ++i) {
    std::memset(&rows[288 * i + 4], 0, 32);
    std::memcpy(&rows[288 * i + 4], keywords[i], std::strlen(keywords[i]));
  }
  rows[288 * 4 + 4] = 0;  // the end row
  std::vector<uint8_t> cap(sizeof(CMNDCDATA), 0);
  auto* pCap = reinterpret_cast<CMNDCDATA*>(cap.data());
  void* pRows = rows.data();
  std::memcpy(&cap[offsetof(CMNDCDATA, pStaple)], &pRows, sizeof pRows);
  auto value = [&](int row, int k) {
    LONG v;
    std::memcpy(&v, &rows[288 * row + 240 + 4 * k], 4);
    return v;
  };
  pCap->BindingEdge = 1;
  EXPECT_TRUE(ApplyFinishingGeometry(pCap));
  EXPECT_EQ(value(0, 0), static_cast<LONG>(0xEEEEEEEE));  // the switch is on: nothing changes
  pCap->BindingEdge = 0;
  EXPECT_TRUE(ApplyFinishingGeometry(pCap));
  const LONG twoLeft[12] = {0, 0, 0, 0, 1, 112, 6, 112, 1, 112, 7, 113};
  const LONG fourTop[12] = {1, 114, 10, 120, 1, 114, 11, 123, 0, 0, 0, 0};
  for (int k = 0; k < 12; ++k) {
    EXPECT_EQ(value(0, k), twoLeft[k]);
    EXPECT_EQ(value(3, k), fourTop[k]);
    EXPECT_EQ(value(1, k), static_cast<LONG>(0xEEEEEEEE));  // unknown keyword
    EXPECT_EQ(value(2, k), static_cast<LONG>(0xEEEEEEEE));  // compared with case
  }
}

}  // namespace
