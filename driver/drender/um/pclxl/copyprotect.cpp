// The copy-protect background pattern.
#include "pclxl/copyprotect.h"

#include <winuser.h>

#include <algorithm>
#include <cstring>

#include "frame/fontface.h"
#include "frame/jobsettings.h"
#include "frame/modelstrings.h"
#include "frame/record.h"
#include "frame/pagestore.h"
#include "pclxl/bitblt.h"
#include "pclxl/pxlpath.h"
#include "pclxl/pxlsession.h"
#include "pclxl/pxlstate.h"
#include "settings/oemdev.h"

#define CP_TAG POOL_TAG('P', 'x', 'C', 'p')
#define CP_STREAM "CP0"
#define CP_BUFFER 65536u

namespace {
const OEMDEV* Oem(const BYTE* oemdev) {
  return reinterpret_cast<const OEMDEV*>(oemdev);
}

// Built-in dot patterns, for a kind whose bitmap cannot be had.
const BYTE kBuiltInKind1[16][2] = {{0x0F, 0xFF}, {0x0F, 0xFF}, {0x0F, 0xFF}, {0x0F, 0xFF}, {0xFF, 0xFF}, {0xFF, 0xFF},
                                   {0xFF, 0xFF}, {0xFF, 0xFF}, {0xFF, 0x0F}, {0xFF, 0x0F}, {0xFF, 0x0F}, {0xFF, 0x0F},
                                   {0xFF, 0xFF}, {0xFF, 0xFF}, {0xFF, 0xFF}, {0xFF, 0xFF}};
const BYTE kBuiltInKind2[4] = {0x77, 0xFF, 0xDD, 0xFF};

DWORD InkColor(SHORT code) {
  return code == 6 ? 0xFF00FF : code == 7 ? 0xFFFF00 : 0x000000;
}

bool Usable(const BITMAP* b) {
  return b && b->bmBits && b->bmWidth >= 8 && b->bmHeight > 0 && b->bmWidthBytes >= b->bmWidth / 8;
}

void FreeBitmap(BITMAP* b) {
  GlobalFreeMem(b->bmBits);
  b->bmBits = nullptr;
}

// The first id that loads of up to three tries.
void LoadWithFallbacks(HMODULE module, const int* ids, int count, BITMAP* out) {
  for (int i = 0; i < count; ++i)
    if (LoadPatternBitmap(module, ids[i], out)) return;
}

// The module's own folder with ZEDQ_DEV in place of its name, loaded inside the module's
// activation context when it has one.
HMODULE LoadDeviceModule() {
  WCHAR path[MAX_PATH];
  if (!GetModuleSiblingPath(u"ZEDQ_DEV.DLL", path, MAX_PATH)) return nullptr;
  ACTCTXW actctx = {};
  actctx.cbSize = sizeof actctx;
  actctx.dwFlags = ACTCTX_FLAG_HMODULE_VALID | ACTCTX_FLAG_RESOURCE_NAME_VALID;
  actctx.hModule = g_hRndModule;
  actctx.lpResourceName = MAKEINTRESOURCEW(2);
  HANDLE context = g_hRndModule ? CreateActCtxW(&actctx) : INVALID_HANDLE_VALUE;
  ULONG_PTR cookie = 0;
  bool active = context != INVALID_HANDLE_VALUE && context && ActivateActCtx(context, &cookie);
  HMODULE module = LoadLibraryW(path);
  if (active) DeactivateActCtx(0, cookie);
  if (context != INVALID_HANDLE_VALUE && context) ReleaseActCtx(context);
  return module;
}

// The recorded store as the definition of a named stream, through one 64 KB buffer.
BOOL DefineStreamFromStore(RenderPdev* pdev, PageStore* store, const char* name) {
  BYTE* buffer = static_cast<BYTE*>(GlobalAllocZero(CP_BUFFER, CP_TAG));
  if (!buffer) return FALSE;
  PageSegment whole;
  InitWholePageSegment(&whole, 0, store, nullptr);
  BOOL ok = WriteStreamDefinition(pdev, &whole, name, buffer, CP_BUFFER);
  GlobalFreeMem(buffer);
  return ok;
}
}  // namespace

CopyProtectTile* GetCopyProtectTile(RenderPdev* pdev) {
  return reinterpret_cast<CopyProtectTile*>(pdev->job.copyProtectPage);
}

