#include "settings/paperlists.h"

#include <cstring>
#include <vector>

#include <zedq/spoolerfetch.h>

#include "settings/papergeometry.h"

namespace {

bool InRange(LONG v, LONG lo, LONG hi) {
  return v >= lo && v <= hi;
}

// One paper of the public list.
struct PublicPaper {
  LONG nCode;
  WCHAR szName[64];
  LONG nWidth;  // 0.1 mm
  LONG nLength;
  bool bModelRow;
  LONG alMargin[4];
};

SHORT MicronsToTenthMm(LONG microns) {
  return static_cast<SHORT>((microns + 50) / 100);
}

HANDLE PrinterOf(const PaperListContext& ctx) {
  if (ctx.hPrinterOverride) return ctx.hPrinterOverride;
  return ctx.pOemDev ? reinterpret_cast<HANDLE>(static_cast<uintptr_t>(ctx.pOemDev->hPrinter)) : nullptr;
}

// Calls fn for every paper of the public list in order until it returns false.
template <typename Fn>
void ForEachPublicPaper(const PaperListContext& ctx, Fn fn) {
  LONG index = 0;
  PublicPaper p;
  if (ctx.pCmn && ctx.pCmn->pPaperSize) {
    for (const auto* row = static_cast<const PaperSizeEntry*>(ctx.pCmn->pPaperSize); row->nPaperId; ++row) {
      memset(&p, 0, sizeof p);
      p.nCode = row->nPaperId;
      lstrcpynW(p.szName, row->szName, 64);
      p.nWidth = row->lWidth;
      p.nLength = row->lLength;
      if (p.nCode == PAPER_USER && ctx.pOemDev) {
        p.nWidth = ctx.pOemDev->sizInUserDefPaperMM.cx;
        p.nLength = ctx.pOemDev->sizInUserDefPaperMM.cy;
      }
      p.bModelRow = true;
      for (int k = 0; k < 4; ++k) p.alMargin[k] = row->alMargin[k];
      if (!fn(index++, p)) return;
    }
  }
  HANDLE hPrinter = PrinterOf(ctx);
  CustomPaperData custom;
  memset(&custom, 0, sizeof custom);
  if (hPrinter) ReadCustomPaperData(hPrinter, &custom);
  LONG defaults[4];
  GetDefaultPaperMargins(ctx.pCmn, defaults);
  for (SHORT i = 0; i < custom.nCount; ++i) {
    const CustomPaperEntry& e = custom.Entry[i];
    memset(&p, 0, sizeof p);
    p.nCode = e.nCode;
    lstrcpynW(p.szName, e.szName, 64);
    p.nWidth = MicronsToTenthMm(e.nWidth);
    p.nLength = MicronsToTenthMm(e.nLength);
    memcpy(p.alMargin, defaults, sizeof defaults);
    if (!fn(index++, p)) return;
  }
  if (!hPrinter || !ctx.pDevOption || !ctx.pDevOption->nUseServerForm) return;
  DWORD nForms = 0;
  const std::vector<BYTE> buf = zedq::FetchForms(hPrinter, 1, &nForms);
  if (buf.empty()) return;
  const auto* forms = reinterpret_cast<const FORM_INFO_1W*>(buf.data());
  DWORD nMax = DWORD(buf.size() / sizeof(FORM_INFO_1W));
  for (DWORD f = 0; f < nForms && f < nMax; ++f) {
    if (!IsUsableServerForm(ctx.pCmn, ctx.pDevOptionTable, &custom, &forms[f], nullptr, ctx.pDevOption))
      continue;
    memset(&p, 0, sizeof p);
    p.nCode = PAPER_FORM_BIT + static_cast<LONG>(f) + 1;
    if (forms[f].pName) lstrcpynW(p.szName, forms[f].pName, 64);
    p.nWidth = MicronsToTenthMm(forms[f].Size.cx);
    p.nLength = MicronsToTenthMm(forms[f].Size.cy);
    memcpy(p.alMargin, defaults, sizeof defaults);
    if (!fn(index++, p)) return;
  }
}

bool FindPublicPaper(const PaperListContext& ctx, LONG i, PublicPaper* pOut) {
  bool found = false;
  ForEachPublicPaper(ctx, [&](LONG index, const PublicPaper& p) {
    if (index != i) return true;
    *pOut = p;
    found = true;
    return false;
  });
  return found;
}

}  // namespace

