// Vector jobs through the engine host: every output decodes without a structural error and holds
// the operators the drawing calls prescribe.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "pxl_host_support.h"
#include "pxldump/pxl.h"

namespace {

class VectorJobs : public zplat::test::HostTest {
 protected:
  // Plays the page body and decodes the output, which must be well formed.
  pxl::Document Play(const std::string& pageBody) {
    PlayedJob job = PlayVectorJob("document \"Vectors\"\npage\n" + pageBody + "\nend\n");
    EXPECT_TRUE(job.result.ok);
    for (const std::string& e : job.result.errors) ADD_FAILURE() << e;
    pxl::Document doc = pxl::decode(job.bytes);
    EXPECT_TRUE(doc.ok()) << doc.problemText();
    bytes_ = job.bytes;
    return doc;
  }
  // The operator names between BeginPage and EndPage.
  static std::string PageOps(const pxl::Document& doc) {
    std::string all = doc.opNames();
    size_t from = all.find("BeginPage ");
    size_t to = all.rfind(" EndPage");
    if (from == std::string::npos || to == std::string::npos) return all;
    from += 10;
    return all.substr(from, to - from);
  }
  std::string bytes_;
};

TEST_F(VectorJobs, ASessionFramesThePages) {
  pxl::Document doc = Play("");
  // The default settings fit the page to the sheet: each page sets its origin, scale and page clip.
  EXPECT_EQ(doc.opNames(),
            "BeginSession OpenDataSource BeginPage SetPageOrigin SetPageScale SetClipToPage EndPage "
            "CloseDataSource EndSession");
  const pxl::Operator& session = doc.first("BeginSession");
  EXPECT_EQ(session.ints("UnitsPerMeasure"), (std::vector<int64_t>{600, 600}));
  EXPECT_EQ(session.integer("Measure"), 0);
  EXPECT_EQ(session.integer("ErrorReport"), 2);
  EXPECT_EQ(doc.first("OpenDataSource").integer("DataOrg"), 1);
  const pxl::Operator& page = doc.first("BeginPage");
  // The model's command data names the automatic tray 0 and A4 eA4Paper.
  EXPECT_EQ(page.integer("MediaSource"), 0);
  EXPECT_EQ(page.integer("Orientation"), 0);
  EXPECT_EQ(page.integer("MediaSize"), 2);
  EXPECT_FALSE(page.has("CustomMediaSizeUnits"));
  EXPECT_EQ(doc.first("EndPage").integer("PageCopies"), 1);
}

TEST_F(VectorJobs, ALineIsAOnePointLinePathWithACosmeticPen) {
  pxl::Document doc = Play("line 10 50 200 50");
  EXPECT_EQ(
      PageOps(doc),
      "SetPageOrigin SetPageScale SetClipToPage SetBrushSource SetPaintTxMode SetSourceTxMode SetROP "
      "SetColorSpace SetPenSource SetPenWidth SetLineCap SetLineJoin SetLineDash NewPath SetCursor LinePath "
      "PaintPath");
  EXPECT_EQ(doc.first("SetCursor").ints("Point"), (std::vector<int64_t>{10, 50}));
  EXPECT_EQ(doc.first("LinePath").ints("EndPoint"), (std::vector<int64_t>{200, 50}));
  EXPECT_TRUE(doc.first("SetBrushSource").has("NullBrush"));
  EXPECT_EQ(doc.first("SetROP").integer("ROP3"), 0xF0);  // R2_COPYPEN
  EXPECT_EQ(doc.first("SetPenSource").value("RGBColor").bytes(), (std::vector<uint8_t>{0, 0, 0}));
  EXPECT_EQ(doc.first("SetPenWidth").integer("PenWidth"), 1);
}

TEST_F(VectorJobs, PolylinesAndBeziersAreStrokedRelative) {
  pxl::Document doc = Play(
      "pen width=8 color=#00FF00\n"
      "polyline 100 100 150 100 150 400 600 400\n"
      "bezier 100 500 150 450 200 450 220 500\n");
  EXPECT_EQ(doc.count("PaintPath"), 2u);
  const pxl::Operator& poly = doc.first("LineRelPath");
  EXPECT_EQ(poly.points(), (std::vector<std::pair<int32_t, int32_t>>{{50, 0}, {0, 300}, {450, 0}}));
  EXPECT_EQ(poly.integer("PointType"), 3);
  const pxl::Operator& curve = doc.first("BezierRelPath");
  EXPECT_EQ(curve.points(), (std::vector<std::pair<int32_t, int32_t>>{{50, -50}, {100, -50}, {120, 0}}));
  EXPECT_EQ(curve.integer("PointType"), 1);
  // The pen is the same for both strokes: sent once.
  EXPECT_EQ(doc.count("SetPenSource"), 1u);
  EXPECT_EQ(doc.count("SetPenWidth"), 1u);
  EXPECT_EQ(doc.first("SetPenWidth").integer("PenWidth"), 8);
}

TEST_F(VectorJobs, FilledAndStrokedPathsUnderRectangleAndComplexClips) {
  pxl::Document doc = Play(
      "brush solid #FF0000\n"
      "pen width=4 color=#0000FF\n"
      "clip rect 0 0 400 400\n"
      "path fill alternate move 100 100 line 500 100 line 100 500 close\n"
      "path fill winding move 100 100 line 500 100 line 100 500 close\n"
      "clip rect 0 0 300 300 600 600 200 200\n"
      "path both move 100 100 line 700 100 line 700 700 close\n");
  std::string ops = PageOps(doc);
  // The host makes a new clip object for every call, so each fill sets its clip (the page clip
  // first, the whole page with the default fit-to-page); the clip cache itself is shown by
  // ApplyClip's own test.
  std::vector<std::vector<int64_t>> boxes;
  for (const pxl::Operator* op : doc.all("SetClipRectangle")) boxes.push_back(op->ints("BoundingBox"));
  const std::vector<int64_t> rect = {100, 100, 400, 400};
  EXPECT_EQ(boxes, (std::vector<std::vector<int64_t>>{rect, rect})) << ops;
  EXPECT_EQ(doc.count("SetClipToPage"), 3u) << ops;
  EXPECT_EQ(doc.count("SetClipReplace"), 1u) << ops;  // the union of two rectangles is a clip path
  EXPECT_EQ(doc.first("SetClipMode").integer("ClipMode"), 1);
  std::vector<int64_t> fills;
  for (const pxl::Operator* op : doc.all("SetFillMode")) fills.push_back(op->integer("FillMode"));
  EXPECT_EQ(fills, (std::vector<int64_t>{1, 0, 1})) << ops;
  EXPECT_EQ(doc.count("CloseSubPath"), 5u) << ops;  // three figures and the two rectangles of the clip
  EXPECT_EQ(doc.count("PaintPath"), 3u) << ops;
  EXPECT_EQ(doc.count("SetBrushSource"), 1u) << ops;
  EXPECT_EQ(doc.first("SetBrushSource").value("RGBColor").bytes(), (std::vector<uint8_t>{255, 0, 0}));
  EXPECT_TRUE(doc.first("SetPenSource").has("NullPen"));  // the fills
  EXPECT_EQ(doc.all("SetPenSource").back()->value("RGBColor").bytes(), (std::vector<uint8_t>{0, 0, 255}));
}

TEST_F(VectorJobs, HatchedAndPatternBrushesAreRasterPatterns) {
  pxl::Document doc = Play(
      "brush hatch cross #000000 #FFFFFF\n"
      "path fill move 100 100 line 300 100 line 300 300 line 100 300 close\n"
      "brush hatch diagcross #FF0000\n"
      "path fill move 400 100 line 600 100 line 600 300 close\n");
  ASSERT_EQ(doc.count("BeginRastPattern"), 2u) << doc.opNames();
  const pxl::Operator& read = doc.first("ReadRastPattern");
  EXPECT_EQ(read.dataLength, 32u);
  const pxl::Operator& space = doc.first("SetColorSpace");
  EXPECT_EQ(space.integer("PaletteDepth"), 2);
  // Palette entry 0 paints the 0 bits of the cell, its lines: the hatch's foreground colour.
  EXPECT_EQ(space.value("PaletteData").bytes(), (std::vector<uint8_t>{0, 0, 0, 255, 255, 255}));
  const std::vector<uint8_t> crossRows = {0x00, 0, 0, 0, 0x00, 0, 0, 0, 0x3F, 0, 0, 0, 0x3F, 0, 0, 0,
                                          0x3F, 0, 0, 0, 0x3F, 0, 0, 0, 0x3F, 0, 0, 0, 0x3F, 0, 0, 0};
  EXPECT_EQ(read.data, crossRows);
  EXPECT_TRUE(doc.first("SetBrushSource").has("PatternSelectID"));
}

TEST_F(VectorJobs, DashedPensSendTheirDashArray) {
  pxl::Document doc = Play(
      "pen width=1 color=#000000 style=dash\n"
      "polyline 100 100 900 100\n"
      "pen width=6 color=#000000 style=dot\n"
      "polyline 100 200 900 200\n");
  ASSERT_GE(doc.count("SetLineDash"), 2u) << doc.opNames();
  EXPECT_TRUE(doc.first("SetLineDash").has("LineDashStyle"));
}

TEST_F(VectorJobs, EveryMixSetsItsRop) {
  const struct {
    const char* mix;
    int rop;
  } cases[] = {{"black", 0x00},      {"notmergepen", 0x05}, {"masknotpen", 0x0A}, {"notcopypen", 0x0F},
               {"maskpennot", 0x50}, {"not", 0x55},         {"xorpen", 0x5A},     {"notmaskpen", 0x5F},
               {"maskpen", 0xA0},    {"notxorpen", 0xA5},   {"nop", 0xAA},        {"mergenotpen", 0xAF},
               {"copypen", 0xF0},    {"mergepennot", 0xF5}, {"mergepen", 0xFA},   {"white", 0xFF}};
  std::string body = "brush solid #808080\n";
  for (const auto& c : cases)
    body += std::string("mix ") + c.mix + "\npath fill move 100 100 line 200 100 line 200 200 close\n";
  pxl::Document doc = Play(body);
  std::vector<int64_t> rops;
  for (const pxl::Operator* op : doc.all("SetROP")) rops.push_back(op->integer("ROP3"));
  std::vector<int64_t> want;
  for (const auto& c : cases) want.push_back(c.rop);
  EXPECT_EQ(rops, want);
}

TEST_F(VectorJobs, TheStateCacheSendsNothingTwice) {
  std::string body = "brush solid #336699\npen width=3 color=#000000\n";
  for (int i = 0; i < 10; ++i)
    body += "path both move " + std::to_string(100 + i * 50) + " 100 line 300 300 line 100 300 close\n";
  pxl::Document doc = Play(body);
  for (const char* op :
       {"SetBrushSource", "SetPenSource", "SetPenWidth", "SetROP", "SetFillMode", "SetLineCap", "SetLineJoin",
        "SetLineDash", "SetColorSpace", "SetPaintTxMode", "SetSourceTxMode"})
    EXPECT_LE(doc.count(op), 1u) << op << ": " << doc.opNames();
  EXPECT_EQ(doc.count("PaintPath"), 10u);
}

TEST_F(VectorJobs, APaintFillsTheClipRectangle) {
  pxl::Document doc = Play("brush solid #00FF00\nclip rect 50 60 100 100\npaint\n");
  EXPECT_EQ(doc.first("Rectangle").ints("BoundingBox"), (std::vector<int64_t>{50, 60, 150, 160}));
}

}  // namespace

