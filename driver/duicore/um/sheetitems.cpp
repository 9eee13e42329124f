// The common-UI item tables of a sheet context.
#include "sheetitems.h"

#include <compstui.h>

#include <cstdio>
#include <cstring>

#include "uic.h"

namespace {

enum Table { ITEMS, TYPES, PARAMS, TEXTS, EXTRAS };
constexpr DWORD kRecordSizes[SHEET_ITEM_TABLES] = {sizeof(OPTITEM), sizeof(OPTTYPE), sizeof(OPTPARAM), 0, 32};
constexpr WORD kLibraryNameId = 64734;
constexpr LONG kPageSelection = 64000;

bool Building(const SheetContext* p) {
  return p->dwItemState == SHEET_ITEM_OK;
}

void Fail(SheetContext* p, DWORD dwError) {
  if (Building(p)) p->dwItemState = dwError;
}

OPTITEM* ItemAt(SheetContext* p, DWORD i) {
  return static_cast<OPTITEM*>(p->Items.apBase[ITEMS]) + i;
}

// Items already handed to the slots before slot i.
DWORD HandedOut(const SheetContext* p, DWORD dwSlot) {
  DWORD n = 0;
  for (DWORD s = 0; s < dwSlot && s < SHEET_MAX_PAGES; ++s) n += p->Slots[s].ComPropSheetUI.cOptItem;
  return n;
}

BOOL SetItemState(SheetContext* p, BYTE byId, LONG lSelection, DWORD dwFlags) {
  if (!Building(p)) return FALSE;
  for (DWORD i = 0; i < p->Items.adwUsed[ITEMS]; ++i) {
    OPTITEM* item = ItemAt(p, i);
    if (item->DMPubID != byId) continue;
    if (item->pOptType && item->pOptType->Type != TVOT_EDITBOX) item->Sel = lSelection;
    if (dwFlags & 0x02) item->Flags |= OPTIF_DISABLED;
    if (dwFlags & 0x08) item->Flags |= OPTIF_HIDE;
    if (dwFlags & 0x20) item->Flags |= OPTIF_EXT_DISABLED;
    if (dwFlags & 0x40) item->Flags |= OPTIF_ECB_CHECKED;
    if (dwFlags & 0x200) {
      if (!item->pOptType) {
        Fail(p, SHEET_ITEM_INVALID);
        return FALSE;
      }
      item->pOptType->Flags |= 0x02;
    }
    return TRUE;
  }
  Fail(p, SHEET_ITEM_INVALID);
  return FALSE;
}

}  // namespace

BOOL AllocItemTables(SheetContext* p) {
  const DWORD dwPages = p->PageTable.dwCount;
  // The page table is a packed record: its counts are copied out rather than read in place.
  DWORD extra[8];
  std::memcpy(extra, p->PageTable.adwExtraCounts, sizeof extra);
  // Extra items, type records, parameter records, text count and length, 32-byte records.
  p->Items.adwCapacity[ITEMS] = dwPages + extra[0];
  p->Items.adwCapacity[TYPES] = dwPages + extra[1];
  p->Items.adwCapacity[PARAMS] = dwPages + extra[2];
  p->Items.adwCapacity[TEXTS] = extra[3];
  p->Items.adwCapacity[EXTRAS] = extra[5];
  const SIZE_T cbText = static_cast<SIZE_T>(extra[4]) * sizeof(WCHAR);
  SIZE_T cbTotal = 0;
  for (int t = 0; t < SHEET_ITEM_TABLES; ++t)
    cbTotal += static_cast<SIZE_T>(p->Items.adwCapacity[t]) * (t == TEXTS ? cbText : kRecordSizes[t]);
  const SIZE_T cbHeap = cbTotal ? cbTotal : 1;
  p->hItemHeap = HeapCreate(0, cbHeap, 0);
  if (!p->hItemHeap) return FALSE;
  BYTE* pBlock = static_cast<BYTE*>(HeapAlloc(p->hItemHeap, HEAP_ZERO_MEMORY, cbHeap));
  if (!pBlock) return FALSE;
  for (int t = 0; t < SHEET_ITEM_TABLES; ++t) {
    p->Items.apBase[t] = pBlock;
    p->Items.adwUsed[t] = 0;
    p->Items.adwRequested[t] = 0;
    pBlock += static_cast<SIZE_T>(p->Items.adwCapacity[t]) * (t == TEXTS ? cbText : kRecordSizes[t]);
  }
  p->dwItemState = SHEET_ITEM_OK;
  return TRUE;
}

