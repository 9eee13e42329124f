// The Consumables dialog of the printer sheet: the state of up to twelve supplies of the device
// (toner and print units per colour, the waste toner box, a reserve row) as percentage bars or
// status words, read from the device on opening and on Refresh, and the button that opens the
// on-line shop for supplies.
#pragma once

#include <windows.h>
#include <prsht.h>

#define CONSUMABLES_DIALOG_ID 152
#define CONSUMABLE_ROWS 12

// One supply of a request to the device-information library (twelve in one zero-filled block).
#pragma pack(push, 1)
struct ConsumableRow {
  CHAR szName[32];  // "Consumable1" to "Consumable12"
  LONG nKind;       // 0 not shown, 1 level, 2 status, 3 not fitted
  LONG nLevel;      // percent (kind 1) or status number (kind 2)
  COLORREF crBar;   // the bar colour (kind 1)
};
#pragma pack(pop)
static_assert(sizeof(ConsumableRow) == 44);

// Controls of row i (0 to 11): label, status text, bar and percent text.
#define CONSUMABLE_LABEL(i) (1784 + 4 * (i))
#define CONSUMABLE_STATUS(i) (1785 + 4 * (i))
#define CONSUMABLE_BAR(i) (1786 + 4 * (i))
#define CONSUMABLE_PERCENT(i) (1787 + 4 * (i))
#define CONSUMABLES_ORDER_BUTTON 1783
#define CONSUMABLES_REFRESH_BUTTON 1782

// The web shop opened when the model names no order link.
#define CONSUMABLES_DEFAULT_SHOP u"https://supplies.zedq.example/"

INT_PTR CALLBACK ConsumablesDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);
// Opens the dialog for the page (the device address is the sheet's); IDCANCEL when closed.
INT_PTR OpenConsumablesDlg(HWND hPageWnd, LPPROPSHEETPAGEW pPage);
// The status word's display text ("ConsumReady" ... "ConsumEmpty"); empty for another number.
LPCWSTR GetConsumableStatusText(LONG nStatus);
