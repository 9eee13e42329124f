// The Finish page: its procedure, its start (display strings, tooltips, the count field, what the
// model offers), its activation (rules, fix-ups, marks, lists and values), its leaving (every list
// and the count read back), the count field's up-down control, Default, Perfect Binding Setting, the
// enabled state of its controls, drawing and help.
#include "pages/finishpage.h"

#include <commctrl.h>

#include <cstring>
#include <initializer_list>

#include "controllimits.h"
#include "devicelib.h"
#include "dialogs/layoutdialogs.h"
#include "dialogstrings.h"
#include "dispstrings.h"
#include "easyset/easysetlist.h"
#include "framework/cliptest.h"
#include "framework/controlhelpers.h"
#include "framework/controlwrappers.h"
#include "framework/dimensionspin.h"
#include "framework/helpsupport.h"
#include "framework/pagehooks.h"
#include "modeldata/capability.h"
#include "modeldata/optionrows.h"
#include "pages/initializepage.h"
#include "pages/layoutpage.h"
#include "pages/pageadapters.h"
#include "pages/pagerefresh.h"
#include "preview/previewpane.h"
#include "settings/engine.h"
#include "settings/fixups.h"
#include "settings/hintline.h"
#include "settings/oemdev.h"
#include "settings/ruleenv.h"
#include "settings/sheetdefaults.h"
#include "settings/sheetfixups.h"
#include "sheetcontext/sheetaccess.h"

