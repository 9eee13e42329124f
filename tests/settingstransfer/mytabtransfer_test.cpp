// The My Tab setting and arrangement of a printer written into a settings file and read back
// into the device options and the stores.
#include <gtest/gtest.h>
#include <windows.h>
#include <winspool.h>
#include <zplat/paths.h>
#include <zplat/testkit.h>

#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "modeldata/capability.h"
#include "modeldata/versions.h"
#include "pages/mytabstore.h"
#include "settings/userkey.h"

namespace {

using zplat::test::OpenedPrinter;

class MyTabTransfer : public zplat::test::HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    saved_ = g_pCmnDevCap;
    cmn_ = std::make_unique<CMNDCDATA>();
    std::memset(cmn_.get(), 0, sizeof(CMNDCDATA));
    cmn_->MyTab_Management = 1;
    g_pCmnDevCap = cmn_.get();
    std::memset(&dev_, 0, sizeof dev_);
    printer_ = std::make_unique<OpenedPrinter>(PRINTER_ALL_ACCESS);
    path_ = HostRoot() + "/settings.ini";
    file_ = zplat::WindowsPathFromLinux(path_);
  }
  void TearDown() override {
    printer_.reset();
    g_pCmnDevCap = saved_;
    HostTest::TearDown();
  }
  BYTE* Bytes() { return reinterpret_cast<BYTE*>(&dev_); }
  void Policy(BYTE open, BYTE share, BYTE edit, BYTE guide) {
    Bytes()[972] = open, Bytes()[973] = share, Bytes()[974] = edit, Bytes()[975] = guide;
  }
  std::string Text() {
    std::ifstream in(path_, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  void WriteText(const std::string& text) { std::ofstream(path_, std::ios::binary) << text; }
  std::vector<LONG> Stored(bool shared) {
    DWORD cb = 0;
    BYTE* data = shared ? ReadPrinterMyTabValue(*printer_, MYTAB_VALUE_ARRANGEMENT, &cb)
                        : ReadUserMyTabValue(*printer_, MYTAB_VALUE_ARRANGEMENT, &cb);
    std::vector<LONG> ids(cb / 4);
    if (data) std::memcpy(ids.data(), data, ids.size() * 4);
    if (data) LocalFree(data);
    return ids;
  }
  LONG GuideOff() {
    DWORD cb = 0;
    BYTE* data = ReadUserMyTabValue(*printer_, MYTAB_VALUE_INFO, &cb);
    LONG v = -1;
    if (data && cb == 4) std::memcpy(&v, data, 4);
    if (data) LocalFree(data);
    return v;
  }
  // Forgets both arrangements and the guide flag.
  void Clear() {
    DeletePrinterDataW(*printer_, const_cast<LPWSTR>(u"MyTabData"));
    WCHAR vendor[COMPANY_NAME_SIZE], printer[MAX_PATH], driver[MAX_PATH], key[1024];
    GetCompanyName(vendor, COMPANY_NAME_SIZE);
    ASSERT_TRUE(GetPrinterAndDriverName(*printer_, printer, driver, MAX_PATH));
    ASSERT_TRUE(BuildPrinterUserKeyPath(vendor, printer, driver, key, 1024));
    HKEY h = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, key, 0, KEY_ALL_ACCESS, &h) != ERROR_SUCCESS) return;
    RegDeleteValueW(h, u"MyTabData");
    RegDeleteValueW(h, u"MyTabInfo");
    RegCloseKey(h);
  }
  BOOL Export() { return ExportMyTabSettings(*printer_, u"QN450-3", file_.c_str(), &dev_); }
  BOOL Import() { return ImportMyTabSettings(*printer_, u"QN450-3", file_.c_str(), &dev_); }

  CMNDCDATA* saved_ = nullptr;
  std::unique_ptr<CMNDCDATA> cmn_;
  DEVOPTION dev_;
  std::unique_ptr<OpenedPrinter> printer_;
  std::string path_;
  std::u16string file_;
};

TEST_F(MyTabTransfer, ExportWritesThePolicyAndTheArrangementInUse) {
  const LONG user[] = {1063, 1064, -1, 1165, 0};
  const LONG shared[] = {2001, -1, 0};
  WriteUserMyTabValue(*printer_, user, sizeof user, MYTAB_VALUE_ARRANGEMENT);
  WritePrinterMyTabValue(*printer_, shared, sizeof shared, MYTAB_VALUE_ARRANGEMENT);
  struct Case {
    BYTE share;
    std::string arrangement;
  } cases[] = {
      {0,
       "[MyTab_Arrangement]\r\nIs_MyTab_Arrangement=1\r\nMyTab_Left01=1063\r\nMyTab_Left02=1064\r\n"
       "MyTab_Right01=1165\r\n"},
      {1, "[MyTab_Arrangement]\r\nIs_MyTab_Arrangement=1\r\nMyTab_Left01=2001\r\n"},
  };
  for (const Case& c : cases) {
    // The section is written anew: the keys of the earlier export do not survive.
    Policy(1, c.share, 0, 1);
    ASSERT_TRUE(Export());
    const std::string text = Text();
    const std::string management =
        "[MyTab_Management]\r\nType=2\r\nMT_MngOpen=1\r\nMT_MngShare=" + std::to_string(c.share) +
        "\r\nMT_MngEdit=0\r\nMT_MngGuide=1\r\n";
    EXPECT_NE(text.find(management), std::string::npos) << text;
    EXPECT_NE(text.find(c.arrangement), std::string::npos) << text;
    EXPECT_EQ(text.find("MyTab_Left02", text.find("[MyTab_Arrangement]") + c.arrangement.size()),
              std::string::npos);
  }
}

