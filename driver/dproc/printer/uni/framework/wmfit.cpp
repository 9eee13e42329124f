// The fit tests of a watermark: whether its text can be printed in the font under test, once or
// repeated over the page.
#include <algorithm>

#include "framework/wmgeom.h"

BOOL GetCharFullWidth(HDC dc, WCHAR ch, LONG* width) {
  if (!width) return FALSE;
  ABC abc{};
  if (!GetCharABCWidthsW(dc, ch, ch, &abc)) return FALSE;
  *width = abc.abcA + (LONG)abc.abcB + abc.abcC;
  return TRUE;
}

BOOL MeasureTextChars(HDC dc, const WCHAR* text, int length, LONG* totalWidth) {
  if (!text) return FALSE;
  LONG sum = 0;
  for (int i = 0; i < length && text[i]; ++i) {
    LONG w = 0;
    if (!GetCharFullWidth(dc, text[i], &w)) return FALSE;
    sum += w;
  }
  if (totalWidth) *totalWidth = sum;
  return TRUE;
}

BOOL MeasureRotatedText(HDC dc, const WCHAR* text, int reserved, LONG x, LONG y, LONG angle, LONG cx, LONG cy,
                        LONG extra) {
  // The rotated anchor is where the text would start; only whether it can be measured decides.
  LONG rx = 0, ry = 0;
  RotatePoint(cx, cy, angle, x, y, &rx, &ry);
  if (!text) return FALSE;
  return MeasureTextChars(dc, text, (int)lstrlenW(text), nullptr);
}

BOOL CheckWatermarkFit(HDC dc, LONG x, LONG y, const TEXTMETRICW* tm, LONG textWidth, BOOL frame,
                       int reserved, const WCHAR* text, int style, LONG angle, int frameKind) {
  if (!tm) return FALSE;
  LONG g = tm->tmHeight, h = tm->tmDescent;
  LONG extra = (frame && (style == 3 || style == 4)) ? ((g - h) * 2) / 100 : 0;
  return MeasureRotatedText(dc, text, 0, x - textWidth / 2, y + g / 2 - h, angle, x, y, extra);
}

BOOL CheckWatermarkFitRepeated(HDC dc, int dpiX, int dpiY, const TEXTMETRICW* tm, LONG textWidth, BOOL frame,
                               int reserved, const WCHAR* text, int style, LONG angle, int frameKind,
                               LONG lineWidth, LONG xPercent, LONG yPercent, LONG areaWidth,
                               LONG areaHeight) {
  // A resolution of 0 would make the pitch 0 and the walk endless.
  if (!tm || dpiX <= 0 || dpiY <= 0) return FALSE;
  LONG hw, hh;
  if (frameKind == 2 || frameKind == 3) {
    hw = ScaleHalfExtent(textWidth, lineWidth, FALSE, TRUE);
    hh = ScaleHalfExtent(tm->tmHeight, lineWidth, FALSE, TRUE);
  } else {
    hw = textWidth / 2;
    hh = tm->tmHeight / 2;
  }
  hw = std::max(hw, hh);

  const LONG cornerX[4] = {-hw, hw, hw, -hw}, cornerY[4] = {hh, hh, -hh, -hh};
  LONG rx[4], ry[4];
  for (int i = 0; i < 4; ++i) RotatePoint(0, 0, angle, cornerX[i], cornerY[i], &rx[i], &ry[i]);
  auto dist = [](LONG a, LONG b) { return a > b ? a - b : b - a; };
  LONG width = std::max(dist(rx[2], rx[0]), dist(rx[3], rx[1]));
  LONG height = std::max(dist(ry[2], ry[0]), dist(ry[3], ry[1]));

  LONG px = width + (LONG)(0.167 * dpiX + 0.5) * 2;
  LONG py = height + (LONG)(0.167 * dpiY + 0.5) * 2;
  LONG y0 = (py + areaHeight / 2 - yPercent * py / 100) % py;
  if (y0 > 0) y0 -= py;
  LONG x0 = (xPercent * px / 100 + areaWidth / 2 + px) % px;
  if (x0 > 0) x0 -= px;

  for (LONG y = y0; y - py / 2 < areaHeight; y += py)
    for (LONG x = x0; x - px / 2 < areaWidth; x += px)
      if (!CheckWatermarkFit(dc, x, y, tm, textWidth, frame, 0, text, style, angle, frameKind)) return FALSE;
  return TRUE;
}
