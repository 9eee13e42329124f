// Output paper and resolution arithmetic on the job's private settings.
#include "frame/outpaper.h"

#include <cstring>

#include "frame/jobsettings.h"
#include "frame/record.h"
#include "frame/rndpdev.h"
#include "settings/papergeometry.h"

namespace {
const LONG kMaxDots = 32767;

void Clear(LONG* values, int n) {
  if (values) std::memset(values, 0, sizeof(LONG) * (size_t)n);
}

void SetFrame(LONG size[2], LONG margins[4], LONG w, LONG l, const LONG* m) {
  if (size) {
    size[0] = w;
    size[1] = l;
  }
  if (margins && m) std::memcpy(margins, m, sizeof(LONG) * 4);
}

BOOL ImposedFrame(const CMNDCDATA* cap, const OEMDEV* oem, LONG size[2], LONG margins[4]) {
  ImposedPaper paper;
  std::memset(&paper, 0, sizeof paper);
  if (!GetImposedPaperInfo(cap, oem, nullptr, nullptr, &paper, nullptr)) return FALSE;
  SetFrame(size, margins, paper.lWidth, paper.lLength, paper.alMargin);
  return TRUE;
}

BOOL FitsAt(const OEMDEV* oem, LONG dpiH, LONG dpiV) {
  return (LONG)TenthMmToDeviceDots(oem->sizPaper.cx, dpiH) <= kMaxDots &&
         (LONG)TenthMmToDeviceDots(oem->sizPaper.cy, dpiV) <= kMaxDots;
}

void TakeResolution(DEVMODEW* dm, OEMDEV* oem, BYTE value, SHORT h, SHORT v, SHORT hv, SHORT bits) {
  oem->byResolution = value;
  oem->nResoH = h;
  oem->nResoV = v;
  oem->nResoHV = hv;
  oem->nBitsPixel = bits;
  if (dm) {
    dm->dmPrintQuality = h;
    dm->dmYResolution = v;
  }
}
}  // namespace

const OutPaperSizeEntry* FindOutPaperRow(const CMNDCDATA* cap, LONG paperId) {
  if (!cap || !cap->pOutPaperSize) return nullptr;
  for (const auto* row = static_cast<const OutPaperSizeEntry*>(cap->pOutPaperSize); row->szKeyword[0];
       ++row) {
    if (row->nPaperId == paperId) return row;
  }
  return nullptr;
}

BOOL GetPaperFrame(BOOL output, const CMNDCDATA* cap, const OEMDEV* oem, LONG size[2], LONG margins[4]) {
  Clear(size, 2);
  Clear(margins, 4);
  if (!oem) return FALSE;
  const SIZE16& s = output ? oem->sizOutPaper : oem->sizPaper;
  LONG code = output ? oem->nOutPaperSize : oem->nPaperSize;
  SetFrame(size, nullptr, s.cx, s.cy, nullptr);
  if (HasNoPaperRow(code)) {
    LONG m[4];
    SetFrame(nullptr, margins, 0, 0, GetDefaultPaperMargins(cap, m));
    return TRUE;
  }
  const PaperSizeEntry* row = FindPaperRow(cap, code);
  if (!row) return FALSE;
  SetFrame(nullptr, margins, 0, 0, row->alMargin);
  return TRUE;
}

BOOL CalcOutputZoom(const CMNDCDATA* cap, const OEMDEV* oem, LONG* percent) {
  if (percent) *percent = 0;
  LONG js[2], jm[4], os[2], om[4];
  if (!GetPaperFrame(FALSE, cap, oem, js, jm)) return FALSE;
  if (!ImposedFrame(cap, oem, os, om) && !GetPaperFrame(TRUE, cap, oem, os, om)) return FALSE;
  LONG jw = js[0] - jm[0] - jm[2], jl = js[1] - jm[1] - jm[3];
  LONG ow = os[0] - om[0] - om[2], ol = os[1] - om[1] - om[3];
  // No printable area on the job paper (or none on the output paper) gives no zoom.
  if (jw <= 0 || jl <= 0 || ow <= 0 || ol <= 0) return FALSE;
  LONG zw = (ow * 100 + jw / 2) / jw, zl = (ol * 100 + jl / 2) / jl;
  if (percent) *percent = zw < zl ? zw : zl;
  return TRUE;
}

