// The Layout page as a whole: its message switch, what it does when created, shown, left and
// destroyed, the availability refresh, the Default button, its help and its text-fit report.
#include "pages/layoutpage.h"

#include <cstring>
#include <initializer_list>

#include "devicelib.h"
#include "dialogstrings.h"
#include "dispstrings.h"
#include "framework/cliptest.h"
#include "framework/controlhelpers.h"
#include "framework/controlwrappers.h"
#include "framework/helpsupport.h"
#include "framework/pagehooks.h"
#include "modeldata/capability.h"
#include "pages/pageadapters.h"
#include "pages/pagerefresh.h"
#include "preview/previewpane.h"
#include "settings/devcaps.h"
#include "settings/engine.h"
#include "settings/fixups.h"
#include "settings/hintline.h"
#include "settings/ruleenv.h"
#include "settings/sheetdefaults.h"
#include "settings/sheetfixups.h"
#include "sheetcontext/sheetaccess.h"

// Runs the Layout property page from one dialog procedure: page hooks see a message first, then it
// goes to the handler for its kind. WM_INITDIALOG ties the window to its page record, and
// activation repairs the settings, fills the lists and then shows values and enabled states. Edits
// update the settings record through the command handlers, and leaving the page commits the
// controls, either holding the user on a bad one or deriving the print fields. The page stands
// alone or sits inside My Tab, where some controls can be absent, so presence is tested. The
// tooltip window below is shared by the rule check and the capability pane.
HWND LayoutTipWindow = nullptr;

