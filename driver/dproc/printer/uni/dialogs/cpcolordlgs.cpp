// The colour dialogs of the copy-protect pattern: colour, density and contrast of the copy-protect
// composition (2090) and colour and density of the stamp composition (2103). A valid value goes
// into the settings as soon as it is typed or slid; OK only checks; Cancel puts back the settings
// as the dialog found them.
#include <commctrl.h>

#include <cstring>

#include "dialogs/detailframe.h"
#include "dialogs/itemdrawing.h"
#include "dialogs/layoutdlgshared.h"
#include "dialogstrings.h"
#include "framework/controlhelpers.h"
#include "framework/controlwrappers.h"
#include "framework/dialoglaunch.h"
#include "framework/dialogstate.h"
#include "framework/helpsupport.h"
#include "framework/numtext.h"
#include "messagetables.h"
#include "modeldata/optiontables.h"
#include "overlay/copyprotectdlgs.h"
#include "overlay/copyprotectlists.h"
#include "pages/overlaypage.h"
#include "settings/devcaps.h"
#include "settings/editfields.h"
#include "settings/engine.h"
#include "settings/sheetdefaults.h"
#include "sheetcontext/sheetaccess.h"
#include "startup.h"

using namespace layoutdlg;

namespace {

// Runs two colour dialogs with one set of functions, told apart by a constant ColourDialog record
// that each dialog procedure hands to Proc. Init keeps a copy of the settings, fixes the value
// ranges and shows the values; after that, edits, spins and trackbars feed each other, with OnEdit
// as the one place where a typed or slid number is stored. The open functions pass the property
// page in and hand back 1 for OK or 2 for Cancel. Density ranges are shared by later openings of
// the same dialog, while the copy and the tooltip window belong to one window.
#define NO_HELP 0xFFFFFFFFu
constexpr int kDefault = 1032, kContrastMin = -2, kContrastMax = 2;

// What sets the two dialogs apart.
struct ColourDialog {
  // Both records below are filled by position, so a new field needs its value at the same place in
  // each.
  LONG lId;
  const char* pszColourList;
  // nLight and nDark label the low and high ends of the density trackbar, and nZero is centred on
  // its thumb while Init runs.
  int nColourLabel, nColour, nDensityLabel, nTrack, nEdit, nSpin, nLight, nZero, nDark;
  LONG lRuleControl;  // the control the settings rules know the colour by
  const char* pszLightKey;
  const char* pszDarkKey;
  const int* pLocked;
  size_t nLocked;
  const DWORD* pHelp;
  DWORD dwHelpTopic;
};

// Switched off when the document settings may not be edited. OK and Cancel are not listed, so the
// dialog can still be closed; a new input control has to be added here to be locked.
const int kLocked2090[] = {2091, 2092, 2093, 2094, 2095, 2096, 2097,    2098,
                           2099, 2100, 2101, 2102, 2120, 2121, kDefault};
const int kLocked2103[] = {2104, 2105, 2106, 2108, 2109, 2110, 2111, 2112, kDefault};
const DWORD kHelp2090[] = {UCOPY_CADJUST_DLG_ID,
                           5800,
                           2091,
                           4932,
                           2092,
                           4932,
                           2093,
                           5810,
                           2094,
                           5810,
                           2095,
                           5810,
                           2096,
                           5810,
                           2097,
                           5810,
                           2098,
                           5810,
                           2099,
                           5820,
                           2100,
                           5820,
                           2101,
                           5820,
                           2102,
                           5820,
                           2120,
                           5820,
                           2121,
                           5820,
                           kDefault,
                           9510,
                           1069,
                           NO_HELP,
                           0,
                           0};
const DWORD kHelp2103[] = {PSP_CADJUST_DLG_ID,
                           5850,
                           2104,
                           4972,
                           2105,
                           4972,
                           2106,
                           5860,
                           2108,
                           5860,
                           2109,
                           5860,
                           2110,
                           5860,
                           2111,
                           5860,
                           2112,
                           5860,
                           kDefault,
                           9510,
                           1069,
                           NO_HELP,
                           0,
                           0};

// The rule control is 2157, the colour combo's id on the method page, and not this dialog's own
// 2092. The stamp dialog needs no such difference, as its combo is 2105 in both places.
const ColourDialog kCp = {UCOPY_CADJUST_DLG_ID,
                          "CPE_CP_Color",
                          2091,
                          2092,
                          2093,
                          2094,
                          2095,
                          2096,
                          2097,
                          2568,
                          2098,
                          2157,
                          "CPE_CP_Density_Light",
                          "CPE_CP_Density_Dark",
                          kLocked2090,
                          sizeof kLocked2090 / sizeof kLocked2090[0],
                          kHelp2090,
                          5800};
const ColourDialog kSs = {PSP_CADJUST_DLG_ID,
                          "CPE_SS_Color",
                          2104,
                          2105,
                          2106,
                          2108,
                          2109,
                          2110,
                          2111,
                          2570,
                          2112,
                          2105,
                          "CPE_SS_Density_Light",
                          "CPE_SS_Density_Dark",
                          kLocked2103,
                          sizeof kLocked2103 / sizeof kLocked2103[0],
                          kHelp2103,
                          5850};

// Each open dialog's own data: the settings as it found them, for Cancel, and its tooltip window.
struct ColourDialogState {
  // The whole record is kept, so Cancel restores every field and not only those this dialog edits.
  OEMDEV snapshot;
  HWND hTip;
};

// The density ranges of the two dialogs are the model's: they keep its range once they took it.
LONG g_CpDensityMin = -1, g_CpDensityMax = 1;
LONG g_SsDensityMin = -1, g_SsDensityMax = 1;

bool IsCp(const ColourDialog& d) {
  return d.lId == UCOPY_CADJUST_DLG_ID;
}
// Returned by reference because Init stores the model's bounds through it.
LONG& DensityMin(const ColourDialog& d) {
  return IsCp(d) ? g_CpDensityMin : g_SsDensityMin;
}
LONG& DensityMax(const ColourDialog& d) {
  return IsCp(d) ? g_CpDensityMax : g_SsDensityMax;
}
// Null when the window has no state; the rules are then checked without a tooltip window.
HWND Tip(HWND hDlg) {
  const ColourDialogState* state = FindDialogState<ColourDialogState>(hDlg);
  return state ? state->hTip : nullptr;
}

// The composition's fields (16-bit, copied out of the packed record).
SHORT GetShort(const SHORT* pField) {
  SHORT v;
  // Copied byte by byte because a field of a packed record may lie at an address where a 16-bit
  // read is not allowed.
  std::memcpy(&v, pField, sizeof v);
  return v;
}
void PutShort(SHORT* pField, LONG v) {
  const SHORT s = static_cast<SHORT>(v);
  std::memcpy(pField, &s, sizeof s);
}
SHORT* ColourField(const ColourDialog& d, OEMDEV* p) {
  return IsCp(d) ? &p->nCPE_CP_Color : &p->nCPE_SS_Color;
}
SHORT* DensityField(const ColourDialog& d, OEMDEV* p) {
  return IsCp(d) ? &p->nCPE_CP_Density : &p->nCPE_SS_Density;
}

// The whole number an edit holds, when it is one (an optional minus sign and at most 9 digits).
BOOL EditValue(HWND hDlg, int nEdit, LONG* pValue) {
  // The text stays empty when nothing can be read, which the check after the sign turns into
  // FALSE.
  WCHAR text[64] = {};
  GetDlgItemTextW(hDlg, nEdit, text, 64);
  const WCHAR* q = text;
  const bool negative = *q == u'-';
  if (negative) ++q;
  // An empty edit and a lone minus sign are not numbers, which matters because both occur while
  // the user is still typing.
  if (!*q) return FALSE;
  LONG v = 0;
  for (int digits = 0; *q; ++q) {
    // Nine digits reach at most 999,999,999, which fits a LONG, so the sum below cannot overflow.
    // For \"-12\", v goes 1, then 12, and the sign makes it -12. Leading zeros count as digits
    // too.
    if (*q < u'0' || *q > u'9' || ++digits > 9) return FALSE;
    v = v * 10 + (*q - u'0');
  }
  *pValue = negative ? -v : v;
  return TRUE;
}
BOOL EditValueIn(HWND hDlg, int nEdit, LONG lMin, LONG lMax, LONG* pValue) {
  LONG v = 0;
  // The caller's value is written only when the number is whole and in range; both bounds are
  // allowed values.
  if (!EditValue(hDlg, nEdit, &v) || v < lMin || v > lMax) return FALSE;
  *pValue = v;
  return TRUE;
}

// Only switches controls off, so it can run after any change without undoing an earlier lock.
void ApplyEnableRules(HWND hDlg, const ColourDialog& d) {
  LPPROPSHEETPAGEW page = Page(hDlg);
  if (!page) return;
  if (!CanEditDocSettings(page))
    for (size_t i = 0; i < d.nLocked; ++i) EnableDlgItem(hDlg, d.pLocked[i], FALSE);
  // A mono driver loses the choice of colour only; density, and contrast where there is one, stay
  // usable.
  if (IsMonoDriver(GetSheetPrinter(page), GetSheetPrinterName(page))) {
    EnableDlgItem(hDlg, d.nColourLabel, FALSE);
    EnableDlgItem(hDlg, d.nColour, FALSE);
  }
}

void FillColours(HWND hDlg, const ColourDialog& d) {
  ComboResetContent(hDlg, d.nColour);
  // The list ends at the first row with an empty keyword. The combo keeps pointers to the rows
  // themselves, so they must stay in place as long as the dialog is open.
  for (OptionEntry* row = GetCopyProtectOptionList(d.pszColourList); row && row->szKeyword[0]; ++row) {
    WCHAR name[OPTION_NAME_SIZE];
    std::memcpy(name, row->szName, sizeof name);
    // The name may fill its array without a terminator, so the copy is closed by hand before it
    // goes to the combo.
    name[OPTION_NAME_SIZE - 1] = 0;
    // The row is attached at the index the combo returns, not at a running count, because a sorted
    // combo may insert the name elsewhere. A negative index means the combo took no more, and the
    // fill stops.
    const LRESULT at = ComboAddString(hDlg, d.nColour, name);
    if (at < 0) break;
    ComboSetItemData(hDlg, d.nColour, static_cast<LONG>(at), reinterpret_cast<LONG_PTR>(row));
  }
}

void SelectColour(HWND hDlg, const ColourDialog& d, LONG lColour) {
  ComboSelectRowByValue(hDlg, d.nColour, lColour);
}

// The values of the settings in the controls (the edits' change handlers move the trackbars).
void ShowValues(HWND hDlg, const ColourDialog& d) {
  OEMDEV* p = Oem(hDlg);
  if (!p) return;
  SelectColour(hDlg, d, GetShort(ColourField(d, p)));
  // Read before the controls are touched: setting the edit raises EN_CHANGE, and OnEdit then
  // writes to the settings.
  const LONG density = GetShort(DensityField(d, p));
  SpinSetPos32(hDlg, d.nSpin, density);
  // A stored density outside the range is shown as it is, but OnEdit rejects it, so the trackbar
  // does not follow and OK refuses it until it is corrected.
  SetDlgItemInt(hDlg, d.nEdit, static_cast<UINT>(density), TRUE);
  if (IsCp(d)) {
    const LONG contrast = GetShort(&p->nCPE_CP_Contrast);
    SpinSetPos(hDlg, 2102, contrast);
    SetDlgItemInt(hDlg, 2101, static_cast<UINT>(contrast), TRUE);
  }
}

void Init(HWND hDlg, LPPROPSHEETPAGEW pPage, const ColourDialog& d) {
  Begin(hDlg, pPage, d.lId);
  if (ColourDialogState* state = MakeDialogState<ColourDialogState>(hDlg)) {
    state->hTip = CreateToolWnd(hDlg);
    // The copy has to be made before ShowValues, whose changes to the edits already write into the
    // settings.
    if (const OEMDEV* p = Oem(hDlg)) std::memcpy(&state->snapshot, p, sizeof(OEMDEV));
  }
  FillColours(hDlg, d);
  const EditFieldRule* rule = FindEditFieldRule(d.nEdit);
  // The model's range is taken only when it has both bounds. Otherwise the range from an earlier
  // opening stays, or -1 to 1 if there was none.
  if (rule && rule->lMinValue != EDIT_NO_BOUND && rule->lMaxValue != EDIT_NO_BOUND) {
    DensityMin(d) = rule->lMinValue;
    DensityMax(d) = rule->lMaxValue;
  }
  // Ranges are settled before ShowValues, because OnEdit tests the shown number against them and
  // would otherwise judge it by old bounds.
  const LONG lo = DensityMin(d), hi = DensityMax(d);
  // Room for a sign and one digit, or for two digits. The limit holds for typing only, not for
  // text set by the program.
  EditLimitText(hDlg, d.nEdit, 2);
  SendDlgItemMessageW(hDlg, d.nSpin, UDM_SETBASE, 10, 0);
  // The spin helpers are given the upper bound first and the trackbar helpers the lower bound
  // first; keep each order when changing a range.
  SpinSetRange32(hDlg, d.nSpin, hi, lo);
  TrackSetRange(hDlg, d.nTrack, lo, hi);
  const DispStringRow* rows = FindDialogDispStrings(d.lId);
  SetValueLabelText(hDlg, 0, d.pszLightKey, static_cast<LONG>(std::strlen(d.pszLightKey)), rows, lo, d.nLight,
                    TRUE);
  SetValueLabelText(hDlg, 0, d.pszDarkKey, static_cast<LONG>(std::strlen(d.pszDarkKey)), rows, hi, d.nDark,
                    FALSE);
  // Done after the range is set and before ShowValues moves the thumb; later, the label would land
  // under the stored density instead.
  CenterLabelOnThumb(hDlg, 0, d.nTrack, d.nZero);
  if (IsCp(d)) {
    EditLimitText(hDlg, 2101, 2);
    SendDlgItemMessageW(hDlg, 2102, UDM_SETBASE, 10, 0);
    SpinSetRange(hDlg, 2102, kContrastMax, kContrastMin);
    TrackSetRange(hDlg, 2100, kContrastMin, kContrastMax);
  }
  ShowValues(hDlg, d);
  ApplyEnableRules(hDlg, d);
}

void OnColour(HWND hDlg, const ColourDialog& d) {
  OEMDEV* p = Oem(hDlg);
  if (!p) return;
  const LONG kept = GetShort(ColourField(d, p));
  LONG v = 0;
  if (ComboGetSelectedRowValue(hDlg, d.nColour, &v)) {
    // Stored before the check, since CheckPageRules gets only a control id and has to find the new
    // colour in the settings. Going from 1 to 6, a refusal puts 1 back and selects its row again.
    PutShort(ColourField(d, p), v & 0xFF);
    if (RulesRefused(CheckPageRules(hDlg, Tip(hDlg), static_cast<WORD>(d.lRuleControl)))) {
      PutShort(ColourField(d, p), kept & 0xFF);
      SelectColour(hDlg, d, kept & 0xFF);
    }
  }
  ApplyEnableRules(hDlg, d);
}

// A change of a numeric edit: cut at the first character that is not a digit or minus sign; a
// whole number within the range is stored and moves the trackbar.
void OnEdit(HWND hDlg, int nEdit, int nTrack, LONG lMin, LONG lMax, SHORT* pField) {
  WCHAR text[64] = {};
  GetDlgItemTextW(hDlg, nEdit, text, 64);
  FilterNumericEdit(hDlg, nEdit, text, TRUE, FALSE);
  LONG v = 0;
  // The edit is read again here because the filter may have shortened its text. With a range of -1
  // to 1, a typed 5 or a lone minus sign leaves the last good value in the settings; OK catches it
  // later. A null field means there are no settings to write to.
  if (!pField || !EditValueIn(hDlg, nEdit, lMin, lMax, &v)) return;
  PutShort(pField, v);
  // Moving a trackbar by message sends no WM_HSCROLL, so this does not come back through OnScroll.
  TrackSetPos(hDlg, nTrack, v);
}

// Carries a slid value to the settings by way of the edit: the spin takes the position and passes
// it to its edit, then OnEdit reads, checks and stores it just like a typed number.
void OnScroll(HWND hDlg, const ColourDialog& d, HWND hTrack) {
  OEMDEV* p = Oem(hDlg);
  if (!p || !hTrack) return;
  // The control is asked for its position because WM_HSCROLL carries one only for thumb movements,
  // not for arrow keys or clicks in the channel.
  const LONG pos = static_cast<LONG>(SendMessageW(hTrack, TBM_GETPOS, 0, 0));
  if (hTrack == GetDlgItem(hDlg, d.nTrack)) {
    SpinSetPos32(hDlg, d.nSpin, pos);
    OnEdit(hDlg, d.nEdit, d.nTrack, DensityMin(d), DensityMax(d), DensityField(d, p));
  } else if (IsCp(d) && hTrack == GetDlgItem(hDlg, 2100)) {
    SpinSetPos(hDlg, 2102, pos);
    OnEdit(hDlg, 2101, 2100, kContrastMin, kContrastMax, &p->nCPE_CP_Contrast);
  }
}

// A value out of its range: the model's warning (when it has one) and the focus on the edit.
void RefuseValue(HWND hDlg, int nEdit, LONG lMessage, LONG lMin, LONG lMax) {
  if (HasMessageText(lMessage)) ShowMessageById(hDlg, 1, 2, lMessage, MB_ICONWARNING, lMin, lMax);
  FocusDlgItem(hDlg, nEdit);
}

// Tests what the controls show, not the settings: after a bad entry the settings still hold the
// last good value while the edit shows the wrong one. The first failure gets the focus and keeps
// the dialog open, and nothing is stored here.
void OnOk(HWND hDlg, const ColourDialog& d) {
  LONG v = 0;
  if (ComboGetCurSel(hDlg, d.nColour) < 0) {
    FocusDlgItem(hDlg, d.nColour);
    return;
  }
  if (!EditValueIn(hDlg, d.nEdit, DensityMin(d), DensityMax(d), &v)) {
    RefuseValue(hDlg, d.nEdit, 94, DensityMin(d), DensityMax(d));
    return;
  }
  if (IsCp(d) && !EditValueIn(hDlg, 2101, kContrastMin, kContrastMax, &v)) {
    RefuseValue(hDlg, 2101, 95, kContrastMin, kContrastMax);
    return;
  }
  EndDialog(hDlg, 1);
}

void OnCancel(HWND hDlg, const ColourDialog&) {
  const ColourDialogState* state = FindDialogState<ColourDialogState>(hDlg);
  // Put back before the dialog ends, so the caller sees the old settings as soon as the call
  // returns. This also takes back a press of Default, which leaves the copy alone.
  if (OEMDEV* p = Oem(hDlg); p && state) std::memcpy(p, &state->snapshot, sizeof(OEMDEV));
  EndDialog(hDlg, 2);
}

void OnDefault(HWND hDlg, const ColourDialog& d) {
  FocusDlgItemOnce(hDlg, kDefault);
  OEMDEV* p = Oem(hDlg);
  OEMDEV* def = Page(hDlg) ? LoadSheetDefaultOemDev(Page(hDlg)) : nullptr;
  // Settings and defaults must both be there before the first field is written, so no partial set
  // of defaults is left behind.
  if (!p || !def) return;
  PutShort(ColourField(d, p), GetShort(ColourField(d, def)));
  PutShort(DensityField(d, p), GetShort(DensityField(d, def)));
  if (IsCp(d)) PutShort(&p->nCPE_CP_Contrast, GetShort(&def->nCPE_CP_Contrast));
  // Setting the edits brings the trackbars along through OnEdit, so they need no call of their
  // own.
  ShowValues(hDlg, d);
  ApplyEnableRules(hDlg, d);
}

INT_PTR Proc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam, const ColourDialog& d) {
  // Freed ahead of the hook, because a hook that handles this message would return before any
  // later clean-up. WM_NCDESTROY is the last message a window gets, so nothing needs the state
  // afterwards.
  if (uMsg == WM_NCDESTROY) FreeDialogState<ColourDialogState>(hDlg);
  INT_PTR hooked = 0;
  if (CallDeviceDialogHook(d.lId, hDlg, uMsg, wParam, lParam, &hooked)) return hooked;
  switch (uMsg) {
    case WM_INITDIALOG:
      Init(hDlg, reinterpret_cast<LPPROPSHEETPAGEW>(lParam), d);
      return 0;
    case WM_MEASUREITEM: {
      auto* m = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
      // The height can be asked for before WM_INITDIALOG, so only the dialog's constant record is
      // used here.
      if (static_cast<int>(m->CtlID) != d.nColour) return 0;
      m->itemHeight = 20;
      return 1;
    }
    case WM_DRAWITEM: {
      auto* item = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
      if (static_cast<int>(item->CtlID) != d.nColour) return 0;
      if (IsCp(d))
        DrawUCopyColorItem(hDlg, item);
      else
        DrawColorSwatchItem(hDlg, item);
      return 1;
    }
    case WM_HSCROLL:
      if (Page(hDlg)) OnScroll(hDlg, d, reinterpret_cast<HWND>(lParam));
      return 0;
    case WM_HELP:
    case WM_CONTEXTMENU:
      ShowDialogItemHelp(hDlg, uMsg, wParam, lParam, d.pHelp);
      return 0;
    case WM_COMMAND: {
      // Controls can send notifications while the dialog is still being built; until Init has
      // stored the page they are dropped.
      if (!Page(hDlg)) return 0;
      OEMDEV* p = Oem(hDlg);
      const int id = LOWORD(wParam), code = HIWORD(wParam);
      if (id == d.nColour && code == CBN_SELENDOK) {
        OnColour(hDlg, d);
        return 1;
      }
      if (code == EN_CHANGE && id == d.nEdit) {
        // Without settings the field is null: the text is still filtered, but nothing is stored.
        OnEdit(hDlg, d.nEdit, d.nTrack, DensityMin(d), DensityMax(d), p ? DensityField(d, p) : nullptr);
        return 1;
      }
      if (code == EN_CHANGE && IsCp(d) && id == 2101) {
        OnEdit(hDlg, 2101, 2100, kContrastMin, kContrastMax, p ? &p->nCPE_CP_Contrast : nullptr);
        return 1;
      }
      // Button clicks have code 0, and so do the OK and Cancel commands that Enter and Esc
      // produce, so the keys take the same paths as the buttons.
      if (code != BN_CLICKED) return 0;
      switch (id) {
        case IDOK:
          OnOk(hDlg, d);
          return 1;
        case IDCANCEL:
          OnCancel(hDlg, d);
          return 1;
        case kDefault:
          OnDefault(hDlg, d);
          return 1;
        case 9:
          ShowHelp(hDlg, HELP_CONTEXT, d.dwHelpTopic);
          return 1;
        default:
          return 0;
      }
    }
    default:
      return 0;
  }
}

}  // namespace

