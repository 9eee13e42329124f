// The watermark geometry: every entry of the sine and cosine tables against its rule, the point
// rotation, the half extents, the fit tests on a real font and on a DC that cannot measure, and
// the completion of a face name into a TrueType LOGFONTW.
#include <gtest/gtest.h>
#include <windows.h>
#include <zplat/gdi_test.h>

#include <cmath>
#include <string>

#include "framework/wmgeom.h"

namespace {

TEST(TrigTables, EveryEntryFollowsItsRule) {
  for (int j = 0; j < 360; ++j) {
    double r = (j - 180) * M_PI / 180.0;
    ASSERT_EQ(CosTable1e6[j], (int32_t)(1000000.0 * std::cos(r))) << j;
    ASSERT_EQ(SinTable1e6[j], (int32_t)(1000000.0 * std::sin(r))) << j;
  }
  int largest = 0;
  for (int i = 0; i <= 3600; ++i) {
    double d = (i / 10.0 + 0.5) * 3.141592 / 180.0;
    ASSERT_EQ(SinTable1000[i], (int16_t)(1000.0 * std::sin(d))) << i;
    ASSERT_EQ(CosTable1000[i], (int16_t)(1000.0 * std::cos(d))) << i;
    largest = std::max({largest, std::abs((int)SinTable1000[i]), std::abs((int)CosTable1000[i])});
  }
  EXPECT_EQ(largest, 999);
}

TEST(TrigTables, KnownEntries) {
  EXPECT_EQ(CosTable1e6[0], -1000000);
  EXPECT_EQ(CosTable1e6[180], 1000000);
  EXPECT_EQ(SinTable1e6[1], -17452);
  EXPECT_EQ(SinTable1e6[270], 1000000);
  EXPECT_EQ(SinTable1000[0], 8);
  EXPECT_EQ(SinTable1000[1], 10);
  EXPECT_EQ(CosTable1000[0], 999);
  EXPECT_EQ(CosTable1000[900], -8);
  EXPECT_EQ(SinTable1000[3595], 0);
  // The short value of pi matters: with the full value these entries would be one further out.
  const int sines[] = {895, 1495, 2095, 2695, 3452, 3533}, cosines[] = {1795, 2633, 2995, 3595};
  for (int i : sines)
    EXPECT_NE(SinTable1000[i], (int16_t)(1000.0 * std::sin((i / 10.0 + 0.5) * M_PI / 180.0))) << i;
  for (int i : cosines)
    EXPECT_NE(CosTable1000[i], (int16_t)(1000.0 * std::cos((i / 10.0 + 0.5) * M_PI / 180.0))) << i;
}

TEST(TrigTables, TenthDegreeLookups) {
  EXPECT_EQ(GetSin1000(0), 8);
  EXPECT_EQ(GetCos1000(0), 999);
  EXPECT_EQ(GetSin1000(900), 999);
  EXPECT_EQ(GetSin1000(3600), SinTable1000[3600]);
  EXPECT_EQ(GetSin1000(3600), 8);
  EXPECT_EQ(GetSin1000(3605), GetSin1000(5));
  EXPECT_EQ(GetCos1000(7201), GetCos1000(1));
  EXPECT_EQ(GetSin1000(65535), SinTable1000[65535 % 3600]);
  EXPECT_EQ(GetCos1000(2700), CosTable1000[2700]);
}

TEST(WatermarkGeometry, RotatePoint) {
  struct Case {
    LONG cx, cy, angle, x, y, ex, ey;
  } cases[] = {
      {0, 0, 90, 10, 0, 0, -10},
      {0, 0, 0, 10, 0, 10, 0},
      {0, 0, -180, 10, 0, -10, 0},
      {0, 0, 180, 10, 0, -10, 0},
      {100, 100, 90, 200, 100, 100, 0},
      {100, 100, 0, 150, 120, 150, 120},
      {0, 0, 45, 1000, 0, 707, -707},
      {0, 0, 270, 0, 10, -10, 0},
      {5, 5, 360, 9, 7, 9, 7},
      // Below -180 an angle turns like its equivalent instead of reading outside the table.
      {0, 0, -270, 10, 0, 0, -10},
      {0, 0, 450, 10, 0, 0, -10},
      // Page-sized distances do not overflow the products.
      {0, 0, 180, 300000, 0, -300000, 0},
  };
  for (const Case& c : cases) {
    LONG x = 0, y = 0;
    RotatePoint(c.cx, c.cy, c.angle, c.x, c.y, &x, &y);
    EXPECT_EQ(x, c.ex) << c.angle << " " << c.x << "," << c.y;
    EXPECT_EQ(y, c.ey) << c.angle << " " << c.x << "," << c.y;
  }
}

TEST(WatermarkGeometry, ScaleHalfExtent) {
  EXPECT_EQ(ScaleHalfExtent(100, 10, FALSE, TRUE), 78);
  EXPECT_EQ(ScaleHalfExtent(100, 10, TRUE, TRUE), 75);
  EXPECT_EQ(ScaleHalfExtent(100, 10, FALSE, FALSE), 71);
  EXPECT_EQ(ScaleHalfExtent(100, 11, FALSE, TRUE), 78);
  EXPECT_EQ(ScaleHalfExtent(-3, 0, FALSE, TRUE), -2);
}

// A printer-sized DC with a 100-pixel Arial selected.
struct FontDc {
  HDC dc = CreateCompatibleDC(nullptr);
  HFONT font;
  HGDIOBJ old;
  TEXTMETRICW tm{};
  explicit FontDc(const WCHAR* face = u"Arial") {
    LOGFONTW lf{};
    lf.lfHeight = -100;
    lstrcpynW(lf.lfFaceName, face, LF_FACESIZE);
    font = CreateFontIndirectW(&lf);
    old = SelectObject(dc, font);
    GetTextMetricsW(dc, &tm);
  }
  ~FontDc() {
    SelectObject(dc, old);
    DeleteObject(font);
    DeleteDC(dc);
  }
};

TEST(WatermarkFit, MeasuresEveryCharacter) {
  FontDc f;
  LONG w = 0;
  ASSERT_TRUE(GetCharFullWidth(f.dc, u'W', &w));
  ABC abc{};
  ASSERT_TRUE(GetCharABCWidthsW(f.dc, u'W', u'W', &abc));
  EXPECT_EQ(w, abc.abcA + (LONG)abc.abcB + abc.abcC);
  EXPECT_GT(w, 0);
  EXPECT_FALSE(GetCharFullWidth(f.dc, u'W', nullptr));

  LONG total = 0, ab = 0;
  ASSERT_TRUE(MeasureTextChars(f.dc, u"ABC", 2, &total));
  LONG a = 0, b = 0;
  GetCharFullWidth(f.dc, u'A', &a);
  GetCharFullWidth(f.dc, u'B', &b);
  EXPECT_EQ(total, a + b);
  ASSERT_TRUE(MeasureTextChars(f.dc, u"AB", 10, &ab));  // the terminating zero ends it first
  EXPECT_EQ(ab, a + b);
  EXPECT_FALSE(MeasureTextChars(f.dc, nullptr, 3, nullptr));
  EXPECT_TRUE(MeasureRotatedText(f.dc, u"CONFIDENTIAL", 0, 10, 20, 45, 0, 0, 0));
}

TEST(WatermarkFit, UsableExactlyWhenTheTextCanBeMeasured) {
  FontDc f;
  HDC dead = CreateCompatibleDC(nullptr);
  DeleteDC(dead);  // a DC on which no character can be measured
  struct Case {
    const WCHAR* text;
    HDC dc;
    BOOL expected;
  } cases[] = {{u"DRAFT", f.dc, TRUE}, {u"", f.dc, TRUE}, {u"DRAFT", dead, FALSE}, {u"", dead, TRUE}};
  for (const Case& c : cases) {
    for (LONG angle : {0, 45, -90, 315}) {
      EXPECT_EQ(!!CheckWatermarkFit(c.dc, 2400, 3300, &f.tm, 500, TRUE, 0, c.text, 3, angle, 2), c.expected);
      EXPECT_EQ(!!CheckWatermarkFitRepeated(c.dc, 600, 600, &f.tm, 500, TRUE, 0, c.text, 1, angle, 2, 10, 50,
                                            50, 4800, 6600),
                c.expected);
    }
  }
  EXPECT_FALSE(CheckWatermarkFit(f.dc, 0, 0, nullptr, 10, FALSE, 0, u"A", 1, 0, 0));
  EXPECT_FALSE(CheckWatermarkFit(f.dc, 0, 0, &f.tm, 10, FALSE, 0, nullptr, 1, 0, 0));
  // A resolution that is not positive would give a pitch of 0: refused, not walked.
  EXPECT_FALSE(
      CheckWatermarkFitRepeated(f.dc, 0, 600, &f.tm, 500, FALSE, 0, u"A", 1, 0, 0, 0, 0, 0, 4800, 6600));
  EXPECT_FALSE(
      CheckWatermarkFitRepeated(f.dc, 600, -1, &f.tm, 500, FALSE, 0, u"A", 1, 0, 0, 0, 0, 0, 4800, 6600));
  // An empty area is not walked at all.
  EXPECT_TRUE(
      CheckWatermarkFitRepeated(dead, 600, 600, &f.tm, 500, FALSE, 0, u"A", 1, 0, 0, 0, 0, 0, -5000, -5000));
}

std::string Narrow(const WCHAR* s) {
  std::string out;
  for (; *s; ++s) out += (char)*s;
  return out;
}

TEST(FontFace, CompletesAFaceIntoATrueTypeFont) {
  FontDc f;
  LOGFONTW lf{};
  ASSERT_TRUE(FindFontByFace(f.dc, 0, u"Times New Roman", 0, &lf));
  EXPECT_EQ(Narrow(lf.lfFaceName), "Times New Roman");
  EXPECT_EQ(lf.lfItalic, 0);
  EXPECT_EQ(lf.lfWeight, 0);
  EXPECT_EQ(lf.lfWidth, 0);

  LOGFONTW italic{};
  ASSERT_TRUE(FindFontByFace(f.dc, 0, u"Arial", 1, &italic));
  EXPECT_EQ(italic.lfItalic, 1);

  // No such face (and a face differing only in case is another face): the caller's record stays.
  LOGFONTW keep{};
  keep.lfHeight = 77;
  lstrcpynW(keep.lfFaceName, u"Mine", LF_FACESIZE);
  for (const WCHAR* face : {u"No Such Face", u"arial"}) {
    EXPECT_FALSE(FindFontByFace(f.dc, 0, face, 0, &keep)) << Narrow(face);
    EXPECT_EQ(keep.lfHeight, 77);
    EXPECT_EQ(Narrow(keep.lfFaceName), "Mine");
  }
  EXPECT_FALSE(FindFontByFace(f.dc, 0, nullptr, 0, &keep));
}

TEST(FontFace, ItalicOnAnUprightOnlyFaceIsFoundInTheSecondPass) {
  std::string regular;
  {
    FontDc f(u"Times New Roman");
    ZPLAT_FONT_MATCH m{};
    ASSERT_TRUE(ZPlatGdiGetFontMatch(f.dc, &m));
    regular = m.filePath;
  }
  ASSERT_TRUE(ZPlatGdiAddFaceMapping(u"Upright Only", regular.c_str(), nullptr, nullptr, nullptr,
                                     ANSI_CHARSET, VARIABLE_PITCH | FF_ROMAN));
  FontDc f;
  // The first pass sees only upright fonts of the face: the callback declines them.
  FontFaceSearch s{};
  lstrcpynW(s.lf.lfFaceName, u"Upright Only", LF_FACESIZE);
  s.lf.lfItalic = 1;
  s.matchItalic = TRUE;
  LOGFONTW query{};
  query.lfCharSet = DEFAULT_CHARSET;
  lstrcpynW(query.lfFaceName, u"Upright Only", LF_FACESIZE);
  EnumFontFamiliesExW(f.dc, &query, FindFontEnumProc, reinterpret_cast<LPARAM>(&s), 0);
  EXPECT_FALSE(s.found);

  LOGFONTW lf{};
  ASSERT_TRUE(FindFontByFace(f.dc, 0, u"Upright Only", 1, &lf));
  EXPECT_EQ(Narrow(lf.lfFaceName), "Upright Only");
  EXPECT_EQ(lf.lfItalic, 1);
  EXPECT_TRUE(ZPlatGdiRemoveFaceMapping(u"Upright Only"));
}

TEST(FontFace, EnumProcTakesOnlyTrueTypeFonts) {
  FontFaceSearch s{};
  lstrcpynW(s.lf.lfFaceName, u"Arial", LF_FACESIZE);
  s.matchItalic = TRUE;
  s.found = TRUE;
  LOGFONTW lf{};
  lstrcpynW(lf.lfFaceName, u"Arial", LF_FACESIZE);
  lf.lfHeight = 12;
  TEXTMETRICW tm{};
  EXPECT_EQ(FindFontEnumProc(&lf, &tm, RASTER_FONTTYPE, reinterpret_cast<LPARAM>(&s)), 1);
  EXPECT_FALSE(s.found);
  EXPECT_EQ(FindFontEnumProc(&lf, &tm, TRUETYPE_FONTTYPE, reinterpret_cast<LPARAM>(&s)), 0);
  EXPECT_TRUE(s.found);
  EXPECT_EQ(s.lf.lfHeight, 12);
  lf.lfItalic = 1;
  EXPECT_EQ(FindFontEnumProc(&lf, &tm, TRUETYPE_FONTTYPE, reinterpret_cast<LPARAM>(&s)), 1);
  s.matchItalic = FALSE;
  EXPECT_EQ(FindFontEnumProc(&lf, &tm, TRUETYPE_FONTTYPE, reinterpret_cast<LPARAM>(&s)), 0);
}

}  // namespace
