// The image emitter on a device context in memory whose byte sink records into a page store:
// region clipping, bit offsets, palettes and the blocks of very long rows.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "frame/blankcheck.h"
#include "frame/jobsettings.h"
#include "frame/pagestore.h"
#include "pclxl/bitblt.h"
#include "pclxl/pxlimage.h"
#include "pclxl/pxlpath.h"
#include "pxldump/pxl.h"
#include "pxldump/raster.h"

namespace {

class ImageEmitter : public ::testing::Test {
 protected:
  void SetUp() override {
    storage_.assign(sizeof(RenderPdev) + 16, 0);
    pdev_ = reinterpret_cast<RenderPdev*>(storage_.data());
    pdev_->signature = pdev_->signature2 = PDEV_SIGNATURE;
    pdev_->size = PDEV_SIZE;
    pdev_->pDevMode = pdev_->devModeObject;
    pdev_->job.compressionMethod = -1;
    store_ = CreatePageStore(1, PAGESTORE_MEMORY);
    ASSERT_NE(store_, nullptr);
    pdev_->job.recordPages = 1;
    pdev_->job.recordStore = store_;
  }
  void TearDown() override {
    for (HBITMAP b : bitmaps_) EngDeleteSurface(reinterpret_cast<HSURF>(b));
    ClearBlankCheckRects(pdev_);
    FreePxlState(pdev_);
    FreePageStore(store_);
  }
  SURFOBJ* Bitmap(LONG w, LONG h, ULONG format) {
    SIZEL size = {w, h};
    HBITMAP b = EngCreateBitmap(size, (LONG)BitmapStride(format, w), format, BMF_TOPDOWN, nullptr);
    EXPECT_NE(b, nullptr);
    bitmaps_.push_back(b);
    SURFOBJ* so = EngLockSurface(reinterpret_cast<HSURF>(b));
    EngUnlockSurface(so);  // the surface object stays valid while the bitmap lives
    return so;
  }
  static BYTE* Row(SURFOBJ* so, LONG y) { return static_cast<BYTE*>(so->pvScan0) + (ptrdiff_t)y * so->lDelta; }
  pxl::Document Output() {
    std::vector<uint8_t> bytes(GetPageStoreSize(store_));
    DWORD read = 0;
    if (!bytes.empty()) ReadPageStore(store_, 0, bytes.data(), (DWORD)bytes.size(), &read);
    pxl::Document doc = pxl::decodeFragment(bytes);
    EXPECT_TRUE(doc.ok()) << doc.problemText();
    return doc;
  }