namespace {

// The value WinHelp context tables use for a control that has no help topic.
constexpr DWORD kNoHelp = static_cast<DWORD>(-1);
constexpr UINT kListItemHeight = 16;
// Twice kListItemHeight: the folding list is drawn by DrawFoldingItem, the other owner-drawn lists
// by DrawMarkedOptionItem.
constexpr UINT kFoldingItemHeight = 32;
constexpr DWORD kFinishHelpTopic = 12001;
constexpr DWORD kPageFixMask = 0xC3;

// Control id: help context pairs, ended by 0, 0.
const DWORD kFinishHelpIds[] = {
    1199, kNoHelp, 1235, kNoHelp, 1123, kNoHelp, 1131, 9570,    1132, 9570,    1133, 9580,    1134, 9590,
    1069, kNoHelp, 1026, 12190,   1047, 12190,   1029, 12200,   1050, 12200,   1780, 12210,   1781, 12215,
    1037, 12220,   1053, 12220,   1044, 12240,   1135, kNoHelp, 1182, 12250,   1021, 12260,   1184, 12260,
    1185, 12260,   1186, 12270,   1177, 12280,   1179, 12280,   1142, 12290,   1144, 12290,   1183, 12300,
    1055, 12310,   2304, 12330,   2305, 12340,   1074, kNoHelp, 1015, kNoHelp, 1016, kNoHelp, 1201, 9520,
    1130, 11000,   2117, 12320,   2118, 12320,   1032, 9510,    0,    0};
// My Tab's hosted controls of this page take their help topics from this table.
[[maybe_unused]] const bool g_bHelpIdsRegistered =
    (RegisterDocPageHelpIds(FINISH_PAGE_ID, kFinishHelpIds), true);

// The controls a sheet without the right to change document settings keeps disabled.
const int kLockedControls[] = {1235, 1123, 1130, 1131, 1132, 1133, 1134, 1026, 1047, 1029,
                               1050, 1780, 1781, 1037, 1053, 1044, 1182, 1021, 1184, 1186,
                               1177, 1179, 1142, 1144, 1183, 1055, 2304, 2117, 2118, 1032};

// The controls the model may not offer, in the order they are hidden.
const int kOfferedControls[] = {1026, 1047, 2197, 1029, 1050, 2198, 1780, 2200, 1781, 2201, 1037, 1053, 2199,
                                1044, 2202, 2203, 1182, 1021, 1184, 1185, 1186, 1177, 1179, 2204, 1142, 1144,
                                2205, 1183, 2207, 1055, 2208, 2304, 2305, 2303, 2117, 2118, 2206};

// The slot is the byte offset of a pointer member inside CMNDCDATA, so one function serves both
// the pStaple and the pHolePunch table. The pointer found there must lead to an array of
// FinishingEntry, because the loop steps by that size.
void ClearFinishingMarks(size_t slot) {
  if (!g_pCmnDevCap) return;
  BYTE* p = nullptr;
  std::memcpy(&p, reinterpret_cast<const BYTE*>(g_pCmnDevCap) + slot, sizeof p);
  // The table carries no length: a row whose keyword starts with a zero byte ends it. A null table
  // pointer ends the loop before the first row.
  for (BYTE* row = p; row && row[offsetof(FinishingEntry, head.szKeyword)]; row += sizeof(FinishingEntry)) {
    const LONG lZero = 0;
    std::memcpy(row + offsetof(FinishingEntry, head.lSecond), &lZero, sizeof lZero);
  }
}

// Enables a control the page has; a control the model's rules greyed out stays greyed.
void EnableIfPresent(HWND hDlg, int nId, BOOL bEnable) {
  if (!HasDlgItem(hDlg, nId)) return;
  // The model's rules can only hold back an enable. When bEnable is false the greyed-control table
  // is not consulted and the control is simply disabled.
  EnableDlgItem(hDlg, nId,
                bEnable && !IsControlGreyed(FINISH_PAGE_ID, static_cast<WORD>(nId), g_pFeatureControlTable));
}

void InitFinishPage(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  // Stored before anything else, because FinishPageProc reads pPage back from DWLP_USER for each
  // later message. Until then it reads null, and commands and notifications are dropped.
  SetWindowLongPtrW(hDlg, DWLP_USER, reinterpret_cast<LONG_PTR>(pPage));
  const BOOL bHosted = pPage && IsHostedInMyTab(pPage);
  // The settings rules know a page by its window's control id; the sheet creates its pages without one.
  if (!bHosted && !GetWindowLongPtrW(hDlg, GWLP_ID)) SetWindowLongPtrW(hDlg, GWLP_ID, FINISH_PAGE_ID);
  ReplaceDlgDispStringCmnItem(hDlg, g_CommonDispStrings, FINISH_PAGE_ID, pPage);
  if (const DispStringRow* pTable = FindDialogDispStrings(FINISH_PAGE_ID)) ReplaceDlgDispString(hDlg, pTable);
  RecordPageControlRects(hDlg, pPage, FINISH_PAGE_ID);
  // The tooltip windows and the stop icon rectangles are set up only when the page stands on its
  // own sheet; hosted in My Tab, the controls live in another page's window.
  if (!bHosted) {
    CreateInfoIconTips(hDlg);
    FinishingTipWindow = CreateTooltipWindow(hDlg);
    StoreStopIconRect(hDlg, InfoIconTable);
  }
  BuildHintTexts(hDlg, pPage, FINISH_PAGE_ID, 1);

  const LONG lMin = GetDivideFinishMin();
  const LONG lMax = GetDivideFinishMax();
  if (HasDlgItem(hDlg, FC_DIVIDE_COUNT)) {
    // The edit accepts only as many characters as GetMaxDigitCount gives for the range, so the
    // limit follows the model's minimum and maximum.
    SendDlgItemMessageW(hDlg, FC_DIVIDE_COUNT, EM_LIMITTEXT, GetMaxDigitCount(lMin, lMax), 0);
    if (HWND hSpin = GetDlgItem(hDlg, FC_DIVIDE_SPIN)) {
      SendMessageW(hSpin, UDM_SETBUDDY, reinterpret_cast<WPARAM>(GetDlgItem(hDlg, FC_DIVIDE_COUNT)), 0);
      SendMessageW(hSpin, UDM_SETBASE, 10, 0);
      // UDM_SETRANGE takes the upper limit in the low word and the lower limit in the high word,
      // both as signed 16-bit numbers. The limits must therefore stay within 32767.
      SendMessageW(hSpin, UDM_SETRANGE, 0, MAKELPARAM(static_cast<SHORT>(lMax), static_cast<SHORT>(lMin)));
    }
  }
  // A check box, its list and its information icon are separate entries, for example 1026, 1047
  // and 2197 for staple. A new control the model may lack needs its own id in kOfferedControls, or
  // it stays visible.
  for (int nId : kOfferedControls)
    if (!IsControlAvailable(pPage, nId)) ShowDlgItem(hDlg, nId, FALSE);
}

// Step 6 and 7 of the activation: a fix-up that changed a value is reported to the sheet, and to
// the Easy Set choice when the selected set restores the paper.
void ReportFixup(HWND hDlg, LPPROPSHEETPAGEW pPage, BOOL bRestores) {
  SendMessageW(GetParent(hDlg), PSM_CHANGED, reinterpret_cast<WPARAM>(hDlg), 0);
  if (bRestores) MarkEasySetModified(hDlg, GetSheetOemDev(pPage));
}

// The count field: an up-down step within the range, written into the edit.
INT_PTR OnCountDeltaPos(HWND hDlg, LPPROPSHEETPAGEW pPage, const NMUPDOWN* pNotify) {
  // UDN_DELTAPOS can come from any up-down control in the window; only the one beside the count is
  // handled here.
  if (pNotify->hdr.idFrom != FC_DIVIDE_SPIN) return 0;
  return DimensionSpinStep(pPage, pNotify, FALSE,
                           [](LONG lPos, LPWSTR pszText, DWORD) { wsprintfW(pszText, u"%d", lPos); });
}

// Runs on each change of the count's text, typed or written by the up-down step. It brings the
// up-down in line, commits the number, and reports a change only if the stored count really moved.
INT_PTR OnCountChange(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  OEMDEV* pOem = GetSheetOemDev(pPage);
  if (!pOem) return TRUE;
  // Kept so that the value before and after the commit can be compared. Replacing 5 with 5 changes
  // the text but not nPageLoopNum, so neither the sheet nor the Easy Set choice is marked as
  // modified.
  const SHORT nKept = pOem->nPageLoopNum;
  // When the text was written by the up-down itself, its position is left alone; otherwise the
  // typed number is passed on, so that the next arrow click starts from it. An empty field reads
  // as 0.
  if (!TakeSpinEcho(pPage)) {
    const UINT n = GetDlgItemInt(hDlg, FC_DIVIDE_COUNT, nullptr, FALSE);
    SendDlgItemMessageW(hDlg, FC_DIVIDE_SPIN, UDM_SETPOS, 0, MAKELPARAM(static_cast<WORD>(n), 0));
  }
  // The result is not needed here. FinishValidating is set only by LeaveFinishPage, so a
  // half-typed number is not refused while the user is still typing.
  CommitDivideCount(hDlg, pPage);
  if (pOem->nPageLoopNum != nKept) {
    SendPageChanged(hDlg, pPage);
    MarkEasySetModified(hDlg, pOem);
  }
  RefreshFinishEnables(hDlg, pPage);
  InvalidatePage(hDlg);
  return TRUE;
}

// The count is already stored by OnCountChange when the focus leaves, so only the rules remain to
// be checked. If the user declines the rule's outcome, the focus goes back to the count and the
// hint line and enabled states are left as they are.
INT_PTR OnCountLeft(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  const LONG lRules = CheckPageRules(hDlg, FinishingTipWindow, FC_DIVIDE_COUNT);
  // Done before the result is tested, so the staple and punch marks are renewed on both paths.
  MarkStaplePunchByBinding(hDlg, pPage, 0);
  if (lRules == CONSTRAINT_DECLINED) {
    SetFocus(GetDlgItem(hDlg, FC_DIVIDE_COUNT));
    SetPageWindowLong(hDlg, pPage, DWLP_MSGRESULT, TRUE);
    return TRUE;
  }
  BuildHintTexts(hDlg, pPage, FINISH_PAGE_ID, 1);
  RefreshFinishEnables(hDlg, pPage);
  InvalidatePage(hDlg);
  return TRUE;
}

// After OK the whole activation runs again, because the dialog may have changed settings that
// other controls depend on; this also moves the focus to the sheet's tab control. After any other
// result only the rules and the staple and punch marks are renewed, and no change is reported.
INT_PTR OnPerfectBindingSetting(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  if (OpenPerfectBindingDlg(hDlg, pPage) == IDOK) {
    SendPageChanged(hDlg, pPage);
    MarkEasySetModified(hDlg, GetSheetOemDev(pPage));
    RefreshFinishPage(hDlg, pPage);
    RefreshFinishEnables(hDlg, pPage);
    InvalidatePage(hDlg);
  } else {
    CheckPageRules(hDlg, FinishingTipWindow);
    MarkStaplePunchByBinding(hDlg, pPage, 0);
  }
  return TRUE;
}

INT_PTR OnCommand(HWND hDlg, LPPROPSHEETPAGEW pPage, WPARAM wParam) {
  const int nId = LOWORD(wParam);
  const WORD wCode = HIWORD(wParam);
  // The notification code is tested before the control id, so an id is acted on only for the code
  // it is listed under. For example, a list's other notifications fall through to 0.
  switch (wCode) {
    case BN_CLICKED:
      switch (nId) {
        case FC_STAPLE:
        case FC_PUNCH:
        case FC_CENTER_STAPLE:
        case FC_CENTER_ERASE:
        case FC_FOLD:
        case FC_TRIM:
        case FC_DIVIDE:
        case FC_PILE:
        case FC_TANDEM:
        case FC_PERFECT_BINDING:
          return OnFinishControlChange(hDlg, pPage, nId);
        case FC_DEFAULT:
          return ResetFinishDefaults(hDlg, pPage);
        case FC_PERFECT_SETTING:
          return OnPerfectBindingSetting(hDlg, pPage);
        case FC_EASYSET_SAVE:
        case FC_EASYSET_EDIT:
          RefreshFinishEnables(hDlg, pPage);
          return TRUE;
        default:
          return 0;
      }
    // Sent when the user accepts a choice. Selecting an item with CB_SETCURSEL does not send it,
    // so a selection made by code does not enter the change handler.
    case CBN_SELENDOK:
      switch (nId) {
        case FC_STAPLE_LIST:
        case FC_PUNCH_LIST:
        case FC_FOLD_LIST:
        case FC_OUTTRAY_LIST:
        case FC_ORDER_LIST:
        case FC_ARRANGE_LIST:
          return OnFinishControlChange(hDlg, pPage, nId);
        default:
          return 0;
      }
    case EN_CHANGE:
      return nId == FC_DIVIDE_COUNT ? OnCountChange(hDlg, pPage) : 0;
    case EN_KILLFOCUS:
      return nId == FC_DIVIDE_COUNT ? OnCountLeft(hDlg, pPage) : 0;
    default:
      return 0;
  }
}

INT_PTR OnNotify(HWND hDlg, LPPROPSHEETPAGEW pPage, const NMHDR* pHeader) {
  switch (pHeader->code) {
    case PSN_SETACTIVE:
      return RefreshFinishPage(hDlg, pPage);
    // A TRUE result goes with DWLP_MSGRESULT already set by LeaveFinishPage, which is what keeps
    // the sheet on this page.
    case PSN_KILLACTIVE:
      return LeaveFinishPage(hDlg, pPage);
    case PSN_APPLY:
      return ApplyPageNow(hDlg, pPage);
    case PSN_HELP:
      // While the text-fit report is on, the Help button writes the report instead of opening
      // help.
      if (!DumpFinishClipTest(hDlg, pPage)) ShowHelp(hDlg, HELP_CONTEXT, kFinishHelpTopic);
      return 0;
    case UDN_DELTAPOS:
      return OnCountDeltaPos(hDlg, pPage, reinterpret_cast<const NMUPDOWN*>(pHeader));
    default:
      return 0;
  }
}

INT_PTR OnDrawItem(HWND hDlg, LPPROPSHEETPAGEW pPage, DRAWITEMSTRUCT* pItem) {
  switch (pItem->CtlID) {
    case FC_HINT_ICON:
      DrawInfoIcon(hDlg, pItem);
      return TRUE;
    case FC_STAPLE_LIST:
    case FC_OUTTRAY_LIST:
    case FC_PUNCH_LIST:
    case FC_ORDER_LIST:
    case FC_ARRANGE_LIST:
      DrawMarkedOptionItem(hDlg, pItem);
      return TRUE;
    case FC_FOLD_LIST:
      DrawFoldingItem(hDlg, pItem);
      return TRUE;
    case FC_CAPABILITY:
      DrawCapabilityPane(pItem->hDC, &pItem->rcItem, hDlg, FinishingTipWindow);
      return TRUE;
    case FC_PREVIEW:
      DrawPreview(FINISH_PAGE_ID, hDlg, pItem->hDC, &pItem->rcItem, pPage,
                  pPage && IsSheetSubDialogOpen(pPage) ? 0x10000 : 0);
      return TRUE;
    default:
      // The icon ids 2197 to 2208 are contiguous and are covered by the range test; the perfect
      // binding icon, 2303, lies outside it and is tested separately. An icon added outside the
      // range needs its own test.
      if ((pItem->CtlID >= FC_STAPLE_ICON && pItem->CtlID <= FC_TANDEM_ICON) ||
          pItem->CtlID == FC_PERFECT_ICON)
        ReqDrawStopInfoIcon(hDlg, pItem->CtlID, pItem, InfoIconTable);
      return 0;
  }
}

}  // namespace

