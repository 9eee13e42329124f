// The handle table and the GDI objects: bitmaps (device bitmaps and DIB sections), pens, brushes,
// fonts, palettes and regions, the stock objects, GetObjectW and DeleteObject.
#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "gdi_internal.h"

namespace zgdi {

// Being a function-local static, the mutex exists by the first call, even one made during static
// initialisation elsewhere. Because it is recursive, a thread that already holds it can enter
// another locked GDI function without deadlocking itself.
std::recursive_mutex& Lock() {
  static std::recursive_mutex m;
  return m;
}

namespace {
// Owns each live GDI object, keyed by its handle value. The map stores unique_ptrs, so an Object*
// stays valid when the table rehashes and dies only when its entry is erased.
std::unordered_map<uintptr_t, std::unique_ptr<Object>>& Table() {
  static std::unordered_map<uintptr_t, std::unique_ptr<Object>> t;
  return t;
}
// Starts at 1, so the first handles are already non-null. The counter is not wound back when
// objects are freed, so a stale handle misses in Find instead of reaching a newer object.
uintptr_t gNextSerial = 1;
}  // namespace

// Takes ownership and returns the handle. The object's kind must be final before this call,
// because it becomes part of the key: serial 1 with OBJ_PEN (1) gives 0x101, and serial 2 with
// OBJ_BRUSH (2) gives 0x202.
HGDIOBJ AddObject(std::unique_ptr<Object> obj) {
  // The low byte carries the kind so handles of different kinds never look alike.
  uintptr_t value = (gNextSerial++ << 8) | (uintptr_t)obj->kind;
  // The object remembers its own key so that FreeObject can erase it from a bare pointer.
  obj->handle = (HGDIOBJ)value;
  Table()[value] = std::move(obj);
  return (HGDIOBJ)value;
}

// Accepts any value: a null, stale or made-up handle simply isn't in the map and yields nullptr.
// The last error is left alone, so callers set it themselves.
Object* Find(HGDIOBJ h) {
  auto it = Table().find((uintptr_t)h);
  return it == Table().end() ? nullptr : it->second.get();
}

// Erasing the entry destroys the object, so the pointer passed in, and others to the same object,
// dangle from here on.
void FreeObject(Object* o) { Table().erase((uintptr_t)o->handle); }

// Pairs with Release: each holder counts once, and DeleteObject reads the count to decide between
// freeing now and freeing later. Null is ignored, so an empty selection slot needs no check.
void Retain(Object* o) {
  if (o) o->selectCount++;
}

// May destroy the object, so callers must not touch it afterwards. If two DC states hold a pen and
// DeleteObject is called, the first Release takes the count from 2 to 1 and keeps it; the second
// reaches 0 and frees it.
void Release(Object* o) {
  if (!o) return;
  if (o->selectCount > 0) o->selectCount--;
  if (o->selectCount == 0 && o->pendingDelete) FreeObject(o);
}

// A negative n means the string is zero-terminated and gets measured here; otherwise exactly n
// units are copied, embedded zeros included. Null gives an empty string whatever n says.
std::u16string ToU16(const WCHAR* s, int n) {
  if (!s) return {};
  if (n < 0) {
    n = 0;
    while (s[n]) n++;
  }
  return std::u16string(s, s + n);
}

// Case is folded for ASCII letters alone, so "ARIAL" equals "Arial", while accented or non-Latin
// letters must match exactly.
bool FaceEquals(const std::u16string& a, const std::u16string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); i++) {
    char16_t x = a[i], y = b[i];
    if (x >= 'a' && x <= 'z') x -= 32;
    if (y >= 'a' && y <= 'z') y -= 32;
    if (x != y) return false;
  }
  return true;
}

// ---- Bitmaps ----
LONG DeviceStride(LONG width, WORD bpp) { return (LONG)((((int64_t)width * bpp + 15) / 16) * 2); }
// Rounds the row's bits up to whole 32-bit units. Three pixels at 24 bpp are 72 bits: (72 + 31) /
// 32 = 3 units, or 12 bytes, whereas DeviceStride gives (72 + 15) / 16 = 5 words, or 10 bytes.
// Code that moves rows between the two layouts must therefore step each side by its own stride.
LONG DibStride(LONG width, WORD bpp) { return (LONG)((((int64_t)width * bpp + 31) / 32) * 4); }

namespace {
// Fills the standard colour table for a depth that uses one; above 8 bpp the table is left empty,
// since pixels there carry their colour directly.
void DefaultColors(std::vector<RGBQUAD>& c, WORD bpp) {
  c.clear();
  if (bpp == 1) {
    c.push_back({0, 0, 0, 0});
    c.push_back({255, 255, 255, 0});
  } else if (bpp == 4) {
    static const BYTE vga[16][3] = {{0, 0, 0},       {128, 0, 0},   {0, 128, 0},   {128, 128, 0},
                                    {0, 0, 128},     {128, 0, 128}, {0, 128, 128}, {192, 192, 192},
                                    {128, 128, 128}, {255, 0, 0},   {0, 255, 0},   {255, 255, 0},
                                    {0, 0, 255},     {255, 0, 255}, {0, 255, 255}, {255, 255, 255}};
    // The table rows are written red, green, blue, but RGBQUAD stores blue first, hence the
    // reversed indices.
    for (auto& v : vga) c.push_back({v[2], v[1], v[0], 0});
  } else if (bpp == 8) {
    for (int i = 0; i < 256; i++) {
      // An 8-bit index is split into 3 bits of red, 3 of green and 2 of blue, each scaled to
      // 0..255. Index 37 (001 001 01) gives red 1 * 255 / 7 = 36, green 36 and blue 1 * 255 / 3 =
      // 85.
      BYTE r = (BYTE)(((i >> 5) & 7) * 255 / 7), g = (BYTE)(((i >> 2) & 7) * 255 / 7), b = (BYTE)((i & 3) * 255 / 3);
      c.push_back({b, g, r, 0});
    }
  }
}
}  // namespace

// Does not set the last error on failure, so each API function reports its own. The result is
// top-down with a default colour table; callers that need another row order or table change it
// afterwards.
std::unique_ptr<Bitmap> NewBitmap(LONG width, LONG height, WORD bpp, bool dib) {
  if (width <= 0 || height <= 0) return nullptr;
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) return nullptr;
  LONG stride = dib ? DibStride(width, bpp) : DeviceStride(width, bpp);
  if ((int64_t)stride * height > (int64_t)1 << 30) return nullptr;
  auto b = std::make_unique<Bitmap>();
  b->width = width;
  b->height = height;
  b->bpp = bpp;
  b->dib = dib;
  b->stride = stride;
  b->storage.assign((size_t)stride * height, 0);
  // This pointer refers to the bitmap's own storage. It survives moving the unique_ptr, but a
  // member-wise copy of the Bitmap would still point at the source's pixels, which is why
  // CopyBitmap exists.
  b->bits = b->storage.data();
  DefaultColors(b->colors, bpp);
  return b;
}

