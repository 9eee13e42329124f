#include "settings/papergeometry.h"

#include <cstring>

namespace {

bool SameTextNoCase(LPCSTR a, LPCSTR b, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    char ca = a[i], cb = b[i];
    if (ca >= 'a' && ca <= 'z') ca = static_cast<char>(ca - 32);
    if (cb >= 'a' && cb <= 'z') cb = static_cast<char>(cb - 32);
    if (ca != cb) return false;
    if (!ca) return true;
  }
  return true;
}

}  // namespace

BOOL IsCustomOrFormCode(LONG nCode) {
  return (nCode & PAPER_FORM_BIT) || (nCode >= CUSTOM_PAPER_FIRST_CODE && nCode <= CUSTOM_PAPER_LAST_CODE);
}

BOOL HasNoPaperRow(LONG nCode) {
  return nCode == PAPER_USER || IsCustomOrFormCode(nCode);
}

namespace {
// The sum of the 32-bit product and a bias, wrapping as 32-bit arithmetic does.
INT32 Product(LONG a, LONG b, LONG bias) {
  return static_cast<INT32>(static_cast<UINT32>(static_cast<INT64>(a) * b + bias));
}
}  // namespace

LONG MulDivDown(LONG a, LONG b, LONG c) {
  return c ? Product(a, b, 0) / c : 0;
}

LONG MulDivRound(LONG a, LONG b, LONG c) {
  return c ? Product(a, b, c / 2) / c : 0;
}

LONG MulDivUp(LONG a, LONG b, LONG c) {
  return c ? Product(a, b, c - 1) / c : 0;
}

LONG TenthMmToHundredthInch(LONG x) {
  return MulDivRound(x, 100, 254);
}
LONG TenthMmToHundredthInchUp(LONG x) {
  return MulDivUp(x, 100, 254);
}
LONG TenthMmToHundredthInchDown(LONG x) {
  return MulDivDown(x, 100, 254);
}
LONG TenthMmToThousandthInch(LONG x) {
  return MulDivRound(x, 1000, 254);
}
LONG TenthMmToThousandthInchUp(LONG x) {
  return MulDivUp(x, 1000, 254);
}
LONG TenthMmToThousandthInchDown(LONG x) {
  return MulDivDown(x, 1000, 254);
}
LONG RoundHundredth(LONG x) {
  return MulDivRound(x, 1, 100);
}
LONG TenthMmToTenthInch(LONG x) {
  return MulDivRound(x, 10, 254);
}
LONG TenthInchToTenthMm(LONG x) {
  return MulDivRound(x, 254, 10);
}

LONG ThousandthInchToTenthMm(LONG x) {
  return MulDivRound(x, 254, 1000);
}

const PaperSizeEntry* FindPaperSizeRow(const CMNDCDATA* pCmn, LONG nCode) {
  if (!pCmn || !pCmn->pPaperSize) return nullptr;
  for (const auto* row = static_cast<const PaperSizeEntry*>(pCmn->pPaperSize); row->szKeyword[0]; ++row)
    if (row->nPaperId == nCode) return row;
  return nullptr;
}

LONG FindDoubleSizePaper(const CMNDCDATA* pCmn, LONG nCode) {
  if (HasNoPaperRow(nCode)) return nCode;
  const PaperSizeEntry* found = FindPaperSizeRow(pCmn, nCode);
  if (!found) return 0;
  for (const auto* row = static_cast<const PaperSizeEntry*>(pCmn->pPaperSize); row->szKeyword[0]; ++row)
    if (row->bHalfComplete && SameTextNoCase(row->szHalfKeyword, found->szKeyword, OPTION_KEYWORD_SIZE))
      return row->nPaperId;
  return 0;
}

SHORT ResolveOutPaperSize(const CMNDCDATA* pCmn, LONG nInCode, LONG nOutCode) {
  if (nOutCode == OUTPAPER_SAME_356 || nOutCode == OUTPAPER_SAME) return static_cast<SHORT>(nInCode);
  if (nOutCode == OUTPAPER_TWICE) {
    LONG nDouble = FindDoubleSizePaper(pCmn, nInCode);
    return static_cast<SHORT>(nDouble ? nDouble : nInCode);
  }
  return static_cast<SHORT>(nOutCode);
}

