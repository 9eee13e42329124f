#include "jpeg_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <jpeglib.h>

namespace jpegtest {

uint32_t Pitch(uint32_t width, uint32_t bitsPerPixel) {
  return (width * bitsPerPixel + 31) / 32 * 4;
}

namespace {

uint32_t Hash(uint32_t x) {
  x ^= x >> 16;
  x *= 0x7feb352d;
  x ^= x >> 15;
  x *= 0x846ca68b;
  x ^= x >> 16;
  return x;
}

void Store(Bitmap& image, uint32_t x, uint32_t y, uint8_t r, uint8_t g, uint8_t b) {
  uint8_t* row = image.bytes.data() + size_t(image.height - 1 - y) * Pitch(image.width, image.bitsPerPixel);
  const bool blue = image.pixelOrder == 1;
  uint8_t* rgb = image.rgb.data() + (size_t(y) * image.width + x) * 3;
  switch (image.bitsPerPixel) {
    case 8: {
      uint8_t l = static_cast<uint8_t>((77 * r + 150 * g + 29 * b + 128) >> 8);
      row[x] = l;
      rgb[0] = rgb[1] = rgb[2] = l;
      return;
    }
    case 16: {
      uint16_t lo = blue ? b >> 3 : r >> 3, hi = blue ? r >> 3 : b >> 3;
      uint16_t w = static_cast<uint16_t>(lo | (g >> 3) << 5 | hi << 10 | 0x8000);  // bit 15 set: ignored
      row[2 * x] = static_cast<uint8_t>(w);
      row[2 * x + 1] = static_cast<uint8_t>(w >> 8);
      rgb[0] = static_cast<uint8_t>(r & 0xF8);
      rgb[1] = static_cast<uint8_t>(g & 0xF8);
      rgb[2] = static_cast<uint8_t>(b & 0xF8);
      return;
    }
    default: {
      uint8_t* p = row + x * (image.bitsPerPixel / 8);
      p[0] = blue ? b : r;
      p[1] = g;
      p[2] = blue ? r : b;
      if (image.bitsPerPixel == 32) p[3] = static_cast<uint8_t>(Hash(x * 31 + y));  // must not matter
      rgb[0] = r;
      rgb[1] = g;
      rgb[2] = b;
      return;
    }
  }
}

Bitmap Blank(uint32_t width, uint32_t height, uint16_t bitsPerPixel, uint8_t pixelOrder) {
  Bitmap image;
  image.width = width;
  image.height = height;
  image.bitsPerPixel = bitsPerPixel;
  image.pixelOrder = pixelOrder;
  // Row padding holds a marker value: the encoder must never read it.
  image.bytes.assign(size_t(Pitch(width, bitsPerPixel)) * height, 0xA5);
  image.rgb.assign(size_t(width) * height * 3, 0);
  return image;
}

uint8_t Clamp(double v) {
  return static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : std::lround(v));
}

}  // namespace

Bitmap MakeScene(uint32_t width, uint32_t height, uint16_t bitsPerPixel, uint8_t pixelOrder, uint32_t seed) {
  Bitmap image = Blank(width, height, bitsPerPixel, pixelOrder);
  const double w = width, h = height;
  for (uint32_t y = 0; y < height; ++y) {
    for (uint32_t x = 0; x < width; ++x) {
      double u = x / (w > 1 ? w - 1 : 1), v = y / (h > 1 ? h - 1 : 1);
      // Sky-like gradient.
      double r = 60 + 120 * v, g = 110 + 90 * v, b = 200 - 60 * v;
      // A soft sun.
      double dx = u - 0.7, dy = v - 0.3, d = std::sqrt(dx * dx + dy * dy);
      double sun = std::exp(-d * d * 40);
      r += 150 * sun;
      g += 120 * sun;
      b -= 60 * sun;
      // Rolling hills with a hard horizon edge.
      double hill = 0.6 + 0.08 * std::sin(u * 9 + seed) + 0.04 * std::sin(u * 23);
      if (v > hill) {
        double t = (v - hill) * 3;
        r = 50 + 40 * t + 20 * std::sin(x * 0.3) * std::sin(y * 0.21);
        g = 120 - 30 * t + 15 * std::sin(x * 0.17 + y * 0.05);
        b = 40 + 10 * t;
      }
      // Fine texture noise.
      double n = static_cast<int>(Hash(x * 7919 + y * 104729 + seed) % 9) - 4;
      Store(image, x, y, Clamp(r + n), Clamp(g + n), Clamp(b + n));
    }
  }
  return image;
}