namespace {

TEST_F(VectorJobs, APatternBrushIsARasterPatternInDeltaRows) {
  // A 4 x 2 pattern of 24-bit pixels: red, green, blue, white over black.
  std::string dir = HostRoot() + "/pattern";
  std::filesystem::create_directories(dir);
  {
    std::ofstream ppm(dir + "/cell.ppm", std::ios::binary);
    ppm << "P6\n4 2\n255\n";
    const unsigned char px[] = {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255,
                                0,   0, 0, 0, 0,   0, 0, 0, 0,   0,   0,   0};
    ppm.write(reinterpret_cast<const char*>(px), sizeof px);
  }
  zplat::engine::JobError error;
  std::string text =
      "document \"Pattern\"\npage\nbrush pattern cell.ppm\n"
      "path fill move 100 100 line 300 100 line 300 300 line 100 300 close\nend\n";
  auto job = zplat::engine::ParseJob(text, "job.txt", dir, &error);
  ASSERT_TRUE(job) << error.ToString();
  std::ofstream(dir + "/job.txt") << text;
  PlayedJob played = PlayVectorJob(text, dir);
  ASSERT_TRUE(played.result.ok);
  pxl::Document doc = pxl::decode(played.bytes);
  ASSERT_TRUE(doc.ok()) << doc.problemText();
  const pxl::Operator& begin = doc.first("BeginRastPattern");
  EXPECT_EQ(begin.integer("SourceWidth"), 4);
  EXPECT_EQ(begin.integer("SourceHeight"), 2);
  EXPECT_EQ(begin.integer("ColorDepth"), 2);  // e8Bit
  EXPECT_EQ(begin.integer("ColorMapping"), 0);
  const pxl::Operator& read = doc.first("ReadRastPattern");
  EXPECT_EQ(read.integer("CompressMode"), 3);
  EXPECT_EQ(read.integer("BlockHeight"), 2);
  // Each row is its coded length (two bytes) and delta-row commands against the row before (zeros
  // for the first): red, green, blue, white, then black.
  const std::vector<uint8_t> want = {9, 0, 0x00, 255, 0x03, 255, 0x63, 255, 255, 255, 255,
                                     9, 0, 0x00, 0,   0x03, 0,   0x63, 0,   0,   0,   0};
  EXPECT_EQ(read.data, want);
  EXPECT_EQ(read.data.size(), read.dataLength);
  EXPECT_TRUE(doc.first("SetBrushSource").has("PatternSelectID"));
}

TEST_F(VectorJobs, CoordinatesBeyondSixteenBitsAreLeftToTheEngine) {
  PlayedJob played = PlayVectorJob(
      "document \"Far\"\npage\nbrush solid #000000\n"
      "path fill move 100 100 line 40000 100 line 100 300 close\n"
      "line 10 10 40000 10\nend\n");
  pxl::Document doc = pxl::decode(played.bytes);
  ASSERT_TRUE(doc.ok()) << doc.problemText();
  // The path was declined (the engine drew it); the line was clamped, never wrapped.
  EXPECT_EQ(doc.count("LineRelPath"), 0u) << doc.opNames();
  ASSERT_EQ(doc.count("LinePath"), 1u);
  EXPECT_EQ(doc.first("LinePath").ints("EndPoint"), (std::vector<int64_t>{32767, 10}));
}

}  // namespace