SHORT GetEffectiveOutPaperSize(const CMNDCDATA* pCmn, const OEMDEV* pOemDev) {
  return ResolveOutPaperSize(pCmn, pOemDev->nPaperSize, pOemDev->nOutPaperSize);
}

BOOL GetOutPaperDimensions(const CMNDCDATA* pCmn, const OEMDEV* pOemDev, LONG* pWidth, LONG* pLength) {
  LONG e = GetEffectiveOutPaperSize(pCmn, pOemDev);
  bool same = e == pOemDev->nOutPaperSize;
  LONG w, l;
  if (IsCustomOrFormCode(e)) {
    const SIZE16& s = same ? pOemDev->sizOutPaper : pOemDev->sizServerPaper;
    w = s.cx;
    l = s.cy;
  } else if (e == PAPER_USER) {
    const SIZE16& s =
        pOemDev->nOutPaperSize == PAPER_USER ? pOemDev->sizOutUserDefPaperMM : pOemDev->sizInUserDefPaperMM;
    w = s.cx;
    l = s.cy;
  } else {
    const PaperSizeEntry* row = FindPaperSizeRow(pCmn, e);
    if (!row) return FALSE;
    *pWidth = row->lWidth;
    *pLength = row->lLength;
    return TRUE;
  }
  if (pOemDev->nOutPaperSize == OUTPAPER_TWICE) {
    *pWidth = l;
    *pLength = 2 * w;
  } else {
    *pWidth = w;
    *pLength = l;
  }
  return TRUE;
}

LONG* GetDefaultPaperMargins(const CMNDCDATA* pCmn, LONG pMargins[4]) {
  for (int i = 0; i < 4; ++i) pMargins[i] = pCmn ? pCmn->rcDefaultMargin[i] : 0;
  return pMargins;
}

BOOL GetPaperGeometry(const CMNDCDATA* pCmn, const OEMDEV* pOemDev, LONG nCode, BOOL bOutput, LONG* pWidth,
                      LONG* pLength, LONG pMargins[4]) {
  if (IsCustomOrFormCode(nCode) || nCode == PAPER_USER) {
    const SIZE16& s = nCode == PAPER_USER
                          ? (bOutput ? pOemDev->sizOutUserDefPaperMM : pOemDev->sizInUserDefPaperMM)
                          : (bOutput ? pOemDev->sizOutPaper : pOemDev->sizServerPaper);
    *pWidth = s.cx;
    *pLength = s.cy;
    GetDefaultPaperMargins(pCmn, pMargins);
    return TRUE;
  }
  const PaperSizeEntry* row = FindPaperSizeRow(pCmn, nCode);
  if (!row) return FALSE;
  *pWidth = row->lWidth;
  *pLength = row->lLength;
  for (int i = 0; i < 4; ++i) pMargins[i] = row->alMargin[i];
  return TRUE;
}

BOOL IsDeviceBookletImposition(const CMNDCDATA* pCmn, const OEMDEV* pOemDev) {
  return pCmn && pCmn->BookletPrint == 0 && (pOemDev->nDuplex == 3 || pOemDev->nDuplex == 4);
}

static void FillImposedFromRow(const PaperSizeEntry* row, ImposedPaper* pPaper) {
  for (int i = 0; i < 4; ++i) pPaper->alMargin[i] = row->alMargin[i];
  memcpy(pPaper->aDotMargin, row->aDotMargin, sizeof pPaper->aDotMargin);
  memcpy(pPaper->alRect2, row->alRect2, sizeof pPaper->alRect2);
  pPaper->lMarginFlag = row->lMarginFlag;
  pPaper->lDotMarginFlag = row->lDotMarginFlag;
  pPaper->lRect2Flag = row->lRect2Flag;
}