namespace {

// Disabled while the user may not change the document settings.
const LONG kLockedControls[] = {1235, 1123, 1130, 1131, 1132, 1133, 1134, 1779, 1025, 1065, 1286, 1230,
                                1049, 1046, 1288, 1289, 1290, 1291, 1204, 1294, 1035, 1147, 2306, 1032};

#define NO_HELP 0xFFFFFFFFu
// Pairs of control id and help topic, ended by 0, 0. The table is handed over with no separate
// length, so new pairs go before that closing pair.
const DWORD kHelpIds[] = {
    1199, NO_HELP, 1235, NO_HELP, 1123, NO_HELP, 1131, 9570, 1132, 9570,  1133, 9580,  1134, 9590,
    1069, NO_HELP, 1112, 2010,    1779, 2025,    1025, 2020, 1296, 2010,  1031, 2010,  1124, 2030,
    1125, 2030,    1289, 2040,    1290, 2050,    2279, 2050, 2211, 2500,  1294, 2500,  1147, 2500,
    1035, 2500,    1135, NO_HELP, 1065, 2060,    1113, 2060, 1286, 2060,  1230, 2555,  1074, NO_HELP,
    1128, 2510,    1049, 2520,    1046, 2520,    2223, 2520, 1288, 2530,  1052, 2532,  2224, 2530,
    2212, 2540,    1291, 2540,    1212, 2542,    1204, 2550, 2306, 12350, 2307, 12360, 1015, NO_HELP,
    1016, NO_HELP, 1201, 9520,    1130, 11000,   1032, 9510, 0,    0};
// My Tab's hosted controls of this page take their help topics from this table.
[[maybe_unused]] const bool g_bHelpIdsRegistered = (RegisterDocPageHelpIds(LAYOUT_PAGE_ID, kHelpIds), true);

// Controls hidden when the model does not offer them, each decided by itself.
const LONG kOptionalControls[] = {1290, 2279, 2210, 1296, 1031, 1294, 1147, 1035, 2211,
                                  1230, 2209, 1128, 1288, 1052, 2224, 1291, 1212, 2212};

// With no capability data loaded, the static all-zero record stands in, so callers can read flags
// without a null test and find each one off. Code that passes the data on to a fix-up tests
// g_pCmnDevCap itself instead.
const CMNDCDATA& Cmn() {
  static const CMNDCDATA kNone = {};
  return g_pCmnDevCap ? *g_pCmnDevCap : kNone;
}

// The duplex value alone does not decide it: nDuplex 3 with BookletPrint 0 gives FALSE, and the
// same value with BookletPrint set gives TRUE.
BOOL IsBookletOnBookletModel(const OEMDEV* p) {
  return (p->nDuplex == 3 || p->nDuplex == 4) && Cmn().BookletPrint;
}

// Only disables, never enables, so it has to run after any code that enables controls;
// RefreshLayoutAvailability therefore ends with it.
void LockControls(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  if (CanEditDocSettings(pPage)) return;
  for (LONG id : kLockedControls) EnableDlgItem(hDlg, id, FALSE);
}

void Hints(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  BuildHintTexts(hDlg, pPage, LAYOUT_PAGE_ID, 1);
}

void RunRules(HWND hDlg) {
  CheckPageRules(hDlg, LayoutTipWindow);
}

// A new tooltip window of the page, the information icons' tips rebuilt with it.
HWND CreatePageTipWindow(HWND hDlg) {
  CreateInfoIconTips(hDlg);
  return CreateTooltipWindow(hDlg);
}

// Shows every value of the page (the lists must be filled).
void ShowLayoutValues(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  ShowLayoutCheck(hDlg, pPage, 1779);
  ShowNupKind(hDlg, pPage);
  ShowLayoutCheck(hDlg, pPage, 1296);
  ShowCombination(hDlg, pPage);
  ShowDuplex(hDlg, pPage);
  ShowLayoutCheck(hDlg, pPage, 1230);
  ShowBindingEdge(hDlg, pPage);
  ShowLayoutCheck(hDlg, pPage, 1288);
  ShowLayoutCheck(hDlg, pPage, 1289);
  ShowLayoutCheck(hDlg, pPage, 1290);
  ShowLayoutCheck(hDlg, pPage, 1291);
  ShowLayoutCheck(hDlg, pPage, 1294);
  // Bit 2 of the host record's flags suppresses the chapter text: flags of 3 skip it, flags of 1
  // show it. Without a host record it is shown.
  MyTabHostRecord* pRecord = GetMyTabRecord(hDlg, pPage);
  if (!pRecord || !(pRecord->dwFlags & 2)) ShowChapterText(hDlg, pPage);
  ShowLayoutCheck(hDlg, pPage, 2306);
}

// Null until InitLayoutPage has stored the pointer. Windows sends some messages before
// WM_INITDIALOG, which is why LayoutPageProc tests the result before using it.
LPPROPSHEETPAGEW PageOf(HWND hDlg) {
  return reinterpret_cast<LPPROPSHEETPAGEW>(GetWindowLongPtrW(hDlg, DWLP_USER));
}

// A result of 1 means the report was written, and OnNotify then leaves out the help window; 0
// means the test is off and help opens as usual.
LONG DumpLayoutClipTest(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  const LONG lLevel = IsClipTestOn(hDlg, GetSheetPrinter(pPage));
  if (!lLevel) return 0;
  // The low word is the average character width of the system font. With x = 8, the lists get 8 +
  // 32 = 40 and combo 1132 gets 8 + 34 = 42; with x = 9, rounding down to even keeps 1132 at 42
  // while the lists get 41.
  const LONG x = LOWORD(GetDialogBaseUnits());
  const LONG lList = x + 32;
  ClipTestBanner(u"Layout Tab", TRUE);
  ClipTestControl(hDlg, 1131, 2, 0, lLevel);
  ClipTestComboItems(hDlg, 1132, u"EasySet Combo", (x & ~1) + 34, lLevel);
  ClipTestControl(hDlg, 1133, 1, 0, lLevel);
  ClipTestControl(hDlg, 1134, 1, 0, lLevel);
  ClipTestControl(hDlg, 1779, 3, 0, lLevel);
  ClipTestComboItems(hDlg, 1025, u"Nup Combo", lList, lLevel);
  ClipTestControl(hDlg, 1124, 1, 0, lLevel);
  ClipTestControl(hDlg, 1296, 3, 0, lLevel);
  ClipTestComboItems(hDlg, 1031, u"Combination Combo", lList, lLevel);
  ClipTestControl(hDlg, 1289, 3, 0, lLevel);
  ClipTestControl(hDlg, 1290, 3, 0, lLevel);
  ClipTestControl(hDlg, 1294, 3, 0, lLevel);
  ClipTestControl(hDlg, 1035, 2, 0, lLevel);
  ClipTestControl(hDlg, 1065, 2, 0, lLevel);
  ClipTestComboItems(hDlg, 1286, u"DoubleSides Combo", lList, lLevel);
  ClipTestControl(hDlg, 1128, 1, 0, lLevel);
  ClipTestControl(hDlg, 1049, 2, 0, lLevel);
  ClipTestComboItems(hDlg, 1046, u"BindingEdge Combo", lList, lLevel);
  ClipTestControl(hDlg, 1288, 3, 0, lLevel);
  ClipTestControl(hDlg, 1052, 1, 0, lLevel);
  ClipTestControl(hDlg, 1291, 3, 0, lLevel);
  ClipTestControl(hDlg, 1212, 1, 0, lLevel);
  ClipTestControl(hDlg, 1204, 1, 0, lLevel);
  ClipTestControl(hDlg, 1032, 1, 0, lLevel);
  ClipTestControl(hDlg, 1130, 1, 0, lLevel);
  ClipTestControl(hDlg, 1201, 1, 0, lLevel);
  ClipTestBanner(u"Layout Tab", FALSE);
  return 1;
}

void PaintLayoutPage(HWND hDlg) {
  PAINTSTRUCT ps{};
  // BeginPaint runs even when the library offers no logo function, because it validates the update
  // region; without it Windows would keep sending WM_PAINT.
  HDC hdc = BeginPaint(hDlg, &ps);
  if (auto pfn = reinterpret_cast<PFN_DrawLogoImage>(GetDeviceLibraryEntry(DEVLIB_DrawLogoImage))) {
    RECT rc{};
    GetClientRect(hDlg, &rc);
    pfn(hdc, hDlg, &rc, 2);
  }
  EndPaint(hDlg, &ps);
}

BOOL OnDrawItem(HWND hDlg, LPPROPSHEETPAGEW pPage, DRAWITEMSTRUCT* pItem) {
  switch (pItem->CtlID) {
    case 1235:
      DrawPreview(LAYOUT_PAGE_ID, hDlg, pItem->hDC, &pItem->rcItem, pPage,
                  IsSheetSubDialogOpen(pPage) ? 0x10000 : 0);
      return TRUE;
    case 1123:
      DrawCapabilityPane(pItem->hDC, &pItem->rcItem, hDlg, LayoutTipWindow);
      return TRUE;
    case 1015:
      DrawInfoIcon(hDlg, pItem);
      return TRUE;
    case 1112:
    case 1113:
    case 1125:
    case 2209:
    case 2210:
    case 2211:
    case 2212:
    case 2223:
    case 2224:
    case 2279:
    case 3145:
      DrawStopInfoIconItem(hDlg, pItem);
      return TRUE;
    case 1025:
    case 1031:
    case 1046:
    case 1286:
      DrawLayoutListItem(hDlg, pPage, pItem);
      return TRUE;
    default:
      return FALSE;
  }
}

// Sorts by notification code before control id, so an id counts only together with the code it is
// listed under: 1025 acts on CBN_SELENDOK and is ignored for other list notifications.
INT_PTR OnCommand(HWND hDlg, LPPROPSHEETPAGEW pPage, WPARAM wParam) {
  const WORD wId = LOWORD(wParam), wCode = HIWORD(wParam);
  if (wCode == CBN_SELENDOK) {
    switch (wId) {
      case 1025:
        OnNupKind(hDlg, pPage);
        return 1;
      case 1031:
        OnCombinationKind(hDlg, pPage);
        return 1;
      case 1286:
        OnDuplexKind(hDlg, pPage);
        return 1;
      case 1046:
        OnBindingEdge(hDlg, pPage);
        return 1;
      default:
        return 0;
    }
  }
  if (wCode == EN_UPDATE && wId == 1147) {
    OnChapterTextUpdate(hDlg, pPage);
    return 1;
  }
  if (wCode != BN_CLICKED) return 0;
  switch (wId) {
    case 1779:
      OnNupCheck(hDlg, pPage);
      return 1;
    case 1296:
      OnCombinationCheck(hDlg, pPage);
      return 1;
    case 1289:
    case 1290:
    case 1294:
    case 1288:
    case 1291:
      OnSimpleLayoutCheck(hDlg, pPage, wId);
      return 1;
    case 1230:
    case 2306:
      OnFinishingCheck(hDlg, pPage, wId);
      return 1;
    // These two write no setting here; they only have the enabled states worked out again from the
    // record.
    case 1133:
    case 1134:
      RefreshLayoutAvailability(hDlg, pPage);
      return 1;
    case 1032:
      ResetLayoutToDefault(hDlg, pPage);
      return 1;
    default:
      return OnLayoutDialogButton(hDlg, pPage, wId) ? 1 : 0;
  }
}

INT_PTR OnNotify(HWND hDlg, LPPROPSHEETPAGEW pPage, const NMHDR* pHeader) {
  switch (pHeader->code) {
    case PSN_SETACTIVE:
      OnLayoutSetActive(hDlg, pPage);
      return 0;
    case PSN_KILLACTIVE:
      return ValidateLayoutPage(hDlg, pPage);
    // Nothing is left to store: the property sheet sends PSN_KILLACTIVE to the active page before
    // PSN_APPLY, and ValidateLayoutPage has committed the values by then.
    case PSN_APPLY:
      return 0;
    case PSN_HELP:
      if (!DumpLayoutClipTest(hDlg, pPage)) ShowHelp(hDlg, 1, 2000);
      return 0;
    default:
      LockControls(hDlg, pPage);
      return 0;
  }
}

}  // namespace

