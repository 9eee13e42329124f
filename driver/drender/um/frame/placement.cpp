// Page placement on the sheet.
#include "frame/placement.h"

#include <cstring>

#include "frame/capability.h"
#include "frame/counters.h"
#include "frame/jobsettings.h"
#include "frame/outpaper.h"
#include "pclxl/pxlpath.h"
#include "pjl/pjllookup.h"
#include "pclxl/pxlsession.h"
#include "pclxl/pxlstate.h"
#include "settings/oemdev.h"
#include "settings/papergeometry.h"

namespace {
// The zoom in percent; a settings record without one prints at 100 %.
LONG ZoomPercent(const OEMDEV* oem) {
  return oem->nScale > 0 ? oem->nScale : 100;
}

// Indexed by the N-up kind in GetNupLayoutRow, so the order of the rows must match kinds 0 to 5.
// The first value is the number of pages per sheet.
const NupLayoutRow kLayoutRows[] = {
    {1, 1, 2, 1, 1, 1, 1},  // no N-up
    {2, 2, 1, 2, 1, 1, 2},  // 2-up
    {4, 1, 2, 2, 2, 2, 2},  // 4-up
    {6, 2, 1, 3, 2, 2, 3},  // 6-up
    {9, 1, 2, 3, 3, 3, 3},  // 9-up
    {16, 1, 2, 4, 4, 4, 4},  // 16-up
};
const NupLayoutRow kBookletRow = {2, 2, 1, 2, 1, 1, 2};

// The result must be the live settings record: PutSnapshot and the restore in GetPageShifts change
// the job's settings through it.
OEMDEV* Settings(RenderPdev* pdev) {
  return reinterpret_cast<OEMDEV*>(GetOemDev(pdev->devModeObject));
}

// The binding and image-shift settings of a sheet's first page, kept in the job block.
#pragma pack(push, 1)
struct BindingSnapshot {
  // Must stay the first byte, because EffectiveBindingEdge reads it as bindingSnapshot[0] without
  // going through the struct.
  BYTE nBinding;
  BYTE bBinding;
  SHORT nBindingUp;
  SHORT nBindingDown;
  BYTE bImgShift;
  SHORT shifts[4];
  BYTE nBindingMode;
};
#pragma pack(pop)
static_assert(sizeof(BindingSnapshot) <= sizeof(JobBlock::bindingSnapshot));

void TakeSnapshot(RenderPdev* pdev) {
  const OEMDEV* oem = Settings(pdev);
  // The initialisers follow the field order of BindingSnapshot, with the shifts as front X, front
  // Y, back X, back Y; PutSnapshot reads them back by the same indexes.
  BindingSnapshot s{oem->nBinding,    oem->bBinding,        oem->nBindingUp,      oem->nBindingDown,
                    oem->bImgShift,   {oem->nFrontImgShiftX, oem->nFrontImgShiftY, oem->nBackImgShiftX,
                                       oem->nBackImgShiftY},
                    oem->nBindingMode};
  std::memcpy(pdev->job.bindingSnapshot, &s, sizeof s);
}
// Overwrites the current page's binding and shift settings with those of the sheet's first page.
// The caller has to save the record beforehand and restore it afterwards, as GetPageShifts does.
void PutSnapshot(RenderPdev* pdev) {
  OEMDEV* oem = Settings(pdev);
  BindingSnapshot s;
  std::memcpy(&s, pdev->job.bindingSnapshot, sizeof s);
  oem->nBinding = s.nBinding;
  oem->bBinding = s.bBinding;
  oem->nBindingUp = s.nBindingUp;
  oem->nBindingDown = s.nBindingDown;
  oem->bImgShift = s.bImgShift;
  oem->nFrontImgShiftX = s.shifts[0];
  oem->nFrontImgShiftY = s.shifts[1];
  oem->nBackImgShiftX = s.shifts[2];
  oem->nBackImgShiftY = s.shifts[3];
  oem->nBindingMode = s.nBindingMode;
}

// N-up cell state, in the job block's cell area.
struct NupCells {
  // Filled by CalcNupCells, then read by PlaceImposedPage and DrawNupCellBorder. Cell and page
  // sizes are in dots.
  LONG cellWidth, cellHeight;
  // 1000000 stands for full size, as in the other page scales here.
  LONG scale;
  LONG first, second;  // scaled printable sizes of the page
  LONG centreX, centreY;
  LONG columns;
  LONG rows;
  LONG reserved;
};
static_assert(sizeof(NupCells) == sizeof(JobBlock::reserved1088));
NupCells* Cells(RenderPdev* pdev) {
  return reinterpret_cast<NupCells*>(pdev->job.reserved1088);
}

BOOL BindingModeOne(const OEMDEV* oem) {
  return oem->bBinding && oem->nBindingMode == 1;
}

LONG SafeDiv(LONGLONG a, LONGLONG b) {
  // Truncates toward zero, and gives 0 for a zero divisor so that an empty geometry does not trap.
  return b ? (LONG)(a / b) : 0;
}

// The binding edge of the page (the sheet's first page for N-up and booklets), the automatic edge
// resolved for the output paper, as seen in orientation o.
LONG EffectiveBindingEdge(RenderPdev* pdev, LONG o) {
  const OEMDEV* oem = Settings(pdev);
  // Imposed pages take the edge from the snapshot, so that pages with differing settings on one
  // sheet are still bound on the same side.
  LONG edge = IsImposedLayout(pdev) ? pdev->job.bindingSnapshot[0] : oem->nBinding;
  if (edge == 14) {
    const CMNDCDATA* cap = GetRenderCmnDevCap();
    edge = ResolveAutoBinding(cap, GetEffectiveOutPaperSize(cap, oem), (BYTE)o, oem);
  }
  return NormalizeBindingEdge(o, oem->bRotate270 == 0, edge);
}

LONG KeptOrNow(RenderPdev* pdev) {
  // keptOrientation is 0 until a sheet has set it; until then the current settings decide.
  if (IsImposedLayout(pdev) && pdev->job.keptOrientation) return pdev->job.keptOrientation;
  return Settings(pdev)->nOrientation;
}

// The cell order for a page position on the sheet.
LONG CellOrder(RenderPdev* pdev, LONG position) {
  const OEMDEV* oem = Settings(pdev);
  const LONG layout = oem->nPageLayout;
  const LONG kind = IsBookletMode(pdev) ? 1 : GetNupKind(pdev->devModeObject);
  // Each table row is one reading order, indexed by position, and gives a cell number counted row
  // by row from the top left. In k2 the first row runs down the columns, the second along the rows
  // from the right, the third down the columns from the right, and the last leaves the order as it
  // is.
  static const BYTE k2[4][4] = {{0, 2, 1, 3}, {1, 0, 3, 2}, {1, 3, 0, 2}, {0, 1, 2, 3}};
  static const BYTE k3p[4][6] = {{0, 2, 4, 1, 3, 5}, {1, 0, 3, 2, 5, 4}, {1, 3, 5, 0, 2, 4}, {0, 1, 2, 3, 4, 5}};
  static const BYTE k3l[4][6] = {{0, 3, 1, 4, 2, 5}, {2, 1, 0, 5, 4, 3}, {2, 5, 1, 4, 0, 3}, {0, 1, 2, 3, 4, 5}};
  static const BYTE k4[4][9] = {{0, 3, 6, 1, 4, 7, 2, 5, 8},
                                {2, 1, 0, 5, 4, 3, 8, 7, 6},
                                {2, 5, 8, 1, 4, 7, 0, 3, 6},
                                {0, 1, 2, 3, 4, 5, 6, 7, 8}};
  static const BYTE k5[4][16] = {{0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15},
                                 {3, 2, 1, 0, 7, 6, 5, 4, 11, 10, 9, 8, 15, 14, 13, 12},
                                 {3, 7, 11, 15, 2, 6, 10, 14, 1, 5, 9, 13, 0, 4, 8, 12},
                                 {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}};
  // Layouts 5, 6 and 7 pick the first three orders and any other value the plain one. For four
  // pages in layout 5, position 1 gives cell 2, the left cell of the second row.
  const int v = layout == 5 ? 0 : layout == 6 ? 1 : layout == 7 ? 2 : 3;
  switch (kind) {
    case 1:
      // Two pages have only two orders: layouts 1 and 3 swap the cells, the others keep them.
      return (layout == 1 || layout == 3) ? 1 - position % 2 : position % 2;
    case 2:
      return k2[v][position % 4];
    case 3:
      // Six cells form two columns on a portrait sheet and three on a landscape one, so the same
      // reading order needs a different table.
      return pdev->job.keptOrientation == 1 ? k3p[v][position % 6] : k3l[v][position % 6];
    case 4:
      return k4[v][position % 9];
    case 5:
      return k5[v][position % 16];
    default:
      return 0;
  }
}

void ColourSpaceForJob(RenderPdev* pdev) {
  WriteSetColorSpace(pdev, Settings(pdev)->nColorMode == 1 ? 1 : 2, nullptr, 0);
}
}  // namespace

