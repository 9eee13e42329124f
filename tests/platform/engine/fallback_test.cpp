// The engine's own rendering, checked pixel by pixel on 24-bit bitmaps (raw value 0xRRGGBB).
#include <gtest/gtest.h>
#include <winddi.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

#include <libloaderapi.h>
#include <unistd.h>

#include "engine_internal.h"

namespace {

struct Bitmap {
  HSURF h = nullptr;
  SURFOBJ* so = nullptr;
  Bitmap(LONG cx, LONG cy, ULONG fill = 0xFFFFFF, ULONG format = BMF_24BPP) {
    SIZEL sz{cx, cy};
    h = reinterpret_cast<HSURF>(EngCreateBitmap(sz, 0, format, BMF_TOPDOWN, nullptr));
    so = EngLockSurface(h);
    RECTL r{0, 0, cx, cy};
    EngEraseSurface(so, &r, fill);
  }
  ~Bitmap() { EngDeleteSurface(h); }
  ULONG at(LONG x, LONG y) const { return zeng::GetPixelRaw(so, x, y); }
  LONG Count(ULONG v) const {
    LONG n = 0;
    for (LONG y = 0; y < so->sizlBitmap.cy; ++y)
      for (LONG x = 0; x < so->sizlBitmap.cx; ++x) n += at(x, y) == v;
    return n;
  }
};

BRUSHOBJ Solid(ULONG c) {
  BRUSHOBJ b{};
  b.iSolidColor = c;
  return b;
}

TEST(EngBitBlt, Rop3WithBrushSourceAndDestination) {
  struct Case {
    ULONG rop3;
    ULONG want;
  } cases[] = {
      {0xF0, 0xFF0000},                                       // PATCOPY: the red brush
      {0x5A, 0xFFFF00},                                       // PATINVERT: red xor green
      {0x55, 0xFF00FF},                                       // DSTINVERT
      {0xCC, 0x0000FF},                                       // SRCCOPY: the blue source
      {0x88, 0x000000},                                       // SRCAND: blue and green
      {0xEE, 0x00FFFF},                                       // SRCPAINT
      {0xFB, 0xFFFFFF & (0xFF0000 | ~0x0000FFu | 0x00FF00)},  // PATPAINT: P | ~S | D
      {0x00, 0x000000},
      {0xFF, 0xFFFFFF},
  };
  for (const Case& c : cases) {
    Bitmap dst(8, 8, 0x00FF00);
    Bitmap src(8, 8, 0x0000FF);
    BRUSHOBJ red = Solid(0xFF0000);
    RECTL r{2, 2, 6, 6};
    POINTL p0{0, 0};
    ASSERT_TRUE(EngBitBlt(dst.so, src.so, nullptr, nullptr, nullptr, &r, &p0, nullptr, &red, &p0,
                          c.rop3 | (c.rop3 << 8)))
        << std::hex << c.rop3;
    EXPECT_EQ(dst.at(3, 3), c.want) << std::hex << c.rop3;
    EXPECT_EQ(dst.at(1, 1), 0x00FF00u) << "outside the target";
    EXPECT_EQ(dst.at(6, 6), 0x00FF00u) << "right and bottom edges are exclusive";
  }
}

TEST(EngBitBlt, HatchBrushComplexClipAndMask) {
  Bitmap dst(16, 16, 0xFFFFFF);
  zeng::Brush* b = zeng::NewBrush();
  b->kind = zeng::BrushKind::Hatch;
  b->fore = RGB(0, 0, 0);
  b->back = RGB(255, 255, 255);
  b->bo.iSolidColor = 0xFFFFFFFF;
  b->pattern = zeng::NewBitmap(8, 8, BMF_1BPP, true);
  for (int y = 0; y < 8; ++y)
    static_cast<uint8_t*>(b->pattern->so.pvScan0)[y * 4] = y == 3 ? 0x00 : 0xFF;  // horizontal
  zeng::Region clip = zeng::Region::FromRects({{0, 0, 8, 16}, {8, 8, 16, 16}});
  zeng::Clip* c = zeng::NewClip(&clip, RECTL{0, 0, 16, 16});
  RECTL r{0, 0, 16, 16};
  POINTL org{0, 0};
  ASSERT_TRUE(
      EngBitBlt(dst.so, nullptr, nullptr, &c->co, nullptr, &r, nullptr, nullptr, &b->bo, &org, 0xF0F0));
  EXPECT_EQ(dst.at(0, 3), 0x000000u);   // hatch line in the clip
  EXPECT_EQ(dst.at(0, 4), 0xFFFFFFu);   // background row
  EXPECT_EQ(dst.at(5, 11), 0x000000u);  // repeats every 8 rows
  EXPECT_EQ(dst.at(12, 3), 0xFFFFFFu);  // outside the clip: untouched (would be a line)
  EXPECT_EQ(dst.at(12, 11), 0x000000u);
  zeng::DeleteClip(c);
  zeng::FreeBrush(b);

  // A 1-bit mask picks the source (foreground ROP) and keeps the destination elsewhere.
  Bitmap d2(8, 1, 0xFFFFFF), s2(8, 1, 0x123456), mask(8, 1, 0, BMF_1BPP);
  static_cast<uint8_t*>(mask.so->pvScan0)[0] = 0xA0;  // pixels 0 and 2
  RECTL r2{0, 0, 8, 1};
  ASSERT_TRUE(EngBitBlt(d2.so, s2.so, mask.so, nullptr, nullptr, &r2, &org, &org, nullptr, nullptr, 0xAACC));
  EXPECT_EQ(d2.at(0, 0), 0x123456u);
  EXPECT_EQ(d2.at(1, 0), 0xFFFFFFu);
  EXPECT_EQ(d2.at(2, 0), 0x123456u);
  EXPECT_EQ(d2.Count(0x123456), 2);
}

TEST(EngStretchBlt, ShrinksWithHalftoneAveragingAndColorOnColorSampling) {
  // 4 x 2 source of black and white columns.
  Bitmap src(4, 2, 0xFFFFFF);
  for (LONG y = 0; y < 2; ++y) {
    zeng::SetPixelRaw(src.so, 0, y, 0);
    zeng::SetPixelRaw(src.so, 2, y, 0);
  }
  RECTL rs{0, 0, 4, 2};
  RECTL rd{0, 0, 2, 1};
  Bitmap half(2, 1, 0x00FF00);
  ASSERT_TRUE(EngStretchBlt(half.so, src.so, nullptr, nullptr, nullptr, nullptr, nullptr, &rd, &rs, nullptr,
                            HALFTONE));
  EXPECT_EQ(half.at(0, 0), 0x808080u);  // the mean of black and white
  EXPECT_EQ(half.at(1, 0), 0x808080u);
  Bitmap near(2, 1, 0x00FF00);
  ASSERT_TRUE(EngStretchBlt(near.so, src.so, nullptr, nullptr, nullptr, nullptr, nullptr, &rd, &rs, nullptr,
                            COLORONCOLOR));
  EXPECT_TRUE(near.at(0, 0) == 0 || near.at(0, 0) == 0xFFFFFF);
  Bitmap dark(2, 1, 0x00FF00);
  ASSERT_TRUE(EngStretchBlt(dark.so, src.so, nullptr, nullptr, nullptr, nullptr, nullptr, &rd, &rs, nullptr,
                            BLACKONWHITE));
  EXPECT_EQ(dark.at(0, 0), 0u);  // black is kept when shrinking
  // Mirrored destination: the left column of the source lands on the right.
  Bitmap mir(4, 1, 0x00FF00);
  RECTL rm{4, 0, 0, 1};
  RECTL rs1{0, 0, 4, 1};
  ASSERT_TRUE(EngStretchBlt(mir.so, src.so, nullptr, nullptr, nullptr, nullptr, nullptr, &rm, &rs1, nullptr,
                            COLORONCOLOR));
  EXPECT_EQ(mir.at(3, 0), 0u);
  EXPECT_EQ(mir.at(0, 0), 0xFFFFFFu);
  // 8-bit indices are sampled, never averaged.
  Bitmap idx(4, 1, 0, BMF_8BPP), idxDst(2, 1, 0, BMF_8BPP);
  for (LONG x = 0; x < 4; ++x) zeng::SetPixelRaw(idx.so, x, 0, x % 2 ? 10 : 0);
  RECTL rs8{0, 0, 4, 1};
  ASSERT_TRUE(EngStretchBlt(idxDst.so, idx.so, nullptr, nullptr, nullptr, nullptr, nullptr, &rd, &rs8,
                            nullptr, HALFTONE));
  EXPECT_TRUE(idxDst.at(0, 0) == 0 || idxDst.at(0, 0) == 10) << idxDst.at(0, 0);
  // Stretch with a ROP and a brush.
  Bitmap rop(2, 1, 0x00FF00);
  BRUSHOBJ red = Solid(0xFF0000);
  ASSERT_TRUE(EngStretchBltROP(rop.so, src.so, nullptr, nullptr, nullptr, nullptr, nullptr, &rd, &rs, nullptr,
                               HALFTONE, &red, 0xC0C0));  // MERGECOPY: P & S
  EXPECT_EQ(rop.at(0, 0), 0x800000u);
}

TEST(EngGradientFill, RectanglesAndTriangles) {
  Bitmap dst(100, 20, 0x123456);
  TRIVERTEX v[2] = {{0, 0, 0, 0, 0, 0}, {100, 10, 0xFF00, 0xFF00, 0xFF00, 0}};
  GRADIENT_RECT gr{0, 1};
  ASSERT_TRUE(
      EngGradientFill(dst.so, nullptr, nullptr, v, 2, &gr, 1, nullptr, nullptr, GRADIENT_FILL_RECT_H));
  EXPECT_LE(dst.at(0, 5) & 0xFF, 2u);
  EXPECT_GE(dst.at(99, 5) & 0xFF, 250u);
  EXPECT_NEAR((double)(dst.at(50, 5) & 0xFF), 128, 3);
  EXPECT_EQ(dst.at(50, 15), 0x123456u);  // below the rectangle
  Bitmap tri(50, 50, 0xFFFFFF);
  TRIVERTEX t[3] = {{0, 0, 0xFF00, 0, 0, 0}, {49, 0, 0, 0xFF00, 0, 0}, {0, 49, 0, 0, 0xFF00, 0}};
  GRADIENT_TRIANGLE gt{0, 1, 2};
  ASSERT_TRUE(
      EngGradientFill(tri.so, nullptr, nullptr, t, 3, &gt, 1, nullptr, nullptr, GRADIENT_FILL_TRIANGLE));
  ULONG nearRed = tri.at(1, 1);
  EXPECT_GT((nearRed >> 16) & 0xFF, 230u);
  EXPECT_LT(nearRed & 0xFF, 20u);
  EXPECT_EQ(tri.at(45, 45), 0xFFFFFFu);  // outside the triangle
  GRADIENT_TRIANGLE bad{0, 1, 7};
  EXPECT_FALSE(
      EngGradientFill(tri.so, nullptr, nullptr, t, 3, &bad, 1, nullptr, nullptr, GRADIENT_FILL_TRIANGLE));
}

zeng::Path* Square(zeng::Path* p, LONG l, LONG t, LONG r, LONG b) {
  p->MoveTo({LTOFX(l), LTOFX(t)});
  p->LineTo({LTOFX(r), LTOFX(t)});
  p->LineTo({LTOFX(r), LTOFX(b)});
  p->LineTo({LTOFX(l), LTOFX(b)});
  p->Close();
  return p;
}

TEST(EngFillPath, WindingAndAlternateRules) {
  zeng::Path* p = zeng::NewPath();
  Square(p, 0, 0, 20, 20);
  Square(p, 5, 5, 15, 15);  // same direction: a hole only under the alternate rule
  BRUSHOBJ black = Solid(0);
  Bitmap alt(20, 20), wind(20, 20);
  ASSERT_TRUE(EngFillPath(alt.so, &p->po, nullptr, &black, nullptr, R2_COPYPEN, FP_ALTERNATEMODE));
  ASSERT_TRUE(EngFillPath(wind.so, &p->po, nullptr, &black, nullptr, R2_COPYPEN, FP_WINDINGMODE));
  EXPECT_EQ(alt.at(10, 10), 0xFFFFFFu);
  EXPECT_EQ(alt.at(2, 2), 0u);
  EXPECT_EQ(alt.Count(0), 400 - 100);
  EXPECT_EQ(wind.Count(0), 400);
  EngDeletePath(&p->po);
  // A filled Bezier shape stays within its control hull and covers its middle.
  zeng::Path* q = zeng::NewPath();
  q->MoveTo({LTOFX(0), LTOFX(10)});
  q->BezierTo({LTOFX(0), LTOFX(-3)}, {LTOFX(20), LTOFX(-3)}, {LTOFX(20), LTOFX(10)});
  q->Close();
  Bitmap bz(20, 12);
  ASSERT_TRUE(EngFillPath(bz.so, &q->po, nullptr, &black, nullptr, R2_COPYPEN, FP_ALTERNATEMODE));
  EXPECT_EQ(bz.at(10, 5), 0u);
  EXPECT_EQ(bz.at(1, 1), 0xFFFFFFu);
  EXPECT_EQ(bz.at(10, 11), 0xFFFFFFu);
  EngDeletePath(&q->po);
}

TEST(EngStrokePath, WideAndCosmeticLines) {
  zeng::Path* p = zeng::NewPath();
  p->MoveTo({LTOFX(5), LTOFX(10)});
  p->LineTo({LTOFX(35), LTOFX(10)});
  p->Finish();
  BRUSHOBJ black = Solid(0);
  LINEATTRS wide{};
  wide.fl = LA_GEOMETRIC;
  wide.elWidth.e = 5.0f;
  wide.iEndCap = ENDCAP_BUTT;
  zeng::Xform id;
  Bitmap w(40, 20);
  ASSERT_TRUE(EngStrokePath(w.so, &p->po, nullptr, &id.xo, &black, nullptr, &wide, R2_COPYPEN));
  for (LONG y = 8; y <= 12; ++y) EXPECT_EQ(w.at(20, y), 0u) << y;
  EXPECT_EQ(w.at(20, 7), 0xFFFFFFu);
  EXPECT_EQ(w.at(20, 13), 0xFFFFFFu);
  EXPECT_EQ(w.at(3, 10), 0xFFFFFFu);  // butt caps do not extend past the ends
  LINEATTRS thin{};
  thin.elWidth.l = 1;
  Bitmap c(40, 20);
  ASSERT_TRUE(EngStrokePath(c.so, &p->po, nullptr, &id.xo, &black, nullptr, &thin, R2_COPYPEN));
  EXPECT_EQ(c.Count(0), 30);  // from x 5 to 34: the last point is not drawn
  EngDeletePath(&p->po);
  Bitmap l(10, 10);
  ASSERT_TRUE(EngLineTo(l.so, nullptr, &black, 0, 0, 9, 9, nullptr, R2_COPYPEN));
  EXPECT_EQ(l.at(0, 0), 0u);
  EXPECT_EQ(l.at(8, 8), 0u);
  EXPECT_EQ(l.at(9, 9), 0xFFFFFFu);
  // R2_XORPEN mix on EngPaint inverts what is there.
  Bitmap x(4, 4, 0x00FF00);
  BRUSHOBJ white = Solid(0xFFFFFF);
  ASSERT_TRUE(EngPaint(x.so, nullptr, &white, nullptr, R2_XORPEN));
  EXPECT_EQ(x.at(2, 2), 0xFF00FFu);
}

TEST(EngTextOut, DrawsGlyphBitsInsideTheBackgroundBox) {
  std::string err;
  zeng::Font* f = zeng::NewFont(u"Arial", 40, 0, false, false, 96, &err);
  ASSERT_NE(f, nullptr) << err;
  zeng::TextRun* run = zeng::NewTextRun(f, u"Hi", 10, 50);
  ASSERT_NE(run, nullptr);
  STROBJ* so = zeng::TextRunObject(run);
  EXPECT_EQ(so->cGlyphs, 2u);
  EXPECT_GT(so->pgp[1].ptl.x, so->pgp[0].ptl.x);
  Bitmap dst(120, 80);
  BRUSHOBJ black = Solid(0), white = Solid(0xFFFFFF);
  POINTL org{0, 0};
  ASSERT_TRUE(
      EngTextOut(dst.so, so, zeng::FontObject(f), nullptr, nullptr, nullptr, &black, &white, &org, 0x0D0D));
  LONG inside = 0, outside = 0;
  const RECTL& bk = so->rclBkGround;
  for (LONG y = 0; y < 80; ++y)
    for (LONG x = 0; x < 120; ++x)
      if (dst.at(x, y) == 0)
        ++((x >= bk.left && x < bk.right && y >= bk.top && y < bk.bottom) ? inside : outside);
  EXPECT_GT(inside, 100);
  EXPECT_EQ(outside, 0);
  // The "H" stem: a black column near the start of the run, above the baseline.
  EXPECT_EQ(dst.at(so->pgp[0].ptl.x + 5, 40), 0u);
  EXPECT_EQ(dst.at(so->pgp[0].ptl.x + 5, 55), 0xFFFFFFu);  // below the baseline
  // Glyph data through the font object.
  HGLYPH hg = so->pgp[0].hg;
  GLYPHDATA* gd = nullptr;
  ASSERT_EQ(FONTOBJ_cGetGlyphs(zeng::FontObject(f), FO_GLYPHBITS, 1, &hg, reinterpret_cast<PVOID*>(&gd)), 1u);
  EXPECT_EQ(gd->hg, hg);
  EXPECT_GT(gd->gdf.pgb->sizlBitmap.cy, 20);
  EXPECT_LT(gd->gdf.pgb->ptlOrigin.y, 0);  // the bitmap starts above the baseline
  ASSERT_EQ(FONTOBJ_cGetGlyphs(zeng::FontObject(f), FO_PATHOBJ, 1, &hg, reinterpret_cast<PVOID*>(&gd)), 1u);
  RECTFX pb;
  PATHOBJ_vGetBounds(gd->gdf.ppo, &pb);
  EXPECT_LT(pb.yTop, 0);
  IFIMETRICS* ifi = FONTOBJ_pifi(zeng::FontObject(f));
  ASSERT_NE(ifi, nullptr);
  EXPECT_EQ(ifi->fwdUnitsPerEm, 2048);
  EXPECT_EQ(
      std::u16string(reinterpret_cast<const char16_t*>(reinterpret_cast<BYTE*>(ifi) + ifi->dpwszFamilyName)),
      u"Arial");
  XFORML xf;
  EXPECT_EQ(XFORMOBJ_iGetXform(FONTOBJ_pxoGetXform(zeng::FontObject(f)), &xf), (ULONG)GX_SCALE);
  EXPECT_NEAR(xf.eM11 * 2048, 40, 0.01);
  zeng::DeleteTextRun(run);
  zeng::DeleteFont(f);
}

TEST(EngText, FacesComeFromTheGdiFontMapper) {
  std::string err;
  zeng::Font* jp = zeng::NewFont(u"MS Gothic", 24, 0, false, false, 96, &err);
  ASSERT_NE(jp, nullptr) << err;
  EXPECT_EQ(zeng::FontObject(jp)->flFontType & FO_DBCS_FONT, (FLONG)FO_DBCS_FONT);
  EXPECT_EQ(FONTOBJ_pifi(zeng::FontObject(jp))->jWinCharSet, 128);
  zeng::TextRun* run = zeng::NewTextRun(jp, u"\u3042", 0, 30);
  EXPECT_EQ(STROBJ_dwGetCodePage(zeng::TextRunObject(run)), 932u);
  EXPECT_NE(zeng::TextRunObject(run)->pgp[0].hg, 0u);  // the face has the kana
  zeng::DeleteTextRun(run);
  zeng::DeleteFont(jp);
  zeng::Font* bold = zeng::NewFont(u"Courier New", 24, 0, true, false, 96, &err);
  ASSERT_NE(bold, nullptr) << err;
  IFIMETRICS* ifi = FONTOBJ_pifi(zeng::FontObject(bold));
  EXPECT_EQ(ifi->fsSelection & FM_SEL_BOLD, FM_SEL_BOLD);
  EXPECT_NE(ifi->flInfo & FM_INFO_CONSTANT_WIDTH, 0u);
  zeng::DeleteFont(bold);
}

TEST(EngText, RotatedFontTransformAndLongRunsEnumerateInBatches) {
  std::string err;
  zeng::Font* f = zeng::NewFont(u"Times New Roman", 20, 900, false, false, 96, &err);
  ASSERT_NE(f, nullptr) << err;
  XFORML xf;
  ASSERT_EQ(XFORMOBJ_iGetXform(FONTOBJ_pxoGetXform(zeng::FontObject(f)), &xf), (ULONG)GX_GENERAL);
  EXPECT_NEAR(xf.eM11, 0, 1e-6);
  EXPECT_LT(xf.eM12, 0);  // baseline goes up the page at 90 degrees
  std::u16string text(70, u'a');
  zeng::TextRun* run = zeng::NewTextRun(f, text, 100, 500);
  STROBJ* so = zeng::TextRunObject(run);
  EXPECT_EQ(so->pgp, nullptr);
  STROBJ_vEnumStart(so);
  ULONG c, total = 0;
  int batches = 0;
  GLYPHPOS* gp;
  LONG lastY = 1 << 30;
  BOOL more;
  do {
    more = STROBJ_bEnum(so, &c, &gp);
    ++batches;
    for (ULONG i = 0; i < c; ++i, ++total) {
      EXPECT_LE(gp[i].ptl.y, lastY);
      lastY = gp[i].ptl.y;
    }
  } while (more);
  EXPECT_EQ(total, 70u);
  EXPECT_EQ(batches, 3);
  EXPECT_LT(lastY, 500 - 100);
  zeng::DeleteTextRun(run);
  zeng::DeleteFont(f);
}

// A face realised again (the next page's font, at the same size) shares the font file read the
// first time and the glyphs already made, and outlives the font that first realised it; another
// size shares the file but makes its own glyphs. A font file that changed on disk is read again.
TEST(EngText, RealisingAFaceAgainReusesItsFileAndGlyphs) {
  std::string err;
  zeng::Font* first = zeng::NewFont(u"Arial", 40, 0, false, false, 600, &err);
  zeng::Font* again = zeng::NewFont(u"Arial", 40, 0, false, false, 600, &err);
  zeng::Font* larger = zeng::NewFont(u"Arial", 41, 0, false, false, 600, &err);
  ASSERT_TRUE(first && again && larger) << err;
  FONTOBJ *fo1 = zeng::FontObject(first), *fo2 = zeng::FontObject(again), *fo3 = zeng::FontObject(larger);
  EXPECT_NE(fo1->iUniq, fo2->iUniq);
  ULONG size1 = 0, size2 = 0, size3 = 0;
  PVOID file1 = FONTOBJ_pvTrueTypeFontFile(fo1, &size1);
  EXPECT_EQ(FONTOBJ_pvTrueTypeFontFile(fo2, &size2), file1);
  EXPECT_EQ(FONTOBJ_pvTrueTypeFontFile(fo3, &size3), file1);
  EXPECT_GT(size1, 0u);
  EXPECT_EQ(size2, size1);
  zeng::TextRun* run = zeng::NewTextRun(first, u"A", 0, 50);
  ASSERT_NE(run, nullptr);
  HGLYPH hg = zeng::TextRunObject(run)->pgp[0].hg;
  zeng::DeleteTextRun(run);
  GLYPHDATA *g1 = nullptr, *g2 = nullptr, *g3 = nullptr;
  ASSERT_EQ(FONTOBJ_cGetGlyphs(fo1, FO_GLYPHBITS, 1, &hg, reinterpret_cast<PVOID*>(&g1)), 1u);
  ASSERT_EQ(FONTOBJ_cGetGlyphs(fo3, FO_GLYPHBITS, 1, &hg, reinterpret_cast<PVOID*>(&g3)), 1u);
  const SIZEL bits = g1->gdf.pgb->sizlBitmap;
  zeng::DeleteFont(first);
  ASSERT_EQ(FONTOBJ_cGetGlyphs(fo2, FO_GLYPHBITS, 1, &hg, reinterpret_cast<PVOID*>(&g2)), 1u);
  EXPECT_EQ(g2, g1);
  EXPECT_NE(g3, g1);
  EXPECT_EQ(g2->gdf.pgb->sizlBitmap.cx, bits.cx);
  EXPECT_EQ(g2->gdf.pgb->sizlBitmap.cy, bits.cy);
  zeng::DeleteFont(again);
  zeng::DeleteFont(larger);

  // A face of a file of the test's own, replaced by another font between two realisations.
  typedef BOOL(WINAPI * AddFace)(LPCWSTR, const char*, const char*, const char*, const char*, BYTE, BYTE);
  typedef BOOL(WINAPI * RemoveFace)(LPCWSTR);
  HMODULE gdi = LoadLibraryW(u"gdi32.dll");
  ASSERT_NE(gdi, nullptr);
  auto add =
      reinterpret_cast<AddFace>(reinterpret_cast<void (*)()>(GetProcAddress(gdi, "ZPlatGdiAddFaceMapping")));
  auto remove = reinterpret_cast<RemoveFace>(
      reinterpret_cast<void (*)()>(GetProcAddress(gdi, "ZPlatGdiRemoveFaceMapping")));
  ASSERT_TRUE(add && remove);
  const std::string fonts = "/usr/share/fonts/truetype/liberation2/";
  char folder[] = "/tmp/zedq-engine-fontXXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  const std::string path = std::string(folder) + "/face.ttf", next = std::string(folder) + "/next.ttf";
  auto copy = [](const std::string& from, const std::string& to) {
    std::ifstream in(from, std::ios::binary);
    std::ofstream out(to, std::ios::binary);
    out << in.rdbuf();
    return in.good() && out.good();
  };
  ASSERT_TRUE(copy(fonts + "LiberationSans-Regular.ttf", path));
  ASSERT_TRUE(add(u"Replaced Face", path.c_str(), nullptr, nullptr, nullptr, ANSI_CHARSET,
                  VARIABLE_PITCH | FF_SWISS));
  zeng::Font* before = zeng::NewFont(u"Replaced Face", 30, 0, false, false, 600, &err);
  ASSERT_NE(before, nullptr) << err;
  ULONG sizeBefore = 0, sizeAfter = 0;
  FONTOBJ_pvTrueTypeFontFile(zeng::FontObject(before), &sizeBefore);
  ASSERT_TRUE(copy(fonts + "LiberationMono-Regular.ttf", next));
  ASSERT_EQ(rename(next.c_str(), path.c_str()), 0);
  zeng::Font* after = zeng::NewFont(u"Replaced Face", 30, 0, false, false, 600, &err);
  ASSERT_NE(after, nullptr) << err;
  FONTOBJ_pvTrueTypeFontFile(zeng::FontObject(after), &sizeAfter);
  EXPECT_NE(sizeAfter, sizeBefore);
  EXPECT_NE(FONTOBJ_pifi(zeng::FontObject(after))->flInfo & FM_INFO_CONSTANT_WIDTH,
            0u);  // the fixed-pitch face
  zeng::DeleteFont(before);
  zeng::DeleteFont(after);
  remove(u"Replaced Face");
  unlink(path.c_str());
  rmdir(folder);
}

}  // namespace
