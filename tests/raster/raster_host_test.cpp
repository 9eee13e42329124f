// Image jobs through the engine host: bit-block transfers, copies, stretches, mirrors, masks and
// gradients reach the printer as PCL XL images whose decoded pixels are the pixels that were drawn.
#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "jpeg_test_support.h"
#include "raster_support.h"
#include "settings/oemdev.h"

namespace rastertest {
namespace {

OEMDEV* AsOem(BYTE* oem) {
  return reinterpret_cast<OEMDEV*>(oem);
}
auto CompressMode(BYTE mode) {
  return [mode](BYTE* oem) { AsOem(oem)->nCompressMode = mode; };
}

std::vector<uint32_t> Expected(const TestImage& img, int w, int h, const std::function<uint32_t(int, int)>& at) {
  std::vector<uint32_t> out;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) out.push_back(at(x, y));
  return out;
}
std::vector<uint32_t> Pixels(const TestImage& img) {
  return Expected(img, img.width, img.height, [&](int x, int y) { return img.Rgb(x, y); });
}

std::string Modes(const pxl::Raster& r) {
  std::string s;
  for (uint8_t m : r.compressModes) s += char('0' + m);
  return s;
}

class RasterJobs : public ImageJobs {};

TEST_F(RasterJobs, ImagesOfEveryDepthDecodeToTheirPixels) {
  struct Case {
    int bpp;
    BYTE compressMode;
    uint8_t mapping;     // eDirectPixel 0, eIndexedPixel 1
    uint8_t depth;       // e1Bit 0, e4Bit 1, e8Bit 2
    std::string modes;   // CompressMode of the blocks, as digits
  } cases[] = {
      // Delta-row for the job setting 3; high-colour images are delta-row coded whenever they are
      // not JPEG-coded. With setting 2, indexed rows are run-length coded or sent as they are.
      {1, 3, 1, 0, "3"}, {4, 3, 1, 1, "3"}, {8, 3, 1, 2, "3"}, {24, 3, 0, 2, "3"}, {32, 3, 0, 2, "3"},
      {8, 2, 1, 2, ""},  {24, 2, 0, 2, "3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("bpp " + std::to_string(c.bpp) + ", nCompressMode " + std::to_string(c.compressMode));
    TestImage img = MakeImage(61, 23, c.bpp, c.bpp);
    PlayedJob job = Play("image " + Image("src.bmp", img) + " 100 200", CompressMode(c.compressMode));
    std::vector<DecodedImage> images = DecodeImages(job.doc);
    ASSERT_EQ(images.size(), 1u);
    const DecodedImage& d = images[0];
    EXPECT_EQ(d.error, "");
    EXPECT_EQ(d.raster.colorMapping, c.mapping);
    EXPECT_EQ(d.raster.colorDepth, c.depth);
    EXPECT_EQ(d.raster.destinationSize, (std::vector<int64_t>{61, 23}));
    EXPECT_EQ(d.rgb, Pixels(img));
    if (!c.modes.empty()) {
      EXPECT_EQ(Modes(d.raster), c.modes);
    } else {
      for (uint8_t m : d.raster.compressModes) EXPECT_TRUE(m == 0 || m == 1) << int(m);
    }
    EXPECT_EQ(job.doc.first("SetCursor").ints("Point"), (std::vector<int64_t>{100, 200}));
  }
}

TEST_F(RasterJobs, RowsChangingBetweenRunLengthAndPlainStartNewBlocks) {
  // Rows alternate between flat (run-length pays) and noise (sent as they are).
  TestImage img;
  img.width = 64;
  img.height = 12;
  img.bpp = 8;
  for (int i = 0; i < 256; ++i) img.palette.push_back(uint32_t(i * 0x010101));
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x) img.pixels.push_back((y / 3) % 2 ? uint32_t((x * 37 + y * 11) % 251) : 7u);
  PlayedJob job = Play("image " + Image("rows.bmp", img) + " 0 0", CompressMode(2));
  std::vector<DecodedImage> images = DecodeImages(job.doc);
  ASSERT_EQ(images.size(), 1u);
  EXPECT_EQ(images[0].rgb, Pixels(img));
  EXPECT_EQ(Modes(images[0].raster), "1010");
  std::vector<int64_t> starts;
  for (const pxl::Operator* op : job.doc.all("ReadImage")) starts.push_back(op->integer("StartLine"));
  EXPECT_EQ(starts, (std::vector<int64_t>{0, 3, 6, 9}));
}

TEST_F(RasterJobs, BitBlockRopsSendImagesOrRectangles) {
  TestImage img = MakeImage(40, 20, 24);
  struct Case {
    const char* rop;
    int setRop;
    bool image;
  } cases[] = {{"0x6666", 0x66, true}, {"0x8888", 0x88, true}, {"0xF0F0", 0xF0, false}, {"0x5A5A", 0x5A, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rop);
    PlayedJob job = Play("brush solid #336699\nimage " + Image("src.bmp", img) + " 300 400 rop=" + c.rop,
                         CompressMode(3));
    EXPECT_EQ(job.doc.count("BeginImage"), c.image ? 1u : 0u);
    EXPECT_EQ(job.doc.count("Rectangle"), c.image ? 0u : 1u);
    EXPECT_EQ(job.doc.first("SetROP").integer("ROP3"), c.setRop);
    if (c.image) {
      std::vector<DecodedImage> images = DecodeImages(job.doc);
      ASSERT_EQ(images.size(), 1u);
      EXPECT_EQ(images[0].rgb, Pixels(img));
    } else {
      EXPECT_EQ(job.doc.first("Rectangle").ints("BoundingBox"), (std::vector<int64_t>{300, 400, 340, 420}));
    }
  }
}

TEST_F(RasterJobs, StretchesUpSendTheSourceAndStretchesDownTheEngineShrunkImage) {
  for (int bpp : {1, 8, 24}) {
    SCOPED_TRACE("bpp " + std::to_string(bpp));
    TestImage img = MakeImage(40, 30, bpp, 3);
    std::string name = Image("src.bmp", img);
    PlayedJob up = Play("image " + name + " 10 10 120 90", CompressMode(3));
    std::vector<DecodedImage> images = DecodeImages(up.doc);
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0].raster.destinationSize, (std::vector<int64_t>{120, 90}));
    EXPECT_EQ(images[0].width, 40u);
    EXPECT_EQ(images[0].rgb, Pixels(img));