// Booklet mode is tested before the N-up kind. An unknown kind falls back to the single-page row,
// so callers get a valid row without checking for null.
const NupLayoutRow* GetNupLayoutRow(RenderPdev* pdev) {
  if (IsBookletMode(pdev)) return &kBookletRow;
  LONG kind = GetNupKind(pdev->devModeObject);
  if (kind < 0 || kind > 5) kind = 0;
  return &kLayoutRows[kind];
}

LONG GetSheetOrientation(RenderPdev* pdev) {
  if (!IsImposedLayout(pdev)) return Settings(pdev)->nOrientation;
  const NupLayoutRow* row = GetNupLayoutRow(pdev);
  return Settings(pdev)->nOrientation == 1 ? row->sheetForPortrait : row->sheetForLandscape;
}

LONG GetPrintedOrientation(RenderPdev* pdev) {
  const LONG o = Settings(pdev)->nOrientation;
  const LONG kind = GetNupKind(pdev->devModeObject);
  // These layouts place the page turned by a quarter on the sheet, so portrait (1) becomes 2 and
  // anything else becomes 1.
  if (kind == 1 || kind == 3 || IsBookletMode(pdev)) return o == 1 ? 2 : 1;
  return o;
}

LONG GetSheetPosterDivision(RenderPdev* pdev) {
  const OEMDEV* oem = Settings(pdev);
  // The poster values 7, 8 and 9 of nNup, for 2, 3 and 4 divisions per side, count only while bNup
  // is on. Everything else is a single sheet.
  if (!oem->bNup) return 1;
  if (oem->nNup == 7) return 2;
  if (oem->nNup == 8) return 3;
  if (oem->nNup == 9) return 4;
  return 1;
}

// Finds the scale at which the page's printable area fits that of the output paper. Both results
// get the same value, the smaller of the two axes, so the page keeps its proportions. Either
// pointer may be null.
void GetFitScale(RenderPdev* pdev, LONG* xScale, LONG* yScale) {
  const NupLayoutRow* row = GetNupLayoutRow(pdev);
  const LONG o = GetPrintedOrientation(pdev) == 1 ? row->sheetForPortrait : row->sheetForLandscape;
  PageGeometry g;
  CalcPageGeometry(&g, pdev->devModeObject, o);
  const SurfaceGeometry& s = pdev->surfaceGeometry[0];
  // The ratio is cut to hundredths of a percent and then brought to the unit where 1000000 is full
  // size: 2500 dots available for 5000 gives 5000, then 500000. The 64-bit product keeps large dot
  // counts from overflowing.
  LONG sx = s.printWidthDots > 0 ? (LONG)((LONGLONG)g.printWidthDots * 10000 / s.printWidthDots * 100) : 1000000;
  LONG sy = s.printHeightDots > 0 ? (LONG)((LONGLONG)g.printHeightDots * 10000 / s.printHeightDots * 100) : 1000000;
  LONG v = sx < sy ? sx : sy;
  if (v <= 0) v = 1000000;  // no printable area: the page stays at its own size
  if (xScale) *xScale = v;
  if (yScale) *yScale = v;
}

LONG DotsToTenthMm(LONG dots, LONG resolution) {
  if (resolution <= 0) return 0;
  // 2540 hundredths of a millimetre make an inch; adding 9 before dividing by 10 rounds up to the
  // next tenth. 100 dots at 600 dpi are 423 hundredths and give 43, so a margin is not
  // understated.
  return (LONG)(((LONGLONG)dots * 2540 / resolution + 9) / 10);
}

