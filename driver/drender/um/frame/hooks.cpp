// Module entry, the hook table and the hooks that only forward or answer trivially.
#include <cstring>

#include "frame/device.h"
#include "frame/escapes.h"
#include "frame/jobsettings.h"
#include "pclxl/drawhooks.h"
#include "text/textevents.h"
#include "text/textfont.h"
#include "zedq/export.h"

namespace {
// No device context is left: the fonts shared by them go.
void APIENTRY DrvDisableDriver() {
  ReleaseSharedDevFonts();
}

ULONG APIENTRY DrvGetGlyphMode(DHPDEV, FONTOBJ*) {
  return 1;
}

PIFIMETRICS APIENTRY DrvQueryFont(DHPDEV dhpdev, ULONG_PTR iFile, ULONG iFace, ULONG_PTR* pid) {
  if (!IsValidPdev(dhpdev)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return TextQueryFont(dhpdev, iFile, iFace, pid);
}

PVOID APIENTRY DrvQueryFontTree(DHPDEV dhpdev, ULONG_PTR iFile, ULONG iFace, ULONG iMode, ULONG_PTR* pid) {
  if (!IsValidPdev(dhpdev)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return TextQueryFontTree(dhpdev, iFile, iFace, iMode, pid);
}

LONG APIENTRY DrvQueryFontData(DHPDEV dhpdev, FONTOBJ* pfo, ULONG iMode, HGLYPH hg, GLYPHDATA* pgd, PVOID pv,
                               ULONG cjSize) {
  if (!IsValidPdev(dhpdev)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return -1;
  }
  return TextQueryFontData(dhpdev, pfo, iMode, hg, pgd, pv, cjSize);
}

// The text subsystem's block on the font object: its second 32-bit word says whether it is in use,
// its third field points to a buffer of its own.
struct FontConsumerHead {
  DWORD reserved;
  DWORD inUse;
  void* buffer;
};

void APIENTRY DrvDestroyFont(FONTOBJ* pfo) {
  if (!pfo || !pfo->pvConsumer) return;
  FontConsumerHead* head = static_cast<FontConsumerHead*>(pfo->pvConsumer);
  if (!head->inUse) return;
  GlobalFreeMem(head->buffer);
  GlobalFreeMem(head);
  pfo->pvConsumer = nullptr;
}

LONG APIENTRY DrvQueryTrueTypeOutline(DHPDEV dhpdev, FONTOBJ*, HGLYPH, BOOL, GLYPHDATA*, ULONG, PVOID) {
  if (!IsValidPdev(dhpdev)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return -1;
  }
  return 0;
}

BOOL APIENTRY DrvTextOut(SURFOBJ* pso, STROBJ* pstro, FONTOBJ* pfo, CLIPOBJ* pco, RECTL* prclExtra,
                         RECTL* prclOpaque, BRUSHOBJ* pboFore, BRUSHOBJ* pboOpaque, POINTL* pptlOrg,
                         MIX mix) {
  if (!IsValidPdev(GetSurfacePdev(pso))) {
    return EngTextOut(pso, pstro, pfo, pco, prclExtra, prclOpaque, pboFore, pboOpaque, pptlOrg, mix);
  }
  return TextRender(pso, pstro, pfo, pco, prclExtra, prclOpaque, pboFore, pboOpaque, pptlOrg, mix);
}

// The escapes: a context that is not ours answers 0 with ERROR_INVALID_PARAMETER; everything else
// is the escape protocol's (standard, installer and private codes).
ULONG APIENTRY DrvEscape(SURFOBJ* pso, ULONG iEsc, ULONG cjIn, PVOID pvIn, ULONG cjOut, PVOID pvOut) {
  RenderPdev* pdev = GetSurfacePdev(pso);
  if (!IsValidPdev(pdev)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  return RenderEscape(pdev, iEsc, cjIn, pvIn, cjOut, pvOut);
}

#define HOOK(index, fn) \
  { index, reinterpret_cast<PFN>(fn) }
const DRVFN kDrvFunctionTable[32] = {
    HOOK(INDEX_DrvDisableDriver, DrvDisableDriver),
    HOOK(INDEX_DrvEnablePDEV, DrvEnablePDEV),
    HOOK(INDEX_DrvResetPDEV, DrvResetPDEV),
    HOOK(INDEX_DrvCompletePDEV, DrvCompletePDEV),
    HOOK(INDEX_DrvDisablePDEV, DrvDisablePDEV),
    HOOK(INDEX_DrvEnableSurface, DrvEnableSurface),
    HOOK(INDEX_DrvDisableSurface, DrvDisableSurface),
    HOOK(INDEX_DrvBitBlt, DrvBitBlt),
    HOOK(INDEX_DrvStretchBlt, DrvStretchBlt),
    HOOK(INDEX_DrvCopyBits, DrvCopyBits),
    HOOK(INDEX_DrvGradientFill, DrvGradientFill),
    HOOK(INDEX_DrvStretchBltROP, DrvStretchBltROP),
    HOOK(INDEX_DrvTextOut, DrvTextOut),
    HOOK(INDEX_DrvGetGlyphMode, DrvGetGlyphMode),
    HOOK(INDEX_DrvRealizeBrush, DrvRealizeBrush),
    HOOK(INDEX_DrvPaint, DrvPaint),
    HOOK(INDEX_DrvFillPath, DrvFillPath),
    HOOK(INDEX_DrvStrokeAndFillPath, DrvStrokeAndFillPath),
    HOOK(INDEX_DrvLineTo, DrvLineTo),
    HOOK(INDEX_DrvStrokePath, DrvStrokePath),
    HOOK(INDEX_DrvStartDoc, DrvStartDoc),
    HOOK(INDEX_DrvStartPage, DrvStartPage),
    HOOK(INDEX_DrvSendPage, DrvSendPage),
    HOOK(INDEX_DrvEndDoc, DrvEndDoc),
    HOOK(INDEX_DrvStartBanding, DrvStartBanding),
    HOOK(INDEX_DrvNextBand, DrvNextBand),
    HOOK(INDEX_DrvQueryFont, DrvQueryFont),
    HOOK(INDEX_DrvQueryFontTree, DrvQueryFontTree),
    HOOK(INDEX_DrvQueryFontData, DrvQueryFontData),
    HOOK(INDEX_DrvDestroyFont, DrvDestroyFont),
    HOOK(INDEX_DrvQueryTrueTypeOutline, DrvQueryTrueTypeOutline),
    HOOK(INDEX_DrvEscape, DrvEscape),
};
}  // namespace

ZEDQ_EXPORT ULONG WINAPI QueryFunctionTblPtr(DRVFN* pdrvfn, ULONG cEntries) {
  if (!pdrvfn) return 32;
  if (cEntries < 32) {
    SetLastError(ERROR_BAD_DRIVER_LEVEL);
    return 0;
  }
  std::memcpy(pdrvfn, kDrvFunctionTable, sizeof kDrvFunctionTable);
  return 32;
}

ZEDQ_EXPORT ULONG WINAPI SetChildInfo(PVOID) {
  return 0;
}

ZEDQ_EXPORT BOOL WINAPI DllMain(HINSTANCE hInstance, DWORD dwReason, LPVOID) {
  if (dwReason == DLL_PROCESS_ATTACH) {
    g_hRndModule = hInstance;
    return AttachModelData();
  }
  if (dwReason == DLL_PROCESS_DETACH) {
    ReleaseSharedDevFonts();
    DetachModelData();
  }
  return TRUE;
}
