// Generated page images for the raster coder tests and benchmark: photograph-like colour pages
// (smooth shading with noise and hard edges; PhotographRow adds texture and soft objects) and a
// text-like page (mostly white, black strokes repeated from row to row within a text line).
// Deterministic for a given size.
#pragma once

#include <cmath>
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

// One row of a photograph-like 24-bit image (blue, green, red per pixel) as a scanned colour
// photograph looks at 600 dpi: a sky shading smoothly from top to horizon, rolling hills whose
// shading follows a slow wave, a few rounded objects with soft shading and a hard outline, fine
// texture (foliage, fabric) of a few levels, and a little sensor noise.
inline void PhotographRow(uint32_t width, uint32_t height, uint32_t y, uint8_t* out) {
  const double h = height ? height : 1, w = width ? width : 1;
  const double fy = y / h;
  Lcg noise(y * 31 + 5);
  for (uint32_t x = 0; x < width; ++x) {
    const double fx = x / w;
    const double horizon = 0.45 + 0.08 * std::sin(fx * 6.1) + 0.03 * std::sin(fx * 23.0 + 1.3);
    double r, g, b;
    if (fy < horizon) {  // sky: deep blue at the top, pale near the horizon, a soft cloud band
      const double t = fy / horizon;
      const double cloud = 0.5 + 0.5 * std::sin(fx * 9.0 + fy * 14.0) * std::sin(fx * 3.7 - fy * 5.0);
      r = 70 + 140 * t + 40 * cloud;
      g = 110 + 110 * t + 35 * cloud;
      b = 200 + 40 * t + 10 * cloud;
    } else {  // hills: green shading with a slow wave and fine texture
      const double t = (fy - horizon) / (1 - horizon);
      const double wave = std::sin(fx * 11.0 + t * 7.0);
      const double texture = std::sin(x * 0.9 + y * 0.37) * std::sin(x * 0.23 - y * 0.71);
      r = 60 + 50 * t + 20 * wave + 10 * texture;
      g = 120 + 40 * t + 25 * wave + 14 * texture;
      b = 40 + 20 * t + 8 * wave + 6 * texture;
    }
    // Rounded objects (a house, a tree trunk, a red car) with soft shading and a hard outline.
    const double objects[3][6] = {{0.25, 0.55, 0.08, 0.10, 200, 170},  // cx, cy, rx, ry, r, g
                                  {0.62, 0.62, 0.03, 0.12, 110, 80},
                                  {0.80, 0.78, 0.10, 0.05, 190, 30}};
    for (const auto& o : objects) {
      const double dx = (fx - o[0]) / o[2], dy = (fy - o[1]) / o[3], d = dx * dx + dy * dy;
      if (d < 1) {
        const double shade = 0.7 + 0.3 * (1 - d) - 0.2 * dx;
        r = o[4] * shade;
        g = o[5] * shade;
        b = 40 * shade;
      }
    }
    const int n = (int)(noise.next() % 5) - 2;  // sensor noise of a couple of levels
    out[3 * x] = Clamp((int)b + n);
    out[3 * x + 1] = Clamp((int)g + n);
    out[3 * x + 2] = Clamp((int)r + n);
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
