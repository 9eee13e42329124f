// The sheet context of a document or printer property sheet: its construction in a private heap,
// the page table with the tab titles from the model data, the per-sheet user-interface block and
// the teardown.
#include <cstring>

#include <zedq/spoolerfetch.h>

#include "sheetbuild.h"

#include "devicelink/cipher/drivercipher.h"
#include "sheetitems.h"
#include "sheetprocs.h"
#include "settings/userkey.h"
#include "settings/userstore.h"
#include "sheetcontext/mytabpolicy.h"
#include "uic.h"

namespace {

typedef BOOL(WINAPI* PFN_SetDispStringSingle)(HINSTANCE hInstance, LPCSTR pszSection, LPCSTR pszKey,
                                              LPWSTR pszOut);
typedef DWORD(WINAPI* PFN_DLNK_Sizeof)();

// The My Tab values of the sheet built last in the process.
DWORD g_MyTabShown = 0;
DWORD g_MyTabOnly = 0;

struct PageRow {
  DWORD dwTemplateId;
  const char* pszProc;  // the ZEDQ_PRC page procedure the trampoline calls
};
const PageRow kMyTabRow = {800, "Prc_DocMyTabProc"};
const PageRow kDocumentRows[] = {
    {100, "Prc_DocPaper1Proc"},    {101, "Prc_DocPaper2Proc"}, {110, "Prc_DocFinishingProc_T2"},
    {112, "Prc_DocCoverPageProc"}, {190, "Prc_DocWOProc"},     {105, "Prc_DocQualityProc"},
    {187, "Prc_DocOtherProc"},
};
const PageRow kPrinterRows[] = {{102, "Prc_PrnDeviceOptionProc"}, {107, "Prc_PrnSettingsProc"}};
// The wider Configure and Settings layouts, for models that keep a printer-encryption key: they add
// the key and the tray media list.
const PageRow kWidePrinterRows[] = {{156, "Prc_PrnDeviceOptionProc"}, {157, "Prc_PrnSettingsProc"}};
static_assert(sizeof kWidePrinterRows == sizeof kPrinterRows);

struct TitleRow {
  DWORD adwIds[4];  // ended by 0
  const char* pszSection;
  const char* pszKey;
};
const TitleRow kPageTitleTable[] = {
    {{100, 200}, "Property_1", "Prop_Basic"},
    {{101, 201}, "Property_2", "Prop_Layout"},
    {{102, 156, 207}, "Property_10", "Prop_Configure"},
    {{104, 190, 204}, "Property_4", "Prop_WatermarksForms"},
    {{105, 196, 205, 2531}, "Property_6", "Prop_Quality"},
    {{107, 157, 208}, "Property_11", "Prop_Settings"},
    {{109, 110, 202}, "Property_12", "Prop_Finisher"},
    {{112, 113, 203, 2288}, "Property_3", "Prop_CoverPage"},
    {{161}, "Property_13", "Prop_Initialize"},
    {{187, 206}, "Property_Other", "Prop_Other"},
    {{800}, "Property_MT1", "Prop_MyTab1"},
};

const TitleRow* FindTitleRow(DWORD dwId) {
  for (const TitleRow& row : kPageTitleTable)
    for (DWORD id : row.adwIds)
      if (id && id == dwId) return &row;
  return nullptr;
}

void AddRow(SheetPageTable* pTable, const PageRow& row) {
  if (pTable->dwCount >= SHEET_MAX_PAGES) return;
  SheetPage& page = pTable->Pages[pTable->dwCount++];
  page.dwTemplateId = row.dwTemplateId;
  page.pfnDlgProc = GetPageTrampoline(row.dwTemplateId);
}

// 2 for a connection to another machine's printer, 0 when the user may administer it, else 1.
BYTE ConnectionKind(LPCWSTR pszPrinterName) {
  HANDLE hPrinter = nullptr;
  if (OpenPrinterW(const_cast<LPWSTR>(pszPrinterName), &hPrinter, nullptr)) {
    BOOL bConnection = IsPrinterConnection(hPrinter);
    ClosePrinter(hPrinter);
    if (bConnection) return 2;
  }
  PRINTER_DEFAULTSW defaults{nullptr, nullptr, PRINTER_ACCESS_ADMINISTER};
  if (OpenPrinterW(const_cast<LPWSTR>(pszPrinterName), &hPrinter, &defaults)) {
    ClosePrinter(hPrinter);
    return 0;
  }
  return 1;
}

}  // namespace

