// The encoder's building blocks: colour conversion, edge replication, subsampling, the forward
// DCT, quantisation, the scaled tables and the Huffman code tables.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "jpeg_encoder.h"
#include "jpeg_test_support.h"

using namespace ljpeg;

TEST(ColourConversion, PrimariesAndGreysGiveTheJfifValues) {
  struct Case {
    int r, g, b;
    int y, cb, cr;
  } cases[] = {
      {255, 0, 0, 77, 85, 255},       {0, 255, 0, 149, 43, 21}, {0, 0, 255, 29, 255, 107},
      {255, 255, 255, 255, 128, 128}, {0, 0, 0, 0, 128, 128},   {248, 248, 248, 248, 128, 128},
      {128, 128, 128, 128, 128, 128},
  };
  for (const Case& c : cases) {
    uint8_t y, cb, cr;
    RgbToYcc(c.r, c.g, c.b, &y, &cb, &cr);
    EXPECT_EQ(y, c.y) << c.r << "," << c.g << "," << c.b;
    EXPECT_EQ(cb, c.cb) << c.r << "," << c.g << "," << c.b;
    EXPECT_EQ(cr, c.cr) << c.r << "," << c.g << "," << c.b;
  }
}

namespace {

// Runs one fetch over a prepared encoder and returns the MCU sample buffer.
struct FetchRig {
  JpegEncoder e{};
  ByteStream input{};
  uint16_t status = 0x2000;
  std::vector<uint8_t> mcu = std::vector<uint8_t>(384, 0);

  FetchRig(const jpegtest::Bitmap& image, uint8_t sampling) {
    InitMemoryStream(&input, static_cast<uint32_t>(image.bytes.size()),
                     const_cast<uint8_t*>(image.bytes.data()), &status);
    e.input = &input;
    e.status = &status;
    e.sourceWidth = image.width;
    e.sourceHeight = image.height;
    e.rowPitch = jpegtest::Pitch(image.width, image.bitsPerPixel);
    e.mcuWidth = image.bitsPerPixel == 8 || sampling == 2 ? 8 : 16;
    e.mcuHeight = image.bitsPerPixel == 8 || sampling != 0 ? 8 : 16;
    e.subsample = sampling == 0 ? Subsample2x2 : sampling == 1 ? Subsample2x1 : Subsample1x1;
    e.mcusPerRow = static_cast<uint16_t>((image.width + e.mcuWidth - 1) / e.mcuWidth);
  }
  bool Run(FetchFn fetch, uint32_t index) {
    e.mcusDone = index;
    return fetch(&e, mcu.data());
  }
};

}  // namespace

TEST(PixelFetch, EveryDepthAndOrderReadsTheSameColours) {
  // Red at the top-left, blue at the bottom-right: the fetch must find them where the caller
  // meant them, whatever the layout.
  struct Case {
    uint16_t bpp;
    uint8_t order;
    FetchFn fetch;
  } cases[] = {{16, 0, FetchRgb16}, {16, 1, FetchBgr16}, {24, 0, FetchRgb24}, {24, 1, FetchBgr24},
               {24, 2, FetchRgb24}, {32, 0, FetchRgb32}, {32, 1, FetchBgr32}};
  for (const Case& c : cases) {
    jpegtest::Bitmap image = jpegtest::MakeFlat(8, 8, c.bpp, 0, 0, 0, c.order);
    // Recolour two pixels by building a two-colour image from scratch.
    jpegtest::Bitmap red = jpegtest::MakeFlat(1, 1, c.bpp, 255, 0, 0, c.order);
    jpegtest::Bitmap blue = jpegtest::MakeFlat(1, 1, c.bpp, 0, 0, 255, c.order);
    const uint32_t bytes = c.bpp / 8, pitch = jpegtest::Pitch(8, c.bpp);
    std::memcpy(image.bytes.data() + 7 * pitch, red.bytes.data(), bytes);   // top row, column 0
    std::memcpy(image.bytes.data() + 7 * bytes, blue.bytes.data(), bytes);  // bottom row, column 7
    FetchRig rig(image, 2);
    ASSERT_TRUE(rig.Run(c.fetch, 0)) << c.bpp << "/" << int(c.order);
    const uint8_t* y = rig.mcu.data();
    const uint8_t* cr = rig.mcu.data() + 128;
    const uint8_t* cb = rig.mcu.data() + 64;
    // 5-bit channels widen to 248: Y 75 and a chroma of 252 instead of 77 and 255.
    EXPECT_EQ(y[0], c.bpp == 16 ? 75 : 77) << c.bpp << "/" << int(c.order);
    EXPECT_EQ(cr[0], c.bpp == 16 ? 252 : 255) << c.bpp << "/" << int(c.order);
    EXPECT_EQ(cb[63], c.bpp == 16 ? 252 : 255) << c.bpp << "/" << int(c.order);
    EXPECT_EQ(y[1], 0);
  }
}

