// The pattern details page (template 214) of the copy-protect and stamp edit dialog: text angle
// and size, colour, pile-up, background pattern and effect. Each list writes its field once the
// settings rules accept the choice; the Color Setting button opens the density and contrast
// dialog. The page can always be left.
#include <commctrl.h>

#include <cstring>
#include <initializer_list>

#include "dialogs/cpitemdraw.h"
#include "dialogs/cseeditdlg.h"
#include "dialogs/detailframe.h"
#include "dialogs/layoutdlgshared.h"
#include "dialogstrings.h"
#include "dispstrings.h"
#include "framework/controlhelpers.h"
#include "framework/controlwrappers.h"
#include "framework/helpsupport.h"
#include "framework/pagehooks.h"
#include "modeldata/optionrows.h"
#include "modeldata/optiontables.h"
#include "overlay/copyprotectdlg.h"
#include "overlay/copyprotectlists.h"
#include "settings/devcaps.h"
#include "settings/engine.h"
#include "settings/featurecontrol.h"
#include "settings/hintline.h"
#include "settings/infoicons.h"
#include "settings/sheetdefaults.h"
#include "sheetcontext/sheetaccess.h"

namespace {

// Shows six fields of the sheet's OEMDEV in six combos whose item data point at option rows.
// Refresh runs the rules, fills the lists unless told to keep them, selects the stored values and
// then greys controls. A pick goes through Commit, which reads the row's id, and SetField, which
// stores it; the rules are asked next, and a refusal restores the old value. GetField and SetField
// are the one place that maps a control id to its field, so a new combo needs a case in both.
// WM_COPYPROTECT_SELCHANGE runs Refresh again from outside.
constexpr int kAngleIcon = 3261, kAngleLabel = 3194, kAngle = 3195, kSizeLabel = 3196, kSize = 3197;
constexpr int kColourIcon = 3198, kColourLabel = 3199, kColour = 3200, kColourSetting = 3201;
constexpr int kPileIcon = 3202, kPileLabel = 3203, kPile = 3204, kPatternIcon = 3205, kPatternLabel = 3206;
constexpr int kPattern = 3207, kEffectIcon = 3208, kEffectLabel = 3209, kEffect = 3210, kDefault = 1032;
// With this value in nCSE_CopyProtectOp, the background pattern and the effect are greyed.
constexpr BYTE kRepeatableStamp = 4;

HWND g_hDetailTip = nullptr;  // the page's tooltip window

const DWORD kHelpIds[] = {kAngleIcon,
                          4841,
                          kAngleLabel,
                          4841,
                          kAngle,
                          4841,
                          kSizeLabel,
                          4831,
                          kSize,
                          4831,
                          kColourIcon,
                          4931,
                          kColourLabel,
                          4931,
                          kColour,
                          4931,
                          kColourSetting,
                          4943,
                          kPileLabel,
                          4911,
                          kPile,
                          4911,
                          kPatternIcon,
                          4921,
                          kPatternLabel,
                          4921,
                          kPattern,
                          4921,
                          kEffectIcon,
                          4901,
                          kEffectLabel,
                          4901,
                          kEffect,
                          4901,
                          kDefault,
                          9510,
                          0,
                          0};

// The combos, their option lists, in fill order.
struct DetailCombo {
  int nId;
  const char* pszTable;
};
// Each combo is filled from the built-in option table of this name; Fill leaves it empty when no
// such table exists.
const DetailCombo kCombos[] = {{kAngle, "CSE_TextAngle"},    {kSize, "CSE_TextSize"},
                               {kColour, "CSE_CP_Color"},    {kPile, "CSE_CP_Placement"},
                               {kPattern, "CSE_CP_Pattern"}, {kEffect, "CSE_CP_Effect"}};
// The select order.
const int kSelectOrder[] = {kSize, kAngle, kEffect, kPile, kColour, kPattern};

LPPROPSHEETPAGEW Page(HWND hPage) {
  return reinterpret_cast<LPPROPSHEETPAGEW>(GetWindowLongPtrW(hPage, DWLP_USER));
}
OEMDEV* Oem(HWND hPage) {
  LPPROPSHEETPAGEW page = Page(hPage);
  return page ? GetSheetOemDev(page) : nullptr;
}

// Angle and colour are two-byte fields and are copied out bytewise, so their alignment in OEMDEV
// does not matter; the other four are single bytes. An id that is not one of the combos gives 0.
LONG GetField(const OEMDEV* p, int nId) {
  SHORT s = 0;
  switch (nId) {
    case kAngle:
      std::memcpy(&s, &p->nAngle, sizeof s);
      return s;
    case kSize:
      return p->nPatternSize;
    case kColour:
      std::memcpy(&s, &p->nCPE_CP_Color, sizeof s);
      return s;
    case kPile:
      return p->nCPE_CP_Placement;
    case kPattern:
      return p->nBackPattern;
    case kEffect:
      return p->nPattern;
    default:
      return 0;
  }
}

// A row id's low byte into the field (the two-byte fields keep it as their value).
void SetField(OEMDEV* p, int nId, LONG lValue) {
  const BYTE b = static_cast<BYTE>(lValue);
  // Made from the byte, so the high half is always zero: an id of 263 (0x107) would be stored as
  // 7, in the two-byte fields too.
  const SHORT s = b;
  switch (nId) {
    case kAngle:
      std::memcpy(&p->nAngle, &s, sizeof s);
      break;
    case kSize:
      p->nPatternSize = b;
      break;
    case kColour:
      std::memcpy(&p->nCPE_CP_Color, &s, sizeof s);
      break;
    case kPile:
      p->nCPE_CP_Placement = b;
      break;
    case kPattern:
      p->nBackPattern = b;
      break;
    case kEffect:
      p->nPattern = b;
      break;
    default:
      break;
  }
}

void Fill(HWND hPage, const DetailCombo& c) {
  ComboResetContent(hPage, c.nId);
  const BuiltInOptionTable* t = FindBuiltInOptionTable(c.pszTable);
  if (!t) return;
  const bool bPattern = c.nId == kPattern;
  for (DWORD i = 0, n = CountOptionRows(t); i < n; ++i) {
    OptionEntry* row = OptionTableRow(t, i);
    WCHAR name[OPTION_NAME_SIZE];
    std::memcpy(name, row->szName, sizeof name);
    name[OPTION_NAME_SIZE - 1] = 0;
    WCHAR text[OPTION_NAME_SIZE] = {};
    // The wider row type is looked into for the pattern table only. For the other tables bPattern
    // is false and the test below stops before it reads the slot members.
    const auto* item = reinterpret_cast<const CopyProtectItemEntry*>(row);
    // A registered pattern of a device slot is marked with a leading asterisk, and one without a
    // name is left out of the list.
    if (bPattern && item->bDeviceSlot == 1 && item->bRegistered == 1) {
      if (!name[0]) continue;
      text[0] = u'*';
      // One less than the buffer size, because the asterisk has used the first place. The count
      // includes the closing zero, so the longest name loses its last character.
      lstrcpynW(text + 1, name, OPTION_NAME_SIZE - 1);
    } else {
      lstrcpynW(text, name, OPTION_NAME_SIZE);
    }
    const LRESULT at = ComboAddString(hPage, c.nId, text);
    if (at < 0) break;
    // The row goes to the index the combo returned, not to i: once an unnamed pattern has been
    // skipped the two differ.
    ComboSetItemData(hPage, c.nId, static_cast<LONG>(at), reinterpret_cast<LONG_PTR>(row));
    if (c.nId == kAngle) SendDlgItemMessageW(hPage, kAngle, CB_SETITEMHEIGHT, static_cast<WPARAM>(at), 32);
  }
}

// The item of the field's value; the pattern combo matches only the patterns of the device slots.
void Select(HWND hPage, int nId) {
  const OEMDEV* p = Oem(hPage);
  if (!p) return;
  const LONG lValue = GetField(p, nId);
  // Stays -1 when no row has the value, and setting -1 clears the selection. The loop stops at the
  // first match, so the earlier of two equal ids wins.
  LONG found = -1;
  for (LRESULT i = 0, n = ComboGetCount(hPage, nId); i < n && found < 0; ++i) {
    const LRESULT data = ComboGetItemData(hPage, nId, static_cast<LONG>(i));
    // Rows without item data are passed over, since the data are used as a pointer below.
    if (!data || data == CB_ERR) continue;
    const auto* row = reinterpret_cast<const CopyProtectItemEntry*>(data);
    if (nId == kPattern && row->bDeviceSlot != 1) continue;
    if (row->head.nValue == lValue) found = static_cast<LONG>(i);
  }
  ComboSetCurSel(hPage, nId, found);
}

// The selected row's id; FALSE without a selection (and, for the pattern combo, for a row
// that is not a device slot).
BOOL Commit(HWND hPage, int nId, LONG* pValue) {
  // Reads the choice without storing it; the caller passes the value to SetField. On FALSE *pValue
  // is left untouched.
  const LRESULT sel = ComboGetCurSel(hPage, nId);
  if (sel < 0) return FALSE;
  const LRESULT data = ComboGetItemData(hPage, nId, static_cast<LONG>(sel));
  if (!data || data == CB_ERR) return FALSE;
  const auto* row = reinterpret_cast<const CopyProtectItemEntry*>(data);
  if (nId == kPattern && row->bDeviceSlot != 1) return FALSE;
  *pValue = row->head.nValue;
  return TRUE;
}

// Without a table, or for a control with no entry in it, the index is -1 and the control counts as
// not greyed.
BOOL RuleGreyed(LONG lControlId) {
  const LONG i = g_pFeatureControlTable ? FindFeatureByControl(g_pFeatureControlTable, lControlId) : -1;
  return i >= 0 && g_pFeatureControlTable[i].bRuleGreyed == 1;
}

// RuleGreyed reads marks from the feature table, so the callers run CheckPageRules first. The
// pattern and effect controls are switched on or off here; the later steps only disable and so
// have the last word.
void ApplyEnableRules(HWND hPage) {
  const OEMDEV* p = Oem(hPage);
  LPPROPSHEETPAGEW page = Page(hPage);
  if (!p || !page) return;
  const BOOL bPattern = p->nCSE_CopyProtectOp != kRepeatableStamp;
  for (int id : {kPatternLabel, kPattern}) EnableDlgItem(hPage, id, bPattern);
  // Both conditions must hold: with operation 4 bPattern is FALSE and the effect is greyed
  // whatever the rules say.
  const BOOL bEffect = bPattern && !RuleGreyed(kEffect);
  for (int id : {kEffectLabel, kEffect}) EnableDlgItem(hPage, id, bEffect);
  // The Color Setting button is not in this list; the dialog it opens greys its own controls under
  // the same test.
  if (!CanEditDocSettings(page))
    for (int id : {kAngleLabel, kAngle, kSizeLabel, kSize, kColourLabel, kColour, kPileLabel, kPile,
                   kPatternLabel, kPattern, kEffectLabel, kEffect, kDefault})
      EnableDlgItem(hPage, id, FALSE);
  if (IsMonoDriver(GetSheetPrinter(page), GetSheetPrinterName(page)))
    for (int id : {kColourLabel, kColour}) EnableDlgItem(hPage, id, FALSE);
}

// Selecting comes after filling, because emptying a combo also drops its selection. With
// bKeepLists set, the present rows stay and just the selection and the greying are renewed.
void Refresh(HWND hPage, BOOL bKeepLists) {
  CheckPageRules(hPage, g_hDetailTip);
  if (!bKeepLists)
    for (const DetailCombo& c : kCombos) Fill(hPage, c);
  for (int id : kSelectOrder) Select(hPage, id);
  ApplyEnableRules(hPage);
}

// The old value is read before the write, for the way back. The rules see the new choice through
// the settings, as they are given only the control id, so it has to be stored before the check.
void OnListChange(HWND hPage, int nId) {
  OEMDEV* p = Oem(hPage);
  if (!p) return;
  const LONG kept = GetField(p, nId);
  LONG v = 0;
  if (Commit(hPage, nId, &v)) SetField(p, nId, v);
  const LONG r = CheckPageRules(hPage, g_hDetailTip, static_cast<WORD>(nId));
  if (RulesRefused(r)) {
    SetField(p, nId, kept);
    Select(hPage, nId);
  }
  ApplyEnableRules(hPage);
}

// Copies the six fields shown on this page and nothing else. If the page, its settings or the
// defaults are missing, nothing is written.
void OnDefault(HWND hPage) {
  FocusDlgItemOnce(hPage, kDefault);
  OEMDEV* p = Oem(hPage);
  const OEMDEV* d = Page(hPage) ? LoadSheetDefaultOemDev(Page(hPage)) : nullptr;
  if (!p || !d) return;
  p->nPatternSize = d->nPatternSize;
  std::memcpy(&p->nAngle, &d->nAngle, sizeof p->nAngle);
  p->nPattern = d->nPattern;
  p->nBackPattern = d->nBackPattern;
  p->nCPE_CP_Placement = d->nCPE_CP_Placement;
  std::memcpy(&p->nCPE_CP_Color, &d->nCPE_CP_Color, sizeof p->nCPE_CP_Color);
  for (int id : {kSize, kAngle, kColour, kPile, kPattern, kEffect}) Select(hPage, id);
  CheckPageRules(hPage, g_hDetailTip);
  ApplyEnableRules(hPage);
}

void OnInit(HWND hPage, LPPROPSHEETPAGEW pPage) {
  // Stored first, because Page and Oem read it and every later step that touches the settings goes
  // through them.
  SetWindowLongPtrW(hPage, DWLP_USER, reinterpret_cast<LONG_PTR>(pPage));
  if (GetWindowLongPtrW(hPage, GWLP_ID) == 0) SetWindowLongPtrW(hPage, GWLP_ID, CSE_DETAIL_PAGE_ID);
  StoreStopIconRect(hPage, InfoIconTable);
  ReplaceDlgDispStringCmnItem(hPage, g_CommonDispStrings, CSE_DETAIL_PAGE_ID, pPage);
  if (const DispStringRow* rows = FindDialogDispStringsBySection("Dlg_CopyProtect2Edit"))
    ReplaceDlgDispString(hPage, rows);
  // Must exist before Refresh, which hands it to the rules check.
  g_hDetailTip = layoutdlg::CreateToolWnd(hPage);
  // FALSE because the combos are still empty and need their first filling.
  Refresh(hPage, FALSE);
  BuildHintTexts(hPage, pPage, CSE_DETAIL_PAGE_ID, 1);
}

}  // namespace

