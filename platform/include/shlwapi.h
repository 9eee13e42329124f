// Shell light-weight utilities: the colour conversions between RGB and hue, luminance and
// saturation (platform/user). Hue, luminance and saturation each run from 0 to 240.
#pragma once

#include "windef.h"

ZPLAT_API void WINAPI ColorRGBToHLS(COLORREF clrRGB, WORD* pwHue, WORD* pwLuminance, WORD* pwSaturation);
ZPLAT_API COLORREF WINAPI ColorHLSToRGB(WORD wHue, WORD wLuminance, WORD wSaturation);
