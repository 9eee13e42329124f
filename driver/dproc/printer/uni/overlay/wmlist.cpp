// The watermark list of the Watermark Setting dialog: its entries (each with its own copy of the
// watermark), the selection that follows the job's watermark, the name checks, New Add, Delete,
// the arrows, Sharing, the enabling rules and the write-back into the sheet's lists.
#include <cstring>

#include "easyset/easysetapply.h"
#include "framework/controlhelpers.h"
#include "framework/controlwrappers.h"
#include "messagetables.h"
#include "overlay/wmpreview.h"
#include "overlay/wmsettingdlg.h"
#include "overlay/wmstore.h"
#include "pages/pagerefresh.h"
#include "settings/devcaps.h"
#include "settings/engine.h"
#include "settings/hintline.h"
#include "settings/ruleenv.h"
#include "settings/userstore.h"
#include "sheetcontext/sheetaccess.h"
#include "sheetcontext/sheetcontext.h"
#include "startup.h"
#include "startwatermarks.h"

namespace {

// The list box is the dialog's working store. Each row's item data holds a LocalAlloc'd
// WatermarkListItem, while the row being edited also has a working copy in OEMDEV's WmkInfo, with
// its index in wWmkListPos. Code that changes rows must keep the pointer, the index and the
// working copy in step.
constexpr int kList = IDC_WATERMARK_LIST;
constexpr LONG kMaxShared = MAX_SHARED_WATERMARKS, kMaxPersonal = MAX_PERSONAL_WATERMARKS;
// Longest name taken from the edit. With its terminator it fits the 64-unit buffers that receive
// LB_GETTEXT, a message that takes no length limit; a larger value here needs larger buffers
// there.
constexpr int kNameChars = 61;  // read from the name edit

// True only while OnNewWatermark inserts its entry. It lets SyncWatermarkSelection load a record
// whose title is still empty, which it otherwise leaves alone. Every exit after it is set must
// clear it again.
bool g_bAddingWatermark = false;
// Set when the user deleted the last entry of the list: OK then stores the empty lists (a list that
// was empty from the start leaves the sheet's lists alone).
bool g_bListEmptiedByDelete = false;

// The edit group: enabled while the selected watermark may be edited.
const int kEditGroup[] = {1682, 1677, 1683, 1678, 1684, 1685, 1350, 1686, 1352, 1687, 1351, 1385,
                          1451, 1694, 1675, 1695, 1688, 1689, 1349, 1690, 1691, 1692, 1581, 1056,
                          1054, 1234, 1696, 1698, 1699, 1697, 1700, 1701, 1441, 1442, 1443, 1444,
                          1445, 1446, 1447, 1448, 1449, 1342, 1383, 1344, 1346, 1384, 1032};

// Returns null both for an index the list box rejects and for a row whose item data is 0, as after
// a failed allocation or a free. Callers must therefore test the result.
WatermarkListItem* ItemAt(HWND hDlg, LONG i) {
  const LRESULT data = SendDlgItemMessageW(hDlg, kList, LB_GETITEMDATA, static_cast<WPARAM>(i), 0);
  return (data == LB_ERR || data == 0) ? nullptr : reinterpret_cast<WatermarkListItem*>(data);
}
LONG Count(HWND hDlg) {
  const LRESULT n = SendDlgItemMessageW(hDlg, kList, LB_GETCOUNT, 0, 0);
  return n == LB_ERR ? 0 : static_cast<LONG>(n);
}
// Gives LB_ERR, a negative value, when no row is selected; callers test for < 0 before using it as
// an index.
LONG Selected(HWND hDlg) {
  return static_cast<LONG>(SendDlgItemMessageW(hDlg, kList, LB_GETCURSEL, 0, 0));
}
// Copies the bytes of bShared into a LONG instead of reading the field directly, so the access
// does not depend on the field's own type or alignment. SetItemShared writes it the same way.
LONG ItemShared(const WatermarkListItem* p) {
  LONG v;
  std::memcpy(&v, &p->bShared, sizeof v);
  return v;
}
void SetItemShared(WatermarkListItem* p, LONG v) {
  std::memcpy(&p->bShared, &v, sizeof v);
}

LONG RulesCheck(HWND hDlg, LONG lControlId) {
  return CheckPageRules(hDlg, GetWatermarkTipWnd(hDlg), lControlId);
}
void Hint(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  BuildHintTexts(hDlg, pPage, WATERMARK_DIALOG_ID, 1);
}
// Hands the working copy to the preview object first, then invalidates the control, so the next
// paint uses the new data. The background is not erased, because the preview replaces the whole
// control in one copy.
void RefreshPreview(HWND hDlg, LPPROPSHEETPAGEW pPage, const OEMDEV* pOem) {
  SheetWorkArea* work = GetSheetWorkArea(pPage);
  if (work) SetWMPreviewWatermark(static_cast<WMPreview*>(work->pWmkPreview), &pOem->WmkInfo);
  InvalidateRect(GetDlgItem(hDlg, IDC_WMK_PREVIEW), nullptr, FALSE);
}
void ReadName(HWND hDlg, WCHAR (&name)[kNameChars + 1]) {
  std::memset(name, 0, sizeof name);
  GetDlgItemTextW(hDlg, IDC_WMK_NAME, name, kNameChars + 1);
}
// LB_SETCURSEL sends no selection notification to the dialog. The row is still redrawn, though,
// and OnWatermarkListDrawn compares that draw with wWmkListPos.
void SelectEntry(HWND hDlg, LONG i) {
  SendDlgItemMessageW(hDlg, kList, LB_SETCURSEL, static_cast<WPARAM>(i), 0);
}
void TellSheetChanged(HWND hDlg, OEMDEV* pOem) {
  SendMessageW(GetParent(hDlg), PSM_CHANGED, reinterpret_cast<WPARAM>(hDlg), 0);
  MarkEasySetModified(hDlg, pOem);
}

}  // namespace

