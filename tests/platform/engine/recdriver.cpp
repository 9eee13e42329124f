// A recording graphics driver for the engine's tests. It writes one line per hook call, with the
// engine objects it was given read back through their methods (clip rectangles, path records,
// realised brushes, glyph positions), and can be told which hooks to hook and which to fail.
// Built twice: with DrvEnableDriver, and (REC_QUERY_TABLE) with QueryFunctionTblPtr instead.
#include <libloaderapi.h>
#include <winddi.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#define REC_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

struct Config {
  bool device = true;     // device-managed surface (else an engine bitmap)
  FLONG hooks = 0x225FB;  // the hook flags given to EngAssociateSurface
  int bands = 0;          // > 0: a banding surface of that many bands
  std::string fail;       // hook names that answer FALSE
  LONG width = 400, height = 300, dpi = 100;
};

Config gCfg;
std::string gLog;
std::vector<std::vector<uint8_t>> gPages;  // page pixels (bitmap surfaces) at DrvSendPage / last band

struct Pdev {
  HANDLE printer = nullptr;
  HDEV hdev = nullptr;
  HSURF hsurf = nullptr;
  HPALETTE pal = nullptr;
  int band = 0;
  std::vector<uint8_t> page;
};

void Log(const std::string& s) {
  gLog += s;
  gLog += '\n';
}

bool Fails(const char* name) {
  std::string n = std::string(",") + name + ",";
  return (std::string(",") + gCfg.fail + ",").find(n) != std::string::npos;
}

std::string Hex(ULONG v) {
  char b[16];
  std::snprintf(b, sizeof b, "%X", v);
  return b;
}

std::string Rect(const RECTL* r) {
  if (!r) return "null";
  std::ostringstream o;
  o << r->left << "," << r->top << "," << r->right << "," << r->bottom;
  return o.str();
}

std::string Narrow(const WCHAR* w) {
  std::string s;
  for (; w && *w; ++w) s += *w < 128 ? (char)*w : '?';
  return s;
}

// The clip rectangles, enumerated with a two-rectangle buffer so that bEnum runs several times.
std::string Clip(CLIPOBJ* pco) {
  if (!pco) return "none";
  if (pco->iDComplexity == DC_TRIVIAL) return "trivial";
  std::ostringstream o;
  o << (pco->iDComplexity == DC_RECT ? "rect" : "complex") << "[";
  ULONG n = CLIPOBJ_cEnumStart(pco, TRUE, CT_RECTANGLES, CD_RIGHTDOWN, 0);
  struct {
    ULONG c;
    RECTL arcl[2];
  } buf;
  BOOL more;
  bool first = true;
  ULONG seen = 0;
  do {
    more = CLIPOBJ_bEnum(pco, sizeof(buf), reinterpret_cast<ULONG*>(&buf));
    for (ULONG i = 0; i < buf.c; ++i) {
      o << (first ? "" : " ") << Rect(&buf.arcl[i]);
      first = false;
      ++seen;
    }
  } while (more);
  o << "]";
  if (n != seen) o << "!count";
  return o.str();
}

std::string PathText(PATHOBJ* ppo) {
  std::ostringstream o;
  PATHOBJ_vEnumStart(ppo);
  PATHDATA pd;
  BOOL more;
  do {
    more = PATHOBJ_bEnum(ppo, &pd);
    if (!pd.count) continue;
    o << "{";
    if (pd.flags & PD_BEGINSUBPATH) o << "B";
    if (pd.flags & PD_BEZIERS) o << "Z";
    if (pd.flags & PD_ENDSUBPATH) o << "E";
    if (pd.flags & PD_CLOSEFIGURE) o << "C";
    for (ULONG i = 0; i < pd.count; ++i) o << " " << pd.pptfx[i].x << "," << pd.pptfx[i].y;
    o << "}";
  } while (more);
  return o.str();
}

struct RBrush {
  ULONG tag;
  ULONG hatch;
  ULONG colors[2];
};

std::string Brush(BRUSHOBJ* pbo) {
  if (!pbo) return "none";
  if (pbo->iSolidColor != 0xFFFFFFFF) return "solid:" + Hex(pbo->iSolidColor);
  auto* rb = static_cast<RBrush*>(BRUSHOBJ_pvGetRbrush(pbo));
  if (!rb) return "unrealised";
  return "realised:hatch" + std::to_string(rb->hatch) + ":" + Hex(rb->colors[0]) + "/" + Hex(rb->colors[1]);
}

