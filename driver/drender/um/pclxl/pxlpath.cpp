// PCL XL paths and clipping.
#include "pclxl/pxlpath.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "frame/capability.h"
#include "frame/jobsettings.h"
#include "frame/outpaper.h"
#include "frame/placement.h"
#include "settings/oemdev.h"

#define PATH_TAG POOL_TAG('P', 'x', 'P', 't')

namespace {
void Mark(RenderPdev* pdev, DWORD bit) {
  if (OemU8(GetOemDev(pdev->devModeObject), OEM_bStopBlankPaper) && StateMarksPage(pdev, 0))
    pdev->job.pageHasMarks |= bit;
}
const OEMDEV* Oem(RenderPdev* pdev) {
  return reinterpret_cast<const OEMDEV*>(GetOemDev(pdev->devModeObject));
}
// Points operators: NumberOfPoints, PointType, operator, then the embedded point data.
void PointsOperator(RenderPdev* pdev, WORD n, BYTE pointType, BYTE op, const PxlPoint* points) {
  PxlSeq s;
  s.uint16Attr(n, 0x4D);
  s.ubyteAttr(pointType, 0x50);
  s.op(op);
  DWORD length = pointType == 1 ? n * 2u : n * 4u;
  s.dataLength(length);
  s.send(pdev);
  BYTE buffer[256];
  DWORD held = 0;
  for (WORD i = 0; i < n; ++i) {
    if (held + 4 > sizeof buffer) {
      PxlWriteBytes(pdev, buffer, held);
      held = 0;
    }
    if (pointType == 1) {
      buffer[held++] = (BYTE)points[i].x;
      buffer[held++] = (BYTE)points[i].y;
    } else {
      buffer[held++] = (BYTE)points[i].x;
      buffer[held++] = (BYTE)((WORD)points[i].x >> 8);
      buffer[held++] = (BYTE)points[i].y;
      buffer[held++] = (BYTE)((WORD)points[i].y >> 8);
    }
  }
  if (held) PxlWriteBytes(pdev, buffer, held);
}
}  // namespace

SHORT ClampToShort(LONG v) {
  return v < -32768 ? (SHORT)-32768 : v > 32767 ? (SHORT)32767 : (SHORT)v;
}
SHORT FixToDevice(LONG fix) {
  if (fix < -524272) return -32767;
  if (fix >= 524288) return 32767;
  return (SHORT)(fix >> 4);
}

void WriteNewPath(RenderPdev* pdev) {
  PxlOperator(pdev, OP_NewPath);
}
void WritePaintPath(RenderPdev* pdev) {
  Mark(pdev, MARK_PAINTPATH);
  PxlOperator(pdev, OP_PaintPath);
}
void WriteCloseSubPath(RenderPdev* pdev) {
  Mark(pdev, MARK_CLOSESUBPATH);
  PxlOperator(pdev, OP_CloseSubPath);
}
void SetCursorToPoint(RenderPdev* pdev, int flag, const PxlPoint* points) {
  if (flag && points) WriteSetCursor(pdev, points[0].x, points[0].y);
}
void WriteLinePath(RenderPdev* pdev, WORD count, const PxlPoint* points) {
  Mark(pdev, MARK_LINEPATH);
  if (!points || count == 0) return;
  if (count == 1) {
    PxlSeq s;
    s.sint16xyAttr(points[0].x, points[0].y, 0x45);
    s.op(OP_LinePath);
    s.send(pdev);
    return;
  }
  PointsOperator(pdev, count, 3, OP_LinePath, points);
}
void WriteBezierPath(RenderPdev* pdev, WORD count, const PxlPoint* points) {
  Mark(pdev, MARK_BEZIERPATH);
  if (!points || count == 0) return;
  PointsOperator(pdev, count, 3, OP_BezierPath, points);
}
void WriteLineRelPath(RenderPdev* pdev, WORD count, const PxlPoint* points, BYTE pointType) {
  Mark(pdev, MARK_LINERELPATH);
  if (!points) return;
  PointsOperator(pdev, count < 2 ? 1 : count, pointType, OP_LineRelPath, points);
}
void WriteBezierRelPath(RenderPdev* pdev, WORD count, const PxlPoint* points, BYTE pointType) {
  Mark(pdev, MARK_BEZIERRELPATH);
  if (!points || count == 0) return;
  PointsOperator(pdev, count, pointType, OP_BezierRelPath, points);
}

