// The Perfect Binding Setting dialog (template 2308: cover print mode, cover tray, cover duplex and
// trimming, the spine width) and the TABImageShift setting dialog (template 2322: the width images
// are shifted for tab sheets); both widths in 1/10 mm with an up-down control.
#include <cstring>
#include <initializer_list>

#include "controllimits.h"
#include "dialogs/detailframe.h"
#include "dialogs/itemdrawing.h"
#include "dialogs/layoutdialogs.h"
#include "dialogs/layoutdlgshared.h"
#include "framework/controlhelpers.h"
#include "framework/controlwrappers.h"
#include "framework/helpsupport.h"
#include "framework/numtext.h"
#include "modeldata/optiontables.h"
#include "settings/hintline.h"
#include "settings/infoicons.h"
#include "settings/sheetdefaults.h"
#include "sheetcontext/sheetaccess.h"

using namespace layoutdlg;

namespace {

// Both dialogs edit the sheet's OEMDEV record in place: handlers write accepted values straight
// into it, so OK has only the width left to check and store, and Cancel goes through
// RestoreOemDevAndCancel. The two share one set of width functions, each told by a Width
// descriptor which controls, limits and record field to use. Cover lists and check boxes go
// through DetailDialogChange and are then redrawn from the record, so the controls show what was
// really kept. The init functions run the rules, fill and show the controls, and only then copy
// the record into the snapshot. Read-only locking comes after any enabling, which would otherwise
// undo it.
constexpr int kModeList = 2311, kTrayList = 2313, kDuplex = 2314, kTrim = 2316, kSpinIcon = 2317;
constexpr int kSpinLabel = 2318, kSpinEdit = 2319, kSpinSpin = 2320, kSpinRange = 2321;
constexpr int kTabLabel = 2324, kTabEdit = 2325, kTabSpin = 2326, kTabRange = 2327;

// Each handle is set on its dialog's WM_INITDIALOG, before the first RunRules, and later handlers
// pass it on to the rule and change calls.
HWND g_hBindingTip = nullptr, g_hTabTip = nullptr;

// Control ids for DetailDisableReadOnly, ended by 0. The spine labels 2318 and 2321 are not
// listed; BindingEnables sets their state.
const int kBindingReadOnly[] = {2310, 2311, 2312, 2313, 2314, 2316, 2319, 2320, 1032, 0};
const int kTabReadOnly[] = {2325, 2326, 1032, 0};
#define NO_HELP 0xFFFFFFFFu
// Pairs of control id and help context, ended by a 0, 0 pair. Controls of one setting share a
// context: 2317 to 2321 all lead to 12420.
const DWORD kBindingHelpIds[] = {2310, 12380, 2311, 12380,   2312, 12390, 2313, 12390, 2314, 12400,
                                 2316, 12410, 2318, 12420,   2317, 12420, 2319, 12420, 2320, 12420,
                                 2321, 12420, 1069, NO_HELP, 1032, 9510,  0,    0};
const DWORD kTabHelpIds[] = {2324,  12440, 2325,    12440, 2326, 12440, 2327,
                             12440, 1069,  NO_HELP, 1032,  9510, 0,     0};

// One width field: its controls, range and settings field.
struct Width {
  int nEdit, nSpin, nRange;
  // The limits are functions and are asked again at each use, so the label, the spin range and the
  // check in StoreWidth have one source.
  LONG (*pfnMin)();
  LONG (*pfnMax)();
  // The field lies in a packed record and may be unaligned, so it is read and written with memcpy
  // and not through a SHORT reference.
  SHORT OEMDEV::*pField;
};
const Width kSpine = {kSpinEdit,         kSpinSpin,         kSpinRange,
                      GetPBSpinWidthMin, GetPBSpinWidthMax, &OEMDEV::nSpinWidth_mm};
const Width kTab = {
    kTabEdit, kTabSpin, kTabRange, GetTabImageShiftMin, GetTabImageShiftMax, &OEMDEV::nTABWidth_mm};

// Prepares a width field before a value is shown: text limit, spin range and range label all come
// from the same two limits.
void SetupWidth(HWND hDlg, const Width& w, BOOL bBase) {
  const LONG mn = w.pfnMin(), mx = w.pfnMax();
  WCHAR a[16] = {}, b[16] = {};
  FormatDecimal1(mn, a, 16);
  FormatDecimal1(mx, b, 16);
  // The edit takes as many characters as the longer of the two formatted limits. If they read
  // "0.0" and "30.0", four characters can be typed.
  EditLimitText(hDlg, w.nEdit, lstrlenW(a) > lstrlenW(b) ? lstrlenW(a) : lstrlenW(b));
  // The number base stays with the up-down control, so only the init functions pass TRUE; the
  // default handlers just renew the range.
  if (bBase) SpinSetBase(hDlg, w.nSpin, 10);
  // The upper limit goes first, the order in which the up-down range message packs its two values.
  SpinSetRange(hDlg, w.nSpin, mx, mn);
  WCHAR label[260] = {};
  FormatMmRangeLabel(mn, mx, label, 260);
  SetDlgItemTextW(hDlg, w.nRange, label);
}

// Shows the stored width in the edit and the spin. Setting the text of a single-line edit sends
// EN_UPDATE, so OnWidthUpdate can run before SetDlgItemTextW returns; the spin still gets the
// value copied into v beforehand.
void ShowWidth(HWND hDlg, const Width& w) {
  OEMDEV* p = Oem(hDlg);
  if (!p) return;
  SHORT v = 0;
  std::memcpy(&v, &(p->*w.pField), sizeof v);  // packed record
  WCHAR text[16] = {};
  FormatDecimal1(v, text, 16);
  SetDlgItemTextW(hDlg, w.nEdit, text);
  SpinSetPos(hDlg, w.nSpin, v);
}

// Stores the width typed when it lies in the range; FALSE (field unchanged) otherwise.
BOOL StoreWidth(HWND hDlg, const Width& w) {
  OEMDEV* p = Oem(hDlg);
  if (!p) return FALSE;
  WCHAR text[64] = {};
  GetDlgItemTextW(hDlg, w.nEdit, text, 64);
  // An empty edit is refused here, so it never counts as a typed number.
  if (!text[0]) return FALSE;
  const LONG v = ParseDecimal1(text);
  // Both limits are allowed values. With a range of 0 to 300, 300 is stored and 301 leaves the
  // field as it was.
  if (v < w.pfnMin() || v > w.pfnMax()) return FALSE;
  // The narrowing follows the range test, so nothing is cut off as long as the limits themselves
  // fit a SHORT.
  const SHORT stored = static_cast<SHORT>(v);
  std::memcpy(&(p->*w.pField), &stored, sizeof stored);  // packed record
  return TRUE;
}

// Runs on each edit change. A value outside the range, common while a number is half typed, is not
// stored and gives no message; the record keeps the last valid width until OK tests the text
// again.
void OnWidthUpdate(HWND hDlg, const Width& w) {
  WCHAR text[64] = {};
  GetDlgItemTextW(hDlg, w.nEdit, text, 64);
  FilterNumericEdit(hDlg, w.nEdit, text, TRUE, TRUE);
  const LONG v = ParseDecimal1(text);
  // The typed value is passed to the spin unless TakeSpinEcho returns true; this happens even for
  // a value that StoreWidth then refuses.
  if (!TakeSpinEcho(hDlg)) SpinSetPos(hDlg, w.nSpin, v);
  StoreWidth(hDlg, w);
}

// Has the signature DetailSpinDeltaPos expects of its formatting callback.
void FormatTenths(LONG v, LPWSTR out, DWORD cch) {
  FormatDecimal1(v, out, cch);
}

// Handles only the spin's UDN_DELTAPOS. The cast to NMUPDOWN is valid only after that code has
// been seen, because other notifications carry other structures behind the NMHDR.
INT_PTR OnNotify(HWND hDlg, LPARAM lParam) {
  auto* header = reinterpret_cast<const NMHDR*>(lParam);
  if (!header || header->code != UDN_DELTAPOS || !Page(hDlg)) return 0;
  return DetailSpinDeltaPos(hDlg, reinterpret_cast<const NMUPDOWN*>(lParam), FormatTenths);
}

// The limits are in tenths, but the message gets whole millimetres: 300 is passed as 30.
void WidthMessage(HWND hDlg, const Width& w, LONG lEntry) {
  ShowRangeMessage(hDlg, lEntry, w.nEdit, w.pfnMin() / 10, w.pfnMax() / 10);
}

// --- Perfect Binding -----------------------------------------------------------------------------

void FillList(HWND hDlg, int nId, LPCSTR pszSection) {
  // Emptying the list first lets the function be called again without doubling rows. An unknown
  // section leaves it empty.
  ComboResetContent(hDlg, nId);
  const BuiltInOptionTable* t = FindBuiltInOptionTable(pszSection);
  if (!t) return;
  LONG index = 0;
  // The loop has no count of its own: it ends at a null row, at an empty keyword or when the list
  // takes no more items.
  for (DWORD i = 0;; ++i) {
    const OptionEntry* row = OptionTableRow(t, i);
    if (!row || !row->szKeyword[0]) break;
    if (ComboInsertString(hDlg, nId, index, row->szName) < 0) break;
    // The item data points to the table row itself, not to a copy, so the table has to outlive the
    // list. The index moves on only after a successful insert.
    ComboSetItemData(hDlg, nId, index++, reinterpret_cast<LONG_PTR>(row));
  }
}

void SelectRow(HWND hDlg, int nId, LONG lValue) {
  ComboSelectRowByValue(hDlg, nId, lValue);
}

// On FALSE the byte is untouched, so callers set it to the current setting beforehand.
BOOL ReadRow(HWND hDlg, int nId, BYTE* pValue) {
  LONG lValue = 0;
  if (!ComboGetSelectedRowValue(hDlg, nId, &lValue)) return FALSE;
  *pValue = static_cast<BYTE>(lValue);
  return TRUE;
}

void BindingEnables(HWND hDlg) {
  OEMDEV* p = Oem(hDlg);
  if (!p) return;
  // The spine width goes with cover modes from 3 up: mode 2 disables all four controls, mode 3
  // enables them.
  for (int id : {kSpinLabel, kSpinEdit, kSpinSpin, kSpinRange}) EnableDlgItem(hDlg, id, p->nCoverMode >= 3);
  // Has to follow the loop, which could otherwise enable the spine edit and spin again in a
  // read-only sheet.
  DetailDisableReadOnly(hDlg, Page(hDlg), kBindingReadOnly);
}

// Copies the record to the controls. The lists must be filled and the spin range set before, or
// there are no rows to select and the position is held to the old range.
void ShowBinding(HWND hDlg) {
  OEMDEV* p = Oem(hDlg);
  if (!p) return;
  SelectRow(hDlg, kModeList, p->nCoverMode);
  SelectRow(hDlg, kTrayList, p->nCoverTray);
  Check(hDlg, kDuplex, p->bCoverDuplex != 0);
  Check(hDlg, kTrim, p->bCoverTrim != 0);
  ShowWidth(hDlg, kSpine);
}

void OnBindingList(HWND hDlg, int nId) {
  OEMDEV* p = Oem(hDlg);
  if (!p) return;
  BYTE* field = nId == kModeList ? &p->nCoverMode : &p->nCoverTray;
  // Starting from the stored value means that a list without a selection proposes no change.
  BYTE value = *field;
  ReadRow(hDlg, nId, &value);
  DetailDialogChange(hDlg, g_hBindingTip, static_cast<WORD>(nId), field, &value, 1, PERFECT_BINDING_DLG_ID);
  // The record is read again after DetailDialogChange, so the list goes back to the old row if the
  // new value was not kept. BindingEnables follows because the cover mode decides about the spine
  // width.
  SelectRow(hDlg, nId, *field);
  BindingEnables(hDlg);
}

void OnBindingCheck(HWND hDlg, int nId) {
  OEMDEV* p = Oem(hDlg);
  if (!p) return;
  BYTE* field = nId == kDuplex ? &p->bCoverDuplex : &p->bCoverTrim;
  const BYTE kept = *field, value = Checked(hDlg, nId) ? 1 : 0;
  DetailDialogChange(hDlg, g_hBindingTip, static_cast<WORD>(nId), field, &value, 1, PERFECT_BINDING_DLG_ID);
  Check(hDlg, nId, *field != 0);
  // The property sheet is told only when the stored byte differs from the one before the click; a
  // refused click sends nothing.
  if (*field != kept) SendMessageW(GetParent(hDlg), PSM_CHANGED, reinterpret_cast<WPARAM>(hDlg), 0);
  BindingEnables(hDlg);
}

void OnBindingDefault(HWND hDlg) {
  OEMDEV* p = Oem(hDlg);
  const OEMDEV* d = Page(hDlg) ? LoadSheetDefaultOemDev(Page(hDlg)) : nullptr;
  FocusDlgItemOnce(hDlg, DETAIL_DEFAULT_BUTTON);
  // Without a record or defaults nothing is changed, though the focus has already moved to the
  // button.
  if (!p || !d) return;
  // Only this dialog's five fields are copied, so the sheet's other settings keep their values.
  p->nCoverMode = d->nCoverMode;
  p->nCoverTray = d->nCoverTray;
  p->bCoverDuplex = d->bCoverDuplex;
  p->bCoverTrim = d->bCoverTrim;
  p->nSpinWidth_mm = d->nSpinWidth_mm;
  // The range is renewed before ShowBinding sets the position, as an up-down control keeps its
  // position within its range.
  SetupWidth(hDlg, kSpine, FALSE);
  ShowBinding(hDlg);
  RunRules(hDlg, g_hBindingTip);
  Hints(hDlg, PERFECT_BINDING_DLG_ID);
  BindingEnables(hDlg);
}

void InitBinding(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  Begin(hDlg, pPage, PERFECT_BINDING_DLG_ID);
  g_hBindingTip = CreateToolWnd(hDlg);
  StoreStopIconRect(hDlg, InfoIconTable);
  // The rules run before the lists are filled and shown, so the controls start from the record as
  // the rules leave it.
  RunRules(hDlg, g_hBindingTip);
  FillList(hDlg, kModeList, "PBCoverMode");
  FillList(hDlg, kTrayList, "PBCoverTray");
  for (int id : {2310, kModeList, 2312, kTrayList, kDuplex, kTrim}) EnableDlgItem(hDlg, id, TRUE);
  SetupWidth(hDlg, kSpine, TRUE);
  ShowBinding(hDlg);
  BindingEnables(hDlg);
  OEMDEV* p = Oem(hDlg);
  // Taken after RunRules, so a correction made by the rules while opening belongs to the snapshot.
  if (OEMDEV* snapshot = pPage ? GetSheetOemDevSnapshot(pPage) : nullptr)
    if (p) std::memcpy(snapshot, p, sizeof(OEMDEV));
  DetailDisableReadOnly(hDlg, pPage, kBindingReadOnly);
}

// --- TAB image shift -----------------------------------------------------------------------------

void OnTabDefault(HWND hDlg) {
  OEMDEV* p = Oem(hDlg);
  const OEMDEV* d = Page(hDlg) ? LoadSheetDefaultOemDev(Page(hDlg)) : nullptr;
  FocusDlgItemOnce(hDlg, DETAIL_DEFAULT_BUTTON);
  if (!p || !d) return;
  p->nTABWidth_mm = d->nTABWidth_mm;
  SetupWidth(hDlg, kTab, FALSE);
  ShowWidth(hDlg, kTab);
  RunRules(hDlg, g_hTabTip);
  Hints(hDlg, TAB_IMAGE_SHIFT_DLG_ID);
  // Enabling comes first and the read-only lock second; the other way round a locked sheet could
  // be edited.
  for (int id : {kTabLabel, kTabEdit, kTabSpin, kTabRange}) EnableDlgItem(hDlg, id, TRUE);
  DetailDisableReadOnly(hDlg, Page(hDlg), kTabReadOnly);
}

// Same order as InitBinding, but the width controls depend on no other setting and are enabled
// without a condition.
void InitTab(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  Begin(hDlg, pPage, TAB_IMAGE_SHIFT_DLG_ID);
  g_hTabTip = CreateToolWnd(hDlg);
  StoreStopIconRect(hDlg, InfoIconTable);
  RunRules(hDlg, g_hTabTip);
  SetupWidth(hDlg, kTab, TRUE);
  ShowWidth(hDlg, kTab);
  for (int id : {kTabLabel, kTabEdit, kTabSpin, kTabRange}) EnableDlgItem(hDlg, id, TRUE);
  OEMDEV* p = Oem(hDlg);
  if (OEMDEV* snapshot = pPage ? GetSheetOemDevSnapshot(pPage) : nullptr)
    if (p) std::memcpy(snapshot, p, sizeof(OEMDEV));
  DetailDisableReadOnly(hDlg, pPage, kTabReadOnly);
}

}  // namespace

