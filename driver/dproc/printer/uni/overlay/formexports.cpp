// The overlay, blank-page and watermark exports of ZEDQ_PRC that the printer-interface module calls
// by name while a document prints.
#include <windows.h>

#include <type_traits>

#include "overlay/blankratio.h"
#include "overlay/checkformfile.h"
#include "overlay/formfiledlg.h"
#include "overlay/overlayexporttypes.h"
#include "overlay/wmstore.h"
#include "zedq/export.h"

namespace overlay_exports {

ZEDQ_EXPORT BOOL WINAPI CheckFormFile(HANDLE hPrinter, OEMDEV* pOemDev, DEVOPTION* pDevOption) {
  return CheckFormFileImpl(hPrinter, pOemDev, pDevOption);
}

// The blank-page question at the end of a document: 7 (IDNO) cancels the job.
ZEDQ_EXPORT INT_PTR WINAPI Popup_ChkBlankRatioDlg(BlankRatioDlgContext* pContext) {
  return PopupChkBlankRatioDlg(pContext);
}

// Where a new overlay form file is written, or which one is imported: nonzero when the user chose
// a file, 0 when cancelled (the recording job is then cancelled).
ZEDQ_EXPORT BOOL WINAPI GetFormFileName(FormFileNameRequest* pRequest) {
  return GetFormFileNameImpl(pRequest);
}

// The built-in watermarks, installed into the printer's shared list when a printer is set up.
ZEDQ_EXPORT BOOL WINAPI Prc_RegDefWMarkW(LPCWSTR pszPrinterName) {
  return RegDefWMark(pszPrinterName);
}

ZEDQ_EXPORT BOOL WINAPI Prc_RegDefWMarkA(LPCSTR pszPrinterName) {
  if (!pszPrinterName) return FALSE;
  WCHAR name[MAX_PATH] = {};
  if (!MultiByteToWideChar(CP_ACP, 0, pszPrinterName, -1, name, MAX_PATH)) return FALSE;
  return RegDefWMark(name);
}

// The watermark stores as the printer-interface module reads them at print time to find the job's
// current watermark. The lists belong to the caller (freed with LocalFree or GlobalFree).
ZEDQ_EXPORT DWORD WINAPI LoadSharedWatermarks(HANDLE hPrinter, WatermarkRecord** ppList) {
  return ::LoadSharedWatermarks(hPrinter, ppList);
}

ZEDQ_EXPORT DWORD WINAPI LoadPersonalWatermarks(LPCWSTR pszVendor, LPCWSTR pszPrinter, LPCWSTR pszDriver,
                                                WatermarkRecord** ppList) {
  return ::LoadPersonalWatermarks(pszVendor, pszPrinter, pszDriver, ppList);
}

ZEDQ_EXPORT DWORD WINAPI LoadWatermarkOrder(LPCWSTR pszVendor, LPCWSTR pszPrinter, LPCWSTR pszDriver,
                                            DWORD dwSharedCount, const WatermarkRecord* pShared,
                                            DWORD dwPersonalCount, const WatermarkRecord* pPersonal,
                                            WatermarkOrderEntry** ppOrder) {
  return ::LoadWatermarkOrder(pszVendor, pszPrinter, pszDriver, dwSharedCount, pShared, dwPersonalCount,
                              pPersonal, ppOrder);
}

ZEDQ_EXPORT BOOL WINAPI IsSameWatermark(const WatermarkOrderEntry* pEntry, const WatermarkRecord* pRecord) {
  return ::IsSameWatermark(pEntry, pRecord);
}

// ZEDQ_UIC calls these exports through the types of overlay/overlayexporttypes.h.
static_assert(std::is_same_v<decltype(&CheckFormFile), PFN_CheckFormFile>);
static_assert(std::is_same_v<decltype(&Popup_ChkBlankRatioDlg), PFN_Popup_ChkBlankRatioDlg>);
static_assert(std::is_same_v<decltype(&GetFormFileName), PFN_GetFormFileName>);
static_assert(std::is_same_v<decltype(&LoadSharedWatermarks), PFN_LoadSharedWatermarks>);
static_assert(std::is_same_v<decltype(&LoadPersonalWatermarks), PFN_LoadPersonalWatermarks>);
static_assert(std::is_same_v<decltype(&LoadWatermarkOrder), PFN_LoadWatermarkOrder>);
static_assert(std::is_same_v<decltype(&IsSameWatermark), PFN_IsSameWatermark>);

}  // namespace overlay_exports
