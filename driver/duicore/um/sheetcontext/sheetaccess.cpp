// Accessors of the sheet state for ZEDQ_PRC: each takes the sheet page and tolerates a NULL page,
// context or working object.
#include "sheetcontext/sheetaccess.h"

#include "settings/devcaps.h"

#include <cstring>

namespace {

// The fallback page and its zero-filled context block, handed out to drawing and measuring
// handlers that run before WM_INITDIALOG stored the page.
PROPSHEETPAGEW g_FallbackPage;
alignas(8) BYTE g_FallbackContext[sizeof(SheetContext)];

SheetContext* ContextOf(LPPROPSHEETPAGEW pPage) {
  return pPage ? reinterpret_cast<SheetContext*>(pPage->lParam) : nullptr;
}

DevModeObject* WorkingOf(LPPROPSHEETPAGEW pPage) {
  SheetContext* pContext = ContextOf(pPage);
  return pContext ? pContext->pWorking : nullptr;
}

}  // namespace

LPPROPSHEETPAGEW GetDlgSheetPage(HWND hDlg) {
  LONG_PTR stored = hDlg ? GetWindowLongPtrW(hDlg, DWLP_USER) : 0;
  if (stored) return reinterpret_cast<LPPROPSHEETPAGEW>(stored);
  memset(&g_FallbackPage, 0, sizeof g_FallbackPage);
  g_FallbackPage.lParam = reinterpret_cast<LPARAM>(g_FallbackContext);
  return &g_FallbackPage;
}

BOOL IsUICoreSheet(LPPROPSHEETPAGEW pPage) {
  return pPage != nullptr;
}

BYTE GetSheetKind(LPPROPSHEETPAGEW pPage) {
  SheetContext* pContext = ContextOf(pPage);
  return pContext ? BYTE(pContext->wKind >> 8) : 0;
}

INT IsDeviceSheet(LPPROPSHEETPAGEW pPage) {
  return GetSheetKind(pPage);
}

BOOL IsAppDocumentSheet(LPPROPSHEETPAGEW pPage) {
  SheetContext* pContext = ContextOf(pPage);
  return pContext &&
         (pContext->dwSheetKind == SHEET_KIND_DOCUMENT || pContext->dwSheetKind == SHEET_KIND_ADVANCED);
}

OEMDEV* GetSheetOemDev(LPPROPSHEETPAGEW pPage) {
  DevModeObject* pObject = WorkingOf(pPage);
  return pObject ? &pObject->oem : nullptr;
}

DEVMODEW* GetSheetPublicDM(LPPROPSHEETPAGEW pPage) {
  DevModeObject* pObject = WorkingOf(pPage);
  return pObject ? &pObject->dm : nullptr;
}

DEVOPTION* GetSheetDevOption(LPPROPSHEETPAGEW pPage) {
  DevModeObject* pObject = WorkingOf(pPage);
  return pObject ? &pObject->dev.DevOption : nullptr;
}

CHAR* GetSheetUserNameBuf(LPPROPSHEETPAGEW pPage) {
  DevModeObject* pObject = WorkingOf(pPage);
  return pObject ? reinterpret_cast<CHAR*>(pObject->dev.abyReserved1636) : nullptr;
}

HANDLE GetSheetPrinter(LPPROPSHEETPAGEW pPage) {
  SheetContext* pContext = ContextOf(pPage);
  return pContext ? pContext->hPrinter : INVALID_HANDLE_VALUE;
}

LPCWSTR GetSheetPrinterName(LPPROPSHEETPAGEW pPage) {
  SheetContext* pContext = ContextOf(pPage);
  return pContext ? pContext->szPrinterName : nullptr;
}

BOOL CanEditDocSettings(LPPROPSHEETPAGEW pPage) {
  SheetContext* pContext = ContextOf(pPage);
  return pContext ? BOOL(pContext->dwPermission) : FALSE;
}

BOOL CanEditDevSettings(LPPROPSHEETPAGEW pPage) {
  return CanEditDocSettings(pPage);
}

SheetWorkArea* GetSheetWorkArea(LPPROPSHEETPAGEW pPage) {
  SheetContext* pContext = ContextOf(pPage);
  return pContext ? &pContext->UiData.WorkArea : nullptr;
}

