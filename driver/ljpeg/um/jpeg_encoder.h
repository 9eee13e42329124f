// The encoder core of ZEDQ_JPG: one call of Jpeg_EncodeStart builds a JpegEncoder in its own
// frame, runs one pass (measure into a counting sink, or encode into the caller's buffer) and
// keeps nothing afterwards.
#pragma once

#include <cstdint>

#include "byte_stream.h"
#include "jpeg_params.h"

namespace ljpeg {

struct JpegEncoder;
struct JpegComponent;

// Fills the MCU sample buffer for MCU number `mcusDone` of the encoder.
using FetchFn = bool (*)(JpegEncoder* e, uint8_t* mcu);
// Arranges the colour planes of one MCU into the blocks of the MCU sample buffer.
using SubsampleFn = void (*)(uint8_t* mcu, const uint8_t* y, const uint8_t* cb, const uint8_t* cr);
// Codes one quantised block (natural order) of a component.
using EncodeBlockFn = bool (*)(JpegEncoder* e, JpegComponent* c, const int16_t* block);

// Huffman codes indexed directly by symbol value; size 0 marks a symbol outside the table.
struct HuffmanCodeTable {
  uint8_t th;
  uint8_t size[256];
  uint16_t code[256];
};

// One quantisation table: divisors (8 x the written value) in natural order, and the helpers the
// block quantiser divides with.
struct QuantTable {
  uint8_t pq;
  uint8_t tq;
  uint16_t divisor[64];
  float reciprocal[64];  // 1 / divisor
  float bias[64];        // divisor / 2 + 0.5
};

struct JpegComponent {
  uint8_t id;
  uint8_t h;
  uint8_t v;
  int16_t dcPredictor;
  const HuffmanCodeTable* dcTable;
  const HuffmanCodeTable* acTable;
  const QuantTable* quantTable;
};

constexpr uint8_t PASS_MEASURE = 0;
constexpr uint8_t PASS_ENCODE = 1;

struct JpegEncoder {
  uint8_t componentCount;
  uint16_t frameHeight;
  uint16_t frameWidth;
  uint32_t sourceWidth;
  uint32_t sourceHeight;
  uint32_t inputBase;
  uint8_t quality;
  uint8_t passKind;
  uint8_t mcuWidth;
  uint8_t mcuHeight;
  uint16_t mcusPerRow;
  uint32_t mcuCount;
  uint32_t mcusDone;
  JpegComponent components[3];
  uint32_t rowPitch;
  ByteStream* input;
  ByteStream* output;
  FetchFn fetch;
  SubsampleFn subsample;
  EncodeBlockFn encodeBlock;
  uint16_t* status;
};

// ---- the call (encode_start.cpp) ----

// Everything the export does: validation, then the pass the mode asks for. 0 or the status word.
uint16_t EncodeJpegImage(JpegEncodeParams* params, uint8_t mode);
bool ValidateEncodeParams(const JpegEncodeParams* params, uint16_t* status, FetchFn* fetch);
uint32_t RunSizePass(const JpegEncodeParams* params, FetchFn fetch, uint16_t* status);
uint32_t RunEncodePass(const JpegEncodeParams* params, FetchFn fetch, uint16_t* status);
bool SetupEncoder(JpegEncoder* e, const JpegEncodeParams* params, FetchFn fetch, ByteStream* input,
                  ByteStream* output, uint8_t passKind, uint16_t* status);
// Row pitch of the pixel buffer: rows padded to a multiple of four bytes.
uint32_t RowPitch(uint32_t width, uint32_t bitsPerPixel);

// ---- pixel fetch (pixel_fetch.cpp) ----

bool FetchGray8(JpegEncoder* e, uint8_t* mcu);
bool FetchRgb16(JpegEncoder* e, uint8_t* mcu);
bool FetchBgr16(JpegEncoder* e, uint8_t* mcu);
bool FetchRgb24(JpegEncoder* e, uint8_t* mcu);
bool FetchBgr24(JpegEncoder* e, uint8_t* mcu);
bool FetchRgb32(JpegEncoder* e, uint8_t* mcu);
bool FetchBgr32(JpegEncoder* e, uint8_t* mcu);
void Subsample2x2(uint8_t* mcu, const uint8_t* y, const uint8_t* cb, const uint8_t* cr);
void Subsample2x1(uint8_t* mcu, const uint8_t* y, const uint8_t* cb, const uint8_t* cr);
void Subsample1x1(uint8_t* mcu, const uint8_t* y, const uint8_t* cb, const uint8_t* cr);
// JFIF YCbCr of one pixel in 8-bit fixed point.
void RgbToYcc(int r, int g, int b, uint8_t* y, uint8_t* cb, uint8_t* cr);

// ---- transform and quantisation (dct_quant.cpp) ----

// Natural index of zig-zag position k.
inline constexpr uint8_t kZigZag[64] = {0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,
                                        12, 19, 26, 33, 40, 48, 41, 34, 27, 20, 13, 6,  7,  14, 21, 28,
                                        35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23, 30, 37, 44, 51,
                                        58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63};
extern const uint8_t kQuantBase[2][65];  // Pq/Tq byte and the 64 values of the two base tables
void ForwardDct8x8(const uint8_t* samples, int32_t* coefficients);
void QuantizeBlock(const QuantTable* table, const int32_t* coefficients, int16_t* quantised);
// ForwardDct8x8 and QuantizeBlock in one, the coefficients never leaving the registers.
void TransformBlock(const uint8_t* samples, const QuantTable* table, int16_t* quantised);
// Table value for a base value at a quality (1..100).
uint16_t ScaleQuantValue(uint32_t base, uint32_t quality);
// Divisors and division helpers of a table from its 64 values (natural order).
void SetQuantValues(QuantTable* table, const uint8_t* values);
bool WriteQuantTables(JpegEncoder* e, QuantTable* tables);

// ---- entropy coding and stream layout (entropy.cpp) ----

extern const uint8_t kHuffmanTableData[416];
bool WriteJpegStream(JpegEncoder* e);
bool WriteJfifHeader(JpegEncoder* e);
bool WriteHuffmanTables(JpegEncoder* e, HuffmanCodeTable* tables);
bool WriteFrameHeader(JpegEncoder* e);
bool WriteScan(JpegEncoder* e);
bool EncodeBlock(JpegEncoder* e, JpegComponent* c, const int16_t* block);
// Annex C of the baseline process: BITS/HUFFVAL to codes by symbol. `bits` are the 16 counts.
void BuildHuffmanCodeTable(const uint8_t* bits, const uint8_t* values, HuffmanCodeTable* table);

}  // namespace ljpeg