BOOL IsValidCustomPaperEntry(const CustomPaperEntry* e) {
  if (!InRange(e->nCode, CUSTOM_PAPER_FIRST_CODE, CUSTOM_PAPER_LAST_CODE)) return FALSE;
  if (e->nWidth <= 0 || e->nLength <= 0) return FALSE;
  for (WCHAR c : e->szName)
    if (!c) return TRUE;
  return FALSE;
}

BOOL ReadCustomPaperData(HANDLE hPrinter, CustomPaperData* pData) {
  if (!pData) return FALSE;
  memset(pData, 0, sizeof *pData);
  if (!hPrinter) return FALSE;
  CustomPaperData stored;
  memset(&stored, 0, sizeof stored);
  DWORD dwType = 0, cbNeeded = 0;
  DWORD rc = GetPrinterDataW(hPrinter, const_cast<LPWSTR>(u"CustomPaperData"), &dwType,
                             reinterpret_cast<LPBYTE>(&stored), sizeof stored, &cbNeeded);
  if (rc != ERROR_SUCCESS || dwType != REG_BINARY || cbNeeded != sizeof stored) return FALSE;
  LONG count =
      stored.nCount < 0 ? 0 : (stored.nCount > CUSTOM_PAPER_COUNT ? CUSTOM_PAPER_COUNT : stored.nCount);
  SHORT kept = 0;
  for (LONG i = 0; i < count; ++i)
    if (IsValidCustomPaperEntry(&stored.Entry[i])) pData->Entry[kept++] = stored.Entry[i];
  pData->nCount = kept;
  return TRUE;
}

BOOL WriteCustomPaperData(HANDLE hPrinter, const CustomPaperData* pData) {
  if (!hPrinter || !pData || pData->nCount < 0 || pData->nCount > CUSTOM_PAPER_COUNT) return FALSE;
  for (SHORT i = 0; i < pData->nCount; ++i)
    if (!IsValidCustomPaperEntry(&pData->Entry[i])) return FALSE;
  return SetPrinterDataW(hPrinter, const_cast<LPWSTR>(u"CustomPaperData"), REG_BINARY,
                         reinterpret_cast<LPBYTE>(const_cast<CustomPaperData*>(pData)),
                         sizeof *pData) == ERROR_SUCCESS;
}

BOOL IsUsableServerForm(const CMNDCDATA* pCmn, const DevOptionEntry* pTable, const CustomPaperData* pCustom,
                        const FORM_INFO_1W* pForm, LONG* pFits, const DEVOPTION* pDevOption) {
  if (pFits) *pFits = 0;
  if (!pCmn || !pForm) return FALSE;
  LONG w = pForm->Size.cx, l = pForm->Size.cy;
  bool user = false, longLen = false, large = false;
  if (InRange(w, pCmn->nPaperLimitMinWidth * 100, pCmn->nPaperLimitMaxWidth * 100) &&
      InRange(l, pCmn->nPaperLimitMinLength * 100, pCmn->nPaperLimitMaxLength * 100)) {
    user = InRange(w, pCmn->sUserPaperWidthMin * 100, pCmn->sUserPaperWidthMax * 100) &&
           InRange(l, pCmn->sUserPaperLengthMin * 100, GetUserPaperMaxLength(pDevOption, pTable, pCmn) * 100);
    longLen = pCmn->UseLongLengthPaper &&
              InRange(w, pCmn->sLongPaperWidthMin * 100, pCmn->sLongPaperWidthMax * 100) &&
              InRange(l, pCmn->sLongPaperLengthMin * 100, pCmn->sLongPaperLengthMax * 100);
    large = pCmn->UseLargeCustomPaper &&
            InRange(w, pCmn->sLargePaperWidthMin * 100, pCmn->sLargePaperWidthMax * 100) &&
            InRange(l, pCmn->sLargePaperLengthMin * 100, pCmn->sLargePaperLengthMax * 100);
  }
  bool modelSize = false;
  if (!user && pCmn->pPaperSize)
    for (const auto* row = static_cast<const PaperSizeEntry*>(pCmn->pPaperSize); row->szKeyword[0]; ++row)
      if (row->lWidth * 100 == w && row->lLength * 100 == l) {
        modelSize = true;
        break;
      }
  if (pCmn->Paper_L_LargerThan_W && w > l) return FALSE;
  if (!user && !longLen && !large && !modelSize) return FALSE;
  if (pForm->pName) {
    if (pCmn->pPaperSize)
      for (const auto* row = static_cast<const PaperSizeEntry*>(pCmn->pPaperSize); row->szKeyword[0]; ++row)
        if (lstrcmpW(row->szName, pForm->pName) == 0) return FALSE;
    if (pCustom)
      for (SHORT i = 0; i < pCustom->nCount && i < CUSTOM_PAPER_COUNT; ++i)
        if (lstrcmpW(pCustom->Entry[i].szName, pForm->pName) == 0) return FALSE;
  }
  if (pFits) *pFits = (user || longLen) ? 1 : 0;
  return TRUE;
}

