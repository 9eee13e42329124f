// The start-of-document check of host overlay forms against the printer's user list and its shared
// overlay folder.
#include <zplat/user.h>

#include <cstring>
#include <memory>
#include <string>

#include "modeldata/capability.h"
#include "modeldata/versions.h"
#include "overlay/checkformfile.h"
#include "overlay/formlist.h"
#include "overlay_fixture.h"

namespace overlaytest {
namespace {

using zplat::test::OpenedPrinter;

// Fixture that runs CheckFormFileImpl on hand-built settings. Each test writes the user's form
// list under key_ with Store and StoreCount, or into the INI file, sets the zeroed OEMDEV and
// DEVOPTION fields it needs, and compares the result of Check with kGoesOn or kCancelled.
class CheckFormFileTest : public OverlayTest {
 protected:
  // Starts from zeroed structures, so the shared folder is off until a test calls SharedFolder.
  // The global g_pCmnDevCap is pointed at the fixture's own capability data, and its old value is
  // kept for TearDown.
  void SetUp() override {
    OverlayTest::SetUp();
    saved_ = g_pCmnDevCap;
    cmn_ = std::make_unique<CMNDCDATA>();
    std::memset(cmn_.get(), 0, sizeof(CMNDCDATA));
    cmn_->Overlay_Shared = 1;
    cmn_->Overlay_DlgType = 1;
    g_pCmnDevCap = cmn_.get();
    oem_ = std::make_unique<OEMDEV>();
    std::memset(oem_.get(), 0, sizeof(OEMDEV));
    oem_->bOverlay = 1;
    dev_ = std::make_unique<DEVOPTION>();
    std::memset(dev_.get(), 0, sizeof(DEVOPTION));
    printer_ = std::make_unique<OpenedPrinter>(PRINTER_ALL_ACCESS);
    WCHAR vendor[COMPANY_NAME_SIZE];
    GetCompanyName(vendor, COMPANY_NAME_SIZE);
    // The values must lie under this exact per-user key; stored elsewhere, they would count as
    // missing and the cases expected to go on would be cancelled.
    key_ = u"Software\\" + std::u16string(vendor) + u"\\" + GetPrinterDriverName(*printer_) + u"\\QN450-3";
  }
  // Restores the global before the fixture's members are destroyed; otherwise g_pCmnDevCap would
  // point at freed capability data.
  void TearDown() override {
    printer_.reset();
    g_pCmnDevCap = saved_;
    OverlayTest::TearDown();
  }
  void Store(LPCWSTR name, const std::u16string& text) {
    HKEY h = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_CURRENT_USER, key_.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                                             nullptr, &h, nullptr));
    // The size is in bytes and includes the terminating null: a text of 5 characters is stored as
    // 12 bytes.
    RegSetValueExW(h, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                   static_cast<DWORD>((text.size() + 1) * 2));
    RegCloseKey(h);
  }
  void StoreCount(DWORD n) {
    HKEY h = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_CURRENT_USER, key_.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                                             nullptr, &h, nullptr));
    RegSetValueExW(h, u"SharedFormCount", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&n), 4);
    RegCloseKey(h);
  }
  // Clearing the whole field first removes the rest of a longer earlier path and supplies the
  // terminator, since only the characters are copied. The path must therefore be shorter than the
  // field; nothing here checks its length.
  void SharedFolder(const std::u16string& path) {
    dev_->nOverlayShared = 1;
    std::memset(dev_->szOverlaySharedPath, 0, sizeof dev_->szOverlaySharedPath);
    std::memcpy(dev_->szOverlaySharedPath, path.c_str(), path.size() * 2);
  }
  // The check's answer and whether it showed its message.
  std::pair<BOOL, bool> Check() {
    // The log keeps the boxes of earlier calls, so a message counts as shown only if the log grew
    // during this call.
    const size_t before = zplat::MessageBoxLog().size();
    const BOOL result = CheckFormFileImpl(*printer_, oem_.get(), dev_.get());
    const auto& log = zplat::MessageBoxLog();
    const bool shown = log.size() > before;
    if (shown) {
      EXPECT_EQ(static_cast<UINT>(MB_ICONINFORMATION), log.back().type & MB_ICONMASK);
    }
    return {result, shown};
  }

  CMNDCDATA* saved_ = nullptr;
  std::unique_ptr<CMNDCDATA> cmn_;
  std::unique_ptr<OEMDEV> oem_;
  std::unique_ptr<DEVOPTION> dev_;
  std::unique_ptr<OpenedPrinter> printer_;
  std::u16string key_;
};

const std::pair<BOOL, bool> kGoesOn{TRUE, false};
// A refusal must come with its message: FALSE without a box does not match this pair.
const std::pair<BOOL, bool> kCancelled{FALSE, true};

