// Pixel fetch: reads the pixels of one MCU from the bottom-up buffer, converts them to YCbCr,
// repeats the last column and row past the image's right and bottom edges and lays the samples
// out as the MCU's blocks in coding order.
#include <cstring>

#include "jpeg_encoder.h"

namespace ljpeg {
namespace {

// Helpers of the fetches: always inlined, so that each build of a fetch has its own copy.
#define FETCH_INLINE inline __attribute__((always_inline))

struct McuExtent {
  uint32_t c0, r0;      // top-left pixel of the MCU
  uint32_t cols, rows;  // pixels of the image inside the MCU
};

FETCH_INLINE McuExtent LocateMcu(const JpegEncoder* e) {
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
FETCH_INLINE uint64_t PixelOffset(const JpegEncoder* e, uint32_t r, uint32_t c, uint32_t bytesPerPixel) {
  return uint64_t{e->inputBase} + uint64_t{e->sourceHeight - 1 - r} * e->rowPitch +
         uint64_t{c} * bytesPerPixel;
}

// Converts N pixels of one row into the three planes (fixed count so the loop vectorises).
// The arithmetic runs in 16-bit lanes: every sum below stays within 0..65535, and a 16-bit
// product equals the low half of the full one, so the results are those of the 32-bit formulas
//   Y  = (77 R + 150 G + 29 B + 128) >> 8
//   Cb = ((-43 R - 85 G + 128 B + 128) >> 8) + 128 = ((128 B - 43 R - 85 G + 32640) >> 8) + 1
//   Cr = ((128 R - 107 G - 21 B + 128) >> 8) + 128 = ((128 R - 107 G - 21 B + 32640) >> 8) + 1
// (the chroma sums lie in 0..65280 and give 1..256 before the clamp to 255).
typedef uint16_t Wide16 __attribute__((vector_size(32)));
typedef uint8_t Narrow16 __attribute__((vector_size(16)));
typedef uint16_t Wide8 __attribute__((vector_size(16)));
typedef uint8_t Narrow8 __attribute__((vector_size(8)));
template <int N>
struct RowLanes;
template <>
struct RowLanes<16> {
  typedef Wide16 Wide;
  typedef Narrow16 Narrow;
};
template <>
struct RowLanes<8> {
  typedef Wide8 Wide;
  typedef Narrow8 Narrow;
};

template <int N>
FETCH_INLINE void ConvertRow(const uint16_t* r, const uint16_t* g, const uint16_t* b, uint8_t* y, uint8_t* cb,
                             uint8_t* cr) {
  typedef typename RowLanes<N>::Wide Wide;
  typedef typename RowLanes<N>::Narrow Narrow;
  Wide R, G, B;
  std::memcpy(&R, r, sizeof R);
  std::memcpy(&G, g, sizeof G);
  std::memcpy(&B, b, sizeof B);
  Wide Y = (R * 77 + G * 150 + B * 29 + 128) >> 8;
  Wide U = ((B * 128 - R * 43 - G * 85 + 32640) >> 8) + 1;
  Wide V = ((R * 128 - G * 107 - B * 21 + 32640) >> 8) + 1;
  const Wide top = U - U + 255;
  U = U > top ? top : U;
  V = V > top ? top : V;
  Narrow y8 = __builtin_convertvector(Y, Narrow), u8 = __builtin_convertvector(U, Narrow),
         v8 = __builtin_convertvector(V, Narrow);
  std::memcpy(y, &y8, N);
  std::memcpy(cb, &u8, N);
  std::memcpy(cr, &v8, N);
}

template <int kBytes, bool kBlueFirst>
FETCH_INLINE void DecodePixel(const uint8_t* p, uint16_t* r, uint16_t* g, uint16_t* b) {
  if constexpr (kBytes == 2) {
    uint32_t w = uint32_t{p[0]} | uint32_t{p[1]} << 8;
    uint16_t lo = static_cast<uint16_t>((w & 0x1F) << 3);
    uint16_t mid = static_cast<uint16_t>(((w >> 5) & 0x1F) << 3);
    uint16_t hi = static_cast<uint16_t>(((w >> 10) & 0x1F) << 3);
    *r = kBlueFirst ? hi : lo;
    *g = mid;
    *b = kBlueFirst ? lo : hi;
  } else {
    *r = p[kBlueFirst ? 2 : 0];
    *g = p[1];
    *b = p[kBlueFirst ? 0 : 2];
  }
}

// One channel of 16 whole pixels, widened to 16 bits: byte kOffset of each 3- or 4-byte pixel.
template <int kBytes, int kOffset>
FETCH_INLINE void Channel16(const uint8_t* p, Wide16* out) {
  Narrow16 a, b, c, d;
  std::memcpy(&a, p, 16);
  std::memcpy(&b, p + 16, 16);
  std::memcpy(&c, p + 32, 16);
  Narrow16 lanes;
  if constexpr (kBytes == 3) {
    // Pixels whose byte lies in the first 32 bytes come from (a, b), the others from c.
    constexpr auto first = [](int k) { return 3 * k + kOffset < 32 ? 3 * k + kOffset : 0; };
    constexpr auto second = [](int k) { return 3 * k + kOffset < 32 ? k : 16 + 3 * k + kOffset - 32; };
    Narrow16 t = __builtin_shufflevector(a, b, first(0), first(1), first(2), first(3), first(4), first(5),
                                         first(6), first(7), first(8), first(9), first(10), first(11),
                                         first(12), first(13), first(14), first(15));
    lanes = __builtin_shufflevector(t, c, second(0), second(1), second(2), second(3), second(4), second(5),
                                    second(6), second(7), second(8), second(9), second(10), second(11),
                                    second(12), second(13), second(14), second(15));
  } else {
    std::memcpy(&d, p + 48, 16);
    constexpr int o = kOffset;
    Narrow16 lo = __builtin_shufflevector(a, b, o, o + 4, o + 8, o + 12, o + 16, o + 20, o + 24, o + 28, 0, 0,
                                          0, 0, 0, 0, 0, 0);
    Narrow16 hi = __builtin_shufflevector(c, d, o, o + 4, o + 8, o + 12, o + 16, o + 20, o + 24, o + 28, 0, 0,
                                          0, 0, 0, 0, 0, 0);
    lanes = __builtin_shufflevector(lo, hi, 0, 1, 2, 3, 4, 5, 6, 7, 16, 17, 18, 19, 20, 21, 22, 23);
  }
  *out = __builtin_convertvector(lanes, Wide16);
}

// The same for a row of 8 pixels (24 or 32 bytes, nothing read past them).
template <int kBytes, int kOffset>
FETCH_INLINE void Channel8(const uint8_t* p, Wide8* out) {
  Narrow16 a, b = {};
  std::memcpy(&a, p, 16);
  std::memcpy(&b, p + 16, kBytes * 8 - 16);
  constexpr auto at = [](int k) { return k < 8 ? kBytes * k + kOffset : 0; };
  Narrow16 lanes = __builtin_shufflevector(a, b, at(0), at(1), at(2), at(3), at(4), at(5), at(6), at(7),
                                           at(8), at(9), at(10), at(11), at(12), at(13), at(14), at(15));
  Narrow8 low;
  std::memcpy(&low, &lanes, sizeof low);
  *out = __builtin_convertvector(low, Wide8);
}

// A whole row of N pixels (8 or 16): channels pulled out with byte shuffles instead of pixel by
// pixel.
template <int N, int kBytes, bool kBlueFirst>
FETCH_INLINE void DecodeRow(const uint8_t* p, uint16_t* r, uint16_t* g, uint16_t* b) {
  typedef typename RowLanes<N>::Wide Wide;
  Wide R, G, B;
  if constexpr (kBytes == 2) {
    Wide w;
    std::memcpy(&w, p, sizeof w);
    Wide lo = (w & 0x1F) << 3, mid = ((w >> 5) & 0x1F) << 3, hi = ((w >> 10) & 0x1F) << 3;
    R = kBlueFirst ? hi : lo;
    G = mid;
    B = kBlueFirst ? lo : hi;
  } else if constexpr (N == 16) {
    Channel16<kBytes, kBlueFirst ? 2 : 0>(p, &R);
    Channel16<kBytes, 1>(p, &G);
    Channel16<kBytes, kBlueFirst ? 0 : 2>(p, &B);
  } else {
    Channel8<kBytes, kBlueFirst ? 2 : 0>(p, &R);
    Channel8<kBytes, 1>(p, &G);
    Channel8<kBytes, kBlueFirst ? 0 : 2>(p, &B);
  }
  std::memcpy(r, &R, sizeof R);
  std::memcpy(g, &G, sizeof G);
  std::memcpy(b, &B, sizeof B);
}

template <int kBytes, bool kBlueFirst, int kMcuWidth>
FETCH_INLINE bool FetchColourRows(JpegEncoder* e, uint8_t* mcu) {
  const McuExtent x = LocateMcu(e);
  const uint32_t mcuHeight = e->mcuHeight;
  const ByteStream* in = e->input;
  alignas(16) uint8_t planes[3][16 * 16];
  constexpr uint32_t kAhead = 2 * kMcuWidth * kBytes;
  const bool prefetch = uint64_t{x.c0} + 3 * kMcuWidth <= e->sourceWidth;
  // The MCU's top row lies highest in the bottom-up buffer: when its segment fits, so do the
  // segments of the rows below it, each one pitch further back.
  const uint64_t top = PixelOffset(e, x.r0, x.c0, kBytes);
  if (top + uint64_t{x.cols} * kBytes > in->size) {
    *e->status |= JPEG_ERR_BOUNDS;
    return false;
  }
  const uint8_t* p = in->data + top;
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
    if (row > 0) p -= e->rowPitch;
    if (prefetch) {
      // The rows of one MCU lie a pitch apart: fetch the same rows of the MCU after next early,
      // since the hardware does not follow sixteen descending streams by itself.
      __builtin_prefetch(p + kAhead);
      __builtin_prefetch(p + kAhead + kMcuWidth * kBytes - 1);
    }
    alignas(16) uint16_t r[kMcuWidth], g[kMcuWidth], b[kMcuWidth];
    if (x.cols == kMcuWidth) {
      DecodeRow<kMcuWidth, kBytes, kBlueFirst>(p, r, g, b);
    } else {
      // The right edge of the image: the last pixel repeats to the end of the row.
      uint32_t col = 0;
      for (; col < x.cols; ++col)
        DecodePixel<kBytes, kBlueFirst>(p + col * kBytes, &r[col], &g[col], &b[col]);
      const uint16_t lastR = r[col - 1], lastG = g[col - 1], lastB = b[col - 1];
      for (; col < kMcuWidth; ++col) {
        r[col] = lastR;
        g[col] = lastG;
        b[col] = lastB;
      }
    }
    ConvertRow<kMcuWidth>(r, g, b, py, pcb, pcr);
  }
  e->subsample(mcu, planes[0], planes[1], planes[2]);
  return true;
}

template <int kBytes, bool kBlueFirst>
FETCH_INLINE bool FetchColour(JpegEncoder* e, uint8_t* mcu) {
  return e->mcuWidth == 16 ? FetchColourRows<kBytes, kBlueFirst, 16>(e, mcu)
                           : FetchColourRows<kBytes, kBlueFirst, 8>(e, mcu);
}

}  // namespace

// The colour fetches are built for AVX2 (byte shuffles, one register per 16 lanes) and for the
// baseline instruction set; the loader picks the one the processor runs.
#define CLONED __attribute__((target_clones("avx2", "default")))

void RgbToYcc(int r, int g, int b, uint8_t* y, uint8_t* cb, uint8_t* cr) {
  uint16_t rr[8] = {static_cast<uint16_t>(r)}, gg[8] = {static_cast<uint16_t>(g)},
           bb[8] = {static_cast<uint16_t>(b)};
  uint8_t y8[8], cb8[8], cr8[8];
  ConvertRow<8>(rr, gg, bb, y8, cb8, cr8);
  *y = y8[0];
  *cb = cb8[0];
  *cr = cr8[0];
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

CLONED bool FetchRgb16(JpegEncoder* e, uint8_t* mcu) {
  return FetchColour<2, false>(e, mcu);
}
CLONED bool FetchBgr16(JpegEncoder* e, uint8_t* mcu) {
  return FetchColour<2, true>(e, mcu);
}
CLONED bool FetchRgb24(JpegEncoder* e, uint8_t* mcu) {
  return FetchColour<3, false>(e, mcu);
}
CLONED bool FetchBgr24(JpegEncoder* e, uint8_t* mcu) {
  return FetchColour<3, true>(e, mcu);
}
CLONED bool FetchRgb32(JpegEncoder* e, uint8_t* mcu) {
  return FetchColour<4, false>(e, mcu);
}
CLONED bool FetchBgr32(JpegEncoder* e, uint8_t* mcu) {
  return FetchColour<4, true>(e, mcu);
}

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
        dst[row * 8 + col] =
            static_cast<uint8_t>((a[2 * col] + a[2 * col + 1] + b[2 * col] + b[2 * col + 1]) >> 2);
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