namespace {
// A free size that only the large-paper range takes: not of the long-length range (where the model
// has one), not of the custom-paper range, but of the large-paper range.
bool IsLargeCustomSize(const CMNDCDATA* cap, LONG w, LONG l) {
  auto inside = [&](LONG wMin, LONG wMax, LONG lMin, LONG lMax) {
    return w >= wMin && w <= wMax && l >= lMin && l <= lMax;
  };
  if (cap->UseLongLengthPaper &&
      inside(cap->sLongPaperWidthMin, cap->sLongPaperWidthMax, cap->sLongPaperLengthMin, cap->sLongPaperLengthMax))
    return false;
  if (inside(cap->sUserPaperWidthMin, cap->sUserPaperWidthMax, cap->sUserPaperLengthMin, cap->sUserPaperLengthMax))
    return false;
  return cap->UseLargeCustomPaper && inside(cap->sLargePaperWidthMin, cap->sLargePaperWidthMax,
                                            cap->sLargePaperLengthMin, cap->sLargePaperLengthMax);
}
}  // namespace

BOOL NeedsOutputPaper(const CMNDCDATA* cap, const OEMDEV* oem) {
  if (!cap || !oem) return FALSE;
  // A free size is printed as it is, unless it is a large custom paper of a model that takes them.
  if (HasNoPaperRow(oem->nPaperSize))
    return cap->UseLargeCustomPaper && IsLargeCustomSize(cap, oem->sizPaper.cx, oem->sizPaper.cy);
  return FindOutPaperRow(cap, oem->nPaperSize) == nullptr;
}

void ApplyDefaultOutPaper(SHORT defaultPaperId, const CMNDCDATA* cap, OEMDEV* oem) {
  if (!oem || !NeedsOutputPaper(cap, oem)) return;
  if (oem->nOutPaperSize != OUTPAPER_SAME && oem->nOutPaperSize != OUTPAPER_TWICE) return;
  const PaperSizeEntry* row = FindPaperRow(cap, defaultPaperId);
  if (!row) return;
  oem->nOutPaperSize = defaultPaperId;
  oem->sizOutPaper.cx = (SHORT)row->lWidth;
  oem->sizOutPaper.cy = (SHORT)row->lLength;
  LONG zoom = 0;
  if (oem->bScaleAuto && CalcOutputZoom(cap, oem, &zoom)) oem->nScale = (SHORT)zoom;
}

void ClampResolution(const CMNDCDATA* cap, DEVMODEW* dm, OEMDEV* oem) {
  if (!oem) return;
  if (oem->nResoH > 0 && oem->nResoV > 0 && FitsAt(oem, oem->nResoH, oem->nResoV)) return;
  if (!FitsAt(oem, 600, 600) && cap && cap->pResolution) {
    const auto* rows = static_cast<const ResolutionEntry*>(cap->pResolution);
    for (LONG k = 0; rows[k].head.szKeyword[0]; ++k) {
      if (!rows[k].wResoH || !rows[k].wResoV || !FitsAt(oem, rows[k].wResoH, rows[k].wResoV)) continue;
      TakeResolution(dm, oem, (BYTE)rows[k].head.nValue, (SHORT)rows[k].wResoH, (SHORT)rows[k].wResoV,
                     (SHORT)rows[k].wResoHV, (SHORT)rows[k].wBitsPixel);
      return;
    }
  }
  TakeResolution(dm, oem, 0, 600, 600, 848, 24);
}

BOOL GetOutPaperGeometry(const CMNDCDATA* cap, const OEMDEV* oem, LONG size[2], LONG margins[4]) {
  Clear(size, 2);
  Clear(margins, 4);
  if (!oem) return FALSE;
  LONG own[4] = {oem->rcMargin.left, oem->rcMargin.top, oem->rcMargin.right, oem->rcMargin.bottom};
  LONG code = oem->nOutPaperSize;
  if (code == OUTPAPER_TWICE ||
      ((code == OUTPAPER_SAME_356 || code == OUTPAPER_SAME) && !ImposedFrame(cap, oem, size, margins))) {
    SetFrame(size, margins, oem->sizPaper.cx, oem->sizPaper.cy, own);
    return TRUE;
  }
  if (code == OUTPAPER_SAME_356 || code == OUTPAPER_SAME) return TRUE;  // the imposed paper
  if (ImposedFrame(cap, oem, size, margins)) return TRUE;
  if (HasNoPaperRow(code)) {
    const SIZE16& s = code == PAPER_USER ? oem->sizOutUserDefPaperMM : oem->sizOutPaper;
    const PaperSizeEntry* userRow = FindPaperRow(cap, PAPER_USER);
    LONG none[4] = {0, 0, 0, 0};
    SetFrame(size, margins, s.cx, s.cy, userRow ? userRow->alMargin : none);
    return TRUE;
  }
  const PaperSizeEntry* row = FindPaperRow(cap, code);
  if (!row) return FALSE;
  SetFrame(size, margins, row->lWidth, row->lLength, row->alMargin);
  return TRUE;
}

