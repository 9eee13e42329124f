// The device overlay file dialog (template 3141): the 100 overlay numbers of the printer with what
// the device reported for each, sortable by any column; the row chosen becomes the overlay of the
// side that opened it, and the order the rows stand in at OK is kept per user and printer.
#include <commctrl.h>

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "dialogs/detailframe.h"
#include "dialogs/devoverlaydlgs.h"
#include "dialogs/layoutdlgshared.h"
#include "dialogstrings.h"
#include "framework/controlhelpers.h"
#include "framework/controlwrappers.h"
#include "framework/dialoglaunch.h"
#include "framework/dialogstate.h"
#include "framework/helpsupport.h"
#include "overlay/devoverlay.h"
#include "settings/engine.h"
#include "modeldata/versions.h"
#include "settings/userkey.h"
#include "sheetcontext/sheetaccess.h"
#include "startup.h"

using namespace layoutdlg;

namespace {

// Shows the 100 overlay numbers as list rows and returns the selected one through the work area's
// DevOvlPickedNumber. Init builds the rows in the saved order, Sort rearranges them on a header
// click, and OnOk reads them from top to bottom and saves what it finds as the new order. The sort
// state and header images belong to the dialog window, while the table of saved positions hangs on
// the sheet's work area until OnDestroy frees it. The functions that read and write the order are
// also the link to the overlay dialog, which lists its names by it.
constexpr int kList = 3143;
constexpr int kColumns = 7;
// The size of every cell buffer. GetCell tells the list that this many characters fit, so a
// smaller buffer passed to it would be overrun.
constexpr int kTextChars = 128;

struct Column {
  const char* pszKey;
  int nFormat;
  int nWidth;
};
// Column 0 has to stay the number: CompareRows breaks ties by it and OnOk reads the order from it.
// Columns 1 to 6 follow the order of the six device texts that Init sets.
const Column kColumnTable[kColumns] = {
    {"DevOvlDevListNO", LVCFMT_CENTER, 35},   {"DevOvlDevListName", LVCFMT_LEFT, 100},
    {"DevOvlDevListPaper", LVCFMT_LEFT, 100}, {"DevOvlDevListOrientation", LVCFMT_LEFT, 100},
    {"DevOvlDevListColor", LVCFMT_LEFT, 80},  {"DevOvlDevListResolution", LVCFMT_LEFT, 80},
    {"DevOvlDevListDate", LVCFMT_LEFT, 100},
};

const DWORD kHelpIds[] = {3142, 13490, 3143, 13490, 0, 0};

// Each open dialog's own data: the sort and the header's arrows (the list keeps its own window
// procedure with itself).
struct DevOvlFileState {
  int nSortColumn;
  int nSortState;  // 0 none, 1 ascending, 2 descending
  // Owned by the dialog: Init creates it, and OnDestroy takes it off the header before destroying
  // it.
  HIMAGELIST hSortImages;
};

// What one sort compares: the rows' texts by item parameter, read once before it runs.
struct SortRun {
  LPPROPSHEETPAGEW page;
  // Indexed first by item parameter and then by column, so the comparison never has to ask the
  // list while its rows are moving.
  WCHAR (*texts)[kColumns][kTextChars];
  int column, state;
};

const DispStringRow* Texts() {
  return FindDialogDispStrings(DEV_OVL_DEV_FILE_DLG_ID);
}

// "Software\<vendor>\<driver>\<printer>\DevOvlDevFile\" of the sheet's printer.
bool OrderKey(LPPROPSHEETPAGEW pPage, LPWSTR pszKey, DWORD cch) {
  // Reading and writing both build their key here, so they cannot drift apart. On failure the
  // reader reports no order and the writer stores nothing.
  if (!pPage) return false;
  WCHAR vendor[64] = {}, driver[MAX_PATH] = {}, printer[MAX_PATH] = {};
  GetCompanyName(vendor, 64);
  if (!GetPrinterAndDriverName(GetSheetPrinter(pPage), printer, driver, MAX_PATH)) return false;
  return BuildPrinterUserKeyPath(vendor, printer, driver, pszKey, cch, u"\\DevOvlDevFile\\") != FALSE;
}

void GetCell(HWND hList, int nRow, int nColumn, LPWSTR pszOut) {
  LVITEMW item = {};
  item.iSubItem = nColumn;
  item.pszText = pszOut;
  item.cchTextMax = kTextChars;
  // Emptied first, so the caller gets an empty string if the list returns nothing.
  pszOut[0] = 0;
  SendMessageW(hList, LVM_GETITEMTEXTW, static_cast<WPARAM>(nRow), reinterpret_cast<LPARAM>(&item));
}

void SetCell(HWND hList, int nRow, int nColumn, LPCWSTR pszText) {
  LVITEMW item = {};
  item.iSubItem = nColumn;
  item.pszText = const_cast<LPWSTR>(pszText);
  SendMessageW(hList, LVM_SETITEMTEXTW, static_cast<WPARAM>(nRow), reinterpret_cast<LPARAM>(&item));
}

int RowCount(HWND hList) {
  return static_cast<int>(SendMessageW(hList, LVM_GETITEMCOUNT, 0, 0));
}

// Ordinal comparison by character codes (no linguistic rules): -1, 0 or 1.
int CompareOrdinal(const WCHAR* a, const WCHAR* b) {
  // Never looks beyond the buffer size. Numbers sort correctly as text because Init pads them to
  // four places: a space has a lower code than a digit, so 9 with three spaces comes before 10
  // with two.
  for (int i = 0; i < kTextChars; ++i) {
    if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
    if (!a[i]) break;
  }
  return 0;
}

// The list passes item parameters, which are indexes into the texts read in advance. State 0 goes
// back to the saved order, 1 sorts ascending and 2 descending.
int CALLBACK CompareRows(LPARAM a, LPARAM b, LPARAM lContext) {
  const SortRun& run = *reinterpret_cast<const SortRun*>(lContext);
  const WCHAR(*ra)[kTextChars] = run.texts[a];
  const WCHAR(*rb)[kTextChars] = run.texts[b];
  if (run.state == 0) {
    SheetWorkArea* w = run.page ? GetSheetWorkArea(run.page) : nullptr;
    const LONG na = ParseDevOvlRowNumber(ra[0]), nb = ParseDevOvlRowNumber(rb[0]);
    // Without the position table, or with a number outside 1 to 100, the rows count as equal. The
    // range test also guards the two lookups below.
    if (!w || !w->pDevOvlOrderPositions || na < 1 || na > 100 || nb < 1 || nb > 100) return 0;
    const LONG pa = w->pDevOvlOrderPositions[na - 1], pb = w->pDevOvlOrderPositions[nb - 1];
    return pa < pb ? -1 : pa > pb ? 1 : 0;
  }
  int r = CompareOrdinal(ra[run.column], rb[run.column]);
  // Only the result of the chosen column is reversed. The tie-break below stays ascending, so of
  // two rows without a name number 3 stands before number 7 in both directions.
  if (run.state == 2) r = -r;
  return r ? r : CompareOrdinal(ra[0], rb[0]);
}

void SetArrow(HWND hList, int nColumn, int nState) {
  HWND hHeader = reinterpret_cast<HWND>(SendMessageW(hList, LVM_GETHEADER, 0, 0));
  if (!hHeader) return;
  HDITEMW item = {};
  item.mask = HDI_FORMAT;
  // Reads the present format first, so the column's alignment survives when the arrow bits are
  // changed.
  SendMessageW(hHeader, HDM_GETITEMW, static_cast<WPARAM>(nColumn), reinterpret_cast<LPARAM>(&item));
  item.fmt &= ~(HDF_IMAGE | HDF_BITMAP_ON_RIGHT);
  if (nState) {
    item.mask |= HDI_IMAGE;
    item.fmt |= HDF_IMAGE | HDF_BITMAP_ON_RIGHT;
    // Image 0 is the ascending arrow and 1 the descending one, in the order Init adds the icons.
    item.iImage = nState == 1 ? 0 : 1;
  }
  SendMessageW(hHeader, HDM_SETITEMW, static_cast<WPARAM>(nColumn), reinterpret_cast<LPARAM>(&item));
}

void Sort(HWND hDlg, int nColumn) {
  HWND hList = GetDlgItem(hDlg, kList);
  DevOvlFileState* state = FindDialogState<DevOvlFileState>(hDlg);
  if (!hList || !state || nColumn < 0 || nColumn >= kColumns) return;
  // Takes the arrow off the column sorted so far, while the state still names that column.
  SetArrow(hList, state->nSortColumn, 0);
  if (nColumn == state->nSortColumn) {
    // Repeated clicks on one column go from ascending to descending and back to the saved order,
    // as 1, 2, 0. A click on another column starts again at ascending.
    state->nSortState = (state->nSortState + 1) % 3;
  } else {
    state->nSortColumn = nColumn;
    state->nSortState = 1;
  }
  if (state->nSortState) SetArrow(hList, state->nSortColumn, state->nSortState);
  // The texts are read once before the sort, by item parameter (each row's position).
  const int n = RowCount(hList);
  SortRun run{Page(hDlg), nullptr, state->nSortColumn, state->nSortState};
  run.texts = static_cast<WCHAR(*)[kColumns][kTextChars]>(
      LocalAlloc(LPTR, sizeof(WCHAR[kColumns][kTextChars]) * static_cast<size_t>(n > 0 ? n : 1)));
  if (!run.texts) return;
  for (int i = 0; i < n; ++i) {
    LVITEMW item = {};
    item.mask = LVIF_PARAM;
    item.iItem = i;
    SendMessageW(hList, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item));
    // A parameter outside the rows would write past the allocated texts, so such a row is left
    // out.
    if (item.lParam < 0 || item.lParam >= n) continue;
    for (int c = 0; c < kColumns; ++c) GetCell(hList, i, c, run.texts[item.lParam][c]);
  }
  // The list hands the address of the run to CompareRows with each pair. It may live on the stack
  // because the message returns only when the sort is done.
  SendMessageW(hList, LVM_SORTITEMS, reinterpret_cast<WPARAM>(&run), reinterpret_cast<LPARAM>(CompareRows));
  LocalFree(run.texts);
  // The sort carried the old parameters along with the rows, so each row gets its new position as
  // parameter again, as Init set it up.
  for (int i = 0; i < n; ++i) {
    LVITEMW item = {};
    item.mask = LVIF_PARAM;
    item.iItem = i;
    item.lParam = i;
    SendMessageW(hList, LVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&item));
  }
  // The selection moves with its row and may now be out of sight, so the list scrolls to it.
  const LRESULT sel = SendMessageW(hList, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED);
  if (sel >= 0) SendMessageW(hList, LVM_ENSUREVISIBLE, static_cast<WPARAM>(sel), FALSE);
}