std::string Surf(SURFOBJ* so) {
  if (!so) return "none";
  return std::to_string(so->sizlBitmap.cx) + "x" + std::to_string(so->sizlBitmap.cy) + "@" +
         std::to_string(so->iBitmapFormat);
}

Pdev* PdevOf(SURFOBJ* so) {
  return so ? reinterpret_cast<Pdev*>(so->dhpdev) : nullptr;
}

void SavePage(SURFOBJ* so) {
  if (!so || !so->pvBits) return;
  std::vector<uint8_t> px((size_t)so->sizlBitmap.cx * so->sizlBitmap.cy * 3);
  for (LONG y = 0; y < so->sizlBitmap.cy; ++y)
    std::memcpy(&px[(size_t)y * so->sizlBitmap.cx * 3],
                static_cast<uint8_t*>(so->pvScan0) + (ptrdiff_t)y * so->lDelta,
                (size_t)so->sizlBitmap.cx * 3);
  Pdev* p = PdevOf(so);
  if (!gCfg.bands) {
    gPages.push_back(std::move(px));
    return;
  }
  // Bands: the band's rows are placed into the whole page.
  LONG bandH = (gCfg.height + gCfg.bands - 1) / gCfg.bands;
  if (p->page.empty()) p->page.assign((size_t)gCfg.width * gCfg.height * 3, 0xFF);
  LONG top = p->band * bandH;
  for (LONG y = 0; y < bandH && top + y < gCfg.height; ++y)
    std::memcpy(&p->page[(size_t)(top + y) * gCfg.width * 3], &px[(size_t)y * gCfg.width * 3],
                (size_t)gCfg.width * 3);
}

// ---- Hooks ----
DHPDEV APIENTRY RecEnablePDEV(DEVMODEW* pdm, LPWSTR port, ULONG cPat, HSURF* pats, ULONG cjCaps, ULONG* caps,
                              ULONG cjDev, DEVINFO* dev, HDEV hdev, LPWSTR name, HANDLE printer) {
  GDIINFO* gdi = reinterpret_cast<GDIINFO*>(caps);
  std::ostringstream o;
  o << "DrvEnablePDEV dev=" << Narrow(name) << " port=" << Narrow(port)
    << " printer=" << (printer ? "yes" : "null") << " orient=" << (pdm ? pdm->dmOrientation : 0)
    << " copies=" << (pdm ? pdm->dmCopies : 0) << " caps=" << cjCaps << "/" << cjDev << " pats=" << cPat;
  Log(o.str());
  if (Fails("DrvEnablePDEV")) return nullptr;
  auto* p = new Pdev();
  p->printer = printer;
  std::memset(gdi, 0, cjCaps);
  gdi->ulVersion = GDI_DRIVER_VERSION;
  gdi->ulTechnology = DT_RASPRINTER;
  gdi->ulHorzRes = (ULONG)gCfg.width;
  gdi->ulVertRes = (ULONG)gCfg.height;
  gdi->ulLogPixelsX = gdi->ulLogPixelsY = (ULONG)gCfg.dpi;
  gdi->cBitsPixel = 24;
  gdi->cPlanes = 1;
  std::memset(dev, 0, cjDev);
  p->pal = EngCreatePalette(PAL_RGB, 0, nullptr, 0, 0, 0);
  dev->hpalDefault = p->pal;
  dev->flGraphicsCaps =
      GCAPS_BEZIERS | GCAPS_ALTERNATEFILL | GCAPS_WINDINGFILL | GCAPS_HALFTONE | GCAPS_OPAQUERECT;
  dev->iDitherFormat = BMF_24BPP;
  for (ULONG i = 0; i < cPat; ++i) pats[i] = nullptr;
  return reinterpret_cast<DHPDEV>(p);
}

void APIENTRY RecCompletePDEV(DHPDEV dh, HDEV hdev) {
  reinterpret_cast<Pdev*>(dh)->hdev = hdev;
  Log("DrvCompletePDEV");
}

BOOL APIENTRY RecResetPDEV(DHPDEV oldp, DHPDEV newp) {
  Log("DrvResetPDEV");
  return !Fails("DrvResetPDEV");
}

void APIENTRY RecDisablePDEV(DHPDEV dh) {
  Log("DrvDisablePDEV");
  auto* p = reinterpret_cast<Pdev*>(dh);
  EngDeletePalette(p->pal);
  delete p;
}