void InitLayoutPage(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  // Stored before anything else because each later message finds the page through this slot.
  // Values are not shown during creation; that waits for OnLayoutSetActive.
  SetWindowLongPtrW(hDlg, DWLP_USER, reinterpret_cast<LONG_PTR>(pPage));
  // The settings rules find the page's features by the page window's own id: a page of its own
  // carries its template id (the My Tab child keeps the id My Tab gave it).
  if (!IsHostedInMyTab(pPage) && GetWindowLongPtrW(hDlg, GWLP_ID) == 0)
    SetWindowLongPtrW(hDlg, GWLP_ID, LAYOUT_PAGE_ID);
  ReplaceDlgDispStringCmnItem(hDlg, g_CommonDispStrings, LAYOUT_PAGE_ID, pPage);
  if (const DispStringRow* pTable = FindDialogDispStrings(LAYOUT_PAGE_ID)) ReplaceDlgDispString(hDlg, pTable);
  // Taken before optional controls are hidden, and released by FreePageControlRects on WM_DESTROY.
  RecordPageControlRects(hDlg, pPage, LAYOUT_PAGE_ID);
  // A page hosted in My Tab creates no tip window here and leaves LayoutTipWindow as it stands.
  if (!IsHostedInMyTab(pPage)) {
    LayoutTipWindow = CreatePageTipWindow(hDlg);
    StoreStopIconRect(hDlg, InfoIconTable);
  }
  Hints(hDlg, pPage);
  for (LONG id : kOptionalControls)
    if (!IsControlAvailable(pPage, id)) ShowDlgItem(hDlg, id, FALSE);
  if (!IsControlAvailable(pPage, 1204)) {
    // 3145 has no availability test of its own; it disappears together with 1204.
    ShowDlgItem(hDlg, 1204, FALSE);
    ShowDlgItem(hDlg, 3145, FALSE);
  }
  if (!IsControlAvailable(pPage, 2306)) ShowDlgItem(hDlg, 2306, FALSE);
  if (!IsControlAvailable(pPage, 2307)) ShowDlgItem(hDlg, 2307, FALSE);
  LockControls(hDlg, pPage);
}