TEST(PixelFetch, ReplicatesTheLastColumnAndRowOfA17By17Image) {
  jpegtest::Bitmap image = jpegtest::MakeScene(17, 17, 24, 0);
  FetchRig rig(image, 2);  // 8x8 MCUs without averaging: the planes arrive unchanged
  rig.e.mcusPerRow = 3;
  // MCU 8 is the bottom-right one: only pixel (16, 16) is real.
  ASSERT_TRUE(rig.Run(FetchRgb24, 8));
  uint8_t y, cb, cr;
  const uint8_t* p = image.rgb.data() + (16 * 17 + 16) * 3;
  RgbToYcc(p[0], p[1], p[2], &y, &cb, &cr);
  for (int i = 0; i < 64; ++i) {
    ASSERT_EQ(rig.mcu[i], y) << i;
    ASSERT_EQ(rig.mcu[64 + i], cb) << i;
    ASSERT_EQ(rig.mcu[128 + i], cr) << i;
  }
  // MCU 2 is the top-right one: column 16 repeats across, rows 0..7 are real.
  ASSERT_TRUE(rig.Run(FetchRgb24, 2));
  for (int row = 0; row < 8; ++row) {
    const uint8_t* q = image.rgb.data() + (row * 17 + 16) * 3;
    RgbToYcc(q[0], q[1], q[2], &y, &cb, &cr);
    for (int col = 0; col < 8; ++col) ASSERT_EQ(rig.mcu[row * 8 + col], y) << row << "," << col;
  }
}

TEST(PixelFetch, GreyReplicatesAndNeverReadsRowPadding) {
  // 5 x 3 grey image: pitch 8, three bytes of padding that must not show up anywhere.
  jpegtest::Bitmap image = jpegtest::MakeScene(5, 3, 8, 0);
  FetchRig rig(image, 0);
  ASSERT_TRUE(rig.Run(FetchGray8, 0));
  for (int row = 0; row < 8; ++row) {
    int srcRow = row < 3 ? row : 2;
    for (int col = 0; col < 8; ++col) {
      int srcCol = col < 5 ? col : 4;
      ASSERT_EQ(rig.mcu[row * 8 + col], image.rgb[(srcRow * 5 + srcCol) * 3]) << row << "," << col;
    }
  }
}

TEST(Subsampling, AveragesTruncate) {
  uint8_t y[256], cb[256], cr[256], mcu[384];
  std::memset(y, 0, sizeof y);
  std::memset(cb, 255, sizeof cb);
  std::memset(cr, 0, sizeof cr);
  cb[17] = 254;  // the 2x2 group of block sample (0, 0): 255, 255, 255, 254
  cr[0] = 1;     // 1, 0, 0, 0
  cr[2] = 3;     // 2x1 pair (3, 0) -> 1
  Subsample2x2(mcu, y, cb, cr);
  EXPECT_EQ(mcu[256], 254);
  EXPECT_EQ(mcu[257], 255);
  EXPECT_EQ(mcu[320], 0);
  Subsample2x1(mcu, y, cb, cr);
  EXPECT_EQ(mcu[128], 255);
  EXPECT_EQ(mcu[192], 0);
  EXPECT_EQ(mcu[193], 1);
}

