// The separator page: glyph outlines as PCL XL paths (a hand-made outline with exact points, real
// glyphs of the system's fonts) and a separator sheet in a job played through the engine host.
#include <gtest/gtest.h>
#include <pxldump/pxl.h>

#include <cstring>

#include "forms_support.h"
#include "frame/jobsettings.h"
#include "framework/wmgeom.h"
#include "frame/pagestore.h"
#include "frame/separator.h"

namespace {

POINTFX Fx(SHORT x, SHORT y) {
  POINTFX p{};
  p.x.value = x;
  p.y.value = y;
  return p;
}

// One contour in the native outline format: a polygon header and its curve records.
struct OutlineBuilder {
  std::vector<uint8_t> bytes;
  size_t head = 0;
  void Contour(POINTFX start) {
    head = bytes.size();
    TTPOLYGONHEADER h{};
    h.dwType = 24;
    h.pfxStart = start;
    Put(&h, sizeof h);
  }
  void Curve(WORD type, std::initializer_list<POINTFX> points) {
    WORD head4[2] = {type, (WORD)points.size()};
    Put(head4, 4);
    for (const POINTFX& p : points) Put(&p, sizeof p);
    DWORD cb = (DWORD)(bytes.size() - head);
    std::memcpy(bytes.data() + head, &cb, 4);
  }
  void Put(const void* p, size_t n) {
    const uint8_t* b = static_cast<const uint8_t*>(p);
    bytes.insert(bytes.end(), b, b + n);
  }
};

using Points = std::vector<std::pair<int32_t, int32_t>>;

class Separator : public CoreTest {};

TEST_F(Separator, OutlineRecordsBecomeRelativeLinesAndCubicBeziers) {
  RenderPdev* pdev = EnablePdev();
  ASSERT_NE(pdev, nullptr);
  OutlineBuilder o;
  o.Contour(Fx(0, 0));
  o.Curve(TT_PRIM_LINE, {Fx(10, 0), Fx(10, 10)});
  o.Curve(TT_PRIM_QSPLINE, {Fx(4, 16), Fx(0, 10)});
  o.Contour(Fx(300, 0));
  o.Curve(TT_PRIM_LINE, {Fx(0, 0)});  // a step beyond a signed byte
  ASSERT_TRUE(EmitGlyphPath(pdev, o.bytes.data(), (DWORD)o.bytes.size(), 100, 1000, 2000));
  pxl::Document doc = pxl::decodeFragment(Captured(pdev));
  ASSERT_TRUE(doc.ok()) << doc.problemText();
  EXPECT_EQ(doc.opNames(),
            "SetCursor LineRelPath BezierRelPath CloseSubPath SetCursor LineRelPath PaintPath");
  auto ops = doc.ops();
  // y is flipped against the font height: (x, 100 - y) from the pen position (1000, 2000).
  EXPECT_EQ(ops[0]->ints("Point"), (std::vector<int64_t>{1000, 2100}));
  EXPECT_EQ(ops[1]->integer("PointType"), 1);  // signed bytes
  EXPECT_EQ(ops[1]->points(), (Points{{10, 0}, {0, -10}}));
  // From P (10, 90) with control Q (4, 84) to F (0, 90): (P/3 + 2Q/3, 2Q/3 + F/3, F) relative to P.
  EXPECT_EQ(ops[2]->points(), (Points{{-5, -4}, {-8, -4}, {-10, 0}}));
  EXPECT_EQ(ops[4]->ints("Point"), (std::vector<int64_t>{1300, 2100}));
  EXPECT_EQ(ops[5]->integer("PointType"), 3);  // signed 16-bit
  EXPECT_EQ(ops[5]->points(), (Points{{-300, 0}}));

  // A broken outline (a record running past its contour) is refused.
  std::vector<uint8_t> bad = o.bytes;
  DWORD huge = 0xFFFF;
  std::memcpy(bad.data(), &huge, 4);
  EXPECT_FALSE(EmitGlyphPath(pdev, bad.data(), (DWORD)bad.size(), 100, 0, 0));
  DisablePdev(pdev);
}

TEST_F(Separator, TextIsDrawnFromRealGlyphOutlinesAndSpacesOnlyMoveThePen) {
  RenderPdev* pdev = EnablePdev();
  ASSERT_NE(pdev, nullptr);
  HDC dc = CreateDCW(u"DISPLAY", nullptr, nullptr, nullptr);
  ASSERT_NE(dc, nullptr);
  LOGFONTW lf{};
  lf.lfHeight = -200;
  lstrcpyW(lf.lfFaceName, u"Times New Roman");
  HFONT font = CreateFontIndirectW(&lf);
  HGDIOBJ old = SelectObject(dc, font);

  ASSERT_TRUE(DrawOutlinedText(pdev, dc, u" ", 200, 100, 100));
  EXPECT_TRUE(Captured(pdev).empty());
  ASSERT_TRUE(DrawOutlinedText(pdev, dc, u"I O", 200, 100, 100));
  pxl::Document doc = pxl::decodeFragment(Captured(pdev));
  ASSERT_TRUE(doc.ok()) << doc.problemText();
  EXPECT_EQ(doc.count("Text"), 0u);
  EXPECT_EQ(doc.count("PaintPath"), 2u);  // one filled path per visible character
  EXPECT_GT(doc.count("BezierRelPath"), 0u);
  auto cursors = doc.all("SetCursor");
  ASSERT_GE(cursors.size(), 2u);
  LONG width = 0, space = 0;
  ASSERT_TRUE(GetStringWidth(dc, u"I", &width));
  ASSERT_TRUE(GetStringWidth(dc, u" ", &space));
  EXPECT_GT(space, 0);
  // The "O" starts one "I" and one space further right than the "I".
  GLYPHMETRICS gm;
  MAT2 identity{};
  identity.eM11.value = 1;
  identity.eM22.value = 1;
  std::vector<uint8_t> i(GetGlyphOutlineW(dc, u'I', GGO_NATIVE, &gm, 0, nullptr, &identity));
  std::vector<uint8_t> oo(GetGlyphOutlineW(dc, u'O', GGO_NATIVE, &gm, 0, nullptr, &identity));
  GetGlyphOutlineW(dc, u'I', GGO_NATIVE, &gm, (DWORD)i.size(), i.data(), &identity);
  GetGlyphOutlineW(dc, u'O', GGO_NATIVE, &gm, (DWORD)oo.size(), oo.data(), &identity);
  TTPOLYGONHEADER hi, ho;
  std::memcpy(&hi, i.data(), sizeof hi);
  std::memcpy(&ho, oo.data(), sizeof ho);
  // The pens of the two glyphs: each outline's first cursor less its own start point.
  int64_t penI = cursors[0]->ints("Point")[0] - hi.pfxStart.x.value;
  int64_t penO = cursors[1]->ints("Point")[0] - ho.pfxStart.x.value;
  EXPECT_EQ(penI, 100);
  EXPECT_EQ(penO - penI, width + space);
  SelectObject(dc, old);
  DeleteObject(font);
  DeleteDC(dc);
  DisablePdev(pdev);
}

TEST_F(Separator, ThePageTextFitsItsArea) {
  RenderPdev* pdev = EnablePdev();
  ASSERT_NE(pdev, nullptr);
  LONG x, y, w, h;
  GetSeparatorPageArea(pdev, &x, &y, &w, &h);
  EXPECT_GT(w, 0);
  EXPECT_GT(h, 0);
  EXPECT_GT(x, 0);
  ASSERT_TRUE(BuildSeparatorPage(pdev, 0, 0, w, h, TRUE));
  pxl::Document doc = pxl::decodeFragment(Captured(pdev));
  ASSERT_TRUE(doc.ok()) << doc.problemText();
  EXPECT_EQ(doc.count("Text"), 0u);
  EXPECT_GT(doc.count("BezierRelPath"), 20u);
  for (const pxl::Operator* c : doc.all("SetCursor")) {
    auto p = c->ints("Point");
    EXPECT_GE(p[0], 0);
    EXPECT_LT(p[0], w);
    EXPECT_LT(p[1], h);
  }
  // A width too narrow for any size fails without drawing beyond it.
  EXPECT_FALSE(BuildSeparatorPage(pdev, 0, 0, 50, h, FALSE));
  DisablePdev(pdev);
}

TEST(SeparatorGeometry, PointsRotateAboutTheCentre) {
  LONG x, y;
  RotatePoint(100, 100, 0, 150, 120, &x, &y);
  EXPECT_EQ(x, 150);
  EXPECT_EQ(y, 120);
  RotatePoint(100, 100, 90, 200, 100, &x, &y);
  EXPECT_EQ(x, 100);
  EXPECT_EQ(y, 0);
  RotatePoint(100, 100, 180, 200, 100, &x, &y);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 100);
}