HSURF APIENTRY RecEnableSurface(DHPDEV dh) {
  auto* p = reinterpret_cast<Pdev*>(dh);
  if (Fails("DrvEnableSurface")) {
    Log("DrvEnableSurface failing");
    return nullptr;
  }
  LONG h = gCfg.bands ? (gCfg.height + gCfg.bands - 1) / gCfg.bands : gCfg.height;
  SIZEL sz{gCfg.width, h};
  HSURF hs = gCfg.device ? EngCreateDeviceSurface(reinterpret_cast<DHSURF>(dh), sz, BMF_24BPP)
                         : reinterpret_cast<HSURF>(EngCreateBitmap(sz, 0, BMF_24BPP, BMF_TOPDOWN, nullptr));
  Log(std::string("DrvEnableSurface ") + (gCfg.device ? "device" : "bitmap"));
  if (!hs || !EngAssociateSurface(hs, p->hdev, gCfg.hooks)) return nullptr;
  if (gCfg.bands && !EngMarkBandingSurface(hs)) return nullptr;
  p->hsurf = hs;
  return hs;
}

void APIENTRY RecDisableSurface(DHPDEV dh) {
  auto* p = reinterpret_cast<Pdev*>(dh);
  Log("DrvDisableSurface");
  EngDeleteSurface(p->hsurf);
  p->hsurf = nullptr;
}

void APIENTRY RecDisableDriver() {
  Log("DrvDisableDriver");
}

BOOL APIENTRY RecStartDoc(SURFOBJ* so, LPWSTR name, DWORD job) {
  Log("DrvStartDoc name=" + Narrow(name) + " job=" + std::to_string(job));
  return TRUE;
}
BOOL APIENTRY RecEndDoc(SURFOBJ* so, FLONG fl) {
  Log("DrvEndDoc flags=" + std::to_string(fl));
  return TRUE;
}
BOOL APIENTRY RecStartPage(SURFOBJ* so) {
  Log("DrvStartPage");
  if (Fails("DrvStartPage")) return FALSE;
  if (so->pvBits) {
    RECTL all{0, 0, so->sizlBitmap.cx, so->sizlBitmap.cy};
    EngEraseSurface(so, &all, 0xFFFFFF);
  }
  return TRUE;
}
// Each page writes a line to the printer through the spooler (bound at run time).
void WritePage(Pdev* p) {
  if (!p || !p->printer) return;
  typedef BOOL(WINAPI * PFN_WritePrinter)(HANDLE, LPVOID, DWORD, LPDWORD);
  HMODULE spooler = LoadLibraryW(u"winspool.drv");
  auto write = spooler ? reinterpret_cast<PFN_WritePrinter>(
                             reinterpret_cast<void (*)()>(GetProcAddress(spooler, "WritePrinter")))
                       : nullptr;
  char line[] = "page\n";
  DWORD done = 0;
  if (!write || !write(p->printer, line, sizeof(line) - 1, &done)) Log("WritePrinter failed");
  if (spooler) FreeLibrary(spooler);
}

BOOL APIENTRY RecSendPage(SURFOBJ* so) {
  Log("DrvSendPage");
  SavePage(so);
  WritePage(PdevOf(so));
  return TRUE;
}
BOOL APIENTRY RecStartBanding(SURFOBJ* so, POINTL* ptl) {
  Pdev* p = PdevOf(so);
  p->band = 0;
  p->page.clear();
  *ptl = {0, 0};
  Log("DrvStartBanding");
  if (so->pvBits) {
    RECTL all{0, 0, so->sizlBitmap.cx, so->sizlBitmap.cy};
    EngEraseSurface(so, &all, 0xFFFFFF);
  }
  return TRUE;
}
BOOL APIENTRY RecNextBand(SURFOBJ* so, POINTL* ptl) {
  Pdev* p = PdevOf(so);
  SavePage(so);
  LONG bandH = (gCfg.height + gCfg.bands - 1) / gCfg.bands;
  ++p->band;
  if (p->band >= gCfg.bands) {
    *ptl = {-1, -1};
    if (!p->page.empty()) gPages.push_back(p->page);
  } else {
    *ptl = {0, p->band * bandH};
    if (so->pvBits) {
      RECTL all{0, 0, so->sizlBitmap.cx, so->sizlBitmap.cy};
      EngEraseSurface(so, &all, 0xFFFFFF);
    }
  }
  Log("DrvNextBand " + std::to_string(ptl->x) + "," + std::to_string(ptl->y));
  return TRUE;
}

