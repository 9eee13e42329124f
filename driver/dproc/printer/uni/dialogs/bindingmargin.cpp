// The Binding Margin Setting dialog (template 117): the shift mode, the front and back margins in
// whole millimetres or in 1/100 inch (both twins stored together), "same as front" and the unit,
// with a picture of the mode on the bound paper.
#include <cstring>
#include <initializer_list>

#include "dialogs/detailframe.h"
#include "dialogs/layoutdialogs.h"
#include "dialogs/layoutdlgshared.h"
#include "controllimits.h"
#include "framework/helpsupport.h"
#include "framework/cliptest.h"
#include "framework/controlhelpers.h"
#include "framework/controlwrappers.h"
#include "framework/dimensionspin.h"
#include "framework/numtext.h"
#include "modeldata/capability.h"
#include "settings/engine.h"
#include "settings/featurecontrol.h"
#include "settings/hintline.h"
#include "settings/infoicons.h"
#include "settings/papergeometry.h"
#include "settings/sheetdefaults.h"
#include "sheetcontext/sheetaccess.h"

using namespace layoutdlg;

namespace {

constexpr LONG kId = BINDING_MARGIN_DLG_ID;
constexpr int kPicture = 1591, kIcon = 1399, kParallel = 1242, kStretch = 1243, kSame = 1423;
constexpr int kMm = 1240, kInch = 1241, kBackLabel = 1345;

// Shared by the whole module: InitDialog fills it, and the rule checks started by the unit, mode,
// "same as front" and default handlers take it as their tooltip window.
HWND g_hTipWnd = nullptr;  // the dialog's tooltip window

// The control numbers of one margin side. The helpers take a Side, so front and back run through
// the same code; bBack picks which settings fields and which limits belong to it.
struct Side {
  int nEdit, nSpin, nRange;
  bool bBack;
};
const Side kFront = {1362, 1364, 1347, false};
const Side kBack = {1365, 1367, 1348, true};

// The controls handed to DetailDisableReadOnly; the list ends at 0. OK (1), Cancel (2) and Help
// (9) are not in it.
const int kReadOnly[] = {1235, 1410, 1242, 1243, 1343, 1362, 1364, 1347, 1345,
                         1365, 1367, 1348, 1423, 1409, 1240, 1241, 1032, 0};

#define NO_HELP 0xFFFFFFFFu
// Pairs of control number and help topic, closed by a pair of zeros.
const DWORD kHelpIds[] = {1410, 2340, 1591, 2340, 1242, 2340,    1243, 2340, 1343, 2300,
                          1362, 2300, 1364, 2300, 1347, 2300,    1345, 2310, 1399, 2310,
                          1365, 2310, 1367, 2310, 1348, 2310,    1423, 2320, 1409, 2330,
                          1240, 2330, 1241, 2330, 1069, NO_HELP, 1032, 9510, 0,    0};

const DetailClipControl kClip[] = {{1410, CLIPTEST_GROUPBOX}, {1242, CLIPTEST_RADIO},
                                   {1243, CLIPTEST_RADIO},    {1343, CLIPTEST_STATIC},
                                   {1347, CLIPTEST_STATIC},   {1345, CLIPTEST_STATIC},
                                   {1348, CLIPTEST_STATIC},   {1423, CLIPTEST_CHECKBOX},
                                   {1409, CLIPTEST_GROUPBOX}, {1240, CLIPTEST_RADIO},
                                   {1241, CLIPTEST_RADIO},    {1, CLIPTEST_PUSHBUTTON},
                                   {2, CLIPTEST_PUSHBUTTON},  {1032, CLIPTEST_PUSHBUTTON},
                                   {9, CLIPTEST_PUSHBUTTON},  {0, 0}};

// The range of a side in whole millimetres.
void MmRange(const Side& s, LONG* pMin, LONG* pMax) {
  *pMin = s.bBack ? GetBindShiftBackMin() : GetBindShiftFrontMin();
  *pMax = s.bBack ? GetBindShiftBackMax() : GetBindShiftFrontMax();
}
// The same range in 1/100 inch.
void InchRange(const Side& s, LONG* pMin, LONG* pMax) {
  // The converters take tenths of a millimetre, hence the factor 10. The lower limit is rounded up
  // and the upper one down, so the inch range never reaches past the millimetre range: an upper
  // limit of 30 mm is 118.11 hundredths and becomes 118.
  LONG mn = 0, mx = 0;
  MmRange(s, &mn, &mx);
  *pMin = TenthMmToHundredthInchUp(mn * 10);
  *pMax = TenthMmToHundredthInchDown(mx * 10);
}

// Returns the address of the live field in the working settings, so a write through it takes
// effect at once. The "Up" fields belong to the front and the "Down" fields to the back.
SHORT* MmField(OEMDEV* p, const Side& s) {
  return s.bBack ? &p->nBindingDown : &p->nBindingUp;
}
SHORT* InchField(OEMDEV* p, const Side& s) {
  return s.bBack ? &p->nBindingDown_Inch : &p->nBindingUp_Inch;
}

// Reads the unit button, not the stored byBindingUnit. The two differ for a moment in OnUnit,
// where the button has already changed and the stored unit has not.
BOOL MmShown(HWND hDlg) {
  return Checked(hDlg, kMm);
}

// Sets the text limit, the spin range and the range label of both sides for the stored unit. It
// must run before ShowValue when the unit changes, because an up-down control holds a position to
// its current range.
void ShowRanges(HWND hDlg) {
  OEMDEV* p = Oem(hDlg);
  if (!p) return;
  for (const Side* s : {&kFront, &kBack}) {
    LONG mn = 0, mx = 0;
    WCHAR text[64] = {};
    if (p->byBindingUnit == 0) {
      MmRange(*s, &mn, &mx);
      EditLimitText(hDlg, s->nEdit, GetMaxDigitCount(mn, mx));
      SpinSetRange(hDlg, s->nSpin, mx, mn);
      wsprintfW(text, u"mm [%d...%d]", mn, mx);
    } else {
      InchRange(*s, &mn, &mx);
      WCHAR a[16] = {}, b[16] = {};
      FormatDecimal2(mn, a, 16);
      FormatDecimal2(mx, b, 16);
      // The longer of the two limits decides how many characters fit, since a lower limit with a
      // minus sign can need more room than the upper one.
      EditLimitText(hDlg, s->nEdit, lstrlenW(a) > lstrlenW(b) ? lstrlenW(a) : lstrlenW(b));
      SpinSetRange(hDlg, s->nSpin, mx, mn);
      wsprintfW(text, u"inch [%d.%02d...%d.%02d]", mn / 100, (mn < 0 ? -mn : mn) % 100, mx / 100,
                (mx < 0 ? -mx : mx) % 100);
    }
    SetDlgItemTextW(hDlg, s->nRange, text);
  }
}

// Writes a side's stored margin to its edit and spin in the stored unit. Setting the text of a
// single-line edit raises EN_CHANGE, so OnEditChange runs inside this call and commits the text
// again; the unit buttons must already agree with byBindingUnit.
void ShowValue(HWND hDlg, const Side& s) {
  OEMDEV* p = Oem(hDlg);
  if (!p) return;
  if (p->byBindingUnit != 0) {
    WCHAR text[16] = {};
    FormatDecimal2(*InchField(p, s), text, 16);
    SetDlgItemTextW(hDlg, s.nEdit, text);
    SpinSetPos(hDlg, s.nSpin, *InchField(p, s));
  } else {
    SetDlgItemInt(hDlg, s.nEdit, static_cast<UINT>(static_cast<INT>(*MmField(p, s))), TRUE);
    SpinSetPos(hDlg, s.nSpin, *MmField(p, s));
  }
}

void ShowButtons(HWND hDlg) {
  OEMDEV* p = Oem(hDlg);
  if (!p) return;
  Check(hDlg, kMm, p->byBindingUnit == 0);
  Check(hDlg, kInch, p->byBindingUnit != 0);
  Check(hDlg, kSame, p->bBindingSame != 0);
  Check(hDlg, kParallel, p->nBindingMode == 0);
  Check(hDlg, kStretch, p->nBindingMode != 0);
}

// Must be called after each change of "same as front". With nDuplex 1 the back side and the "same"
// box are greyed; otherwise the back controls are open only while the back has its own margin.
void ShowEnables(HWND hDlg) {
  OEMDEV* p = Oem(hDlg);
  if (!p) return;
  if (p->nDuplex == 1) {
    for (int id : {kBackLabel, kBack.nEdit, kBack.nSpin, kBack.nRange, kSame}) EnableDlgItem(hDlg, id, FALSE);
  } else {
    // A choice the settings rules grey stays grey.
    EnableControlByRule(hDlg, static_cast<WORD>(kId), kSame, g_pFeatureControlTable, TRUE);
    for (int id : {kBackLabel, kBack.nEdit, kBack.nSpin, kBack.nRange})
      EnableDlgItem(hDlg, id, p->bBindingSame == 0);
  }
  // Runs last, so that the enabling above cannot reopen a control this call has closed.
  DetailDisableReadOnly(hDlg, Page(hDlg), kReadOnly);
}

// Stores a side's margin from its edit in the stored unit; FALSE when the text is empty or (without
// clamping) outside the range.
BOOL CommitBindingMargin(HWND hDlg, const Side& s, BOOL bClamp) {
  OEMDEV* p = Oem(hDlg);
  if (!p) return FALSE;
  WCHAR text[260] = {};
  GetDlgItemTextW(hDlg, s.nEdit, text, 260);
  // A refusal here or below leaves both stored twins untouched, so the last good margin survives.
  if (!text[0]) return FALSE;
  LONG mn = 0, mx = 0;
  MmRange(s, &mn, &mx);
  LONG mm = 0, inch = 0;
  // The stored unit decides how the text is read, not the button. OnUnit relies on this to take in
  // the old text after the button has moved.
  if (p->byBindingUnit == 0) {
    BOOL ok = FALSE;
    mm = static_cast<INT>(GetDlgItemInt(hDlg, s.nEdit, &ok, TRUE));
    inch = TenthMmToHundredthInch(mm * 10);
    if (mm < mn || mm > mx) {
      if (!bClamp) return FALSE;
      mm = mm < mn ? mn : mx;
      // The inch twin is computed again from the clamped value, so that both twins describe the
      // same margin.
      inch = TenthMmToHundredthInch(mm * 10);
    }
  } else {
    inch = ParseDecimal2(text);
    // In inches the typed value leads and the millimetre twin is rounded from it: 1.00 inch is 100
    // hundredths, 254 tenths of a millimetre, and is stored as 25 mm. The range test below uses
    // the inch limits for the same reason.
    mm = RoundTenth(HundredthInchToTenthMm(inch));
    LONG lo = 0, hi = 0;
    InchRange(s, &lo, &hi);
    if (inch < lo || inch > hi) {
      if (!bClamp) return FALSE;
      inch = inch < lo ? lo : hi;
      mm = RoundTenth(HundredthInchToTenthMm(inch));
    }
  }
  *MmField(p, s) = static_cast<SHORT>(mm);
  *InchField(p, s) = static_cast<SHORT>(inch);
  return TRUE;
}

// Uses the stored unit, as CommitBindingMargin does, so the message names the very range that
// refused the text.
void RangeMessage(HWND hDlg, const Side& s) {
  OEMDEV* p = Oem(hDlg);
  LONG mn = 0, mx = 0;
  if (p && p->byBindingUnit != 0) {
    InchRange(s, &mn, &mx);
    ShowHundredthsRangeMessage(hDlg, 41, s.nEdit, mn, mx);
  } else {
    MmRange(s, &mn, &mx);
    ShowRangeMessage(hDlg, 40, s.nEdit, mn, mx);
  }
}

// Runs for typing, for spin steps that change the text and for text set by ShowValue. It filters
// the text, moves the spin and stores the margin if it is valid.
void OnEditChange(HWND hDlg, const Side& s) {
  OEMDEV* p = Oem(hDlg);
  if (!p) return;
  WCHAR text[260] = {};
  GetDlgItemTextW(hDlg, s.nEdit, text, 260);
  LONG value = 0;
  if (MmShown(hDlg)) {
    FilterNumericEdit(hDlg, s.nEdit, text, FALSE, FALSE);
    // ParseDecimal1 yields tenths, which RoundTenth brings back to whole millimetres: "12" becomes
    // 120 and then 12.
    value = RoundTenth(ParseDecimal1(text));
  } else {
    FilterNumericEdit(hDlg, s.nEdit, text, FALSE, TRUE);
    value = ParseDecimal2(text);
  }
  // When TakeSpinEcho answers true, the spin position is left as it is; otherwise the spin follows
  // the text.
  if (!TakeSpinEcho(hDlg)) SpinSetPos(hDlg, s.nSpin, value);
  // No clamping while the user types: an empty or out-of-range text on the way to a valid one must
  // not replace the stored margin.
  CommitBindingMargin(hDlg, s, FALSE);
  // The back side follows the front while it takes the front's margin.
  if (!s.bBack && p->bBindingSame) SetDlgItemTextW(hDlg, kBack.nEdit, text);
}

void FormatShown(HWND hDlg, LONG lValue, LPWSTR pszOut, DWORD cch) {
  if (MmShown(hDlg))
    wsprintfW(pszOut, u"%d", lValue);
  else
    FormatDecimal2(lValue, pszOut, cch);
}

INT_PTR OnDeltaPos(HWND hDlg, const NMUPDOWN* pNotify) {
  return DimensionSpinStep(Page(hDlg), pNotify, FALSE,
                           [&](LONG v, LPWSTR text, DWORD cch) { FormatShown(hDlg, v, text, cch); });
}

// Switches the unit in three steps: store the old text, change the unit if the rules allow it,
// then show and store the margins again in the new unit.
void OnUnit(HWND hDlg, int nId) {
  OEMDEV* p = Oem(hDlg);
  if (!p) return;
  // The button already shows the new unit, but byBindingUnit still holds the old one, which is the
  // unit the text was typed in.
  CommitBindingMargin(hDlg, kFront, TRUE);
  CommitBindingMargin(hDlg, kBack, TRUE);
  const BYTE kept = p->byBindingUnit;
  p->byBindingUnit = MmShown(hDlg) ? 0 : 1;
  // The rules see the new unit already stored; if they refuse it, the old unit and its button come
  // back.
  if (RulesRefused(CheckPageRules(hDlg, g_hTipWnd, static_cast<WORD>(nId)))) {
    p->byBindingUnit = kept;
    Check(hDlg, kMm, kept == 0);
    Check(hDlg, kInch, kept != 0);
  }
  Hints(hDlg, kId);
  ShowRanges(hDlg);
  ShowValue(hDlg, kFront);
  ShowValue(hDlg, kBack);
  // Stores what is now shown, so the other twin follows the rounded value. Going from 0.99 inch to
  // millimetres shows 25 mm, and the inch twin becomes 0.98; switching back does not return 0.99.
  CommitBindingMargin(hDlg, kFront, TRUE);
  CommitBindingMargin(hDlg, kBack, TRUE);
  ShowValue(hDlg, kFront);
  ShowValue(hDlg, kBack);
  ShowEnables(hDlg);
}

void OnMode(HWND hDlg, int nId) {
  OEMDEV* p = Oem(hDlg);
  if (!p) return;
  const BYTE mode = Checked(hDlg, kParallel) ? 0 : 1;
  DetailDialogChange(hDlg, g_hTipWnd, static_cast<WORD>(nId), &p->nBindingMode, &mode, 1, kId);
  // The buttons are set from the stored mode, not from the click, because DetailDialogChange may
  // leave the field at its old value.
  Check(hDlg, kParallel, p->nBindingMode == 0);
  Check(hDlg, kStretch, p->nBindingMode != 0);
  ShowEnables(hDlg);
  InvalidateRect(GetDlgItem(hDlg, kPicture), nullptr, TRUE);
}

void OnSame(HWND hDlg) {
  OEMDEV* p = Oem(hDlg);
  if (!p) return;
  const BYTE same = Checked(hDlg, kSame) ? 1 : 0;
  DetailDialogChange(hDlg, g_hTipWnd, kSame, &p->bBindingSame, &same, 1, kId);
  Check(hDlg, kSame, p->bBindingSame != 0);
  // Tests the field again, since the change may have been refused. Both twins are copied, so a
  // later unit change finds the same margin on both sides; clearing the box copies nothing and the
  // back starts from its present value.
  if (p->bBindingSame) {
    p->nBindingDown = p->nBindingUp;
    p->nBindingDown_Inch = p->nBindingUp_Inch;
  }
  ShowValue(hDlg, kBack);
  ShowEnables(hDlg);
}

void OnOk(HWND hDlg) {
  OEMDEV* p = Oem(hDlg);
  if (!p) return;
  // The unit must be stored before the commits below, which read the text by it.
  p->byBindingUnit = MmShown(hDlg) ? 0 : 1;
  p->bBindingSame = Checked(hDlg, kSame) ? 1 : 0;
  // Without clamping: a bad front margin brings the range message and the dialog stays open.
  if (!CommitBindingMargin(hDlg, kFront, FALSE)) {
    RangeMessage(hDlg, kFront);
    return;
  }
  // With "same as front" the text of the back edit is not read at all, so it cannot stop OK.
  if (p->bBindingSame) {
    p->nBindingDown = p->nBindingUp;
    p->nBindingDown_Inch = p->nBindingUp_Inch;
  } else if (!CommitBindingMargin(hDlg, kBack, FALSE)) {
    RangeMessage(hDlg, kBack);
    return;
  }
  p->nBindingMode = Checked(hDlg, kParallel) ? 0 : 1;
  EndDialog(hDlg, 1);
}

void OnDefault(HWND hDlg) {
  OEMDEV* p = Oem(hDlg);
  const OEMDEV* d = Page(hDlg) ? LoadSheetDefaultOemDev(Page(hDlg)) : nullptr;
  FocusDlgItemOnce(hDlg, DETAIL_DEFAULT_BUTTON);
  if (!p || !d) return;
  p->nBindingMode = d->nBindingMode;
  p->bBindingSame = d->bBindingSame;
  p->nBindingUp = d->nBindingUp;
  p->nBindingDown = d->nBindingDown;
  // The inch twins are derived from the default millimetres; the inch fields of the defaults are
  // not used.
  p->nBindingUp_Inch = static_cast<SHORT>(TenthMmToHundredthInch(p->nBindingUp * 10));
  p->nBindingDown_Inch = static_cast<SHORT>(TenthMmToHundredthInch(p->nBindingDown * 10));
  if (p->bBindingSame) {
    p->nBindingDown = p->nBindingUp;
    p->nBindingDown_Inch = p->nBindingUp_Inch;
  }
  p->byBindingUnit = d->byBindingUnit;
  // The buttons come first because ShowValue triggers OnEditChange, which reads the unit from
  // them. With the inch button still set, a default of "5" mm would be parsed as 5.00 inch.
  ShowButtons(hDlg);
  ShowRanges(hDlg);
  ShowValue(hDlg, kFront);
  ShowValue(hDlg, kBack);
  RunRules(hDlg, g_hTipWnd);
  Hints(hDlg, kId);
  ShowEnables(hDlg);
  InvalidateRect(GetDlgItem(hDlg, kPicture), nullptr, TRUE);
}

void InitDialog(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  // Has to come before the first use of Oem and Page, which depend on the page being attached to
  // the dialog.
  Begin(hDlg, pPage, kId);
  g_hTipWnd = CreateToolWnd(hDlg);
  StoreStopIconRect(hDlg, InfoIconTable);
  DetailDialogInit(hDlg, pPage, g_hTipWnd, kId);
  OEMDEV* p = Oem(hDlg);
  if (!p) return;
  // One-sided printing: the back takes the front's margin (after the snapshot: Cancel undoes it).
  if (p->nDuplex == 1) {
    p->bBindingSame = 1;
    p->nBindingDown = p->nBindingUp;
    p->nBindingDown_Inch = p->nBindingUp_Inch;
  }
  SpinSetBuddy(hDlg, kFront.nSpin, kFront.nEdit);
  SpinSetBase(hDlg, kFront.nSpin, 10);
  SpinSetBuddy(hDlg, kBack.nSpin, kBack.nEdit);
  SpinSetBase(hDlg, kBack.nSpin, 10);
  ShowButtons(hDlg);
  ShowRanges(hDlg);
  ShowValue(hDlg, kFront);
  ShowValue(hDlg, kBack);
  ShowEnables(hDlg);
}

// The picture of the shift mode on the printed paper and its binding edge.
void DrawBindingIllustration(HWND hDlg, const DRAWITEMSTRUCT* pItem) {
  // Paper orientation and binding edge choose the base picture, and the shift mode then moves on
  // to its stretch twin.
  OEMDEV* p = Oem(hDlg);
  if (!p || !g_pCmnDevCap) return;
  const BOOL portrait = GetPaperOrientation(g_pCmnDevCap, p->nOrientation, p) == 1;
  const LONG edge = GetBindingEdge(g_pCmnDevCap, p->nOrientation, p);
  WORD image = 0;
  if (portrait) {
    if (edge == 1 || edge == 16)
      image = 1025;
    else if (edge == 6 || edge == 17)
      image = 1026;
    else if (edge == 7)
      image = 1074;
    else
      image = 1024;
  } else {
    if (edge == 2 || edge == 17)
      image = 1029;
    else if (edge == 3)
      image = 1076;
    else if (edge == 5 || edge == 16)
      image = 1028;
    else
      image = 1027;
  }
  // Stretch: the pictures after the parallel ones.
  if (p->nBindingMode != 0)
    image = image >= 1074 ? static_cast<WORD>(image + 4) : static_cast<WORD>(image + 6);
  // The 1024 group has its masks 12 further on, the 1074 group directly after each picture.
  // Portrait with edge 1 in stretch mode gives 1025, then 1031, with mask 1043; edge 7 gives 1074,
  // then 1078, with mask 1079.
  const WORD mask = image >= 1074 ? static_cast<WORD>(image + 1) : static_cast<WORD>(image + 12);
  DrawMaskedPicture(pItem, image, mask, FALSE);
}

}  // namespace

