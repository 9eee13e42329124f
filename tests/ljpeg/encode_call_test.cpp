// Jpeg_EncodeStart as the rendering core calls it: validation and the status word, the two
// passes, capacity and pixel-buffer bounds, and the fixed bytes of the stream layout.
#include <gtest/gtest.h>

#include <cstring>
#include <thread>
#include <vector>

#include "jpeg_encoder.h"
#include "jpeg_test_support.h"

using jpegtest::Bitmap;
using ljpeg::EncodeJpegImage;

namespace {

const uint32_t kUntouched = 0xC0FFEE;

// Offset of the first entropy-coded byte (just after the SOS segment).
size_t ScanDataStart(const std::vector<uint8_t>& s) {
  size_t at = 2;
  while (at + 4 <= s.size() && s[at] == 0xFF) {
    size_t len = size_t(s[at + 2]) << 8 | s[at + 3];
    bool sos = s[at + 1] == 0xDA;
    at += 2 + len;
    if (sos) return at;
  }
  return 0;
}

}  // namespace

TEST(EncodeCall, ValidationCodesLeaveOutputSizeAlone) {
  Bitmap image = jpegtest::MakeScene(16, 16, 24, 0);
  struct Case {
    const char* what;
    void (*change)(JpegEncodeParams*);
    uint8_t mode;
    uint16_t status;
  } cases[] = {
      {"width 0", [](JpegEncodeParams* p) { p->width = 0; }, 0, 0x2030},
      {"height 0", [](JpegEncodeParams* p) { p->height = 0; }, 1, 0x2030},
      {"width 65536", [](JpegEncodeParams* p) { p->width = 65536; }, 0, 0x2030},
      {"height 70000", [](JpegEncodeParams* p) { p->height = 70000; }, 0, 0x2030},
      {"width 2^32-1", [](JpegEncodeParams* p) { p->width = 0xFFFFFFFF; }, 0, 0x2030},
      {"quality 0", [](JpegEncodeParams* p) { p->quality = 0; }, 0, 0x2F00},
      {"quality 101", [](JpegEncodeParams* p) { p->quality = 101; }, 0, 0x2F00},
      {"sampling 3", [](JpegEncodeParams* p) { p->sampling = 3; }, 0, 0x2F00},
      {"15 bits", [](JpegEncodeParams* p) { p->bitsPerPixel = 15; }, 0, 0x21A0},
      {"0 bits", [](JpegEncodeParams* p) { p->bitsPerPixel = 0; }, 1, 0x21A0},
      {"mode 2", [](JpegEncodeParams*) {}, 2, 0x2F00},
      {"width 0 before mode 2", [](JpegEncodeParams* p) { p->width = 0; }, 2, 0x2030},
      {"quality before depth", [](JpegEncodeParams* p) { p->quality = 0, p->bitsPerPixel = 1; }, 0, 0x2F00},
  };
  for (const auto& c : cases) {
    JpegEncodeParams p = jpegtest::ParamsFor(image, 75, 0);
    p.outputSize = kUntouched;
    c.change(&p);
    EXPECT_EQ(EncodeJpegImage(&p, c.mode), c.status) << c.what;
    EXPECT_EQ(p.outputSize, kUntouched) << c.what;
  }
  EXPECT_EQ(EncodeJpegImage(nullptr, 0), 0x2F00);
}

TEST(EncodeCall, EncodePassWritesExactlyTheMeasuredCount) {
  for (uint16_t bpp : {8, 16, 24, 32}) {
    for (uint8_t sampling : {0, 1, 2}) {
      for (uint8_t quality : {1, 30, 75, 100}) {
        Bitmap image = jpegtest::MakeScene(37, 21, bpp, 1, bpp + sampling);
        std::vector<uint8_t> s = jpegtest::EncodeTwoPass(EncodeJpegImage, image, quality, sampling);
        ASSERT_GE(s.size(), 4u);
        EXPECT_EQ(s[0], 0xFF);
        EXPECT_EQ(s[1], 0xD8);
        EXPECT_EQ(s[s.size() - 2], 0xFF);
        EXPECT_EQ(s[s.size() - 1], 0xD9);
      }
    }
  }
}