BOOL GetImposedPaperRow(const CMNDCDATA* pCmn, LONG nCode, BOOL bExplicitOutput, const OEMDEV* pOemDev,
                        LPCSTR* ppszKeyword, SHORT* pnCode, ImposedPaper* pPaper, LPCSTR* ppszJobText) {
  if (ppszKeyword) *ppszKeyword = nullptr;
  if (pnCode) *pnCode = 0;
  if (pPaper) memset(pPaper, 0, sizeof *pPaper);
  if (ppszJobText) *ppszJobText = nullptr;
  ImposedPaper local;
  ImposedPaper* out = pPaper ? pPaper : &local;
  if (HasNoPaperRow(nCode)) {
    const SIZE16& s = bExplicitOutput ? pOemDev->sizOutPaper : pOemDev->sizPaper;
    const PaperSizeEntry* row = FindPaperSizeRow(pCmn, PAPER_USER);
    if (!row) return FALSE;
    if (ppszKeyword) *ppszKeyword = row->szKeyword;
    if (pnCode) *pnCode = static_cast<SHORT>(row->nPaperId);
    out->lWidth = s.cy / 2;
    out->lLength = s.cx;
    FillImposedFromRow(row, out);
    if (ppszJobText) *ppszJobText = row->szJobText;
    return TRUE;
  }
  const PaperSizeEntry* row = FindPaperSizeRow(pCmn, nCode);
  if (!row || !row->bHalfComplete) return FALSE;
  if (ppszKeyword) *ppszKeyword = row->szHalfKeyword;
  if (pnCode) *pnCode = static_cast<SHORT>(row->nHalfPaperId);
  out->lWidth = row->lHalfWidth;
  out->lLength = row->lHalfLength;
  FillImposedFromRow(row, out);
  if (ppszJobText) *ppszJobText = row->szHalfJobText;
  return TRUE;
}

BOOL GetImposedPaperInfo(const CMNDCDATA* pCmn, const OEMDEV* pOemDev, LPCSTR* ppszKeyword, SHORT* pnCode,
                         ImposedPaper* pPaper, LPCSTR* ppszJobText) {
  if (!IsDeviceBookletImposition(pCmn, pOemDev) && !pOemDev->bLayout && !pOemDev->bMusenToji) return FALSE;
  LONG out = pOemDev->nOutPaperSize;
  BOOL bExplicit = out != OUTPAPER_SAME_356 && out != OUTPAPER_SAME && out != OUTPAPER_TWICE;
  return GetImposedPaperRow(pCmn, GetEffectiveOutPaperSize(pCmn, pOemDev), bExplicit, pOemDev, ppszKeyword,
                            pnCode, pPaper, ppszJobText);
}

SHORT CalcAutoZoom(const CMNDCDATA* pCmn, const OEMDEV* pOemDev) {
  LONG inW, inL, inM[4];
  if (!GetPaperGeometry(pCmn, pOemDev, pOemDev->nPaperSize, FALSE, &inW, &inL, inM)) return 100;
  LONG outW, outL, outM[4];
  LONG out = pOemDev->nOutPaperSize;
  if (out == OUTPAPER_TWICE) return 100;
  ImposedPaper imposed;
  if (GetImposedPaperInfo(pCmn, pOemDev, nullptr, nullptr, &imposed, nullptr)) {
    outW = imposed.lWidth;
    outL = imposed.lLength;
    memcpy(outM, imposed.alMargin, sizeof outM);
  } else if (out == OUTPAPER_SAME_356 || out == OUTPAPER_SAME) {
    return 100;
  } else if (!GetPaperGeometry(pCmn, pOemDev, out, TRUE, &outW, &outL, outM)) {
    return 100;
  }
  LONG inPW = inW - inM[0] - inM[2], inPL = inL - inM[1] - inM[3];
  LONG outPW = outW - outM[0] - outM[2], outPL = outL - outM[1] - outM[3];
  // An empty or negative printable area has no ratio; such a zoom would be meaningless.
  if (inPW <= 0 || inPL <= 0 || outPW <= 0 || outPL <= 0) return 100;
  LONG zw = MulDiv(outPW, 100, inPW), zl = MulDiv(outPL, 100, inPL);
  // Not limited to the model's zoom range: a fit is only a fit when the page lands on the sheet
  // (a reduction held at the range's minimum would print past the output paper's edges).
  // It stays within what the 16-bit field holds, and above 0 (a zero zoom reads as 100).
  LONG z = zw < zl ? zw : zl;
  if (z < 1) z = 1;
  if (z > 32767) z = 32767;
  return static_cast<SHORT>(z);
}

