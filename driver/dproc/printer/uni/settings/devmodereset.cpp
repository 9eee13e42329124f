// Resetting the settings records to the model's defaults.
#include "settings/devmodereset.h"

#include <winnls.h>

#include <atomic>
#include <cstring>

#include "modeldata/cmndcdata.h"
#include "modeldata/optionrows.h"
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

namespace {
std::atomic<LONG> g_lDefaultPaperId{0};
}  // namespace

LONG GetDefaultPaperId() {
  return g_lDefaultPaperId.load();
}

LONG ApplyLocalePaperDefault(const CMNDCDATA* pCmn, ModelDataFile* pFile, OEMDEV* r) {
  if (!r) return 0;
  // 1. The paper of the locale; without one the paper fields stay as they are.
  // The paper row is the model's own (the loaded PaperSize rows, keyword compared exactly), so a
  // process without its model file still takes the locale's paper.
  CHAR szKey[OPTION_KEYWORD_SIZE];
  GetLocaleDefaultPaperKeyFor(pCmn, pFile, szKey, sizeof szKey);
  const auto* row = pCmn && szKey[0] ? static_cast<const PaperSizeEntry*>(pCmn->pPaperSize) : nullptr;
  for (; row && row->szKeyword[0]; ++row) {
    if (strncmp(row->szKeyword, szKey, OPTION_KEYWORD_SIZE) != 0) continue;
    r->nPaperSize = static_cast<SHORT>(row->nPaperId);
    r->sizPaper = {static_cast<SHORT>(row->lWidth), static_cast<SHORT>(row->lLength)};
    r->rcMargin = {static_cast<SHORT>(row->alMargin[0]), static_cast<SHORT>(row->alMargin[1]),
                   static_cast<SHORT>(row->alMargin[2]), static_cast<SHORT>(row->alMargin[3])};
    break;
  }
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
  // 4. The paper, found or kept, is the process's default paper.
  g_lDefaultPaperId.store(r->nPaperSize);
  return r->nPaperSize;
}

void RefreshDefaultPaperFrom(ModelDataFile* pFile) {
  OEMDEV* pDefault = GetDefaultOemDev();
  if (!pDefault) return;
  ApplyLocalePaperDefault(g_pCmnDevCap, pFile, pDefault);
  SetOemDevChecksum(pDefault);
}
