// Tests of the printer-file reader: value types, embedded data, PJL, structure checks, the raster
// decompressors and the command line.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <sys/wait.h>
#include <unistd.h>

#include "pxl_builder.h"
#include "pxldump/pxl.h"
#include "pxldump/raster.h"
#include "common/sanitizer.h"

namespace {

using Bytes = std::vector<uint8_t>;

// A file up to an open page: stream header, session, data source, BeginPage.
PxlBuilder inPage() {
  PxlBuilder b;
  b.header().openSession().beginPage();
  return b;
}

void endAll(PxlBuilder& b) {
  b.endPage().closeSession();
}

// Offset of the first operator of that name in the file built so far.
size_t opOffset(const PxlBuilder& b, const std::string& name) {
  return pxl::decode(b.bytes()).first(name).offset;
}

bool hasProblem(const pxl::Document& doc, size_t offset, const std::string& text) {
  for (const pxl::Problem& p : doc.problems) {
    if (p.offset == offset && p.message.find(text) != std::string::npos) return true;
  }
  return false;
}

// ---------------------------------------------------------------------------------------------
// Values of every data type, as the attribute of a Comment.

struct ValueCase {
  const char* label;
  Bytes bytes;  // the value as written
  const char* type;
  std::vector<double> numbers;
};

TEST(PxlValues, EveryDataTypeDecodes) {
  const ValueCase cases[] = {
      {"ubyte", {0xC0, 0xFF}, "ubyte", {255}},
      {"uint16", {0xC1, 0x34, 0x12}, "uint16", {0x1234}},
      {"uint32", {0xC2, 0xFF, 0xFF, 0xFF, 0xFF}, "uint32", {4294967295.0}},
      {"sint16", {0xC3, 0xFE, 0xFF}, "sint16", {-2}},
      {"sint32", {0xC4, 0x00, 0x00, 0x00, 0x80}, "sint32", {-2147483648.0}},
      {"real32", {0xC5, 0x00, 0x00, 0xC0, 0x3F}, "real32", {1.5}},
      {"ubyte_xy", {0xD0, 0x01, 0x02}, "ubyte_xy", {1, 2}},
      {"uint16_xy", {0xD1, 0xB0, 0x04, 0x58, 0x02}, "uint16_xy", {1200, 600}},
      {"uint32_xy", {0xD2, 0x01, 0x00, 0x01, 0x00, 0x02, 0, 0, 0}, "uint32_xy", {65537, 2}},
      {"sint16_xy", {0xD3, 0xFF, 0xFF, 0x02, 0x00}, "sint16_xy", {-1, 2}},
      {"sint32_xy", {0xD4, 0xFE, 0xFF, 0xFF, 0xFF, 0x03, 0, 0, 0}, "sint32_xy", {-2, 3}},
      {"real32_xy", {0xD5, 0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x00, 0xBF}, "real32_xy", {1, -0.5}},
      {"ubyte_box", {0xE0, 1, 2, 3, 4}, "ubyte_box", {1, 2, 3, 4}},
      {"uint16_box", {0xE1, 1, 0, 2, 0, 3, 0, 0, 1}, "uint16_box", {1, 2, 3, 256}},
      {"uint32_box",
       {0xE2, 1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 0, 0, 0, 1},
       "uint32_box",
       {1, 2, 3, 16777216}},
      {"sint16_box", {0xE3, 0xFF, 0xFF, 2, 0, 0xFD, 0xFF, 4, 0}, "sint16_box", {-1, 2, -3, 4}},
      {"sint32_box",
       {0xE4, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 5, 0, 0, 0, 0, 0, 0, 0x80},
       "sint32_box",
       {-1, 0, 5, -2147483648.0}},
      {"real32_box",
       {0xE5, 0, 0, 0x80, 0x3F, 0, 0, 0, 0x40, 0, 0, 0x40, 0x40, 0, 0, 0x80, 0x40},
       "real32_box",
       {1, 2, 3, 4}},
      {"ubyte_array uint16 count",
       {0xC8, 0xC1, 0x04, 0x00, 0x41, 0x42, 0x43, 0x44},
       "ubyte_array",
       {65, 66, 67, 68}},
      {"ubyte_array ubyte count", {0xC8, 0xC0, 0x02, 0x07, 0x08}, "ubyte_array", {7, 8}},
      {"empty ubyte_array", {0xC8, 0xC0, 0x00}, "ubyte_array", {}},
      {"uint16_array", {0xC9, 0xC1, 0x02, 0x00, 0x01, 0x00, 0xFF, 0xFF}, "uint16_array", {1, 65535}},
      {"uint32_array", {0xCA, 0xC0, 0x01, 0x00, 0x00, 0x01, 0x00}, "uint32_array", {65536}},
      {"sint16_array", {0xCB, 0xC1, 0x02, 0x00, 0xFF, 0xFF, 0x01, 0x00}, "sint16_array", {-1, 1}},
      {"sint32_array", {0xCC, 0xC0, 0x01, 0xFE, 0xFF, 0xFF, 0xFF}, "sint32_array", {-2}},
      {"real32_array", {0xCD, 0xC0, 0x01, 0x00, 0x00, 0x00, 0x40}, "real32_array", {2}},
  };
  for (const ValueCase& c : cases) {
    SCOPED_TRACE(c.label);
    PxlBuilder b;
    b.header().openSession();
    size_t valueAt = b.size();
    b.raw(c.bytes).attr("CommentData").op("Comment").closeSession();
    pxl::Document doc = pxl::decode(b.bytes());
    ASSERT_TRUE(doc.ok()) << doc.problemText();
    const pxl::Value& v = doc.first("Comment").value("CommentData");
    EXPECT_EQ(v.typeName(), c.type);
    EXPECT_EQ(v.numbers, c.numbers);
    EXPECT_EQ(v.offset, valueAt);
    if (v.shape == pxl::Shape::Array) {
      EXPECT_EQ(v.lengthTag, c.bytes[1]);
    }
  }
}

TEST(PxlValues, AttributeIdsOfBothWidthsAndAccessors) {
  PxlBuilder b;
  b.header().openSession().beginPage();
  b.ubText("P1").attrId16(0x8B).op("ExecStream");  // StreamName through attr_uint16
  b.s16xy(-40, 7).attr("Point").op("SetCursor");
  endAll(b);
  pxl::Document doc = pxl::decode(b.bytes());
  EXPECT_TRUE(hasProblem(doc, doc.first("ExecStream").offset, "not defined"));
  const pxl::Attribute* name = doc.first("ExecStream").find("StreamName");
  ASSERT_NE(name, nullptr);
  EXPECT_TRUE(name->idIsUInt16);
  EXPECT_EQ(name->id, 0x8B);
  EXPECT_EQ(name->value.text(), "P1");
  const pxl::Operator& cursor = doc.first("SetCursor");
  EXPECT_EQ(cursor.ints("Point"), (std::vector<int64_t>{-40, 7}));
  EXPECT_THROW(cursor.integer("PenWidth"), std::out_of_range);
  EXPECT_THROW(cursor.value("Point").integer(2), std::out_of_range);
  EXPECT_THROW(doc.first("Text"), std::out_of_range);
}

TEST(PxlValues, PathPointsByPointType) {
  using Points = std::vector<std::pair<int32_t, int32_t>>;
  struct Case {
    uint8_t type;
    Bytes data;
    Points points;
  };
  const Case cases[] = {
      {0, {0xFF, 0x01, 0x80, 0x7F}, {{255, 1}, {128, 127}}},
      {1, {0xFF, 0x01, 0x80, 0x7F}, {{-1, 1}, {-128, 127}}},
      {2, {0xFF, 0xFF, 0x00, 0x01, 0x00, 0x80, 0x01, 0x00}, {{65535, 256}, {32768, 1}}},
      {3, {0xFF, 0xFF, 0x00, 0x01, 0x00, 0x80, 0x01, 0x00}, {{-1, 256}, {-32768, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.type));
    PxlBuilder b = inPage();
    b.u16(2).attr("NumberOfPoints").ub(c.type).attr("PointType").op("LineRelPath").dataByte(c.data);
    endAll(b);
    pxl::Document doc = pxl::decode(b.bytes());
    ASSERT_TRUE(doc.ok()) << doc.problemText();
    EXPECT_EQ(doc.first("LineRelPath").points(), c.points);
  }
}

TEST(PxlFormat, OperatorLinesUseProtocolNames) {
  PxlBuilder b;
  b.header().openSession().beginPage();
  b.ubArray({255, 0, 0}).attr("RGBColor").op("SetBrushSource");
  b.r32xy(1.5f, 0.1f).attr("PageScale").op("SetPageScale");
  b.ubText("CP0").attr("StreamName").op("RemoveStream");
  endAll(b);
  pxl::Document doc = pxl::decode(b.bytes());
  EXPECT_EQ(pxl::formatOperator(doc.first("SetBrushSource")),
            "SetBrushSource RGBColor=ubyte_array[3] {255,0,0}");
  EXPECT_EQ(pxl::formatOperator(doc.first("BeginSession")),
            "BeginSession UnitsPerMeasure=uint16_xy {600,600} Measure=ubyte 0 (eInch) ErrorReport=ubyte 2 "
            "(eErrorPage)");
  EXPECT_EQ(pxl::formatOperator(doc.first("BeginPage")),
            "BeginPage Orientation=ubyte 0 (ePortraitOrientation) MediaSize=ubyte 2 (eA4Paper)");
  EXPECT_EQ(pxl::formatOperator(doc.first("SetPageScale")), "SetPageScale PageScale=real32_xy {1.5,0.1}");
  EXPECT_EQ(pxl::formatOperator(doc.first("RemoveStream")),
            "RemoveStream StreamName=ubyte_array[3] {67,80,48} \"CP0\"");
}

// Pieces of a stream as single writers produce them, decoded without the frame of a job.
TEST(PxlFragment, OperatorsCheckedOneByOne) {
  // The SetCursor split of (-40000, 100).
  pxl::Document split = pxl::decodeFragment(
      {0xD3, 0x00, 0x80, 0x00, 0x00, 0xF8, 0x4C, 0x6B, 0xD3, 0xC0, 0xE3, 0x64, 0x00, 0xF8, 0x4C, 0x6C});
  ASSERT_TRUE(split.ok()) << split.problemText();
  EXPECT_EQ(split.opNames(), "SetCursor SetCursorRel");
  EXPECT_EQ(split.first("SetCursor").ints("Point"), (std::vector<int64_t>{-32768, 0}));
  EXPECT_EQ(split.first("SetCursorRel").ints("Point"), (std::vector<int64_t>{-7232, 100}));

  // A ReadImage alone, an EndPage alone: no frame is asked for.
  PxlBuilder block;
  block.blockHead(0, 1, 0).op("ReadImage").dataByte({1, 0, 0, 0}).u16(2).attr("PageCopies").op("EndPage");
  pxl::Document alone = pxl::decodeFragment(block.bytes());
  EXPECT_TRUE(alone.ok()) << alone.problemText();
  EXPECT_EQ(alone.first("EndPage").integer("PageCopies"), 2);

  // Each operator's own faults are still found.
  PxlBuilder bad;
  bad.u32(9).attr("StreamDataLength").op("ReadStream").dataLong({1, 2}).op("SetROP");
  pxl::Document faults = pxl::decodeFragment(bad.bytes());
  EXPECT_TRUE(hasProblem(faults, 13, "ReadStream data of 2 bytes, StreamDataLength says 9"));
  EXPECT_TRUE(hasProblem(faults, 15, "SetROP lacks ROP3"));
  EXPECT_EQ(faults.problems.size(), 2u) << faults.problemText();
}

// ---------------------------------------------------------------------------------------------
// Embedded data.

TEST(PxlData, BothLengthFormsCarryTheirBytes) {
  struct Case {
    size_t length;
    bool longForm;
  };
  for (Case c : {Case{0, false}, Case{255, false}, Case{256, true}, Case{3, true}}) {
    SCOPED_TRACE(c.length);
    Bytes data(c.length);
    for (size_t i = 0; i < c.length; ++i) data[i] = uint8_t(i * 7);
    PxlBuilder b;
    b.header().openSession().op("VendorUnique");
    size_t dataAt = b.size() + (c.longForm ? 5 : 2);
    c.longForm ? b.dataLong(data) : b.dataByte(data);
    b.closeSession();
    pxl::Document doc = pxl::decode(b.bytes());
    ASSERT_TRUE(doc.ok()) << doc.problemText();
    const pxl::Operator& op = doc.first("VendorUnique");
    EXPECT_TRUE(op.hasData);
    EXPECT_EQ(op.dataTag, c.longForm ? 0xFA : 0xFB);
    EXPECT_EQ(op.dataLength, c.length);
    EXPECT_EQ(op.dataOffset, dataAt);
    EXPECT_EQ(op.data, data);
  }
}

// ---------------------------------------------------------------------------------------------
// Byte sequences the driver sends, read back.

TEST(PxlGolden, SessionVendorCommandAndTrianglePath) {
  PxlBuilder b;
  b.header();
  // BeginSession at 600 dpi, OpenDataSource.
  b.raw({0xD1, 0x58, 0x02, 0x58, 0x02, 0xF8, 0x89, 0xC0, 0x00, 0xF8, 0x86, 0xC0, 0x02, 0xF8, 0x8F, 0x41});
  b.raw({0xC0, 0x00, 0xF8, 0x88, 0xC0, 0x01, 0xF8, 0x82, 0x48});
  // The vendor-unique command VDU/194_1234/248_145/ ahead of BeginPage.
  b.raw({0xC2, 0xD2, 0x04, 0x00, 0x00, 0xF8, 0x91, 0x46});
  b.beginPage();
  // The closed triangle (100,100), (150,100), (100,150).
  b.raw({0xD3, 0x64, 0x00, 0x64, 0x00, 0xF8, 0x4C, 0x6B});
  b.raw(
      {0xC1, 0x02, 0x00, 0xF8, 0x4D, 0xC0, 0x01, 0xF8, 0x50, 0x9D, 0xFB, 0x04, 0x32, 0x00, 0xCE, 0x32, 0x84});
  endAll(b);
  pxl::Document doc = pxl::decode(b.bytes());
  ASSERT_TRUE(doc.ok()) << doc.problemText();
  EXPECT_EQ(doc.opNames(),
            "BeginSession OpenDataSource VendorUnique BeginPage SetCursor LineRelPath CloseSubPath EndPage "
            "CloseDataSource EndSession");
  EXPECT_EQ(doc.first("BeginSession").ints("UnitsPerMeasure"), (std::vector<int64_t>{600, 600}));
  EXPECT_EQ(pxl::formatOperator(doc.first("VendorUnique")), "VendorUnique VUExtension=uint32 1234");
  const pxl::Operator& path = doc.first("LineRelPath");
  EXPECT_EQ(path.integer("NumberOfPoints"), 2);
  EXPECT_EQ(path.integer("PointType"), 1);
  EXPECT_EQ(path.data, (Bytes{0x32, 0x00, 0xCE, 0x32}));
  EXPECT_EQ(path.points(), (std::vector<std::pair<int32_t, int32_t>>{{50, 0}, {-50, 50}}));
  EXPECT_THROW(doc.first("SetCursor").points(), std::out_of_range);
}

TEST(PxlGolden, HatchPatternAndDeltaRowWatermarkDecode) {
  const Bytes hatch = {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01};
  PxlBuilder b = inPage();
  // The hatch pattern: 35 bytes of BeginRastPattern, 15 of ReadRastPattern, 32 bytes of rows.
  size_t begin = b.size();
  b.raw({0xC0, 0x01, 0xF8, 0x64, 0xC0, 0x00, 0xF8, 0x62, 0xC1, 0x08, 0x00, 0xF8,
         0x6C, 0xC1, 0x08, 0x00, 0xF8, 0x6B, 0xD1, 0x08, 0x00, 0x08, 0x00, 0xF8,
         0x67, 0xC3, 0x05, 0x00, 0xF8, 0x69, 0xC0, 0x01, 0xF8, 0x68, 0xB3});
  EXPECT_EQ(b.size() - begin, 35u);
  b.raw({0xC1, 0x00, 0x00, 0xF8, 0x6D, 0xC1, 0x08, 0x00, 0xF8, 0x63, 0xC0, 0x00, 0xF8, 0x65, 0xB4});
  Bytes rows;
  for (uint8_t r : hatch) rows.insert(rows.end(), {r, 0, 0, 0});
  b.dataByte(rows).op("EndRastPattern").s16(5).attr("PatternSelectID").op("SetBrushSource");
  // The watermark checkerboard: 16 x 16, four delta-row groups of 11 bytes.
  b.rasterHead(1, 0, 16, 16, 16, 16).s16(6).attr("PatternDefineID").ub(1).attr("PatternPersistence");
  b.op("BeginRastPattern").blockHead(0, 16, 3);
  Bytes delta;
  for (uint8_t v : {0xF0, 0x0F, 0xF0, 0x0F})
    delta.insert(delta.end(), {0x03, 0x00, 0x20, v, v, 0, 0, 0, 0, 0, 0});
  b.op("ReadRastPattern").dataByte(delta).op("EndRastPattern");
  endAll(b);
  pxl::Document doc = pxl::decode(b.bytes());
  ASSERT_TRUE(doc.ok()) << doc.problemText();
  std::vector<pxl::Raster> r = pxl::rasters(doc);
  ASSERT_EQ(r.size(), 2u);
  EXPECT_TRUE(r[0].error.empty()) << r[0].error;
  EXPECT_EQ(r[0].patternId, 5);
  for (size_t i = 0; i < 8; ++i) EXPECT_EQ(r[0].rows[i], Bytes{hatch[i]});
  EXPECT_TRUE(r[1].error.empty()) << r[1].error;
  for (size_t i = 0; i < 16; ++i) {
    uint8_t v = (i / 4) % 2 ? 0x0F : 0xF0;
    EXPECT_EQ(r[1].rows[i], (Bytes{v, v})) << "row " << i;
  }
}

// ---------------------------------------------------------------------------------------------
// PJL and the file around the PCL XL stream.

TEST(PxlFile, PjlHeaderAndTrailerAroundTheStream) {
  PxlBuilder b;
  b.uel().pjl("@PJL JOB NAME=\"report\"").pjl("@PJL SET COPIES = 2").pjl("@PJL SET JOBNAME=\"a b\"");
  b.pjl("@PJL ENTER LANGUAGE=PCLXL").header("3;0;driver 1.0").openSession().beginPage();
  endAll(b);
  b.uel().pjl("@PJL EOJ NAME=\"report\"").uel();
  pxl::Document doc = pxl::decode(b.bytes());
  ASSERT_TRUE(doc.ok()) << doc.problemText();
  EXPECT_EQ(doc.pjlLines(), (std::vector<std::string>{"@PJL JOB NAME=\"report\"", "@PJL SET COPIES = 2",
                                                      "@PJL SET JOBNAME=\"a b\"", "@PJL ENTER LANGUAGE=PCLXL",
                                                      "@PJL EOJ NAME=\"report\""}));
  EXPECT_EQ(doc.uelCount, 3u);
  EXPECT_EQ(doc.pjl[0].offset, 9u);
  EXPECT_EQ(doc.pjlSet("copies"), "2");
  EXPECT_EQ(doc.pjlSet("JOBNAME"), "a b");
  EXPECT_EQ(doc.pjlSet("DUPLEX"), std::nullopt);
  ASSERT_EQ(doc.pxl.size(), 1u);
  EXPECT_EQ(doc.pxl[0].streamClass, "3");
  EXPECT_EQ(doc.pxl[0].revision, "0");
  EXPECT_EQ(doc.pxl[0].comment, "driver 1.0");
  std::string text = pxl::format(doc);
  EXPECT_LT(text.find("@PJL ENTER LANGUAGE=PCLXL"), text.find("BeginSession"));
  EXPECT_LT(text.find("EndSession"), text.find("@PJL EOJ"));
}

TEST(PxlFile, MalformedSurroundings) {
  {  // A PJL line cut off by the end of the file.
    pxl::Document doc = pxl::decode(std::string_view("\x1B%-12345X@PJL EOJ"));
    EXPECT_TRUE(hasProblem(doc, 9, "not ended by a line feed"));
    EXPECT_EQ(doc.pjlLines(), std::vector<std::string>{"@PJL EOJ"});
  }
  {  // Bytes that are neither PJL nor a stream header are skipped to the next UEL.
    pxl::Document doc = pxl::decode(std::string_view("\x1B%-12345Xjunk\x1B%-12345X@PJL EOJ\r\n"));
    EXPECT_TRUE(hasProblem(doc, 9, "unexpected byte 0x6A"));
    EXPECT_EQ(doc.problems.size(), 1u);
    EXPECT_EQ(doc.pjlLines(), std::vector<std::string>{"@PJL EOJ"});
  }
  {  // The big-endian binding is reported and skipped; the trailer is still read.
    PxlBuilder b;
    b.uel().text("( HP-PCL XL;2;1;\n").raw({0x00, 0x41}).uel().pjl("@PJL EOJ");
    pxl::Document doc = pxl::decode(b.bytes());
    EXPECT_TRUE(hasProblem(doc, 9, "big-endian binding"));
    EXPECT_EQ(doc.problems.size(), 1u);
    EXPECT_EQ(doc.pjlLines(), std::vector<std::string>{"@PJL EOJ"});
  }
  {  // A header without its line feed, and one with a class that is no number.
    pxl::Document cut = pxl::decode(std::string_view(") HP-PCL XL;2;1;"));
    EXPECT_TRUE(hasProblem(cut, 0, "not ended by a line feed"));
    PxlBuilder b;
    b.header("x;1;").openSession().closeSession();
    EXPECT_TRUE(hasProblem(pxl::decode(b.bytes()), 0, "numeric class and revision"));
  }
}

// ---------------------------------------------------------------------------------------------
// Structure checks: each case builds a file and says where its one fault is.

using Build = std::function<void(PxlBuilder&)>;

struct FaultCase {
  const char* label;
  std::function<size_t(PxlBuilder&)> build;  // builds the file, returns the offset of the fault
  std::string message;
  size_t problems;  // expected number of problems, 0 when others follow from the fault
};

// A fault inside a page: `before` is written, the fault lies `skip` bytes into what `fault` writes
// (-1: the last byte of `before`), then the page and the session are closed (unless `close` is false:
// the file ends there).
FaultCase inPageFault(const char* label, Build before, Build fault, std::string message, size_t problems,
                      ptrdiff_t skip = 0, bool close = true) {
  auto build = [=](PxlBuilder& b) {
    b = inPage();
    if (before) before(b);
    size_t at = size_t(ptrdiff_t(b.size()) + skip);
    fault(b);
    if (close) endAll(b);
    return at;
  };
  return {label, build, std::move(message), problems};
}

// The same between pages: inside an open session with its data source.
FaultCase inSessionFault(const char* label, Build before, Build fault, std::string message, size_t problems,
                         ptrdiff_t skip = 0) {
  auto build = [=](PxlBuilder& b) {
    b.header().openSession();
    if (before) before(b);
    size_t at = size_t(ptrdiff_t(b.size()) + skip);
    fault(b);
    b.closeSession();
    return at;
  };
  return {label, build, std::move(message), problems};
}

void runFaults(const std::vector<FaultCase>& cases) {
  for (const FaultCase& c : cases) {
    SCOPED_TRACE(c.label);
    PxlBuilder b;
    size_t at = c.build(b);
    pxl::Document doc = pxl::decode(b.bytes());
    EXPECT_TRUE(hasProblem(doc, at, c.message)) << "expected at " << at << ": " << c.message << "\nfound:\n"
                                                << doc.problemText();
    if (c.problems) {
      EXPECT_EQ(doc.problems.size(), c.problems) << doc.problemText();
    }
    // Read from a file without keeping the operators: the same problems, the same operators.
    std::string file = testing::TempDir() + "pxldump-scan-" + std::to_string(getpid()) + ".prn";
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(b.bytes().data()), std::streamsize(b.bytes().size()));
    std::string names;
    pxl::Document scanned = pxl::scanFile(file, [&](const pxl::Operator& op) { names += op.name + " "; });
    std::remove(file.c_str());
    EXPECT_EQ(scanned.problemText(), doc.problemText());
    EXPECT_EQ(names, doc.opNames() + (doc.ops().empty() ? "" : " "));
    EXPECT_TRUE(scanned.ops().empty());
  }
}

Build ops(std::initializer_list<const char*> names) {
  std::vector<const char*> list(names);
  return [list](PxlBuilder& b) {
    for (const char* n : list) b.op(n);
  };
}
void nothing(PxlBuilder&) {}

// The peak memory of the process since the last reset, and the reset.
size_t PeakKb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::stoul(line.substr(6));
  return 0;
}