const char* GetPageProcName(DWORD dwTemplateId) {
  if (dwTemplateId == kMyTabRow.dwTemplateId) return kMyTabRow.pszProc;
  for (const PageRow& row : kDocumentRows)
    if (row.dwTemplateId == dwTemplateId) return row.pszProc;
  for (const PageRow& row : kPrinterRows)
    if (row.dwTemplateId == dwTemplateId) return row.pszProc;
  for (const PageRow& row : kWidePrinterRows)
    if (row.dwTemplateId == dwTemplateId) return row.pszProc;
  return nullptr;
}

BOOL LoadPageTitles(SheetPage* pRows, DWORD dwCount) {
  WCHAR szPath[MAX_PATH];
  if (!BuildUicSiblingPath(u"ZEDQ_PRC.DLL", szPath, MAX_PATH)) return FALSE;
  HMODULE hPrc = LoadLibraryOrNull(szPath);
  if (!hPrc) return FALSE;
  auto pfn = reinterpret_cast<PFN_SetDispStringSingle>(GetProcAddress(hPrc, "SetDispStringSingle"));
  if (!pfn) {
    FreeLibrary(hPrc);
    return FALSE;
  }
  for (DWORD i = 0; i < dwCount; ++i) {
    const TitleRow* pRow = FindTitleRow(pRows[i].dwTemplateId);
    if (!pRow) continue;
    WCHAR szText[512] = {};
    if (pfn(GetUicInstance(), pRow->pszSection, pRow->pszKey, szText)) {
      szText[511] = 0;
      lstrcpynW(pRows[i].szTitle, szText, SHEET_PAGE_TITLE_LENGTH);
    }
  }
  FreeLibrary(hPrc);
  return TRUE;
}

void BuildPageTable(SheetContext* pContext, LPCWSTR pszPrinterName, DWORD dwKind) {
  SheetPageTable* pTable = &pContext->PageTable;
  pTable->dwCount = 0;
  if (dwKind <= SHEET_KIND_USER_DEFAULT) {
    BYTE byPolicy = 1;
    if (g_pUicCmnDevCap) {
      BYTE byKind = ConnectionKind(pszPrinterName);
      g_pUicCmnDevCap->Reserved8 = byKind;  // the connection-kind byte before the policy bytes
      ApplyMyTabSetting(g_pUicCmnDevCap, &pContext->Working.dev.DevOption);
      byPolicy = (&g_pUicCmnDevCap->MyTab_Open)[byKind];
    }
    g_MyTabShown = byPolicy != 0;
    g_MyTabOnly = byPolicy == 2;
    if (g_MyTabShown) AddRow(pTable, kMyTabRow);
    if (!g_MyTabOnly)
      for (const PageRow& row : kDocumentRows) AddRow(pTable, row);
  } else if (dwKind == SHEET_KIND_PRINTER) {
    const bool bWide = g_pUicCmnDevCap && g_pUicCmnDevCap->EncryptionKey;
    for (const PageRow& row : kPrinterRows) AddRow(pTable, bWide ? kWidePrinterRows[&row - kPrinterRows] : row);
  }
  LoadPageTitles(pTable->Pages, pTable->dwCount);
  for (DWORD i = 0; i < pTable->dwCount; ++i) pTable->Pages[i].dwFlags |= SHEET_PAGE_HELP;
  lstrcpynW(pTable->szHelpFile, u"ZEDQ_BAS.HLP", MAX_PATH);
  pTable->dwOptions = 0;
}

