// The arithmetic of the colour-adjust previews against worked values: percentages of the page's
// units, the tone curve around the median lightness, the median itself, and the saturation change
// with the shell's HLS conversions and with the module's own double-precision routine; and the
// shell conversions of the platform on their 0..240 scale.
#include <gtest/gtest.h>
#include <windows.h>
#include <shlwapi.h>

#include <cstring>
#include <vector>

#include "colour/coladjpreview.h"

namespace {

using namespace coladj;

TEST(ColorAdjustPreviewTest, ValuesBecomePercentagesOfTheirRange) {
  const int kPercent[] = {-100, -89, -78, -67, -56, -44, -33, -22, -11, 0,
                          11,   22,  33,  44,  56,  67,  78,  89,  100};
  for (int v = -9; v <= 9; ++v) EXPECT_EQ(kPercent[v + 9], PreviewPercent(v)) << v;
  EXPECT_EQ(100, PreviewPercent(12));  // clamped
  EXPECT_EQ(-100, PreviewPercent(-40));
}

TEST(ColorAdjustPreviewTest, ToneCurveFollowsContrastAroundTheMedianThenBrightness) {
  struct Case {
    int contrast, brightness, median;
    std::vector<std::pair<int, int>> levels;  // input level, output level
  };
  const Case kCases[] = {
      // Brightness only: every level raised and clamped at 255.
      {0, 100, 128, {{0, 100}, {100, 200}, {155, 255}, {255, 255}}},
      {0, -30, 128, {{0, 0}, {29, 0}, {31, 1}, {255, 225}}},
      // Contrast -100 % collapses onto the median; +100 % thresholds at it.
      {-100, 0, 100, {{0, 100}, {99, 100}, {255, 100}}},
      {100, 0, 100, {{0, 0}, {99, 0}, {100, 255}, {255, 255}}},
      // +50 % around 128: input 64..191 stretched onto 0..255 (MulDiv rounds halves away from 0).
      {50, 0, 128, {{10, 0}, {64, 0}, {128, 129}, {191, 255}, {250, 255}}},
      // -50 % around 128: everything squeezed into 64..191; then brightness -20.
      {-50, 0, 128, {{0, 64}, {128, 128}, {255, 191}}},
      {-50, -20, 128, {{0, 44}, {255, 171}}},
      // Percentages beyond the range are clamped.
      {-250, 0, 60, {{0, 60}, {255, 60}}},
  };
  for (const Case& c : kCases) {
    BYTE curve[256];
    BuildToneCurve(c.contrast, c.brightness, c.median, curve);
    for (const auto& [in, out] : c.levels)
      EXPECT_EQ(out, curve[in]) << "contrast " << c.contrast << " brightness " << c.brightness << " level "
                                << in;
  }
}

// An 8-bit bitmap in memory: header, colour table, rows.
struct Dib8 {
  std::vector<BYTE> bytes;
  Dib8(int width, int height, const std::vector<RGBQUAD>& table, const std::vector<BYTE>& pixels) {
    const int stride = ((8 * width + 31) / 32) * 4;
    bytes.assign(40 + 4 * table.size() + stride * height, 0);
    auto* h = header();
    h->biSize = 40, h->biWidth = width, h->biHeight = height, h->biPlanes = 1, h->biBitCount = 8;
    h->biClrUsed = static_cast<DWORD>(table.size());
    std::memcpy(bytes.data() + 40, table.data(), 4 * table.size());
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) bytes[40 + 4 * table.size() + y * stride + x] = pixels[y * width + x];
  }
  BITMAPINFOHEADER* header() { return reinterpret_cast<BITMAPINFOHEADER*>(bytes.data()); }
  RGBQUAD entry(int i) { return reinterpret_cast<RGBQUAD*>(bytes.data() + 40)[i]; }
};

RGBQUAD Rgb(BYTE r, BYTE g, BYTE b) {
  return RGBQUAD{b, g, r, 0};
}

TEST(ColorAdjustPreviewTest, MedianLightnessIsTheLevelBelowWhichHalfThePixelsLie) {
  // Lightness (max + min) / 2: black 0, (200, 100, 50) 125, white 255. Two of four pixels at 125.
  Dib8 mixed(4, 1, {Rgb(0, 0, 0), Rgb(200, 100, 50), Rgb(255, 255, 255)}, {1, 1, 2, 0});
  EXPECT_EQ(125, MedianLightness(mixed.header()));
  // Nothing below 254: the median is 254.
  Dib8 white(2, 2, {Rgb(255, 255, 255)}, {0, 0, 0, 0});
  EXPECT_EQ(254, MedianLightness(white.header()));
  // 24 bits per pixel: the pixels' own bytes (blue, green, red).
  std::vector<BYTE> dib(40 + 8, 0);
  auto* h = reinterpret_cast<BITMAPINFOHEADER*>(dib.data());
  h->biSize = 40, h->biWidth = 2, h->biHeight = 1, h->biPlanes = 1, h->biBitCount = 24;
  const BYTE pixels[] = {30, 20, 10, 0, 0, 0};
  std::memcpy(dib.data() + 40, pixels, sizeof pixels);
  EXPECT_EQ(20, MedianLightness(h));
}

