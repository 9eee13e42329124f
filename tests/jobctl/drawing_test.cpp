// Drawing state that must hold across pages and graphics-state resets, read back from the printer's
// bytes: pattern sizes and coding, the blank test of patterns, clips repeated on the next page,
// transparent hatches; and the job state a replaced device context takes over.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "frame/device.h"
#include "frame/escapes.h"
#include "frame/jobsettings.h"
#include "frame/rndpdev.h"
#include "jobctl_support.h"
#include "modeldata/cmndcdata.h"
#include "pclxl/drawhooks.h"
#include "pclxl/pxlstate.h"
#include "settings/oemdev.h"
#include "text/textfont.h"

namespace {
// An 8 x 8 one-bit BMP with a black and a white palette entry whose pixels all show `index`.
void WriteBitmap(const std::string& path, int index) {
  std::vector<unsigned char> b(14 + 40 + 8 + 32, 0);
  auto put32 = [&](size_t at, unsigned v) {
    for (int i = 0; i < 4; ++i) b[at + i] = (unsigned char)(v >> (8 * i));
  };
  b[0] = 'B';
  b[1] = 'M';
  put32(2, (unsigned)b.size());
  put32(10, 14 + 40 + 8);
  put32(14, 40);
  put32(18, 8);
  put32(22, 8);
  b[26] = 1;     // planes
  b[28] = 1;     // bits per pixel
  put32(46, 2);  // colours used
  // Entry 0 black, entry 1 white.
  b[58] = b[59] = b[60] = 255;
  for (int row = 0; row < 8; ++row) b[62 + 4 * row] = index ? 0xFF : 0x00;
  FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fwrite(b.data(), 1, b.size(), f);
  std::fclose(f);
}

class Drawing : public JobControlTest {
 protected:
  PlayedJob PlayChecked(const std::vector<BYTE>& dm, int pages, const std::vector<std::string>& extra) {
    PlayedJob job = Play(dm, pages, extra);
    for (const std::string& e : job.errors) ADD_FAILURE() << e;
    EXPECT_TRUE(job.doc.ok()) << job.doc.problemText();
    EXPECT_EQ(job.doc.count("BeginPage"), job.doc.count("EndPage"));
    return job;
  }
  // The bitmap files of a test, in the folder the jobs are played from.
  std::string Bitmap(const char* name, int index) {
    std::string path = std::string("drawing_test_") + name + "_" + std::to_string(getpid()) + ".bmp";
    WriteBitmap(path, index);
    files_.push_back(path);
    return path;
  }
  void TearDown() override {
    for (const std::string& f : files_) std::remove(f.c_str());
    JobControlTest::TearDown();
  }
  std::vector<std::string> files_;
};

// Hatches and colour patterns are enlarged by the model's colour-pattern factor: the factor of the
// job's resolution row when the model has its own, else 4; not at all without the job's switch.
TEST_F(Drawing, HatchesAreEnlargedByTheColourPatternFactor) {
  struct Case {
    BYTE colorPattern;
    LONG modelPattern;
    int64_t size;
  };
  const Case cases[] = {{1, 1, 64}, {1, 0, 32}, {2, 1, 32}, {0, 1, 8}};
  const std::string hatch = "  brush hatch cross #000000 #FFFFFF\n  rect 100 100 200 200\n";
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "switch " << int(c.colorPattern) << " model " << c.modelPattern);
    cap_->Pattern = c.modelPattern;
    std::vector<BYTE> dm = BaseDevMode();
    Oem(dm)->nColorPattern = c.colorPattern;
    Oem(dm)->byResolution = 0;  // the model's 600 dpi row, whose factor is 8
    Seal(dm);
    PlayedJob job = PlayChecked(dm, 1, {hatch});
    ASSERT_GE(job.doc.count("BeginRastPattern"), 1u);
    const pxl::Operator& pattern = job.doc.first("BeginRastPattern");
    EXPECT_EQ(pattern.ints("DestinationSize"), (std::vector<int64_t>{c.size, c.size}));
  }
}

