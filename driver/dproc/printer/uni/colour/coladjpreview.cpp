// The colour-adjust previews: the tone curve (contrast around the image's median lightness, then
// brightness) and the saturation change applied to a copy of a sample image, drawn through its mask.
#include "colour/coladjpreview.h"

#include <shlwapi.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>

#include "framework/queries.h"
#include "startup.h"

namespace coladj {

namespace {

constexpr int kRange = 9;  // the largest magnitude of the page's values
const WCHAR kShellLibrary[] = u"shlwapi.dll";
// Read each time a Shell is built, so a name set through SetShellLibraryName takes effect at the
// next saturation change.
const WCHAR* g_pszShellLibrary = kShellLibrary;

typedef void(WINAPI* PFN_RGBToHLS)(COLORREF, WORD*, WORD*, WORD*);
typedef COLORREF(WINAPI* PFN_HLSToRGB)(WORD, WORD, WORD);

int Clamp(int v, int lo, int hi) {
  return v < lo ? lo : v > hi ? hi : v;
}

// Bytes per row, rounded up to a multiple of four as DIB rows require: 24 bits by 5 pixels is 120
// bits, which gives 16 bytes rather than 15.
DWORD Stride(const BITMAPINFOHEADER* h) {
  return ((static_cast<DWORD>(h->biBitCount) * static_cast<DWORD>(h->biWidth) + 31) / 32) * 4;
}

// The rows start behind the header and its colour table. Both biSize and the entry count must
// therefore be right before this is called.
BYTE* Pixels(BITMAPINFOHEADER* h) {
  return reinterpret_cast<BYTE*>(h) + h->biSize + 4 * ColorTableEntries(h);
}

RGBQUAD* Table(BITMAPINFOHEADER* h) {
  return reinterpret_cast<RGBQUAD*>(reinterpret_cast<BYTE*>(h) + h->biSize);
}

// Loads the shell library and finds both conversions; FALSE (nothing loaded) when either is missing.
struct Shell {
  HMODULE hModule = nullptr;
  PFN_RGBToHLS toHls = nullptr;
  PFN_HLSToRGB toRgb = nullptr;
  // A missing function leaves its pointer null and the module loaded until the destructor runs.
  // Callers must test ok() before using either pointer.
  Shell() {
    hModule = LoadLibraryW(g_pszShellLibrary);
    if (!hModule) return;
    toHls = reinterpret_cast<PFN_RGBToHLS>(reinterpret_cast<void*>(GetProcAddress(hModule, "ColorRGBToHLS")));
    toRgb = reinterpret_cast<PFN_HLSToRGB>(reinterpret_cast<void*>(GetProcAddress(hModule, "ColorHLSToRGB")));
  }
  // The function pointers are valid only while the object lives, because this gives up its
  // reference to the library.
  ~Shell() {
    if (hModule) FreeLibrary(hModule);
  }
  // A copy would free the same module handle a second time.
  Shell(const Shell&) = delete;
  Shell& operator=(const Shell&) = delete;
  bool ok() const { return toHls && toRgb; }
};

// Changes one entry's saturation by k percent and keeps hue and lightness. The shell functions
// work on a scale of 0 to 240. Negative k scales the saturation down, positive k closes part of
// the gap to 240: from 200, -50 gives 100 and +50 gives 220.
void SaturateEntryWithShell(RGBQUAD* e, int k) {
  Shell shell;
  if (!shell.ok()) return;  // this entry keeps its colour
  WORD h = 0, l = 0, s = 0;
  shell.toHls(RGB(e->rgbRed, e->rgbGreen, e->rgbBlue), &h, &l, &s);
  int sat = s;
  if (k < 0)
    sat = MulDiv(sat, k + 100, 100);
  else if (k > 0)
    sat = sat + MulDiv(240 - sat, k, 100);
  // At k = -100 the product is 0 and is raised to 1, so the conversion back never receives a
  // saturation of zero.
  sat = Clamp(sat, 1, 240);
  const COLORREF c = shell.toRgb(h, l, static_cast<WORD>(sat));
  e->rgbRed = GetRValue(c);
  e->rgbGreen = GetGValue(c);
  e->rgbBlue = GetBValue(c);
}

}  // namespace

// Only the pointer is kept, so the string must outlive every later preview. Null brings back the
// default name.
void SetShellLibraryName(LPCWSTR pszName) {
  g_pszShellLibrary = pszName ? pszName : kShellLibrary;
}

// Scales a page value to a percentage with MulDiv's rounding: 5 becomes 56 and -9 becomes -100.
// Values beyond the range are held at 100 either way.
int PreviewPercent(int nValue) {
  return Clamp(MulDiv(nValue, 100, kRange), -100, 100);
}

// A nonzero biClrUsed wins at every depth, so an 8-bit image may have fewer than 256 entries.
// Without it, depths other than 1, 4 and 8 have no table.
int ColorTableEntries(const BITMAPINFOHEADER* pHeader) {
  if (pHeader->biClrUsed) return static_cast<int>(pHeader->biClrUsed);
  switch (pHeader->biBitCount) {
    case 1:
      return 2;
    case 4:
      return 16;
    case 8:
      return 256;
    default:
      return 0;
  }
}

// Counts the pixels by lightness, the mean of the largest and smallest channel, and returns the
// first level at which more than half of them are covered. With two pixels at 10 and two at 200
// the half is 2, level 10 only reaches it, and the result is 200. If the histogram cannot be
// allocated, the result is 128.
int MedianLightness(const BITMAPINFOHEADER* pHeader) {
  auto* h = const_cast<BITMAPINFOHEADER*>(pHeader);
  const LONG width = h->biWidth, height = h->biHeight < 0 ? -h->biHeight : h->biHeight;
  std::unique_ptr<DWORD[]> histogram(new (std::nothrow) DWORD[256]());
  if (!histogram) return 128;
  const DWORD stride = Stride(h);
  const BYTE* rows = Pixels(h);
  const RGBQUAD* table = Table(h);
  const int entries = ColorTableEntries(h);
  for (LONG y = 0; y < height; ++y) {
    const BYTE* row = rows + static_cast<size_t>(y) * stride;
    for (LONG x = 0; x < width; ++x) {
      int r = 0, g = 0, b = 0;
      if (h->biBitCount == 8) {
        const int i = row[x];
        // A pixel index beyond the colour table keeps r, g and b at zero and counts as black.
        if (i < entries) r = table[i].rgbRed, g = table[i].rgbGreen, b = table[i].rgbBlue;
      } else if (h->biBitCount == 24) {
        b = row[3 * x], g = row[3 * x + 1], r = row[3 * x + 2];
      }
      // The sign of the height does not matter here, since the order in which rows are counted
      // leaves the histogram the same.
      ++histogram[(std::max({r, g, b}) + std::min({r, g, b})) / 2];
    }
  }
  const unsigned long long half =
      static_cast<unsigned long long>(width) * static_cast<unsigned long long>(height) / 2;
  unsigned long long sum = 0;
  for (int l = 0; l <= 253; ++l) {
    sum += histogram[l];
    if (sum > half) return l;
  }
  return 254;
}

// Fills the curve that maps old channel values to new ones. Contrast comes first and leaves the
// median about where it is; brightness is then added directly as levels, so +100 lifts every
// output by 100, up to 255.
void BuildToneCurve(int nContrast, int nBrightness, int nMedian, BYTE abyCurve[256]) {
  const int c = Clamp(nContrast, -100, 100), b = Clamp(nBrightness, -100, 100);
  for (int i = 0; i < 256; ++i) {
    int out = i;
    if (c != 0) {
      int inLo = 0, inHi = 255, outLo = 0, outHi = 255;
      if (c < 0) {
        // Lower contrast narrows the output range around the median. For -50 and median 100 the
        // outputs run from 50 to 177, and input 100 stays at 100.
        outLo = MulDiv(nMedian, -c, 100);
        outHi = 255 - MulDiv(255 - nMedian, -c, 100);
      } else {
        // Higher contrast narrows the input range instead. For +50 and median 100, inputs up to 50
        // become 0, those from 177 become 255, and 100 stays at 100.
        inLo = MulDiv(nMedian, c, 100);
        inHi = 255 - MulDiv(255 - nMedian, c, 100);
      }
      // At contrast +100 both input limits meet at the median. The curve becomes a threshold
      // there, which also keeps a zero divisor out of MulDiv.
      if (inLo == inHi)
        out = i < inLo ? 0 : 255;
      else
        out = outLo + MulDiv(outHi - outLo, i - inLo, inHi - inLo);
      out = Clamp(out, 0, 255);
    }
    abyCurve[i] = static_cast<BYTE>(Clamp(out + b, 0, 255));
  }
}

// An 8-bit image is changed through its colour table alone and its pixel indexes stay. A 24-bit
// image is changed byte by byte, without the row padding. Other depths are left as they are.
void ApplyToneCurve(BITMAPINFOHEADER* pHeader, const BYTE abyCurve[256]) {
  if (pHeader->biBitCount == 8) {
    RGBQUAD* t = Table(pHeader);
    for (int i = 0, n = ColorTableEntries(pHeader); i < n; ++i) {
      t[i].rgbBlue = abyCurve[t[i].rgbBlue];
      t[i].rgbGreen = abyCurve[t[i].rgbGreen];
      t[i].rgbRed = abyCurve[t[i].rgbRed];
    }
  } else if (pHeader->biBitCount == 24) {
    const LONG height = pHeader->biHeight < 0 ? -pHeader->biHeight : pHeader->biHeight;
    const DWORD stride = Stride(pHeader);
    BYTE* rows = Pixels(pHeader);
    for (LONG y = 0; y < height; ++y)
      for (LONG x = 0; x < pHeader->biWidth * 3; ++x) {
        BYTE& v = rows[static_cast<size_t>(y) * stride + x];
        v = abyCurve[v];
      }
  }
}

// Does the change without the shell library, through hue (0 to 360), saturation and value (both 0
// to 255). For (200, 100, 50) and +50 the hue is 20, the saturation rises from 191.25 to 223.125,
// and the result is (200, 83, 25).
BOOL AdjustSaturationFallback(RGBQUAD* pTable, int nCount, int nChroma) {
  if (nCount <= 0) return TRUE;
  std::unique_ptr<double[]> hue(new (std::nothrow) double[nCount]), sat(new (std::nothrow) double[nCount]),
      val(new (std::nothrow) double[nCount]), chroma(new (std::nothrow) double[nCount]);
  // Nothing has been written yet, so a failed allocation leaves the table unchanged.
  if (!hue || !sat || !val || !chroma) return FALSE;
  const double k = nChroma / 100.0;
  for (int i = 0; i < nCount; ++i) {
    const double r = pTable[i].rgbRed, g = pTable[i].rgbGreen, b = pTable[i].rgbBlue;
    const double high = std::max({r, g, b}), low = std::min({r, g, b}), d = high - low;
    double h = 0;
    if (d == 0)
      h = 0;
    else if (g == high)
      h = b == low ? 60 + 60 * (high - r) / d : 120 + 60 * (b - low) / d;
    else if (b == high)
      h = r == low ? 180 + 60 * (high - g) / d : 240 + 60 * (r - low) / d;
    else
      h = b == low ? 60 * (g - low) / d : 300 + 60 * (high - b) / d;
    hue[i] = h;
    // Black has no largest channel to divide by, so its saturation is set to 0.
    sat[i] = high == 0 ? 0 : 255 * d / high;
    val[i] = high;
    chroma[i] = nChroma > 0 ? sat[i] + k * (255 - sat[i]) : nChroma < 0 ? sat[i] + k * sat[i] : sat[i];
  }
  auto byte = [](double v) { return static_cast<BYTE>(Clamp(static_cast<int>(v), 0, 255)); };
  for (int i = 0; i < nCount; ++i) {
    const double v = val[i], h = hue[i];
    // m is the smallest channel that gives the new saturation at the unchanged value; the hue
    // sector then decides which channels get v, m and the level between.
    const double m = v - chroma[i] * v / 255, d = v - m;
    double r, g, b;
    if (h < 60)
      r = v, g = m + h * d / 60, b = m;
    else if (h < 120)
      r = v - (h - 60) * d / 60, g = v, b = m;
    else if (h < 180)
      r = m, g = v, b = m + (h - 120) * d / 60;
    else if (h < 240)
      r = m, g = v - (h - 180) * d / 60, b = v;
    else if (h < 300)
      r = m + (h - 240) * d / 60, g = m, b = v;
    else
      r = v, g = m, b = v - (h - 300) * d / 60;
    pTable[i].rgbRed = byte(r);
    pTable[i].rgbGreen = byte(g);
    pTable[i].rgbBlue = byte(b);
    pTable[i].rgbReserved = 0;
  }
  return TRUE;
}

// The result tells which way was taken, not whether the table changed: TRUE for the shell
// functions, FALSE for the fallback, even when that succeeds.
BOOL AdjustSaturation(RGBQUAD* pTable, int nCount, int nChroma) {
  bool available;
  {
    // One probe chooses the method for the whole table, and the block releases it before the
    // entries are processed.
    Shell probe;
    available = probe.ok();
  }
  if (!available) {
    AdjustSaturationFallback(pTable, nCount, nChroma);
    return FALSE;
  }
  for (int i = 0; i < nCount; ++i) SaturateEntryWithShell(&pTable[i], nChroma);
  return TRUE;
}

void AdjustPreviewImage(BITMAPINFOHEADER* pHeader, int nBrightnessPct, int nContrastPct, int nChromaPct) {
  BYTE curve[256];
  const int c = Clamp(nContrastPct, -100, 100);
  // The median must be measured before the curve changes the image. With zero contrast the curve
  // does not use it, so the pixel scan is skipped.
  BuildToneCurve(c, nBrightnessPct, c != 0 ? MedianLightness(pHeader) : 128, curve);
  ApplyToneCurve(pHeader, curve);
  // Saturation works on colour tables only, so a 24-bit image shows no chroma change.
  if (nChromaPct != 0 && pHeader->biBitCount == 8)
    AdjustSaturation(Table(pHeader), ColorTableEntries(pHeader), nChromaPct);
}

}  // namespace coladj