void InitSheetUiData(SheetContext* pContext, DWORD dwKind, BOOL bCreate) {
  SheetUiData* pUi = &pContext->UiData;
  SheetWorkArea* pArea = &pUi->WorkArea;
  if (!bCreate) {
    if (pArea->DevHeaderFooterBuffer) GlobalFree(pArea->DevHeaderFooterBuffer);
    if (pArea->DevOverlayListBuffer) GlobalFree(pArea->DevOverlayListBuffer);
    pArea->DevHeaderFooterBuffer = pArea->DevOverlayListBuffer = nullptr;
    pArea->DevHeaderFooterBufferSize = pArea->DevOverlayListBufferSize = 0;
    if (pArea->pDeviceOverlayTable) GlobalFree(pArea->pDeviceOverlayTable);
    pArea->pDeviceOverlayTable = nullptr;
    if (pArea->SheetDLNKCom && g_PrcEntries.DLNKCom_Delete) g_PrcEntries.DLNKCom_Delete(pArea->SheetDLNKCom);
    pArea->SheetDLNKCom = nullptr;
  }
  memset(&pUi->DefaultOemDev, 0, sizeof pUi->DefaultOemDev);
  memset(&pUi->OemDevSnapshot, 0, sizeof pUi->OemDevSnapshot);
  pUi->dwModeFlag = 0;
  pUi->dwChanged = 0;
  pUi->dwPrinterLevel = dwKind == SHEET_KIND_USER_DEFAULT || dwKind == SHEET_KIND_PRINTER;
  memset(pArea, 0, sizeof *pArea);
  pArea->MyTabShown = g_MyTabShown;
  pArea->MyTabOnly = g_MyTabOnly;
  if (!bCreate) return;
  auto pfnHeaderFooter = reinterpret_cast<PFN_DLNK_Sizeof>(GetPrcProc("DLNK_Sizeof_HeaderFooter"));
  if (pfnHeaderFooter) {
    DWORD cb = pfnHeaderFooter();
    pArea->DevHeaderFooterBuffer = cb ? GlobalAlloc(GPTR, cb) : nullptr;
    if (pArea->DevHeaderFooterBuffer) pArea->DevHeaderFooterBufferSize = cb;
  }
  auto pfnOverlays = reinterpret_cast<PFN_DLNK_Sizeof>(GetPrcProc("DLNK_Sizeof_OverlayList"));
  if (pfnOverlays) {
    DWORD cb = pfnOverlays();
    pArea->DevOverlayListBuffer = cb ? GlobalAlloc(GPTR, cb) : nullptr;
    if (pArea->DevOverlayListBuffer) pArea->DevOverlayListBufferSize = cb;
  }
  if (g_PrcEntries.DLNKCom_Create) pArea->SheetDLNKCom = g_PrcEntries.DLNKCom_Create();
}

BOOL SetPagesModule(SheetContext* pContext, HMODULE hModule) {
  if (!hModule) return FALSE;
  // Row 0 keeps the handle even when the sheet has no page, so that it is freed with the sheet.
  const DWORD dwRows = pContext->PageTable.dwCount ? pContext->PageTable.dwCount : 1;
  for (DWORD i = 0; i < dwRows && i < SHEET_MAX_PAGES; ++i) {
    pContext->PageTable.Pages[i].hModule = hModule;
    pContext->PageTable.Pages[i].dwFlags |= SHEET_PAGE_MODULE;
  }
  return TRUE;
}

HMODULE GetPagesModule(const SheetContext* pContext) {
  return pContext->PageTable.Pages[0].hModule;
}

BOOL ResolveHelpPath(SheetContext* pContext) {
  pContext->szHelpPath[0] = 0;
  WCHAR szPath[MAX_PATH] = {};
  if (pContext->PageTable.szHelpFile[0]) {
    DWORD cbNeeded = 0;
    if (!GetPrinterDriverDirectoryW(nullptr, nullptr, 1, reinterpret_cast<BYTE*>(szPath), sizeof szPath,
                                    &cbNeeded))
      return TRUE;
    int len = lstrlenW(szPath);
    if (len + 3 + lstrlenW(pContext->PageTable.szHelpFile) >= MAX_PATH) return TRUE;
    lstrcpynW(szPath + len, u"\\3\\", 4);
    lstrcpynW(szPath + len + 3, pContext->PageTable.szHelpFile, MAX_PATH - len - 3);
  } else {
    const std::vector<BYTE> block = zedq::FetchPrinterDriver(pContext->hPrinter, 3);
    if (block.empty()) return TRUE;
    const DRIVER_INFO_3W* pInfo = zedq::BlockRecord<DRIVER_INFO_3W>(block);
    if (pInfo && pInfo->pHelpFile) lstrcpynW(szPath, pInfo->pHelpFile, MAX_PATH);
  }
  lstrcpynW(pContext->szHelpPath, szPath, MAX_PATH);
  return TRUE;
}