// Gives size and margins in tenths of a millimetre. `output` chooses between the output paper and
// the input paper for forms and user sizes; other papers come from the model's table. Everything
// is zeroed first, so a FALSE return leaves zeros.
BOOL GetPaperSizeAndMargins(RenderPdev* pdev, LONG paperId, BOOL output, LONG size[2], LONG margins[4]) {
  const OEMDEV* oem = Settings(pdev);
  const CMNDCDATA* cap = GetRenderCmnDevCap();
  size[0] = size[1] = 0;
  for (int i = 0; i < 4; ++i) margins[i] = 0;
  if ((paperId & 0x1000) || (paperId >= 512 && paperId <= 522)) {
    const SIZE16& s = output ? oem->sizOutPaper : oem->sizServerPaper;
    size[0] = s.cx;
    size[1] = s.cy;
  } else if (paperId == 256) {
    const SIZE16& s = output ? oem->sizOutUserDefPaperMM : oem->sizInUserDefPaperMM;
    size[0] = s.cx;
    size[1] = s.cy;
  } else {
    const PaperSizeEntry* row = cap ? FindPaperRow(cap, paperId) : nullptr;
    if (!row) return FALSE;
    size[0] = row->lWidth;
    size[1] = row->lLength;
    for (int i = 0; i < 4; ++i) margins[i] = row->alMargin[i];
    // Table papers carry their own margins and must not reach the general ones below.
    return TRUE;
  }
  // Margins of forms and user sizes: the model's printable margins at the job's resolution.
  LONG dots[4] = {0, 0, 0, 0};
  if (cap) GetPrintableMarginsDots(cap, oem->nResoH, dots);
  for (int i = 0; i < 4; ++i) margins[i] = DotsToTenthMm(dots[i], oem->nResoH);
  return TRUE;
}

// Gives the whole percentage at which `in` fits inside `out` on both axes, each rounded to
// nearest. From 2100 x 2970 to 1480 x 2100 the axes give 70 and 71, so the result is 70. An empty
// input size gives 100.
LONG FitPercent(const LONG in[2], const LONG out[2]) {
  LONG best = 0;
  for (int i = 0; i < 2; ++i) {
    if (in[i] <= 0) return 100;
    LONG p = (LONG)(((LONGLONG)out[i] * 1000 / in[i] + 5) / 10);
    if (i == 0 || p < best) best = p;
  }
  return best;
}

LONG CalcFitZoom(RenderPdev* pdev) {
  const CMNDCDATA* cap = GetRenderCmnDevCap();
  const OEMDEV* oem = Settings(pdev);
  // Only imposed pages on a scaled output paper have a fit zoom. Here and on a paper that cannot
  // be found, 100 means no correction.
  if (IsOutPaperUnscaled(cap, oem) || !IsImposedLayout(pdev)) return 100;
  LONG js[2], jm[4], os[2], om[4];
  if (!GetPaperSizeAndMargins(pdev, oem->nPaperSize, FALSE, js, jm) ||
      !GetPaperSizeAndMargins(pdev, oem->nOutPaperSize, TRUE, os, om))
    return 100;
  // Margins 0 and 2 are taken off the first dimension, 1 and 3 off the second.
  LONG in[2] = {js[0] - jm[0] - jm[2], js[1] - jm[1] - jm[3]};
  LONG out[2] = {os[0] - om[0] - om[2], os[1] - om[1] - om[3]};
  LONG p = FitPercent(in, out);
  // Callers divide by this zoom, so a zero or negative result becomes 100.
  return p > 0 ? p : 100;
}

// Gives the rectangle the page occupies on the output paper, in dots. Each result pointer may be
// null.
void GetFitPlacement(RenderPdev* pdev, LONG* x, LONG* y, LONG* width, LONG* height) {
  const SurfaceGeometry& s = pdev->surfaceGeometry[0];
  if (IsImposedLayout(pdev)) {
    if (x) *x = s.leftOffset;
    if (y) *y = s.topOffset;
    if (width) *width = s.printWidthDots;
    if (height) *height = s.printHeightDots;
    return;
  }
  PageGeometry g;
  CalcPageGeometry(&g, pdev->devModeObject, Settings(pdev)->nOrientation);
  LONG sx = s.printWidthDots > 0 ? (LONG)((LONGLONG)g.printWidthDots * 10000 / s.printWidthDots * 100) : 1000000;
  LONG sy = s.printHeightDots > 0 ? (LONG)((LONGLONG)g.printHeightDots * 10000 / s.printHeightDots * 100) : 1000000;
  // Here 10000 is full size, a hundredth of the unit used for page scales.
  LONG sc = (sx < sy ? sx : sy) / 100;
  LONG w = (LONG)((LONGLONG)sc * s.printWidthDots / 10000);
  LONG h = (LONG)((LONGLONG)sc * s.printHeightDots / 10000);
  LONG right = s.paperWidthDots - s.printWidthDots - s.leftOffset;
  LONG bottom = s.paperHeightDots - s.printHeightDots - s.topOffset;
  // The larger of the two opposite margins is used on both sides, which centres the page on the
  // paper and not in an uneven printable area. With margins of 100 and 120 at full size, paper
  // 5000 wide and a page of 4000, mx is 120 and x is 120 + 760 / 2 = 500.
  LONG mx = (LONG)((LONGLONG)(s.leftOffset > right ? s.leftOffset : right) * sc / 10000);
  LONG my = (LONG)((LONGLONG)(s.topOffset > bottom ? s.topOffset : bottom) * sc / 10000);
  if (x) *x = mx + (g.paperWidthDots - 2 * mx - w) / 2;
  if (y) *y = my + (g.paperHeightDots - 2 * my - h) / 2;
  if (width) *width = w;
  if (height) *height = h;
}

BOOL SetFitOrigin(RenderPdev* pdev) {
  // Imposed pages get their origin from their cell in PlaceImposedPage, so nothing is stored for
  // them.
  if (IsImposedLayout(pdev)) return FALSE;
  LONG x = 0, y = 0;
  GetFitPlacement(pdev, &x, &y, nullptr, nullptr);
  pdev->job.pageOriginX = ClampToShort(x);
  pdev->job.pageOriginY = ClampToShort(y);
  return TRUE;
}