void OnLayoutSetActive(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  HWND hSheet = GetParent(hDlg);
  // Posted rather than sent, so the focus moves to the tab control only after the current
  // activation has been handled. TRUE tells WM_NEXTDLGCTL that wParam holds a window handle, not a
  // direction.
  if (HWND hTab = reinterpret_cast<HWND>(SendMessageW(hSheet, PSM_GETTABCONTROL, 0, 0)))
    PostMessageW(hSheet, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(hTab), TRUE);
  if (IsMyTabSheet(hDlg)) {
    PageSetActiveRefresh(hDlg, pPage, LAYOUT_PAGE_ID, 0, 1, 63);
  } else {
    RunRules(hDlg);
    // The two spooler fix-ups that precede these change nothing on the sheets of this system.
    BOOL(*const kFixUps[])
    (LPPROPSHEETPAGEW) = {FixSheetBinding, FixSheetPageLayout, FixSheetBookletOrder, FixSheetLayoutMode};
    // Each fix-up that reports a change marks the sheet as changed and the EasySet as modified; if
    // none does, merely opening the page leaves both marks alone.
    for (auto pfn : kFixUps)
      if (pfn(pPage)) {
        SendPageChanged(hDlg, pPage);
        MarkEasySetModified(hDlg, GetSheetOemDev(pPage));
      }
    // The fix-ups may have altered values the first pass judged, so the rules run again before the
    // hints are built from the result.
    RunRules(hDlg);
    Hints(hDlg, pPage);
  }
  // Lists are filled after the settings are repaired and before ShowLayoutValues, which needs the
  // entries in place to select one. Availability comes last.
  FillNupList(hDlg, pPage);
  FillCombinationList(hDlg, pPage);
  FillDuplexList(hDlg, pPage);
  FillBindingEdgeList(hDlg, pPage);
  if (HasDlgItem(hDlg, 1147)) EditLimitText(hDlg, 1147, GetChapterEditLimit());
  ShowLayoutValues(hDlg, pPage);
  RefreshLayoutAvailability(hDlg, pPage);
}

