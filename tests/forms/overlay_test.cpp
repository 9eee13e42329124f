// Overlay forms: a form created by one job (its first page written into the form file handed over
// with escape 0x40001) and printed by later jobs as the stream "O<position>", read back with the
// PCL XL reader; the form file's header and data rules.
#include <gtest/gtest.h>
#include <pxldump/pxl.h>
#include <winspool.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "forms_support.h"
#include "frame/forms.h"
#include "frame/pagestore.h"
#include "frame/userhive.h"

namespace {
namespace fs = std::filesystem;

std::vector<uint8_t> FormHeader(WORD version, WORD size) {
  std::vector<uint8_t> h(size, 0);
  std::memcpy(h.data(), "QFM1", 4);
  h[4] = (uint8_t)version;
  h[6] = (uint8_t)size;
  h[7] = (uint8_t)(size >> 8);
  return h;
}

std::vector<uint8_t> ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

void WriteAll(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), (std::streamsize)bytes.size());
}

class OverlayForms : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    folder_ = HostRoot() + "/forms";
    fs::create_directories(folder_);
  }
  std::string FormPath(const std::string& name) { return folder_ + "/" + name; }
  // The user's form list: "Form<number>" = path, and the entry the interface module last used.
  void ListForm(int number, const std::string& path, bool lastAccessed) {
    WCHAR key[600];
    ASSERT_TRUE(BuildFormListKeyPath(u"QN450-3", key, 600));
    HKEY hk = nullptr;
    ASSERT_EQ(OpenUserHive(nullptr, TRUE, key, &hk), ERROR_SUCCESS);
    std::u16string value = WindowsPath(path);
    std::u16string name = u"Form" + std::u16string(1, char16_t(u'0' + number));
    RegSetValueExW(hk, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                   (DWORD)((value.size() + 1) * 2));
    DWORD n = (DWORD)number;
    if (lastAccessed) RegSetValueExW(hk, u"FormLastAccessed", 0, REG_DWORD, reinterpret_cast<BYTE*>(&n), 4);
    RegCloseKey(hk);
  }
  // What the interface module does for a form-creation job: create the file with its header and
  // hand over a handle positioned after it.
  HANDLE OpenNewForm(const std::string& path) {
    std::u16string w = WindowsPath(path);
    HANDLE h = CreateFileW(w.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return h;
    std::vector<uint8_t> header = FormHeader(2, 224);
    std::memcpy(header.data() + 8, "creation test", 14);
    DWORD wrote = 0;
    WriteFile(h, header.data(), 224, &wrote, nullptr);
    return h;
  }
  // Plays `job` with the settings changed by `edit`, handing `form` over first when given.
  std::string PlayWith(void (*edit)(OEMDEV&), const std::string& job, HANDLE form = nullptr,
                       bool discard = false) {
    HostedDriver driver;
    EXPECT_TRUE(driver.ok());
    OEMDEV oem = driver.ReadOem();
    edit(oem);
    EXPECT_TRUE(driver.WriteOem(oem));
    if (form) {
      EXPECT_EQ(driver.Escape(0x40001, &form, 8), 1u);
    }
    if (discard) {
      EXPECT_EQ(driver.Escape(0x40030, nullptr, 0), 1u);
    }
    return driver.Play(job);
  }
  // Creates form 1 from kTwoPageJob; answers the form file's path.
  std::string CreateForm(const std::string& name, int number = 1) {
    std::string path = FormPath(name);
    ListForm(number, path, true);
    HANDLE h = OpenNewForm(path);
    EXPECT_NE(h, INVALID_HANDLE_VALUE);
    PlayWith([](OEMDEV& o) { o.bCreateForm = 1; }, kTwoPageJob, h);
    return path;
  }
  std::string folder_;
};

std::vector<std::string> ExecutedStreams(const pxl::Document& doc) {
  std::vector<std::string> names;
  for (const pxl::Operator* op : doc.all("ExecStream")) names.push_back(op->text("StreamName"));
  return names;
}