LRESULT CALLBACK FileListProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  if (uMsg == WM_PAINT) {
    // Whole rows repaint.
    RECT update = {};
    // Widening the update area before the list's own handler runs makes it part of the same paint
    // pass. DrawRow fills a row to the window's edge, so a partly refreshed row would not fit
    // that.
    if (GetUpdateRect(hWnd, &update, FALSE)) {
      RECT client = {};
      GetClientRect(hWnd, &client);
      update.left = client.left;
      update.right = client.right;
      InvalidateRect(hWnd, &update, FALSE);
    }
  }
  return CallControlProc(hWnd, uMsg, wParam, lParam);
}

void DrawRow(HWND hDlg, const DRAWITEMSTRUCT* pItem) {
  if (pItem->itemID == static_cast<UINT>(-1)) {
    DrawItemFocus(pItem, 0);
    return;
  }
  HWND hList = GetDlgItem(hDlg, kList);
  const int saved = SaveDC(pItem->hDC);
  const bool selected = (pItem->itemState & ODS_SELECTED) != 0;
  COLORREF back = static_cast<COLORREF>(SendMessageW(hList, LVM_GETTEXTBKCOLOR, 0, 0));
  // The list may answer with a special value instead of a real colour. Anything above 0xFFFFFF is
  // no plain RGB value and becomes the window colour.
  if (back == CLR_NONE || back > 0xFFFFFF) back = GetSysColor(COLOR_WINDOW);
  if (selected) back = GetSysColor(COLOR_HIGHLIGHT);
  SetTextColor(pItem->hDC, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
  RECT client = {};
  GetClientRect(hList, &client);
  // The fill reaches to the right edge of the list, not just to the last column, so the selection
  // bar covers the full width.
  RECT fill = {pItem->rcItem.left + 1, pItem->rcItem.top, client.right - 1, pItem->rcItem.bottom};
  HBRUSH brush = CreateSolidBrush(back);
  FillRect(pItem->hDC, &fill, brush);
  DeleteObject(brush);
  SetBkMode(pItem->hDC, TRANSPARENT);
  LONG x = pItem->rcItem.left;
  for (int c = 0; c < kColumns; ++c) {
    const LONG cx = static_cast<LONG>(SendMessageW(hList, LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(c), 0));
    WCHAR text[kTextChars];
    GetCell(hList, static_cast<int>(pItem->itemID), c, text);
    RECT cell = {x, pItem->rcItem.top, x + cx, pItem->rcItem.bottom};
    ExtTextOutW(pItem->hDC, x + (c ? 3 : 1), cell.top + 2, ETO_CLIPPED, &cell, text,
                static_cast<UINT>(lstrlenW(text)), nullptr);
    x += cx;
  }
  if ((pItem->itemState & ODS_FOCUS) && GetFocus() == hList) DrawFocusRect(pItem->hDC, &pItem->rcItem);
  RestoreDC(pItem->hDC, saved);
}

void Init(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  Begin(hDlg, pPage, DEV_OVL_DEV_FILE_DLG_ID);
  CreateToolWnd(hDlg);
  HWND hList = GetDlgItem(hDlg, kList);
  DevOvlFileState* state = MakeDialogState<DevOvlFileState>(hDlg);
  // Without the list or the state nothing is filled. The other functions look up the state
  // themselves and do nothing when it is missing.
  if (!hList || !state) return;
  SubclassControl(hList, FileListProc);
  SendMessageW(hList, WM_SETREDRAW, FALSE, 0);
  for (int c = 0; c < kColumns; ++c) {
    WCHAR title[DISP_STRING_TEXT];
    CopyDispStringByKey(Texts(), kColumnTable[c].pszKey, title, DISP_STRING_TEXT);
    LVCOLUMNW col = {};
    col.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM;
    col.fmt = kColumnTable[c].nFormat;
    col.cx = kColumnTable[c].nWidth;
    col.pszText = title;
    col.iSubItem = c;
    SendMessageW(hList, LVM_INSERTCOLUMNW, static_cast<WPARAM>(c), reinterpret_cast<LPARAM>(&col));
  }
  if (HWND hHeader = reinterpret_cast<HWND>(SendMessageW(hList, LVM_GETHEADER, 0, 0))) {
    // An image list already set on the header is destroyed first, since the new one takes its
    // place.
    if (HIMAGELIST old = reinterpret_cast<HIMAGELIST>(SendMessageW(hHeader, HDM_GETIMAGELIST, 0, 0)))
      ImageList_Destroy(old);
    state->hSortImages = ImageList_Create(16, 16, ILC_MASK, 2, 0);
    if (state->hSortImages) {
      // The order is what SetArrow counts on: icon 1092 becomes image 0 and icon 1091 image 1.
      for (WORD id : {static_cast<WORD>(1092), static_cast<WORD>(1091)})
        ImageList_AddIcon(state->hSortImages, LoadIconW(GetImgResInstance(), MAKEINTRESOURCEW(id)));
      SendMessageW(hHeader, HDM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(state->hSortImages));
    }
  }
  SendMessageW(hList, WM_SETREDRAW, TRUE, 0);
  LONG order[DEVOVL_ORDER_COUNT];
  if (!ReadDevOvlOrder(pPage, order))
    for (LONG i = 0; i < DEVOVL_ORDER_COUNT; ++i) order[i] = i + 1;
  state->nSortColumn = 0;
  state->nSortState = 0;
  SheetWorkArea* w = pPage ? GetSheetWorkArea(pPage) : nullptr;
  if (w) {
    // Frees a table left in the work area before the pointer is replaced. If the new allocation
    // fails, the pointer is null and the tests below and in CompareRows skip it.
    if (w->pDevOvlOrderPositions) LocalFree(w->pDevOvlOrderPositions);
    w->pDevOvlOrderPositions = static_cast<LONG*>(LocalAlloc(LPTR, sizeof(LONG) * DEVOVL_ORDER_COUNT));
  }
  for (int p = 0; p < DEVOVL_ORDER_COUNT; ++p) {
    WCHAR number[16] = {};
    wsprintfW(number, u"%4d", order[p]);
    LVITEMW item = {};
    item.mask = LVIF_TEXT | LVIF_PARAM;
    item.iItem = p;
    item.pszText = number;
    // Each row starts with its position as parameter, which Sort uses as index into its texts.
    item.lParam = p;
    SendMessageW(hList, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
    // A number the device reported nothing for still gets a row, with the number alone, so there
    // are always 100 rows to order.
    if (const DeviceOverlaySlot* s = GetDeviceOverlaySlot(pPage, order[p])) {
      DeviceOverlaySlot slot;
      std::memcpy(&slot, s, sizeof slot);
      const WCHAR* texts[] = {slot.szName,   slot.szPaper,      slot.szOrientation,
                              slot.szColour, slot.szResolution, slot.szDate};
      for (int c = 0; c < 6; ++c) SetCell(hList, p, c + 1, texts[c]);
    }
    // Turns the order round, from position to number into number to position. If the order begins
    // 5, 1, entry 4 gets 0 and entry 0 gets 1.
    if (w && w->pDevOvlOrderPositions) w->pDevOvlOrderPositions[order[p] - 1] = p;
  }
  // Without a work area this is 0, which no row carries, so nothing is selected.
  const LONG picked = w ? w->DevOvlPickedNumber : 0;
  for (int p = 0; p < DEVOVL_ORDER_COUNT; ++p)
    if (order[p] == picked) {
      LVITEMW state = {};
      state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
      state.state = LVIS_SELECTED | LVIS_FOCUSED;
      SendMessageW(hList, LVM_SETITEMSTATE, static_cast<WPARAM>(p), reinterpret_cast<LPARAM>(&state));
      SendMessageW(hList, LVM_ENSUREVISIBLE, static_cast<WPARAM>(p), FALSE);
      break;
    }
  // Stretches the last column over the width that is left. It comes after the rows so that their
  // texts are there to be measured.
  SendMessageW(hList, LVM_SETCOLUMNWIDTH, kColumns - 1, LVSCW_AUTOSIZE_USEHEADER);
  CheckPageRules(hDlg, nullptr);
  // A user who may not edit sees the rows but cannot select or sort them.
  if (pPage && !CanEditDocSettings(pPage))
    for (int id : {3142, kList}) EnableDlgItem(hDlg, id, FALSE);
}

void OnOk(HWND hDlg) {
  HWND hList = GetDlgItem(hDlg, kList);
  LPPROPSHEETPAGEW page = Page(hDlg);
  SheetWorkArea* w = page ? GetSheetWorkArea(page) : nullptr;
  LONG order[DEVOVL_ORDER_COUNT] = {};
  const int n = hList ? RowCount(hList) : 0;
  // Reads the rows as they stand now, so a sort by name becomes the saved order when the user
  // presses OK.
  for (int p = 0; p < DEVOVL_ORDER_COUNT && p < n; ++p) {
    WCHAR text[kTextChars];
    GetCell(hList, p, 0, text);
    order[p] = ParseDevOvlRowNumber(text);
    // With no row selected the number set by the opening dialog stays, and the side keeps its
    // overlay.
    if (w && SendMessageW(hList, LVM_GETITEMSTATE, static_cast<WPARAM>(p), LVIS_SELECTED))
      w->DevOvlPickedNumber = order[p];
  }
  WriteDevOvlOrder(page, order);
  EndDialog(hDlg, 1);
}

void OnDestroy(HWND hDlg) {
  LPPROPSHEETPAGEW page = Page(hDlg);
  if (SheetWorkArea* w = page ? GetSheetWorkArea(page) : nullptr) {
    if (w->pDevOvlOrderPositions) LocalFree(w->pDevOvlOrderPositions);
    // Cleared because the work area outlives this dialog: the next Init frees any pointer it finds
    // here and would otherwise free this one twice.
    w->pDevOvlOrderPositions = nullptr;
  }
  HWND hList = GetDlgItem(hDlg, kList);
  DevOvlFileState* state = FindDialogState<DevOvlFileState>(hDlg);
  if (!state) return;
  UnsubclassControl(hList);
  // WM_DESTROY comes while the child windows still exist, so the header can still be told to let
  // go of the images before they are destroyed.
  if (HWND hHeader = hList ? reinterpret_cast<HWND>(SendMessageW(hList, LVM_GETHEADER, 0, 0)) : nullptr)
    SendMessageW(hHeader, HDM_SETIMAGELIST, 0, 0);
  if (state->hSortImages) ImageList_Destroy(state->hSortImages);
  state->hSortImages = nullptr;
}

}  // namespace

// Skips the padding spaces, so the cell text of number 42 gives 42. Null or text without digits
// gives 0. Once nine digits are in, further ones are ignored, which keeps the result within a
// LONG.
LONG ParseDevOvlRowNumber(LPCWSTR pszText) {
  LONG n = 0;
  for (const WCHAR* c = pszText; c && *c; ++c)
    if (*c >= u'0' && *c <= u'9' && n < 100000000) n = n * 10 + (*c - u'0');
  return n;
}

BOOL ReadDevOvlOrder(LPPROPSHEETPAGEW pPage, LONG* pOrder) {
  WCHAR key[1024];
  if (!pOrder || !OrderKey(pPage, key, 1024)) return FALSE;
  HKEY h = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, key, 0, KEY_READ, &h) != ERROR_SUCCESS) return FALSE;
  // Four bytes more than a valid value. A value up to 404 bytes is read and fails the length test,
  // and a longer one makes the query itself fail.
  BYTE data[DEVOVL_ORDER_COUNT * 4 + 4] = {};
  DWORD cb = sizeof data, type = 0;
  const LONG rc = RegQueryValueExW(h, u"Order", nullptr, &type, data, &cb);
  RegCloseKey(h);
  if (rc != ERROR_SUCCESS || cb != DEVOVL_ORDER_COUNT * 4) return FALSE;
  LONG order[DEVOVL_ORDER_COUNT];
  std::memcpy(order, data, sizeof order);
  bool seen[DEVOVL_ORDER_COUNT + 1] = {};
  for (LONG n : order) {
    // The range tests come first, as they protect the lookup in seen. A hundred numbers from 1 to
    // 100 without a repeat must contain each of them once, so no separate check for gaps is
    // needed.
    if (n < 1 || n > DEVOVL_ORDER_COUNT || seen[n]) return FALSE;
    seen[n] = true;
  }
  // The caller's array is written only after all checks, so it is unchanged when the result is
  // FALSE.
  std::memcpy(pOrder, order, sizeof order);
  return TRUE;
}