BOOL APIENTRY RecRealizeBrush(BRUSHOBJ* pbo, SURFOBJ* target, SURFOBJ* pattern, SURFOBJ* mask, XLATEOBJ* pxlo,
                              ULONG iHatch) {
  std::ostringstream o;
  o << "DrvRealizeBrush hatch=" << iHatch << " pattern=" << Surf(pattern) << " xlate=";
  ULONG c0 = pxlo ? XLATEOBJ_iXlate(pxlo, 0) : 0, c1 = pxlo ? XLATEOBJ_iXlate(pxlo, 1) : 0;
  o << Hex(c0) << "/" << Hex(c1);
  Log(o.str());
  if (Fails("DrvRealizeBrush")) return FALSE;
  auto* rb = static_cast<RBrush*>(BRUSHOBJ_pvAllocRbrush(pbo, sizeof(RBrush)));
  if (!rb) return FALSE;
  *rb = RBrush{0x52425348, iHatch, {c0, c1}};
  return TRUE;
}

BOOL APIENTRY RecBitBlt(SURFOBJ* dst, SURFOBJ* src, SURFOBJ* mask, CLIPOBJ* pco, XLATEOBJ* pxlo, RECTL* rc,
                        POINTL* ptSrc, POINTL* ptMask, BRUSHOBJ* pbo, POINTL* ptBrush, ROP4 rop4) {
  Log("DrvBitBlt rect=" + Rect(rc) + " rop=" + Hex(rop4) + " src=" + Surf(src) + " mask=" + Surf(mask) +
      " clip=" + Clip(pco) + " brush=" + Brush(pbo) +
      " xlate=" + (pxlo ? Hex(XLATEOBJ_iXlate(pxlo, 0x0000FF)) : "none"));
  if (Fails("DrvBitBlt")) return FALSE;
  return dst->pvBits ? EngBitBlt(dst, src, mask, pco, pxlo, rc, ptSrc, ptMask, pbo, ptBrush, rop4) : TRUE;
}

BOOL APIENTRY RecCopyBits(SURFOBJ* dst, SURFOBJ* src, CLIPOBJ* pco, XLATEOBJ* pxlo, RECTL* rc, POINTL* pt) {
  Log("DrvCopyBits rect=" + Rect(rc) + " src=" + Surf(src) + " clip=" + Clip(pco) +
      " xlate=" + (pxlo ? Hex(XLATEOBJ_iXlate(pxlo, 0x0000FF)) : "none"));
  if (Fails("DrvCopyBits")) return FALSE;
  return dst->pvBits ? EngCopyBits(dst, src, pco, pxlo, rc, pt) : TRUE;
}

BOOL APIENTRY RecStretchBlt(SURFOBJ* dst, SURFOBJ* src, SURFOBJ* mask, CLIPOBJ* pco, XLATEOBJ* pxlo,
                            COLORADJUSTMENT* pca, POINTL* htOrg, RECTL* rd, RECTL* rs, POINTL* ptMask,
                            ULONG mode) {
  Log("DrvStretchBlt dst=" + Rect(rd) + " src=" + Rect(rs) + " mode=" + std::to_string(mode) +
      " mask=" + Surf(mask) + " clip=" + Clip(pco) + " ca=" + std::to_string(pca ? pca->caSize : 0));
  if (Fails("DrvStretchBlt")) return FALSE;
  return dst->pvBits ? EngStretchBlt(dst, src, mask, pco, pxlo, pca, htOrg, rd, rs, ptMask, mode) : TRUE;
}

BOOL APIENTRY RecStretchBltROP(SURFOBJ* dst, SURFOBJ* src, SURFOBJ* mask, CLIPOBJ* pco, XLATEOBJ* pxlo,
                               COLORADJUSTMENT* pca, POINTL* htOrg, RECTL* rd, RECTL* rs, POINTL* ptMask,
                               ULONG mode, BRUSHOBJ* pbo, ROP4 rop4) {
  Log("DrvStretchBltROP dst=" + Rect(rd) + " src=" + Rect(rs) + " mode=" + std::to_string(mode) +
      " rop=" + Hex(rop4) + " brush=" + Brush(pbo));
  if (Fails("DrvStretchBltROP")) return FALSE;
  return dst->pvBits
             ? EngStretchBltROP(dst, src, mask, pco, pxlo, pca, htOrg, rd, rs, ptMask, mode, pbo, rop4)
             : TRUE;
}

