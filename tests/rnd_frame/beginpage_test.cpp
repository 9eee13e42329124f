// BeginPage's media attributes with the shipped model attached: the per-tray media type, the
// default paper for a job paper the printer cannot output, and the longest sheet the model takes.
#include <algorithm>
#include <cstring>
#include <vector>

#include "frame/device.h"
#include "frame/jobsettings.h"
#include "frame/outpaper.h"
#include "frame/pagestore.h"
#include "frame/record.h"
#include "pclxl/pxlbrush.h"
#include "pclxl/pxlpath.h"
#include "pclxl/pxlsession.h"
#include "pclxl/pxlstate.h"
#include "pjl/pjlcmd.h"
#include "pxldump/pxl.h"
#include "rnd_test_support.h"
#include "settings/devoptions.h"
#include "settings/oemdev.h"
#include "settings/papergeometry.h"

namespace {
class BeginPageMedia : public RndFrameTest {
 protected:
  void SetUp() override {
    RndFrameTest::SetUp();
    ASSERT_TRUE(AttachModelData());
    cap_ = GetRenderCmnDevCap();
    ASSERT_NE(cap_, nullptr);
    std::memcpy(&savedCap_, cap_, sizeof savedCap_);
    pdev_ = EnablePdev(nullptr);
    ASSERT_NE(pdev_, nullptr);
    store_ = CreatePageStore(1, PAGESTORE_MEMORY);
    ASSERT_NE(store_, nullptr);
    pdev_->job.recordPages = 1;
    pdev_->job.recordStore = store_;
    lists_ = reinterpret_cast<CommandLists*>(pdev_->commandLists);
    savedBeginPage_ = lists_->pBeginPage;
    // The command data of these cases: media types by keyword, papers by size-code name.
    std::memset(media_, 0, sizeof media_);
    std::strcpy(media_[0].szName, "MediaThick1");
    std::strcpy(media_[0].szText, "Thick 1");
    std::strcpy(media_[1].szName, "MediaGlossy");
    std::strcpy(media_[1].szText, "9");  // a number: no MediaType attribute
    std::memset(papers_, 0, sizeof papers_);
    const char* names[4][2] = {{"A3", "eA3Paper"}, {"A4", "eA4Paper"}, {"Letter", "eLetterPaper"}, {"", ""}};
    for (int i = 0; i < 4; ++i) {
      std::strcpy(papers_[i].szName, names[i][0]);
      std::strcpy(papers_[i].szText, names[i][1]);
    }
    std::memset(entries_, 0, sizeof entries_);
    std::strcpy(entries_[0].szName, "BP_MediaType");
    entries_[0].pVariants = media_;
    std::strcpy(entries_[1].szName, "BP_OutPaperSize");
    entries_[1].pVariants = papers_;
    lists_->pBeginPage = entries_;
  }
  void TearDown() override {
    if (pdev_) {
      lists_->pBeginPage = savedBeginPage_;
      pdev_->job.recordPages = 0;
      pdev_->job.recordStore = nullptr;
      DrvDisablePDEV(reinterpret_cast<DHPDEV>(pdev_));
    }
    if (store_) FreePageStore(store_);
    if (cap_) std::memcpy(cap_, &savedCap_, sizeof savedCap_);
    DetachModelData();
    RndFrameTest::TearDown();
  }
  OEMDEV* Oem() { return reinterpret_cast<OEMDEV*>(GetOemDev(pdev_->devModeObject)); }
  // One BeginPage as the printer reads it, written with nothing remembered from earlier pages.
  pxl::Document Begin() {
    std::memset(pdev_->job.lastBeginPage, 0, sizeof pdev_->job.lastBeginPage);
    const DWORD from = GetPageStoreSize(store_);
    WriteBeginPage(pdev_, &pdev_->job.currentTicket);
    std::vector<uint8_t> bytes(GetPageStoreSize(store_) - from);
    DWORD read = 0;
    ReadPageStore(store_, from, bytes.data(), (DWORD)bytes.size(), &read);
    pxl::Document doc = pxl::decodeFragment(bytes);
    EXPECT_TRUE(doc.ok()) << doc.problemText();
    return doc;
  }
  CMNDCDATA* cap_ = nullptr;
  CMNDCDATA savedCap_;
  RenderPdev* pdev_ = nullptr;
  PageStore* store_ = nullptr;
  CommandLists* lists_ = nullptr;
  BeginPageEntry* savedBeginPage_ = nullptr;
  BeginPageVariant media_[3];
  BeginPageVariant papers_[4];
  BeginPageEntry entries_[3];
};

// With per-tray media types the automatic tray takes the automatic entry's type and a numbered tray
// the type of its entry by position; without them the job's media type counts.
TEST_F(BeginPageMedia, TheTraysMediaTypeNamesTheMedia) {
  OEMDEV* oem = Oem();
  oem->nMediaType = 1;                  // plain: no variant
  oem->PTInfoEach[1].nPaperType2 = 2;   // the second tray holds thick paper
  oem->PTInfoAuto.nPaperType2 = 9;      // the automatic entry glossy paper
  struct Case {
    const char* name;
    LONG detail;
    SHORT tray;
    const char* mediaType;  // nullptr: no attribute
  } cases[] = {
      {"second tray", 1, 258, "Thick 1"},
      {"automatic tray, a number", 1, 7, nullptr},
      {"without per-tray types", 0, 258, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    cap_->MediaTypeDetail = c.detail;
    oem->nDefaultSource = c.tray;
    pxl::Document doc = Begin();
    const pxl::Operator& page = doc.first("BeginPage");
    if (c.mediaType)
      EXPECT_EQ(page.text("MediaType"), c.mediaType);
    else
      EXPECT_FALSE(page.has("MediaType"));
  }
  cap_->MediaTypeDetail = 0;
  oem->nMediaType = 2;
  EXPECT_EQ(Begin().first("BeginPage").text("MediaType"), "Thick 1");
}

// A listed job paper that the output-paper list lacks, printed as it is, goes out on the default
// paper; a user size longer than the model takes is cut to the longest custom length.
TEST_F(BeginPageMedia, TheDefaultPaperAndTheLongestSheet) {
  OEMDEV* oem = Oem();
  const SHORT defaultPaper = GetDefaultPaperId();
  ASSERT_TRUE(defaultPaper == DMPAPER_A4 || defaultPaper == DMPAPER_LETTER) << defaultPaper;
  // An output-paper list of the default paper alone.
  OutPaperSizeEntry outRows[2];
  std::memset(outRows, 0, sizeof outRows);
  std::strcpy(outRows[0].szKeyword, defaultPaper == DMPAPER_A4 ? "A4" : "Letter");
  outRows[0].nPaperId = defaultPaper;
  cap_->pOutPaperSize = outRows;
  oem->nOutPaperSize = OUTPAPER_SAME;
  oem->nPaperSize = DMPAPER_A3;
  oem->sizPaper = {2970, 4200};
  EXPECT_EQ(Begin().first("BeginPage").integer("MediaSize"), defaultPaper == DMPAPER_A4 ? 2 : 0);
  // The same paper when the printer takes it.
  outRows[0].nPaperId = DMPAPER_A3;
  EXPECT_EQ(Begin().first("BeginPage").integer("MediaSize"), 5);
  // A user size keeps its own size, though no output paper lists it: always the custom form, no
  // longer than the model allows.
  SIZE32 least{}, most{};
  GetUserPaperRangeOpt(reinterpret_cast<const DEVOPTION*>(pdev_->devModeObject + 7904 + 132),
                       GetRenderDevOptionTable(), cap_, &least, &most);
  ASSERT_GT(most.cy, 0);
  ASSERT_LT(most.cy, 30000);
  oem->nPaperSize = DMPAPER_USER;
  oem->sizPaper = {2100, 30000};
  pxl::Document doc = Begin();
  const pxl::Operator& page = doc.first("BeginPage");
  EXPECT_FALSE(page.has("MediaSize"));
  EXPECT_EQ(page.integer("CustomMediaSizeUnits"), 2);
  EXPECT_EQ(page.ints("CustomMediaSize"), (std::vector<int64_t>{2100, most.cy}));
}

// The sheet BeginPage names is the output paper of the page's ticket, not of whatever the context
// holds when the page is written.
TEST_F(BeginPageMedia, TheSheetIsTheTicketsOutputPaper) {
  OEMDEV* oem = Oem();
  oem->nOutPaperSize = OUTPAPER_SAME;
  oem->nPaperSize = DMPAPER_A3;
  oem->sizPaper = {2970, 4200};
  JobTicket ticket;
  SnapshotJobTicket(pdev_, &ticket);
  oem->nPaperSize = DMPAPER_A4;
  oem->sizPaper = {2100, 2970};
  std::memset(pdev_->job.lastBeginPage, 0, sizeof pdev_->job.lastBeginPage);
  const DWORD from = GetPageStoreSize(store_);
  WriteBeginPage(pdev_, &ticket);
  std::vector<uint8_t> bytes(GetPageStoreSize(store_) - from);
  DWORD read = 0;
  ReadPageStore(store_, from, bytes.data(), (DWORD)bytes.size(), &read);
  pxl::Document doc = pxl::decodeFragment(bytes);
  ASSERT_TRUE(doc.ok()) << doc.problemText();
  EXPECT_EQ(doc.first("BeginPage").integer("MediaSize"), 5);  // eA3Paper
  // A ticket not taken yet names no paper: the context's own stands for it.
  JobTicket empty{};
  std::memset(pdev_->job.lastBeginPage, 0, sizeof pdev_->job.lastBeginPage);
  const DWORD again = GetPageStoreSize(store_);
  WriteBeginPage(pdev_, &empty);
  bytes.assign(GetPageStoreSize(store_) - again, 0);
  ReadPageStore(store_, again, bytes.data(), (DWORD)bytes.size(), &read);
  doc = pxl::decodeFragment(bytes);
  ASSERT_TRUE(doc.ok()) << doc.problemText();
  EXPECT_EQ(doc.first("BeginPage").integer("MediaSize"), 2);  // eA4Paper
}
}  // namespace

namespace {
// The page clip: the whole page for a fitted page on its own paper; the printable size when the
// sheet is another paper; half of it for a page zoomed to 200 %; the cell for N-up.
TEST_F(BeginPageMedia, ThePageClipFollowsTheLayout) {
  OEMDEV* oem = Oem();
  const SurfaceGeometry g = pdev_->surfaceGeometry[0];
  const LONG right = g.paperWidthDots - g.printWidthDots - g.leftOffset;
  const LONG bottom = g.paperHeightDots - g.printHeightDots - g.topOffset;
  const int64_t cellW = g.paperWidthDots - 2 * std::max(g.leftOffset, right);
  const int64_t cellH = g.paperHeightDots - 2 * std::max(g.topOffset, bottom);
  struct Case {
    const char* name;
    SHORT outPaper;
    BYTE scaleAuto;
    SHORT scale;
    BYTE nup;
    std::vector<int64_t> box;  // empty: SetClipToPage
  } cases[] = {
      {"fitted", OUTPAPER_SAME, 1, 100, 0, {}},
      {"on A3 sheets", DMPAPER_A3, 1, 100, 0, {0, 0, g.printWidthDots, g.printHeightDots}},
      {"zoomed to 200 %", OUTPAPER_SAME, 0, 200, 0, {0, 0, g.printWidthDots / 2, g.printHeightDots / 2}},
      {"2-up", OUTPAPER_SAME, 1, 100, 2, {0, 0, cellW, cellH}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    oem->nOutPaperSize = c.outPaper;
    oem->bScaleAuto = c.scaleAuto;
    oem->nScale = c.scale;
    oem->bNup = c.nup != 0;
    oem->nNup = c.nup ? c.nup : 1;
    oem->nDuplex = 1;
    GetStateScalars(pdev_)->pageClipSet = 0;
    const DWORD from = GetPageStoreSize(store_);
    SetupPageClip(pdev_);
    std::vector<uint8_t> bytes(GetPageStoreSize(store_) - from);
    DWORD read = 0;
    ReadPageStore(store_, from, bytes.data(), (DWORD)bytes.size(), &read);
    pxl::Document doc = pxl::decodeFragment(bytes);
    ASSERT_TRUE(doc.ok()) << doc.problemText();
    if (c.box.empty()) {
      EXPECT_EQ(doc.opNames(), "SetClipToPage");
    } else {
      ASSERT_EQ(doc.count("SetClipRectangle"), 1u) << doc.opNames();
      EXPECT_EQ(doc.first("SetClipRectangle").ints("BoundingBox"), c.box);
    }
  }
}
}  // namespace

namespace {
// The behind-the-page watermark brush by the model's drawing type: a solid cell for type 2; for
// type 3 the cell is defined at device resolution and the page's own scale is set again.
TEST_F(BeginPageMedia, TheBackgroundWatermarkBrushFollowsTheDrawingType) {
  OEMDEV* oem = Oem();
  oem->WmkInfo.bBkGrnd = 1;
  oem->WmkInfo.crColor = 0x808080;
  oem->bScaleAuto = 0;
  oem->nScale = 50;
  oem->bNup = 0;
  pdev_->job.watermarkDrawing = 1;
  BRUSHOBJ brush{};
  brush.iSolidColor = 0;
  auto brushOps = [&](LONG drawType) {
    cap_->Watermark_DrawType = drawType;
    const DWORD from = GetPageStoreSize(store_);
    BrushSourceSet(pdev_, &brush, 0, 1);
    std::vector<uint8_t> bytes(GetPageStoreSize(store_) - from);
    DWORD read = 0;
    ReadPageStore(store_, from, bytes.data(), (DWORD)bytes.size(), &read);
    return pxl::decodeFragment(bytes);
  };
  pxl::Document solid = brushOps(2);
  ASSERT_TRUE(solid.ok()) << solid.problemText();
  EXPECT_EQ(solid.first("ReadRastPattern").integer("CompressMode"), 0);
  EXPECT_EQ(solid.first("ReadRastPattern").data, std::vector<uint8_t>(64, 0));
  EXPECT_EQ(solid.count("SetPageScale"), 0u);
  pxl::Document scaled = brushOps(3);
  ASSERT_TRUE(scaled.ok()) << scaled.problemText();
  // (The colour space and palette are those of the first brush: the state cache sends them once.)
  EXPECT_EQ(scaled.opNames(),
            "SetPageDefaultCTM SetPageScale BeginRastPattern ReadRastPattern EndRastPattern SetBrushSource "
            "SetPageOrigin SetPageScale SetPaintTxMode SetSourceTxMode");
  std::vector<const pxl::Operator*> scales = scaled.all("SetPageScale");
  EXPECT_EQ(scales[0]->value("PageScale").real(0), 1.0);
  EXPECT_EQ(scales[1]->value("PageScale").real(0), 0.5);  // the page's zoom of 50 %
  pdev_->job.watermarkDrawing = 0;
}

// The checkerboard of the other drawing types is delta-row coded only where the model's PCL XL
// class takes delta rows; elsewhere the same 16 rows go uncompressed, each padded to four bytes.
TEST_F(BeginPageMedia, TheWatermarkCheckerboardIsDeltaCodedOnlyWhereTheClassAllowsIt) {
  OEMDEV* oem = Oem();
  oem->WmkInfo.bBkGrnd = 1;
  oem->WmkInfo.crColor = 0x808080;
  oem->bNup = 0;
  pdev_->job.watermarkDrawing = 1;
  cap_->Watermark_DrawType = 1;
  std::vector<uint8_t> rows;
  for (int y = 0; y < 16; ++y) {
    const uint8_t b = (y / 4) % 2 ? 0x0F : 0xF0;
    rows.insert(rows.end(), {b, b, 0, 0});
  }
  struct Case {
    SHORT pclClass, revision;
    int64_t compress;
    size_t bytes;
  } cases[] = {{3, 0, 3, 44}, {2, 1, 3, 44}, {2, 0, 0, 64}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "class " << c.pclClass << "." << c.revision);
    cap_->sDevInfo_PDLType1 = c.pclClass;
    cap_->sDevInfo_PDLType2 = c.revision;
    const DWORD from = GetPageStoreSize(store_);
    BRUSHOBJ brush{};
    BrushSourceSet(pdev_, &brush, 0, 1);
    std::vector<uint8_t> bytes(GetPageStoreSize(store_) - from);
    DWORD read = 0;
    ReadPageStore(store_, from, bytes.data(), (DWORD)bytes.size(), &read);
    const pxl::Document doc = pxl::decodeFragment(bytes);
    ASSERT_TRUE(doc.ok()) << doc.problemText();
    const pxl::Operator& pattern = doc.first("ReadRastPattern");
    EXPECT_EQ(pattern.integer("CompressMode"), c.compress);
    EXPECT_EQ(pattern.integer("BlockHeight"), 16);
    ASSERT_EQ(pattern.data.size(), c.bytes);
    if (c.compress == 0) EXPECT_EQ(pattern.data, rows);
  }
  pdev_->job.watermarkDrawing = 0;
}
}  // namespace
