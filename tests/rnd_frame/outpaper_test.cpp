// Output paper, zoom and the resolution that keeps a page below 32768 dots.
#include <cstring>
#include <vector>

#include "frame/jobsettings.h"
#include "frame/outpaper.h"
#include "rnd_test_support.h"
#include "settings/papergeometry.h"

namespace {
class OutPaper : public RndFrameTest {
 protected:
  void SetUp() override {
    RndFrameTest::SetUp();
    ASSERT_TRUE(AttachModelData());
    cap_ = GetRenderCmnDevCap();
    ASSERT_TRUE(cap_);
    std::memset(&oem_, 0, sizeof oem_);
    oem_.nPaperSize = DMPAPER_A4;
    oem_.sizPaper = {2100, 2970};
    oem_.nOutPaperSize = OUTPAPER_SAME;
    oem_.nResoH = oem_.nResoV = 600;
  }
  void TearDown() override {
    DetachModelData();
    RndFrameTest::TearDown();
  }
  const CMNDCDATA* cap_ = nullptr;
  OEMDEV oem_;
};

TEST_F(OutPaper, ResolutionFallsBackWhenThePageIsTooManyDots) {
  EXPECT_EQ(TenthMmToDeviceDots(2100, 600), 4961u);
  struct {
    const char* name;
    SHORT width, length, dpi;
    SHORT expectedDpi;
  } cases[] = {
      {"A3 at 1200 dpi fits", 2970, 4200, 1200, 1200},
      {"1200 mm at 1200 dpi", 2970, 12000, 1200, 600},
      {"a resolution of 0", 2100, 2970, 0, 600},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    OEMDEV oem = oem_;
    oem.sizPaper = {c.width, c.length};
    oem.nResoH = oem.nResoV = c.dpi;
    DEVMODEW dm{};
    ClampResolution(cap_, &dm, &oem);
    EXPECT_EQ(oem.nResoH, c.expectedDpi);
    EXPECT_EQ(oem.nResoV, c.expectedDpi);
    if (c.expectedDpi != c.dpi) {
      EXPECT_EQ(oem.nResoHV, 848);
      EXPECT_EQ(oem.nBitsPixel, 24);
      EXPECT_EQ(dm.dmPrintQuality, 600);
    }
  }
  // Too long even at 600 dpi, and longer than any model resolution allows: the built-in 600 dpi.
  OEMDEV oem = oem_;
  oem.sizPaper = {2100, 32000};
  oem.nResoH = oem.nResoV = 1200;
  ClampResolution(cap_, nullptr, &oem);
  EXPECT_EQ(oem.nResoH, 600);
}

TEST_F(OutPaper, OutputGeometryAndZoom) {
  LONG size[2], margins[4];
  // 358: always the job paper's own geometry.
  OEMDEV oem = oem_;
  oem.nOutPaperSize = OUTPAPER_TWICE;
  oem.rcMargin = {10, 20, 30, 40};
  ASSERT_TRUE(GetOutPaperGeometry(cap_, &oem, size, margins));
  EXPECT_EQ(size[0], 2100);
  EXPECT_EQ(size[1], 2970);
  EXPECT_EQ(margins[3], 40);
  EXPECT_TRUE(IsOutPaperUnscaled(cap_, &oem));
  // A listed output paper takes its row; A4 onto A3 zooms up.
  const PaperSizeEntry* a3 = FindPaperRow(cap_, DMPAPER_A3);
  ASSERT_TRUE(a3);
  oem.nOutPaperSize = DMPAPER_A3;
  oem.sizOutPaper = {(SHORT)a3->lWidth, (SHORT)a3->lLength};
  ASSERT_TRUE(GetOutPaperGeometry(cap_, &oem, size, margins));
  EXPECT_EQ(size[0], a3->lWidth);
  EXPECT_FALSE(IsOutPaperUnscaled(cap_, &oem));
  LONG zoom = 0;
  ASSERT_TRUE(CalcOutputZoom(cap_, &oem, &zoom));
  EXPECT_GT(zoom, 130);
  EXPECT_LT(zoom, 150);
  // A job paper with no printable area gives no zoom instead of a division by 0.
  oem.nPaperSize = PAPER_USER;
  oem.sizPaper = {0, 0};
  EXPECT_FALSE(CalcOutputZoom(cap_, &oem, &zoom));
  EXPECT_EQ(zoom, 0);
  // An unknown listed code has no row.
  oem.nOutPaperSize = 77;
  EXPECT_FALSE(GetOutPaperGeometry(cap_, &oem, size, margins));
  EXPECT_EQ(size[0], 0);
}

// The output paper's entry: the job paper's row when the sheet follows it, the output paper's row
// otherwise; free sizes answer the user-size row; the doubled job paper reports the job paper.
TEST_F(OutPaper, TheOutputPaperEntryNamesTheSheet) {
  LPCSTR keyword = nullptr;
  LONG code = 0;
  PaperGeometryRecord g;
  const PaperSizeEntry* row = nullptr;
  ASSERT_TRUE(GetOutPaperEntry(cap_, &oem_, &keyword, &code, &g, &row));
  EXPECT_EQ(code, DMPAPER_A4);
  EXPECT_STREQ(keyword, "A4");
  EXPECT_EQ(row, FindPaperRow(cap_, DMPAPER_A4));
  EXPECT_EQ(g.lWidth, 2100);
  EXPECT_EQ(g.lLength, 2970);
  // An A5 page zoomed onto A3.
  OEMDEV zoomed = oem_;
  zoomed.nPaperSize = 11;
  zoomed.sizPaper = {1480, 2100};
  zoomed.nOutPaperSize = 8;
  zoomed.sizOutPaper = {2970, 4200};
  ASSERT_TRUE(GetOutPaperEntry(cap_, &zoomed, &keyword, &code, &g, nullptr));
  EXPECT_EQ(code, 8);
  EXPECT_STREQ(keyword, "A3");
  EXPECT_EQ(g.lLength, 4200);
  // A custom size answers the user-size row; the doubled job paper its own size.
  OEMDEV custom = oem_;
  custom.nPaperSize = 515;
  custom.sizPaper = {1000, 1500};
  ASSERT_TRUE(GetOutPaperEntry(cap_, &custom, &keyword, &code, &g, nullptr));
  EXPECT_EQ(code, PAPER_USER);
  EXPECT_EQ(g.lWidth, 1000);
  OEMDEV doubled = oem_;
  doubled.nOutPaperSize = OUTPAPER_TWICE;
  ASSERT_TRUE(GetOutPaperEntry(cap_, &doubled, nullptr, &code, &g, nullptr));
  EXPECT_EQ(code, DMPAPER_A4);
  EXPECT_EQ(g.lWidth, 2100);
  // An output code without a paper row answers nothing, outputs cleared.
  OEMDEV unknown = oem_;
  unknown.nOutPaperSize = 4000;
  EXPECT_FALSE(GetOutPaperEntry(cap_, &unknown, &keyword, &code, &g, &row));
  EXPECT_EQ(keyword, nullptr);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(row, nullptr);
}

TEST_F(OutPaper, TheDefaultOutputPaperReplacesOnlyFollowingCodes) {
  // The model's data with an output list of A4 alone: an A3 job needs an output paper.
  CMNDCDATA cap = *cap_;
  OutPaperSizeEntry outRows[2];
  std::memset(outRows, 0, sizeof outRows);
  std::strcpy(outRows[0].szKeyword, "A4");
  outRows[0].nPaperId = DMPAPER_A4;
  cap.pOutPaperSize = outRows;
  const LONG missing = DMPAPER_A3;
  const PaperSizeEntry* row = FindPaperRow(&cap, missing);
  ASSERT_TRUE(row);
  OEMDEV oem = oem_;
  oem.nPaperSize = (SHORT)missing;
  oem.sizPaper = {(SHORT)row->lWidth, (SHORT)row->lLength};
  EXPECT_TRUE(NeedsOutputPaper(&cap, &oem));
  oem.nOutPaperSize = OUTPAPER_SAME_356;
  ApplyDefaultOutPaper(DMPAPER_A4, &cap, &oem);
  EXPECT_EQ(oem.nOutPaperSize, OUTPAPER_SAME_356);
  oem.nOutPaperSize = OUTPAPER_SAME;
  ApplyDefaultOutPaper(DMPAPER_A4, &cap, &oem);
  EXPECT_EQ(oem.nOutPaperSize, DMPAPER_A4);
  EXPECT_EQ(oem.sizOutPaper.cx, 2100);
  oem.nPaperSize = DMPAPER_A4;  // an output paper itself
  EXPECT_FALSE(NeedsOutputPaper(&cap, &oem));
}
}  // namespace

