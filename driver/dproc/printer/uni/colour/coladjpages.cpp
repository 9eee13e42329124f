// Pages 147 (colour-matching type, brightness, contrast and chroma with their previews) and 148
// (cyan, magenta, yellow and black balance) of the Color Adjust dialog.
#include <commctrl.h>

#include <cstring>
#include <initializer_list>

#include "colour/coladjpreview.h"
#include "colour/coladjframe.h"
#include "dispstrings.h"
#include "framework/controlwrappers.h"
#include "framework/pagehooks.h"
#include "modeldata/optiontables.h"
#include "settings/engine.h"
#include "settings/hintline.h"
#include "settings/infoicons.h"
#include "settings/sheetdefaults.h"
#include "sheetcontext/sheetaccess.h"
#include "startup.h"

using namespace coladj;

namespace {

// Stores the answer where the sender of the message finds it. OnMatchingApply and OnBalanceApply
// use 0 to report that a value failed its check.
INT_PTR Result(HWND hDlg, LONG lResult) {
  SetWindowLongPtrW(hDlg, DWLP_MSGRESULT, lResult);
  return lResult;
}

COLADJGROUP* Target(HWND hPage) {
  LPPROPSHEETPAGEW page = PageOf(hPage);
  return page ? TargetGroup(GetSheetOemDev(page)) : nullptr;
}

// The group Default copies into and the default settings' group it copies from; FALSE when the
// scope or the selected object has none.
BOOL DefaultGroups(LPPROPSHEETPAGEW pPage, COLADJGROUP** ppTarget, COLADJGROUP** ppDefault) {
  OEMDEV* p = GetSheetOemDev(pPage);
  OEMDEV* d = LoadSheetDefaultOemDev(pPage);
  // On this and the other early returns the output pointers are not written, so callers start them
  // as null and use them only after TRUE.
  if (!p || !d) return FALSE;
  const BYTE scope = p->ColorAdjustMFP.nMatchSettings;
  if (scope > 1) return FALSE;
  LONG object = 0;
  // Only per-object scope depends on a selection. With scope 0, object stays 0 and GroupForDefault
  // is told that it is not per object.
  if (scope == 1 && !SelectedObject(pPage, &object)) return FALSE;
  *ppTarget = GroupForDefault(p, object, scope == 1);
  *ppDefault = GroupForDefault(d, object, scope == 1);
  return *ppTarget && *ppDefault;
}

// Common end of both Default handlers, called after the block is copied and the controls show the
// new values. An unchanged block skips the rules, hint texts and change note, but the page is
// still switched and repainted.
void FinishDefault(HWND hPage, LPPROPSHEETPAGEW pPage, BOOL bChanged, LONG lPageId) {
  if (bChanged) {
    CheckRules(hPage, 0);
    BuildHintTexts(hPage, pPage, lPageId, 1);
    NoteChange(hPage, pPage);
  }
  SwitchColorAdjustPage(hPage, pPage);
  InvalidatePage(hPage);
}

// --- Page 147 ---------------------------------------------------------------------------------------

constexpr int kType = 1744;
// The row number is also the index used by MatchField and kPreviews, so the three must keep the
// same order.
const AdjustSet kMatchSets[] = {
    {1733, 1456, 1457, 1453, 1454, 80},  // brightness
    {1734, 1462, 1463, 1459, 1460, 81},  // contrast
    {1472, 1474, 1476, 1478, 1479, 82},  // chroma
};
const int kPreviews[] = {2024, 2025, 2026};
const LONG kMatchIcons[] = {2231, 2232, 2233, 2281};
// Pairs of control id and help id, closed by a 0, 0 pair.
const DWORD kMatchHelpIds[] = {1742, 6180, 1744, 6180, 2281, 6180, 1452, 6190, 1733, 6190, 1456, 6190, 1457,
                               6190, 1453, 6190, 1454, 6190, 1455, 6190, 1458, 6310, 1734, 6310, 1462, 6310,
                               1463, 6310, 1459, 6310, 1460, 6310, 1461, 6310, 1470, 6320, 1472, 6320, 1474,
                               6320, 1476, 6320, 1478, 6320, 1479, 6320, 1480, 6320, 1032, 9510, 0,    0};
const int kMatchControls[] = {1742, 1744, 1452, 1733, 1456, 1457, 1453, 1454, 1458, 1734, 1462,
                              1463, 1459, 1460, 1470, 1472, 1474, 1476, 1478, 1479, 1032};

// Index 0 is brightness, 1 contrast and anything else saturation. A null group gives a null field,
// which lets the message handlers pass the result of Target straight in.
signed char* MatchField(COLADJGROUP* g, int i) {
  if (!g) return nullptr;
  return i == 0 ? &g->Match.nBrightness : i == 1 ? &g->Match.nContrast : &g->Match.nSaturation;
}

// Without a target group the type combo gets -1 and the three figures keep what they show.
void ShowMatchValues(HWND hPage) {
  COLADJGROUP* g = Target(hPage);
  SelectOptionValue(hPage, kType, g ? g->Match.nType : -1);
  if (!g) return;
  for (int i = 0; i < 3; ++i) ShowAdjustValue(hPage, kMatchSets[i], *MatchField(g, i));
}

void RefreshMatching(HWND hPage, LPPROPSHEETPAGEW pPage) {
  RefreshTexts(hPage, pPage, COLADJ_MATCHING_PAGE_ID, TRUE);
  for (const AdjustSet& s : kMatchSets) SetUpAdjustSet(hPage, s);
  for (const AdjustSet& s : kMatchSets) {
    // One entry, a step of 1 from second 0, replaces the control's default acceleration, so
    // holding an arrow down keeps counting by ones.
    UDACCEL accel = {0, 1};
    SendDlgItemMessageW(hPage, s.nSpin, UDM_SETACCEL, 1, reinterpret_cast<LPARAM>(&accel));
  }
  FillOptionCombo(hPage, kType, "ColAdj_ColorMatchType");
  // Has to follow the filling of the combo and the set-up of the adjust controls, since it puts
  // the stored values into them.
  ShowMatchValues(hPage);
}

// Stores the newly picked type, lets the rules judge it and puts the old one back if they refuse.
// It returns 0 only when a figure on the page fails its check; a refusal by the rules still
// returns 1 and goes on to switch the page.
INT_PTR OnTypeChange(HWND hPage, LPPROPSHEETPAGEW pPage) {
  OEMDEV* p = GetSheetOemDev(pPage);
  COLADJGROUP* g = TargetGroup(p);
  if (g) {
    const BYTE kept = g->Match.nType;
    // The figures are checked before the new type is taken. If one fails, the combo goes back to
    // the old type and neither the rules nor the page switch run.
    if (!CheckAdjustValues(hPage, kMatchSets, 3)) {
      g->Match.nType = kept;
      SelectOptionValue(hPage, kType, kept);
      return 0;
    }
    LONG v = 0;
    if (SelectedOptionValue(hPage, kType, &v)) g->Match.nType = static_cast<BYTE>(v);
    // While the rules look, the all-objects type stands for the object's.
    const bool perObject = p->ColorAdjustMFP.nMatchSettings == 1;
    const BYTE allType = p->ColorAdjustMFP.MatchAll.nType;
    // For example, with an all-objects type of 0 and the object's type changed to 2, MatchAll
    // holds 2 while the rules and hint texts are worked out and 0 again afterwards.
    if (perObject) p->ColorAdjustMFP.MatchAll.nType = g->Match.nType;
    if (RulesRefused(CheckRules(hPage, kType))) {
      g->Match.nType = kept;
      SelectOptionValue(hPage, kType, kept);
    }
    BuildHintTexts(hPage, pPage, COLADJ_MATCHING_PAGE_ID, 1);
    // Must be reached after a refusal as well as after success, otherwise the object's type would
    // remain in the all-objects settings.
    if (perObject) p->ColorAdjustMFP.MatchAll.nType = allType;
    // Compared with the type at entry, so a refused change or picking the same type again does not
    // count as a change.
    if (g->Match.nType != kept) NoteChange(hPage, pPage);
  }
  SwitchColorAdjustPage(GetParent(hPage), pPage);
  return 1;
}

// Resets only type, brightness, contrast and chroma; the balance and the other settings of the
// group stay.
void OnMatchingDefault(HWND hPage, LPPROPSHEETPAGEW pPage) {
  FocusDlgItemOnce(hPage, 1032);
  COLADJGROUP *g = nullptr, *d = nullptr;
  BOOL changed = FALSE;
  if (DefaultGroups(pPage, &g, &d)) {
    // Compared before copying, because afterwards the blocks no longer differ.
    changed = std::memcmp(&g->Match, &d->Match, sizeof g->Match) != 0;
    std::memcpy(&g->Match, &d->Match, sizeof g->Match);
  }
  SyncColorAdjustFrame(GetParent(hPage), pPage);
  ShowMatchValues(hPage);
  FinishDefault(hPage, pPage, changed, COLADJ_MATCHING_PAGE_ID);
}

INT_PTR OnMatchingApply(HWND hPage) {
  // All three figures are checked before anything is stored, so one bad value leaves the whole
  // group unchanged and answers 0.
  if (!CheckAdjustValues(hPage, kMatchSets, 3)) return Result(hPage, 0);
  if (COLADJGROUP* g = Target(hPage)) {
    LONG v = 0;
    if (SelectedOptionValue(hPage, kType, &v)) g->Match.nType = static_cast<BYTE>(v);
    // A figure that cannot be read keeps its stored value. The fields are signed chars, so the
    // adjust controls have to stay within -128 to 127.
    for (int i = 0; i < 3; ++i)
      if (ReadAdjustValue(hPage, kMatchSets[i], &v)) *MatchField(g, i) = static_cast<signed char>(v);
  }
  return Result(hPage, 1);
}

// Each preview applies its own figure and passes 0 for the other two. With brightness 10 and
// contrast 5, preview 2024 gets 10, 0, 0 and preview 2025 gets 0, 5, 0. That is why an edit needs
// to repaint only one of them.
void DrawPreview(HWND hPage, const DRAWITEMSTRUCT* item) {
  COLADJGROUP* g = Target(hPage);
  if (!g) return;
  switch (item->CtlID) {
    case 2024:
      ColorPreview(PageOf(hPage), item, 485, 486, g->Match.nBrightness, 0, 0);
      break;
    case 2025:
      ColorPreview(PageOf(hPage), item, 489, 490, 0, g->Match.nContrast, 0);
      break;
    // Stands for 2026, the only other id the page procedure passes on.
    default:
      ColorPreview(PageOf(hPage), item, 487, 488, 0, 0, g->Match.nSaturation);
      break;
  }
}

// --- Page 148 ---------------------------------------------------------------------------------------

// Cyan, magenta, yellow, black: the order of the checks.
const AdjustSet kBalanceSets[] = {
    {1755, 1774, 1775, 1756, 1757, 85},
    {1760, 1764, 1765, 1761, 1762, 84},
    {1767, 1768, 1770, 1771, 1772, 83},
    {1483, 1484, 1485, 1487, 1488, 86},
};
const LONG kBalanceIcons[] = {2226};
// Pairs each owner-drawn swatch control with the bitmap resource DrawSwatch paints into it.
const struct {
  int nId;
  WORD wBitmap;
} kSwatches[] = {{1778, 457}, {1593, 459}, {1596, 461}, {1598, 455}};
const DWORD kBalanceHelpIds[] = {
    1778, 6220, 1754, 6220, 1755, 6220, 1774, 6220, 1775, 6220, 1756, 6220, 1757, 6220, 1758, 6220, 1593,
    6230, 1759, 6230, 1760, 6230, 1764, 6230, 1765, 6230, 1761, 6230, 1762, 6230, 1763, 6230, 1596, 6240,
    1766, 6240, 1767, 6240, 1768, 6240, 1770, 6240, 1771, 6240, 1772, 6240, 1773, 6240, 1598, 6250, 1481,
    6250, 1483, 6250, 1484, 6250, 1485, 6250, 1487, 6250, 1488, 6250, 1489, 6250, 1032, 9510, 0,    0};
const int kBalanceControls[] = {1778, 1754, 1755, 1774, 1775, 1756, 1757, 1593, 1759, 1760,
                                1764, 1765, 1761, 1762, 1596, 1766, 1767, 1768, 1770, 1771,
                                1772, 1598, 1481, 1483, 1484, 1485, 1487, 1488, 1032};

// The index follows the rows of kBalanceSets; anything above 2 means black. A null group gives a
// null field, as in MatchField.
signed char* BalanceField(COLADJGROUP* g, int i) {
  if (!g) return nullptr;
  return i == 0   ? &g->Balance.nCyan
         : i == 1 ? &g->Balance.nMagenta
         : i == 2 ? &g->Balance.nYellow
                  : &g->Balance.nBlack;
}

void ShowBalanceValues(HWND hPage) {
  COLADJGROUP* g = Target(hPage);
  if (!g) return;
  for (int i = 0; i < 4; ++i) ShowAdjustValue(hPage, kBalanceSets[i], *BalanceField(g, i));
}

// The controls are set up first and the stored values put in last. The spin controls get the same
// constant step of 1 as on page 147.
void RefreshBalance(HWND hPage, LPPROPSHEETPAGEW pPage) {
  RefreshTexts(hPage, pPage, COLADJ_BALANCE_PAGE_ID, TRUE);
  for (const AdjustSet& s : kBalanceSets) SetUpAdjustSet(hPage, s);
  for (const AdjustSet& s : kBalanceSets) {
    UDACCEL accel = {0, 1};
    SendDlgItemMessageW(hPage, s.nSpin, UDM_SETACCEL, 1, reinterpret_cast<LPARAM>(&accel));
  }
  ShowBalanceValues(hPage);
}

// Works like OnMatchingDefault, but on the four balance figures only.
void OnBalanceDefault(HWND hPage, LPPROPSHEETPAGEW pPage) {
  FocusDlgItemOnce(hPage, 1032);
  COLADJGROUP *g = nullptr, *d = nullptr;
  BOOL changed = FALSE;
  if (DefaultGroups(pPage, &g, &d)) {
    changed = std::memcmp(&g->Balance, &d->Balance, sizeof g->Balance) != 0;
    std::memcpy(&g->Balance, &d->Balance, sizeof g->Balance);
  }
  SyncColorAdjustFrame(GetParent(hPage), pPage);
  ShowBalanceValues(hPage);
  FinishDefault(hPage, pPage, changed, COLADJ_BALANCE_PAGE_ID);
}

INT_PTR OnBalanceApply(HWND hPage) {
  // All four figures are checked before the first is stored, so a bad black value also keeps a new
  // cyan value out of the settings.
  if (!CheckAdjustValues(hPage, kBalanceSets, 4)) return Result(hPage, 0);
  if (COLADJGROUP* g = Target(hPage))
    for (int i = 0; i < 4; ++i) {
      LONG v = 0;
      if (ReadAdjustValue(hPage, kBalanceSets[i], &v)) *BalanceField(g, i) = static_cast<signed char>(v);
    }
  return Result(hPage, 1);
}

// Loads the bitmap afresh for each paint and frees it at the end, so nothing is cached. If it
// cannot be loaded, the control is left unpainted.
void DrawSwatch(const DRAWITEMSTRUCT* item, WORD wBitmap) {
  HBITMAP bitmap = LoadBitmapW(GetImgResInstance(), MAKEINTRESOURCEW(wBitmap));
  if (!bitmap) return;
  BITMAP info = {};
  GetObjectW(bitmap, sizeof info, &info);
  HDC memory = CreateCompatibleDC(item->hDC);
  HGDIOBJ old = SelectObject(memory, bitmap);
  const RECT& r = item->rcItem;
  // Centres the bitmap across the control and aligns it with the top, at its own size. With left
  // 10, right 70 and a bitmap 40 wide, drawing starts at 10 + 30 - 20 = 20.
  BitBlt(item->hDC, r.left + (r.right - r.left) / 2 - info.bmWidth / 2, r.top, info.bmWidth, info.bmHeight,
         memory, 0, 0, SRCCOPY);
  // The old bitmap has to be selected back first, because a bitmap still selected into a device
  // context cannot be deleted.
  SelectObject(memory, old);
  DeleteDC(memory);
  DeleteObject(bitmap);
}

}  // namespace