namespace {
TEST_F(VectorJobs, TheTrayIsNamedOnTheFirstPageOnly) {
  PlayedJob played = PlayVectorJob("document \"Two\"\npage\nend\npage\nend\n");
  pxl::Document doc = pxl::decode(played.bytes);
  ASSERT_TRUE(doc.ok()) << doc.problemText();
  std::vector<const pxl::Operator*> pages = doc.all("BeginPage");
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_TRUE(pages[0]->has("MediaSource"));
  EXPECT_FALSE(pages[1]->has("MediaSource"));
  EXPECT_EQ(pages[1]->integer("Orientation"), 0);
}
}  // namespace

namespace {
// BeginPage names the sheet by the size code the model's command data gives its paper keyword;
// a paper without a variant, or a variant naming no size code, goes out as a custom size.
TEST_F(VectorJobs, BeginPageNamesThePaperByTheModelsSizeCode) {
  PlayedJob played = PlayVectorJob(
      "document \"Papers\"\n"
      "page\n devmode paper=9\nend\n"    // A4: "eA4Paper"
      "page\n devmode paper=1\nend\n"    // Letter: "eLetterPaper"
      "page\n devmode paper=12\nend\n"   // B4: "eJISB4Paper" is no size code
      "page\n devmode paper=8\nend\n");  // A3: "eA3Paper"
  pxl::Document doc = pxl::decode(played.bytes);
  ASSERT_TRUE(doc.ok()) << doc.problemText();
  std::vector<const pxl::Operator*> pages = doc.all("BeginPage");
  ASSERT_EQ(pages.size(), 4u);
  EXPECT_EQ(pages[0]->integer("MediaSize"), 2);
  EXPECT_EQ(pages[1]->integer("MediaSize"), 0);
  EXPECT_FALSE(pages[2]->has("MediaSize"));
  EXPECT_EQ(pages[2]->integer("CustomMediaSizeUnits"), 2);
  EXPECT_EQ(pages[2]->ints("CustomMediaSize"), (std::vector<int64_t>{2570, 3640}));
  EXPECT_EQ(pages[3]->integer("MediaSize"), 5);
  for (const pxl::Operator* page : pages) EXPECT_FALSE(page->has("CustomMediaSizeUnits") && page->has("MediaSize"));
}
}  // namespace

