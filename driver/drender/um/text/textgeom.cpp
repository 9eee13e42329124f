// Text geometry: the per-glyph advances of a run, the em height in pixels, the baseline angle, and
// the framing of a soft font's header.
#include <cmath>
#include <cstring>

#include "framework/wmgeom.h"
#include "text/textfont.h"

// Turns a font realization and a glyph run into the numbers a PCL XL text operator needs: em
// height in pixels, baseline angle in whole degrees and per-glyph advances. Height and angle both
// come from one transformed vertical em vector, and the angle feeds the spacing, so it has to be
// worked out first. The header writer either frames a soft font's segments or only counts their
// bytes, which lets the caller test its memory budget before sending.
#define SPACING_TAG POOL_TAG('T', 'x', 'S', 'p')

namespace {
// XF_LTOFX gives 28.4 fixed point, sixteen units to the pixel. Without a transform the vector
// stays (0, 0).
POINTL EmVector(XFORMOBJ* pxo, SHORT units) {
  POINTL in{0, -(LONG)units}, out{0, 0};
  if (pxo) XFORMOBJ_bApplyXform(pxo, XF_LTOFX, 1, &in, &out);
  return out;
}
}  // namespace

LONG GetFontPixelHeight(FONTOBJ*, XFORMOBJ* pxo, SHORT units) {
  POINTL v = EmVector(pxo, units);
  // An upright em of 100 pixels arrives as (0, -1600), and 1600 >> 4 gives 100.
  LONG h = (LONG)IntHypot(v.x, v.y) >> 4;
  return h < 0 ? -h : h;
}

SHORT FontAngleOfVector(LONG x, LONG y) {
  // A vertical em vector: 0 when it points up the page, 180 down; a horizontal one: 90 when it
  // points left (the text runs upwards), 270 when it points right. 360 is given as 0.
  if (y == 0) return x < 0 ? 90 : 270;
  if (x == 0) return y < 0 ? 0 : 180;
  // The tangent is scaled by 10000. Beyond 45 degrees its reciprocal is used, because the fraction
  // below converges well only for small values; sigma remembers which side was folded.
  LONGLONG t = (LONGLONG)x * 10000 / y;
  int sigma = 0;
  if (t > 10000) {
    sigma = 1;
    t = 100000000LL / t;
  } else if (t < -10000) {
    sigma = -1;
    t = 100000000LL / t;
  }
  LONGLONG c = 0;
  // Continued fraction for the arctangent, evaluated from the innermost term outwards. The vector
  // (-100, -100) has t = 10000 and ends with a = 7854 (ten-thousandths of a radian), and 7854 /
  // 174 gives 45 degrees.
  for (LONGLONG d = 8; d >= 1; --d) c = d * d * t * t / (d * 20000 + c + 10000);
  LONGLONG a = t * 10000 / (c + 10000);
  LONGLONG r = sigma >= 0 ? a : -15707 - a;
  LONGLONG g = r / 174;
  if (sigma == 1) g = 90 - g;
  if (sigma == -1) {
    g += (x > 0 && y < 0) ? 360 : 180;
  } else {
    if (x > 0 && y > 0)
      g += 180;
    else if (x > 0 && y < 0)
      g += 360;
    else if (x < 0 && y > 0)
      g += 180;
  }
  // A slight tilt such as (1, -100) truncates to 0 degrees, becomes 360 in the quadrant step and
  // must wrap to 0.
  if (g >= 360) g -= 360;
  return (SHORT)g;
}

SHORT GetFontAngle(FONTOBJ*, XFORMOBJ* pxo, SHORT units) {
  POINTL v = EmVector(pxo, units);
  return FontAngleOfVector(v.x, v.y);
}

