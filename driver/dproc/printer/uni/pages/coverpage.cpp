// The Cover Page page: its procedure, its start (display strings, tooltips, the transparency
// interleave group by model), its activation, the change protocol of its twelve controls with the
// booklet coupling of the cover trays, the enabled state of its controls, Default and help.
#include "pages/coverpage.h"

#include <commctrl.h>

#include <cstring>
#include <climits>
#include <initializer_list>

#include "dialogstrings.h"
#include "dispstrings.h"
#include "framework/cliptest.h"
#include "framework/controlhelpers.h"
#include "framework/controlwrappers.h"
#include "framework/fieldchange.h"
#include "framework/helpsupport.h"
#include "framework/pagehooks.h"
#include "modeldata/capability.h"
#include "pages/pageadapters.h"
#include "pages/pagerefresh.h"
#include "preview/previewpane.h"
#include "settings/builtinrules.h"
#include "settings/disabledreasons.h"
#include "settings/engine.h"
#include "settings/hintline.h"
#include "settings/oemdev.h"
#include "settings/ruleenv.h"
#include "settings/sheetdefaults.h"
#include "sheetcontext/sheetaccess.h"

// Null until InitCoverPage runs for a stand-alone page; hosting in My Tab leaves it untouched. The
// field change, the rule checks and the capability pane all take their tooltip window from here.
HWND CoverPageTipWindow = nullptr;

