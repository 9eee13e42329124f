#include "settings/sheetdefaults.h"

#include <winspool.h>

#include "modeldata/modelfile.h"
#include "modeldata/versions.h"
#include "settings/devmodereset.h"
#include "settings/oemdevcore.h"
#include "sheetcontext/sheetaccess.h"
#include "startpass.h"
#include "startup.h"

namespace {

// True when the printer holds a default record of exactly the record's size.
bool HasStoredDefault(HANDLE hPrinter) {
  if (!hPrinter || hPrinter == INVALID_HANDLE_VALUE) return false;
  DWORD dwType = 0, cbNeeded = 0;
  BYTE probe = 0;
  DWORD rc = GetPrinterDataW(hPrinter, const_cast<LPWSTR>(u"DefaultOEMDEV"), &dwType, &probe, 0, &cbNeeded);
  return (rc == ERROR_MORE_DATA || rc == ERROR_SUCCESS) && cbNeeded == OEMDEV_SIZE;
}

}  // namespace

OEMDEV* GetSheetDefaultOemDev(const CMNDCDATA* pCmn, LPPROPSHEETPAGEW pPage, ModelDataFile* pFile) {
  if (!GetSheetWorkArea(pPage)) return nullptr;
  OEMDEV* pProcessDefault = GetDefaultOemDev();
  if (pProcessDefault && !HasStoredDefault(GetSheetPrinter(pPage))) {
    ApplyLocalePaperDefault(pCmn, pFile, pProcessDefault);
    SetOemDevChecksum(pProcessDefault);
  }
  return GetSheetDefaultOemDevFrom(pPage, pProcessDefault);
}

OEMDEV* LoadSheetDefaultOemDev(LPPROPSHEETPAGEW pPage) {
  WCHAR szPath[MAX_PATH];
  ModelDataFile* pFile = nullptr;
  if (BuildModuleSiblingPath(GetModuleInst(), u"ZEDQ_DEV.VDF", szPath, MAX_PATH)) pFile = OpenModelFile(szPath);
  OEMDEV* pResult = GetSheetDefaultOemDev(g_pCmnDevCap, pPage, pFile);
  if (pFile) CloseModelFile(pFile);
  return pResult;
}

DEVOPTION* GetSheetDefaultDevOption(LPPROPSHEETPAGEW pPage) {
  return GetSheetDefaultDevOptionFrom(pPage, GetDefaultDevOption());
}
