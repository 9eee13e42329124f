// Line, path and fill hooks and the clip application.
#include "pclxl/drawhooks.h"

#include <algorithm>
#include <cstring>

#include "frame/blankcheck.h"
#include "frame/device.h"
#include "frame/jobsettings.h"
#include "pclxl/pxlbrush.h"
#include "pclxl/pxlpath.h"
#include "pclxl/pxlstate.h"
#include "settings/oemdev.h"

namespace {
// Common start of the drawing hooks: the context (null when invalid) and whether to draw at all.
RenderPdev* Begin(SURFOBJ* pso, bool* draw) {
  RenderPdev* pdev = GetSurfacePdev(pso);
  *draw = false;
  if (!IsValidPdev(pdev)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  pdev->job.drawingStarted = 1;
  *draw = IsOutputBand(pdev) && !pdev->job.discardOutput;
  return pdev;
}

bool CanDrawPaths(RenderPdev* pdev) {
  return (pdev->metrics.hookCapabilities[2] & 0x40000) != 0;
}
bool CanDrawLines(RenderPdev* pdev) {
  return (pdev->metrics.hookCapabilities[2] & 0x20000) != 0;
}

BYTE Rop3OfMix(MIX mix, int shift) {
  LONG code = RopFromMix((LONG)((mix >> shift) & 0xFF), TRUE);
  return code < 0 ? 0xCC : (BYTE)(code >> 16);
}

// Paths the printer can take: steps within 16 bits and every point inside the device range.
bool PathDrawable(PATHOBJ* ppo) {
  return PathFitsRelative(ppo) && PathInDeviceRange(ppo);
}

BYTE FillModeOf(FLONG options) {
  return (options & FP_ALTERNATEMODE) ? 1 : 0;
}
}  // namespace

int ApplyClip(RenderPdev* pdev, CLIPOBJ* pco, void*) {
  JobBlock* job = &pdev->job;
  if (job->tabPageOpen) return 1;
  PxlClipCache* cache = GetClipCache(pdev);
  if (!pco) {
    std::memset(cache, 0, sizeof *cache);
  } else {
    if (pco->iUniq && pco->iUniq == cache->id && pco->iDComplexity == cache->complexity[0] &&
        pco->iDComplexity == DC_RECT && std::memcmp(&pco->rclBounds, &cache->bounds, sizeof(RECTL)) == 0)
      return 1;
    if (pco->iUniq) {
      cache->id = pco->iUniq;
      cache->complexity[0] = pco->iDComplexity;
      cache->complexity[1] = pco->iFComplexity;
      cache->complexity[2] = pco->iMode;
      cache->complexity[3] = pco->fjOptions;
      if (pco->iDComplexity == DC_RECT) cache->bounds = pco->rclBounds;
    }
    if (pco->iDComplexity == DC_RECT) {
      SetupPageClip(pdev);
      SetClipModeCached(pdev, 1);
      const OEMDEV* oem = reinterpret_cast<const OEMDEV*>(GetOemDev(pdev->devModeObject));
      if (!(job->watermarkDrawing && !oem->bScaleAuto)) {
        const RECTL& r = pco->rclBounds;
        ClipToRectangle(pdev, 0, ClampToShort(r.left), ClampToShort(r.top), ClampToShort(r.right),
                        ClampToShort(r.bottom));
      }
      ClearSavedClipPath(pdev);
      return 1;
    }
    if (pco->iDComplexity == DC_COMPLEX) {
      PATHOBJ* path = CLIPOBJ_ppoGetPath(pco);
      const int sent = path && PathInDeviceRange(path) ? PathToPclXl(pdev, path, 1) : 0;
      if (path) EngDeletePath(path);
      if (sent) return 1;
      // The clip's shape cannot be sent. The printer must not keep the clip of an earlier drawing:
      // it clips to the clip's bounding rectangle, and the caller learns that the shape is missing.
      std::memset(cache, 0, sizeof *cache);
      SetupPageClip(pdev);
      SetClipModeCached(pdev, 1);
      const RECTL& r = pco->rclBounds;
      ClipToRectangle(pdev, 0, ClampToShort(r.left), ClampToShort(r.top), ClampToShort(r.right),
                      ClampToShort(r.bottom));
      ClearSavedClipPath(pdev);
      return 0;
    }
  }
  SetupPageClip(pdev);
  SetClipModeCached(pdev, 0);
  ClearSavedClipPath(pdev);
  return 1;
}

namespace {
// The blank-ratio report of a drawing: its rectangle within the clip's bounds goes to the page's
// blank check, unless the check is off for this page (EMF spooling, form creation, an overlay
// switch, the setting).
void ReportBlankRatio(RenderPdev* pdev, CLIPOBJ* pco, const RECTL* drawn) {
  const OEMDEV* oem = reinterpret_cast<const OEMDEV*>(GetOemDev(pdev->devModeObject));
  if (oem->nOverlay_Switch_op == 4 || !IsBlankCheckOn(pdev)) return;
  RECTL r;
  if (pco) {
    if (!IntersectDrawRect(&r, &pco->rclBounds, drawn)) return;
  } else {
    r = *drawn;
  }
  AddBlankCheckRect(pdev, &r);
}

RECTL PathRect(PATHOBJ* ppo) {
  RECTFX fx = {};
  PATHOBJ_vGetBounds(ppo, &fx);
  return RECTL{fx.xLeft >> 4, fx.yTop >> 4, (LONG)(((LONGLONG)fx.xRight + 15) >> 4),
               (LONG)(((LONGLONG)fx.yBottom + 15) >> 4)};
}

void PaintBox(RenderPdev* pdev, const RECTL& r) {
  SHORT box[4] = {ClampToShort(r.left), ClampToShort(r.top), ClampToShort(r.right), ClampToShort(r.bottom)};
  DrawRectangle(pdev, 2, box, 0);
}

// Paints the rectangles a clip object enumerates, each as a Rectangle; its bounding rectangle when
// it enumerates none.
void PaintClipRectangles(RenderPdev* pdev, CLIPOBJ* pco) {
  struct {
    ULONG c;
    RECTL rects[32];
  } batch;
  ULONG painted = 0;
  CLIPOBJ_cEnumStart(pco, FALSE, CT_RECTANGLES, CD_ANY, 0);
  BOOL more;
  do {
    batch.c = 0;
    more = CLIPOBJ_bEnum(pco, sizeof batch, reinterpret_cast<ULONG*>(&batch));
    for (ULONG i = 0; i < batch.c && i < 32; ++i, ++painted) PaintBox(pdev, batch.rects[i]);
  } while (more);
  if (!painted) PaintBox(pdev, pco->rclBounds);
}

bool PenLeavesMarks(RenderPdev* pdev) {
  const PxlStateItems* it = GetStateItems(pdev);
  return it->penKind != 1 && it->penWhite != 1;
}
}  // namespace

BOOL APIENTRY DrvLineTo(SURFOBJ* pso, CLIPOBJ* pco, BRUSHOBJ* pbo, LONG x1, LONG y1, LONG x2, LONG y2,
                        RECTL* prclBounds, MIX mix) {
  bool draw;
  RenderPdev* pdev = Begin(pso, &draw);
  if (!pdev) return FALSE;
  if (!draw) return TRUE;
  if (!CanDrawLines(pdev)) return FALSE;
  if (!ApplyClip(pdev, pco, nullptr)) return FALSE;  // the engine draws it within the clip's shape
  BrushSourceSet(pdev, nullptr, 0, 0);
  SetDrawRop(pdev, 0, Rop3OfMix(mix, 0));
  LINEATTRS la = {};
  la.elWidth.l = 1;
  PenSourceSet(pdev, &la, pbo, nullptr, 0);
  SetFillModeCached(pdev, 0);
  WriteNewPath(pdev);
  PxlPoint from = {ClampToShort(x1), ClampToShort(y1)}, to = {ClampToShort(x2), ClampToShort(y2)};
  SetCursorToPoint(pdev, 1, &from);
  WriteLinePath(pdev, 1, &to);
  WritePaintPath(pdev);
  if (PenLeavesMarks(pdev)) {
    if (x1 == x2 || y1 == y2) {
      // A horizontal or vertical line: the clip and the bounds themselves.
      RECTL r;
      if (pco && prclBounds) {
        if (IntersectDrawRect(&r, &pco->rclBounds, prclBounds)) ReportBlankRatio(pdev, nullptr, &r);
      } else if (pco) {
        ReportBlankRatio(pdev, nullptr, &pco->rclBounds);
      } else if (prclBounds) {
        ReportBlankRatio(pdev, nullptr, prclBounds);
      }
    } else {
      const RECTL box = {std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
      ReportBlankRatio(pdev, pco, &box);
    }
  }
  return TRUE;
}

BOOL APIENTRY DrvStrokePath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ* pxo, BRUSHOBJ* pbo, POINTL*,
                            LINEATTRS* plineattrs, MIX mix) {
  bool draw;
  RenderPdev* pdev = Begin(pso, &draw);
  if (!pdev) return FALSE;
  if (!draw) return TRUE;
  if (!PathDrawable(ppo) || !CanDrawPaths(pdev)) return FALSE;
  PathCopy copy;
  if (!CopyEnginePath(ppo, &copy)) return FALSE;  // the engine draws what cannot be converted
  if (!ApplyClip(pdev, pco, nullptr)) {
    FreePathCopy(&copy);
    return FALSE;  // the engine draws it within the clip's shape
  }
  BYTE fg = Rop3OfMix(mix, 0), bg = Rop3OfMix(mix, 8);
  bool transparent = NeedsTransparentPaint(fg, bg, GetBrushKind(pbo));
  BrushSourceSet(pdev, nullptr, 0, 0);
  SetDrawRop(pdev, 0, fg);
  PenSourceSet(pdev, plineattrs, pbo, pxo, 0);
  SetFillModeCached(pdev, 0);
  // After the ROP and the sources: setting them sends the opaque mode the cache does not know.
  if (transparent) WriteSetPaintTxMode(pdev, 1);
  WriteNewPath(pdev);
  int ok = WritePathCopy(pdev, &copy, 0);
  FreePathCopy(&copy);
  WritePaintPath(pdev);
  if (transparent) WriteSetPaintTxMode(pdev, 0);
  if (PenLeavesMarks(pdev)) {
    const RECTL drawn = PathRect(ppo);
    ReportBlankRatio(pdev, pco, &drawn);
  }
  return ok ? TRUE : FALSE;
}

BOOL APIENTRY DrvPaint(SURFOBJ* pso, CLIPOBJ* pco, BRUSHOBJ* pbo, POINTL*, MIX mix) {
  bool draw;
  RenderPdev* pdev = Begin(pso, &draw);
  if (!pdev) return FALSE;
  if (!draw) return TRUE;
  const bool shaped = ApplyClip(pdev, pco, nullptr) != 0;
  IsBrushDrawable(pdev, pbo);
  BrushSourceSet(pdev, pbo, 0, 1);
  SetDrawRop(pdev, 0, Rop3OfMix(mix, 0));
  PenSourceSet(pdev, nullptr, nullptr, nullptr, 1);
  SetFillModeCached(pdev, 0);
  if (pco) {
    const RECTL& r = pco->rclBounds;
    SHORT box[4] = {ClampToShort(r.left), ClampToShort(r.top), ClampToShort(r.right), ClampToShort(r.bottom)};
    if (!shaped) {
      // Without the clip's shape on the printer, the clip's own rectangles are painted.
      PaintClipRectangles(pdev, pco);
    } else if (pco->iDComplexity == DC_RECT || pco->iDComplexity == DC_TRIVIAL ||
               pco->iDComplexity == DC_COMPLEX) {
      DrawRectangle(pdev, 2, box, 0);
    }
    if (pco->iDComplexity == DC_COMPLEX && StateMarksPage(pdev, 0)) AddBlankCheckRect(pdev, &pco->rclBounds);
  }
  return TRUE;
}

BOOL APIENTRY DrvFillPath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, BRUSHOBJ* pbo, POINTL*, MIX mix,
                          FLONG flOptions) {
  bool draw;
  RenderPdev* pdev = Begin(pso, &draw);
  if (!pdev) return FALSE;
  if (!draw) return TRUE;
  if (!PathDrawable(ppo) || !CanDrawPaths(pdev)) return FALSE;
  PathCopy copy;
  if (!CopyEnginePath(ppo, &copy)) return FALSE;
  if (!ApplyClip(pdev, pco, nullptr)) {
    FreePathCopy(&copy);
    return FALSE;  // the engine draws it within the clip's shape
  }
  BYTE fg = Rop3OfMix(mix, 0), bg = Rop3OfMix(mix, 8);
  bool transparent = NeedsTransparentPaint(fg, bg, GetBrushKind(pbo));
  IsBrushDrawable(pdev, pbo);
  BrushSourceSet(pdev, pbo, 0, 1);
  // A watermark drawn behind the content as a solid cell is merged with the page (source AND).
  const OEMDEV* oem = reinterpret_cast<const OEMDEV*>(GetOemDev(pdev->devModeObject));
  const CMNDCDATA* cap = GetRenderCmnDevCap();
  const bool behind = cap && cap->Watermark_DrawType == 2 && pdev->job.watermarkDrawing && oem->WmkInfo.bBkGrnd;
  SetDrawRop(pdev, 0, behind ? 0xA8 : fg);
  PenSourceSet(pdev, nullptr, nullptr, nullptr, 1);
  SetFillModeCached(pdev, FillModeOf(flOptions));
  // After the ROP and the sources: setting them sends the opaque mode the cache does not know.
  if (transparent) WriteSetPaintTxMode(pdev, 1);
  WriteNewPath(pdev);
  int ok = WritePathCopy(pdev, &copy, 0);
  FreePathCopy(&copy);
  WritePaintPath(pdev);
  if (transparent) WriteSetPaintTxMode(pdev, 0);
  if (StateMarksPage(pdev, 0)) {
    const RECTL drawn = PathRect(ppo);
    ReportBlankRatio(pdev, pco, &drawn);
  }
  return ok ? TRUE : FALSE;
}