TEST(Subsampling, BlocksComeInCodingOrder) {
  uint8_t y[256], cb[256], cr[256], mcu[384];
  for (int i = 0; i < 256; ++i) {
    y[i] = static_cast<uint8_t>(i);
    cb[i] = 10;
    cr[i] = 20;
  }
  Subsample2x2(mcu, y, cb, cr);
  EXPECT_EQ(mcu[0], 0);                   // Y top-left starts at plane (0, 0)
  EXPECT_EQ(mcu[64], 8);                  // Y top-right at (8, 0)
  EXPECT_EQ(mcu[128], 128);               // Y bottom-left at (0, 8)
  EXPECT_EQ(mcu[192 + 9], 136 + 16 + 1);  // Y bottom-right, sample (1, 1)
  EXPECT_EQ(mcu[256], 10);
  EXPECT_EQ(mcu[320], 20);
}

TEST(ForwardDct, MatchesTheRowColumnTransformAndTheExactDct) {
  std::mt19937 rng(7);
  std::vector<std::vector<uint8_t>> blocks;
  blocks.push_back(std::vector<uint8_t>(64, 0));
  blocks.push_back(std::vector<uint8_t>(64, 255));
  std::vector<uint8_t> checker(64);
  for (int i = 0; i < 64; ++i) checker[i] = ((i / 8 + i % 8) & 1) ? 255 : 0;
  blocks.push_back(checker);
  for (int n = 0; n < 2000; ++n) {
    std::vector<uint8_t> b(64);
    for (auto& v : b) v = static_cast<uint8_t>(rng() & 0xFF);
    blocks.push_back(b);
  }
  double worst = 0;
  for (const auto& b : blocks) {
    int32_t got[64], want[64];
    ForwardDct8x8(b.data(), got);
    jpegtest::ReferenceDct(b.data(), want);
    ASSERT_EQ(0, std::memcmp(got, want, sizeof got));
    // Eight times the DCT of the baseline process, up to the integer rounding.
    for (int u = 0; u < 8; ++u) {
      for (int v = 0; v < 8; ++v) {
        double sum = 0;
        for (int y = 0; y < 8; ++y) {
          for (int x = 0; x < 8; ++x) {
            sum += (b[y * 8 + x] - 128.0) * std::cos((2 * x + 1) * v * M_PI / 16) *
                   std::cos((2 * y + 1) * u * M_PI / 16);
          }
        }
        double cu = u ? 1 : M_SQRT1_2, cv = v ? 1 : M_SQRT1_2;
        double exact = 8 * 0.25 * cu * cv * sum;
        worst = std::max(worst, std::fabs(exact - got[u * 8 + v]));
      }
    }
  }
  EXPECT_LT(worst, 8.0);  // less than one unit of the baseline scale
}

TEST(ForwardDct, AFlatBlockHasOnlyADcCoefficient) {
  for (int s : {0, 37, 128, 200, 255}) {
    std::vector<uint8_t> b(64, static_cast<uint8_t>(s));
    int32_t c[64];
    ForwardDct8x8(b.data(), c);
    EXPECT_EQ(c[0], 64 * (s - 128));
    for (int i = 1; i < 64; ++i) ASSERT_EQ(c[i], 0) << s << " at " << i;
  }
}

TEST(Quantisation, RoundsHalvesAwayFromZeroForEveryDivisorAndCoefficient) {
  // Exhaustive over the whole range the transform can produce.
  QuantTable t{};
  for (uint32_t v = 1; v <= 255; ++v) {
    std::vector<uint8_t> values(64, static_cast<uint8_t>(v));
    SetQuantValues(&t, values.data());
    const int32_t d = 8 * v;
    for (int32_t base = -16384; base < 16384; base += 64) {
      int32_t c[64];
      int16_t q[64];
      for (int i = 0; i < 64; ++i) c[i] = base + i;
      QuantizeBlock(&t, c, q);
      for (int i = 0; i < 64; ++i) {
        int32_t a = c[i] < 0 ? -c[i] : c[i];
        int32_t want = (a + d / 2) / d;
        if (c[i] < 0) want = -want;
        ASSERT_EQ(q[i], want) << "c=" << c[i] << " D=" << d;
      }
    }
  }
  // The cases named for the quantiser: half a divisor rounds away from zero.
  std::vector<uint8_t> ones(64, 1);
  SetQuantValues(&t, ones.data());
  int32_t c[64] = {4, -4, 3, -3, 12, -12};
  int16_t q[64];
  QuantizeBlock(&t, c, q);
  EXPECT_EQ(q[0], 1);
  EXPECT_EQ(q[1], -1);
  EXPECT_EQ(q[2], 0);
  EXPECT_EQ(q[3], 0);
  EXPECT_EQ(q[4], 2);
  EXPECT_EQ(q[5], -2);
}