// --- Apply steps ------------------------------------------------------------------------------------

void ApplyColMatchingPage(HWND hWnd, LPPROPSHEETPAGEW pPage, int nState) {
  // The icons sit on hWnd and show only in state 5. The lock goes to the page window from the work
  // area and is skipped while that window is not there.
  for (int id : {2231, 2232, 2233}) ShowIcon(hWnd, id, nState == 5);
  SheetWorkArea* w = pPage ? GetSheetWorkArea(pPage) : nullptr;
  if (w && w->hColAdjPage147)
    DisableWhenLocked(w->hColAdjPage147, pPage, kMatchControls,
                      sizeof kMatchControls / sizeof *kMatchControls);
}

// Same split as ApplyColMatchingPage: the icon on hWnd, the lock on the remembered page window.
void ApplyColBalancePage(HWND hWnd, LPPROPSHEETPAGEW pPage, int nState) {
  ShowIcon(hWnd, 2226, nState == 5);
  SheetWorkArea* w = pPage ? GetSheetWorkArea(pPage) : nullptr;
  if (w && w->hColAdjPage148)
    DisableWhenLocked(w->hColAdjPage148, pPage, kBalanceControls,
                      sizeof kBalanceControls / sizeof *kBalanceControls);
}

// --- Procedures -------------------------------------------------------------------------------------

