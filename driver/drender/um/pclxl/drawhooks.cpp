// Placeholders of the drawing hooks (see drawhooks.h).
#include "pclxl/drawhooks.h"

namespace {
BOOL Accept(SURFOBJ* pso) {
  if (!IsValidPdev(GetSurfacePdev(pso))) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return TRUE;
}
}  // namespace

BOOL APIENTRY DrvBitBlt(SURFOBJ* pso, SURFOBJ*, SURFOBJ*, CLIPOBJ*, XLATEOBJ*, RECTL*, POINTL*, POINTL*,
                        BRUSHOBJ*, POINTL*, ROP4) {
  return Accept(pso);
}
BOOL APIENTRY DrvStretchBlt(SURFOBJ* pso, SURFOBJ*, SURFOBJ*, CLIPOBJ*, XLATEOBJ*, COLORADJUSTMENT*, POINTL*,
                            RECTL*, RECTL*, POINTL*, ULONG) {
  return Accept(pso);
}
BOOL APIENTRY DrvCopyBits(SURFOBJ* pso, SURFOBJ*, CLIPOBJ*, XLATEOBJ*, RECTL*, POINTL*) {
  return Accept(pso);
}
BOOL APIENTRY DrvGradientFill(SURFOBJ* pso, CLIPOBJ*, XLATEOBJ*, TRIVERTEX*, ULONG, PVOID, ULONG, RECTL*,
                              POINTL*, ULONG) {
  return Accept(pso);
}
BOOL APIENTRY DrvStretchBltROP(SURFOBJ* pso, SURFOBJ*, SURFOBJ*, CLIPOBJ*, XLATEOBJ*, COLORADJUSTMENT*,
                               POINTL*, RECTL*, RECTL*, POINTL*, ULONG, BRUSHOBJ*, ROP4) {
  return Accept(pso);
}
BOOL APIENTRY DrvRealizeBrush(BRUSHOBJ*, SURFOBJ* pso, SURFOBJ*, SURFOBJ*, XLATEOBJ*, ULONG) {
  return Accept(pso);
}
BOOL APIENTRY DrvPaint(SURFOBJ* pso, CLIPOBJ*, BRUSHOBJ*, POINTL*, MIX) {
  return Accept(pso);
}
BOOL APIENTRY DrvFillPath(SURFOBJ* pso, PATHOBJ*, CLIPOBJ*, BRUSHOBJ*, POINTL*, MIX, FLONG) {
  return Accept(pso);
}
BOOL APIENTRY DrvStrokeAndFillPath(SURFOBJ* pso, PATHOBJ*, CLIPOBJ*, XFORMOBJ*, BRUSHOBJ*, LINEATTRS*,
                                   BRUSHOBJ*, POINTL*, MIX, FLONG) {
  return Accept(pso);
}
BOOL APIENTRY DrvLineTo(SURFOBJ* pso, CLIPOBJ*, BRUSHOBJ*, LONG, LONG, LONG, LONG, RECTL*, MIX) {
  return Accept(pso);
}
BOOL APIENTRY DrvStrokePath(SURFOBJ* pso, PATHOBJ*, CLIPOBJ*, XFORMOBJ*, BRUSHOBJ*, POINTL*, LINEATTRS*,
                            MIX) {
  return Accept(pso);
}
