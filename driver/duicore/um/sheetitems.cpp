// The common-UI item tables of a sheet context.
#include "sheetitems.h"

#include <compstui.h>

#include <cstdio>
#include <cstring>

#include "uic.h"

namespace {

enum Table { ITEMS, TYPES, PARAMS, TEXTS, RECORDS32, EXTCHKBOXES, EXTPUSHES };
constexpr DWORD kRecordSizes[SHEET_ITEM_TABLES] = {
    sizeof(OPTITEM), sizeof(OPTTYPE), sizeof(OPTPARAM), 0, 32, sizeof(EXTCHKBOX), sizeof(EXTPUSH)};
static_assert(sizeof(EXTCHKBOX) == 64 && sizeof(EXTPUSH) == 64);
constexpr WORD kLibraryNameId = 64734;
constexpr LONG kPageSelection = 64000;

bool Building(const SheetContext* p) {
  return p->dwItemState == SHEET_ITEM_OK;
}

void Fail(SheetContext* p, DWORD dwError) {
  if (Building(p)) p->dwItemState = dwError;
}

SIZE_T SlotSize(const SheetContext* p, int t) {
  return t == TEXTS ? static_cast<SIZE_T>(p->Items.dwTextLength) * sizeof(WCHAR) : kRecordSizes[t];
}

// The next free record of a table, counted as requested; NULL and the table's error when it is full.
BYTE* NextSlot(SheetContext* p, int t, DWORD dwFullError) {
  ++p->Items.adwRequested[t];
  if (p->Items.adwUsed[t] >= p->Items.adwCapacity[t]) {
    Fail(p, dwFullError);
    return nullptr;
  }
  return static_cast<BYTE*>(p->Items.apBase[t]) + SlotSize(p, t) * p->Items.adwUsed[t]++;
}

OPTITEM* ItemAt(SheetContext* p, DWORD i) {
  return static_cast<OPTITEM*>(p->Items.apBase[ITEMS]) + i;
}

}  // namespace

BOOL AllocItemTables(SheetContext* p) {
  const DWORD dwPages = p->PageTable.dwCount;
  // The page table is a packed record: its counts are copied out rather than read in place.
  DWORD extra[8];
  std::memcpy(extra, p->PageTable.adwExtraCounts, sizeof extra);
  // Extra items, type records, parameter records, text count and length, 32-byte records,
  // extended check boxes, extended push buttons.
  p->Items.adwCapacity[ITEMS] = dwPages + extra[0];
  p->Items.adwCapacity[TYPES] = dwPages + extra[1];
  p->Items.adwCapacity[PARAMS] = dwPages + extra[2];
  p->Items.adwCapacity[TEXTS] = extra[3];
  p->Items.dwTextLength = extra[4];
  p->Items.adwCapacity[RECORDS32] = extra[5];
  p->Items.adwCapacity[EXTCHKBOXES] = extra[6];
  p->Items.adwCapacity[EXTPUSHES] = extra[7];
  SIZE_T cbTotal = 0;
  for (int t = 0; t < SHEET_ITEM_TABLES; ++t)
    cbTotal += static_cast<SIZE_T>(p->Items.adwCapacity[t]) * SlotSize(p, t);
  const SIZE_T cbHeap = cbTotal ? cbTotal : 1;
  p->hItemHeap = HeapCreate(0, cbHeap, 0);
  if (!p->hItemHeap) return FALSE;
  BYTE* pBlock = static_cast<BYTE*>(HeapAlloc(p->hItemHeap, HEAP_ZERO_MEMORY, cbHeap));
  if (!pBlock) return FALSE;
  for (int t = 0; t < SHEET_ITEM_TABLES; ++t) {
    p->Items.apBase[t] = pBlock;
    p->Items.adwUsed[t] = 0;
    p->Items.adwRequested[t] = 0;
    pBlock += static_cast<SIZE_T>(p->Items.adwCapacity[t]) * SlotSize(p, t);
  }
  p->Items.dwHandedOut = 0;
  p->Items.dwPendingParams = 0;
  p->dwItemState = SHEET_ITEM_OK;
  return TRUE;
}

LPWSTR AddText(SheetContext* p, LPCWSTR pszText) {
  if (!Building(p)) return nullptr;
  if (pszText && IS_INTRESOURCE(pszText)) return const_cast<LPWSTR>(pszText);
  auto* pSlot = reinterpret_cast<WCHAR*>(NextSlot(p, TEXTS, SHEET_ITEM_TEXT_FULL));
  if (!pSlot) return nullptr;
  const DWORD cch = p->Items.dwTextLength;
  if (cch) lstrcpynW(pSlot, pszText ? pszText : u"", static_cast<int>(cch));
  return pSlot;
}

PEXTCHKBOX AddExtCheckBox(SheetContext* p, const ItemExtCheckBoxTemplate* pTemplate) {
  if (!Building(p) || !pTemplate) return nullptr;
  auto* pBox = reinterpret_cast<EXTCHKBOX*>(NextSlot(p, EXTCHKBOXES, SHEET_ITEM_EXTCHKBOX_FULL));
  if (!pBox) return nullptr;
  EXTCHKBOX box;
  std::memset(&box, 0, sizeof box);
  box.cbSize = sizeof(EXTCHKBOX);
  box.Flags = pTemplate->wFlags;
  box.pTitle = AddText(p, pTemplate->pszTitle);
  box.pSeparator = AddText(p, pTemplate->pszSeparator);
  box.pCheckedName = AddText(p, pTemplate->pszCheckedName);
  box.IconID = pTemplate->IconID;
  std::memcpy(pBox, &box, sizeof box);
  return pBox;
}

