// Pixel fetch: reads the pixels of one MCU from the bottom-up buffer, converts them to YCbCr,
// repeats the last column and row past the image's right and bottom edges and lays the samples
// out as the MCU's blocks in coding order.
#include <cstring>

#include "jpeg_encoder.h"

namespace ljpeg {
namespace {

struct McuExtent {
  uint32_t c0, r0;       // top-left pixel of the MCU
  uint32_t cols, rows;   // pixels of the image inside the MCU
};

McuExtent LocateMcu(const JpegEncoder* e) {
  McuExtent x;
  uint32_t i = e->mcusDone;
  x.c0 = (i % e->mcusPerRow) * e->mcuWidth;
  x.r0 = (i / e->mcusPerRow) * e->mcuHeight;
  uint32_t restW = e->sourceWidth - x.c0, restH = e->sourceHeight - x.r0;
  x.cols = restW < e->mcuWidth ? restW : e->mcuWidth;
  x.rows = restH < e->mcuHeight ? restH : e->mcuHeight;
  return x;
}

// Offset in the input of image row r (0 = top), column c; the buffer holds the bottom row first.
uint64_t PixelOffset(const JpegEncoder* e, uint32_t r, uint32_t c, uint32_t bytesPerPixel) {
  return uint64_t{e->inputBase} + uint64_t{e->sourceHeight - 1 - r} * e->rowPitch +
         uint64_t{c} * bytesPerPixel;
}

inline uint8_t Clamp255(int32_t v) { return static_cast<uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : v)); }

// Converts N pixels of one row into the three planes (fixed count so the loop vectorises).
template <int N>
void ConvertRow(const int32_t* r, const int32_t* g, const int32_t* b, uint8_t* y, uint8_t* cb,
                uint8_t* cr) {
  for (int x = 0; x < N; ++x) {
    int32_t yy = (77 * r[x] + 150 * g[x] + 29 * b[x] + 128) >> 8;
    int32_t u = ((-43 * r[x] - 85 * g[x] + 128 * b[x] + 128) >> 8) + 128;
    int32_t v = ((128 * r[x] - 107 * g[x] - 21 * b[x] + 128) >> 8) + 128;
    y[x] = static_cast<uint8_t>(yy > 255 ? 255 : yy);
    cb[x] = Clamp255(u);
    cr[x] = Clamp255(v);
  }
}

template <int kBytes, bool kBlueFirst>
inline void DecodePixel(const uint8_t* p, int32_t* r, int32_t* g, int32_t* b) {
  if constexpr (kBytes == 2) {
    uint32_t w = uint32_t{p[0]} | uint32_t{p[1]} << 8;
    int32_t lo = static_cast<int32_t>(w & 0x1F) << 3;
    int32_t mid = static_cast<int32_t>((w >> 5) & 0x1F) << 3;
    int32_t hi = static_cast<int32_t>((w >> 10) & 0x1F) << 3;
    *r = kBlueFirst ? hi : lo;
    *g = mid;
    *b = kBlueFirst ? lo : hi;
  } else {
    *r = p[kBlueFirst ? 2 : 0];
    *g = p[1];
    *b = p[kBlueFirst ? 0 : 2];
  }
}

template <int kBytes, bool kBlueFirst, int kMcuWidth>
bool FetchColourRows(JpegEncoder* e, uint8_t* mcu) {
  const McuExtent x = LocateMcu(e);
  const uint32_t mcuHeight = e->mcuHeight;
  const ByteStream* in = e->input;
  alignas(16) uint8_t planes[3][16 * 16];
  for (uint32_t row = 0; row < mcuHeight; ++row) {
    uint8_t* py = planes[0] + row * kMcuWidth;
    uint8_t* pcb = planes[1] + row * kMcuWidth;
    uint8_t* pcr = planes[2] + row * kMcuWidth;
    if (row >= x.rows) {
      std::memcpy(py, py - kMcuWidth, kMcuWidth);
      std::memcpy(pcb, pcb - kMcuWidth, kMcuWidth);
      std::memcpy(pcr, pcr - kMcuWidth, kMcuWidth);
      continue;
    }
    uint64_t start = PixelOffset(e, x.r0 + row, x.c0, kBytes);
    if (start + uint64_t{x.cols} * kBytes > in->size) {
      *e->status |= JPEG_ERR_BOUNDS;
      return false;
    }
    const uint8_t* p = in->data + start;
    alignas(16) int32_t r[kMcuWidth], g[kMcuWidth], b[kMcuWidth];
    uint32_t col = 0;
    for (; col < x.cols; ++col, p += kBytes) DecodePixel<kBytes, kBlueFirst>(p, &r[col], &g[col], &b[col]);
    for (; col < kMcuWidth; ++col) {
      r[col] = r[x.cols - 1];
      g[col] = g[x.cols - 1];
      b[col] = b[x.cols - 1];
    }
    ConvertRow<kMcuWidth>(r, g, b, py, pcb, pcr);
  }
  e->subsample(mcu, planes[0], planes[1], planes[2]);
  return true;
}