namespace {
void BoxOperator(RenderPdev* pdev, const SHORT* box, BYTE op) {
  PxlSeq s;
  s.tag(TAG_sint16_box);
  for (int i = 0; i < 4; ++i) s.u16((WORD)box[i]);
  s.attr(0x42);
  s.op(op);
  s.send(pdev);
}
}  // namespace

void WriteRectanglePath(RenderPdev* pdev, WORD count, const SHORT* box) {
  Mark(pdev, MARK_RECTANGLEPATH);
  if (count >= 2 && box) BoxOperator(pdev, box, OP_RectanglePath);
}
void WriteRectangle(RenderPdev* pdev, WORD count, const SHORT* box) {
  Mark(pdev, MARK_RECTANGLE);
  if (count >= 2 && box) BoxOperator(pdev, box, OP_Rectangle);
}
void WriteClipRectanglePath(RenderPdev* pdev, WORD count, const WORD* box, int mark) {
  if (mark) Mark(pdev, MARK_CLIPRECTANGLEPATH);
  if (count < 2 || !box) return;
  PxlSeq s;
  s.tag(TAG_uint16_box);
  for (int i = 0; i < 4; ++i) s.u16(box[i]);
  s.attr(0x42);
  s.op(OP_RectanglePath);
  s.send(pdev);
}
int DrawRectangle(RenderPdev* pdev, WORD count, const SHORT* box, int addToPath) {
  if (addToPath)
    WriteRectanglePath(pdev, count, box);
  else
    WriteRectangle(pdev, count, box);
  return 1;
}

// ---- engine paths ----

void FreePathCopy(PathCopy* copy) {
  if (!copy) return;
  for (ULONG i = 0; copy->records && i < copy->count; ++i) GlobalFreeMem(copy->records[i].points);
  GlobalFreeMem(copy->records);
  copy->records = nullptr;
  copy->count = 0;
}

BOOL CopyEnginePath(PATHOBJ* path, PathCopy* copy) {
  copy->count = 0;
  copy->records = nullptr;
  if (!path) return TRUE;
  ULONG capacity = 0;
  PATHDATA pd;
  PATHOBJ_vEnumStart(path);
  BOOL more;
  do {
    std::memset(&pd, 0, sizeof pd);
    more = PATHOBJ_bEnum(path, &pd);
    if (pd.count == 0 || !pd.pptfx) continue;
    if (copy->count == capacity) {
      ULONG grown = capacity ? capacity * 2 : 8;
      PathRecord* records = static_cast<PathRecord*>(GlobalAllocZero(grown * sizeof(PathRecord), PATH_TAG));
      if (!records) {
        FreePathCopy(copy);
        return FALSE;
      }
      if (copy->count) std::memcpy(records, copy->records, copy->count * sizeof(PathRecord));
      GlobalFreeMem(copy->records);
      copy->records = records;
      capacity = grown;
    }
    PathRecord* r = &copy->records[copy->count];
    r->points = static_cast<POINTFIX*>(GlobalAllocZero(pd.count * sizeof(POINTFIX), PATH_TAG));
    if (!r->points) {
      FreePathCopy(copy);
      return FALSE;
    }
    std::memcpy(r->points, pd.pptfx, pd.count * sizeof(POINTFIX));
    r->flags = pd.flags;
    r->count = pd.count;
    ++copy->count;
  } while (more);
  return TRUE;
}

int PathFitsRelative(PATHOBJ* path) {
  if (!path) return 1;
  PATHDATA pd;
  LONG px = 0, py = 0;
  PATHOBJ_vEnumStart(path);
  BOOL more;
  do {
    std::memset(&pd, 0, sizeof pd);
    more = PATHOBJ_bEnum(path, &pd);
    for (ULONG i = 0; pd.pptfx && i < pd.count; ++i) {
      LONG x = pd.pptfx[i].x >> 4, y = pd.pptfx[i].y >> 4;
      if (!(i == 0 && (pd.flags & PD_BEGINSUBPATH))) {
        LONG dx = x - px, dy = y - py;
        if (dx < -32768 || dx > 32767 || dy < -32768 || dy > 32767) return 0;
      }
      px = x;
      py = y;
    }
    if (pd.flags & PD_ENDSUBPATH) px = py = 0;
  } while (more);
  return 1;
}