// The hook chain sees each message first and may finish it with its own result; only what it
// leaves reaches the switch. The page pointer is then fetched from the window, and commands and
// notifications are ignored while it is null.
INT_PTR FinishPageProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  INT_PTR lResult = 0;
  if (RunPageHookChain(PAGE_CHAIN_LISTS_FIRST, FINISH_PAGE_ID, hDlg, uMsg, wParam, lParam, &lResult))
    return lResult;
  LPPROPSHEETPAGEW pPage = reinterpret_cast<LPPROPSHEETPAGEW>(GetWindowLongPtrW(hDlg, DWLP_USER));
  switch (uMsg) {
    case WM_INITDIALOG:
      InitFinishPage(hDlg, reinterpret_cast<LPPROPSHEETPAGEW>(lParam));
      // FALSE tells the dialog manager not to set the default focus.
      return FALSE;
    case WM_DESTROY:
      FreePageControlRects(hDlg, pPage, FINISH_PAGE_ID);
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT ps{};
      // BeginPaint and EndPaint must stay paired even when no logo is drawn; without them the
      // window's update region stays invalid and WM_PAINT keeps coming.
      BeginPaint(hDlg, &ps);
      DrawLogoOnPaint(hDlg, &ps);
      EndPaint(hDlg, &ps);
      return TRUE;
    }
    case WM_MEASUREITEM: {
      MEASUREITEMSTRUCT* pMeasure = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
      // Windows measures fixed-height owner-drawn combo boxes before WM_INITDIALOG, when DWLP_USER
      // is still empty. This branch must therefore work from lParam alone and not use pPage. A
      // null structure counts as id 0, which matches no list.
      switch (pMeasure ? static_cast<int>(pMeasure->CtlID) : 0) {
        case FC_STAPLE_LIST:
        case FC_PUNCH_LIST:
        case FC_ORDER_LIST:
        case FC_OUTTRAY_LIST:
        case FC_ARRANGE_LIST:
          pMeasure->itemHeight = kListItemHeight;
          return TRUE;
        case FC_FOLD_LIST:
          pMeasure->itemHeight = kFoldingItemHeight;
          return TRUE;
        default:
          return 0;
      }
    }
    case WM_DRAWITEM:
      return lParam ? OnDrawItem(hDlg, pPage, reinterpret_cast<DRAWITEMSTRUCT*>(lParam)) : 0;
    case WM_NOTIFY:
      return lParam && pPage ? OnNotify(hDlg, pPage, reinterpret_cast<const NMHDR*>(lParam)) : 0;
    case WM_COMMAND:
      return pPage ? OnCommand(hDlg, pPage, wParam) : 0;
    case WM_HELP:
    case WM_CONTEXTMENU:
      ShowPageItemHelp(hDlg, FINISH_PAGE_ID, uMsg, wParam, lParam, kFinishHelpIds);
      return 0;
    default:
      return 0;
  }
}

