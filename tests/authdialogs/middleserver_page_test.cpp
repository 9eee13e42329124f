// The middle-server authentication dialog opened from a document page of an open sheet: the
// sheet's copy of the answers (read again only when the device's ControlInfo changed), the password
// shown again on the page, "Verify" asking the simulated device (examples/devices/middle-server.ini)
// at once, and "CANCEL" putting the sheet's copy and settings back.
#include <cstring>

#include "authdialogs_fixture.h"
#include "devicelink/controlinfo.h"
#include "devicelink/deviceacquireops.h"
#include "devicelink/middleserverdlg.h"
#include "devicelink/middleserveritems.h"
#include "devicelink/userauthstore.h"

namespace authtest {
namespace {

constexpr int kUserId = 1500, kPassword = 1501, kPublic = 999, kVerify = 2177;
const WCHAR kVendor[] = u"VALMORE ESTRIX";

class MiddleServerPageTest : public AuthDialogTest {
 protected:
  void SetUp() override {
    AuthDialogTest::SetUp();
    SetDevice("DevUserAuthentic_InterSV", false);
    oem().nUserType = 1;
    UseDevice(ZEDQ_SOURCE_DIR "/examples/devices/middle-server.ini");
    // The sheet brings its authentication state up to date from the device: the ControlInfo is
    // fetched and stored, its answers' defaults written and read into the sheet's copy.
    RefreshDeviceAuthSettings(nullptr, printer(), com_, &dev(), work(), &oem());
    EXPECT_EQ(oem().nUserType, 0);  // a user new to middle-server authentication starts as public user
    oem().nUserType = 1;
  }
  INT Run() { return RunMiddleServerAuthDialog(&page_, nullptr, &oem(), &dev(), printer(), com_, nullptr); }
  std::string Answer(const BYTE* rec, int i) {
    char text[402];
    DecryptEntryField(printer(), rec + INTERIM_ENTRIES + i * INTERIM_ENTRY_SIZE, 36, 401, 438, text,
                      sizeof text);
    return text;
  }
};

TEST_F(MiddleServerPageTest, TheSheetsCopyIsEditedAndVerifyAsksTheDevice) {
  ASSERT_TRUE(LoadControlInfo(printer(), kVendor, nullptr));
  DWORD count = 0;
  ASSERT_TRUE(ReadMiddleServerValue(printer(), kVendor, u"UpdateCount", &count));
  EXPECT_EQ(work()->LastUpdateCount, count);
  const size_t boxes = zplat::MessageBoxLog().size();
  zplat::PushDialogScript([&](HWND d) {
    // With the model's Verify switch, a middle-server device and both answers cached: offered.
    EXPECT_TRUE(Shown(d, kVerify));
    EXPECT_TRUE(Enabled(d, kVerify));
    Type(d, kUserId, u"mallory");
    Type(d, kPassword, u"pw");
    SendMessageW(d, WM_COMMAND, MAKEWPARAM(kVerify, BN_CLICKED), 0);
    zplat::PumpMessages();
    ASSERT_EQ(zplat::MessageBoxLog().size(), boxes + 1);
    EXPECT_NE(zplat::MessageBoxLog().back().text, u"The device accepted the user name and password.");
    Type(d, kUserId, u"alice");
    SendMessageW(d, WM_COMMAND, MAKEWPARAM(kVerify, BN_CLICKED), 0);
    zplat::PumpMessages();
    ASSERT_EQ(zplat::MessageBoxLog().size(), boxes + 2);
    EXPECT_EQ(zplat::MessageBoxLog().back().text, u"The device accepted the user name and password.");
    Picture(d, "middleserver-page.png");
    SendMessageW(d, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  });
  EXPECT_EQ(Run(), 1);
  EXPECT_NE(OapLog().find("DLNKLogin"), std::string::npos);
  EXPECT_EQ(Answer(work()->InterimUICopy, 0), "alice");
  EXPECT_EQ(Answer(work()->InterimUICopy, 1), "pw");
  std::vector<BYTE> tmp(INTERIM_UI_RECORD_SIZE);
  ASSERT_TRUE(ReadInterimUITmp(printer(), kVendor, tmp.data()));
  EXPECT_EQ(Answer(tmp.data(), 0), "alice");

  // Opened again from the page: the sheet's copy, the password included, since the device's
  // ControlInfo did not change. CANCEL puts the copy and the user kind back.
  zplat::PushDialogScript([&](HWND d) {
    EXPECT_EQ(ItemText(d, kUserId), u"alice");
    EXPECT_EQ(ItemText(d, kPassword), u"pw");
    Type(d, kUserId, u"bob");
    SendMessageW(GetDlgItem(d, kPublic), BM_SETCHECK, BST_CHECKED, 0);
    SendMessageW(d, WM_COMMAND, MAKEWPARAM(kPublic, BN_CLICKED), 0);
    EXPECT_FALSE(Enabled(d, kUserId));
    SendMessageW(d, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  });
  EXPECT_EQ(Run(), 2);
  EXPECT_EQ(oem().nUserType, 1);
  EXPECT_EQ(Answer(work()->InterimUICopy, 0), "alice");
}

TEST_F(MiddleServerPageTest, ANewControlInfoOnTheDeviceResetsTheSheetsCopy) {
  std::memset(work()->InterimUICopy, 0, sizeof work()->InterimUICopy);
  work()->LastUpdateCount = 0;  // the sheet has not seen this count
  zplat::PushDialogScript([&](HWND d) {
    EXPECT_EQ(ItemText(d, kUserId), u"");  // the default of the device
    SendMessageW(d, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  });
  EXPECT_EQ(Run(), 2);
  DWORD count = 0;
  ReadMiddleServerValue(printer(), kVendor, u"UpdateCount", &count);
  EXPECT_EQ(work()->LastUpdateCount, count);
  SHORT entries;
  std::memcpy(&entries, work()->InterimUICopy + INTERIM_ENTRY_COUNT, 2);
  EXPECT_EQ(entries, 4);

  // Without the Verify switch the button is not offered.
  g_pCmnDevCap->AuthenticationVerify = 0;
  zplat::PushDialogScript([&](HWND d) {
    EXPECT_FALSE(Shown(d, kVerify));
    SendMessageW(d, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  });
  EXPECT_EQ(Run(), 2);
}

}  // namespace
}  // namespace authtest