LONG GetPublicPaperCount(const PaperListContext& ctx) {
  LONG n = 0;
  ForEachPublicPaper(ctx, [&](LONG, const PublicPaper&) {
    ++n;
    return true;
  });
  return n;
}

LONG GetPublicPaperCode(const PaperListContext& ctx, LONG i) {
  PublicPaper p;
  if (FindPublicPaper(ctx, i, &p)) return p.nCode;
  return ctx.pOemDev ? ctx.pOemDev->nPaperSize : 0;
}

BOOL GetPublicPaperName(const PaperListContext& ctx, LONG i, WCHAR* pszName, LONG cchName) {
  PublicPaper p;
  if (!pszName || cchName <= 0 || !FindPublicPaper(ctx, i, &p)) return FALSE;
  lstrcpynW(pszName, p.szName, cchName);
  return TRUE;
}

BOOL GetPublicPaperSize(const PaperListContext& ctx, LONG i, LONG* pWidth, LONG* pLength) {
  PublicPaper p;
  if (!FindPublicPaper(ctx, i, &p)) return FALSE;
  *pWidth = p.nWidth;
  *pLength = p.nLength;
  return TRUE;
}

BOOL GetPublicPaperMargins(const PaperListContext& ctx, LONG i, LONG pMargins[4]) {
  PublicPaper p;
  if (FindPublicPaper(ctx, i, &p)) {
    memcpy(pMargins, p.alMargin, sizeof p.alMargin);
    return TRUE;
  }
  GetDefaultPaperMargins(ctx.pCmn, pMargins);
  return FALSE;
}

LONG FindPublicPaperIndex(const PaperListContext& ctx, LONG nCode) {
  LONG found = -1;
  ForEachPublicPaper(ctx, [&](LONG index, const PublicPaper& p) {
    if (p.nCode != nCode) return true;
    found = index;
    return false;
  });
  return found;
}

// --- Paper lists of a property sheet ------------------------------------------------------------