// Gives the binding and image shifts of a page in dots. Pages sharing a sheet all use the settings
// of its first page, so that page has to come through here before the others. The results are
// already zero when FALSE is returned.
BOOL GetPageShifts(RenderPdev* pdev, LONG pageIndex, LONG* bindX, LONG* bindY, LONG* shiftX, LONG* shiftY) {
  *bindX = *bindY = *shiftX = *shiftY = 0;
  OEMDEV* oem = Settings(pdev);
  BYTE* saved = nullptr;
  if (IsImposedLayout(pdev)) {
    const LONG n = GetNupLayoutRow(pdev)->pagesPerSheet;
    if (n > 0 && pageIndex % n == 0) {
      TakeSnapshot(pdev);
    } else {
      // The whole record is saved because the helpers below read the settings through pdev and not
      // through arguments; the first page's values are therefore put into the live record for a
      // while.
      saved = static_cast<BYTE*>(GlobalAllocZero(sizeof(OEMDEV), 0));
      if (!saved) return FALSE;
      std::memcpy(saved, oem, sizeof(OEMDEV));
      PutSnapshot(pdev);
    }
  }
  const LONG reso = pdev->metrics.nResoH;
  const BOOL back = IsBackSide(pdev) != 0;
  if (oem->bBinding) {
    // Binding mode 1 shrinks the page to make room for the margin, so its shift includes the
    // centring of the shrunken page. The other modes just move the page away from the edge.
    if (BindingModeOne(oem)) {
      GetBindingModeOrigin(pdev, bindX, bindY);
    } else {
      const LONG edge = EffectiveBindingEdge(pdev, KeptOrNow(pdev));
      BindingShiftDots(edge, back ? oem->nBindingDown : oem->nBindingUp, reso, back, bindX, bindY);
    }
  }
  if (IsDriverImageShift(pdev)) {
    ImageShiftDots(back ? oem->nBackImgShiftX : oem->nFrontImgShiftX, back ? oem->nBackImgShiftY : oem->nFrontImgShiftY,
                   reso, shiftX, shiftY);
  }
  if (saved) {
    // Restored after the last helper has read the settings, so that later code sees the current
    // page's own values again.
    std::memcpy(oem, saved, sizeof(OEMDEV));
    GlobalFreeMem(saved);
  }
  return TRUE;
}

// Stores the page origin in the job block without writing it to the stream. Returns TRUE when the
// page was centred on an output paper of another size.
BOOL SetupPageOrigin(RenderPdev* pdev, LONG pageIndex) {
  const OEMDEV* oem = Settings(pdev);
  const SurfaceGeometry& s = pdev->surfaceGeometry[0];
  BOOL fit = FALSE;
  LONG x = s.leftOffset, y = s.topOffset;
  // Binding mode 1 is left out because GetBindingModeOrigin does its own centring, which arrives
  // below through GetPageShifts.
  if (!IsOutPaperUnscaled(GetRenderCmnDevCap(), oem) && !oem->bLayout && !BindingModeOne(oem)) {
    PageGeometry g;
    CalcPageGeometry(&g, pdev->devModeObject, oem->nOrientation);
    if ((g.paperWidthMm != s.paperWidthMm || g.paperHeightMm != s.paperHeightMm) && SetFitOrigin(pdev)) {
      fit = TRUE;
      x = pdev->job.pageOriginX;
      y = pdev->job.pageOriginY;
    }
  }
  LONG bx, by, sx, sy;
  GetPageShifts(pdev, pageIndex, &bx, &by, &sx, &sy);
  // SetFitOrigin left the bare fit origin in these fields; they are overwritten with the sum,
  // clamped because the stream takes 16-bit coordinates.
  pdev->job.pageOriginX = ClampToShort(x + sx + bx);
  pdev->job.pageOriginY = ClampToShort(y + sy + by);
  return fit;
}

void ResetPageClip(RenderPdev* pdev) {
  // The cached clip and its flag are cleared before SetupPageClip runs, so it cannot take the clip
  // of the previous placement for the current one.
  std::memset(GetClipCache(pdev), 0, sizeof(PxlClipCache));
  GetStateScalars(pdev)->pageClipSet = 0;
  SetupPageClip(pdev);
}

void SetupPagePlacement(RenderPdev* pdev, LONG pageIndex) {
  const OEMDEV* oem = Settings(pdev);
  // The origin is written ahead of the scales because PCL XL applies each to the current matrix:
  // set first, the origin is in unscaled dots, and the scales that follow multiply each other.
  SetupPageOrigin(pdev, pageIndex);
  WriteSetPageOrigin(pdev);
  LONG sx = 1000000, sy = 1000000;
  if (oem->bScaleAuto) {
    GetFitScale(pdev, &sx, &sy);
  } else {
    LONG zoom = CalcFitZoom(pdev);
    // A zoom of 50 with a fit zoom of 100 gives 50 * 10000 = 500000. The division is in whole
    // percents: zoom 100 with fit 70 gives 142, hence 1420000.
    sx = sy = (LONG)((LONGLONG)ZoomPercent(oem) * 100 / (zoom ? zoom : 100) * 10000);
  }
  WriteSetPageScale(pdev, sx, sy);
  // With binding switched off GetBindingFitScale returns 1000000, so this second scale changes
  // nothing.
  if (oem->nBindingMode == 1) {
    LONG b = GetBindingFitScale(pdev);
    WriteSetPageScale(pdev, b, b);
  }
  // Poster sheets skip the page clip; ExecPosterTile sets a clip for each tile.
  if (GetSheetPosterDivision(pdev) <= 1) ResetPageClip(pdev);
}

// Gives the strip reserved for binding in tenths of a millimetre, on at most one axis. Returns
// FALSE unless binding is on in mode 1.
BOOL GetBindingMargins(RenderPdev* pdev, LONG* x, LONG* y) {
  *x = *y = 0;
  const OEMDEV* oem = Settings(pdev);
  if (!BindingModeOne(oem)) return FALSE;
  const LONG edge = EffectiveBindingEdge(pdev, KeptOrNow(pdev));
  const LONG m = (IsBackSide(pdev) ? oem->nBindingDown : oem->nBindingUp) * 10;
  // Edges 2, 3, 6, 7 and 17 bind along the vertical axis. Edges 8 to 14 and from 18 on reserve
  // nothing but still return TRUE; the remaining ones reserve width.
  if (edge == 2 || edge == 3 || edge == 6 || edge == 7 || edge == 17)
    *y = m;
  else if (!((edge >= 8 && edge <= 14) || edge >= 18))
    *x = m;
  return TRUE;
}

