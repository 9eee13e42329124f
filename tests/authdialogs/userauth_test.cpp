// The Authentication / Department Setting dialog driven as a person would, in the sheet and as the
// print-time popup: what it offers for each kind of device authentication, the credentials typed
// into it stored enciphered in the settings and in the user's store, Cancel putting everything back.
#include <cstring>

#include "authdialogs_fixture.h"
#include "authdlg/authdialogs.h"
#include "devicelink/userauthstore.h"
#include "settings/userstore.h"

namespace authtest {
namespace {

constexpr int kPublic = 1871, kRecord = 1872, kUserLabel = 1873, kUser = 1874, kUserPass = 2028,
              kServerButton = 2174, kDeptLabel = 1876, kDept = 1870, kDeptPass = 2029, kVerify = 2177;
const WCHAR kVendor[] = u"VALMORE ESTRIX";

class UserAuthTest : public AuthDialogTest {
 protected:
  INT_PTR Run() { return OpenAuthenticationDlg(nullptr, &page_); }
  BYTE StoredAuthType() {
    BYTE value = 0xEE;
    ReadUserAuthType(printer(), kVendor, &value);
    return value;
  }
};

TEST_F(UserAuthTest, WhatTheDialogOffersFollowsTheDevicesAuthentication) {
  struct Case {
    const char* auth;
    bool track;
    LONG interim;  // the model's middle-server switch
    BYTE userType;
    bool radios, user, server, dept;
    BYTE authType;  // the "AuthType" written for this user
  } cases[] = {
      {"DevUserAuthentic_Dis", true, 1, 1, false, false, false, true, 1},    // account track alone
      {"DevUserAuthentic_Engin", true, 1, 0, true, false, false, false, 3},  // a public user: nothing to type
      {"DevUserAuthentic_Engin", true, 1, 1, true, true, false, true, 3},    // a registered user
      {"DevUserAuthentic_GeneralSV", false, 1, 1, true, true, true, false, 2},   // a server, no account track
      {"DevUserAuthentic_InterSV", false, 1, 1, true, true, true, false, 0},     // a middle server
      {"DevUserAuthentic_InterSV", false, 0, 1, false, false, false, false, 1},  // the switch off: none
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.auth) + (c.track ? " track" : "") + (c.interim ? "" : " no middle server"));
    SetDevice(c.auth, c.track);
    g_pCmnDevCap->InterimAuthenticSetting = c.interim;
    oem().nUserType = c.userType;
    zplat::PushDialogScript([&](HWND dlg) {
      EXPECT_EQ(Enabled(dlg, kPublic), c.radios);
      EXPECT_EQ(Enabled(dlg, kRecord), c.radios);
      for (int id : {kUserLabel, kUser, kUserPass}) EXPECT_EQ(Enabled(dlg, id), c.user) << id;
      EXPECT_EQ(Enabled(dlg, kServerButton), c.server);
      for (int id : {kDeptLabel, kDept, kDeptPass}) EXPECT_EQ(Enabled(dlg, id), c.dept) << id;
      // The device's answers are not cached: nothing to check the credentials against yet.
      EXPECT_TRUE(Shown(dlg, kVerify));
      EXPECT_FALSE(Enabled(dlg, kVerify));
    });
    EXPECT_EQ(Run(), IDCANCEL);
    EXPECT_EQ(StoredAuthType(), c.authType);
  }
  // Without the model's switches the server and verify buttons are not offered.
  g_pCmnDevCap->AuthenticationServerSetting = 0;
  g_pCmnDevCap->AuthenticationVerify = 0;
  zplat::PushDialogScript([&](HWND dlg) {
    EXPECT_FALSE(Shown(dlg, kServerButton));
    EXPECT_FALSE(Shown(dlg, kVerify));
  });
  Run();
}

