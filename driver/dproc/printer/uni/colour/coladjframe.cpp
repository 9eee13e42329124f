// The Color Adjust dialog's frame: scope radios, object list, tab control and the five child pages;
// the page switch that decides which page is visible; and what the pages share (target group, rule
// checks, option combos, the adjustment sets of sliders, edits and spins).
#include "colour/coladjframe.h"

#include <commctrl.h>

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "colour/dlmanager.h"
#include "colour/profilemgmtdlg.h"
#include "dialogstrings.h"
#include "dispstrings.h"
#include "framework/controlhelpers.h"
#include "framework/controlwrappers.h"
#include "framework/dialoglaunch.h"
#include "framework/dialogstate.h"
#include "framework/helpsupport.h"
#include "messagetables.h"
#include "modeldata/capability.h"
#include "modeldata/optiontables.h"
#include "pages/pagerefresh.h"
#include "pages/qualitypage.h"
#include "settings/engine.h"
#include "settings/hintline.h"
#include "settings/infoicons.h"
#include "sheetcontext/sheetaccess.h"
#include "startup.h"

// The child pages, ended by a row with id 0. InitFrame creates them from this table, and
// RefreshAllPages and WM_DESTROY walk it too. A new row also needs a case in SlotOf; without one
// its page would be created but neither refreshed nor have its handle cleared.
const ColorAdjustPageRow ColorAdjustPageTable[] = {
    {COLADJ_MATCHING_PAGE_ID, ColMatchingPageProc, 0}, {COLADJ_ICM_PAGE_ID, IccProfPageProc, 0},
    {COLADJ_BALANCE_PAGE_ID, ColBalancePageProc, 0},   {COLADJ_OTHER_PAGE_ID, ColOtherPageProc, 0},
    {COLADJ_EACH_PAGE_ID, ColEachPageProc, 0},         {0, nullptr, 0},
};

