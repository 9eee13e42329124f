// ZEDQ_EXP.DLL: the graphics-driver entry stub. It answers DrvEnableDriver with a table of its own
// forwarders, loads the rendering core ZEDQ_RND.DLL from its own folder and files the core's hooks
// in the slots that the forwarders call. A hook the core does not offer answers its unbound result.
#include <windows.h>
#include <winddi.h>

#include <cstring>

#include "zedq/export.h"

#ifndef DRVQUERY_USERMODE
#define DRVQUERY_USERMODE 1
#endif

namespace {
HINSTANCE gModuleInstance = nullptr;

const ULONG kMaxDdiIndex = 100;
PFN gBoundHooks[kMaxDdiIndex] = {};
DRVFN gBindingBuffer[167];

template <typename Fn>
Fn Bound(ULONG index) {
  return reinterpret_cast<Fn>(gBoundHooks[index]);
}

void APIENTRY StubDisableDriver() {}

// One forwarder per forwarded DDI index: the bound hook with the caller's arguments, else the
// unbound result.
#define FORWARD(name, index, unbound, Ret, params, args) \
  Ret APIENTRY Fwd##name params {                        \
    auto fn = Bound<PFN_##name>(index);                  \
    if (!fn) return unbound;                             \
    return fn args;                                      \
  }
#define FORWARD_VOID(name, index, params, args) \
  void APIENTRY Fwd##name params {              \
    auto fn = Bound<PFN_##name>(index);         \
    if (fn) fn args;                            \
  }

FORWARD(DrvEnablePDEV, INDEX_DrvEnablePDEV, nullptr, DHPDEV,
        (DEVMODEW * a, LPWSTR b, ULONG c, HSURF* d, ULONG e, ULONG* f, ULONG g, DEVINFO* h, HDEV i,
         LPWSTR j, HANDLE k),
        (a, b, c, d, e, f, g, h, i, j, k))
FORWARD(DrvResetPDEV, INDEX_DrvResetPDEV, FALSE, BOOL, (DHPDEV a, DHPDEV b), (a, b))
FORWARD_VOID(DrvCompletePDEV, INDEX_DrvCompletePDEV, (DHPDEV a, HDEV b), (a, b))
FORWARD_VOID(DrvDisablePDEV, INDEX_DrvDisablePDEV, (DHPDEV a), (a))
FORWARD(DrvEnableSurface, INDEX_DrvEnableSurface, nullptr, HSURF, (DHPDEV a), (a))
FORWARD_VOID(DrvDisableSurface, INDEX_DrvDisableSurface, (DHPDEV a), (a))
FORWARD(DrvBitBlt, INDEX_DrvBitBlt, FALSE, BOOL,
        (SURFOBJ * a, SURFOBJ* b, SURFOBJ* c, CLIPOBJ* d, XLATEOBJ* e, RECTL* f, POINTL* g, POINTL* h,
         BRUSHOBJ* i, POINTL* j, ROP4 k),
        (a, b, c, d, e, f, g, h, i, j, k))
FORWARD(DrvStretchBlt, INDEX_DrvStretchBlt, FALSE, BOOL,
        (SURFOBJ * a, SURFOBJ* b, SURFOBJ* c, CLIPOBJ* d, XLATEOBJ* e, COLORADJUSTMENT* f, POINTL* g,
         RECTL* h, RECTL* i, POINTL* j, ULONG k),
        (a, b, c, d, e, f, g, h, i, j, k))
FORWARD(DrvCopyBits, INDEX_DrvCopyBits, FALSE, BOOL,
        (SURFOBJ * a, SURFOBJ* b, CLIPOBJ* c, XLATEOBJ* d, RECTL* e, POINTL* f), (a, b, c, d, e, f))
FORWARD(DrvGradientFill, INDEX_DrvGradientFill, FALSE, BOOL,
        (SURFOBJ * a, CLIPOBJ* b, XLATEOBJ* c, TRIVERTEX* d, ULONG e, PVOID f, ULONG g, RECTL* h, POINTL* i,
         ULONG j),
        (a, b, c, d, e, f, g, h, i, j))
FORWARD(DrvStretchBltROP, INDEX_DrvStretchBltROP, FALSE, BOOL,
        (SURFOBJ * a, SURFOBJ* b, SURFOBJ* c, CLIPOBJ* d, XLATEOBJ* e, COLORADJUSTMENT* f, POINTL* g,
         RECTL* h, RECTL* i, POINTL* j, ULONG k, BRUSHOBJ* l, ROP4 m),
        (a, b, c, d, e, f, g, h, i, j, k, l, m))
