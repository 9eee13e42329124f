// Test support for the JPEG encoder: natural-looking test images, encoding through the two-pass
// calling order of the rendering core, and decoding with the independent libjpeg-turbo library.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "jpeg_params.h"

namespace jpegtest {

// An image in the caller's layout: bottom-up rows padded to four bytes.
struct Bitmap {
  uint32_t width = 0;
  uint32_t height = 0;
  uint16_t bitsPerPixel = 24;
  uint8_t pixelOrder = 0;  // 1 = blue first
  std::vector<uint8_t> bytes;
  // The RGB value of every pixel, top row first, as the caller meant it.
  std::vector<uint8_t> rgb;
};

uint32_t Pitch(uint32_t width, uint32_t bitsPerPixel);

// A deterministic natural-looking scene: smooth gradients, soft shapes, edges, a little texture.
// For 8 bits per pixel the luminance of that scene; 16-bit pixels keep 5 bits per channel.
Bitmap MakeScene(uint32_t width, uint32_t height, uint16_t bitsPerPixel, uint8_t pixelOrder,
                 uint32_t seed = 1);
// Every pixel the same colour.
Bitmap MakeFlat(uint32_t width, uint32_t height, uint16_t bitsPerPixel, uint8_t r, uint8_t g, uint8_t b,
                uint8_t pixelOrder = 0);

JpegEncodeParams ParamsFor(const Bitmap& image, uint8_t quality, uint8_t sampling);

using EncodeFn = uint16_t (*)(JpegEncodeParams*, uint8_t);

// The rendering core's order: mode 0 for the size, a buffer of exactly that size, mode 1.
// Fails the current test when either call fails or the two counts differ.
std::vector<uint8_t> EncodeTwoPass(EncodeFn encode, const Bitmap& image, uint8_t quality, uint8_t sampling);

struct Decoded {
  bool ok = false;
  std::string error;
  uint32_t width = 0, height = 0;
  int components = 0;
  int colorSpace = 0;  // J_COLOR_SPACE of the stream
  int hSamp[3] = {}, vSamp[3] = {};
  int quantTable[3] = {};
  std::vector<uint8_t> pixels;  // top row first; RGB or grey
  // Quantised coefficients in natural order, per component, blocks row by row; and the tables.
  std::vector<std::vector<int16_t>> coefficients;
  std::vector<uint32_t> blocksWide, blocksHigh;
  std::vector<std::vector<uint16_t>> quantValues;  // natural order, per table in use
};

// Decodes to pixels (and, with coefficients = true, reads the quantised coefficients instead).
Decoded Decode(const std::vector<uint8_t>& stream, bool coefficients = false);

double Psnr(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b);

// Luminance of the RGB reference (for grey images).
std::vector<uint8_t> GreyOf(const Bitmap& image);

}  // namespace jpegtest

namespace jpegtest {

// The integer transform, one row and one column at a time (a cross-check of the encoder's).
void ReferenceDct(const uint8_t* samples, int32_t* out);

// The quantised coefficients the encoder must produce for an image, computed independently of
// the encoder: JFIF conversion per pixel, edge replication to whole MCUs, truncating chroma
// averages, the integer transform and division with rounding by `tables` (table values in
// natural order, luminance then chrominance). Per component, blocks row by row over the padded
// plane; `blocksWide` receives each component's blocks per row.
std::vector<std::vector<int16_t>> ReferenceCoefficients(const Bitmap& image, uint8_t sampling,
                                                        const std::vector<std::vector<uint16_t>>& tables,
                                                        std::vector<uint32_t>* blocksWide);

}  // namespace jpegtest