int PathInDeviceRange(PATHOBJ* path) {
  if (!path) return 1;
  PATHDATA pd;
  PATHOBJ_vEnumStart(path);
  BOOL more;
  do {
    std::memset(&pd, 0, sizeof pd);
    more = PATHOBJ_bEnum(path, &pd);
    for (ULONG i = 0; pd.pptfx && i < pd.count; ++i) {
      LONG x = pd.pptfx[i].x >> 4, y = pd.pptfx[i].y >> 4;
      if (x < -32768 || x > 32767 || y < -32768 || y > 32767) return 0;
    }
  } while (more);
  return 1;
}

namespace {
bool SameAsSavedClip(RenderPdev* pdev, PathCopy* copy) {
  PxlSavedClip* saved = GetSavedClip(pdev);
  if (saved->count != copy->count || !saved->records) return false;
  for (ULONG i = 0; i < copy->count; ++i) {
    DWORD size = copy->records[i].count * sizeof(POINTFIX);
    if (saved->sizes[i] != size || !saved->records[i] ||
        std::memcmp(saved->records[i], copy->records[i].points, size) != 0)
      return false;
  }
  return true;
}

// Keeps the copy's point arrays as the saved clip path; the copy no longer owns them.
void SaveClip(RenderPdev* pdev, PathCopy* copy) {
  ClearSavedClipPath(pdev);
  PxlSavedClip* saved = GetSavedClip(pdev);
  BYTE** records = static_cast<BYTE**>(GlobalAllocZero(copy->count * sizeof(BYTE*), PATH_TAG));
  DWORD* sizes = static_cast<DWORD*>(GlobalAllocZero(copy->count * sizeof(DWORD), PATH_TAG));
  if (!records || !sizes) {
    GlobalFreeMem(records);
    GlobalFreeMem(sizes);
    return;  // nothing saved: the next clip path is sent again
  }
  for (ULONG i = 0; i < copy->count; ++i) {
    records[i] = reinterpret_cast<BYTE*>(copy->records[i].points);
    sizes[i] = copy->records[i].count * sizeof(POINTFIX);
    copy->records[i].points = nullptr;
  }
  saved->records = records;
  saved->sizes = sizes;
  saved->count = copy->count;
}

// Points of a record relative to the reference: lines step from point to point, Béziers from the
// start of each curve. Returns the point type (1 one-byte steps, 3 two-byte steps).
BYTE Relative(const PxlPoint* in, ULONG n, PxlPoint ref, bool bezier, PxlPoint* out) {
  bool small = true;
  PxlPoint base = ref;
  for (ULONG i = 0; i < n; ++i) {
    LONG dx = in[i].x - base.x, dy = in[i].y - base.y;
    out[i].x = (SHORT)dx;
    out[i].y = (SHORT)dy;
    if (dx < -128 || dx > 127 || dy < -128 || dy > 127) small = false;
    if (!bezier || (i % 3) == 2) base = in[i];
  }
  return small ? 1 : 3;
}

void WritePoints(RenderPdev* pdev, const PxlPoint* pts, ULONG n, bool bezier, PxlPoint ref, PxlPoint* work,
                 bool absolute) {
  if (n == 0) return;
  // NumberOfPoints is 16 bits wide: a longer record goes as several operators, each one going on
  // from where the one before ended (65,535 points are 21,845 whole curves).
  const ULONG most = 65535;
  if (n > most) {
    for (ULONG start = 0; start < n; start += most) {
      const ULONG part = n - start < most ? n - start : most;
      WritePoints(pdev, pts + start, part, bezier, start ? pts[start - 1] : ref, work, absolute);
    }
    return;
  }
  WORD count = (WORD)n;
  if (absolute) {
    if (bezier)
      WriteBezierPath(pdev, count, pts);
    else
      WriteLinePath(pdev, count, pts);
    return;
  }
  BYTE type = Relative(pts, n, ref, bezier, work);
  if (bezier)
    WriteBezierRelPath(pdev, count, work, type);
  else
    WriteLineRelPath(pdev, count, work, type);
}
}  // namespace

