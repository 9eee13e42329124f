// The Copy Protect check box of the Watermarks/Forms page with the password copy kind, on the
// headless printing-preferences sheet: without a password the rule accepts, switching copy protect
// on opens the copy-protect and stamp edit dialog with the caret in the password; Cancel there
// leaves copy protect off, a password given with OK keeps it on and reaches the device mode.
// The shipped model leaves copy protect to the device, so a model copy offers the check box.
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <commctrl.h>
#include <prsht.h>
#include <windows.h>
#include <winspool.h>
#include <winddiui.h>
#include <zplat/gdi_test.h>
#include <zplat/paths.h>
#include <zplat/spooler.h>
#include <zplat/testkit.h>
#include <zplat/user.h>

#include <vdfc/layout.h>

#include "common/sheet_ui.h"
#include "settings/oemdev.h"
#include "sheetcontext/sheetcontext.h"
#include "common/model_override.h"

using namespace sheetui;

namespace {

namespace fs = std::filesystem;

constexpr int kCopyProtect = 1164, kKind = 3175, kPassword = 3174;
const char16_t kPageTitle[] = u"Watermarks/Forms";

LPWSTR Name() {
  return const_cast<LPWSTR>(ZPLAT_DEFAULT_PRINTER);
}

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}
void Replace(std::string& text, const std::string& from, const std::string& to) {
  const size_t at = text.find(from);
  ASSERT_NE(std::string::npos, at) << from;
  text.replace(at, from.size(), to);
}

fs::path g_driverFolder;

