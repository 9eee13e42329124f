// The up-down control of a numeric or dimension edit (a count, a size in millimetres or inches):
// one step (UDN_DELTAPOS) writes the new position, clamped to the control's range, into the buddy
// edit in the edit's own format and sets the sheet's echo flag; the edit's change notification takes
// the flag to tell the up-down's text from typing, which moves the up-down instead.
// Include as "framework/dimensionspin.h"; library zedq_prc_core.
#pragma once

#include <windows.h>
#include <commctrl.h>
#include <prsht.h>

// The bit of the sheet work area's DlgEditFlags: an up-down control just wrote its edit.
constexpr DWORD kSpinEchoFlag = 0x1;

// The step's new position, clamped to the control's range (16-bit or, with bRange32, 32-bit).
LONG SpinStepPosition(const NMUPDOWN* pNotify, BOOL bRange32);
// TRUE when the bit of the sheet work area's DlgEditFlags was set (it is cleared).
BOOL TakeSheetEditFlag(LPPROPSHEETPAGEW pPage, DWORD bit);
// The echo flag set; TakeSpinEcho: TRUE when it was set (it is cleared).
void MarkSpinEcho(LPPROPSHEETPAGEW pPage);
BOOL TakeSpinEcho(LPPROPSHEETPAGEW pPage);

// The whole step: the position clamped, the echo flag set, format(value, text, cch) into the buddy
// edit. 1 (the step is taken).
template <class Format>
INT_PTR DimensionSpinStep(LPPROPSHEETPAGEW pPage, const NMUPDOWN* pNotify, BOOL bRange32, Format&& format) {
  HWND hBuddy = reinterpret_cast<HWND>(SendMessageW(pNotify->hdr.hwndFrom, UDM_GETBUDDY, 0, 0));
  const LONG lValue = SpinStepPosition(pNotify, bRange32);
  MarkSpinEcho(pPage);
  WCHAR szText[32] = {};
  format(lValue, szText, static_cast<DWORD>(32));
  if (hBuddy) SetWindowTextW(hBuddy, szText);
  return 1;
}
