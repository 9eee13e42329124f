// Pixel tests of GDI drawing: lines, shapes, fills, blits with raster operations, stretching,
// clipping, mapping modes, paths, text and icons. Each test also writes its picture to
// build/tests/gdi/ for looking at.
#include <zplat/gdi_window.h>

#include <memory>
#include <vector>

#include "platform/gdi/gdi_canvas.h"

namespace {

TEST(GdiLines, LineToLeavesOutItsLastPixelAndPolylineJoins) {
  Canvas c(64, 64);
  MoveToEx(c.dc, 10, 10, nullptr);
  LineTo(c.dc, 50, 10);
  for (LONG x = 10; x < 50; x++) EXPECT_EQ(c.Px(x, 10), kBlack) << x;
  EXPECT_EQ(c.Px(50, 10), kWhite);
  EXPECT_EQ(c.Px(9, 10), kWhite);
  POINT cur;
  GetCurrentPositionEx(c.dc, &cur);
  EXPECT_EQ(cur.x, 50);

  MoveToEx(c.dc, 0, 20, nullptr);
  LineTo(c.dc, 20, 40);  // exact diagonal
  for (LONG i = 0; i < 20; i++) EXPECT_EQ(c.Px(i, 20 + i), kBlack) << i;

  POINT zig[] = {{30, 30}, {40, 30}, {40, 40}, {30, 40}};
  Polyline(c.dc, zig, 4);
  EXPECT_EQ(c.Px(35, 30), kBlack);
  EXPECT_EQ(c.Px(40, 35), kBlack);
  EXPECT_EQ(c.Px(40, 40), kBlack);  // a corner inside the polyline is drawn
  EXPECT_EQ(c.Px(30, 40), kWhite);  // the very last point is not
  c.Save("lines");
}

TEST(GdiLines, StyledPenDrawsDashesAndFillsGapsOnlyWhenOpaque) {
  Canvas c(80, 20);
  HPEN dash = CreatePen(PS_DASH, 1, kRed);
  HGDIOBJ old = SelectObject(c.dc, dash);
  SetBkColor(c.dc, kBlue);
  SetBkMode(c.dc, TRANSPARENT);
  MoveToEx(c.dc, 0, 5, nullptr);
  LineTo(c.dc, 48, 5);
  SetBkMode(c.dc, OPAQUE);
  MoveToEx(c.dc, 0, 10, nullptr);
  LineTo(c.dc, 48, 10);
  // Dashes of 18 pixels, gaps of 6.
  for (LONG x = 0; x < 48; x++) {
    bool on = (x % 24) < 18;
    EXPECT_EQ(c.Px(x, 5), on ? kRed : kWhite) << x;
    EXPECT_EQ(c.Px(x, 10), on ? kRed : kBlue) << x;
  }
  SelectObject(c.dc, old);
  DeleteObject(dash);
  c.Save("dashes");
}

TEST(GdiLines, WidePenCoversItsWidthAndRop2Mixes) {
  Canvas c(60, 60);
  HPEN wide = CreatePen(PS_SOLID, 7, kBlue);
  HGDIOBJ old = SelectObject(c.dc, wide);
  MoveToEx(c.dc, 10, 20, nullptr);
  LineTo(c.dc, 50, 20);
  for (LONG y = 17; y <= 23; y++) EXPECT_EQ(c.Px(30, y), kBlue) << y;
  EXPECT_EQ(c.Px(30, 15), kWhite);
  EXPECT_EQ(c.Px(30, 25), kWhite);
  EXPECT_EQ(c.Px(8, 20), kBlue);  // round cap
  // R2_XORPEN with a white pen twice gives the original back; once it inverts.
  SelectObject(c.dc, GetStockObject(WHITE_PEN));
  SetROP2(c.dc, R2_XORPEN);
  MoveToEx(c.dc, 0, 40, nullptr);
  LineTo(c.dc, 30, 40);
  EXPECT_EQ(c.Px(5, 40), kBlack);
  MoveToEx(c.dc, 0, 40, nullptr);
  LineTo(c.dc, 30, 40);
  EXPECT_EQ(c.Px(5, 40), kWhite);
  SelectObject(c.dc, old);
  DeleteObject(wide);
  c.Save("wide_pen");
}

TEST(GdiShapes, RectangleHasGdiEdgesWithAndWithoutPen) {
  Canvas c(60, 40);
  HBRUSH red = CreateSolidBrush(kRed);
  HGDIOBJ oldBrush = SelectObject(c.dc, red);
  Rectangle(c.dc, 5, 5, 25, 20);
  EXPECT_EQ(c.Px(5, 5), kBlack);    // outline on the left and top edge
  EXPECT_EQ(c.Px(24, 19), kBlack);  // and on right - 1, bottom - 1
  EXPECT_EQ(c.Px(25, 10), kWhite);
  EXPECT_EQ(c.Px(15, 12), kRed);
  EXPECT_EQ(c.Count(kRed, {0, 0, 60, 40}), 18 * 13);
  // Without a pen the filled area is one pixel smaller in each direction.
  SelectObject(c.dc, GetStockObject(NULL_PEN));
  Rectangle(c.dc, 30, 5, 50, 20);
  EXPECT_EQ(c.Count(kRed, {30, 0, 60, 40}), 19 * 14);
  EXPECT_EQ(c.Px(30, 5), kRed);
  EXPECT_EQ(c.Px(49, 10), kWhite);
  SelectObject(c.dc, oldBrush);
  DeleteObject(red);
  c.Save("rectangles");
}

TEST(GdiShapes, PolygonFillModesAndEllipses) {
  Canvas c(120, 60);
  HBRUSH red = CreateSolidBrush(kRed);
  HGDIOBJ oldBrush = SelectObject(c.dc, red);
  SelectObject(c.dc, GetStockObject(NULL_PEN));
  // A five-pointed star: its centre is inside with WINDING and outside with ALTERNATE.
  POINT star[] = {{25, 2}, {37, 48}, {2, 18}, {48, 18}, {13, 48}};
  SetPolyFillMode(c.dc, ALTERNATE);
  Polygon(c.dc, star, 5);
  EXPECT_EQ(c.Px(25, 28), kWhite);
  EXPECT_EQ(c.Px(25, 10), kRed);
  POINT star2[5];
  for (int i = 0; i < 5; i++) star2[i] = {star[i].x + 60, star[i].y};
  SetPolyFillMode(c.dc, WINDING);
  Polygon(c.dc, star2, 5);
  EXPECT_EQ(c.Px(85, 28), kRed);
  SelectObject(c.dc, GetStockObject(BLACK_PEN));
  SelectObject(c.dc, GetStockObject(WHITE_BRUSH));
  Canvas e(40, 40);
  SelectObject(e.dc, red);
  Ellipse(e.dc, 5, 5, 36, 26);
  EXPECT_EQ(e.Px(20, 15), kRed);
  EXPECT_EQ(e.Px(5, 15), kBlack);  // leftmost point of the outline
  EXPECT_EQ(e.Px(6, 6), kWhite);   // corners of the box stay empty
  EXPECT_EQ(e.Px(34, 24), kWhite);
  SelectObject(e.dc, GetStockObject(WHITE_BRUSH));
  SelectObject(c.dc, oldBrush);
  DeleteObject(red);
  c.Save("stars");
  e.Save("ellipse");
}

TEST(GdiShapes, HatchBrushLeavesGapsWhenTransparent) {
  Canvas c(16, 16);
  HBRUSH hatch = CreateHatchBrush(HS_CROSS, kBlue);
  SetBkMode(c.dc, TRANSPARENT);
  RECT r{0, 0, 16, 16};
  FillRect(c.dc, &r, hatch);
  EXPECT_GT(c.Count(kBlue, r), 0);
  EXPECT_GT(c.Count(kWhite, r), 0);
  SetBkMode(c.dc, OPAQUE);
  SetBkColor(c.dc, kRed);
  FillRect(c.dc, &r, hatch);
  EXPECT_EQ(c.Count(kWhite, r), 0);
  DeleteObject(hatch);
  c.Save("hatch");
}

// One pixel each of source, destination and pattern, mixed by every raster operation the driver
// uses; the expected values come from the operations' boolean definitions.
TEST(GdiBlit, EveryRasterOperationMixesSourcePatternAndDestination) {
  const COLORREF S = RGB(0xF0, 0x0F, 0x55), D = RGB(0xCC, 0x33, 0xAA), P = RGB(0x96, 0x69, 0x3C);
  struct Case {
    const char* name;
    DWORD rop;
    COLORREF expected;
  } cases[] = {
      {"SRCCOPY", SRCCOPY, S},
      {"SRCAND", SRCAND, S & D},
      {"SRCINVERT", SRCINVERT, S ^ D},
      {"SRCPAINT", SRCPAINT, S | D},
      {"NOTSRCCOPY", NOTSRCCOPY, ~S & 0xFFFFFF},
      {"SRCERASE", SRCERASE, S & ~D & 0xFFFFFF},
      {"NOTSRCERASE", NOTSRCERASE, ~(S | D) & 0xFFFFFF},
      {"MERGECOPY", MERGECOPY, P & S},
      {"MERGEPAINT", MERGEPAINT, (~S | D) & 0xFFFFFF},
      {"PATCOPY", PATCOPY, P},
      {"PATINVERT", PATINVERT, P ^ D},
      {"PATPAINT", PATPAINT, (P | ~S | D) & 0xFFFFFF},
      {"DSTINVERT", DSTINVERT, ~D & 0xFFFFFF},
      {"BLACKNESS", BLACKNESS, 0},
      {"WHITENESS", WHITENESS, 0xFFFFFF},
  };
  Canvas src(4, 4), dst((LONG)(sizeof(cases) / sizeof(cases[0])) * 4, 4);
  SetPixel(src.dc, 1, 1, S);
  HBRUSH pat = CreateSolidBrush(P);
  HGDIOBJ old = SelectObject(dst.dc, pat);
  for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); i++) {
    LONG x = (LONG)i * 4;
    SetPixel(dst.dc, x + 1, 1, D);
    EXPECT_TRUE(BitBlt(dst.dc, x + 1, 1, 1, 1, src.dc, 1, 1, cases[i].rop)) << cases[i].name;
    EXPECT_EQ(dst.Px(x + 1, 1), cases[i].expected) << cases[i].name;
  }
  // Operations without a source need no source DC; PatBlt refuses those that need one.
  EXPECT_TRUE(PatBlt(dst.dc, 0, 3, 4, 1, PATCOPY));
  EXPECT_EQ(dst.Px(2, 3), P);
  EXPECT_FALSE(PatBlt(dst.dc, 0, 3, 4, 1, SRCCOPY));
  EXPECT_FALSE(BitBlt(dst.dc, 0, 0, 1, 1, (HDC)(uintptr_t)0x1234, 0, 0, SRCCOPY));
  SelectObject(dst.dc, old);
  DeleteObject(pat);
  dst.Save("rops");
}