// Pattern brushes are delta-row coded only on models whose PCL XL class takes delta rows.
TEST_F(Drawing, PatternRowsAreDeltaCodedOnlyWhereTheClassAllowsIt) {
  const std::string fill = "  brush pattern " + Bitmap("stripes", 0) + "\n  rect 100 100 200 200\n";
  struct Case {
    SHORT pclClass, revision;
    int64_t compress;
  };
  const Case cases[] = {{3, 0, 3}, {2, 1, 3}, {2, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "class " << c.pclClass << "." << c.revision);
    cap_->sDevInfo_PDLType1 = c.pclClass;
    cap_->sDevInfo_PDLType2 = c.revision;
    std::vector<BYTE> dm = BaseDevMode();
    Seal(dm);
    PlayedJob job = PlayChecked(dm, 1, {fill});
    ASSERT_GE(job.doc.count("ReadRastPattern"), 1u);
    for (const pxl::Operator* read : job.doc.all("ReadRastPattern"))
      EXPECT_EQ(read->integer("CompressMode"), c.compress);
  }
}

// Blank-page removal judges an indexed pattern by the pixels it shows, not by its palette: a
// pattern of white pixels on a black-and-white palette leaves its page blank.
TEST_F(Drawing, AnAllWhitePatternLeavesItsPageBlank) {
  const std::string white =
      kOwnMarksOnly + "  brush pattern " + Bitmap("white", 1) + "\n  rect 100 100 200 200\n";
  const std::string black =
      kOwnMarksOnly + "  brush pattern " + Bitmap("black", 0) + "\n  rect 1002 100 200 200\n";
  std::vector<BYTE> dm = BaseDevMode();
  Oem(dm)->bStopBlankPaper = 1;
  Seal(dm);
  PlayedJob job = PlayChecked(dm, 4, {"", white, black, ""});
  // The page of the white pattern is left out; the black pattern's page stays.
  ASSERT_EQ(job.sides.size(), 3u);
  EXPECT_EQ(Marks(job), (std::vector<std::vector<int>>{{0}, {2}, {3}}));
}

TEST(IndexedPixels, OnlyShownEntriesCount) {
  RenderPdev pdev{};
  const BYTE grayPalette[2] = {0, 255};                 // black, white
  const BYTE rgbPalette[6] = {255, 255, 255, 0, 0, 0};  // white, black
  const BYTE allOnes[1] = {0xFF}, allZeros[1] = {0x00}, oneZero[1] = {0xFE};
  // One-bit pixels on a gray palette.
  EXPECT_EQ(HasNonWhiteIndexedPixels(&pdev, allOnes, 1, 1, grayPalette, 2, 1, 8), 0);
  EXPECT_EQ(HasNonWhiteIndexedPixels(&pdev, allZeros, 1, 1, grayPalette, 2, 1, 8), 1);
  EXPECT_EQ(HasNonWhiteIndexedPixels(&pdev, oneZero, 1, 1, grayPalette, 2, 1, 8), 1);
  // Only bitcount pixels are looked at.
  EXPECT_EQ(HasNonWhiteIndexedPixels(&pdev, oneZero, 1, 1, grayPalette, 2, 1, 7), 0);
  // RGB palette, 4-bit pixels: high nibble first.
  const BYTE nibbles[1] = {0x01};
  EXPECT_EQ(HasNonWhiteIndexedPixels(&pdev, nibbles, 1, 2, rgbPalette, 6, 2, 4), 0);
  EXPECT_EQ(HasNonWhiteIndexedPixels(&pdev, nibbles, 1, 2, rgbPalette, 6, 2, 8), 1);
  // An all-white or all-coloured palette decides without the pixels; an image mark decides first.
  const BYTE whites[2] = {255, 254};
  EXPECT_EQ(HasNonWhiteIndexedPixels(&pdev, allZeros, 1, 1, whites, 2, 1, 8), 0);
  pdev.job.pageHasMarks = 0x2;
  EXPECT_EQ(HasNonWhiteIndexedPixels(&pdev, allOnes, 1, 1, grayPalette, 2, 1, 8), 1);
}