// Makes an independent copy with its own pixels. The copy is top-down even when the source is
// bottom-up: both sides go through Row(y), so the picture stays upright while the memory order may
// change. The DIB header and the stock flag are not carried over.
std::unique_ptr<Bitmap> CopyBitmap(const Bitmap& src) {
  auto b = NewBitmap(src.width, src.height, src.bpp, src.dib);
  if (!b) return nullptr;
  b->colors = src.colors;
  b->bitfields565 = src.bitfields565;
  for (LONG y = 0; y < src.height; y++) memcpy(b->Row(y), src.Row(y), (size_t)std::min(src.stride, b->stride));
  return b;
}

// Turns a raw pixel value into RGB. An index past the end of the colour table reads as black,
// which matters because a DIB may supply fewer colours than its depth allows.
COLORREF Bitmap::ToColor(uint32_t v) const {
  if (bpp <= 8) {
    if (v < colors.size()) return RGB(colors[v].rgbRed, colors[v].rgbGreen, colors[v].rgbBlue);
    return 0;
  }
  if (bpp == 16) {
    if (bitfields565) {
      BYTE r = (BYTE)((v >> 11) & 31), g = (BYTE)((v >> 5) & 63), b = (BYTE)(v & 31);
      // Repeating the top bits in the low ones stretches the range to the full 0..255: a 5-bit 31
      // becomes 248 | 7 = 255 and 0 stays 0. Shifting alone would make white come out as 248.
      return RGB((r << 3) | (r >> 2), (g << 2) | (g >> 4), (b << 3) | (b >> 2));
    }
    BYTE r = (BYTE)((v >> 10) & 31), g = (BYTE)((v >> 5) & 31), b = (BYTE)(v & 31);
    return RGB((r << 3) | (r >> 2), (g << 3) | (g >> 2), (b << 3) | (b >> 2));
  }
  return RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
}

// The inverse of ToColor. Up to 8 bpp it searches the colour table, so the cost grows with the
// table's size for every pixel converted; above that it just packs the channels.
uint32_t Bitmap::FromColor(COLORREF c) const {
  BYTE r = GetRValue(c), g = GetGValue(c), b = GetBValue(c);
  if (bpp <= 8) {
    // Monochrome device bitmaps split at half brightness instead of searching the table: a grey of
    // 127 sums to 381 and gives 0, a grey of 128 sums to 384 and gives 1. One-bit DIBs take the
    // nearest-colour path below, as their two colours can be anything.
    if (MonoDevice()) return (r + g + b) > 382 ? 1 : 0;
    uint32_t best = 0;
    int bestD = 1 << 30;
    for (size_t i = 0; i < colors.size(); i++) {
      int dr = colors[i].rgbRed - r, dg = colors[i].rgbGreen - g, db = colors[i].rgbBlue - b;
      int d = dr * dr + dg * dg + db * db;
      // Strict comparison keeps the lowest index when several entries are equally near, so
      // duplicate colours map predictably.
      if (d < bestD) {
        bestD = d;
        best = (uint32_t)i;
        if (d == 0) break;
      }
    }
    return best;
  }
  if (bpp == 16) {
    if (bitfields565) return ((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3);
    return ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3);
  }
  return ((uint32_t)r << 16) | ((uint32_t)g << 8) | b;
}

// Fills v as a window onto the caller's pixels: v.bits points into that memory and v.storage stays
// unused, so the view must not outlive it. Pass a freshly constructed Bitmap, because bitfields565
// is assigned only for BI_BITFIELDS and otherwise keeps its earlier value.
bool ViewDib(Bitmap& v, const BITMAPINFO* bmi, const void* bits, UINT usage,
             const std::vector<PALETTEENTRY>* pal) {
  if (!bmi || !bits) return false;
  const BITMAPINFOHEADER& h = bmi->bmiHeader;
  if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biWidth <= 0 || h.biHeight == 0) return false;
  WORD bpp = h.biBitCount;
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) return false;
  if (h.biCompression != BI_RGB && !(h.biCompression == BI_BITFIELDS && (bpp == 16 || bpp == 32))) return false;
  v.width = h.biWidth;
  v.height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
  // A negative height marks a top-down DIB. The height is stored as positive and the sign kept in
  // topDown, which Row uses to find a line.
  v.topDown = h.biHeight < 0;
  v.bpp = bpp;
  v.dib = true;
  v.stride = DibStride(v.width, bpp);
  v.bits = (uint8_t*)bits;
  v.colors.clear();
  const uint8_t* after = (const uint8_t*)bmi + h.biSize;
  if (h.biCompression == BI_BITFIELDS) {
    const DWORD* masks = (const DWORD*)after;
    // The green mask alone separates the two 16-bit layouts: 0x07E0 has six bits and means 5-6-5,
    // and other masks are read as 5-5-5.
    v.bitfields565 = bpp == 16 && masks[1] == 0x07E0;
  }
  if (bpp <= 8) {
    // A biClrUsed of zero means a full table. Larger counts are cut to what the depth can index,
    // so an 8 bpp DIB claiming 1000 colours has 256 read.
    DWORD n = h.biClrUsed ? std::min<DWORD>(h.biClrUsed, 1u << bpp) : (1u << bpp);
    for (DWORD i = 0; i < n; i++) {
      if (usage == DIB_PAL_COLORS) {
        // With DIB_PAL_COLORS the table holds 16-bit palette indices instead of RGBQUADs. An index
        // outside the palette, or a missing palette, becomes black, so the table keeps its length
        // and pixel values keep their meaning.
        WORD idx = ((const WORD*)after)[i];
        PALETTEENTRY pe{0, 0, 0, 0};
        if (pal && idx < pal->size()) pe = (*pal)[idx];
        v.colors.push_back({pe.peBlue, pe.peGreen, pe.peRed, 0});
      } else {
        v.colors.push_back(((const RGBQUAD*)after)[i]);
      }
    }
  }
  return true;
}