TEST(EncodeCall, CapacityShortfallFailsInTheStageThatOverflows) {
  // Grey: SOI 2, APP0 18, DHT 212, DQT 69, SOF0 13, SOS 10, then coded data and EOI.
  Bitmap image = jpegtest::MakeScene(40, 24, 8, 0);
  JpegEncodeParams p = jpegtest::ParamsFor(image, 75, 0);
  ASSERT_EQ(EncodeJpegImage(&p, 0), 0);
  const uint32_t full = p.outputSize;
  struct Case {
    uint32_t capacity;
    uint16_t status;
  } cases[] = {
      {0, 0x2005},   {1, 0x2005},         {2, 0x2095},        {19, 0x2095},
      {20, 0x2045},  {231, 0x2045},       {232, 0x2055},      {300, 0x2055},
      {301, 0x2075}, {313, 0x2075},       {314, 0x2085},      {323, 0x2085},
      {324, 0x2080}, {full - 10, 0x2080}, {full - 1, 0x2005}, {full - 2, 0x2005},
  };
  for (const auto& c : cases) {
    std::vector<uint8_t> out(c.capacity + 16, 0x5A);
    JpegEncodeParams q = p;
    q.output = out.data();
    q.outputSize = c.capacity;
    EXPECT_EQ(EncodeJpegImage(&q, 1), c.status) << c.capacity;
    EXPECT_EQ(q.outputSize, 0u) << c.capacity;
    for (size_t i = c.capacity; i < out.size(); ++i)
      ASSERT_EQ(out[i], 0x5A) << "wrote past capacity " << c.capacity;
  }
  // A null output buffer is a buffer of no bytes.
  JpegEncodeParams q = p;
  q.outputSize = full;
  EXPECT_EQ(EncodeJpegImage(&q, 1), 0x2005);
}

TEST(EncodeCall, CodedDataOverflowingTheBlockCoderFailsTheScan) {
  // Colour data large enough that the coder stages blocks near the end of the buffer.
  Bitmap image = jpegtest::MakeScene(64, 64, 24, 0);
  JpegEncodeParams p = jpegtest::ParamsFor(image, 100, 2);
  ASSERT_EQ(EncodeJpegImage(&p, 0), 0);
  const uint32_t full = p.outputSize;
  for (uint32_t shortBy = 3; shortBy < 2000; shortBy += 97) {
    std::vector<uint8_t> out(full, 0x5A);
    JpegEncodeParams q = p;
    q.output = out.data();
    q.outputSize = full - shortBy;
    uint16_t status = EncodeJpegImage(&q, 1);
    EXPECT_TRUE(status == 0x2080 || status == 0x2085) << std::hex << status << " short by " << shortBy;
    for (size_t i = full - shortBy; i < full; ++i) ASSERT_EQ(out[i], 0x5A) << "short by " << shortBy;
  }
}

TEST(EncodeCall, PixelBufferBoundsAreChecked) {
  // 24 bits, width a multiple of 4: no padding, so one byte short cuts into the top image row,
  // which is the last row of the buffer.
  Bitmap colour = jpegtest::MakeScene(32, 20, 24, 0);
  Bitmap grey = jpegtest::MakeScene(8, 2, 8, 0);
  struct Case {
    const char* what;
    const Bitmap* image;
    uint32_t inputBytes;
    bool nullPixels;
    uint16_t status;
  } cases[] = {
      {"colour one byte short", &colour, uint32_t(colour.bytes.size() - 1), false, 0x2085},
      {"colour empty", &colour, 0, false, 0x2085},
      {"colour null pixels", &colour, uint32_t(colour.bytes.size()), true, 0x2085},
      {"grey top row missing", &grey, 8, false, 0x2080},
      {"grey top row cut", &grey, 15, false, 0x2085},
  };
  for (const auto& c : cases) {
    for (uint8_t mode : {0, 1}) {
      std::vector<uint8_t> out(100000);
      JpegEncodeParams p = jpegtest::ParamsFor(*c.image, 75, 0);
      p.inputBytes = c.inputBytes;
      if (c.nullPixels) p.pixels = nullptr;
      if (mode == 1) p.output = out.data(), p.outputSize = uint32_t(out.size());
      EXPECT_EQ(EncodeJpegImage(&p, mode), c.status) << c.what << " mode " << int(mode);
      EXPECT_EQ(p.outputSize, 0u) << c.what;
    }
  }
  // Offsets of huge images are computed in 64 bits: (65535 - 1) x 262140 wraps 32 bits and must
  // not land back inside a small buffer.
  std::vector<uint8_t> small(4096, 0x80);
  for (uint16_t bpp : {8, 24, 32}) {
    for (uint8_t mode : {0, 1}) {
      std::vector<uint8_t> out(100000);
      JpegEncodeParams p{};
      p.pixels = small.data();
      p.inputBytes = uint32_t(small.size());
      p.width = 65535;
      p.height = 65535;
      p.bitsPerPixel = bpp;
      p.quality = 75;
      if (mode == 1) p.output = out.data(), p.outputSize = uint32_t(out.size());
      uint16_t status = EncodeJpegImage(&p, mode);
      EXPECT_EQ(status, bpp == 8 ? 0x2080 : 0x2085) << bpp << " bpp mode " << int(mode);
      EXPECT_EQ(p.outputSize, 0u);
    }
  }
  // Padding of the last row may be missing: it is never read.
  Bitmap odd = jpegtest::MakeScene(5, 3, 24, 0);  // pitch 16 for 15 bytes of pixels
  JpegEncodeParams p = jpegtest::ParamsFor(odd, 75, 0);
  p.inputBytes -= 1;
  EXPECT_EQ(EncodeJpegImage(&p, 0), 0);
}

