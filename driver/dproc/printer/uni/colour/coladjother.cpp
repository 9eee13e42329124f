// Pages 149 (gray compensation, screen and smoothing of the target group) and 162 (what figures
// follow on models without settings of their own for them) of the Color Adjust dialog.
#include <commctrl.h>

#include <cstring>
#include <initializer_list>

#include "colour/coladjframe.h"
#include "framework/controlwrappers.h"
#include "framework/pagehooks.h"
#include "modeldata/capability.h"
#include "settings/engine.h"
#include "settings/featurecontrol.h"
#include "settings/hintline.h"
#include "settings/infoicons.h"
#include "settings/sheetdefaults.h"
#include "sheetcontext/sheetaccess.h"

using namespace coladj;

namespace {

// The dialog manager treats a dialog procedure's return value mainly as a handled flag, so the
// answer meant for the sender goes into DWLP_MSGRESULT. Returning the same number lets a case
// store the answer and leave in one statement.
INT_PTR Result(HWND hDlg, LONG lResult) {
  SetWindowLongPtrW(hDlg, DWLP_MSGRESULT, lResult);
  return lResult;
}

// --- Page 149 ---------------------------------------------------------------------------------------

struct OtherCombo {
  // Ties a combo box to the option table that fills it and to the settings field it edits. The
  // pointer to member lets one loop serve every row. The field is a signed char, so option values
  // have to fit -128 to 127.
  int nId;
  const char* pszTable;
  signed char COLADJOTHERS::*pField;
};
// A row added here is picked up by the fill, select, apply and selection-change loops. The lists
// of ids that are locked, hidden or given help are separate and need their own entry.
const OtherCombo kOtherCombos[] = {
    {1777, "ColAdj_PureBlack", &COLADJOTHERS::nPureBlack},
    {1748, "ColAdj_Screen", &COLADJOTHERS::nScreen},
    {1752, "ColAdj_Smoothing", &COLADJOTHERS::nSmoothing},
};
const LONG kOtherIcons[] = {2221, 2282};
// Pairs of control id and help id, closed by a 0, 0 pair.
const DWORD kOtherHelpIds[] = {1776, 6260, 1777, 6260, 2282, 6260, 1746, 6270, 1748,
                               6270, 1750, 6280, 1752, 6280, 1032, 9510, 0,    0};
const int kOtherControls[] = {1776, 1777, 1746, 1748, 1750, 1752, 1032};

// Gives null when the page has no PROPSHEETPAGE or the settings have no target group, so callers
// test the result before using it.
COLADJGROUP* Target(HWND hPage) {
  LPPROPSHEETPAGEW page = PageOf(hPage);
  return page ? TargetGroup(GetSheetOemDev(page)) : nullptr;
}

// Without a target group the value passed is -1 instead of a stored setting.
void SelectOthers(HWND hPage) {
  COLADJGROUP* g = Target(hPage);
  for (const OtherCombo& c : kOtherCombos) SelectOptionValue(hPage, c.nId, g ? g->Others.*c.pField : -1);
}

// The combos are filled before SelectOthers runs, because a value can only be selected once its
// entry is in the list.
void RefreshOther(HWND hPage, LPPROPSHEETPAGEW pPage) {
  RefreshTexts(hPage, pPage, COLADJ_OTHER_PAGE_ID, TRUE);
  for (const OtherCombo& c : kOtherCombos) FillOptionCombo(hPage, c.nId, c.pszTable);
  SelectOthers(hPage);
  // The apply step shows the smoothing row again.
  for (int id : {1750, 1752, 2221}) ShowDlgItem(hPage, id, FALSE);
}

// Resets just the Others block of the group; its other settings stay as they are. The frame and
// the combos are brought up to date whether or not anything was copied, but the rules, hint texts
// and change note run only for a real difference.
void OnOtherDefault(HWND hPage, LPPROPSHEETPAGEW pPage) {
  FocusDlgItemOnce(hPage, 1032);
  OEMDEV* p = GetSheetOemDev(pPage);
  OEMDEV* d = LoadSheetDefaultOemDev(pPage);
  BOOL changed = FALSE;
  // Setting 0 works on one group for all objects and 1 on the group of the selected object. For
  // higher values nothing is copied and changed stays FALSE.
  if (p && d && p->ColorAdjustMFP.nMatchSettings <= 1) {
    const BOOL perObject = p->ColorAdjustMFP.nMatchSettings == 1;
    LONG object = 0;
    // The selected object is asked for only in per-object mode. Otherwise object stays 0 and the
    // selection plays no part.
    if (!perObject || SelectedObject(pPage, &object)) {
      COLADJGROUP* g = GroupForDefault(p, object, perObject);
      COLADJGROUP* dg = GroupForDefault(d, object, perObject);
      if (g && dg) {
        // The comparison has to come before the copy, since afterwards both blocks are equal and
        // the change would go unnoticed.
        changed = std::memcmp(&g->Others, &dg->Others, sizeof g->Others) != 0;
        std::memcpy(&g->Others, &dg->Others, sizeof g->Others);
      }
    }
  }
  SyncColorAdjustFrame(GetParent(hPage), pPage);
  SelectOthers(hPage);
  if (changed) {
    CheckRules(hPage, 0);
    BuildHintTexts(hPage, pPage, COLADJ_OTHER_PAGE_ID, 1);
    NoteChange(hPage, pPage);
  }
  SwitchColorAdjustPage(hPage, pPage);
  InvalidatePage(hPage);
}

// The settings rules grey the smoothing feature at the moment.
BOOL SmoothingGreyed() {
  const FeatureControlRow* t = g_pFeatureControlTable;
  // Without a table or a valid row index the feature counts as not greyed, which leaves the
  // smoothing controls usable.
  if (!t || g_lColAdjSmoothingRow < 0) return FALSE;
  const FeatureControlRow& row = t[g_lColAdjSmoothingRow];
  static const WCHAR kName[] = u"ColAdj_Smoothing";
  // Confirms that the remembered index really points at the smoothing row. sizeof takes in the
  // terminating null, 17 characters in all, so a longer name that merely starts the same way does
  // not match.
  if (std::memcmp(row.szFeature, kName, sizeof kName) != 0) return FALSE;
  return row.bRuleGreyed != 0;
}

// --- Page 162 ---------------------------------------------------------------------------------------

const DWORD kEachHelpIds[] = {1883, 6290, 1887, 6290, 1885, 6300, 1889, 6300, 1032, 9510, 0, 0};
// The count 5 is written out in both DisableWhenLocked calls that use this list, so adding a
// control means changing RefreshEach and ApplyColEachPage too.
const int kEachControls[] = {1883, 1885, 1887, 1889, 1032};

// Any id other than 1887 yields nScreenSmooth, so callers must pass only 1887 or 1889. The fields
// belong to the settings as a whole and not to an object, so the same two values are edited
// whichever object is selected.
signed char* EachField(LPPROPSHEETPAGEW pPage, int nId) {
  OEMDEV* p = GetSheetOemDev(pPage);
  if (!p) return nullptr;
  return nId == 1887 ? &p->ColorAdjustMFP.EachEtc.nMatchBalance : &p->ColorAdjustMFP.EachEtc.nScreenSmooth;
}

void SelectEach(HWND hPage, LPPROPSHEETPAGEW pPage) {
  for (int id : {1887, 1889})
    if (signed char* f = EachField(pPage, id)) SelectOptionValue(hPage, id, *f);
}

void RefreshEach(HWND hPage, LPPROPSHEETPAGEW pPage) {
  RefreshTexts(hPage, pPage, COLADJ_EACH_PAGE_ID, TRUE);
  FillOptionCombo(hPage, 1887, "ColAdj_MatchBalance");
  FillOptionCombo(hPage, 1889, "ColAdj_ScreenSmooth");
  SelectEach(hPage, pPage);
  DisableWhenLocked(hPage, pPage, kEachControls, 5);
}

// Follows the same order as OnOtherDefault, but copies the EachEtc block, which is not kept per
// object.
void OnEachDefault(HWND hPage, LPPROPSHEETPAGEW pPage) {
  FocusDlgItemOnce(hPage, 1032);
  OEMDEV* p = GetSheetOemDev(pPage);
  OEMDEV* d = LoadSheetDefaultOemDev(pPage);
  BOOL changed = FALSE;
  LONG object = 0;
  // The copy needs per-object mode and a selected object other than 0 and 1. With object 2
  // selected the defaults are taken over; with object 0 the values stay and only the display is
  // refreshed.
  if (p && d && p->ColorAdjustMFP.nMatchSettings == 1 && SelectedObject(pPage, &object) && object != 0 &&
      object != 1) {
    changed = std::memcmp(&p->ColorAdjustMFP.EachEtc, &d->ColorAdjustMFP.EachEtc,
                          sizeof p->ColorAdjustMFP.EachEtc) != 0;
    std::memcpy(&p->ColorAdjustMFP.EachEtc, &d->ColorAdjustMFP.EachEtc, sizeof p->ColorAdjustMFP.EachEtc);
  }
  SyncColorAdjustFrame(GetParent(hPage), pPage);
  SelectEach(hPage, pPage);
  if (changed) {
    CheckRules(hPage, 0);
    BuildHintTexts(hPage, pPage, COLADJ_EACH_PAGE_ID, 1);
    NoteChange(hPage, pPage);
  }
  SwitchColorAdjustPage(hPage, pPage);
  InvalidatePage(hPage);
}

}  // namespace

