// The copy-protect string and pattern dialog of the models that set only those two: each choice
// goes into the settings at once and through the settings rules, which may refuse it; Cancel puts
// the sheet's snapshot back.
#include <cstring>

#include "dialogs/detailframe.h"
#include "dialogs/layoutdlgshared.h"
#include "framework/controlhelpers.h"
#include "framework/controlwrappers.h"
#include "framework/dialoglaunch.h"
#include "framework/helpsupport.h"
#include "framework/pagehooks.h"
#include "overlay/copyprotectdlgs.h"
#include "overlay/copyprotectlists.h"
#include "settings/engine.h"
#include "settings/hintline.h"
#include "settings/infoicons.h"
#include "settings/sheetdefaults.h"
#include "sheetcontext/sheetaccess.h"
#include "startup.h"

using namespace layoutdlg;

namespace {

// Edits the string and pattern choice directly in the sheet's OEMDEV. Opening copies the settings
// into the sheet's snapshot, fills both combos, runs the rules and selects the rows of the stored
// values. A pick is committed to the OEMDEV first and checked by the rules afterwards; a refusal
// writes the old bytes back and reselects the row. OK commits both combos once more, while Cancel
// leaves through CancelDialogRestore.
constexpr int kStringLabel = 2367, kPatternLabel = 2154, kDefault = 1032;
#define NO_HELP 0xFFFFFFFFu
const DWORD kHelp[] = {COPY_PROTECT_STRING_DLG_ID,
                       4700,
                       kStringLabel,
                       4731,
                       COPYPROTECT_STRING_COMBO,
                       4731,
                       kPatternLabel,
                       4920,
                       COPYPROTECT_PATTERN_COMBO,
                       4920,
                       kDefault,
                       9510,
                       1069,
                       NO_HELP,
                       0,
                       0};
// OK and Cancel are not in this list, so a dialog whose settings may not be edited can still be
// closed.
const int kLocked[] = {kStringLabel, COPYPROTECT_STRING_COMBO, kPatternLabel, COPYPROTECT_PATTERN_COMBO,
                       kDefault};

// It disables and never enables, so the handlers call it as their last step, after the rules have
// run.
void ApplyEnableRule(HWND hDlg) {
  LPPROPSHEETPAGEW page = Page(hDlg);
  if (page && !CanEditDocSettings(page))
    for (int id : kLocked) EnableDlgItem(hDlg, id, FALSE);
}

void SelectBoth(HWND hDlg) {
  SelectCopyProtectStringCombo(hDlg, Page(hDlg));
  SelectCopyProtectPatternCombo(hDlg, Page(hDlg));
}

void Init(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  Begin(hDlg, pPage, COPY_PROTECT_STRING_DLG_ID);
  StoreStopIconRect(hDlg, InfoIconTable);
  OEMDEV* p = Oem(hDlg);
  // Copied before RunRules, so the snapshot holds the settings as they were at opening, whatever
  // the later steps write.
  if (OEMDEV* snapshot = pPage ? GetSheetOemDevSnapshot(pPage) : nullptr)
    if (p) std::memcpy(snapshot, p, sizeof(OEMDEV));
  FillCopyProtectStringCombo(hDlg, pPage);
  FillCopyProtectPatternCombo(hDlg, pPage);
  RunRules(hDlg, nullptr);
  Hints(hDlg, COPY_PROTECT_STRING_DLG_ID);
  // Selecting needs the filled lists, and coming after the rules it shows the values as those left
  // them.
  SelectBoth(hDlg);
  ApplyEnableRule(hDlg);
}

// CheckPageRules is given the control's id but not the new choice, so the commit has to come
// before it. The three stamp bytes are read before the commit, because afterwards the old choice
// could not be put back.
void OnString(HWND hDlg) {
  OEMDEV* p = Oem(hDlg);
  if (!p) return;
  const BYTE fixed = p->nFixedStamp, record = p->nRecordStamp, type = p->nStampType;
  CommitCopyProtectStringCombo(hDlg, Page(hDlg));
  if (RulesRefused(CheckPageRules(hDlg, nullptr, static_cast<WORD>(COPYPROTECT_STRING_COMBO)))) {
    p->nFixedStamp = fixed;
    p->nRecordStamp = record;
    p->nStampType = type;
    SelectCopyProtectStringCombo(hDlg, Page(hDlg));
  }
  ApplyEnableRule(hDlg);
}

void OnPattern(HWND hDlg) {
  OEMDEV* p = Oem(hDlg);
  if (!p) return;
  const BYTE pattern = p->nBackPattern;
  CommitCopyProtectPatternCombo(hDlg, Page(hDlg));
  if (RulesRefused(CheckPageRules(hDlg, nullptr, static_cast<WORD>(COPYPROTECT_PATTERN_COMBO)))) {
    p->nBackPattern = pattern;
    SelectCopyProtectPatternCombo(hDlg, Page(hDlg));
  }
  ApplyEnableRule(hDlg);
}

// Copies just the four bytes this dialog edits, so the other settings keep their values. Without a
// page, settings or defaults nothing is copied.
void OnDefault(HWND hDlg) {
  FocusDlgItemOnce(hDlg, kDefault);
  OEMDEV* p = Oem(hDlg);
  const OEMDEV* d = Page(hDlg) ? LoadSheetDefaultOemDev(Page(hDlg)) : nullptr;
  if (!p || !d) return;
  p->nStampType = d->nStampType;
  p->nFixedStamp = d->nFixedStamp;
  p->nRecordStamp = d->nRecordStamp;
  p->nBackPattern = d->nBackPattern;
  SelectBoth(hDlg);
  RunRules(hDlg, nullptr);
  Hints(hDlg, COPY_PROTECT_STRING_DLG_ID);
  ApplyEnableRule(hDlg);
}

}  // namespace