namespace {

// A bitmap resource of the image module, locked; null when missing.
const BITMAPINFOHEADER* LoadBitmapResource(WORD wId, DWORD* pcbSize) {
  HINSTANCE hImg = GetImgResInstance();
  HRSRC res = hImg ? FindResourceW(hImg, MAKEINTRESOURCEW(wId), RT_BITMAP) : nullptr;
  HGLOBAL data = res ? LoadResource(hImg, res) : nullptr;
  const void* p = data ? LockResource(data) : nullptr;
  *pcbSize = res ? SizeofResource(hImg, res) : 0;
  if (!p || *pcbSize < sizeof(BITMAPINFOHEADER)) return nullptr;
  return static_cast<const BITMAPINFOHEADER*>(p);
}

}  // namespace

// Draws the adjusted image at its own size in the middle of the item's rectangle. The three values
// are on the page's -9 to +9 scale. If a bitmap is missing or does not fit its resource, nothing
// is drawn.
void ColorPreview(LPPROPSHEETPAGEW, const DRAWITEMSTRUCT* pItem, WORD wImage, WORD wMask, int nBrightness,
                  int nContrast, int nChroma) {
  if (!pItem) return;
  DWORD cbImage = 0, cbMask = 0;
  const BITMAPINFOHEADER* image = LoadBitmapResource(wImage, &cbImage);
  const BITMAPINFOHEADER* mask = LoadBitmapResource(wMask, &cbMask);
  if (!image || !mask) return;
  // A mask whose rows run past its resource is not drawn from.
  const LONG maskRows = mask->biHeight < 0 ? -mask->biHeight : mask->biHeight;
  const size_t cbMaskBits =
      static_cast<size_t>((static_cast<DWORD>(mask->biBitCount) * static_cast<DWORD>(mask->biWidth) + 31) /
                          32 * 4) *
      static_cast<size_t>(maskRows);
  if (mask->biSize < 40 ||
      mask->biSize + 4 * static_cast<size_t>(coladj::ColorTableEntries(mask)) + cbMaskBits > cbMask)
    return;
  HDC hdc = pItem->hDC;
  const int saved = SaveDC(hdc);
  const int b = coladj::PreviewPercent(nBrightness), c = coladj::PreviewPercent(nContrast),
            k = coladj::PreviewPercent(nChroma);
  const RECT& r = pItem->rcItem;
  const int cx = r.left + (r.right - r.left) / 2, cy = r.top + (r.bottom - r.top) / 2;
  const LONG iw = image->biWidth, ih = image->biHeight < 0 ? -image->biHeight : image->biHeight;
  const LONG mw = mask->biWidth, mh = mask->biHeight < 0 ? -mask->biHeight : mask->biHeight;
  const DWORD stride = ((static_cast<DWORD>(image->biBitCount) * static_cast<DWORD>(iw) + 31) / 32) * 4;
  // The copy: a 40-byte header, the colour table and the rows (a resource with a longer header
  // gives up its extra header bytes).
  const size_t cbBody =
      4 * static_cast<size_t>(coladj::ColorTableEntries(image)) + stride * static_cast<size_t>(ih);
  const size_t cbCopy = 40 + cbBody;
  const bool fits = image->biSize >= 40 && image->biSize + cbBody <= cbImage;
  HGLOBAL hCopy = fits ? GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, cbCopy) : nullptr;
  auto* copy = hCopy ? static_cast<BITMAPINFOHEADER*>(GlobalLock(hCopy)) : nullptr;
  if (copy) {
    std::memcpy(copy, image, 40);
    std::memcpy(reinterpret_cast<BYTE*>(copy) + 40, reinterpret_cast<const BYTE*>(image) + image->biSize,
                cbBody);
    // The copied header still holds the resource's biSize. It must be 40 before the adjustment,
    // which finds table and rows through it.
    copy->biSize = 40;
    coladj::AdjustPreviewImage(copy, b, c, k);
    // Made after the adjustment, so that it is built from the changed colours.
    HPALETTE palette = CreateDibPalette(copy);
    HPALETTE previous = palette ? SelectPalette(hdc, palette, TRUE) : nullptr;
    if (palette) RealizePalette(hdc);
    SetStretchBltMode(hdc, COLORONCOLOR);
    const BYTE* copyBits = reinterpret_cast<const BYTE*>(copy) + 40 + 4 * coladj::ColorTableEntries(copy);
    const BYTE* maskBits =
        reinterpret_cast<const BYTE*>(mask) + mask->biSize + 4 * coladj::ColorTableEntries(mask);
    const auto* copyInfo = reinterpret_cast<const BITMAPINFO*>(copy);
    const auto* maskInfo = reinterpret_cast<const BITMAPINFO*>(mask);
    // Image and mask are centred separately, so their middles coincide even when their sizes
    // differ.
    const int ix = cx - iw / 2, iy = cy - ih / 2, mx = cx - mw / 2, my = cy - mh / 2;
    // Three steps draw through the mask: XOR the image, AND the mask, XOR the image again. Where
    // the mask is black the AND leaves 0 and the last XOR gives the image; where it is white the
    // two XORs cancel and the background returns.
    StretchDIBits(hdc, ix, iy, iw, ih, 0, 0, iw, ih, copyBits, copyInfo, DIB_RGB_COLORS, SRCINVERT);
    StretchDIBits(hdc, mx, my, mw, mh, 0, 0, mw, mh, maskBits, maskInfo, DIB_RGB_COLORS, SRCAND);
    StretchDIBits(hdc, ix, iy, iw, ih, 0, 0, iw, ih, copyBits, copyInfo, DIB_RGB_COLORS, SRCINVERT);
    if (palette) {
      // The old palette goes back first, because a palette must not be deleted while it is
      // selected into a device context.
      SelectPalette(hdc, previous, FALSE);
      RealizePalette(hdc);
      DeleteObject(palette);
    }
    GlobalUnlock(hCopy);
  }
  // Outside the block above, so that the memory is also freed when locking it failed.
  if (hCopy) GlobalFree(hCopy);
  RestoreDC(hdc, saved);
}