FORWARD(DrvTextOut, INDEX_DrvTextOut, FALSE, BOOL,
        (SURFOBJ * a, STROBJ* b, FONTOBJ* c, CLIPOBJ* d, RECTL* e, RECTL* f, BRUSHOBJ* g, BRUSHOBJ* h,
         POINTL* i, MIX j),
        (a, b, c, d, e, f, g, h, i, j))
FORWARD(DrvGetGlyphMode, INDEX_DrvGetGlyphMode, 0, ULONG, (DHPDEV a, FONTOBJ* b), (a, b))
FORWARD(DrvRealizeBrush, INDEX_DrvRealizeBrush, FALSE, BOOL,
        (BRUSHOBJ * a, SURFOBJ* b, SURFOBJ* c, SURFOBJ* d, XLATEOBJ* e, ULONG f), (a, b, c, d, e, f))
FORWARD(DrvPaint, INDEX_DrvPaint, FALSE, BOOL, (SURFOBJ * a, CLIPOBJ* b, BRUSHOBJ* c, POINTL* d, MIX e),
        (a, b, c, d, e))
FORWARD(DrvFillPath, INDEX_DrvFillPath, FALSE, BOOL,
        (SURFOBJ * a, PATHOBJ* b, CLIPOBJ* c, BRUSHOBJ* d, POINTL* e, MIX f, FLONG g), (a, b, c, d, e, f, g))
FORWARD(DrvStrokeAndFillPath, INDEX_DrvStrokeAndFillPath, FALSE, BOOL,
        (SURFOBJ * a, PATHOBJ* b, CLIPOBJ* c, XFORMOBJ* d, BRUSHOBJ* e, LINEATTRS* f, BRUSHOBJ* g, POINTL* h,
         MIX i, FLONG j),
        (a, b, c, d, e, f, g, h, i, j))
FORWARD(DrvLineTo, INDEX_DrvLineTo, FALSE, BOOL,
        (SURFOBJ * a, CLIPOBJ* b, BRUSHOBJ* c, LONG d, LONG e, LONG f, LONG g, RECTL* h, MIX i),
        (a, b, c, d, e, f, g, h, i))
FORWARD(DrvStrokePath, INDEX_DrvStrokePath, FALSE, BOOL,
        (SURFOBJ * a, PATHOBJ* b, CLIPOBJ* c, XFORMOBJ* d, BRUSHOBJ* e, POINTL* f, LINEATTRS* g, MIX h),
        (a, b, c, d, e, f, g, h))
FORWARD(DrvStartDoc, INDEX_DrvStartDoc, FALSE, BOOL, (SURFOBJ * a, LPWSTR b, DWORD c), (a, b, c))
FORWARD(DrvStartPage, INDEX_DrvStartPage, FALSE, BOOL, (SURFOBJ * a), (a))
FORWARD(DrvSendPage, INDEX_DrvSendPage, FALSE, BOOL, (SURFOBJ * a), (a))
FORWARD(DrvEndDoc, INDEX_DrvEndDoc, FALSE, BOOL, (SURFOBJ * a, FLONG b), (a, b))
FORWARD(DrvStartBanding, INDEX_DrvStartBanding, FALSE, BOOL, (SURFOBJ * a, POINTL* b), (a, b))
FORWARD(DrvNextBand, INDEX_DrvNextBand, FALSE, BOOL, (SURFOBJ * a, POINTL* b), (a, b))
FORWARD(DrvQueryFont, INDEX_DrvQueryFont, nullptr, PIFIMETRICS,
        (DHPDEV a, ULONG_PTR b, ULONG c, ULONG_PTR* d), (a, b, c, d))
FORWARD(DrvQueryFontTree, INDEX_DrvQueryFontTree, nullptr, PVOID,
        (DHPDEV a, ULONG_PTR b, ULONG c, ULONG d, ULONG_PTR* e), (a, b, c, d, e))
FORWARD(DrvQueryFontData, INDEX_DrvQueryFontData, -1, LONG,
        (DHPDEV a, FONTOBJ* b, ULONG c, HGLYPH d, GLYPHDATA* e, PVOID f, ULONG g), (a, b, c, d, e, f, g))
FORWARD_VOID(DrvDestroyFont, INDEX_DrvDestroyFont, (FONTOBJ * a), (a))
FORWARD(DrvEscape, INDEX_DrvEscape, (ULONG)-1, ULONG,
        (SURFOBJ * a, ULONG b, ULONG c, PVOID d, ULONG e, PVOID f), (a, b, c, d, e, f))