namespace {

constexpr DWORD kNoHelp = static_cast<DWORD>(-1);
constexpr DWORD kCoverHelpTopic = 3000;

// Pairs of control id and help topic, closed by a pair of zeros because the table is handed on
// without a length. A group shares one topic: the front cover switch 1148, its icon 1217 and its
// kind list 1305 all lead to 3010.
const DWORD kCoverPageHelpIds[] = {
    1199, kNoHelp, 1235, kNoHelp, 1123, kNoHelp, 1131, 9570,  1132, 9570, 1133, 9580,    1134, 9590,
    1069, kNoHelp, 1148, 3010,    1217, 3010,    1305, 3010,  1308, 3020, 1151, 3020,    1311, 3020,
    1150, 3030,    1152, 3030,    1314, 3030,    1315, 3040,  1153, 3040, 1316, 3040,    1214, 3070,
    1154, 3070,    1320, 3070,    1321, 3080,    1155, 3080,  1322, 3080, 1135, kNoHelp, 1149, 3050,
    1158, 3050,    1317, 3050,    1156, 3060,    1160, 3060,  1327, 3060, 1074, kNoHelp, 1015, kNoHelp,
    1016, kNoHelp, 1201, 9520,    1032, 9510,    1130, 11000, 0,    0};
// My Tab's hosted controls of this page take their help topics from this table.
[[maybe_unused]] const bool g_bHelpIdsRegistered =
    (RegisterDocPageHelpIds(COVER_PAGE_ID, kCoverPageHelpIds), true);

// LockIfNoRights walks this list up to the closing 0, so a new id must go before it. The group
// icons, the hint controls and 1201 are not in the list and keep their state.
const int kCoverPageLockedControls[] = {1235, 1123, 1130, 1131, 1132, 1133, 1134, 1305, 1308,
                                        1311, 1314, 1315, 1316, 1317, 1156, 1327, 1320, 1321,
                                        1322, 1032, 1148, 1150, 1149, 1214, 0};

// Without a loaded model this yields a zeroed record, so each capability reads as absent and
// callers need no null check.
const CMNDCDATA& Cmn() {
  static const CMNDCDATA kNone = {};
  return g_pCmnDevCap ? *g_pCmnDevCap : kNone;
}

// Dereferences pOem without a test, so callers check the record first.
BOOL IsBookletLayout(const OEMDEV* pOem) {
  return pOem->nDuplex == 3 || pOem->nDuplex == 4;
}
BOOL DriverMakesBookletCovers() {
  return Cmn().BookletPrint && Cmn().FCoverPrint && Cmn().BCoverPrint;
}

// The rectangle comes back in the dialog's client coordinates, which MoveWindow needs for a child
// window. On FALSE the caller must not use pRect.
BOOL ClientRectOf(HWND hDlg, int nId, RECT* pRect) {
  HWND hItem = GetDlgItem(hDlg, nId);
  if (!hItem || !GetWindowRect(hItem, pRect)) return FALSE;
  ScreenToClientRect(hDlg, pRect);
  return TRUE;
}

// The transparency interleave group as the model has it: hidden without interleave; without its
// kind list the tray row moves up into the kind list's place.
void LayoutOhpGroup(HWND hDlg, LPPROPSHEETPAGEW pPage, BOOL bHosted) {
  const CMNDCDATA& c = Cmn();
  // Both flags decide. With no interleave, or with interleave and its kind list, the controls keep
  // their places and those the page does not offer are hidden. Only interleave without
  // OHP_Interleave_op goes on to the move below.
  if (!c.OHP_Interleave || c.OHP_Interleave_op) {
    for (int nId : {CC_OHP_ICON, CC_OHP, CC_OHP_KIND, CC_OHP_TRAY_ICON, CC_OHP_TRAY_LABEL, CC_OHP_TRAY})
      if (!IsControlAvailable(pPage, nId)) ShowDlgItem(hDlg, nId, FALSE);
    return;
  }
  // Hosted controls keep the places they have in the host window; only the stand-alone page is
  // rearranged.
  if (!bHosted) {
    RECT rcKind;
    if (ClientRectOf(hDlg, CC_OHP_KIND, &rcKind)) {
      // The distance from the top of the kind list to the highest tray control; INT_MAX means none
      // was found. With the kind list at 100 and the icon, label and list at 128, 130 and 126, d
      // is 26 and they move to 102, 104 and 100, keeping their offsets to each other.
      LONG d = INT_MAX;
      RECT rc;
      for (int nId : {CC_OHP_TRAY_ICON, CC_OHP_TRAY_LABEL, CC_OHP_TRAY})
        if (ClientRectOf(hDlg, nId, &rc) && rc.top - rcKind.top < d) d = rc.top - rcKind.top;
      if (d != INT_MAX)
        for (int nId : {CC_OHP_TRAY_ICON, CC_OHP_TRAY_LABEL, CC_OHP_TRAY})
          if (ClientRectOf(hDlg, nId, &rc))
            MoveWindow(GetDlgItem(hDlg, nId), rc.left, rc.top - d, rc.right - rc.left, rc.bottom - rc.top,
                       FALSE);
    }
  }
  ShowDlgItem(hDlg, CC_OHP_KIND, FALSE);
}

// Only disables, so it has to run after whatever enables controls; UpdateCoverPageEnables
// therefore calls it last.
void LockIfNoRights(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  if (CanEditDocSettings(pPage)) return;
  for (const int* p = kCoverPageLockedControls; *p; ++p)
    if (HasDlgItem(hDlg, *p)) EnableDlgItem(hDlg, *p, FALSE);
}

// Enables a control the page has; a control the model's rules greyed out stays greyed.
void EnableIfPresent(HWND hDlg, int nId, BOOL bEnable) {
  if (!HasDlgItem(hDlg, nId)) return;
  // The model's greying wins over the caller: bEnable can switch a control off, but cannot switch
  // on one that the feature table greys.
  EnableDlgItem(hDlg, nId,
                bEnable && !IsControlGreyed(COVER_PAGE_ID, static_cast<WORD>(nId), g_pFeatureControlTable));
}

// A missing control counts as unchecked. The enabled state is not looked at, so a greyed box with
// a check mark still gives TRUE.
BOOL IsChecked(HWND hDlg, int nId) {
  return HasDlgItem(hDlg, nId) && SendDlgItemMessageW(hDlg, nId, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

// The back-cover tray follows the front-cover tray.
void CopyFrontTrayToBack(HWND hDlg, LPPROPSHEETPAGEW pPage, OEMDEV* pOem) {
  // The record is written before the list is shown, because ShowCoverControl takes the selection
  // from the record.
  pOem->nBackCoverTray = pOem->nFrontCoverTray;
  ShowCoverControl(hDlg, pPage, CC_BACK_TRAY);
}

HWND CoverTip(HWND, LPPROPSHEETPAGEW) {
  return CoverPageTipWindow;
}
// The last member is null because this page has no step to run straight after the rules answer;
// the Finish page uses that place for its staple and punch marks.
const FieldPage kCoverFieldPage = {COVER_PAGE_ID, CoverTip, nullptr};

// The change protocol of one control.
LONG OnCoverChange(HWND hDlg, LPPROPSHEETPAGEW pPage, int nId) {
  OEMDEV* pOem = GetSheetOemDev(pPage);
  const FieldMember* m = FindCoverMember(nId);
  // Returning 1 tells the dialog manager that the command was handled, even when there is no
  // record or no row for the control.
  if (!pOem || !m) return 1;
  // The result says whether a change took place; the reports below depend on it. The tests that
  // follow read pOem afterwards, so they see the values left once the rules have answered.
  const BOOL bChanged = RunFieldChange(hDlg, pPage, kCoverFieldPage, *m);
  // A front cover that is on after the click hands its tray to the back cover, provided that the
  // model makes booklet covers and the layout is a booklet.
  if (nId == CC_FRONT && DriverMakesBookletCovers() && IsBookletLayout(pOem) && pOem->bFrontCover)
    CopyFrontTrayToBack(hDlg, pPage, pOem);
  if (nId == CC_FRONT_TRAY && bChanged && IsBookletLayout(pOem)) CopyFrontTrayToBack(hDlg, pPage, pOem);
  // Reported after the tray copy, so the record already holds both trays when the sheet and the
  // EasySet state are told.
  if (bChanged) {
    SendPageChanged(hDlg, pPage);
    MarkEasySetModified(hDlg, pOem);
  }
  // Id of the kind list that belongs to the clicked switch, or 0 when a list itself was changed
  // and no partner needs repainting.
  int nRepaint = 0;
  switch (nId) {
    case CC_FRONT:
      nRepaint = CC_FRONT_KIND;
      break;
    case CC_BACK:
      nRepaint = CC_BACK_KIND;
      break;
    case CC_SEPARATOR:
      nRepaint = CC_SEPARATOR_KIND;
      break;
    case CC_OHP:
      // Without OHP_Interleave_op the kind list is not in use, so there is nothing to repaint.
      if (Cmn().OHP_Interleave_op) nRepaint = CC_OHP_KIND;
      break;
    default:
      break;
  }
  if (nRepaint) InvalidateRect(GetDlgItem(hDlg, nRepaint), nullptr, FALSE);
  UpdateCoverPageEnables(hDlg, pPage);
  InvalidatePage(hDlg);
  return 1;
}

INT_PTR OnCommand(HWND hDlg, LPPROPSHEETPAGEW pPage, WPARAM wParam) {
  const int nId = LOWORD(wParam);
  switch (HIWORD(wParam)) {
    case BN_CLICKED:
      switch (nId) {
        case CC_FRONT:
        case CC_BACK:
        case CC_SEPARATOR:
        case CC_OHP:
          return OnCoverChange(hDlg, pPage, nId);
        case CC_DEFAULT:
          return ApplyCoverPageDefaults(hDlg, pPage);
        case CC_EASYSET_SAVE:
        case CC_EASYSET_EDIT:
          // Only the enabled states are worked out again here; the hook chain in CoverPageProc has
          // already been offered the click.
          UpdateCoverPageEnables(hDlg, pPage);
          return 1;
        default:
          return 0;
      }
    // Sent when the user accepts a selection. A list closed with Escape sends CBN_SELENDCANCEL
    // instead, which falls to the default and leaves the settings alone.
    case CBN_SELENDOK:
      switch (nId) {
        case CC_FRONT_KIND:
        case CC_FRONT_TRAY:
        case CC_BACK_KIND:
        case CC_BACK_TRAY:
        case CC_SEPARATOR_KIND:
        case CC_SEPARATOR_TRAY:
        case CC_OHP_KIND:
        case CC_OHP_TRAY:
          return OnCoverChange(hDlg, pPage, nId);
        default:
          return 0;
      }
    default:
      return 0;
  }
}

INT_PTR OnDrawItem(HWND hDlg, LPPROPSHEETPAGEW pPage, DRAWITEMSTRUCT* pItem) {
  switch (pItem->CtlID) {
    case CC_HINT_ICON:
      DrawInfoIcon(hDlg, pItem);
      return 1;
    case CC_CAPABILITY:
      DrawCapabilityPane(pItem->hDC, &pItem->rcItem, hDlg, CoverPageTipWindow);
      return 1;
    case CC_PREVIEW:
      // Unlike WM_NOTIFY and WM_COMMAND, drawing goes ahead without a page record, so pPage is
      // tested before the sheet is asked about an open sub-dialog.
      DrawPreview(COVER_PAGE_ID, hDlg, pItem->hDC, &pItem->rcItem, pPage,
                  pPage && IsSheetSubDialogOpen(pPage) ? 0x10000 : 0);
      return 1;
    case CC_FRONT_TRAY_ICON:
    case CC_BACK_ICON:
    case CC_BACK_TRAY_ICON:
    case CC_OHP_ICON:
    case CC_OHP_TRAY_ICON:
    case CC_SEPARATOR_ICON:
    case CC_SEPARATOR_TRAY_ICON:
    case CC_FRONT_ICON:
      DrawCoverPageInfoIcon(hDlg, pItem);
      return 1;
    default:
      // Whatever is left is offered to the combo drawing, which refuses ids that are not its own;
      // the message then counts as unhandled.
      return DrawCoverComboItem(hDlg, pItem) ? 1 : 0;
  }
}

}  // namespace

INT_PTR CoverPageProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  INT_PTR lResult = 0;
  // The hooks see each message first. When one answers, its result is returned and the switch
  // below is skipped, so code placed there cannot rely on seeing every message.
  if (RunPageHookChain(PAGE_CHAIN_PANE_FIRST, COVER_PAGE_ID, hDlg, uMsg, wParam, lParam, &lResult))
    return lResult;
  // Null until InitCoverPage has stored it. Messages can arrive before WM_INITDIALOG, so the cases
  // that need the record test it.
  LPPROPSHEETPAGEW pPage = reinterpret_cast<LPPROPSHEETPAGEW>(GetWindowLongPtrW(hDlg, DWLP_USER));
  switch (uMsg) {
    case WM_INITDIALOG:
      InitCoverPage(hDlg, reinterpret_cast<LPPROPSHEETPAGEW>(lParam));
      // A zero answer to WM_INITDIALOG keeps the dialog manager from setting the default focus.
      return 0;
    case WM_DESTROY:
      FreePageControlRects(hDlg, pPage, COVER_PAGE_ID);
      return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps{};
      BeginPaint(hDlg, &ps);
      DrawCoverPageLogo(hDlg, &ps);
      EndPaint(hDlg, &ps);
      return 1;
    }
    case WM_MEASUREITEM: {
      MEASUREITEMSTRUCT* pMeasure = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
      // Uses no page record, since a combo with fixed owner-drawn rows asks for its height while
      // it is being created, before WM_INITDIALOG. A null structure is turned into id 0 and ends
      // in the default.
      switch (pMeasure ? static_cast<int>(pMeasure->CtlID) : 0) {
        case CC_FRONT_KIND:
        case CC_BACK_KIND:
        case CC_SEPARATOR_KIND:
        case CC_OHP_KIND:
          pMeasure->itemHeight = 32;
          return 1;
        case CC_FRONT_TRAY:
        case CC_BACK_TRAY:
        case CC_OHP_TRAY:
        case CC_SEPARATOR_TRAY:
          pMeasure->itemHeight = 16;
          return 1;
        default:
          return 0;
      }
    }
    case WM_DRAWITEM:
      return lParam ? OnDrawItem(hDlg, pPage, reinterpret_cast<DRAWITEMSTRUCT*>(lParam)) : 0;
    case WM_NOTIFY: {
      const NMHDR* pHeader = reinterpret_cast<const NMHDR*>(lParam);
      if (!pHeader || !pPage) return 0;
      if (pHeader->code == PSN_SETACTIVE) RefreshCoverPage(hDlg, pPage);
      // While the text-fit report is on, the Help button writes the report and returns 1, so help
      // opens only when the report is off.
      if (pHeader->code == PSN_HELP && !DumpCoverPageClipTest(hDlg, GetSheetPrinter(pPage)))
        ShowHelp(hDlg, HELP_CONTEXT, kCoverHelpTopic);
      return 0;
    }
    case WM_HELP:
    case WM_CONTEXTMENU:
      ShowPageItemHelp(hDlg, COVER_PAGE_ID, uMsg, wParam, lParam, kCoverPageHelpIds);
      return 0;
    case WM_COMMAND:
      return pPage ? OnCommand(hDlg, pPage, wParam) : 0;
    default:
      return 0;
  }
}