TEST(QuantTables, QualityScalingOfTheBaseTables) {
  struct Case {
    uint32_t quality, base, value;
  } cases[] = {
      {50, 16, 16}, {50, 99, 99},   {100, 16, 1},  {100, 121, 1}, {1, 10, 255},
      {1, 99, 255}, {75, 16, 8},    {75, 99, 50},  {10, 16, 80},  {10, 99, 255},
      {10, 10, 50}, {49, 100, 102}, {51, 100, 98}, {99, 11, 1},   {99, 99, 2},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ScaleQuantValue(c.base, c.quality), c.value) << c.quality << "/" << c.base;
}

TEST(HuffmanTables, CodesOfTheExampleTables) {
  HuffmanCodeTable lumDc, lumAc;
  BuildHuffmanCodeTable(kHuffmanTableData + 1, kHuffmanTableData + 17, &lumDc);
  BuildHuffmanCodeTable(kHuffmanTableData + 30, kHuffmanTableData + 46, &lumAc);
  struct Case {
    const HuffmanCodeTable* table;
    int symbol, size, code;
  } cases[] = {
      {&lumDc, 0, 2, 0b00},       {&lumDc, 1, 3, 0b010},        {&lumDc, 5, 3, 0b110},
      {&lumDc, 6, 4, 0b1110},     {&lumDc, 11, 9, 0b111111110}, {&lumAc, 0x00, 4, 0b1010},
      {&lumAc, 0x01, 2, 0b00},    {&lumAc, 0x02, 2, 0b01},      {&lumAc, 0xF0, 11, 0b11111111001},
      {&lumAc, 0xFA, 16, 0xFFFE}, {&lumAc, 0x11, 4, 0b1100},    {&lumAc, 0x0B, 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.table->size[c.symbol], c.size) << std::hex << c.symbol;
    EXPECT_EQ(c.table->code[c.symbol], c.code) << std::hex << c.symbol;
  }
  // Every table of the block holds 162 AC or 12 DC symbols and the four fill 416 bytes.
  int at = 0, tables = 0;
  const int expect[] = {12, 162, 12, 162};
  while (at < 416) {
    int count = 0;
    for (int i = 1; i <= 16; ++i) count += kHuffmanTableData[at + i];
    EXPECT_EQ(count, expect[tables]);
    at += 17 + count;
    ++tables;
  }
  EXPECT_EQ(at, 416);
  EXPECT_EQ(tables, 4);
}

namespace {

// Codes single blocks with the luminance tables into a memory stream and returns the bytes after
// flushing.
struct BlockCoderRig {
  uint16_t status = 0x2000;
  ByteStream sink{}, out{};
  JpegEncoder e{};
  HuffmanCodeTable tables[4];
  std::vector<uint8_t> buffer = std::vector<uint8_t>(1024, 0);