// Share state of the entry being edited, packed into DlgEditFlags: 1 is shared, 2 is personal, and
// 0 is what a sheet without a work area reports.
LONG GetWmkShareState(LPPROPSHEETPAGEW pPage) {
  SheetWorkArea* work = pPage ? GetSheetWorkArea(pPage) : nullptr;
  return work ? static_cast<LONG>((work->DlgEditFlags & SHEET_WMK_SHARE_MASK) >> SHEET_WMK_SHARE_SHIFT) : 0;
}

void SetWmkShareState(LPPROPSHEETPAGEW pPage, LONG lState) {
  SheetWorkArea* work = pPage ? GetSheetWorkArea(pPage) : nullptr;
  if (!work) return;
  // Clears the old field before inserting the new one, so the other flags survive. Masking the
  // shifted value keeps a state that is too large from spilling into neighbouring bits.
  work->DlgEditFlags = (work->DlgEditFlags & ~SHEET_WMK_SHARE_MASK) |
                       ((static_cast<DWORD>(lState) << SHEET_WMK_SHARE_SHIFT) & SHEET_WMK_SHARE_MASK);
}

// Shared entries may be changed only with administrative access to the printer. Every failure on
// the way, such as no handle or no name, answers FALSE, so doubt means read-only.
BOOL CanEditSharedWatermarks(LPPROPSHEETPAGEW pPage) {
  if (!pPage) return FALSE;
  HANDLE printer = GetSheetPrinter(pPage);
  if (printer == INVALID_HANDLE_VALUE || !printer) return FALSE;
  // Refused before any access check: a document sheet opened by an application on a printer
  // connection cannot edit shared entries, whatever rights the user has.
  if (IsAppDocumentSheet(pPage) && IsPrinterConnection(printer)) return FALSE;
  WCHAR name[MAX_PATH] = {};
  if (!GetPrinterNameOf(printer, name, MAX_PATH)) return FALSE;
  return HasPrinterAdminAccess(name) ? TRUE : FALSE;
}

// Finds the record an order entry refers to; bPublic picks the array and the first match wins. The
// result points into the sheet's own array, so a caller that needs an independent record has to
// copy it, as FillWatermarkList does.
WatermarkRecord* FindListedWatermark(LPPROPSHEETPAGEW pPage, const WatermarkOrderEntry* pEntry) {
  SheetWorkArea* work = pPage ? GetSheetWorkArea(pPage) : nullptr;
  if (!work || !pEntry) return nullptr;
  const bool shared = pEntry->bPublic != 0;
  auto* list = static_cast<WatermarkRecord*>(shared ? work->pSharedWatermarks : work->pPersonalWatermarks);
  const DWORD n = shared ? work->nSharedWatermarks : work->nPersonalWatermarks;
  if (!list) return nullptr;
  for (DWORD i = 0; i < n; ++i)
    if (IsSameWatermark(pEntry, &list[i])) return &list[i];
  return nullptr;
}

