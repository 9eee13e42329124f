// Resetting the settings records to the model's defaults.
#include "settings/devmodereset.h"

#include <winnls.h>

#include "modeldata/versions.h"
#include "settings/defaults.h"
#include "settings/oemdev.h"
#include "settings/oemdevcore.h"
#include "settings/papergeometry.h"
#include "startpass.h"
#include "startup.h"

BOOL IsUSMeasure() {
  WCHAR szMeasure[4] = {};
  return GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_IMEASURE, szMeasure, 4) > 0 && szMeasure[0] == u'1';
}

LONG ApplyLocalePaperDefault(const CMNDCDATA* pCmn, ModelDataFile* pFile, OEMDEV* r) {
  if (!r) return 0;
  // 1. The paper of the locale; without one the paper fields stay as they are.
  CHAR szKey[OPTION_KEYWORD_SIZE];
  GetLocaleDefaultPaperKeyFor(pCmn, pFile, szKey, sizeof szKey);
  if (szKey[0]) ApplyPaperDefault(pFile, pCmn, szKey, r);
  // 2. The user-defined sizes follow the paper.
  const bool thousandths = pCmn && pCmn->nPaperSizeFigure;
  r->sizInUserDefPaperMM = r->sizPaper;
  r->sizOutUserDefPaperMM = r->sizPaper;
  SIZE32 inch = {
      thousandths ? TenthMmToThousandthInch(r->sizPaper.cx) : TenthMmToHundredthInch(r->sizPaper.cx),
      thousandths ? TenthMmToThousandthInch(r->sizPaper.cy) : TenthMmToHundredthInch(r->sizPaper.cy)};
  r->sizInUserDefPaperIN = inch;
  r->sizOutUserDefPaperIN = inch;
  // 3. The units the user measures in.
  const BYTE byUnit = IsUSMeasure() ? 1 : 0;
  r->byUnitInUserDefPaper = byUnit;
  r->byUnitOutUserDefPaper = byUnit;
  r->byBindingUnit = byUnit;
  r->byImageShiftUnit = byUnit;
  return r->nPaperSize;
}

void RefreshDefaultPaper() {
  OEMDEV* pDefault = GetDefaultOemDev();
  if (!pDefault) return;
  WCHAR szPath[MAX_PATH];
  ModelDataFile* pFile = nullptr;
  if (BuildModuleSiblingPath(GetModuleInst(), u"ZEDQ_DEV.VDF", szPath, MAX_PATH))
    pFile = OpenModelFile(szPath);
  ApplyLocalePaperDefault(g_pCmnDevCap, pFile, pDefault);
  if (pFile) CloseModelFile(pFile);
  SetOemDevChecksum(pDefault);
}
