// The blank-page check: the covered fraction of a page from the rectangles drawn on it, read back
// per recorded page with escape 0x60001, and a blank page removed from a job.
#include <gtest/gtest.h>
#include <pxldump/pxl.h>

#include <cstring>

#include "forms_support.h"
#include "frame/blankcheck.h"
#include "pclxl/pxlstate.h"

namespace {

class BlankCheck : public CoreTest {
 protected:
  // A context measuring its pages on a 200 x 100 surface, with one recorded page.
  RenderPdev* Measuring() {
    RenderPdev* pdev = EnablePdev();
    if (!pdev) return nullptr;
    Oem(pdev)->bChkBlankRatio = 1;
    Oem(pdev)->nChkBlankRatio = 90;
    pdev->surfaceWidth = 200;
    pdev->surfaceHeight = 100;
    pages_ = static_cast<PageSegment*>(GlobalAllocZero(2 * sizeof(PageSegment), 0));
    pdev->job.pageSegments = pages_;
    pdev->job.pageSegmentCount = 1;
    return pdev;
  }
  void Done(RenderPdev* pdev) {
    pdev->job.pageSegments = nullptr;
    pdev->job.pageSegmentCount = 0;
    GlobalFreeMem(pages_);
    DisablePdev(pdev);
  }
  float Ratio(RenderPdev* pdev, std::initializer_list<RECTL> rects) {
    for (const RECTL& r : rects) AddBlankCheckRect(pdev, &r);
    EXPECT_TRUE(ComputePdevPageCoverage(pdev));
    EXPECT_EQ(GetBlankCheckRects(pdev)->count, 0u);  // the list is emptied for the next page
    return pdev->job.pageSegments[pdev->job.pageSegmentCount - 1].ticket.coverageRatio;
  }
  PageSegment* pages_ = nullptr;
};

TEST_F(BlankCheck, CoveredFractionOfThePage) {
  RenderPdev* pdev = Measuring();
  ASSERT_NE(pdev, nullptr);
  EXPECT_FLOAT_EQ(Ratio(pdev, {{0, 0, 200, 100}}), 1.0f);
  EXPECT_FLOAT_EQ(Ratio(pdev, {}), 0.0f);
  // Overlaps count once; what lies outside the surface does not count.
  EXPECT_FLOAT_EQ(Ratio(pdev, {{0, 0, 100, 50}, {0, 0, 100, 50}}), 0.25f);
  EXPECT_FLOAT_EQ(Ratio(pdev, {{150, 50, 400, 300}, {-50, -50, 10, 10}}), 0.13f);
  // Many small drawings: every one is kept.
  for (LONG i = 0; i < 1000; ++i) {
    RECTL r{i % 200, 0, i % 200 + 1, 1};
    ASSERT_TRUE(AddBlankCheckRect(pdev, &r));
  }
  EXPECT_FLOAT_EQ(Ratio(pdev, {}), 200.0f / 20000.0f);

  // With blank pages removed, an empty page left no segment: the last page keeps its value.
  Oem(pdev)->bStopBlankPaper = 1;
  pdev->job.pageHasMarks = 0;
  pages_[0].ticket.coverageRatio = 0.5f;
  EXPECT_FLOAT_EQ(Ratio(pdev, {{0, 0, 10, 10}}), 0.5f);
  Done(pdev);
}

TEST_F(BlankCheck, NothingIsCollectedWhenTheCheckIsOff) {
  RenderPdev* pdev = Measuring();
  ASSERT_NE(pdev, nullptr);
  RECTL all{0, 0, 200, 100};
  struct Case {
    void (*set)(RenderPdev*);
  };
  const Case cases[] = {
      {[](RenderPdev* p) { reinterpret_cast<OEMDEV*>(p->pDevMode + 224)->bChkBlankRatio = 0; }},
      {[](RenderPdev* p) { reinterpret_cast<OEMDEV*>(p->pDevMode + 224)->bCreateForm = 1; }},
      {[](RenderPdev* p) { reinterpret_cast<OEMDEV*>(p->pDevMode + 224)->nOverlay_Switch_op = 1; }},
      {[](RenderPdev* p) { reinterpret_cast<DEVOPTION*>(p->pDevMode + 7904 + 132)->nEMFSpool = 1; }},
  };
  for (const Case& c : cases) {
    OEMDEV saved = *Oem(pdev);
    DEVOPTION savedOption = *reinterpret_cast<DEVOPTION*>(pdev->pDevMode + 7904 + 132);
    c.set(pdev);
    pages_[0].ticket.coverageRatio = 0.75f;
    EXPECT_FALSE(AddBlankCheckRect(pdev, &all));
    EXPECT_TRUE(ComputePdevPageCoverage(pdev));
    EXPECT_FLOAT_EQ(pages_[0].ticket.coverageRatio, 0.75f);
    *Oem(pdev) = saved;
    *reinterpret_cast<DEVOPTION*>(pdev->pDevMode + 7904 + 132) = savedOption;
  }
  // A surface that cannot be measured is never reported blank.
  pdev->surfaceWidth = 0;
  EXPECT_FLOAT_EQ(Ratio(pdev, {}), 1.0f);
  RECTL a{0, 0, 10, 10}, b{20, 20, 30, 30}, out{1, 1, 1, 1};
  EXPECT_FALSE(IntersectDrawRect(&out, &a, &b));
  EXPECT_EQ(out.right, 0);
  Done(pdev);
}

class BlankPages : public zplat::test::HostTest {};

// A job measured page by page: the interface module reads each recorded page through 0x60001.
TEST_F(BlankPages, RecordedPagesAreReadBackWithTheirCoverage) {
  HostedDriver driver;
  ASSERT_TRUE(driver.ok());
  OEMDEV oem = driver.ReadOem();
  oem.bChkBlankRatio = 1;
  oem.nChkBlankRatio = 95;
  ASSERT_TRUE(driver.WriteOem(oem));
  auto& host = driver.host();
  ASSERT_TRUE(host.StartDoc(u"measured"));
  // The first page: black over a quarter of the surface; the second page: nothing.
  ASSERT_TRUE(host.StartPage());
  const LONG w = (LONG)host.gdiInfo().ulHorzRes, h = (LONG)host.gdiInfo().ulVertRes;
  RECTL quarter{0, 0, w / 2, h / 2};
  BRUSHOBJ black{};
  black.iSolidColor = 0;
  EXPECT_TRUE(
      host.BitBlt(nullptr, nullptr, nullptr, nullptr, &quarter, nullptr, nullptr, &black, nullptr, 0xF0F0));
  ASSERT_TRUE(host.SendPage());
  ASSERT_TRUE(host.StartPage());
  ASSERT_TRUE(host.SendPage());
  std::vector<BYTE> segment(600, 0xEE);
  SHORT index = 1;
  ASSERT_EQ(driver.Escape(0x60001, &index, 2, segment.data(), 544), 1u);
  PageSegment seg;
  std::memcpy(&seg, segment.data(), sizeof seg);
  EXPECT_EQ(seg.pageOrdinal, 2);                    // the second page
  EXPECT_EQ(seg.store, nullptr);                    // the renderer's store stays its own
  EXPECT_FLOAT_EQ(seg.ticket.coverageRatio, 0.0f);  // nothing drawn: blank
  EXPECT_EQ(driver.Escape(0x60001, &index, 2, segment.data(), 520), 0u);
  SHORT wide[2] = {0, 0x7777};  // oversized input and output: the first page
  ASSERT_EQ(driver.Escape(0x60001, wide, sizeof wide, segment.data(), 600), 1u);
  std::memcpy(&seg, segment.data(), sizeof seg);
  EXPECT_EQ(seg.pageOrdinal, 1);
  EXPECT_NEAR(seg.ticket.coverageRatio, 0.25f, 0.01f);
  index = 2;
  EXPECT_EQ(driver.Escape(0x60001, &index, 2, segment.data(), 544), 0u);
  index = -1;
  EXPECT_EQ(driver.Escape(0x60001, &index, 2, segment.data(), 544), 0u);
  EXPECT_EQ(driver.Escape(0x60001, &index, 1, segment.data(), 544), 0u);
  ASSERT_TRUE(host.EndDoc(false));
}

TEST_F(BlankPages, ABlankPageIsRemovedFromTheJob) {
  HostedDriver driver;
  ASSERT_TRUE(driver.ok());
  OEMDEV oem = driver.ReadOem();
  oem.bStopBlankPaper = 1;
  ASSERT_TRUE(driver.WriteOem(oem));
  std::string bytes = driver.Play(
      "page\n  brush solid #FF0000\n  path fill move 100 100 line 400 100 400 300 100 300 close\nend\n"
      "page\nend\n"
      "page\n  brush solid #0000FF\n  path fill move 400 400 line 600 400 600 500 400 500 close\nend\n");
  pxl::Document doc = pxl::decode(bytes);
  ASSERT_TRUE(doc.ok()) << doc.problemText();
  EXPECT_EQ(doc.count("BeginPage"), 2u);
  EXPECT_EQ(doc.count("EndPage"), 2u);
}
}  // namespace