TEST_F(UserAuthTest, TypedCredentialsAreStoredEncipheredAndReadBack) {
  SetDevice("DevUserAuthentic_Engin", true);
  oem().nUserType = 0;
  zplat::PushDialogScript([&](HWND dlg) {
    zplat::Click(GetDlgItem(dlg, kRecord));
    EXPECT_TRUE(Enabled(dlg, kUser));
    EXPECT_TRUE(Enabled(dlg, kDept));
    Type(dlg, kUser, u"alice");
    Type(dlg, kUserPass, u"s3cret-Pw");
    Type(dlg, kDept, u"sales");
    Type(dlg, kDeptPass, u"4711");
    EXPECT_EQ(GetWindowLongPtrW(GetDlgItem(dlg, kUserPass), GWL_STYLE) & ES_PASSWORD, ES_PASSWORD);
    Picture(dlg, "dialog_user_authentication.png");
    zplat::Click(GetDlgItem(dlg, IDOK));
  });
  EXPECT_EQ(Run(), IDOK);
  EXPECT_EQ(+oem().nUserType, 1);
  EXPECT_EQ(std::u16string(oem().szUserName), u"alice");
  EXPECT_EQ(std::u16string(oem().szDepartmentName), u"sales");
  // The passwords are kept only enciphered.
  ASSERT_GT(+oem().nUserPassLen, 0);
  EXPECT_EQ(::memmem(oem().abyUserPass, sizeof oem().abyUserPass, "s3cret", 6), nullptr);
  EXPECT_EQ(Decipher(oem().abyUserPass, sizeof oem().abyUserPass, oem().nUserPassLen), "s3cret-Pw");
  EXPECT_EQ(Decipher(oem().abyDepartmentPass, sizeof oem().abyDepartmentPass, oem().nDepartmentPassLen),
            "4711");

  // Into the user's store and back: the registry holds no password in the clear.
  ASSERT_TRUE(SaveUserAuthInfo(printer(), kVendor, &oem()));
  HKEY key = nullptr;
  ASSERT_TRUE(OpenUserAuthSubkey(printer(), kVendor, USERAUTH_AUTHENTICATION, &key));
  BYTE stored[128] = {};
  DWORD cb = sizeof stored, type = 0;
  ASSERT_EQ(RegQueryValueExW(key, u"UserPass", nullptr, &type, stored, &cb), ERROR_SUCCESS);
  RegCloseKey(key);
  EXPECT_EQ(type, DWORD(REG_BINARY));
  EXPECT_EQ(::memmem(stored, cb, "s3cret", 6), nullptr);
  auto loaded = std::make_unique<OEMDEV>(*GetDefaultOemDev());
  LoadUserAuthInfo(printer(), kVendor, loaded.get(), g_pCmnDevCap, &dev(),
                   static_cast<const DevOptionEntry*>(GetDevOptionTable()));
  EXPECT_EQ(std::u16string(loaded->szUserName), u"alice");
  EXPECT_EQ(Decipher(loaded->abyUserPass, sizeof loaded->abyUserPass, loaded->nUserPassLen), "s3cret-Pw");

  // Opened again in the sheet, the dialog shows the stored values (the passwords masked).
  zplat::PushDialogScript([&](HWND dlg) {
    EXPECT_EQ(IsDlgButtonChecked(dlg, kRecord), UINT(BST_CHECKED));
    EXPECT_EQ(ItemText(dlg, kUser), u"alice");
    EXPECT_EQ(ItemText(dlg, kUserPass), u"s3cret-Pw");
    EXPECT_EQ(ItemText(dlg, kDeptPass), u"4711");
  });
  EXPECT_EQ(Run(), IDCANCEL);
}

// Verify logs the typed user in at the simulated device and shows the device's answer under the
// verification caption; the passwords never reach the device's log.
TEST_F(UserAuthTest, VerifyChecksTheTypedCredentialsWithTheDevice) {
  UseDevice(std::string(ZEDQ_SOURCE_DIR) + "/examples/devices/office-printer.ini");
  g_pCmnDevCap->UserAuthentication = 1;
  g_pCmnDevCap->AccountTrackSetting = 1;
  SetDevice("DevUserAuthentic_Engin", true);
  g_pCmnDevCap->AccountTrackSetting = 1;  // the typed department goes with the login
  oem().nUserType = 1;
  com_->bConfigCached = com_->bAuthCached = TRUE;  // the sheet asked the device when it opened
  struct Case {
    const char* what;
    const char16_t* password;
    const char* oap[2];  // a device setting for the case
    DWORD message;       // MessageStr entry shown
  } cases[] = {
      {"accepted", u"alice-pw", {"reachable", "1"}, 420},
      {"wrong password", u"guess", {"reachable", "1"}, 424},
      {"login times out", u"alice-pw", {"timeout.DLNKLogin", "200"}, 424},
      {"device not reachable", u"alice-pw", {"reachable", "0"}, 424},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    zplat::ResetUser();
    UseDevice(std::string(ZEDQ_SOURCE_DIR) + "/examples/devices/office-printer.ini");
    ConfigureOap(c.oap[0], c.oap[1]);
    zplat::PushDialogScript([&](HWND dlg) {
      EXPECT_TRUE(Enabled(dlg, kVerify));
      Type(dlg, kUser, u"alice");
      Type(dlg, kUserPass, c.password);
      Type(dlg, kDept, u"1001");
      Type(dlg, kDeptPass, u"2468");
      zplat::Click(GetDlgItem(dlg, kVerify));
      EXPECT_TRUE(IsWindow(dlg)) << "Verify keeps the dialog open";
      zplat::Click(GetDlgItem(dlg, IDCANCEL));
    });
    EXPECT_EQ(Run(), IDCANCEL);
    const auto& boxes = zplat::MessageBoxLog();
    ASSERT_EQ(boxes.size(), 1u);
    ASSERT_NE(GetAuthErrorMessageById(c.message), nullptr);
    EXPECT_EQ(boxes[0].text, std::u16string(GetAuthErrorMessageById(c.message)));
    EXPECT_EQ(boxes[0].caption, std::u16string(GetAuthErrorMessageById(8)));
    EXPECT_EQ(boxes[0].type & MB_ICONMASK, UINT(MB_ICONINFORMATION));
    const std::string log = OapLog();
    EXPECT_EQ(log.find("alice-pw"), std::string::npos);
    EXPECT_EQ(log.find("2468"), std::string::npos);
  }
}