BOOL APIENTRY RecGradientFill(SURFOBJ* dst, CLIPOBJ* pco, XLATEOBJ* pxlo, TRIVERTEX* v, ULONG nv, PVOID mesh,
                              ULONG nm, RECTL* ext, POINTL* dither, ULONG mode) {
  std::ostringstream o;
  o << "DrvGradientFill mode=" << mode << " n=" << nv << " mesh=" << nm << " extents=" << Rect(ext) << " v=";
  for (ULONG i = 0; i < nv; ++i)
    o << (i ? ";" : "") << v[i].x << "," << v[i].y << ":" << Hex(v[i].Red) << "," << Hex(v[i].Green) << ","
      << Hex(v[i].Blue);
  o << " xlate=" << (pxlo ? Hex(XLATEOBJ_iXlate(pxlo, 0x0000FF)) : "none");
  Log(o.str());
  if (Fails("DrvGradientFill")) return FALSE;
  return dst->pvBits ? EngGradientFill(dst, pco, pxlo, v, nv, mesh, nm, ext, dither, mode) : TRUE;
}

BOOL APIENTRY RecStrokePath(SURFOBJ* so, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ* pxo, BRUSHOBJ* pbo,
                            POINTL* org, LINEATTRS* la, MIX mix) {
  XFORML xf{};
  ULONG cx = XFORMOBJ_iGetXform(pxo, &xf);
  Log("DrvStrokePath la=" + Hex(la->fl) +
      " width=" + std::to_string(la->fl & LA_GEOMETRIC ? (int)la->elWidth.e : (int)la->elWidth.l) +
      " styles=" + std::to_string(la->cstyle) + " xform=" + std::to_string(cx) + " mix=" + Hex(mix) +
      " brush=" + Brush(pbo) + " clip=" + Clip(pco) + " path=" + PathText(ppo));
  if (Fails("DrvStrokePath")) return FALSE;
  return so->pvBits ? EngStrokePath(so, ppo, pco, pxo, pbo, org, la, mix) : TRUE;
}

BOOL APIENTRY RecFillPath(SURFOBJ* so, PATHOBJ* ppo, CLIPOBJ* pco, BRUSHOBJ* pbo, POINTL* org, MIX mix,
                          FLONG fl) {
  RECTFX b;
  PATHOBJ_vGetBounds(ppo, &b);
  Log("DrvFillPath mode=" + std::to_string(fl) + " mix=" + Hex(mix) + " brush=" + Brush(pbo) +
      " clip=" + Clip(pco) + " bounds=" + std::to_string(b.xLeft) + "," + std::to_string(b.yTop) + "," +
      std::to_string(b.xRight) + "," + std::to_string(b.yBottom) + " path=" + PathText(ppo));
  if (Fails("DrvFillPath")) return FALSE;
  return so->pvBits ? EngFillPath(so, ppo, pco, pbo, org, mix, fl) : TRUE;
}

BOOL APIENTRY RecStrokeAndFillPath(SURFOBJ* so, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ* pxo, BRUSHOBJ* stroke,
                                   LINEATTRS* la, BRUSHOBJ* fill, POINTL* org, MIX mix, FLONG fl) {
  Log("DrvStrokeAndFillPath mode=" + std::to_string(fl) + " stroke=" + Brush(stroke) +
      " fill=" + Brush(fill) + " path=" + PathText(ppo));
  if (Fails("DrvStrokeAndFillPath")) return FALSE;
  return so->pvBits ? EngStrokeAndFillPath(so, ppo, pco, pxo, stroke, la, fill, org, mix, fl) : TRUE;
}

BOOL APIENTRY RecLineTo(SURFOBJ* so, CLIPOBJ* pco, BRUSHOBJ* pbo, LONG x1, LONG y1, LONG x2, LONG y2,
                        RECTL* b, MIX mix) {
  Log("DrvLineTo " + std::to_string(x1) + "," + std::to_string(y1) + "-" + std::to_string(x2) + "," +
      std::to_string(y2) + " bounds=" + Rect(b) + " brush=" + Brush(pbo) + " clip=" + Clip(pco));
  if (Fails("DrvLineTo")) return FALSE;
  return so->pvBits ? EngLineTo(so, pco, pbo, x1, y1, x2, y2, b, mix) : TRUE;
}