int WritePathCopy(RenderPdev* pdev, PathCopy* copy, int clipMode) {
  if (copy->count == 0) return 1;
  if (clipMode == 1) {
    if (SameAsSavedClip(pdev, copy)) return 1;
  }
  // Device points of the largest record, and room for their relative form.
  ULONG largest = 0;
  for (ULONG i = 0; i < copy->count; ++i)
    if (copy->records[i].count > largest) largest = copy->records[i].count;
  PxlPoint* dev = static_cast<PxlPoint*>(GlobalAllocZero(largest * 2 * sizeof(PxlPoint), PATH_TAG));
  if (!dev) return 0;
  PxlPoint* work = dev + largest;
  if (clipMode == 1) {
    SetupPageClip(pdev);
    SetClipModeCached(pdev, 1);
    WriteNewPath(pdev);
  }
  const bool absolute = pdev->job.watermarkDrawing != 0;
  PxlPoint current = {0, 0};
  for (ULONG r = 0; r < copy->count; ++r) {
    const PathRecord* rec = &copy->records[r];
    for (ULONG i = 0; i < rec->count; ++i) {
      dev[i].x = FixToDevice(rec->points[i].x);
      dev[i].y = FixToDevice(rec->points[i].y);
    }
    FLONG flags = rec->flags & ~(FLONG)PD_RESETSTYLE;  // style resets do not change the geometry
    const bool bezier = (flags & PD_BEZIERS) != 0;
    bool written = false;
    if (flags & PD_BEGINSUBPATH) {
      SetCursorToPoint(pdev, 1, dev);
      if (rec->count >= 2) {
        WritePoints(pdev, dev + 1, rec->count - 1, bezier, dev[0], work, absolute);
        current = dev[rec->count - 1];
        written = true;
      } else {
        current = dev[0];
        if (flags & PD_ENDSUBPATH) {
          // A subpath of one point is a dot: a line of no length, which a round or square cap
          // makes visible (a cursor alone draws nothing).
          WritePoints(pdev, dev, 1, false, current, work, absolute);
          written = true;
        }
      }
    }
    if (flags == 0 || flags == PD_BEZIERS) {
      WritePoints(pdev, dev, rec->count, bezier, current, work, absolute);
      current = dev[rec->count - 1];
    } else if (flags & PD_ENDSUBPATH) {
      if (!written && !(flags & PD_BEGINSUBPATH)) {
        WritePoints(pdev, dev, rec->count, bezier, current, work, absolute);
        current = dev[rec->count - 1];
      }
      if (flags & PD_CLOSEFIGURE) WriteCloseSubPath(pdev);
    }
  }
  GlobalFreeMem(dev);
  if (clipMode == 1) {
    ClipReplaceWithPath(pdev, 0);
    SaveClip(pdev, copy);
  }
  return 1;
}

int PathToPclXl(RenderPdev* pdev, PATHOBJ* path, int clipMode) {
  PathCopy copy;
  if (!CopyEnginePath(path, &copy)) return 0;
  int result = WritePathCopy(pdev, &copy, clipMode);
  FreePathCopy(&copy);
  return result;
}

// ---- clipping ----