TEST(GdiBlit, MonochromeMaskMakesTransparentImageWithAndAndInvert) {
  // The classic transparent draw: mask (1 = transparent) with SRCAND, then the image (black where
  // transparent) with SRCINVERT.
  const BYTE maskRows[4][2] = {{0x0F, 0}, {0x0F, 0}, {0x0F, 0}, {0x0F, 0}};  // left half opaque
  HBITMAP mask = CreateBitmap(8, 4, 1, 1, maskRows);
  HDC mdc = CreateCompatibleDC(nullptr);
  HGDIOBJ oldM = SelectObject(mdc, mask);
  Canvas img(8, 4), dst(8, 4);
  RECT left{0, 0, 4, 4}, right{4, 0, 8, 4}, all{0, 0, 8, 4};
  HBRUSH red = CreateSolidBrush(kRed);
  FillRect(img.dc, &left, red);
  FillRect(img.dc, &right, (HBRUSH)GetStockObject(BLACK_BRUSH));
  HBRUSH blue = CreateSolidBrush(kBlue);
  FillRect(dst.dc, &all, blue);
  SetTextColor(dst.dc, kBlack);  // mask bits 0 -> text colour, 1 -> background colour
  SetBkColor(dst.dc, kWhite);
  BitBlt(dst.dc, 0, 0, 8, 4, mdc, 0, 0, SRCAND);
  BitBlt(dst.dc, 0, 0, 8, 4, img.dc, 0, 0, SRCINVERT);
  EXPECT_EQ(dst.Px(1, 1), kRed);
  EXPECT_EQ(dst.Px(6, 1), kBlue);
  // Colour to monochrome: pixels of the source DC's background colour become 1 (white).
  HBITMAP mono = CreateCompatibleBitmap(mdc, 8, 4);  // compatible with a 1-bpp bitmap: monochrome
  BITMAP bm;
  GetObjectW(mono, sizeof(bm), &bm);
  EXPECT_EQ(bm.bmBitsPixel, 1);
  HDC mono2 = CreateCompatibleDC(nullptr);
  HGDIOBJ oldMono = SelectObject(mono2, mono);
  SetBkColor(img.dc, kRed);
  BitBlt(mono2, 0, 0, 8, 4, img.dc, 0, 0, SRCCOPY);
  EXPECT_EQ(ZPlatGdiReadPixel(mono2, 1, 1), kWhite);
  EXPECT_EQ(ZPlatGdiReadPixel(mono2, 6, 1), kBlack);
  SelectObject(mono2, oldMono);
  DeleteDC(mono2);
  DeleteObject(mono);
  SelectObject(mdc, oldM);
  DeleteDC(mdc);
  DeleteObject(mask);
  DeleteObject(red);
  DeleteObject(blue);
  dst.Save("mask_blit");
}