// Writes the limits, given in tenths, as whole and tenth: 0 and 300 give "mm[0.0...30.0]". Signs
// are dropped, so -50 reads 5.0. A null or zero-sized buffer is left alone; a short one gets a cut
// but terminated text.
void FormatMmRangeLabel(LONG lMin, LONG lMax, LPWSTR pszOut, DWORD cchOut) {
  if (!pszOut || !cchOut) return;
  const LONG a = lMin < 0 ? -lMin : lMin, b = lMax < 0 ? -lMax : lMax;
  WCHAR text[64] = {};
  wsprintfW(text, u"mm[%d.%0d...%d.%0d]", a / 10, a % 10, b / 10, b % 10);
  lstrcpynW(pszOut, text, static_cast<int>(cchOut));
}

INT_PTR CALLBACK PerfectBindingDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  INT_PTR hooked = 0;
  // The device hook sees each message first; when it takes one, its result is returned and nothing
  // below runs.
  if (CallDeviceDialogHook(PERFECT_BINDING_DLG_ID, hDlg, uMsg, wParam, lParam, &hooked)) return hooked;
  switch (uMsg) {
    case WM_DRAWITEM: {
      auto* item = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
      switch (item->CtlID) {
        case kModeList:
          DrawIconComboItem(hDlg, item);
          return 1;
        case kTrayList:
          DrawOwnerItemFrame(hDlg, item);
          return 1;
        case kSpinIcon:
          ReqDrawStopInfoIcon(hDlg, kSpinIcon, item, InfoIconTable);
          return 1;
        default:
          return 0;
      }
    }
    case WM_MEASUREITEM: {
      auto* m = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
      if (m->CtlID != kModeList && m->CtlID != kTrayList) return 0;
      m->itemHeight = 16;
      return 1;
    }
    case WM_NOTIFY:
      return OnNotify(hDlg, lParam);
    case WM_HELP:
    case WM_CONTEXTMENU:
      ShowDialogItemHelp(hDlg, uMsg, wParam, lParam, kBindingHelpIds);
      return 0;
    case WM_INITDIALOG:
      InitBinding(hDlg, reinterpret_cast<LPPROPSHEETPAGEW>(lParam));
      return 0;
    case WM_COMMAND:
      // The command handlers work on the page's record, so commands are ignored while the dialog
      // has no page.
      if (!Page(hDlg)) return 0;
      // The whole wParam is compared. A button click has notification code 0 in the high word and
      // so equals the bare id, while list and edit cases need MAKEWPARAM with their code.
      switch (wParam) {
        case IDOK:
          // The cover settings are already in the record, so only the width can hold the dialog
          // open. It is tested whatever the cover mode is.
          if (StoreWidth(hDlg, kSpine)) {
            EndDialog(hDlg, 1);
            return 0;
          }
          WidthMessage(hDlg, kSpine, 57);
          return 1;
        case IDCANCEL:
          return RestoreOemDevAndCancel(hDlg, Page(hDlg));
        case 9:
          ShowHelp(hDlg, HELP_CONTEXT, 12370);
          return 1;
        case DETAIL_DEFAULT_BUTTON:
          OnBindingDefault(hDlg);
          return 1;
        case kDuplex:
        case kTrim:
          OnBindingCheck(hDlg, static_cast<int>(wParam));
          return 1;
        case MAKEWPARAM(kModeList, CBN_SELENDOK):
        case MAKEWPARAM(kTrayList, CBN_SELENDOK):
          OnBindingList(hDlg, LOWORD(wParam));
          return 1;
        // EN_UPDATE comes before the edit redraws itself, so the text is filtered before the user
        // sees it.
        case MAKEWPARAM(kSpinEdit, EN_UPDATE):
          OnWidthUpdate(hDlg, kSpine);
          return 1;
        default:
          return 0;
      }
    default:
      return 0;
  }
}