void WriteSetClipReplace(RenderPdev* pdev, BYTE region) {
  PxlSeq s;
  s.ubyteAttr(region, 0x53);
  s.op(OP_SetClipReplace);
  s.send(pdev);
}
void WriteSetClipIntersect(RenderPdev* pdev, BYTE region) {
  PxlSeq s;
  s.ubyteAttr(region, 0x53);
  s.op(OP_SetClipIntersect);
  s.send(pdev);
}
void WriteSetClipToPage(RenderPdev* pdev) {
  PxlOperator(pdev, OP_SetClipToPage);
}
void WriteSetClipMode(RenderPdev* pdev, BYTE mode) {
  PxlSeq s;
  s.ubyteAttr(mode, 0x54);
  s.op(OP_SetClipMode);
  s.send(pdev);
}
void WriteSetClipRectangle(RenderPdev* pdev, BYTE region, SHORT x1, SHORT y1, SHORT x2, SHORT y2) {
  PxlSeq s;
  s.tag(TAG_sint16_box);
  s.u16((WORD)x1);
  s.u16((WORD)y1);
  s.u16((WORD)x2);
  s.u16((WORD)y2);
  s.attr(0x42);
  s.ubyteAttr(region, 0x53);
  s.op(OP_SetClipRectangle);
  s.send(pdev);
}
void WriteSetClipRectangleU(RenderPdev* pdev, BYTE region, WORD x1, WORD y1, WORD x2, WORD y2) {
  PxlSeq s;
  s.tag(TAG_uint16_box);
  s.u16(x1);
  s.u16(y1);
  s.u16(x2);
  s.u16(y2);
  s.attr(0x42);
  s.ubyteAttr(region, 0x53);
  s.op(OP_SetClipRectangle);
  s.send(pdev);
}
void SetClipModeCached(RenderPdev* pdev, BYTE mode) {
  PxlStateScalars* s = GetStateScalars(pdev);
  if (s->clipMode == mode) return;
  WriteSetClipMode(pdev, mode);
  s->clipMode = mode;
}
void ClipReplaceWithPath(RenderPdev* pdev, BYTE region) {
  WriteSetClipReplace(pdev, region);
  GetStateScalars(pdev)->pageClipSet = 0;
  IntersectPrintableArea(pdev, region);
}
void ClipToRectangle(RenderPdev* pdev, BYTE region, SHORT x1, SHORT y1, SHORT x2, SHORT y2) {
  WriteSetClipRectangle(pdev, region, x1, y1, x2, y2);
  GetStateScalars(pdev)->pageClipSet = 0;
  IntersectPrintableArea(pdev, region);
}
void ClipToRectangleU(RenderPdev* pdev, BYTE region, WORD x1, WORD y1, WORD x2, WORD y2) {
  WriteSetClipRectangleU(pdev, region, x1, y1, x2, y2);
  GetStateScalars(pdev)->pageClipSet = 0;
  IntersectPrintableArea(pdev, region);
}