// --- Orientation and binding rules -----------------------------------------------------------

LONG GetNupKind(const OEMDEV* pOemDev) {
  if (!pOemDev->bNup) return 0;
  LONG k = pOemDev->nNup;
  return (k >= 7 && k <= 9) ? 0 : k;
}

LONG IsPaperLandscape(const OEMDEV* pOemDev) {
  LONG k = GetNupKind(pOemDev);
  if (k == 1 || k == 3) return pOemDev->nOrientation == 1 ? 1 : 0;
  if (k >= 6) return -1;
  return pOemDev->nOrientation != 1 ? 1 : 0;
}

LONG GetNupOrderGroup(const OEMDEV* pOemDev) {
  LONG k = GetNupKind(pOemDev);
  if (k == 1) return pOemDev->nOrientation == 1 ? 0 : 1;
  if (k >= 2 && k <= 5) return 2;
  return -1;
}

namespace {
BYTE FlipOrientation(LONG o) {
  return o == 1 ? 2 : 1;
}
bool IsBooklet(const OEMDEV* pOemDev) {
  return pOemDev->nDuplex == 3 || pOemDev->nDuplex == 4;
}
bool IsPosterKind(const OEMDEV* pOemDev) {
  return pOemDev->bNup && pOemDev->nNup >= 7 && pOemDev->nNup <= 9;
}

// The sheet's orientation after the booklet and N-up rules; *pbFinal when no further turn applies.
BYTE NupSheetOrientation(const CMNDCDATA* pCmn, LONG nOrientation, const OEMDEV* pOemDev, bool* pbFinal) {
  *pbFinal = true;
  if (pCmn && pCmn->BookletPrint && IsBooklet(pOemDev)) return FlipOrientation(nOrientation);
  const LONG k = GetNupKind(pOemDev);
  if (k > 5) return static_cast<BYTE>(nOrientation);
  *pbFinal = false;
  if (k == 1 || k == 3) return FlipOrientation(nOrientation);
  return nOrientation == 1 ? 1 : 2;
}
}  // namespace

BYTE GetPaperOrientation(const CMNDCDATA* pCmn, LONG nOrientation, const OEMDEV* pOemDev) {
  bool bFinal;
  BYTE r = NupSheetOrientation(pCmn, nOrientation, pOemDev, &bFinal);
  if (!bFinal && pOemDev->bLayout && !IsPosterKind(pOemDev)) r = FlipOrientation(r);
  return r;
}

BYTE GetNupPaperOrientation(const CMNDCDATA* pCmn, LONG nOrientation, const OEMDEV* pOemDev) {
  bool bFinal;
  return NupSheetOrientation(pCmn, nOrientation, pOemDev, &bFinal);
}

LONG GetAutoBindingEdge(const CMNDCDATA* pCmn, LONG nCode, LONG nPrintedOrientation, const OEMDEV* pOemDev) {
  bool portrait = nPrintedOrientation == 1;
  if (IsCustomOrFormCode(nCode)) nCode = PAPER_USER;
  bool booklet = pOemDev->nDuplex == 3 || pOemDev->nDuplex == 4;
  if (!booklet || (pCmn && pCmn->BookletPrint)) {
    const PaperSizeEntry* row = FindPaperSizeRow(pCmn, nCode);
    if (!row) return BINDING_LEFT;
    if (row->lFeedEdge) return portrait ? BINDING_TOP : BINDING_LEFT;
  }
  return portrait ? BINDING_LEFT : BINDING_TOP;
}

LONG GetBindingEdge(const CMNDCDATA* pCmn, LONG nOrientation, const OEMDEV* pOemDev) {
  bool booklet = pOemDev->nDuplex == 3 || pOemDev->nDuplex == 4;
  if (pOemDev->nBinding != BINDING_AUTO && !(pCmn && pCmn->BookletPrint == 1 && booklet))
    return pOemDev->nBinding;
  return GetAutoBindingEdge(pCmn, ResolveOutPaperSize(pCmn, pOemDev->nPaperSize, pOemDev->nOutPaperSize),
                            GetPaperOrientation(pCmn, nOrientation, pOemDev), pOemDev);
}

