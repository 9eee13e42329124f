#include "settings/sheetdefaults.h"

#include "modeldata/modelfile.h"
#include "modeldata/versions.h"
#include "settings/devmodereset.h"
#include "settings/oemdevcore.h"
#include "sheetcontext/sheetaccess.h"
#include "startpass.h"
#include "startup.h"

namespace {

struct LocalePaper {
  const CMNDCDATA* pCmn;
  ModelDataFile* pFile;
};

// The process default takes the locale's paper before a sheet copies it.
void ApplyLocalePaper(void* pContext) {
  const LocalePaper* p = static_cast<const LocalePaper*>(pContext);
  OEMDEV* pProcessDefault = GetDefaultOemDev();
  ApplyLocalePaperDefault(p->pCmn, p->pFile, pProcessDefault);
  SetOemDevChecksum(pProcessDefault);
}

}  // namespace

OEMDEV* GetSheetDefaultOemDev(const CMNDCDATA* pCmn, LPPROPSHEETPAGEW pPage, ModelDataFile* pFile) {
  if (!GetSheetWorkArea(pPage)) return nullptr;
  LocalePaper context{pCmn, pFile};
  return GetSheetDefaultOemDevFrom(pPage, GetDefaultOemDev(), ApplyLocalePaper, &context);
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