// Creates the key if it does not exist yet. The numbers are stored unchecked as 400 bytes, and
// ReadDevOvlOrder does the checking when they come back.
BOOL WriteDevOvlOrder(LPPROPSHEETPAGEW pPage, const LONG* pOrder) {
  WCHAR key[1024];
  if (!pOrder || !OrderKey(pPage, key, 1024)) return FALSE;
  HKEY h = nullptr;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, key, 0, nullptr, REG_OPTION_NON_VOLATILE,
                      KEY_READ | KEY_CREATE_SUB_KEY | KEY_SET_VALUE, nullptr, &h, nullptr) != ERROR_SUCCESS)
    return FALSE;
  const LONG rc = RegSetValueExW(h, u"Order", 0, REG_BINARY, reinterpret_cast<const BYTE*>(pOrder),
                                 DEVOVL_ORDER_COUNT * sizeof(LONG));
  RegCloseKey(h);
  return rc == ERROR_SUCCESS;
}

INT_PTR CALLBACK DevOvlDevFileDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  // Placed ahead of the hook so that no hook can keep the state from being freed. WM_NCDESTROY is
  // the last message, so OnDestroy has already finished with the state.
  if (uMsg == WM_NCDESTROY) FreeDialogState<DevOvlFileState>(hDlg);
  INT_PTR hooked = 0;
  if (CallDeviceDialogHook(DEV_OVL_DEV_FILE_DLG_ID, hDlg, uMsg, wParam, lParam, &hooked)) return hooked;
  switch (uMsg) {
    case WM_INITDIALOG:
      Init(hDlg, reinterpret_cast<LPPROPSHEETPAGEW>(lParam));
      return 0;
    case WM_COMMAND:
      switch (wParam) {
        case IDOK:
          OnOk(hDlg);
          return 1;
        case IDCANCEL:
          // Leaves without writing, so neither the saved order nor the picked number changes,
          // whatever sorting or selecting was done.
          EndDialog(hDlg, 2);
          return 1;
        case 9:
          ShowHelp(hDlg, HELP_CONTEXT, 13480);
          return 1;
        default:
          return 0;
      }
    case WM_NOTIFY: {
      auto* header = reinterpret_cast<const NMHDR*>(lParam);
      // The list reports the clicked header as iSubItem, which equals the column index because
      // Init inserts the columns in table order.
      if (header && header->idFrom == kList && header->code == LVN_COLUMNCLICK) {
        Sort(hDlg, reinterpret_cast<const NMLISTVIEW*>(lParam)->iSubItem);
        return 1;
      }
      return 0;
    }
    case WM_DRAWITEM: {
      auto* item = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
      if (item->CtlID != kList) return 0;
      DrawRow(hDlg, item);
      return 1;
    }
    case WM_MEASUREITEM: {
      auto* m = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
      if (m->CtlID != kList) return 0;
      m->itemHeight = 16;
      return 1;
    }
    case WM_HELP:
    case WM_CONTEXTMENU:
      ShowDialogItemHelp(hDlg, uMsg, wParam, lParam, kHelpIds);
      return 0;
    case WM_DESTROY:
      OnDestroy(hDlg);
      return 0;
    default:
      return 0;
  }
}

// The page travels as the dialog parameter and reaches Init with WM_INITDIALOG.
INT_PTR OpenDevOvlDevFileDlg(HWND hParentDlg, LPPROPSHEETPAGEW pPage) {
  return MyDialogBox(GetDlgResInst(), hParentDlg, DEV_OVL_DEV_FILE_DLG_ID, DevOvlDevFileDlgProc,
                     reinterpret_cast<LPARAM>(pPage));
}
