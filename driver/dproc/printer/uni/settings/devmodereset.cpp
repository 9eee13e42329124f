// Resetting the settings records to the model's defaults.
#include "settings/devmodereset.h"

#include "modeldata/versions.h"
#include "settings/defaults.h"
#include "settings/oemdev.h"
#include "settings/oemdevcore.h"
#include "settings/papergeometry.h"
#include "startpass.h"
#include "startup.h"

void ApplyLocalePaperDefault(const CMNDCDATA* pCmn, ModelDataFile* pFile, OEMDEV* r) {
  if (!r) return;
  CHAR szKey[OPTION_KEYWORD_SIZE];
  GetLocaleDefaultPaperKeyFor(pCmn, pFile, szKey, sizeof szKey);
  if (!ApplyPaperDefault(pFile, pCmn, szKey, r)) return;
  bool thousandths = pCmn && pCmn->nPaperSizeFigure;
  r->sizInUserDefPaperMM = r->sizPaper;
  r->sizOutUserDefPaperMM = r->sizPaper;
  SIZE32 inch = {
      thousandths ? TenthMmToThousandthInchRounded(r->sizPaper.cx) : TenthMmToHundredthInch(r->sizPaper.cx),
      thousandths ? TenthMmToThousandthInchRounded(r->sizPaper.cy) : TenthMmToHundredthInch(r->sizPaper.cy)};
  r->sizInUserDefPaperIN = inch;
  r->sizOutUserDefPaperIN = inch;
  r->byUnitInUserDefPaper = 0;
  r->byUnitOutUserDefPaper = 0;
}

void RefreshDefaultPaper() {
  OEMDEV* pDefault = GetDefaultOemDev();
  if (!pDefault) return;
  WCHAR szPath[MAX_PATH];
  ModelDataFile* pFile = nullptr;
  if (BuildModuleSiblingPath(GetModuleInst(), u"ZEDQ_DEV.VDF", szPath, MAX_PATH)) pFile = OpenModelFile(szPath);
  ApplyLocalePaperDefault(g_pCmnDevCap, pFile, pDefault);
  if (pFile) CloseModelFile(pFile);
  SetOemDevChecksum(pDefault);
}
