// The Image Shift Setting dialog (template 135): the horizontal and vertical shift of the front and
// the back side in 1/10 mm or 1/100 inch (both twins stored together) and the unit.
#include <cstring>
#include <initializer_list>

#include "controllimits.h"
#include "dialogs/detailframe.h"
#include "dialogs/layoutdialogs.h"
#include "dialogs/layoutdlgshared.h"
#include "framework/controlhelpers.h"
#include "framework/controlwrappers.h"
#include "framework/dimensionspin.h"
#include "framework/helpsupport.h"
#include "framework/numtext.h"
#include "settings/engine.h"
#include "settings/hintline.h"
#include "settings/infoicons.h"
#include "settings/papergeometry.h"
#include "settings/sheetdefaults.h"
#include "sheetcontext/sheetaccess.h"

using namespace layoutdlg;

namespace {

// Edits four shifts, each held in a millimetre and an inch field that are written as a pair.
// Typing goes from the edit through a filter and parser into CommitImageShift, which checks the
// range and derives the other unit. Changing the unit runs that path with a switching flag set, so
// that values already stored are not converted back and forth. Ranges come from the printer's
// limits in 1/10 mm, with the inch limits calculated from them. The exported range and conversion
// functions at the end are also what the dialog itself uses.
constexpr LONG kId = IMAGE_SHIFT_DLG_ID;
constexpr int kIcon = 1425, kMm = 1240, kInch = 1241, kFrontGroup = 1262, kBackGroup = 1263;

HWND g_hTipWnd = nullptr;
// Set while a click on a unit button is handled.
BOOL SwitchingToMm = FALSE, SwitchingToInch = FALSE;

// The edit, its spin button and the unit label of one shift.
struct ShiftControls {
  int nEdit, nSpin, nLabel;
};
// Indexed by the SHIFT_ field number, so the rows must keep that order; the last two belong to the
// back side.
const ShiftControls kControls[SHIFT_FIELDS] = {
    {1258, 1259, 1260}, {1269, 1256, 1270}, {1265, 1266, 1267}, {1363, 1649, 1386}};

// Disabled at opening when nDuplex is 1; the code that shows and commits values skips the back
// fields in the same case.
const int kBackControls[] = {1263, 1264, 1265, 1266, 1267, 1268, 1363, 1649, 1386};
const int kReadOnly[] = {1262, 1257, 1258, 1259, 1260, 1261, 1269, 1256, 1270, 1263, 1264, 1265,
                         1266, 1267, 1268, 1363, 1649, 1386, 1409, 1240, 1241, 1032, 0};
#define NO_HELP 0xFFFFFFFFu
const DWORD kHelpIds[] = {1262, 2400, 1257, 2410, 1258, 2410, 1259,    2410, 1260, 2410, 1261, 2420, 1269,
                          2420, 1256, 2420, 1270, 2420, 1425, 2430,    1263, 2430, 1264, 2440, 1265, 2440,
                          1266, 2440, 1267, 2440, 1268, 2450, 1363,    2450, 1649, 2450, 1386, 2450, 1409,
                          2460, 1240, 2460, 1241, 2460, 1069, NO_HELP, 1032, 9510, 0,    0};

// Returns the address inside the settings, so callers both read and write through it. A field
// number that is not listed falls to the vertical back shift, here and in InchTwin.
SHORT* MmTwin(OEMDEV* p, int f) {
  switch (f) {
    case SHIFT_FRONT_H:
      return &p->nFrontImgShiftX;
    case SHIFT_FRONT_V:
      return &p->nFrontImgShiftY;
    case SHIFT_BACK_H:
      return &p->nBackImgShiftX;
    default:
      return &p->nBackImgShiftY;
  }
}
SHORT* InchTwin(OEMDEV* p, int f) {
  switch (f) {
    case SHIFT_FRONT_H:
      return &p->nFrontImgShiftX_Inch;
    case SHIFT_FRONT_V:
      return &p->nFrontImgShiftY_Inch;
    case SHIFT_BACK_H:
      return &p->nBackImgShiftX_Inch;
    default:
      return &p->nBackImgShiftY_Inch;
  }
}
BOOL IsBack(int f) {
  return f == SHIFT_BACK_H || f == SHIFT_BACK_V;
}

// The same number means different things by unit: 125 is 1.25 inch in unit 1 and 12.5 mm
// otherwise.
void Format(BYTE unit, LONG v, LPWSTR out, DWORD cch) {
  if (unit == 1)
    FormatDecimal2(v, out, cch);
  else
    FormatDecimal1(v, out, cch);
}

// Anything but 1, and missing settings too, counts as millimetres.
BYTE StoredUnit(HWND hDlg) {
  OEMDEV* p = Oem(hDlg);
  return p && p->byImageShiftUnit == 1 ? 1 : 0;
}

// Keeps the group's title up to and including the first "[" and writes the range behind it; a
// title without a bracket is left alone. In mm, limits of -50 and 50 give "-5.0...+5.0mm]".
void SetImageShiftRangeCaption(HWND hDlg, int nGroup, BYTE unit, LONG lower, LONG upper, DWORD cchMax) {
  WCHAR text[260] = {};
  GetDlgItemTextW(hDlg, nGroup, text, 260);
  WCHAR* bracket = nullptr;
  for (WCHAR* c = text; *c; ++c)
    if (*c == u'[') {
      bracket = c;
      break;
    }
  if (!bracket) return;
  bracket[1] = 0;
  WCHAR tail[80] = {};
  // The sign is printed on its own because integer division loses it for small values: -5 / 10 is
  // 0, yet the text must read "-0.5".
  const WCHAR lo = lower < 0 ? u'-' : u'+', hi = upper < 0 ? u'-' : u'+';
  const LONG a = lower < 0 ? -lower : lower, b = upper < 0 ? -upper : upper;
  if (unit == 1)
    wsprintfW(tail, u"%c%d.%02d...%c%d.%02dinch]", lo, a / 100, a % 100, hi, b / 100, b % 100);
  else
    wsprintfW(tail, u"%c%d.%01d...%c%d.%01dmm]", lo, a / 10, a % 10, hi, b / 10, b % 10);
  const int used = lstrlenW(text);
  // The count includes the terminating zero. With 20 characters used out of 260, up to 239 more
  // fit; with no room left the count of 1 writes just the terminator.
  lstrcpynW(text + used, tail, static_cast<int>(cchMax > static_cast<DWORD>(used) ? cchMax - used : 1));
  SetDlgItemTextW(hDlg, nGroup, text);
}

void ShowRanges(HWND hDlg) {
  const BYTE unit = StoredUnit(hDlg);
  for (int f = 0; f < SHIFT_FIELDS; ++f) {
    LONG lo = 0, hi = 0;
    GetImageShiftRange(f, unit, &lo, &hi);
    WCHAR a[16] = {}, b[16] = {};
    Format(unit, lo, a, 16);
    Format(unit, hi, b, 16);
    // The edit accepts as many characters as the longer of the two limits takes, sign and point
    // included.
    EditLimitText(hDlg, kControls[f].nEdit, lstrlenW(a) > lstrlenW(b) ? lstrlenW(a) : lstrlenW(b));
    SpinSetRange(hDlg, kControls[f].nSpin, hi, lo);
    SetDlgItemTextW(hDlg, kControls[f].nLabel, unit == 1 ? u"inch" : u"mm");
  }
  LONG lo = 0, hi = 0;
  // Each side has one caption for two edits; it is given the horizontal limits.
  GetImageShiftRange(SHIFT_FRONT_H, unit, &lo, &hi);
  SetImageShiftRangeCaption(hDlg, kFrontGroup, unit, lo, hi, 260);
  GetImageShiftRange(SHIFT_BACK_H, unit, &lo, &hi);
  SetImageShiftRangeCaption(hDlg, kBackGroup, unit, lo, hi, 260);
}

// Setting the text of an edit sends EN_CHANGE, so each value shown here comes back through
// OnEditChange and CommitImageShift.
void ShowValues(HWND hDlg) {
  OEMDEV* p = Oem(hDlg);
  if (!p) return;
  const BYTE unit = StoredUnit(hDlg);
  for (int f = 0; f < SHIFT_FIELDS; ++f) {
    if (IsBack(f) && p->nDuplex == 1) continue;
    const LONG v = unit == 1 ? *InchTwin(p, f) : *MmTwin(p, f);
    WCHAR text[16] = {};
    Format(unit, v, text, 16);
    SetDlgItemTextW(hDlg, kControls[f].nEdit, text);
    SpinSetPos(hDlg, kControls[f].nSpin, v);
  }
}

void ShowUnitButtons(HWND hDlg) {
  const BYTE unit = StoredUnit(hDlg);
  Check(hDlg, kMm, unit == 0);
  Check(hDlg, kInch, unit != 0);
}

LONG Clamp(LONG v, LONG lo, LONG hi) {
  return v < lo ? lo : (v > hi ? hi : v);
}

LONG ToInch(LONG mm, int f) {
  LONG lo = 0, hi = 0, inch = 0;
  GetImageShiftRange(f, 1, &lo, &hi);
  // An empty inch range makes the symmetric conversion fail; the plain conversion then gives the
  // value without limiting it.
  if (!MmToInchSymmetric(mm, &inch, lo, hi)) inch = TenthMmToHundredthInch(mm);
  return inch;
}
LONG ToMm(LONG inch) {
  LONG mm = 0;
  if (!InchToMmSymmetric(inch, &mm)) mm = HundredthInchToTenthMm(inch);
  return mm;
}

// Stores one shift from its edit; TRUE when stored or when there is nothing to store.
BOOL CommitImageShift(HWND hDlg, int f, BOOL bClamp) {
  OEMDEV* p = Oem(hDlg);
  if (!p) return FALSE;
  if (IsBack(f) && p->nDuplex == 1) return TRUE;
  WCHAR text[64] = {};
  GetDlgItemTextW(hDlg, kControls[f].nEdit, text, 64);
  if (!text[0]) return FALSE;
  LONG mmLo = 0, mmHi = 0, inLo = 0, inHi = 0;
  GetImageShiftRange(f, 0, &mmLo, &mmHi);
  GetImageShiftRange(f, 1, &inLo, &inHi);
  const BYTE u = p->byImageShiftUnit;
  LONG mm = 0, inch = 0;
  // During a unit switch only out-of-range input is stored. With limits of 500 and 196, a typed
  // 60.0 mm parses to 600 and is stored as 500 and 196, the ends of both ranges, instead of a
  // converted 600.
  if (SwitchingToMm || SwitchingToInch) {
    // A value typed outside the range crosses into the new unit as the range end it crossed.
    if (u == 0) {
      if (mmLo == 0 && mmHi == 0) return FALSE;
      mm = ParseDecimal1(text);
      // A value inside the range already has both fields stored from typing; leaving them alone
      // avoids a new rounding.
      if (mm >= mmLo && mm <= mmHi) return FALSE;
      if (!SwitchingToInch) return FALSE;
      const bool below = mm < mmLo;
      mm = below ? mmLo : mmHi;
      inch = below ? inLo : inHi;
    } else {
      // Limits of 0 and 0 leave no range to clamp to, so nothing is stored.
      if (inLo == 0 && inHi == 0) return FALSE;
      inch = ParseDecimal2(text);
      if (inch >= inLo && inch <= inHi) return FALSE;
      if (!SwitchingToMm || u != 1) return FALSE;
      const bool below = inch < inLo;
      inch = below ? inLo : inHi;
      mm = below ? mmLo : mmHi;
    }
  } else if (u == 0) {
    mm = ParseDecimal1(text);
    inch = ToInch(mm, f);
    if (mm < mmLo || mm > mmHi) {
      // Without clamping the fields keep their last valid value; OnOk turns this FALSE into a
      // range message.
      if (!bClamp) return FALSE;
      mm = Clamp(mm, mmLo, mmHi);
      inch = ToInch(mm, f);
    }
  } else {
    // The typed unit leads and the other is derived: 1.00 inch parses to 100 and gives 254, which
    // is 25.4 mm.
    inch = ParseDecimal2(text);
    mm = ToMm(inch);
    LONG lo = 0, hi = 0;
    GetImageShiftRange(f, u, &lo, &hi);
    if (inch < lo || inch > hi) {
      if (!bClamp) return FALSE;
      inch = Clamp(inch, lo, hi);
      mm = ToMm(inch);
    }
  }
  *MmTwin(p, f) = static_cast<SHORT>(mm);
  *InchTwin(p, f) = static_cast<SHORT>(inch);
  return TRUE;
}

// Runs on every keystroke, so a half-typed value outside the range is simply not stored yet.
void OnEditChange(HWND hDlg, int f) {
  WCHAR text[64] = {};
  GetDlgItemTextW(hDlg, kControls[f].nEdit, text, 64);
  FilterNumericEdit(hDlg, kControls[f].nEdit, text, TRUE, TRUE);
  const LONG v = Checked(hDlg, kMm) ? ParseDecimal1(text) : ParseDecimal2(text);
  // When the change came from the spin button itself, its position is already right and must not
  // be set again.
  if (!TakeSpinEcho(hDlg)) SpinSetPos(hDlg, kControls[f].nSpin, v);
  CommitImageShift(hDlg, f, FALSE);
}

INT_PTR OnDeltaPos(HWND hDlg, const NMUPDOWN* pNotify) {
  return DimensionSpinStep(Page(hDlg), pNotify, FALSE, [&](LONG v, LPWSTR text, DWORD cch) {
    Format(Checked(hDlg, kMm) ? 0 : 1, v, text, cch);
  });
}

void OnUnit(HWND hDlg, int nId) {
  OEMDEV* p = Oem(hDlg);
  if (!p) return;
  BOOL& flag = nId == kMm ? SwitchingToMm : SwitchingToInch;
  flag = TRUE;
  // The edits still hold text in the old unit, so this has to happen before byImageShiftUnit
  // changes.
  for (int f = 0; f < SHIFT_FIELDS; ++f) CommitImageShift(hDlg, f, TRUE);
  const BYTE kept = p->byImageShiftUnit;
  p->byImageShiftUnit = Checked(hDlg, kMm) ? 0 : 1;
  // A refused unit is taken back and the buttons are set to match; the rest then shows the old
  // unit again.
  if (RulesRefused(CheckPageRules(hDlg, g_hTipWnd, static_cast<WORD>(nId)))) {
    p->byImageShiftUnit = kept;
    ShowUnitButtons(hDlg);
  }
  Hints(hDlg, kId);
  ShowRanges(hDlg);
  // The flag must still be set here. With 100 and 39 stored for 10.0 mm, showing 0.39 inch
  // triggers a commit; without the flag that would convert 39 back to 99 and turn 10.0 mm into 9.9
  // mm.
  ShowValues(hDlg);
  for (int f = 0; f < SHIFT_FIELDS; ++f) CommitImageShift(hDlg, f, TRUE);
  ShowValues(hDlg);
  // Reached on every path once the flag is set; a return added above would leave later typing in
  // switching mode.
  flag = FALSE;
}

void OnOk(HWND hDlg) {
  OEMDEV* p = Oem(hDlg);
  if (!p) return;
  p->byImageShiftUnit = Checked(hDlg, kMm) ? 0 : 1;
  for (int f = 0; f < SHIFT_FIELDS; ++f) {
    // Input out of range or an empty edit is reported instead of clamped. The first such field
    // ends the attempt and leaves the dialog open.
    if (CommitImageShift(hDlg, f, FALSE)) continue;
    LONG lo = 0, hi = 0;
    GetImageShiftRange(f, p->byImageShiftUnit, &lo, &hi);
    if (p->byImageShiftUnit == 1)
      ShowHundredthsRangeMessage(hDlg, 43, kControls[f].nEdit, lo, hi);
    else
      ShowRangeMessage(hDlg, 42, kControls[f].nEdit, lo / 10, hi / 10);
    return;
  }
  EndDialog(hDlg, 1);
}

void OnDefault(HWND hDlg) {
  OEMDEV* p = Oem(hDlg);
  const OEMDEV* d = Page(hDlg) ? LoadSheetDefaultOemDev(Page(hDlg)) : nullptr;
  FocusDlgItemOnce(hDlg, DETAIL_DEFAULT_BUTTON);
  if (!p || !d) return;
  // Only the millimetre values are taken from the defaults; the inch values are calculated from
  // them so that the pairs agree. The cast is needed because MmTwin takes a writable record,
  // though the defaults are only read.
  for (int f = 0; f < SHIFT_FIELDS; ++f) {
    *MmTwin(p, f) = *MmTwin(const_cast<OEMDEV*>(d), f);
    *InchTwin(p, f) = static_cast<SHORT>(TenthMmToHundredthInch(*MmTwin(p, f)));
  }
  p->byImageShiftUnit = d->byImageShiftUnit;
  RunRules(hDlg, g_hTipWnd);
  Hints(hDlg, kId);
  ShowUnitButtons(hDlg);
  ShowRanges(hDlg);
  ShowValues(hDlg);
}

void InitDialog(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  Begin(hDlg, pPage, kId);
  // The flags are shared by every opening of the dialog, so they start cleared.
  SwitchingToMm = SwitchingToInch = FALSE;
  g_hTipWnd = CreateToolWnd(hDlg);
  StoreStopIconRect(hDlg, InfoIconTable);
  DetailDialogInit(hDlg, pPage, g_hTipWnd, kId);
  OEMDEV* p = Oem(hDlg);
  if (!p) return;
  for (const ShiftControls& c : kControls) SpinSetBase(hDlg, c.nSpin, 10);
  if (p->nDuplex == 1)
    for (int id : kBackControls) EnableDlgItem(hDlg, id, FALSE);
  // Ranges come before values, because a spin button limits a position to the range it has at that
  // moment.
  ShowRanges(hDlg);
  ShowUnitButtons(hDlg);
  ShowValues(hDlg);
  DetailDisableReadOnly(hDlg, pPage, kReadOnly);
}

}  // namespace

