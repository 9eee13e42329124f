// A detail dialog on the common frame, driven as a person would: the device library's hook first
// (handled, not handled, changing the record), the snapshot that Cancel restores byte for byte,
// the rules after each change, Default, the up-down field and its range message.
#include <cstdio>
#include <cstring>
#include <htmlhelp.h>

#include "controls/controls_fixture.h"
#include "dialogs_fixture.h"
#include "dialogs/detailframe.h"
#include "devicelib.h"
#include "framework/dialoglaunch.h"
#include "framework/numtext.h"
#include "framework/cliptest.h"
#include "settings/engine.h"
#include "settings/sheetdefaults.h"
#include "sheetcontext/sheetaccess.h"
#include "zedq_partners/dev.h"

namespace dialogstest {
namespace {

// The same number picks the dialog template in Run, is handed to the device hook and the detail
// helpers, and forms the middle part of the hook keys such as "dlgproc.410.272".
constexpr LONG kDialog = 410;
constexpr int kEdit = 1101, kSpin = 1102, kDuplex = 1103, kFold = 1037, kHelp = 9;
// The rules of the shipped model know the Fold check box of the finishing dialog 110: the test
// dialog stands in for it, so that a fold asks whether stapling may be turned off.
constexpr LONG kRulesDialog = 110;
constexpr LONG kHelpTopic = 4711;
const int kReadOnly[] = {kEdit, kSpin, kDuplex, kFold, 4242, 0};
// The help report writes one line for each real entry between its start and finish lines, so these
// four controls make six lines. The closing zero entry adds none.
const DetailClipControl kClipControls[] = {{1100, CLIPTEST_STATIC},
                                           {kDuplex, CLIPTEST_CHECKBOX},
                                           {kFold, CLIPTEST_CHECKBOX},
                                           {IDOK, CLIPTEST_PUSHBUTTON},
                                           {0, 0}};
// The up-down range, the check while typing and the check on OK share these limits. Both fit in a
// WORD, so the casts to nCopies lose nothing.
constexpr LONG kLower = 1, kUpper = 999;
// Counts how often the dialog's own WM_INITDIALOG code ran. It stays 0 when the hook handles that
// message.
int gInits = 0;

// Also serves as the formatting callback of the up-down handler. The buffer needs room for at
// least one character, because the terminator is written in any case.
void FormatWhole(LONG v, LPWSTR out, DWORD cch) {
  char text[16];
  std::snprintf(text, sizeof text, "%d", static_cast<int>(v));
  DWORD i = 0;
  // Stops one short of cch to keep a place for the terminator: 999 into a buffer of 3 becomes
  // "99".
  for (; i + 1 < cch && text[i]; ++i) out[i] = static_cast<WCHAR>(text[i]);
  out[i] = 0;
}
// Works through hundredths, so "37" comes back as 3700 and gives 37. The division drops anything
// below a whole: 275 gives 2.
LONG ParseWhole(LPCWSTR text) {
  return TextToHundredths(text) / 100;
}

// Brings the controls in line with the record, never the other way round. Setting the edit text
// raises EN_CHANGE, which re-enters the dialog procedure; a count within the limits is then simply
// stored again.
void ShowCopies(HWND dlg, OEMDEV* oem) {
  WCHAR text[16];
  FormatWhole(oem->nCopies, text, 16);
  SetDlgItemTextW(dlg, kEdit, text);
  SendDlgItemMessageW(dlg, kSpin, UDM_SETPOS, 0, MAKELPARAM(oem->nCopies, 0));
  // CheckDlgButton sends no click notification, so redrawing the boxes does not run the rules a
  // second time.
  CheckDlgButton(dlg, kDuplex, oem->nDuplex ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(dlg, kFold, oem->bFolding ? BST_CHECKED : BST_UNCHECKED);
}

INT_PTR CALLBACK CopiesDlgProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
  INT_PTR hooked = 0;
  // Must come before anything else, even the page lookup. A handled message ends here with the
  // hook's result, while an unhandled one goes on and sees whatever the hook changed in the
  // record.
  if (CallDeviceDialogHook(kDialog, dlg, msg, wp, lp, &hooked)) return hooked;
  auto* page = reinterpret_cast<LPPROPSHEETPAGEW>(GetWindowLongPtrW(dlg, DWLP_USER));
  switch (msg) {
    case WM_INITDIALOG: {
      ++gInits;
      // At this message the page arrives as the dialog's start parameter. For other messages it is
      // read from DWLP_USER, which this procedure never fills itself.
      page = reinterpret_cast<LPPROPSHEETPAGEW>(lp);
      // The calls below that take a dialog number pass 410, so 110 can reach the shared code only
      // through the window's own id. It is set before the frame starts up.
      SetWindowLongPtrW(dlg, GWLP_ID, kRulesDialog);
      DetailDialogInit(dlg, page, nullptr, kDialog);
      SendDlgItemMessageW(dlg, kSpin, UDM_SETBUDDY, reinterpret_cast<WPARAM>(GetDlgItem(dlg, kEdit)), 0);
      // UDM_SETRANGE takes the upper limit in the low word and the lower limit in the high word.
      SendDlgItemMessageW(dlg, kSpin, UDM_SETRANGE, 0, MAKELPARAM(kUpper, kLower));
      ShowCopies(dlg, GetSheetOemDev(page));
      DetailDisableReadOnly(dlg, page, kReadOnly);
      return 0;
    }
    case WM_COMMAND: {
      // Commands can arrive before the page is known, and there is no record to work on then.
      if (!page) return 0;
      OEMDEV* oem = GetSheetOemDev(page);
      // The whole wParam is compared, not just the control id. The button cases therefore match
      // only notification code 0, a click, while the edit case needs EN_CHANGE in the high word:
      // 0x0300 and 1101 make 0x0300044D.
      switch (wp) {
        case kDuplex: {
          const BYTE duplex = IsDlgButtonChecked(dlg, kDuplex) == BST_CHECKED ? 1 : 0;
          // The new value goes through the frame so that the rules can judge it. A result of 100
          // or more redraws the controls from the record.
          if (DetailDialogChange(dlg, nullptr, kDuplex, &oem->nDuplex, &duplex, 1, kDialog) >= 100)
            ShowCopies(dlg, oem);
          return 1;
        }
        case kFold: {
          const BYTE fold = IsDlgButtonChecked(dlg, kFold) == BST_CHECKED ? 1 : 0;
          // The clicked box has already toggled itself, so when the rules refuse the fold, box and
          // record differ. Redrawing from the record brings them together again.
          if (DetailDialogChange(dlg, nullptr, kFold, &oem->bFolding, &fold, 1, kDialog) >= 100)
            ShowCopies(dlg, oem);
          return 1;
        }
        case kHelp:
          return DetailDialogHelp(dlg, kHelpTopic, u"Copies", kClipControls);
        case MAKEWPARAM(kEdit, EN_CHANGE): {
          const LONG v = DetailEditChanged(dlg, kEdit, kSpin, ParseWhole);
          // While the user types, a value outside 1 to 999 leaves the last good count in the
          // record. OK therefore checks the text itself and not the record.
          if (v >= kLower && v <= kUpper) oem->nCopies = static_cast<WORD>(v);
          return 1;
        }
        case IDOK: {
          WCHAR text[16];
          GetDlgItemTextW(dlg, kEdit, text, 16);
          const LONG v = ParseWhole(text);
          // Empty text is refused on its own account, whatever number it would parse to. Returning
          // before EndDialog keeps the dialog open for a correction.
          if (!text[0] || v < kLower || v > kUpper) {
            ShowRangeMessage(dlg, 3, kEdit, kLower, kUpper);
            return 1;
          }
          oem->nCopies = static_cast<WORD>(v);
          EndDialog(dlg, 1);
          return 1;
        }
        case IDCANCEL:
          return CancelDialogRestore(dlg, page);
        case DETAIL_DEFAULT_BUTTON: {
          // Names the parts of the record that Default may reset, as offset and size. The fold is
          // not among them.
          static const DetailField fields[] = {
              {offsetof(OEMDEV, nCopies), sizeof(WORD)}, {offsetof(OEMDEV, nDuplex), 1}, {0, 0}};
          DetailDialogDefault(dlg, nullptr, fields, kDialog);
          ShowCopies(dlg, oem);
          return 1;
        }
      }
      return 0;
    }
    case WM_NOTIFY: {
      auto* hdr = reinterpret_cast<NMHDR*>(lp);
      if (hdr->code == UDN_DELTAPOS)
        return DetailSpinDeltaPos(dlg, reinterpret_cast<NMUPDOWN*>(lp), FormatWhole);
      return 0;
    }
  }
  return 0;
}

class DetailFrameTest : public controlstest::PageTest {
 protected:
  void SetUp() override {
    // The device library beside the driver, so that the attach binds its hook.
    folder_.Copy("ZEDQ_DEV.DLL");
    // The library must already be in the folder here, and only after this call can the test ask
    // for its handle.
    PageTest::SetUp();
    ASSERT_NE(GetDeviceLibrary(), nullptr);
    // Taken from the library instance the driver loaded, so that settings made by a test reach the
    // hook the driver calls.
    configure_ = reinterpret_cast<PFN_ZedqDevStub_Configure>(
        GetProcAddress(GetDeviceLibrary(), "ZedqDevStub_Configure"));
    ASSERT_NE(configure_, nullptr);
    configure_("reset", "");
    tdlg_ =
        LoadLibraryW(zplat::WindowsPathFromLinux(std::string(TEST_MODULE_DIR) + "/ZEDQ_TDLG.DLL").c_str());
    ASSERT_NE(tdlg_, nullptr);
    context_->dwPermission = 1;  // the user may change the document settings
    oem().nCopies = 3;
    oem().nDuplex = 0;
    gInits = 0;
  }
  // Runs even when an assertion cut SetUp short, hence the null checks. The reset calls into the
  // device library and so comes before the base class cleans up.
  void TearDown() override {
    if (configure_) configure_("reset", "");
    if (tdlg_) FreeLibrary(tdlg_);
    PageTest::TearDown();
  }
  // The dialog is modal, so scripts and message box answers have to be queued before this call. It
  // returns the dialog's result: 1 after OK, 2 after Cancel.
  INT_PTR Run() {
    return MyDialogBox(tdlg_, nullptr, kDialog, CopiesDlgProc, reinterpret_cast<LPARAM>(&page_));
  }
  // Sends the notification an arrow click would cause, with the current position and the proposed
  // step, so steps of any size can be tried.
  static void Notify(HWND dlg, int delta) {
    HWND spin = GetDlgItem(dlg, kSpin);
    NMUPDOWN nm = {};
    nm.hdr.hwndFrom = spin;
    nm.hdr.idFrom = kSpin;
    nm.hdr.code = UDN_DELTAPOS;
    // UDM_GETPOS returns the position in the low word and an error flag in the high word, so only
    // the low word is used, as a signed number.
    nm.iPos = static_cast<SHORT>(LOWORD(SendMessageW(spin, UDM_GETPOS, 0, 0)));
    nm.iDelta = delta;
    SendMessageW(dlg, WM_NOTIFY, kSpin, reinterpret_cast<LPARAM>(&nm));
  }
  static std::u16string EditText(HWND dlg) {
    WCHAR text[32];
    GetDlgItemTextW(dlg, kEdit, text, 32);
    return text;
  }