Bitmap MakeFlat(uint32_t width, uint32_t height, uint16_t bitsPerPixel, uint8_t r, uint8_t g, uint8_t b,
                uint8_t pixelOrder) {
  Bitmap image = Blank(width, height, bitsPerPixel, pixelOrder);
  for (uint32_t y = 0; y < height; ++y) {
    for (uint32_t x = 0; x < width; ++x) Store(image, x, y, r, g, b);
  }
  return image;
}

JpegEncodeParams ParamsFor(const Bitmap& image, uint8_t quality, uint8_t sampling) {
  JpegEncodeParams p{};
  p.pixels = image.bytes.data();
  p.inputBytes = static_cast<uint32_t>(image.bytes.size());
  p.width = image.width;
  p.height = image.height;
  p.stride = Pitch(image.width, image.bitsPerPixel);
  p.bitsPerPixel = image.bitsPerPixel;
  p.quality = quality;
  p.sampling = sampling;
  p.pixelOrder = image.pixelOrder;
  return p;
}

std::vector<uint8_t> EncodeTwoPass(EncodeFn encode, const Bitmap& image, uint8_t quality, uint8_t sampling) {
  JpegEncodeParams p = ParamsFor(image, quality, sampling);
  EXPECT_EQ(encode(&p, 0), 0);
  std::vector<uint8_t> out(p.outputSize);
  const uint32_t measured = p.outputSize;
  p.output = out.data();
  EXPECT_EQ(encode(&p, 1), 0);
  EXPECT_EQ(p.outputSize, measured) << "the encode pass must write exactly the measured count";
  out.resize(p.outputSize);
  return out;
}

namespace {

struct ErrorManager {
  jpeg_error_mgr base;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

void OnError(j_common_ptr cinfo) {
  auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
  (*cinfo->err->format_message)(cinfo, err->message);
  std::longjmp(err->jump, 1);
}

// Warnings (for example corrupt data that the decoder skips) count as failures too.
void OnMessage(j_common_ptr cinfo, int level) {
  if (level < 0) OnError(cinfo);
}

}  // namespace

Decoded Decode(const std::vector<uint8_t>& stream, bool coefficients) {
  Decoded result;
  jpeg_decompress_struct cinfo;
  ErrorManager err;
  cinfo.err = jpeg_std_error(&err.base);
  err.base.error_exit = OnError;
  err.base.emit_message = OnMessage;
  if (setjmp(err.jump)) {
    result.ok = false;
    result.error = err.message;
    jpeg_destroy_decompress(&cinfo);
    return result;
  }
  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, stream.data(), static_cast<unsigned long>(stream.size()));
  jpeg_read_header(&cinfo, TRUE);
  result.width = cinfo.image_width;
  result.height = cinfo.image_height;
  result.components = cinfo.num_components;
  result.colorSpace = cinfo.jpeg_color_space;
  for (int i = 0; i < cinfo.num_components && i < 3; ++i) {
    result.hSamp[i] = cinfo.comp_info[i].h_samp_factor;
    result.vSamp[i] = cinfo.comp_info[i].v_samp_factor;
    result.quantTable[i] = cinfo.comp_info[i].quant_tbl_no;
  }
  if (coefficients) {
    jvirt_barray_ptr* arrays = jpeg_read_coefficients(&cinfo);
    for (int t = 0; t < NUM_QUANT_TBLS; ++t) {
      if (!cinfo.quant_tbl_ptrs[t]) continue;
      result.quantValues.emplace_back(cinfo.quant_tbl_ptrs[t]->quantval,
                                      cinfo.quant_tbl_ptrs[t]->quantval + 64);
    }
    for (int c = 0; c < cinfo.num_components; ++c) {
      jpeg_component_info* comp = &cinfo.comp_info[c];
      std::vector<int16_t> all;
      for (JDIMENSION by = 0; by < comp->height_in_blocks; ++by) {
        JBLOCKARRAY rows =
            (*cinfo.mem->access_virt_barray)(reinterpret_cast<j_common_ptr>(&cinfo), arrays[c], by, 1, FALSE);
        for (JDIMENSION bx = 0; bx < comp->width_in_blocks; ++bx)
          all.insert(all.end(), rows[0][bx], rows[0][bx] + 64);
      }
      result.coefficients.push_back(std::move(all));
      result.blocksWide.push_back(comp->width_in_blocks);
      result.blocksHigh.push_back(comp->height_in_blocks);
    }
    jpeg_finish_decompress(&cinfo);
  } else {
    cinfo.out_color_space = cinfo.num_components == 1 ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_start_decompress(&cinfo);
    const size_t rowBytes = size_t(cinfo.output_width) * cinfo.output_components;
    result.pixels.resize(rowBytes * cinfo.output_height);
    while (cinfo.output_scanline < cinfo.output_height) {
      JSAMPROW row = result.pixels.data() + rowBytes * cinfo.output_scanline;
      jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
  }
  jpeg_destroy_decompress(&cinfo);
  result.ok = true;
  return result;
}

double Psnr(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  if (a.size() != b.size() || a.empty()) return 0;
  double sum = 0;
  for (size_t i = 0; i < a.size(); ++i) {
    double d = double(a[i]) - double(b[i]);
    sum += d * d;
  }
  if (sum == 0) return 99;
  double mse = sum / a.size();
  return 10 * std::log10(255.0 * 255.0 / mse);
}

std::vector<uint8_t> GreyOf(const Bitmap& image) {
  std::vector<uint8_t> grey(size_t(image.width) * image.height);
  for (size_t i = 0; i < grey.size(); ++i) grey[i] = image.rgb[i * 3];
  return grey;
}

}  // namespace jpegtest