INT_PTR CALLBACK ColMatchingPageProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  if (uMsg == WM_INITDIALOG) {
    auto* page = reinterpret_cast<LPPROPSHEETPAGEW>(lParam);
    // The 4 is the number of entries in kMatchIcons and has to change with that list.
    InitPage(hDlg, page, COLADJ_MATCHING_PAGE_ID, &GetSheetWorkArea(page)->hColAdjPage147, kMatchIcons, 4,
             FALSE);
    return TRUE;
  }
  LPPROPSHEETPAGEW page = PageOf(hDlg);
  switch (uMsg) {
    case WM_COLADJ_REFRESH:
      if (page) RefreshMatching(hDlg, page);
      return Result(hDlg, 1);
    case WM_COLADJ_APPLY:
      return OnMatchingApply(hDlg);
    case WM_COMMAND: {
      if (!page) return FALSE;
      const int id = LOWORD(wParam);
      if (wParam == MAKEWPARAM(1032, BN_CLICKED)) {
        OnMatchingDefault(hDlg, page);
        return TRUE;
      }
      if (wParam == MAKEWPARAM(kType, CBN_SELENDOK))
        return Result(hDlg, static_cast<LONG>(OnTypeChange(hDlg, page)));
      for (int i = 0; i < 3; ++i)
        if (wParam == MAKEWPARAM(kMatchSets[i].nEdit, EN_CHANGE)) {
          // Only the preview with the same index is repainted, and only when OnAdjustEdit reports
          // TRUE. Passing FALSE to InvalidateRect leaves out the background erase, which limits
          // flicker.
          if (OnAdjustEdit(hDlg, kMatchSets[i], MatchField(Target(hDlg), i)))
            InvalidateRect(GetDlgItem(hDlg, kPreviews[i]), nullptr, FALSE);
          return TRUE;
        }
      (void)id;
      return FALSE;
    }
    case WM_HSCROLL:
      // All horizontal scroll messages arrive here with the sending control's handle in lParam, so
      // the handle is compared with each slider; other senders are ignored.
      for (int i = 0; i < 3; ++i)
        if (reinterpret_cast<HWND>(lParam) == GetDlgItem(hDlg, kMatchSets[i].nSlider))
          OnAdjustSlider(hDlg, kMatchSets[i], MatchField(Target(hDlg), i));
      return 0;
    case WM_MEASUREITEM: {
      auto* m = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
      // Only the type combo needs an item height. The message can come before WM_INITDIALOG, so
      // nothing here relies on page.
      if (m->CtlID != static_cast<UINT>(kType)) return FALSE;
      m->itemHeight = 16;
      return TRUE;
    }
    case WM_DRAWITEM: {
      auto* item = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
      switch (item->CtlID) {
        case kType:
          DrawOptionListItem(hDlg, item);
          return TRUE;
        case 2024:
        case 2025:
        case 2026:
          DrawPreview(hDlg, item);
          return TRUE;
        case 2231:
        case 2232:
        case 2233:
        case 2281:
          ReqDrawStopInfoIcon(hDlg, static_cast<LONG>(item->CtlID), item, InfoIconTable);
          return TRUE;
        default:
          return FALSE;
      }
    }
    case WM_HELP:
    case WM_CONTEXTMENU:
      PageHelp(uMsg, wParam, lParam, kMatchHelpIds);
      return FALSE;
    default:
      return FALSE;
  }
}