// The order matters: rules and fix-ups settle the values first, then the lists are filled, then
// the values are selected in them, and the enabled states come last because they depend on the
// final settings.
LONG RefreshFinishPage(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  HWND hSheet = GetParent(hDlg);
  // Posted rather than sent, so the focus moves only after the activation has finished. The TRUE
  // in lParam says that wParam is a window handle.
  if (HWND hTab = hSheet ? PropSheet_GetTabControl(hSheet) : nullptr)
    PostMessageW(hSheet, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(hTab), TRUE);

  if (IsMyTabSheet(hDlg)) {
    PageSetActiveRefresh(hDlg, pPage, FINISH_PAGE_ID, 0, 1, kPageFixMask);
  } else {
    // Old staple and punch marks are cleared before the rules run, so that none survives from an
    // earlier activation.
    ClearFinishingMarks(offsetof(CMNDCDATA, pStaple));
    ClearFinishingMarks(offsetof(CMNDCDATA, pHolePunch));
    CheckPageRules(hDlg, FinishingTipWindow);
    const SheetWorkArea* pWork = GetSheetWorkArea(pPage);
    const EasySetEntry* pSet = pWork ? GetCurrentEasySet(pWork->pEasySetList) : nullptr;
    // False when there is no work area or no current set; a fix-up is then reported to the sheet
    // only.
    const BOOL bRestores = pSet && pSet->header.restore[0];
    if (FixSheetStapleMode(pPage)) ReportFixup(hDlg, pPage, bRestores);
    OEMDEV* pOem = GetSheetOemDev(pPage);
    if (pOem && FixPunchMode(g_pCmnDevCap, pOem)) ReportFixup(hDlg, pPage, bRestores);
    // Checked a second time because the fix-ups above may have changed the staple or punch mode
    // since the first check.
    CheckPageRules(hDlg, FinishingTipWindow);
    MarkStaplePunchByBinding(hDlg, pPage, 0);
    BuildHintTexts(hDlg, pPage, FINISH_PAGE_ID, 1);
  }

  const BOOL bArrangement = g_pCmnDevCap && g_pCmnDevCap->PaperArrangement;
  FillStapleCombo(hDlg, pPage);
  FillPunchCombo(hDlg, pPage);
  FillFoldingCombo(hDlg, pPage);
  FillOutputTrayCombo(hDlg, pPage);
  FillOutputModeCombo(hDlg, pPage);
  // The arrangement list is filled only for a model whose capabilities include PaperArrangement.
  if (bArrangement) FillPaperArrangementCombo(hDlg, pPage);
  ShowFinishValues(hDlg, pPage);
  RefreshFinishEnables(hDlg, pPage);
  return 0;
}