// A file of 64 MB is read without keeping it or its operators: the memory it takes stays far
// below the file's size, and every operator is still handed over and checked.
TEST(PxlFile, ScanningALargeFileKeepsItsMemoryBounded) {
  const int kPages = 64;
  PxlBuilder page;  // a page with one megabyte of path points
  page.beginPage();
  const std::vector<uint8_t> points(1 << 20, 0);
  page.u16(32767).attr("NumberOfPoints").ub(1).attr("PointType").op("LineRelPath").dataLong(points).endPage();
  std::string file = testing::TempDir() + "pxldump-large-" + std::to_string(getpid()) + ".prn";
  {
    PxlBuilder head, tail;
    head.uel().pjl("@PJL ENTER LANGUAGE=PCLXL").header().openSession();
    tail.closeSession().uel();
    std::ofstream out(file, std::ios::binary);
    auto put = [&](const PxlBuilder& b) {
      out.write(reinterpret_cast<const char*>(b.bytes().data()), std::streamsize(b.bytes().size()));
    };
    put(head);
    for (int i = 0; i < kPages; ++i) put(page);
    put(tail);
  }
  std::ofstream("/proc/self/clear_refs") << "5";  // resets the peak
  size_t before = PeakKb();
  size_t pages = 0, paths = 0;
  pxl::Document doc = pxl::scanFile(file, [&](const pxl::Operator& op) {
    pages += op.name == "EndPage";
    paths += op.name == "LineRelPath" && op.dataLength == points.size();
  });
  size_t grown = PeakKb() - before;
  std::remove(file.c_str());
  EXPECT_EQ(pages, size_t(kPages));
  EXPECT_EQ(paths, size_t(kPages));
#if defined(ZEDQ_TEST_ASAN)
  // AddressSanitizer keeps freed blocks in quarantine, so the peak says nothing there.
  (void)grown;
#else
  EXPECT_LT(grown, 16u * 1024) << "KB for a file of " << kPages << " MB";
#endif
  EXPECT_NE(doc.problemText().find("data of 1048576 bytes for 32767 points"), std::string::npos)
      << doc.problemText();
}