DWORD LoadPatternBitmap(HMODULE module, int id, BITMAP* bitmap) {
  std::memset(bitmap, 0, sizeof *bitmap);
  if (!module) return 0;
  HBITMAP h = static_cast<HBITMAP>(
      LoadImageW(reinterpret_cast<HINSTANCE>(module), MAKEINTRESOURCEW(id), IMAGE_BITMAP, 0, 0, LR_MONOCHROME));
  if (!h) return 0;
  BITMAP info = {};
  DWORD read = 0;
  if (GetObjectW(h, sizeof info, &info) == sizeof info && info.bmBitsPixel == 1 && info.bmPlanes == 1 &&
      info.bmWidth >= 8 && info.bmHeight > 0 && info.bmWidthBytes >= (info.bmWidth + 7) / 8) {
    DWORD size = (DWORD)info.bmWidthBytes * (DWORD)info.bmHeight;
    BYTE* bits = static_cast<BYTE*>(GlobalAllocZero(size, CP_TAG));
    if (bits) {
      read = (DWORD)GetBitmapBits(h, (LONG)size, bits);
      if (read == size) {
        *bitmap = info;
        bitmap->bmBits = bits;
      } else {
        GlobalFreeMem(bits);
        read = 0;
      }
    }
  }
  DeleteObject(h);
  return read;
}

void OrTilePattern(BITMAP* target, const BITMAP* source, int kind) {
  BYTE* d = static_cast<BYTE*>(target->bmBits);
  if (!d) return;
  const bool use = Usable(source);
  const BYTE* s = use ? static_cast<const BYTE*>(source->bmBits) : nullptr;
  for (LONG i = 0; i < target->bmHeight; ++i) {
    BYTE* row = d + (size_t)i * target->bmWidthBytes;
    for (LONG j = 0; j < target->bmWidthBytes; ++j) {
      if (use)
        row[j] |= s[(size_t)(i % source->bmHeight) * source->bmWidthBytes + (size_t)(j % (source->bmWidth / 8))];
      else if (kind == 1)
        row[j] |= kBuiltInKind1[i % 16][j % 2];
      else if (kind == 2)
        row[j] |= kBuiltInKind2[i % 4];
    }
  }
}

void CopyProtectMaskGeometry(LONG textWidth, LONG textHeight, const BITMAP* background, BITMAP* mask) {
  *mask = {};
  if (!background || background->bmWidth <= 0 || background->bmHeight <= 0 || textWidth < 0 || textHeight < 0) return;
  // Whole background tiles in both directions; a text height of room on either side.
  const LONG w = background->bmWidth, h = background->bmHeight;
  mask->bmWidth = (textWidth + 2 * textHeight + w - 1) / w * w;
  mask->bmHeight = (textHeight + h - 1) / h * h;
  mask->bmWidthBytes = (mask->bmWidth + 7) / 8;
  mask->bmPlanes = 1;
  mask->bmBitsPixel = 1;
}