// A complex clip that the next page repeats is sent again on that page.
TEST_F(Drawing, AClipRepeatedOnTheNextPageIsSentAgain) {
  const std::string clipped =
      "  clip path move 100 100 line 900 100 line 500 700 close\n  brush solid #0000FF\n  rect 50 50 900 "
      "700\n";
  std::vector<BYTE> dm = BaseDevMode();
  Seal(dm);
  PlayedJob job = PlayChecked(dm, 2, {clipped, clipped});
  ASSERT_EQ(job.sides.size(), 2u);
  for (const PrintedSide& side : job.sides) {
    size_t clips = 0;
    for (const std::string& op : side.ops) clips += op == "SetClipReplace" || op == "SetClipIntersect";
    EXPECT_GE(clips, 1u);
  }
}

// A hatch whose background mix leaves the page alone is painted transparent, also as the first
// drawing of a page.
TEST_F(Drawing, ATransparentHatchIsTransparentFromThePageStart) {
  const std::string hatch =
      "  brush hatch cross #000000 #FFFFFF\n  mix copypen nop\n  path fill move 100 100 line 500 100 line "
      "300 400 close\n";
  std::vector<BYTE> dm = BaseDevMode();
  Seal(dm);
  PlayedJob job = PlayChecked(dm, 2, {hatch, hatch});
  ASSERT_EQ(job.sides.size(), 2u);
  for (size_t s = 0; s < job.doc.pxl.size(); ++s) {
    const std::vector<pxl::Operator>& ops = job.doc.pxl[s].ops;
    int64_t mode = 0;
    int paints = 0;
    for (const pxl::Operator& op : ops) {
      if (op.name == "SetPaintTxMode") mode = op.integer("TxMode");
      if (op.name == "BeginPage") mode = 0;
      if (op.name == "PaintPath") {
        ++paints;
        EXPECT_EQ(mode, 1) << "paint " << paints;
      }
    }
    EXPECT_GE(paints, 2);
  }
}

// A wide dashed pen dashes in lengths of its own width (dash 3, gap 2 pen widths), as the
// application sees it drawn.
TEST_F(Drawing, AWideDashedPenDashesInItsWidth) {
  const std::string line = "  pen width=20 color=#000000 style=dash\n  polyline 100 500 900 500\n";
  std::vector<BYTE> dm = BaseDevMode();
  Seal(dm);
  PlayedJob job = PlayChecked(dm, 1, {line});
  std::vector<int64_t> dashes;
  for (const pxl::Operator* op : job.doc.all("SetLineDash"))
    if (op->has("LineDashStyle")) dashes = op->ints("LineDashStyle");
  EXPECT_EQ(dashes, (std::vector<int64_t>{60, 40}));
}

// A drawing that reaches past the printable area is clipped to it, upright or landscape.
TEST_F(Drawing, ADrawingPastThePrintableAreaIsClippedToIt) {
  const std::string spill = kOwnMarksOnly + "  brush solid #FF0000\n  rect 3000 3000 9000 9000\n";
  for (BYTE orientation : {1, 2}) {
    SCOPED_TRACE(int(orientation));
    std::vector<BYTE> dm = BaseDevMode();
    Oem(dm)->nOrientation = orientation;
    Seal(dm);
    SurfaceGeometry g{};
    CalcSurfaceGeometry(&g, nullptr, dm.data(), orientation);
    PlayedJob job = PlayChecked(dm, 1, {spill});
    std::vector<int64_t> clip;
    for (const pxl::Operator* op : job.doc.all("SetClipRectangle")) clip = op->ints("BoundingBox");
    EXPECT_EQ(clip, (std::vector<int64_t>{3000, 3000, g.printWidthDots, g.printHeightDots}));
  }
}