TEST(ColorAdjustPreviewTest, ToneCurveChangesTheColourTableOfEightBitImages) {
  // Contrast +100 % on a picture whose median is 125: levels below it go to 0, the others to 255.
  Dib8 image(4, 1, {Rgb(0, 0, 0), Rgb(200, 100, 50), Rgb(255, 255, 255)}, {1, 1, 2, 0});
  AdjustPreviewImage(image.header(), 0, 100, 0);
  EXPECT_EQ(255, image.entry(1).rgbRed);
  EXPECT_EQ(0, image.entry(1).rgbGreen);
  EXPECT_EQ(0, image.entry(1).rgbBlue);
  // Brightness +100 % with no contrast: every level raised by 100, the median not needed.
  Dib8 lifted(1, 1, {Rgb(10, 160, 200)}, {0});
  AdjustPreviewImage(lifted.header(), 100, 0, 0);
  EXPECT_EQ(110, lifted.entry(0).rgbRed);
  EXPECT_EQ(255, lifted.entry(0).rgbGreen);
  EXPECT_EQ(255, lifted.entry(0).rgbBlue);
}

struct SaturationCase {
  RGBQUAD in;
  int chroma;
  RGBQUAD fallback;  // the module's own routine
};

TEST(ColorAdjustPreviewTest, OwnSaturationRoutineFollowsHueSaturationValue) {
  const SaturationCase kCases[] = {
      // Red the max, blue the min: hue 20, saturation 191.25 -> 223.125, m' 25.
      {Rgb(200, 100, 50), 50, Rgb(200, 83, 25)},
      // Green the max, blue not the min: hue 140.
      {Rgb(50, 200, 100), 50, Rgb(25, 200, 83)},
      // -100 %: no saturation left.
      {Rgb(200, 100, 50), -100, Rgb(200, 200, 200)},
      // A grey has hue 0: raising its saturation pulls green and blue down.
      {Rgb(90, 90, 90), 50, Rgb(90, 45, 45)},
      {Rgb(0, 0, 0), 80, Rgb(0, 0, 0)},
  };
  for (const SaturationCase& c : kCases) {
    RGBQUAD e = c.in;
    e.rgbReserved = 7;
    ASSERT_TRUE(AdjustSaturationFallback(&e, 1, c.chroma));
    EXPECT_EQ(c.fallback.rgbRed, e.rgbRed) << int(c.in.rgbRed) << " " << c.chroma;
    EXPECT_EQ(c.fallback.rgbGreen, e.rgbGreen) << int(c.in.rgbRed) << " " << c.chroma;
    EXPECT_EQ(c.fallback.rgbBlue, e.rgbBlue) << int(c.in.rgbRed) << " " << c.chroma;
    EXPECT_EQ(0, e.rgbReserved);
  }
}

TEST(ColorAdjustPreviewTest, ShellConversionsAreUsedWhenTheLibraryHasThem) {
  // (200, 100, 50): hue 13, luminance 118, saturation 144 -> 144 + MulDiv(96, 50, 100) = 192.
  RGBQUAD table[] = {Rgb(200, 100, 50), Rgb(120, 120, 120)};
  EXPECT_TRUE(AdjustSaturation(table, 2, 50));
  EXPECT_EQ(225, table[0].rgbRed);
  EXPECT_EQ(90, table[0].rgbGreen);
  EXPECT_EQ(26, table[0].rgbBlue);
  // Without the library the module's own routine runs on the whole table.
  SetShellLibraryName(u"no-such-shell.dll");
  RGBQUAD own[] = {Rgb(200, 100, 50)};
  EXPECT_FALSE(AdjustSaturation(own, 1, 50));
  SetShellLibraryName(nullptr);
  EXPECT_EQ(200, own[0].rgbRed);
  EXPECT_EQ(83, own[0].rgbGreen);
  EXPECT_EQ(25, own[0].rgbBlue);
}

TEST(ColorAdjustPreviewTest, PlatformHlsConversionsOnTheirScale) {
  struct Case {
    COLORREF rgb;
    WORD h, l, s;
  };
  const Case kCases[] = {
      {RGB(255, 0, 0), 0, 120, 240},     {RGB(0, 255, 0), 80, 120, 240},    {RGB(0, 0, 255), 160, 120, 240},
      {RGB(255, 255, 255), 160, 240, 0}, {RGB(0, 0, 0), 160, 0, 0},         {RGB(200, 100, 50), 13, 118, 144},
      {RGB(255, 255, 0), 40, 120, 240},  {RGB(128, 128, 128), 160, 120, 0},
  };
  for (const Case& c : kCases) {
    WORD h = 1, l = 1, s = 1;
    ColorRGBToHLS(c.rgb, &h, &l, &s);
    EXPECT_EQ(c.h, h) << std::hex << c.rgb;
    EXPECT_EQ(c.l, l) << std::hex << c.rgb;
    EXPECT_EQ(c.s, s) << std::hex << c.rgb;
  }
  EXPECT_EQ(RGB(255, 0, 0), ColorHLSToRGB(0, 120, 240));
  EXPECT_EQ(RGB(0, 0, 255), ColorHLSToRGB(160, 120, 240));
  EXPECT_EQ(RGB(225, 90, 26), ColorHLSToRGB(13, 118, 192));
  EXPECT_EQ(RGB(128, 128, 128), ColorHLSToRGB(0, 120, 0));
}

}  // namespace