namespace {

void FillCustomRow(PaperListEntry& row, const CustomPaperEntry& e, LPCSTR pszKeyword) {
  row.dwSize = sizeof(PaperListEntry);
  strncpy(row.szKeyword, pszKeyword, sizeof row.szKeyword - 1);
  row.nPaperId = e.nCode;
  row.wIconId = OPTION_ICON_DEFAULT;
  lstrcpynW(row.szName, e.szName, OPTION_NAME_SIZE);
  row.nCode = e.nCode;
  row.nWidth = e.nWidth / 100;
  row.nLength = e.nLength / 100;
  row.nWidthFine = e.nWidth;
  row.nLengthFine = e.nLength;
  row.alMargin[0] = e.nLeft / 100;
  row.alMargin[1] = e.nTop / 100;
  row.alMargin[2] = (e.nWidth - e.nRight) / 100;
  row.alMargin[3] = (e.nLength - e.nBottom) / 100;
  row.wUnit = e.wUnit;
}

// The option-row head of a model row (row size, keyword, id, second value, icon), its name and code.
void FillModelRowHead(PaperListEntry& row, const void* pModelRow, const WCHAR* pszName, LONG nCode) {
  memcpy(&row, pModelRow, offsetof(PaperListEntry, szName));
  row.dwSize = sizeof(PaperListEntry);
  lstrcpynW(row.szName, pszName, OPTION_NAME_SIZE);
  row.nCode = nCode;
}

LONG CountCustom(const CustomPaperData* pCustom) {
  if (!pCustom) return 0;
  return pCustom->nCount < 0 ? 0
                             : (pCustom->nCount > CUSTOM_PAPER_COUNT ? CUSTOM_PAPER_COUNT : pCustom->nCount);
}

}  // namespace

LONG BuildPaperList(const CMNDCDATA* pCmn, const DevOptionEntry* pTable, LPCWSTR pszPrinterName,
                    const CustomPaperData* pCustom, BOOL bServerForms, PaperListEntry** ppList,
                    const DEVOPTION* pDevOption) {
  if (!ppList) return 0;
  *ppList = nullptr;
  LONG nModel = 0;
  const auto* rows = pCmn ? static_cast<const PaperSizeEntry*>(pCmn->pPaperSize) : nullptr;
  while (rows && rows[nModel].szKeyword[0]) ++nModel;
  LONG nCustom = CountCustom(pCustom);
  // The forms are enumerated once; the list holds at most what this enumeration gave.
  std::vector<BYTE> forms;
  DWORD nForms = 0;
  if (bServerForms && pszPrinterName && pszPrinterName[0]) {
    HANDLE h = nullptr;
    if (OpenPrinterW(const_cast<LPWSTR>(pszPrinterName), &h, nullptr)) {
      forms = zedq::FetchForms(h, 1, &nForms);
      if (nForms > forms.size() / sizeof(FORM_INFO_1W)) nForms = DWORD(forms.size() / sizeof(FORM_INFO_1W));
      ClosePrinter(h);
    }
  }
  LONG nRows = nModel + nCustom + static_cast<LONG>(nForms);
  auto* list = static_cast<PaperListEntry*>(LocalAlloc(LPTR, (nRows + 1) * sizeof(PaperListEntry)));
  if (!list) return 0;
  LONG n = 0;
  for (LONG i = 0; i < nModel; ++i) {
    PaperListEntry& row = list[n++];
    FillModelRowHead(row, &rows[i], rows[i].szName, rows[i].nPaperId);
    row.nWidth = rows[i].lWidth;
    row.nLength = rows[i].lLength;
    for (int k = 0; k < 4; ++k) row.alMargin[k] = rows[i].alMargin[k];
  }
  WORD maxLength = GetUserPaperMaxLength(pDevOption, pTable, pCmn);
  for (LONG i = 0; i < nCustom; ++i) {
    const CustomPaperEntry& e = pCustom->Entry[i];
    if (e.nLength / 100 > maxLength) continue;
    FillCustomRow(list[n++], e, "CustomPaper");
  }
  const auto* formRows = reinterpret_cast<const FORM_INFO_1W*>(forms.data());
  LONG defaults[4];
  GetDefaultPaperMargins(pCmn, defaults);
  for (DWORD f = 0; f < nForms; ++f) {
    LONG fits = 0;
    if (!IsUsableServerForm(pCmn, pTable, pCustom, &formRows[f], &fits, pDevOption)) continue;
    PaperListEntry& row = list[n++];
    row.dwSize = sizeof(PaperListEntry);
    strcpy(row.szKeyword, "OutServerPaper");
    row.nCode = PAPER_FORM_BIT + static_cast<LONG>(f) + 1;
    row.nPaperId = row.nCode;
    row.wIconId = OPTION_ICON_DEFAULT;
    if (formRows[f].pName) lstrcpynW(row.szName, formRows[f].pName, OPTION_NAME_SIZE);
    row.nWidth = (formRows[f].Size.cx + 99) / 100;
    row.nLength = (formRows[f].Size.cy + 99) / 100;
    row.nWidthFine = formRows[f].Size.cx;
    row.nLengthFine = formRows[f].Size.cy;
    memcpy(row.alMargin, defaults, sizeof defaults);
    row.bFitsUserRange = fits;
  }
  *ppList = list;
  return n;
}