void InitCoverPage(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  // Stored before anything else, so that messages sent to the dialog by the steps below already
  // find the page in CoverPageProc.
  SetWindowLongPtrW(hDlg, DWLP_USER, reinterpret_cast<LONG_PTR>(pPage));
  // A null pPage counts as not hosted and takes the stand-alone path.
  const BOOL bHosted = pPage && IsHostedInMyTab(pPage);
  // The settings rules know a page by its window's control id; the sheet creates its pages without one.
  if (!bHosted && !GetWindowLongPtrW(hDlg, GWLP_ID)) SetWindowLongPtrW(hDlg, GWLP_ID, COVER_PAGE_ID);
  ReplaceDlgDispStringCmnItem(hDlg, g_CommonDispStrings, COVER_PAGE_ID, pPage);
  if (const DispStringRow* pTable = FindDialogDispStrings(COVER_PAGE_ID)) ReplaceDlgDispString(hDlg, pTable);
  // Recorded before LayoutOhpGroup can move the tray row; FreePageControlRects releases the record
  // on WM_DESTROY.
  RecordPageControlRects(hDlg, pPage, COVER_PAGE_ID);
  if (!bHosted) {
    CreateInfoIconTips(hDlg);
    CoverPageTipWindow = CreateTooltipWindow(hDlg);
    StoreStopIconRect(hDlg, InfoIconTable);
  }
  BuildHintTexts(hDlg, pPage, COVER_PAGE_ID, 1);
  LayoutOhpGroup(hDlg, pPage, bHosted);
  LockIfNoRights(hDlg, pPage);
  // UpdateCoverPageEnables sets only the separator's kind and tray controls, not this switch, so
  // it does not undo the disabling.
  if (IsSplWow64Host() && !IsVistaOrLater() && HasDlgItem(hDlg, CC_SEPARATOR))
    EnableDlgItem(hDlg, CC_SEPARATOR, FALSE);
}

