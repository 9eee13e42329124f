// Sheets of every kind read back operator by operator: where each page lands on its sheet (page
// origin, scale, rotation), the sheet's orientation and two-sided mode, and that every page of the
// output decodes without a structure fault.
#include <gtest/gtest.h>
#include <zplat/system.h>

#include <string_view>
#include <vector>

#include "frame/device.h"
#include "frame/escapes.h"
#include "frame/jobsettings.h"
#include "frame/rndpdev.h"
#include "frame/separator.h"
#include "jobctl_support.h"
#include "modeldata/cmndcdata.h"
#include "settings/oemdev.h"
#include "settings/papergeometry.h"

namespace {
using Ops = std::vector<const pxl::Operator*>;

// The operators of every printed side of the top-level stream, BeginPage to EndPage inclusive.
std::vector<Ops> SideOperators(const PlayedJob& job) {
  std::vector<Ops> sides;
  for (const pxl::PxlStream& stream : job.doc.pxl) {
    for (size_t i = 0; i < stream.ops.size(); ++i) {
      if (stream.ops[i].name != "BeginPage") continue;
      Ops side;
      for (; i < stream.ops.size(); ++i) {
        side.push_back(&stream.ops[i]);
        if (stream.ops[i].name == "EndPage") break;
      }
      sides.push_back(side);
    }
  }
  return sides;
}

Ops Named(const Ops& ops, std::string_view name) {
  Ops out;
  for (const pxl::Operator* op : ops)
    if (op->name == name) out.push_back(op);
  return out;
}

// The page origins a side sets, as (x, y) pairs.
std::vector<std::vector<int64_t>> Origins(const Ops& side) {
  std::vector<std::vector<int64_t>> out;
  for (const pxl::Operator* op : Named(side, "SetPageOrigin")) out.push_back(op->ints("PageOrigin"));
  return out;
}

class Sheets : public JobControlTest {
 protected:
  PlayedJob PlayChecked(const std::vector<BYTE>& dm, int pages, const std::vector<std::string>& extra = {}) {
    PlayedJob job = Play(dm, pages, extra);
    for (const std::string& e : job.errors) ADD_FAILURE() << e;
    EXPECT_TRUE(job.doc.ok()) << job.doc.problemText();
    EXPECT_EQ(job.doc.count("BeginPage"), job.doc.count("EndPage"));
    EXPECT_EQ(job.doc.count("EndSession"), 1u);
    return job;
  }
  // The printable offsets (dots) of the drawn page in an orientation, from the model's geometry.
  static void Offsets(std::vector<BYTE>& dm, LONG orientation, LONG* left, LONG* top) {
    SurfaceGeometry g{};
    CalcSurfaceGeometry(&g, nullptr, dm.data(), orientation);
    *left = g.leftOffset;
    *top = g.topOffset;
  }
};

// A plain page at 100 % without fit-to-paper is placed at its printable offsets, unscaled, with the
// page clip set before its first drawing.
TEST_F(Sheets, APlainPageIsPlacedAtItsPrintableOffsets) {
  for (BYTE orientation : {1, 2}) {
    SCOPED_TRACE(int(orientation));
    std::vector<BYTE> dm = BaseDevMode();
    Oem(dm)->bScaleAuto = 0;
    Oem(dm)->nScale = 100;
    Oem(dm)->nOrientation = orientation;
    Seal(dm);
    LONG left = 0, top = 0;
    Offsets(dm, orientation, &left, &top);
    ASSERT_GT(left, 0);
    PlayedJob job = PlayChecked(dm, 2);
    std::vector<Ops> sides = SideOperators(job);
    ASSERT_EQ(sides.size(), 2u);
    for (const Ops& side : sides) {
      EXPECT_EQ(side[0]->integer("Orientation"), orientation == 1 ? 0 : 1);
      ASSERT_EQ(Origins(side).size(), 1u);
      EXPECT_EQ(Origins(side)[0], (std::vector<int64_t>{left, top}));
      Ops scales = Named(side, "SetPageScale");
      ASSERT_EQ(scales.size(), 1u);
      EXPECT_EQ(scales[0]->value("PageScale").real(0), 1.0);
      EXPECT_EQ(scales[0]->value("PageScale").real(1), 1.0);
      // The clip comes before the page's first mark.
      size_t clip = side.size(), mark = side.size();
      for (size_t i = 0; i < side.size(); ++i) {
        const std::string& n = side[i]->name;
        if (clip == side.size() && (n == "SetClipToPage" || n == "SetClipRectangle")) clip = i;
        if (mark == side.size() && n == "Rectangle") mark = i;
      }
      EXPECT_LT(clip, mark);
    }
  }
}

// One job of each sheet kind: the orientation of the sheet and where each page lands on it.
TEST_F(Sheets, EverySheetKindPlacesItsPages) {
  cap_->BookletPrint = 1;
  // Plain, two-sided: one page a side, upright, a two-sided mode on the first sheet.
  {
    std::vector<BYTE> dm = BaseDevMode();
    Oem(dm)->nDuplex = 2;
    Seal(dm);
    PlayedJob job = PlayChecked(dm, 2);
    std::vector<Ops> sides = SideOperators(job);
    ASSERT_EQ(sides.size(), 2u);
    EXPECT_TRUE(sides[0][0]->has("DuplexPageMode"));
    for (const Ops& side : sides) {
      EXPECT_EQ(side[0]->integer("Orientation"), 0);
      EXPECT_TRUE(Named(side, "SetPageRotation").empty());
    }
  }
  // 2-up and booklet of a portrait document: landscape sheets, two upright cells side by side.
  // 4-up: a portrait sheet with a 2 x 2 grid of upright cells.
  struct Case {
    const char* name;
    BYTE nup, duplex;
    int pages;
    int64_t orientation;
    int columns, rows;
  };
  const Case cases[] = {
      {"2-up", 1, 1, 2, 1, 2, 1},
      {"4-up", 2, 1, 4, 0, 2, 2},
      {"booklet", 0, 3, 4, 1, 2, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<BYTE> dm = BaseDevMode();
    Oem(dm)->bNup = c.nup ? 1 : 0;
    Oem(dm)->nNup = c.nup;
    Oem(dm)->nPageLayout = 0;
    Oem(dm)->nDuplex = c.duplex;
    Oem(dm)->nOrientation = 1;
    Seal(dm);
    PlayedJob job = PlayChecked(dm, c.pages);
    std::vector<Ops> sides = SideOperators(job);
    ASSERT_FALSE(sides.empty());
    const size_t cells = (size_t)(c.columns * c.rows);
    for (const Ops& side : sides) {
      EXPECT_EQ(side[0]->integer("Orientation"), c.orientation);
      EXPECT_TRUE(Named(side, "SetPageRotation").empty()) << "cells must not be turned";
    }
    // The cells of the first sheet: their origins form the layout's grid.
    std::vector<std::vector<int64_t>> cellOrigins;
    for (const auto& o : Origins(sides[0])) cellOrigins.push_back(o);
    ASSERT_GE(cellOrigins.size(), cells);
    std::vector<int64_t> xs, ys;
    for (size_t i = 0; i < cells; ++i) {
      xs.push_back(cellOrigins[i][0]);
      ys.push_back(cellOrigins[i][1]);
    }
    std::sort(xs.begin(), xs.end());
    std::sort(ys.begin(), ys.end());
    xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
    ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
    EXPECT_EQ(xs.size(), (size_t)c.columns);
    EXPECT_EQ(ys.size(), (size_t)c.rows);
    // Every cell is scaled down alike.
    for (const pxl::Operator* scale : Named(sides[0], "SetPageScale")) {
      const double v = scale->value("PageScale").real(0);
      if (v == 1.0) continue;
      EXPECT_LT(v, 1.0);
      EXPECT_EQ(v, scale->value("PageScale").real(1));
    }
  }
  // Poster 2 x 2: four upright tile pages enlarged twice, each running the page's stream, which is
  // removed inside the last of them.
  {
    std::vector<BYTE> dm = BaseDevMode();
    Oem(dm)->bNup = 1;
    Oem(dm)->nNup = 7;
    Seal(dm);
    PlayedJob job = PlayChecked(dm, 1);
    std::vector<Ops> sides = SideOperators(job);
    ASSERT_EQ(sides.size(), 4u);
    std::vector<std::vector<int64_t>> tileOrigins;
    for (size_t i = 0; i < sides.size(); ++i) {
      const Ops& side = sides[i];
      EXPECT_EQ(side[0]->integer("Orientation"), 0);
      bool enlarged = false;
      for (const pxl::Operator* scale : Named(side, "SetPageScale"))
        enlarged |= scale->value("PageScale").real(0) == 2.0;
      EXPECT_TRUE(enlarged);
      ASSERT_EQ(Named(side, "ExecStream").size(), 1u);
      EXPECT_EQ(Named(side, "RemoveStream").size(), i == 3 ? 1u : 0u);
      std::vector<std::vector<int64_t>> o = Origins(side);
      ASSERT_GE(o.size(), 2u);
      tileOrigins.push_back(o[1]);  // the tile's origin, after the page placement
    }
    EXPECT_EQ(tileOrigins[0], (std::vector<int64_t>{0, 0}));
    EXPECT_LT(tileOrigins[1][0], 0);
    EXPECT_EQ(tileOrigins[1][1], 0);
    EXPECT_EQ(tileOrigins[2][0], 0);
    EXPECT_LT(tileOrigins[2][1], 0);
    EXPECT_EQ(tileOrigins[3], (std::vector<int64_t>{tileOrigins[1][0], tileOrigins[2][1]}));
  }
}

// The job's settings carry the sheet orientation of an N-up job from its start and the document's
// again after its end.
TEST_F(Sheets, AnNupJobRunsOnSheetOrientationAndRestoresItsOwn) {
  std::vector<BYTE> dm = BaseDevMode();
  Oem(dm)->bNup = 1;
  Oem(dm)->nNup = 1;
  Oem(dm)->nOrientation = 1;
  Seal(dm);
  RenderPdev* pdev = EnablePdev(reinterpret_cast<const DEVMODEW*>(dm.data()));
  ASSERT_NE(pdev, nullptr);
  GiveOutputBuffer(pdev);
  StartSpoolerDoc();
  const OEMDEV* oem = reinterpret_cast<const OEMDEV*>(GetOemDev(pdev->devModeObject));
  JobStart(pdev);
  EXPECT_EQ(oem->nOrientation, 2);  // landscape sheets for a portrait 2-up document
  EXPECT_GT(pdev->surfaceGeometry[0].paperWidthMm, pdev->surfaceGeometry[0].paperHeightMm);
  JobEnd(pdev);
  EXPECT_EQ(oem->nOrientation, 1);
  EXPECT_LT(pdev->surfaceGeometry[0].paperWidthMm, pdev->surfaceGeometry[0].paperHeightMm);
  EndSpoolerDoc();
  DrvDisablePDEV(reinterpret_cast<DHPDEV>(pdev));
}

// Escape 0x10004 reports the sheet a portrait 2-up, 6-up or booklet document is printed on
// (landscape) before the job, once it has started and once its first page has begun.
TEST_F(Sheets, TheSheetOrientationEscapeAnswersTheSheetThroughoutTheJob) {
  struct Case {
    const char* name;
    BYTE nup, duplex;
  } cases[] = {{"2-up", 1, 1}, {"6-up", 3, 1}, {"booklet", 0, 3}};
  cap_->BookletPrint = 1;  // a model that prints booklets
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<BYTE> dm = BaseDevMode();
    Oem(dm)->bNup = c.nup ? 1 : 0;
    Oem(dm)->nNup = c.nup;
    Oem(dm)->nDuplex = c.duplex;
    Oem(dm)->nOrientation = 1;
    Seal(dm);
    RenderPdev* pdev = EnablePdev(reinterpret_cast<const DEVMODEW*>(dm.data()));
    ASSERT_NE(pdev, nullptr);
    GiveOutputBuffer(pdev);
    StartSpoolerDoc();
    auto sheet = [&] {
      BYTE out = 0;
      EXPECT_EQ(RenderEscape(pdev, 0x10004, 0, nullptr, 1, &out), 1u);
      return int(out);
    };
    EXPECT_EQ(sheet(), 2);
    JobStart(pdev);
    EXPECT_EQ(sheet(), 2);
    PageStart(pdev);
    EXPECT_EQ(sheet(), 2);
    PageEnd(pdev);
    JobEnd(pdev);
    EndSpoolerDoc();
    DrvDisablePDEV(reinterpret_cast<DHPDEV>(pdev));
  }
}

// "Rotate 180" turns the sheet: reverse portrait or reverse landscape.
TEST_F(Sheets, RotateHalfTurnsTheSheet) {
  for (BYTE orientation : {1, 2}) {
    std::vector<BYTE> dm = BaseDevMode();
    Oem(dm)->nOrientation = orientation;
    Oem(dm)->bRotate180 = 1;
    Seal(dm);
    PlayedJob job = PlayChecked(dm, 1);
    ASSERT_EQ(job.sides.size(), 1u);
    EXPECT_EQ(job.sides[0].beginPage->integer("Orientation"), orientation == 1 ? 2 : 3);
  }
}

// The separator page of an A5 job zoomed onto A4 uses the A4 sheet, and names the account that
// prints (the calling thread's), not the job's owner.
TEST_F(Sheets, TheSeparatorPageUsesTheSheetAndNamesTheCallingAccount) {
  std::vector<BYTE> dm = BaseDevMode();
  OEMDEV* oem = Oem(dm);
  oem->nPaperSize = 11;  // A5
  oem->sizPaper = {1480, 2100};
  oem->nOutPaperSize = 9;  // A4
  oem->sizOutPaper = {2100, 2970};
  oem->nOrientation = 1;
  Public(dm)->dmPaperSize = DMPAPER_A5;
  Public(dm)->dmFields |= DM_PAPERSIZE;
  Seal(dm);
  RenderPdev* pdev = EnablePdev(reinterpret_cast<const DEVMODEW*>(dm.data()));
  ASSERT_NE(pdev, nullptr);
  LONG x = 0, y = 0, width = 0, height = 0;
  GetSeparatorPageArea(pdev, &x, &y, &width, &height);
  const LONG dpi = pdev->metrics.nResoH;
  EXPECT_GT(width, 148 * dpi * 10 / 254);  // wider and longer than an A5 sheet
  EXPECT_GT(height, 210 * dpi * 10 / 254);
  EXPECT_LT(width, 210 * dpi * 10 / 254);
  EXPECT_LT(height, 297 * dpi * 10 / 254);

  pdev->jobId = StartSpoolerDoc();
  ASSERT_NE(pdev->jobId, 0u);
  ZPlatSetThreadUserName(u"caller");
  WCHAR name[129] = {};
  SeparatorUserName(pdev, name, 129);
  ZPlatSetThreadUserName(nullptr);
  EXPECT_EQ(std::u16string(name), u"caller");
  EndSpoolerDoc();
  DrvDisablePDEV(reinterpret_cast<DHPDEV>(pdev));
}

// Two-sided printing asks the sheet that is printed: an A5 job zoomed onto A4 goes out two-sided.
TEST_F(Sheets, TwoSidedFollowsTheOutputPaper) {
  std::vector<BYTE> dm = BaseDevMode();
  OEMDEV* oem = Oem(dm);
  oem->nPaperSize = 11;  // A5: never two-sided by itself
  oem->sizPaper = {1480, 2100};
  oem->nOutPaperSize = 9;  // A4
  oem->sizOutPaper = {2100, 2970};
  oem->nDuplex = 2;
  Public(dm)->dmPaperSize = DMPAPER_A5;
  Public(dm)->dmFields |= DM_PAPERSIZE;
  Seal(dm);
  {
    // The page drawn is A5, the sheet A4.
    RenderPdev* pdev = EnablePdev(reinterpret_cast<const DEVMODEW*>(dm.data()));
    ASSERT_NE(pdev, nullptr);
    const OEMDEV* merged = reinterpret_cast<const OEMDEV*>(GetOemDev(pdev->devModeObject));
    EXPECT_EQ(merged->nPaperSize, 11);
    EXPECT_EQ(merged->nOutPaperSize, 9);
    DrvDisablePDEV(reinterpret_cast<DHPDEV>(pdev));
  }
  PlayedJob job = PlayChecked(dm, 2);
  ASSERT_EQ(job.sides.size(), 2u);
  // The sheet announced is A4, the page drawn A5.
  EXPECT_EQ(job.sides[0].beginPage->integer("MediaSize"), 2) << job.doc.opNames();
  EXPECT_TRUE(job.sides[0].beginPage->has("DuplexPageMode"));
  EXPECT_FALSE(job.sides[0].beginPage->has("SimplexPageMode"));
  EXPECT_FALSE(job.sides[1].beginPage->has("SimplexPageMode"));
}
// Pages of other drawn papers that go onto the same output paper share their N-up sheet.
TEST_F(Sheets, PagesOnTheSameOutputPaperShareTheirSheet) {
  std::vector<BYTE> dm = BaseDevMode();
  OEMDEV* oem = Oem(dm);
  oem->bNup = 1;
  oem->nNup = 1;
  oem->nOutPaperSize = 9;  // A4 for every page
  oem->sizOutPaper = {2100, 2970};
  Seal(dm);
  PlayedJob job = PlayChecked(dm, 4, {"", "devmode paper=11\n", "devmode paper=11\n", ""});
  EXPECT_EQ(Marks(job), (std::vector<std::vector<int>>{{0, 1}, {2, 3}}));
}
// A recorded two-sided job on an output paper that takes both sides: each driver-made copy of an
// odd page count ends its sheet with a blank back, so the next copy starts on a new sheet.
TEST_F(Sheets, RecordedCopiesOnATwoSidedOutputPaperEndWithABlankBack) {
  std::vector<BYTE> dm = BaseDevMode();
  OEMDEV* oem = Oem(dm);
  oem->nPaperSize = 11;  // A5 drawn, A4 printed
  oem->sizPaper = {1480, 2100};
  oem->nOutPaperSize = 9;
  oem->sizOutPaper = {2100, 2970};
  oem->nDuplex = 2;
  oem->nCopies = 2;
  oem->bCollate = 1;
  Public(dm)->dmPaperSize = DMPAPER_A5;
  Public(dm)->dmFields |= DM_PAPERSIZE;
  Seal(dm);
  PlayedJob job = PlayChecked(dm, 1);
  EXPECT_EQ(Marks(job), (std::vector<std::vector<int>>{{0}, {}, {0}}));
  for (const PrintedSide& side : job.sides) EXPECT_FALSE(side.beginPage->has("SimplexPageMode"));
}
}  // namespace
