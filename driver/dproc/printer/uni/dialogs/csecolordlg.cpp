// The colour, density and contrast dialog (template 216) of the copy-protect pattern, opened from
// the pattern details page. The controls write the working settings as they change; density and
// contrast each have a slider, an edit field and a spin button kept in step. Cancel puts back the
// copy of the settings taken when the dialog opened.
#include <commctrl.h>

#include <cstring>
#include <initializer_list>

#include "dialogs/cseeditdlg.h"
#include "dialogs/detailframe.h"
#include "dialogs/layoutdlgshared.h"
#include "dialogstrings.h"
#include "dispstrings.h"
#include "framework/controlhelpers.h"
#include "framework/controlwrappers.h"
#include "framework/dialoglaunch.h"
#include "framework/helpsupport.h"
#include "framework/numtext.h"
#include "messagetables.h"
#include "modeldata/optionrows.h"
#include "modeldata/optiontables.h"
#include "overlay/copyprotectdlgs.h"
#include "pages/overlaypage.h"
#include "settings/devcaps.h"
#include "settings/editfields.h"
#include "settings/engine.h"
#include "settings/hintline.h"
#include "settings/infoicons.h"
#include "settings/sheetdefaults.h"
#include "sheetcontext/sheetaccess.h"
#include "startup.h"

