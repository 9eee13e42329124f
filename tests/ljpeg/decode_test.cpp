// Every stream decodes with an independent decoder (libjpeg-turbo) to the right size, colour
// model and sampling; the decoded coefficients are exactly those the conversion, transform and
// scaled tables imply; and the pixels come back within a stated PSNR per quality.
#include <gtest/gtest.h>

#include <cstdio>
#include <jpeglib.h>

#include "jpeg_encoder.h"
#include "jpeg_test_support.h"

using jpegtest::Bitmap;
using ljpeg::EncodeJpegImage;

TEST(Decode, EveryDepthSamplingAndSizeDecodesToTheRightFrame) {
  // The sizes lie on and just past the 8 and 16 pixel block edges, and include strips one pixel
  // wide or high. At 2x2 sampling, 17 x 17 needs a second 16-pixel unit in each direction for a
  // single row and column.
  const uint32_t sizes[][2] = {{1, 1},   {8, 8},    {16, 16}, {16, 8}, {17, 17},
                               {13, 29}, {100, 37}, {1, 50},  {50, 1}};
  for (uint16_t bpp : {8, 16, 24, 32}) {
    for (uint8_t order : {0, 1}) {
      if (bpp == 8 && order == 1) continue;
      for (uint8_t sampling : {0, 1, 2}) {
        for (const auto& size : sizes) {
          const std::string what = std::to_string(bpp) + " bpp order " + std::to_string(order) +
                                   " sampling " + std::to_string(sampling) + " " + std::to_string(size[0]) +
                                   "x" + std::to_string(size[1]);
          // The seed comes from the size, 17 x 17 giving 68, so a failing case can be reproduced.
          Bitmap image = jpegtest::MakeScene(size[0], size[1], bpp, order, size[0] * 3 + size[1]);
          std::vector<uint8_t> s = jpegtest::EncodeTwoPass(EncodeJpegImage, image, 90, sampling);
          jpegtest::Decoded d = jpegtest::Decode(s);
          ASSERT_TRUE(d.ok) << what << ": " << d.error;
          EXPECT_EQ(d.width, size[0]) << what;
          EXPECT_EQ(d.height, size[1]) << what;
          // Grey input must give a single component whatever sampling was asked for.
          if (bpp == 8) {
            EXPECT_EQ(d.components, 1) << what;
            EXPECT_EQ(d.colorSpace, JCS_GRAYSCALE) << what;
            EXPECT_GE(jpegtest::Psnr(d.pixels, jpegtest::GreyOf(image)), 30) << what;
          } else {
            EXPECT_EQ(d.components, 3) << what;
            EXPECT_EQ(d.colorSpace, JCS_YCbCr) << what;
            // Sampling 0 halves the chroma both ways (luma factors 2x2), 1 halves it across only
            // (2x1), and 2 keeps it whole (1x1).
            EXPECT_EQ(d.hSamp[0], sampling == 2 ? 1 : 2) << what;
            EXPECT_EQ(d.vSamp[0], sampling == 0 ? 2 : 1) << what;
            // Factors are at least 1, so a product of 1 proves that all four chroma factors are 1.
            EXPECT_EQ(d.hSamp[1] * d.vSamp[1] * d.hSamp[2] * d.vSamp[2], 1) << what;
            EXPECT_GE(jpegtest::Psnr(d.pixels, image.rgb), 22) << what;  // tiny images with hard chroma edges
          }
        }
      }
    }
  }
}

// One pixel has to fill a whole coding unit. Padding in another colour would pull the averaged
// chroma away from it, most of all at 2x2.
TEST(Decode, OnePixelImagesComeBackAsThatPixel) {
  const uint8_t colours[][3] = {{255, 0, 0},     {0, 255, 0}, {0, 0, 255},
                                {255, 255, 255}, {0, 0, 0},   {90, 160, 30}};
  for (const auto& c : colours) {
    for (uint8_t sampling : {0, 1, 2}) {
      Bitmap image = jpegtest::MakeFlat(1, 1, 24, c[0], c[1], c[2], 1);
      jpegtest::Decoded d = jpegtest::Decode(jpegtest::EncodeTwoPass(EncodeJpegImage, image, 95, sampling));
      ASSERT_TRUE(d.ok) << d.error;
      ASSERT_EQ(d.pixels.size(), 3u);
      for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(d.pixels[i], c[i], 4) << int(c[0]) << "," << int(c[1]) << "," << int(c[2]);
    }
  }
}