TEST_F(OverlayForms, AFormCreatedByOneJobIsPrintedUnderThePagesOfAnother) {
  std::string path = FormPath("letterhead.qfm");
  ListForm(1, path, true);
  HANDLE h = OpenNewForm(path);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  std::string creation = PlayWith([](OEMDEV& o) { o.bCreateForm = 1; }, kTwoPageJob, h);
  pxl::Document created = pxl::decode(creation);
  EXPECT_TRUE(created.ok()) << created.problemText();
  EXPECT_EQ(created.count("BeginPage"), 0u);  // a form-creation job prints nothing

  // The file: the interface module's header, then the first page's drawing only.
  std::vector<uint8_t> file = ReadAll(path);
  ASSERT_GT(file.size(), 224u);
  EXPECT_EQ(std::memcmp(file.data(), "QFM1", 4), 0);
  EXPECT_EQ(std::memcmp(file.data() + 8, "creation test", 14), 0);
  std::vector<uint8_t> data(file.begin() + 224, file.end());
  pxl::Document form = pxl::decodeFragment(data);
  EXPECT_TRUE(form.ok()) << form.problemText();
  EXPECT_EQ(form.count("BeginPage"), 0u);
  bool red = false, blue = false;
  for (const pxl::Operator* op : form.all("SetBrushSource")) {
    if (!op->has("RGBColor")) continue;
    red |= op->ints("RGBColor") == std::vector<int64_t>{255, 0, 0};
    blue |= op->ints("RGBColor") == std::vector<int64_t>{0, 0, 255};
  }
  EXPECT_TRUE(red);
  EXPECT_FALSE(blue);  // the second page is not part of the form
  for (const auto& entry : fs::directory_iterator(folder_))
    EXPECT_EQ(entry.path().filename(), "letterhead.qfm");  // no temporary file left

  std::string printed = PlayWith(
      [](OEMDEV& o) {
        o.bOverlay = 1;
        o.nFormListPos = 0;
        o.nOverlay = 2;
        o.nFormLaying = 0;
      },
      kTwoPageJob);
  pxl::Document doc = pxl::decode(printed);
  ASSERT_TRUE(doc.ok()) << doc.problemText();
  EXPECT_EQ(doc.count("BeginPage"), 2u);
  // The form's data are the stream's body, after the stream header.
  const std::vector<uint8_t>& body = doc.stream("O0").body;
  ASSERT_GE(body.size(), data.size());
  EXPECT_TRUE(std::equal(data.begin(), data.end(), body.end() - (ptrdiff_t)data.size()));
  EXPECT_EQ(ExecutedStreams(doc), (std::vector<std::string>{"O0", "O0"}));
  // Under the page: right after BeginPage, before the page's own drawing.
  std::string names = doc.opNames();
  size_t page = names.find("BeginPage");
  EXPECT_LT(names.find("ExecStream", page), names.find("SetBrushSource", names.find("PopGS", page)));
}

TEST_F(OverlayForms, PagesChooseTheirFormBySettings) {
  CreateForm("first.qfm", 1);
  CreateForm("second.qfm", 2);
  const char* threePages =
      "page\n  brush solid #FF0000\n  path fill move 10 10 line 30 10 30 30 10 30 close\nend\n"
      "page\n  brush solid #00FF00\n  path fill move 10 10 line 30 10 30 30 10 30 close\nend\n"
      "page\n  brush solid #0000FF\n  path fill move 10 10 line 30 10 30 30 10 30 close\nend\n";
  struct Case {
    void (*edit)(OEMDEV&);
    std::vector<std::string> streams;
  };
  const Case cases[] = {
      {[](OEMDEV& o) { o.bOverlay = 1, o.nFormListPos = 0, o.nOverlay = 3; }, {"O0"}},
      {[](OEMDEV& o) { o.bOverlay = 1, o.nFormListPos = 0, o.nOverlay = 4; }, {"O0"}},
      {[](OEMDEV& o) { o.bOverlay = 1, o.nFormListPos = 0, o.nOverlay = 5; }, {"O0", "O0"}},
      {[](OEMDEV& o) {
         o.bOverlay = 1, o.nFormListPos = 0, o.nOverlay = 2, o.bEnable2p = 1, o.nFormListPos2p = 1;
       },
       {"O0", "O1", "O1"}},
      // The second form's file is missing: every page gets the first.
      {[](OEMDEV& o) {
         o.bOverlay = 1, o.nFormListPos = 0, o.nOverlay = 2, o.bEnable2p = 1, o.nFormListPos2p = 5;
       },
       {"O0", "O0", "O0"}},
      {[](OEMDEV& o) { o.bOverlay = 1, o.nFormListPos = 0, o.nOverlay = 7; }, {}},
      // A form that is not listed: the job prints without it.
      {[](OEMDEV& o) { o.bOverlay = 1, o.nFormListPos = 8, o.nOverlay = 2; }, {}},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(i);
    pxl::Document doc = pxl::decode(PlayWith(cases[i].edit, threePages));
    ASSERT_TRUE(doc.ok()) << doc.problemText();
    EXPECT_EQ(doc.count("BeginPage"), 3u);
    EXPECT_EQ(ExecutedStreams(doc), cases[i].streams);
  }
}