// Rebuilds the rows from the sheet's order array, giving each a private copy of its record. Edits
// in the dialog therefore leave the sheet's arrays untouched until StoreWatermarkLists runs.
void FillWatermarkList(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  HWND list = GetDlgItem(hDlg, kList);
  SheetWorkArea* work = pPage ? GetSheetWorkArea(pPage) : nullptr;
  if (!list || !work) return;
  SendMessageW(list, WM_SETREDRAW, FALSE, 0);
  g_bListEmptiedByDelete = false;
  // Must come before LB_RESETCONTENT: the list box does not free memory that its item data points
  // to, and after the reset the pointers are gone.
  FreeWatermarkListItems(hDlg);
  SendMessageW(list, LB_RESETCONTENT, 0, 0);
  const auto* order = static_cast<const WatermarkOrderEntry*>(work->pWatermarkOrder);
  const DWORD n = order ? work->nWatermarkOrder : 0;
  for (DWORD i = 0; i < n; ++i) {
    // One unit more than a 32-character name needs, zero-filled, so that a name occupying its
    // whole field still ends in a terminator.
    WCHAR name[33] = {};
    std::memcpy(name, order[i].szName, sizeof order[i].szName);
    const LRESULT at = SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
    if (at < 0) continue;
    auto* item = static_cast<WatermarkListItem*>(LocalAlloc(LPTR, sizeof(WatermarkListItem)));
    // If the allocation failed, the row is kept with item data 0 and ItemAt reports null for it.
    // An order entry without a matching record keeps a zero-filled one.
    if (item) {
      SetItemShared(item, order[i].bPublic);
      if (const WatermarkRecord* rec = FindListedWatermark(pPage, &order[i]))
        std::memcpy(&item->rec, rec, sizeof item->rec);
    }
    SendMessageW(list, LB_SETITEMDATA, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(item));
  }
  SendMessageW(list, WM_SETREDRAW, TRUE, 0);
}

void FreeWatermarkListItems(HWND hDlg) {
  const LONG n = Count(hDlg);
  for (LONG i = 0; i < n; ++i) {
    if (WatermarkListItem* item = ItemAt(hDlg, i)) LocalFree(item);
    // Clearing the pointer after the free makes a second call harmless and keeps ItemAt from
    // returning released memory while the rows still exist.
    SendDlgItemMessageW(hDlg, kList, LB_SETITEMDATA, static_cast<WPARAM>(i), 0);
  }
}

// Makes the list selection, the working copy and the share state follow wWmkListPos. Where the
// row's record and WmkInfo differ, the row wins. The handlers also call this to move the selection
// back after a refused change.
void SyncWatermarkSelection(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  OEMDEV* oem = pPage ? GetSheetOemDev(pPage) : nullptr;
  if (!oem) return;
  const LONG n = Count(hDlg);
  if (n == 0) {
    UpdateWatermarkButtons(hDlg, pPage);
    return;
  }
  // A stored position can lie beyond the list, for example 5 with three entries. It falls back to
  // the first row, and the sheet is told because the job's settings have changed.
  if (oem->wWmkListPos >= n) {
    oem->wWmkListPos = 0;
    TellSheetChanged(hDlg, oem);
  }
  if (WatermarkListItem* item = ItemAt(hDlg, oem->wWmkListPos)) {
    if (std::memcmp(&item->rec, &oem->WmkInfo, sizeof item->rec) != 0 &&
        (g_bAddingWatermark || item->rec.szWmkTitle[0]))
      std::memcpy(&oem->WmkInfo, &item->rec, sizeof item->rec);
    SetWmkShareState(pPage, ItemShared(item) ? 1 : 2);
  }
  SelectEntry(hDlg, oem->wWmkListPos);
  UpdateWatermarkButtons(hDlg, pPage);
}

// Checks the name in the edit for the entry at wWmkListPos and, if it passes, writes it into
// WmkInfo. An empty name or one equal to another entry's title gives a message and 0.
LONG ValidateWatermarkName(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  OEMDEV* oem = pPage ? GetSheetOemDev(pPage) : nullptr;
  if (!oem) return 0;
  WCHAR name[kNameChars + 1];
  ReadName(hDlg, name);
  if (!name[0]) {
    ShowMessageById(hDlg, 1, 3, 140, MB_ICONWARNING, 0, 0);
    return 0;
  }
  const LONG n = Count(hDlg);
  for (LONG i = 0; i < n; ++i) {
    // The entry being edited is skipped; otherwise keeping its name unchanged would count as a
    // duplicate.
    if (i == oem->wWmkListPos) continue;
    const WatermarkListItem* item = ItemAt(hDlg, i);
    if (!item) continue;
    WCHAR title[33] = {};
    std::memcpy(title, item->rec.szWmkTitle, sizeof item->rec.szWmkTitle);
    // lstrcmpW distinguishes case, so "Draft" and "draft" may stand side by side.
    if (lstrcmpW(title, name) == 0) {
      ShowMessageByIdStr(hDlg, 1, 4, 180, MB_ICONWARNING, name, nullptr);
      return 0;
    }
  }
  // Clearing the whole field first leaves zeros after the 31 units at most that are copied, so the
  // title stays terminated.
  std::memset(oem->WmkInfo.szWmkTitle, 0, sizeof oem->WmkInfo.szWmkTitle);
  std::memcpy(oem->WmkInfo.szWmkTitle, name, 31 * sizeof(WCHAR));
  return 1;
}

