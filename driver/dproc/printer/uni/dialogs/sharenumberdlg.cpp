// The share-number start dialog: the first printed share number and whether it is printed with
// eight digits. It serves the copy-protect share number or the header/footer numbering, as the
// work area's target byte says; every valid keystroke is stored at once and Cancel puts the
// settings back.
#include <commctrl.h>

#include <cstring>

#include "controllimits.h"
#include "dialogs/detailframe.h"
#include "dialogs/layoutdlgshared.h"
#include "framework/controlhelpers.h"
#include "framework/controlwrappers.h"
#include "framework/dialoglaunch.h"
#include "framework/dialogstate.h"
#include "framework/helpsupport.h"
#include "framework/numtext.h"
#include "messagetables.h"
#include "overlay/copyprotectdlgs.h"
#include "settings/sheetdefaults.h"
#include "sheetcontext/sheetaccess.h"
#include "sheetcontext/sheetcontext.h"
#include "startup.h"

using namespace layoutdlg;

namespace {

// Edits a start number and a digits flag that exist twice in the record, once for copy protection
// and once for header/footer numbering. ForCopyProtect picks the pair, and the four small
// accessors hide the choice and the differing field sizes from the rest. Edit changes and radio
// clicks write to the record at once, and the preview is formatted from the record. The record is
// copied when the dialog opens; Cancel copies it back, and the copy is freed on WM_NCDESTROY.
constexpr int kLabel = 2165, kEdit = 2109, kSpin = 2110, kRange = 2166, kFixed = 2167, kNeeded = 2168,
              kPreviewLabel = 2088, kPreview = 2169, kDefault = 1032;
#define NO_HELP 0xFFFFFFFFu
// Pairs of control or dialog id and help context, closed by 0, 0.
const DWORD kHelp[] = {SHARE_NUMBER_DLG_ID,
                       5940,
                       kLabel,
                       5950,
                       kEdit,
                       5950,
                       kSpin,
                       5950,
                       kRange,
                       5950,
                       kFixed,
                       5960,
                       kNeeded,
                       5970,
                       kPreviewLabel,
                       5980,
                       kPreview,
                       5980,
                       1069,
                       NO_HELP,
                       kDefault,
                       9510,
                       0,
                       0};
// Walked with a range loop, so it has no closing 0. A new control that must be locked in a
// read-only sheet belongs here.
const int kLocked[] = {kLabel, kEdit, kSpin, kRange, kFixed, kNeeded, kPreviewLabel, kPreview, kDefault};

// Each open dialog's own data: the settings as it found them, for Cancel.
struct ShareNumberState {
  // The whole record is kept, not just the two fields, so Cancel needs no knowledge of the target.
  OEMDEV snapshot;
};

bool ForCopyProtect(HWND hDlg) {
  LPPROPSHEETPAGEW page = Page(hDlg);
  const SheetWorkArea* work = page ? GetSheetWorkArea(page) : nullptr;
  // Without a page or work area the answer is false, and the header/footer fields are used.
  return work && work->ShareNumberDlgTarget == SHARE_NUMBER_TARGET_COPY_PROTECT;
}

// The target's start number and digits flag (copied out of the packed record).
LONG StartNumber(HWND hDlg, const OEMDEV* p) {
  LONG n;
  std::memcpy(&n, ForCopyProtect(hDlg) ? &p->dwStartNumber : &p->dwHFE_StartNumber, sizeof n);
  return n;
}
LONG DigitsFlag(HWND hDlg, const OEMDEV* p) {
  // The header/footer flag is one byte, while the copy-protect flag is copied as a full LONG;
  // reading both alike would take in neighbouring fields.
  if (!ForCopyProtect(hDlg)) return p->bHFE_Digit;
  LONG n;
  std::memcpy(&n, &p->bDigit, sizeof n);
  return n;
}
void SetStartNumber(HWND hDlg, OEMDEV* p, LONG n) {
  std::memcpy(ForCopyProtect(hDlg) ? &p->dwStartNumber : &p->dwHFE_StartNumber, &n, sizeof n);
}
void SetDigitsFlag(HWND hDlg, OEMDEV* p, LONG n) {
  if (ForCopyProtect(hDlg))
    std::memcpy(&p->bDigit, &n, sizeof n);
  else
    p->bHFE_Digit = static_cast<BYTE>(n);
}

// Shows the stored number, not the typed one: while the edit is empty or invalid, the preview
// keeps the last valid number.
void ShowPreview(HWND hDlg) {
  const OEMDEV* p = Oem(hDlg);
  if (!p) return;
  WCHAR text[16] = {};
  FormatShareNumber(DigitsFlag(hDlg, p), text, StartNumber(hDlg, p));
  SetDlgItemTextW(hDlg, kPreview, text);
}

// The edit's number when it holds one from 1 to 99,999,999 (at most 8 digits), else 0.
LONG EditNumber(HWND hDlg) {
  WCHAR text[64] = {};
  GetDlgItemTextW(hDlg, kEdit, text, 64);
  LONG n = 0;
  int digits = 0;
  for (const WCHAR* q = text; *q; ++q) {
    // The digit count is tested before the multiplication, so n cannot overflow. Leading zeros
    // count too: "00000012" gives 12, but nine characters give 0 even when the number is small.
    if (*q < u'0' || *q > u'9' || ++digits > 8) return 0;
    n = n * 10 + (*q - u'0');
  }
  // Empty text leaves n at 0, which is below the minimum, so it is reported as invalid like the
  // rest.
  return n >= SHARE_NUMBER_MIN && n <= SHARE_NUMBER_MAX ? n : 0;
}

// Only disables, never enables, and therefore runs at the end of Init.
void ApplyEnableRule(HWND hDlg) {
  LPPROPSHEETPAGEW page = Page(hDlg);
  if (page && !CanEditDocSettings(page))
    for (int id : kLocked) EnableDlgItem(hDlg, id, FALSE);
}

void ShowValues(HWND hDlg) {
  const OEMDEV* p = Oem(hDlg);
  if (!p) return;
  ShowPreview(hDlg);
  // The edit's text is not set here; the number reaches it through the spin, which relies on the
  // edit being its buddy.
  SpinSetPos32(hDlg, kSpin, StartNumber(hDlg, p));
  // Flag 0 means eight digits with leading zeros, any other value only the digits needed.
  const bool fixed = DigitsFlag(hDlg, p) == 0;
  Check(hDlg, kFixed, fixed);
  Check(hDlg, kNeeded, !fixed);
  ShowPreview(hDlg);
}

void Init(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  Begin(hDlg, pPage, SHARE_NUMBER_DLG_ID);
  CreateToolWnd(hDlg);
  ShareNumberState* state = MakeDialogState<ShareNumberState>(hDlg);
  // The copy is made before ShowValues, because setting the spin can change the edit and so lead
  // OnEditChange to write to the record.
  if (const OEMDEV* p = Oem(hDlg); p && state) std::memcpy(&state->snapshot, p, sizeof state->snapshot);
  EditLimitText(hDlg, kEdit, 8);
  SendDlgItemMessageW(hDlg, kSpin, UDM_SETBASE, 10, 0);
  // The 32-bit range is needed, as the upper limit of 99,999,999 does not fit the 16-bit one. The
  // maximum goes first.
  SpinSetRange32(hDlg, kSpin, SHARE_NUMBER_MAX, SHARE_NUMBER_MIN);
  ShowValues(hDlg);
  ApplyEnableRule(hDlg);
}

void OnEditChange(HWND hDlg) {
  OEMDEV* p = Oem(hDlg);
  if (!p) return;
  WCHAR text[64] = {};
  GetDlgItemTextW(hDlg, kEdit, text, 64);
  FilterNumericEdit(hDlg, kEdit, text, FALSE, FALSE);
  // EditNumber's 0 means "no valid number", and the record then keeps the previous one.
  if (const LONG n = EditNumber(hDlg)) SetStartNumber(hDlg, p, n);
  ShowPreview(hDlg);
}

void OnDigits(HWND hDlg) {
  OEMDEV* p = Oem(hDlg);
  if (!p) return;
  SetDigitsFlag(hDlg, p, Checked(hDlg, kFixed) ? 0 : 1);
  ShowPreview(hDlg);
}

void OnOk(HWND hDlg) {
  OEMDEV* p = Oem(hDlg);
  if (!p) return;
  // The text is tested again, since the record may hold an older number than the edit shows. An
  // invalid entry keeps the dialog open and returns the focus to the edit.
  if (const LONG n = EditNumber(hDlg)) {
    SetStartNumber(hDlg, p, n);
    SetDigitsFlag(hDlg, p, Checked(hDlg, kFixed) ? 0 : 1);
    EndDialog(hDlg, 1);
    return;
  }
  // The message names the range this dialog accepts, whatever the target.
  ShowMessageById(hDlg, 1, 2, 544, MB_ICONWARNING, SHARE_NUMBER_MIN, SHARE_NUMBER_MAX);
  FocusDlgItem(hDlg, kEdit);
}

void OnCancel(HWND hDlg) {
  const ShareNumberState* state = FindDialogState<ShareNumberState>(hDlg);
  // Also takes back numbers stored while typing. If no copy was made, the record stays as it is
  // and the dialog still closes, with 2 where OK gives 1.
  if (OEMDEV* p = Oem(hDlg); p && state) std::memcpy(p, &state->snapshot, sizeof state->snapshot);
  EndDialog(hDlg, 2);
}

void OnDefault(HWND hDlg) {
  FocusDlgItemOnce(hDlg, kDefault);
  OEMDEV* p = Oem(hDlg);
  const OEMDEV* d = Page(hDlg) ? LoadSheetDefaultOemDev(Page(hDlg)) : nullptr;
  if (!p || !d) return;
  // The defaults go through the same accessors, so they are taken from the fields of the current
  // target; the other pair is not touched.
  SetStartNumber(hDlg, p, StartNumber(hDlg, d));
  SetDigitsFlag(hDlg, p, DigitsFlag(hDlg, d));
  ShowValues(hDlg);
}

}  // namespace