BOOL IsExplorerPath(LPCWSTR pszPath) {
  WCHAR szExplorer[MAX_PATH + 16] = {};
  UINT cch = GetWindowsDirectoryW(szExplorer, MAX_PATH);
  if (!pszPath || !cch || cch >= MAX_PATH) return FALSE;
  lstrcpynW(szExplorer + cch, u"\\explorer.exe", 14);
  return lstrcmpiW(pszPath, szExplorer) == 0;
}

BOOL IsExplorerHost() {
  WCHAR szHost[MAX_PATH] = {};
  DWORD n = GetModuleFileNameW(nullptr, szHost, MAX_PATH);
  return n && n < MAX_PATH && IsExplorerPath(szHost);
}

SheetContext* BuildSheetContext(const DOCUMENTPROPERTYHEADER* pDocument,
                                const DEVICEPROPERTYHEADER* pDevice) {
  if (!pDocument && !pDevice) return nullptr;
  HANDLE hHeap = HeapCreate(0, sizeof(SheetContext), 0);
  if (!hHeap) return nullptr;
  SheetContext* pContext =
      PlaceSheetContext(HeapAlloc(hHeap, HEAP_ZERO_MEMORY, sizeof(SheetContext) + SHEET_CONTEXT_PLACEMENT));
  if (!pContext) {
    HeapDestroy(hHeap);
    return nullptr;
  }
  pContext->pSelf = pContext->pSelfTrailer = pContext;
  pContext->cbSize = sizeof(SheetContext);
  pContext->hContextHeap = hHeap;

  if (pDocument) {
    pContext->hPrinter = pDocument->hPrinter;
    if (pDocument->pszPrinterName)
      lstrcpynW(pContext->szPrinterName, pDocument->pszPrinterName, MAX_PATH);
    else if (pDocument->hPrinter)
      GetPrinterLevel1Name(pDocument->hPrinter, pContext->szPrinterName, MAX_PATH);
    DWORD fMode = pDocument->fMode;
    pContext->dwSheetKind = (fMode & DM_ADVANCED)       ? SHEET_KIND_ADVANCED
                            : (fMode & DM_USER_DEFAULT) ? SHEET_KIND_USER_DEFAULT
                                                        : SHEET_KIND_DOCUMENT;
    // The printing-preferences sheet Windows 2000's printer folder opens asks with the same buffer
    // in and out and no output size: it edits the user's default.
    if (pContext->dwSheetKind == SHEET_KIND_DOCUMENT && GetOsVersionCode() == 103 &&
        pDocument->pdmIn == pDocument->pdmOut && pDocument->cbOut == 0 && IsExplorerHost())
      pContext->dwSheetKind = SHEET_KIND_USER_DEFAULT;
    pContext->dwPermission = !(fMode & DM_NOPERMISSION);
    pContext->fMode = fMode;
  } else {
    pContext->hPrinter = pDevice->hPrinter;
    if (pDevice->pszPrinterName)
      lstrcpynW(pContext->szPrinterName, pDevice->pszPrinterName, MAX_PATH);
    else
      GetPrinterLevel1Name(pDevice->hPrinter, pContext->szPrinterName, MAX_PATH);
    pContext->dwSheetKind = SHEET_KIND_PRINTER;
    pContext->dwPermission = !(pDevice->Flags & DPS_NOPERMISSION);
  }
  pContext->wKind = pContext->dwSheetKind == SHEET_KIND_PRINTER ? SHEET_KIND_WORD_PRINTER : 0;

  const DEVMODEW* pCaller = pDocument ? pDocument->pdmIn : nullptr;
  LoadDevModeObject(&pContext->Working, sizeof(DevModeObject), pCaller, pContext->hPrinter,
                    pContext->szPrinterName, pCaller ? LDMO_MERGE | LDMO_WHOLE : LDMO_WHOLE);
  memcpy(&pContext->Reference, &pContext->Working, sizeof(DevModeObject));
  pContext->pWorking = &pContext->Working;
  pContext->pReference = &pContext->Reference;

  // The module-wide My Tab values pass from the page table into this sheet's work area; no other
  // build may run in between.
  EnterCriticalSection(&g_UicLock);
  BuildPageTable(pContext, pContext->szPrinterName, pContext->dwSheetKind);
  InitSheetUiData(pContext, pContext->dwSheetKind, TRUE);
  LeaveCriticalSection(&g_UicLock);
  if (pContext->PageTable.dwCount > SHEET_MAX_PAGES) pContext->PageTable.dwCount = SHEET_MAX_PAGES;
  if (!AllocItemTables(pContext)) {
    FreeSheetContext(pContext);
    return nullptr;
  }

  // The user's Excel job control, else the model's default with the user's key made ready.
  DWORD dwExcel = 0;
  const BOOL bUserValue = ReadExcelJobCtrl(g_pUicCmnDevCap, pContext->hPrinter, &dwExcel, g_szUicVendorName);
  pContext->UiData.WorkArea.ExcelJobCtrlOn = dwExcel;
  if (!bUserValue) EnsureUserPrinterKey(pContext->hPrinter, g_szUicVendorName);
  ResolveHelpPath(pContext);
  // One common-UI item and one page slot per page; an error in the item tables fails the sheet.
  for (DWORD i = 0; i < pContext->PageTable.dwCount; ++i) {
    AddPageItem(pContext, static_cast<BYTE>(100 + i));
    if (!ReportItemTableError(pContext)) {
      FreeSheetContext(pContext);
      return nullptr;
    }
    FillPageSlot(pContext, i);
  }
  pContext->dwItemState = SHEET_ITEM_STATE_COMPLETE;
  return pContext;
}