TEST(GdiBlit, StretchBltEnlargesShrinksAndMirrors) {
  Canvas src(2, 2);
  SetPixel(src.dc, 0, 0, kRed);
  SetPixel(src.dc, 1, 0, kBlue);
  SetPixel(src.dc, 0, 1, kBlack);
  Canvas big(8, 8);
  StretchBlt(big.dc, 0, 0, 8, 8, src.dc, 0, 0, 2, 2, SRCCOPY);
  EXPECT_EQ(big.Count(kRed, {0, 0, 4, 4}), 16);
  EXPECT_EQ(big.Count(kBlue, {4, 0, 8, 4}), 16);
  EXPECT_EQ(big.Count(kBlack, {0, 4, 4, 8}), 16);
  EXPECT_EQ(big.Count(kWhite, {4, 4, 8, 8}), 16);
  // Mirrored: a negative destination width flips left and right.
  Canvas flip(8, 8);
  StretchBlt(flip.dc, 7, 0, -8, 8, src.dc, 0, 0, 2, 2, SRCCOPY);
  EXPECT_EQ(flip.Px(1, 1), kBlue);
  EXPECT_EQ(flip.Px(6, 1), kRed);
  // Shrinking a checkerboard: BLACKONWHITE keeps black, WHITEONBLACK keeps white, HALFTONE averages.
  Canvas checker(4, 4);
  for (LONG y = 0; y < 4; y++)
    for (LONG x = 0; x < 4; x++)
      if ((x + y) % 2) SetPixel(checker.dc, x, y, kBlack);
  Canvas small(3, 1);
  SetStretchBltMode(small.dc, BLACKONWHITE);
  StretchBlt(small.dc, 0, 0, 1, 1, checker.dc, 0, 0, 4, 4, SRCCOPY);
  SetStretchBltMode(small.dc, WHITEONBLACK);
  StretchBlt(small.dc, 1, 0, 1, 1, checker.dc, 0, 0, 4, 4, SRCCOPY);
  SetStretchBltMode(small.dc, HALFTONE);
  StretchBlt(small.dc, 2, 0, 1, 1, checker.dc, 0, 0, 4, 4, SRCCOPY);
  EXPECT_EQ(small.Px(0, 0), kBlack);
  EXPECT_EQ(small.Px(1, 0), kWhite);
  EXPECT_EQ(small.Px(2, 0), RGB(127, 127, 127));
  big.Save("stretch");
}

