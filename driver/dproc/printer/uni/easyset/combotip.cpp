// The tooltip of the Easy Set combo: while its drop-down list is open, the comment of the
// highlighted set is shown beside the highlighted item, followed by a 100 ms timer on the page.
#include "easyset/combotip.h"

#include <commctrl.h>

#include "sheetcontext/sheetaccess.h"
#include "sheetcontext/sheetcontext.h"
#include "startup.h"

void StartComboTip(EasySetComboTip* pTip, HWND hDlg, int nControlId) {
  if (!pTip) return;
  pTip->lastSelection = -1;
  pTip->hCombo = GetDlgItem(hDlg, nControlId);
  pTip->hDialog = hDlg;
  const UINT_PTR id = static_cast<UINT_PTR>(static_cast<DWORD>(nControlId) + GetTickCount());
  pTip->timerId = SetTimer(hDlg, id, EASYSET_COMBO_TIP_PERIOD, ComboTipTimerProc);
}

void StopComboTip(EasySetComboTip* pTip, HWND hDlg, int /*nControlId*/) {
  if (!pTip) return;
  pTip->hCombo = nullptr;
  if (pTip->hTooltip) DestroyWindow(pTip->hTooltip);
  pTip->hTooltip = nullptr;
  KillTimer(hDlg, pTip->timerId);
  pTip->hDialog = nullptr;
  pTip->timerId = 0;
}

void ComboTipOnCommand(EasySetComboTip* pTip, HWND hDlg, WPARAM wParam, LPPROPSHEETPAGEW /*pPage*/) {
  switch (HIWORD(wParam)) {
    case CBN_DROPDOWN:
      StartComboTip(pTip, hDlg, LOWORD(wParam));
      break;
    case CBN_CLOSEUP:
      StopComboTip(pTip, hDlg, LOWORD(wParam));
      break;
  }
}

void CALLBACK ComboTipTimerProc(HWND hWnd, UINT /*uMsg*/, UINT_PTR idEvent, DWORD /*dwTime*/) {
  LPPROPSHEETPAGEW page = GetDlgSheetPage(hWnd);
  SheetWorkArea* work = page ? GetSheetWorkArea(page) : nullptr;
  EasySetList* list = work ? work->pEasySetList : nullptr;
  if (!list) return;
  UpdateComboTip(GetEasySetComboTip(list), hWnd, idEvent);
}

void UpdateComboTip(EasySetComboTip* pTip, HWND hDlg, UINT_PTR idEvent) {
  if (!pTip || !pTip->hCombo || idEvent != pTip->timerId) return;
  HWND combo = pTip->hCombo;
  const LONG selection = static_cast<LONG>(SendMessageW(combo, CB_GETCURSEL, 0, 0));
  bool changed = false;
  if (selection != pTip->lastSelection) {
    pTip->lastSelection = selection;
    changed = true;
  }
  WCHAR* text = selection >= 0 ? FindComboTipText(pTip, selection) : nullptr;
  if (selection < 0 || !text || !text[0]) {
    if (pTip->hTooltip) DestroyWindow(pTip->hTooltip);
    pTip->hTooltip = nullptr;
    return;
  }

  // The item's place: below the combo box, or in the open drop-down list when there is one.
  const LONG top = static_cast<LONG>(SendMessageW(combo, CB_GETTOPINDEX, 0, 0));
  LONG offset = 0;
  for (LONG i = top; i < selection; ++i)
    offset += static_cast<LONG>(SendMessageW(combo, CB_GETITEMHEIGHT, i, 0));
  RECT rect{};
  LONG itemTop;
  if (HWND dropDown = FindWindowW(u"ComboLBox", nullptr)) {
    GetWindowRect(dropDown, &rect);
    itemTop = rect.top + offset;
  } else {
    GetWindowRect(combo, &rect);
    itemTop = rect.bottom + offset;
  }
  const LONG x = rect.right;
  const LONG itemBottom = itemTop + static_cast<LONG>(SendMessageW(combo, CB_GETITEMHEIGHT, selection, 0));

  TTTOOLINFOW tool{};
  tool.cbSize = sizeof tool;
  tool.uFlags = TTF_TRACK | TTF_ABSOLUTE;
  tool.hwnd = hDlg;
  tool.uId = 0;
  tool.lpszText = text;
  if (!pTip->hTooltip) {
    INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_WIN95_CLASSES};
    InitCommonControlsEx(&icc);
    pTip->hTooltip =
        CreateWindowExW(0, TOOLTIPS_CLASSW, nullptr, TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT,
                        CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, hDlg, nullptr, GetModuleInst(), nullptr);
    if (!pTip->hTooltip) return;  // tried again on the next tick
    SendMessageW(pTip->hTooltip, TTM_SETMAXTIPWIDTH, 0, 1024);
    SendMessageW(pTip->hTooltip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    SendMessageW(pTip->hTooltip, TTM_TRACKACTIVATE, FALSE, reinterpret_cast<LPARAM>(&tool));
  } else if (changed) {
    SendMessageW(pTip->hTooltip, TTM_TRACKACTIVATE, FALSE, reinterpret_cast<LPARAM>(&tool));
    SendMessageW(pTip->hTooltip, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
  }
  if (itemBottom > rect.bottom || selection < top) {
    SendMessageW(pTip->hTooltip, TTM_TRACKACTIVATE, FALSE, reinterpret_cast<LPARAM>(&tool));
  } else {
    SendMessageW(pTip->hTooltip, TTM_TRACKPOSITION, 0,
                 MAKELONG(static_cast<WORD>(x), static_cast<WORD>(itemTop)));
    SendMessageW(pTip->hTooltip, TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&tool));
  }
}