TEST(PxlStructure, RequiredAttributes) {
  auto customSize = [](PxlBuilder& b) {
    b.ub(1).attr("Orientation").u16xy(2100, 2970).attr("CustomMediaSize");
  };
  auto imageHead = [](PxlBuilder& b) {
    b.ub(0).attr("ColorMapping").u16(8).attr("SourceWidth").u16(1).attr("SourceHeight");
  };
  runFaults({
      inPageFault("plain", {}, ops({"SetCursor"}), "SetCursor lacks Point", 1),
      inPageFault("one of", {}, ops({"SetBrushSource"}),
                  "SetBrushSource lacks one of RGBColor|GrayLevel|NullBrush|PatternSelectID", 1),
      inSessionFault(
          "pair", customSize, [](PxlBuilder& b) { b.op("BeginPage").endPage(); },
          "BeginPage lacks CustomMediaSizeUnits (needed with CustomMediaSize)", 1),
      inPageFault(
          "group", [](PxlBuilder& b) { b.u16(1).attr("NumberOfPoints"); },
          [](PxlBuilder& b) {
            b.op("LinePath").dataByte({1, 0, 2, 0});
          },
          "LinePath lacks one of NumberOfPoints+PointType|EndPoint", 1),
      inPageFault("begin image", imageHead, ops({"BeginImage", "EndImage"}), "BeginImage lacks ColorDepth",
                  0),
  });
}

