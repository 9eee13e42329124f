// Engine objects read back through their DDI methods: clip enumeration, path records, colour
// translation, transforms.
#include <gtest/gtest.h>
#include <winbase.h>
#include <winddi.h>

#include <vector>

#include "engine_internal.h"

namespace {

std::vector<RECTL> EnumAll(CLIPOBJ* pco, ULONG dir, ULONG bufRects, ULONG* started) {
  *started = CLIPOBJ_cEnumStart(pco, TRUE, CT_RECTANGLES, dir, 0);
  std::vector<ULONG> buf(1 + bufRects * 4);
  std::vector<RECTL> out;
  BOOL more;
  do {
    more = CLIPOBJ_bEnum(pco, (ULONG)(buf.size() * sizeof(ULONG)), buf.data());
    auto* er = reinterpret_cast<ENUMRECTS*>(buf.data());
    for (ULONG i = 0; i < er->c; ++i) out.push_back(er->arcl[i]);
  } while (more);
  return out;
}

bool Eq(const RECTL& a, const RECTL& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

TEST(EngineClip, ComplexRegionEnumeratesInEveryDirection) {
  // Two overlapping rectangles: an L-shaped union of three bands.
  zeng::Region r = zeng::Region::FromRects({{10, 10, 30, 20}, {20, 15, 40, 30}});
  zeng::Clip* c = zeng::NewClip(&r, RECTL{0, 0, 100, 100});
  EXPECT_EQ(c->co.iDComplexity, DC_COMPLEX);
  EXPECT_TRUE(Eq(c->co.rclBounds, RECTL{10, 10, 40, 30}));
  ULONG n;
  std::vector<RECTL> down = EnumAll(&c->co, CD_RIGHTDOWN, 1, &n);
  ASSERT_EQ(n, 3u);
  ASSERT_EQ(down.size(), 3u);
  EXPECT_TRUE(Eq(down[0], RECTL{10, 10, 30, 15}));
  EXPECT_TRUE(Eq(down[1], RECTL{10, 15, 40, 20}));
  EXPECT_TRUE(Eq(down[2], RECTL{20, 20, 40, 30}));
  std::vector<RECTL> up = EnumAll(&c->co, CD_LEFTUP, 8, &n);
  ASSERT_EQ(up.size(), 3u);
  EXPECT_TRUE(Eq(up[0], RECTL{20, 20, 40, 30}));
  EXPECT_TRUE(Eq(up[2], RECTL{10, 10, 30, 15}));
  // More rectangles than the caller's limit: the count is not given.
  EXPECT_EQ(CLIPOBJ_cEnumStart(&c->co, TRUE, CT_RECTANGLES, CD_ANY, 2), 0xFFFFFFFFu);
  // The clip as a path: one closed rectangle per region rectangle.
  PATHOBJ* ppo = CLIPOBJ_ppoGetPath(&c->co);
  ASSERT_NE(ppo, nullptr);
  PATHDATA pd;
  int records = 0;
  PATHOBJ_vEnumStart(ppo);
  BOOL more;
  do {
    more = PATHOBJ_bEnum(ppo, &pd);
    EXPECT_EQ(pd.flags, (FLONG)(PD_BEGINSUBPATH | PD_ENDSUBPATH | PD_CLOSEFIGURE));
    EXPECT_EQ(pd.count, 4u);
    ++records;
  } while (more);
  EXPECT_EQ(records, 3);
  EngDeletePath(ppo);
  zeng::DeleteClip(c);
}

TEST(EngineClip, SingleRectangleAndTrivialClips) {
  zeng::Region r(RECTL{5, 5, 50, 50});
  zeng::Clip* c = zeng::NewClip(&r, RECTL{0, 0, 20, 20});
  EXPECT_EQ(c->co.iDComplexity, DC_RECT);
  EXPECT_TRUE(Eq(c->co.rclBounds, RECTL{5, 5, 20, 20}));
  zeng::Clip* t = zeng::NewClip(nullptr, RECTL{0, 0, 20, 20});
  EXPECT_EQ(t->co.iDComplexity, DC_TRIVIAL);
  EXPECT_NE(c->co.iUniq, t->co.iUniq);
  zeng::DeleteClip(c);
  zeng::DeleteClip(t);
}

TEST(EnginePath, RecordsCarryTheSubpathAndBezierFlags) {
  zeng::Path* p = zeng::NewPath();
  p->MoveTo({LTOFX(0), LTOFX(0)});
  p->LineTo({LTOFX(10), LTOFX(0)});
  p->LineTo({LTOFX(10), LTOFX(10)});
  p->BezierTo({LTOFX(5), LTOFX(15)}, {LTOFX(2), LTOFX(15)}, {LTOFX(0), LTOFX(10)});
  p->Close();
  p->MoveTo({LTOFX(20), LTOFX(20)});  // starts with a curve
  p->BezierTo({LTOFX(21), LTOFX(20)}, {LTOFX(22), LTOFX(21)}, {LTOFX(22), LTOFX(22)});
  p->Finish();
  EXPECT_EQ(p->po.fl & PO_BEZIERS, (FLONG)PO_BEZIERS);
  EXPECT_EQ(p->po.cCurves, 2u);
  struct Want {
    FLONG flags;
    ULONG count;
    FIX firstX;
  } want[] = {
      {PD_BEGINSUBPATH, 3, 0},
      {PD_BEZIERS | PD_ENDSUBPATH | PD_CLOSEFIGURE, 3, LTOFX(5)},
      {PD_BEGINSUBPATH | PD_BEZIERS | PD_ENDSUBPATH, 4, LTOFX(20)},
  };
  PATHOBJ_vEnumStart(&p->po);
  PATHDATA pd;
  for (size_t i = 0; i < 3; ++i) {
    BOOL more = PATHOBJ_bEnum(&p->po, &pd);
    EXPECT_EQ(pd.flags, want[i].flags) << i;
    EXPECT_EQ(pd.count, want[i].count) << i;
    EXPECT_EQ(pd.pptfx[0].x, want[i].firstX) << i;
    EXPECT_EQ(more, i < 2 ? TRUE : FALSE) << i;
  }
  RECTFX b;
  PATHOBJ_vGetBounds(&p->po, &b);
  EXPECT_EQ(b.xLeft, 0);
  EXPECT_EQ(b.yBottom, LTOFX(22));
  EXPECT_EQ(b.xRight, LTOFX(22));
  EngDeletePath(&p->po);
}

TEST(EngineXlate, TablesAndPaletteConversions) {
  zeng::Palette mono;
  mono.mode = PAL_INDEXED;
  mono.colors = {RGB(255, 0, 0), RGB(0, 0, 255)};
  zeng::Palette rgb;
  rgb.mode = PAL_RGB;
  zeng::Palette bgr;
  bgr.mode = PAL_BGR;
  zeng::Xlate* t = zeng::NewXlate(&mono, BMF_1BPP, &bgr, BMF_24BPP);
  EXPECT_EQ(t->xo.flXlate & XO_TABLE, (FLONG)XO_TABLE);
  ASSERT_EQ(t->xo.cEntries, 2u);
  EXPECT_EQ(XLATEOBJ_iXlate(&t->xo, 0), 0xFF0000u);  // red in BGR raw order
  EXPECT_EQ(XLATEOBJ_iXlate(&t->xo, 1), 0x0000FFu);
  ULONG pal[4] = {};
  EXPECT_EQ(XLATEOBJ_cGetPalette(&t->xo, XO_SRCPALETTE, 4, pal), 2u);
  EXPECT_EQ(pal[1], (ULONG)RGB(0, 0, 255));
  zeng::Xlate* c = zeng::NewXlate(&bgr, BMF_24BPP, &rgb, BMF_24BPP);
  EXPECT_EQ(XLATEOBJ_iXlate(&c->xo, 0x112233), 0x332211u);
  zeng::Xlate* same = zeng::NewXlate(&rgb, BMF_24BPP, &rgb, BMF_24BPP);
  EXPECT_EQ(same->xo.flXlate & XO_TRIVIAL, (FLONG)XO_TRIVIAL);
  EXPECT_EQ(XLATEOBJ_iXlate(nullptr, 0x123456), 0x123456u);
  zeng::DeleteXlate(t);
  zeng::DeleteXlate(c);
  zeng::DeleteXlate(same);
}

TEST(EngineXform, AppliesForwardAndInverse) {
  zeng::Xform x;
  x.m11 = 0;
  x.m12 = -2;
  x.m21 = 2;
  x.m22 = 0;  // a quarter turn with scale 2
  XFORML xf;
  EXPECT_EQ(XFORMOBJ_iGetXform(&x.xo, &xf), (ULONG)GX_GENERAL);
  EXPECT_FLOAT_EQ(xf.eM12, -2.0f);
  POINTL in[2] = {{10, 0}, {0, 5}}, out[2], back[2];
  ASSERT_TRUE(XFORMOBJ_bApplyXform(&x.xo, XF_LTOFX, 2, in, out));
  EXPECT_EQ(out[0].x, 0);
  EXPECT_EQ(out[0].y, -320);  // 28.4
  EXPECT_EQ(out[1].x, 160);
  ASSERT_TRUE(XFORMOBJ_bApplyXform(&x.xo, XF_INV_FXTOL, 2, out, back));
  EXPECT_EQ(back[0].x, 10);
  EXPECT_EQ(back[1].y, 5);
  zeng::Xform id;
  EXPECT_EQ(XFORMOBJ_iGetXform(&id.xo, nullptr), (ULONG)GX_IDENTITY);
}

TEST(EngineSurface, BitmapsAndDeviceSurfaces) {
  SIZEL sz{10, 4};
  HBITMAP hb = EngCreateBitmap(sz, 0, BMF_24BPP, 0, nullptr);  // bottom-up
  ASSERT_NE(hb, nullptr);
  SURFOBJ* so = EngLockSurface(reinterpret_cast<HSURF>(hb));
  EXPECT_EQ(so->lDelta, -32);
  EXPECT_EQ(so->iType, STYPE_BITMAP);
  EXPECT_EQ(so->cjBits, 128u);
  RECTL r{0, 0, 10, 4};
  EXPECT_TRUE(EngEraseSurface(so, &r, 0x00ABCDEF));
  EXPECT_EQ(zeng::GetPixelRaw(so, 9, 3), 0xABCDEFu);
  EngUnlockSurface(so);
  EXPECT_TRUE(EngDeleteSurface(reinterpret_cast<HSURF>(hb)));
  EXPECT_FALSE(EngDeleteSurface(reinterpret_cast<HSURF>(hb)));  // already gone
  EXPECT_EQ(EngCreateBitmap(sz, 0, 99, 0, nullptr), nullptr);
  SIZEL huge{100000, 100000};  // 30 GB of pixels: refused, not attempted
  EXPECT_EQ(EngCreateBitmap(huge, 0, BMF_24BPP, 0, nullptr), nullptr);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_NOT_ENOUGH_MEMORY);
  HSURF hd = EngCreateDeviceSurface(reinterpret_cast<DHSURF>(0x1234), sz, BMF_24BPP);
  SURFOBJ* ds = EngLockSurface(hd);
  EXPECT_EQ(ds->iType, STYPE_DEVICE);
  EXPECT_EQ(ds->pvBits, nullptr);
  EXPECT_FALSE(EngAssociateSurface(hd, nullptr, HOOK_BITBLT));
  EXPECT_TRUE(EngMarkBandingSurface(hd));
  EXPECT_TRUE(EngDeleteSurface(hd));
  HPALETTE pal = EngCreatePalette(PAL_RGB, 0, nullptr, 0, 0, 0);
  ASSERT_NE(pal, nullptr);
  EXPECT_TRUE(EngDeletePalette(pal));
  EXPECT_FALSE(EngDeletePalette(pal));
}

}  // namespace