INT_PTR CALLBACK CopyProtectStringDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  INT_PTR hooked = 0;
  // A hook that takes the message ends the handling here, before the combos or the switch see it.
  if (CallDeviceDialogHook(COPY_PROTECT_STRING_DLG_ID, hDlg, uMsg, wParam, lParam, &hooked)) return hooked;
  PageComboProc(hDlg, uMsg, wParam, lParam);
  switch (uMsg) {
    case WM_INITDIALOG:
      Init(hDlg, reinterpret_cast<LPPROPSHEETPAGEW>(lParam));
      return 0;
    case WM_HELP:
    case WM_CONTEXTMENU:
      ShowDialogItemHelp(hDlg, uMsg, wParam, lParam, kHelp);
      return 0;
    case WM_COMMAND:
      if (!Page(hDlg)) return 0;
      // The whole wParam is compared, with the notification code in its high word. A button click
      // has code 0 and equals the plain id; a combo matches on CBN_SELENDOK alone.
      switch (wParam) {
        case IDOK:
          CommitCopyProtectStringCombo(hDlg, Page(hDlg));
          CommitCopyProtectPatternCombo(hDlg, Page(hDlg));
          EndDialog(hDlg, 1);
          return 1;
        case IDCANCEL:
          CancelDialogRestore(hDlg, Page(hDlg));
          return 1;
        case kDefault:
          OnDefault(hDlg);
          return 1;
        case 9:
          ShowHelp(hDlg, HELP_CONTEXT, 4700);
          return 1;
        case MAKEWPARAM(COPYPROTECT_STRING_COMBO, CBN_SELENDOK):
          OnString(hDlg);
          return 1;
        case MAKEWPARAM(COPYPROTECT_PATTERN_COMBO, CBN_SELENDOK):
          OnPattern(hDlg);
          return 1;
        default:
          return 0;
      }
    default:
      return 0;
  }
}

// The page travels as the dialog's lParam to WM_INITDIALOG; OK makes the result 1.
INT_PTR OpenCopyProtectStringDlg(HWND hOwner, LPPROPSHEETPAGEW pPage) {
  return MyDialogBox(GetDlgResInst(), hOwner, COPY_PROTECT_STRING_DLG_ID, CopyProtectStringDlgProc,
                     reinterpret_cast<LPARAM>(pPage));
}
