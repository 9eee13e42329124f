// The Consumables dialog. The device-information library answers the twelve supply rows; each row
// shows a bar with its percentage, a status word, or nothing.
#include "dialogs/consumables.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "devicelib.h"
#include "dialogs/detailframe.h"
#include "dispstrings.h"
#include "framework/controlhelpers.h"
#include "framework/controlwrappers.h"
#include "framework/dialoglaunch.h"
#include "framework/helpsupport.h"
#include "framework/queries.h"
#include "settings/engine.h"
#include "settings/hintline.h"
#include "sheetcontext/sheetaccess.h"
#include "sheetcontext/sheetcontext.h"
#include "startstrings.h"
#include "startup.h"

namespace {

// A row of the supplies item list of the library (the list ends at a row of another kind than 0-3).
#pragma pack(push, 1)
struct SupplyItemRow {
  // Compared only after a copy into 33 bytes, because a key that fills all 32 has no closing zero.
  CHAR szKey[32];
  LONG nKind;
  LONG nIndent;
  BYTE abyReserved[40];
};
#pragma pack(pop)
// The list is walked by index through memory laid out by the library, so a row of any other size
// would make every row after the first read from the wrong place.
static_assert(sizeof(SupplyItemRow) == 80);

constexpr LONG kNoHelp = -1;

// The dialog's display strings: row 0 the dialog, the twelve labels, the five status words (no
// control), the two buttons and Close. The status words and Close carry built-in texts (Close
// after the common table named the button "Cancel"); the other rows are empty, so the template's
// texts stay.
DispStringRow g_ConsumableStrings[] = {
    {{CONSUMABLES_DIALOG_ID}, {}, "Dlg_Consumables"},
    {{CONSUMABLE_LABEL(0)}, {}, "Consumable1"},
    {{CONSUMABLE_LABEL(1)}, {}, "Consumable2"},
    {{CONSUMABLE_LABEL(2)}, {}, "Consumable3"},
    {{CONSUMABLE_LABEL(3)}, {}, "Consumable4"},
    {{CONSUMABLE_LABEL(4)}, {}, "Consumable5"},
    {{CONSUMABLE_LABEL(5)}, {}, "Consumable6"},
    {{CONSUMABLE_LABEL(6)}, {}, "Consumable7"},
    {{CONSUMABLE_LABEL(7)}, {}, "Consumable8"},
    {{CONSUMABLE_LABEL(8)}, {}, "Consumable9"},
    {{CONSUMABLE_LABEL(9)}, {}, "Consumable10"},
    {{CONSUMABLE_LABEL(10)}, {}, "Consumable11"},
    {{CONSUMABLE_LABEL(11)}, {}, "Consumable12"},
    {{DISP_STRING_NOCONTROL}, u"Ready", "ConsumReady"},
    {{DISP_STRING_NOCONTROL}, u"Near Full", "ConsumNearFull"},
    {{DISP_STRING_NOCONTROL}, u"Full", "ConsumFull"},
    {{DISP_STRING_NOCONTROL}, u"Near Empty", "ConsumNearEmpty"},
    {{DISP_STRING_NOCONTROL}, u"Empty", "ConsumEmpty"},
    {{CONSUMABLES_ORDER_BUTTON}, {}, "Vendara"},
    {{CONSUMABLES_REFRESH_BUTTON}, {}, "RefreshConsum"},
    {{IDCANCEL}, u"Close", "CloseConsumDlg"},
    {{0}, {}, ""},
};

// Maps the status number of the library, 1 to 5, to the key of a row in g_ConsumableStrings. Entry
// 0 is null and must not reach the string compare; GetConsumableStatusText rejects it beforehand.
const char* const kStatusWords[] = {nullptr,          "ConsumEmpty", "ConsumNearEmpty",
                                    "ConsumNearFull", "ConsumFull",  "ConsumReady"};

// Pairs of control number and help topic, closed by a pair of zeros. The four controls of a supply
// row share one topic. The topics do not rise evenly with the rows: index 10 has 7200 and index 11
// has 7196, so they cannot be computed from the index.
const DWORD kHelpIds[] = {CONSUMABLE_LABEL(0),
                          7150,
                          CONSUMABLE_STATUS(0),
                          7150,
                          CONSUMABLE_BAR(0),
                          7150,
                          CONSUMABLE_PERCENT(0),
                          7150,
                          CONSUMABLE_LABEL(1),
                          7160,
                          CONSUMABLE_STATUS(1),
                          7160,
                          CONSUMABLE_BAR(1),
                          7160,
                          CONSUMABLE_PERCENT(1),
                          7160,
                          CONSUMABLE_LABEL(2),
                          7170,
                          CONSUMABLE_STATUS(2),
                          7170,
                          CONSUMABLE_BAR(2),
                          7170,
                          CONSUMABLE_PERCENT(2),
                          7170,
                          CONSUMABLE_LABEL(3),
                          7180,
                          CONSUMABLE_STATUS(3),
                          7180,
                          CONSUMABLE_BAR(3),
                          7180,
                          CONSUMABLE_PERCENT(3),
                          7180,
                          CONSUMABLE_LABEL(4),
                          7190,
                          CONSUMABLE_STATUS(4),
                          7190,
                          CONSUMABLE_BAR(4),
                          7190,
                          CONSUMABLE_PERCENT(4),
                          7190,
                          CONSUMABLE_LABEL(5),
                          7191,
                          CONSUMABLE_STATUS(5),
                          7191,
                          CONSUMABLE_BAR(5),
                          7191,
                          CONSUMABLE_PERCENT(5),
                          7191,
                          CONSUMABLE_LABEL(6),
                          7192,
                          CONSUMABLE_STATUS(6),
                          7192,
                          CONSUMABLE_BAR(6),
                          7192,
                          CONSUMABLE_PERCENT(6),
                          7192,
                          CONSUMABLE_LABEL(7),
                          7193,
                          CONSUMABLE_STATUS(7),
                          7193,
                          CONSUMABLE_BAR(7),
                          7193,
                          CONSUMABLE_PERCENT(7),
                          7193,
                          CONSUMABLE_LABEL(8),
                          7194,
                          CONSUMABLE_STATUS(8),
                          7194,
                          CONSUMABLE_BAR(8),
                          7194,
                          CONSUMABLE_PERCENT(8),
                          7194,
                          CONSUMABLE_LABEL(9),
                          7195,
                          CONSUMABLE_STATUS(9),
                          7195,
                          CONSUMABLE_BAR(9),
                          7195,
                          CONSUMABLE_PERCENT(9),
                          7195,
                          CONSUMABLE_LABEL(10),
                          7200,
                          CONSUMABLE_STATUS(10),
                          7200,
                          CONSUMABLE_BAR(10),
                          7200,
                          CONSUMABLE_PERCENT(10),
                          7200,
                          CONSUMABLE_LABEL(11),
                          7196,
                          CONSUMABLE_STATUS(11),
                          7196,
                          CONSUMABLE_BAR(11),
                          7196,
                          CONSUMABLE_PERCENT(11),
                          7196,
                          CONSUMABLES_ORDER_BUTTON,
                          7240,
                          CONSUMABLES_REFRESH_BUTTON,
                          7250,
                          HINT_ICON_ID,
                          DWORD(kNoHelp),
                          HINT_TEXT_ID,
                          DWORD(kNoHelp),
                          1069,
                          DWORD(kNoHelp),
                          0,
                          0};

// Gives the page that InitConsumables stored in the dialog, or null before that has happened.
LPPROPSHEETPAGEW PageOf(HWND hDlg) {
  return reinterpret_cast<LPPROPSHEETPAGEW>(GetWindowLongPtrW(hDlg, DWLP_USER));
}

// Showing a control also enables it; hiding disables it.
void Show(HWND hDlg, int nId, BOOL bShow) {
  ShowDlgItem(hDlg, nId, bShow);
  EnableDlgItem(hDlg, nId, bShow);
}

// Applies the dialog's own table; a row's text gets four leading blanks when the library's supplies
// list has an indented item of the row's key.
void ApplyConsumableStrings(HWND hDlg) {
  // The indent is optional: without the library entry, or with a null list, items stays null, the
  // inner loop does not run and the texts are set without blanks.
  auto list = reinterpret_cast<PFN_GET_MrkSupItemList>(GetDeviceLibraryEntry(DEVLIB_GET_MrkSupItemList));
  const auto* items = static_cast<const SupplyItemRow*>(list ? list() : nullptr);
  for (const DispStringRow* row = g_ConsumableStrings; row->alControlIds[0]; ++row) {
    if (!row->szText[0]) continue;
    // The four extra places hold the leading blanks in front of a text of full length.
    WCHAR text[DISP_STRING_TEXT + 4] = {};
    BOOL indent = FALSE;
    // The list carries no count; the first row with a kind outside 0 to 3 ends it. The first row
    // with a matching key, compared without regard to case, decides the indent.
    for (LONG i = 0; items && items[i].nKind >= 0 && items[i].nKind <= 3; ++i) {
      CHAR key[33] = {};
      std::memcpy(key, items[i].szKey, 32);
      if (!lstrcmpiA(key, row->szKey)) {
        indent = items[i].nIndent != 0;
        break;
      }
    }
    if (indent) lstrcpyW(text, u"    ");
    lstrcatW(text, row->szText);
    // A row can name several controls, and all of them get the same text; a 0 ends the row's list
    // early.
    for (LONG k = 0; k < DISP_STRING_IDS && row->alControlIds[k]; ++k) {
      const LONG id = row->alControlIds[k];
      if (id == DISP_STRING_NOCONTROL) continue;
      // The first row stands for the dialog itself, so its text goes to the title bar and not to a
      // child control.
      if (row == g_ConsumableStrings)
        SetWindowTextW(hDlg, text);
      else
        SetDlgItemTextW(hDlg, int(id), text);
    }
  }
}

// Asks the library for the state of the twelve supplies and lays out each row by the kind it
// answers. Called once at the start and again for each click on Refresh.
void RefreshConsumables(HWND hDlg) {
  const SheetWorkArea* area = GetSheetWorkArea(PageOf(hDlg));
  // Without a printer address there is nothing to ask; the dialog stays as it is and no message
  // appears.
  if (!area || !area->szPrinterAddress[0]) return;
  // The extra byte keeps the copy zero-terminated even when the address fills its whole field.
  CHAR address[sizeof area->szPrinterAddress + 1] = {};
  std::memcpy(address, area->szPrinterAddress, sizeof area->szPrinterAddress);
  auto modelOk = reinterpret_cast<PFN_MIB_IsModelOK>(GetDeviceLibraryEntry(DEVLIB_MIB_IsModelOK));
  auto request = reinterpret_cast<PFN_MIB_MrkSupRequest>(GetDeviceLibraryEntry(DEVLIB_MIB_MrkSupRequest));
  // A library without the model test is treated like a model that fails it: the user gets the
  // message and no request is sent.
  if (!modelOk || !modelOk(address)) {
    LPCWSTR name = GetSheetPrinterName(PageOf(hDlg));
    MessageBoxW(hDlg, u"Printer is not support.", name ? name : u"", MB_ICONWARNING);
    return;
  }
  // GPTR clears the memory, so a row the library leaves alone has kind 0 and shows only its label.
  auto* rows = static_cast<ConsumableRow*>(GlobalAlloc(GPTR, sizeof(ConsumableRow) * CONSUMABLE_ROWS));
  if (!rows) return;
  // The names run from 1 while the index runs from 0: row 0 asks for "Consumable1" and row 11 for
  // "Consumable12".
  for (int i = 0; i < CONSUMABLE_ROWS; ++i)
    std::snprintf(rows[i].szName, sizeof rows[i].szName, "Consumable%d", i + 1);
  // When the request is missing or fails, the controls keep what they showed before; the rows are
  // freed below in either case.
  if (request && request(address, CONSUMABLE_ROWS, rows)) {
    for (int i = 0; i < CONSUMABLE_ROWS; ++i) {
      const ConsumableRow& row = rows[i];
      switch (row.nKind) {
        // Kind 1 is a measured level: nLevel is used directly as a percentage, so 45 fills the bar
        // to 45 of 100 and writes "45%". The status word shares the row and is hidden.
        case 1: {
          Show(hDlg, CONSUMABLE_STATUS(i), FALSE);
          Show(hDlg, CONSUMABLE_BAR(i), TRUE);
          Show(hDlg, CONSUMABLE_PERCENT(i), TRUE);
          HWND bar = GetDlgItem(hDlg, CONSUMABLE_BAR(i));
          // The range is set before the position, because a progress bar holds its position to the
          // current range.
          SendMessageW(bar, PBM_SETRANGE, 0, MAKELPARAM(0, 100));
          SendMessageW(bar, PBM_SETBARCOLOR, 0, LPARAM(row.crBar));
          SendMessageW(bar, PBM_SETPOS, WPARAM(row.nLevel), 0);
          // wsprintfW takes no buffer size; 16 places are enough for the longest 32-bit number
          // with its sign, the percent sign and the closing zero.
          WCHAR percent[16] = {};
          wsprintfW(percent, u"%d%%", int(row.nLevel));
          SetDlgItemTextW(hDlg, CONSUMABLE_PERCENT(i), percent);
          break;
        }
        // Kind 2 has no percentage: nLevel is then a status number from 1 to 5, and a number
        // outside that range leaves the status text empty.
        case 2:
          Show(hDlg, CONSUMABLE_STATUS(i), TRUE);
          Show(hDlg, CONSUMABLE_BAR(i), FALSE);
          Show(hDlg, CONSUMABLE_PERCENT(i), FALSE);
          SetDlgItemTextW(hDlg, CONSUMABLE_STATUS(i), GetConsumableStatusText(row.nLevel));
          break;
        // Kind 3 removes the whole row. This is the only case that touches the label.
        case 3:
          for (int id : {CONSUMABLE_LABEL(i), CONSUMABLE_STATUS(i), CONSUMABLE_BAR(i), CONSUMABLE_PERCENT(i)})
            Show(hDlg, id, FALSE);
          break;
        // Kind 0 has neither level nor status, so the bar, the percentage and the status word go
        // and the label is left as it is.
        case 0:
          for (int id : {CONSUMABLE_STATUS(i), CONSUMABLE_BAR(i), CONSUMABLE_PERCENT(i)})
            Show(hDlg, id, FALSE);
          break;
        // A row of an unknown kind keeps its present look.
        default:
          break;
      }
    }
  }
  GlobalFree(rows);
}

// Opens the shop page: the address from GetConsumablesUrl if there is one, otherwise the built-in
// default.
void OrderOnline(HWND hDlg) {
  WCHAR url[257] = {};
  LPCSTR link = GetConsumablesUrl();
  // The address is converted from the ANSI code page. The length -1 takes in the closing zero, and
  // the last of the 257 places is kept out of the conversion and set to 0 below, so the text ends
  // within the buffer.
  if (link && link[0]) MultiByteToWideChar(CP_ACP, 0, link, -1, url, 256);
  url[256] = 0;
  ShellOpen(hDlg, url[0] ? url : CONSUMABLES_DEFAULT_SHOP);
}

void InitConsumables(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  // Must come first: RefreshConsumables gets the printer address and the printer name through
  // PageOf, which reads this value.
  SetWindowLongPtrW(hDlg, DWLP_USER, reinterpret_cast<LONG_PTR>(pPage));
  SetWindowLongPtrW(hDlg, GWLP_ID, CONSUMABLES_DIALOG_ID);
  ReplaceDlgDispStringCmnItem(hDlg, g_CommonDispStrings, CONSUMABLES_DIALOG_ID, pPage);
  // Follows the common table on purpose: both can name the same control, and the text set last is
  // the one that stays.
  ApplyConsumableStrings(hDlg);
  // Fills the rows before the dialog first appears. For an unsupported model the message box
  // therefore opens while the dialog is still being set up.
  RefreshConsumables(hDlg);
  CheckPageRules(hDlg, nullptr);
  BuildHintTexts(hDlg, pPage, CONSUMABLES_DIALOG_ID, 1);
  if (!GetWebShopLinkSwitch()) {
    // SWP_NOSIZE is not given, so the zeros shrink the button to nothing while its position stays.
    // It is also disabled, which keeps the keyboard from reaching a button that cannot be seen.
    SetWindowPos(GetDlgItem(hDlg, CONSUMABLES_ORDER_BUTTON), nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    EnableDlgItem(hDlg, CONSUMABLES_ORDER_BUTTON, FALSE);
  }
}

}  // namespace

// Goes from number to key to table row, so the word comes from the same table as the other texts:
// 3 gives "ConsumNearFull" and with it "Near Full". The result points into the static table and
// must not be freed; a number outside 1 to 5 gives an empty text, not null.
LPCWSTR GetConsumableStatusText(LONG nStatus) {
  if (nStatus < 1 || nStatus > 5) return u"";
  for (const DispStringRow* row = g_ConsumableStrings; row->alControlIds[0]; ++row)
    if (!lstrcmpiA(row->szKey, kStatusWords[nStatus])) return row->szText;
  return u"";
}

INT_PTR CALLBACK ConsumablesDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  INT_PTR hooked = 0;
  // The device hook comes before the dialog's own handling and can answer any message itself.
  if (CallDeviceDialogHook(CONSUMABLES_DIALOG_ID, hDlg, uMsg, wParam, lParam, &hooked)) return hooked;
  switch (uMsg) {
    case WM_INITDIALOG:
      InitConsumables(hDlg, reinterpret_cast<LPPROPSHEETPAGEW>(lParam));
      // A nonzero answer lets Windows put the focus on the first control.
      return 1;
    case WM_COMMAND:
      // Only the control number is compared here, so the two buttons test for BN_CLICKED
      // themselves. IDCANCEL also arrives from the Esc key.
      switch (LOWORD(wParam)) {
        case IDCANCEL:
          EndDialog(hDlg, IDCANCEL);
          return 1;
        case CONSUMABLES_REFRESH_BUTTON:
          if (HIWORD(wParam) == BN_CLICKED) RefreshConsumables(hDlg);
          return 1;
        case CONSUMABLES_ORDER_BUTTON:
          if (HIWORD(wParam) == BN_CLICKED) OrderOnline(hDlg);
          return 1;
      }
      return 0;
    case WM_DRAWITEM: {
      auto* item = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
      // The hint icon is the only control drawn here; other owner-drawn items are reported as not
      // handled.
      if (!item || item->CtlID != HINT_ICON_ID) return 0;
      DrawInfoIcon(hDlg, item);
      return 1;
    }
    case WM_HELP:
    case WM_CONTEXTMENU:
      ShowDialogItemHelp(hDlg, uMsg, wParam, lParam, kHelpIds);
      return 0;
  }
  return 0;
}

// Runs the dialog with the page as its creation parameter; WM_INITDIALOG receives it in lParam and
// passes it to InitConsumables.
INT_PTR OpenConsumablesDlg(HWND hPageWnd, LPPROPSHEETPAGEW pPage) {
  return MyDialogBox(GetDlgResInst(), hPageWnd, CONSUMABLES_DIALOG_ID, ConsumablesDlgProc,
                     reinterpret_cast<LPARAM>(pPage));
}