// Commits the controls one by one and stops at the first that fails: it gets the focus and the
// page stays active. Values committed before it remain in the settings. A control the window lacks
// counts as passed.
INT_PTR LeaveFinishPage(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  // Makes CommitDivideCount refuse a count outside its range. It must be cleared on each way out,
  // or later typing in the field would be validated as if the page were being left.
  FinishValidating = TRUE;
  struct Step {
    int nId;
    BOOL bCount;
  };
  static const Step kSteps[] = {{FC_STAPLE_LIST, FALSE}, {FC_PUNCH_LIST, FALSE}, {FC_OUTTRAY_LIST, FALSE},
                                {FC_ORDER_LIST, FALSE},  {FC_FOLD_LIST, FALSE},  {FC_DIVIDE_COUNT, TRUE}};
  for (const Step& step : kSteps) {
    const LONG lOk =
        step.bCount ? CommitDivideCount(hDlg, pPage) : CommitFinishControl(hDlg, pPage, step.nId);
    if (lOk) continue;
    SetFocus(GetDlgItem(hDlg, step.nId));
    SetPageWindowLong(hDlg, pPage, DWLP_MSGRESULT, TRUE);
    FinishValidating = FALSE;
    return TRUE;
  }
  // A check box read cannot fail, so its result is not tested and it needs no step in the table.
  CommitFinishControl(hDlg, pPage, FC_PERFECT_BINDING);
  FinishValidating = FALSE;
  return 0;
}