TEST_F(OverlayForms, ADiscardedOrRefusedCreationLeavesNoForm) {
  std::string path = FormPath("discarded.qfm");
  ListForm(1, path, true);
  HANDLE h = OpenNewForm(path);
  PlayWith([](OEMDEV& o) { o.bCreateForm = 1; }, kTwoPageJob, h, true);
  EXPECT_FALSE(fs::exists(path));
  EXPECT_TRUE(fs::is_empty(folder_));

  // Handles the renderer does not take: not a form file, not positioned after the header, a
  // second one while one is held.
  HostedDriver driver;
  ASSERT_TRUE(driver.ok());
  WriteAll(FormPath("plain.txt"), std::vector<uint8_t>(300, 'x'));
  std::u16string plain = WindowsPath(FormPath("plain.txt"));
  HANDLE other = CreateFileW(plain.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                             OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  SetFilePointer(other, 224, nullptr, FILE_BEGIN);
  EXPECT_EQ(driver.Escape(0x40001, &other, 8), 0u);
  HANDLE form = OpenNewForm(FormPath("held.qfm"));
  SetFilePointer(form, 10, nullptr, FILE_BEGIN);
  EXPECT_EQ(driver.Escape(0x40001, &form, 8), 0u);
  SetFilePointer(form, 224, nullptr, FILE_BEGIN);
  EXPECT_EQ(driver.Escape(0x40001, &form, 7), 0u);  // short
  HANDLE padded[2] = {form, nullptr};
  EXPECT_EQ(driver.Escape(0x40001, padded, sizeof padded), 1u);  // oversized: the first 8 bytes
  HANDLE again = OpenNewForm(FormPath("second.qfm"));
  EXPECT_EQ(driver.Escape(0x40001, &again, 8), 0u);
  HANDLE none = INVALID_HANDLE_VALUE;
  EXPECT_EQ(driver.Escape(0x40001, &none, 8), 0u);
  CloseHandle(other);
  CloseHandle(again);
}

TEST_F(OverlayForms, HeadersAndDataOfFormFiles) {
  struct Case {
    WORD version, size;
    bool accepted;
  };
  const Case cases[] = {{1, 96, true}, {2, 224, true}, {1, 224, false}, {2, 96, false}, {3, 224, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.version << "/" << c.size);
    std::vector<uint8_t> bytes = FormHeader(c.version, c.size);
    bytes.push_back(0xC0);
    WriteAll(FormPath("h.qfm"), bytes);
    BYTE header[224];
    std::u16string w = WindowsPath(FormPath("h.qfm"));
    EXPECT_EQ(ReadFormHeader(w.c_str(), header) != 0, c.accepted);
    if (c.accepted) {
      PageStore* store = CreatePageStore(1, PAGESTORE_MEMORY);
      ASSERT_TRUE(LoadFormData(w.c_str(), c.size, store));
      EXPECT_EQ(GetPageStoreSize(store), 1u);  // the data start right after the header
      FreePageStore(store);
    }
  }
  // A header cut short is no header.
  std::vector<uint8_t> cut = FormHeader(2, 224);
  cut.resize(100);
  WriteAll(FormPath("short.qfm"), cut);
  BYTE header[224];
  EXPECT_FALSE(ReadFormHeader(WindowsPath(FormPath("short.qfm")).c_str(), header));

  // Exactly two full chunks of data load whole; a header without data is no form.
  std::vector<uint8_t> big = FormHeader(2, 224);
  for (size_t i = 0; i < 131072; ++i) big.push_back((uint8_t)(i * 7));
  WriteAll(FormPath("big.qfm"), big);
  PageStore* store = CreatePageStore(1, PAGESTORE_MEMORY);
  ASSERT_TRUE(LoadFormData(WindowsPath(FormPath("big.qfm")).c_str(), 224, store));
  ASSERT_EQ(GetPageStoreSize(store), 131072u);
  std::vector<uint8_t> back(131072);
  DWORD got = 0;
  ReadPageStore(store, 0, back.data(), 131072, &got);
  EXPECT_TRUE(std::equal(back.begin(), back.end(), big.begin() + 224));
  WriteAll(FormPath("empty.qfm"), FormHeader(2, 224));
  EXPECT_FALSE(LoadFormData(WindowsPath(FormPath("empty.qfm")).c_str(), 224, store));
  FreePageStore(store);
}
}  // namespace

namespace {
// A blank front cover printed on both sides is no page of the document: the first body page is
// page 1 for "first page only".
TEST_F(OverlayForms, ABlankCoverIsNotTheFirstPage) {
  CreateForm("first.qfm", 1);
  std::string bytes = PlayWith(
      [](OEMDEV& o) {
        o.bOverlay = 1, o.nFormListPos = 0, o.nOverlay = 3;
        o.bFrontCover = 1, o.nFrontCoverMode = 1, o.nDuplex = 2;
      },
      kTwoPageJob);
  pxl::Document doc = pxl::decode(bytes);
  ASSERT_TRUE(doc.ok()) << doc.problemText();
  EXPECT_EQ(ExecutedStreams(doc), (std::vector<std::string>{"O0"}));
  // The form goes on the page that carries the first page's red drawing, not on the cover.
  auto pagesBefore = [&](const pxl::Operator* target) {
    size_t n = 0;
    for (const pxl::Operator* op : doc.ops()) {
      if (op == target) break;
      n += op->name == "BeginPage";
    }
    return n;
  };
  const pxl::Operator* red = nullptr;
  for (const pxl::Operator* op : doc.all("SetBrushSource"))
    if (!red && op->has("RGBColor") && op->ints("RGBColor") == std::vector<int64_t>{255, 0, 0}) red = op;
  ASSERT_NE(red, nullptr);
  EXPECT_GT(pagesBefore(red), 1u);
  EXPECT_EQ(pagesBefore(&doc.first("ExecStream")), pagesBefore(red));
}
}  // namespace
