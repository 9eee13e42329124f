// The copy-protect and stamp edit dialog with its print items and pattern details pages, and the
// colour, density and contrast dialog, driven on a headless sheet as a person would, on a copy of
// the shipped model whose copy protect is of the second dialog family (with texts, an edit-field
// rule for the password and the density, and three rules of its own); the settings made by
// clicking are printed through zedq-print and read back.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>
#include <uxtheme.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <filesystem>
#include <string>
#include <vector>

#include "copyprotect_fixture.h"
#include "devicelink/cipher/credentialcipher.h"
#include "dialogs/cpitemdraw.h"
#include "dialogs/cseeditdlg.h"
#include "pages/overlaypage.h"
#include "common/model_override.h"

namespace {

using namespace cptest;

constexpr int kKind = 3175, kPasswordLabel = 3173, kPassword = 3174, kPasswordRange = 3171, kTab = 3177;
// Print items page.
constexpr int kString = 3180, kStringCombo = 3181, kDateTime = 3182, kFormat = 3184, kFormatEdit = 3185;
constexpr int kSerial = 3186, kShare = 3188, kStart = 3190, kStartEdit = 3191, kJob = 3192;
// Pattern details page.
constexpr int kAngle = 3195, kSize = 3197, kColour = 3200, kColourSetting = 3201, kPile = 3204;
constexpr int kPatternLabel = 3206, kPattern = 3207, kEffectLabel = 3209, kEffect = 3210;
// Colour dialog.
constexpr int kCsColour = 3212, kDensitySlider = 3215, kDensity = 3216, kDensitySpin = 3217;
constexpr int kDensityLight = 3219, kDensityDark = 3220, kContrastSlider = 3223, kContrast = 3224;

const char kSections[] =
    "section CSE_String kind=item16 default=CSE_InvalidCopy\n"
    "  entry CSE_InvalidCopy \"Invalid Copy\"\n"
    "  entry CSE_COPY \"COPY\"\n"
    "  entry CSE_Invalid \"Invalid\"\n"
    "  entry CSE_InternalUse \"Internal Use\"\n"
    "  entry CSE_Confidential \"Confidential\"\n"
    "  entry CSE_DRAFT \"DRAFT\"\n"
    "  entry CSE_TopSecret \"Top Secret\"\n"
    "  entry CSE_IllegalCopy \"Illegal Copy\"\n"
    "  entry CSE_MachineSetting1 \"Printer Text 1\"\n"
    "  entry CSE_MachineSetting2 \"Printer Text 2\"\n"
    "  entry CSE_MachineSetting3 \"Printer Text 3\"\n"
    "  entry CSE_MachineSetting4 \"Printer Text 4\"\n"
    "  entry CSE_MachineSetting5 \"Printer Text 5\"\n"
    "  entry CSE_MachineSetting6 \"Printer Text 6\"\n"
    "  entry CSE_MachineSetting7 \"Printer Text 7\"\n"
    "  entry CSE_MachineSetting8 \"Printer Text 8\"\n"
    "section CSE_TextAngle kind=item16 default=CSE_TextAngle_0\n"
    "  entry CSE_TextAngle_P45 \"+45 degrees\"\n"
    "  entry CSE_TextAngle_0 \"0 degrees\"\n"
    "  entry CSE_TextAngle_M45 \"-45 degrees\"\n"
    "section CSE_TextSize kind=item16 default=CSE_TextSize_Normal\n"
    "  entry CSE_TextSize_Small \"Small\"\n"
    "  entry CSE_TextSize_Normal \"Normal\"\n"
    "  entry CSE_TextSize_Large \"Large\"\n"
    "section CSE_CP_Color kind=item16 default=CSE_CP_Black\n"
    "  entry CSE_CP_Black \"Black\"\n"
    "  entry CSE_CP_Magenta \"Magenta\"\n"
    "  entry CSE_CP_Cyan \"Cyan\"\n"
    "section CSE_CP_Placement kind=item16 default=CSE_CP_Front\n"
    "  entry CSE_CP_Front \"In Front\"\n"
    "  entry CSE_CP_Back \"Behind\"\n"
    "section CSE_CP_Effect kind=item16 default=CSE_CP_EmbossText\n"
    "  entry CSE_CP_EmbossText \"Embossed Text\"\n"
    "  entry CSE_CP_EmbossBackground \"Embossed Background\"\n"
    "section DateFormat kind=item16 default=DateFormat_YYMMDD\n"
    "  entry DateFormat_YYMMDD \"[YY/MM/DD]\"\n"
    "  entry DateFormat_MDDYYYY \"[M/DD/YYYY]\"\n"
    "  entry DateFormat_DDMMYY \"[DD.MM.YY]\"\n"
    "section TimeFormat kind=item16 default=TimeFormat_HMMI\n"
    "  entry TimeFormat_HMMI \"[H:MM]\"\n"
    "  entry TimeFormat_HHMM \"[HH:MM]\"\n"
    "section Dlg_CopyProtect2Edit\n"
    "  entry Dlg_CopyProtect2Edit \"Copy Protect / Stamp\"\n"
    "  entry CopyProtect_op \"&Kind:\"\n"
    "  entry CSE_Password \"&Password:\"\n"
    "  entry CSE_PasswordRange \"(4 to 8 characters)\"\n"
    "  entry CSE_Type \"Print Items\"\n"
    "  entry CSE_Detail \"Pattern\"\n"
    "  entry CSE_String \"&String\"\n"
    "  entry CSE_DateTime \"&Date and Time\"\n"
    "  entry CSE_DateTimeFormat \"Format:\"\n"
    "  entry CSE_DateTimeEdit \"Date/Time...\"\n"
    "  entry CSE_SerialNumber \"S&erial Number\"\n"
    "  entry CSE_DistributionNumber \"S&hare Number\"\n"
    "  entry CSE_StartNumber \"Start Number:\"\n"
    "  entry CSE_DistributionNumEdit \"Start Number...\"\n"
    "  entry CSE_JobNumber \"&Job Number\"\n"
    "  entry CSE_RefreshOption \"Reflect\"\n"
    "  entry CSE_TextSize \"Text &Size:\"\n"
    "  entry CSE_TextAngle \"Text &Angle:\"\n"
    "  entry CSE_CP_Color \"&Colour:\"\n"
    "  entry CSE_CP_ColorSetting \"Colour Setting...\"\n"
    "  entry CSE_CP_Placement \"&Pile-up:\"\n"
    "  entry CSE_CP_Pattern \"&Background Pattern:\"\n"
    "  entry CSE_CP_Effect \"&Effect:\"\n"
    "section Dlg_CSE_CP_ColorSetting\n"
    "  entry Dlg_CSE_CP_ColorSetting \"Pattern Colour\"\n"
    "  entry CSE_CP_Color \"&Colour:\"\n"
    "  entry CSE_CP_Density \"&Density:\"\n"
    "  entry CSE_CP_Density_Light \"Light (%d)\"\n"
    "  entry CSE_CP_Density_0 \"0\"\n"
    "  entry CSE_CP_Contrast \"C&ontrast:\"\n"
    "  entry CSE_CP_Contrast_Min \"Low\"\n"
    "  entry CSE_CP_Contrast_0 \"0\"\n"
    "  entry CSE_CP_Contrast_Max \"High\"\n"
    // The password: 4 to 8 characters, its length checked when it is left.
    "section CSE_Password\n"
    "  range min=-2147483648 max=-2147483648 default=0 "
    "head=650000000400000008000000650000000400000008000000650000000400000008000000\n"
    "  editrule check=113 caption=7 text=51 format=52 inchformat=53 lengthcheck=114 lengthcaption=7 "
    "lengthtext=54 lengthformat=58\n"
    "section CSE_CP_Density\n"
    "  range min=-2 max=2 default=0\n";

const char kMessages[] =
    "  entry Msg_260 \"Choose at least one item to print.\"\n"
    "  entry Msg_094 \"\\\\nEnter a density from %d to %d.\"\n"
    "  entry Msg_095 \"\\\\nEnter a contrast from %d to %d.\"\n";
const char kRuleMessages[] =
    "  entry Cst_281 \"The repeatable stamp prints no share number.\"\n"
    "  entry Cst_282 \"Cyan is not printed at minus 45 degrees.\"\n"
    "  entry Cst_283 \"The share number is not printed in cyan.\"\n";

// The rules of this model copy: no repeatable stamp with a share number, no cyan at minus 45
// degrees, no share number in cyan; the density greyed behind the page.
const char kRules[] =
    "rule availability\n"
    "  target CopyProtect_op CP_RepeatableStamp\n"
    "  result CopyProtect_op CP_RepeatableStamp\n"
    "  term CSE_DistributionNumber CSE_DistributionNumON compare=eq\n"
    "  postfix 0 end\n"
    "  action forbid param=281\n\n"
    "rule availability\n"
    "  target CSE_CP_Color CSE_CP_Cyan\n"
    "  result CSE_CP_Color CSE_CP_Cyan\n"
    "  term CSE_TextAngle CSE_TextAngle_M45 compare=eq\n"
    "  postfix 0 end\n"
    "  action forbid param=282\n\n"
    "rule availability\n"
    "  target CSE_DistributionNumber CSE_DistributionNumON\n"
    "  result CSE_DistributionNumber CSE_DistributionNumON\n"
    "  term CSE_CP_Color CSE_CP_Cyan compare=eq\n"
    "  postfix 0 end\n"
    "  action forbid param=283\n\n"
    // Behind the page the pattern's density cannot be set.
    "rule dependent\n"
    "  target CSE_CP_Density -\n"
    "  result CSE_CP_Density -\n"
    "  term CSE_CP_Placement CSE_CP_Back compare=eq\n"
    "  postfix 0 end\n"
    "  action grey\n\n";

// brokenCipher: the cipher's key id names no row of the key table, which has no default row
// either, so nothing can be enciphered.
// noItemText: without the text of the no-item warning, as the shipped model has it.
std::vector<uint8_t> Kind2Model(bool brokenCipher = false, bool noItemText = false) {
  std::string model = ModelText("ZEDQ_DEV.vdfsrc");
  if (brokenCipher) {
    Replace(model, "set EncKeyID 1", "set EncKeyID 9");
    Replace(model, "entry AesDefault i32@0=-1", "entry AesSpare i32@0=2");
  }
  Replace(model, "set CopyProtect Enable", "set CopyProtect TYPE2");
  Replace(model, "set CopyProtect_DlgType TYPE3", "set CopyProtect_DlgType TYPE1");
  // The pattern density's default within the range of the density field's rule.
  Replace(model, "section CPE_CP_Density\n  range min=1 max=5 default=3",
          "section CPE_CP_Density\n  range min=-2 max=2 default=0");
  InsertAfter(model, "section MessageStr", kMessages);
  if (noItemText) Replace(model, "  entry Msg_260 \"Choose at least one item to print.\"\n", "");
  InsertAfter(model, "section CstMessageStr", kRuleMessages);
  model += "\n" + std::string(kSections);
  return modeloverride::CompileEdited(model, "ZEDQ_DEV.VDF");
}
std::vector<uint8_t> Kind2Rules() {
  std::string rules = ModelText("ZEDQ_UIC.vdfsrc");
  const size_t at = rules.find("# --- Follow-up checks");
  EXPECT_NE(std::string::npos, at);
  rules.insert(at, kRules);
  return modeloverride::CompileEdited(rules, "ZEDQ_UIC.VDF");
}

using dlgui::Click;
bool Checked(HWND w, int id) {
  return SendDlgItemMessageW(w, id, BM_GETCHECK, 0, 0) == BST_CHECKED;
}
// A click on tab i of the dialog's tab control.
void ClickTab(HWND d, int i) {
  HWND tab = GetDlgItem(d, kTab);
  RECT r = {};
  SendMessageW(tab, TCM_GETITEMRECT, i, reinterpret_cast<LPARAM>(&r));
  const LPARAM at = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  SendMessageW(tab, WM_LBUTTONDOWN, MK_LBUTTON, at);
  SendMessageW(tab, WM_LBUTTONUP, 0, at);
  zplat::PumpMessages();
}
HWND TabPageOf(HWND d, int i) {
  TCITEMW item = {};
  item.mask = TCIF_PARAM;
  SendDlgItemMessageW(d, kTab, TCM_GETITEMW, i, reinterpret_cast<LPARAM>(&item));
  return reinterpret_cast<HWND>(item.lParam);
}
std::u16string TabText(HWND d, int i) {
  WCHAR text[64] = {};
  TCITEMW item = {};
  item.mask = TCIF_TEXT;
  item.pszText = text;
  item.cchTextMax = 64;
  SendDlgItemMessageW(d, kTab, TCM_GETITEMW, i, reinterpret_cast<LPARAM>(&item));
  return text;
}
int CurrentTab(HWND d) {
  return static_cast<int>(SendDlgItemMessageW(d, kTab, TCM_GETCURSEL, 0, 0));
}
// The dialog with its pages and their controls painted afresh, written as a picture.
void Snapshot(HWND d, const char* name) {
  RedrawWindow(d, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
  zplat::PumpMessages();
  const std::string path = std::string(DIALOGS_OUTPUT_DIR) + "/" + name;
  ASSERT_TRUE(ZPlatGdiWritePng(zplat::WindowSurface(d), path.c_str())) << path;
}
using drivercopy::PjlText;

class CseEditTest : public sheetfixture::HeadlessSheetTest {
 protected:
  virtual bool BrokenCipher() const { return false; }
  virtual bool NoItemText() const { return false; }
  void SetUp() override {
    StartHost(ICC_WIN95_CLASSES | ICC_TAB_CLASSES);
    folder_.CopyFake("anchor", "ZEDQ_PRC.DLL")
        .Copy("ZEDQ_IMG.DLL")
        .Copy("ZEDQ_DLG.DLL")
        .Copy("ZEDQ_DEV.DLL")
        .Copy("ZEDQ_OAP.DLL")
        .Copy("ZEDQ_BAS.VDF")
        .Write("ZEDQ_UIC.VDF", Kind2Rules())
        .Write("ZEDQ_DEV.VDF", Kind2Model(BrokenCipher(), NoItemText()));
    ASSERT_NO_FATAL_FAILURE(StartDevice());
    ASSERT_NO_FATAL_FAILURE(OpenSheet());
    context_->Working.dev.DevOption.nAutoAcquisition = 0;
    GetSheetWorkArea(&page_)->SheetDLNKCom = DLNKCom_Create();
  }
  void TearDown() override {
    if (context_) DLNKCom_Delete(static_cast<DLNKCom*>(GetSheetWorkArea(&page_)->SheetDLNKCom));
    HeadlessSheetTest::TearDown();
  }
  INT_PTR Open(std::function<void(HWND)> step) {
    zplat::PushDialogScript(std::move(step));
    return OpenCopyProtectEditDlg(nullptr, &page_);
  }
  std::u16string StoredPassword() {
    BYTE stored[73];
    std::memcpy(stored, oem().szCSE_Password, sizeof stored);
    WCHAR text[74] = {};
    DecryptToWide(printer_->get(), stored, oem().wCSE_PasswordLen, 73, text);
    return text;
  }
  void StorePassword(const char* text) {
    CHAR buffer[73] = {};
    lstrcpynA(buffer, text, 73);
    const INT n = EncryptDriverText(printer_->get(), buffer, 73);
    std::memset(oem().szCSE_Password, 0, 73);
    std::memcpy(oem().szCSE_Password, buffer, n);
    oem().wCSE_PasswordLen = static_cast<WORD>(n);
  }
  // The sample job printed by zedq-print from a driver folder with this model copy, with the
  // printer's default settings whose copy-protect block is the sheet's.
  pxl::Document Print(const std::string& name) {
    const fs::path driver = fs::path(HostRoot()) / (name + "-driver");
    drivercopy::CopyBuiltDriver(driver, {{"ZEDQ_DEV.VDF", Kind2Model()}});
    const std::vector<BYTE> dm =
        WorkingDevMode(offsetof(OEMDEV, bCopyProtect), offsetof(OEMDEV, szCPFontName) + 64);
    return drivercopy::PrintWithDevMode(dm, fs::path(HostRoot()) / name, driver);
  }
};

// The settings a person makes on both pages and the kind and password come out as the job's PJL.
TEST_F(CseEditTest, SettingsMadeByClickingArePrintedAsPjl) {
  oem().bCopyProtect = 1;
  oem().nCSE_CopyProtectOp = 3;
  oem().bStamp = 1;
  oem().nFixedStamp = 1;
  oem().bTimeDate = oem().bSerialNo = oem().bDistributionNumber = oem().bJobNumber = 0;
  std::u16string caption, tab0, tab1, pageFocusTab;
  std::vector<std::u16string> kinds, strings, patterns, angles;
  bool focusOnKind = false, passwordGreyed = false, passwordOpen = false, themed = false;
  const INT_PTR result = Open([&](HWND d) {
    WCHAR text[64] = {};
    GetWindowTextW(d, text, 64);
    caption = text;
    tab0 = TabText(d, 0);
    tab1 = TabText(d, 1);
    kinds = Items(d, kKind);
    focusOnKind = GetFocus() == GetDlgItem(d, kKind);
    passwordGreyed = !Enabled(d, kPassword) && !Enabled(d, kPasswordLabel) && !Enabled(d, kPasswordRange);
    themed = ZPlatThemeDialogTexture(TabPageOf(d, 0)) == ETDT_ENABLETAB;
    Choose(d, kKind, u"Password Copy");
    passwordOpen = Enabled(d, kPassword);
    TypeInto(d, kPassword, u"secret12");
    HWND items = TabPageOf(d, 0);
    strings = Items(items, kStringCombo);
    Choose(items, kStringCombo, u"Confidential");
    Click(items, kDateTime);
    Click(items, kSerial);
    Snapshot(d, "cse-edit-dialog.png");
    ClickTab(d, 1);
    HWND details = TabPageOf(d, 1);
    patterns = Items(details, kPattern);
    angles = Items(details, kAngle);
    Choose(details, kAngle, u"-45 degrees");
    Choose(details, kSize, u"Large");
    Choose(details, kColour, u"Magenta");
    Choose(details, kPile, u"Behind");
    Choose(details, kPattern, u"Pattern 3");
    Choose(details, kEffect, u"Embossed Background");
    Snapshot(d, "cse-edit-dialog-pattern.png");
    zplat::PushDialogScript([&](HWND c) {
      TypeInto(c, kDensity, u"2");
      TypeInto(c, kContrast, u"-1");
      Click(c, IDOK);
    });
    Click(details, kColourSetting);
    Click(d, IDOK);
  });
  EXPECT_EQ(1, result);
  EXPECT_EQ(u"Copy Protect / Stamp", caption);
  EXPECT_EQ(u"Print Items", tab0);
  EXPECT_EQ(u"Pattern", tab1);
  EXPECT_EQ((std::vector<std::u16string>{u"Copy Protect", u"Repeatable Stamp", u"Password Copy"}), kinds);
  EXPECT_TRUE(focusOnKind);
  EXPECT_TRUE(passwordGreyed);
  EXPECT_TRUE(passwordOpen);
  EXPECT_TRUE(themed);
  EXPECT_EQ(16u, strings.size());
  EXPECT_EQ(u"Printer Text 8", strings.back());
  // The model's pattern section lists four patterns.
  EXPECT_EQ((std::vector<std::u16string>{u"Pattern 1", u"Pattern 2", u"Pattern 3", u"Pattern 4"}), patterns);
  EXPECT_EQ((std::vector<std::u16string>{u"+45 degrees", u"0 degrees", u"-45 degrees"}), angles);

  EXPECT_EQ(2, +oem().nCSE_CopyProtectOp);
  EXPECT_EQ(u"secret12", StoredPassword());
  EXPECT_EQ(5, +oem().nFixedStamp);
  EXPECT_EQ(1, +oem().bTimeDate);
  EXPECT_EQ(1, +oem().bSerialNo);
  EXPECT_EQ(2, +oem().nAngle);
  EXPECT_EQ(3, +oem().nPatternSize);
  EXPECT_EQ(6, +oem().nCPE_CP_Color);
  EXPECT_EQ(1, +oem().nCPE_CP_Placement);
  EXPECT_EQ(3, +oem().nBackPattern);
  EXPECT_EQ(1, +oem().nPattern);
  EXPECT_EQ(2, +oem().nCPE_CP_Density);
  EXPECT_EQ(-1, +oem().nCPE_CP_Contrast);

  oem().bCompositeMethod = 1;  // the composition this dialog family edits
  pxl::Document doc = Print("cse-pjl");
  ASSERT_TRUE(doc.ok()) << doc.problemText();
  const std::string pjl = PjlText(doc);
  for (const char* line :
       {"@PJL SET COPYPROTECT=ON", "@PJL SET CPMODE=PASSWORD", "@PJL SET CPPATTERNSIZE=LARGE",
        "@PJL SET CPEFFECT=EFFECT2", "@PJL SET CPCOMPOSITION=COMPOSITION2", "@PJL SET CPCOLOR=MAGENTA",
        "@PJL SET CPANGLE=315", "@PJL SET CPDATETIME=ON", "@PJL SET CPPASSWORD=\"",
        // Density and contrast from the colour dialog; the items and the chosen string.
        "@PJL SET CPDENSITY=DENSITYD2", "@PJL SET CPCONTRAST=CONTRASTM1",
        "@PJL SET CPPATTERN=\"FIXED,DATE,SERIALNUMBER,OFF,OFF,OFF,OFF,OFF\"",
        "@PJL SET CPPATTERNINDEX=\"5,0,0,0,0,0,0,0\""})
    EXPECT_NE(std::string::npos, pjl.find(line)) << line << "\n" << pjl;
  // The password is enciphered on its way out.
  EXPECT_EQ(std::string::npos, pjl.find("secret12")) << pjl;
}

// Asked for the password by the Overlay page: the caret starts there, a password shorter than the
// rule allows keeps the dialog open, the edit takes at most the rule's length; another kind greys
// the password, which is still stored at OK; Cancel puts back every byte.
TEST_F(CseEditTest, PasswordPromptRuleKindSwitchAndCancel) {
  oem().bCopyProtect = 1;
  oem().nCSE_CopyProtectOp = 2;
  StorePassword("ab");
  EXPECT_EQ(u"ab", StoredPassword());

  // The stored password is too short: the check opens the dialog with the caret in the password;
  // a three-character password is refused with the rule's message; Cancel leaves copy protect
  // refused.
  bool caretInPassword = false, stayed = false;
  std::u16string shown, message;
  zplat::PushDialogScript([&](HWND d) {
    caretInPassword = GetFocus() == GetDlgItem(d, kPassword);
    shown = Text(d, kPassword);
    TypeInto(d, kPassword, u"abc");
    const size_t before = Logged();
    zplat::PushMessageBoxAnswer(IDOK);
    Click(d, IDOK);
    message = MessagesSince(before);
    stayed = IsWindow(d) != FALSE;
    Click(d, IDCANCEL);
  });
  EXPECT_EQ(0, CheckCopyProtectPassword(nullptr, &page_));
  EXPECT_TRUE(caretInPassword);
  EXPECT_EQ(u"ab", shown);
  EXPECT_TRUE(stayed);
  EXPECT_NE(std::u16string::npos, message.find(u"The text is too short or too long.")) << Narrow(message);
  EXPECT_EQ(0, +work().CopyProtectPasswordPrompt);
  EXPECT_EQ(u"ab", StoredPassword());

  // Long enough: no dialog.
  StorePassword("abcd");
  const size_t dialogs = zplat::DialogLog().size();
  EXPECT_EQ(1, CheckCopyProtectPassword(nullptr, &page_));
  EXPECT_EQ(dialogs, zplat::DialogLog().size());

  // Opened from the sheet: the caret in the kind combo; typing stops at eight characters; the kind
  // switched away greys the password, which OK stores all the same.
  std::u16string typed;
  bool caretInKind = false, greyed = false;
  EXPECT_EQ(1, Open([&](HWND d) {
              caretInKind = GetFocus() == GetDlgItem(d, kKind);
              TypeInto(d, kPassword, u"0123456789");
              typed = Text(d, kPassword);
              Choose(d, kKind, u"Copy Protect");
              greyed = !Enabled(d, kPassword) && !Enabled(d, kPasswordLabel) && !Enabled(d, kPasswordRange);
              Click(d, IDOK);
            }));
  EXPECT_TRUE(caretInKind);
  EXPECT_EQ(u"01234567", typed);
  EXPECT_TRUE(greyed);
  EXPECT_EQ(3, +oem().nCSE_CopyProtectOp);
  EXPECT_EQ(u"01234567", StoredPassword());

  // Cancel after changes on the dialog and both pages restores every byte.
  OEMDEV before;
  std::memcpy(&before, &oem(), sizeof before);
  EXPECT_EQ(2, Open([&](HWND d) {
              Choose(d, kKind, u"Repeatable Stamp");
              Click(TabPageOf(d, 0), kJob);
              ClickTab(d, 1);
              Choose(TabPageOf(d, 1), kSize, u"Small");
              Click(d, IDCANCEL);
            }));
  EXPECT_EQ(0, std::memcmp(&before, &oem(), sizeof before));
}

// A password with characters that code page 1252 cannot hold would be stored as another password
// (those characters replaced): OK refuses it with a message, the dialog stays open and the stored
// password is the one from before.
TEST_F(CseEditTest, APasswordThatCannotBeStoredAsTypedIsRefused) {
  oem().bCopyProtect = 1;
  oem().nCSE_CopyProtectOp = 2;
  StorePassword("abcd");
  const std::u16string typed[] = {u"\u0141\u00f3d\u017a", u"pass\u03a9", u"\u4e2d\u6587ab"};
  for (const std::u16string& password : typed) {
    SCOPED_TRACE(Narrow(password));
    std::u16string message;
    bool stayed = false;
    EXPECT_EQ(2, Open([&](HWND d) {
                TypeInto(d, kPassword, password.c_str());
                const size_t before = Logged();
                zplat::PushMessageBoxAnswer(IDOK);
                Click(d, IDOK);
                message = MessagesSince(before);
                stayed = IsWindow(d) != FALSE;
                if (stayed) Click(d, IDCANCEL);
              }));
    EXPECT_TRUE(stayed);
    EXPECT_NE(std::u16string::npos, message.find(u"The value you entered cannot be used."))
        << Narrow(message);
    EXPECT_EQ(u"abcd", StoredPassword());
  }
  // Characters of code page 1252 are stored as typed.
  EXPECT_EQ(1, Open([&](HWND d) {
              TypeInto(d, kPassword, u"caf\u00e9\u20ac");
              Click(d, IDOK);
            }));
  EXPECT_EQ(u"caf\u00e9\u20ac", StoredPassword());
}

// A model copy whose cipher cannot encipher (its key id names no key row).
class CseEditBrokenCipherTest : public CseEditTest {
 protected:
  bool BrokenCipher() const override { return true; }
};

// A password that cannot be enciphered is not taken for stored: OK keeps the dialog open with a
// message, and the stored cipher bytes and their length stay as they were.
TEST_F(CseEditBrokenCipherTest, APasswordThatCannotBeEncipheredDoesNotEndWithOk) {
  oem().bCopyProtect = 1;
  oem().nCSE_CopyProtectOp = 2;
  for (int i = 0; i < 16; ++i) oem().szCSE_Password[i] = static_cast<BYTE>(0xA0 + i);
  oem().wCSE_PasswordLen = 16;
  OEMDEV before;
  std::memcpy(&before, &oem(), sizeof before);
  std::u16string message;
  bool stayed = false;
  EXPECT_EQ(2, Open([&](HWND d) {
              TypeInto(d, kPassword, u"efgh1234");
              const size_t logged = Logged();
              zplat::PushMessageBoxAnswer(IDOK);
              Click(d, IDOK);
              message = MessagesSince(logged);
              stayed = IsWindow(d) != FALSE;
              if (stayed) Click(d, IDCANCEL);
            }));
  EXPECT_TRUE(stayed);
  EXPECT_NE(std::u16string::npos, message.find(u"The value you entered cannot be used.")) << Narrow(message);
  EXPECT_EQ(0, std::memcmp(&before, &oem(), sizeof before));
}

// A model copy without the text of the no-item warning.
class CseEditNoItemTextTest : public CseEditTest {
 protected:
  bool NoItemText() const override { return true; }
};

// Without the warning's text the print items page still keeps one item: no box, the item cleared
// last comes back on and the page stays.
TEST_F(CseEditNoItemTextTest, TheItemClearedLastStillComesBack) {
  oem().bCopyProtect = 1;
  oem().nCSE_CopyProtectOp = 3;
  oem().bStamp = oem().bSerialNo = 1;
  oem().bTimeDate = oem().bDistributionNumber = oem().bJobNumber = 0;
  size_t boxes = 1;
  int tab = -1;
  bool serialBack = false;
  EXPECT_EQ(1, Open([&](HWND d) {
    HWND items = TabPageOf(d, 0);
    Click(items, kString);
    Click(items, kSerial);
    const size_t before = Logged();
    ClickTab(d, 1);
    boxes = Logged() - before;
    tab = CurrentTab(d);
    serialBack = Checked(items, kSerial) && !Checked(items, kString);
    Click(d, IDOK);
  }));
  EXPECT_EQ(0u, boxes);
  EXPECT_EQ(0, tab);
  EXPECT_TRUE(serialBack);
  EXPECT_EQ(1, +oem().bSerialNo);
  EXPECT_EQ(0, +oem().bStamp);
}

// The print items page: a record without items opens with the string on; the warning when the
// last item is cleared keeps the page (by tab and by OK) and switches back the item cleared last;
// the texts of the date format and the start number; a device string in slot 2.
TEST_F(CseEditTest, PrintItemsNeedOneItemAndShowTheirTexts) {
  context_->Working.dev.DevOption.nAutoAcquisition = 1;
  Set("copyprotect", "2:1:Legal Dept;4:1:");
  oem().bCopyProtect = 1;
  oem().nCSE_CopyProtectOp = 3;
  oem().bStamp = oem().bTimeDate = oem().bSerialNo = oem().bDistributionNumber = oem().bJobNumber = 0;
  oem().nFixedStamp = 7;
  oem().CP_DateTime.wDateFormat = 1;
  oem().CP_DateTime.bTimeFormat = 1;
  oem().CP_DateTime.wTimeFormat = 2;
  oem().dwStartNumber = 25;
  oem().bDigit = 0;
  std::vector<std::u16string> strings;
  std::u16string dateWithTime, dateAlone, start, warnings;
  bool stringOnAtOpen = false, stayedOnItems = false, stringBack = false, serialFocused = false,
       okStayed = false;
  bool comboGreyedWithoutString = false, formatGreyed = false;
  int tabAfterRefusal = -1;
  const INT_PTR result = Open([&](HWND d) {
    HWND items = TabPageOf(d, 0);
    stringOnAtOpen = Checked(items, kString) && Shown(items, kStringCombo) == u"Invalid Copy";
    strings = Items(items, kStringCombo);
    dateWithTime = Text(items, kFormat);
    start = Text(items, kStart);
    formatGreyed = !Enabled(items, kFormat) && !Enabled(items, kFormatEdit) && !Enabled(items, kStartEdit);
    Snapshot(d, "cse-print-items.png");
    // Serial on, then serial and string off: the string was cleared last.
    Click(items, kSerial);
    Click(items, kSerial);
    Click(items, kString);
    comboGreyedWithoutString = !Enabled(items, kStringCombo);
    const size_t before = Logged();
    zplat::PushMessageBoxAnswer(IDOK);
    ClickTab(d, 1);
    tabAfterRefusal = CurrentTab(d);
    stayedOnItems = IsWindowVisible(items) != FALSE;
    stringBack = Checked(items, kString) && !Checked(items, kSerial);
    Click(items, kString);
    Click(items, kSerial);
    Click(items, kSerial);
    zplat::PushMessageBoxAnswer(IDOK);
    Click(d, IDOK);
    okStayed = IsWindow(d) && Checked(items, kSerial);
    serialFocused = GetFocus() == GetDlgItem(items, kSerial);
    warnings = MessagesSince(before);
    // The device string of slot 2, listed with its "*", is stored as 102.
    Click(items, kString);
    Choose(items, kStringCombo, u"*Legal Dept");
    Click(items, kDateTime);
    Click(d, IDOK);
  });
  EXPECT_EQ(1, result);
  EXPECT_TRUE(stringOnAtOpen);
  // Slot 4 was registered without a name: left out, the later rows still listed.
  EXPECT_EQ((std::vector<std::u16string>{
                u"Invalid Copy", u"COPY", u"Invalid", u"Internal Use", u"Confidential", u"DRAFT",
                u"Top Secret", u"Illegal Copy", u"Printer Text 1", u"*Legal Dept", u"Printer Text 3",
                u"Printer Text 5", u"Printer Text 6", u"Printer Text 7", u"Printer Text 8"}),
            strings);
  EXPECT_EQ(u"M/DD/YYYY HH:MM", dateWithTime);
  EXPECT_EQ(u"00000025", start);
  EXPECT_TRUE(formatGreyed);
  EXPECT_TRUE(comboGreyedWithoutString);
  EXPECT_EQ(0, tabAfterRefusal);
  EXPECT_TRUE(stayedOnItems);
  // The string was cleared last: only it comes back.
  EXPECT_TRUE(stringBack);
  EXPECT_TRUE(okStayed);
  EXPECT_TRUE(serialFocused);
  EXPECT_EQ(u"Choose at least one item to print.|Choose at least one item to print.|", warnings);
  EXPECT_EQ(102, +oem().nFixedStamp);
  EXPECT_EQ(1, +oem().bStamp);
  EXPECT_EQ(1, +oem().bTimeDate);
  EXPECT_EQ(1, +oem().bSerialNo);

  // The date without the time, and the number without leading zeros.
  oem().CP_DateTime.bTimeFormat = 0;
  oem().bDigit = 1;
  Open([&](HWND d) {
    dateAlone = Text(TabPageOf(d, 0), kFormat);
    start = Text(TabPageOf(d, 0), kStart);
    Click(d, IDCANCEL);
  });
  EXPECT_EQ(u"M/DD/YYYY", dateAlone);
  EXPECT_EQ(u"25", start);
}

// The model's three rules: each refused change shows the rule's message and the field and its
// control go back; the repeatable stamp greys the pattern and effect at once on the current page.
TEST_F(CseEditTest, RefusedChangesGoBackAndTheKindGreysThePattern) {
  oem().bCopyProtect = 1;
  oem().nCSE_CopyProtectOp = 3;
  oem().bStamp = 1;
  oem().bDistributionNumber = 1;
  oem().nCPE_CP_Color = 1;
  oem().nAngle = 2;
  std::u16string kindMessage, colourMessage, shareMessage, kindShown, colourShown;
  bool shareShown = true, greyed = false, openAgain = false, greyedOnOtherPage = false;
  Open([&](HWND d) {
    size_t before = Logged();
    zplat::PushMessageBoxAnswer(IDOK);
    Choose(d, kKind, u"Repeatable Stamp");
    kindMessage = MessagesSince(before);
    kindShown = Shown(d, kKind);
    ClickTab(d, 1);
    HWND details = TabPageOf(d, 1);
    before = Logged();
    zplat::PushMessageBoxAnswer(IDOK);
    Choose(details, kColour, u"Cyan");
    colourMessage = MessagesSince(before);
    colourShown = Shown(details, kColour);
    // Angle 0 lets cyan through; then the share number is refused on the items page.
    Choose(details, kAngle, u"0 degrees");
    Choose(details, kColour, u"Cyan");
    ClickTab(d, 0);
    HWND items = TabPageOf(d, 0);
    Click(items, kShare);  // off
    before = Logged();
    zplat::PushMessageBoxAnswer(IDOK);
    Click(items, kShare);  // on again: refused
    shareMessage = MessagesSince(before);
    shareShown = Checked(items, kShare);
    // Without the share number the repeatable stamp is allowed; the details page greys its pattern
    // and effect when it becomes current, and at once when it is current.
    Choose(d, kKind, u"Repeatable Stamp");
    ClickTab(d, 1);
    greyedOnOtherPage = !Enabled(details, kPattern) && !Enabled(details, kPatternLabel) &&
                        !Enabled(details, kEffect) && !Enabled(details, kEffectLabel);
    Choose(d, kKind, u"Copy Protect");
    openAgain = Enabled(details, kPattern) && Enabled(details, kEffect);
    Choose(d, kKind, u"Repeatable Stamp");
    greyed = !Enabled(details, kPattern) && !Enabled(details, kEffect) && Enabled(details, kColourSetting);
    Click(d, IDOK);
  });
  EXPECT_NE(std::u16string::npos, kindMessage.find(u"The repeatable stamp prints no share number."))
      << Narrow(kindMessage);
  EXPECT_EQ(u"Copy Protect", kindShown);
  EXPECT_NE(std::u16string::npos, colourMessage.find(u"Cyan is not printed at minus 45 degrees."))
      << Narrow(colourMessage);
  EXPECT_EQ(u"Black", colourShown);
  EXPECT_NE(std::u16string::npos, shareMessage.find(u"The share number is not printed in cyan."))
      << Narrow(shareMessage);
  EXPECT_FALSE(shareShown);
  EXPECT_TRUE(greyedOnOtherPage);
  EXPECT_TRUE(openAgain);
  EXPECT_TRUE(greyed);
  EXPECT_EQ(4, +oem().nCSE_CopyProtectOp);
  EXPECT_EQ(7, +oem().nCPE_CP_Color);
  EXPECT_EQ(1, +oem().nAngle);
  EXPECT_EQ(0, +oem().bDistributionNumber);
}

// The colour dialog: the density range of the model's rule on the slider and its end labels; the
// slider, the edit and the spin in step; values out of range or not numbers stored nowhere and
// refused at OK; the repeatable stamp greys the contrast; Cancel takes back what typing stored;
// Default without the rules.
TEST_F(CseEditTest, ColourDensityAndContrastStayInStep) {
  oem().bCopyProtect = 1;
  oem().nCSE_CopyProtectOp = 3;
  oem().bStamp = 1;
  oem().nCPE_CP_Color = 1;
  oem().nCPE_CP_Density = 0;
  oem().nCPE_CP_Contrast = 0;
  oem().nAngle = 1;
  std::u16string light, dark, density, contrastWarning, densityWarning, colourShown;
  LONG sliderAfterTyping = 99, spinAfterSlider = 99;
  SHORT densityAfterSlider = 99, densityAfterMinus = 99;
  bool densityFocused = false, contrastFocused = false, contrastGreyed = false;
  const INT_PTR result = Open([&](HWND d) {
    ClickTab(d, 1);
    HWND details = TabPageOf(d, 1);
    zplat::PushDialogScript([&](HWND c) {
      light = Text(c, kDensityLight);
      dark = Text(c, kDensityDark);
      Snapshot(c, "cse-colour-dialog.png");
      Choose(c, kCsColour, u"Cyan");
      // The slider moved one step right: spin, edit and the setting follow.
      SendDlgItemMessageW(c, kDensitySlider, WM_KEYDOWN, VK_RIGHT, 0);
      zplat::PumpMessages();
      spinAfterSlider = static_cast<LONG>(SendDlgItemMessageW(c, kDensitySpin, UDM_GETPOS32, 0, 0));
      densityAfterSlider = oem().nCPE_CP_Density;
      density = Text(c, kDensity);
      TypeInto(c, kDensity, u"-2");
      sliderAfterTyping = static_cast<LONG>(SendDlgItemMessageW(c, kDensitySlider, TBM_GETPOS, 0, 0));
      TypeInto(c, kDensity, u"-");
      densityAfterMinus = oem().nCPE_CP_Density;
      size_t before = Logged();
      zplat::PushMessageBoxAnswer(IDOK);
      Click(c, IDOK);
      densityWarning = MessagesSince(before);
      densityFocused = GetFocus() == GetDlgItem(c, kDensity);
      TypeInto(c, kDensity, u"2");
      TypeInto(c, kContrast, u"3");
      before = Logged();
      zplat::PushMessageBoxAnswer(IDOK);
      Click(c, IDOK);
      contrastWarning = MessagesSince(before);
      contrastFocused = GetFocus() == GetDlgItem(c, kContrast);
      TypeInto(c, kContrast, u"-1");
      Click(c, IDOK);
    });
    Click(details, kColourSetting);
    colourShown = Shown(details, kColour);
    // With the repeatable stamp the contrast is greyed but keeps its value; Cancel takes back what
    // the typing stored.
    Choose(d, kKind, u"Repeatable Stamp");
    zplat::PushDialogScript([&](HWND c) {
      contrastGreyed = !Enabled(c, kContrast) && !Enabled(c, kContrastSlider) && Enabled(c, kDensity);
      TypeInto(c, kDensity, u"1");
      Click(c, IDCANCEL);
    });
    Click(details, kColourSetting);
    Click(d, IDOK);
  });
  EXPECT_EQ(1, result);
  EXPECT_EQ(u"Light (-2)", light);
  EXPECT_EQ(u"+2", dark);
  EXPECT_EQ(1, spinAfterSlider);
  EXPECT_EQ(1, densityAfterSlider);
  EXPECT_EQ(u"1", density);
  EXPECT_EQ(-2, sliderAfterTyping);
  EXPECT_EQ(-2, densityAfterMinus);  // a lone minus sign stores nothing
  EXPECT_NE(std::u16string::npos, densityWarning.find(u"Enter a density from -2 to 2."))
      << Narrow(densityWarning);
  EXPECT_TRUE(densityFocused);
  EXPECT_NE(std::u16string::npos, contrastWarning.find(u"Enter a contrast from -2 to 2."))
      << Narrow(contrastWarning);
  EXPECT_TRUE(contrastFocused);
  EXPECT_EQ(u"Cyan", colourShown);
  EXPECT_TRUE(contrastGreyed);
  EXPECT_EQ(7, +oem().nCPE_CP_Color);
  EXPECT_EQ(2, +oem().nCPE_CP_Density);
  EXPECT_EQ(-1, +oem().nCPE_CP_Contrast);

  // Default takes the three fields from the default settings.
  const OEMDEV defaults = *GetDefaultOemDev();
  ASSERT_NE(+defaults.nCPE_CP_Density, +oem().nCPE_CP_Density);
  zplat::PushDialogScript([&](HWND c) {
    Click(c, 1032);
    Click(c, IDOK);
  });
  EXPECT_EQ(1, OpenCopyProtectCAdjustDlg(nullptr, &page_));
  EXPECT_EQ(+defaults.nCPE_CP_Color, +oem().nCPE_CP_Color);
  EXPECT_EQ(+defaults.nCPE_CP_Density, +oem().nCPE_CP_Density);
  EXPECT_EQ(+defaults.nCPE_CP_Contrast, +oem().nCPE_CP_Contrast);

  // The colour chosen in this dialog is checked by the same rules as on the details page: at minus
  // 45 degrees cyan is refused with the rule's message, and the colour and its combo go back.
  oem().nAngle = 2;
  oem().nCPE_CP_Color = 6;
  std::u16string refused, shownAfter;
  zplat::PushDialogScript([&](HWND c) {
    const size_t before = Logged();
    zplat::PushMessageBoxAnswer(IDOK);
    Choose(c, kCsColour, u"Cyan");
    refused = MessagesSince(before);
    shownAfter = Shown(c, kCsColour);
    Click(c, IDOK);
  });
  EXPECT_EQ(1, OpenCopyProtectCAdjustDlg(nullptr, &page_));
  EXPECT_NE(std::u16string::npos, refused.find(u"Cyan is not printed at minus 45 degrees."))
      << Narrow(refused);
  EXPECT_EQ(u"Magenta", shownAfter);
  EXPECT_EQ(6, +oem().nCPE_CP_Color);

  // A rule that greys the density greys its slider, spin, label and end marks with it; the contrast
  // stays open.
  oem().nCSE_CopyProtectOp = 3;
  oem().nCPE_CP_Placement = 1;
  std::vector<int> densityOpen;
  bool contrastOpen = false;
  zplat::PushDialogScript([&](HWND c) {
    for (int id : {3214, kDensitySlider, kDensity, kDensitySpin, 3218, kDensityLight, kDensityDark})
      if (Enabled(c, id)) densityOpen.push_back(id);
    contrastOpen = Enabled(c, kContrast) && Enabled(c, kContrastSlider);
    Click(c, IDCANCEL);
  });
  EXPECT_EQ(2, OpenCopyProtectCAdjustDlg(nullptr, &page_));
  EXPECT_EQ(std::vector<int>{}, densityOpen);
  EXPECT_TRUE(contrastOpen);
}

// A greyed field is not read at OK: whatever text it holds (here text set into it by a program,
// which no person could correct), it keeps its stored value and does not hold up OK. The contrast
// under the repeatable stamp, the density under the rule that greys it.
TEST_F(CseEditTest, GreyedFieldsAreNotCheckedAtOk) {
  struct Case {
    BYTE kind, placement;
    int greyed;
  } cases[] = {{4, 0, kContrast}, {3, 1, kDensity}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.greyed);
    oem().bCopyProtect = 1;
    oem().nCSE_CopyProtectOp = c.kind;
    oem().nCPE_CP_Placement = c.placement;
    oem().nCPE_CP_Color = 6;  // magenta
    oem().nCPE_CP_Density = 1;
    oem().nCPE_CP_Contrast = -1;
    bool greyed = false;
    std::u16string messages;
    zplat::PushDialogScript([&](HWND d) {
      greyed = !Enabled(d, c.greyed);
      SetDlgItemTextW(d, c.greyed, u"x");
      const size_t before = Logged();
      Click(d, IDOK);
      messages = MessagesSince(before);
    });
    EXPECT_EQ(1, OpenCopyProtectCAdjustDlg(nullptr, &page_)) << Narrow(messages);
    EXPECT_TRUE(greyed);
    EXPECT_EQ(u"", messages);
    EXPECT_EQ(1, +oem().nCPE_CP_Density);
    EXPECT_EQ(-1, +oem().nCPE_CP_Contrast);
  }
}

// A sheet that may not change document settings: the dialog, both pages and the colour dialog
// grey their listed controls, while the items' dialog buttons and the Color Setting button still
// open their dialogs; OK changes nothing.
TEST_F(CseEditTest, ReadOnlySheetGreysTheListedControls) {
  context_->dwPermission = 0;
  oem().bCopyProtect = 1;
  oem().nCSE_CopyProtectOp = 2;
  oem().bStamp = 1;
  oem().nFixedStamp = 1;
  oem().bTimeDate = 1;
  oem().bDistributionNumber = 1;
  oem().bSerialNo = oem().bJobNumber = 0;
  oem().nAngle = 1;
  StorePassword("abcd");
  OEMDEV before;
  std::memcpy(&before, &oem(), sizeof before);
  struct Greyed {
    const char* where;
    std::vector<int> ids;
  };
  const Greyed greyed[] = {
      {"dialog", {3172, kKind, kPasswordLabel, kPassword, kPasswordRange}},
      {"items",
       {kString, kStringCombo, kDateTime, 3183, kFormat, kSerial, kShare, 3189, kStart, kJob, 3193, 1032}},
      {"details",
       {3194, kAngle, 3196, kSize, 3199, kColour, 3203, kPile, kPatternLabel, kPattern, kEffectLabel, kEffect,
        1032}},
      {"colour",
       {3211, kCsColour, 3214, kDensitySlider, kDensity, kDensitySpin, kDensityLight, 3218, kDensityDark,
        3222, kContrastSlider, kContrast, 3225, 3226, 3227, 3228, 1032}}};
  std::map<std::string, HWND> windows;
  std::vector<std::string> stillEnabled;
  bool dateDialog = false, shareDialog = false, colourDialog = false, buttonsOpen = false;
  auto collect = [&](const std::string& where, HWND w) {
    for (const Greyed& g : greyed)
      if (where == g.where)
        for (int id : g.ids)
          if (Enabled(w, id)) stillEnabled.push_back(where + " " + std::to_string(id));
  };
  const INT_PTR result = Open([&](HWND d) {
    HWND items = TabPageOf(d, 0);
    collect("dialog", d);
    collect("items", items);
    buttonsOpen = Enabled(items, kFormatEdit) && Enabled(items, kStartEdit);
    Snapshot(d, "cse-edit-read-only.png");
    zplat::PushDialogScript([&](HWND t) {
      dateDialog = true;
      Click(t, IDCANCEL);
    });
    Click(items, kFormatEdit);
    zplat::PushDialogScript([&](HWND t) {
      shareDialog = true;
      Click(t, IDCANCEL);
    });
    Click(items, kStartEdit);
    ClickTab(d, 1);
    HWND details = TabPageOf(d, 1);
    collect("details", details);
    zplat::PushDialogScript([&](HWND c) {
      colourDialog = true;
      collect("colour", c);
      Click(c, IDOK);
    });
    Click(details, kColourSetting);
    Click(d, IDOK);
  });
  EXPECT_EQ(1, result);
  EXPECT_EQ(std::vector<std::string>{}, stillEnabled);
  EXPECT_TRUE(buttonsOpen);
  EXPECT_TRUE(dateDialog);
  EXPECT_TRUE(shareDialog);
  EXPECT_TRUE(colourDialog);
  EXPECT_EQ(0, std::memcmp(&before, &oem(), sizeof before));
}

// Reflect reads the device's registered strings again (with the stored driver credentials) and
// refills the string list; a device that does not answer leaves the list as it was shown, and the
// next opening lists the model's texts.
TEST_F(CseEditTest, ReflectReadsTheDeviceStringsAgain) {
  oem().bCopyProtect = 1;
  oem().nCSE_CopyProtectOp = 3;
  oem().bStamp = 1;
  oem().nFixedStamp = 1;
  Set("copyprotect", "3:1:Sales");
  std::vector<std::u16string> atOpen, afterReflect, afterFailure, reopened;
  bool reflectShown = false;
  Open([&](HWND d) {
    HWND items = TabPageOf(d, 0);
    reflectShown = IsWindowVisible(GetDlgItem(items, 3193)) != FALSE;
    atOpen = Items(items, kStringCombo);
    Click(items, 3193);
    afterReflect = Items(items, kStringCombo);
    Choose(items, kStringCombo, u"*Sales");
    Set("reachable", "0");
    zplat::PushMessageBoxAnswer(IDOK);
    Click(items, 3193);
    afterFailure = Items(items, kStringCombo);
    Click(d, IDOK);
  });
  Open([&](HWND d) {
    reopened = Items(TabPageOf(d, 0), kStringCombo);
    Click(d, IDCANCEL);
  });
  EXPECT_TRUE(reflectShown);
  ASSERT_EQ(16u, atOpen.size());
  EXPECT_EQ(u"Printer Text 3", atOpen[10]);
  ASSERT_EQ(16u, afterReflect.size());
  EXPECT_EQ(u"*Sales", afterReflect[10]);
  EXPECT_EQ(afterReflect, afterFailure);
  EXPECT_EQ(103, +oem().nFixedStamp);
  EXPECT_EQ(atOpen, reopened);
}

// The colour and pile-up items: a colour without a swatch of its own (id 5) is drawn as its text
// alone; a pile-up id other than 1 takes the front picture.
TEST_F(CseEditTest, ColourAndPileUpItemsChooseTheirPictures) {
  HWND owner =
      CreateWindowExW(0, u"COMBOBOX", u"", WS_POPUP, 0, 0, 120, 40, nullptr, nullptr, nullptr, nullptr);
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, 120, 32);
  HGDIOBJ old = SelectObject(dc, bitmap);
  // The pixels of one item drawn with the row id.
  auto draw = [&](void (*pfnDraw)(HWND, const DRAWITEMSTRUCT*), LONG id) {
    OptionEntry row = {};
    row.dwSize = sizeof row;
    std::strcpy(row.szKeyword, "Row");
    row.nValue = id;
    row.wIconId = OPTION_ICON_DEFAULT;
    DRAWITEMSTRUCT item = {};
    item.CtlType = ODT_COMBOBOX;
    item.itemID = 0;
    item.itemAction = ODA_DRAWENTIRE;
    item.hwndItem = owner;
    item.hDC = dc;
    item.rcItem = {0, 0, 120, 32};
    item.itemData = reinterpret_cast<ULONG_PTR>(&row);
    pfnDraw(owner, &item);
    std::vector<COLORREF> pixels;
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 40; ++x) pixels.push_back(GetPixel(dc, x, y));
    return pixels;
  };
  auto plain = [](const std::vector<COLORREF>& pixels) {
    for (COLORREF p : pixels)
      if (p != pixels.front()) return false;
    return true;
  };
  EXPECT_FALSE(plain(draw(DrawCopyProtectColorItem, 6)));  // the magenta swatch
  EXPECT_TRUE(plain(draw(DrawCopyProtectColorItem, 5)));   // no swatch: the text starts further right
  EXPECT_EQ(draw(DrawCopyProtectPlacementItem, 0), draw(DrawCopyProtectPlacementItem, 2));
  EXPECT_NE(draw(DrawCopyProtectPlacementItem, 0), draw(DrawCopyProtectPlacementItem, 1));
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
  ReleaseDC(nullptr, screen);
  DestroyWindow(owner);
}

}  // namespace