  PFN_ZedqDevStub_Configure configure_ = nullptr;
  HMODULE tdlg_ = nullptr;
};

TEST_F(DetailFrameTest, CancelRestoresTheRecordByteForByteAfterChanges) {
  // A separate copy made before the dialog opens, so the final comparison does not depend on the
  // frame's own snapshot.
  const OEMDEV before = oem();
  zplat::PushDialogScript([this](HWND dlg) {
    EXPECT_EQ(std::memcmp(GetSheetOemDevSnapshot(&page_), &oem(), sizeof(OEMDEV)), 0) << "snapshot taken";
    zplat::Click(GetDlgItem(dlg, kDuplex));
    EXPECT_EQ(oem().nDuplex, 1) << "stored at once";
    // The field starts with "3"; without clearing it, the typed digits would join the old one.
    SetDlgItemTextW(dlg, kEdit, u"");
    zplat::TypeText(GetDlgItem(dlg, kEdit), u"37");
    EXPECT_EQ(oem().nCopies, 37);
    WritePicture(dlg, "dialog_detail_copies.png");
    zplat::Click(GetDlgItem(dlg, IDCANCEL));
  });
  EXPECT_EQ(Run(), 2);
  EXPECT_EQ(std::memcmp(&before, &oem(), sizeof(OEMDEV)), 0);
  EXPECT_EQ(gInits, 1);
}

TEST_F(DetailFrameTest, UpDownKeepsItsRangeAndOkReportsAFieldOutOfRange) {
  SetEntry(GetMessageStrTable(), 1, u"Copies Setting");
  SetEntry(GetMessageStrTable(), 2, u"The value is out of range.\\nEnter ");
  SetEntry(GetMessageStrTable(), 3, u"a value from %d to %d.");
  zplat::PushMessageBoxAnswer(IDOK);
  zplat::PushDialogScript([](HWND dlg) {
    // Starting from 999, a step of +1 would give 1000 and is held at 999. The next step of -2 must
    // then count from 999 and give 997.
    SendDlgItemMessageW(dlg, kSpin, UDM_SETPOS, 0, MAKELPARAM(kUpper, 0));
    Notify(dlg, +1);
    EXPECT_EQ(EditText(dlg), u"999") << "kept at the upper limit";
    Notify(dlg, -2);
    EXPECT_EQ(EditText(dlg), u"997");
    SetDlgItemTextW(dlg, kEdit, u"0");
    zplat::Click(GetDlgItem(dlg, IDOK));
    EXPECT_TRUE(IsWindow(dlg)) << "the dialog stays open";
    EXPECT_EQ(GetFocus(), GetDlgItem(dlg, kEdit));
    SetDlgItemTextW(dlg, kEdit, u"12");
    zplat::Click(GetDlgItem(dlg, IDOK));
  });
  EXPECT_EQ(Run(), 1);
  EXPECT_EQ(oem().nCopies, 12);
  ASSERT_EQ(zplat::MessageBoxLog().size(), 1u);
  const auto& box = zplat::MessageBoxLog()[0];
  // Entries 2 and 3 are joined into one text. The backslash and n stored in entry 2 come out as a
  // space and a real line break, and the limits fill the two %d.
  EXPECT_EQ(box.text, u"The value is out of range. \nEnter a value from 1 to 999.");
  EXPECT_EQ(box.caption, u"Copies Setting");
  EXPECT_TRUE(box.type & MB_ICONWARNING);
}

TEST_F(DetailFrameTest, DefaultTakesTheSheetDefaults) {
  const OEMDEV* defaults = LoadSheetDefaultOemDev(&page_);
  ASSERT_NE(defaults, nullptr);
  oem().nCopies = 55;
  // Starts from the opposite of the default, so the check cannot pass unless Default really
  // changes the field.
  oem().nDuplex = defaults->nDuplex ? 0 : 1;
  zplat::PushDialogScript([](HWND dlg) {
    zplat::Click(GetDlgItem(dlg, DETAIL_DEFAULT_BUTTON));
    // OK reads the count from the edit field, so the default must have reached the control as well
    // as the record.
    zplat::Click(GetDlgItem(dlg, IDOK));
  });
  EXPECT_EQ(Run(), 1);
  EXPECT_EQ(oem().nCopies, defaults->nCopies);
  EXPECT_EQ(oem().nDuplex, defaults->nDuplex);
}

// In the keys, 410 is the dialog and the last number the message: 272 is WM_INITDIALOG.
TEST_F(DetailFrameTest, DeviceHookGoesFirstHandledOrNotAndMayChangeTheRecord) {
  // Handled: the hook answers WM_INITDIALOG, so the dialog's own start never runs.
  configure_("dlgproc.410.272", "1");
  EXPECT_EQ(Run(), IDCANCEL);
  EXPECT_EQ(gInits, 0);
  // Clears the configured answer, so the next run finds the message unhandled and the dialog
  // starts itself.
  configure_("dlgproc.410.272", nullptr);
  // Not handled but changing the record: the hook writes 9 copies before the dialog's own start.
  char address[64];
  // The bytes follow the address in memory order, low byte first, so "09 00" is the WORD 9.
  std::snprintf(address, sizeof address, "%llx:09 00",
                static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(&oem().nCopies)));
  configure_("dlgproc.410.272.write", address);
  zplat::PushDialogScript([](HWND dlg) { EXPECT_EQ(EditText(dlg), u"9"); });
  EXPECT_EQ(Run(), 2) << "Escape is Cancel";
  EXPECT_EQ(gInits, 1);
  // Cancel copies the snapshot back. One taken before the hook ran would have restored the 3 from
  // SetUp.
  EXPECT_EQ(oem().nCopies, 9) << "the snapshot was taken after the hook's change";
  // The hook's 32-bit result comes back sign-extended; an unhandled message gives nothing.
  configure_("dlgproc.410.1024", "-5");
  INT_PTR result = 0;
  EXPECT_TRUE(CallDeviceDialogHook(kDialog, nullptr, 1024, 0, 0, &result));
  EXPECT_EQ(result, -5);
  // A marker value: it must survive the call, which shows that an unhandled message leaves the
  // result untouched.
  result = 7;
  EXPECT_FALSE(CallDeviceDialogHook(kDialog, nullptr, 1025, 0, 0, &result));
  EXPECT_EQ(result, 7);
}

TEST_F(DetailFrameTest, EachChangeRunsTheRulesWhoseQuestionTheUserAnswers) {
  OptionEntry* staple = FindFeatureOption(u"Staple_op", "TwoStaplesLeft");
  ASSERT_NE(staple, nullptr);
  oem().bStaple = 1;
  // The staple value is looked up in the model's options by name, so the test does not fix its
  // number.
  oem().nStapleMode = static_cast<BYTE>(staple->nValue);
  oem().bCollate = 1;
  oem().bFolding = 0;
  const OEMDEV before = oem();
  // Answers are used in the order they are queued: No for the first click on Fold, Yes for the
  // second.
  zplat::PushMessageBoxAnswer(IDNO);
  zplat::PushMessageBoxAnswer(IDYES);
  zplat::PushDialogScript([&](HWND dlg) {
    // No: the rules decline, the fold is taken back and its box cleared again.
    zplat::Click(GetDlgItem(dlg, kFold));
    EXPECT_EQ(oem().bFolding, 0);
    EXPECT_EQ(IsDlgButtonChecked(dlg, kFold), BST_UNCHECKED);
    EXPECT_EQ(oem().bStaple, 1);
    // Yes: the fold stays and the rules turn stapling off, a field outside the dialog.
    zplat::Click(GetDlgItem(dlg, kFold));
    EXPECT_EQ(oem().bFolding, 1);
    EXPECT_EQ(oem().bStaple, 0);
    WritePicture(dlg, "dialog_detail_rules.png");
    zplat::Click(GetDlgItem(dlg, IDCANCEL));
  });
  EXPECT_EQ(Run(), 2);
  ASSERT_EQ(zplat::MessageBoxLog().size(), 2u);
  for (const auto& box : zplat::MessageBoxLog()) {
    EXPECT_EQ(box.type, static_cast<UINT>(MB_YESNO | MB_ICONQUESTION));
    EXPECT_NE(box.text.find(u"Staple will be turned off"), std::u16string::npos);
  }
  // Stapling has no control in this dialog, so this holds only because Cancel restores the whole
  // record and not just the fields shown.
  EXPECT_EQ(std::memcmp(&before, &oem(), sizeof(OEMDEV)), 0) << "Cancel undoes the rules' change too";
}

TEST_F(DetailFrameTest, HelpRunsTheTextFitReportOrShowsTheTopic) {
  zplat::test::OpenedPrinter printer(PRINTER_ALL_ACCESS);
  DWORD level = 1;
  ASSERT_EQ(SetPrinterDataW(printer, const_cast<LPWSTR>(u"ClipTest"), REG_DWORD,
                            reinterpret_cast<LPBYTE>(&level), sizeof level),
            static_cast<DWORD>(ERROR_SUCCESS));
  context_->hPrinter = printer;
  // The logs may already hold entries, so later checks count from these sizes.
  const size_t helps = zplat::HelpLog().size();
  const size_t lines = zplat::DebugOutputLog().size();
  // Without the three keys: the dialog's help topic.
  zplat::PushDialogScript([](HWND dlg) { zplat::Click(GetDlgItem(dlg, kHelp)); });
  Run();
  ASSERT_EQ(zplat::HelpLog().size(), helps + 1);
  EXPECT_EQ(zplat::HelpLog().back().command, static_cast<UINT>(HH_HELP_CONTEXT));  // the topic by its id
  EXPECT_EQ(zplat::HelpLog().back().data, static_cast<ULONG_PTR>(kHelpTopic));
  // The ClipTest value is set already, so it alone does not start the report; the three keys are
  // needed too.
  EXPECT_EQ(zplat::DebugOutputLog().size(), lines);
  // With left Shift, Ctrl and Alt held: the report, one line per listed control, and no help.
  zplat::SetKeyState(VK_LSHIFT, true);
  zplat::SetKeyState(VK_LCONTROL, true);
  zplat::SetKeyState(VK_LMENU, true);
  zplat::PushDialogScript([](HWND dlg) { zplat::Click(GetDlgItem(dlg, kHelp)); });
  Run();
  for (int vk : {VK_LSHIFT, VK_LCONTROL, VK_LMENU}) zplat::SetKeyState(vk, false);
  // The context only borrows the handle, which belongs to the local printer object, so it is taken
  // out before that object goes away.
  context_->hPrinter = nullptr;
  EXPECT_EQ(zplat::HelpLog().size(), helps + 1);
  const auto& log = zplat::DebugOutputLog();
  ASSERT_EQ(log.size(), lines + 6);
  EXPECT_EQ(log[lines], u"********** Copies Start  ********************\n");
  EXPECT_NE(log[lines + 1].find(u"\"Copies\""), std::u16string::npos);
  EXPECT_NE(log[lines + 2].find(u"\"Print on both sides\""), std::u16string::npos);
  EXPECT_NE(log[lines + 3].find(u"\"Fold\""), std::u16string::npos);
  EXPECT_NE(log[lines + 4].find(u"\"OK\""), std::u16string::npos);
  EXPECT_EQ(log[lines + 5], u"********** Copies Finish ********************\n");
}

TEST_F(DetailFrameTest, WithoutTheRightToEditTheListedControlsAreDisabled) {
  // Overrides the right granted in SetUp. It has to happen before Run, because the controls are
  // disabled while the dialog starts.
  context_->dwPermission = 0;
  zplat::PushDialogScript([](HWND dlg) {
    for (int id : {kEdit, kSpin, kDuplex, kFold}) EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dlg, id))) << id;
    for (int id : {IDOK, IDCANCEL, DETAIL_DEFAULT_BUTTON})
      EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dlg, id))) << id;
    // OK still works without the right to edit: the disabled field keeps its "3", which passes the
    // range check.
    zplat::Click(GetDlgItem(dlg, IDOK));
  });
  EXPECT_EQ(Run(), 1);
}

}  // namespace
}  // namespace dialogstest