BOOL IsOutPaperUnscaled(const CMNDCDATA* cap, const OEMDEV* oem) {
  if (!oem) return TRUE;
  if (oem->nOutPaperSize == OUTPAPER_SAME_356 || oem->nOutPaperSize == OUTPAPER_SAME)
    return !ImposedFrame(cap, oem, nullptr, nullptr);
  return oem->nOutPaperSize == OUTPAPER_TWICE;
}

BOOL GetOutPaperEntry(const CMNDCDATA* cap, const OEMDEV* oem, LPCSTR* keyword, LONG* code,
                      PaperGeometryRecord* geometry, const PaperSizeEntry** row) {
  if (keyword) *keyword = nullptr;
  if (code) *code = 0;
  if (geometry) std::memset(geometry, 0, sizeof *geometry);
  if (row) *row = nullptr;
  if (!oem) return FALSE;
  const LONG out = oem->nOutPaperSize;
  // The imposed paper, where the imposition rules name one (never for the doubled job paper).
  if (out != OUTPAPER_TWICE) {
    LPCSTR imposedKeyword = nullptr;
    SHORT imposedCode = 0;
    ImposedPaper paper;
    std::memset(&paper, 0, sizeof paper);
    if (GetImposedPaperInfo(cap, oem, &imposedKeyword, &imposedCode, &paper, nullptr)) {
      if (keyword) *keyword = imposedKeyword;
      if (code) *code = imposedCode;
      if (geometry) *geometry = paper;
      if (row) *row = FindPaperRow(cap, imposedCode);
      return TRUE;
    }
  }
  LONG paperCode =
      out == OUTPAPER_SAME_356 || out == OUTPAPER_SAME || out == OUTPAPER_TWICE ? oem->nPaperSize : out;
  if (HasNoPaperRow(paperCode)) paperCode = PAPER_USER;
  const PaperSizeEntry* found = FindPaperRow(cap, paperCode);
  if (!found) return FALSE;
  PaperGeometryRecord g;
  std::memset(&g, 0, sizeof g);
  LONG size[2], margins[4];
  if (!GetOutPaperGeometry(cap, oem, size, margins)) return FALSE;
  g.lWidth = size[0];
  g.lLength = size[1];
  std::memcpy(g.alMargin, margins, sizeof g.alMargin);
  std::memcpy(g.aDotMargin, found->aDotMargin, sizeof g.aDotMargin);
  std::memcpy(g.alRect2, found->alRect2, sizeof g.alRect2);
  g.lMarginFlag = found->lMarginFlag;
  g.lDotMarginFlag = found->lDotMarginFlag;
  g.lRect2Flag = found->lRect2Flag;
  if (keyword) *keyword = found->szKeyword;
  if (code) *code = paperCode;
  if (geometry) *geometry = g;
  if (row) *row = found;
  return TRUE;
}

BOOL GetTicketOutPaperEntry(const CMNDCDATA* cap, RenderPdev* pdev, const JobTicket* ticket, LPCSTR* keyword,
                            LONG* code, PaperGeometryRecord* geometry, const PaperSizeEntry** row) {
  if (!pdev) return GetOutPaperEntry(cap, nullptr, keyword, code, geometry, row);
  OEMDEV* copy = static_cast<OEMDEV*>(GlobalAllocZero(sizeof(OEMDEV), 0));
  if (!copy) return GetOutPaperEntry(cap, nullptr, keyword, code, geometry, row);
  std::memcpy(copy, GetOemDev(pdev->devModeObject), sizeof(OEMDEV));
  if (ticket) TicketToOemDev(reinterpret_cast<BYTE*>(copy), ticket);
  const BOOL found = GetOutPaperEntry(cap, copy, keyword, code, geometry, row);
  GlobalFreeMem(copy);
  return found;
}