LONG RefreshCoverPage(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  HWND hSheet = GetParent(hDlg);
  // Moves the focus to the sheet's tab. TRUE marks the WPARAM as a window handle, and posting
  // delays the move until the current activation message has been processed.
  if (HWND hTab = hSheet ? PropSheet_GetTabControl(hSheet) : nullptr)
    PostMessageW(hSheet, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(hTab), TRUE);
  if (IsMyTabSheet(hDlg)) {
    PageSetActiveRefresh(hDlg, pPage, COVER_PAGE_ID, 1, 1, 3);
    LoadCoverPageControls(hDlg, pPage);
  } else {
    // On its own sheet the page runs the rules on both sides of the load: first, so the controls
    // are loaded from settings the rules have seen, then again with the lists filled. The hint
    // line is rebuilt after each pass. My Tab has its own refresh call in the other branch.
    CheckPageRules(hDlg, CoverPageTipWindow);
    BuildHintTexts(hDlg, pPage, COVER_PAGE_ID, 1);
    LoadCoverPageControls(hDlg, pPage);
    CheckPageRules(hDlg, CoverPageTipWindow);
    BuildHintTexts(hDlg, pPage, COVER_PAGE_ID, 1);
  }
  // Has to follow the load, because it reads the check boxes that the load has just set.
  UpdateCoverPageEnables(hDlg, pPage);
  return 0;
}