// Gives the extra shrink that leaves room for the binding margin after the page has been fitted to
// the paper. It never enlarges.
LONG GetBindingFitScale(RenderPdev* pdev) {
  LONG mx, my;
  if (!GetBindingMargins(pdev, &mx, &my)) return 1000000;
  PageGeometry g;
  CalcPageGeometry(&g, pdev->devModeObject, KeptOrNow(pdev));
  LONG d, unused;
  GetFitScale(pdev, &d, &unused);
  const SurfaceGeometry& s = pdev->surfaceGeometry[0];
  ULONGLONG e = MulDivRoundU64((ULONGLONG)(s.printWidthMm > 0 ? s.printWidthMm : 0), (ULONGLONG)d, 1000000);
  ULONGLONG f = MulDivRoundU64((ULONGLONG)(s.printHeightMm > 0 ? s.printHeightMm : 0), (ULONGLONG)d, 1000000);
  LONG availX = g.printWidthMm - mx, availY = g.printHeightMm - my;
  ULONGLONG sx = 1000000, sy = 1000000;
  // A fitted page 2000 wide on a printable width of 2000 with a margin of 100 has 1900 left, which
  // gives 950000. An axis with room to spare, or with nothing left after the margin, stays at
  // 1000000.
  if (availX > 0 && e >= (ULONGLONG)availX && e) sx = MulDivRoundU64((ULONGLONG)availX, 1000000, e);
  if (availY > 0 && f >= (ULONGLONG)availY && f) sy = MulDivRoundU64((ULONGLONG)availY, 1000000, f);
  ULONGLONG v = sx < sy ? sx : sy;
  return (LONG)(v > 1000000 ? 1000000 : v);
}

// Centres the shrunken page in what the binding margin leaves of the printable area, then pushes
// it past the margin if that lies on the left or top of this side.
void GetBindingModeOrigin(RenderPdev* pdev, LONG* x, LONG* y) {
  *x = *y = 0;
  LONG mx, my;
  if (!GetBindingMargins(pdev, &mx, &my)) return;
  const OEMDEV* oem = Settings(pdev);
  const LONG o = KeptOrNow(pdev);
  PageGeometry g;
  CalcPageGeometry(&g, pdev->devModeObject, o);
  const LONG l = GetBindingFitScale(pdev);
  LONG m, unused;
  GetFitScale(pdev, &m, &unused);
  const SurfaceGeometry& s = pdev->surfaceGeometry[0];
  // Both scales are applied in turn, the binding shrink and then the fit, to get the width the
  // page really takes in print.
  LONG w = (LONG)MulDivRoundU64(MulDivRoundU64((ULONGLONG)(s.printWidthDots > 0 ? s.printWidthDots : 0), l, 1000000),
                                (ULONGLONG)m, 1000000);
  LONG h = (LONG)MulDivRoundU64(MulDivRoundU64((ULONGLONG)(s.printHeightDots > 0 ? s.printHeightDots : 0), l, 1000000),
                                (ULONGLONG)m, 1000000);
  LONG rx = o == 1 ? pdev->metrics.nResoH : pdev->metrics.nResoV;
  LONG ry = o == 1 ? pdev->metrics.nResoV : pdev->metrics.nResoH;
  // Tenths of a millimetre to dots: 100 (10 mm) at 600 dpi is 236.
  LONG dx = (LONG)MulDivRoundU64((ULONGLONG)mx, (ULONGLONG)(rx > 0 ? rx : 0), 254);
  LONG dy = (LONG)MulDivRoundU64((ULONGLONG)my, (ULONGLONG)(ry > 0 ? ry : 0), 254);
  *x = (g.printWidthDots - dx - w) / 2;
  *y = (g.printHeightDots - dy - h) / 2;
  const LONG edge = EffectiveBindingEdge(pdev, o);
  const LONG reso = pdev->metrics.nResoH;
  // The two sides test different edges because the bound edge changes sides when the sheet is
  // turned. For the edges not tested the margin stays on the far side and no push is needed. For
  // edge 0 on the front, with 4800 printable dots, a page of 4500 and a 10 mm margin, x is (4800 -
  // 236 - 4500) / 2 = 32, plus 237 rounded up, so 269.
  if (IsBackSide(pdev)) {
    LONG d = (LONG)MulDivCeilU32((DWORD)(oem->nBindingDown > 0 ? oem->nBindingDown : 0) * 10, (DWORD)reso, 254);
    if (edge == 1 || edge == 5 || edge == 16) *x += d;
    if (edge == 3 || edge == 7) *y += d;
  } else {
    LONG d = (LONG)MulDivCeilU32((DWORD)(oem->nBindingUp > 0 ? oem->nBindingUp : 0) * 10, (DWORD)reso, 254);
    if (edge == 0 || edge == 4 || edge == 15) *x += d;
    if (edge == 2 || edge == 6 || edge == 17) *y += d;
  }
}