// A flag of 0 pads to eight digits: 42 becomes "00000042", and with a nonzero flag "42". No size
// is passed, so the buffer needs 12 characters to hold any LONG with its sign and the end mark.
void FormatShareNumber(LONG bDigits, LPWSTR pszOut, LONG lNumber) {
  if (!pszOut) return;
  wsprintfW(pszOut, bDigits ? u"%ld" : u"%08ld", lNumber);
}

INT_PTR CALLBACK ShareNumberDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  // Done ahead of the hook, which could otherwise take the message and leave the state allocated.
  // WM_NCDESTROY is the last message a window gets.
  if (uMsg == WM_NCDESTROY) FreeDialogState<ShareNumberState>(hDlg);
  INT_PTR hooked = 0;
  if (CallDeviceDialogHook(SHARE_NUMBER_DLG_ID, hDlg, uMsg, wParam, lParam, &hooked)) return hooked;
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
      switch (wParam) {
        case IDOK:
          OnOk(hDlg);
          return 1;
        case IDCANCEL:
          OnCancel(hDlg);
          return 1;
        case kDefault:
          OnDefault(hDlg);
          return 1;
        case 9:
          ShowHelp(hDlg, HELP_CONTEXT, 5940);
          return 1;
        case kFixed:
        case kNeeded:
          OnDigits(hDlg);
          return 1;
        case MAKEWPARAM(kEdit, EN_CHANGE):
          OnEditChange(hDlg);
          return 1;
        default:
          return 0;
      }
    default:
      return 0;
  }
}

// The page travels as lParam and reaches Init with WM_INITDIALOG. ShareNumberDlgTarget in its work
// area must be set before the call, as the accessors read it from then on.
INT_PTR OpenShareNumberDlg(HWND hOwner, LPPROPSHEETPAGEW pPage) {
  return MyDialogBox(GetDlgResInst(), hOwner, SHARE_NUMBER_DLG_ID, ShareNumberDlgProc,
                     reinterpret_cast<LPARAM>(pPage));
}
