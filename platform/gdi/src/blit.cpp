// Block transfers: PatBlt, BitBlt, StretchBlt, MaskBlt, StretchDIBits, SetDIBitsToDevice, the
// rectangle helpers of the window system (FillRect, FrameRect, InvertRect, DrawFocusRect) and
// icons (DrawIconEx).
#include <algorithm>
#include <cstring>
#include <cmath>
#include <vector>

#include <zplat/gdi_window.h>

#include "gdi_internal.h"

namespace zgdi {
namespace {

// Bit number P*4 + S*2 + D of a raster code holds the result for those input bits, so two codes
// halves that differ only in S lie two bits apart. If each pair matches, the source does not
// matter: 0xF0 gives (0x3C ^ 0xF0) & 0x33 = 0, while 0xCC gives 0x33.
bool UsesSource(uint8_t rop) { return ((rop >> 2) ^ rop) & 0x33; }
// The same test for the pattern input, whose pairs lie four bits apart: 0xF0 gives 0x0F, so it
// needs the brush, and 0xCC gives 0.
bool UsesPattern(uint8_t rop) { return ((rop >> 4) ^ rop) & 0x0F; }

// The bitmap is borrowed and must outlive the DoBlit call. w and h may be negative, which mirrors
// the picture.
struct BlitSource {
  const Bitmap* bmp = nullptr;
  bool hasDc = false;
  COLORREF dcBk = RGB(255, 255, 255);  // colour pixels equal to it become 1 in a monochrome destination
  double x = 0, y = 0, w = 0, h = 0;   // buffer coordinates of the source bitmap
};

// Everything DoBlit needs for one transfer. The entry points fill it through SetupDest, add a
// source if the operation reads one, and then override single fields.
struct Blit {
  DC* dc = nullptr;
  double x = 0, y = 0, w = 0, h = 0;  // destination in buffer coordinates
  bool hasSrc = false;
  BlitSource src;
  // Raster codes for mask bits 1 and 0. Without a mask only fore is applied, yet both are tested
  // for use of the brush, so callers set them alike.
  uint8_t fore = 0xCC, back = 0xCC;
  const Bitmap* mask = nullptr;
  LONG maskX = 0, maskY = 0;
  int stretchMode = BLACKONWHITE;
  COLORREF monoFg = 0, monoBg = RGB(255, 255, 255);  // what 0 and 1 of a monochrome source become
  // DoBlit blends only where one source pixel meets one destination pixel, so a caller that sets
  // this also has to set COLORONCOLOR to keep a reduced picture out of the combining branch. The
  // raster code is not applied to blended pixels.
  bool alpha = false;                                 // blend a 32-bit source by its alpha values
};

// A source pixel (raw, in the source's format) as a pixel of the destination's format.
uint32_t Convert(const Blit& b, const Bitmap* dst, uint32_t raw, bool haveColor, COLORREF color) {
  const Bitmap* s = b.src.bmp;
  // Between two monochrome bitmaps the bit passes unchanged. Onto a colour surface, 0 and 1 take
  // the destination DC's text and background colours unless the caller replaced them.
  if (s->MonoDevice() && !haveColor) {
    if (dst->MonoDevice()) return raw & 1;
    return dst->FromColor(raw ? b.monoBg : b.monoFg);
  }
  COLORREF c = haveColor ? color : s->ToColor(raw);
  if (dst->MonoDevice()) {
    // Only an exact match with the source DC's background colour gives 1. A DIB or icon has no DC
    // behind it and goes through the bitmap's own colour matching instead.
    if (b.src.hasDc) return c == b.src.dcBk ? 1 : 0;
    return dst->FromColor(c);
  }
  // Equal layouts above 8 bits need no trip through COLORREF. Palette formats are kept out because
  // equal indexes may mean different colours in two bitmaps.
  if (!haveColor && s->bpp == dst->bpp && s->bpp > 8 && s->bitfields565 == dst->bitfields565) return raw;
  return dst->FromColor(c);
}

// Tries three fast paths in turn, a solid fill, a 32-bit copy and an unstretched mix, and then
// falls back to a loop that handles each pixel by itself. A fast path must give the same pixels as
// that loop. Empty targets and empty rectangles count as success.
bool DoBlit(const Blit& b) {
  Target t = MakeTarget(b.dc);
  if (t.Empty()) return true;
  Bitmap* dst = t.bmp;
  // Both edges are rounded, not the position and the size, so neighbouring rectangles meet without
  // gap or overlap. With x = 10.4 and w = 10.4 the edges are 10 and 21, and a neighbour starting
  // at 20.8 begins at 21.
  LONG dx0 = (LONG)std::lround(b.x), dx1 = (LONG)std::lround(b.x + b.w);
  LONG dy0 = (LONG)std::lround(b.y), dy1 = (LONG)std::lround(b.y + b.h);
  bool flipX = dx1 < dx0, flipY = dy1 < dy0;
  if (flipX) std::swap(dx0, dx1);
  if (flipY) std::swap(dy0, dy1);
  LONG dw = dx1 - dx0, dh = dy1 - dy0;
  if (dw == 0 || dh == 0) return true;
  LONG sx0 = 0, sy0 = 0, sw = 0, sh = 0;
  if (b.hasSrc) {
    sx0 = (LONG)std::lround(b.src.x);
    sy0 = (LONG)std::lround(b.src.y);
    LONG sx1 = (LONG)std::lround(b.src.x + b.src.w), sy1 = (LONG)std::lround(b.src.y + b.src.h);
    // A mirrored source toggles the flag, so mirroring both source and destination cancels out.
    if (sx1 < sx0) {
      std::swap(sx0, sx1);
      flipX = !flipX;
    }
    if (sy1 < sy0) {
      std::swap(sy0, sy1);
      flipY = !flipY;
    }
    sw = sx1 - sx0;
    sh = sy1 - sy0;
    if (sw == 0 || sh == 0) return true;
  }
  Brush* brush = FindAs<Brush>(b.dc->st.brush, kBrush);
  bool needPat = UsesPattern(b.fore) || UsesPattern(b.back);
  // Pixels of 32-bit surfaces are stored with a zero top byte; the other depths keep just the bits
  // that belong to a pixel.
  uint32_t mask = dst->bpp == 32 ? 0x00FFFFFF : dst->Mask();
  const Bitmap* s = b.src.bmp;
  // A solid brush copied as it stands (the fills of rectangles and backgrounds): one value for
  // every pixel, without reading the destination.
  if (!b.hasSrc && !b.mask && b.fore == 0xF0 && b.back == 0xF0 && brush && brush->style == BS_SOLID) {
    // A solid brush has the same value everywhere, so it is asked for once, at the corner of the
    // rectangle.
    uint32_t p = 0;
    BrushPixel(b.dc, dst, brush, dx0, dy0, p);
    p = Rop3(0xF0, p, 0, 0) & mask;
    for (const RECT& c : t.clip) {
      LONG ya = std::max(c.top, dy0), yb = std::min(c.bottom, dy1);
      LONG xa = std::max(c.left, dx0), xb = std::min(c.right, dx1);
      if (dst->bpp == 32 && xa < xb && ya < yb) {
        // Four little-endian bytes a pixel, as Set writes them: the first row from one pixel by
        // doubling copies, every other row a copy of the first.
        const size_t bytes = 4 * size_t(xb - xa);
        const uint8_t* first = dst->Row(ya) + 4 * xa;
        for (LONG y = ya; y < yb; y++) {
          uint8_t* row = dst->Row(y) + 4 * xa;
          if (y != ya) {
            std::memcpy(row, first, bytes);
            continue;
          }
          for (int k = 0; k < 4; k++) row[k] = uint8_t(p >> (8 * k));
          // Each pass copies what is already filled, so the two ranges never overlap. For 5 pixels
          // (20 bytes) the passes copy 4, 8 and finally the remaining 4 bytes.
          for (size_t done = 4; done < bytes; done *= 2)
            std::memcpy(row + done, row, std::min(done, bytes - done));
        }
        continue;
      }
      for (LONG y = ya; y < yb; y++)
        for (LONG x = xa; x < xb; x++) dst->Set(x, y, p);
    }
    return true;
  }
  // A plain copy between two 32-bit colour surfaces, pixel for pixel (most window painting): whole
  // rows, each pixel as Convert and Set would give it (the same value without its top byte).
  if (b.hasSrc && !b.mask && !b.alpha && b.fore == 0xCC && b.back == 0xCC && !flipX && !flipY && sw == dw &&
      sh == dh && s != dst && s->bpp == 32 && dst->bpp == 32 && !s->MonoDevice() && !dst->MonoDevice() &&
      s->bitfields565 == dst->bitfields565) {
    // With sx0 = -3 and dx0 = 10 the first column written is 13, which reads source column 0. The
    // limits on xa and xb keep every column read inside the row.
    for (const RECT& c : t.clip) {
      const LONG ya = std::max(c.top, dy0), yb = std::min(c.bottom, dy1);
      // Columns whose source pixel lies outside the source are left alone.
      const LONG xa = std::max({c.left, dx0, dx0 - sx0}), xb = std::min({c.right, dx1, dx0 - sx0 + s->width});
      for (LONG y = ya; y < yb && xa < xb; y++) {
        const LONG py = sy0 + (y - dy0);
        // Rows above or below the source leave the destination as it was, like the columns.
        if (py < 0 || py >= s->height) continue;
        const uint8_t* from = s->Row(py) + 4 * size_t(sx0 + (xa - dx0));
        uint8_t* to = dst->Row(y) + 4 * size_t(xa);
        for (LONG n = 0; n < xb - xa; n++, from += 4, to += 4) {
          to[0] = from[0];
          to[1] = from[1];
          to[2] = from[2];
          to[3] = 0;
        }
      }
    }
    return true;
  }
  // Any other unstretched source onto a 32-bit colour surface by an operation of source and
  // destination alone, without brush, mask or blending (pictures and icons drawn by SRCCOPY,
  // SRCAND, SRCINVERT, SRCPAINT): row by row, each source value converted once per run of equal
  // values, with the same results as the pixel-by-pixel loop below.
  if (b.hasSrc && !b.mask && !b.alpha && !needPat && !flipX && !flipY && sw == dw &&
      sh == dh && s != dst && dst->bpp == 32 && !dst->MonoDevice()) {
    const uint8_t rop = b.fore;
    // Entries are valid only where convertedKnown is set. Up to 8 bits a pixel there are at most
    // 256 raw values, so a table holds them all; deeper sources remember just the last value,
    // which helps on runs of one colour.
    uint32_t converted[256];
    bool convertedKnown[256] = {};
    bool lastKnown = false;
    uint32_t lastRaw = 0, lastValue = 0;
    auto convert = [&](uint32_t raw) {
      if (s->bpp <= 8) {
        if (!convertedKnown[raw & 0xFF]) {
          converted[raw & 0xFF] = Convert(b, dst, raw, false, 0);
          convertedKnown[raw & 0xFF] = true;
        }
        return converted[raw & 0xFF];
      }
      if (!lastKnown || raw != lastRaw) {
        lastValue = Convert(b, dst, raw, false, 0);
        lastRaw = raw;
        lastKnown = true;
      }
      return lastValue;
    };
    // One row of the source from column px0 on, mixed into n destination pixels at to; readRaw
    // gives the raw value of a source column of the row.
    auto mixRow = [&](uint8_t* to, LONG px0, LONG n, auto readRaw) {
      for (LONG i = 0; i < n; i++, to += 4) {
        const uint32_t sv = convert(readRaw(px0 + i));
        uint32_t v;
        switch (rop) {
          case 0xCC:
            v = sv;
            break;
          case 0x88:
            v = sv & (to[0] | (to[1] << 8) | (uint32_t(to[2]) << 16));
            break;
          case 0x66:
            v = sv ^ (to[0] | (to[1] << 8) | (uint32_t(to[2]) << 16));
            break;
          case 0xEE:
            v = sv | (to[0] | (to[1] << 8) | (uint32_t(to[2]) << 16));
            break;
          default:
            // The pattern argument can be 0 because this path is entered only when the operation
            // ignores the brush.
            v = Rop3(rop, 0, sv, to[0] | (to[1] << 8) | (uint32_t(to[2]) << 16) | (uint32_t(to[3]) << 24));
            break;
        }
        to[0] = uint8_t(v);
        to[1] = uint8_t(v >> 8);
        to[2] = uint8_t(v >> 16);
        // Clears whatever an inverting operation or a raw 32-bit source value left in the top
        // byte, as the mask does in the general loop.
        to[3] = 0;
      }
    };
    for (const RECT& c : t.clip) {
      const LONG ya = std::max(c.top, dy0), yb = std::min(c.bottom, dy1);
      // Columns whose source pixel lies outside the source are left alone.
      const LONG xa = std::max({c.left, dx0, dx0 - sx0}), xb = std::min({c.right, dx1, dx0 - sx0 + s->width});
      for (LONG y = ya; y < yb && xa < xb; y++) {
        const LONG py = sy0 + (y - dy0);
        if (py < 0 || py >= s->height) continue;
        uint8_t* to = dst->Row(y) + 4 * size_t(xa);
        const uint8_t* r = s->Row(py);
        const LONG px0 = sx0 + (xa - dx0), n = xb - xa;
        // The source's pixel layout chosen once a row, as Get reads it.
        switch (s->bpp) {
          case 1:
            // The leftmost pixel is the highest bit: column 10 is in byte 1, shifted right by 5.
            mixRow(to, px0, n, [r](LONG x) -> uint32_t { return (r[x >> 3] >> (7 - (x & 7))) & 1; });
            break;
          case 4:
            // The even column is in the high half of the byte, the odd one in the low half.
            mixRow(to, px0, n,
                   [r](LONG x) -> uint32_t { return (x & 1) ? (r[x >> 1] & 0xF) : (r[x >> 1] >> 4); });
            break;
          case 8:
            mixRow(to, px0, n, [r](LONG x) -> uint32_t { return r[x]; });
            break;
          case 16:
            mixRow(to, px0, n, [r](LONG x) -> uint32_t { return r[2 * x] | (r[2 * x + 1] << 8); });
            break;
          case 24:
            mixRow(to, px0, n,
                   [r](LONG x) -> uint32_t { return r[3 * x] | (r[3 * x + 1] << 8) | (r[3 * x + 2] << 16); });
            break;
          default:
            mixRow(to, px0, n, [r](LONG x) -> uint32_t {
              return r[4 * x] | (r[4 * x + 1] << 8) | (r[4 * x + 2] << 16) | (uint32_t(r[4 * x + 3]) << 24);
            });
            break;
        }
      }
    }
    return true;
  }
  bool shrink = b.hasSrc && (sw > dw || sh > dh);
  // Reducing in one direction is enough to turn combining on. COLORONCOLOR instead drops the
  // surplus pixels and samples one.
  bool average = shrink && b.stretchMode != COLORONCOLOR;
  // The source columns of each destination column of a clip rectangle, worked out once.
  std::vector<LONG> columns;
  // Source pixels of a palette bitmap converted once per pixel value.
  uint32_t converted[256];
  bool convertedKnown[256] = {};
  const bool cacheConvert = b.hasSrc && s->bpp <= 8;
  for (const RECT& c : t.clip) {
    LONG ya = std::max(c.top, dy0), yb = std::min(c.bottom, dy1);
    LONG xa = std::max(c.left, dx0), xb = std::min(c.right, dx1);
    if (b.hasSrc && xa < xb) {
      // Two entries per column, the first source column and the one after the last, relative to
      // sx0 and indexed from xa of this clip rectangle.
      columns.resize(2 * size_t(xb - xa));
      for (LONG x = xa; x < xb; x++) {
        // When mirrored, the last destination column reads the first source column.
        LONG i = flipX ? (dx1 - 1 - x) : (x - dx0);
        LONG ia, ib;
        if (average) {
          // Shares the source out without gaps: 10 columns onto 4 give 0-2, 2-5, 5-7 and 7-10,
          // ends excluded. The lower limit of ia + 1 matters when this direction is enlarged while
          // the other shrinks, since the range would otherwise be empty. The 64-bit product avoids
          // overflow.
          ia = (LONG)((int64_t)i * sw / dw);
          ib = std::max<LONG>(ia + 1, (LONG)((int64_t)(i + 1) * sw / dw));
        } else {
          // Samples at the middle of the destination pixel: 10 columns onto 4 pick 1, 3, 6 and 8.
          // At equal sizes this is exactly i.
          ia = (LONG)(((int64_t)i * 2 + 1) * sw / (2 * dw));
          ib = ia + 1;
        }
        columns[2 * size_t(x - xa)] = ia;
        columns[2 * size_t(x - xa) + 1] = ib;
      }
    }
    for (LONG y = ya; y < yb; y++) {
      LONG j = flipY ? (dy1 - 1 - y) : (y - dy0);  // row within the destination, in source order
      LONG ja = 0, jb = 0;
      if (b.hasSrc) {
        if (average) {
          // Rows follow the same arithmetic as the columns above.
          ja = (LONG)((int64_t)j * sh / dh);
          jb = std::max<LONG>(ja + 1, (LONG)((int64_t)(j + 1) * sh / dh));
        } else {
          ja = (LONG)(((int64_t)j * 2 + 1) * sh / (2 * dh));
          jb = ja + 1;
        }
      }
      for (LONG x = xa; x < xb; x++) {
        uint8_t rop = b.fore;
        if (b.mask) {
          // The mask is laid over the destination as it stands, neither stretched nor mirrored.
          // Positions outside it count as 0 and take the back operation.
          LONG mx = b.maskX + (x - dx0), my = b.maskY + (y - dy0);
          bool bit = mx >= 0 && my >= 0 && mx < b.mask->width && my < b.mask->height && b.mask->Get(mx, my);
          rop = bit ? b.fore : b.back;
        }
        uint32_t d = dst->Get(x, y), p = 0, sv = 0;
        // Gaps of a hatch brush in the transparent background mode leave the pixel alone.
        if (needPat && !BrushPixel(b.dc, dst, brush, x, y, p)) continue;
        if (b.hasSrc) {
          const LONG ia = columns[2 * size_t(x - xa)], ib = columns[2 * size_t(x - xa) + 1];
          LONG px = sx0 + ia, py = sy0 + ja;
          // As in the fast paths, a destination pixel whose source lies outside the bitmap is not
          // touched.
          if (px < 0 || py < 0 || px >= s->width || py >= s->height) continue;
          if (ib - ia == 1 && jb - ja == 1) {
            uint32_t raw = s->Get(px, py);
            if (b.alpha) {
              // The top byte weighs source against destination, and the colours are not expected
              // to be multiplied by it beforehand. With a = 128, 200 over 100 gives (25600 + 12700
              // + 127) / 255 = 150.
              uint32_t a = raw >> 24;
              COLORREF sc = s->ToColor(raw), dc0 = dst->ToColor(d);
              auto mix = [a](BYTE f, BYTE g) { return (BYTE)((f * a + g * (255 - a) + 127) / 255); };
              dst->Set(x, y, dst->FromColor(RGB(mix(GetRValue(sc), GetRValue(dc0)), mix(GetGValue(sc), GetGValue(dc0)),
                                                mix(GetBValue(sc), GetBValue(dc0)))));
              continue;
            }
            if (!cacheConvert) {
              sv = Convert(b, dst, raw, false, 0);
            } else {
              if (!convertedKnown[raw & 0xFF]) {
                converted[raw & 0xFF] = Convert(b, dst, raw, false, 0);
                convertedKnown[raw & 0xFF] = true;
              }
              sv = converted[raw & 0xFF];
            }
          } else {
            // Several source pixels fall on one destination pixel.
            bool mono = s->MonoDevice();
            // Starts from the neutral value of the operation: 0 for OR, all ones for AND. OR lets
            // light pixels win and AND dark ones; a monochrome source in HALFTONE mode is combined
            // by AND too.
            uint32_t acc = b.stretchMode == WHITEONBLACK ? 0 : 0xFFFFFFFF;
            uint64_t sr = 0, sg = 0, sb = 0, n = 0;
            for (LONG jj = ja; jj < jb; jj++)
              for (LONG ii = ia; ii < ib; ii++) {
                LONG qx = sx0 + ii, qy = sy0 + jj;
                // Only the right and bottom limits need a test, as the first pixel of the block
                // was found to lie inside.
                if (qx >= s->width || qy >= s->height) continue;
                uint32_t raw = s->Get(qx, qy);
                if (b.stretchMode == HALFTONE && !mono) {
                  COLORREF cc = s->ToColor(raw);
                  sr += GetRValue(cc);
                  sg += GetGValue(cc);
                  sb += GetBValue(cc);
                  n++;
                  continue;
                }
                uint32_t v = mono ? raw : s->ToColor(raw);
                acc = b.stretchMode == WHITEONBLACK ? (acc | v) : (acc & v);
                n++;
              }
            if (n == 0) continue;
            // Averages and combined colours enter Convert as a colour, while a monochrome result
            // stays a bit so that it still takes monoFg or monoBg.
            if (b.stretchMode == HALFTONE && !mono)
              sv = Convert(b, dst, 0, true, RGB(sr / n, sg / n, sb / n));
            else if (mono)
              sv = Convert(b, dst, acc & 1, false, 0);
            else
              sv = Convert(b, dst, 0, true, acc & 0xFFFFFF);
          }
        }
        // Rop3 works on whole 32-bit words, so an operation such as DSTINVERT also sets bits
        // beyond the pixel; the mask removes them.
        dst->Set(x, y, Rop3(rop, p, sv, d) & mask);
      }
    }
  }
  return true;
}

// Maps two opposite corners and returns their difference as the size, so a mirroring transform
// shows up as a negative size, which DoBlit reads as a flip. With m11 = -1 and dx = 100, x = 10
// and w = 20 become ox = 90 and ow = -20.
void MapRect(const XformD& m, double x, double y, double w, double h, double& ox, double& oy, double& ow, double& oh) {
  double x0 = x * m.m11 + y * m.m21 + m.dx, y0 = x * m.m12 + y * m.m22 + m.dy;
  double x1 = (x + w) * m.m11 + (y + h) * m.m21 + m.dx, y1 = (x + w) * m.m12 + (y + h) * m.m22 + m.dy;
  ox = x0;
  oy = y0;
  ow = x1 - x0;
  oh = y1 - y0;
}

// Has to run before a caller sets its own stretchMode, monoFg or monoBg, because it overwrites
// them with the DC's state. Raster codes and source keep their defaults.
bool SetupDest(Blit& b, DC* dc, INT x, INT y, INT w, INT h) {
  b.dc = dc;
  b.stretchMode = dc->st.stretchMode;
  b.monoFg = ResolveColor(dc, dc->st.textColor);
  b.monoBg = ResolveColor(dc, dc->st.bkColor);
  MapRect(LogicalToBuffer(dc), x, y, w, h, b.x, b.y, b.w, b.h);
  return true;
}

// Uses the source DC's own transform and background colour, whereas the colours for a monochrome
// source come from the destination DC in SetupDest. On false the caller gives up without drawing.
bool SetupSourceDc(Blit& b, HDC hdcSrc, INT x, INT y, INT w, INT h) {
  DC* sdc = FindDC(hdcSrc);
  if (!sdc) return false;
  Bitmap* sb = TargetOf(sdc);
  if (!sb) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  b.hasSrc = true;
  b.src.bmp = sb;
  b.src.hasDc = true;
  b.src.dcBk = ResolveColor(sdc, sdc->st.bkColor);
  MapRect(LogicalToBuffer(sdc), x, y, w, h, b.src.x, b.src.y, b.src.w, b.src.h);
  return true;
}

// The window system lets a small number stand for a brush: 6 means system colour 5. A false ok is
// no error; it means that hbr has to be looked up as a real handle.
COLORREF BrushColorOf(HBRUSH hbr, bool& ok) {
  ok = true;
  if ((uintptr_t)hbr > 0 && (uintptr_t)hbr <= 31) return SysColor((int)(uintptr_t)hbr - 1);
  ok = false;
  return 0;
}

// Fills a logical rectangle with a brush (or a system colour index + 1), without the mix.
bool FillWith(DC* dc, LONG l, LONG t, LONG r, LONG btm, HBRUSH hbr, uint8_t rop) {
  bool sys;
  COLORREF c = BrushColorOf(hbr, sys);
  HBRUSH temp = nullptr;
  if (sys) {
    temp = CreateSolidBrush(c);
    hbr = temp;
  }
  Brush* brush = FindAs<Brush>(hbr, kBrush);
  if (!brush) {
    SetLastError(ERROR_INVALID_HANDLE);
    return false;
  }
  // DoBlit takes its brush from the DC, so the wanted one is put there for a moment. The old one
  // must be back before the temporary brush is deleted, or the DC would be left with a dead
  // handle.
  HBRUSH old = dc->st.brush;
  dc->st.brush = hbr;  // for the duration of this call only
  Blit b;
  SetupDest(b, dc, l, t, r - l, btm - t);
  b.fore = b.back = rop;
  DoBlit(b);
  dc->st.brush = old;
  if (temp) DeleteObject(temp);
  return true;
}
}  // namespace
}  // namespace zgdi