OEMDEV* GetSheetOemDevSnapshot(LPPROPSHEETPAGEW pPage) {
  SheetContext* pContext = ContextOf(pPage);
  return pContext ? &pContext->UiData.OemDevSnapshot : nullptr;
}

void SetSheetChanged(LPPROPSHEETPAGEW pPage) {
  SheetContext* pContext = ContextOf(pPage);
  if (pContext) pContext->UiData.dwChanged = 1;
}

BidiResultBlock* GetSheetBidiResult(LPPROPSHEETPAGEW pPage) {
  SheetContext* pContext = ContextOf(pPage);
  return pContext ? &pContext->UiData.BidiResult : nullptr;
}

OEMDEV* GetSheetPreviewOemDev(LPPROPSHEETPAGEW pPage) {
  SheetContext* pContext = ContextOf(pPage);
  return pContext ? &pContext->PreviewOemDev : nullptr;
}

void SetSheetSubDialogOpen(LPPROPSHEETPAGEW pPage, DWORD dwOpen) {
  SheetContext* pContext = ContextOf(pPage);
  if (!pContext) return;
  pContext->dwSubDialogOpen = dwOpen;
  if (dwOpen) FreezeSheetPreviewOemDev(pPage);
}

DWORD IsSheetSubDialogOpen(LPPROPSHEETPAGEW pPage) {
  SheetContext* pContext = ContextOf(pPage);
  return pContext ? pContext->dwSubDialogOpen : 0;
}

void FreezeSheetPreviewOemDev(LPPROPSHEETPAGEW pPage) {
  OEMDEV* pWorking = GetSheetOemDev(pPage);
  OEMDEV* pPreview = GetSheetPreviewOemDev(pPage);
  if (pWorking && pPreview) memcpy(pPreview, pWorking, sizeof *pPreview);
}

DEVOPTION* GetSheetDefaultDevOptionFrom(LPPROPSHEETPAGEW pPage, const DEVOPTION* pModelDefault) {
  SheetContext* pContext = ContextOf(pPage);
  if (!pContext) return nullptr;
  DEVOPTION* pOut = &pContext->UiData.DefaultDevOption;
  BYTE stored[DEVOPTION_SIZE];
  DWORD dwType = 0, cbRead = 0;
  if (pContext->hPrinter &&
      GetPrinterDataW(pContext->hPrinter, const_cast<LPWSTR>(u"DefaultDevOption"), &dwType, stored,
                      sizeof stored, &cbRead) == ERROR_SUCCESS &&
      cbRead == DEVOPTION_SIZE)
    memcpy(pOut, stored, DEVOPTION_SIZE);
  else if (pModelDefault)
    memcpy(pOut, pModelDefault, DEVOPTION_SIZE);
  return pOut;
}

OEMDEV* GetSheetDefaultOemDevFrom(LPPROPSHEETPAGEW pPage, const OEMDEV* pProcessDefault,
                                  void (*pfnPrepare)(void*), void* pPrepareContext) {
  SheetContext* pContext = ContextOf(pPage);
  if (!pContext) return nullptr;
  OEMDEV* pOut = &pContext->UiData.DefaultOemDev;
  DWORD dwType = 0, cbRead = 0;
  BYTE* pStored = static_cast<BYTE*>(GlobalAlloc(GPTR, OEMDEV_SIZE + 1));
  BOOL bStored = pStored && pContext->hPrinter &&
                 GetPrinterDataW(pContext->hPrinter, const_cast<LPWSTR>(u"DefaultOEMDEV"), &dwType, pStored,
                                 OEMDEV_SIZE + 1, &cbRead) == ERROR_SUCCESS &&
                 cbRead == OEMDEV_SIZE;
  if (bStored) {
    memcpy(pOut, pStored, OEMDEV_SIZE);
  } else if (pProcessDefault) {
    if (pfnPrepare) pfnPrepare(pPrepareContext);
    memcpy(pOut, pProcessDefault, OEMDEV_SIZE);
    ForceMonoSettings(pOut, pContext->hPrinter, nullptr);
  }
  if (pStored) GlobalFree(pStored);
  return pOut;
}