TEST(PxlStructure, SessionsAndPages) {
  auto beginSession = [](PxlBuilder& b) {
    b.u16xy(600, 600).attr("UnitsPerMeasure").ub(0).attr("Measure").op("BeginSession");
  };
  auto beginPage = [](PxlBuilder& b) { b.beginPage(); };
  auto endPage = [](PxlBuilder& b) { b.endPage(); };
  const size_t pageOp = 8, endPageOp = 5, sessionOp = 11;  // operator bytes after the attributes
  runFaults({
      inSessionFault("session twice", {}, beginSession, "BeginSession inside the session opened", 1,
                     sessionOp),
      {"end without begin", [](PxlBuilder& b) { return b.header().op("EndSession").size() - 1; },
       "EndSession without BeginSession", 1},
      {"page outside session", [&](PxlBuilder& b) { return b.header().beginPage().endPage().size() - 7; },
       "BeginPage outside a session", 1},
      {"page without data source",
       [&](PxlBuilder& b) {
         beginSession(b.header());
         size_t at = b.size() + pageOp;
         b.beginPage().endPage().op("EndSession");
         return at;
       },
       "BeginPage without an open data source", 1},
      inPageFault("page in page", {}, beginPage, "BeginPage inside the page begun", 1, pageOp),
      inSessionFault("end page without begin", {}, endPage, "EndPage without BeginPage", 1, endPageOp),
      inSessionFault("drawing outside a page", {}, ops({"NewPath"}), "NewPath outside a page", 1),
      inPageFault("session ends with page open", {}, ops({"CloseDataSource", "EndSession"}),
                  "EndSession while the page begun", 2, 1, false),
      inSessionFault("data source closed twice", ops({"CloseDataSource"}), nothing,
                     "CloseDataSource without an open data source", 1),
      {"no EndSession", [](PxlBuilder& b) { return b.header().openSession().size() - 1; },
       "stream ends inside the session begun", 1},
      inPageFault("no EndPage", {}, nothing, "stream ends inside the page begun", 2, -1, false),
      {"data order",
       [&](PxlBuilder& b) {
         beginSession(b.header());
         b.ub(0).attr("SourceType").ub(0).attr("DataOrg");
         size_t at = b.size();
         b.op("OpenDataSource").closeSession();
         return at;
       },
       "DataOrg 0 does not match", 1},
      inPageFault("PopGS without PushGS", ops({"PushGS", "PopGS"}), ops({"PopGS"}), "PopGS without PushGS",
                  1),
      inPageFault(
          "exec of an undefined stream", [](PxlBuilder& b) { b.ubText("P9").attr("StreamName"); },
          ops({"ExecStream"}), "ExecStream of stream \"P9\", which is not defined", 1),
  });
}

