// Recorded jobs replayed in the arrangement their settings ask for, read back from the printer's
// bytes: every output decodes without a problem, and its sides carry the pages the arrangement
// prescribes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "frame/counters.h"
#include "frame/device.h"
#include "frame/escapes.h"
#include "frame/jobsettings.h"
#include "frame/placement.h"
#include "frame/record.h"
#include "frame/replay.h"
#include "jobctl_support.h"
#include "modeldata/cmndcdata.h"
#include "pclxl/pxlsession.h"
#include "settings/devoptions.h"

namespace {
using Sides = std::vector<std::vector<int>>;

class JobControl : public JobControlTest {
 protected:
  // Plays and checks that the output is well formed and the job reached its end.
  PlayedJob PlayWell(const std::vector<BYTE>& dm, int pages, const std::vector<std::string>& extra = {},
                     const std::vector<std::string>& extraAfter = {}) {
    PlayedJob job = Play(dm, pages, extra, extraAfter);
    for (const std::string& e : job.errors) ADD_FAILURE() << e;
    EXPECT_TRUE(job.doc.ok()) << job.doc.problemText();
    EXPECT_EQ(job.doc.count("BeginSession"), 1u);
    EXPECT_EQ(job.doc.count("EndSession"), 1u);
    EXPECT_EQ(job.doc.count("BeginPage"), job.doc.count("EndPage"));
    EXPECT_NE(job.bytes.find("@PJL EOJ"), std::string::npos);
    return job;
  }
  static int64_t Source(const PrintedSide& side) {
    return side.beginPage->has("MediaSource") ? side.beginPage->integer("MediaSource") : -1;
  }
  static std::vector<int64_t> Copies(const PlayedJob& job) {
    std::vector<int64_t> out;
    for (const PrintedSide& s : job.sides) out.push_back(s.copies);
    return out;
  }
};

// A two-sided job: front cover mode 2 takes the first page onto the cover tray's sheet and leaves
// its back blank; back cover mode 3 with front mode 3 on three pages becomes mode 2.
TEST_F(JobControl, CoversTakeTheirPagesFromTheCoverTray) {
  struct Case {
    BYTE front, back;
    int pages;
    Sides sides;
  };
  const Case cases[] = {
      {2, 0, 4, {{0}, {}, {1}, {2}, {3}}},
      {1, 0, 2, {{}, {}, {0}, {1}}},
      {0, 1, 3, {{0}, {1}, {2}, {}, {}}},
      {3, 3, 3, {{0}, {1}, {}, {2}}},
      {2, 2, 3, {{0}, {}, {1}, {}, {}, {2}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "front " << int(c.front) << " back " << int(c.back));
    std::vector<BYTE> dm = BaseDevMode();
    OEMDEV* oem = Oem(dm);
    oem->nDuplex = 2;
    oem->bFrontCover = c.front != 0;
    oem->nFrontCoverMode = c.front;
    oem->nFrontCoverTray = 258;
    oem->bBackCover = c.back != 0;
    oem->nBackCoverMode = c.back;
    oem->nBackCoverTray = 259;
    Seal(dm);
    PlayedJob job = PlayWell(dm, c.pages);
    EXPECT_EQ(Marks(job), c.sides);
    ASSERT_FALSE(job.sides.empty());
    if (c.front) {
      EXPECT_NE(Source(job.sides[0]), -1);  // the cover names its tray
    }
  }
}

TEST_F(JobControl, TheCoverSheetComesFromAnotherTrayThanTheBody) {
  std::vector<BYTE> dm = BaseDevMode();
  OEMDEV* oem = Oem(dm);
  oem->nDuplex = 2;
  oem->bFrontCover = 1;
  oem->nFrontCoverMode = 2;
  oem->nFrontCoverTray = 258;
  Seal(dm);
  PlayedJob job = PlayWell(dm, 3);
  ASSERT_EQ(job.sides.size(), 4u);
  ASSERT_TRUE(job.sides[2].beginPage->has("MediaSource"));  // the body goes back to its own tray
  EXPECT_NE(Source(job.sides[0]), Source(job.sides[2]));
}

// Booklets: the pages are padded to a multiple of four with blank slots and laid onto folded
// sheets in booklet order.
TEST_F(JobControl, BookletsPutThePagesInFoldedSheetOrder) {
  struct Case {
    int pages;
    BYTE order;
    Sides sides;
  };
  const Case cases[] = {
      {8, 1, {{7, 0}, {1, 6}, {5, 2}, {3, 4}}},
      {6, 1, {{0}, {1}, {5, 2}, {3, 4}}},
      {8, 2, {{0, 7}, {6, 1}, {2, 5}, {4, 3}}},
      {3, 1, {{0}, {1, 2}}},
  };
  cap_->BookletPrint = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.pages << " pages, order " << int(c.order));
    std::vector<BYTE> dm = BaseDevMode();
    Oem(dm)->nDuplex = 3;
    Oem(dm)->nBookletOrder = c.order;
    Seal(dm);
    PlayedJob job = PlayWell(dm, c.pages);
    EXPECT_EQ(Marks(job), c.sides);
    for (const PrintedSide& side : job.sides) {
      EXPECT_EQ(side.beginPage->integer("Orientation"), 1);  // a portrait booklet on landscape sheets
    }
  }
}