// Moves editing from the row at wWmkListPos to the row now selected: validate the name, save the
// working copy into the old row, read the fields, then load the new row. On 0 the position has not
// moved, so callers can put the selection back with SyncWatermarkSelection.
LONG CommitWatermarkSelection(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  OEMDEV* oem = pPage ? GetSheetOemDev(pPage) : nullptr;
  if (!oem) return 0;
  // An empty list has nothing to validate or save. Reporting success lets OnNewWatermark add the
  // first entry.
  if (Count(hDlg) == 0) return 1;
  const LONG selected = Selected(hDlg);
  if (selected < 0) return 0;
  if (!ValidateWatermarkName(hDlg, pPage)) {
    FocusDlgItemOnce(hDlg, IDC_WMK_NAME);
    return 0;
  }
  // Comes after the name check, which has just put the new title into WmkInfo, so the row receives
  // the title along with the rest. Any share state other than 1 is saved as personal.
  if (WatermarkListItem* edited = ItemAt(hDlg, oem->wWmkListPos)) {
    std::memcpy(&edited->rec, &oem->WmkInfo, sizeof edited->rec);
    SetItemShared(edited, GetWmkShareState(pPage) == 1 ? 1 : 0);
  }
  if (!ReadWatermarkFields(hDlg, pPage)) return 0;
  if (WatermarkListItem* item = ItemAt(hDlg, selected)) {
    std::memcpy(&oem->WmkInfo, &item->rec, sizeof item->rec);
    oem->wWmkListPos = static_cast<WORD>(selected);
    SetWmkShareState(pPage, ItemShared(item) ? 1 : 2);
  }
  return 1;
}

// Handles the message posted by OnWatermarkListDrawn. The list box already shows the new row while
// wWmkListPos still names the old one, and that difference tells CommitWatermarkSelection which
// row to save and which to load.
void ApplyWatermarkSelection(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  OEMDEV* oem = pPage ? GetSheetOemDev(pPage) : nullptr;
  if (!oem) return;
  const WORD kept = oem->wWmkListPos;
  if (!CommitWatermarkSelection(hDlg, pPage)) {
    SyncWatermarkSelection(hDlg, pPage);
    return;
  }
  if (RulesRefused(RulesCheck(hDlg, kList))) {
    // The commit has already moved the position, so a refusal by the rules restores the old index
    // and lets the sync reload that row's record.
    oem->wWmkListPos = kept;
    SyncWatermarkSelection(hDlg, pPage);
  }
  Hint(hDlg, pPage);
  RefreshPreview(hDlg, pPage, oem);
  RefreshWatermarkControls(hDlg, pPage);
  UpdateWatermarkButtons(hDlg, pPage);
}

// Detects a selection change from the owner-draw calls: a selected row drawn with a select action,
// whose index differs from wWmkListPos, means the user has moved. Redrawing the current row
// triggers nothing.
void OnWatermarkListDrawn(HWND hDlg, LPPROPSHEETPAGEW pPage, const DRAWITEMSTRUCT* pItem) {
  DrawWatermarkListItem(hDlg, pItem);
  SheetWorkArea* work = pPage ? GetSheetWorkArea(pPage) : nullptr;
  OEMDEV* oem = pPage ? GetSheetOemDev(pPage) : nullptr;
  bool selectedNow = (pItem->itemState & ODS_SELECTED) && (pItem->itemAction & ODA_SELECT);
  // For OS class 0, a selected row also counts when the draw recorded just before it was the
  // select action.
  if (!selectedNow && work && GetOsClass() == 0 && (pItem->itemState & ODS_SELECTED) &&
      (work->WmkListLastAction & ODA_SELECT))
    selectedNow = true;
  if (selectedNow && work && oem && pItem->itemID != static_cast<UINT>(-1) &&
      static_cast<LONG>(pItem->itemID) != oem->wWmkListPos) {
    // Posted, not called, because applying the selection can change the list box, which is still
    // in the middle of drawing. Clearing the remembered action stops the next draw from counting
    // the same selection through it.
    PostMessageW(hDlg, WM_APPLY_WATERMARK_SELECTION, 0, 0);
    work->WmkListLastAction = 0;
  } else if (work) {
    work->WmkListLastAction = pItem->itemAction;
  }
}