namespace {
// A dot drawn with a wide round-capped pen is a path of one point: the printer is given a line of
// no length to put the cap on, not a cursor move alone.
TEST_F(VectorJobs, ARoundCappedDotIsPrinted) {
  pxl::Document doc = Play("pen width=20 color=#000000 cap=round\npath stroke move 300 300\n");
  const std::string ops = PageOps(doc);
  EXPECT_NE(ops.find("NewPath SetCursor LineRelPath PaintPath"), std::string::npos) << ops;
  EXPECT_EQ(doc.first("SetCursor").ints("Point"), (std::vector<int64_t>{300, 300}));
  EXPECT_EQ(doc.first("LineRelPath").points(), (std::vector<std::pair<int32_t, int32_t>>{{0, 0}}));
  EXPECT_EQ(doc.first("SetLineCap").integer("LineCapStyle"), 1);  // eRoundCap
}

// A polyline of more points than one PCL XL operator holds is still sent as a path, in operators
// that go on from each other, and not left to the engine as a page-sized picture.
TEST_F(VectorJobs, APolylineOfSixtySixThousandPointsPrintsAsOnePath) {
  std::string line = "pen width=2 color=#000000\npolyline";
  const int points = 66000;
  for (int i = 0; i < points; ++i)
    line += " " + std::to_string(100 + (i % 2000)) + " " + std::to_string(100 + i / 20);
  pxl::Document doc = Play(line);
  EXPECT_EQ(doc.count("BeginImage"), 0u);
  EXPECT_EQ(doc.count("PaintPath"), 1u);
  std::vector<const pxl::Operator*> parts = doc.all("LineRelPath");
  ASSERT_EQ(parts.size(), 2u);
  EXPECT_EQ(parts[0]->integer("NumberOfPoints"), 65535);
  EXPECT_EQ(parts[1]->integer("NumberOfPoints"), points - 1 - 65535);
  // Walked from the cursor, the steps of both operators end at the polyline's last point.
  std::vector<int64_t> at = doc.first("SetCursor").ints("Point");
  ASSERT_EQ(at, (std::vector<int64_t>{100, 100}));
  for (const pxl::Operator* op : parts)
    for (auto [dx, dy] : op->points()) {
      at[0] += dx;
      at[1] += dy;
    }
  EXPECT_EQ(at, (std::vector<int64_t>{100 + (points - 1) % 2000, 100 + (points - 1) / 20}));
}

// Gradients reaching far beyond the page, past the 16-bit device range, print the part of them
// that lies on the page: an image over the page, clipped to the gradient's own shape.
TEST_F(VectorJobs, GradientsReachingBeyondTheDeviceRangePrintTheirPart) {
  struct Case {
    const char* gradient;
    std::vector<int64_t> clipBounds;  // of the clip path's points
  };
  const Case cases[] = {
      {"gradient hrect -40000 -40000 #FF0000 40000 40000 #0000FF", {-32768, -32768, 32767, 32767}},
      {"gradient triangle 100 -40000 #FF0000 40000 100 #00FF00 100 40000 #0000FF", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.gradient);
    pxl::Document doc = Play(c.gradient);
    ASSERT_EQ(doc.count("BeginImage"), 1u) << PageOps(doc);
    EXPECT_EQ(doc.count("SetClipReplace"), 1u);
    const pxl::Operator& image = doc.first("BeginImage");
    const std::vector<int64_t> size = image.ints("DestinationSize");
    ASSERT_EQ(size.size(), 2u);
    EXPECT_GT(size[0], 1000);
    EXPECT_GT(size[1], 1000);
    if (!c.clipBounds.empty()) {
      const std::vector<int64_t> box = doc.first("RectanglePath").ints("BoundingBox");
      EXPECT_EQ(box, c.clipBounds);
    } else {
      // The triangle is cut to the rendered area: every corner of its clip lies on the page.
      const pxl::Operator& start = doc.first("SetCursor");
      std::vector<std::pair<int32_t, int32_t>> corners = doc.first("LinePath").points();
      const std::vector<int64_t> first = start.ints("Point");
      corners.push_back({(int32_t)first[0], (int32_t)first[1]});
      EXPECT_GE(corners.size(), 4u);
      for (auto [x, y] : corners) {
        EXPECT_GE(x, 0);
        EXPECT_GE(y, 0);
        EXPECT_LE(x, size[0] + 100);
        EXPECT_LE(y, size[1] + 100);
      }
    }
  }
}
}  // namespace