    PlayedJob down = Play("image " + name + " 10 10 20 15", CompressMode(3));
    images = DecodeImages(down.doc);
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0].width, 20u);
    EXPECT_EQ(images[0].height, 15u);
    EXPECT_EQ(images[0].raster.destinationSize, (std::vector<int64_t>{20, 15}));
    // The engine's colour-on-colour shrink takes the middle pixel of each 2 x 2 cell.
    EXPECT_EQ(images[0].rgb, Expected(img, 20, 15, [&](int x, int y) { return img.Rgb(2 * x + 1, 2 * y + 1); }));
  }
}

TEST_F(RasterJobs, MirroredStretchesSendTheMirroredSourceIntoTheNormalisedRectangle) {
  struct Case {
    const char* size;
    bool h, v;
  } cases[] = {{"-26 9", true, false}, {"26 -9", false, true}, {"-26 -9", true, true}};
  for (int bpp : {1, 4, 8, 24, 32}) {
    TestImage img = MakeImage(13, 9, bpp, 5);
    std::string name = Image("src.bmp", img);
    for (const Case& c : cases) {
      SCOPED_TRACE("bpp " + std::to_string(bpp) + " size " + c.size);
      PlayedJob job = Play("image " + name + " 500 500 " + c.size, CompressMode(3));
      std::vector<DecodedImage> images = DecodeImages(job.doc);
      ASSERT_EQ(images.size(), 1u);
      EXPECT_EQ(images[0].raster.destinationSize, (std::vector<int64_t>{26, 9}));
      EXPECT_EQ(images[0].rgb, Expected(img, 13, 9, [&](int x, int y) {
                  return img.Rgb(c.h ? 12 - x : x, c.v ? 8 - y : y);
                }));
      EXPECT_EQ(job.doc.first("SetCursor").ints("Point"),
                (std::vector<int64_t>{c.h ? 474 : 500, c.v ? 491 : 500}));
    }
  }
}