void GetImageShiftRange(int nField, int nUnit, LONG* pLower, LONG* pUpper) {
  LONG lo = 0, hi = 0;
  switch (nField) {
    case SHIFT_FRONT_H:
      lo = GetImgShiftPrnFrontHMin(), hi = GetImgShiftPrnFrontHMax();
      break;
    case SHIFT_FRONT_V:
      lo = GetImgShiftPrnFrontVMin(), hi = GetImgShiftPrnFrontVMax();
      break;
    case SHIFT_BACK_H:
      lo = GetImgShiftPrnBackHMin(), hi = GetImgShiftPrnBackHMax();
      break;
    default:
      lo = GetImgShiftPrnBackVMin(), hi = GetImgShiftPrnBackVMax();
      break;
  }
  if (nUnit == 1) {
    // A symmetric range stays symmetric: if the two roundings of 500 give 197 and 196, the smaller
    // is used and the range becomes -196 to 196. A range of 0 to 0 stays 0 to 0, which
    // CommitImageShift tests for.
    if (lo == -hi) {
      const LONG c = hi < 0 ? -hi : hi;
      const LONG up = TenthMmToHundredthInchUp(c), down = TenthMmToHundredthInchDown(c);
      const LONG d = up < down ? up : down;
      lo = -d, hi = d;
    } else {
      // Otherwise the lower limit is rounded up and the upper one down, so the inch range does not
      // reach beyond the millimetre range.
      lo = TenthMmToHundredthInchUp(lo);
      hi = TenthMmToHundredthInchDown(hi);
    }
  }
  *pLower = lo;
  *pUpper = hi;
}