TEST(AddressProbes, FollowThePageProtection) {
  const long size = sysconf(_SC_PAGESIZE);
  void* readWrite = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  void* readOnly = mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  void* none = mmap(nullptr, size, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(readWrite, MAP_FAILED);
  ASSERT_NE(readOnly, MAP_FAILED);
  ASSERT_NE(none, MAP_FAILED);
  EXPECT_EQ(IsWritableAddress(readWrite, 0), 1);
  EXPECT_EQ(IsReadableAddress(readWrite, 0), 1);
  EXPECT_EQ(IsWritableAddress(readOnly, 0), 0);
  EXPECT_EQ(IsReadableAddress(readOnly, 0), 1);
  EXPECT_EQ(IsWritableAddress(none, 0), 0);
  EXPECT_EQ(IsReadableAddress(none, 0), 0);
  munmap(readWrite, size);
  munmap(readOnly, size);
  munmap(none, size);
}

// A device context that replaces another one before the first page keeps the print-time user; one
// that continues a running job keeps off what the job's feature block switched off.
TEST_F(Drawing, AReplacedContextKeepsThePrintTimeUserAndTheSwitchedOffFeatures) {
  std::vector<BYTE> dm = BaseDevMode();
  Oem(dm)->bWmk = 1;
  Seal(dm);
  const DEVMODEW* pub = reinterpret_cast<const DEVMODEW*>(dm.data());
  {
    RenderPdev* before = EnablePdev(pub);
    RenderPdev* after = EnablePdev(pub);
    ASSERT_TRUE(before && after);
    OEMDEV* old = reinterpret_cast<OEMDEV*>(GetOemDev(before->devModeObject));
    std::memcpy(old->szUserName, u"alice", sizeof u"alice");
    TransferJobState(before, after);
    const OEMDEV* now = reinterpret_cast<const OEMDEV*>(GetOemDev(after->devModeObject));
    EXPECT_EQ(std::memcmp(now->szUserName, u"alice", sizeof u"alice"), 0);
    DrvDisablePDEV(reinterpret_cast<DHPDEV>(before));
    DrvDisablePDEV(reinterpret_cast<DHPDEV>(after));
  }
  {
    RenderPdev* before = EnablePdev(pub);
    RenderPdev* after = EnablePdev(pub);
    ASSERT_TRUE(before && after);
    before->job.sessionStarted = 1;
    BYTE* block = static_cast<BYTE*>(GlobalAllocZero(JOB_FEATURE_ENTRIES * JOB_FEATURE_ENTRY_SIZE, 0));
    ASSERT_NE(block, nullptr);
    block[704] = 1;  // entry 0: the watermark is switched off for this job
    before->job.jobFeatureBlock = block;
    ApplyJobFeatureBlock(block, GetOemDev(before->devModeObject));
    TransferJobState(before, after);
    EXPECT_EQ(reinterpret_cast<const OEMDEV*>(GetOemDev(after->devModeObject))->bWmk, 0);
    after->job.sessionStarted = 0;
    DrvDisablePDEV(reinterpret_cast<DHPDEV>(before));
    DrvDisablePDEV(reinterpret_cast<DHPDEV>(after));
  }
}
// The font memory budget: every machine row whose name matches the selected machine over the
// shorter of the two names counts, the last "FontMemorySize" item wins (the shipped default machine
// also matches its "S" variant, whose 65,536 bytes come last).
TEST_F(Drawing, TheFontMemoryBudgetFollowsTheMachineRowsByPrefix) {
  RenderPdev* pdev = EnablePdev();
  ASSERT_NE(pdev, nullptr);
  EXPECT_EQ(ReadFontMemoryBudget(pdev), 65536u);
  DrvDisablePDEV(reinterpret_cast<DHPDEV>(pdev));
}
}  // namespace