// A booklet with covers: the cover pages go onto one folded cover sheet from the cover tray, the
// body pages make the booklet inside it.
TEST_F(JobControl, BookletCoversMakeOneFoldedCoverSheet) {
  struct Case {
    BYTE front, back;
    Sides sides;
  };
  const Case cases[] = {
      {2, 0, {{0}, {}, {1}, {2, 3}}},
      {2, 2, {{3, 0}, {}, {1}, {2}}},
  };
  cap_->BookletPrint = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "front " << int(c.front) << " back " << int(c.back));
    std::vector<BYTE> dm = BaseDevMode();
    OEMDEV* oem = Oem(dm);
    oem->nDuplex = 3;
    oem->nBookletOrder = 1;
    oem->bFrontCover = 1;
    oem->nFrontCoverMode = c.front;
    oem->nFrontCoverTray = 258;
    oem->bBackCover = c.back != 0;
    oem->nBackCoverMode = c.back;
    oem->nBackCoverTray = 258;
    Seal(dm);
    PlayedJob job = PlayWell(dm, 4);
    EXPECT_EQ(Marks(job), c.sides);
    ASSERT_EQ(job.sides.size(), 4u);
    ASSERT_TRUE(job.sides[2].beginPage->has("MediaSource"));  // the body comes from its own tray
    EXPECT_NE(Source(job.sides[0]), Source(job.sides[2]));
  }
}

TEST_F(JobControl, BookletOrderOfEightSlots) {
  std::vector<PageSegment> list(8);
  for (int i = 0; i < 8; ++i) list[i].kind = i;
  ASSERT_TRUE(ImposeBooklet(list.data(), 8, 1));
  std::vector<int> order;
  for (const PageSegment& s : list) order.push_back(s.kind);
  EXPECT_EQ(order, (std::vector<int>{7, 0, 1, 6, 5, 2, 3, 4}));
  EXPECT_FALSE(ImposeBooklet(list.data(), 6, 1));  // only whole folded sheets
}

// N-up: the pages of one sheet in their cells, the sheet turned for the layout, a partly filled
// last sheet ended at the job end.
TEST_F(JobControl, NupSheetsCarryTheirPagesInCells) {
  struct Case {
    BYTE nup, layout, orientation;
    int pages;
    Sides sides;
    int64_t sheetOrientation;  // 0 portrait, 1 landscape
  };
  const Case cases[] = {
      {1, 0, 1, 3, {{0, 1}, {2}}, 1},
      {1, 0, 2, 2, {{0, 1}}, 0},
      {2, 0, 1, 5, {{0, 1, 2, 3}, {4}}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << int(c.nup) << " orientation " << int(c.orientation));
    std::vector<BYTE> dm = BaseDevMode();
    Oem(dm)->bNup = 1;
    Oem(dm)->nNup = c.nup;
    Oem(dm)->nPageLayout = c.layout;
    Oem(dm)->nOrientation = c.orientation;
    Seal(dm);
    PlayedJob job = PlayWell(dm, c.pages);
    EXPECT_EQ(Marks(job), c.sides);
    for (const PrintedSide& side : job.sides) EXPECT_EQ(side.beginPage->integer("Orientation"), c.sheetOrientation);
    // The sheet takes the layout's orientation, so the pages stand upright in their cells.
    EXPECT_EQ(job.doc.count("SetPageRotation"), 0u);
  }
}

// Posters: every page becomes d x d tile pages from one stream, enlarged d times, removed after.
TEST_F(JobControl, PostersPrintEveryPageAsTiles) {
  for (BYTE nup : {7, 8}) {
    const int d = nup == 7 ? 2 : 3;
    SCOPED_TRACE(d);
    std::vector<BYTE> dm = BaseDevMode();
    Oem(dm)->bNup = 1;
    Oem(dm)->nNup = nup;
    Seal(dm);
    PlayedJob job = PlayWell(dm, 2);
    ASSERT_EQ(job.sides.size(), (size_t)(2 * d * d));
    for (size_t i = 0; i < job.sides.size(); ++i) {
      EXPECT_EQ(job.sides[i].marks, std::vector<int>{(int)(i / (d * d))}) << i;
    }
    EXPECT_EQ(job.doc.stream("P1").name, "P1");
    EXPECT_EQ(job.doc.stream("P2").name, "P2");
    EXPECT_EQ(job.doc.count("RemoveStream"), 2u);
    bool enlarged = false;
    for (const pxl::Operator* op : job.doc.all("SetPageScale"))
      enlarged |= op->value("PageScale").real(0) == d;
    EXPECT_TRUE(enlarged);
  }
}