// Copies each field whose control exists from the default settings into the sheet's settings and
// shows it again. Reporting happens once at the end, and only if something changed, so pressing
// Default on a page already at its defaults leaves the sheet unmodified.
INT_PTR ResetFinishDefaults(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  FocusDlgItemOnce(hDlg, FC_DEFAULT);
  OEMDEV* pOem = GetSheetOemDev(pPage);
  const OEMDEV* pDefault = LoadSheetDefaultOemDev(pPage);
  if (!pOem || !pDefault) return TRUE;
  BOOL bChanged = FALSE;
  struct Field {
    int nId;
    size_t offset;
    size_t size;
  };
// Records the control id with the member's offset and size, so that one loop can compare and copy
// members of different types as bytes.
#define FINISH_FIELD(id, name) \
  { id, offsetof(OEMDEV, name), sizeof(OEMDEV::name) }
  static const Field kFields[] = {FINISH_FIELD(FC_STAPLE, bStaple),
                                  FINISH_FIELD(FC_STAPLE_LIST, nStapleMode),
                                  FINISH_FIELD(FC_PUNCH, bPunch),
                                  FINISH_FIELD(FC_PUNCH_LIST, nPunchNum),
                                  FINISH_FIELD(FC_CENTER_STAPLE, bCenterStapleFold),
                                  FINISH_FIELD(FC_CENTER_ERASE, bCenterErase),
                                  FINISH_FIELD(FC_FOLD, bFolding),
                                  FINISH_FIELD(FC_FOLD_LIST, nFoldingMode),
                                  FINISH_FIELD(FC_TRIM, bTrim),
                                  FINISH_FIELD(FC_DIVIDE, bPageLoop),
                                  FINISH_FIELD(FC_DIVIDE_SPIN, nPageLoopNum),
                                  FINISH_FIELD(FC_OUTTRAY_LIST, nOutBin),
                                  FINISH_FIELD(FC_ORDER_LIST, nOutputMode),
                                  FINISH_FIELD(FC_PILE, bPileMode),
                                  FINISH_FIELD(FC_TANDEM, bTandem),
                                  FINISH_FIELD(FC_PERFECT_BINDING, bPerfectBinding),
                                  FINISH_FIELD(FC_ARRANGE_LIST, bPaperArrangement)};
#undef FINISH_FIELD
  for (const Field& f : kFields) {
    if (!HasDlgItem(hDlg, f.nId)) continue;
    BYTE* pTo = reinterpret_cast<BYTE*>(pOem) + f.offset;
    const BYTE* pFrom = reinterpret_cast<const BYTE*>(pDefault) + f.offset;
    if (std::memcmp(pTo, pFrom, f.size)) {
      // Copied before the control is shown, since the show functions receive no value and take it
      // from the settings.
      std::memcpy(pTo, pFrom, f.size);
      bChanged = TRUE;
      // The count is listed under the up-down's id, which ShowFinishControl does not know, so it
      // has its own show function.
      if (f.nId == FC_DIVIDE_SPIN)
        ShowDivideCount(hDlg, pPage);
      else
        ShowFinishControl(hDlg, pPage, f.nId);
    }
    // Runs even when the staple mode already equalled the default, because a default can still
    // need fixing for this model. It waits for the FC_STAPLE_LIST row so that both bStaple and
    // nStapleMode are in place; the punch fix-up below waits for its list in the same way.
    if (f.nId == FC_STAPLE_LIST && FixSheetStapleMode(pPage)) {
      ShowFinishControl(hDlg, pPage, f.nId);
      bChanged = TRUE;
    }
    if (f.nId == FC_PUNCH_LIST && FixPunchMode(g_pCmnDevCap, pOem)) {
      ShowFinishControl(hDlg, pPage, f.nId);
      bChanged = TRUE;
    }
  }
  if (bChanged) {
    CheckPageRules(hDlg, FinishingTipWindow);
    MarkStaplePunchByBinding(hDlg, pPage, 0);
    BuildHintTexts(hDlg, pPage, FINISH_PAGE_ID, 1);
    SendPageChanged(hDlg, pPage);
    MarkEasySetModified(hDlg, pOem);
    SetMyTabPageResult(hDlg, pPage, 1);
  }
  RefreshFinishEnables(hDlg, pPage);
  InvalidatePage(hDlg);
  return TRUE;
}