// The icon belongs to hWnd, while the other controls are on the page window remembered in the work
// area. State 5 settles what is shown and enabled; the lock is applied in every state once page
// and settings exist.
void ApplyColOtherPage(HWND hWnd, LPPROPSHEETPAGEW pPage, int nState) {
  ShowIcon(hWnd, 2221, nState == 5);
  SheetWorkArea* w = pPage ? GetSheetWorkArea(pPage) : nullptr;
  OEMDEV* p = pPage ? GetSheetOemDev(pPage) : nullptr;
  HWND page = w ? w->hColAdjPage149 : nullptr;
  if (!page || !p) return;
  if (nState == 5) {
    const COLORADJUSTMFP& b = p->ColorAdjustMFP;
    const CMNDCDATA* c = g_pCmnDevCap;
    const bool smoothingOff = !c || !c->ColAdj_Smoothing;
    // Missing capability data counts as no smoothing. Even then the row is hidden only in
    // per-object mode: with nMatchSettings 1 and nMatchType 2 it is hidden if IsKindType2() holds
    // and shown if not, while with nMatchSettings 0 it is always shown.
    const bool hide =
        smoothingOff && b.nMatchSettings == 1 && (IsKindType2() || b.nMatchType == 0 || b.nMatchType == 1);
    for (int id : {1750, 1752, 2221}) ShowWindow(GetDlgItem(page, id), hide ? SW_HIDE : SW_SHOW);
    const BOOL greyed = SmoothingGreyed();
    if (b.nMatchSettings == 1) {
      LONG object = 0;
      // Object 0 never gets smoothing, even when the rules allow it. If no object can be
      // determined, the controls keep their present state.
      if (SelectedObject(pPage, &object))
        for (int id : {1750, 1752}) EnableWindow(GetDlgItem(page, id), !greyed && object != 0);
    } else if (b.nMatchSettings == 0) {
      for (int id : {1750, 1752}) EnableWindow(GetDlgItem(page, id), !greyed);
    }
  }
  // Comes last so that a locked page overrides the enabling done above.
  DisableWhenLocked(page, pPage, kOtherControls, sizeof kOtherControls / sizeof *kOtherControls);
}