// OHP interleaves: mode 1 an empty sheet from the interleaf tray after every page, once per copy;
// mode 2 an interleaf that carries the page again.
TEST_F(JobControl, OhpInterleavesFollowEveryPage) {
  cap_->OHPPrint = 1;
  struct Case {
    BYTE mode;
    WORD copies;
    Sides sides;
  };
  const Case cases[] = {
      {1, 1, {{0}, {}, {1}, {}}},
      {1, 2, {{0}, {}, {0}, {}, {1}, {}, {1}, {}}},
      {2, 1, {{0}, {0}, {1}, {1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << int(c.mode) << " copies " << c.copies);
    std::vector<BYTE> dm = BaseDevMode();
    OEMDEV* oem = Oem(dm);
    oem->bOHP = 1;
    oem->nOHPMode = c.mode;
    oem->nOHPTray = 258;
    oem->nCopies = c.copies;
    oem->bCollate = 0;  // the printer makes the copies of each page
    Seal(dm);
    PlayedJob job = PlayWell(dm, 2);
    EXPECT_EQ(Marks(job), c.sides);
    for (int64_t copies : Copies(job)) EXPECT_EQ(copies, 1);
    ASSERT_GE(job.sides.size(), 2u);
    EXPECT_NE(Source(job.sides[1]), -1);  // the interleaf names its own tray
  }
}

// Collated copies made by the driver: the job is sent once per copy with one copy per page, and a
// two-sided copy of an odd page count ends with a blank back except the last.
TEST_F(JobControl, TheDriverCollatesCopies) {
  struct Case {
    BYTE duplex;
    int pages;
    Sides sides;
  };
  const Case cases[] = {
      {1, 2, {{0}, {1}, {0}, {1}, {0}, {1}}},
      {2, 5, {{0}, {1}, {2}, {3}, {4}, {}, {0}, {1}, {2}, {3}, {4}, {}, {0}, {1}, {2}, {3}, {4}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pages);
    std::vector<BYTE> dm = BaseDevMode();
    Oem(dm)->nCopies = 3;
    Oem(dm)->bCollate = 1;
    Oem(dm)->nDuplex = c.duplex;
    Seal(dm);
    PlayedJob job = PlayWell(dm, c.pages);
    EXPECT_EQ(Marks(job), c.sides);
    for (int64_t copies : Copies(job)) EXPECT_EQ(copies, 1);
  }
}

// On a model that collates, the job start asks whether the device has a hard disk or a memory
// card: with one the printer makes the collated copies, without both the driver does.
TEST_F(JobControl, CollatedCopiesFollowTheDevicesStorage) {
  cap_->Collate = 1;
  std::vector<BYTE> dm = BaseDevMode();
  Oem(dm)->nCopies = 3;
  Oem(dm)->bCollate = 1;
  Seal(dm);
  RenderPdev* pdev = EnablePdev(reinterpret_cast<const DEVMODEW*>(dm.data()));
  ASSERT_NE(pdev, nullptr);
  const JobStorage storage = ReadJobStorage(pdev);
  DrvDisablePDEV(reinterpret_cast<DHPDEV>(pdev));
  ASSERT_TRUE(storage.hardDisk || storage.memoryCard) << "the default machine keeps jobs on its storage";
  EXPECT_EQ(Marks(PlayWell(dm, 2)), (Sides{{0}, {1}}));
  // The same device without its storage options: the rows are renamed for the job.
  auto* table = const_cast<DevOptionEntry*>(GetRenderDevOptionTable());
  std::vector<std::pair<CHAR*, std::string>> renamed;
  for (LONG i = 0; table[i].head.szKeyword[0]; ++i) {
    CHAR* name = table[i].head.szKeyword;
    if (!lstrcmpiA(name, "OpHDD") || !lstrcmpiA(name, "OpMemoryCard1")) {
      renamed.emplace_back(name, name);
      name[0] = 'X';
    }
  }
  ASSERT_FALSE(renamed.empty());
  PlayedJob job = PlayWell(dm, 2);
  for (auto& [name, was] : renamed) lstrcpyA(name, was.c_str());
  EXPECT_EQ(Marks(job), (Sides{{0}, {1}, {0}, {1}, {0}, {1}}));
}

// Blank pages are dropped after the fact when the job asks for it.
TEST_F(JobControl, BlankPagesAreLeftOut) {
  std::vector<BYTE> dm = BaseDevMode();
  Oem(dm)->bStopBlankPaper = 1;
  Seal(dm);
  PlayedJob job = PlayWell(dm, 4, {"", kBlankPage, "", kBlankPage});
  EXPECT_EQ(Marks(job), (Sides{{0}, {2}}));
}

// The blank-page question at the job end reads each recorded page's coverage: a page drawn through
// bands must measure as the same page drawn whole, so that a page with ink is never offered for
// removal as blank and a blank one is.
TEST_F(JobControl, TheBlankPageQuestionSeesPagesDrawnThroughBands) {
  cap_->ChkBlankRatio = 1;
  std::vector<BYTE> dm = BaseDevMode();
  Oem(dm)->bChkBlankRatio = 1;
  Seal(dm);
  std::vector<float> covered;
  beforeEndDoc_ = [&covered](RenderPdev* pdev) {
    // As the printer-interface module reads them at the end of the document.
    for (SHORT i = 0;; ++i) {
      PageSegment seg{};
      if (!RenderEscape(pdev, 0x60001, sizeof i, &i, sizeof seg, &seg)) break;
      covered.push_back(seg.ticket.coverageRatio);
    }
  };
  const std::string large = kOwnMarksOnly + "  brush solid #000000\n  rect 300 300 2000 3000\n";
  std::vector<std::vector<float>> runs;
  for (LONG bands : {0, 1, 3}) {
    SCOPED_TRACE(bands);
    covered.clear();
    bands_ = bands;
    PlayedJob job = PlayWell(dm, 3, {"", kBlankPage, large});
    ASSERT_EQ(covered.size(), 3u);
    runs.push_back(covered);
  }
  const std::vector<float>& whole = runs[0];
  EXPECT_GT(whole[0], 0.0f);
  EXPECT_EQ(whole[1], 0.0f);
  EXPECT_GT(whole[2], 0.1f);
  for (size_t r = 1; r < runs.size(); ++r)
    for (size_t page = 0; page < 3; ++page) EXPECT_FLOAT_EQ(runs[r][page], whole[page]) << r << " " << page;
}

// A page drawn through several bands reaches the printer once, where it was drawn: the engine plays
// the page's drawings again for every band, and what the driver sends is the same page as when it
// is drawn whole, not a copy of it for each band nor one shifted to each band's origin.
TEST_F(JobControl, APageDrawnThroughBandsIsSentOnceWhereItIsDrawn) {
  std::vector<BYTE> dm = BaseDevMode();
  const std::string drawings = kOwnMarksOnly +
                               "  brush solid #000000\n  rect 300 200 400 300\n"  // in the first band
                               "  brush solid #00FF00\n  rect 1200 3500 300 300\n"  // in the middle band
                               "  brush solid #0000FF\n  rect 2000 6000 200 200\n"  // in the last band
                               "  brush solid #FF0000\n  rect 3000 500 100 6000\n";  // across all three
  std::vector<std::string> whole;
  for (LONG bands : {0, 1, 3}) {
    SCOPED_TRACE(bands);
    bands_ = bands;
    PlayedJob job = PlayWell(dm, 1, {drawings});
    ASSERT_EQ(job.sides.size(), 1u);
    std::vector<std::string> drawn;
    for (const pxl::Operator* op : job.doc.all("Rectangle"))
      if (op->has("BoundingBox")) {
        std::string box;
        for (int64_t v : op->ints("BoundingBox")) box += std::to_string(v) + " ";
        drawn.push_back(box);
      }
    if (bands == 0) {
      whole = drawn;
      ASSERT_EQ(whole.size(), 4u);
    } else {
      EXPECT_EQ(drawn, whole);
    }
  }
}

// Tab streams and tab sheets armed by the printer-interface module's escapes.
TEST_F(JobControl, TabProcRunsBeforeThePageEndOnlyWhenBothSwitchesAreSet) {
  const std::string capture = EscapeName(0x30004, "TABPROC") + "  brush solid #00FF00\n  rect 1050 300 20 20\n" + EscapeName(0x30005, "TABPROC");
  for (bool both : {true, false}) {
    SCOPED_TRACE(both);
    std::vector<BYTE> dm = BaseDevMode();
    Seal(dm);
    std::string arm = capture + EscapeValue(0x20011, 1) + (both ? EscapeValue(0x20012, 1) : "");
    PlayedJob job = PlayWell(dm, 2, {arm});
    EXPECT_EQ(job.doc.stream("TABPROC").name, "TABPROC");
    EXPECT_EQ(Marks(job), both ? (Sides{{0, 50}, {1}}) : (Sides{{0}, {1}}));
  }
}

TEST_F(JobControl, ACapturedTabSheetIsPrintedBeforeTheNextPage) {
  std::vector<BYTE> dm = BaseDevMode();
  Oem(dm)->nDuplex = 2;
  Seal(dm);
  const std::string tab = EscapeValue(0x20014, 1) + EscapeValue(0x30012, 0) + "  brush solid #00FF00\n  rect 1060 300 20 20\n" +
                          EscapeValue(0x30013, 0);
  PlayedJob job = PlayWell(dm, 2, {}, {tab});  // captured on page 1, printed before page 2
  EXPECT_EQ(Marks(job), (Sides{{0}, {60}, {1}}));
}

TEST_F(JobControl, ATabPostPageFollowsTheJobsLastPage) {
  std::vector<BYTE> dm = BaseDevMode();
  Seal(dm);
  const std::string post =
      EscapeName(0x30004, "TABPROCPOST") + "  brush solid #00FF00\n  rect 1070 300 20 20\n" + EscapeName(0x30005, "TABPROCPOST") + EscapeValue(0x20013, 1);
  PlayedJob job = PlayWell(dm, 2, {post});
  EXPECT_EQ(Marks(job), (Sides{{0}, {1}, {70}}));
}
// A recorded page that cannot be read ends the replay, but the printer still gets a closed page,
// the session's end and the job trailer, and the document reports the failure.
TEST_F(JobControl, AnUnreadablePageStillEndsTheJobAndIsReported) {
  std::vector<BYTE> dm = BaseDevMode();
  Oem(dm)->nCopies = 2;
  Oem(dm)->bCollate = 1;
  Seal(dm);
  bool endDoc = true;
  PlayedJob job = PlayEmptyPages(
      dm, 3,
      [](RenderPdev* pdev) {
        ASSERT_EQ(pdev->job.pageSegmentCount, 3u);
        pdev->job.pageSegments[1].length = 100000;  // beyond what the job's store holds
      },
      &endDoc);
  EXPECT_TRUE(job.ok);
  EXPECT_FALSE(endDoc);
  EXPECT_TRUE(job.doc.ok()) << job.doc.problemText();
  EXPECT_EQ(job.doc.count("BeginPage"), job.doc.count("EndPage"));
  EXPECT_EQ(job.doc.count("BeginPage"), 2u);  // page 1, and page 2 closed when it failed
  EXPECT_EQ(job.doc.count("EndSession"), 1u);
  EXPECT_NE(job.bytes.find("@PJL EOJ"), std::string::npos);
}

// A poster page that cannot be read leaves no stream behind: the output ends in order.
TEST_F(JobControl, AnUnreadablePosterPageStillEndsTheJob) {
  std::vector<BYTE> dm = BaseDevMode();
  Oem(dm)->bNup = 1;
  Oem(dm)->nNup = 7;
  Seal(dm);
  bool endDoc = true;
  PlayedJob job = PlayEmptyPages(
      dm, 2, [](RenderPdev* pdev) { pdev->job.pageSegments[1].offset = 0x7FFFFFFF; }, &endDoc);
  EXPECT_FALSE(endDoc);
  EXPECT_TRUE(job.doc.ok()) << job.doc.problemText();
  EXPECT_EQ(job.doc.count("BeginPage"), 4u);  // the first page's four tiles
  EXPECT_EQ(job.doc.count("BeginStream"), 1u);
  EXPECT_EQ(job.doc.count("EndSession"), 1u);
  EXPECT_NE(job.bytes.find("@PJL EOJ"), std::string::npos);
}

// The same job read back whole: both copies, pages one to three each.
TEST_F(JobControl, ARecordedJobOfEmptyPagesReplaysWhole) {
  std::vector<BYTE> dm = BaseDevMode();
  Oem(dm)->nCopies = 2;
  Oem(dm)->bCollate = 1;
  Seal(dm);
  bool endDoc = false;
  PlayedJob job = PlayEmptyPages(dm, 3, nullptr, &endDoc);
  EXPECT_TRUE(endDoc);
  EXPECT_TRUE(job.doc.ok()) << job.doc.problemText();
  EXPECT_EQ(job.doc.count("BeginPage"), 6u);
}
// A named stream captured while the job records lands in the page being recorded: the replay sends
// its definition inside that page.
TEST_F(JobControl, ANamedStreamCapturedWhileRecordingIsDefinedInItsPage) {
  std::vector<BYTE> dm = BaseDevMode();
  Oem(dm)->bStopBlankPaper = 1;
  Seal(dm);
  const std::string capture =
      EscapeName(0x30004, "TABPROC") + "  brush solid #00FF00\n  rect 1050 300 20 20\n" + EscapeName(0x30005, "TABPROC");
  PlayedJob job = PlayWell(dm, 2, {capture});
  ASSERT_EQ(job.sides.size(), 2u);
  const std::vector<std::string>& ops = job.sides[0].ops;
  EXPECT_NE(std::find(ops.begin(), ops.end(), "BeginStream"), ops.end());
  EXPECT_EQ(std::find(job.sides[1].ops.begin(), job.sides[1].ops.end(), "BeginStream"), job.sides[1].ops.end());
  const pxl::NamedStream& stream = job.doc.stream("TABPROC");
  const pxl::Operator& read = job.doc.first("ReadStream");
  EXPECT_EQ(read.integer("StreamDataLength"), (int64_t)stream.body.size());
  EXPECT_EQ(std::string(stream.body.begin(), stream.body.begin() + 16), ") HP-PCL XL;2;1\n");
  EXPECT_EQ(job.doc.count("EndStream"), 1u);
}

// Side and sheet counting at each EndPage.
class Counters : public RndFrameTest {};

TEST_F(Counters, SidesAndSheetsFollowTheEndPages) {
  struct Step {
    BYTE duplex;  // of the page's BeginPage: 1 one-sided, 2 two-sided
    WORD copies;
    DWORD sides, faces, sheet;  // after its EndPage
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
  };
  const Case cases[] = {
      {"one-sided", {{1, 1, 2, 2, 1}, {1, 1, 4, 4, 2}, {1, 1, 6, 6, 3}}},
      {"two-sided", {{2, 1, 1, 1, 1}, {2, 1, 2, 2, 1}, {2, 1, 3, 3, 2}}},
      {"one-sided after a front", {{2, 1, 1, 1, 1}, {1, 1, 4, 4, 2}}},
      {"three copies each", {{1, 3, 2, 6, 3}, {2, 3, 3, 9, 6}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RenderPdev* pdev = EnablePdev();
    ASSERT_NE(pdev, nullptr);
    GiveOutputBuffer(pdev);
    OEMDEV* oem = reinterpret_cast<OEMDEV*>(GetOemDev(pdev->devModeObject));
    oem->bCollate = 0;
    reinterpret_cast<DEVMODEW*>(pdev->devModeObject)->dmCollate = DMCOLLATE_FALSE;
    for (const Step& step : c.steps) {
      SetLastBeginPageDuplex(pdev, step.duplex);
      oem->nDuplex = step.duplex;
      WriteEndPage(pdev, step.copies);
      EXPECT_EQ(GetSideCount(pdev), step.sides);
      EXPECT_EQ(pdev->job.faceCount, step.faces);
      EXPECT_EQ(GetSheetNumber(pdev), step.sheet);
    }
    pdev->outputHeld = 0;
    DrvDisablePDEV(reinterpret_cast<DHPDEV>(pdev));
  }
}

TEST(Placement, TenthsOfAMillimetreRoundUp) {
  EXPECT_EQ(DotsToTenthMm(100, 600), 43);
  EXPECT_EQ(DotsToTenthMm(600, 600), 254);
  EXPECT_EQ(DotsToTenthMm(5, 0), 0);  // no resolution: no length rather than a fault
  const LONG in[2] = {2000, 2870}, out[2] = {2870, 4000};
  EXPECT_EQ(FitPercent(in, out), 139);
}
// Every page keeps its own settings through the recording: a landscape page in the middle of a
// driver-collated job is landscape in every copy.
TEST_F(JobControl, RecordedPagesKeepTheirOwnSettings) {
  std::vector<BYTE> dm = BaseDevMode();
  Oem(dm)->nCopies = 2;
  Oem(dm)->bCollate = 1;
  Oem(dm)->nDuplex = 1;
  Seal(dm);
  PlayedJob job = PlayWell(dm, 3, {"", "devmode orientation=landscape\n", "devmode orientation=portrait\n"});
  EXPECT_EQ(Marks(job), (Sides{{0}, {1}, {2}, {0}, {1}, {2}}));
  std::vector<int64_t> orientations;
  for (const PrintedSide& side : job.sides) orientations.push_back(side.beginPage->integer("Orientation"));
  EXPECT_EQ(orientations, (std::vector<int64_t>{0, 1, 0, 0, 1, 0}));
}
// An N-up job whose paper changes between pages ends the partly filled sheet and starts the next
// page on a new sheet.
TEST_F(JobControl, APaperChangeEndsAPartlyFilledNupSheet) {
  std::vector<BYTE> dm = BaseDevMode();
  Oem(dm)->bNup = 1;
  Oem(dm)->nNup = 2;
  Seal(dm);
  PlayedJob job = PlayWell(dm, 4, {"", "", "devmode paper=8\n", "devmode paper=8\n"});
  EXPECT_EQ(Marks(job), (Sides{{0, 1}, {2, 3}}));
  ASSERT_EQ(job.sides.size(), 2u);
  // The default paper, then A3: the model's command data names both by their size codes.
  EXPECT_NE(job.sides[0].beginPage->integer("MediaSize"), 5);
  EXPECT_EQ(job.sides[1].beginPage->integer("MediaSize"), 5);
}
TEST_F(Counters, PaperSizesAndMarginsOfListedUserAndUnknownPapers) {
  RenderPdev* pdev = EnablePdev();
  ASSERT_NE(pdev, nullptr);
  OEMDEV* oem = reinterpret_cast<OEMDEV*>(GetOemDev(pdev->devModeObject));
  oem->sizInUserDefPaperMM = {1500, 2500};
  oem->sizOutUserDefPaperMM = {1600, 2600};
  LONG size[2], margins[4];
  ASSERT_TRUE(GetPaperSizeAndMargins(pdev, 9, FALSE, size, margins));  // A4 from the model's list
  EXPECT_EQ(std::vector<LONG>(size, size + 2), (std::vector<LONG>{2100, 2970}));
  EXPECT_EQ(std::vector<LONG>(margins, margins + 4), (std::vector<LONG>{42, 42, 42, 42}));
  ASSERT_TRUE(GetPaperSizeAndMargins(pdev, 256, FALSE, size, margins));
  EXPECT_EQ(std::vector<LONG>(size, size + 2), (std::vector<LONG>{1500, 2500}));
  ASSERT_TRUE(GetPaperSizeAndMargins(pdev, 256, TRUE, size, margins));
  EXPECT_EQ(std::vector<LONG>(size, size + 2), (std::vector<LONG>{1600, 2600}));
  EXPECT_FALSE(GetPaperSizeAndMargins(pdev, 9999, FALSE, size, margins));
  DrvDisablePDEV(reinterpret_cast<DHPDEV>(pdev));
}
// A form-creation job keeps only its first page; a blank page leaves no segment and the next page
// takes the next number.
TEST_F(JobControl, RecordingKeepsOnlyThePagesTheJobNeeds) {
  cap_->Overlay_DlgType = 1;
  std::vector<BYTE> dm = BaseDevMode();
  Oem(dm)->bCreateForm = 1;
  Seal(dm);
  DWORD recorded = 0;
  PlayEmptyPages(dm, 3, [&](RenderPdev* pdev) { recorded = pdev->job.pageSegmentCount; }, nullptr);
  EXPECT_EQ(recorded, 1u);

  cap_->Overlay_DlgType = 0;
  dm = BaseDevMode();
  Oem(dm)->bStopBlankPaper = 1;
  Seal(dm);
  std::vector<LONG> kinds;
  bool endDoc = false;
  PlayedJob job = PlayEmptyPages(
      dm, 3,
      [&](RenderPdev* pdev) {
        for (DWORD i = 0; i < pdev->job.pageSegmentCount; ++i) kinds.push_back(pdev->job.pageSegments[i].kind);
      },
      &endDoc);
  EXPECT_TRUE(kinds.empty());  // pages without marks are blank
  EXPECT_TRUE(endDoc);
  EXPECT_EQ(job.doc.count("BeginPage"), 0u);
  EXPECT_EQ(job.doc.count("EndSession"), 1u);
}
// The zoom of a plain page is its page scale; a fitted page has the same scale on both axes.
TEST_F(JobControl, AZoomedPageIsScaledOnBothAxes) {
  for (SHORT zoom : {50, 200}) {
    std::vector<BYTE> dm = BaseDevMode();
    Oem(dm)->bScaleAuto = 0;  // the default fits the page
    Oem(dm)->nScale = zoom;
    Seal(dm);
    PlayedJob job = PlayWell(dm, 1);
    const pxl::Operator& scale = job.doc.first("SetPageScale");
    EXPECT_EQ(scale.value("PageScale").real(0), zoom / 100.0);
    EXPECT_EQ(scale.value("PageScale").real(1), zoom / 100.0);
  }
  std::vector<BYTE> dm = BaseDevMode();
  Oem(dm)->bScaleAuto = 1;
  Seal(dm);
  PlayedJob job = PlayWell(dm, 1);
  const pxl::Operator& scale = job.doc.first("SetPageScale");
  EXPECT_EQ(scale.value("PageScale").real(0), scale.value("PageScale").real(1));
}

TEST_F(JobControl, ATabPostPageEscapeWithoutArmingPrintsNothing) {
  std::vector<BYTE> dm = BaseDevMode();
  Seal(dm);
  PlayedJob job = PlayWell(dm, 2, {}, {EscapeValue(0x30006, 0)});
  EXPECT_EQ(Marks(job), (Sides{{0}, {1}}));
}
// Capture escapes out of order leave the job's own recording intact: an end without a begin does
// nothing, a second begin replaces the capture that was running.
TEST_F(JobControl, CaptureEscapesOutOfOrderKeepTheRecording) {
  std::vector<BYTE> dm = BaseDevMode();
  Oem(dm)->bStopBlankPaper = 1;
  Seal(dm);
  const std::string pageOne = EscapeName(0x30005, "LOST") + EscapeValue(0x30013, 0);
  const std::string pageTwo = EscapeName(0x30004, "TABPROC") + "  brush solid #00FF00\n  rect 1050 300 20 20\n" +
                              EscapeName(0x30004, "TABPROC") + "  brush solid #00FF00\n  rect 1051 300 20 20\n" +
                              EscapeName(0x30005, "TABPROC");
  PlayedJob job = PlayWell(dm, 3, {pageOne, pageTwo});
  EXPECT_EQ(Marks(job), (Sides{{0}, {1}, {2}}));
  EXPECT_EQ(job.doc.count("BeginStream"), 1u);
  EXPECT_EQ(job.doc.count("PushGS"), job.doc.count("PopGS"));
  std::vector<int64_t> drawn;
  for (const pxl::Operator& op : job.doc.streamBody("TABPROC").ops)
    if (op.name == "Rectangle") drawn.push_back(op.ints("BoundingBox")[0]);
  EXPECT_EQ(drawn, (std::vector<int64_t>{1051}));
}
// In a recorded job the tab marker of a page decides: 1 runs "TABPROC" on the page, 0 prints the
// "TABPROCPOST" page after it.
TEST_F(JobControl, TabMarkersOfRecordedPagesRunTheTabStepsInTheReplay) {
  std::vector<BYTE> dm = BaseDevMode();
  Oem(dm)->bStopBlankPaper = 1;
  Seal(dm);
  auto marker = [](BYTE value) {
    char line[64];
    std::snprintf(line, sizeof line, "escape 0x2000D 63 00 00 00 %02X\n", value);  // page 99: this page
    return std::string(line);
  };
  const std::string proc = EscapeName(0x30004, "TABPROC") + "  brush solid #00FF00\n  rect 1050 300 20 20\n" +
                           EscapeName(0x30005, "TABPROC") + EscapeValue(0x20011, 1) + EscapeValue(0x20012, 1) +
                           marker(1);
  PlayedJob job = PlayWell(dm, 2, {proc});
  EXPECT_EQ(Marks(job), (Sides{{0, 50}, {1}}));

  const std::string post = EscapeName(0x30004, "TABPROCPOST") + "  brush solid #00FF00\n  rect 1070 300 20 20\n" +
                           EscapeName(0x30005, "TABPROCPOST") + EscapeValue(0x20013, 1) + marker(0);
  job = PlayWell(dm, 2, {post});
  EXPECT_EQ(Marks(job), (Sides{{0}, {70}, {1}}));
}
// Separator sheets in the replay: mode 1 opens the job once, mode 2 opens every copy, mode 3 closes
// every copy.
TEST_F(JobControl, SeparatorSheetsOpenOrCloseTheCopies) {
  struct Case {
    BYTE mode;
    Sides sides;
  };
  const Case cases[] = {
      {2, {{}, {0}, {1}, {}, {0}, {1}}},
      {3, {{0}, {1}, {}, {0}, {1}, {}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.mode));
    std::vector<BYTE> dm = BaseDevMode();
    OEMDEV* oem = Oem(dm);
    oem->nCopies = 2;
    oem->bCollate = 1;
    oem->nDuplex = 1;
    oem->CoverPrinter.bSeparator = 1;
    oem->CoverPrinter.nSeparatorMode = c.mode;
    Seal(dm);
    PlayedJob job = PlayWell(dm, 2);
    EXPECT_EQ(Marks(job), c.sides);
  }
}
// Cell borders of a 4-up sheet: a frame round each page, or with border kind 2 only the lines
// between the pages (each inner edge of a cell once from each side).
TEST_F(JobControl, NupCellBordersFrameThePagesOrDivideThem) {
  for (BYTE kind : {1, 2}) {
    SCOPED_TRACE(int(kind));
    std::vector<BYTE> dm = BaseDevMode();
    Oem(dm)->bNup = 1;
    Oem(dm)->nNup = 2;
    Oem(dm)->bNupBorder_ui = 1;
    Oem(dm)->bPageBorder = kind;
    Seal(dm);
    PlayedJob job = PlayWell(dm, 4);
    EXPECT_EQ(Marks(job), (Sides{{0, 1, 2, 3}}));
    if (kind == 1) {
      EXPECT_EQ(job.doc.count("RectanglePath"), 4u);
      EXPECT_EQ(job.doc.count("LinePath"), 0u);
    } else {
      EXPECT_EQ(job.doc.count("RectanglePath"), 0u);
      EXPECT_EQ(job.doc.count("LinePath"), 8u);  // two inner edges per cell of a 2 x 2 sheet
    }
  }
}
// The binding margin of an N-up sheet is that of its first page: a change on the second page of a
// 4-up sheet counts from the next sheet.
TEST_F(Counters, AnNupSheetKeepsTheBindingOfItsFirstPage) {
  RenderPdev* pdev = EnablePdev();
  ASSERT_NE(pdev, nullptr);
  OEMDEV* oem = reinterpret_cast<OEMDEV*>(GetOemDev(pdev->devModeObject));
  oem->bNup = 1;
  oem->nNup = 2;
  oem->bBinding = 1;
  oem->nBindingMode = 0;
  oem->nBinding = 0;
  oem->nBindingUp = 10;  // mm
  pdev->job.keptOrientation = 1;
  const LONG resolution = pdev->metrics.nResoH;
  const LONG tenMm = (100 * resolution + 253) / 254;
  LONG bx, by, sx, sy;
  ASSERT_TRUE(GetPageShifts(pdev, 0, &bx, &by, &sx, &sy));
  EXPECT_EQ(bx, tenMm);
  oem->nBindingUp = 20;
  ASSERT_TRUE(GetPageShifts(pdev, 1, &bx, &by, &sx, &sy));
  EXPECT_EQ(bx, tenMm);
  EXPECT_EQ(oem->nBindingUp, 20);  // the page's own settings are left as they were
  ASSERT_TRUE(GetPageShifts(pdev, 4, &bx, &by, &sx, &sy));
  EXPECT_EQ(bx, (200 * resolution + 253) / 254);
  // The automatic edge of a portrait page binds on the left.
  oem->bNup = 0;
  oem->nBinding = 14;
  oem->nOrientation = 1;
  oem->nBindingUp = 10;
  ASSERT_TRUE(GetPageShifts(pdev, 0, &bx, &by, &sx, &sy));
  EXPECT_EQ(bx, tenMm);
  EXPECT_EQ(by, 0);
  DrvDisablePDEV(reinterpret_cast<DHPDEV>(pdev));
}
// Pages placed onto another output paper: BeginPage names the sheet the printer prints on.
TEST_F(JobControl, BeginPageNamesTheOutputPaper) {
  cap_->BookletPrint = 1;
  std::vector<BYTE> dm = BaseDevMode();
  OEMDEV* oem = Oem(dm);
  oem->nDuplex = 3;
  oem->nPaperSize = 9;  // A4 pages
  oem->sizPaper = {2100, 2970};
  oem->nOutPaperSize = 8;  // on A3 sheets
  oem->sizOutPaper = {2970, 4200};
  Public(dm)->dmPaperSize = 9;
  Seal(dm);
  PlayedJob job = PlayWell(dm, 4);
  ASSERT_EQ(job.sides.size(), 2u);
  for (const PrintedSide& side : job.sides)
    EXPECT_EQ(side.beginPage->integer("MediaSize"), 5);  // eA3Paper
}
}  // namespace
