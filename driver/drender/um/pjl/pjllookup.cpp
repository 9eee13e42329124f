// Lookups of the start-job entries over the job settings and the model's option lists.
#include "pjl/pjllookup.h"

#include <cstdlib>
#include <cstring>

#include "modeldata/cmndcdata.h"
#include "modeldata/optionrows.h"
#include "settings/oemdev.h"
#include "settings/papergeometry.h"

namespace {

// Option lists end at their first row with an empty keyword; the bound only guards a list that
// lacks its end row.
constexpr int kMaxRows = 4096;

template <typename Row>
const Row* rowAt(const void* list, SHORT index) {
  if (!list || index < 0) return nullptr;
  const Row* rows = static_cast<const Row*>(list);
  for (int i = 0; i <= index && i < kMaxRows; ++i) {
    if (!rows[i].head.szKeyword[0]) return nullptr;
    if (i == index) return &rows[i];
  }
  return nullptr;
}

template <typename Row, typename Value>
BOOL findRow(const void* list, Value value, SHORT* pnRow) {
  if (!list) return FALSE;
  const Row* rows = static_cast<const Row*>(list);
  for (int i = 0; i < kMaxRows && rows[i].head.szKeyword[0]; ++i) {
    if (rows[i].head.nValue == value) {
      *pnRow = static_cast<SHORT>(i);
      return TRUE;
    }
  }
  return FALSE;
}

// The record of the job's paper source: PTInfoAuto for the automatic tray, else the first
// PTInfoEach entry for that source; null when none describes it.
const TRAYINFO* sourceRecord(SHORT nSourceId, const OEMDEV* pOemDev, LONG nAutoSourceId) {
  if (!pOemDev) return nullptr;
  LONG t = nSourceId == PJL_JOB_SOURCE ? pOemDev->nDefaultSource : nSourceId;
  if (t == nAutoSourceId) return &pOemDev->PTInfoAuto;
  for (int i = 0; i < OEMDEV_TRAY_COUNT; ++i) {
    if (pOemDev->PTInfoEach[i].nValue == t) return &pOemDev->PTInfoEach[i];
  }
  return nullptr;
}

}  // namespace

BYTE ResolveAutoBinding(const CMNDCDATA* pCaps, SHORT nPaperCode, BYTE nOrientation, const OEMDEV* pOemDev) {
  if (!pOemDev) return PJL_LEFT_BINDING;
  BYTE o = nOrientation;
  if (pOemDev->bLayout) o = o == 1 ? 2 : 1;  // a two-in-one layout turns the sheet
  return static_cast<BYTE>(GetAutoBindingEdge(pCaps, nPaperCode, o, pOemDev));
}

BOOL PaperAllowsPrintPosition(const CMNDCDATA* pCaps, WORD nPaperCode, WORD nOutPaperCode) {
  LONG c = static_cast<WORD>(ResolveOutPaperSize(pCaps, nPaperCode, nOutPaperCode));
  if (c == PAPER_USER || IsCustomOrFormCode(c)) return TRUE;
  const PaperSizeEntry* row = FindPaperSizeRow(pCaps, c);
  return row ? (row->lPrintPosition ? TRUE : FALSE) : TRUE;
}

WORD GetTrayMediaWeight(SHORT nSourceId, const OEMDEV* pOemDev, LONG nAutoSourceId) {
  const TRAYINFO* t = sourceRecord(nSourceId, pOemDev, nAutoSourceId);
  return t ? static_cast<WORD>(t->nPaperWeight) : 0;
}

WORD GetTrayMediaColor(SHORT nSourceId, const OEMDEV* pOemDev, LONG nAutoSourceId) {
  const TRAYINFO* t = sourceRecord(nSourceId, pOemDev, nAutoSourceId);
  return t ? static_cast<WORD>(t->nPaperColor) : 0;
}

BYTE GetTrayPrePunched(SHORT nSourceId, const OEMDEV* pOemDev, LONG nAutoSourceId) {
  const TRAYINFO* t = sourceRecord(nSourceId, pOemDev, nAutoSourceId);
  return t ? t->nPaperPrePunched : 0;
}

BOOL FindJobMediaTypeRow(const CMNDCDATA* pCaps, const OEMDEV* pOemDev, LONG nAutoSourceId, SHORT* pnRow) {
  if (!pnRow) return FALSE;
  *pnRow = 0;
  if (!pCaps || !pOemDev) return FALSE;
  LONG mediaType = pOemDev->nMediaType;
  if (pCaps->MediaTypeDetail) {
    const TRAYINFO* t = sourceRecord(PJL_JOB_SOURCE, pOemDev, nAutoSourceId);
    if (!t) return FALSE;
    mediaType = t->nPaperType2;
  }
  return findRow<OptionTextEntry>(pCaps->pMediaType, mediaType, pnRow);
}

BOOL FindResolutionRow(const CMNDCDATA* pCaps, const OEMDEV* pOemDev, SHORT* pnRow) {
  if (!pnRow) return FALSE;
  *pnRow = 0;
  if (!pCaps || !pOemDev) return FALSE;
  return findRow<ResolutionEntry>(pCaps->pResolution, static_cast<LONG>(pOemDev->byResolution), pnRow);
}

LPCSTR MediaTypeKeyword(const CMNDCDATA* pCaps, SHORT nRow) {
  const OptionTextEntry* row = pCaps ? rowAt<OptionTextEntry>(pCaps->pMediaType, nRow) : nullptr;
  return row ? row->head.szKeyword : nullptr;
}

LPCSTR ResolutionKeyword(const CMNDCDATA* pCaps, SHORT nRow) {
  const ResolutionEntry* row = pCaps ? rowAt<ResolutionEntry>(pCaps->pResolution, nRow) : nullptr;
  return row ? row->head.szKeyword : nullptr;
}
