// The table lookups, the point rotation and the half extents of the watermark geometry.
#include "framework/wmgeom.h"

int GetSin1000(WORD tenths) {
  if (tenths > 3600) tenths %= 3600;
  return SinTable1000[tenths];
}

int GetCos1000(WORD tenths) {
  if (tenths > 3600) tenths %= 3600;
  return CosTable1000[tenths];
}

void RotatePoint(LONG cx, LONG cy, LONG angle, LONG x, LONG y, LONG* outX, LONG* outY) {
  // Any angle is folded into the table's range, so that an angle below -180 turns like its
  // equivalent instead of reading before the table.
  LONG j = ((angle + 180) % 360 + 360) % 360;
  int64_t c = CosTable1e6[j] / 100, s = SinTable1e6[j] / 100;
  int64_t dx = (int64_t)x - cx, dy = (int64_t)y - cy;
  if (outX) *outX = (LONG)(cx + (dx * c + dy * s) / 10000);
  if (outY) *outY = (LONG)(cy + (dy * c - dx * s) / 10000);
}

LONG ScaleHalfExtent(LONG extent, LONG lineWidth, BOOL noHalf, BOOL add) {
  LONG h = noHalf ? 0 : lineWidth / 2;
  double v = add ? (double)extent + h : (double)extent - h;
  return (LONG)(v * 0.75);
}