int RenderCopyProtectText(RenderPdev* pdev, BITMAP* mask, BITMAP* pattern) {
  const OEMDEV* oem = Oem(GetOemDev(pdev->devModeObject));
  if (!pattern || pattern->bmWidth < 8 || pattern->bmHeight <= 0) return 0;
  HDC hdc = GetDC(nullptr);
  if (!hdc) return 0;

  // The text: the job's own, else the model's text for the fixed stamp, else the default.
  WCHAR text[64] = {};
  if (oem->nFixedStamp == 100) {
    std::memcpy(text, oem->szCPText, sizeof oem->szCPText);
  } else if (LPCWSTR stamp = FindCopyProtectText(oem->nFixedStamp)) {
    for (int i = 0; i < 63 && stamp[i]; ++i) text[i] = stamp[i];
  }
  text[63] = 0;
  if (oem->nFixedStamp == 100) text[31] = 0;
  if (!text[0]) std::memcpy(text, COPY_PROTECT_DEFAULT_TEXT, sizeof COPY_PROTECT_DEFAULT_TEXT);
  int length = 0;
  while (text[length]) ++length;

  const LONG points = oem->nPatternSize == 0 ? 48 : oem->nPatternSize == 3 ? 78 : 63;
  const LONG angle = oem->nAngle == 0 ? 45 : oem->nAngle == 2 ? -45 : 0;
  HFONT font = nullptr;
  HGDIOBJ previous = nullptr;
  LPCWSTR fallback = GetCopyProtectFallbackFont();
  const WCHAR* faces[2] = {oem->szCPFontName, fallback ? fallback : u""};
  for (const WCHAR* face : faces) {
    LOGFONTW lf = {};
    if (!face[0] || !FindFontByFace(hdc, face, FALSE, &lf)) continue;
    lf.lfHeight = -MulDiv(points, oem->nResoV, 72);
    lf.lfEscapement = angle * 10;
    lf.lfOrientation = angle * 10;
    HFONT candidate = CreateFontIndirectW(&lf);
    if (!candidate) continue;
    HGDIOBJ old = SelectObject(hdc, candidate);
    WORD glyphs[64] = {};
    bool complete = GetGlyphIndicesW(hdc, text, length, glyphs, GGI_MARK_NONEXISTING_GLYPHS) != GDI_ERROR;
    for (int i = 0; complete && i < length; ++i)
      if (glyphs[i] == 0xFFFF) complete = false;
    if (complete) {
      font = candidate;
      previous = old;
      break;
    }
    SelectObject(hdc, old);
    DeleteObject(candidate);
  }

  SIZE extent = {};
  TEXTMETRICW tm = {};
  GetTextExtentPoint32W(hdc, text, length, &extent);
  GetTextMetricsW(hdc, &tm);

  // The glyphs and where each one's black box lands, the pen starting at (0, 0) on the baseline
  // (device axes: y grows downwards; a glyph's origin y counts upwards from the baseline).
  struct Glyph {
    BYTE* bits;
    DWORD size;
    GLYPHMETRICS gm;
    LONG left, top;
  };
  Glyph glyphs[64] = {};
  const MAT2 identity = {{0, 1}, {0, 0}, {0, 0}, {0, 1}};
  LONG x = 0, y = 0;
  LONG minX = 0, minY = -tm.tmAscent, maxX = 0, maxY = 0;
  bool any = false;
  for (int i = 0; i < length; ++i) {
    Glyph& g = glyphs[i];
    DWORD size = GetGlyphOutlineW(hdc, text[i], GGO_BITMAP, &g.gm, 0, nullptr, &identity);
    if (size == GDI_ERROR) {
      GetGlyphOutlineW(hdc, text[i], GGO_METRICS, &g.gm, 0, nullptr, &identity);
    } else if (size) {
      g.bits = static_cast<BYTE*>(GlobalAllocZero(size, CP_TAG));
      if (g.bits && GetGlyphOutlineW(hdc, text[i], GGO_BITMAP, &g.gm, size, g.bits, &identity) == GDI_ERROR) {
        GlobalFreeMem(g.bits);
        g.bits = nullptr;
      }
      g.size = g.bits ? size : 0;
    }
    g.left = x + g.gm.gmptGlyphOrigin.x;
    g.top = y - g.gm.gmptGlyphOrigin.y;
    if (g.bits) {
      if (!any) minX = maxX = g.left, minY = g.top, maxY = g.top;
      any = true;
      minX = std::min(minX, g.left);
      minY = std::min(minY, g.top);
      maxX = std::max(maxX, g.left + (LONG)g.gm.gmBlackBoxX);
      maxY = std::max(maxY, g.top + (LONG)g.gm.gmBlackBoxY);
    }
    x += g.gm.gmCellIncX;
    y += g.gm.gmCellIncY;
  }
  auto freeGlyphs = [&] {
    for (Glyph& g : glyphs) GlobalFreeMem(g.bits);
  };

  // Upright text: the text's extent with a text height of room on either side; the first glyph
  // starts a text height in, its ascent below the top. Slanted text runs across the rows as well:
  // the mask takes the whole box its glyphs cover (with the same room on either side), so that
  // every letter shows.
  const bool slanted = angle != 0 && any;
  const LONG textWidth = slanted ? maxX - minX : extent.cx;
  const LONG textHeight = slanted ? maxY - minY : extent.cy;
  BITMAP geometry = {};
  CopyProtectMaskGeometry(textWidth, textHeight, pattern, &geometry);
  if (slanted) {
    // Room of a text height (the upright one) on either side, whole background tiles.
    BITMAP across = {};
    CopyProtectMaskGeometry(textWidth, extent.cy, pattern, &across);
    geometry.bmWidth = across.bmWidth;
    geometry.bmWidthBytes = across.bmWidthBytes;
  }
  const LONG width = geometry.bmWidth, height = geometry.bmHeight, rowBytes = geometry.bmWidthBytes;
  BYTE* block = width > 0 && height > 0
                    ? static_cast<BYTE*>(GlobalAllocZero((size_t)rowBytes * (size_t)height * 2, CP_TAG))
                    : nullptr;
  if (!block) {
    freeGlyphs();
    if (font) {
      SelectObject(hdc, previous);
      DeleteObject(font);
    }
    ReleaseDC(nullptr, hdc);
    return 0;
  }
  *mask = {0, width, height, rowBytes, 1, 1, block};
  const LONG shiftX = slanted ? extent.cy - minX : extent.cy;
  const LONG shiftY = slanted ? -minY + (height - textHeight) / 2 : tm.tmAscent;
  for (int i = 0; i < length; ++i) {
    const Glyph& g = glyphs[i];
    if (!g.bits) continue;
    const LONG column = std::max<LONG>(0, g.left + shiftX);
    const LONG row = std::max<LONG>(0, g.top + shiftY);
    const DWORD glyphRow = ((g.gm.gmBlackBoxX + 31) / 32) * 4;
    if (column >= width || row >= height) continue;
    const LONG start = column / 8;
    const LONG copy = std::min<LONG>((LONG)glyphRow, rowBytes - start);
    for (UINT r = 0; r < g.gm.gmBlackBoxY && row + (LONG)r < height; ++r) {
      if ((size_t)(r + 1) * glyphRow > g.size) break;
      std::memcpy(block + (size_t)(row + r) * rowBytes + start, g.bits + (size_t)r * glyphRow, (size_t)copy);
    }
  }
  freeGlyphs();

  BYTE* inverted = block + (size_t)rowBytes * height;
  for (size_t k = 0; k < (size_t)rowBytes * height; ++k) inverted[k] = (BYTE)~block[k];
  *pattern = {0, width, height, rowBytes, 1, 1, inverted};
  if (font) {
    SelectObject(hdc, previous);
    DeleteObject(font);
  }
  ReleaseDC(nullptr, hdc);
  return 1;
}