BOOL MmToInchSymmetric(LONG lMm, LONG* pInch, LONG lLower, LONG lUpper) {
  if (lLower >= lUpper) return FALSE;
  // The magnitude is converted and the sign put back, so equal shifts in opposite directions round
  // to mirrored values.
  LONG v = lMm >= 0 ? TenthMmToHundredthInch(lMm) : -TenthMmToHundredthInch(-lMm);
  *pInch = Clamp(v, lLower, lUpper);
  return TRUE;
}

// Converts by magnitude like its counterpart, but does not limit the result. A conversion whose
// sign does not fit the input returns FALSE and leaves the output unwritten; ToMm then falls back
// to the plain conversion.
BOOL InchToMmSymmetric(LONG lInch, LONG* pMm) {
  const LONG b = HundredthInchToTenthMm(lInch);
  if (lInch >= 0) {
    if (b < 0) return FALSE;
    *pMm = b;
    return TRUE;
  }
  if (b >= 0) return FALSE;
  *pMm = -HundredthInchToTenthMm(-lInch);
  return TRUE;
}

INT_PTR CALLBACK ImageShiftSettingDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  INT_PTR hooked = 0;
  if (CallDeviceDialogHook(kId, hDlg, uMsg, wParam, lParam, &hooked)) return hooked;
  switch (uMsg) {
    case WM_INITDIALOG:
      InitDialog(hDlg, reinterpret_cast<LPPROPSHEETPAGEW>(lParam));
      return 0;
    case WM_COMMAND: {
      LPPROPSHEETPAGEW page = GetDlgSheetPage(hDlg);
      if (!Page(hDlg)) return 0;
      switch (wParam) {
        case IDOK:
          OnOk(hDlg);
          return 1;
        case IDCANCEL:
          return layoutdlg::RestoreOemDevAndCancel(hDlg, page);
        case 9:
          ShowHelp(hDlg, HELP_CONTEXT, 2390);
          return 0;
        case DETAIL_DEFAULT_BUTTON:
          OnDefault(hDlg);
          return 1;
        case kMm:
        case kInch:
          OnUnit(hDlg, static_cast<int>(wParam));
          return 1;
        default:
          break;
      }
      // Edit notifications carry their code in the high word, so they match none of the bare ids
      // above and are assigned to a field here.
      if (HIWORD(wParam) == EN_CHANGE)
        for (int f = 0; f < SHIFT_FIELDS; ++f)
          if (LOWORD(wParam) == kControls[f].nEdit) {
            OnEditChange(hDlg, f);
            return 1;
          }
      return 0;
    }
    case WM_NOTIFY: {
      auto* header = reinterpret_cast<const NMHDR*>(lParam);
      if (header && header->code == UDN_DELTAPOS && Page(hDlg))
        return OnDeltaPos(hDlg, reinterpret_cast<const NMUPDOWN*>(lParam));
      return 0;
    }
    case WM_DRAWITEM: {
      auto* item = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
      if (item->CtlID != kIcon) return 0;
      DrawStopInfoIconItem(hDlg, item);
      return 1;
    }
    case WM_HELP:
    case WM_CONTEXTMENU:
      ShowDialogItemHelp(hDlg, uMsg, wParam, lParam, kHelpIds);
      return 0;
    default:
      return 0;
  }
}