class SeparatorJob : public zplat::test::HostTest {};

TEST_F(SeparatorJob, AnOpeningSeparatorSheetIsDrawnWithPathsInFrontOfTheJob) {
  HostedDriver driver;
  ASSERT_TRUE(driver.ok());
  OEMDEV oem = driver.ReadOem();
  oem.CoverPrinter.bSeparator = 1;
  oem.CoverPrinter.nSeparatorMode = 1;
  oem.CoverPrinter.nSeparatorTray = 0x7FFF;
  ASSERT_TRUE(driver.WriteOem(oem));
  pxl::Document doc = pxl::decode(driver.Play(kTwoPageJob));
  ASSERT_TRUE(doc.ok()) << doc.problemText();
  ASSERT_EQ(doc.count("BeginPage"), 3u);
  std::string names = doc.opNames();
  size_t first = names.find("BeginPage"), end = names.find("EndPage");
  std::string separator = names.substr(first, end - first);
  EXPECT_NE(separator.find("BezierRelPath"), std::string::npos);
  EXPECT_NE(separator.find("PaintPath"), std::string::npos);
  EXPECT_EQ(separator.find("Text"), std::string::npos);
  EXPECT_EQ(doc.first("BeginPage").integer("Orientation"), 0);  // portrait
}
}  // namespace