int BuildCopyProtectPattern(RenderPdev* pdev, const BYTE* oemdev) {
  const OEMDEV* oem = Oem(oemdev);
  HMODULE module = LoadDeviceModule();
  if (!module) return 0;
  BITMAP kind1 = {}, kind2 = {}, background = {};
  if (oem->bCompositeMethod) {
    const SHORT color = oem->nCPE_CP_Color;
    const int first1 = color == 6 ? 1002 : color == 7 ? 1003 : 1001;
    const int tries1[3] = {first1, first1 == 1002 ? 1003 : first1 == 1003 ? 1002 : 1001, 1001};
    const int first2 = color == 6 ? 1005 : color == 7 ? 1006 : 1004;
    const int tries2[3] = {first2, first2 == 1005 ? 1006 : first2 == 1006 ? 1005 : 1004, 1004};
    LoadWithFallbacks(module, tries1, 3, &kind1);
    LoadWithFallbacks(module, tries2, 3, &kind2);
  }
  const int backId = oem->nBackPattern >= 2 && oem->nBackPattern <= 8 ? 1010 + oem->nBackPattern : 1011;
  LoadPatternBitmap(module, backId, &background);
  FreeLibrary(module);
  int result = 0;
  BITMAP text = {}, inverted = background;
  HBITMAP engineBitmap = nullptr;
  SURFOBJ* surface = nullptr;
  if (Usable(&background) && RenderCopyProtectText(pdev, &text, &inverted)) {
    DWORD colors[2];
    bool ok = true;
    SIZEL size = {text.bmWidth, text.bmHeight};
    const LONG stride = (LONG)BitmapStride(BMF_1BPP, text.bmWidth);
    engineBitmap = EngCreateBitmap(size, stride, BMF_1BPP, BMF_TOPDOWN, nullptr);
    surface = engineBitmap ? EngLockSurface(reinterpret_cast<HSURF>(engineBitmap)) : nullptr;
    if (!surface || !surface->pvScan0) ok = false;
    if (ok && oem->bCompositeMethod) {
      const BITMAP* x = oem->nPattern == 1 ? &kind2 : &kind1;
      const BITMAP* y = oem->nPattern == 1 ? &kind1 : &kind2;
      const int xKind = oem->nPattern == 1 ? 2 : 1, yKind = oem->nPattern == 1 ? 1 : 2;
      OrTilePattern(&inverted, &background, 0);
      OrTilePattern(&inverted, x, xKind);
      OrTilePattern(&background, y, yKind);
      const BYTE* p = static_cast<const BYTE*>(background.bmBits);
      const BYTE* t = static_cast<const BYTE*>(text.bmBits);
      const BYTE* n = static_cast<const BYTE*>(inverted.bmBits);
      for (LONG i = 0; i < text.bmHeight; ++i) {
        BYTE* out = static_cast<BYTE*>(surface->pvScan0) + (ptrdiff_t)i * surface->lDelta;
        for (LONG j = 0; j < text.bmWidthBytes; ++j) {
          BYTE pv = p[(size_t)(i % background.bmHeight) * background.bmWidthBytes + (size_t)(j % background.bmWidthBytes)];
          size_t at = (size_t)i * text.bmWidthBytes + (size_t)j;
          out[j] = (BYTE)((pv | t[at]) & n[at]);
        }
      }
      colors[0] = InkColor(oem->nCPE_CP_Color);
      colors[1] = 0xFFFFFF;
    } else if (ok) {
      for (LONG i = 0; i < text.bmHeight; ++i)
        std::memcpy(static_cast<BYTE*>(surface->pvScan0) + (ptrdiff_t)i * surface->lDelta,
                    static_cast<const BYTE*>(text.bmBits) + (size_t)i * text.bmWidthBytes, (size_t)text.bmWidthBytes);
      colors[0] = 0xFFFFFF;
      colors[1] = InkColor(oem->nCPE_SS_Color);
    }
    if (ok) {
      JobBlock* job = &pdev->job;
      const DWORD savedRecord = job->recordPages;
      PageStore* savedStore = job->recordStore;
      PageStore* store = CreatePageStore(GetPdevJobId(pdev), PAGESTORE_MEMORY);
      if (store) {
        job->recordPages = 1;
        job->recordStore = store;
        // The stream carries the whole state it needs: nothing is taken as already sent.
        ResetStateCache(pdev);
        WriteSetPageScale(pdev, 1000000, 1000000);
        XLATEOBJ xlate = {};
        xlate.flXlate = XO_TABLE;
        xlate.cEntries = 2;
        xlate.pulXlate = colors;
        RECTL target = {0, 0, text.bmWidth, text.bmHeight};
        POINTL zero = {0, 0};
        BitBltRender(pdev, nullptr, surface, nullptr, nullptr, &xlate, &target, &zero, nullptr, nullptr, nullptr,
                     0x8888);
        job->recordPages = 0;
        BOOL defined = DefineStreamFromStore(pdev, store, CP_STREAM);
        ResetStateCache(pdev);
        FreePageStore(store);
        job->recordPages = savedRecord;
        job->recordStore = savedStore;
        if (defined) {
          GetCopyProtectTile(pdev)->width = (DWORD)text.bmWidth;
          GetCopyProtectTile(pdev)->height = (DWORD)text.bmHeight;
          result = 1;
        }
      }
    }
  }
  if (surface) EngUnlockSurface(surface);
  if (engineBitmap) EngDeleteSurface(reinterpret_cast<HSURF>(engineBitmap));
  FreeBitmap(&text);  // owns the inverted mask too
  FreeBitmap(&kind1);
  FreeBitmap(&kind2);
  FreeBitmap(&background);
  return result;
}