// The five Begin/Read/End groups, each written well formed by `group`.
struct Group {
  const char* name;  // "Image" gives BeginImage, ReadImage, EndImage
  Build begin, read;
};

std::vector<Group> groups() {
  auto rasterHead = [](PxlBuilder& b) { b.rasterHead(1, 0, 8, 1, 8, 1); };
  auto rasterBlock = [](PxlBuilder& b, const char* read) {
    b.blockHead(0, 1, 0).op(read).dataByte({0xAA, 0, 0, 0});
  };
  return {
      {"Stream", [](PxlBuilder& b) { b.ubText("S").attr("StreamName").op("BeginStream"); },
       [](PxlBuilder& b) { b.u32(1).attr("StreamDataLength").op("ReadStream").dataLong({0x85}); }},
      {"Image",
       [=](PxlBuilder& b) {
         rasterHead(b);
         b.op("BeginImage");
       },
       [=](PxlBuilder& b) { rasterBlock(b, "ReadImage"); }},
      {"RastPattern",
       [=](PxlBuilder& b) {
         rasterHead(b);
         b.s16(1).attr("PatternDefineID").ub(1).attr("PatternPersistence").op("BeginRastPattern");
       },
       [=](PxlBuilder& b) { rasterBlock(b, "ReadRastPattern"); }},
      {"FontHeader",
       [](PxlBuilder& b) { b.ubText("F1").attr("FontName").ub(0).attr("FontFormat").op("BeginFontHeader"); },
       [](PxlBuilder& b) {
         b.u16(3).attr("FontHeaderLength").op("ReadFontHeader").dataLong({1, 2, 3});
       }},
      {"Char", [](PxlBuilder& b) { b.ubText("F1").attr("FontName").op("BeginChar"); },
       [](PxlBuilder& b) {
         b.u16(65).attr("CharCode").u32(2).attr("CharDataSize").op("ReadChar").dataByte({1, 2});
       }},
  };
}

TEST(PxlStructure, BeginReadEndGroups) {
  for (const Group& g : groups()) {
    SCOPED_TRACE(g.name);
    const std::string begin = std::string("Begin") + g.name, read = std::string("Read") + g.name,
                      end = std::string("End") + g.name;
    {  // Well formed, with two Read blocks.
      PxlBuilder b = inPage();
      g.begin(b);
      g.read(b);
      g.read(b);
      b.op(end);
      endAll(b);
      pxl::Document doc = pxl::decode(b.bytes());
      EXPECT_TRUE(doc.ok()) << doc.problemText();
      EXPECT_EQ(doc.count(read), 2u);
    }
    auto closeGroup = [&](PxlBuilder& b) {
      g.read(b);
      b.op(end);
    };
    runFaults({
        {"read without begin",
         [&](PxlBuilder& b) {
           b = inPage();
           g.read(b);
           endAll(b);
           return opOffset(b, read);
         },
         read + " without " + begin, 1},
        inPageFault(
            "end without begin", {}, [&](PxlBuilder& b) { b.op(end); }, end + " without " + begin, 1),
        inPageFault(
            "foreign operator inside", g.begin,
            [&](PxlBuilder& b) {
              b.op("NewPath");
              closeGroup(b);
            },
            "NewPath inside " + begin, 1),
        inPageFault("stream ends inside", g.begin, nothing, "stream ends inside " + begin, 3, -1, false),
    });
  }
}

// An image 8 pixels wide, 1 bit, indexed, SourceHeight 1; the ReadImage gets the given mode and data.
size_t imageWithBlock(PxlBuilder& b, uint8_t mode, const Bytes& data, uint16_t startLine = 0) {
  b = inPage();
  b.rasterHead(1, 0, 8, 1, 8, 1).op("BeginImage").blockHead(startLine, 1, mode);
  size_t op = b.size();
  b.op("ReadImage").dataByte(data).op("EndImage");
  endAll(b);
  return op;
}

// A case on the data of imageWithBlock's ReadImage; the fault is `skip` bytes into the data, or at the
// ReadImage operator for kAtOperator (the operator, 0xFB and the length come before the data).
constexpr ptrdiff_t kAtOperator = -3;
FaultCase imageFault(const char* label, uint8_t mode, Bytes data, ptrdiff_t skip, std::string message,
                     uint16_t startLine = 0) {
  auto build = [=](PxlBuilder& b) {
    return size_t(ptrdiff_t(imageWithBlock(b, mode, data, startLine)) + 3 + skip);
  };
  return {label, build, std::move(message), 1};
}