INT_PTR CALLBACK ColBalancePageProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  if (uMsg == WM_INITDIALOG) {
    auto* page = reinterpret_cast<LPPROPSHEETPAGEW>(lParam);
    // The 1 is the number of entries in kBalanceIcons.
    InitPage(hDlg, page, COLADJ_BALANCE_PAGE_ID, &GetSheetWorkArea(page)->hColAdjPage148, kBalanceIcons, 1,
             TRUE);
    return TRUE;
  }
  LPPROPSHEETPAGEW page = PageOf(hDlg);
  switch (uMsg) {
    case WM_COLADJ_REFRESH:
      if (page) RefreshBalance(hDlg, page);
      return Result(hDlg, 1);
    case WM_COLADJ_APPLY:
      return OnBalanceApply(hDlg);
    case WM_COMMAND:
      if (!page) return FALSE;
      if (wParam == MAKEWPARAM(1032, BN_CLICKED)) {
        OnBalanceDefault(hDlg, page);
        return TRUE;
      }
      for (int i = 0; i < 4; ++i)
        if (wParam == MAKEWPARAM(kBalanceSets[i].nEdit, EN_CHANGE)) {
          // The return value is not needed, since this page has no previews to repaint.
          OnAdjustEdit(hDlg, kBalanceSets[i], BalanceField(Target(hDlg), i));
          return TRUE;
        }
      return FALSE;
    case WM_HSCROLL:
      for (int i = 0; i < 4; ++i)
        if (reinterpret_cast<HWND>(lParam) == GetDlgItem(hDlg, kBalanceSets[i].nSlider))
          OnAdjustSlider(hDlg, kBalanceSets[i], BalanceField(Target(hDlg), i));
      return 0;
    case WM_DRAWITEM: {
      auto* item = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
      // The swatches are looked up in their table first; the info icon is the only other item this
      // page draws.
      for (const auto& s : kSwatches)
        if (item->CtlID == static_cast<UINT>(s.nId)) {
          DrawSwatch(item, s.wBitmap);
          return TRUE;
        }
      if (item->CtlID == 2226) {
        ReqDrawStopInfoIcon(hDlg, 2226, item, InfoIconTable);
        return TRUE;
      }
      return FALSE;
    }
    case WM_HELP:
    case WM_CONTEXTMENU:
      PageHelp(uMsg, wParam, lParam, kBalanceHelpIds);
      return FALSE;
    default:
      return FALSE;
  }
}
