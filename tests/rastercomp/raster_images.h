// Generated page images for the raster coder tests and benchmark: a photograph-like colour page
// (smooth shading with sensor noise and a few hard edges) and a text-like page (mostly white,
// black strokes repeated from row to row within a text line). Deterministic for a given size.
#pragma once

#include <cstddef>
#include <cstring>
#include <cstdint>
#include <vector>

namespace rastertest {

// Small fast generator, so images are the same on every run and platform.
struct Lcg {
  uint32_t state;
  explicit Lcg(uint32_t seed) : state(seed * 2654435761u + 1) {}
  uint32_t next() {
    state = state * 1664525u + 1013904223u;
    return state >> 8;
  }
};

inline uint8_t Clamp(int v) {
  return (uint8_t)(v < 0 ? 0 : v > 255 ? 255 : v);
}

// One row of a photograph-like 24-bit image (blue, green, red per pixel).
inline void PhotoRow(uint32_t width, uint32_t height, uint32_t y, uint8_t* out) {
  Lcg noise(y + 7);
  for (uint32_t x = 0; x < width; ++x) {
    int sky = (int)(y * 200 / (height ? height : 1));
    int hill = (int)((x * 37 + y * 11) % 512);
    hill = hill > 255 ? 511 - hill : hill;
    bool object = ((x / 600) + (y / 800)) % 3 == 0 && x % 600 > 150;  // hard edges
    int n = (int)(noise.next() % 9) - 4;
    int r = object ? 180 + n : 40 + sky / 2 + hill / 4 + n;
    int g = object ? 60 + n : 80 + hill / 3 + n;
    int b = object ? 30 + n : 120 + sky / 3 + n;
    out[3 * x] = Clamp(b);
    out[3 * x + 1] = Clamp(g);
    out[3 * x + 2] = Clamp(r);
  }
}

// One row of a text-like 24-bit image: white, with black glyph strokes in text lines 100 rows
// apart (60 rows of glyphs, 40 of line gap); a glyph's strokes change every few rows.
inline void TextRow(uint32_t width, uint32_t y, uint8_t* out) {
  std::memset(out, 0xFF, (size_t)width * 3);
  uint32_t line = y / 100, inLine = y % 100;
  if (inLine >= 60 || (line % 12) == 11) return;  // line gap, paragraph gap
  uint32_t band = inLine / 6;                     // glyph shapes change every 6 rows
  for (uint32_t cell = 0; cell * 40 < width; ++cell) {
    Lcg glyph(line * 7919 + cell * 104729 + band * 31);
    if (cell % 9 == 8) continue;  // word gap
    uint32_t strokes = glyph.next() % 3 + 1;
    for (uint32_t s = 0; s < strokes; ++s) {
      uint32_t x0 = cell * 40 + 4 + glyph.next() % 26, w = 3 + glyph.next() % 8;
      for (uint32_t x = x0; x < x0 + w && x < width; ++x) {
        out[3 * x] = out[3 * x + 1] = out[3 * x + 2] = 0;
      }
    }
  }
}

}  // namespace rastertest