void DrawUCopyColorItem(HWND, const DRAWITEMSTRUCT* pItem) {
  DrawOptionRow(pItem, [](const DRAWITEMSTRUCT* item, const OptionEntry* row, const WCHAR* name) {
    // The swatch is drawn for a rule-disabled row too, with the row's icon passed along;
    // DrawStampColorItem on the method page shows the icon in place of the swatch.
    DrawOwnerItemBitmap(item, row->bRuleDisabled ? row->wIconId : 0, GetColorSwatchId(row->nValue),
                        SWATCH_MASK_ID, 0, name, 16, 16);
  });
}

// Windows calls a dialog procedure with four fixed arguments, so each dialog has its own thin
// procedure to add its record.
INT_PTR CALLBACK UCopyCAdjustDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  return Proc(hDlg, uMsg, wParam, lParam, kCp);
}

INT_PTR CALLBACK PspCAdjustDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  return Proc(hDlg, uMsg, wParam, lParam, kSs);
}

// The page travels as the dialog's start parameter and reaches Init through WM_INITDIALOG. The
// caller acts on a result of 1 only, so OnOk must go on ending the dialog with that value.
INT_PTR OpenUCopyCAdjustDlg(HWND hOwner, LPPROPSHEETPAGEW pPage) {
  return MyDialogBox(GetDlgResInst(), hOwner, UCOPY_CADJUST_DLG_ID, UCopyCAdjustDlgProc,
                     reinterpret_cast<LPARAM>(pPage));
}

INT_PTR OpenPspCAdjustDlg(HWND hOwner, LPPROPSHEETPAGEW pPage) {
  return MyDialogBox(GetDlgResInst(), hOwner, PSP_CADJUST_DLG_ID, PspCAdjustDlgProc,
                     reinterpret_cast<LPARAM>(pPage));
}