#define ENTRY(name) \
  { INDEX_##name, reinterpret_cast<PFN>(Fwd##name) }
const DRVFN kStubFunctionTable[31] = {
    {INDEX_DrvDisableDriver, reinterpret_cast<PFN>(StubDisableDriver)},
    ENTRY(DrvEnablePDEV),
    ENTRY(DrvResetPDEV),
    ENTRY(DrvCompletePDEV),
    ENTRY(DrvDisablePDEV),
    ENTRY(DrvEnableSurface),
    ENTRY(DrvDisableSurface),
    ENTRY(DrvBitBlt),
    ENTRY(DrvStretchBlt),
    ENTRY(DrvCopyBits),
    ENTRY(DrvGradientFill),
    ENTRY(DrvStretchBltROP),
    ENTRY(DrvTextOut),
    ENTRY(DrvGetGlyphMode),
    ENTRY(DrvRealizeBrush),
    ENTRY(DrvPaint),
    ENTRY(DrvFillPath),
    ENTRY(DrvStrokeAndFillPath),
    ENTRY(DrvLineTo),
    ENTRY(DrvStrokePath),
    ENTRY(DrvStartDoc),
    ENTRY(DrvStartPage),
    ENTRY(DrvSendPage),
    ENTRY(DrvEndDoc),
    ENTRY(DrvStartBanding),
    ENTRY(DrvNextBand),
    ENTRY(DrvQueryFont),
    ENTRY(DrvQueryFontTree),
    ENTRY(DrvQueryFontData),
    ENTRY(DrvDestroyFont),
    ENTRY(DrvEscape),
};

BOOL IsForwarded(ULONG index) {
  for (const DRVFN& e : kStubFunctionTable) {
    if (e.iFunc == index && index != INDEX_DrvDisableDriver) return TRUE;
  }
  return FALSE;
}

typedef ULONG(WINAPI* PFN_QueryFunctionTblPtr)(DRVFN*, ULONG);

BOOL BindRenderingCore() {
  WCHAR path[256] = {};
  GetModuleFileNameW(gModuleInstance, path, 256);
  path[255] = 0;
  WCHAR* cut = path;
  for (WCHAR* p = path; *p; ++p) {
    if (*p == u'\\') cut = p + 1;
  }
  *cut = 0;
  static const WCHAR kCore[] = u"ZEDQ_RND.DLL";
  if (lstrlenW(path) + lstrlenW(kCore) >= 256) return FALSE;  // the path would not fit: no binding
  lstrcatW(path, kCore);
  HMODULE core = LoadLibraryW(path);
  if (!core) return FALSE;
  auto query = reinterpret_cast<PFN_QueryFunctionTblPtr>(GetProcAddress(core, "QueryFunctionTblPtr"));
  ULONG n = query ? query(nullptr, 0) : 0;
  const ULONG room = sizeof gBindingBuffer / sizeof gBindingBuffer[0];
  ULONG m = (n && n <= room) ? query(gBindingBuffer, n) : 0;
  if (m == 0 || m > room) {
    FreeLibrary(core);
    return FALSE;
  }
  for (ULONG i = 0; i < m; ++i) {
    ULONG index = gBindingBuffer[i].iFunc;
    if (index < kMaxDdiIndex && IsForwarded(index)) gBoundHooks[index] = gBindingBuffer[i].pfn;
  }
  return TRUE;  // the core stays loaded for the life of the process
}
}  // namespace

ZEDQ_EXPORT BOOL APIENTRY DrvEnableDriver(ULONG iEngineVersion, ULONG cj, DRVENABLEDATA* pded) {
  // The buffer must hold the whole record at this build's word width.
  if (iEngineVersion < DDI_DRIVER_VERSION_NT4 || !pded || cj < sizeof(DRVENABLEDATA)) {
    SetLastError(ERROR_BAD_DRIVER_LEVEL);
    return FALSE;
  }
  pded->iDriverVersion = DDI_DRIVER_VERSION_NT4;
  pded->c = 31;
  pded->pdrvfn = const_cast<DRVFN*>(kStubFunctionTable);
  BindRenderingCore();
  return TRUE;
}

ZEDQ_EXPORT void APIENTRY DrvDisableDriver() {}

ZEDQ_EXPORT BOOL APIENTRY DrvQueryDriverInfo(DWORD dwMode, PVOID pBuffer, DWORD cbBuf, PDWORD pcbNeeded) {
  if (dwMode != DRVQUERY_USERMODE) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (pcbNeeded) *pcbNeeded = sizeof(DWORD);
  if (!pBuffer || cbBuf < sizeof(DWORD)) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  *static_cast<DWORD*>(pBuffer) = 1;
  return TRUE;
}

ZEDQ_EXPORT ULONG WINAPI GetFunctionTable(PVOID) {
  return 0;
}
ZEDQ_EXPORT ULONG WINAPI SetChildInfo(PVOID) {
  return 0;
}

ZEDQ_EXPORT BOOL WINAPI DllMain(HINSTANCE hInstance, DWORD dwReason, LPVOID) {
  if (dwReason == DLL_PROCESS_ATTACH) gModuleInstance = hInstance;
  return TRUE;
}