// Each list or group follows its own check box: with bPageLoop at 0, for example, the count, its
// label and its range text are all disabled. Controls the window lacks are skipped, so the hosted
// page can use it too.
void RefreshFinishEnables(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  const OEMDEV* pOem = GetSheetOemDev(pPage);
  if (!pOem) return;
  EnableIfPresent(hDlg, FC_STAPLE_LIST, pOem->bStaple != 0);
  EnableIfPresent(hDlg, FC_PUNCH_LIST, pOem->bPunch != 0);
  EnableIfPresent(hDlg, FC_FOLD_LIST, pOem->bFolding != 0);
  for (int nId : {FC_DIVIDE_LABEL, FC_DIVIDE_COUNT, FC_DIVIDE_RANGE})
    EnableIfPresent(hDlg, nId, pOem->bPageLoop != 0);
  EnableIfPresent(hDlg, FC_PERFECT_SETTING, pOem->bPerfectBinding != 0);
  EnableWebPageButton(hDlg, pPage);
  // Must come last: it disables controls that the lines above may just have enabled.
  if (!CanEditDocSettings(pPage))
    for (int nId : kLockedControls)
      if (HasDlgItem(hDlg, nId)) EnableDlgItem(hDlg, nId, FALSE);
}

// The drawing routine is looked up in the device library at each paint; if the library does not
// supply it, the page is simply painted without a logo.
void DrawLogoOnPaint(HWND hDlg, const PAINTSTRUCT* pPaint) {
  auto pfnDraw = reinterpret_cast<PFN_DrawLogoImage>(GetDeviceLibraryEntry(DEVLIB_DrawLogoImage));
  if (!pfnDraw || !pPaint) return;
  RECT rc{};
  GetClientRect(hDlg, &rc);
  pfnDraw(pPaint->hdc, hDlg, &rc, 2);
}