namespace coladj {

namespace {

// The range of all adjustment values. It sets the spins, sliders, limit labels and text length,
// and ReadAdjustValue checks against it; its values have to fit the signed char fields they are
// stored in.
constexpr LONG kMin = -9, kMax = 9;

// A number written with a printf format into a window text.
void SetNumberText(HWND hPage, int nId, const char* pszFormat, LONG lValue) {
  // The number is formatted as narrow text and widened character by character, which is enough
  // because the formats in use give just digits and a sign: "+%d" with 9 becomes "+9". The loop
  // stops at 15, leaving the final zero in place.
  char narrow[16];
  std::snprintf(narrow, sizeof narrow, pszFormat, static_cast<int>(lValue));
  WCHAR text[16] = {};
  for (int i = 0; narrow[i] && i < 15; ++i) text[i] = static_cast<WCHAR>(narrow[i]);
  SetDlgItemTextW(hPage, nId, text);
}

const CMNDCDATA* Caps() {
  return g_pCmnDevCap;
}

COLADJGROUP* AllGroup(OEMDEV* p) {
  // The all-objects fields lie in the layout of one object group.
  return reinterpret_cast<COLADJGROUP*>(&p->ColorAdjustMFP.MatchAll);
}

// Object 2 has a group only on models of kind 2. There and for unknown objects the result is null,
// meaning that there are no group values to edit; IsColorAdjustTabMode turns the tabs off for the
// former case unless ICC profiles are supported.
COLADJGROUP* ObjectGroup(OEMDEV* p, LONG lObject) {
  switch (lObject) {
    case 0:
      return &p->ColorAdjustMFP.EachText;
    case 1:
      return &p->ColorAdjustMFP.EachPhoto;
    case 2:
      return IsKindType2() ? &p->ColorAdjustMFP.EachEtcType2 : nullptr;
    default:
      return nullptr;
  }
}

}  // namespace

BOOL IsKindType2() {
  const CMNDCDATA* c = Caps();
  return c && c->Dlg_ColorAdjust && c->Dlg_ColorAdjust_Type == 2;
}

// Picks the group that the dialog currently edits: the all-objects fields for scope 0, the
// selected object's for scope 1. With scope 1 and object 1 that is EachPhoto. A caller has to
// expect null for missing settings, another scope or an object without a group.
COLADJGROUP* TargetGroup(OEMDEV* pOemDev) {
  if (!pOemDev) return nullptr;
  switch (pOemDev->ColorAdjustMFP.nMatchSettings) {
    case 0:
      return AllGroup(pOemDev);
    case 1:
      return ObjectGroup(pOemDev, pOemDev->ColorAdjustMFP.nMatchType);
    default:
      return nullptr;
  }
}

// Like TargetGroup, but the caller names the scope and object, so a group other than the one
// selected in the settings can be reached.
COLADJGROUP* GroupForDefault(OEMDEV* pOemDev, LONG lObject, BOOL bPerObject) {
  if (!pOemDev) return nullptr;
  return bPerObject ? ObjectGroup(pOemDev, lObject) : AllGroup(pOemDev);
}

LPPROPSHEETPAGEW PageOf(HWND hWnd) {
  return reinterpret_cast<LPPROPSHEETPAGEW>(GetWindowLongPtrW(hWnd, DWLP_USER));
}

// Valid from the middle of InitFrame until the frame's WM_DESTROY, and null outside that time,
// which is how shared code can tell that the dialog is not open.
HWND ColorAdjustWindow(LPPROPSHEETPAGEW pPage) {
  SheetWorkArea* w = pPage ? GetSheetWorkArea(pPage) : nullptr;
  return w ? w->hColorAdjustDlg : nullptr;
}

// The list items carry a pointer to their option row, and the value comes from that row, not from
// the list position. On FALSE the target is left as it was, so callers must test the result.
BOOL SelectedObject(LPPROPSHEETPAGEW pPage, LONG* pValue) {
  HWND hDlg = ColorAdjustWindow(pPage);
  if (!hDlg) return FALSE;
  const LRESULT i = ListGetCurSel(hDlg, IDC_COLADJ_OBJECTS);
  if (i < 0) return FALSE;
  const LRESULT data = ListGetItemData(hDlg, IDC_COLADJ_OBJECTS, static_cast<LONG>(i));
  if (!data || data == LB_ERR) return FALSE;
  *pValue = reinterpret_cast<const OptionEntry*>(data)->nValue;
  return TRUE;
}

// The rule checks of this dialog use the quality page's tooltip window; the frame neither creates
// nor destroys one.
HWND QualityTip() {
  return QualityTipWindow;
}

LONG CheckRules(HWND hPage, WORD wControlId) {
  return CheckPageRules(hPage, QualityTip(), wControlId);
}

// The notice goes to the parent, which for these pages is the frame. The frame just remembers it
// and tells the sheet when the dialog is closed with OK.
void NoteChange(HWND hPage, LPPROPSHEETPAGEW pPage) {
  SendMessageW(GetParent(hPage), PSM_CHANGED, reinterpret_cast<WPARAM>(hPage), 0);
  MarkEasySetModified(hPage, GetSheetOemDev(pPage));
}

// The two messages carry the window differently: WM_HELP has it in the HELPINFO structure behind
// lParam, WM_CONTEXTMENU directly in wParam.
void PageHelp(UINT uMsg, WPARAM wParam, LPARAM lParam, const DWORD* pHelpIds) {
  if (uMsg == WM_HELP) {
    const auto* info = reinterpret_cast<const HELPINFO*>(lParam);
    ShowHelp(static_cast<HWND>(info->hItemHandle), HELP_WM_HELP, HelpIdsToData(pHelpIds));
  } else {
    ShowHelp(reinterpret_cast<HWND>(wParam), HELP_CONTEXTMENU, HelpIdsToData(pHelpIds));
  }
}

// The common start of the child pages. The page pointer, window id and slot are set before the
// rules run, as the rules depend on the id. pSlot may be null for a page without a slot, and
// bSkipRules leaves the rule check to the caller.
void InitPage(HWND hPage, LPPROPSHEETPAGEW pPage, LONG lPageId, HWND* pSlot, const LONG* plIcons, int nIcons,
              BOOL bSkipRules) {
  SetWindowLongPtrW(hPage, DWLP_USER, reinterpret_cast<LONG_PTR>(pPage));
  // The settings rules find a window's features by the window's own id.
  SetWindowLongPtrW(hPage, GWLP_ID, lPageId);
  // The slot lies in the packed work area, not always on a pointer boundary.
  if (pSlot) std::memcpy(pSlot, &hPage, sizeof hPage);
  StoreStopIconRect(hPage, InfoIconTable);
  for (int i = 0; i < nIcons; ++i) RecreateInfoIconTip(hPage, plIcons[i], InfoIconTable);
  if (!bSkipRules) CheckRules(hPage, 0);
}

void RefreshTexts(HWND hPage, LPPROPSHEETPAGEW pPage, LONG lPageId, BOOL bHint) {
  ReplaceDlgDispStringCmnItem(hPage, g_CommonDispStrings, lPageId, pPage);
  if (const DispStringRow* rows = FindDialogDispStrings(lPageId)) ReplaceDlgDispString(hPage, rows);
  if (bHint) BuildHintTexts(hPage, pPage, lPageId, 1);
}

// Fills a combo from a built-in table, with the row's address as the item data that
// SelectOptionValue and SelectedOptionValue read. The combo is emptied first, so an unknown table
// leaves it empty rather than with old entries.
void FillOptionCombo(HWND hPage, int nId, LPCSTR pszTable) {
  SendDlgItemMessageW(hPage, nId, CB_RESETCONTENT, 0, 0);
  const BuiltInOptionTable* t = FindBuiltInOptionTable(pszTable);
  if (!t) return;
  for (DWORD i = 0, n = CountOptionRows(t); i < n; ++i) {
    OptionEntry* row = OptionTableRow(t, i);
    WCHAR name[OPTION_NAME_SIZE];
    std::memcpy(name, row->szName, sizeof name);
    name[OPTION_NAME_SIZE - 1] = 0;
    const LRESULT at = SendDlgItemMessageW(hPage, nId, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
    // The data is attached at the index that CB_ADDSTRING returned and not at i, since a sorted
    // combo may place the text elsewhere. A negative index means that the item was not added.
    if (at >= 0) SendDlgItemMessageW(hPage, nId, CB_SETITEMDATA, at, reinterpret_cast<LPARAM>(row));
  }
}

// Searches by the rows' values, so the order of the items does not matter. If no item has the
// value, the selection is cleared, which keeps the combo from showing an option that is not
// stored.
BOOL SelectOptionValue(HWND hPage, int nId, LONG lValue) {
  const LRESULT n = SendDlgItemMessageW(hPage, nId, CB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < n; ++i) {
    const LRESULT d = SendDlgItemMessageW(hPage, nId, CB_GETITEMDATA, i, 0);
    if (d && d != CB_ERR && reinterpret_cast<const OptionEntry*>(d)->nValue == lValue) {
      SendDlgItemMessageW(hPage, nId, CB_SETCURSEL, i, 0);
      return TRUE;
    }
  }
  SendDlgItemMessageW(hPage, nId, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
  return FALSE;
}

// Fails without a selection or item data and then leaves the target unchanged; ComboChange relies
// on that to keep the stored value.
BOOL SelectedOptionValue(HWND hPage, int nId, LONG* pValue) {
  const LRESULT i = SendDlgItemMessageW(hPage, nId, CB_GETCURSEL, 0, 0);
  if (i < 0) return FALSE;
  const LRESULT d = SendDlgItemMessageW(hPage, nId, CB_GETITEMDATA, i, 0);
  if (!d || d == CB_ERR) return FALSE;
  *pValue = reinterpret_cast<const OptionEntry*>(d)->nValue;
  return TRUE;
}

// Stores the chosen value, lets the rules judge it and takes it back on refusal, in the field and
// in the combo. With a stored 2 and a refused 3, the field and the combo are both at 2 again.
// pField may be null when no group applies; the rules and the page switch still run.
void ComboChange(HWND hPage, LPPROPSHEETPAGEW pPage, int nId, signed char* pField, LONG lPageId) {
  const signed char previous = pField ? *pField : 0;
  LONG value = 0;
  if (pField && SelectedOptionValue(hPage, nId, &value)) *pField = static_cast<signed char>(value);
  if (RulesRefused(CheckRules(hPage, static_cast<WORD>(nId))) && pField) {
    *pField = previous;
    SelectOptionValue(hPage, nId, previous);
  }
  BuildHintTexts(hPage, pPage, lPageId, 1);
  // After a refusal the field equals previous, so just a value that was kept and is different is
  // reported.
  if (pField && *pField != previous) NoteChange(hPage, pPage);
  SwitchColorAdjustPage(GetParent(hPage), pPage);
}

// The control is optional: a page without it is passed over.
void ShowIcon(HWND hWnd, int nId, BOOL bShow) {
  if (HWND icon = GetDlgItem(hWnd, nId)) ShowWindow(icon, bShow ? SW_SHOW : SW_HIDE);
}

void DisableWhenLocked(HWND hPage, LPPROPSHEETPAGEW pPage, const int* pIds, int nIds) {
  // Controls are only switched off here. A page that enables them later has to call this again
  // afterwards.
  if (CanEditDocSettings(pPage)) return;
  for (int i = 0; i < nIds; ++i) EnableWindow(GetDlgItem(hPage, pIds[i]), FALSE);
}

// --- Adjustment sets --------------------------------------------------------------------------------

void SetUpAdjustSet(HWND hPage, const AdjustSet& set) {
  SendDlgItemMessageW(hPage, set.nEdit, EM_LIMITTEXT, GetMaxDigitCount(kMin, kMax), 0);
  SpinSetRange(hPage, set.nSpin, kMax, kMin);
  // The range is packed into one lParam, the minimum in the low word and the maximum in the high
  // word. The slider reads each as a signed 16-bit number, so -9 travels as 0xFFF7.
  SendDlgItemMessageW(hPage, set.nSlider, TBM_SETRANGE, TRUE,
                      static_cast<LPARAM>(MAKELONG(static_cast<WORD>(kMin), static_cast<WORD>(kMax))));
  SendDlgItemMessageW(hPage, set.nSlider, TBM_SETTICFREQ, 1, 0);
  SendDlgItemMessageW(hPage, set.nSlider, TBM_SETPAGESIZE, 0, 1);
  SendDlgItemMessageW(hPage, set.nSlider, TBM_SETLINESIZE, 0, 1);
  SetNumberText(hPage, set.nLower, "%d", kMin);
  SetNumberText(hPage, set.nUpper, "+%d", kMax);
}

// Reads the edit strictly: an optional minus, then digits alone, and a result from -9 to 9. "-7"
// gives -7 and "007" gives 7, while an empty text, "-", "+5" and "12" are refused. The target
// changes only on success.
BOOL ReadAdjustValue(HWND hPage, const AdjustSet& set, LONG* pValue) {
  WCHAR text[65] = {};
  GetDlgItemTextW(hPage, set.nEdit, text, 65);
  const WCHAR* p = text;
  bool negative = false;
  if (*p == u'-') negative = true, ++p;
  if (*p < u'0' || *p > u'9') return FALSE;
  LONG v = 0;
  for (; *p; ++p) {
    if (*p < u'0' || *p > u'9') return FALSE;
    v = v * 10 + (*p - u'0');
    // Stops long digit strings early. v is at most 1000 before each step, so it reaches 10009 at
    // the most and cannot overflow.
    if (v > 1000) return FALSE;
  }
  if (negative) v = -v;
  if (v < kMin || v > kMax) return FALSE;
  *pValue = v;
  return TRUE;
}

// Sets the spin and the edit text to the value. The slider is not touched here; OnAdjustEdit moves
// it once the text has been read.
void ShowAdjustValue(HWND hPage, const AdjustSet& set, LONG lValue) {
  SpinSetPos(hPage, set.nSpin, lValue);
  SetNumberText(hPage, set.nEdit, "%d", lValue);
}

// Checks the sets in order and stops at the first bad one, so the user gets one message, with the
// allowed limits, and the focus lands in the field it is about.
BOOL CheckAdjustValues(HWND hPage, const AdjustSet* pSets, int nSets) {
  for (int i = 0; i < nSets; ++i) {
    LONG v = 0;
    if (ReadAdjustValue(hPage, pSets[i], &v)) continue;
    ShowMessageById(hPage, 1, 2, pSets[i].nMessage, MB_ICONWARNING, kMin, kMax);
    FocusDlgItemOnce(hPage, pSets[i].nEdit);
    return FALSE;
  }
  return TRUE;
}

BOOL OnAdjustEdit(HWND hPage, const AdjustSet& set, signed char* pField) {
  WCHAR text[65] = {};
  GetDlgItemTextW(hPage, set.nEdit, text, 65);
  // If the filter had to correct the text, this pass ends without storing, and the notification
  // caused by the correction does the work.
  if (FilterNumericEdit(hPage, set.nEdit, text, TRUE, FALSE)) return FALSE;  // the edit notifies again
  LONG v = 0;
  // A text that is no number yet, such as a lone "-" during typing, leaves the field and the
  // slider at their last valid value. CheckAdjustValues is what finally refuses it.
  if (!ReadAdjustValue(hPage, set, &v)) return FALSE;
  if (!pField) return FALSE;
  *pField = static_cast<signed char>(v);
  SendDlgItemMessageW(hPage, set.nSlider, TBM_SETPOS, TRUE, v);
  return TRUE;
}

// The slider's position takes a detour through the spin and the edit, so that typed and dragged
// values are checked and stored in one place. This depends on SpinSetPos bringing the position
// into the edit text, which OnAdjustEdit reads next.
void OnAdjustSlider(HWND hPage, const AdjustSet& set, signed char* pField) {
  const LONG pos = static_cast<LONG>(SendDlgItemMessageW(hPage, set.nSlider, TBM_GETPOS, 0, 0));
  SpinSetPos(hPage, set.nSpin, pos);
  OnAdjustEdit(hPage, set, pField);
}

}  // namespace coladj

using namespace coladj;

// --- Frame operations ---------------------------------------------------------------------------------

void SelectMatchScopeRadio(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  OEMDEV* p = GetSheetOemDev(pPage);
  if (!p) return;
  const BYTE scope = p->ColorAdjustMFP.nMatchSettings;
  // An unknown scope leaves the radios as they are.
  if (scope > 1) return;
  CheckDlgButton(hDlg, IDC_COLADJ_ALL, scope == 0 ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(hDlg, IDC_COLADJ_EACH, scope == 1 ? BST_CHECKED : BST_UNCHECKED);
}

// Finds the item by the value in its row. If no row matches nMatchType, the selection is left as
// it was.
void SelectMatchObjectItem(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  OEMDEV* p = GetSheetOemDev(pPage);
  const BuiltInOptionTable* t = FindBuiltInOptionTable("ColAdj_EachObject");
  if (!p || !t) return;
  for (DWORD i = 0, n = CountOptionRows(t); i < n; ++i) {
    const LRESULT d = ListGetItemData(hDlg, IDC_COLADJ_OBJECTS, static_cast<LONG>(i));
    if (!d || d == LB_ERR) continue;
    if (reinterpret_cast<const OptionEntry*>(d)->nValue == p->ColorAdjustMFP.nMatchType) {
      SendDlgItemMessageW(hDlg, IDC_COLADJ_OBJECTS, LB_SETCURSEL, i, 0);
      return;
    }
  }
}

void SyncColorAdjustFrame(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  SelectMatchScopeRadio(hDlg, pPage);
  SelectMatchObjectItem(hDlg, pPage);
}

// FALSE in one case: no ICC profile support, a model not of kind 2, per-object scope and object 2.
// That object then has no adjustment group, and the figure page replaces the tabs. Missing
// settings count as tab mode.
BOOL IsColorAdjustTabMode(LPPROPSHEETPAGEW pPage) {
  const CMNDCDATA* c = g_pCmnDevCap;
  OEMDEV* p = GetSheetOemDev(pPage);
  if (!p) return TRUE;
  const bool icc = c && c->ColorAdjustIccProf;
  return !(!icc && !IsKindType2() && p->ColorAdjustMFP.nMatchSettings == 1 &&
           p->ColorAdjustMFP.nMatchType == 2);
}

namespace {

// Passes the state to the page that belongs to the id; ids other than balance and other fall to
// the matching page, just as unknown tab indexes do.
void ApplyPageStep(LONG lPageId, HWND hWnd, LPPROPSHEETPAGEW pPage, int nState) {
  switch (lPageId) {
    case COLADJ_BALANCE_PAGE_ID:
      ApplyColBalancePage(hWnd, pPage, nState);
      break;
    case COLADJ_OTHER_PAGE_ID:
      ApplyColOtherPage(hWnd, pPage, nState);
      break;
    default:
      ApplyColMatchingPage(hWnd, pPage, nState);
      break;
  }
}

}  // namespace

// Brings the frame and its pages in line with the settings and the tab index. It can be called at
// any time: without a work area, settings or an open dialog it does nothing, and pages that do not
// exist yet are skipped. It stores no settings itself.
void SwitchColorAdjustPage(HWND hWnd, LPPROPSHEETPAGEW pPage) {
  SheetWorkArea* w = pPage ? GetSheetWorkArea(pPage) : nullptr;
  OEMDEV* p = pPage ? GetSheetOemDev(pPage) : nullptr;
  HWND d = w ? w->hColorAdjustDlg : nullptr;
  if (!w || !p || !d) return;
  const CMNDCDATA* c = g_pCmnDevCap;
  const bool icc = c && c->ColorAdjustIccProf;
  // 1. The object list only in per-object scope.
  EnableWindow(GetDlgItem(d, IDC_COLADJ_OBJECTS), p->ColorAdjustMFP.nMatchSettings == 1);
  // 2, 3. The profile buttons.
  ShowDlgItem(d, IDC_COLADJ_MANAGE, icc);
  ShowDlgItem(d, IDC_COLADJ_DOWNLOAD, icc);
  if (icc) EnableWindow(GetDlgItem(d, IDC_COLADJ_DOWNLOAD), IsInstalledDLManager());
  // The two buttons shown for ICC support each need a capability of their own as well, so these
  // lines can hide them again and have to come after the lines that show them.
  if (!c || !c->ColAdj_MngProf) ShowWindow(GetDlgItem(d, IDC_COLADJ_MANAGE), SW_HIDE);
  if (!c || !c->ColAdj_DLMgr) ShowWindow(GetDlgItem(d, IDC_COLADJ_DOWNLOAD), SW_HIDE);
  // 4, 5. Tabs or the figure page.
  const BOOL tabs = IsColorAdjustTabMode(pPage);
  // The two sides get opposite states: in tab mode the tab page gets 5 and the figure page 0,
  // otherwise the other way round.
  const int state = tabs ? 5 : 0, figureState = tabs ? 0 : 5;
  ShowWindow(GetDlgItem(d, IDC_COLADJ_TABS), tabs ? SW_SHOW : SW_HIDE);
  // 6. The current page follows the tab index.
  LONG pageId = COLADJ_MATCHING_PAGE_ID;
  HWND page = w->hColAdjPage147;
  // Index 0 and unexpected values stay with the matching page. CurrentTabPage maps the index in
  // the same way, and the two have to agree, or OnTabChange would hide a page other than the one
  // shown here.
  if (w->ColAdjTabIndex == 1) pageId = COLADJ_BALANCE_PAGE_ID, page = w->hColAdjPage148;
  if (w->ColAdjTabIndex == 2) pageId = COLADJ_OTHER_PAGE_ID, page = w->hColAdjPage149;
  if (page) {
    // Only the current page is handled, so whoever changes the tab index has to hide the former
    // page first, as OnTabChange does.
    ShowWindow(page, tabs ? SW_SHOW : SW_HIDE);
    EnableWindow(page, tabs);
    ApplyPageStep(pageId, hWnd, pPage, state);
  }
  // 7. The empty placeholder while the figure page replaces the tabs.
  ShowWindow(GetDlgItem(d, IDC_COLADJ_PLACEHOLDER), tabs ? SW_HIDE : SW_SHOW);
  // 8. The figure page.
  if (!icc && w->hColAdjPage162) {
    ShowWindow(w->hColAdjPage162, tabs ? SW_HIDE : SW_SHOW);
    EnableWindow(w->hColAdjPage162, !tabs);
    ApplyColEachPage(hWnd, pPage, figureState);
  }
  // 9.
  EnableWindow(GetDlgItem(d, IDC_COLADJ_PLACEHOLDER), FALSE);
}

// --- The dialog --------------------------------------------------------------------------------------

namespace {

#define NO_HELP 0xFFFFFFFFu
// Pairs of control id and help topic, ended by a pair of zeros; NO_HELP takes the topic's place
// for two of the controls.
const DWORD kFrameHelpIds[] = {1740, 6160, 1741, 6170,    1739, 6170,    1528, 6171,
                               1393, 6172, 1877, NO_HELP, 1878, NO_HELP, 0,    0};

// Per dialog: whether a page reported a change while it was open.
struct FrameState {
  // Set by pages and scope changes and read by EndFrame. It is not reset when a value is set back
  // to what it was, so the sheet may be notified although nothing differs in the end.
  BOOL bChanged = FALSE;
};

void NoteFrameChanged(HWND hDlg) {
  if (FrameState* state = FindDialogState<FrameState>(hDlg)) state->bChanged = TRUE;
}

// Links a page id to its handle in the work area. The result is to be read and written with memcpy
// or memset, as the slots need not lie on a pointer boundary.
HWND* SlotOf(SheetWorkArea* w, LONG lPageId) {
  switch (lPageId) {
    case COLADJ_MATCHING_PAGE_ID:
      return &w->hColAdjPage147;
    case COLADJ_BALANCE_PAGE_ID:
      return &w->hColAdjPage148;
    case COLADJ_OTHER_PAGE_ID:
      return &w->hColAdjPage149;
    case COLADJ_EACH_PAGE_ID:
      return &w->hColAdjPage162;
    case COLADJ_ICM_PAGE_ID:
      return &w->hColAdjPage189;
    default:
      return nullptr;
  }
}

HWND CurrentTabPage(SheetWorkArea* w) {
  return w->ColAdjTabIndex == 1   ? w->hColAdjPage148
         : w->ColAdjTabIndex == 2 ? w->hColAdjPage149
                                  : w->hColAdjPage147;
}

// Asks the pages to load their values again, hidden ones included, so that a page is up to date
// when it is shown later. Slots that are still null are passed over.
void RefreshAllPages(SheetWorkArea* w) {
  for (const ColorAdjustPageRow* r = ColorAdjustPageTable; r->qwDialogId; ++r)
    if (HWND* slot = SlotOf(w, static_cast<LONG>(r->qwDialogId))) {
      HWND page = nullptr;
      std::memcpy(&page, slot, sizeof page);
      if (page) SendMessageW(page, WM_COLADJ_REFRESH, 0, 0);
    }
}

// The pages whose values OK and a change of tab check first: the visible ones.
BOOL ApplyVisiblePages(SheetWorkArea* w) {
  // The tab page, the figure page and the ICM page are asked in turn. Hidden ones are skipped, so
  // a value in a page the user cannot see does not block OK; the first refusal ends the loop.
  for (HWND page : {CurrentTabPage(w), w->hColAdjPage162, w->hColAdjPage189}) {
    if (!page || !IsWindowVisible(page)) continue;
    if (!SendMessageW(page, WM_COLADJ_APPLY, 0, 0)) return FALSE;
  }
  return TRUE;
}

void InitFrame(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  SetWindowLongPtrW(hDlg, DWLP_USER, reinterpret_cast<LONG_PTR>(pPage));
  // The settings rules look for a window's features by its id, so the frame gets its template id
  // unless it already has one.
  if (GetWindowLongPtrW(hDlg, GWLP_ID) == 0) SetWindowLongPtrW(hDlg, GWLP_ID, COLOR_ADJUST_DLG_ID);
  MakeDialogState<FrameState>(hDlg);
  SheetWorkArea* w = GetSheetWorkArea(pPage);
  // The copy that Cancel returns to is taken before the pages exist and can change anything.
  if (OEMDEV* snapshot = GetSheetOemDevSnapshot(pPage))
    if (OEMDEV* p = GetSheetOemDev(pPage)) std::memcpy(snapshot, p, sizeof(OEMDEV));
  ReplaceDlgDispStringCmnItem(hDlg, g_CommonDispStrings, COLOR_ADJUST_DLG_ID, pPage);
  const DispStringRow* texts = FindDialogDispStrings(COLOR_ADJUST_DLG_ID);
  if (texts) ReplaceDlgDispString(hDlg, texts);
  // The object list: one item per row, the row as its data.
  SendDlgItemMessageW(hDlg, IDC_COLADJ_OBJECTS, LB_RESETCONTENT, 0, 0);
  if (const BuiltInOptionTable* t = FindBuiltInOptionTable("ColAdj_EachObject"))
    for (DWORD i = 0, n = CountOptionRows(t); i < n; ++i) {
      OptionEntry* row = OptionTableRow(t, i);
      WCHAR name[OPTION_NAME_SIZE];
      std::memcpy(name, row->szName, sizeof name);
      name[OPTION_NAME_SIZE - 1] = 0;
      const LRESULT at =
          SendDlgItemMessageW(hDlg, IDC_COLADJ_OBJECTS, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
      // The row goes to the index that LB_ADDSTRING returned, which may differ from i in a sorted
      // list. SelectedObject and SelectMatchObjectItem depend on this data.
      if (at >= 0)
        SendDlgItemMessageW(hDlg, IDC_COLADJ_OBJECTS, LB_SETITEMDATA, at, reinterpret_cast<LPARAM>(row));
    }
  // The tabs: the titles of pages 147, 148 and 149 from the dialog's table.
  HWND tab = GetDlgItem(hDlg, IDC_COLADJ_TABS);
  static const char* const kTitles[] = {"ColAdj_ColMatching", "ColAdj_ColBalance", "ColAdj_ColOther"};
  for (int i = 0; i < 3; ++i) {
    WCHAR title[96] = {};
    // If the table has no text for a title, its key is shown instead, so a tab never stays blank.
    if (!texts || !GetDispString(texts, kTitles[i], title, 96)) {
      for (int c = 0; kTitles[i][c] && c < 95; ++c) title[c] = static_cast<WCHAR>(kTitles[i][c]);
    }
    TCITEMW item = {};
    item.mask = TCIF_TEXT;
    item.pszText = title;
    SendMessageW(tab, TCM_INSERTITEMW, i, reinterpret_cast<LPARAM>(&item));
  }
  // The handle and the tab index are set before the pages are created, since SwitchColorAdjustPage
  // and SelectedObject give up without the handle and the pages may use them while starting.
  w->hColorAdjustDlg = hDlg;
  w->ColAdjTabIndex = 0;
  SendMessageW(tab, TCM_SETCURSEL, 0, 0);
  // The pages inside the tab control's display area.
  RECT area = {};
  GetWindowRect(tab, &area);
  // FALSE asks for the display area that belongs to the control's window rectangle, that is, the
  // space below the tabs. It works in screen coordinates here, and the next line converts the
  // result for the frame.
  SendMessageW(tab, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&area));
  MapWindowPoints(nullptr, hDlg, reinterpret_cast<POINT*>(&area), 2);
  for (const ColorAdjustPageRow* r = ColorAdjustPageTable; r->qwDialogId; ++r) {
    HWND page =
        MyCreateDialog(hDlg, static_cast<int>(r->qwDialogId), r->pfnProc, reinterpret_cast<LPARAM>(pPage));
    if (!page) continue;
    // All pages lie over one another in the same area and start hidden; SwitchColorAdjustPage
    // decides which of them is shown. HWND_TOP puts them in front of the tab control.
    SetWindowPos(page, HWND_TOP, area.left, area.top, area.right - area.left, area.bottom - area.top,
                 SWP_HIDEWINDOW);
  }
  // The pages load their values first, then the frame's radios and list follow the settings, and
  // the switch at the end makes the right page visible.
  RefreshAllPages(w);
  SyncColorAdjustFrame(hDlg, pPage);
  SwitchColorAdjustPage(hDlg, pPage);
}

void OnTabChange(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  SheetWorkArea* w = GetSheetWorkArea(pPage);
  HWND tab = GetDlgItem(hDlg, IDC_COLADJ_TABS);
  const LONG chosen = static_cast<LONG>(SendMessageW(tab, TCM_GETCURSEL, 0, 0));
  if (chosen == w->ColAdjTabIndex) return;
  // A page whose values are refused keeps the focus and its tab.
  if (!ApplyVisiblePages(w)) {
    // The control has already moved to the new tab by the time it reports the change, so it is set
    // back. TCM_SETCURSEL sends no change notification, so this does not lead back here.
    SendMessageW(tab, TCM_SETCURSEL, w->ColAdjTabIndex, 0);
    return;
  }
  // CurrentTabPage depends on the tab index, so the old page is hidden before the index changes.
  // The new page is then refreshed before it becomes visible.
  if (HWND old = CurrentTabPage(w)) ShowWindow(old, SW_HIDE);
  w->ColAdjTabIndex = chosen;
  if (HWND now = CurrentTabPage(w)) SendMessageW(now, WM_COLADJ_REFRESH, 0, 0);
  SwitchColorAdjustPage(hDlg, pPage);
}

// The scope radios and the object list: store, check the rules (undo on refusal), refresh, switch.
void OnScopeOrObject(HWND hDlg, LPPROPSHEETPAGEW pPage, int nId) {
  OEMDEV* p = GetSheetOemDev(pPage);
  SheetWorkArea* w = GetSheetWorkArea(pPage);
  if (!p || !w) return;
  COLORADJUSTMFP& b = p->ColorAdjustMFP;
  // Both old values are kept, whichever control was used, so a refusal can put back the pair as a
  // whole.
  const BYTE scope = b.nMatchSettings, object = b.nMatchType;
  if (nId == IDC_COLADJ_ALL) b.nMatchSettings = 0;
  if (nId == IDC_COLADJ_EACH) b.nMatchSettings = 1;
  if (nId == IDC_COLADJ_OBJECTS) {
    LONG v = 0;
    if (!SelectedObject(pPage, &v)) return;
    b.nMatchType = static_cast<BYTE>(v);
  }
  // Choosing the current scope or object again ends here, without a rule check and without marking
  // the dialog as changed.
  if (b.nMatchSettings == scope && b.nMatchType == object) return;
  if (RulesRefused(CheckPageRules(hDlg, QualityTip(), static_cast<WORD>(nId)))) {
    b.nMatchSettings = scope;
    b.nMatchType = object;
    SyncColorAdjustFrame(hDlg, pPage);
  } else {
    NoteFrameChanged(hDlg);
  }
  // Scope and object decide which group TargetGroup returns, so the pages load their values again,
  // after a refusal too.
  RefreshAllPages(w);
  SwitchColorAdjustPage(hDlg, pPage);
}

// Cancel copies the snapshot back and reports nothing, even if changes were noted. Any other
// result keeps the settings, which the pages have already written, and passes on a single change
// notice if there was one.
void EndFrame(HWND hDlg, LPPROPSHEETPAGEW pPage, INT_PTR nResult) {
  if (nResult == IDCANCEL) {
    OEMDEV* snapshot = GetSheetOemDevSnapshot(pPage);
    OEMDEV* p = GetSheetOemDev(pPage);
    if (snapshot && p) std::memcpy(p, snapshot, sizeof(OEMDEV));
  } else if (const FrameState* state = FindDialogState<FrameState>(hDlg); state && state->bChanged) {
    // The sheet page that opened the dialog learns that its settings changed.
    if (HWND owner = GetWindow(hDlg, GW_OWNER))
      SendMessageW(GetParent(owner) ? GetParent(owner) : owner, PSM_CHANGED, reinterpret_cast<WPARAM>(owner),
                   0);
  }
  EndDialog(hDlg, nResult);
}

}  // namespace

INT_PTR CALLBACK ColorAdjustDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  // The state goes with the window's last message. EndFrame reads it earlier, before the dialog is
  // destroyed.
  if (uMsg == WM_NCDESTROY) FreeDialogState<FrameState>(hDlg);
  if (uMsg == WM_INITDIALOG) {
    InitFrame(hDlg, reinterpret_cast<LPPROPSHEETPAGEW>(lParam));
    return TRUE;
  }
  LPPROPSHEETPAGEW pPage = PageOf(hDlg);
  // Until WM_INITDIALOG has stored the page, messages are left to the default handling.
  if (!pPage) return FALSE;
  SheetWorkArea* w = GetSheetWorkArea(pPage);
  switch (uMsg) {
    // Sent by NoteChange from a child page. The frame keeps the news to itself until EndFrame,
    // because Cancel may still undo the change.
    case PSM_CHANGED:
      NoteFrameChanged(hDlg);
      return TRUE;
    case WM_NOTIFY: {
      const auto* n = reinterpret_cast<const NMHDR*>(lParam);
      if (n->idFrom == IDC_COLADJ_TABS && n->code == static_cast<UINT>(TCN_SELCHANGE))
        OnTabChange(hDlg, pPage);
      return TRUE;
    }
    case WM_COMMAND:
      // The whole wParam is compared, so control id and notification code have to match together.
      // BN_CLICKED is 0, which lets the plain IDOK and IDCANCEL of the Enter and Escape keys match
      // as well.
      switch (wParam) {
        case MAKEWPARAM(IDC_COLADJ_ALL, BN_CLICKED):
        case MAKEWPARAM(IDC_COLADJ_EACH, BN_CLICKED):
        case MAKEWPARAM(IDC_COLADJ_OBJECTS, LBN_SELCHANGE):
          OnScopeOrObject(hDlg, pPage, LOWORD(wParam));
          return TRUE;
        case MAKEWPARAM(IDC_COLADJ_DOWNLOAD, BN_CLICKED):
          // A tool that could not be started is reported as the Color Setting dialog does.
          if (RunDLManager() == 0) ShowMessageById(hDlg, 8, 410, 0, MB_ICONWARNING, 0, 0);
          return TRUE;
        case MAKEWPARAM(IDC_COLADJ_MANAGE, BN_CLICKED):
          // The printer-resident profiles may have changed: the ICM page lists them again.
          if (OpenColorProfileMgmtDlg(hDlg, pPage) == 1 && w && w->hColAdjPage189)
            SendMessageW(w->hColAdjPage189, WM_COLADJ_REFRESH, 0, 0);
          return TRUE;
        case MAKEWPARAM(IDOK, BN_CLICKED):
          // The visible pages check their values first; if one refuses, the dialog stays open.
          // Cancel needs no such check.
          if (ApplyVisiblePages(w)) EndFrame(hDlg, pPage, IDOK);
          return TRUE;
        case MAKEWPARAM(IDCANCEL, BN_CLICKED):
          EndFrame(hDlg, pPage, IDCANCEL);
          return TRUE;
        case MAKEWPARAM(9, BN_CLICKED):
          ShowHelp(hDlg, HELP_CONTEXT, 6160);
          return TRUE;
        default:
          return FALSE;
      }
    case WM_HELP:
    case WM_CONTEXTMENU:
      PageHelp(uMsg, wParam, lParam, kFrameHelpIds);
      return TRUE;
    case WM_DESTROY:
      // The child pages are destroyed after the frame's WM_DESTROY, so their handles are dropped
      // here. Shared code that finds null in the work area then treats the dialog as closed.
      if (w) {
        for (const ColorAdjustPageRow* r = ColorAdjustPageTable; r->qwDialogId; ++r)
          if (HWND* slot = SlotOf(w, static_cast<LONG>(r->qwDialogId))) std::memset(slot, 0, sizeof(HWND));
        w->hColorAdjustDlg = nullptr;
      }
      return FALSE;
    default:
      return FALSE;
  }
}

// Runs the dialog modally over the given page window. The result is the one EndFrame passed on,
// IDOK or IDCANCEL; the settings behind pPage have been updated or restored by then.
INT_PTR OpenColorAdjustTabDlg(HWND hPageWnd, LPPROPSHEETPAGEW pPage) {
  return MyDialogBox(GetDlgResInst(), hPageWnd, COLOR_ADJUST_DLG_ID, ColorAdjustDlgProc,
                     reinterpret_cast<LPARAM>(pPage));
}