INT_PTR CALLBACK BindingMarginDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  INT_PTR hooked = 0;
  // The device hook sees every message first and can answer it in place of the code below.
  if (CallDeviceDialogHook(kId, hDlg, uMsg, wParam, lParam, &hooked)) return hooked;
  switch (uMsg) {
    case WM_INITDIALOG:
      InitDialog(hDlg, reinterpret_cast<LPPROPSHEETPAGEW>(lParam));
      return 0;
    case WM_COMMAND: {
      // Edits can send notifications before the page is attached; they are ignored until then.
      if (!Page(hDlg)) return 0;
      // The whole wParam is compared, so a button matches only with notification code 0
      // (BN_CLICKED), and the edits match only with EN_CHANGE.
      switch (wParam) {
        case IDOK:
          OnOk(hDlg);
          return 1;
        case IDCANCEL:
          return CancelDialogRestore(hDlg, Page(hDlg));
        case 9:
          return DetailDialogHelp(hDlg, 2290, u"Binding Margin Settings Dialog", kClip);
        case DETAIL_DEFAULT_BUTTON:
          OnDefault(hDlg);
          return 1;
        case kMm:
        case kInch:
          OnUnit(hDlg, static_cast<int>(wParam));
          return 1;
        case kParallel:
        case kStretch:
          OnMode(hDlg, static_cast<int>(wParam));
          return 1;
        case kSame:
          OnSame(hDlg);
          return 1;
        case MAKEWPARAM(1362, EN_CHANGE):
          OnEditChange(hDlg, kFront);
          return 1;
        case MAKEWPARAM(1365, EN_CHANGE):
          OnEditChange(hDlg, kBack);
          return 1;
        default:
          return 0;
      }
    }
    case WM_NOTIFY: {
      auto* header = reinterpret_cast<const NMHDR*>(lParam);
      if (header && header->code == UDN_DELTAPOS && Page(hDlg))
        return OnDeltaPos(hDlg, reinterpret_cast<const NMUPDOWN*>(lParam));
      return 0;
    }
    case WM_DRAWITEM: {
      auto* item = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
      if (item->CtlID == kIcon) {
        DrawStopInfoIconItem(hDlg, item);
        return 1;
      }
      if (item->CtlID == kPicture) DrawBindingIllustration(hDlg, item);
      return 0;
    }
    case WM_HELP:
    case WM_CONTEXTMENU:
      ShowDialogItemHelp(hDlg, uMsg, wParam, lParam, kHelpIds);
      return 0;
    default:
      return 0;
  }
}