namespace {
size_t PaintsOf(const std::vector<uint8_t>& bytes) {
  return pxl::decodeFragment(bytes).count("PaintPath");
}

// One filled path per visible character: the closing page says "SeparatorPage(End)" (two letters
// fewer than the opening title) and adds the line "Sheet Number<tab>:0" (13 visible characters);
// a host name kept in the device record is shown only while the model's host-name switch is on.
TEST_F(Separator, TheClosingPageAddsTheSheetNumberAndTheHostNameFollowsTheModelSwitch) {
  RenderPdev* pdev = EnablePdev();
  ASSERT_NE(pdev, nullptr);
  LONG x, y, w, h;
  GetSeparatorPageArea(pdev, &x, &y, &w, &h);
  ASSERT_TRUE(BuildSeparatorPage(pdev, 0, 0, w, h, FALSE));
  size_t opening = PaintsOf(Captured(pdev));
  DisablePdev(pdev);

  pdev = EnablePdev();
  ASSERT_NE(pdev, nullptr);
  ASSERT_TRUE(BuildSeparatorPage(pdev, 0, 0, w, h, TRUE));
  size_t closing = PaintsOf(Captured(pdev));
  EXPECT_EQ(closing, opening - 2 + 13);
  DisablePdev(pdev);

  pdev = EnablePdev();
  ASSERT_NE(pdev, nullptr);
  std::memcpy(pdev->pDevMode + 7904 + 1717, u"HOSTX", 10);
  ASSERT_TRUE(BuildSeparatorPage(pdev, 0, 0, w, h, FALSE));
  EXPECT_EQ(PaintsOf(Captured(pdev)), opening + 5);  // the model shows the host name
  ResetPageStore(pdev->job.recordStore, TRUE);
  CMNDCDATA* cap = GetRenderCmnDevCap();
  cap->Separator_HostName = 0;
  BOOL drawn = BuildSeparatorPage(pdev, 0, 0, w, h, FALSE);
  cap->Separator_HostName = 1;
  ASSERT_TRUE(drawn);
  EXPECT_EQ(PaintsOf(Captured(pdev)), opening);
  DisablePdev(pdev);
}
}  // namespace

namespace {
// The sheet is portrait unless the model's separator type 2 keeps a landscape job landscape.
TEST_F(Separator, TheSheetIsPortraitUnlessTheModelKeepsTheJobsOrientation) {
  for (LONG type : {0, 2}) {
    SCOPED_TRACE(type);
    RenderPdev* pdev = EnablePdev();
    ASSERT_NE(pdev, nullptr);
    CMNDCDATA* cap = GetRenderCmnDevCap();  // attached with the context
    const LONG saved = cap->SeparatePage_Type;
    cap->SeparatePage_Type = type;
    Oem(pdev)->nOrientation = 2;
    Oem(pdev)->CoverPrinter.nSeparatorTray = 0x7FFF;
    EXPECT_TRUE(PrintSeparatorPage(pdev, 1, FALSE, TRUE));
    cap->SeparatePage_Type = saved;
    EXPECT_EQ(pdev->job.driverSheetInProgress, 0u);
    pxl::Document doc = pxl::decodeFragment(Captured(pdev));
    ASSERT_TRUE(doc.ok()) << doc.problemText();
    ASSERT_GE(doc.count("BeginPage"), 1u);
    EXPECT_EQ(doc.first("BeginPage").integer("Orientation"), type == 2 ? 1 : 0);
    EXPECT_GT(doc.count("BezierRelPath"), 0u);
    DisablePdev(pdev);
  }
}

// A printer name too long for the body font's size shrinks the body font; every line stays inside
// the area.
TEST_F(Separator, ALongPrinterNameShrinksTheBodyText) {
  RenderPdev* pdev = EnablePdev();
  ASSERT_NE(pdev, nullptr);
  LONG x, y, w, h;
  GetSeparatorPageArea(pdev, &x, &y, &w, &h);
  std::u16string name(200, u'W');
  lstrcpynW(pdev->printerName, name.c_str(), 260);
  ASSERT_TRUE(BuildSeparatorPage(pdev, 0, 0, w, h, FALSE));
  pxl::Document doc = pxl::decodeFragment(Captured(pdev));
  ASSERT_TRUE(doc.ok()) << doc.problemText();
  for (const pxl::Operator* c : doc.all("SetCursor")) EXPECT_LT(c->ints("Point")[0], w);
  DisablePdev(pdev);
}
}  // namespace