BOOL APIENTRY RecPaint(SURFOBJ* so, CLIPOBJ* pco, BRUSHOBJ* pbo, POINTL* org, MIX mix) {
  Log("DrvPaint mix=" + Hex(mix) + " brush=" + Brush(pbo) + " clip=" + Clip(pco));
  if (Fails("DrvPaint")) return FALSE;
  return so->pvBits ? EngPaint(so, pco, pbo, org, mix) : TRUE;
}

BOOL APIENTRY RecTextOut(SURFOBJ* so, STROBJ* pstro, FONTOBJ* pfo, CLIPOBJ* pco, RECTL* extra, RECTL* opaque,
                         BRUSHOBJ* fore, BRUSHOBJ* back, POINTL* org, MIX mix) {
  std::ostringstream o;
  IFIMETRICS* ifi = FONTOBJ_pifi(pfo);
  std::string family =
      ifi ? Narrow(reinterpret_cast<WCHAR*>(reinterpret_cast<BYTE*>(ifi) + ifi->dpwszFamilyName)) : "?";
  std::string text;
  for (ULONG i = 0; i < pstro->cGlyphs; ++i) text += pstro->pwszOrg[i] < 128 ? (char)pstro->pwszOrg[i] : '?';
  o << "DrvTextOut text=\"" << text << "\" n=" << pstro->cGlyphs << " family=" << family
    << " type=" << Hex(pfo->flFontType) << " em=" << (ifi ? ifi->fwdUnitsPerEm : 0)
    << " pgp=" << (pstro->pgp ? "yes" : "no") << " cp=" << STROBJ_dwGetCodePage(pstro)
    << " accel=" << Hex(pstro->flAccel) << " opaque=" << Rect(opaque) << " fore=" << Brush(fore)
    << " mix=" << Hex(mix) << " clip=" << Clip(pco) << " glyphs=";
  STROBJ_vEnumStart(pstro);
  ULONG c, total = 0, batches = 0;
  GLYPHPOS* gp;
  BOOL more;
  LONG lastX = 0;
  bool increasing = true;
  do {
    more = STROBJ_bEnum(pstro, &c, &gp);
    ++batches;
    for (ULONG i = 0; i < c; ++i, ++total) {
      if (total && gp[i].ptl.x <= lastX) increasing = false;
      lastX = gp[i].ptl.x;
      if (total < 2) o << gp[i].hg << "@" << gp[i].ptl.x << "," << gp[i].ptl.y << " ";
    }
  } while (more);
  o << "count=" << total << " batches=" << batches << (increasing ? " increasing" : " not-increasing");
  HGLYPH hg = pstro->pgp ? pstro->pgp[0].hg : 0;
  GLYPHDATA* gd = nullptr;
  if (!pstro->pgp) {
    STROBJ_vEnumStart(pstro);
    STROBJ_bEnum(pstro, &c, &gp);
    hg = gp[0].hg;
  }
  if (FONTOBJ_cGetGlyphs(pfo, FO_GLYPHBITS, 1, &hg, reinterpret_cast<PVOID*>(&gd)) == 1 && gd->gdf.pgb)
    o << " bits=" << gd->gdf.pgb->sizlBitmap.cx << "x" << gd->gdf.pgb->sizlBitmap.cy
      << " adv=" << (gd->fxD >> 4);
  ULONG cjFile = 0;
  FONTOBJ_pvTrueTypeFontFile(pfo, &cjFile);
  o << " file=" << (cjFile > 0 ? "yes" : "no");
  Log(o.str());
  if (Fails("DrvTextOut")) return FALSE;
  return so->pvBits ? EngTextOut(so, pstro, pfo, pco, extra, opaque, fore, back, org, mix) : TRUE;
}

ULONG APIENTRY RecGetGlyphMode(DHPDEV dh, FONTOBJ* pfo) {
  Log("DrvGetGlyphMode");
  return FO_GLYPHBITS;
}

void APIENTRY RecDestroyFont(FONTOBJ* pfo) {
  Log("DrvDestroyFont");
}

ULONG APIENTRY RecEscape(SURFOBJ* so, ULONG esc, ULONG cjIn, PVOID pvIn, ULONG cjOut, PVOID pvOut) {
  std::string data;
  for (ULONG i = 0; i < cjIn; ++i) data += Hex(static_cast<BYTE*>(pvIn)[i]) + (i + 1 < cjIn ? " " : "");
  Log("DrvEscape code=" + std::to_string(esc) + " in=" + data + " out=" + std::to_string(cjOut));
  if (pvOut && cjOut) std::memset(pvOut, 0x5A, cjOut);
  return 1;
}