namespace {

// Edits three 16-bit fields of the sheet's OEMDEV: colour, density and contrast. OnInit stores the
// page in the window, takes the snapshot, sets the ranges and then shows the values. A slider
// moves its spin button and the number is read back from the edit; a change in the edit is parsed,
// range checked, stored and passed on to the slider. OK validates the enabled fields again and
// ends with 1, while Cancel copies the snapshot back and ends with 2. The density range and the
// snapshot are file-wide state, so they serve one open dialog at a time.
constexpr int kColourLabel = 3211, kColour = 3212, kDensityIcon = 3213, kDensityLabel = 3214;
constexpr int kDensitySlider = 3215, kDensity = 3216, kDensitySpin = 3217, kDensityZero = 3218;
constexpr int kDensityLight = 3219, kDensityDark = 3220, kContrastIcon = 3221, kContrastLabel = 3222;
constexpr int kContrastSlider = 3223, kContrast = 3224, kContrastSpin = 3225, kContrastMin = 3226;
constexpr int kContrastZero = 3227, kContrastMax = 3228, kDefault = 1032;
constexpr int kRuleColourControl = 3200;  // the rules bind the colour to the details page's combo
// The contrast range is fixed, unlike the density range, which OnInit may take from the edit field
// rules.
constexpr LONG kContrastLow = -2, kContrastHigh = 2;
constexpr LONG kWarnCaption = 1, kWarnText = 2, kDensityWarn = 94, kContrastWarn = 95;
constexpr BYTE kRepeatableStamp = 4;

// These bounds hold until OnInit finds a rule with both limits. A range once taken stays after the
// dialog closes and is what GetCseDensityMin and GetCseDensityMax then report.
LONG CseDensityMin = -1;
LONG CseDensityMax = 1;
// The whole OEMDEV is kept, not just the three edited fields, so Cancel also undoes anything else
// written to it while the dialog was open.
OEMDEV CseColorSnapshot;
HWND g_hColourTip = nullptr;

#define NO_HELP 0xFFFFFFFFu
const DWORD kHelpIds[] = {kColourLabel,
                          4933,
                          kColour,
                          4933,
                          kDensityLabel,
                          5811,
                          kDensitySlider,
                          5811,
                          kDensity,
                          5811,
                          kDensitySpin,
                          5811,
                          kDensityLight,
                          5811,
                          kDensityDark,
                          5811,
                          kContrastLabel,
                          5821,
                          kContrastSlider,
                          5821,
                          kContrast,
                          5821,
                          kContrastSpin,
                          5821,
                          kContrastMin,
                          5821,
                          kContrastMax,
                          5821,
                          1069,
                          NO_HELP,
                          kDefault,
                          9510,
                          0,
                          0};

// The pointer is null until OnInit has stored it. Messages that arrive earlier therefore find no
// page, and Oem gives null for them too.
LPPROPSHEETPAGEW Page(HWND hDlg) {
  return reinterpret_cast<LPPROPSHEETPAGEW>(GetWindowLongPtrW(hDlg, DWLP_USER));
}
OEMDEV* Oem(HWND hDlg) {
  LPPROPSHEETPAGEW page = Page(hDlg);
  return page ? GetSheetOemDev(page) : nullptr;
}

// Copying the bytes works at whatever alignment the field has inside OEMDEV; a plain SHORT access
// would need an even address.
SHORT Get16(const SHORT* p) {
  SHORT v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
// The value is cut to 16 bits without a check. The callers pass either a number already held to
// its range or a single byte.
void Set16(SHORT* p, LONG v) {
  const SHORT s = static_cast<SHORT>(v);
  std::memcpy(p, &s, sizeof s);
}

// The edit's text as a signed decimal number: an optional minus sign and at least one digit.
BOOL ParseSigned(HWND hDlg, int nId, LONG* pValue) {
  // The buffer starts zeroed, so a failed read looks like an empty field and is rejected below.
  WCHAR text[64] = {};
  GetDlgItemTextW(hDlg, nId, text, 64);
  const WCHAR* s = text;
  const bool negative = *s == u'-';
  if (negative) ++s;
  // Rejects an empty field and a lone minus sign, which is what the edit holds while a negative
  // number is being typed.
  if (!*s) return FALSE;
  LONG v = 0;
  for (; *s; ++s) {
    if (*s < u'0' || *s > u'9') return FALSE;
    // Tested before the multiplication: v is at most 100000 here, so the next value is at most
    // 1000009 and cannot overflow a LONG.
    if (v > 100000) return FALSE;
    v = v * 10 + (*s - u'0');
  }
  *pValue = negative ? -v : v;
  return TRUE;
}

// Stores the number only when it parses and lies within the range; otherwise the field keeps its
// last good value and the caller gets FALSE. With the range -1 to 1, "-1" is stored and "2" is
// refused.
BOOL ReadDensity(HWND hDlg) {
  LONG v = 0;
  OEMDEV* p = Oem(hDlg);
  if (!p || !ParseSigned(hDlg, kDensity, &v) || v < CseDensityMin || v > CseDensityMax) return FALSE;
  Set16(&p->nCPE_CP_Density, v);
  return TRUE;
}

BOOL ReadContrast(HWND hDlg) {
  LONG v = 0;
  OEMDEV* p = Oem(hDlg);
  if (!p || !ParseSigned(hDlg, kContrast, &v) || v < kContrastLow || v > kContrastHigh) return FALSE;
  Set16(&p->nCPE_CP_Contrast, v);
  return TRUE;
}

// The item data point at the table's own rows, not at copies, so the table has to outlive the
// combo's contents. A missing table leaves the list empty.
void FillColours(HWND hDlg) {
  ComboResetContent(hDlg, kColour);
  const BuiltInOptionTable* t = FindBuiltInOptionTable("CSE_CP_Color");
  for (DWORD i = 0, n = t ? CountOptionRows(t) : 0; i < n; ++i) {
    OptionEntry* row = OptionTableRow(t, i);
    WCHAR name[OPTION_NAME_SIZE];
    std::memcpy(name, row->szName, sizeof name);
    // Ends the name even when it fills the whole array of the row.
    name[OPTION_NAME_SIZE - 1] = 0;
    const LRESULT at = ComboAddString(hDlg, kColour, name);
    // CB_ERR and CB_ERRSPACE are both negative; filling stops there, so no item data go to a row
    // that was not added.
    if (at < 0) break;
    ComboSetItemData(hDlg, kColour, static_cast<LONG>(at), reinterpret_cast<LONG_PTR>(row));
  }
}

void SelectColour(HWND hDlg) {
  if (const OEMDEV* p = Oem(hDlg)) ComboSelectRowByValue(hDlg, kColour, Get16(&p->nCPE_CP_Color));
}

// Density and contrast into their edits and spins; the edits' change handling moves the sliders.
void ShowNumbers(HWND hDlg) {
  const OEMDEV* p = Oem(hDlg);
  if (!p) return;
  // Both values are read before the first edit is written, because SetDlgItemInt raises EN_CHANGE
  // and OnNumberTyped then stores into these same settings.
  const LONG d = Get16(&p->nCPE_CP_Density), c = Get16(&p->nCPE_CP_Contrast);
  // The cast keeps the bits and TRUE asks for a signed reading: -1 is passed as 0xFFFFFFFF and
  // shown as "-1".
  SetDlgItemInt(hDlg, kDensity, static_cast<UINT>(d), TRUE);
  SpinSetPos32(hDlg, kDensitySpin, d);
  SetDlgItemInt(hDlg, kContrast, static_cast<UINT>(c), TRUE);
  SpinSetPos(hDlg, kContrastSpin, c);
}

// These steps add up: each can only disable, and nothing here enables a control again, so their
// order does not matter.
void ApplyEnableRules(HWND hDlg) {
  const OEMDEV* p = Oem(hDlg);
  LPPROPSHEETPAGEW page = Page(hDlg);
  if (!p || !page) return;
  // The loop relies on the contrast ids being consecutive, 3222 to 3228: label, slider, edit, spin
  // and the three scale labels. A new control numbered in between would be greyed with them.
  if (p->nCSE_CopyProtectOp == kRepeatableStamp)
    for (int id = kContrastLabel; id <= kContrastMax; ++id) EnableDlgItem(hDlg, id, FALSE);
  if (!CanEditDocSettings(page))
    for (int id : {kColourLabel, kColour, kDensityLabel, kDensitySlider, kDensity, kDensitySpin,
                   kDensityLight, kDensityZero, kDensityDark, kContrastLabel, kContrastSlider, kContrast,
                   kContrastSpin, kContrastMin, kContrastZero, kContrastMax, kDefault})
      EnableDlgItem(hDlg, id, FALSE);
  if (IsMonoDriver(GetSheetPrinter(page), GetSheetPrinterName(page)))
    for (int id : {kColourLabel, kColour}) EnableDlgItem(hDlg, id, FALSE);
}

void OnInit(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  // Has to come before any use of Oem or Page, which read the pointer back from the window.
  SetWindowLongPtrW(hDlg, DWLP_USER, reinterpret_cast<LONG_PTR>(pPage));
  if (GetWindowLongPtrW(hDlg, GWLP_ID) == 0) SetWindowLongPtrW(hDlg, GWLP_ID, CSE_COLOR_DLG_ID);
  StoreStopIconRect(hDlg, InfoIconTable);
  ReplaceDlgDispStringCmnItem(hDlg, g_CommonDispStrings, CSE_COLOR_DLG_ID, pPage);
  const DispStringRow* rows = FindDialogDispStringsBySection("Dlg_CSE_CP_ColorSetting");
  if (rows) ReplaceDlgDispString(hDlg, rows);
  // Created ahead of the rules check, which is given the tooltip window.
  g_hColourTip = layoutdlg::CreateToolWnd(hDlg);
  CheckPageRules(hDlg, g_hColourTip);
  // Taken after the rules check and before any control can write, so Cancel returns to the
  // settings as that check left them.
  if (const OEMDEV* p = Oem(hDlg)) std::memcpy(&CseColorSnapshot, p, sizeof CseColorSnapshot);
  FillColours(hDlg);
  const EditFieldRule* rule = FindEditFieldRule(kDensity);
  // Both limits must be present. If one is EDIT_NO_BOUND the other is ignored too, and the range
  // in force stays.
  if (rule && rule->lMinValue != EDIT_NO_BOUND && rule->lMaxValue != EDIT_NO_BOUND) {
    CseDensityMin = rule->lMinValue;
    CseDensityMax = rule->lMaxValue;
  }
  // Two characters leave room for a sign and one digit, as in "-1". The limit holds for typing,
  // not for text set by the program.
  EditLimitText(hDlg, kDensity, 2);
  SpinSetBase(hDlg, kDensitySpin, 10);
  // The 32-bit message takes the low bound in wParam and the high bound in lParam, both signed.
  SendDlgItemMessageW(hDlg, kDensitySpin, UDM_SETRANGE32, static_cast<WPARAM>(CseDensityMin),
                      static_cast<LPARAM>(CseDensityMax));
  TrackSetRange(hDlg, kDensitySlider, CseDensityMin, CseDensityMax);
  SetValueLabelText(hDlg, 0, "CSE_CP_Density_Light", 20, rows, CseDensityMin, kDensityLight, TRUE);
  SetValueLabelText(hDlg, 0, "CSE_CP_Density_Dark", 19, rows, CseDensityMax, kDensityDark, FALSE);
  CenterLabelOnThumb(hDlg, 0, kDensitySlider, kDensityZero);
  EditLimitText(hDlg, kContrast, 2);
  SpinSetBase(hDlg, kContrastSpin, 10);
  // The upper bound goes first here, while TrackSetRange on the next line takes the lower one
  // first.
  SpinSetRange(hDlg, kContrastSpin, kContrastHigh, kContrastLow);
  TrackSetRange(hDlg, kContrastSlider, kContrastLow, kContrastHigh);
  SelectColour(hDlg);
  // Comes after the ranges are set, since spin buttons and sliders hold a position to the range
  // they have at that moment.
  ShowNumbers(hDlg);
  ApplyEnableRules(hDlg);
}

// The new colour is written before the rules are asked, as they are given the control id and not
// the value. With no row selected the field stays as it is, but the check still runs.
void OnColourChange(HWND hDlg) {
  OEMDEV* p = Oem(hDlg);
  if (!p) return;
  const SHORT kept = Get16(&p->nCPE_CP_Color);
  LONG v = 0;
  if (ComboGetSelectedRowValue(hDlg, kColour, &v)) Set16(&p->nCPE_CP_Color, static_cast<BYTE>(v));
  const LONG r = CheckPageRules(hDlg, g_hColourTip, kRuleColourControl);
  if (RulesRefused(r)) {
    Set16(&p->nCPE_CP_Color, static_cast<BYTE>(kept));
    SelectColour(hDlg);
  }
  ApplyEnableRules(hDlg);
}

// A typed number: cut at the first character that is neither a digit nor a minus sign, then
// stored and shown on the slider when it is within its range.
void OnNumberTyped(HWND hDlg, int nEditId) {
  WCHAR text[64] = {};
  GetDlgItemTextW(hDlg, nEditId, text, 64);
  // The filter may change the edit's text, so the functions below read the control again and do
  // not use this buffer.
  FilterNumericEdit(hDlg, nEditId, text, TRUE, FALSE);
  const OEMDEV* p = Oem(hDlg);
  if (!p) return;
  if (nEditId == kDensity) {
    // The slider follows valid numbers only. On a half-typed "-" or a number out of range it stays
    // where the last stored value put it.
    if (ReadDensity(hDlg)) TrackSetPos(hDlg, kDensitySlider, Get16(&p->nCPE_CP_Density));
  } else if (ReadContrast(hDlg)) {
    TrackSetPos(hDlg, kContrastSlider, Get16(&p->nCPE_CP_Contrast));
  }
}

// The slider is recognised by its window handle. ReadDensity and ReadContrast take the number from
// the edit, so the spin button has to be set first, to carry the position there.
void OnSlider(HWND hDlg, HWND hSlider) {
  if (hSlider == GetDlgItem(hDlg, kDensitySlider)) {
    SpinSetPos32(hDlg, kDensitySpin, static_cast<LONG>(TrackGetPos(hDlg, kDensitySlider)));
    ReadDensity(hDlg);
  } else if (hSlider == GetDlgItem(hDlg, kContrastSlider)) {
    SpinSetPos(hDlg, kContrastSpin, static_cast<LONG>(TrackGetPos(hDlg, kContrastSlider)));
    ReadContrast(hDlg);
  }
}

void OnOk(HWND hDlg) {
  OEMDEV* p = Oem(hDlg);
  if (!p) return;
  LONG v = 0;
  // Without a selected colour the dialog stays open with the focus on the combo.
  if (!ComboGetSelectedRowValue(hDlg, kColour, &v)) {
    FocusDlgItem(hDlg, kColour);
    return;
  }
  // Stored before the numbers are checked, so the colour stays written even when a bad number then
  // keeps the dialog open.
  Set16(&p->nCPE_CP_Color, static_cast<BYTE>(v));
  // A greyed field cannot be corrected here: it keeps its value and does not hold up OK.
  const bool densityOpen = IsWindowEnabled(GetDlgItem(hDlg, kDensity)) != FALSE;
  const bool contrastOpen = IsWindowEnabled(GetDlgItem(hDlg, kContrast)) != FALSE;
  if (densityOpen && !ReadDensity(hDlg)) {
    // The message depends on its text being present; the focus change and the return do not. With
    // the range -1 to 1, a typed "2" keeps the dialog open either way.
    if (HasMessageText(kDensityWarn))
      ShowMessageById(hDlg, kWarnCaption, kWarnText, kDensityWarn, MB_ICONWARNING, CseDensityMin,
                      CseDensityMax);
    FocusDlgItem(hDlg, kDensity);
    return;
  }
  if (contrastOpen && !ReadContrast(hDlg)) {
    if (HasMessageText(kContrastWarn))
      ShowMessageById(hDlg, kWarnCaption, kWarnText, kContrastWarn, MB_ICONWARNING, kContrastLow,
                      kContrastHigh);
    FocusDlgItem(hDlg, kContrast);
    return;
  }
  EndDialog(hDlg, 1);
}

// Takes over the three fields this dialog edits and shows them. The snapshot is left alone, so
// Cancel undoes the defaults as well.
void OnDefault(HWND hDlg) {
  FocusDlgItemOnce(hDlg, kDefault);
  OEMDEV* p = Oem(hDlg);
  const OEMDEV* d = Page(hDlg) ? LoadSheetDefaultOemDev(Page(hDlg)) : nullptr;
  if (!p || !d) return;
  std::memcpy(&p->nCPE_CP_Color, &d->nCPE_CP_Color, sizeof p->nCPE_CP_Color);
  std::memcpy(&p->nCPE_CP_Density, &d->nCPE_CP_Density, sizeof p->nCPE_CP_Density);
  std::memcpy(&p->nCPE_CP_Contrast, &d->nCPE_CP_Contrast, sizeof p->nCPE_CP_Contrast);
  SelectColour(hDlg);
  ShowNumbers(hDlg);
  ApplyEnableRules(hDlg);
}

}  // namespace

LONG GetCseDensityMin() {
  return CseDensityMin;
}
LONG GetCseDensityMax() {
  return CseDensityMax;
}

INT_PTR CALLBACK CseColorSettingDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  INT_PTR hooked = 0;
  if (CallDeviceDialogHook(CSE_COLOR_DLG_ID, hDlg, uMsg, wParam, lParam, &hooked)) return hooked;
  switch (uMsg) {
    case WM_INITDIALOG:
      OnInit(hDlg, reinterpret_cast<LPPROPSHEETPAGEW>(lParam));
      return 0;
    case WM_MEASUREITEM: {
      auto* m = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
      // Windows can ask for the row height while the combo is being created, before WM_INITDIALOG,
      // so the answer must not need the page.
      if (m->CtlType == ODT_COMBOBOX && m->CtlID == kColour) {
        m->itemHeight = 20;
        return 1;
      }
      return 0;
    }
    case WM_DRAWITEM: {
      auto* pItem = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
      if (pItem->CtlID == kColour) {
        DrawUCopyColorItem(hDlg, pItem);
        return 1;
      }
      if (pItem->CtlID == kDensityIcon || pItem->CtlID == kContrastIcon) {
        ReqDrawStopInfoIcon(hDlg, static_cast<LONG>(pItem->CtlID), pItem, InfoIconTable);
        return 1;
      }
      return 0;
    }
    case WM_HSCROLL:
      OnSlider(hDlg, reinterpret_cast<HWND>(lParam));
      return 0;
    case WM_HELP:
    case WM_CONTEXTMENU:
      ShowDialogItemHelp(hDlg, uMsg, wParam, lParam, kHelpIds);
      return 0;
    case WM_COMMAND: {
      LPPROPSHEETPAGEW page = Page(hDlg);
      if (!page) return 0;
      // The full wParam is compared, so the notification code counts as well. CBN_SELENDOK is 9,
      // which makes the colour case 9 * 65536 + 3212 = 593036.
      switch (wParam) {
        case IDOK:
          OnOk(hDlg);
          return 1;
        case IDCANCEL:
          if (OEMDEV* p = Oem(hDlg)) std::memcpy(p, &CseColorSnapshot, sizeof CseColorSnapshot);
          // The 2 lets the caller tell Cancel from OK.
          EndDialog(hDlg, 2);
          return 1;
        case 9:
          ShowHelp(hDlg, HELP_CONTEXT, 5801);
          return 1;
        case kDefault:
          OnDefault(hDlg);
          return 1;
        case MAKEWPARAM(kColour, CBN_SELENDOK):
          OnColourChange(hDlg);
          return 1;
        // EN_CHANGE also comes when the program sets the text, which is how ShowNumbers moves the
        // sliders.
        case MAKEWPARAM(kDensity, EN_CHANGE):
          OnNumberTyped(hDlg, kDensity);
          return 1;
        case MAKEWPARAM(kContrast, EN_CHANGE):
          OnNumberTyped(hDlg, kContrast);
          return 1;
        default:
          return 0;
      }
    }
    default:
      return 0;
  }
}

INT_PTR OpenCopyProtectCAdjustDlg(HWND hPageWnd, LPPROPSHEETPAGEW pPage) {
  return MyDialogBox(GetDlgResInst(), hPageWnd, CSE_COLOR_DLG_ID, CseColorSettingDlgProc,
                     reinterpret_cast<LPARAM>(pPage));
}