SHORT* BuildGlyphSpacing(RenderPdev* pdev, FONTOBJ* pfo, STROBJ* pstro, SHORT angle) {
  if (!pstro) return nullptr;
  // The whole glyph count: the run is never cut to 16 bits here (the caller splits long runs).
  DWORD n = pstro->cGlyphs;
  if (n == 0 || n > 0xFFFF) return nullptr;
  // One block holds n x advances followed by n y advances, and the caller frees it with
  // GlobalFreeMem. The last glyph has no successor, so its pair stays zero.
  auto* spacing = static_cast<SHORT*>(GlobalAllocZero(sizeof(SHORT) * 2 * n, SPACING_TAG));
  if (!spacing) return nullptr;
  GLYPHPOS* gp = pstro->pgp;
  GLYPHPOS* temp = nullptr;
  if (!gp) {
    temp = static_cast<GLYPHPOS*>(GlobalAllocZero(sizeof(GLYPHPOS) * n, SPACING_TAG));
    if (!temp) return spacing;
    STROBJ_vEnumStart(pstro);
    DWORD have = 0;
    BOOL more;
    do {
      ULONG c = 0;
      GLYPHPOS* batch = nullptr;
      more = STROBJ_bEnum(pstro, &c, &batch);
      for (ULONG i = 0; i < c && batch && have < n; ++i) temp[have++] = batch[i];
    } while (more && have < n);
    gp = temp;
  }
  SHORT* xs = spacing;
  SHORT* ys = spacing + n;
  const FLONG kAccel = SO_ZERO_BEARINGS | SO_CHAR_INC_EQUAL_BM_BASE | SO_MAXEXT_EQUAL_BM_SIDE;
  bool useWidths = (pstro->flAccel & kAccel) == kAccel;
  bool device =
      pfo && pfo->iFace >= 1 && pfo->iFace <= DevFontCount(pdev) && (pfo->flFontType & FO_TYPE_DEVICE);
  LONG c1000 = GetCos1000((WORD)(angle * 10)), s1000 = GetSin1000((WORD)(angle * 10));
  WORD c = (WORD)(c1000 < 0 ? -c1000 : c1000), s = (WORD)(s1000 < 0 ? -s1000 : s1000);
  for (DWORD i = 0; i + 1 < n; ++i) {
    if (useWidths) {
      LONG w = 0;
      if (device) {
        GLYPHDATA gd{};
        if (QueryDevFontData(pdev, pfo, QFD_GLYPHANDBITMAP, gp[i].hg, &gd, nullptr, 0) == 0) w = gd.fxD >> 4;
      } else if (pfo) {
        HGLYPH hg = gp[i].hg;
        GLYPHDATA* gd = nullptr;
        if (FONTOBJ_cGetGlyphs(pfo, FO_GLYPHBITS, 1, &hg, reinterpret_cast<PVOID*>(&gd)) && gd)
          w = gd->fxD >> 4;
      }
      if (w) {
        // The table values are used as magnitudes and the sign is put back by quadrant, with
        // device y growing downwards. A width of 100 at 30 degrees gives x = 86 and y = -50.
        LONG x = c ? w * c / 1000 : 0, y = s ? w * s / 1000 : 0;
        if (angle >= 90 && angle <= 270) x = -x;
        if (angle >= 0 && angle <= 180) y = -y;
        xs[i] = (SHORT)x;
        ys[i] = (SHORT)y;
      }
    } else {
      // The 16-bit subtraction wraps, so positions past 65535 still give the right step: from
      // 65530 to 70000 is 4470.
      xs[i] = (SHORT)((WORD)gp[i + 1].ptl.x - (WORD)gp[i].ptl.x);
      ys[i] = (SHORT)((WORD)gp[i + 1].ptl.y - (WORD)gp[i].ptl.y);
    }
  }
  GlobalFreeMem(temp);
  return spacing;
}

DWORD WriteSoftFontHeader(RenderPdev* pdev, FONTOBJ* pfo, const CHAR* name, const TrueTypeFile* tt,
                          BOOL bitmap, BOOL sizePass) {
  // The count must match what the writing pass sends: a bitmap font comes to 15 + 10 + 7 = 32
  // bytes. The writing pass itself returns 0.
  if (sizePass) {
    DWORD size = 7 + 8;
    if (bitmap)
      size += 10;
    else
      size += (tt ? WriteGlobalTrueTypeSegment(pdev, pfo, *tt, TRUE) : 0) + 12;
    return size + 6 + 1;
  }
  WriteBeginFontHeader(pdev, name);
  BYTE descriptor[8] = {0, 0, 0, 0, (BYTE)(bitmap ? 0xFE : 1), 0, 0x04, 0x00};
  WriteReadFontHeader(pdev, descriptor, 8);
  if (bitmap) {
    WriteBitmapResolutionSegment(pdev);
  } else {
    if (tt) WriteGlobalTrueTypeSegment(pdev, pfo, *tt, FALSE);
    WriteGalleyCharSegment(pdev);
  }
  WriteNullSegment(pdev);
  WriteEndFontHeader(pdev);
  return 0;
}