// A driver folder whose model offers the Copy Protect check box, with a rule for the password:
// 4 to 8 characters, its length checked when it is left.
const fs::path& DriverFolder() {
  if (!g_driverFolder.empty()) return g_driverFolder;
  std::string pattern = (fs::temp_directory_path() / "zedq-cse-password-XXXXXX").string();
  g_driverFolder = mkdtemp(pattern.data());
  for (const auto& entry : fs::directory_iterator(ZEDQ_BIN_DIR))
    if (entry.is_regular_file()) fs::copy_file(entry.path(), g_driverFolder / entry.path().filename());
  std::string model = ReadAll(fs::path(ZEDQ_SOURCE_DIR) / "model" / "QN450-3" / "ZEDQ_DEV.vdfsrc");
  Replace(model, "set CopyProtect Enable", "set CopyProtect Driver");
  Replace(model, "set CopyProtect_DlgType TYPE3", "set CopyProtect_DlgType TYPE1");
  model +=
      "\nsection CSE_Password\n"
      "  range min=-2147483648 max=-2147483648 default=0 "
      "head=650000000400000008000000650000000400000008000000650000000400000008000000\n"
      "  editrule check=113 caption=7 text=51 format=52 inchformat=53 lengthcheck=114 lengthcaption=7 "
      "lengthtext=54 lengthformat=58\n";
  std::vector<uint8_t> bytes = modeloverride::CompileEdited(model, "ZEDQ_DEV.VDF");
  std::ofstream(g_driverFolder / "ZEDQ_DEV.VDF", std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  return g_driverFolder;
}

SheetContext* ContextOf(HWND page) {
  auto* pPage = reinterpret_cast<PROPSHEETPAGEW*>(GetWindowLongPtrW(page, DWLP_USER));
  return pPage ? reinterpret_cast<SheetContext*>(pPage->lParam) : nullptr;
}
OEMDEV WorkingOf(HWND page) {
  OEMDEV oem;
  std::memcpy(&oem, &ContextOf(page)->pWorking->oem, sizeof oem);
  return oem;
}
OEMDEV OemOf(const std::vector<BYTE>& dm) {
  OEMDEV oem;
  std::memcpy(&oem, dm.data() + sizeof(DEVMODEW) + 4, sizeof oem);
  return oem;
}

class CopyProtectPasswordTest : public zplat::test::HostTest {
 protected:
  void SetUp() override {
    setenv("ZEDQ_DRIVER_DIR", DriverFolder().c_str(), 1);
    HostTest::SetUp();
    zplat::ResetUser();
    ASSERT_TRUE(ZPlatSendPrinterEvent(Name(), PRINTER_EVENT_INITIALIZE, 0));
  }
  void TearDown() override {
    zplat::ResetUser();
    HostTest::TearDown();
    unsetenv("ZEDQ_DRIVER_DIR");
  }
  static void TearDownTestSuite() {
    if (!g_driverFolder.empty()) fs::remove_all(g_driverFolder);
    g_driverFolder.clear();
  }
};

TEST_F(CopyProtectPasswordTest, SwitchingOnAsksForThePasswordAndCancelSwitchesOff) {
  std::vector<BYTE> in(DOCDMODE_SIZE, 0), out(DOCDMODE_SIZE, 0);
  ASSERT_EQ(IDOK, DocumentPropertiesW(nullptr, nullptr, Name(), reinterpret_cast<DEVMODEW*>(in.data()),
                                      nullptr, DM_OUT_BUFFER));
  // The password copy kind without a password.
  OEMDEV start = OemOf(in);
  start.bCopyProtect = 0;
  start.nCSE_CopyProtectOp = 2;
  std::memset(start.szCSE_Password, 0, sizeof start.szCSE_Password);
  start.wCSE_PasswordLen = 0;
  BYTE* raw = in.data() + sizeof(DEVMODEW) + 4;
  std::memcpy(raw, &start, sizeof start);
  DWORD sum = 0;
  for (size_t i = 0; i + 1 < OEMDEV_SIZE / 4; ++i) {
    DWORD w;
    std::memcpy(&w, raw + 4 * i, 4);
    sum += w;
  }
  std::memcpy(raw + OEMDEV_SIZE - 4, &sum, 4);

  bool caretInPassword = false, kindShown = false, offAfterCancel = false, onAfterOk = false;
  BYTE workingAfterCancel = 1, workingAfterOk = 0;
  zplat::PushDialogScript([&](HWND sheet) {
    HWND page = ShowPage(sheet, kPageTitle);
    ASSERT_NE(nullptr, page);
    // Cancel in the dialog: copy protect is switched off again.
    zplat::PushDialogScript([&](HWND dialog) {
      caretInPassword = GetFocus() == GetDlgItem(dialog, kPassword);
      kindShown = GetDlgItem(dialog, kKind) != nullptr;
      zplat::Click(GetDlgItem(dialog, IDCANCEL));
    });
    Click(page, kCopyProtect);
    offAfterCancel = !Checked(page, kCopyProtect);
    workingAfterCancel = WorkingOf(page).bCopyProtect;
    // A password of five characters and OK: copy protect stays on.
    zplat::PushDialogScript([&](HWND dialog) {
      HWND edit = GetDlgItem(dialog, kPassword);
      SetFocus(edit);
      zplat::TypeText(edit, u"pass5");
      zplat::PumpMessages();
      zplat::Click(GetDlgItem(dialog, IDOK));
    });
    Click(page, kCopyProtect);
    onAfterOk = Checked(page, kCopyProtect);
    workingAfterOk = WorkingOf(page).bCopyProtect;
    zplat::Click(GetDlgItem(sheet, IDOK));
  });
  ASSERT_EQ(IDOK, DocumentPropertiesW(nullptr, nullptr, Name(), reinterpret_cast<DEVMODEW*>(out.data()),
                                      reinterpret_cast<DEVMODEW*>(in.data()),
                                      DM_IN_BUFFER | DM_IN_PROMPT | DM_OUT_BUFFER));
  EXPECT_TRUE(kindShown) << "no copy-protect and stamp edit dialog";
  EXPECT_TRUE(caretInPassword);
  EXPECT_TRUE(offAfterCancel);
  EXPECT_EQ(0, workingAfterCancel);
  EXPECT_TRUE(onAfterOk);
  EXPECT_EQ(1, workingAfterOk);
  const OEMDEV result = OemOf(out);
  EXPECT_EQ(1, result.bCopyProtect);
  EXPECT_EQ(2, result.nCSE_CopyProtectOp);
  EXPECT_GT(result.wCSE_PasswordLen, 0);
}

}  // namespace