int ApplyCopyProtectPattern(RenderPdev* pdev, int placement) {
  const BYTE* oemdev = GetOemDev(pdev->devModeObject);
  const OEMDEV* oem = Oem(oemdev);
  const CMNDCDATA* cap = GetRenderCmnDevCap();
  if (!cap || cap->CopyProtect != 256 || !oem->bCopyProtect || pdev->job.driverSheetInProgress) return 0;
  const int wanted = oem->bCompositeMethod ? oem->nCPE_CP_Placement : oem->nCPE_SS_Placement;
  if (wanted != placement) return 0;
  CopyProtectTile* tile = GetCopyProtectTile(pdev);
  if (!tile->width) BuildCopyProtectPattern(pdev, oemdev);
  if (!tile->width || !tile->height) return 0;
  PageGeometry g;
  const BYTE kept = pdev->job.keptOrientation;
  CalcPageGeometry(&g, pdev->devModeObject, kept ? kept : OemU8(oemdev, OEM_nOrientation));
  for (LONG y = g.topOffset; y < g.printHeightDots; y += (LONG)tile->height) {
    for (LONG x = g.leftOffset; x < g.printWidthDots; x += (LONG)tile->width) {
      WritePushGS(pdev);
      WriteSetPageDefaultCTM(pdev);
      pdev->job.pageOriginX = (SHORT)x;
      pdev->job.pageOriginY = (SHORT)y;
      WriteSetPageOrigin(pdev);
      WriteSetClipRectangle(pdev, 0, 0, 0, ClampToShort(g.printWidthDots), ClampToShort(g.printHeightDots));
      WriteExecStream(pdev, CP_STREAM);
      WritePopGS(pdev);
    }
  }
  return 1;
}