TEST(PxlStructure, DataLengthsAgainstTheirAttributes) {
  auto stream = [](PxlBuilder& b) {
    b.ubText("S").attr("StreamName").op("BeginStream").u32(5).attr("StreamDataLength").op("ReadStream");
  };
  auto fontHeader = [](PxlBuilder& b) {
    b.ubText("F").attr("FontName").ub(0).attr("FontFormat").op("BeginFontHeader");
    b.u16(4).attr("FontHeaderLength").op("ReadFontHeader");
  };
  auto character = [](PxlBuilder& b) {
    b.ubText("F").attr("FontName").op("BeginChar").u16(65).attr("CharCode");
    b.u32(310).attr("CharDataSize").op("ReadChar");
  };
  auto rgbImage = [](PxlBuilder& b) {
    b.ub(2).attr("ColorSpace").op("SetColorSpace");
    b.rasterHead(0, 2, 2, 1, 2, 1).op("BeginImage");
    b.blockHead(0, 1, 0).op("ReadImage");
  };
  auto points = [](uint16_t n, uint8_t type) {
    return [=](PxlBuilder& b) { b.u16(n).attr("NumberOfPoints").ub(type).attr("PointType"); };
  };
  runFaults({
      imageFault("uncompressed rows", 0, {1, 2, 3}, 0,
                 "3 bytes of uncompressed data for 1 rows of 4 bytes (4 expected)"),
      imageFault("run-length rows", 1, {0x02, 1, 2, 3}, 0, "3 bytes of decompressed run-length data"),
      imageFault("run-length cut", 1, {0xFD, 1, 0x05, 1}, 2, "run-length literal of 6 bytes with 1 left"),
      imageFault("delta-row left over", 3, {0x02, 0x00, 0x00, 0xAA, 0x00, 0x00}, 4,
                 "2 bytes of delta-row data left after 1 rows"),
      imageFault("delta-row past the row end", 3, {0x02, 0x00, 0x01, 0xAA}, 2,
                 "passes the row end (1 bytes)"),
      imageFault("lines beyond the image", 0, {1, 0, 0, 0}, kAtOperator,
                 "ReadImage lines 1 to 1 beyond SourceHeight 1", 1),
      imageFault("unknown compression", 7, {1, 0, 0, 0}, kAtOperator,
                 "ReadImage with unknown CompressMode 7"),
      imageFault("JPEG without its marker", 2, {0x00, 0x01}, 0,
                 "JPEG data does not begin with a start-of-image marker"),
      inPageFault(
          "direct RGB rows", rgbImage,
          [](PxlBuilder& b) {
            b.dataByte({1, 2, 3, 4, 5, 6}).op("EndImage");
          },
          "6 bytes of uncompressed data for 1 rows of 8 bytes", 1, 2),
      inSessionFault(
          "stream length", stream, [](PxlBuilder& b) { b.dataLong({0x85}).op("EndStream"); },
          "ReadStream data of 1 bytes, StreamDataLength says 5", 1, 5),
      inSessionFault(
          "font header length", fontHeader,
          [](PxlBuilder& b) {
            b.dataLong({1, 2}).op("EndFontHeader");
          },
          "ReadFontHeader data of 2 bytes, FontHeaderLength says 4", 1, 5),
      inSessionFault(
          "character size", character, [](PxlBuilder& b) { b.dataLong(Bytes(300)).op("EndChar"); },
          "ReadChar data of 300 bytes, CharDataSize says 310", 1, 5),
      inPageFault(
          "path points",
          [&](PxlBuilder& b) {
            points(2, 3)(b);
            b.op("LineRelPath");
          },
          [](PxlBuilder& b) {
            b.dataByte({1, 0, 2, 0});
          },
          "LineRelPath data of 4 bytes for 2 points of 4 bytes", 1, 2),
      inPageFault(
          "bezier points", points(4, 1), [](PxlBuilder& b) { b.op("BezierRelPath").dataByte(Bytes(8)); },
          "BezierRelPath with 4 points, not a multiple of 3", 1),
      inPageFault("data missing", points(2, 1), ops({"LineRelPath"}),
                  "LineRelPath is not followed by its embedded data", 1),
      inPageFault(
          "data after an operator without data", ops({"NewPath"}), [](PxlBuilder& b) { b.dataByte({1}); },
          "embedded data of 1 bytes does not follow an operator that takes data", 1),
  });
}

TEST(PxlStructure, MalformedTokens) {
  auto raw = [](Bytes bytes) { return [=](PxlBuilder& b) { b.raw(bytes); }; };
  auto lineRelPath = [](PxlBuilder& b) {
    b.u16(1).attr("NumberOfPoints").ub(1).attr("PointType").op("LineRelPath");
  };
  runFaults({
      inPageFault("truncated value", {}, raw({0xC1, 0x01}), "truncated uint16: 2 bytes needed, 1 left", 0, 1,
                  false),
      inPageFault("truncated array", {}, raw({0xCB, 0xC1, 0x03, 0x00, 1, 0}),
                  "truncated sint16_array: 6 bytes needed, 2 left", 0, 4, false),
      inPageFault("truncated data", lineRelPath, raw({0xFA, 0x05, 0x00, 0x00, 0x00, 1, 2}),
                  "truncated embedded data: 5 bytes announced, 2 left", 0, 0, false),
      inPageFault(
          "attributes without operator", [](PxlBuilder& b) { b.ub(1).attr("Orientation"); }, nothing,
          "attributes at the end of the stream have no operator", 0, 0, false),
      inPageFault("unknown tag", {}, raw({0xBF}), "unknown tag 0xBF; decoding of this stream stops here", 0),
      inPageFault(
          "unknown attribute", [](PxlBuilder& b) { b.ub(0); },
          [](PxlBuilder& b) { b.attrId(0xFE).op("NewPath"); }, "unknown attribute id 0xFE", 1),
      inPageFault(
          "value without id", {}, [](PxlBuilder& b) { b.ub(1).ub(2).attr("PenWidth").op("SetPenWidth"); },
          "value ubyte is not followed by an attribute id", 1),
      inPageFault(
          "value before an operator", {}, [](PxlBuilder& b) { b.ub(1).op("NewPath"); },
          "value ubyte is not followed by an attribute id (before NewPath)", 1),
      inPageFault(
          "id without value", {},
          [](PxlBuilder& b) { b.attr("PenWidth").u16(3).attr("PenWidth").op("SetPenWidth"); },
          "attribute PenWidth has no value before it", 1),
      inPageFault(
          "attribute twice", [](PxlBuilder& b) { b.u16(3).attr("PenWidth").u16(4); },
          [](PxlBuilder& b) { b.attr("PenWidth").op("SetPenWidth"); }, "attribute PenWidth given twice", 1),
      inPageFault("array count tag", {}, raw({0xC8, 0xC2, 1, 0, 0, 0, 7}),
                  "ubyte_array length must be a ubyte (0xC0) or uint16 (0xC1), found tag 0xC2", 0, 1),
      inPageFault("escape without UEL", {}, raw({0x1B, 0x41}),
                  "escape byte that does not start a universal exit language sequence", 0, 0, false),
  });
  // After an unknown tag the trailer is still found.
  PxlBuilder b = inPage();
  b.raw({0xBF}).uel().pjl("@PJL EOJ");
  EXPECT_EQ(pxl::decode(b.bytes()).pjlLines(), std::vector<std::string>{"@PJL EOJ"});
}

// ---------------------------------------------------------------------------------------------
// Named streams: the body is joined from its ReadStream blocks and decoded with file offsets.