void ApplyColEachPage(HWND, LPPROPSHEETPAGEW pPage, int) {
  SheetWorkArea* w = pPage ? GetSheetWorkArea(pPage) : nullptr;
  if (w && w->hColAdjPage162) DisableWhenLocked(w->hColAdjPage162, pPage, kEachControls, 5);
}

INT_PTR CALLBACK ColOtherPageProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  if (uMsg == WM_INITDIALOG) {
    auto* page = reinterpret_cast<LPPROPSHEETPAGEW>(lParam);
    // Only in WM_INITDIALOG does lParam carry the PROPSHEETPAGE; later messages get it through
    // PageOf. The field whose address is passed here is the one ApplyColOtherPage reads to find
    // the page.
    InitPage(hDlg, page, COLADJ_OTHER_PAGE_ID, &GetSheetWorkArea(page)->hColAdjPage149, kOtherIcons, 2,
             FALSE);
    return TRUE;
  }
  LPPROPSHEETPAGEW page = PageOf(hDlg);
  switch (uMsg) {
    case WM_COLADJ_REFRESH:
      if (page) RefreshOther(hDlg, page);
      return Result(hDlg, 1);
    case WM_COLADJ_APPLY:
      if (COLADJGROUP* g = Target(hDlg))
        for (const OtherCombo& c : kOtherCombos) {
          LONG v = 0;
          // A combo without a readable selection leaves its field untouched.
          if (SelectedOptionValue(hDlg, c.nId, &v)) g->Others.*c.pField = static_cast<signed char>(v);
        }
      return Result(hDlg, 1);
    case WM_COMMAND:
      if (!page) return FALSE;
      // wParam holds the control id in its low word and the notification in its high word, so one
      // comparison tests both.
      if (wParam == MAKEWPARAM(1032, BN_CLICKED)) {
        OnOtherDefault(hDlg, page);
        return TRUE;
      }
      for (const OtherCombo& c : kOtherCombos)
        if (wParam == MAKEWPARAM(c.nId, CBN_SELENDOK)) {
          COLADJGROUP* g = Target(hDlg);
          ComboChange(hDlg, page, c.nId, g ? &(g->Others.*c.pField) : nullptr, COLADJ_OTHER_PAGE_ID);
          return Result(hDlg, 1);
        }
      return FALSE;
    case WM_MEASUREITEM: {
      auto* m = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
      // Windows can send this before WM_INITDIALOG while the combos are being created, so the case
      // must not depend on page.
      m->itemHeight = 16;
      return TRUE;
    }
    case WM_DRAWITEM: {
      auto* item = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
      // The two icons have their own drawing; every other owner-drawn item here is treated as an
      // entry of an option combo.
      if (item->CtlID == 2221 || item->CtlID == 2282) {
        ReqDrawStopInfoIcon(hDlg, static_cast<LONG>(item->CtlID), item, InfoIconTable);
        return TRUE;
      }
      DrawOptionListItem(hDlg, item);
      return TRUE;
    }
    case WM_HELP:
    case WM_CONTEXTMENU:
      PageHelp(uMsg, wParam, lParam, kOtherHelpIds);
      return FALSE;
    default:
      return FALSE;
  }
}