void UpdateCoverPageEnables(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  const OEMDEV* pOem = GetSheetOemDev(pPage);
  // The switches are read from the window and not from the record, so the boxes must be up to date
  // before this is called.
  const BOOL bFront = IsChecked(hDlg, CC_FRONT);
  for (int nId : {CC_FRONT_KIND, CC_FRONT_TRAY, CC_FRONT_TRAY_LABEL}) EnableIfPresent(hDlg, nId, bFront);
  // The back cover must be enabled as well as checked; a switch greyed while still checked also
  // greys its kind and tray.
  const BOOL bBack =
      HasDlgItem(hDlg, CC_BACK) && IsWindowEnabled(GetDlgItem(hDlg, CC_BACK)) && IsChecked(hDlg, CC_BACK);
  for (int nId : {CC_BACK_KIND, CC_BACK_TRAY, CC_BACK_TRAY_LABEL}) EnableIfPresent(hDlg, nId, bBack);
  // Comes after the loop above, which would enable the list again. With nDuplex 3 and both covers
  // on, the back tray list is greyed because it follows the front tray; its label stays as the
  // loop left it.
  if (pOem && DriverMakesBookletCovers() && IsBookletLayout(pOem) && bFront && bBack)
    EnableIfPresent(hDlg, CC_BACK_TRAY, FALSE);
  const BOOL bSeparator = IsChecked(hDlg, CC_SEPARATOR);
  for (int nId : {CC_SEPARATOR_KIND, CC_SEPARATOR_TRAY, CC_SEPARATOR_TRAY_LABEL})
    EnableIfPresent(hDlg, nId, bSeparator);
  if (Cmn().OHPPrint) EnableIfPresent(hDlg, CC_OHP, OhpInterleaveAllowed != 0);
  const BOOL bOhp = IsChecked(hDlg, CC_OHP);
  if (Cmn().OHP_Interleave_op) EnableIfPresent(hDlg, CC_OHP_KIND, bOhp);
  // The tray label greys with its list, as the other trays' labels do.
  for (int nId : {CC_OHP_TRAY, CC_OHP_TRAY_LABEL}) EnableIfPresent(hDlg, nId, bOhp);
  EnableWebPageButton(hDlg, pPage);
  // Last, so that a user without the right to edit gets back none of the controls enabled above.
  LockIfNoRights(hDlg, pPage);
}