namespace {
// The clip of an N-up cell or a booklet page: the paper less twice its larger margin on each axis
// (axes swapped for the turned kinds), enlarged by the zoom unless the page is fitted.
BOOL NupClipSize(RenderPdev* pdev, LONG* w, LONG* h) {
  const LONG kind = GetNupKind(pdev->devModeObject);
  const bool booklet = IsBookletMode(pdev) != FALSE;
  if (!kind && !booklet) return FALSE;
  const OEMDEV* oem = Oem(pdev);
  const SurfaceGeometry* g = &pdev->surfaceGeometry[0];
  const LONG right = g->paperWidthDots - g->printWidthDots - g->leftOffset;
  const LONG bottom = g->paperHeightDots - g->printHeightDots - g->topOffset;
  *w = g->paperWidthDots - 2 * std::max(g->leftOffset, right);
  *h = g->paperHeightDots - 2 * std::max(g->topOffset, bottom);
  if (kind == 1 || kind == 3 || booklet) std::swap(*w, *h);
  if (!oem->bScaleAuto) {
    const LONG zoom = CalcFitZoom(pdev);
    const LONG scale = zoom > 0 ? oem->nScale * 100 / zoom : 0;
    if (scale > 0) {
      *w = (LONG)((LONGLONG)*w * 100 / scale);
      *h = (LONG)((LONGLONG)*h * 100 / scale);
    }
  }
  return TRUE;
}

// The printable size of the surface, shrunk when a zoom below the fit leaves part of it unused.
void ScaledPrintableSize(RenderPdev* pdev, LONG* w, LONG* h) {
  const OEMDEV* oem = Oem(pdev);
  const SurfaceGeometry* g = &pdev->surfaceGeometry[0];
  *w = g->printWidthDots;
  *h = g->printHeightDots;
  if (oem->bScaleAuto || g->printWidthMm <= 0 || g->printHeightMm <= 0 || g->printWidthDots <= 0 ||
      g->printHeightDots <= 0 || oem->nScale <= 0)
    return;
  PageGeometry page;
  std::memset(&page, 0, sizeof page);
  CalcPageGeometry(&page, pdev->devModeObject, oem->nOrientation);
  const LONG m = std::min((page.printWidthMm * 100 + g->printWidthMm / 2) / g->printWidthMm,
                          (page.printHeightMm * 100 + g->printHeightMm / 2) / g->printHeightMm);
  const LONGLONG d = std::min((LONGLONG)page.printWidthDots * 10000 / g->printWidthDots,
                              (LONGLONG)page.printHeightDots * 10000 / g->printHeightDots) *
                     100;
  const CMNDCDATA* cap = GetRenderCmnDevCap();
  const bool bookletWithoutSwitch = (oem->nDuplex == 3 || oem->nDuplex == 4) && !(cap && cap->BookletPrint);
  if (m >= oem->nScale || bookletWithoutSwitch) return;
  const LONG per = oem->nScale * 10000 / 100;
  *w = (LONG)(SHORT)(d / 100 * g->printWidthDots / 10000) * 10000 / per;
  *h = (LONG)(SHORT)(d / 100 * g->printHeightDots / 10000) * 10000 / per;
}

// The whole page is the clip when the sheet is the drawn paper (unscaled, or of the surface's
// size) and the page is fitted to it.
bool WholePageIsPrintable(RenderPdev* pdev) {
  const OEMDEV* oem = Oem(pdev);
  const CMNDCDATA* cap = GetRenderCmnDevCap();
  const SurfaceGeometry* g = &pdev->surfaceGeometry[0];
  LONG size[2] = {0, 0}, margins[4];
  GetOutPaperGeometry(cap, oem, size, margins);
  const bool sameSheet =
      IsOutPaperUnscaled(cap, oem) || (size[0] == g->paperWidthMm && size[1] == g->paperHeightMm);
  return sameSheet && oem->bScaleAuto;
}

WORD ClipExtent(LONG v) {
  return (WORD)ClampToShort(v < 0 ? 0 : v);
}
}  // namespace

void SetupPageClip(RenderPdev* pdev) {
  PxlStateScalars* s = GetStateScalars(pdev);
  if (s->pageClipSet) return;
  const OEMDEV* oem = Oem(pdev);
  LONG w = 0, h = 0;
  const bool poster = oem->bNup && (oem->nNup == 7 || oem->nNup == 8 || oem->nNup == 9);
  if (NupClipSize(pdev, &w, &h)) {
    WriteSetClipRectangleU(pdev, 0, 0, 0, ClipExtent(w), ClipExtent(h));
  } else if (WholePageIsPrintable(pdev) && !poster) {
    WriteSetClipToPage(pdev);
  } else {
    ScaledPrintableSize(pdev, &w, &h);
    WriteSetClipRectangleU(pdev, 0, 0, 0, ClipExtent(w), ClipExtent(h));
  }
  s->pageClipSet = 1;
}

void IntersectPrintableArea(RenderPdev* pdev, BYTE region) {
  LONG w = 0, h = 0;
  if (!NupClipSize(pdev, &w, &h)) {
    if (WholePageIsPrintable(pdev)) return;
    ScaledPrintableSize(pdev, &w, &h);
  }
  WORD box[4] = {0, 0, ClipExtent(w), ClipExtent(h)};
  WriteClipRectanglePath(pdev, 2, box, 0);
  WriteSetClipIntersect(pdev, region);
}

void ClearSavedClipPath(RenderPdev* pdev) {
  PxlSavedClip* saved = GetSavedClip(pdev);
  for (DWORD i = 0; saved->records && i < saved->count; ++i) GlobalFreeMem(saved->records[i]);
  GlobalFreeMem(saved->records);
  GlobalFreeMem(saved->sizes);
  saved->records = nullptr;
  saved->sizes = nullptr;
  saved->count = 0;
}

void FreePxlState(RenderPdev* pdev) {
  ResetStateCache(pdev);
  ClearSavedClipPath(pdev);
}