TEST(GdiBlit, StretchDibitsReadsBottomUpRowsAndPaletteImages) {
  // A 2x2 bottom-up 24-bit DIB: the first row in memory is the bottom row.
  BYTE bits[2][8] = {{0, 0, 255, 255, 0, 0, 0, 0}, {0, 0, 0, 255, 255, 255, 0, 0}};  // BGR
  BITMAPINFO bi{};
  bi.bmiHeader = {sizeof(BITMAPINFOHEADER), 2, 2, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
  Canvas c(4, 4);
  SetStretchBltMode(c.dc, COLORONCOLOR);
  EXPECT_EQ(StretchDIBits(c.dc, 0, 0, 4, 4, 0, 0, 2, 2, bits, &bi, DIB_RGB_COLORS, SRCCOPY), 2);
  EXPECT_EQ(c.Px(0, 3), kRed);   // bottom left
  EXPECT_EQ(c.Px(3, 3), kBlue);  // bottom right
  EXPECT_EQ(c.Px(0, 0), kBlack);
  EXPECT_EQ(c.Px(3, 0), kWhite);
  // An 8-bit DIB whose colours are indices into the selected palette.
  struct {
    LOGPALETTE lp;
    PALETTEENTRY more[1];
  } pal{{0x300, 2, {{0, 200, 0, 0}}}, {{10, 20, 30, 0}}};
  HPALETTE hpal = CreatePalette(&pal.lp);
  HPALETTE oldPal = SelectPalette(c.dc, hpal, FALSE);
  EXPECT_EQ(RealizePalette(c.dc), 2u);
  struct {
    BITMAPINFOHEADER h;
    WORD idx[2];
  } pbi{{sizeof(BITMAPINFOHEADER), 2, -1, 1, 8, BI_RGB, 0, 0, 0, 2, 0}, {1, 0}};
  BYTE row[4] = {0, 1, 0, 0};
  StretchDIBits(c.dc, 0, 0, 2, 1, 0, 0, 2, 1, row, (BITMAPINFO*)&pbi, DIB_PAL_COLORS, SRCCOPY);
  EXPECT_EQ(c.Px(0, 0), RGB(10, 20, 30));
  EXPECT_EQ(c.Px(1, 0), RGB(0, 200, 0));
  SelectPalette(c.dc, oldPal, FALSE);
  DeleteObject(hpal);
}

// Unstretched copies from sources of every depth onto a 32-bit surface: each destination pixel is
// the operation on the source pixel's colour and its own; columns whose source pixel lies outside
// the source keep their colour, and the byte above the colour stays zero.
TEST(GdiBlit, SourcesOfEveryDepthMixByTheirColoursAndLeaveColumnsOutsideTheSource) {
  constexpr LONG kW = 10, kH = 3;
  struct Rop {
    const char* name;
    DWORD rop;
    COLORREF (*mix)(COLORREF s, COLORREF d);
  } rops[] = {
      {"SRCCOPY", SRCCOPY, [](COLORREF s, COLORREF) { return s; }},
      {"SRCAND", SRCAND, [](COLORREF s, COLORREF d) { return s & d; }},
      {"SRCINVERT", SRCINVERT, [](COLORREF s, COLORREF d) { return s ^ d; }},
      {"SRCPAINT", SRCPAINT, [](COLORREF s, COLORREF d) { return s | d; }},
      {"NOTSRCCOPY", NOTSRCCOPY, [](COLORREF s, COLORREF) { return ~s & 0xFFFFFF; }},
      {"SRCERASE", SRCERASE, [](COLORREF s, COLORREF d) { return s & ~d & 0xFFFFFF; }},
  };
  for (WORD depth : {1, 4, 8, 16, 24, 32}) {
    struct {
      BITMAPINFOHEADER h;
      RGBQUAD colors[256];
    } bi{};
    bi.h = {sizeof(BITMAPINFOHEADER), kW, -kH, 1, depth, BI_RGB, 0, 0, 0, 0, 0};
    const int nColors = depth <= 8 ? 1 << depth : 0;
    for (int i = 0; i < nColors; i++)
      bi.colors[i] = {BYTE(37 * i + 11), BYTE(255 - 23 * i), BYTE(91 * i + 5), 0};
    bi.h.biClrUsed = (DWORD)nColors;
    HDC sdc = CreateCompatibleDC(nullptr);
    void* sbits = nullptr;
    HBITMAP sbmp = CreateDIBSection(sdc, reinterpret_cast<BITMAPINFO*>(&bi), DIB_RGB_COLORS, &sbits, nullptr, 0);
    ASSERT_TRUE(sbmp && sbits) << depth;
    const LONG stride = ((kW * depth + 31) / 32) * 4;
    for (LONG i = 0; i < stride * kH; i++) static_cast<BYTE*>(sbits)[i] = BYTE(i * 167 + 59);  // every byte, the 32-bit top one too
    HGDIOBJ oldS = SelectObject(sdc, sbmp);
    for (const Rop& r : rops) {
      SCOPED_TRACE(testing::Message() << depth << " bits, " << r.name);
      Canvas dst(kW + 4, kH + 2);
      for (LONG y = 0; y < dst.h; y++)
        for (LONG x = 0; x < dst.w; x++) SetPixel(dst.dc, x, y, RGB(19 * x + 3, 200 - 31 * y, 7 * x * y));
      std::vector<COLORREF> before;
      for (LONG y = 0; y < dst.h; y++)
        for (LONG x = 0; x < dst.w; x++) before.push_back(dst.Px(x, y));
      // Source columns -1 to kW: the first and last destination columns have no source pixel.
      EXPECT_TRUE(BitBlt(dst.dc, 2, 1, kW + 2, kH, sdc, -1, 0, r.rop));
      for (LONG y = 0; y < dst.h; y++)
        for (LONG x = 0; x < dst.w; x++) {
          const LONG sx = x - 3, sy = y - 1;
          const COLORREF d = before[size_t(y * dst.w + x)];
          const bool inside = sx >= 0 && sx < kW && sy >= 0 && sy < kH;
          const COLORREF want = inside ? r.mix(ZPlatGdiReadPixel(sdc, sx, sy), d) : d;
          ASSERT_EQ(dst.Px(x, y), want) << "at " << x << "," << y;
          ASSERT_EQ(static_cast<const BYTE*>(dst.bits)[4 * (y * dst.w + x) + 3], 0) << "at " << x << "," << y;
        }
    }
    SelectObject(sdc, oldS);
    DeleteObject(sbmp);
    DeleteDC(sdc);
  }
}

TEST(GdiClip, ClipRectanglesLimitDrawingAndSaveDcRestoresThem) {
  Canvas c(40, 40);
  HBRUSH red = CreateSolidBrush(kRed);
  RECT all{0, 0, 40, 40};
  int level = SaveDC(c.dc);
  EXPECT_EQ(IntersectClipRect(c.dc, 10, 10, 30, 30), SIMPLEREGION);
  EXPECT_EQ(ExcludeClipRect(c.dc, 15, 15, 20, 20), COMPLEXREGION);
  FillRect(c.dc, &all, red);
  EXPECT_EQ(c.Count(kRed, all), 20 * 20 - 5 * 5);
  RECT box;
  EXPECT_EQ(GetClipBox(c.dc, &box), COMPLEXREGION);
  EXPECT_EQ(box.left, 10);
  EXPECT_EQ(box.right, 30);
  EXPECT_TRUE(RestoreDC(c.dc, level));
  EXPECT_EQ(GetClipBox(c.dc, &box), SIMPLEREGION);
  EXPECT_EQ(box.right, 40);
  HRGN rgn = CreateRectRgn(0, 0, 5, 5);
  SelectClipRgn(c.dc, rgn);
  DeleteObject(rgn);  // the DC keeps its own copy
  HBRUSH blue = CreateSolidBrush(kBlue);
  FillRect(c.dc, &all, blue);
  EXPECT_EQ(c.Count(kBlue, all), 25);
  EXPECT_FALSE(RestoreDC(c.dc, 1));  // nothing saved any more
  DeleteObject(red);
  DeleteObject(blue);
  c.Save("clip");
}

TEST(GdiCoordinates, MappingModesAndWorldTransformsPlaceDrawing) {
  Canvas c(100, 100);
  HBRUSH red = CreateSolidBrush(kRed);
  SaveDC(c.dc);
  SetMapMode(c.dc, MM_ANISOTROPIC);
  SetWindowExtEx(c.dc, 100, 100, nullptr);
  SetViewportExtEx(c.dc, 200, 100, nullptr);
  SetViewportOrgEx(c.dc, 10, 10, nullptr);
  RECT r{0, 0, 20, 20};
  FillRect(c.dc, &r, red);
  EXPECT_EQ(c.Count(kRed, {0, 0, 100, 100}), 40 * 20);
  EXPECT_EQ(c.Px(10, 10), kRed);
  POINT p{20, 20};
  LPtoDP(c.dc, &p, 1);
  EXPECT_EQ(p.x, 50);
  EXPECT_EQ(p.y, 30);
  DPtoLP(c.dc, &p, 1);
  EXPECT_EQ(p.x, 20);
  EXPECT_EQ(p.y, 20);
  RestoreDC(c.dc, -1);
  // Fixed metric modes have y growing upwards.
  SaveDC(c.dc);
  SetMapMode(c.dc, MM_LOMETRIC);
  POINT q{254, -254};  // one inch right and down
  LPtoDP(c.dc, &q, 1);
  EXPECT_EQ(q.x, 96);
  EXPECT_EQ(q.y, 96);
  RestoreDC(c.dc, -1);
  // A world transform needs the advanced graphics mode.
  XFORM shift{1, 0, 0, 1, 60, 60};
  EXPECT_FALSE(SetWorldTransform(c.dc, &shift));
  SetGraphicsMode(c.dc, GM_ADVANCED);
  EXPECT_TRUE(SetWorldTransform(c.dc, &shift));
  XFORM twice{2, 0, 0, 2, 0, 0};
  EXPECT_TRUE(ModifyWorldTransform(c.dc, &twice, MWT_LEFTMULTIPLY));
  HBRUSH blue = CreateSolidBrush(kBlue);
  RECT s{0, 0, 5, 5};
  FillRect(c.dc, &s, blue);
  EXPECT_EQ(c.Count(kBlue, {0, 0, 100, 100}), 100);
  EXPECT_EQ(c.Px(60, 60), kBlue);
  EXPECT_EQ(SetGraphicsMode(c.dc, GM_COMPATIBLE), 0);  // refused while the transform is not identity
  ModifyWorldTransform(c.dc, nullptr, MWT_IDENTITY);
  EXPECT_EQ(SetGraphicsMode(c.dc, GM_COMPATIBLE), GM_ADVANCED);
  DeleteObject(red);
  DeleteObject(blue);
  c.Save("mapping");
}

TEST(GdiPaths, PathsFillStrokeAndRefuseWithoutEndPath) {
  Canvas c(60, 40);
  HBRUSH red = CreateSolidBrush(kRed);
  HGDIOBJ oldBrush = SelectObject(c.dc, red);
  EXPECT_FALSE(FillPath(c.dc));
  BeginPath(c.dc);
  MoveToEx(c.dc, 5, 5, nullptr);
  LineTo(c.dc, 25, 5);
  LineTo(c.dc, 25, 25);
  LineTo(c.dc, 5, 25);
  CloseFigure(c.dc);
  EXPECT_EQ(c.CountNot(kWhite), 0);  // nothing is drawn while the path is recorded
  EXPECT_FALSE(StrokePath(c.dc));    // the path is still open
  EndPath(c.dc);
  EXPECT_TRUE(StrokeAndFillPath(c.dc));
  EXPECT_EQ(c.Px(15, 15), kRed);
  EXPECT_EQ(c.Px(5, 15), kBlack);
  EXPECT_FALSE(FillPath(c.dc));  // drawing a path uses it up
  SelectObject(c.dc, oldBrush);
  DeleteObject(red);
  c.Save("path");
}

TEST(GdiText, TextInANamedFaceDrawsInsideItsExtent) {
  Canvas c(200, 60);
  LOGFONTW lf{};
  lf.lfHeight = -24;
  SetFace(lf, u"Times New Roman");
  HFONT font = CreateFontIndirectW(&lf);
  HGDIOBJ old = SelectObject(c.dc, font);
  SetTextColor(c.dc, kBlue);
  SetBkMode(c.dc, TRANSPARENT);
  SIZE ext;
  ASSERT_TRUE(GetTextExtentPoint32W(c.dc, u"Hello", 5, &ext));
  ASSERT_TRUE(TextOutW(c.dc, 10, 10, u"Hello", 5));
  // Ink only inside the text's cell, and a good part of it fully in the text colour.
  LONG minX = 1000, maxX = -1, minY = 1000, maxY = -1;
  for (LONG y = 0; y < c.h; y++)
    for (LONG x = 0; x < c.w; x++)
      if (c.Px(x, y) != kWhite) {
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
      }
  EXPECT_GE(minX, 10);
  EXPECT_LE(maxX, 10 + ext.cx);
  EXPECT_GE(minY, 10);
  EXPECT_LT(maxY, 10 + ext.cy);
  EXPECT_GT(maxX - minX, ext.cx * 3 / 4);
  EXPECT_GT(c.Count(kBlue, {0, 0, 200, 60}), 40);
  ZPLAT_FONT_MATCH m;
  ASSERT_TRUE(ZPlatGdiGetFontMatch(c.dc, &m));
  EXPECT_NE(std::string(m.filePath).find("LiberationSerif-Regular"), std::string::npos);
  // Right alignment ends the text at x; opaque mode paints the cell in the background colour.
  SetTextAlign(c.dc, TA_RIGHT | TA_TOP);
  SetBkMode(c.dc, OPAQUE);
  SetBkColor(c.dc, kRed);
  TextOutW(c.dc, 190, 35, u"Hg", 2);
  EXPECT_EQ(c.Px(189, 36), kRed);
  EXPECT_EQ(c.Px(191, 36), kWhite);
  SelectObject(c.dc, old);
  DeleteObject(font);
  c.Save("text_times");
}

// Extra character spacing widens every character's advance, in extents and in drawn text, and
// is put back by the value SetTextCharacterExtra returns.
TEST(GdiText, ExtraCharacterSpacingWidensExtentsAndDrawnText) {
  Canvas c(300, 40);
  LOGFONTW lf{};
  lf.lfHeight = -16;
  SetFace(lf, u"Arial");
  HFONT font = CreateFontIndirectW(&lf);
  HGDIOBJ old = SelectObject(c.dc, font);
  SetBkMode(c.dc, TRANSPARENT);
  EXPECT_EQ(GetTextCharacterExtra(c.dc), 0);
  SIZE plain{}, spaced{};
  ASSERT_TRUE(GetTextExtentPoint32W(c.dc, u"Zone", 4, &plain));
  EXPECT_EQ(SetTextCharacterExtra(c.dc, 10), 0);
  EXPECT_EQ(GetTextCharacterExtra(c.dc), 10);
  ASSERT_TRUE(GetTextExtentPoint32W(c.dc, u"Zone", 4, &spaced));
  EXPECT_EQ(spaced.cx, plain.cx + 40);
  EXPECT_EQ(spaced.cy, plain.cy);
  // The second letter moves 10 units to the right: ink reaches past what two plain letters cover.
  ASSERT_TRUE(TextOutW(c.dc, 5, 5, u"ll", 2));
  LONG maxX = -1;
  for (LONG y = 0; y < c.h; y++)
    for (LONG x = 0; x < c.w; x++)
      if (c.Px(x, y) != kWhite) maxX = std::max(maxX, x);
  EXPECT_GT(maxX, 5 + 10);
  EXPECT_EQ(SetTextCharacterExtra(c.dc, 0), 10);
  ASSERT_TRUE(GetTextExtentPoint32W(c.dc, u"Zone", 4, &spaced));
  EXPECT_EQ(spaced.cx, plain.cx);
  SelectObject(c.dc, old);
  DeleteObject(font);
}

TEST(GdiText, JapaneseTextAndTurnedOutlineTextForWatermarks) {
  Canvas c(240, 160);
  LOGFONTW lf{};
  lf.lfHeight = -32;
  lf.lfCharSet = SHIFTJIS_CHARSET;
  SetFace(lf, u"\uFF2D\uFF33 \u30B4\u30B7\u30C3\u30AF");  // MS Gothic in Japanese
  HFONT font = CreateFontIndirectW(&lf);
  HGDIOBJ old = SelectObject(c.dc, font);
  SetBkMode(c.dc, TRANSPARENT);
  TextOutW(c.dc, 5, 5, u"\u65E5\u672C\u8A9E", 3);
  EXPECT_GT(c.Count(kBlack, {5, 5, 105, 40}), 50);
  SelectObject(c.dc, old);
  DeleteObject(font);
  // Outline text turned by 30 degrees, filled through a path as watermarks are.
  LOGFONTW wf{};
  wf.lfHeight = -40;
  wf.lfEscapement = 300;
  wf.lfWeight = FW_BOLD;
  SetFace(wf, u"Arial");
  HFONT turned = CreateFontIndirectW(&wf);
  old = SelectObject(c.dc, turned);
  HBRUSH red = CreateSolidBrush(kRed);
  HGDIOBJ oldBrush = SelectObject(c.dc, red);
  SetTextAlign(c.dc, TA_BASELINE | TA_LEFT);
  BeginPath(c.dc);
  ExtTextOutW(c.dc, 20, 150, 0, nullptr, u"DRAFT", 5, nullptr);
  EndPath(c.dc);
  StrokeAndFillPath(c.dc);
  // Turned upwards: the end of the word is higher than its start.
  EXPECT_GT(c.Count(kRed, {20, 110, 80, 150}), 20);
  EXPECT_GT(c.Count(kRed, {110, 50, 190, 110}), 20);
  EXPECT_EQ(c.Count(kRed, {150, 120, 240, 160}), 0);
  SelectObject(c.dc, oldBrush);
  SelectObject(c.dc, old);
  DeleteObject(red);
  DeleteObject(turned);
  c.Save("text_japanese_watermark");
}

TEST(GdiText, TextStaysUprightWhenLogicalYGrowsUpwards) {
  // In MM_LOMETRIC (0.1 mm, y up) a 5 mm font at one inch right and down: the cell starts at
  // device (96, 96) and its ink lies below that point, the right way up.
  Canvas c(200, 200);
  SetMapMode(c.dc, MM_LOMETRIC);
  HFONT font = CreateFontW(-50, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, u"Arial");
  HGDIOBJ old = SelectObject(c.dc, font);
  SetBkMode(c.dc, TRANSPARENT);
  TEXTMETRICW tm;
  GetTextMetricsW(c.dc, &tm);
  EXPECT_NEAR(tm.tmHeight, 57, 3);  // logical units
  TextOutW(c.dc, 254, -254, u"T", 1);
  LONG top = 1000, bottom = -1;
  for (LONG y = 0; y < 200; y++)
    for (LONG x = 0; x < 200; x++)
      if (c.Px(x, y) != kWhite) {
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
  EXPECT_GE(top, 96);
  EXPECT_LE(bottom, 96 + 22);
  // The bar of the T is at the top: the first ink row is wider than the last.
  auto width = [&](LONG y) {
    int n = 0;
    for (LONG x = 0; x < 200; x++) n += c.Px(x, y) != kWhite;
    return n;
  };
  EXPECT_GT(width(top), 3 * width(bottom));
  SelectObject(c.dc, old);
  DeleteObject(font);
}

// Glyphs kept from earlier text draw exactly what rendering them anew draws. All cases are drawn
// one after another with glyphs kept in between, then each again alone after forgetting them: the
// same glyphs at the same size differ only in turn, stretch, render mode or pixel fraction (the
// first glyph of turned and narrowed text starts on a whole pixel), so a kept glyph taken for the
// wrong case shows.
TEST(GdiText, KeptGlyphsDrawWhatRenderingAnewDraws) {
  struct Case {
    const char* name;
    LONG escapement, width;
    BYTE quality;
    double x;  // the pen's position: turned text has fractional pen positions
  } cases[] = {
      {"upright", 0, 0, DEFAULT_QUALITY, 10},
      {"upright, not smoothed", 0, 0, NONANTIALIASED_QUALITY, 10},
      {"turned by 17 degrees", 170, 0, DEFAULT_QUALITY, 10},
      {"turned by 17 degrees, one pixel on", 170, 0, DEFAULT_QUALITY, 11},
      {"turned a quarter", 900, 0, DEFAULT_QUALITY, 60},
      {"turned a half", 1800, 0, DEFAULT_QUALITY, 150},
      {"turned by 17 degrees, not smoothed", 170, 0, NONANTIALIASED_QUALITY, 10},
      {"narrowed", 0, 9, DEFAULT_QUALITY, 10},
  };
  auto draw = [](const Case& k) {
    auto canvas = std::make_unique<Canvas>(160, 90);
    HFONT font = CreateFontW(-21, k.width, k.escapement, k.escapement, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0,
                             k.quality, 0, u"Arial");
    HGDIOBJ old = SelectObject(canvas->dc, font);
    SetBkMode(canvas->dc, TRANSPARENT);
    TextOutW(canvas->dc, (INT)k.x, 60, u"Wag Wag", 7);
    SelectObject(canvas->dc, old);
    DeleteObject(font);
    return canvas;
  };
  auto pixels = [](const Canvas& c) {
    std::vector<COLORREF> v;
    for (LONG y = 0; y < c.h; y++)
      for (LONG x = 0; x < c.w; x++) v.push_back(c.Px(x, y));
    return v;
  };
  ZPlatGdiForgetRenderedGlyphs();
  std::vector<std::vector<COLORREF>> kept;
  for (const Case& k : cases) kept.push_back(pixels(*draw(k)));
  for (size_t i = 0; i < sizeof cases / sizeof cases[0]; i++) {
    ZPlatGdiForgetRenderedGlyphs();
    auto anew = draw(cases[i]);
    EXPECT_EQ(pixels(*anew), kept[i]) << cases[i].name;
    EXPECT_GT(anew->CountNot(kWhite), 100) << cases[i].name;
    // Drawn again from the glyphs just kept.
    EXPECT_EQ(pixels(*draw(cases[i])), kept[i]) << cases[i].name;
  }
  draw(cases[2])->Save("text_kept_glyphs");
}

TEST(GdiText, HugeGlyphsAreFilledWithinTheClipOnly) {
  // A 3000-pixel letter "l" whose stem covers the whole small canvas.
  Canvas c(100, 100);
  HFONT font = CreateFontW(-3000, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, u"Arial");
  HGDIOBJ old = SelectObject(c.dc, font);
  SetBkMode(c.dc, TRANSPARENT);
  EXPECT_TRUE(TextOutW(c.dc, -230, -1000, u"l", 1));
  EXPECT_EQ(c.Count(kBlack, {0, 0, 100, 100}), 100 * 100);
  SelectObject(c.dc, old);
  DeleteObject(font);
}

TEST(GdiText, DrawTextWrapsCentresAndMeasures) {
  Canvas c(120, 80);
  HFONT font = CreateFontW(-14, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, u"Arial");
  HGDIOBJ old = SelectObject(c.dc, font);
  TEXTMETRICW tm;
  GetTextMetricsW(c.dc, &tm);
  RECT calc{0, 0, 60, 0};
  int h = DrawTextW(c.dc, u"one two three four", -1, &calc, DT_WORDBREAK | DT_CALCRECT);
  EXPECT_GE(h, 2 * tm.tmHeight);
  EXPECT_EQ(calc.bottom, h);
  EXPECT_LE(calc.right, 60);
  EXPECT_EQ(c.CountNot(kWhite), 0);  // measuring draws nothing
  RECT box{0, 0, 120, 30};
  SetBkMode(c.dc, TRANSPARENT);
  DrawTextW(c.dc, u"&Mid", -1, &box, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  SIZE ext;
  GetTextExtentPoint32W(c.dc, u"Mid", 3, &ext);
  LONG minX = 1000, maxX = -1;
  for (LONG y = 0; y < 30; y++)
    for (LONG x = 0; x < 120; x++)
      if (c.Px(x, y) != kWhite) {
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
      }
  EXPECT_NEAR((minX + maxX) / 2.0, 60, 3);
  EXPECT_EQ(c.Count(kWhite, {0, 30, 120, 80}), 120 * 50);
  SelectObject(c.dc, old);
  DeleteObject(font);
  c.Save("drawtext");
}

TEST(GdiIcons, DrawIconExKeepsTheBackgroundWhereTheMaskIsSet) {
  // 4x4 icon: mask 1 (transparent) in the right half; colour red in the left half.
  const BYTE maskRows[4][2] = {{0x30, 0}, {0x30, 0}, {0x30, 0}, {0x30, 0}};
  HBITMAP mask = CreateBitmap(4, 4, 1, 1, maskRows);
  Canvas color(4, 4);
  RECT left{0, 0, 2, 4}, right{2, 0, 4, 4};
  HBRUSH red = CreateSolidBrush(kRed);
  FillRect(color.dc, &left, red);
  FillRect(color.dc, &right, (HBRUSH)GetStockObject(BLACK_BRUSH));
  SelectObject(color.dc, color.oldBmp);  // the bitmap must be free to copy it
  HICON icon = ZPlatGdiCreateIcon(mask, color.bmp, TRUE, 0, 0);
  color.oldBmp = SelectObject(color.dc, color.bmp);
  ASSERT_NE(icon, nullptr);
  Canvas c(16, 16);
  HBRUSH blue = CreateSolidBrush(kBlue);
  RECT all{0, 0, 16, 16};
  FillRect(c.dc, &all, blue);
  SetTextColor(c.dc, kRed);  // the icon does not depend on the DC's colours
  SetBkColor(c.dc, kBlack);
  EXPECT_TRUE(DrawIconEx(c.dc, 0, 0, icon, 8, 8, 0, nullptr, DI_NORMAL));
  EXPECT_EQ(c.Px(1, 1), kRed);
  EXPECT_EQ(c.Px(3, 6), kRed);
  EXPECT_EQ(c.Px(6, 1), kBlue);
  EXPECT_EQ(c.Px(10, 10), kBlue);
  EXPECT_TRUE(ZPlatGdiDestroyIcon(icon));
  EXPECT_FALSE(DrawIconEx(c.dc, 0, 0, icon, 0, 0, 0, nullptr, DI_NORMAL));
  EXPECT_FALSE(ZPlatGdiDestroyIcon(icon));
  DeleteObject(mask);
  DeleteObject(red);
  DeleteObject(blue);
  c.Save("icon");
}

TEST(GdiSurface, WindowSurfacesKeepPixelsAcrossResetsAndHonourOrigins) {
  HDC s = ZPlatGdiCreateSurfaceDC(50, 40);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(GetObjectType(s), (DWORD)OBJ_DC);
  EXPECT_EQ(ZPlatGdiReadPixel(s, 0, 0), kWhite);
  EXPECT_EQ(GetDeviceCaps(s, HORZRES), 50);
  HBRUSH red = CreateSolidBrush(kRed);
  SelectObject(s, red);
  SetTextColor(s, kBlue);
  PatBlt(s, 0, 0, 10, 10, PATCOPY);
  ASSERT_TRUE(ZPlatGdiResetSurfaceDC(s));
  EXPECT_EQ(GetTextColor(s), kBlack);
  EXPECT_EQ(GetCurrentObject(s, OBJ_BRUSH), GetStockObject(WHITE_BRUSH));
  EXPECT_EQ(ZPlatGdiReadPixel(s, 5, 5), kRed);
  DeleteObject(red);  // no longer selected: really deleted
  EXPECT_EQ(GetObjectType(red), 0u);
  // A child window at (20, 10) of size 10x10: its (0,0) is there and it cannot draw outside.
  RECT vis{20, 10, 30, 20};
  ZPlatGdiSetSurfaceOrigin(s, 20, 10, &vis);
  RECT all{-100, -100, 100, 100};
  FillRect(s, &all, (HBRUSH)GetStockObject(BLACK_BRUSH));
  LONG w, h, stride;
  uint8_t* bits = (uint8_t*)ZPlatGdiGetSurfaceBits(s, &w, &h, &stride);
  ASSERT_NE(bits, nullptr);
  EXPECT_EQ(stride, 200);
  int black = 0;
  for (LONG y = 0; y < h; y++)
    for (LONG x = 0; x < w; x++) black += ZPlatGdiReadPixel(s, x, y) == kBlack;
  EXPECT_EQ(black, 100);
  EXPECT_EQ(bits[10 * stride + 20 * 4], 0);
  EXPECT_TRUE(ZPlatGdiResizeSurfaceDC(s, 60, 60));
  EXPECT_EQ(ZPlatGdiReadPixel(s, 5, 5), kRed);
  EXPECT_EQ(ZPlatGdiReadPixel(s, 55, 55), kWhite);
  EXPECT_FALSE(DeleteDC(s));  // a window's DC is released, not deleted
  EXPECT_TRUE(ZPlatGdiReleaseSurfaceDC(s));
  EXPECT_EQ(GetObjectType(s), 0u);
}

}  // namespace