#define FN(i, f) \
  { i, reinterpret_cast<PFN>(reinterpret_cast<void (*)()>(f)) }
DRVFN gTable[] = {
    FN(INDEX_DrvDisableDriver, RecDisableDriver),
    FN(INDEX_DrvEnablePDEV, RecEnablePDEV),
    FN(INDEX_DrvResetPDEV, RecResetPDEV),
    FN(INDEX_DrvCompletePDEV, RecCompletePDEV),
    FN(INDEX_DrvDisablePDEV, RecDisablePDEV),
    FN(INDEX_DrvEnableSurface, RecEnableSurface),
    FN(INDEX_DrvDisableSurface, RecDisableSurface),
    FN(INDEX_DrvBitBlt, RecBitBlt),
    FN(INDEX_DrvStretchBlt, RecStretchBlt),
    FN(INDEX_DrvCopyBits, RecCopyBits),
    FN(INDEX_DrvGradientFill, RecGradientFill),
    FN(INDEX_DrvStretchBltROP, RecStretchBltROP),
    FN(INDEX_DrvTextOut, RecTextOut),
    FN(INDEX_DrvGetGlyphMode, RecGetGlyphMode),
    FN(INDEX_DrvRealizeBrush, RecRealizeBrush),
    FN(INDEX_DrvPaint, RecPaint),
    FN(INDEX_DrvFillPath, RecFillPath),
    FN(INDEX_DrvStrokeAndFillPath, RecStrokeAndFillPath),
    FN(INDEX_DrvLineTo, RecLineTo),
    FN(INDEX_DrvStrokePath, RecStrokePath),
    FN(INDEX_DrvStartDoc, RecStartDoc),
    FN(INDEX_DrvStartPage, RecStartPage),
    FN(INDEX_DrvSendPage, RecSendPage),
    FN(INDEX_DrvEndDoc, RecEndDoc),
    FN(INDEX_DrvStartBanding, RecStartBanding),
    FN(INDEX_DrvNextBand, RecNextBand),
    FN(INDEX_DrvDestroyFont, RecDestroyFont),
    FN(INDEX_DrvEscape, RecEscape),
};
constexpr ULONG kCount = sizeof(gTable) / sizeof(gTable[0]);

}  // namespace

#ifdef REC_QUERY_TABLE
REC_EXPORT ULONG APIENTRY QueryFunctionTblPtr(DRVFN* buf, ULONG n) {
  if (!buf) return kCount;
  if (n < kCount) return 0;
  std::memcpy(buf, gTable, sizeof(gTable));
  return kCount;
}
#else
REC_EXPORT BOOL APIENTRY DrvEnableDriver(ULONG version, ULONG cj, DRVENABLEDATA* ded) {
  Log("DrvEnableDriver version=" + Hex(version));
  if (cj < sizeof(DRVENABLEDATA)) return FALSE;
  ded->iDriverVersion = DDI_DRIVER_VERSION_NT5_01;
  ded->c = kCount;
  ded->pdrvfn = gTable;
  return TRUE;
}
#endif

// ---- Test controls ----
REC_EXPORT void RecConfigure(int device, ULONG hooks, int bands, const char* fail) {
  gCfg = Config{};
  gCfg.device = device != 0;
  gCfg.hooks = hooks;
  gCfg.bands = bands;
  gCfg.fail = fail ? fail : "";
  gLog.clear();
  gPages.clear();
}
REC_EXPORT const char* RecLog() {
  return gLog.c_str();
}
REC_EXPORT int RecPageCount() {
  return (int)gPages.size();
}
// The colour (0xRRGGBB) at a pixel of a saved page.
REC_EXPORT ULONG RecPixel(int page, LONG x, LONG y) {
  if (page < 0 || page >= (int)gPages.size() || x < 0 || y < 0 || x >= gCfg.width || y >= gCfg.height)
    return 0xFFFFFFFF;
  const uint8_t* p = &gPages[(size_t)page][((size_t)y * gCfg.width + x) * 3];
  return ((ULONG)p[0] << 16) | ((ULONG)p[1] << 8) | p[2];  // the surface palette is RGB (red first)
}