TEST_F(RasterJobs, MaskedImagesLeaveTheMaskedOutAreaUnpainted) {
  TestImage img = MakeImage(24, 24, 24, 9);
  TestImage mask = MakeDiscMask(24, 24);
  std::string name = Image("src.bmp", img), maskName = Image("mask.bmp", mask);
  struct Case {
    const char* size;
    int scale;
  } cases[] = {{"", 1}, {" 48 48", 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scale);
    PlayedJob job = Play("image " + name + " 100 100" + c.size + " mask=" + maskName, CompressMode(3));
    std::vector<DecodedImage> images = DecodeImages(job.doc);
    ASSERT_EQ(images.size(), 1u);
    const int n = 24 * c.scale;
    EXPECT_EQ(images[0].rgb, Expected(img, n, n, [&](int x, int y) {
                int sx = x / c.scale, sy = y / c.scale;
                return mask.pixels[size_t(sy) * 24 + sx] ? img.Rgb(sx, sy) : 0xFFFFFFu;
              }));
    // White pixels of the image leave the page as it is.
    const pxl::Operator* tx = nullptr;
    for (const pxl::Operator* op : job.doc.all("SetSourceTxMode"))
      if (op->offset < images[0].raster.offset) tx = op;
    ASSERT_NE(tx, nullptr);
    EXPECT_EQ(tx->integer("TxMode"), 1);
  }
}

TEST_F(RasterJobs, GradientsGoOutAsImagesClippedToTheirShapes) {
  PlayedJob h = Play("gradient hrect 100 100 #FF0000 300 150 #0000FF", CompressMode(3));
  std::vector<DecodedImage> images = DecodeImages(h.doc);
  ASSERT_EQ(images.size(), 1u);
  const DecodedImage& hd = images[0];
  ASSERT_EQ(hd.width, 200u);
  ASSERT_EQ(hd.height, 50u);
  EXPECT_EQ(h.doc.first("SetCursor").ints("Point"), (std::vector<int64_t>{100, 100}));
  for (uint32_t y = 1; y < hd.height; ++y)
    EXPECT_TRUE(std::equal(hd.rgb.begin(), hd.rgb.begin() + 200, hd.rgb.begin() + y * 200)) << y;
  EXPECT_GE(hd.rgb[0] >> 16, 0xF0u);
  EXPECT_GE(hd.rgb[199] & 0xFF, 0xF0u);
  for (uint32_t x = 1; x < hd.width; ++x) EXPECT_LE(hd.rgb[x] >> 16, hd.rgb[x - 1] >> 16) << x;
  // Rectangles clip to their box.
  EXPECT_NE(PageOps(h.doc).find("NewPath RectanglePath SetClipReplace"), std::string::npos);

  PlayedJob v = Play("gradient vrect 50 60 #00FF00 90 260 #000000", CompressMode(3));
  images = DecodeImages(v.doc);
  ASSERT_EQ(images.size(), 1u);
  const DecodedImage& vd = images[0];
  ASSERT_EQ(vd.width, 40u);
  ASSERT_EQ(vd.height, 200u);
  for (uint32_t y = 0; y < vd.height; ++y) {
    for (uint32_t x = 1; x < vd.width; ++x) EXPECT_EQ(vd.rgb[y * 40 + x], vd.rgb[y * 40]);
    if (y) {
      EXPECT_LE((vd.rgb[y * 40] >> 8) & 0xFF, (vd.rgb[(y - 1) * 40] >> 8) & 0xFF);
    }
  }
  EXPECT_GE((vd.rgb[0] >> 8) & 0xFF, 0xF0u);
  EXPECT_LE((vd.rgb[199 * 40] >> 8) & 0xFF, 0x08u);

  // A triangle: its path clips the image; outside the triangle the bitmap stays white. The next
  // drawing sends its clip again.
  PlayedJob t = Play("gradient triangle 0 0 #FF0000 100 0 #00FF00 0 100 #0000FF\nbrush solid #000000\nrect 10 10 5 5",
                     CompressMode(3));
  images = DecodeImages(t.doc);
  ASSERT_EQ(images.size(), 1u);
  const DecodedImage& td = images[0];
  ASSERT_EQ(td.width, 100u);
  EXPECT_EQ(td.rgb[99 * 100 + 99], 0xFFFFFFu);
  EXPECT_NE(td.rgb[5 * 100 + 5], 0xFFFFFFu);
  std::string ops = PageOps(t.doc);
  EXPECT_NE(ops.find("NewPath SetCursor LinePath CloseSubPath SetClipReplace"), std::string::npos) << ops;
  size_t image = ops.find("EndImage");
  ASSERT_NE(image, std::string::npos);
  std::string after = ops.substr(image);
  EXPECT_TRUE(after.find("SetClipToPage") != std::string::npos || after.find("SetClipRectangle") != std::string::npos)
      << after;
  EXPECT_EQ(t.doc.first("LinePath").points(), (std::vector<std::pair<int32_t, int32_t>>{{100, 0}, {0, 100}}));
}