TEST(PxlStreams, BodyJoinedFromBlocksAndDecoded) {
  PxlBuilder body;
  body.header("2;1").ub(1).attr("FillMode").op("SetFillMode");
  size_t faultInBody = body.size();
  body.op("SetCursor").ubText("P1").attr("StreamName").op("ExecStream");
  const Bytes& all = body.bytes();
  Bytes first(all.begin(), all.begin() + 10), second(all.begin() + 10, all.end());

  PxlBuilder b;
  b.header().openSession().ubText("O1").attr("StreamName").op("BeginStream");
  b.u32(uint32_t(first.size())).attr("StreamDataLength").op("ReadStream").dataLong(first);
  b.u32(uint32_t(second.size())).attr("StreamDataLength").op("ReadStream");
  size_t secondAt = b.size() + 5;
  b.dataLong(second).op("EndStream").beginPage();
  b.ubText("O1").attr("StreamName").op("ExecStream").ubText("O1").attr("StreamName").op("RemoveStream");
  b.ubText("O1").attr("StreamName");
  size_t execAfterRemove = b.size();
  b.op("ExecStream");
  endAll(b);

  pxl::Document doc = pxl::decode(b.bytes());
  const pxl::PxlStream& s = doc.streamBody("O1");
  EXPECT_EQ(s.streamClass, "2");
  EXPECT_EQ(s.revision, "1");
  EXPECT_EQ(s.opNames(), "SetFillMode SetCursor ExecStream");
  EXPECT_EQ(doc.stream("O1").body, all);
  // The operator in the second block has its offset in the file.
  size_t cursorInFile = secondAt + (faultInBody - 10);
  EXPECT_EQ(s.ops[1].offset, cursorInFile);
  EXPECT_TRUE(hasProblem(doc, cursorInFile, "in stream \"O1\": SetCursor lacks Point"));
  EXPECT_TRUE(hasProblem(doc, execAfterRemove, "ExecStream of stream \"O1\", which is not defined"));
  EXPECT_EQ(doc.problems.size(), 2u) << doc.problemText();
  // Streams inside the body are not checked against definitions: they are resolved when run.
  std::string text = pxl::format(doc);
  EXPECT_NE(text.find("  stream \"O1\" (" + std::to_string(all.size()) +
                      " bytes):\n    PCL XL stream: binding ')' class 2 "
                      "revision 1\n      SetFillMode FillMode=ubyte 1 (eEvenOdd)\n"),
            std::string::npos)
      << text;
  EXPECT_THROW(doc.stream("nope"), std::out_of_range);
}

TEST(PxlStreams, DefinitionsNestedTooDeepAreNotDecoded) {
  // Each level is a stream whose body defines the next one.
  Bytes body = {0x85};  // NewPath
  for (int level = 0; level < 10; ++level) {
    PxlBuilder b;
    b.ubText("L" + std::to_string(level)).attr("StreamName").op("BeginStream");
    b.u32(uint32_t(body.size())).attr("StreamDataLength").op("ReadStream").dataLong(body).op("EndStream");
    body = b.bytes();
  }
  PxlBuilder file;
  file.header().openSession().raw(body).closeSession();
  pxl::Document doc = pxl::decode(file.bytes());
  ASSERT_EQ(doc.problems.size(), 1u) << doc.problemText();
  EXPECT_NE(doc.problems[0].message.find("is defined inside 8 other definitions; its body is not decoded"),
            std::string::npos);
  EXPECT_EQ(doc.streamBody("L9").opNames(), "BeginStream ReadStream EndStream");
}

// Attributes of unexpected types are reported and never read as something else; a raster too large
// to decode is reported instead of allocated.
TEST(PxlStructure, AttributesOfUnexpectedTypes) {
  PxlBuilder b = inPage();
  size_t name = b.size();
  b.r32(1.0f).attr("StreamName").op("ExecStream");
  b.ub(1).attr("ColorMapping").ub(0).attr("ColorDepth").u16(8).attr("SourceWidth");
  b.u32(4000000000u).attr("SourceHeight").u16xy(8, 1).attr("DestinationSize");
  size_t image = b.size();
  b.op("BeginImage");
  size_t startLine = b.size();
  b.ubArray({}).attr("StartLine");
  size_t blockHeight = b.size();
  b.r32(1.0f).attr("BlockHeight").ub(0).attr("CompressMode").op("ReadImage");
  b.dataByte({0, 0, 0, 0}).op("EndImage");
  endAll(b);
  pxl::Document doc = pxl::decode(b.bytes());
  EXPECT_TRUE(hasProblem(doc, name, "ExecStream: StreamName must be a ubyte or uint16 array, not real32"));
  EXPECT_TRUE(hasProblem(doc, image, "BeginImage: too large to decode (8 x 4000000000)"));
  EXPECT_TRUE(hasProblem(doc, startLine, "ReadImage: StartLine must be an integer scalar, not ubyte_array"));
  EXPECT_TRUE(hasProblem(doc, blockHeight, "ReadImage: BlockHeight must be an integer scalar, not real32"));
  EXPECT_EQ(doc.problems.size(), 4u) << doc.problemText();
  std::vector<pxl::Raster> r = pxl::rasters(doc);
  ASSERT_EQ(r.size(), 1u);
  EXPECT_NE(r[0].error, "");
  EXPECT_TRUE(r[0].rows.empty());
}

// A stream run by ExecStream may leave another colour space and graphics-state stack behind.
TEST(PxlStreams, StreamRunLeavesTheGraphicsStateUnknown) {
  PxlBuilder b;
  b.header().openSession().ubText("G").attr("StreamName").op("BeginStream");
  Bytes body = {0x61, 0xC0, 0x01, 0xF8, 0x03, 0x6A};  // PushGS, SetColorSpace eGray
  b.u32(uint32_t(body.size())).attr("StreamDataLength").op("ReadStream").dataLong(body).op("EndStream");
  b.beginPage().ub(2).attr("ColorSpace").op("SetColorSpace").ubText("G").attr("StreamName").op("ExecStream");
  b.rasterHead(0, 2, 1, 1, 1, 1).op("BeginImage").blockHead(0, 1, 0).op("ReadImage");
  b.dataByte({1, 2, 3, 0}).op("EndImage").op("PopGS");
  endAll(b);
  pxl::Document doc = pxl::decode(b.bytes());
  EXPECT_TRUE(doc.ok()) << doc.problemText();
  std::vector<pxl::Raster> r = pxl::rasters(doc);
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0].colorSpace, -1);
  EXPECT_EQ(r[0].error, "direct pixels in an unknown colour space");
}

// ---------------------------------------------------------------------------------------------
// Decompressors.