template <int kBytes, bool kBlueFirst>
bool FetchColour(JpegEncoder* e, uint8_t* mcu) {
  return e->mcuWidth == 16 ? FetchColourRows<kBytes, kBlueFirst, 16>(e, mcu)
                           : FetchColourRows<kBytes, kBlueFirst, 8>(e, mcu);
}

}  // namespace

void RgbToYcc(int r, int g, int b, uint8_t* y, uint8_t* cb, uint8_t* cr) {
  int32_t rr[1] = {r}, gg[1] = {g}, bb[1] = {b};
  ConvertRow<1>(rr, gg, bb, y, cb, cr);
}

bool FetchGray8(JpegEncoder* e, uint8_t* mcu) {
  const McuExtent x = LocateMcu(e);
  const ByteStream* in = e->input;
  for (uint32_t row = 0; row < 8; ++row) {
    uint8_t* out = mcu + row * 8;
    if (row >= x.rows) {
      std::memcpy(out, out - 8, 8);
      continue;
    }
    uint64_t start = PixelOffset(e, x.r0 + row, x.c0, 1);
    if (start >= in->size) return false;  // the scan adds its stage code
    if (start + x.cols > in->size) {
      *e->status |= JPEG_ERR_BOUNDS;
      return false;
    }
    std::memcpy(out, in->data + start, x.cols);
    for (uint32_t col = x.cols; col < 8; ++col) out[col] = out[x.cols - 1];
  }
  return true;
}

bool FetchRgb16(JpegEncoder* e, uint8_t* mcu) { return FetchColour<2, false>(e, mcu); }
bool FetchBgr16(JpegEncoder* e, uint8_t* mcu) { return FetchColour<2, true>(e, mcu); }
bool FetchRgb24(JpegEncoder* e, uint8_t* mcu) { return FetchColour<3, false>(e, mcu); }
bool FetchBgr24(JpegEncoder* e, uint8_t* mcu) { return FetchColour<3, true>(e, mcu); }
bool FetchRgb32(JpegEncoder* e, uint8_t* mcu) { return FetchColour<4, false>(e, mcu); }
bool FetchBgr32(JpegEncoder* e, uint8_t* mcu) { return FetchColour<4, true>(e, mcu); }

void Subsample2x2(uint8_t* mcu, const uint8_t* y, const uint8_t* cb, const uint8_t* cr) {
  for (int block = 0; block < 4; ++block) {
    const uint8_t* src = y + (block >> 1) * 8 * 16 + (block & 1) * 8;
    uint8_t* dst = mcu + block * 64;
    for (int row = 0; row < 8; ++row) std::memcpy(dst + row * 8, src + row * 16, 8);
  }
  const uint8_t* planes[2] = {cb, cr};
  for (int p = 0; p < 2; ++p) {
    uint8_t* dst = mcu + (4 + p) * 64;
    const uint8_t* src = planes[p];
    for (int row = 0; row < 8; ++row) {
      const uint8_t* a = src + row * 2 * 16;
      const uint8_t* b = a + 16;
      for (int col = 0; col < 8; ++col) {
        dst[row * 8 + col] = static_cast<uint8_t>((a[2 * col] + a[2 * col + 1] + b[2 * col] + b[2 * col + 1]) >> 2);
      }
    }
  }
}

void Subsample2x1(uint8_t* mcu, const uint8_t* y, const uint8_t* cb, const uint8_t* cr) {
  for (int block = 0; block < 2; ++block) {
    uint8_t* dst = mcu + block * 64;
    for (int row = 0; row < 8; ++row) std::memcpy(dst + row * 8, y + row * 16 + block * 8, 8);
  }
  const uint8_t* planes[2] = {cb, cr};
  for (int p = 0; p < 2; ++p) {
    uint8_t* dst = mcu + (2 + p) * 64;
    for (int row = 0; row < 8; ++row) {
      const uint8_t* a = planes[p] + row * 16;
      for (int col = 0; col < 8; ++col) {
        dst[row * 8 + col] = static_cast<uint8_t>((a[2 * col] + a[2 * col + 1]) >> 1);
      }
    }
  }
}

void Subsample1x1(uint8_t* mcu, const uint8_t* y, const uint8_t* cb, const uint8_t* cr) {
  std::memcpy(mcu, y, 64);
  std::memcpy(mcu + 64, cb, 64);
  std::memcpy(mcu + 128, cr, 64);
}

}  // namespace ljpeg