TEST_F(RasterJobs, JpegWhereTheSettingsPickIt) {
  auto jpeg = [](BYTE mode) {
    return [mode](BYTE* oem) {
      AsOem(oem)->nCompressMode = mode;
      AsOem(oem)->nJpegCompressRatio = 90;
      AsOem(oem)->nJpegSamplingRate = 0;  // no chroma subsampling
    };
  };
  TestImage img = MakeImage(64, 48, 24, 11);
  std::string name = Image("photo.bmp", img);
  // Every image that fits a coded unit, with nCompressMode 5.
  PlayedJob five = Play("image " + name + " 0 0", jpeg(5));
  std::vector<DecodedImage> images = DecodeImages(five.doc);
  ASSERT_EQ(images.size(), 1u);
  EXPECT_EQ(Modes(images[0].raster), "2");
  ASSERT_EQ(images[0].raster.jpeg.size(), 1u);
  jpegtest::Decoded decoded = jpegtest::Decode(images[0].raster.jpeg[0]);
  ASSERT_TRUE(decoded.ok) << decoded.error;
  EXPECT_EQ(decoded.width, 64u);
  EXPECT_EQ(decoded.height, 48u);
  std::vector<uint8_t> want;
  for (uint32_t c : Pixels(img)) want.insert(want.end(), {uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c)});
  EXPECT_GT(jpegtest::Psnr(decoded.pixels, want), 30.0);

  // Bit-block images use JPEG only with nCompressMode 5.
  PlayedJob blt5 = Play("image " + name + " 0 0 rop=0x6666", jpeg(5));
  ASSERT_EQ(DecodeImages(blt5.doc).size(), 1u) << PageOps(blt5.doc);
  EXPECT_EQ(Modes(DecodeImages(blt5.doc).at(0).raster), "2");
  PlayedJob blt4 = Play("image " + name + " 0 0 rop=0x6666", jpeg(4));
  EXPECT_EQ(Modes(DecodeImages(blt4.doc).at(0).raster), "3");
  EXPECT_EQ(DecodeImages(blt4.doc).at(0).rgb, Pixels(img));

  // nCompressMode 4: images at least 1280 wide, and only bottom-up bitmaps (a BMP stored bottom
  // row first, or a mirrored stretch, whose mirrored copy is bottom-up); a top-down one is
  // delta-row coded (8 rows of 3840 bytes to a block).
  TestImage wide = MakeImage(1280, 16, 24, 13);
  std::string wideName = Image("wide.bmp", wide);
  std::string wideTopDown = Image("wide-top-down.bmp", wide, true);
  EXPECT_EQ(Modes(DecodeImages(Play("image " + wideName + " 0 0 1280 32", jpeg(4)).doc).at(0).raster), "2");
  EXPECT_EQ(Modes(DecodeImages(Play("image " + wideTopDown + " 0 100 1280 -16", jpeg(4)).doc).at(0).raster), "2");
  EXPECT_EQ(Modes(DecodeImages(Play("image " + wideTopDown + " 0 0 1280 32", jpeg(4)).doc).at(0).raster), "33");
  EXPECT_EQ(Modes(DecodeImages(Play("image " + wideName + " 0 100 1280 -16", jpeg(4)).doc).at(0).raster), "2");
  EXPECT_EQ(Modes(DecodeImages(Play("image " + name + " 0 100 64 -48", jpeg(4)).doc).at(0).raster), "3");
  // With nCompressMode 5 large images are first reduced by the engine: a longer side of 1024.
  TestImage large = MakeImage(1500, 1200, 24, 19);
  PlayedJob reduced = Play("image " + Image("large.bmp", large) + " 0 0 1600 1300", jpeg(5));
  const pxl::Operator& begin = reduced.doc.first("BeginImage");
  EXPECT_EQ(begin.integer("SourceWidth"), 1024);
  EXPECT_EQ(begin.integer("SourceHeight"), 819);
  EXPECT_EQ(begin.ints("DestinationSize"), (std::vector<int64_t>{1600, 1300}));
  EXPECT_EQ(reduced.doc.first("ReadImage").integer("CompressMode"), 2);
  // Indexed images are never JPEG-coded.
  TestImage indexed = MakeImage(64, 48, 8, 2);
  PlayedJob idx = Play("image " + Image("indexed.bmp", indexed) + " 0 0", jpeg(5));
  EXPECT_EQ(Modes(DecodeImages(idx.doc).at(0).raster), "3");
  EXPECT_EQ(DecodeImages(idx.doc).at(0).rgb, Pixels(indexed));
}