// Prints one sheet of a poster: the whole page stream is run enlarged n times and moved so that
// tile (column, row) lies on the sheet, and then everything around that tile is painted white. The
// push and pop return the caller's matrix, so the next tile starts from the same placement.
void ExecPosterTile(RenderPdev* pdev, LONG pageIndex, const char* streamName, LONG n, LONG pageWidth,
                    LONG pageHeight, LONG column, LONG row) {
  const OEMDEV* oem = Settings(pdev);
  if (n < 1) n = 1;
  WritePushGS(pdev);
  LONG bx, by, sx, sy;
  GetPageShifts(pdev, pageIndex, &bx, &by, &sx, &sy);
  WriteSetPageScale(pdev, n * 1000000, n * 1000000);
  LONG tw, th, offX, offY;
  if (oem->bScaleAuto) {
    LONG fit, unused;
    GetFitScale(pdev, &fit, &unused);
    // fit / 100 makes 10000 full size, matching the 10000 in the quotients; the other branch does
    // the same in percent.
    LONGLONG div = (LONGLONG)n * (fit / 100);
    tw = SafeDiv((LONGLONG)pageWidth * 10000, div);
    th = SafeDiv((LONGLONG)pageHeight * 10000, div);
    offX = SafeDiv((LONGLONG)(sx + bx) * 10000, div);
    offY = SafeDiv((LONGLONG)(sy + by) * 10000, div);
  } else {
    LONG zoom = CalcFitZoom(pdev);
    LONGLONG h = (LONGLONG)ZoomPercent(oem) * 100 / (zoom ? zoom : 100) * n;
    // A tile in units of the enlarged page: a page 4800 wide at 100 % with n = 2 gives 2400, which
    // the doubled scale brings back to 4800 dots.
    tw = SafeDiv((LONGLONG)pageWidth * 100, h);
    th = SafeDiv((LONGLONG)pageHeight * 100, h);
    offX = SafeDiv((LONGLONG)(sx + bx) * 100, h);
    offY = SafeDiv((LONGLONG)(sy + by) * 100, h);
  }
  // Written after the scale, so the move is in enlarged units: column 1 moves the page left by one
  // tile width.
  pdev->job.pageOriginX = ClampToShort(-column * tw);
  pdev->job.pageOriginY = ClampToShort(-row * th);
  WriteSetPageOrigin(pdev);
  WriteExecStream(pdev, streamName);
  WriteSetClipToPage(pdev);
  ColourSpaceForJob(pdev);
  const BYTE white[3] = {0xFF, 0xFF, 0xFF};
  WriteSetBrushSource(pdev, white, 0, 0, 0, -1, FALSE);
  WriteSetROP(pdev, 240);
  // In PCL XL fill mode 1 is even-odd, so the two rectangles in one path fill only the area
  // between them and leave the tile itself visible.
  WriteSetFillMode(pdev, 1);
  WriteNewPath(pdev);
  const SHORT outer[4] = {0, 0, ClampToShort(n * tw - 1), ClampToShort(n * th - 1)};
  // The page was moved by the binding and image shifts, so the opening is moved back by the same
  // amount in tile units.
  const SHORT inner[4] = {ClampToShort(column * tw - offX), ClampToShort(row * th - offY),
                          ClampToShort((column + 1) * tw - 1 - offX), ClampToShort((row + 1) * th - 1 - offY)};
  WriteRectanglePath(pdev, 4, outer);
  WriteRectanglePath(pdev, 4, inner);
  WritePaintPath(pdev);
  WritePopGS(pdev);
}

// Draws a dashed outline around a poster tile when the settings ask for it.
void DrawPosterCutLine(RenderPdev* pdev, LONG x, LONG y, LONG width, LONG height) {
  const OEMDEV* oem = Settings(pdev);
  if (!oem->nPosterMarginLine) return;
  WritePushGS(pdev);
  // Drops the poster's enlargement, so x, y, width and height are plain dots of the sheet. The pop
  // at the end brings the enlargement back.
  WriteSetPageDefaultCTM(pdev);
  pdev->job.pageOriginX = ClampToShort(x);
  pdev->job.pageOriginY = ClampToShort(y);
  WriteSetPageOrigin(pdev);
  ColourSpaceForJob(pdev);
  WriteSetFillMode(pdev, 0);
  const BYTE black[3] = {0, 0, 0};
  WriteSetPenSource(pdev, black, FALSE);
  SetPenDashStyle(pdev, 2, nullptr, 0);
  WriteSetBrushSource(pdev, nullptr, 0, 0, 0, -1, TRUE);
  WriteNewPath(pdev);
  const SHORT box[4] = {0, 0, ClampToShort(width - 1), ClampToShort(height - 1)};
  WriteRectanglePath(pdev, 4, box);
  WritePaintPath(pdev);
  WritePopGS(pdev);
}

namespace {
// Among edges 0 to 7 the pairs 0 and 2, 1 and 3, 4 and 6, 5 and 7 count as the same. Above 7 only
// identical values match.
bool EdgesEquivalent(LONG a, LONG b) {
  if (a == b) return true;
  if (a > 7 || b > 7) return false;
  return (a % 2) == (b % 2) && (a / 4) == (b / 4);
}
}  // namespace

BOOL PaperSettingsDiffer(const OEMDEV* a, const OEMDEV* b) {
  // The sheets the two pages are printed on: their paper rows and sizes, not the papers drawn.
  const CMNDCDATA* cap = GetRenderCmnDevCap();
  LONG codeA = 0, codeB = 0;
  PaperGeometryRecord sheetA, sheetB;
  const BOOL foundA = GetOutPaperEntry(cap, a, nullptr, &codeA, &sheetA, nullptr);
  const BOOL foundB = GetOutPaperEntry(cap, b, nullptr, &codeB, &sheetB, nullptr);
  const bool sheets = foundA != foundB || codeA != codeB || sheetA.lWidth != sheetB.lWidth ||
                      sheetA.lLength != sheetB.lLength;
  // A change of medium is ignored when b has type 256, so the result can depend on which record is
  // passed as b.
  return sheets || (a->nMediaType != b->nMediaType && b->nMediaType != 256) ||
         a->nDefaultSource != b->nDefaultSource || a->nDuplex != b->nDuplex ||
         !EdgesEquivalent(a->nBinding, b->nBinding);
}

BOOL LayoutSettingsDiffer(const OEMDEV* a, const OEMDEV* b) {
  // nNup has no effect while bNup is off, so a leftover value in it must not count as a
  // difference.
  const LONG na = a->bNup ? a->nNup : 0, nb = b->bNup ? b->nNup : 0;
  if (na != nb) return TRUE;
  // Layouts 0 and 2 match, as do 1 and 3, in line with CellOrder, which treats each pair alike.
  // Booklet orders 1 and 3, and 2 and 4, are paired the same way below.
  auto layoutEq = [](LONG x, LONG y) { return x == y || (x < 4 && y < 4 && (x % 2) == (y % 2)); };
  auto orderEq = [](LONG x, LONG y) {
    return x == y || ((x == 1 || x == 3) && (y == 1 || y == 3)) || ((x == 2 || x == 4) && (y == 2 || y == 4));
  };
  return !layoutEq(a->nPageLayout, b->nPageLayout) || !orderEq(a->nBookletOrder, b->nBookletOrder);
}