INT_PTR CALLBACK TabImageShiftDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  INT_PTR hooked = 0;
  if (CallDeviceDialogHook(TAB_IMAGE_SHIFT_DLG_ID, hDlg, uMsg, wParam, lParam, &hooked)) return hooked;
  switch (uMsg) {
    case WM_NOTIFY:
      return OnNotify(hDlg, lParam);
    case WM_HELP:
    case WM_CONTEXTMENU:
      ShowDialogItemHelp(hDlg, uMsg, wParam, lParam, kTabHelpIds);
      return 0;
    case WM_INITDIALOG:
      InitTab(hDlg, reinterpret_cast<LPPROPSHEETPAGEW>(lParam));
      return 0;
    case WM_COMMAND:
      if (!Page(hDlg)) return 0;
      switch (wParam) {
        case IDOK:
          // The dialog closes only with a width inside the range; otherwise the message names the
          // limits and the record keeps its last valid width.
          if (StoreWidth(hDlg, kTab)) {
            EndDialog(hDlg, 1);
            return 0;
          }
          WidthMessage(hDlg, kTab, 55);
          return 1;
        case IDCANCEL:
          return RestoreOemDevAndCancel(hDlg, Page(hDlg));
        case 9:
          ShowHelp(hDlg, HELP_CONTEXT, 12430);
          return 1;
        case DETAIL_DEFAULT_BUTTON:
          OnTabDefault(hDlg);
          return 1;
        case MAKEWPARAM(kTabEdit, EN_UPDATE):
          OnWidthUpdate(hDlg, kTab);
          return 1;
        default:
          return 0;
      }
    default:
      return 0;
  }
}
