// The Color Adjustment dialogs (templates 197 and 225).
#include "colour/coloradjustdlg.h"

#include <commctrl.h>

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "controllimits.h"
#include "dialogs/detailframe.h"
#include "dialogstrings.h"
#include "dispstrings.h"
#include "framework/controlhelpers.h"
#include "framework/controlwrappers.h"
#include "framework/dialoglaunch.h"
#include "framework/helpsupport.h"
#include "framework/numtext.h"
#include "messagetables.h"
#include "settings/engine.h"
#include "settings/hintline.h"
#include "settings/sheetdefaults.h"
#include "sheetcontext/sheetaccess.h"
#include "startup.h"

namespace {

enum RowKind { kDensity, kBrightness, kContrast };

// One row of controls, in the order label, slider, minimum, maximum, centre label, edit, up-down,
// unit.
struct Row {
  int nLabel, nSlider, nMin, nMax, nCentre, nEdit, nSpin, nUnit;
  LONG lStep;
  LONG lMessage;  // MessageStr entry of the out-of-range text
};
constexpr Row kDensityRow197 = {2357, 2363, 2358, 2359, 2362, 2360, 2361, 2366, 1, 79};
constexpr Row kDensityRow225 = {2357, 2363, 2358, 2359, 2362, 2360, 2361, 3307, 1, 79};
constexpr Row kBrightnessRow = {1452, 1733, 1456, 1457, 2364, 1453, 1454, 1455, 5, 80};
constexpr Row kContrastRow = {1458, 1734, 1462, 1463, 2365, 1459, 1460, 1461, 5, 81};

const int* RowIds(const Row& row) {
  return &row.nLabel;
}
constexpr int kRowControls = 8;

#define NO_HELP 0xFFFFFFFFu
const DWORD kHelp197[] = {2357, 6201, 2363, 6201, 2358,    6201, 2359, 6201,    2362, 6201, 2360,
                          6201, 2361, 6201, 2366, NO_HELP, 1452, 6200, 1733,    6200, 1456, 6200,
                          1457, 6200, 2364, 6200, 1453,    6200, 1454, 6200,    1455, 6200, 1458,
                          6210, 1734, 6210, 1462, 6210,    1463, 6210, 2365,    6210, 1459, 6210,
                          1460, 6210, 1461, 6210, 1032,    9510, 1069, NO_HELP, 0,    0};
const DWORD kHelp225[] = {2357, 6201, 2363, 6201, 2358, 6201, 2359, 6201,    2362, 6201, 2360,
                          6201, 2361, 6201, 3307, 6201, 1452, 6200, 1733,    6200, 1456, 6200,
                          1457, 6200, 2364, 6200, 1453, 6200, 1454, 6200,    1455, 6200, 1458,
                          6210, 1734, 6210, 1462, 6210, 1463, 6210, 2365,    6210, 1459, 6210,
                          1460, 6210, 1461, 6210, 1032, 9510, 1069, NO_HELP, 0,    0};

BOOL IsFull(LONG lId) {
  return lId == COLOR_ADJUST_DLG_ID;
}
const Row& DensityRow(LONG lId) {
  return IsFull(lId) ? kDensityRow225 : kDensityRow197;
}

LPPROPSHEETPAGEW PageOf(HWND hDlg) {
  return reinterpret_cast<LPPROPSHEETPAGEW>(GetWindowLongPtrW(hDlg, DWLP_USER));
}
OEMDEV* OemOf(HWND hDlg) {
  LPPROPSHEETPAGEW page = PageOf(hDlg);
  return page ? GetSheetOemDev(page) : nullptr;
}

void RangeOf(RowKind kind, LONG lId, LONG* pMin, LONG* pMax) {
  switch (kind) {
    case kDensity:
      *pMin = IsFull(lId) ? GetDnstDensityMinStep(1) : GetDnstDensityMin();
      *pMax = IsFull(lId) ? GetDnstDensityMaxStep(1) : GetDnstDensityMax();
      break;
    case kBrightness:
      *pMin = GetColAdjBrightnessMinStep(5);
      *pMax = GetColAdjBrightnessMaxStep(5);
      break;
    default:
      *pMin = GetColAdjContrastMinStep(5);
      *pMax = GetColAdjContrastMaxStep(5);
      break;
  }
}

const Row& RowOf(RowKind kind, LONG lId) {
  return kind == kDensity ? DensityRow(lId) : kind == kBrightness ? kBrightnessRow : kContrastRow;
}

signed char* FieldOf(OEMDEV* p, RowKind kind) {
  return kind == kDensity ? &p->nMonoDensity : kind == kBrightness ? &p->nMonoBrightness : &p->nMonoContrast;
}

void SetupRow(HWND hDlg, RowKind kind, LONG lId) {
  const Row& row = RowOf(kind, lId);
  LONG lMin = 0, lMax = 0;
  RangeOf(kind, lId, &lMin, &lMax);
  EditLimitText(hDlg, row.nEdit, GetMaxDigitCount(lMin, lMax));
  SpinSetRange(hDlg, row.nSpin, lMax, lMin);
  TrackSetRange(hDlg, row.nSlider, lMin / row.lStep, lMax / row.lStep);
  SendDlgItemMessageW(hDlg, row.nSlider, TBM_SETTICFREQ, 1, 0);
  TrackSetPageSize(hDlg, row.nSlider, 1);
  TrackSetLineSize(hDlg, row.nSlider, 1);
  WCHAR text[16];
  char narrow[16];
  std::snprintf(narrow, sizeof narrow, "%ld", static_cast<long>(lMin));
  for (int i = 0; i < 16; ++i) text[i] = static_cast<WCHAR>(narrow[i]);
  SetDlgItemTextW(hDlg, row.nMin, text);
  std::snprintf(narrow, sizeof narrow, "+%ld", static_cast<long>(lMax));
  for (int i = 0; i < 16; ++i) text[i] = static_cast<WCHAR>(narrow[i]);
  SetDlgItemTextW(hDlg, row.nMax, text);
}

void SetAccel(HWND hDlg, int nSpin, UINT uIncrement) {
  UDACCEL accel = {0, uIncrement};
  SendDlgItemMessageW(hDlg, nSpin, UDM_SETACCEL, 1, reinterpret_cast<LPARAM>(&accel));
}

void ShowRow(HWND hDlg, RowKind kind, LONG lId) {
  OEMDEV* p = OemOf(hDlg);
  if (!p) return;
  const Row& row = RowOf(kind, lId);
  const LONG value = *FieldOf(p, kind);
  SpinSetPos(hDlg, row.nSpin, value);
  SetDlgItemInt(hDlg, row.nEdit, static_cast<UINT>(value), TRUE);
}

// Reads the row's edit into its field; FALSE (nothing stored) when it is not a number in range.
BOOL ReadRow(HWND hDlg, RowKind kind, LONG lId) {
  OEMDEV* p = OemOf(hDlg);
  if (!p) return FALSE;
  const Row& row = RowOf(kind, lId);
  BOOL bNumber = FALSE;
  LONG value = static_cast<LONG>(static_cast<INT>(GetDlgItemInt(hDlg, row.nEdit, &bNumber, TRUE)));
  if (!bNumber) return FALSE;
  LONG lMin = 0, lMax = 0;
  RangeOf(kind, lId, &lMin, &lMax);
  if (value < lMin || value > lMax) return FALSE;
  if (kind != kDensity && value != 0) value = (value / 5) * 5;
  *FieldOf(p, kind) = static_cast<signed char>(value & 0xFF);
  return TRUE;
}

BOOL EditChanged(HWND hDlg, RowKind kind, LONG lId) {
  OEMDEV* p = OemOf(hDlg);
  if (!p) return FALSE;
  const Row& row = RowOf(kind, lId);
  WCHAR text[64] = {};
  GetDlgItemTextW(hDlg, row.nEdit, text, 64);
  FilterNumericEdit(hDlg, row.nEdit, text, TRUE, FALSE);
  if (ReadRow(hDlg, kind, lId)) TrackSetPos(hDlg, row.nSlider, *FieldOf(p, kind) / row.lStep);
  return TRUE;
}

void SliderMoved(HWND hDlg, HWND hSlider, LONG lId) {
  for (RowKind kind : {kDensity, kBrightness, kContrast}) {
    const Row& row = RowOf(kind, lId);
    if (hSlider != GetDlgItem(hDlg, row.nSlider)) continue;
    const LONG pos = static_cast<LONG>(TrackGetPos(hDlg, row.nSlider));
    SpinSetPos(hDlg, row.nSpin, pos * row.lStep);
    // The up-down control writes the value into its edit; the text is stored from there.
    SetDlgItemInt(hDlg, row.nEdit, static_cast<UINT>(pos * row.lStep), TRUE);
    ReadRow(hDlg, kind, lId);
    return;
  }
}

RECT ClientRectOf(HWND hDlg, int nId) {
  RECT rc = {};
  HWND hItem = GetDlgItem(hDlg, nId);
  if (!hItem) return rc;
  GetWindowRect(hItem, &rc);
  MapWindowPoints(nullptr, hDlg, reinterpret_cast<POINT*>(&rc), 2);
  return rc;
}

void MoveTo(HWND hDlg, int nId, LONG x, LONG y) {
  HWND hItem = GetDlgItem(hDlg, nId);
  if (!hItem) return;
  const RECT rc = ClientRectOf(hDlg, nId);
  MoveWindow(hItem, x, y, rc.right - rc.left, rc.bottom - rc.top, TRUE);
}

// Moves the controls of one row onto the places of another's; a centre label keeps its left edge.
void MoveRowOnto(HWND hDlg, const Row& moving, const Row& target) {
  for (int i = 0; i < kRowControls; ++i) {
    const int from = RowIds(moving)[i], to = RowIds(target)[i];
    if (!GetDlgItem(hDlg, from) || !GetDlgItem(hDlg, to)) continue;
    const RECT rcTarget = ClientRectOf(hDlg, to);
    const RECT rcOwn = ClientRectOf(hDlg, from);
    const bool centre = from == 2362 || from == 2364 || from == 2365;
    MoveTo(hDlg, from, centre ? rcOwn.left : rcTarget.left, rcTarget.top);
  }
}

// Template 197 hides its density row: the lower rows move up and the dialog closes up beneath.
void CompactLayout(HWND hDlg, LONG lId) {
  RECT rcDialog = {}, rcOk = {};
  GetWindowRect(hDlg, &rcDialog);
  HWND hOk = GetDlgItem(hDlg, IDOK);
  if (hOk) GetWindowRect(hOk, &rcOk);
  const LONG margin = rcDialog.bottom - rcOk.bottom;
  const int lastCentre = IsFull(lId) ? 2362 : 2365;
  const LONG gap = ClientRectOf(hDlg, 1069).top - ClientRectOf(hDlg, lastCentre).bottom;
  if (IsFull(lId)) return;  // all three rows are shown: nothing moves
  MoveRowOnto(hDlg, kContrastRow, kBrightnessRow);
  MoveRowOnto(hDlg, kBrightnessRow, kDensityRow197);
  LONG shift = ClientRectOf(hDlg, 1069).top - (ClientRectOf(hDlg, 2365).bottom + gap);
  if (shift < 0) shift = 0;
  for (int id : {1069, 1, 2, 9, 1032}) {
    const RECT rc = ClientRectOf(hDlg, id);
    if (GetDlgItem(hDlg, id)) MoveTo(hDlg, id, rc.left, rc.top - shift);
  }
  RECT rcOkMoved = {};
  if (hOk) GetWindowRect(hOk, &rcOkMoved);
  MoveWindow(hDlg, rcDialog.left, rcDialog.top, rcDialog.right - rcDialog.left,
             rcOkMoved.bottom + margin - rcDialog.top, TRUE);
  for (int i = 0; i < kRowControls; ++i) ShowDlgItem(hDlg, RowIds(kDensityRow197)[i], FALSE);
}

void DisableReadOnly(HWND hDlg, LPPROPSHEETPAGEW pPage, LONG lId) {
  if (!pPage || CanEditDocSettings(pPage)) return;
  for (RowKind kind : {kDensity, kBrightness, kContrast})
    for (int i = 0; i < kRowControls; ++i) EnableDlgItem(hDlg, RowIds(RowOf(kind, lId))[i], FALSE);
}

void FinishInit(HWND hDlg, LONG lId) {
  if (!IsFull(lId)) ShowDlgItem(hDlg, 2366, FALSE);
  DisableReadOnly(hDlg, PageOf(hDlg), lId);
}

const RowKind* ShowOrder(LONG lId) {
  static const RowKind k197[] = {kDensity, kBrightness, kContrast};
  static const RowKind k225[] = {kBrightness, kContrast, kDensity};
  return IsFull(lId) ? k225 : k197;
}

void InitDialog(HWND hDlg, LPPROPSHEETPAGEW pPage, LONG lId) {
  SetWindowLongPtrW(hDlg, DWLP_USER, reinterpret_cast<LONG_PTR>(pPage));
  // The snapshot comes first, so that Cancel also undoes what the first rule check changes.
  OEMDEV* working = pPage ? GetSheetOemDev(pPage) : nullptr;
  OEMDEV* snapshot = pPage ? GetSheetOemDevSnapshot(pPage) : nullptr;
  if (working && snapshot) std::memcpy(snapshot, working, sizeof(OEMDEV));
  // The settings rules find a window's features by the window's own id.
  if (GetWindowLongPtrW(hDlg, GWLP_ID) == 0) SetWindowLongPtrW(hDlg, GWLP_ID, lId);
  ReplaceDlgDispStringCmnItem(hDlg, g_CommonDispStrings, lId, pPage);
  if (const DispStringRow* rows = FindDialogDispStrings(lId)) ReplaceDlgDispString(hDlg, rows);
  BuildHintTexts(hDlg, pPage, lId, 1);
  CompactLayout(hDlg, lId);
  for (int i = 0; i < 3; ++i) SetupRow(hDlg, ShowOrder(lId)[i], lId);
  SetAccel(hDlg, 2361, 1);
  SetAccel(hDlg, 1454, 5);
  SetAccel(hDlg, 1460, 5);
  for (int i = 0; i < 3; ++i) ShowRow(hDlg, ShowOrder(lId)[i], lId);
  CheckPageRules(hDlg, nullptr);
  FinishInit(hDlg, lId);
}

INT_PTR OnOk(HWND hDlg, LONG lId) {
  for (RowKind kind : {kBrightness, kContrast, kDensity}) {
    if (kind == kDensity && !IsFull(lId)) break;
    if (ReadRow(hDlg, kind, lId)) continue;
    LONG lMin = 0, lMax = 0;
    RangeOf(kind, lId, &lMin, &lMax);
    const Row& row = RowOf(kind, lId);
    ShowMessageById(hDlg, 1, 2, row.lMessage, MB_ICONWARNING, lMin, lMax);
    FocusDlgItem(hDlg, row.nEdit);
    return 1;
  }
  EndDialog(hDlg, 1);
  return 0;
}

INT_PTR OnDefault(HWND hDlg, LONG lId) {
  FocusDlgItemOnce(hDlg, DETAIL_DEFAULT_BUTTON);
  LPPROPSHEETPAGEW page = PageOf(hDlg);
  OEMDEV* p = OemOf(hDlg);
  const OEMDEV* d = page ? LoadSheetDefaultOemDev(page) : nullptr;
  if (!p || !d) return 1;
  BOOL bChanged = FALSE;
  for (int i = 0; i < 3; ++i) {
    const RowKind kind = ShowOrder(lId)[i];
    if (*FieldOf(p, kind) != *FieldOf(const_cast<OEMDEV*>(d), kind)) bChanged = TRUE;
    *FieldOf(p, kind) = *FieldOf(const_cast<OEMDEV*>(d), kind);
  }
  for (int i = 0; i < 3; ++i) ShowRow(hDlg, ShowOrder(lId)[i], lId);
  if (bChanged) {
    CheckPageRules(hDlg, nullptr);
    BuildHintTexts(hDlg, page, lId, 1);
  }
  FinishInit(hDlg, lId);
  return 1;
}

INT_PTR Procedure(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam, LONG lId) {
  INT_PTR hooked = 0;
  if (CallDeviceDialogHook(lId, hDlg, uMsg, wParam, lParam, &hooked)) return hooked;
  switch (uMsg) {
    case WM_INITDIALOG:
      InitDialog(hDlg, reinterpret_cast<LPPROPSHEETPAGEW>(lParam), lId);
      return 0;
    case WM_COMMAND:
      switch (wParam) {
        case IDOK:
          return OnOk(hDlg, lId);
        case IDCANCEL:
          return CancelDialogRestore(hDlg, PageOf(hDlg));
        case 9:
          ShowHelp(hDlg, 1, 6150);
          return 0;
        case DETAIL_DEFAULT_BUTTON:
          return OnDefault(hDlg, lId);
        case MAKEWPARAM(2360, EN_CHANGE):
          return EditChanged(hDlg, kDensity, lId);
        case MAKEWPARAM(1453, EN_CHANGE):
          return EditChanged(hDlg, kBrightness, lId);
        case MAKEWPARAM(1459, EN_CHANGE):
          return EditChanged(hDlg, kContrast, lId);
        default:
          return 0;
      }
    case WM_HSCROLL:
      SliderMoved(hDlg, reinterpret_cast<HWND>(lParam), lId);
      return 0;
    case WM_HELP:
    case WM_CONTEXTMENU:
      ShowDialogItemHelp(hDlg, uMsg, wParam, lParam, IsFull(lId) ? kHelp225 : kHelp197);
      return 0;
    default:
      return 0;
  }
}

}  // namespace

INT_PTR CALLBACK ColorAdjustmentDetailDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  return Procedure(hDlg, uMsg, wParam, lParam, COLOR_ADJUST_DETAIL_DLG_ID);
}

INT_PTR CALLBACK ColorAdjustmentDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  return Procedure(hDlg, uMsg, wParam, lParam, COLOR_ADJUST_DLG_ID);
}

INT_PTR OpenColorAdjustDlg(HWND hPageWnd, LPPROPSHEETPAGEW pPage) {
  return MyDialogBox(GetDlgResInst(), hPageWnd, COLOR_ADJUST_DLG_ID, ColorAdjustmentDlgProc,
                     reinterpret_cast<LPARAM>(pPage));
}

INT_PTR OpenColorAdjustDetailDlg(HWND hPageWnd, LPPROPSHEETPAGEW pPage) {
  return MyDialogBox(GetDlgResInst(), hPageWnd, COLOR_ADJUST_DETAIL_DLG_ID, ColorAdjustmentDetailDlgProc,
                     reinterpret_cast<LPARAM>(pPage));
}