TEST_F(RasterJobs, TheWhiteBackgroundOfOldPresentationProgramsIsDroppedOnRequest) {
  auto host = [](const char16_t* name, DWORD version, BYTE remove) {
    return [=](BYTE* oem) {
      std::memset(AsOem(oem)->szHostProgram, 0, sizeof AsOem(oem)->szHostProgram);
      for (int i = 0; name[i]; ++i) AsOem(oem)->szHostProgram[i] = name[i];
      AsOem(oem)->dwHostProgramVersion = version;
      AsOem(oem)->bPPTRmvWhiteBkg = remove;
    };
  };
  // The first drawing of the page, a white PATCOPY fill, is dropped; a second one is drawn.
  const std::string body = "brush solid #FFFFFF\nrect 0 0 300 300\nrect 0 0 200 200";
  EXPECT_EQ(Play(body, host(u"powerpnt.exe", 11, 1)).doc.count("Rectangle"), 1u);
  EXPECT_EQ(Play(body, host(u"POWERPNT.EXE", 12, 1)).doc.count("Rectangle"), 2u);
  EXPECT_EQ(Play(body, host(u"POWERPNT.EXE", 11, 0)).doc.count("Rectangle"), 2u);
  EXPECT_EQ(Play(body, host(u"WINWORD.EXE", 11, 1)).doc.count("Rectangle"), 2u);
  // A coloured first fill is drawn.
  EXPECT_EQ(Play("brush solid #FF0000\nrect 0 0 300 300", host(u"POWERPNT.EXE", 11, 1)).doc.count("Rectangle"), 1u);
}

TEST_F(RasterJobs, GrayJobsSendGrayLevels) {
  auto gray = [](BYTE* oem) {
    AsOem(oem)->nColorMode = 1;
    AsOem(oem)->nCompressMode = 3;
  };
  auto level = [](uint32_t c) {
    uint32_t g = ((c >> 16) * 30 + ((c >> 8) & 0xFF) * 59 + (c & 0xFF) * 11) / 100;
    return g << 16 | g << 8 | g;
  };
  for (int bpp : {8, 24}) {
    SCOPED_TRACE(bpp);
    TestImage img = MakeImage(30, 10, bpp, 17);
    PlayedJob job = Play("image " + Image("src.bmp", img) + " 0 0", gray);
    std::vector<DecodedImage> images = DecodeImages(job.doc);
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0].raster.colorSpace, 1);  // eGray
    EXPECT_EQ(images[0].rgb, Expected(img, 30, 10, [&](int x, int y) { return level(img.Rgb(x, y)); }));
  }
}

}  // namespace
}  // namespace rastertest