LONG ApplyCoverPageDefaults(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  OEMDEV* pOem = GetSheetOemDev(pPage);
  const OEMDEV* pDefault = LoadSheetDefaultOemDev(pPage);
  if (!pOem || !pDefault) return 0;
  FocusDlgItemOnce(hDlg, CC_DEFAULT);
  // Offset and size let a single loop compare and copy fields of different widths. This holds only
  // for plain data members that can be copied byte by byte.
  struct Field {
    int nId;
    size_t offset;
    size_t size;
  };
#define COVER_FIELD(id, name) \
  { id, offsetof(OEMDEV, name), sizeof(OEMDEV::name) }
  static const Field kFields[] = {COVER_FIELD(CC_FRONT, bFrontCover),
                                  COVER_FIELD(CC_FRONT_KIND, nFrontCoverMode),
                                  COVER_FIELD(CC_FRONT_TRAY, nFrontCoverTray),
                                  COVER_FIELD(CC_BACK, bBackCover),
                                  COVER_FIELD(CC_BACK_KIND, nBackCoverMode),
                                  COVER_FIELD(CC_BACK_TRAY, nBackCoverTray),
                                  COVER_FIELD(CC_SEPARATOR, CoverPrinter.bSeparator),
                                  COVER_FIELD(CC_SEPARATOR_KIND, CoverPrinter.nSeparatorMode),
                                  COVER_FIELD(CC_SEPARATOR_TRAY, CoverPrinter.nSeparatorTray),
                                  COVER_FIELD(CC_OHP, bOHP),
                                  COVER_FIELD(CC_OHP_KIND, nOHPMode),
                                  COVER_FIELD(CC_OHP_TRAY, nOHPTray)};
#undef COVER_FIELD
  BOOL bChanged = FALSE;
  for (const Field& f : kFields) {
    // A field without a control in this window keeps its value. When My Tab hosts only some
    // groups, Default therefore resets just those.
    if (!HasDlgItem(hDlg, f.nId)) continue;
    BYTE* pTo = reinterpret_cast<BYTE*>(pOem) + f.offset;
    const BYTE* pFrom = reinterpret_cast<const BYTE*>(pDefault) + f.offset;
    // Equal bytes are skipped, so pressing Default on a page already at its defaults does not
    // report a change.
    if (!std::memcmp(pTo, pFrom, f.size)) continue;
    std::memcpy(pTo, pFrom, f.size);
    ShowCoverControl(hDlg, pPage, f.nId);
    bChanged = TRUE;
  }
  if (bChanged) {
    // The rules run once, after the whole loop, so they judge the complete set of defaults and not
    // a half-restored mixture.
    CheckPageRules(hDlg, CoverPageTipWindow);
    BuildHintTexts(hDlg, pPage, COVER_PAGE_ID, 1);
    SendPageChanged(hDlg, pPage);
    MarkEasySetModified(hDlg, pOem);
    SetMyTabPageResult(hDlg, pPage, 1);
  }
  // Done even when nothing differed; the result is 1 in that case too, and 0 is kept for a missing
  // record.
  UpdateCoverPageEnables(hDlg, pPage);
  InvalidatePage(hDlg);
  return 1;
}