BOOL APIENTRY DrvStrokeAndFillPath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ* pxo,
                                   BRUSHOBJ* pboStroke, LINEATTRS* plineattrs, BRUSHOBJ* pboFill,
                                   POINTL* pptlBrushOrg, MIX mixFill, FLONG flOptions) {
  RenderPdev* pdev = GetSurfacePdev(pso);
  if (!IsValidPdev(pdev))
    return EngStrokeAndFillPath(pso, ppo, pco, pxo, pboStroke, plineattrs, pboFill, pptlBrushOrg, mixFill,
                                flOptions);
  pdev->job.drawingStarted = 1;
  if (!IsOutputBand(pdev) || pdev->job.discardOutput) return TRUE;
  if (!PathDrawable(ppo)) return FALSE;
  if (!CanDrawPaths(pdev))
    return EngStrokeAndFillPath(pso, ppo, pco, pxo, pboStroke, plineattrs, pboFill, pptlBrushOrg, mixFill,
                                flOptions);
  PathCopy copy;
  if (!CopyEnginePath(ppo, &copy)) return FALSE;
  if (!ApplyClip(pdev, pco, nullptr)) {
    FreePathCopy(&copy);
    return FALSE;  // the engine draws it within the clip's shape
  }
  BYTE fg = Rop3OfMix(mixFill, 0), bg = Rop3OfMix(mixFill, 8);
  bool transparent = NeedsTransparentPaint(fg, bg, GetBrushKind(pboStroke)) ||
                     NeedsTransparentPaint(fg, bg, GetBrushKind(pboFill));
  IsBrushDrawable(pdev, pboStroke);
  PenSourceSet(pdev, plineattrs, pboStroke, pxo, 0);
  IsBrushDrawable(pdev, pboFill);
  BrushSourceSet(pdev, pboFill, 0, 1);
  SetDrawRop(pdev, 0, fg);
  IsBrushDrawable(pdev, pboStroke);
  PenSourceSet(pdev, plineattrs, pboStroke, pxo, 1);
  SetFillModeCached(pdev, FillModeOf(flOptions));
  // After the ROP and the sources: setting them sends the opaque mode the cache does not know.
  if (transparent) WriteSetPaintTxMode(pdev, 1);
  WriteNewPath(pdev);
  int ok = WritePathCopy(pdev, &copy, 0);
  FreePathCopy(&copy);
  WritePaintPath(pdev);
  if (transparent) WriteSetPaintTxMode(pdev, 0);
  if (StateMarksPage(pdev, 0)) {
    const RECTL drawn = PathRect(ppo);
    ReportBlankRatio(pdev, pco, &drawn);
  }
  return ok ? TRUE : FALSE;
}

namespace {
int AddressHasProtection(const void* address, DWORD accepted) {
  MEMORY_BASIC_INFORMATION info;
  std::memset(&info, 0, sizeof info);
  if (VirtualQuery(address, &info, sizeof info) != sizeof info) return 0;
  if (info.State != MEM_COMMIT) return 0;
  if (info.Protect & (PAGE_GUARD | PAGE_NOACCESS)) return 0;
  return (info.Protect & accepted) ? 1 : 0;
}
}  // namespace

int IsWritableAddress(const void* address, DWORD) {
  return AddressHasProtection(
      address, PAGE_READWRITE | PAGE_WRITECOPY | PAGE_EXECUTE_READWRITE | PAGE_EXECUTE_WRITECOPY);
}

int IsReadableAddress(const void* address, DWORD) {
  return AddressHasProtection(address, PAGE_READWRITE | PAGE_WRITECOPY | PAGE_EXECUTE_READWRITE |
                                           PAGE_EXECUTE_WRITECOPY | PAGE_READONLY | PAGE_EXECUTE_READ);
}