TEST(Decode, CoefficientsAreExactlyWhatTheScaledTablesImply) {
  struct Case {
    uint16_t bpp;
    uint8_t sampling, quality;
    uint32_t width, height;
  } cases[] = {
      {24, 0, 75, 57, 43}, {24, 1, 50, 40, 19}, {24, 2, 90, 17, 17}, {32, 0, 100, 33, 16},
      {16, 1, 30, 24, 24}, {8, 0, 85, 45, 23},  {24, 0, 5, 64, 64},  {8, 0, 1, 9, 9},
  };
  for (const auto& c : cases) {
    const std::string what =
        std::to_string(c.bpp) + "/" + std::to_string(c.sampling) + "/q" + std::to_string(c.quality);
    // The quality also serves as the scene's seed.
    Bitmap image = jpegtest::MakeScene(c.width, c.height, c.bpp, 0, c.quality);
    std::vector<uint8_t> s = jpegtest::EncodeTwoPass(EncodeJpegImage, image, c.quality, c.sampling);
    jpegtest::Decoded d = jpegtest::Decode(s, true);
    ASSERT_TRUE(d.ok) << what << ": " << d.error;
    // The tables in the stream: the base tables scaled by the quality.
    ASSERT_EQ(d.quantValues.size(), c.bpp == 8 ? 1u : 2u) << what;
    for (size_t t = 0; t < d.quantValues.size(); ++t) {
      for (int i = 0; i < 64; ++i) {
        // The 64 factors of a base table start at index 1, hence the offset.
        ASSERT_EQ(d.quantValues[t][i], ljpeg::ScaleQuantValue(ljpeg::kQuantBase[t][1 + i], c.quality))
            << what;
      }
    }
    std::vector<uint32_t> blocksWide;
    // The reference divides by the tables read from the stream, which were checked just above. A
    // mismatch below therefore points to the colour conversion, sampling, transform or rounding,
    // not to the tables.
    auto want = jpegtest::ReferenceCoefficients(image, c.sampling, d.quantValues, &blocksWide);
    ASSERT_EQ(want.size(), d.coefficients.size()) << what;
    for (size_t comp = 0; comp < want.size(); ++comp) {
      for (uint32_t by = 0; by < d.blocksHigh[comp]; ++by) {
        for (uint32_t bx = 0; bx < d.blocksWide[comp]; ++bx) {
          for (int i = 0; i < 64; ++i) {
            // Each side is indexed with its own row width, as the two grids may be padded
            // differently. A 40-pixel row has 5 luma blocks, but 2x1 units hold 6, so the second
            // block row could start at block 5 or at block 6.
            int16_t got = d.coefficients[comp][(size_t(by) * d.blocksWide[comp] + bx) * 64 + i];
            int16_t exp = want[comp][(size_t(by) * blocksWide[comp] + bx) * 64 + i];
            ASSERT_EQ(got, exp) << what << " component " << comp << " block " << bx << "," << by << " coef "
                                << i;
          }
        }
      }
    }
  }
}

TEST(Decode, ExtremeBlocksStayInsideTheBaselineCodeRanges) {
  // Checkerboards and steps of 0 and 255 give the largest coefficients; at quality 100 they must
  // still code with the example tables.
  Bitmap image = jpegtest::MakeFlat(32, 32, 8, 0, 0, 0);
  const uint32_t pitch = jpegtest::Pitch(32, 8);
  for (uint32_t y = 0; y < 32; ++y) {
    for (uint32_t x = 0; x < 32; ++x) {
      // Four bands, each one block high: a one-pixel checkerboard, stripes four pixels wide, a
      // two-pixel checkerboard, and a white left half beside a black right half. The last gives
      // flat blocks whose average jumps from 255 to 0.
      bool on = y < 8 ? ((x + y) & 1) : y < 16 ? (x % 8 < 4) : y < 24 ? ((x / 2 + y / 2) & 1) : (x < 16);
      uint8_t v = on ? 255 : 0;
      // The bitmap's rows are stored bottom-up, so y = 0 goes to row 31, while rgb runs top-down
      // with three values a pixel. Both must get the value, or the source and its reference would
      // differ.
      image.bytes[(31 - y) * pitch + x] = v;
      image.rgb[(y * 32 + x) * 3] = v;
    }
  }
  for (uint8_t quality : {100, 97, 50}) {
    std::vector<uint8_t> s = jpegtest::EncodeTwoPass(EncodeJpegImage, image, quality, 0);
    jpegtest::Decoded d = jpegtest::Decode(s);
    ASSERT_TRUE(d.ok) << d.error;
    // The lower qualities only have to decode; the pixel bound holds for 100 alone.
    if (quality == 100) {
      EXPECT_GE(jpegtest::Psnr(d.pixels, jpegtest::GreyOf(image)), 40);
    }
  }
}

TEST(Decode, QualityOnNaturalImages) {
  // Minimum PSNR (dB) of the decoded RGB against the source, per quality, for a 256 x 192
  // natural scene; chroma subsampling costs a little on its hard edges.
  struct Case {
    // The entries must stay in rising order of quality, because the loop compares each PSNR with
    // the one before it.
    uint8_t quality;
    double minPsnrNoSubsampling;
    double minPsnr2x2;
  } cases[] = {{10, 28.5, 27.5}, {25, 32, 31}, {50, 34, 33}, {75, 35.5, 34.5}, {90, 38, 36.5}, {100, 49, 42}};
  double last = 0;
  for (uint32_t seed : {1u, 2u}) {
    // The low bit of the seed picks the colour order, so the two seeds cover both.
    Bitmap image = jpegtest::MakeScene(256, 192, 24, seed & 1, seed);
    for (const auto& c : cases) {
      // The digits in d2 and d0 are sampling codes, not factors: d2 has full chroma and d0 has 2x2
      // subsampling.
      jpegtest::Decoded d2 = jpegtest::Decode(jpegtest::EncodeTwoPass(EncodeJpegImage, image, c.quality, 2));
      jpegtest::Decoded d0 = jpegtest::Decode(jpegtest::EncodeTwoPass(EncodeJpegImage, image, c.quality, 0));
      ASSERT_TRUE(d2.ok && d0.ok);
      double p2 = jpegtest::Psnr(d2.pixels, image.rgb), p0 = jpegtest::Psnr(d0.pixels, image.rgb);
      std::printf("seed %u quality %3d: PSNR %.2f dB (no subsampling), %.2f dB (2x2)\n", seed, c.quality, p2,
                  p0);
      EXPECT_GE(p2, c.minPsnrNoSubsampling) << "quality " << int(c.quality);
      EXPECT_GE(p0, c.minPsnr2x2) << "quality " << int(c.quality);
      // Only the result without subsampling has to keep rising, with 0.01 dB allowed for ties and
      // rounding.
      EXPECT_GE(p2 + 0.01, last) << "PSNR must not fall as the quality rises";
      last = p2;
    }
    // The next seed starts again at quality 10, which would fail against this seed's result at
    // 100.
    last = 0;
  }
}