  BlockCoderRig() {
    InitCountingSink(&sink, &status);
    e.componentCount = 1;
    e.output = &sink;
    e.status = &status;
    WriteHuffmanTables(&e, tables);
    InitMemoryStream(&out, uint32_t(buffer.size()), buffer.data(), &status);
    e.output = &out;
    e.passKind = PASS_ENCODE;
  }
  std::vector<uint8_t> Code(const int16_t* block) {
    out.position = 0;
    e.components[0].dcPredictor = 0;
    EXPECT_TRUE(EncodeBlock(&e, &e.components[0], block));
    EXPECT_TRUE(out.FlushBits(&out));
    return std::vector<uint8_t>(buffer.begin(), buffer.begin() + out.position);
  }
};

// Bits as written: codes of the given symbols (with their extra bits) padded with 1-bits.
std::vector<uint8_t> Expected(const HuffmanCodeTable& dc, const HuffmanCodeTable& ac,
                              const std::vector<std::pair<int, std::string>>& acSymbols) {
  std::string bits;
  auto code = [&](const HuffmanCodeTable& t, int symbol) {
    for (int i = t.size[symbol] - 1; i >= 0; --i) bits += (t.code[symbol] >> i & 1) ? '1' : '0';
  };
  code(dc, 0);
  for (const auto& [symbol, extra] : acSymbols) {
    code(ac, symbol);
    bits += extra;
  }
  while (bits.size() % 8) bits += '1';
  std::vector<uint8_t> bytes;
  for (size_t i = 0; i < bits.size(); i += 8) {
    uint8_t b = static_cast<uint8_t>(std::stoi(bits.substr(i, 8), nullptr, 2));
    bytes.push_back(b);
    if (b == 0xFF) bytes.push_back(0x00);
  }
  return bytes;
}

}  // namespace

TEST(BlockCoder, ZeroRunsAndEndOfBlock) {
  BlockCoderRig rig;
  const HuffmanCodeTable& dc = rig.tables[0];
  const HuffmanCodeTable& ac = rig.tables[1];
  struct Case {
    int position, value;
    std::vector<std::pair<int, std::string>> symbols;
  } cases[] = {
      {17, 1, {{0xF0, ""}, {0x01, "1"}, {0x00, ""}}},               // run 16: ZRL, run 0
      {21, 1, {{0xF0, ""}, {0x41, "1"}, {0x00, ""}}},               // run 20: ZRL, run 4
      {33, 1, {{0xF0, ""}, {0xF0, ""}, {0x01, "1"}, {0x00, ""}}},   // run 32: ZRL twice
      {63, -1, {{0xF0, ""}, {0xF0, ""}, {0xF0, ""}, {0xE1, "0"}}},  // last position: no EOB
      {1, -3, {{0x02, "00"}, {0x00, ""}}},                          // -3: SSSS 2, bits 00
      {0, 0, {{0x00, ""}}},                                         // all zero: EOB only
  };
  for (const auto& c : cases) {
    int16_t block[64] = {};
    if (c.position > 0) block[kZigZag[c.position]] = static_cast<int16_t>(c.value);
    EXPECT_EQ(rig.Code(block), Expected(dc, ac, c.symbols)) << "position " << c.position;
  }
  // The size pass counts exactly what the encode pass writes.
  int16_t busy[64];
  for (int i = 0; i < 64; ++i) busy[i] = static_cast<int16_t>((i * 37 % 11) - 5);
  std::vector<uint8_t> written = rig.Code(busy);
  ByteStream sink;
  InitCountingSink(&sink, &rig.status);
  rig.e.output = &sink;
  rig.e.passKind = PASS_MEASURE;
  rig.e.components[0].dcPredictor = 0;
  ASSERT_TRUE(EncodeBlock(&rig.e, &rig.e.components[0], busy));
  ASSERT_TRUE(sink.FlushBits(&sink));
  EXPECT_EQ(sink.size, written.size());
}

TEST(BlockCoder, OverflowingTheOutputFailsWithoutAStatusCode) {
  BlockCoderRig rig;
  int16_t busy[64];
  for (int i = 0; i < 64; ++i) busy[i] = static_cast<int16_t>(100 + i);
  InitMemoryStream(&rig.out, 20, rig.buffer.data(), &rig.status);
  std::fill(rig.buffer.begin(), rig.buffer.end(), 0x5A);
  EXPECT_FALSE(EncodeBlock(&rig.e, &rig.e.components[0], busy));
  EXPECT_EQ(rig.status, 0x2000);
  EXPECT_EQ(rig.out.position, 0u);
  for (size_t i = 20; i < rig.buffer.size(); ++i) ASSERT_EQ(rig.buffer[i], 0x5A);
}