// ---- Regions on rectangle lists ----
std::vector<RECT> CombineRects(const std::vector<RECT>& a, const std::vector<RECT>& b, int mode) {
  // Copying returns the first list as it stands, without the grid pass below; b is ignored.
  if (mode == RGN_COPY) return a;
  // The distinct edges of both lists form a grid. No rectangle edge runs through the inside of a
  // cell, so each cell lies wholly inside or wholly outside any input rectangle, and testing its
  // top-left corner decides the whole cell.
  std::vector<LONG> xs, ys;
  for (auto* list : {&a, &b})
    for (const RECT& r : *list) {
      if (r.left >= r.right || r.top >= r.bottom) continue;
      xs.push_back(r.left);
      xs.push_back(r.right);
      ys.push_back(r.top);
      ys.push_back(r.bottom);
    }
  std::sort(xs.begin(), xs.end());
  xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
  std::sort(ys.begin(), ys.end());
  ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
  auto inside = [](const std::vector<RECT>& l, LONG x, LONG y) {
    for (const RECT& r : l)
      if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return true;
    return false;
  };
  std::vector<RECT> out;
  for (size_t j = 0; j + 1 < ys.size(); j++) {
    std::vector<RECT> band;
    for (size_t i = 0; i + 1 < xs.size(); i++) {
      bool ia = inside(a, xs[i], ys[j]), ib = inside(b, xs[i], ys[j]);
      // Modes other than AND, OR and XOR fall through to difference, a without b; CombineRgn
      // checks the range of the mode beforehand.
      bool in = mode == RGN_AND ? (ia && ib) : mode == RGN_OR ? (ia || ib) : mode == RGN_XOR ? (ia != ib) : (ia && !ib);
      if (!in) continue;
      // Neighbouring cells in a band are joined. For {0,0,10,10} OR {5,0,15,10} the x edges are 0,
      // 5, 10 and 15; all three cells are inside, and the band ends as the single span 0..15.
      if (!band.empty() && band.back().right == xs[i])
        band.back().right = xs[i + 1];
      else
        band.push_back({xs[i], ys[j], xs[i + 1], ys[j + 1]});
    }
    // Merge with the band above when it has exactly the same spans.
    bool merged = false;
    if (!band.empty() && !out.empty()) {
      size_t n = band.size();
      if (out.size() >= n) {
        bool same = true;
        for (size_t k = 0; k < n && same; k++) {
          const RECT& o = out[out.size() - n + k];
          // The last n rectangles must match the new band span for span and end exactly where it
          // starts; a gap between the bands prevents the merge.
          same = o.left == band[k].left && o.right == band[k].right && o.bottom == band[k].top;
        }
        // Rectangles of one band share a bottom edge, so a different bottom just before the last n
        // proves that the band above has exactly n spans. Without this test a band could be merged
        // with only the tail of a wider one.
        if (same && (out.size() == n || out[out.size() - n - 1].bottom != out[out.size() - n].bottom)) {
          // Growing the old band downwards replaces adding a new one: {0,0,10,10} OR {0,10,10,20}
          // ends as {0,0,10,20}. This keeps plain rectangles at one entry, which RegionComplexity
          // relies on to report SIMPLEREGION.
          for (size_t k = 0; k < n; k++) out[out.size() - n + k].bottom = band[k].bottom;
          merged = true;
        }
      }
    }
    if (!merged) out.insert(out.end(), band.begin(), band.end());
  }
  return out;
}

// An empty list gives an all-zero rectangle, the box GetRgnBox hands out for an empty region.
RECT BoundsOf(const std::vector<RECT>& rects) {
  if (rects.empty()) return {0, 0, 0, 0};
  RECT b = rects[0];
  for (const RECT& r : rects) {
    b.left = std::min(b.left, r.left);
    b.top = std::min(b.top, r.top);
    b.right = std::max(b.right, r.right);
    b.bottom = std::max(b.bottom, r.bottom);
  }
  return b;
}

// Judges by the number of rectangles alone, so lists must hold no empty rectangles and must be
// merged as CombineRects does; otherwise a simple area would be reported as complex.
int RegionComplexity(const std::vector<RECT>& rects) {
  return rects.empty() ? NULLREGION : rects.size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

namespace {
// Indexed by the stock object constants. Slot 9 is not filled by InitStock and stays null, so
// StockObject returns null for it as it does for an index out of range.
HGDIOBJ gStock[20] = {};
HGDIOBJ gStockBitmap = nullptr;

// The stock flag makes DeleteObject report success without freeing, which keeps these shared
// handles valid however often callers delete them.
HGDIOBJ MakeStockBrush(UINT style, COLORREF c, bool dcBrush = false) {
  auto b = std::make_unique<Brush>();
  b->style = style;
  b->color = c;
  b->stock = true;
  b->dcBrush = dcBrush;
  return AddObject(std::move(b));
}
// The width stays at the Pen default of 0, which means one pixel at any scale.
HGDIOBJ MakeStockPen(UINT style, COLORREF c) {
  auto p = std::make_unique<Pen>();
  p->style = style;
  p->color = c;
  p->stock = true;
  return AddObject(std::move(p));
}
HGDIOBJ MakeStockFont(LONG height, LONG weight, const char16_t* face, BYTE pitch) {
  auto f = std::make_unique<Font>();
  f->lf.lfHeight = height;
  f->lf.lfWeight = weight;
  f->lf.lfPitchAndFamily = pitch;
  // Stops one short of the array's end; the zero-initialised LOGFONTW then supplies the
  // terminator.
  for (int i = 0; face[i] && i < LF_FACESIZE - 1; i++) f->lf.lfFaceName[i] = face[i];
  f->stock = true;
  return AddObject(std::move(f));
}

// Creates the stock set on first use. It takes no lock of its own, so callers must hold the GDI
// lock, or two threads could both find the table empty.
void InitStock() {
  // The white brush is the first slot filled and serves as the "already done" mark.
  if (gStock[WHITE_BRUSH]) return;
  gStock[WHITE_BRUSH] = MakeStockBrush(BS_SOLID, RGB(255, 255, 255));
  gStock[LTGRAY_BRUSH] = MakeStockBrush(BS_SOLID, RGB(192, 192, 192));
  gStock[GRAY_BRUSH] = MakeStockBrush(BS_SOLID, RGB(128, 128, 128));
  gStock[DKGRAY_BRUSH] = MakeStockBrush(BS_SOLID, RGB(64, 64, 64));
  gStock[BLACK_BRUSH] = MakeStockBrush(BS_SOLID, RGB(0, 0, 0));
  gStock[NULL_BRUSH] = MakeStockBrush(BS_NULL, 0);
  gStock[WHITE_PEN] = MakeStockPen(PS_SOLID, RGB(255, 255, 255));
  gStock[BLACK_PEN] = MakeStockPen(PS_SOLID, RGB(0, 0, 0));
  gStock[NULL_PEN] = MakeStockPen(PS_NULL, 0);
  gStock[OEM_FIXED_FONT] = MakeStockFont(12, FW_NORMAL, u"Courier New", FIXED_PITCH | FF_MODERN);
  gStock[ANSI_FIXED_FONT] = MakeStockFont(12, FW_NORMAL, u"Courier New", FIXED_PITCH | FF_MODERN);
  gStock[ANSI_VAR_FONT] = MakeStockFont(13, FW_NORMAL, u"MS Sans Serif", VARIABLE_PITCH | FF_SWISS);
  gStock[SYSTEM_FONT] = MakeStockFont(16, FW_BOLD, u"System", VARIABLE_PITCH | FF_SWISS);
  gStock[DEVICE_DEFAULT_FONT] = MakeStockFont(16, FW_BOLD, u"System", VARIABLE_PITCH | FF_SWISS);
  gStock[SYSTEM_FIXED_FONT] = MakeStockFont(16, FW_NORMAL, u"Courier New", FIXED_PITCH | FF_MODERN);
  // Here the height is negative, which in a LOGFONT asks for a character height of 11; the
  // positive heights above are cell heights, which include internal leading.
  gStock[DEFAULT_GUI_FONT] = MakeStockFont(-11, FW_NORMAL, u"MS Shell Dlg", VARIABLE_PITCH | FF_SWISS);
  {
    auto p = std::make_unique<Palette>();
    static const BYTE sys[20][3] = {{0, 0, 0},       {128, 0, 0},     {0, 128, 0},     {128, 128, 0},
                                    {0, 0, 128},     {128, 0, 128},   {0, 128, 128},   {192, 192, 192},
                                    {192, 220, 192}, {166, 202, 240}, {255, 251, 240}, {160, 160, 164},
                                    {128, 128, 128}, {255, 0, 0},     {0, 255, 0},     {255, 255, 0},
                                    {0, 0, 255},     {255, 0, 255},   {0, 255, 255},   {255, 255, 255}};
    for (auto& e : sys) p->entries.push_back({e[0], e[1], e[2], 0});
    p->stock = true;
    gStock[DEFAULT_PALETTE] = AddObject(std::move(p));
  }
  gStock[DC_BRUSH] = MakeStockBrush(BS_SOLID, RGB(255, 255, 255), true);
  gStock[DC_PEN] = MakeStockPen(PS_SOLID, RGB(0, 0, 0));
  auto bmp = NewBitmap(1, 1, 1, false);
  bmp->stock = true;
  // The 1x1 monochrome bitmap is kept outside gStock because no GetStockObject index names it. The
  // bitmap creation functions return it for zero-sized requests.
  gStockBitmap = AddObject(std::move(bmp));
}
}  // namespace

HGDIOBJ StockObject(int i) {
  InitStock();
  return (i >= 0 && i < 20) ? gStock[i] : nullptr;
}
HGDIOBJ StockBitmap() {
  InitStock();
  return gStockBitmap;
}
// The DC pen is recognised by its handle, whereas the DC brush carries a dcBrush flag in the
// object itself.
bool IsDcPen(HGDIOBJ h) { return h && h == StockObject(DC_PEN); }

COLORREF SysColor(int index) {
  static const COLORREF table[31] = {
      RGB(200, 200, 200), RGB(0, 0, 0),       RGB(153, 180, 209), RGB(191, 205, 219), RGB(240, 240, 240),
      RGB(255, 255, 255), RGB(100, 100, 100), RGB(0, 0, 0),       RGB(0, 0, 0),       RGB(0, 0, 0),
      RGB(180, 180, 180), RGB(244, 247, 252), RGB(171, 171, 171), RGB(0, 120, 215),   RGB(255, 255, 255),
      RGB(240, 240, 240), RGB(160, 160, 160), RGB(109, 109, 109), RGB(0, 0, 0),       RGB(0, 0, 0),
      RGB(255, 255, 255), RGB(105, 105, 105), RGB(227, 227, 227), RGB(0, 0, 0),       RGB(255, 255, 225),
      RGB(0, 0, 0),       RGB(0, 102, 204),   RGB(185, 209, 234), RGB(215, 228, 242), RGB(0, 120, 215),
      RGB(240, 240, 240)};
  // An index outside 0..30 gives 0, which cannot be told apart from a real black entry.
  return (index >= 0 && index < 31) ? table[index] : 0;
}

}  // namespace zgdi