TEST_F(CheckFormFileTest, JobsWithoutAHostFormOrModelsWithoutTheSharedFolderGoOn) {
  // Nothing is stored: any check that reads would fail the job.
  oem_->nFormListPos = 5;
  cmn_->Overlay_Shared = 0;
  EXPECT_EQ(kGoesOn, Check());
  cmn_->Overlay_Shared = 1;
  oem_->bOverlay = 0;
  EXPECT_EQ(kGoesOn, Check());
  cmn_->Overlay_DlgType = 2;
  oem_->bOverlay = 1;
  // With dialog type 2 the switch value decides whether the list is consulted. Only 2 of the
  // values 0 to 4 gets that far, and there position 5 finds no stored value and cancels.
  for (BYTE op : {0, 1, 3, 4}) {
    oem_->nOverlay_Switch_op = op;
    EXPECT_EQ(kGoesOn, Check()) << int(op);
  }
  oem_->nOverlay_Switch_op = 2;
  EXPECT_EQ(kCancelled, Check());
  cmn_->Overlay_DlgType = 0;
  EXPECT_EQ(kGoesOn, Check());
}

TEST_F(CheckFormFileTest, SharedFolderOffRefusesSharedFormsAndMissingValues) {
  StoreCount(2);
  Store(u"Form1", u"C:\\shared\\a.qfm");
  Store(u"Form2", u"C:\\shared\\b.qfm");
  Store(u"Form3", u"C:\\forms\\gone.qfm");  // the file itself is not opened
  struct Case {
    const char* what;
    SHORT pos, pos2p;
    BYTE enable2p;
    std::pair<BOOL, bool> expected;
  };
  // Positions count from zero while value names count from one. With two shared forms, position 1
  // is Form2 and refused, position 2 is Form3 and the user's own, and position 3 would be Form4,
  // which is not stored. The second page's position matters only while bEnable2p is set.
  const Case cases[] = {
      {"a shared form", 1, 0, 0, kCancelled},
      {"the first own form", 2, 0, 0, kGoesOn},
      {"a value that does not exist", 3, 0, 0, kCancelled},
      {"second page names a shared form", 2, 0, 1, kCancelled},
      {"second page is the same form", 2, 2, 1, kGoesOn},
      {"second page names a missing value", 2, 7, 1, kCancelled},
      {"second page set but switched off", 2, 0, 0, kGoesOn},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    oem_->nFormListPos = c.pos;
    oem_->nFormListPos2p = c.pos2p;
    oem_->bEnable2p = c.enable2p;
    EXPECT_EQ(c.expected, Check());
  }
}

TEST_F(CheckFormFileTest, SharedFolderOnChecksTheFormsInsideIt) {
  // The folder's case differs from that of the stored paths on purpose; the deleted and damaged
  // forms are cancelled only if the comparison ignores case.
  SharedFolder(u"C:\\Shared");
  WriteForm(u"C:\\shared\\ok.qfm");
  WriteBytes(u"C:\\shared\\broken.qfm", HeaderBytes(3, "x"));
  StoreCount(3);
  Store(u"Form1", u"C:\\shared\\ok.qfm");
  Store(u"Form2", u"C:\\shared\\deleted.qfm");
  Store(u"Form3", u"C:\\shared\\broken.qfm");
  Store(u"Form4", u"C:\\forms\\elsewhere.qfm");  // outside the folder: not opened
  struct Case {
    const char* what;
    SHORT pos;
    std::pair<BOOL, bool> expected;
  };
  // Here the file's place decides, not the shared count: position 3 is Form4, whose file is never
  // written, yet the job goes on because its path lies outside the folder.
  const Case cases[] = {
      {"a readable form of the folder", 0, kGoesOn},
      {"a deleted form of the folder", 1, kCancelled},
      {"a damaged form of the folder", 2, kCancelled},
      {"a form outside the folder", 3, kGoesOn},
      {"no such value", 4, kCancelled},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    oem_->nFormListPos = c.pos;
    EXPECT_EQ(c.expected, Check());
  }
  // The folder given with its trailing backslash, or without its drive, is the same folder.
  oem_->nFormListPos = 1;
  // Position 1 is the deleted form, so a cancelled job proves the folder was matched; a mismatch
  // would treat the form as outside and let the job go on.
  SharedFolder(u"C:\\shared\\");
  EXPECT_EQ(kCancelled, Check());
  SharedFolder(u"\\shared");
  EXPECT_EQ(kCancelled, Check());
}

// Nothing is stored in the registry here, so position 1 can go on only if the list is read from
// the INI section named after the printer.
TEST_F(CheckFormFileTest, WindowsNT4ReadsTheIniStore) {
  zplat::test::SetWindowsVersion(4, 0, 1381);
  WCHAR ini[MAX_PATH];
  ASSERT_TRUE(BuildFormListIniPath(ini, MAX_PATH));
  WritePrivateProfileStringW(u"QN450-3", u"SharedFormCount", u"1", ini);
  WritePrivateProfileStringW(u"QN450-3", u"Form1", u"C:\\shared\\a.qfm", ini);
  WritePrivateProfileStringW(u"QN450-3", u"Form2", u"C:\\forms\\b.qfm", ini);
  WritePrivateProfileStringW(u"QN450-3", u"Form3", u"", ini);
  oem_->nFormListPos = 0;
  EXPECT_EQ(kCancelled, Check());
  oem_->nFormListPos = 1;
  EXPECT_EQ(kGoesOn, Check());
  oem_->nFormListPos = 2;  // an empty INI value counts as missing
  EXPECT_EQ(kCancelled, Check());
}

}  // namespace
}  // namespace overlaytest