PEXTPUSH AddExtPush(SheetContext* p, const ItemExtPushTemplate* pTemplate) {
  if (!Building(p) || !pTemplate) return nullptr;
  auto* pPush = reinterpret_cast<EXTPUSH*>(NextSlot(p, EXTPUSHES, SHEET_ITEM_EXTPUSH_FULL));
  if (!pPush) return nullptr;
  EXTPUSH push;
  std::memset(&push, 0, sizeof push);
  push.cbSize = sizeof(EXTPUSH);
  push.Flags = pTemplate->wFlags;
  push.pTitle = AddText(p, pTemplate->pszTitle);
  push.IconID = pTemplate->IconID;
  std::memcpy(pPush, &push, sizeof push);
  return pPush;
}

BOOL AddItem(SheetContext* p, BYTE byId, const ItemTemplate* pTemplate, LONG lSelection) {
  if (!Building(p) || !pTemplate) return FALSE;
  OPTITEM item;
  std::memset(&item, 0, sizeof item);
  item.cbSize = sizeof(OPTITEM);
  item.Level = pTemplate->byLevel;
  item.DlgPageIdx = 0;
  item.Flags = OPTIF_CALLBACK;
  item.pName = AddText(p, pTemplate->pszName);
  item.Sel = lSelection;
  item.pOptType = nullptr;
  item.HelpIndex = pTemplate->dwHelpIndex;
  item.DMPubID = byId;
  if (pTemplate->dwExtKind == ITEM_EXT_CHECKBOX) {
    item.pExtChkBox = AddExtCheckBox(p, pTemplate->pExtCheckBox);
  } else if (pTemplate->dwExtKind == ITEM_EXT_PUSH) {
    item.pExtPush = AddExtPush(p, pTemplate->pExtPush);
    item.Flags |= OPTIF_EXT_IS_EXTPUSH;
  }
  ++p->Items.adwRequested[ITEMS];
  if (p->Items.adwUsed[ITEMS] >= p->Items.adwCapacity[ITEMS]) {
    Fail(p, SHEET_ITEM_TABLE_FULL);
    return FALSE;
  }
  if (p->Items.dwPendingParams) {
    Fail(p, SHEET_ITEM_PARAM_PENDING);
    return FALSE;
  }
  if (!Building(p)) return FALSE;  // a text or extension of the item overflowed
  std::memcpy(ItemAt(p, p->Items.adwUsed[ITEMS]++), &item, sizeof item);
  return TRUE;
}

void AddPageItem(SheetContext* p, BYTE byId) {
  // A name given as a resource id takes no text slot.
  const ItemTemplate page = {1, MAKEINTRESOURCEW(kLibraryNameId), 0, ITEM_EXT_NONE, nullptr, nullptr};
  AddItem(p, byId, &page, kPageSelection);
  SetItemState(p, byId, 0, 0);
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

BOOL ReportItemTableError(SheetContext* p) {
  const DWORD dwError = p->dwItemState;
  if (dwError == SHEET_ITEM_OK) return TRUE;
  static const char* const kOverflow[SHEET_ITEM_TABLES] = {
      "ItemTable",    "TypeTable",        "ParamTable",        "TextTable",
      "HTSetupTable", "ExtCheckBoxTable", "ExtPushButtonTable"};
  char szText[64];
  if (dwError >= SHEET_ITEM_TABLE_FULL && dwError <= SHEET_ITEM_EXTPUSH_FULL) {
    std::snprintf(szText, sizeof szText, "%s OverFlow!!\n( %d )", kOverflow[dwError - 1],
                  static_cast<int>(p->Items.adwRequested[dwError - 1]));
  } else if (dwError == SHEET_ITEM_PARAM_PENDING) {
    std::snprintf(szText, sizeof szText, "NotEqual AddParam!!\n");
  } else if (dwError == SHEET_ITEM_INVALID) {
    std::snprintf(szText, sizeof szText, "Invalid Parameter!!\n");
  } else {
    std::snprintf(szText, sizeof szText, "Internal Error!!\n( %d )", static_cast<int>(dwError));
  }
  WCHAR szWide[64] = {};
  for (int i = 0; szText[i] && i < 63; ++i) szWide[i] = static_cast<WCHAR>(szText[i]);
  MessageBeep(0);
  MessageBoxW(nullptr, szWide, u"TreeViewMakeError", MB_SETFOREGROUND | MB_ICONERROR);
  return FALSE;
}

BOOL FillPageSlot(SheetContext* p, DWORD dwPage) {
  if (!Building(p) || dwPage >= SHEET_MAX_PAGES) return FALSE;
  static WCHAR szEmpty[1] = {0};
  SheetPageSlot& slot = p->Slots[dwPage];
  const SheetPage& row = p->PageTable.Pages[dwPage];
  // Built apart and copied in: the slot is a packed record.
  DLGPAGE page;
  std::memset(&page, 0, sizeof page);
  page.cbSize = sizeof(DLGPAGE);
  page.DlgProc = row.pfnDlgProc;
  page.DlgTemplateID = static_cast<WORD>(row.dwTemplateId);
  std::memcpy(&slot.DlgPage, &page, sizeof page);
  const DWORD dwFirst = p->Items.dwHandedOut;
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
  p->Items.dwHandedOut = p->Items.adwUsed[ITEMS];
  return TRUE;
}