LONG BuildOutPaperList(const CMNDCDATA* pCmn, const DevOptionEntry* pTable, const CustomPaperData* pCustom,
                       const PaperListEntry* pInList, PaperListEntry** ppList, const DEVOPTION* pDevOption) {
  if (!ppList) return 0;
  *ppList = nullptr;
  LONG nModel = 0;
  const auto* rows = pCmn ? static_cast<const OutPaperSizeEntry*>(pCmn->pOutPaperSize) : nullptr;
  while (rows && rows[nModel].szKeyword[0]) ++nModel;
  LONG nCustom = CountCustom(pCustom);
  LONG nForms = 0;
  for (const PaperListEntry* p = pInList; p && p->dwSize; ++p)
    if ((p->nCode & PAPER_FORM_BIT) && p->bFitsUserRange == 1) ++nForms;
  auto* list = static_cast<PaperListEntry*>(
      LocalAlloc(LPTR, (nModel + nCustom + nForms + 1) * sizeof(PaperListEntry)));
  if (!list) return 0;
  LONG n = 0;
  for (LONG i = 0; i < nModel; ++i) {
    PaperListEntry& row = list[n++];
    FillModelRowHead(row, &rows[i], rows[i].szName, rows[i].nPaperId);
  }
  WORD maxLength = GetUserPaperMaxLength(pDevOption, pTable, pCmn);
  for (LONG i = 0; i < nCustom; ++i) {
    const CustomPaperEntry& e = pCustom->Entry[i];
    if (e.nLength / 100 > maxLength) continue;
    FillCustomRow(list[n++], e, "OutCustomPaper");
  }
  for (const PaperListEntry* p = pInList; p && p->dwSize; ++p)
    if ((p->nCode & PAPER_FORM_BIT) && p->bFitsUserRange == 1) list[n++] = *p;
  *ppList = list;
  return n;
}

BOOL GetListPaperSize(const CMNDCDATA* pCmn, const PaperListEntry* pList, LONG nCount, const OEMDEV* pOemDev,
                      LONG nCode, BOOL bOutput, LONG* pWidth, LONG* pLength) {
  if (!pList || nCount <= 0 || !pOemDev) return FALSE;
  if (IsCustomOrFormCode(nCode)) {
    for (LONG i = 0; i < nCount; ++i) {
      if (pList[i].nCode != nCode) continue;
      *pWidth = pList[i].nWidthFine ? pList[i].nWidthFine : pList[i].nWidth * 100;
      *pLength = pList[i].nLengthFine ? pList[i].nLengthFine : pList[i].nLength * 100;
      break;
    }
    return TRUE;
  }
  if (nCode == PAPER_USER) {
    const SIZE32& inch = bOutput ? pOemDev->sizOutUserDefPaperIN : pOemDev->sizInUserDefPaperIN;
    const SIZE16& mm = bOutput ? pOemDev->sizOutUserDefPaperMM : pOemDev->sizInUserDefPaperMM;
    auto fine = [](LONG thousandths, LONG tenthMm) {
      LONG microns = (thousandths * 254 + 5) / 10;
      return (microns + 50) / 100 == tenthMm ? microns : tenthMm * 100;
    };
    *pWidth = fine(inch.cx, mm.cx);
    *pLength = fine(inch.cy, mm.cy);
    return TRUE;
  }
  const PaperSizeEntry* row = FindPaperSizeRow(pCmn, nCode);
  if (!row) return FALSE;
  *pWidth = row->lWidth * 100;
  *pLength = row->lLength * 100;
  return TRUE;
}