void DrawWatermarkListItem(HWND hDlg, const DRAWITEMSTRUCT* pItem) {
  // An owner-drawn list box reports item -1 when it has no rows; only the focus is drawn then, as
  // there is no text or data to read.
  if (pItem->itemID == static_cast<UINT>(-1)) {
    DrawItemFocus(pItem, 0);
    return;
  }
  if (pItem->itemAction & (ODA_DRAWENTIRE | ODA_SELECT)) {
    DrawItemBackground(pItem, 0);
    int colour = COLOR_WINDOWTEXT;
    if (pItem->itemState & ODS_SELECTED)
      colour = COLOR_HIGHLIGHTTEXT;
    else if (pItem->itemState & ODS_DISABLED)
      colour = COLOR_GRAYTEXT;
    const COLORREF oldColour = SetTextColor(pItem->hDC, GetSysColor(colour));
    const int oldMode = SetBkMode(pItem->hDC, TRANSPARENT);
    // Half a dialog base unit serves as the margin. With a base width of 8 it is 4, so the picture
    // starts 4 pixels from the left edge and the text at 4 + 16 + 4 = 24.
    const LONG b = LOWORD(GetDialogBaseUnits()) / 2;
    const RECT& rc = pItem->rcItem;
    const auto* item = reinterpret_cast<const WatermarkListItem*>(pItem->itemData);
    // Both bitmaps stack two 16-pixel pictures, the shared one on top. A row without an item gets
    // the lower one.
    const LONG cell = (item && ItemShared(item) == 1) ? 0 : 16;
    HINSTANCE images = GetImgResInstance();
    HBITMAP image = LoadBitmapW(images, MAKEINTRESOURCEW(482));
    HBITMAP mask = LoadBitmapW(images, MAKEINTRESOURCEW(483));
    if (image && mask) {
      if (HDC mem = CreateCompatibleDC(pItem->hDC)) {
        const LONG x = rc.left + b, y = rc.top + (rc.bottom - rc.top - 16) / 2;
        HGDIOBJ old = SelectObject(mem, mask);
        // The AND with the mask blackens the picture's shape on the row; the XOR that follows
        // fills it in. In the reverse order the mask would wipe out the picture.
        BitBlt(pItem->hDC, x, y, 16, 16, mem, 0, cell, SRCAND);
        SelectObject(mem, image);
        BitBlt(pItem->hDC, x, y, 16, 16, mem, 0, cell, SRCINVERT);
        // The old bitmap goes back first, because a bitmap still selected into a device context
        // cannot be deleted.
        SelectObject(mem, old);
        DeleteDC(mem);
      }
    }
    if (image) DeleteObject(image);
    if (mask) DeleteObject(mask);
    WCHAR text[64] = {};
    SendDlgItemMessageW(hDlg, kList, LB_GETTEXT, pItem->itemID, reinterpret_cast<LPARAM>(text));
    RECT textRect = {rc.left + b + 16 + b, rc.top, rc.right, rc.bottom};
    DrawTextW(pItem->hDC, text, -1, &textRect, DT_NOPREFIX | DT_SINGLELINE | DT_VCENTER);
    SetTextColor(pItem->hDC, oldColour);
    SetBkMode(pItem->hDC, oldMode);
  }
  if (pItem->itemAction & ODA_FOCUS) DrawItemFocus(pItem, 0);
}

// Makes the row's text follow the name edit. Only the text changes here; the title in the record
// is written later, by ValidateWatermarkName and CommitWatermarkSelection.
void OnWatermarkNameChange(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  if (!pPage) return;
  WCHAR name[kNameChars + 1];
  ReadName(hDlg, name);
  const LONG i = Selected(hDlg);
  if (i < 0) return;
  WCHAR text[64] = {};
  SendDlgItemMessageW(hDlg, kList, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
  // Nothing to do when the texts agree, which avoids rebuilding the row.
  if (lstrcmpW(text, name) == 0) return;
  HWND list = GetDlgItem(hDlg, kList);
  const LRESULT data = SendMessageW(list, LB_GETITEMDATA, static_cast<WPARAM>(i), 0);
  SendMessageW(list, WM_SETREDRAW, FALSE, 0);
  // A list box cannot change a row's text in place, so the row is deleted and inserted again at
  // the same index. The item pointer was read beforehand and is attached to the new row; without
  // that the record would be lost.
  SendMessageW(list, LB_DELETESTRING, static_cast<WPARAM>(i), 0);
  const LRESULT at =
      SendMessageW(list, LB_INSERTSTRING, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(name));
  if (at >= 0) SendMessageW(list, LB_SETITEMDATA, static_cast<WPARAM>(at), data == LB_ERR ? 0 : data);
  SendMessageW(list, WM_SETREDRAW, TRUE, 0);
  SelectEntry(hDlg, i);
  InvalidateRect(list, nullptr, TRUE);
}

// Commits the entry being edited before adding another, because the new row takes over WmkInfo. If
// the commit fails, for example over a duplicate name, the selection goes back and nothing is
// added.
void OnNewWatermark(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  OEMDEV* oem = pPage ? GetSheetOemDev(pPage) : nullptr;
  if (!oem) return;
  const WORD kept = oem->wWmkListPos;
  if (!CommitWatermarkSelection(hDlg, pPage)) {
    SyncWatermarkSelection(hDlg, pPage);
    return;
  }
  if (RulesRefused(RulesCheck(hDlg, kList))) {
    oem->wWmkListPos = kept;
    SyncWatermarkSelection(hDlg, pPage);
  }
  Hint(hDlg, pPage);
  auto* item = static_cast<WatermarkListItem*>(LocalAlloc(LPTR, sizeof(WatermarkListItem)));
  if (!item) return;
  g_bAddingWatermark = true;
  // A new entry is shared if the user may edit shared ones and there is room, otherwise personal.
  // An administrator whose shared list is full therefore gets a personal entry.
  const bool shared = CanEditSharedWatermarks(pPage) && CountSharedWatermarks(hDlg) < kMaxShared;
  SetItemShared(item, shared ? 1 : 0);
  std::memcpy(&item->rec, GetNewWatermarkTemplate(), sizeof item->rec);
  const LRESULT at = SendDlgItemMessageW(hDlg, kList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u""));
  if (at < 0) {
    // Until the row exists nothing else refers to the item, so a failed insert has to free it
    // here.
    LocalFree(item);
    g_bAddingWatermark = false;
    return;
  }
  SendDlgItemMessageW(hDlg, kList, LB_SETITEMDATA, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(item));
  // The position is set before the row is selected, so the redraw of the new row is not taken for
  // a move by the user.
  oem->wWmkListPos = static_cast<WORD>(at);
  SelectEntry(hDlg, static_cast<LONG>(at));
  SyncWatermarkSelection(hDlg, pPage);
  RefreshPreview(hDlg, pPage, oem);
  RefreshWatermarkControls(hDlg, pPage);
  UpdateWatermarkButtons(hDlg, pPage);
  PostMessageW(hDlg, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(hDlg, IDC_WMK_NAME)), TRUE);
  RulesCheck(hDlg, kList);
  g_bAddingWatermark = false;
}