namespace jpegtest {

void ReferenceDct(const uint8_t* s, int32_t* out) {
  const int64_t c1 = 2446, c2 = 3196, c3 = 4433, c4 = 6270, c5 = 7373, c6 = 9633, c7 = 12299, c8 = 15137,
                c9 = 16069, c10 = 16819, c11 = 20995, c12 = 25172;
  int64_t w[64];
  for (int i = 0; i < 64; ++i) w[i] = s[i] - 128;
  for (int pass = 0; pass < 2; ++pass) {
    for (int line = 0; line < 8; ++line) {
      int64_t* d[8];
      for (int k = 0; k < 8; ++k) d[k] = pass == 0 ? &w[line * 8 + k] : &w[k * 8 + line];
      int64_t t0 = *d[0] + *d[7], t7 = *d[0] - *d[7], t1 = *d[1] + *d[6], t6 = *d[1] - *d[6];
      int64_t t2 = *d[2] + *d[5], t5 = *d[2] - *d[5], t3 = *d[3] + *d[4], t4 = *d[3] - *d[4];
      int64_t t10 = t0 + t3, t13 = t0 - t3, t11 = t1 + t2, t12 = t1 - t2;
      int sh = pass == 0 ? 11 : 15;
      int64_t rnd = int64_t{1} << (sh - 1);
      int64_t o[8];
      o[0] = pass == 0 ? (t10 + t11) * 4 : (t10 + t11 + 2) >> 2;
      o[4] = pass == 0 ? (t10 - t11) * 4 : (t10 - t11 + 2) >> 2;
      int64_t z1 = (t12 + t13) * c3;
      o[2] = (z1 + t13 * c4 + rnd) >> sh;
      o[6] = (z1 - t12 * c8 + rnd) >> sh;
      z1 = t4 + t7;
      int64_t z2 = t5 + t6, z3 = t4 + t6, z4 = t5 + t7, z5 = (z3 + z4) * c6;
      t4 *= c1, t5 *= c10, t6 *= c12, t7 *= c7;
      z1 *= -c5, z2 *= -c11, z3 = z3 * -c9 + z5, z4 = z4 * -c2 + z5;
      o[7] = (t4 + z1 + z3 + rnd) >> sh;
      o[5] = (t5 + z2 + z4 + rnd) >> sh;
      o[3] = (t6 + z2 + z3 + rnd) >> sh;
      o[1] = (t7 + z1 + z4 + rnd) >> sh;
      for (int k = 0; k < 8; ++k) *d[k] = o[k];
    }
  }
  for (int i = 0; i < 64; ++i) out[i] = static_cast<int32_t>(w[i]);
}

std::vector<std::vector<int16_t>> ReferenceCoefficients(const Bitmap& image, uint8_t sampling,
                                                        const std::vector<std::vector<uint16_t>>& tables,
                                                        std::vector<uint32_t>* blocksWide) {
  const bool grey = image.bitsPerPixel == 8;
  const int mcuW = grey || sampling == 2 ? 8 : 16, mcuH = grey || sampling != 0 ? 8 : 16;
  const uint32_t W = (image.width + mcuW - 1) / mcuW * mcuW, H = (image.height + mcuH - 1) / mcuH * mcuH;
  // Full-resolution planes, padded by repeating the last column and row.
  std::vector<std::vector<int>> planes(grey ? 1 : 3, std::vector<int>(size_t(W) * H));
  for (uint32_t y = 0; y < H; ++y) {
    for (uint32_t x = 0; x < W; ++x) {
      uint32_t sx = std::min(x, image.width - 1), sy = std::min(y, image.height - 1);
      const uint8_t* p = image.rgb.data() + (size_t(sy) * image.width + sx) * 3;
      if (grey) {
        planes[0][size_t(y) * W + x] = p[0];
        continue;
      }
      int r = p[0], g = p[1], b = p[2];
      int Y = (77 * r + 150 * g + 29 * b + 128) >> 8;
      int Cb = ((-43 * r - 85 * g + 128 * b + 128) >> 8) + 128;
      int Cr = ((128 * r - 107 * g - 21 * b + 128) >> 8) + 128;
      planes[0][size_t(y) * W + x] = std::min(Y, 255);
      planes[1][size_t(y) * W + x] = std::clamp(Cb, 0, 255);
      planes[2][size_t(y) * W + x] = std::clamp(Cr, 0, 255);
    }
  }
  std::vector<std::vector<int16_t>> result;
  blocksWide->clear();
  for (size_t c = 0; c < planes.size(); ++c) {
    const int fx = c == 0 ? 1 : mcuW / 8, fy = c == 0 ? 1 : mcuH / 8;  // chroma averaging factors
    const uint32_t pw = W / fx, ph = H / fy;
    std::vector<uint8_t> plane(size_t(pw) * ph);
    for (uint32_t y = 0; y < ph; ++y) {
      for (uint32_t x = 0; x < pw; ++x) {
        int sum = 0;
        for (int j = 0; j < fy; ++j) {
          for (int i = 0; i < fx; ++i) sum += planes[c][size_t(y * fy + j) * W + x * fx + i];
        }
        plane[size_t(y) * pw + x] = static_cast<uint8_t>(sum / (fx * fy));
      }
    }
    const std::vector<uint16_t>& q = tables[c == 0 ? 0 : 1];
    std::vector<int16_t> blocks;
    for (uint32_t by = 0; by < ph / 8; ++by) {
      for (uint32_t bx = 0; bx < pw / 8; ++bx) {
        uint8_t samples[64];
        for (int i = 0; i < 64; ++i) samples[i] = plane[size_t(by * 8 + i / 8) * pw + bx * 8 + i % 8];
        int32_t coef[64];
        ReferenceDct(samples, coef);
        for (int i = 0; i < 64; ++i) {
          int d = 8 * q[i];
          int a = std::abs(coef[i]);
          int v = (a + d / 2) / d;
          blocks.push_back(static_cast<int16_t>(coef[i] < 0 ? -v : v));
        }
      }
    }
    result.push_back(std::move(blocks));
    blocksWide->push_back(pw / 8);
  }
  return result;
}

}  // namespace jpegtest