INT_PTR CALLBACK CopyProtectDetailPageProc(HWND hPage, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  INT_PTR hooked = 0;
  if (CallDeviceDialogHook(CSE_DETAIL_PAGE_ID, hPage, uMsg, wParam, lParam, &hooked)) return hooked;
  // Sees each message the hook has not taken; its result is not used and the switch below still
  // runs.
  PageComboProc(hPage, uMsg, wParam, lParam);
  switch (uMsg) {
    case WM_INITDIALOG:
      OnInit(hPage, reinterpret_cast<LPPROPSHEETPAGEW>(lParam));
      return 0;
    case WM_MEASUREITEM: {
      auto* m = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
      if (m->CtlType != ODT_COMBOBOX) return 0;
      if (m->CtlID == kAngle || m->CtlID == kPile || m->CtlID == kEffect) {
        // The angle, pile-up and effect rows get 32 pixels and the colour rows 16. The size and
        // pattern combos are not answered here.
        m->itemHeight = 32;
        return 1;
      }
      if (m->CtlID == kColour) {
        m->itemHeight = 16;
        return 1;
      }
      return 0;
    }
    case WM_DRAWITEM: {
      auto* pItem = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
      switch (pItem->CtlID) {
        case kAngle:
          DrawAngleItem(hPage, pItem);
          return 1;
        case kColour:
          DrawCopyProtectColorItem(hPage, pItem);
          return 1;
        case kPile:
          DrawCopyProtectPlacementItem(hPage, pItem);
          return 1;
        case kEffect:
          DrawEffectItem(hPage, pItem);
          return 1;
        case kColourIcon:
        case kPileIcon:
        case kPatternIcon:
        case kEffectIcon:
        case kAngleIcon:
          ReqDrawStopInfoIcon(hPage, static_cast<LONG>(pItem->CtlID), pItem, InfoIconTable);
          return 1;
        default:
          return 0;
      }
    }
    case WM_HELP:
    case WM_CONTEXTMENU:
      ShowDialogItemHelp(hPage, uMsg, wParam, lParam, kHelpIds);
      return 0;
    case WM_COPYPROTECT_SELCHANGE:
      // An lParam of 1 keeps the lists as they are; any other value fills them anew.
      Refresh(hPage, lParam == 1);
      return 1;
    case WM_COPYPROTECT2_SELCHANGING:
      // Always left: a clean message result, so that no earlier answer keeps the page.
      SetWindowLongPtrW(hPage, DWLP_MSGRESULT, FALSE);
      // A nonzero return tells the dialog manager to use the result stored in DWLP_MSGRESULT.
      return 1;
    case WM_COMMAND:
      if (!Page(hPage)) return 0;
      switch (wParam) {
        case MAKEWPARAM(kAngle, CBN_SELENDOK):
        case MAKEWPARAM(kSize, CBN_SELENDOK):
        case MAKEWPARAM(kColour, CBN_SELENDOK):
        case MAKEWPARAM(kPile, CBN_SELENDOK):
        case MAKEWPARAM(kPattern, CBN_SELENDOK):
        case MAKEWPARAM(kEffect, CBN_SELENDOK):
          // The low word is the combo's id. For the size combo wParam is 9 * 65536 + 3197 =
          // 593021, and LOWORD gives back 3197.
          OnListChange(hPage, LOWORD(wParam));
          return 1;
        case kColourSetting:
          // The dialog edits the same colour field, so after OK the combo must follow it. Cancel
          // returns 2 and has put the settings back, so the row shown still fits.
          if (OpenCopyProtectCAdjustDlg(hPage, Page(hPage)) == 1) Select(hPage, kColour);
          return 1;
        case kDefault:
          OnDefault(hPage);
          return 1;
        default:
          return 0;
      }
    default:
      return 0;
  }
}