TEST(PxlRaster, RunLengthVectors) {
  struct Case {
    Bytes coded, plain;
  };
  Bytes twoHundred(200, 0x41);
  const Case cases[] = {
      {{0xFE, 0x41, 0x00, 0x42}, {0x41, 0x41, 0x41, 0x42}},
      {{0x02, 0x41, 0x42, 0x43, 0x00, 0x43}, {0x41, 0x42, 0x43, 0x43}},
      {{0x00, 0x07}, {0x07}},
      {{0x81, 0x41, 0xB9, 0x41}, twoHundred},
      {{0x80, 0xFF, 0x09, 0x80}, {0x09, 0x09}},  // 128 is no operation
      {{}, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(pxl::unpackRle(c.coded), c.plain);
  for (const Bytes& bad : {Bytes{0x05, 0x01}, Bytes{0x00, 0x01, 0xFF}}) {
    EXPECT_THROW(pxl::unpackRle(bad), pxl::RasterError);
  }
}

TEST(PxlRaster, DeltaRowVectors) {
  struct Case {
    const char* label;
    Bytes commands;
    std::vector<std::pair<size_t, uint8_t>> changed;  // bytes that differ from the zero seed
  };
  const Case cases[] = {
      {"offset 40", {0x1F, 0x09, 0xAB}, {{40, 0xAB}}},
      {"offset 31", {0x1F, 0x00, 0xAB}, {{31, 0xAB}}},
      {"offset 286", {0x1F, 0xFF, 0x00, 0xAB}, {{286, 0xAB}}},
      {"ten bytes",
       {0xE0, 1, 2, 3, 4, 5, 6, 7, 8, 0x20, 9, 10},
       {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 6}, {6, 7}, {7, 8}, {8, 9}, {9, 10}}},
      {"offsets run on", {0x01, 0xAA, 0x01, 0xBB}, {{1, 0xAA}, {3, 0xBB}}},
      {"equal row", {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Bytes row(300, 0), expected(300, 0);
    for (auto [at, v] : c.changed) expected[at] = v;
    pxl::applyDeltaRow(c.commands.data(), c.commands.size(), row);
    EXPECT_EQ(row, expected);
  }
  for (const Bytes& bad : {Bytes{0x1F, 0xFF}, Bytes{0x20, 0x01}, Bytes{0x1F, 0xFF, 0xFF, 0x00, 0x01}}) {
    Bytes row(300, 0);
    EXPECT_THROW(pxl::applyDeltaRow(bad.data(), bad.size(), row), pxl::RasterError);
  }
}

TEST(PxlRaster, DecoderKeepsTheSeedRowAcrossBlocksAndModes) {
  pxl::RasterDecoder d(3);
  Bytes b1 = {0x04, 0x00, 0x40, 1, 2, 3};  // literal row 1 2 3
  EXPECT_EQ(d.block(pxl::eDeltaRowCompression, b1.data(), b1.size(), 1), (std::vector<Bytes>{{1, 2, 3}}));
  Bytes b2 = {0x00, 0x00, 0x02, 0x00, 0x01, 9};  // the seed again, then byte 1 replaced
  EXPECT_EQ(d.block(pxl::eDeltaRowCompression, b2.data(), b2.size(), 2),
            (std::vector<Bytes>{{1, 2, 3}, {1, 9, 3}}));
  Bytes b3 = {0xFD, 7};  // run-length: four 7s, one padded row
  EXPECT_EQ(d.block(pxl::eRLECompression, b3.data(), b3.size(), 1), (std::vector<Bytes>{{7, 7, 7}}));
  Bytes b4 = {0x00, 0x00};
  EXPECT_EQ(d.block(pxl::eDeltaRowCompression, b4.data(), b4.size(), 1), (std::vector<Bytes>{{7, 7, 7}}));
  Bytes b5 = {4, 5, 6, 0, 1, 1, 1, 0};
  EXPECT_EQ(d.block(pxl::eNoCompression, b5.data(), b5.size(), 2),
            (std::vector<Bytes>{{4, 5, 6}, {1, 1, 1}}));
  Bytes b6 = {4, 5, 6, 1, 1, 1};  // rows padded to 3 bytes by PadBytesMultiple 1
  EXPECT_EQ(d.block(pxl::eNoCompression, b6.data(), b6.size(), 2, 1),
            (std::vector<Bytes>{{4, 5, 6}, {1, 1, 1}}));
  Bytes jpeg = {0xFF, 0xD8};
  EXPECT_THROW(d.block(pxl::eJPEGCompression, jpeg.data(), jpeg.size(), 1), pxl::RasterError);
}

TEST(PxlRaster, ImagesOfADocumentDecoded) {
  PxlBuilder b = inPage();
  b.ub(2)
      .attr("ColorSpace")
      .op("SetColorSpace")
      .op("PushGS")
      .ub(1)
      .attr("ColorSpace")
      .op("SetColorSpace")
      .op("PopGS");
  // 2 x 3 RGB image: an uncompressed block of one row, a run-length block of one row, a JPEG block.
  b.rasterHead(0, 2, 2, 3, 20, 30).op("BeginImage");
  b.blockHead(0, 1, 0).op("ReadImage");
  b.dataByte({255, 0, 0, 0, 255, 0, 0, 0});
  b.blockHead(1, 1, 1).op("ReadImage");
  b.dataByte({0xF9, 0x10});
  b.blockHead(2, 1, 2).op("ReadImage");
  b.dataByte({0xFF, 0xD8, 0xFF, 0xD9}).op("EndImage");
  endAll(b);
  pxl::Document doc = pxl::decode(b.bytes());
  ASSERT_TRUE(doc.ok()) << doc.problemText();
  std::vector<pxl::Raster> r = pxl::rasters(doc);
  ASSERT_EQ(r.size(), 1u);
  EXPECT_TRUE(r[0].error.empty()) << r[0].error;
  EXPECT_FALSE(r[0].pattern);
  EXPECT_EQ(r[0].colorSpace, 2);  // PopGS restored eRGB
  EXPECT_EQ(r[0].bitsPerPixel, 24u);
  EXPECT_EQ(r[0].destinationSize, (std::vector<int64_t>{20, 30}));
  EXPECT_EQ(r[0].rows[0], (Bytes{255, 0, 0, 0, 255, 0}));
  EXPECT_EQ(r[0].rows[1], Bytes(6, 0x10));
  EXPECT_TRUE(r[0].rows[2].empty());
  EXPECT_EQ(r[0].jpeg, (std::vector<Bytes>{{0xFF, 0xD8, 0xFF, 0xD9}}));
  EXPECT_EQ(r[0].compressModes, (Bytes{0, 1, 2}));
}

// ---------------------------------------------------------------------------------------------
// The command line.

int runTool(const std::string& args, std::string& out) {
  FILE* p = popen((std::string(PXLDUMP_PROGRAM) + " " + args + " 2>&1").c_str(), "r");
  out.clear();
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  int status = pclose(p);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(PxlTool, PrintsTheFileAndExitsByItsProblems) {
  std::string dir = testing::TempDir();
  PxlBuilder good = inPage();
  good.u16(2)
      .attr("NumberOfPoints")
      .ub(1)
      .attr("PointType")
      .op("LineRelPath")
      .dataByte({0x32, 0x00, 0xCE, 0x32});
  endAll(good);
  PxlBuilder bad = inPage();
  bad.op("SetCursor");
  struct Case {
    const char* file;
    const PxlBuilder* bytes;
    const char* args;
    int status;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"good.prn",
       &good,
       "--hex",
       0,
       {"  LineRelPath NumberOfPoints=uint16 2 PointType=ubyte 1 (eSByte) [data 4 bytes, 0xFB]\n      32 00 "
        "CE 32\n",
        "no problems\n"}},
      {"good.prn", &good, "--offsets", 0, {"       0  PCL XL stream", "\n      41    OpenDataSource "}},
      {"bad.prn", &bad, "", 1, {"3 problems:\n", ": SetCursor lacks Point\n"}},
      {"missing.prn", nullptr, "", 2, {"cannot read"}},
      {"good.prn", &good, "--bogus", 2, {"unknown option --bogus"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " " + c.args);
    std::string path = dir + "/pxldump_" + c.file;
    std::remove(path.c_str());
    if (c.bytes) {
      std::ofstream(path, std::ios::binary)
          .write(reinterpret_cast<const char*>(c.bytes->bytes().data()), std::streamsize(c.bytes->size()));
    }
    std::string out;
    EXPECT_EQ(runTool(std::string(c.args) + " " + path, out), c.status) << out;
    for (const std::string& line : c.lines)
      EXPECT_NE(out.find(line), std::string::npos) << line << "\nin:\n" << out;
  }
}

}  // namespace