LONG DumpFinishClipTest(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  const LONG lLevel = IsClipTestOn(hDlg, GetSheetPrinter(pPage));
  if (!lLevel) return 0;
  // The low word is the average character width of the system font in pixels.
  const LONG x = LOWORD(GetDialogBaseUnits());
  ClipTestBanner(u"Finish Tab", TRUE);
  ClipTestControl(hDlg, 1131, 2, 0, lLevel);
  // The integer division rounds an odd width down to an even one: a width of 8 gives 42, a width
  // of 7 gives 40.
  ClipTestComboItems(hDlg, 1132, u"EasySet Combo", 2 * (x / 2) + 34, lLevel);
  ClipTestControl(hDlg, 1133, 1, 0, lLevel);
  ClipTestControl(hDlg, 1134, 1, 0, lLevel);
  ClipTestControl(hDlg, 1026, 3, 0, lLevel);
  ClipTestComboItems(hDlg, 1047, u"Staple Combo", 20, lLevel);
  ClipTestControl(hDlg, 1029, 3, 0, lLevel);
  ClipTestComboItems(hDlg, 1050, u"HolePunch Combo", 20, lLevel);
  ClipTestControl(hDlg, 1037, 3, 0, lLevel);
  ClipTestComboItems(hDlg, 1053, u"Folding Combo", x + 32, lLevel);
  for (int nId : {1780, 1781, 1044, 1182}) ClipTestControl(hDlg, nId, 3, 0, lLevel);
  for (int nId : {1021, 1186, 1177}) ClipTestControl(hDlg, nId, 2, 0, lLevel);
  ClipTestComboItems(hDlg, 1179, u"OutputTray Combo", 20, lLevel);
  ClipTestControl(hDlg, 1142, 2, 0, lLevel);
  ClipTestComboItems(hDlg, 1144, u"OutputOrder Combo", 20, lLevel);
  ClipTestControl(hDlg, 2117, 2, 0, lLevel);
  ClipTestComboItems(hDlg, 2118, u"PaperArrangement Combo", 20, lLevel);
  for (int nId : {1183, 1055, 1230}) ClipTestControl(hDlg, nId, 3, 0, lLevel);
  for (int nId : {1032, 1130, 1201}) ClipTestControl(hDlg, nId, 1, 0, lLevel);
  ClipTestBanner(u"Finish Tab", FALSE);
  return 1;
}