// Returns 0 to let the user leave and 1 to keep the page open. Without a settings record there is
// nothing to commit, so leaving is allowed.
LONG ValidateLayoutPage(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  OEMDEV* p = GetSheetOemDev(pPage);
  if (!p) return 0;
  struct Step {
    LONG lFocus;
    BOOL (*pfnCommit)(HWND, LPPROPSHEETPAGEW, LONG);
  };
  // These lambdas capture nothing, which lets them convert to the plain function pointer in Step;
  // a capture would break that. Only the check version uses the id, while for the others it merely
  // names the control to focus.
  auto check = [](HWND h, LPPROPSHEETPAGEW pg, LONG id) { return CommitLayoutCheck(h, pg, id); };
  auto nup = [](HWND h, LPPROPSHEETPAGEW pg, LONG) { return CommitNup(h, pg); };
  auto combination = [](HWND h, LPPROPSHEETPAGEW pg, LONG) { return CommitCombination(h, pg); };
  auto duplex = [](HWND h, LPPROPSHEETPAGEW pg, LONG) { return CommitDuplex(h, pg); };
  auto edge = [](HWND h, LPPROPSHEETPAGEW pg, LONG) { return CommitBindingEdge(h, pg); };
  auto chapters = [](HWND h, LPPROPSHEETPAGEW pg, LONG) { return ValidateChapterPages(h, pg); };
  const Step kSteps[] = {{1779, check},  {1025, nup},   {1296, check}, {1031, combination},
                         {1286, duplex}, {1046, edge},  {1288, check}, {1289, check},
                         {1290, check},  {1294, check}, {1291, check}, {1147, chapters}};
  for (const Step& s : kSteps) {
    // The first failure ends the run. If 1025 is refused, 1779 has already been committed, 1296
    // and the rest are not tried, and the focus goes to 1025.
    if (s.pfnCommit(hDlg, pPage, s.lFocus)) continue;
    if (HWND hFocus = GetDlgItem(hDlg, s.lFocus)) SetFocus(hFocus);
    // A dialog procedure passes a notification's answer through DWLP_MSGRESULT; returning 1 alone
    // would not stop the page change.
    SetPageWindowLong(hDlg, pPage, DWLP_MSGRESULT, TRUE);
    return 1;
  }
  if (HasDlgItem(hDlg, 1147)) {
    // Zeroed first, so the bytes after a short text reach the record as zeros. The copy takes the
    // field's full size, so the field must not outgrow this buffer.
    WCHAR sz[LAYOUT_CHAPTER_TEXT] = {};
    GetDlgItemTextW(hDlg, 1147, sz, LAYOUT_CHAPTER_TEXT);
    std::memcpy(p->szChapterPage, sz, sizeof p->szChapterPage);
  }
  DeriveLayoutPrintFields(p);
  return 0;
}