TEST_F(MyTabTransfer, ExportStaysInsideAStoredArrangement) {
  // No arrangement: only the flag.
  Policy(1, 0, 1, 0);
  ASSERT_TRUE(Export());
  EXPECT_NE(Text().find("[MyTab_Arrangement]\r\nIs_MyTab_Arrangement=0\r\n"), std::string::npos);
  EXPECT_EQ(Text().find("MyTab_Left"), std::string::npos);
  // A stored block without its end mark ends with the block.
  const LONG open[] = {1063, -1, 1165};
  WriteUserMyTabValue(*printer_, open, sizeof open, MYTAB_VALUE_ARRANGEMENT);
  ASSERT_TRUE(Export());
  EXPECT_NE(Text().find("MyTab_Left01=1063\r\nMyTab_Right01=1165\r\n"), std::string::npos) << Text();
}

TEST_F(MyTabTransfer, ImportTakesThePolicyAndStoresTheArrangement) {
  struct Case {
    const char* name;
    std::string management;
    std::string arrangement;
    std::vector<BYTE> policyAfter;  // bytes 972 to 975, starting from 1, 0, 1, 1
    std::vector<LONG> user, shared;
    LONG guideOff;
  } cases[] = {
      {"user's arrangement; a zero ends the left column",
       "MT_MngOpen=1\r\nMT_MngShare=0\r\nMT_MngEdit=1\r\nMT_MngGuide=0\r\n",
       "Is_MyTab_Arrangement=1\r\nMyTab_Left01=1063\r\nMyTab_Left02=0\r\nMyTab_Left03=77\r\nMyTab_Right01="
       "1165\r\n",
       {1, 0, 1, 0},
       {1063, -1, 1165, 0},
       {},
       1},
      {"shared arrangement",
       "MT_MngShare=1\r\n",
       "Is_MyTab_Arrangement=1\r\nMyTab_Right01=5\r\nMyTab_Right02=6\r\n",
       {1, 1, 1, 1},
       {},
       {-1, 5, 6, 0},
       0},
      {"no management keys, no arrangement",
       "Type=2\r\n",
       "Is_MyTab_Arrangement=0\r\nMyTab_Left01=9\r\n",
       {1, 0, 1, 1},
       {},
       {},
       0},
      // A negative id would read as the column break: it ends the column instead.
      {"negative id",
       "MT_MngGuide=0\r\n",
       "Is_MyTab_Arrangement=1\r\nMyTab_Left01=4\r\nMyTab_Left02=-1\r\n"
       "MyTab_Left03=8\r\nMyTab_Right01=-3\r\n",
       {1, 0, 1, 0},
       {4, -1, 0},
       {},
       1},
  };
  for (const Case& c : cases) {
    Clear();
    Policy(1, 0, 1, 1);
    WriteText("\xEF\xBB\xBF[OEMDEV]\r\nnCopies=1\r\n\r\n[MyTab_Management]\r\n" + c.management +
              "\r\n[MyTab_Arrangement]\r\n" + c.arrangement);
    ASSERT_TRUE(Import()) << c.name;
    EXPECT_EQ(std::vector<BYTE>(Bytes() + 972, Bytes() + 976), c.policyAfter) << c.name;
    EXPECT_EQ(Stored(false), c.user) << c.name;
    EXPECT_EQ(Stored(true), c.shared) << c.name;
    EXPECT_EQ(GuideOff(), c.guideOff) << c.name;
  }
}

TEST_F(MyTabTransfer, ExportThenImportGivesTheSameArrangement) {
  const LONG user[] = {1063, 1064, -1, 1165, 1166, 0};
  WriteUserMyTabValue(*printer_, user, sizeof user, MYTAB_VALUE_ARRANGEMENT);
  Policy(1, 0, 0, 1);
  WriteText("\xEF\xBB\xBF[DriverInfo]\r\nmodel=\"x\"\r\n");
  ASSERT_TRUE(Export());
  EXPECT_EQ(Text().substr(0, 3), "\xEF\xBB\xBF") << "the file keeps its encoding";
  const LONG other[] = {1, -1, 0};
  WriteUserMyTabValue(*printer_, other, sizeof other, MYTAB_VALUE_ARRANGEMENT);
  Policy(0, 0, 1, 0);
  ASSERT_TRUE(Import());
  EXPECT_EQ(std::vector<BYTE>(Bytes() + 972, Bytes() + 976), (std::vector<BYTE>{1, 0, 0, 1}));
  EXPECT_EQ(Stored(false), std::vector<LONG>(user, user + 6));
}

TEST_F(MyTabTransfer, AModelWithoutMyTabTransfersNothing) {
  cmn_->MyTab_Management = 0;
  Policy(1, 1, 1, 1);
  ASSERT_TRUE(Export());
  EXPECT_EQ(Text(), "");
  WriteText(
      "[MyTab_Management]\r\nMT_MngOpen=0\r\n[MyTab_Arrangement]\r\nIs_MyTab_Arrangement=1\r\nMyTab_Left01="
      "3\r\n");
  ASSERT_TRUE(Import());
  EXPECT_EQ(Bytes()[972], 1);
  EXPECT_TRUE(Stored(false).empty());
  EXPECT_EQ(GuideOff(), -1);
  EXPECT_FALSE(ExportMyTabSettings(*printer_, u"QN450-3", nullptr, &dev_));
  EXPECT_FALSE(ImportMyTabSettings(*printer_, u"QN450-3", file_.c_str(), nullptr));
}

}  // namespace