using namespace zgdi;

// Takes no lock: the lookup reads a constant table and touches no GDI objects.
ZPLAT_API COLORREF ZPlatGdiSysColor(INT index) { return SysColor(index); }

ZPLAT_API HGDIOBJ WINAPI GetStockObject(INT i) {
  ZGDI_LOCK;
  return StockObject(i);
}

ZPLAT_API DWORD WINAPI GetObjectType(HGDIOBJ h) {
  ZGDI_LOCK;
  Object* o = Find(h);
  // Icons share the handle table but are reported as invalid handles here. For the other kinds the
  // enum values are the OBJ_* constants themselves, so the kind is returned unchanged.
  if (!o || o->kind == kIcon) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  return o->kind;
}

ZPLAT_API BOOL WINAPI DeleteObject(HGDIOBJ h) {
  ZGDI_LOCK;
  Object* o = Find(h);
  // DCs and icons are refused although they are in the table; DeleteObject handles neither.
  if (!o || IsDcKind(o) || o->kind == kIcon) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (o->stock) return TRUE;
  // The handle stays in the table and usable until the last Release, so a second DeleteObject in
  // the meantime also succeeds and changes nothing.
  if (o->selectCount > 0) {
    o->pendingDelete = true;  // still selected: goes when the DC lets go of it
    return TRUE;
  }
  FreeObject(o);
  return TRUE;
}