// Sets plain defaults first, then lets later cases overwrite earlier ones. It reads only the
// record, so the controls must be committed beforehand.
void DeriveLayoutPrintFields(OEMDEV* p) {
  p->bNupBorder = 0;
  p->byNupPages = 1;
  p->byBookletOrder = 1;
  p->bPosterBorder = 0;
  const BOOL bPoster = p->nNup == 7 || p->nNup == 8 || p->nNup == 9;
  // Any nonzero bNupBorder_ui becomes 1. Kinds 7, 8 and 9 are left out because the poster step
  // below sets their border.
  if (p->bNup && p->nNup != 0 && !bPoster) p->bNupBorder = p->bNupBorder_ui ? 1 : 0;
  // Below class 1 the booklet and poster steps are skipped, so byNupPages and byBookletOrder stay
  // 1 and bPosterBorder stays 0.
  if (GetOsClass() < 1) return;
  if (IsBookletOnBookletModel(p)) {
    p->byNupPages = 0;
    p->byBookletOrder = p->nBookletOrder;
    p->bNupBorder = p->bBookletBorder ? 1 : 0;
  }
  if (p->bNup && bPoster) {
    p->bPosterBorder = p->nPosterMarginLine ? 1 : 0;
    p->bNupBorder = p->nPosterMarginLine ? 2 : 0;
  }
}

// Works from the settings record, not from what the controls show, so handlers must update the
// record before calling it. It can also change a setting, as the booklet branch shows.
void RefreshLayoutAvailability(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  OEMDEV* p = GetSheetOemDev(pPage);
  if (!p) return;
  EnableDlgItem(hDlg, 1124, p->bNup != 0);
  EnableDlgItem(hDlg, 1025, p->bNup != 0);
  const BOOL bBooklet = IsBookletOnBookletModel(p);
  if (bBooklet) {
    // On models with BindingShift, a booklet cannot keep bBinding, so the check box and the record
    // are cleared together and stay in step.
    if (Cmn().BindingShift && p->bBinding) {
      ButtonSetCheck(hDlg, 1288, BST_UNCHECKED);
      p->bBinding = 0;
    }
    for (LONG id : {1288, 1046, 1052, 1049}) EnableDlgItem(hDlg, id, FALSE);
    EnableDlgItem(hDlg, 1128, TRUE);
  } else {
    for (LONG id : {1288, 1046, 1052, 1049}) EnableDlgItem(hDlg, id, TRUE);
    EnableDlgItem(hDlg, 1128, FALSE);
  }
  EnableDlgItem(hDlg, 1031, p->bLayout != 0);
  // Has the last word on 1052, which the branch above switched with its group. The booklet test is
  // still needed: without BindingShift, bBinding can remain set in a booklet.
  EnableDlgItem(hDlg, 1052, p->bBinding && !bBooklet);
  EnableDlgItem(hDlg, 1212, p->bImgShift != 0);
  EnableDlgItem(hDlg, 1147, p->bChapterMode != 0);
  EnableDlgItem(hDlg, 1035, p->bChapterMode != 0);
  EnableDlgItem(hDlg, 2307, p->bTABImageShift != 0);
  EnableWebPageButton(hDlg, pPage);
  // Must stay last, since lines above enable locked controls such as 1025 and 1288.
  LockControls(hDlg, pPage);
}

void RefreshLayoutEnables(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  RefreshLayoutAvailability(hDlg, pPage);
}

