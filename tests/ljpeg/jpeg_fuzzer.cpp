// libFuzzer target: Jpeg_EncodeStart over arbitrary records and pixels. Every call must either
// fail with a status word or give a stream whose encode pass writes exactly the measured count;
// a buffer one byte short must fail; nothing is read or written outside the given buffers (the
// sanitizers watch the exact-size allocations).
#include <cstdint>
#include <cstring>
#include <vector>

#include "jpeg_encoder.h"

namespace {

uint32_t Read32(const uint8_t* p) {
  return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 16) return 0;
  JpegEncodeParams p{};
  // Mostly small images that really encode; sometimes the raw 32-bit sizes, for the validation.
  const bool raw = (data[0] & 0x0F) == 0;
  p.width = raw ? Read32(data + 1) : 1 + data[1] % 70;
  p.height = raw ? Read32(data + 5) : 1 + data[5] % 40;
  static const uint16_t kDepths[] = {8, 16, 24, 32, 15, 0};
  p.bitsPerPixel = kDepths[data[9] % 6];
  p.quality = data[10];
  p.sampling = data[11] % 4;
  p.pixelOrder = data[12] % 3;
  const uint8_t mode = data[13] % 3;
  const uint8_t shortfall = data[14];
  data += 16;
  size -= 16;

  // The pixel buffer: the rows the record describes, tiled from the fuzz bytes, then cut short
  // by the shortfall byte.
  std::vector<uint8_t> pixels;
  if (!raw && p.bitsPerPixel != 0) {
    size_t full = size_t(ljpeg::RowPitch(p.width, p.bitsPerPixel)) * p.height;
    size_t cut = shortfall < 200 ? 0 : shortfall - 199;
    pixels.resize(full > cut ? full - cut : 0);
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = size ? data[i % size] : uint8_t(i);
  }
  p.pixels = pixels.empty() ? nullptr : pixels.data();
  p.inputBytes = static_cast<uint32_t>(pixels.size());

  p.outputSize = 0x5A5A;
  uint16_t status = ljpeg::EncodeJpegImage(&p, mode);
  if (status != 0) {
    Check((status & 0xF000) == 0x2000);
    return 0;
  }
  Check(mode == 0);  // mode 1 has no buffer here, any other mode is invalid
  const uint32_t measured = p.outputSize;
  Check(measured >= 4);
  std::vector<uint8_t> out(measured);
  p.output = out.data();
  Check(ljpeg::EncodeJpegImage(&p, 1) == 0);
  Check(p.outputSize == measured);
  Check(out[0] == 0xFF && out[1] == 0xD8 && out[measured - 2] == 0xFF && out[measured - 1] == 0xD9);
  std::vector<uint8_t> shorter(measured - 1);
  p.output = shorter.data();
  p.outputSize = measured - 1;
  Check(ljpeg::EncodeJpegImage(&p, 1) != 0 && p.outputSize == 0);
  return 0;
}
