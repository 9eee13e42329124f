// The Acquisition Setting dialog of the printer sheet, opened through its launcher on a headless
// sheet with the shipped model: the automatic acquisition and the destination, the address and
// password, the empty-address message, Default, OK and Cancel.
#include <cstring>
#include <string>

#include "controls/controls_fixture.h"
#include "dialogs/acquisition.h"
#include "dialogs_fixture.h"
#include "modeldata/capability.h"
#include "sheetcontext/sheetaccess.h"

namespace dialogstest {
namespace {

constexpr int kAuto = 1851, kPort = 1852, kAddressRadio = 1855, kAddress = 1857, kPassword = 3282;

class AcquisitionTest : public controlstest::PageTest {
 protected:
  void SetUp() override {
    PageTest::SetUp();
    context_->dwPermission = 1;
    dev().nAutoAcquisition = 1;
    dev().bCustomAcquisition = 0;
    lstrcpynW(dev().szIPAddress, u"printer.example", 64);
    lstrcpynW(GetSheetWorkArea(&page_)->DevLinkUserPassword, u"secret", 73);
  }
  DEVOPTION& dev() { return context_->Working.dev.DevOption; }
  INT_PTR Run(HWND owner = nullptr) { return OpenAcquisitionSettingDlg(owner, &page_); }
  // A window standing for the property sheet: counts the PSM_CHANGED it receives.
  static LRESULT CALLBACK SheetProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == PSM_CHANGED) ++changes_;
    return DefWindowProcW(h, msg, wp, lp);
  }
  HWND Sheet() {
    WNDCLASSW wc = {};
    wc.lpfnWndProc = SheetProc;
    wc.lpszClassName = u"AcquisitionTestSheet";
    RegisterClassW(&wc);
    return CreateWindowExW(0, u"AcquisitionTestSheet", u"", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr,
                           nullptr, nullptr, nullptr);
  }
  static inline int changes_ = 0;
  static std::u16string Field(HWND dlg, int id) {
    WCHAR text[128] = {};
    GetDlgItemTextW(dlg, id, text, 128);
    return text;
  }
};

// The values shown at opening; each change is stored at once (the rules of the model let both
// stand); the destination choice enables the address at once; the typed address is stored at OK.
TEST_F(AcquisitionTest, ChangesAreCheckedByTheRulesAndStoredAtOk) {
  bool addressEnabledAtOpen = true, addressEnabledAfter = false, autoTickedAfter = true;
  std::u16string address;
  changes_ = 0;
  HWND sheet = Sheet();
  ASSERT_NE(nullptr, sheet);
  zplat::PushDialogScript([&](HWND dlg) {
    address = Field(dlg, kAddress);
    addressEnabledAtOpen = IsWindowEnabled(GetDlgItem(dlg, kAddress));
    zplat::Click(GetDlgItem(dlg, kAuto));
    autoTickedAfter = IsDlgButtonChecked(dlg, kAuto) == BST_CHECKED;
    EXPECT_EQ(0, dev().nAutoAcquisition);
    zplat::Click(GetDlgItem(dlg, kAddressRadio));
    EXPECT_EQ(2, dev().bCustomAcquisition);
    addressEnabledAfter = IsWindowEnabled(GetDlgItem(dlg, kAddress));
    SetDlgItemTextW(dlg, kAddress, u"");
    zplat::TypeText(GetDlgItem(dlg, kAddress), u"192.0.2.10");
    WritePicture(dlg, "acquisition-setting.png");
    zplat::Click(GetDlgItem(dlg, IDOK));
  });
  EXPECT_EQ(IDOK, Run(sheet));
  DestroyWindow(sheet);
  EXPECT_EQ(2, changes_);  // the sheet's Apply button is enabled after each accepted change
  EXPECT_EQ(u"printer.example", address);
  EXPECT_FALSE(addressEnabledAtOpen);
  EXPECT_TRUE(addressEnabledAfter);
  EXPECT_FALSE(autoTickedAfter);
  EXPECT_TRUE(zplat::MessageBoxLog().empty());
  EXPECT_EQ(0, dev().nAutoAcquisition);
  EXPECT_EQ(2, dev().bCustomAcquisition);
  EXPECT_EQ(std::u16string(u"192.0.2.10"), std::u16string(dev().szIPAddress));
}

// The address destination with an empty address is refused at OK with the message and the focus
// on the field; Default clears the password and takes the default destination; Cancel puts the
// three device options and the password back.
TEST_F(AcquisitionTest, EmptyAddressIsRefusedDefaultAndCancelRestore) {
  const DEVOPTION before = dev();
  bool stayed = false;
  int focus = 0;
  std::u16string passwordAfterDefault = u"?";
  zplat::PushMessageBoxAnswer(IDOK);
  zplat::PushDialogScript([&](HWND dlg) {
    zplat::Click(GetDlgItem(dlg, kAddressRadio));
    SetDlgItemTextW(dlg, kAddress, u"");
    zplat::Click(GetDlgItem(dlg, IDOK));
    stayed = IsWindow(dlg) != FALSE;
    focus = GetDlgCtrlID(GetFocus());
    zplat::Click(GetDlgItem(dlg, 1032));
    passwordAfterDefault = std::u16string(GetSheetWorkArea(&page_)->DevLinkUserPassword);
    zplat::Click(GetDlgItem(dlg, IDCANCEL));
  });
  EXPECT_EQ(IDCANCEL, Run());
  EXPECT_TRUE(stayed);
  EXPECT_EQ(kAddress, focus);
  ASSERT_EQ(1u, zplat::MessageBoxLog().size());
  EXPECT_NE(std::u16string::npos,
            zplat::MessageBoxLog()[0].text.find(u"Enter the IP address or the printer name of the device."));
  EXPECT_EQ(u"", passwordAfterDefault);
  EXPECT_EQ(before.nAutoAcquisition, dev().nAutoAcquisition);
  EXPECT_EQ(before.bCustomAcquisition, dev().bCustomAcquisition);
  EXPECT_EQ(0, std::memcmp(before.szIPAddress, dev().szIPAddress, sizeof before.szIPAddress));
  EXPECT_EQ(std::u16string(u"secret"), std::u16string(GetSheetWorkArea(&page_)->DevLinkUserPassword));
}

}  // namespace
}  // namespace dialogstest