LONG DumpCoverPageClipTest(HWND hDlg, HANDLE hPrinter) {
  const LONG lLevel = IsClipTestOn(hDlg, hPrinter);
  // The 0 lets the PSN_HELP handler go on to open the help topic.
  if (!lLevel) return 0;
  // The average character width of the system font, which scales the widths passed for some lists.
  // With w = 8 the kind lists pass 40 and the EasySet list 2 * 4 + 34 = 42, while the tray lists
  // pass a fixed 20.
  const LONG w = LOWORD(GetDialogBaseUnits());
  // TRUE opens the page's section of the report and FALSE at the end closes it, so checks for new
  // controls belong between the two calls.
  ClipTestBanner(u"Cover Page Tab", TRUE);
  ClipTestControl(hDlg, 1131, 2, 0, lLevel);
  ClipTestComboItems(hDlg, 1132, u"EasySet Combo", 2 * (w / 2) + 34, lLevel);
  ClipTestControl(hDlg, 1133, 1, 0, lLevel);
  ClipTestControl(hDlg, 1134, 1, 0, lLevel);
  ClipTestControl(hDlg, 1148, 3, 0, lLevel);
  ClipTestComboItems(hDlg, 1305, u"FrontCover Combo", w + 32, lLevel);
  ClipTestControl(hDlg, 1308, 2, 0, lLevel);
  ClipTestComboItems(hDlg, 1311, u"FCoverTray Combo", 20, lLevel);
  ClipTestControl(hDlg, 1150, 3, 0, lLevel);
  ClipTestComboItems(hDlg, 1314, u"BackCover Combo", w + 32, lLevel);
  ClipTestControl(hDlg, 1315, 2, 0, lLevel);
  ClipTestComboItems(hDlg, 1316, u"BCoverTray Combo", 20, lLevel);
  ClipTestControl(hDlg, 1149, 3, 0, lLevel);
  ClipTestComboItems(hDlg, 1317, u"SeparatePage Combo", w + 32, lLevel);
  ClipTestControl(hDlg, 1156, 2, 0, lLevel);
  ClipTestComboItems(hDlg, 1327, u"SeparatePageTray Combo", 20, lLevel);
  ClipTestControl(hDlg, 1214, 3, 0, lLevel);
  ClipTestComboItems(hDlg, 1320, u"OHP_Interleave Combo", w + 32, lLevel);
  ClipTestControl(hDlg, 1321, 2, 0, lLevel);
  ClipTestComboItems(hDlg, 1322, u"OHPIntTray Combo", 20, lLevel);
  for (int nId : {1032, 1130, 1201}) ClipTestControl(hDlg, nId, 1, 0, lLevel);
  ClipTestBanner(u"Cover Page Tab", FALSE);
  return 1;
}