// Works out the sheet's grid, the scale of a page in a cell and the origin of each cell, and
// stores them in the job block. Every imposed page recalculates them.
BOOL CalcNupCells(RenderPdev* pdev, LONG) {
  const LONG k = pdev->job.keptOrientation ? pdev->job.keptOrientation : Settings(pdev)->nOrientation;
  PageGeometry g;
  CalcPageGeometry(&g, pdev->devModeObject, k);
  SurfaceGeometry s;
  BYTE margins[16];
  CalcSurfaceGeometry(&s, margins, pdev->devModeObject, k);
  const NupLayoutRow* row = GetNupLayoutRow(pdev);
  NupCells* c = Cells(pdev);
  c->columns = k == 1 ? row->columnsPortrait : row->columnsLandscape;
  c->rows = k == 1 ? row->rowsPortrait : row->rowsLandscape;
  const LONG right = g.paperWidthDots - g.printWidthDots - g.leftOffset;
  const LONG bottom = g.paperHeightDots - g.printHeightDots - g.topOffset;
  // The larger of two opposite margins is taken on both sides, which keeps the grid symmetrical:
  // paper 9900 wide with hm 100 and two columns gives cells of 4850.
  const LONG hm = g.leftOffset > right ? g.leftOffset : right;
  const LONG vm = g.topOffset > bottom ? g.topOffset : bottom;
  c->cellWidth = SafeDiv(g.paperWidthDots - 2 * hm, c->columns);
  c->cellHeight = SafeDiv(g.paperHeightDots - 2 * vm, c->rows);
  const LONG kind = IsBookletMode(pdev) ? 1 : GetNupKind(pdev->devModeObject);
  const bool turned = kind == 1 || kind == 3;
  // Kinds 1 and 3 put the page sideways into its cell, so the cell's width is compared with the
  // page's height. The whole paper is fitted, not just its printable part.
  LONG sx = SafeDiv((LONGLONG)c->cellWidth * 10000, turned ? s.paperHeightDots : s.paperWidthDots) * 100;
  LONG sy = SafeDiv((LONGLONG)c->cellHeight * 10000, turned ? s.paperWidthDots : s.paperHeightDots) * 100;
  c->scale = sx < sy ? sx : sy;
  const LONG sc = c->scale / 100;
  c->first = (LONG)((LONGLONG)(turned ? s.printHeightDots : s.printWidthDots) * sc / 10000);
  c->second = (LONG)((LONGLONG)(turned ? s.printWidthDots : s.printHeightDots) * sc / 10000);
  // Half of what the scaled printable area leaves free: a cell of 4850 and a page of 4600 give
  // 125.
  c->centreX = (SafeDiv(g.paperWidthDots - 2 * hm, c->columns) - c->first) / 2;
  c->centreY = (SafeDiv(g.paperHeightDots - 2 * vm, c->rows) - c->second) / 2;
  const LONG p = row->pagesPerSheet < 16 ? row->pagesPerSheet : 16;
  for (LONG i = 0; i < p; ++i) {
    // Cells are numbered row by row, the numbering CellOrder returns: with three columns, cell 4
    // is the second column of the second row. cellOrigins is filled for at most 16 cells.
    pdev->job.cellOrigins[i][0] = g.leftOffset + (c->columns ? i % c->columns : 0) * c->cellWidth;
    pdev->job.cellOrigins[i][1] = g.topOffset + (c->columns && c->rows ? (i / c->columns) % c->rows : 0) * c->cellHeight;
  }
  return TRUE;
}

// Places page number `counter`, counted from 0, in its cell. The steps build one matrix in order:
// origin, turn, half turn, cell scale, zoom, binding scale. Moving a step changes the units of
// those after it.
BOOL PlaceImposedPage(RenderPdev* pdev, LONG counter) {
  const OEMDEV* oem = Settings(pdev);
  const LONG p = GetNupLayoutRow(pdev)->pagesPerSheet;
  CalcNupCells(pdev, counter);
  const bool first = p == 0 || counter % p == 0;
  if (!first) {
    // The previous page on this sheet left its own origin, turn and scales in the matrix, which
    // has to be cleared before the next cell.
    WriteSetPageDefaultCTM(pdev);
    WriteSetPageScale(pdev, 1000000, 1000000);
  } else {
    pdev->job.sheetOpen = 1;
    // The first page's settings are kept as the reference for the rest of the sheet; the half turn
    // below is decided against keptRotate180.
    pdev->job.keptRotate180 = oem->bRotate180;
    pdev->job.keptBinding = oem->nBinding;
    // The orientation the sheet's BeginPage gave it (the job settings' once none has).
    pdev->job.keptSheetOrientation =
        (BYTE)(pdev->job.keptOrientation ? pdev->job.keptOrientation : oem->nOrientation);
  }
  // The page in its cell.
  NupCells* c = Cells(pdev);
  // The binding scale in whole percent, for positions only; the exact value is written as a scale
  // further down.
  const LONG f = GetBindingFitScale(pdev) / 10000;
  const LONG x0 = pdev->job.cellOrigins[0][0], y0 = pdev->job.cellOrigins[0][1];
  const LONG m = p ? CellOrder(pdev, counter % p) : 0;
  LONG bx, by, sx, sy;
  GetPageShifts(pdev, counter, &bx, &by, &sx, &sy);
  // Distances shrink toward the first cell's origin, so the grid closes up with its pages. With x0
  // 100, a cell at 4950, centreX 125 and f 95 this is 100 + 4975 * 95 / 100 = 4826, before the
  // shifts.
  pdev->job.pageOriginX = ClampToShort(x0 + (pdev->job.cellOrigins[m][0] + c->centreX - x0) * f / 100 + bx + sx);
  pdev->job.pageOriginY = ClampToShort(y0 + (pdev->job.cellOrigins[m][1] + c->centreY - y0) * f / 100 + by + sy);
  WriteSetPageOrigin(pdev);
  LONG P = c->first * f / 100, Q = c->second * f / 100;
  LONG X = P, Y = Q;
  const LONG k = pdev->job.keptOrientation, o = oem->nOrientation;
  const LONG kind = IsBookletMode(pdev) ? 1 : GetNupKind(pdev->devModeObject);
  int turn = 0;
  // A page is turned only when its orientation differs from the sheet's. Kinds 1 and 3 turn the
  // opposite way from kinds 2, 4 and 5.
  if (k != o) {
    if (kind == 1 || kind == 3) turn = o == 1 ? 90 : -90;
    else if (kind == 2 || kind == 4 || kind == 5) turn = o == 1 ? -90 : 90;
  }
  // A rotation swings the page out of its cell around the origin, so the origin first moves to the
  // corner from which the turned page falls back into the cell.
  if (turn == 90) {
    pdev->job.pageOriginX = 0;
    pdev->job.pageOriginY = ClampToShort(Y);
  } else if (turn == -90) {
    pdev->job.pageOriginX = ClampToShort(X);
    pdev->job.pageOriginY = 0;
  }
  if (turn) {
    WriteSetPageOrigin(pdev);
    WriteSetPageRotation(pdev, (SHORT)turn);
    // Along the turned axes width and height change places, and the half turn below needs the
    // extents in that system.
    X = Q;
    Y = P;
  }
  // Only a difference from the first page calls for a half turn. The origin goes to the opposite
  // corner, so that the page turned around it covers the same cell.
  if ((pdev->job.keptRotate180 != 0) != (oem->bRotate180 != 0)) {
    pdev->job.pageOriginX = ClampToShort(X);
    pdev->job.pageOriginY = ClampToShort(Y);
    WriteSetPageOrigin(pdev);
    WriteSetPageRotation(pdev, 180);
  }
  // Scaling comes after the moves and turns, which were all computed in dots of the sheet.
  WriteSetPageScale(pdev, c->scale, c->scale);
  // The user's zoom applies on top of the cell scale; automatic scaling leaves the cell scale
  // alone.
  if (!oem->bScaleAuto) {
    LONG zoom = CalcFitZoom(pdev);
    LONG v = (LONG)((LONGLONG)ZoomPercent(oem) * 100 / (zoom ? zoom : 100) * 10000);
    WriteSetPageScale(pdev, v, v);
  }
  if (oem->nBindingMode == 1) {
    LONG b = GetBindingFitScale(pdev);
    WriteSetPageScale(pdev, b, b);
  }
  ResetPageClip(pdev);
  return TRUE;
}