namespace {
// Text adds the rectangle of its run only when it has ink: a character other than a blank, and a
// brush that leaves marks; a clip that misses the run adds nothing.
TEST_F(BlankCheck, TextRunsAddTheirRectangleOnlyWhenTheyLeaveInk) {
  RenderPdev* pdev = Measuring();
  ASSERT_NE(pdev, nullptr);
  CLIPOBJ clip{};
  clip.rclBounds = {0, 0, 100, 50};
  STROBJ run{};
  run.rclBkGround = {50, 25, 150, 75};
  BlankCheckRects* list = GetBlankCheckRects(pdev);
  GetStateItems(pdev)->brushKind = 3;  // a coloured brush is selected
  AddTextBlankCheckRect(pdev, u"   ", 3, &clip, &run);
  EXPECT_EQ(list->count, 0u);
  AddTextBlankCheckRect(pdev, u" a ", 3, &clip, &run);
  ASSERT_EQ(list->count, 1u);
  EXPECT_EQ(list->rects[0].left, 50);
  EXPECT_EQ(list->rects[0].right, 100);
  EXPECT_EQ(list->rects[0].bottom, 50);
  clip.rclBounds = {0, 0, 10, 10};
  AddTextBlankCheckRect(pdev, u"a", 1, &clip, &run);
  EXPECT_EQ(list->count, 1u);
  AddTextBlankCheckRect(pdev, u"a", 1, nullptr, &run);
  ASSERT_EQ(list->count, 2u);
  EXPECT_EQ(list->rects[1].right, 150);
  // A null brush and a null pen: nothing would be printed.
  GetStateItems(pdev)->brushKind = 1;
  GetStateItems(pdev)->penKind = 1;
  AddTextBlankCheckRect(pdev, u"a", 1, nullptr, &run);
  EXPECT_EQ(list->count, 2u);
  ClearBlankCheckRects(pdev);
  Done(pdev);
}
}  // namespace