using namespace zgdi;

ZPLAT_API BOOL WINAPI PatBlt(HDC hdc, INT x, INT y, INT w, INT h, DWORD rop) {
  ZGDI_LOCK;
  DC* dc = FindDC(hdc);
  if (!dc) return FALSE;
  // The raster code is in bits 16 to 23 of the DWORD: PATCOPY, 0x00F00021, gives 0xF0.
  uint8_t code = (uint8_t)(rop >> 16);
  if (UsesSource(code)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  Blit b;
  SetupDest(b, dc, x, y, w, h);
  b.fore = b.back = code;
  return DoBlit(b);
}

ZPLAT_API BOOL WINAPI StretchBlt(HDC hdcDest, INT xDest, INT yDest, INT wDest, INT hDest, HDC hdcSrc, INT xSrc,
                                 INT ySrc, INT wSrc, INT hSrc, DWORD rop) {
  ZGDI_LOCK;
  DC* dc = FindDC(hdcDest);
  if (!dc) return FALSE;
  uint8_t code = (uint8_t)(rop >> 16);
  Blit b;
  SetupDest(b, dc, xDest, yDest, wDest, hDest);
  b.fore = b.back = code;
  // The source DC is looked up only if the operation reads it, so BLACKNESS or PATCOPY work with a
  // null hdcSrc.
  if (UsesSource(code) && !SetupSourceDc(b, hdcSrc, xSrc, ySrc, wSrc, hSrc)) return FALSE;
  return DoBlit(b);
}

ZPLAT_API BOOL WINAPI BitBlt(HDC hdc, INT x, INT y, INT cx, INT cy, HDC hdcSrc, INT x1, INT y1, DWORD rop) {
  // Both rectangles have the same logical size, but the picture can still be stretched when the
  // two DCs have different transforms. StretchBlt takes the lock.
  return StretchBlt(hdc, x, y, cx, cy, hdcSrc, x1, y1, cx, cy, rop);
}

ZPLAT_API BOOL WINAPI MaskBlt(HDC hdcDest, INT xDest, INT yDest, INT width, INT height, HDC hdcSrc, INT xSrc, INT ySrc,
                              HBITMAP hbmMask, INT xMask, INT yMask, DWORD rop) {
  ZGDI_LOCK;
  DC* dc = FindDC(hdcDest);
  if (!dc) return FALSE;
  Blit b;
  SetupDest(b, dc, xDest, yDest, width, height);
  // The foreground operation is in bits 16 to 23 and the background one in bits 24 to 31:
  // 0xAACC0020 copies the source where the mask is 1 and keeps the destination elsewhere.
  b.fore = (uint8_t)(rop >> 16);
  b.back = (uint8_t)(rop >> 24);
  if (hbmMask) {
    Bitmap* m = FindAs<Bitmap>(hbmMask, kBitmap);
    if (!m || m->bpp != 1) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
    b.mask = m;
    b.maskX = xMask;
    b.maskY = yMask;
  } else {
    // Without a mask the background operation is dropped, and the call acts like a BitBlt with the
    // foreground one.
    b.back = b.fore;
  }
  if ((UsesSource(b.fore) || UsesSource(b.back)) && !SetupSourceDc(b, hdcSrc, xSrc, ySrc, width, height)) return FALSE;
  // Set after SetupDest, which would otherwise bring back the DC's mode.
  b.stretchMode = COLORONCOLOR;
  return DoBlit(b);
}

ZPLAT_API INT WINAPI StretchDIBits(HDC hdc, INT xDest, INT yDest, INT DestWidth, INT DestHeight, INT xSrc, INT ySrc,
                                   INT SrcWidth, INT SrcHeight, const void* bits, const BITMAPINFO* bmi, UINT usage,
                                   DWORD rop) {
  ZGDI_LOCK;
  DC* dc = FindDC(hdc);
  if (!dc) return 0;
  uint8_t code = (uint8_t)(rop >> 16);
  std::vector<PALETTEENTRY> pal;
  if (Palette* p = FindAs<Palette>(dc->st.palette, kPalette)) pal = p->entries;
  // Describes the caller's bits for this call; the Blit points at it, so it has to live until
  // DoBlit returns.
  Bitmap view;
  if (UsesSource(code) && !ViewDib(view, bmi, bits, usage, &pal)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  Blit b;
  SetupDest(b, dc, xDest, yDest, DestWidth, DestHeight);
  b.fore = b.back = code;
  if (UsesSource(code)) {
    b.hasSrc = true;
    b.src.bmp = &view;
    // The source rectangle counts its y from the bottom of a bottom-up DIB.
    b.src.x = xSrc;
    b.src.w = SrcWidth;
    // DoBlit counts rows from the top. In a bottom-up DIB 100 high, ySrc = 10 with SrcHeight = 20
    // starts at row 70.
    b.src.y = view.topDown ? ySrc : view.height - ySrc - SrcHeight;
    b.src.h = SrcHeight;
  }
  DoBlit(b);
  // Reports the number of source lines asked for, whatever clipping left of them.
  return SrcHeight < 0 ? -SrcHeight : SrcHeight;
}

ZPLAT_API INT WINAPI SetDIBitsToDevice(HDC hdc, INT xDest, INT yDest, DWORD w, DWORD h, INT xSrc, INT ySrc,
                                       UINT startScan, UINT cLines, const void* bits, const BITMAPINFO* bmi,
                                       UINT usage) {
  ZGDI_LOCK;
  DC* dc = FindDC(hdc);
  if (!dc) return 0;
  std::vector<PALETTEENTRY> pal;
  if (Palette* p = FindAs<Palette>(dc->st.palette, kPalette)) pal = p->entries;
  Bitmap view;
  if (!ViewDib(view, bmi, bits, usage, &pal)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // The bits hold the scan lines startScan .. startScan + cLines - 1 of the whole image.
  LONG fullHeight = view.height;
  // Narrows the view to the lines actually supplied, so that rows are counted from the top of that
  // band.
  if (!view.topDown) {
    view.height = (LONG)cLines;
    view.bits = (uint8_t*)bits;
  }
  Blit b;
  SetupDest(b, dc, xDest, yDest, (INT)w, (INT)h);
  b.hasSrc = true;
  b.src.bmp = &view;
  b.src.x = xSrc;
  b.src.w = w;
  b.src.h = h;
  // For a bottom-up image the row is converted to one within the band. Take 100 lines with ySrc =
  // 0 and h = 100, of which startScan = 40 and cLines = 20 are supplied: y is 19 - 59 = -40, so
  // destination rows 0 to 39 have no source and stay, and rows 40 to 59 are drawn. Successive
  // bands thus fall into place.
  if (view.topDown)
    b.src.y = ySrc;
  else
    b.src.y = (double)view.height - 1 - (ySrc + (LONG)h - 1 - (LONG)startScan);
  (void)fullHeight;
  DoBlit(b);
  return (INT)cLines;
}

// ---- Rectangles of the window system ----
ZPLAT_API INT WINAPI FillRect(HDC hdc, const RECT* rc, HBRUSH hbr) {
  ZGDI_LOCK;
  DC* dc = FindDC(hdc);
  if (!dc || !rc) return 0;
  return FillWith(dc, rc->left, rc->top, rc->right, rc->bottom, hbr, 0xF0) ? 1 : 0;
}

ZPLAT_API INT WINAPI FrameRect(HDC hdc, const RECT* rc, HBRUSH hbr) {
  ZGDI_LOCK;
  DC* dc = FindDC(hdc);
  if (!dc || !rc) return 0;
  // An empty rectangle draws nothing and still counts as success.
  if (rc->right <= rc->left || rc->bottom <= rc->top) return 1;
  // Four strips one logical unit thick. They overlap at the corners, which does no harm because
  // 0xF0 simply writes the brush again.
  bool ok = FillWith(dc, rc->left, rc->top, rc->right, rc->top + 1, hbr, 0xF0) &&
            FillWith(dc, rc->left, rc->bottom - 1, rc->right, rc->bottom, hbr, 0xF0) &&
            FillWith(dc, rc->left, rc->top, rc->left + 1, rc->bottom, hbr, 0xF0) &&
            FillWith(dc, rc->right - 1, rc->top, rc->right, rc->bottom, hbr, 0xF0);
  return ok ? 1 : 0;
}

ZPLAT_API BOOL WINAPI InvertRect(HDC hdc, const RECT* rc) {
  if (!rc) return FALSE;
  // DSTINVERT needs neither source nor brush, so PatBlt accepts it, and a second call restores the
  // pixels. PatBlt also checks the DC and takes the lock.
  return PatBlt(hdc, rc->left, rc->top, rc->right - rc->left, rc->bottom - rc->top, DSTINVERT);
}

ZPLAT_API BOOL WINAPI DrawFocusRect(HDC hdc, const RECT* rc) {
  ZGDI_LOCK;
  DC* dc = FindDC(hdc);
  if (!dc || !rc) return FALSE;
  // A dotted frame drawn with exclusive-or, so that a second call takes it away again.
  Target t = MakeTarget(dc);
  if (t.Empty()) return TRUE;
  XformD m = LogicalToBuffer(dc);
  LONG l = (LONG)std::lround(rc->left * m.m11 + m.dx), r = (LONG)std::lround(rc->right * m.m11 + m.dx);
  LONG tp = (LONG)std::lround(rc->top * m.m22 + m.dy), b = (LONG)std::lround(rc->bottom * m.m22 + m.dy);
  if (l > r) std::swap(l, r);
  if (tp > b) std::swap(tp, b);
  if (r - l < 1 || b - tp < 1) return TRUE;
  Bitmap* bmp = t.bmp;
  uint32_t all = bmp->bpp == 32 ? 0x00FFFFFF : bmp->Mask();
  auto flip = [&](LONG x, LONG y) {
    // The dots follow the parity of the buffer position, not the distance from the corner, so
    // drawing the same rectangle again hits the same pixels.
    if ((x + y) % 2 == 0 && InClip(t, x, y)) bmp->Set(x, y, bmp->Get(x, y) ^ all);
  };
  for (LONG x = l; x < r; x++) {
    flip(x, tp);
    // A frame one pixel high has a single row; flipping it twice would erase it. The side columns
    // below are guarded likewise, and they skip the corners already drawn.
    if (b - 1 != tp) flip(x, b - 1);
  }
  for (LONG y = tp + 1; y < b - 1; y++) {
    flip(l, y);
    if (r - 1 != l) flip(r - 1, y);
  }
  return TRUE;
}

// ---- Icons ----
ZPLAT_API HICON ZPlatGdiCreateIcon(HBITMAP hbmMask, HBITMAP hbmColor, BOOL fIcon, DWORD xHot, DWORD yHot) {
  ZGDI_LOCK;
  Bitmap* m = FindAs<Bitmap>(hbmMask, kBitmap);
  Bitmap* c = hbmColor ? FindAs<Bitmap>(hbmColor, kBitmap) : nullptr;
  if (!m || (hbmColor && !c)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  auto icon = std::make_unique<Icon>();
  // The icon keeps its own copies, so the caller remains the owner of both bitmaps passed in.
  icon->mask = CopyBitmap(*m);
  if (c) icon->color = CopyBitmap(*c);
  if (!icon->mask || (c && !icon->color)) return nullptr;
  icon->isIcon = fIcon != FALSE;
  icon->xHot = xHot;
  icon->yHot = yHot;
  icon->width = m->width;
  // Without a colour bitmap the mask holds two pictures, the AND half above the XOR half: a 32 by
  // 64 mask makes a 32 by 32 icon.
  icon->height = c ? m->height : m->height / 2;
  return (HICON)AddObject(std::move(icon));
}

ZPLAT_API BOOL ZPlatGdiDestroyIcon(HICON h) {
  ZGDI_LOCK;
  Icon* icon = FindAs<Icon>(h, kIcon);
  if (!icon) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  FreeObject(icon);
  return TRUE;
}

ZPLAT_API BOOL ZPlatGdiGetIconSize(HICON h, LONG* w, LONG* hgt) {
  ZGDI_LOCK;
  Icon* icon = FindAs<Icon>(h, kIcon);
  if (!icon) return FALSE;
  if (w) *w = icon->width;
  if (hgt) *hgt = icon->height;
  return TRUE;
}

ZPLAT_API BOOL ZPlatGdiGetIconBitmaps(HICON h, HBITMAP* mask, HBITMAP* color, BOOL* fIcon, DWORD* xHot, DWORD* yHot) {
  ZGDI_LOCK;
  Icon* icon = FindAs<Icon>(h, kIcon);
  if (!icon) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  // The caller gets handles to new copies and has to delete them; the icon's own bitmaps are not
  // handed out.
  if (mask) *mask = (HBITMAP)AddObject(CopyBitmap(*icon->mask));
  if (color) *color = icon->color ? (HBITMAP)AddObject(CopyBitmap(*icon->color)) : nullptr;
  if (fIcon) *fIcon = icon->isIcon;
  if (xHot) *xHot = icon->xHot;
  if (yHot) *yHot = icon->yHot;
  return TRUE;
}

ZPLAT_API BOOL WINAPI DrawIconEx(HDC hdc, INT x, INT y, HICON hIcon, INT cx, INT cy, UINT step, HBRUSH hbrFlicker,
                                 UINT flags) {
  ZGDI_LOCK;
  DC* dc = FindDC(hdc);
  if (!dc) return FALSE;
  Icon* icon = FindAs<Icon>(hIcon, kIcon);
  if (!icon) {
    SetLastError(ERROR_INVALID_CURSOR_HANDLE);
    return FALSE;
  }
  // Flags naming neither mask nor image are taken to mean both.
  if ((flags & DI_NORMAL) == 0) flags |= DI_NORMAL;
  if (cx == 0) cx = (flags & DI_DEFAULTSIZE) ? 32 : icon->width;
  if (cy == 0) cy = (flags & DI_DEFAULTSIZE) ? 32 : icon->height;
  // The background goes straight onto the DC before the icon is drawn over it.
  if (hbrFlicker) FillWith(dc, x, y, x + cx, y + cy, hbrFlicker, 0xF0);
  Blit b;
  SetupDest(b, dc, x, y, cx, cy);
  b.monoFg = RGB(0, 0, 0);  // icons always draw their masks black on white
  b.monoBg = RGB(255, 255, 255);
  b.stretchMode = COLORONCOLOR;
  b.hasSrc = true;
  // A 32-bit colour bitmap counts as having alpha as soon as one top byte is not zero. If all are
  // zero, blending would show nothing, so such an icon is drawn with its mask.
  bool alpha = false;
  if (icon->color && icon->color->bpp == 32)
    for (LONG yy = 0; yy < icon->color->height && !alpha; yy++)
      for (LONG xx = 0; xx < icon->color->width && !alpha; xx++) alpha = (icon->color->Get(xx, yy) >> 24) != 0;
  // The alpha values already give the shape, so the mask is not applied, even when DI_MASK is set.
  if (alpha && (flags & DI_IMAGE)) {
    b.src.bmp = icon->color.get();
    b.src.w = icon->width;
    b.src.h = icon->height;
    b.alpha = true;
    return DoBlit(b);
  }
  if (flags & DI_MASK) {
    b.src.bmp = icon->mask.get();
    b.src.w = icon->width;
    b.src.h = icon->height;
    // The mask pass must precede the image pass: white mask pixels keep the destination and black
    // ones clear it to 0, so that the exclusive-or afterwards puts the plain image colour on the
    // cleared pixels.
    b.fore = b.back = (flags & DI_IMAGE) ? 0x88 : 0xCC;  // SRCAND, or SRCCOPY for the mask alone
    DoBlit(b);
  }
  if (flags & DI_IMAGE) {
    if (icon->color) {
      b.src.bmp = icon->color.get();
      b.src.y = 0;
    } else {
      b.src.bmp = icon->mask.get();
      // For a 32 by 64 mask this reads rows 32 to 63. Where the AND half is white, a white pixel
      // here inverts the screen and a black one leaves it unchanged.
      b.src.y = icon->height;  // the XOR half of a monochrome icon
    }
    b.src.w = icon->width;
    b.src.h = icon->height;
    b.fore = b.back = (flags & DI_MASK) ? 0x66 : 0xCC;  // SRCINVERT, or SRCCOPY for the image alone
    DoBlit(b);
  }
  return TRUE;
}