INT_PTR CALLBACK ColEachPageProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  if (uMsg == WM_INITDIALOG) {
    auto* page = reinterpret_cast<LPPROPSHEETPAGEW>(lParam);
    // This page has no info icons, hence the null list and the count 0.
    InitPage(hDlg, page, COLADJ_EACH_PAGE_ID, &GetSheetWorkArea(page)->hColAdjPage162, nullptr, 0, FALSE);
    return TRUE;
  }
  LPPROPSHEETPAGEW page = PageOf(hDlg);
  switch (uMsg) {
    case WM_COLADJ_REFRESH:
      if (page) RefreshEach(hDlg, page);
      return Result(hDlg, 1);
    case WM_COLADJ_APPLY:
      for (int id : {1887, 1889}) {
        LONG v = 0;
        signed char* f = page ? EachField(page, id) : nullptr;
        // A field is written only if the settings exist and the combo has a readable selection;
        // the answer is 1 either way.
        if (f && SelectedOptionValue(hDlg, id, &v)) *f = static_cast<signed char>(v);
      }
      return Result(hDlg, 1);
    case WM_COMMAND:
      if (!page) return FALSE;
      if (wParam == MAKEWPARAM(1032, BN_CLICKED)) {
        OnEachDefault(hDlg, page);
        return TRUE;
      }
      for (int id : {1887, 1889})
        if (wParam == MAKEWPARAM(id, CBN_SELENDOK)) {
          ComboChange(hDlg, page, id, EachField(page, id), COLADJ_EACH_PAGE_ID);
          return Result(hDlg, 1);
        }
      return FALSE;
    case WM_MEASUREITEM: {
      auto* m = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
      m->itemHeight = 16;
      return TRUE;
    }
    case WM_DRAWITEM:
      DrawOptionListItem(hDlg, reinterpret_cast<DRAWITEMSTRUCT*>(lParam));
      return TRUE;
    case WM_HELP:
    case WM_CONTEXTMENU:
      PageHelp(uMsg, wParam, lParam, kEachHelpIds);
      return FALSE;
    default:
      return FALSE;
  }
}
