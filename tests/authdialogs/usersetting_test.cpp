// The User Setting dialog of the Basics page: the job name and the secure-print password (kept
// enciphered, never shown after unmasking), the empty custom name refused with the model's message,
// the dialog opened for a missing password, Default and Cancel.
#include <cstring>

#include "authdialogs_fixture.h"
#include "authdlg/authdialogs.h"
#include "devicelink/cipher/drivercipher.h"
#include "devicelink/uiencryption.h"
#include "pages/basicspage.h"

namespace authtest {
namespace {

constexpr int kUserName = 1088, kJobGroup = 1413, kAuto = 1414, kCustom = 1416, kJobName = 1417,
              kPassword = 2027, kHide = 1418;

class UserSettingTest : public AuthDialogTest {
 protected:
  INT_PTR Run() { return OpenUserSettingDlg(nullptr, &page_); }
  DocPageWorkFields* fields() {
    return reinterpret_cast<DocPageWorkFields*>(reinterpret_cast<BYTE*>(work()) + DOC_PAGE_WORK_OFFSET);
  }
};

TEST_F(UserSettingTest, JobNameAndPasswordAreStoredThePasswordEnciphered) {
  oem().bHidePassword = 1;
  zplat::PushDialogScript([&](HWND dlg) {
    EXPECT_FALSE(ItemText(dlg, kUserName).empty()) << "the Windows user";
    EXPECT_FALSE(Enabled(dlg, kJobName)) << "an automatic job name";
    zplat::Click(GetDlgItem(dlg, kCustom));
    EXPECT_TRUE(Enabled(dlg, kJobName));
    Type(dlg, kJobName, u"Quarterly report");
    Type(dlg, kPassword, u"12345678");
    EXPECT_EQ(SendDlgItemMessageW(dlg, kPassword, EM_GETPASSWORDCHAR, 0, 0), u'*');
    Picture(dlg, "dialog_user_setting.png");
    zplat::Click(GetDlgItem(dlg, IDOK));
  });
  EXPECT_EQ(Run(), IDOK);
  EXPECT_EQ(+oem().nJobNameMode, 1);
  EXPECT_EQ(std::u16string(oem().szJobName), u"Quarterly report");
  EXPECT_EQ(::memmem(oem().abySecurePrintPass, sizeof oem().abySecurePrintPass, "12345678", 8), nullptr);
  EXPECT_EQ(Decipher(oem().abySecurePrintPass, sizeof oem().abySecurePrintPass, oem().nSecurePrintPassLen),
            "12345678");
  EXPECT_EQ(+oem().bHidePassword, 1);
}

TEST_F(UserSettingTest, UnmaskingEmptiesThePasswordAndAnEmptyCustomNameIsRefused) {
  oem().bHidePassword = 1;
  Encipher("87654321", oem().abySecurePrintPass, sizeof oem().abySecurePrintPass, &oem().nSecurePrintPassLen);
  zplat::PushDialogScript([&](HWND dlg) {
    EXPECT_EQ(ItemText(dlg, kPassword), u"87654321");
    zplat::Click(GetDlgItem(dlg, kHide));  // unmask: the masked password is not revealed
    EXPECT_EQ(ItemText(dlg, kPassword), u"");
    EXPECT_EQ(SendDlgItemMessageW(dlg, kPassword, EM_GETPASSWORDCHAR, 0, 0), 0);
    zplat::Click(GetDlgItem(dlg, kHide));
    EXPECT_EQ(SendDlgItemMessageW(dlg, kPassword, EM_GETPASSWORDCHAR, 0, 0), u'*');
    zplat::Click(GetDlgItem(dlg, kCustom));
    Type(dlg, kJobName, u"");
    zplat::Click(GetDlgItem(dlg, IDOK));
    EXPECT_TRUE(IsWindow(dlg)) << "an empty custom job name keeps the dialog open";
    EXPECT_EQ(GetFocus(), GetDlgItem(dlg, kJobName));
    zplat::Click(GetDlgItem(dlg, IDCANCEL));
  });
  const OEMDEV before = oem();
  EXPECT_EQ(Run(), IDCANCEL);
  EXPECT_EQ(std::memcmp(&before, &oem(), sizeof(OEMDEV)), 0);
  const auto& boxes = zplat::MessageBoxLog();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, u"Printing Preferences");
  EXPECT_NE(boxes[0].text.find(u"Enter a job name."), std::u16string::npos)
      << zplat::Utf8FromUtf16(boxes[0].text);
  EXPECT_EQ(boxes[0].type & MB_ICONMASK, UINT(MB_ICONWARNING));
}

TEST_F(UserSettingTest, OpenedForAMissingPasswordOnlyThePasswordIsAsked) {
  fields()->DialogModeBits = DOC_DIALOG_MODE_PASSWORD;
  oem().nOutputMethod = 3;
  zplat::PushDialogScript([&](HWND dlg) {
    for (int id : {kJobGroup, kAuto, kCustom, kJobName}) EXPECT_FALSE(Enabled(dlg, id)) << id;
    EXPECT_TRUE(Enabled(dlg, kPassword));
    Type(dlg, kPassword, u"24682468");
    Picture(dlg, "dialog_user_setting_password.png");
    zplat::Click(GetDlgItem(dlg, IDOK));
  });
  EXPECT_EQ(Run(), IDOK);
  EXPECT_EQ(Decipher(oem().abySecurePrintPass, sizeof oem().abySecurePrintPass, oem().nSecurePrintPassLen),
            "24682468");
}

TEST_F(UserSettingTest, APasswordTheCipherCannotTakeLeavesNoOldCipherText) {
  Encipher("13572468", oem().abySecurePrintPass, sizeof oem().abySecurePrintPass, &oem().nSecurePrintPassLen);
  ASSERT_GT(+oem().nSecurePrintPassLen, 0);
  // A DES selection without key rows: nothing can be enciphered (the module's next start-up loads
  // its selection and keys again).
  ResetDriverCipherKeys();
  auto* settings = const_cast<UiEncryptionSettings*>(GetUiEncryptionSettings());
  settings->nCipherMode = UI_CIPHER_DES;
  zplat::PushDialogScript([&](HWND dlg) {
    Type(dlg, kPassword, u"11223344");
    zplat::Click(GetDlgItem(dlg, IDOK));
  });
  EXPECT_EQ(Run(), IDOK);
  EXPECT_EQ(+oem().nSecurePrintPassLen, 0);
  const BYTE zero[sizeof oem().abySecurePrintPass] = {};
  EXPECT_EQ(std::memcmp(oem().abySecurePrintPass, zero, sizeof zero), 0) << "the old cipher text stayed";
}

TEST_F(UserSettingTest, DefaultTakesTheDefaultJobNameAndPassword) {
  oem().nJobNameMode = 1;
  std::memcpy(oem().szJobName, u"Mine", 10);
  Encipher("11112222", oem().abySecurePrintPass, sizeof oem().abySecurePrintPass, &oem().nSecurePrintPassLen);
  zplat::PushDialogScript([&](HWND dlg) {
    zplat::Click(GetDlgItem(dlg, 1032));
    EXPECT_EQ(IsDlgButtonChecked(dlg, kAuto), UINT(BST_CHECKED));
    EXPECT_EQ(ItemText(dlg, kJobName), u"");
    EXPECT_EQ(ItemText(dlg, kPassword), u"");
    EXPECT_FALSE(Enabled(dlg, kJobName));
    zplat::Click(GetDlgItem(dlg, IDOK));
  });
  EXPECT_EQ(Run(), IDOK);
  EXPECT_EQ(+oem().nJobNameMode, 0);
  EXPECT_EQ(Decipher(oem().abySecurePrintPass, sizeof oem().abySecurePrintPass, oem().nSecurePrintPassLen),
            "");
}

}  // namespace
}  // namespace authtest
