// The parameter record of ZEDQ_JPG's export Jpeg_EncodeStart, shared byte for byte with the
// rendering core, which fills it for every image it sends as JPEG.
#pragma once

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
struct JpegEncodeParams {
  const void* pixels;     // first byte of the pixel buffer; rows bottom-up, each padded to 4 bytes
  uint32_t inputBytes;    // bytes readable from pixels
  uint8_t reserved12[4];  // alignment of the next pointer
  void* output;           // mode 1: the stream buffer (mode 0: null)
  uint32_t outputSize;    // mode 0: bytes needed; mode 1: capacity in, bytes written out
  uint32_t width;         // pixels per row, 1 to 65535
  uint32_t height;        // rows, 1 to 65535
  uint32_t stride;        // the caller's row length; not read (the pitch is computed)
  uint16_t bitsPerPixel;  // 8, 16, 24 or 32
  uint8_t quality;        // 1 to 100
  uint8_t sampling;       // 0 = 2x2, 1 = 2x1, 2 = none (colour only)
  uint8_t pixelOrder;     // 1 = blue first; any other value = red first (colour only)
  uint8_t reserved45[3];
};
#pragma pack(pop)

static_assert(sizeof(JpegEncodeParams) == 48);
static_assert(offsetof(JpegEncodeParams, pixels) == 0);
static_assert(offsetof(JpegEncodeParams, inputBytes) == 8);
static_assert(offsetof(JpegEncodeParams, output) == 16);
static_assert(offsetof(JpegEncodeParams, outputSize) == 24);
static_assert(offsetof(JpegEncodeParams, width) == 28);
static_assert(offsetof(JpegEncodeParams, height) == 32);
static_assert(offsetof(JpegEncodeParams, stride) == 36);
static_assert(offsetof(JpegEncodeParams, bitsPerPixel) == 40);
static_assert(offsetof(JpegEncodeParams, quality) == 42);
static_assert(offsetof(JpegEncodeParams, sampling) == 43);
static_assert(offsetof(JpegEncodeParams, pixelOrder) == 44);

// Modes of Jpeg_EncodeStart.
constexpr uint8_t JPEG_MODE_MEASURE = 0;  // store the stream's size in outputSize
constexpr uint8_t JPEG_MODE_ENCODE = 1;   // write the stream into output

// Status word: 0 on success; otherwise JPEG_STATUS_BASE ORed with the codes below.
constexpr uint16_t JPEG_STATUS_BASE = 0x2000;
constexpr uint16_t JPEG_ERR_SIZE = 0x30;    // width or height 0, or 65536 or more
constexpr uint16_t JPEG_ERR_PARAM = 0xF00;  // quality, sampling or mode out of range
constexpr uint16_t JPEG_ERR_DEPTH = 0x1A0;  // bits per pixel not 8, 16, 24 or 32
constexpr uint16_t JPEG_ERR_BOUNDS = 0x05;  // pixel read past inputBytes or output past capacity
constexpr uint16_t JPEG_STAGE_APP0 = 0x90;
constexpr uint16_t JPEG_STAGE_DHT = 0x40;
constexpr uint16_t JPEG_STAGE_DQT = 0x50;
constexpr uint16_t JPEG_STAGE_SOF0 = 0x70;
constexpr uint16_t JPEG_STAGE_SCAN = 0x80;

// The export, bound by name: typedef for GetProcAddress users.
typedef uint16_t (*PFN_Jpeg_EncodeStart)(JpegEncodeParams* params, uint8_t mode);