// Draws the border of the page that has just been finished, so `counter` is already one past it:
// counter 1 is position 0. A counter of 0 is treated as the first page.
BOOL DrawNupCellBorder(RenderPdev* pdev, LONG counter) {
  const LONG p = GetNupLayoutRow(pdev)->pagesPerSheet;
  NupCells* c = Cells(pdev);
  WriteSetPageDefaultCTM(pdev);
  const LONG position = p ? (counter - 1) % p : 0;
  const LONG m = CellOrder(pdev, position < 0 ? 0 : position);
  // Relative to the first cell, because the origin is set there and the binding scale then shrinks
  // the grid from that point, as PlaceImposedPage does with the pages.
  const LONG dx = pdev->job.cellOrigins[m][0] - pdev->job.cellOrigins[0][0];
  const LONG dy = pdev->job.cellOrigins[m][1] - pdev->job.cellOrigins[0][1];
  LONG bx, by, sx, sy;
  // The same page index as when the page was placed, so border and page are shifted alike.
  GetPageShifts(pdev, counter > 0 ? counter - 1 : 0, &bx, &by, &sx, &sy);
  pdev->job.pageOriginX = ClampToShort(pdev->job.cellOrigins[0][0] + bx + sx);
  pdev->job.pageOriginY = ClampToShort(pdev->job.cellOrigins[0][1] + by + sy);
  WriteSetPageOrigin(pdev);
  LONG b = GetBindingFitScale(pdev);
  WriteSetPageScale(pdev, b, b);
  ColourSpaceForJob(pdev);
  WriteSetBrushSource(pdev, nullptr, 0, 0, 0, -1, TRUE);
  SetDrawRop(pdev, 0, 0xF0);
  WriteSetClipToPage(pdev);
  WriteSetFillMode(pdev, 1);
  WriteSetLineDash(pdev, nullptr, 0xFFFF);
  WriteSetPenWidth(pdev, 2);
  const BYTE black[3] = {0, 0, 0};
  WriteSetPenSource(pdev, black, FALSE);
  const LONG x2 = dx + c->cellWidth, y2 = dy + c->cellHeight;
  if (Settings(pdev)->bPageBorder != 2) {
    const SHORT box[4] = {ClampToShort(dx), ClampToShort(dy), ClampToShort(x2), ClampToShort(y2)};
    WriteNewPath(pdev);
    WriteRectanglePath(pdev, 4, box);
    WritePaintPath(pdev);
  } else {
    // Only the edges that face another cell: lines between the pages.
    const LONG columns = c->columns > 0 ? c->columns : 1, rows = c->rows > 0 ? c->rows : 1;
    // In a 2 x 2 grid cell 3 is column 1, row 1 and draws its left and top edges; cell 0 draws its
    // right and bottom ones.
    const LONG column = m % columns, row = (m / columns) % rows;
    struct Edge {
      bool drawn;
      LONG x1, y1, x2, y2;
    } edges[4] = {{column > 0, dx, dy, dx, y2},
                  {column < columns - 1, x2, dy, x2, y2},
                  {row > 0, dx, dy, x2, dy},
                  {row < rows - 1, dx, y2, x2, y2}};
    bool any = false;
    for (const Edge& e : edges) {
      if (!e.drawn) continue;
      // The path is opened at the first edge drawn, so a grid of one cell writes neither an empty
      // path nor a paint.
      if (!any) WriteNewPath(pdev);
      any = true;
      WriteSetCursor(pdev, e.x1, e.y1);
      const PxlPoint to = {ClampToShort(e.x2), ClampToShort(e.y2)};
      WriteLinePath(pdev, 1, &to);
    }
    if (any) WritePaintPath(pdev);
  }
  // The pen, brush, raster operation, clip and matrix set here are not those of the page content,
  // so the cached state is reset once the border is done.
  ResetStateCache(pdev);
  return TRUE;
}