void FreeSheetContext(SheetContext* pContext) {
  if (!pContext) return;
  SheetWorkArea* pArea = &pContext->UiData.WorkArea;
  WipeSecret(pArea->DevLinkUserPassword, sizeof pArea->DevLinkUserPassword);
  WipeSecret(pArea->DevLinkUserRecord, sizeof pArea->DevLinkUserRecord);
  InitSheetUiData(pContext, pContext->dwSheetKind, FALSE);
  if (pContext->hItemHeap) HeapDestroy(pContext->hItemHeap);
  HeapDestroy(pContext->hContextHeap);
}

void EnsureUserPrinterKey(HANDLE hPrinter, LPCWSTR pszVendor) {
  WCHAR szPrinter[MAX_PATH] = {}, szDriver[MAX_PATH] = {};
  if (!GetPrinterLevel1Name(hPrinter, szPrinter, MAX_PATH)) return;
  const std::vector<BYTE> block = zedq::FetchPrinterDriver(hPrinter, 1);
  if (block.empty()) return;
  if (const DRIVER_INFO_1W* pInfo = zedq::BlockRecord<DRIVER_INFO_1W>(block))
    lstrcpynW(szDriver, pInfo->pName, MAX_PATH);
  WCHAR szKey[3 * MAX_PATH + 16];
  if (!BuildPrinterUserKeyPath(pszVendor, szPrinter, szDriver, szKey, 3 * MAX_PATH + 16)) return;
  HKEY hKey = nullptr;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, szKey, 0, nullptr, 0, KEY_READ | KEY_WRITE, nullptr, &hKey,
                      nullptr) != ERROR_SUCCESS)
    return;
  DWORD dwValue = 0, cb = sizeof dwValue;
  RegQueryValueExW(hKey, u"ExcelJobCtrl", nullptr, nullptr, reinterpret_cast<BYTE*>(&dwValue), &cb);
  RegCloseKey(hKey);
}
