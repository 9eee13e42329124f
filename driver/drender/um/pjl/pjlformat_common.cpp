// What the value formatter families share: the formatter table, the value copy of texts and
// numbers, the model's option lists with their job-header texts, the paper-source table and the
// job's binding side.
#include <cstdio>
#include <cstring>
#include <vector>

#include "modeldata/capability.h"
#include "modeldata/cmndcdata.h"
#include "modeldata/optionrows.h"
#include "pjl/pjlformat.h"
#include "pjl/pjllookup.h"
#include "settings/oemdev.h"
#include "settings/papergeometry.h"

namespace {

// Option lists end at their first row with an empty keyword; the bound only guards a list that
// lacks its end row.
constexpr int kMaxRows = 4096;

template <typename Row>
BOOL findText(const void* list, LONG id, CHAR* out) {
  const Row* rows = static_cast<const Row*>(list);
  for (int i = 0; i < kMaxRows && rows[i].head.szKeyword[0]; ++i) {
    if (rows[i].head.nValue == id) {
      size_t n = strnlen(rows[i].szJobText, OPTION_JOB_TEXT_SIZE);
      std::memcpy(out, rows[i].szJobText, n);
      out[n] = 0;
      return TRUE;
    }
  }
  return FALSE;
}

}  // namespace

const PjlFormatterRow* PjlValueFormatterTable() {
  static const std::vector<PjlFormatterRow> table = [] {
    std::vector<PjlFormatterRow> rows;
    for (const PjlFormatterRow* family : {g_PjlJobFormatters, g_PjlPaperFormatters, g_PjlFinishFormatters,
                                          g_PjlMarkFormatters, g_PjlCopyProtectFormatters, g_PjlPageFormatters,
                                          g_PjlInputFormatters})
      for (const PjlFormatterRow* r = family; r->pszName; ++r) rows.push_back(*r);
    rows.push_back({nullptr, nullptr, 0});
    return rows;
  }();
  return table.data();
}

const PjlFormatContext* PjlContextOf(const PjlJob* pJob) {
  return pJob ? pJob->pValues : nullptr;
}

INT PjlPutText(LPCSTR pszText, INT bUtf8, CHAR* pOut, INT nLimit, BOOL bModelText) {
  return CopyPjlValue(pszText, bUtf8, pOut, nLimit, bModelText);
}

INT PjlPutNumber(LONG nValue, INT bUtf8, CHAR* pOut, INT nLimit) {
  CHAR text[16];
  std::snprintf(text, sizeof text, "%ld", static_cast<long>(nValue));
  return CopyPjlValue(text, bUtf8, pOut, nLimit, FALSE);
}

size_t PjlWideLength(const WCHAR* pszText, size_t nMax) {
  size_t n = 0;
  while (pszText && n < nMax && pszText[n]) ++n;
  return n;
}

INT PjlPutWide(const WCHAR* pszText, size_t nChars, INT bUtf8, CHAR* pOut, INT nLimit) {
  if (!pOut || nLimit <= 0) return 1;
  size_t n = 0;
  while (pszText && n < nChars && pszText[n]) ++n;
  if (n == 0) return 1;
  return bUtf8 ? PjlWideToUtf8(pszText, static_cast<INT>(n), pOut, nLimit)
               : PjlWideToCodePage(pszText, static_cast<INT>(n), pOut, nLimit, CP_ACP);
}

BOOL PjlListText(const CMNDCDATA* pCaps, PjlOptionList nList, LONG nId, CHAR* pszOut, BOOL* pbHasList) {
  pszOut[0] = 0;
  const void* list = nullptr;
  if (pCaps) {
    switch (nList) {
      case PJL_LIST_INTRAY: list = pCaps->pInTray; break;
      case PJL_LIST_MEDIATYPE: list = pCaps->pMediaType; break;
      case PJL_LIST_MEDIAWEIGHT: list = pCaps->pMediaWeight; break;
      case PJL_LIST_MEDIACOLOR: list = pCaps->pMediaColor; break;
      case PJL_LIST_OUTPUTTRAY: list = pCaps->pOutputTray; break;
      case PJL_LIST_PAPERARRANGEMENT: list = pCaps->pPaperArrangement; break;
    }
  }
  if (pbHasList) *pbHasList = list != nullptr;
  if (!list) return FALSE;
  switch (nList) {
    case PJL_LIST_INTRAY:
      return findText<InTrayEntry>(list, nId, pszOut);
    case PJL_LIST_MEDIATYPE:
    case PJL_LIST_MEDIACOLOR:
      return findText<OptionTextEntry>(list, nId, pszOut);
    case PJL_LIST_MEDIAWEIGHT:
      return findText<MediaWeightEntry>(list, nId, pszOut);
    // Every row of the output tray list counts, also those after the automatic tray's row of id 0.
    case PJL_LIST_OUTPUTTRAY:
      return findText<OptionLongTextEntry>(list, nId, pszOut);
    case PJL_LIST_PAPERARRANGEMENT:
      return findText<OptionLongTextEntry>(list, nId, pszOut);
  }
  return FALSE;
}

const TrayKeywordRow* PjlTrayRow(const TrayKeywordRow* pTrays, LONG nSourceId) {
  for (int i = 0; pTrays && i < 64 && pTrays[i].szKeyword[0]; ++i)
    if (pTrays[i].nTrayId == nSourceId) return &pTrays[i];
  return nullptr;
}

LONG PjlAutoSourceId(const TrayKeywordRow* pTrays) {
  return pTrays && pTrays[0].szKeyword[0] ? pTrays[0].nTrayId : -1;
}

LONG PjlTraySourceId(const TrayKeywordRow* pTrays, LPCSTR pszKeyword) {
  for (int i = 0; pTrays && i < 64 && pTrays[i].szKeyword[0]; ++i)
    if (std::strcmp(pTrays[i].szKeyword, pszKeyword) == 0) return pTrays[i].nTrayId;
  return -1;
}

CHAR PjlBindingSide(const PjlFormatContext* pCtx) {
  const OEMDEV* oem = pCtx->pOemDev;
  LONG edge = oem->nBinding;
  if (edge == BINDING_AUTO)
    edge = ResolveAutoBinding(pCtx->pCaps, GetEffectiveOutPaperSize(pCtx->pCaps, oem), oem->nOrientation, oem);
  switch (edge) {
    case 1: case 5: case 16: return 'R';
    case 2: case 6: case 17: return 'T';
    default: return 'L';
  }
}