// Takes defaults field by field into the current record, mostly only where the matching control
// exists, so a My Tab page hosting few controls does not reset settings the user cannot see there.
void ResetLayoutToDefault(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  OEMDEV* p = GetSheetOemDev(pPage);
  const OEMDEV* d = LoadSheetDefaultOemDev(pPage);
  if (!p || !d) return;
  FocusDlgItemOnce(hDlg, 1032);
  BOOL bChanged = FALSE;
  // Returns TRUE only when the value really differed. In the tests below, a missing control
  // short-circuits the copy, and an unchanged field is not redrawn.
  auto copy = [&bChanged](BYTE& field, BYTE value) {
    if (field == value) return FALSE;
    field = value;
    bChanged = TRUE;
    return TRUE;
  };
  if (p->bNup != d->bNup && HasDlgItem(hDlg, 1779)) {
    copy(p->bNup, d->bNup);
    ShowLayoutCheck(hDlg, pPage, 1779);
    copy(p->nNup, d->nNup);
    copy(p->byNupPages, d->byNupPages);
    ShowNupKind(hDlg, pPage);
  } else if (p->nNup != d->nNup && HasDlgItem(hDlg, 1025)) {
    copy(p->nNup, d->nNup);
    copy(p->byNupPages, d->byNupPages);
    ShowNupKind(hDlg, pPage);
  }
  if (HasDlgItem(hDlg, 1296) && copy(p->bLayout, d->bLayout)) ShowLayoutCheck(hDlg, pPage, 1296);
  {
    // Compared only after the fix-up, so the net effect counts: if the mode was 2, the default is
    // 5 and FixLayoutMode turns it back to 2, nothing is marked as changed.
    const BYTE before = p->nLayoutMode;
    p->nLayoutMode = d->nLayoutMode;
    if (g_pCmnDevCap) FixLayoutMode(g_pCmnDevCap, p);
    if (p->nLayoutMode != before) {
      bChanged = TRUE;
      if (HasDlgItem(hDlg, 1031)) {
        FillCombinationList(hDlg, pPage);
        ShowCombination(hDlg, pPage);
      }
    }
  }
  if (HasDlgItem(hDlg, 1286) && copy(p->nDuplex, d->nDuplex)) ShowDuplex(hDlg, pPage);
  if (HasDlgItem(hDlg, 1230) && copy(p->bMusenToji, d->bMusenToji)) ShowLayoutCheck(hDlg, pPage, 1230);
  if (HasDlgItem(hDlg, 1288) && copy(p->bBinding, d->bBinding)) ShowLayoutCheck(hDlg, pPage, 1288);
  {
    // Same net comparison as for the layout mode. It follows the duplex step, so FixBinding
    // receives a record in which nDuplex may already have been reset.
    const BYTE before = p->nBinding;
    p->nBinding = d->nBinding;
    if (g_pCmnDevCap) FixBinding(g_pCmnDevCap, p);
    if (p->nBinding != before) {
      bChanged = TRUE;
      if (HasDlgItem(hDlg, 1046)) {
        FillBindingEdgeList(hDlg, pPage);
        ShowBindingEdge(hDlg, pPage);
      }
    }
  }
  // Each of these follows its own control: My Tab may host one without the others.
  if (HasDlgItem(hDlg, 1289) && copy(p->bRotate180, d->bRotate180)) ShowLayoutCheck(hDlg, pPage, 1289);
  if (HasDlgItem(hDlg, 1290) && copy(p->bStopBlankPaper, d->bStopBlankPaper))
    ShowLayoutCheck(hDlg, pPage, 1290);
  if (HasDlgItem(hDlg, 1291) && copy(p->bImgShift, d->bImgShift)) ShowLayoutCheck(hDlg, pPage, 1291);
  copy(p->byBindingUnit, d->byBindingUnit);
  copy(p->byImageShiftUnit, d->byImageShiftUnit);
  if (HasDlgItem(hDlg, 1294) && copy(p->bChapterMode, d->bChapterMode)) ShowLayoutCheck(hDlg, pPage, 1294);
  if (HasDlgItem(hDlg, 1147)) {
    // The extra zeroed element ends the default text even when the stored field is full and has no
    // terminator.
    WCHAR szNow[LAYOUT_CHAPTER_TEXT] = {}, szDefault[LAYOUT_CHAPTER_TEXT + 1] = {};
    GetDlgItemTextW(hDlg, 1147, szNow, LAYOUT_CHAPTER_TEXT);
    std::memcpy(szDefault, d->szChapterPage, sizeof d->szChapterPage);
    if (lstrcmpW(szNow, szDefault) != 0) {
      // The record is filled before the control, because setting the text can raise EN_UPDATE and
      // run OnChapterTextUpdate before the call returns.
      std::memcpy(p->szChapterPage, d->szChapterPage, sizeof p->szChapterPage);
      SetDlgItemTextW(hDlg, 1147, szDefault);
      bChanged = TRUE;
    }
  }
  if (HasDlgItem(hDlg, 2306) && copy(p->bTABImageShift, d->bTABImageShift))
    ShowLayoutCheck(hDlg, pPage, 2306);
  if (GetOsClass() >= 1 && HasDlgItem(hDlg, 1025)) {
    copy(p->byNupPages, d->byNupPages);
    ShowNupKind(hDlg, pPage);
    // Order 1 and border 0 are fixed values, not taken from the defaults; they match the starting
    // values in DeriveLayoutPrintFields, which computes these fields again when the page is left.
    copy(p->byBookletOrder, 1);
    copy(p->bNupBorder, 0);
    copy(p->bPosterBorder, d->bPosterBorder);
  }
  if (bChanged) {
    // The staple and punch fix-ups run before the rules, so those judge adjusted settings, and
    // again afterwards in case the rule pass altered something.
    FixSheetStapleMode(pPage);
    if (g_pCmnDevCap) FixPunchMode(g_pCmnDevCap, p);
    RunRules(hDlg);
    FixSheetStapleMode(pPage);
    if (g_pCmnDevCap) FixPunchMode(g_pCmnDevCap, p);
    Hints(hDlg, pPage);
    SendPageChanged(hDlg, pPage);
    MarkEasySetModified(hDlg, p);
    SetMyTabPageResult(hDlg, pPage, 1);
  }
  // Done even when nothing changed, so enabled states and drawing always match the record after
  // the button is pressed.
  RefreshLayoutAvailability(hDlg, pPage);
  InvalidatePage(hDlg);
}