namespace {
// Free sizes are printed as they are, except the large custom papers of a model that takes them,
// which go out on the default paper.
TEST_F(OutPaper, ALargeCustomPaperNeedsAnOutputPaper) {
  CMNDCDATA cap = *cap_;
  cap.sUserPaperWidthMin = 900;
  cap.sUserPaperWidthMax = 2970;
  cap.sUserPaperLengthMin = 1400;
  cap.sUserPaperLengthMax = 4320;
  cap.UseLongLengthPaper = 1;
  cap.sLongPaperWidthMin = 2100;
  cap.sLongPaperWidthMax = 2970;
  cap.sLongPaperLengthMin = 4321;
  cap.sLongPaperLengthMax = 12000;
  cap.UseLargeCustomPaper = 1;
  cap.sLargePaperWidthMin = 2971;
  cap.sLargePaperWidthMax = 3300;
  cap.sLargePaperLengthMin = 1400;
  cap.sLargePaperLengthMax = 4880;
  struct Case {
    const char* name;
    SHORT code, width, length;
    BOOL large;
    bool needs;
  } cases[] = {
      {"user size of the custom range", DMPAPER_USER, 2000, 3000, TRUE, false},
      {"user size of the large range", DMPAPER_USER, 3200, 4600, TRUE, true},
      {"custom paper of the large range", 515, 3200, 4600, TRUE, true},
      {"server form of the large range", 0x1005, 3200, 4600, TRUE, true},
      {"long paper", DMPAPER_USER, 2970, 6000, TRUE, false},
      {"large size on a model without large paper", DMPAPER_USER, 3200, 4600, FALSE, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    cap.UseLargeCustomPaper = c.large;
    OEMDEV oem = oem_;
    oem.nPaperSize = c.code;
    oem.sizPaper = {c.width, c.length};
    EXPECT_EQ(NeedsOutputPaper(&cap, &oem) != FALSE, c.needs);
    oem.nOutPaperSize = OUTPAPER_SAME;
    ApplyDefaultOutPaper(DMPAPER_A4, &cap, &oem);
    EXPECT_EQ(oem.nOutPaperSize, c.needs ? DMPAPER_A4 : OUTPAPER_SAME);
  }
}
}  // namespace

namespace {
class PageGeometryTest : public OutPaper {
 protected:
  std::vector<BYTE> Object() {
    std::vector<BYTE> obj(DEVMODE_OBJECT_SIZE);
    std::memcpy(GetOemDev(obj.data()), &oem_, sizeof oem_);
    return obj;
  }
};

TEST_F(PageGeometryTest, TheSheetIsTheOutputPaper) {
  // Output paper 358 is the job paper: the sheet and the surface agree.
  oem_.nOutPaperSize = OUTPAPER_TWICE;
  for (LONG orientation : {1, 2}) {
    std::vector<BYTE> obj = Object();
    SurfaceGeometry surface;
    PageGeometry page;
    CalcSurfaceGeometry(&surface, nullptr, obj.data(), orientation);
    ASSERT_EQ(CalcPageGeometry(&page, obj.data(), orientation), &page);
    EXPECT_EQ(0, std::memcmp(&surface, &page, sizeof page)) << orientation;
  }
  // An A4 job onto A3: the sheet is A3.
  const PaperSizeEntry* a3 = FindPaperRow(cap_, DMPAPER_A3);
  ASSERT_TRUE(a3);
  oem_.nOutPaperSize = DMPAPER_A3;
  std::vector<BYTE> obj = Object();
  PageGeometry page;
  CalcPageGeometry(&page, obj.data(), 1);
  EXPECT_EQ(page.paperWidthMm, a3->lWidth);
  EXPECT_EQ(page.paperHeightMm, a3->lLength);
  EXPECT_NEAR(page.paperWidthDots, a3->lWidth * 600 / 254, 2);
  // A job paper the printer cannot output as it is goes onto the model's default paper.
  SHORT defaultPaper = GetDefaultPaperId();
  ASSERT_NE(defaultPaper, 0);
  CMNDCDATA* cap = GetRenderCmnDevCap();
  void* saved = cap->pOutPaperSize;
  OutPaperSizeEntry rows[2];
  std::memset(rows, 0, sizeof rows);
  std::strcpy(rows[0].szKeyword, "Only");
  rows[0].nPaperId = defaultPaper == DMPAPER_A3 ? DMPAPER_A4 : defaultPaper;
  cap->pOutPaperSize = rows;
  oem_.nPaperSize = DMPAPER_A3;
  oem_.sizPaper = {(SHORT)a3->lWidth, (SHORT)a3->lLength};
  oem_.nOutPaperSize = OUTPAPER_SAME;
  obj = Object();
  CalcPageGeometry(&page, obj.data(), 1);
  cap->pOutPaperSize = saved;
  EXPECT_EQ(reinterpret_cast<OEMDEV*>(GetOemDev(obj.data()))->nOutPaperSize, defaultPaper);
}

TEST_F(PageGeometryTest, BindingEdgesAndShifts) {
  CMNDCDATA* cap = GetRenderCmnDevCap();
  LONG saved = cap->BindingEdge;
  cap->BindingEdge = 0;
  EXPECT_EQ(NormalizeBindingEdge(1, TRUE, 2), 2);  // models without the rule keep the edge
  cap->BindingEdge = 1;
  struct {
    LONG orientation;
    BOOL flag;
    LONG edge, expected;
  } edges[] = {{1, TRUE, 2, 0}, {1, FALSE, 2, 1}, {1, TRUE, 4, 7}, {1, FALSE, 5, 7}, {1, TRUE, 0, 0},
               {2, TRUE, 0, 2}, {2, FALSE, 1, 2}, {2, TRUE, 6, 5}, {2, FALSE, 7, 5}, {2, TRUE, 15, 15}};
  for (auto& e : edges)
    EXPECT_EQ(NormalizeBindingEdge(e.orientation, e.flag, e.edge), e.expected)
        << e.orientation << "/" << e.edge;
  cap->BindingEdge = saved;

  LONG x = 1, y = 1;
  ImageShiftDots(0, 5, 600, &x, &y);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, -12);  // a positive shift moves the image up
  ImageShiftDots(-5, -5, 600, &x, &y);
  EXPECT_EQ(x, -12);
  EXPECT_EQ(y, 12);
  ImageShiftDots(5, 5, 0, &x, &y);  // no resolution, no division
  EXPECT_EQ(x, 0);

  struct {
    LONG edge;
    BOOL back;
    LONG x, y;
  } shifts[] = {{0, FALSE, 237, 0},  {0, TRUE, -237, 0}, {16, FALSE, -237, 0},
                {17, FALSE, 0, 237}, {3, TRUE, 0, 237},  {14, FALSE, 0, 0}};
  for (auto& s : shifts) {
    BindingShiftDots(s.edge, 10, 600, s.back, &x, &y);  // 10 mm at 600 dpi: ceil(236.2) dots
    EXPECT_EQ(x, s.x) << s.edge;
    EXPECT_EQ(y, s.y) << s.edge;
  }
}
}  // namespace