void OnDeleteWatermark(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  OEMDEV* oem = pPage ? GetSheetOemDev(pPage) : nullptr;
  if (!oem) return;
  const LONG i = Selected(hDlg);
  if (i < 0) return;
  WCHAR text[64] = {};
  SendDlgItemMessageW(hDlg, kList, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
  if (ShowMessageByIdStr(hDlg, 5, 6, 320, MB_ICONQUESTION | MB_YESNO, text, nullptr) != IDYES) return;
  // The record is freed and its pointer cleared before the row goes, since deleting the row would
  // lose the pointer.
  if (WatermarkListItem* item = ItemAt(hDlg, i)) LocalFree(item);
  SendDlgItemMessageW(hDlg, kList, LB_SETITEMDATA, static_cast<WPARAM>(i), 0);
  SendDlgItemMessageW(hDlg, kList, LB_DELETESTRING, static_cast<WPARAM>(i), 0);
  const LONG n = Count(hDlg);
  if (n == 0) {
    // Lets StoreWatermarkLists tell a list the user emptied from one that had no entries to begin
    // with. WmkInfo gets the template, so it does not keep the deleted watermark.
    g_bListEmptiedByDelete = true;
    oem->wWmkListPos = 0;
    std::memcpy(&oem->WmkInfo, GetNewWatermarkTemplate(), sizeof oem->WmkInfo);
  } else {
    // The next entry moves into the freed index; after deleting the last row the one before it is
    // taken. With three rows, deleting index 2 selects 1, and deleting index 0 selects 0 again.
    oem->wWmkListPos = static_cast<WORD>(i < n ? i : n - 1);
    SyncWatermarkSelection(hDlg, pPage);
  }
  RefreshPreview(hDlg, pPage, oem);
  RefreshWatermarkControls(hDlg, pPage);
  RulesCheck(hDlg, 0);
  Hint(hDlg, pPage);
  UpdateWatermarkButtons(hDlg, pPage);
  RulesCheck(hDlg, kList);
  // The updates above may have disabled the control that had the focus, which would leave the
  // keyboard without a target, so the list takes it.
  HWND focus = GetFocus();
  if (!focus || !IsWindowEnabled(focus)) FocusDlgItemOnce(hDlg, kList);
}

void OnMoveWatermark(HWND hDlg, LPPROPSHEETPAGEW pPage, BOOL bUp) {
  OEMDEV* oem = pPage ? GetSheetOemDev(pPage) : nullptr;
  if (!oem) return;
  const LONG i = Selected(hDlg), n = Count(hDlg);
  if (i < 0 || (bUp && i == 0) || (!bUp && i + 1 >= n)) return;
  // The target index holds in both directions, because the row is removed before it is inserted.
  // Moving row 1 of three down leaves two rows, and inserting at 2 appends it.
  const LONG to = bUp ? i - 1 : i + 1;
  HWND list = GetDlgItem(hDlg, kList);
  WCHAR text[64] = {};
  SendMessageW(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
  const LRESULT data = SendMessageW(list, LB_GETITEMDATA, static_cast<WPARAM>(i), 0);
  SendMessageW(list, WM_SETREDRAW, FALSE, 0);
  SendMessageW(list, LB_DELETESTRING, static_cast<WPARAM>(i), 0);
  const LRESULT at =
      SendMessageW(list, LB_INSERTSTRING, static_cast<WPARAM>(to), reinterpret_cast<LPARAM>(text));
  if (at >= 0) SendMessageW(list, LB_SETITEMDATA, static_cast<WPARAM>(at), data == LB_ERR ? 0 : data);
  SendMessageW(list, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(list, nullptr, TRUE);
  SelectEntry(hDlg, to);
  // The same entry is still being edited, only at another index, so WmkInfo needs no reload.
  oem->wWmkListPos = static_cast<WORD>(to);
  UpdateWatermarkButtons(hDlg, pPage);
}

// Writes the new state to the flags and the row before asking the rules, so that they judge the
// state as it would be. A refusal restores both, and the tick box as well.
void OnWatermarkSharing(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  OEMDEV* oem = pPage ? GetSheetOemDev(pPage) : nullptr;
  if (!oem) return;
  const LONG keptState = GetWmkShareState(pPage);
  WatermarkListItem* item = ItemAt(hDlg, oem->wWmkListPos);
  const LONG keptShared = item ? ItemShared(item) : 0;
  const bool ticked = SendDlgItemMessageW(hDlg, IDC_WMK_SHARING, BM_GETCHECK, 0, 0) == BST_CHECKED;
  SetWmkShareState(pPage, ticked ? 1 : 2);
  if (item) SetItemShared(item, ticked ? 1 : 0);
  if (RulesRefused(RulesCheck(hDlg, IDC_WMK_SHARING))) {
    SetWmkShareState(pPage, keptState);
    if (item) SetItemShared(item, keptShared);
    SendDlgItemMessageW(hDlg, IDC_WMK_SHARING, BM_SETCHECK, keptState == 1 ? BST_CHECKED : BST_UNCHECKED, 0);
  }
  Hint(hDlg, pPage);
  // The row's picture depends on the shared flag, so the list has to be redrawn.
  InvalidateRect(GetDlgItem(hDlg, kList), nullptr, TRUE);
  UpdateWatermarkButtons(hDlg, pPage);
}

void EnableDlgItemKeepFocus(HWND hDlg, int nId, BOOL bEnable) {
  HWND control = GetDlgItem(hDlg, nId);
  if (!control) return;
  // The focus is moved on before the control is disabled, since a disabled window receives no
  // keyboard input. From the Down button the search runs backwards through the tab order, from
  // other controls forwards.
  if (!bEnable && GetFocus() == control) {
    HWND next = GetNextDlgTabItem(hDlg, control, nId == IDC_WMK_DOWN ? TRUE : FALSE);
    if (next && next != control) PostMessageW(hDlg, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(next), TRUE);
  }
  EnableWindowItem(control, bEnable);
}

void UpdateWatermarkButtons(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  OEMDEV* oem = pPage ? GetSheetOemDev(pPage) : nullptr;
  if (!oem) return;
  const bool admin = CanEditSharedWatermarks(pPage) != FALSE;
  const bool shared = GetWmkShareState(pPage) == 1;
  // A shared entry with a key can be neither deleted nor made personal, not even by an
  // administrator.
  const bool builtin = shared && oem->WmkInfo.szKey[0] != 0;
  const LONG nS = CountSharedWatermarks(hDlg), nP = CountPersonalWatermarks(hDlg);
  const bool empty = nS == 0 && nP == 0;
  // Personal entries are open to everyone; shared ones need administrator access.
  const bool editable = !empty && (shared ? admin : true);
  if (editable)
    for (int id : kEditGroup) EnableDlgItemKeepFocus(hDlg, id, TRUE);
  bool sharing = false;
  // Changing the tick moves the entry to the other list, so that list must have room: a shared
  // entry needs fewer than the personal maximum, a personal one fewer than the shared maximum.
  if (!empty && admin) sharing = shared ? (nP < kMaxPersonal && !builtin) : (nS < kMaxShared);
  EnableDlgItemKeepFocus(hDlg, IDC_WMK_SHARING, sharing);
  EnableDlgItemKeepFocus(hDlg, IDC_WMK_NEW,
                         admin ? (nS < kMaxShared || nP < kMaxPersonal) : nP < kMaxPersonal);
  EnableDlgItemKeepFocus(hDlg, IDC_WMK_DELETE, !empty && (!shared || (admin && !builtin)));
  EnableDlgItemKeepFocus(hDlg, IDC_WMK_UP, oem->wWmkListPos != 0);
  // Both lists share one sequence of rows. With two shared and one personal entry, position 2 is
  // the last, as 2 + 1 < 3 fails.
  EnableDlgItemKeepFocus(hDlg, IDC_WMK_DOWN, oem->wWmkListPos + 1 < nS + nP);
  for (int id : {IDC_WMK_TRANSPARENT, IDC_WMK_FIRSTPAGE, IDC_WMK_REPEAT, IDC_WMK_DEFAULT})
    EnableDlgItemKeepFocus(hDlg, id, !empty);
  if (!editable)
    for (int id : kEditGroup) EnableDlgItemKeepFocus(hDlg, id, FALSE);
  // Runs last so that it overrides whatever was enabled above when the document settings may not
  // be edited.
  if (!CanEditDocSettings(pPage)) {
    static const int kReadOnly[] = {
        1450, 1681, 1679, 1680, 1682, 1677, 1683, 1678, 1602, 1684, 1685, 1350, 1686, 1352, 1687, 1351, 1675,
        1688, 1689, 1349, 1690, 1383, 1344, 1346, 1384, 1691, 1692, 1696, 1698, 1699, 1697, 1700, 1701, 1441,
        1442, 1443, 1444, 1445, 1446, 1447, 1448, 1449, 1342, 1385, 1694, 1695, 1581, 1056, 1054, 1234, 1032};
    for (int id : kReadOnly) EnableDlgItemKeepFocus(hDlg, id, FALSE);
  }
}

// Splits the rows into the shared and personal arrays and records their common sequence in the
// order array. Rows S1, P1, S2 give shared {S1, S2}, personal {P1} and three order entries.
void StoreWatermarkLists(HWND hDlg, LPPROPSHEETPAGEW pPage) {
  SheetWorkArea* work = pPage ? GetSheetWorkArea(pPage) : nullptr;
  const LONG n = Count(hDlg);
  if (!work || (n == 0 && !g_bListEmptiedByDelete)) return;
  // The sheet's arrays have room for 30 shared, 20 personal and 50 order entries; the dialog's
  // enabling rules keep the list within them.
  auto ensure = [](void* p, size_t bytes) { return p ? p : LocalAlloc(LPTR, bytes); };
  auto* shared = static_cast<WatermarkRecord*>(
      ensure(work->pSharedWatermarks, MAX_SHARED_WATERMARKS * sizeof(WatermarkRecord)));
  auto* personal = static_cast<WatermarkRecord*>(
      ensure(work->pPersonalWatermarks, MAX_PERSONAL_WATERMARKS * sizeof(WatermarkRecord)));
  auto* order = static_cast<WatermarkOrderEntry*>(
      ensure(work->pWatermarkOrder, MAX_WATERMARK_ORDER * sizeof(WatermarkOrderEntry)));
  if (!shared || !personal || !order) {
    // Frees only the arrays allocated by this call; those the sheet already owned stay as they
    // were, and its pointers and counts are unchanged.
    if (shared != work->pSharedWatermarks) LocalFree(shared);
    if (personal != work->pPersonalWatermarks) LocalFree(personal);
    if (order != work->pWatermarkOrder) LocalFree(order);
    return;
  }
  DWORD nS = 0, nP = 0, nO = 0;
  for (LONG i = 0; i < n; ++i) {
    const WatermarkListItem* item = ItemAt(hDlg, i);
    if (!item) continue;
    const bool isShared = ItemShared(item) != 0;
    // A row beyond its list's capacity is skipped in both the array and the order, so no order
    // entry is written without its record.
    if (isShared && nS >= MAX_SHARED_WATERMARKS) continue;
    if (!isShared && nP >= MAX_PERSONAL_WATERMARKS) continue;
    if (nO >= MAX_WATERMARK_ORDER) break;
    std::memcpy(isShared ? &shared[nS++] : &personal[nP++], &item->rec, sizeof item->rec);
    SetWatermarkOrderEntry(&order[nO++], &item->rec, isShared ? 1 : 0);
  }
  // Zeroes the unused tail so that entries from a longer earlier list do not remain behind the new
  // counts.
  std::memset(&shared[nS], 0, (MAX_SHARED_WATERMARKS - nS) * sizeof(WatermarkRecord));
  std::memset(&personal[nP], 0, (MAX_PERSONAL_WATERMARKS - nP) * sizeof(WatermarkRecord));
  std::memset(&order[nO], 0, (MAX_WATERMARK_ORDER - nO) * sizeof(WatermarkOrderEntry));
  work->pSharedWatermarks = shared;
  work->nSharedWatermarks = nS;
  work->pPersonalWatermarks = personal;
  work->nPersonalWatermarks = nP;
  work->pWatermarkOrder = order;
  work->nWatermarkOrder = nO;
}