TEST(EncodeCall, BytesThatMustNotMatterDoNot) {
  // Row padding, the fourth byte of 32-bit pixels, pixel order 2 against 0, sampling of grey.
  Bitmap a = jpegtest::MakeScene(13, 11, 32, 0);
  Bitmap b = a;
  for (size_t i = 3; i < b.bytes.size(); i += 4) b.bytes[i] ^= 0xFF;
  EXPECT_EQ(jpegtest::EncodeTwoPass(EncodeJpegImage, a, 80, 0),
            jpegtest::EncodeTwoPass(EncodeJpegImage, b, 80, 0));

  Bitmap c = jpegtest::MakeScene(13, 11, 24, 0);  // pitch 40 for 39 bytes
  Bitmap d = c;
  for (uint32_t row = 0; row < 11; ++row) d.bytes[row * 40 + 39] = 0x00;
  d.pixelOrder = 2;
  EXPECT_EQ(jpegtest::EncodeTwoPass(EncodeJpegImage, c, 80, 1),
            jpegtest::EncodeTwoPass(EncodeJpegImage, d, 80, 1));

  Bitmap g = jpegtest::MakeScene(19, 9, 8, 0);
  auto g0 = jpegtest::EncodeTwoPass(EncodeJpegImage, g, 60, 0);
  EXPECT_EQ(g0, jpegtest::EncodeTwoPass(EncodeJpegImage, g, 60, 1));
  EXPECT_EQ(g0, jpegtest::EncodeTwoPass(EncodeJpegImage, g, 60, 2));
}