  std::vector<BYTE> storage_;
  RenderPdev* pdev_ = nullptr;
  PageStore* store_ = nullptr;
  std::vector<HBITMAP> bitmaps_;
};

TEST_F(ImageEmitter, ARegionStartingLeftOfTheBitmapSendsTheColumnsThatExist) {
  SURFOBJ* so = Bitmap(100, 3, BMF_8BPP);
  for (LONG y = 0; y < 3; ++y)
    for (LONG x = 0; x < 100; ++x) Row(so, y)[x] = BYTE(x + 7 * y);
  POINTL origin = {-5, 0};
  RECTL dest = {10, 20, 110, 23};
  EXPECT_EQ(ImageEmit(pdev_, nullptr, so, 100, 3, &origin, &dest, nullptr, 0, 0), 1);
  pxl::Document doc = Output();
  std::vector<pxl::Raster> images = pxl::rasters(doc);
  ASSERT_EQ(images.size(), 1u);
  EXPECT_EQ(images[0].width, 95u);
  EXPECT_EQ(images[0].error, "");
  for (LONG y = 0; y < 3; ++y) EXPECT_EQ(images[0].rows[y], std::vector<uint8_t>(Row(so, y), Row(so, y) + 95));
  // The image stays at its destination; DestinationSize is the destination's.
  EXPECT_EQ(doc.first("SetCursor").ints("Point"), (std::vector<int64_t>{10, 20}));
  EXPECT_EQ(images[0].destinationSize, (std::vector<int64_t>{100, 3}));
}

TEST_F(ImageEmitter, AOneBitRegionInsideAByteIsShiftedToTheRowStart) {
  SURFOBJ* so = Bitmap(64, 2, BMF_1BPP);
  const BYTE bits[8] = {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE, 0xF0};
  for (LONG y = 0; y < 2; ++y) std::memcpy(Row(so, y), bits, 8);
  POINTL origin = {3, 0};
  RECTL dest = {0, 0, 40, 2};
  ASSERT_EQ(ImageEmit(pdev_, nullptr, so, 40, 2, &origin, &dest, nullptr, 0, 0), 1);
  std::vector<pxl::Raster> images = pxl::rasters(Output());
  ASSERT_EQ(images.size(), 1u);
  // Bits 3..42 of the row: 0x12345678 9A... shifted left by 3.
  EXPECT_EQ(images[0].rows[0], (std::vector<uint8_t>{0x91, 0xA2, 0xB3, 0xC4, 0xD5}));
}

TEST_F(ImageEmitter, IndexedPalettesAreWhiteBeyondTheTranslationTable) {
  SURFOBJ* so = Bitmap(4, 1, BMF_8BPP);
  ULONG table[16];
  for (ULONG i = 0; i < 16; ++i) table[i] = i * 0x000102u;  // red i, green 2i... as red-low colours
  XLATEOBJ xlate = {};
  xlate.flXlate = XO_TABLE;
  xlate.cEntries = 16;
  xlate.pulXlate = table;
  RECTL dest = {0, 0, 4, 1};
  ASSERT_EQ(ImageEmit(pdev_, nullptr, so, 4, 1, nullptr, &dest, &xlate, 0, 0), 1);
  pxl::Document doc = Output();
  std::vector<uint8_t> palette = doc.first("SetColorSpace").value("PaletteData").bytes();
  ASSERT_EQ(palette.size(), 768u);
  EXPECT_EQ(std::vector<uint8_t>(palette.begin() + 3 * 15, palette.begin() + 3 * 16),
            (std::vector<uint8_t>{0x1E, 0x0F, 0x00}));  // red is the low byte
  for (size_t i = 16; i < 256; ++i) EXPECT_EQ(palette[3 * i] & palette[3 * i + 1] & palette[3 * i + 2], 0xFF) << i;
  EXPECT_EQ(doc.first("BeginImage").integer("ColorMapping"), 1);
}

TEST_F(ImageEmitter, RowsTooLongForDeltaRowAreRunLengthCodedOneRowPerBlock) {
  pdev_->job.compressionMethod = 3;
  // 23334 pixels of 3 bytes: 70002 row bytes, whose literal delta-row coding passes 65535 bytes.
  SURFOBJ* so = Bitmap(23334, 2, BMF_24BPP);
  for (LONG x = 0; x < 70002; ++x) Row(so, 1)[x] = BYTE(x / 1000);
  RECTL dest = {0, 0, 23334 / 8, 2};
  ASSERT_EQ(ImageEmit(pdev_, nullptr, so, 23334, 2, nullptr, &dest, nullptr, 0, 0), 1);
  pxl::Document doc = Output();
  std::vector<const pxl::Operator*> reads = doc.all("ReadImage");
  ASSERT_EQ(reads.size(), 2u);
  for (const pxl::Operator* r : reads) {
    EXPECT_EQ(r->integer("BlockHeight"), 1);
    EXPECT_EQ(r->integer("CompressMode"), 1);
  }
  std::vector<pxl::Raster> images = pxl::rasters(doc);
  ASSERT_EQ(images.size(), 1u);
  EXPECT_EQ(images[0].rows[1], std::vector<uint8_t>(Row(so, 1), Row(so, 1) + 70002));
}

TEST_F(ImageEmitter, ImagesWithInkReportTheirClippedRectangleToTheBlankRatioCheck) {
  OemSetU8(GetOemDev(pdev_->devModeObject), OEM_bChkBlankRatio, 1);
  SURFOBJ* so = Bitmap(8, 2, BMF_8BPP);
  std::memset(Row(so, 0), 0xFF, 8);
  std::memset(Row(so, 1), 0xFF, 8);
  RECTL dest = {100, 100, 180, 120};
  CLIPOBJ clip = {};
  clip.iDComplexity = DC_RECT;
  clip.rclBounds = {150, 90, 400, 400};
  // All white (entries 255 of the gray ramp): nothing to report.
  ASSERT_EQ(ImageEmit(pdev_, &clip, so, 8, 2, nullptr, &dest, nullptr, 0, 0), 1);
  EXPECT_EQ(GetBlankCheckRects(pdev_)->count, 0u);
  Row(so, 1)[3] = 0x10;
  ASSERT_EQ(ImageEmit(pdev_, &clip, so, 8, 2, nullptr, &dest, nullptr, 0, 0), 1);
  ASSERT_EQ(GetBlankCheckRects(pdev_)->count, 1u);
  const RECTL& r = GetBlankCheckRects(pdev_)->rects[0];
  EXPECT_EQ((std::vector<LONG>{r.left, r.top, r.right, r.bottom}), (std::vector<LONG>{150, 100, 180, 120}));
}

TEST_F(ImageEmitter, RegionsBeyondSixteenBitsAreCutNotWrapped) {
  SURFOBJ* so = Bitmap(70000, 1, BMF_1BPP);
  RECTL dest = {0, 0, 7000, 1};
  ASSERT_EQ(ImageEmit(pdev_, nullptr, so, 70000, 1, nullptr, &dest, nullptr, 0, 0), 1);
  pxl::Document doc = Output();
  EXPECT_EQ(doc.first("BeginImage").integer("SourceWidth"), 0xFFFF);
}

TEST_F(ImageEmitter, MirroringKeepsPixelsAlignedForEveryDepth) {
  // A row of 5 pixels of each depth, mirrored horizontally: the padding stays at the row end.
  struct Case {
    ULONG format;
    std::vector<BYTE> row, mirrored;
  } cases[] = {
      {BMF_1BPP, {0xC8, 0, 0, 0}, {0x98, 0, 0, 0}},  // pixels 1 1 0 0 1 -> 1 0 0 1 1
      {BMF_4BPP, {0x12, 0x34, 0x50, 0}, {0x54, 0x32, 0x10, 0}},
      {BMF_8BPP, {1, 2, 3, 4, 5, 0, 0, 0}, {5, 4, 3, 2, 1, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    DWORD padding = 0;
    BYTE* out = MirrorBitmap(c.row.data(), 5, 1, c.format, (LONG)c.row.size(), MIRROR_HORIZONTAL, &padding);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(std::vector<BYTE>(out, out + c.row.size()), c.mirrored);
    GlobalFreeMem(out);
  }
  // Rows: a top-down source without the vertical flag comes out bottom row first.
  const BYTE two[8] = {1, 1, 1, 1, 2, 2, 2, 2};
  BYTE* out = MirrorBitmap(two, 4, 2, BMF_8BPP, 4, MIRROR_HORIZONTAL, nullptr);
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(out[0], 2);
  GlobalFreeMem(out);
  out = MirrorBitmap(two, 4, 2, BMF_8BPP, 4, MIRROR_VERTICAL, nullptr);
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(out[0], 1);
  GlobalFreeMem(out);
  EXPECT_EQ(MirrorBitmap(two, 4, 2, BMF_8BPP, 4, 0, nullptr), nullptr);
}

}  // namespace
