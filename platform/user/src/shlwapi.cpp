// The colour conversions of the shell's light-weight utilities: RGB (0..255 a channel) to and from
// hue, luminance and saturation on the 0..240 scale, in integer arithmetic rounded to nearest.
#include <shlwapi.h>

#include <algorithm>

namespace {

constexpr int kHlsMax = 240;
constexpr int kRgbMax = 255;
// Greys have no hue, so they report 240 * 2 / 3 = 160.
constexpr int kUndefinedHue = kHlsMax * 2 / 3;

// Reads one channel off a ramp around the hue circle: it climbs from n1 to n2 over 0..40, holds n2
// up to 120, falls back by 160 and stays at n1. Hue is wrapped once, enough for the caller's
// offsets of 80 either way.
int HueToRgb(int n1, int n2, int hue) {
  if (hue < 0) hue += kHlsMax;
  if (hue > kHlsMax) hue -= kHlsMax;
  if (hue < kHlsMax / 6) return n1 + ((n2 - n1) * hue + kHlsMax / 12) / (kHlsMax / 6);
  if (hue < kHlsMax / 2) return n2;
  if (hue < kHlsMax * 2 / 3) return n1 + ((n2 - n1) * (kHlsMax * 2 / 3 - hue) + kHlsMax / 12) / (kHlsMax / 6);
  return n1;
}

BYTE Channel(int v) {
  return static_cast<BYTE>(std::clamp((v * kRgbMax + kHlsMax / 2) / kHlsMax, 0, kRgbMax));
}

}  // namespace

extern "C" {

ZPLAT_API void WINAPI ColorRGBToHLS(COLORREF clrRGB, WORD* pwHue, WORD* pwLuminance, WORD* pwSaturation) {
  const int r = GetRValue(clrRGB), g = GetGValue(clrRGB), b = GetBValue(clrRGB);
  const int high = std::max({r, g, b}), low = std::min({r, g, b});
  const int sum = high + low, d = high - low;
  const int l = (sum * kHlsMax + kRgbMax) / (2 * kRgbMax);
  int h = kUndefinedHue, s = 0;
  if (d != 0) {
    // Since d is not 0, sum lies strictly between 0 and 510, so neither divisor can be zero.
    s = l <= kHlsMax / 2 ? (d * kHlsMax + sum / 2) / sum
                         : (d * kHlsMax + (2 * kRgbMax - sum) / 2) / (2 * kRgbMax - sum);
    const int rd = ((high - r) * (kHlsMax / 6) + d / 2) / d;
    const int gd = ((high - g) * (kHlsMax / 6) + d / 2) / d;
    const int bd = ((high - b) * (kHlsMax / 6) + d / 2) / d;
    if (r == high)
      h = bd - gd;
    else if (g == high)
      h = kHlsMax / 3 + rd - bd;
    else
      h = kHlsMax * 2 / 3 + gd - rd;
    // Magenta (255, 0, 255) takes the red branch with bd = 0 and gd = 40, so h is -40 and wraps to
    // 200.
    if (h < 0) h += kHlsMax;
    if (h > kHlsMax) h -= kHlsMax;
  }
  if (pwHue) *pwHue = static_cast<WORD>(h);
  if (pwLuminance) *pwLuminance = static_cast<WORD>(l);
  if (pwSaturation) *pwSaturation = static_cast<WORD>(s);
}

ZPLAT_API COLORREF WINAPI ColorHLSToRGB(WORD wHue, WORD wLuminance, WORD wSaturation) {
  const int h = wHue, l = wLuminance, s = wSaturation;
  if (s == 0) {
    const BYTE v = Channel(l);
    return RGB(v, v, v);
  }
  // Pure red, h 0, l 120, s 240, gives m2 = 240 and m1 = 0; the hues 80, 0 and -80 then yield
  // channels 255, 0 and 0.
  const int m2 = l <= kHlsMax / 2 ? (l * (kHlsMax + s) + kHlsMax / 2) / kHlsMax
                                  : l + s - (l * s + kHlsMax / 2) / kHlsMax;
  const int m1 = 2 * l - m2;
  return RGB(Channel(HueToRgb(m1, m2, h + kHlsMax / 3)), Channel(HueToRgb(m1, m2, h)),
             Channel(HueToRgb(m1, m2, h - kHlsMax / 3)));
}

}  // extern "C"