TEST(StreamLayout, FixedBytesOfColourAndGreyStreams) {
  const uint8_t colourHead[] = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 0x4A, 0x46, 0x49, 0x46,
                                0x00, 0x01, 0x01, 0x00, 0x00, 0x01, 0x00, 0x01, 0x00, 0x00,
                                0xFF, 0xC4, 0x01, 0xA2, 0x00, 0x00, 0x01, 0x05};
  struct Case {
    uint16_t bpp;
    uint8_t sampling;
    uint8_t yFactors;
    size_t segmentBytes;
  } cases[] = {{24, 0, 0x22, 609}, {24, 1, 0x21, 609}, {16, 2, 0x11, 609}, {8, 0, 0x11, 326}};
  for (const auto& c : cases) {
    Bitmap image = jpegtest::MakeScene(300, 20, c.bpp, 0);
    std::vector<uint8_t> s = jpegtest::EncodeTwoPass(EncodeJpegImage, image, 50, c.sampling);
    const bool colour = c.bpp != 8;
    if (colour) {
      EXPECT_EQ(0, std::memcmp(s.data(), colourHead, sizeof colourHead));
    } else {
      EXPECT_EQ(0, std::memcmp(s.data(), colourHead, 22));
      EXPECT_EQ(s[22], 0x00);
      EXPECT_EQ(s[23], 0xD2);
    }
    // DHT payload is the constant table block; DQT at quality 50 carries the base tables.
    EXPECT_EQ(0, std::memcmp(s.data() + 24, ljpeg::kHuffmanTableData, colour ? 416 : 208));
    size_t dqt = 24 + (colour ? 416 : 208);
    const uint8_t dqtHead[] = {0xFF, 0xDB, 0x00, uint8_t(colour ? 0x84 : 0x43), 0x00, 16, 11, 12, 14, 12, 10};
    EXPECT_EQ(0, std::memcmp(s.data() + dqt, dqtHead, sizeof dqtHead));
    if (colour) {
      EXPECT_EQ(s[dqt + 4 + 65], 0x01);
      EXPECT_EQ(s[dqt + 4 + 66], 17);
    }
    size_t sof = dqt + (colour ? 134 : 69);
    std::vector<uint8_t> sofWant = {0xFF, 0xC0, 0x00, uint8_t(colour ? 17 : 11), 8, 0,
                                    20,   0x01, 0x2C, uint8_t(colour ? 3 : 1),   1, c.yFactors,
                                    0};
    if (colour) sofWant.insert(sofWant.end(), {2, 0x11, 1, 3, 0x11, 1});
    EXPECT_EQ(std::vector<uint8_t>(s.begin() + sof, s.begin() + sof + sofWant.size()), sofWant);
    size_t sos = sof + sofWant.size();
    std::vector<uint8_t> sosWant = {0xFF, 0xDA, 0x00, uint8_t(colour ? 12 : 8), uint8_t(colour ? 3 : 1),
                                    1,    0x00};
    if (colour) sosWant.insert(sosWant.end(), {2, 0x11, 3, 0x11});
    sosWant.insert(sosWant.end(), {0, 63, 0});
    EXPECT_EQ(std::vector<uint8_t>(s.begin() + sos, s.begin() + sos + sosWant.size()), sosWant);
    ASSERT_EQ(ScanDataStart(s), sos + sosWant.size());
    size_t coded = s.size() - ScanDataStart(s) - 2;
    EXPECT_EQ(s.size() - coded, c.segmentBytes);
    // No marker inside the coded data: every 0xFF is followed by a stuffed zero.
    for (size_t i = ScanDataStart(s); i + 2 < s.size(); ++i) {
      if (s[i] == 0xFF) {
        ASSERT_EQ(s[i + 1], 0x00) << i;
      }
    }
  }
}

TEST(StreamLayout, EightByEightFlatGreyCodesOneDcAndEob) {
  // One flat block: DC = 8 x (s - 128) / Q rounded (halves away from zero), then EOB "1010".
  // Q is 16 at quality 50 and 1 at quality 100.
  struct Case {
    uint8_t quality, value;
    std::vector<uint8_t> coded;
  } cases[] = {
      {50, 128, {0x2B}},                   // DIFF 0: "00" "1010", padded with "11"
      {50, 130, {0x5A}},                   // DIFF +1: "010" "1" "1010"
      {50, 126, {0x4A}},                   // DIFF -1: "010" "0" "1010"
      {50, 255, {0xF4, 0x0A}},             // DIFF 63.5 -> 64: "11110" "1000000" "1010"
      {50, 144, {0xB1, 0x5F}},             // DIFF 8: "101" "1000" "1010", padded with "11111"
      {100, 0, {0xFF, 0x00, 0x3F, 0xFA}},  // DIFF -1024: "111111110" "01111111111" "1010", 0xFF stuffed
  };
  for (const auto& c : cases) {
    Bitmap image = jpegtest::MakeFlat(8, 8, 8, c.value, c.value, c.value);
    std::vector<uint8_t> s = jpegtest::EncodeTwoPass(EncodeJpegImage, image, c.quality, 0);
    size_t start = ScanDataStart(s);
    EXPECT_EQ(std::vector<uint8_t>(s.begin() + start, s.end() - 2), c.coded) << int(c.value);
  }
}

TEST(EncodeCall, CallsKeepNoStateAndRunInParallel) {
  Bitmap image = jpegtest::MakeScene(123, 77, 24, 1);
  const std::vector<uint8_t> first = jpegtest::EncodeTwoPass(EncodeJpegImage, image, 85, 0);
  std::vector<std::vector<uint8_t>> results(6);
  std::vector<std::thread> threads;
  for (size_t t = 0; t < results.size(); ++t) {
    threads.emplace_back([&, t] {
      JpegEncodeParams p = jpegtest::ParamsFor(image, 85, 0);
      for (int round = 0; round < 5; ++round) {
        if (EncodeJpegImage(&p, 0) != 0) return;
        results[t].assign(p.outputSize, 0);
        p.output = results[t].data();
        if (EncodeJpegImage(&p, 1) != 0) results[t].clear();
        p.output = nullptr;
        p.outputSize = 0;
      }
    });
  }
  for (auto& th : threads) th.join();
  for (const auto& r : results) EXPECT_EQ(r, first);
}