TEST_F(UserAuthTest, CancelPutsBackWhatTheDialogAndItsServerDialogChanged) {
  SetDevice("DevUserAuthentic_GeneralSV", true);
  oem().nUserType = 1;
  oem().nServerSetting = 2;
  std::memcpy(oem().szUserName, u"bob", 8);
  const OEMDEV before = oem();
  zplat::PushDialogScript([&](HWND dlg) {
    zplat::Click(GetDlgItem(dlg, kPublic));
    EXPECT_EQ(+oem().nUserType, 0);
    EXPECT_FALSE(Enabled(dlg, kUser));
    zplat::Click(GetDlgItem(dlg, kRecord));
    Type(dlg, kUser, u"mallory");
    zplat::Click(GetDlgItem(dlg, kServerButton));  // the server dialog below takes server 7
    EXPECT_EQ(+oem().nServerSetting, 7);
    EXPECT_EQ(std::u16string(oem().szUserName), u"mallory") << "read before the server dialog opened";
    zplat::Click(GetDlgItem(dlg, IDCANCEL));
  });
  zplat::PushDialogScript([&](HWND dlg) {
    HWND list = GetDlgItem(dlg, 2180);
    SendMessageW(list, CB_SETCURSEL, 6, 0);
    zplat::Click(GetDlgItem(dlg, IDOK));
  });
  EXPECT_EQ(Run(), IDCANCEL);
  EXPECT_EQ(std::memcmp(&before, &oem(), sizeof(OEMDEV)), 0);
}

TEST_F(UserAuthTest, WithoutPublicUsersTheUserFieldsMoveUpBesideTheDepartment) {
  g_pCmnDevCap->PublicUserAuthentication = 0;
  SetDevice("DevUserAuthentic_Engin", true);
  oem().nUserType = 0;
  zplat::PushDialogScript([&](HWND dlg) {
    EXPECT_FALSE(Shown(dlg, kPublic));
    EXPECT_FALSE(Shown(dlg, kRecord));
    RECT user = {}, dept = {};
    GetWindowRect(GetDlgItem(dlg, kUserLabel), &user);
    GetWindowRect(GetDlgItem(dlg, kDeptLabel), &dept);
    EXPECT_EQ(user.top, dept.top);
    EXPECT_TRUE(Enabled(dlg, kUser));
    Picture(dlg, "dialog_user_authentication_registered.png");
    zplat::Click(GetDlgItem(dlg, IDOK));
  });
  EXPECT_EQ(Run(), IDOK);
  EXPECT_EQ(+oem().nUserType, 1);
}

TEST_F(UserAuthTest, ThePopupAsksThePasswordsAfreshAndEditsTheJobsSettings) {
  auto job = std::make_unique<OEMDEV>(*GetDefaultOemDev());
  DEVOPTION jobDev = dev();
  SetDevice(jobDev, "DevUserAuthentic_Engin", true);
  job->nUserType = 1;
  std::memcpy(job->szUserName, u"carol", 12);
  Encipher("old-password", job->abyUserPass, sizeof job->abyUserPass, &job->nUserPassLen);
  HANDLE handle = printer();
  const OEMDEV sheetBefore = oem();
  zplat::PushDialogScript([&](HWND dlg) {
    EXPECT_EQ(ItemText(dlg, kUser), u"carol");
    EXPECT_EQ(ItemText(dlg, kUserPass), u"");
    EXPECT_EQ(ItemText(dlg, kDeptPass), u"");
    EXPECT_NE(Text(dlg).find(u"Authentication / Department Setting"), std::u16string::npos);
    Type(dlg, kUserPass, u"new-password");
    Picture(dlg, "dialog_user_authentication_popup.png");
    zplat::Click(GetDlgItem(dlg, IDOK));
  });
  const UserAuthenticDlgParams params = {job.get(), &jobDev, &handle, com_};
  EXPECT_EQ(PopupUserAuthenticDlg(&params), 1);
  EXPECT_EQ(Decipher(job->abyUserPass, sizeof job->abyUserPass, job->nUserPassLen), "new-password");
  EXPECT_EQ(Decipher(job->abyDepartmentPass, sizeof job->abyDepartmentPass, job->nDepartmentPassLen), "");
  EXPECT_EQ(std::memcmp(&sheetBefore, &oem(), sizeof(OEMDEV)), 0) << "the sheet is not touched";

  // Cancel leaves the job's settings as they were and refuses the job.
  const OEMDEV jobBefore = *job;
  zplat::PushDialogScript([&](HWND dlg) {
    Type(dlg, kUser, u"eve");
    zplat::Click(GetDlgItem(dlg, kPublic));
    zplat::Click(GetDlgItem(dlg, IDCANCEL));
  });
  EXPECT_EQ(PopupUserAuthenticDlg(&params), 2);
  EXPECT_EQ(std::memcmp(&jobBefore, job.get(), sizeof(OEMDEV)), 0);
}

}  // namespace
}  // namespace authtest
