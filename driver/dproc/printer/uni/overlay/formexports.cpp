// The overlay form export of ZEDQ_PRC: the printer-interface module calls it by name at the start
// of every document and cancels the job on 0.
#include <windows.h>

#include "overlay/blankratio.h"
#include "overlay/checkformfile.h"
#include "overlay/formfiledlg.h"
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

}  // namespace overlay_exports