// ---- Bitmaps ----
ZPLAT_API HBITMAP WINAPI CreateBitmap(INT w, INT h, UINT planes, UINT bitCount, const void* lpBits) {
  ZGDI_LOCK;
  if (planes != 1 || w < 0 || h < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // A zero dimension yields the shared stock bitmap rather than an error. It is monochrome and 1x1
  // whatever depth was asked for.
  if (w == 0 || h == 0) return (HBITMAP)StockBitmap();
  // Depths are rounded up to the next supported one: 0 becomes 1, 5 becomes 8, 15 becomes 16, and
  // anything above 24 becomes 32.
  WORD bpp = bitCount <= 1 ? 1 : bitCount <= 4 ? 4 : bitCount <= 8 ? 8 : bitCount <= 16 ? 16 : bitCount <= 24 ? 24 : 32;
  auto b = NewBitmap(w, h, bpp, false);
  if (!b) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  // The caller must supply rows padded to 16 bits for the rounded depth. A 9x2 monochrome bitmap
  // has a stride of 2 bytes, so 4 bytes are read.
  if (lpBits) memcpy(b->bits, lpBits, b->storage.size());
  return (HBITMAP)AddObject(std::move(b));
}

ZPLAT_API HBITMAP WINAPI CreateCompatibleBitmap(HDC hdc, INT cx, INT cy) {
  ZGDI_LOCK;
  DC* dc = FindDC(hdc);
  if (!dc) return nullptr;
  if (cx < 0 || cy < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  if (cx == 0 || cy == 0) return (HBITMAP)StockBitmap();
  // Display, surface and printer DCs get 32 bpp; a memory DC passes on the depth of its selected
  // bitmap.
  WORD bpp = 32;
  const Bitmap* like = nullptr;
  if (dc->type == DC::kMemory) {
    like = FindAs<Bitmap>(dc->st.bitmap, kBitmap);
    if (like) bpp = like->bpp;  // a fresh memory DC holds a 1x1 monochrome bitmap: so is the new one
  }
  auto b = NewBitmap(cx, cy, bpp, false);
  if (!b) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  // Copying the colour table keeps pixel indices meaning the same colours in both bitmaps.
  if (like && bpp <= 8) b->colors = like->colors;
  return (HBITMAP)AddObject(std::move(b));
}

ZPLAT_API HBITMAP WINAPI CreateDIBSection(HDC hdc, const BITMAPINFO* pbmi, UINT usage, void** ppvBits, HANDLE hSection,
                                          DWORD offset) {
  ZGDI_LOCK;
  if (ppvBits) *ppvBits = nullptr;
  // File-mapping sections are not supported, so a non-null hSection is rejected; the pixels are
  // held in the bitmap's own storage.
  if (!pbmi || hSection || (usage != DIB_RGB_COLORS && usage != DIB_PAL_COLORS)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  DC* dc = nullptr;
  // The DC is needed only to resolve palette indices, so with DIB_RGB_COLORS hdc is not looked at
  // and may be null or invalid.
  if (usage == DIB_PAL_COLORS && !(dc = FindDC(hdc))) return nullptr;
  const BITMAPINFOHEADER& h = pbmi->bmiHeader;
  static uint8_t dummy[4];
  Bitmap view;
  std::vector<PALETTEENTRY> pal;
  if (dc)
    if (Palette* p = FindAs<Palette>(dc->st.palette, kPalette)) pal = p->entries;
  // ViewDib is borrowed just to validate the header and read the colour table. The dummy buffer
  // satisfies its null check; no pixel is read through this view.
  if (!ViewDib(view, pbmi, dummy, usage, &pal)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto b = NewBitmap(view.width, view.height, view.bpp, true);
  if (!b) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  b->topDown = view.topDown;
  b->bitfields565 = view.bitfields565;
  if (view.bpp <= 8) b->colors = view.colors;
  b->dibHeader = h;
  // The saved header is reduced to the plain 40-byte form, whatever longer header came in, because
  // GetObjectW returns it inside a DIBSECTION. Its biHeight keeps the caller's sign.
  b->dibHeader.biSize = sizeof(BITMAPINFOHEADER);
  b->dibHeader.biSizeImage = (DWORD)b->storage.size();
  // The caller draws straight into the bitmap's storage through this pointer, so it is valid only
  // as long as the bitmap object exists.
  if (ppvBits) *ppvBits = b->bits;
  return (HBITMAP)AddObject(std::move(b));
}

ZPLAT_API LONG WINAPI GetBitmapBits(HBITMAP hbm, LONG cb, LPVOID pv) {
  ZGDI_LOCK;
  Bitmap* b = FindAs<Bitmap>(hbm, kBitmap);
  if (!b) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  // Rows go out top to bottom with 16-bit alignment, even for a DIB section whose memory is
  // bottom-up or padded to 32 bits.
  LONG rowBytes = DeviceStride(b->width, b->bpp);
  LONG total = rowBytes * b->height;
  // A null buffer asks for the size needed. For a 9x2 monochrome bitmap that is 2 * 2 = 4 bytes.
  if (!pv) return total;
  if (cb <= 0) return 0;
  LONG done = 0;
  for (LONG y = 0; y < b->height && done < cb; y++) {
    // The last row may be partial: with 10-byte rows and cb = 25, the loop copies 10, 10 and 5
    // bytes and returns 25.
    LONG n = std::min(rowBytes, cb - done);
    uint8_t* dst = (uint8_t*)pv + done;
    memset(dst, 0, n);
    memcpy(dst, b->Row(y), std::min(n, b->stride));
    done += n;
  }
  return done;
}

// Takes the row layout that GetBitmapBits produces, so the two can be used as a round trip. Rows
// beyond the supplied bytes keep their old pixels.
ZPLAT_API LONG WINAPI SetBitmapBits(HBITMAP hbm, DWORD cb, const void* pv) {
  ZGDI_LOCK;
  Bitmap* b = FindAs<Bitmap>(hbm, kBitmap);
  if (!b || !pv) {
    SetLastError(b ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
    return 0;
  }
  // The stock bitmap is shared by all who hold it, so its pixel must not change. No last error is
  // set in this case.
  if (b->stock) return 0;
  LONG rowBytes = DeviceStride(b->width, b->bpp);
  LONG done = 0;
  for (LONG y = 0; y < b->height && done < (LONG)cb; y++) {
    LONG n = std::min(rowBytes, (LONG)cb - done);
    memcpy(b->Row(y), (const uint8_t*)pv + done, std::min(n, b->stride));
    done += n;
  }
  return done;
}

namespace {
// Copies DIB scan lines (numbered from the bottom for bottom-up DIBs) into a bitmap.
int PutDibLines(Bitmap* b, UINT start, UINT lines, const Bitmap& v) {
  // The bits hold the scan lines start .. start + lines - 1 in memory order; scan lines count from
  // the bottom of a bottom-up DIB and from the top of a top-down one.
  int copied = 0;
  for (UINT i = 0; i < lines && (LONG)i < v.height; i++) {
    LONG scan = (LONG)(start + i);
    // Scan lines past the bitmap's height are dropped, and the return value counts just the lines
    // stored.
    if (scan >= b->height) break;
    // For a bottom-up view this undoes the flip inside Row, so step i reads the i-th line in
    // memory. With a destination height of 10 and start = 2, the first line in memory goes to row
    // 10 - 1 - 2 = 7.
    LONG viewRow = v.topDown ? (LONG)i : v.height - 1 - (LONG)i;
    LONG dstRow = v.topDown ? scan : b->height - 1 - scan;
    for (LONG x = 0; x < std::min(v.width, b->width); x++) {
      uint32_t raw = v.Get(x, viewRow);
      // Raw values are copied only above 8 bpp with the same depth and 16-bit layout. Indexed
      // pixels are converted through colours even at equal depth, because the two colour tables
      // may differ.
      b->Set(x, dstRow, (b->bpp == v.bpp && b->bpp > 8 && b->bitfields565 == v.bitfields565)
                            ? raw
                            : b->FromColor(v.ToColor(raw)));
    }
    copied++;
  }
  return copied;
}
}  // namespace

ZPLAT_API INT WINAPI SetDIBits(HDC hdc, HBITMAP hbm, UINT start, UINT cLines, const void* lpBits, const BITMAPINFO* bmi,
                               UINT usage) {
  ZGDI_LOCK;
  // A null hdc is allowed here, but a non-null one must be valid. Without a DC the palette list is
  // empty, so DIB_PAL_COLORS entries turn black.
  DC* dc = hdc ? FindDC(hdc) : nullptr;
  if (hdc && !dc) return 0;
  Bitmap* b = FindAs<Bitmap>(hbm, kBitmap);
  if (!b) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  std::vector<PALETTEENTRY> pal;
  if (dc)
    if (Palette* p = FindAs<Palette>(dc->st.palette, kPalette)) pal = p->entries;
  Bitmap view;
  if (b->stock || !ViewDib(view, bmi, lpBits, usage, &pal)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  return PutDibLines(b, start, cLines, view);
}

ZPLAT_API HBITMAP WINAPI CreateDIBitmap(HDC hdc, const BITMAPINFOHEADER* pbmih, DWORD flInit, const void* pjBits,
                                        const BITMAPINFO* pbmi, UINT iUsage) {
  ZGDI_LOCK;
  if (!pbmih || pbmih->biWidth <= 0 || pbmih->biHeight == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  DC* dc = hdc ? FindDC(hdc) : nullptr;
  if (hdc && !dc) return nullptr;
  WORD bpp = 32;
  // Without a DC a 1 bpp header makes a monochrome bitmap; in other cases the header's depth is
  // ignored and the result is 32 bpp or matches the memory DC's bitmap.
  if (!dc && pbmih->biBitCount == 1) bpp = 1;
  if (dc && dc->type == DC::kMemory)
    if (Bitmap* like = FindAs<Bitmap>(dc->st.bitmap, kBitmap)) bpp = like->bpp;
  LONG h = pbmih->biHeight < 0 ? -pbmih->biHeight : pbmih->biHeight;
  auto b = NewBitmap(pbmih->biWidth, h, bpp, false);
  if (!b) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  if ((flInit & CBM_INIT) && pjBits && pbmi) {
    std::vector<PALETTEENTRY> pal;
    if (dc)
      if (Palette* p = FindAs<Palette>(dc->st.palette, kPalette)) pal = p->entries;
    Bitmap view;
    // pbmi describes the source pixels and may differ from pbmih in size and depth; PutDibLines
    // converts and clips. If ViewDib rejects the format, the bitmap is still returned with zeroed
    // pixels.
    if (ViewDib(view, pbmi, pjBits, iUsage, &pal)) PutDibLines(b.get(), 0, (UINT)view.height, view);
  }
  return (HBITMAP)AddObject(std::move(b));
}

ZPLAT_API INT WINAPI GetDIBits(HDC hdc, HBITMAP hbm, UINT start, UINT cLines, LPVOID lpvBits, LPBITMAPINFO bmi,
                               UINT usage) {
  ZGDI_LOCK;
  if (!FindDC(hdc)) return 0;
  Bitmap* b = FindAs<Bitmap>(hbm, kBitmap);
  if (!b) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  if (!bmi || bmi->bmiHeader.biSize < sizeof(BITMAPINFOHEADER)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  BITMAPINFOHEADER& h = bmi->bmiHeader;
  // A null buffer with biBitCount 0 is the query form: the header is filled in and no colour table
  // is written. Callers can then set up a buffer and call again.
  if (!lpvBits && h.biBitCount == 0) {
    // Describe the bitmap.
    h.biWidth = b->width;
    // Only a top-down DIB section reports a negative height; device bitmaps are described as
    // bottom-up.
    h.biHeight = b->dib && b->topDown ? -b->height : b->height;
    h.biPlanes = 1;
    h.biBitCount = b->bpp;
    h.biCompression = (b->bpp == 16 && b->bitfields565) ? BI_BITFIELDS : BI_RGB;
    h.biSizeImage = (DWORD)(DibStride(b->width, b->bpp) * b->height);
    h.biClrUsed = 0;
    h.biClrImportant = 0;
    return 1;
  }
  WORD bpp = h.biBitCount;
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // Missing dimensions are taken from the bitmap and written back, so the caller sees the layout
  // actually used.
  if (h.biWidth <= 0) h.biWidth = b->width;
  if (h.biHeight == 0) h.biHeight = b->height;
  bool topDown = h.biHeight < 0;
  LONG outH = topDown ? -h.biHeight : h.biHeight;
  LONG stride = DibStride(h.biWidth, bpp);
  h.biSizeImage = (DWORD)(stride * outH);
  // The colour table of the output: the bitmap's own for the same depth, else a standard one.
  Bitmap out;
  out.width = h.biWidth;
  out.height = outH;
  out.bpp = bpp;
  // Marking the output as a DIB makes FromColor pick the nearest table entry for 1 bpp rather than
  // use the brightness split of device bitmaps.
  out.dib = true;
  out.topDown = topDown;
  out.stride = stride;
  out.bitfields565 = h.biCompression == BI_BITFIELDS && bpp == 16;
  if (bpp <= 8) {
    if (b->bpp == bpp)
      out.colors = b->colors;
    else
      DefaultColors(out.colors, bpp);
    if (usage == DIB_RGB_COLORS) {
      // The caller's BITMAPINFO must have room for the whole table: a standard 8 bpp one has 256
      // entries of 4 bytes, so 1024 bytes after the header.
      for (size_t i = 0; i < out.colors.size(); i++) bmi->bmiColors[i] = out.colors[i];
    } else {
      // For DIB_PAL_COLORS the table becomes the identity 0, 1, 2 and so on, as 16-bit values.
      for (size_t i = 0; i < out.colors.size(); i++) ((WORD*)bmi->bmiColors)[i] = (WORD)i;
    }
  }
  // Without a buffer the call ends here, with biSizeImage and any colour table already filled in.
  if (!lpvBits) return 1;
  // The buffer holds the scan lines start .. start + cLines - 1 in memory order (scan lines count
  // from the bottom of a bottom-up DIB).
  out.topDown = true;
  out.height = (LONG)cLines;
  out.bits = (uint8_t*)lpvBits;
  int copied = 0;
  bool sameFormat = b->bpp == bpp && b->bitfields565 == out.bitfields565 && (bpp > 8 || out.colors.size() == b->colors.size());
  for (UINT i = 0; i < cLines; i++) {
    LONG scan = (LONG)(start + i);
    if (scan >= outH || scan >= b->height) break;
    LONG srcRow = topDown ? scan : b->height - 1 - scan;
    // Clears the padding bytes and the pixels to the right when the requested width exceeds the
    // bitmap's.
    memset(out.Row((LONG)i), 0, (size_t)stride);
    for (LONG x = 0; x < std::min(out.width, b->width); x++) {
      uint32_t raw = b->Get(x, srcRow);
      out.Set(x, (LONG)i, sameFormat ? raw : out.FromColor(b->ToColor(raw)));
    }
    copied++;
  }
  return copied;
}

// ---- Pens and brushes ----
ZPLAT_API HPEN WINAPI CreatePen(INT style, INT width, COLORREF color) {
  ZGDI_LOCK;
  if (style < PS_SOLID || style > PS_INSIDEFRAME) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto p = std::make_unique<Pen>();
  p->style = (UINT)style;
  // A negative width is treated as 0, the one-pixel pen.
  p->width = width < 0 ? 0 : width;
  p->color = color;
  // Styled pens wider than one pixel are drawn solid, as on Windows.
  if (p->width > 1 && style >= PS_DASH && style <= PS_DASHDOTDOT) p->style = PS_SOLID;
  return (HPEN)AddObject(std::move(p));
}

// Only the x part of lopnWidth counts. The lock is taken inside CreatePen, since nothing shared is
// touched here.
ZPLAT_API HPEN WINAPI CreatePenIndirect(const LOGPEN* lp) {
  if (!lp) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return CreatePen((INT)lp->lopnStyle, lp->lopnWidth.x, lp->lopnColor);
}

ZPLAT_API HPEN WINAPI ExtCreatePen(DWORD penStyle, DWORD width, const LOGBRUSH* lb, DWORD cStyle, const DWORD* pstyle) {
  ZGDI_LOCK;
  DWORD type = penStyle & PS_TYPE_MASK, style = penStyle & PS_STYLE_MASK;
  // A cosmetic pen must have width 1, PS_ALTERNATE must be cosmetic, and a style array of 1 to 16
  // entries must come with PS_USERSTYLE and with no other style.
  bool bad = !lb || (type != PS_COSMETIC && type != PS_GEOMETRIC) || style > PS_ALTERNATE ||
             (type == PS_COSMETIC && width != 1) || (style == PS_USERSTYLE) != (cStyle > 0) ||
             (cStyle > 0 && (!pstyle || cStyle > 16)) || (style == PS_ALTERNATE && type != PS_COSMETIC);
  if (bad) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto p = std::make_unique<Pen>();
  // The kind must change before AddObject, which builds it into the handle. Lookups for kPen alone
  // will not find this object, though it is the same Pen struct.
  p->kind = kExtPen;
  p->ext = true;
  p->style = style;
  p->geometric = type == PS_GEOMETRIC;
  p->endCap = penStyle & PS_ENDCAP_MASK;
  p->join = penStyle & PS_JOIN_MASK;
  p->width = (LONG)width;
  p->color = lb->lbStyle == BS_NULL ? 0 : lb->lbColor;
  p->brushStyle = lb->lbStyle;
  p->hatch = lb->lbHatch;
  // A null brush makes an invisible pen, whatever line style was asked for.
  if (lb->lbStyle == BS_NULL) p->style = PS_NULL;
  for (DWORD i = 0; i < cStyle; i++) p->userStyle.push_back(pstyle[i]);
  return (HPEN)AddObject(std::move(p));
}

ZPLAT_API HBRUSH WINAPI CreateSolidBrush(COLORREF color) {
  ZGDI_LOCK;
  auto b = std::make_unique<Brush>();
  b->style = BS_SOLID;
  b->color = color;
  return (HBRUSH)AddObject(std::move(b));
}

ZPLAT_API HBRUSH WINAPI CreateHatchBrush(INT hatch, COLORREF color) {
  ZGDI_LOCK;
  if (hatch < HS_HORIZONTAL || hatch > HS_DIAGCROSS) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto b = std::make_unique<Brush>();
  b->style = BS_HATCHED;
  b->color = color;
  b->hatch = hatch;
  return (HBRUSH)AddObject(std::move(b));
}

ZPLAT_API HBRUSH WINAPI CreatePatternBrush(HBITMAP hbm) {
  ZGDI_LOCK;
  Bitmap* src = FindAs<Bitmap>(hbm, kBitmap);
  if (!src) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  auto b = std::make_unique<Brush>();
  b->style = BS_PATTERN;
  b->pattern = CopyBitmap(*src);  // the caller may delete its bitmap afterwards
  if (!b->pattern) return nullptr;
  return (HBRUSH)AddObject(std::move(b));
}

ZPLAT_API HBRUSH WINAPI CreateBrushIndirect(const LOGBRUSH* lb) {
  if (!lb) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  switch (lb->lbStyle) {
    case BS_SOLID: return CreateSolidBrush(lb->lbColor);
    case BS_HATCHED: return CreateHatchBrush((INT)lb->lbHatch, lb->lbColor);
    case BS_PATTERN: return CreatePatternBrush((HBITMAP)lb->lbHatch);
    // Returns the shared stock brush instead of a new one; deleting it later does nothing.
    case BS_NULL: return (HBRUSH)GetStockObject(NULL_BRUSH);
    default: SetLastError(ERROR_INVALID_PARAMETER); return nullptr;
  }
}

// ---- Fonts and palettes ----
ZPLAT_API HFONT WINAPI CreateFontIndirectW(const LOGFONTW* lf) {
  ZGDI_LOCK;
  if (!lf) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto f = std::make_unique<Font>();
  f->lf = *lf;
  // The caller's name may fill the whole array without a terminator; forcing one keeps later
  // string reads inside it.
  f->lf.lfFaceName[LF_FACESIZE - 1] = 0;
  return (HFONT)AddObject(std::move(f));
}

ZPLAT_API HFONT WINAPI CreateFontW(INT cHeight, INT cWidth, INT cEscapement, INT cOrientation, INT cWeight,
                                   DWORD bItalic, DWORD bUnderline, DWORD bStrikeOut, DWORD iCharSet,
                                   DWORD iOutPrecision, DWORD iClipPrecision, DWORD iQuality, DWORD iPitchAndFamily,
                                   LPCWSTR pszFaceName) {
  LOGFONTW lf{};
  lf.lfHeight = cHeight;
  lf.lfWidth = cWidth;
  lf.lfEscapement = cEscapement;
  lf.lfOrientation = cOrientation;
  lf.lfWeight = cWeight;
  lf.lfItalic = (BYTE)bItalic;
  lf.lfUnderline = (BYTE)bUnderline;
  lf.lfStrikeOut = (BYTE)bStrikeOut;
  lf.lfCharSet = (BYTE)iCharSet;
  lf.lfOutPrecision = (BYTE)iOutPrecision;
  lf.lfClipPrecision = (BYTE)iClipPrecision;
  lf.lfQuality = (BYTE)iQuality;
  lf.lfPitchAndFamily = (BYTE)iPitchAndFamily;
  // Copies at most LF_FACESIZE - 1 characters, so longer names are cut. A null name leaves the
  // face empty.
  for (int i = 0; pszFaceName && pszFaceName[i] && i < LF_FACESIZE - 1; i++) lf.lfFaceName[i] = pszFaceName[i];
  return CreateFontIndirectW(&lf);
}

ZPLAT_API HPALETTE WINAPI CreatePalette(const LOGPALETTE* lp) {
  ZGDI_LOCK;
  if (!lp || lp->palVersion != 0x300 || lp->palNumEntries == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto p = std::make_unique<Palette>();
  // LOGPALETTE declares a one-element array, but the caller's block must really hold palNumEntries
  // entries.
  p->entries.assign(lp->palPalEntry, lp->palPalEntry + lp->palNumEntries);
  return (HPALETTE)AddObject(std::move(p));
}

ZPLAT_API UINT WINAPI GetPaletteEntries(HPALETTE h, UINT start, UINT count, LPPALETTEENTRY out) {
  ZGDI_LOCK;
  Palette* p = FindAs<Palette>(h, kPalette);
  if (!p) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  // Without an output buffer the total number of entries is returned, and start and count are
  // ignored.
  if (!out) return (UINT)p->entries.size();
  UINT n = 0;
  for (; n < count && start + n < p->entries.size(); n++) out[n] = p->entries[start + n];
  return n;
}

// Picks the smallest squared RGB distance, and the lowest index on a tie. The greatest distance, 3
// * 255 * 255 = 195075, is far below the starting value, so any entry beats it.
ZPLAT_API UINT WINAPI GetNearestPaletteIndex(HPALETTE h, COLORREF c) {
  ZGDI_LOCK;
  Palette* p = FindAs<Palette>(h, kPalette);
  if (!p) {
    SetLastError(ERROR_INVALID_HANDLE);
    return CLR_INVALID;
  }
  UINT best = 0;
  int bestD = 1 << 30;
  for (size_t i = 0; i < p->entries.size(); i++) {
    int dr = p->entries[i].peRed - GetRValue(c), dg = p->entries[i].peGreen - GetGValue(c),
        db = p->entries[i].peBlue - GetBValue(c);
    int d = dr * dr + dg * dg + db * db;
    if (d < bestD) {
      bestD = d;
      best = (UINT)i;
    }
  }
  return best;
}

// ---- Regions ----
ZPLAT_API HRGN WINAPI CreateRectRgn(INT x1, INT y1, INT x2, INT y2) {
  ZGDI_LOCK;
  auto r = std::make_unique<Region>();
  // Corners may come in any order: (10, 10, 0, 0) becomes {0, 0, 10, 10}.
  RECT rc{std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
  // An empty rectangle is not stored, yet the region is created with an empty list and a valid
  // handle, so it can serve as the destination of CombineRgn.
  if (rc.left < rc.right && rc.top < rc.bottom) r->rects.push_back(rc);
  return (HRGN)AddObject(std::move(r));
}

ZPLAT_API HRGN WINAPI CreateRectRgnIndirect(const RECT* rc) {
  if (!rc) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return CreateRectRgn(rc->left, rc->top, rc->right, rc->bottom);
}

ZPLAT_API BOOL WINAPI SetRectRgn(HRGN h, INT l, INT t, INT r, INT b) {
  ZGDI_LOCK;
  Region* rg = FindAs<Region>(h, kRegion);
  if (!rg) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  rg->rects.clear();
  RECT rc{std::min(l, r), std::min(t, b), std::max(l, r), std::max(t, b)};
  if (rc.left < rc.right && rc.top < rc.bottom) rg->rects.push_back(rc);
  return TRUE;
}

ZPLAT_API INT WINAPI CombineRgn(HRGN dst, HRGN src1, HRGN src2, INT mode) {
  ZGDI_LOCK;
  Region* d = FindAs<Region>(dst, kRegion);
  Region* a = FindAs<Region>(src1, kRegion);
  // RGN_COPY does not use src2, so a null there must not fail the check below; a stands in for it.
  Region* b = mode == RGN_COPY ? a : FindAs<Region>(src2, kRegion);
  if (!d || !a || !b || mode < RGN_AND || mode > RGN_COPY) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return ERROR;
  }
  // The result is built in a new list before it replaces the old one, so dst may be the same
  // region as src1 or src2.
  d->rects = CombineRects(a->rects, b->rects, mode);
  return RegionComplexity(d->rects);
}

ZPLAT_API INT WINAPI OffsetRgn(HRGN h, INT x, INT y) {
  ZGDI_LOCK;
  Region* r = FindAs<Region>(h, kRegion);
  if (!r) {
    SetLastError(ERROR_INVALID_HANDLE);
    return ERROR;
  }
  // Moving all rectangles by the same amount keeps them non-overlapping and in band order, so no
  // merging is needed and the complexity stays the same.
  for (RECT& rc : r->rects) {
    rc.left += x;
    rc.right += x;
    rc.top += y;
    rc.bottom += y;
  }
  return RegionComplexity(r->rects);
}

ZPLAT_API INT WINAPI GetRgnBox(HRGN h, LPRECT out) {
  ZGDI_LOCK;
  Region* r = FindAs<Region>(h, kRegion);
  if (!r || !out) {
    SetLastError(ERROR_INVALID_HANDLE);
    return ERROR;
  }
  *out = BoundsOf(r->rects);
  return RegionComplexity(r->rects);
}

// Right and bottom edges are outside: a region {0, 0, 10, 10} contains (9, 9) but not (10, 9). An
// invalid handle gives FALSE without setting an error.
ZPLAT_API BOOL WINAPI PtInRegion(HRGN h, INT x, INT y) {
  ZGDI_LOCK;
  Region* r = FindAs<Region>(h, kRegion);
  if (!r) return FALSE;
  for (const RECT& rc : r->rects)
    if (x >= rc.left && x < rc.right && y >= rc.top && y < rc.bottom) return TRUE;
  return FALSE;
}

// ---- GetObjectW ----
ZPLAT_API INT WINAPI GetObjectW(HANDLE h, INT c, LPVOID pv) {
  ZGDI_LOCK;
  Object* o = Find(h);
  if (!o || o->kind == kIcon || IsDcKind(o) || o->kind == kRegion) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  // Shared ending for most kinds: a null buffer asks for the size, and otherwise at most c bytes
  // are copied, so a short buffer gets the front part of the structure.
  auto give = [&](const void* data, INT size) -> INT {
    if (!pv) return size;
    INT n = std::min(c, size);
    if (n <= 0) return 0;
    memcpy(pv, data, (size_t)n);
    return n;
  };
  switch (o->kind) {
    case kBitmap: {
      Bitmap* b = static_cast<Bitmap*>(o);
      BITMAP bm{0, b->width, b->height, b->dib ? DibStride(b->width, b->bpp) : DeviceStride(b->width, b->bpp), 1,
                b->bpp, b->dib ? b->bits : nullptr};
      // A DIB section answers a size query with the DIBSECTION size, but a caller whose buffer
      // holds only a BITMAP still gets that part below.
      if (b->dib && (!pv || c >= (INT)sizeof(DIBSECTION))) {
        DIBSECTION ds{};
        ds.dsBm = bm;
        ds.dsBmih = b->dibHeader;
        if (b->bitfields565) {
          ds.dsBitfields[0] = 0xF800;
          ds.dsBitfields[1] = 0x07E0;
          ds.dsBitfields[2] = 0x001F;
        }
        return give(&ds, sizeof(ds));
      }
      // Bitmaps are not truncated as other kinds are: a buffer smaller than BITMAP gets nothing
      // and 0 is returned.
      if (pv && c < (INT)sizeof(BITMAP)) return 0;
      return give(&bm, sizeof(bm));
    }
    case kPen: {
      Pen* p = static_cast<Pen*>(o);
      LOGPEN lp{p->style, {p->width, 0}, p->color};
      return give(&lp, sizeof(lp));
    }
    case kExtPen: {
      Pen* p = static_cast<Pen*>(o);
      // EXTLOGPEN already contains one style entry, so at least one is allocated even when the pen
      // has none; the writes below then stay within the buffer.
      size_t size = offsetof(EXTLOGPEN, elpStyleEntry) + sizeof(DWORD) * std::max<size_t>(1, p->userStyle.size());
      std::vector<uint8_t> buf(size, 0);
      EXTLOGPEN* e = (EXTLOGPEN*)buf.data();
      e->elpPenStyle = p->style | p->endCap | p->join | (p->geometric ? PS_GEOMETRIC : PS_COSMETIC);
      e->elpWidth = (DWORD)p->width;
      e->elpBrushStyle = p->brushStyle;
      e->elpColor = p->color;
      e->elpHatch = p->hatch;
      e->elpNumEntries = (DWORD)p->userStyle.size();
      for (size_t i = 0; i < p->userStyle.size(); i++) e->elpStyleEntry[i] = p->userStyle[i];
      size = offsetof(EXTLOGPEN, elpStyleEntry) + sizeof(DWORD) * p->userStyle.size();
      // The reported size does not drop below the full structure, while longer style arrays extend
      // it by 4 bytes per entry.
      if (size < sizeof(EXTLOGPEN)) size = sizeof(EXTLOGPEN);
      return give(buf.data(), (INT)size);
    }
    case kBrush: {
      Brush* b = static_cast<Brush*>(o);
      // The hatch is given for hatched brushes only. A pattern brush reports 0, since it keeps a
      // private copy of the bitmap and no handle to it.
      LOGBRUSH lb{b->style, b->color, b->style == BS_HATCHED ? (ULONG_PTR)b->hatch : 0};
      return give(&lb, sizeof(lb));
    }
    case kFont: return give(&static_cast<Font*>(o)->lf, sizeof(LOGFONTW));
    case kPalette: {
      // For a palette the answer is just a 16-bit entry count; GetPaletteEntries delivers the
      // colours.
      WORD n = (WORD)static_cast<Palette*>(o)->entries.size();
      return give(&n, sizeof(n));
    }
    default: SetLastError(ERROR_INVALID_HANDLE); return 0;
  }
}