void AddPageItem(SheetContext* p, BYTE byId) {
  if (!Building(p)) return;
  ++p->Items.adwRequested[ITEMS];
  if (p->Items.adwUsed[ITEMS] >= p->Items.adwCapacity[ITEMS]) {
    Fail(p, SHEET_ITEM_TABLE_FULL);
    return;
  }
  OPTITEM* item = ItemAt(p, p->Items.adwUsed[ITEMS]++);
  std::memset(item, 0, sizeof *item);
  item->cbSize = sizeof(OPTITEM);
  item->Level = 1;
  item->Flags = OPTIF_CALLBACK;
  // A name given as a resource id takes no text slot.
  item->pName = reinterpret_cast<LPWSTR>(static_cast<ULONG_PTR>(kLibraryNameId));
  item->Sel = kPageSelection;
  item->DMPubID = byId;
  SetItemState(p, byId, 0, 0);
}

BOOL ReportItemTableError(SheetContext* p) {
  const DWORD dwError = p->dwItemState;
  if (dwError == SHEET_ITEM_OK) return TRUE;
  static const char* const kOverflow[] = {"ItemTable",         "TypeTable",    "ParamTable",
                                          "TextTable",         "HTSetupTable", "ExtCheckBoxTable",
                                          "ExtPushButtonTable"};
  char szText[64];
  if (dwError >= 1 && dwError <= 7) {
    const DWORD dwTable = dwError - 1 < SHEET_ITEM_TABLES ? dwError - 1 : 0;
    std::snprintf(szText, sizeof szText, "%s OverFlow!!\n( %u )", kOverflow[dwError - 1],
                  static_cast<unsigned>(p->Items.adwRequested[dwTable]));
  } else if (dwError == SHEET_ITEM_PARAM_PENDING) {
    std::snprintf(szText, sizeof szText, "NotEqual AddParam!!\n");
  } else if (dwError == SHEET_ITEM_INVALID) {
    std::snprintf(szText, sizeof szText, "Invalid Parameter!!\n");
  } else {
    std::snprintf(szText, sizeof szText, "Internal Error!!\n( %u )", static_cast<unsigned>(dwError));
  }
  WCHAR szWide[64] = {};
  for (int i = 0; szText[i] && i < 63; ++i) szWide[i] = static_cast<WCHAR>(szText[i]);
  MessageBeep(0);
  MessageBoxW(nullptr, szWide, u"TreeViewMakeError", MB_SETFOREGROUND | MB_ICONERROR);
  return FALSE;
}

BOOL FillPageSlot(SheetContext* p, DWORD dwPage) {
  if (dwPage >= SHEET_MAX_PAGES) return TRUE;
  static WCHAR szEmpty[1] = {0};
  SheetPageSlot& slot = p->Slots[dwPage];
  const SheetPage& row = p->PageTable.Pages[dwPage];
  std::memset(&slot.DlgPage, 0, sizeof slot.DlgPage);
  slot.DlgPage.cbSize = sizeof(DLGPAGE);
  slot.DlgPage.DlgProc = row.pfnDlgProc;
  slot.DlgPage.DlgTemplateID = static_cast<WORD>(row.dwTemplateId);
  const DWORD dwFirst = HandedOut(p, dwPage);
  // Built apart and copied in: the slot is a packed record.
  COMPROPSHEETUI ui;
  std::memset(&ui, 0, sizeof ui);
  ui.cbSize = sizeof(COMPROPSHEETUI);
  ui.Flags = p->dwPermission ? CPSUIF_UPDATE_PERMISSION : 0;
  ui.hInstCaller = GetUicInstance();
  ui.pCallerName = szEmpty;
  ui.UserData = reinterpret_cast<ULONG_PTR>(p);
  ui.pHelpFile = p->szHelpPath;
  ui.pOptItem = ItemAt(p, dwFirst);
  ui.cOptItem = static_cast<WORD>(p->Items.adwUsed[ITEMS] - dwFirst);
  ui.pDlgPage = &slot.DlgPage;
  ui.cDlgPage = 1;
  ui.pOptItemName = szEmpty;
  ui.CallerVersion = QueryDriverVersion();
  std::memcpy(&slot.ComPropSheetUI, &ui, sizeof ui);
  return TRUE;
}