BOOL IsLongEdgeBinding(const CMNDCDATA* pCmn, LONG nOrientation, const OEMDEV* pOemDev) {
  LONG e = GetBindingEdge(pCmn, nOrientation, pOemDev);
  if ((e >= 0 && e <= 3) || e == 10 || e == 12) return TRUE;
  bool portraitSheet = GetPaperOrientation(pCmn, nOrientation, pOemDev) == 1;
  return ((e == BINDING_LEFT || e == BINDING_RIGHT) && portraitSheet) || (e == BINDING_TOP && !portraitSheet);
}

BOOL IsDuplexLongEdge(const CMNDCDATA* pCmn, const OEMDEV* pOemDev) {
  return pOemDev->nDuplex == 2 && IsLongEdgeBinding(pCmn, pOemDev->nOrientation, pOemDev);
}

BOOL IsDuplexShortEdge(const CMNDCDATA* pCmn, const OEMDEV* pOemDev) {
  return pOemDev->nDuplex == 2 && !IsLongEdgeBinding(pCmn, pOemDev->nOrientation, pOemDev);
}

BOOL AdjustBindingEdge(const CMNDCDATA* pCmn, OEMDEV* pOemDev) {
  BYTE b = pOemDev->nBinding, nb = b;
  if (!pCmn || !pCmn->BindingEdge) {
    if (b < BINDING_AUTO || b > BINDING_TOP) nb = BINDING_AUTO;
  } else {
    LONG land = IsPaperLandscape(pOemDev);
    if (land == 1) {
      static const BYTE kLandscape[8] = {2, 3, 2, 3, 4, 5, 4, 5};
      nb = b < 8 ? kLandscape[b] : 2;
    } else if (land == 0) {
      static const BYTE kPortrait[8] = {0, 1, 0, 1, 6, 7, 6, 7};
      nb = b < 8 ? kPortrait[b] : 0;
    }
  }
  if (nb == b) return FALSE;
  pOemDev->nBinding = nb;
  return TRUE;
}

BOOL IsBookletLongEdge(const CMNDCDATA* pCmn, const OEMDEV* pOemDev) {
  return IsBooklet(pOemDev) && IsLongEdgeBinding(pCmn, pOemDev->nOrientation, pOemDev);
}

BOOL IsBookletShortEdge(const CMNDCDATA* pCmn, const OEMDEV* pOemDev) {
  return IsBooklet(pOemDev) && !IsLongEdgeBinding(pCmn, pOemDev->nOrientation, pOemDev);
}

LONG GetTrayInfoIndex(const CMNDCDATA*, SHORT nTrayId, const OEMDEV* pOemDev) {
  if (!pOemDev) return OEMDEV_TRAY_COUNT;
  const LONG t = nTrayId == TRAY_DOCUMENT_SOURCE ? pOemDev->nDefaultSource : nTrayId;
  if (t == TrayKeywordTable[0].nTrayId) return OEMDEV_TRAY_COUNT;
  for (int i = 0; i < OEMDEV_TRAY_COUNT; ++i)
    if (pOemDev->PTInfoEach[i].nValue == t) return i;
  return OEMDEV_TRAY_COUNT;
}

SHORT GetTrayMediaType(const CMNDCDATA* pCmn, SHORT nTrayId, const OEMDEV* pOemDev) {
  if (!pOemDev) return 0;
  const LONG t = nTrayId == TRAY_DOCUMENT_SOURCE ? pOemDev->nDefaultSource : nTrayId;
  if (t == TrayKeywordTable[0].nTrayId)
    return pCmn && pCmn->MediaTypeDetail ? pOemDev->PTInfoAuto.nPaperType2 : pOemDev->nMediaType;
  for (int i = 0; i < OEMDEV_TRAY_COUNT; ++i)
    if (pOemDev->PTInfoEach[i].nValue == t) return pOemDev->PTInfoEach[i].nPaperType2;
  return 0;
}