INT_PTR LayoutPageProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  INT_PTR lHooked = 0;
  // A message the hooks take never reaches the code below. If that were WM_INITDIALOG, the page
  // pointer would stay unset and the handlers needing it would be skipped.
  if (RunPageHookChain(PAGE_CHAIN_LISTS_FIRST, LAYOUT_PAGE_ID, hDlg, uMsg, wParam, lParam, &lHooked))
    return lHooked;
  if (uMsg == WM_INITDIALOG) {
    InitLayoutPage(hDlg, reinterpret_cast<LPPROPSHEETPAGEW>(lParam));
    // Zero tells the dialog manager not to set the default keyboard focus itself.
    return 0;
  }
  LPPROPSHEETPAGEW pPage = PageOf(hDlg);
  switch (uMsg) {
    case WM_COMMAND:
      return pPage ? OnCommand(hDlg, pPage, wParam) : 0;
    case WM_NOTIFY:
      return pPage ? OnNotify(hDlg, pPage, reinterpret_cast<const NMHDR*>(lParam)) : 0;
    case WM_DRAWITEM:
      return pPage ? OnDrawItem(hDlg, pPage, reinterpret_cast<DRAWITEMSTRUCT*>(lParam)) : 0;
    case WM_MEASUREITEM: {
      auto* m = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
      // Needs no page pointer, because owner-drawn combo boxes ask for their height while being
      // created, before WM_INITDIALOG. The four ids are those OnDrawItem passes to
      // DrawLayoutListItem, so a new list belongs in both places.
      if (m->CtlID != 1025 && m->CtlID != 1031 && m->CtlID != 1046 && m->CtlID != 1286) return 0;
      m->itemHeight = 32;
      return 1;
    }
    case WM_PAINT:
      PaintLayoutPage(hDlg);
      return 1;
    case WM_DESTROY:
      if (pPage) FreePageControlRects(hDlg, pPage, LAYOUT_PAGE_ID);
      return 1;
    case WM_HELP:
    case WM_CONTEXTMENU:
      ShowPageItemHelp(hDlg, LAYOUT_PAGE_ID, uMsg, wParam, lParam, kHelpIds);
      return 0;
    default:
      return 0;
  }
}
