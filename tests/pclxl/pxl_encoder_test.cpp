// Golden bytes of the PCL XL writers: encoder, session and stream operators, graphics state, paths.
#include "pclxl/drawhooks.h"
#include "pclxl/pxlbrush.h"
#include "pclxl/pxlpath.h"
#include "pclxl/pxlsession.h"
#include "pjl/pjlcmd.h"
#include "pxl_fixture.h"
#include "settings/oemdev.h"

namespace {

TEST(MillionthsToReal32, RoundsUpToTwentyFourSignificantBits) {
  const struct {
    LONG millionths;
    DWORD bits;
  } cases[] = {{0, 0},
               {1000000, 0x3F800000},
               {500000, 0x3F000000},
               {1500000, 0x3FC00000},
               {100000, 0x3DCCCCCD},
               {999999, 0x3F7FFFF0},
               {1, 0x358637BE},
               {-1000000, 0xBF800000},
               {2047999999, 0x45000000}};
  for (const auto& c : cases) EXPECT_EQ(MillionthsToReal32(c.millionths), c.bits) << c.millionths;
}

TEST(OperatorTable, NamedEntriesHoldTheProtocolBytes) {
  const struct {
    BYTE number, byte;
  } cases[] = {{OP_BeginSession, 0x41},     {OP_EndPage, 0x44},        {OP_OpenDataSource, 0x48},
               {OP_CloseDataSource, 0x49},  {OP_BeginStream, 0x5B},    {OP_SetBrushSource, 0x63},
               {OP_SetClipRectangle, 0x68}, {OP_SetCursor, 0x6B},      {OP_SetFillMode, 0x6E},
               {OP_SetPenSource, 0x79},     {OP_SetROP, 0x7B},         {OP_SetClipMode, 0x7F},
               {OP_CloseSubPath, 0x84},     {OP_PaintPath, 0x86},      {OP_BezierRelPath, 0x95},
               {OP_LineRelPath, 0x9D},      {OP_Rectangle, 0xA0},      {OP_RectanglePath, 0xA1},
               {OP_EndImage, 0xB2},         {OP_EndRastPattern, 0xB5}, {OP_RemoveStream, 0x5F},
               {OP_VendorUnique, 0x46}};
  for (const auto& c : cases) EXPECT_EQ(OperatorTable[c.number], c.byte) << int(c.number);
  EXPECT_EQ(OperatorTable[11], 0xFF);
  EXPECT_EQ(OperatorTable[144], 0xAA);
}

TEST_F(PxlWriterTest, ReadImageLengthsUseTheShortFormUpTo255) {
  std::vector<BYTE> data(256, 7);
  const Bytes head = {0xC1, 0, 0, 0xF8, 0x6D, 0xC1, 1, 0, 0xF8, 0x63, 0xC0, 0, 0xF8, 0x65, 0xB1};
  WriteReadImage(pdev_, data.data(), 0, 1, 255, 0);
  Bytes got = Take();
  Bytes want = head;
  want.insert(want.end(), {0xFB, 0xFF});
  EXPECT_EQ(Bytes(got.begin(), got.begin() + 17), want);
  EXPECT_EQ(got.size(), 17u + 255);
  WriteReadImage(pdev_, data.data(), 0, 1, 256, 0);
  got = Take();
  want = head;
  want.insert(want.end(), {0xFA, 0x00, 0x01, 0x00, 0x00});
  EXPECT_EQ(Bytes(got.begin(), got.begin() + 20), want);
  EXPECT_EQ(got.size(), 20u + 256);
  WriteReadImage(pdev_, data.data(), 0, 1, 0, 0);
  want = head;
  want.insert(want.end(), {0xFB, 0x00});
  EXPECT_EQ(Take(), want);
}

TEST_F(PxlWriterTest, BeginImageDestinationSizeAndUByteArray) {
  RECTL dst = {100, 100, 1300, 700};
  WriteBeginImage(pdev_, 10, 10, 5, 0, &dst);
  Bytes got = Take();
  ASSERT_EQ(got.size(), 26u);
  EXPECT_EQ(Bytes(got.begin() + 18, got.end() - 1), (Bytes{0xD1, 0xB0, 0x04, 0x58, 0x02, 0xF8, 0x67}));
  EXPECT_EQ(got.back(), 0xB0);
  const BYTE abcd[] = {0x41, 0x42, 0x43, 0x44};
  PxlWriteUByteArray(pdev_, abcd, 4);
  EXPECT_EQ(Take(), (Bytes{0xC8, 0xC1, 0x04, 0x00, 0x41, 0x42, 0x43, 0x44}));
}

TEST_F(PxlWriterTest, VendorUniqueCommandText) {
  WriteVduCommand(pdev_, "VDU/194_1234/248_145/");
  EXPECT_EQ(Take(), (Bytes{0xC2, 0xD2, 0x04, 0x00, 0x00, 0xF8, 0x91, 0x46}));
  // A ubyte-array item, an unknown tag and a trailing item without its slash.
  WriteVduCommand(pdev_, "VDU/200_AB/7_9/194_5");
  EXPECT_EQ(Take(), (Bytes{0xC8, 0xC1, 0x02, 0x00, 'A', 'B', 0x46}));
}

TEST(ParseDecimal, LowBitsOfEachCharacterCountAtTheirPlace) {
  EXPECT_EQ(ParseDecimal(nullptr), 0u);
  EXPECT_EQ(ParseDecimal("12"), 12u);
  EXPECT_EQ(ParseDecimal("1z2"), 102u);
  EXPECT_EQ(ParseDecimal("1a2"), 112u);
  EXPECT_EQ(ParseDecimal("4294967295"), 4294967295u);
}

TEST_F(PxlWriterTest, BeginSessionAt600Dpi) {
  WriteBeginSession(pdev_);
  EXPECT_EQ(Take(), (Bytes{0xD1, 0x58, 0x02, 0x58, 0x02, 0xF8, 0x89, 0xC0, 0x00, 0xF8, 0x86, 0xC0, 0x02, 0xF8,
                           0x8F, 0x41}));
  WriteOpenDataSource(pdev_);
  EXPECT_EQ(Take(), (Bytes{0xC0, 0x00, 0xF8, 0x88, 0xC0, 0x01, 0xF8, 0x82, 0x48}));
}

TEST_F(PxlWriterTest, SetCursorBelowTheSigned16BitRangeIsSplit) {
  WriteSetCursor(pdev_, -40000, 100);
  pxl::Document doc = Decode();
  ASSERT_EQ(doc.opNames(), "SetCursor SetCursorRel");
  EXPECT_EQ(doc.first("SetCursor").ints("Point"), (std::vector<int64_t>{-32768, 0}));
  EXPECT_EQ(doc.first("SetCursorRel").ints("Point"), (std::vector<int64_t>{-7232, 100}));
}

TEST_F(PxlWriterTest, ClosedTriangleGoesOutRelativeInOneByteSteps) {
  POINTFIX pts[3] = {{100 << 4, 100 << 4}, {150 << 4, 100 << 4}, {100 << 4, 150 << 4}};
  PathRecord rec = {PD_BEGINSUBPATH | PD_ENDSUBPATH | PD_CLOSEFIGURE, 3, pts};
  PathCopy copy = {1, &rec};
  ASSERT_EQ(WritePathCopy(pdev_, &copy, 0), 1);
  Bytes got = Take();
  EXPECT_EQ(got, (Bytes{0xD3, 100, 0,    100,  0,    0xF8, 0x4C, 0x6B,              // SetCursor (100, 100)
                        0xC1, 2,   0,    0xF8, 0x4D, 0xC0, 1,    0xF8, 0x50, 0x9D,  // LineRelPath 2, eSByte
                        0xFB, 4,   0x32, 0x00, 0xCE, 0x32,                          // (50, 0) (-50, 50)
                        0x84}));                                                    // CloseSubPath
  // One step of 200 makes the whole list two-byte points.
  POINTFIX wide[3] = {{0, 0}, {10 << 4, 0}, {210 << 4, 0}};
  PathRecord rec2 = {PD_BEGINSUBPATH | PD_ENDSUBPATH, 3, wide};
  PathCopy copy2 = {1, &rec2};
  WritePathCopy(pdev_, &copy2, 0);
  pxl::Document doc = Decode();
  const pxl::Operator& rel = doc.first("LineRelPath");
  EXPECT_EQ(rel.integer("PointType"), 3);
  EXPECT_EQ(rel.points(), (std::vector<std::pair<int32_t, int32_t>>{{10, 0}, {200, 0}}));
}

TEST_F(PxlWriterTest, BezierStepsAreTakenFromTheStartOfEachCurve) {
  POINTFIX pts[7] = {{0, 0},
                     {10 << 4, 0},
                     {20 << 4, 10 << 4},
                     {30 << 4, 30 << 4},
                     {40 << 4, 30 << 4},
                     {50 << 4, 40 << 4},
                     {60 << 4, 60 << 4}};
  PathRecord recs[2] = {{PD_BEGINSUBPATH, 1, pts}, {PD_BEZIERS | PD_ENDSUBPATH, 6, pts + 1}};
  PathCopy copy = {2, recs};
  WritePathCopy(pdev_, &copy, 0);
  pxl::Document doc = Decode();
  ASSERT_EQ(doc.opNames(), "SetCursor BezierRelPath");
  EXPECT_EQ(
      doc.first("BezierRelPath").points(),
      (std::vector<std::pair<int32_t, int32_t>>{{10, 0}, {20, 10}, {30, 30}, {10, 0}, {20, 10}, {30, 30}}));
}

TEST_F(PxlWriterTest, HatchPatternDefinition) {
  ResetStateCacheForSession(pdev_);
  WriteHatchPattern(pdev_, 3, HatchCells[0], 8, 8, 8);
  Bytes got = Take();
  Bytes want = {0xC0, 1,    0xF8, 0x64, 0xC0, 0,    0xF8, 0x62, 0xC1, 8,    0,    0xF8, 0x6C,
                0xC1, 8,    0,    0xF8, 0x6B, 0xD1, 8,    0,    8,    0,    0xF8, 0x67, 0xC3,
                3,    0,    0xF8, 0x69, 0xC0, 1,    0xF8, 0x68, 0xB3, 0xC1, 0,    0,    0xF8,
                0x6D, 0xC1, 8,    0,    0xF8, 0x63, 0xC0, 0,    0xF8, 0x65, 0xB4, 0xFB, 0x20};
  for (BYTE row : HatchCells[0]) want.insert(want.end(), {row, 0, 0, 0});
  want.push_back(0xB5);
  EXPECT_EQ(got, want);
}

TEST_F(PxlWriterTest, StreamOperators) {
  WriteBeginStream(pdev_, "P1");
  WriteReadStream(pdev_, 3);
  WriteStreamData(pdev_, "\x85\x86\x86", 3);
  WriteEndStream(pdev_);
  WriteExecStream(pdev_, "P1");
  WriteRemoveStream(pdev_, "P1");
  Bytes got = Take();
  Bytes want = {0xC8, 0xC1, 2,    0,    'P',  '1',  0xF8, 0x8B, 0x5B, 0xC2, 3,    0,    0,    0,   0xF8,
                0x8C, 0x5C, 0xFA, 3,    0,    0,    0,    0x85, 0x86, 0x86, 0x5D, 0xC8, 0xC1, 2,   0,
                'P',  '1',  0xF8, 0x8B, 0x5E, 0xC8, 0xC1, 2,    0,    'P',  '1',  0xF8, 0x8B, 0x5F};
  EXPECT_EQ(got, want);
  WriteSetPageScale(pdev_, 1500000, 500000);
  EXPECT_EQ(Take(), (Bytes{0xD5, 0, 0, 0xC0, 0x3F, 0, 0, 0, 0x3F, 0xF8, 0x2B, 0x77}));
}

// ---- graphics-state cache ----

TEST_F(PxlWriterTest, AnUnchangedStateIsNotSentTwice) {
  ResetStateCache(pdev_);
  const BYTE red[3] = {255, 0, 0};
  WriteSetBrushSource(pdev_, red, 0, 0, 0, 0, FALSE);
  WriteSetBrushSource(pdev_, red, 0, 0, 0, 0, FALSE);
  SetPenWidthCached(pdev_, 300);
  SetPenWidthCached(pdev_, 300);
  SetFillModeCached(pdev_, 1);
  SetFillModeCached(pdev_, 1);
  SetRoundJoinCached(pdev_);
  SetRoundJoinCached(pdev_);
  WriteSetColorSpace(pdev_, 2, nullptr, 0);
  WriteSetColorSpace(pdev_, 2, nullptr, 0);
  EXPECT_EQ(Decode().opNames(), "SetBrushSource SetPenWidth SetFillMode SetLineJoin SetColorSpace");
  // PopGS forgets the state: the brush goes out again.
  WritePopGS(pdev_);
  WriteSetBrushSource(pdev_, red, 0, 0, 0, 0, FALSE);
  pxl::Document doc = Decode();
  EXPECT_EQ(doc.opNames(), "PopGS SetBrushSource");
  EXPECT_EQ(doc.first("SetBrushSource").value("RGBColor").bytes(), (std::vector<uint8_t>{255, 0, 0}));
}

TEST_F(PxlWriterTest, DrawRopAfterAResetSendsBothTransferModes) {
  ResetStateCache(pdev_);
  SetDrawRop(pdev_, 0, 0xF0);
  SetDrawRop(pdev_, 0, 0xF0);
  pxl::Document doc = Decode();
  EXPECT_EQ(doc.opNames(), "SetPaintTxMode SetSourceTxMode SetROP");
  EXPECT_EQ(doc.first("SetROP").integer("ROP3"), 0xF0);
}

TEST_F(PxlWriterTest, DashArraysAreComparedWhole) {
  ResetStateCache(pdev_);
  const WORD a[] = {60, 30}, b[] = {60, 40};
  WriteSetLineDash(pdev_, a, 2);
  WriteSetLineDash(pdev_, a, 2);
  WriteSetLineDash(pdev_, b, 2);
  pxl::Document doc = Decode();
  ASSERT_EQ(doc.count("SetLineDash"), 2u);
  EXPECT_EQ(doc.all("SetLineDash")[1]->ints("LineDashStyle"), (std::vector<int64_t>{60, 40}));
  pdev_->metrics.nResoH = 1200;
  SetPenDashStyle(pdev_, 1, nullptr, 0);
  SetPenDashStyle(pdev_, 9, nullptr, 0);
  doc = Decode();
  ASSERT_EQ(doc.count("SetLineDash"), 2u);
  EXPECT_EQ(doc.first("SetLineDash").ints("LineDashStyle"), (std::vector<int64_t>{120, 60}));
  EXPECT_TRUE(doc.all("SetLineDash")[1]->has("SolidLine"));
}

TEST(RopFromMix, MixesAndTernaryCodes) {
  EXPECT_EQ(RopFromMix(13, TRUE), 0x00F00021);
  EXPECT_EQ(RopFromMix(11, TRUE), 0x00AA0029);
  EXPECT_EQ(RopFromMix(0, TRUE), -1);
  EXPECT_EQ(RopFromMix(17, TRUE), -1);
  EXPECT_EQ(RopFromMix(0x00AA0029, FALSE), 11);
  EXPECT_EQ(RopFromMix(0x01000000, FALSE), -1);
  for (LONG mix = 1; mix <= 16; ++mix) EXPECT_EQ(RopFromMix(RopFromMix(mix, TRUE), FALSE), mix);
}

TEST_F(PxlWriterTest, PatternBrushDefinedTwiceIsSentTwice) {
  ResetStateCache(pdev_);
  GetStateScalars(pdev_)->patternPending = 1;
  SetBrushSourceCur(pdev_, HatchCells[1], 8, 8, 8, FALSE);
  GetStateScalars(pdev_)->patternPending = 1;
  SetBrushSourceCur(pdev_, HatchCells[1], 8, 8, 8, FALSE);
  SetBrushSourceCur(pdev_, HatchCells[1], 8, 8, 8, FALSE);
  SetBrushSourceCur(pdev_, HatchCells[1], 8, 8, 8, FALSE);
  pxl::Document doc = Decode();
  EXPECT_EQ(doc.count("BeginRastPattern"), 2u);
  // After a definition the selection is sent once more, then cached.
  EXPECT_EQ(doc.count("SetBrushSource"), 3u);
}

TEST_F(PxlWriterTest, PageMarksFollowWhatIsVisible) {
  ResetStateCache(pdev_);
  EXPECT_EQ(StateMarksPage(pdev_, 0), 0);
  WriteSetPenSource(pdev_, nullptr, TRUE);
  const BYTE white[3] = {255, 255, 255}, black[3] = {0, 0, 0};
  WriteSetBrushSource(pdev_, white, 0, 0, 0, 0, FALSE);
  EXPECT_EQ(StateMarksPage(pdev_, 0), 0);
  WriteSetBrushSource(pdev_, black, 0, 0, 0, 0, FALSE);
  EXPECT_EQ(StateMarksPage(pdev_, 0), 1);
  pdev_->job.watermarkDrawing = 1;
  EXPECT_EQ(StateMarksPage(pdev_, 0), 0);
}

}  // namespace

namespace {
TEST_F(PxlWriterTest, ARectangleClipObjectIsSentOncePerIdAndBounds) {
  ResetStateCacheForSession(pdev_);
  GetStateScalars(pdev_)->pageClipSet = 0;  // as at a page start
  CLIPOBJ clip{};
  clip.iUniq = 7;
  clip.rclBounds = {10, 20, 300, 400};
  clip.iDComplexity = DC_RECT;
  ApplyClip(pdev_, &clip, nullptr);
  ApplyClip(pdev_, &clip, nullptr);
  EXPECT_EQ(Decode().opNames(),
            "SetClipRectangle SetClipMode SetClipRectangle RectanglePath SetClipIntersect");
  // An id of 0 is never cached.
  clip.iUniq = 0;
  ApplyClip(pdev_, &clip, nullptr);
  ApplyClip(pdev_, &clip, nullptr);
  EXPECT_EQ(Decode().count("SetClipRectangle"), 4u);
  // While a tab page is open the clip is left alone.
  pdev_->job.tabPageOpen = 1;
  clip.iUniq = 9;
  ApplyClip(pdev_, &clip, nullptr);
  EXPECT_EQ(Take(), Bytes{});
}

TEST_F(PxlWriterTest, TheSameClipPathIsNotSentAgain) {
  ResetStateCacheForSession(pdev_);
  POINTFIX pts[4] = {{0, 0}, {100 << 4, 0}, {100 << 4, 100 << 4}, {0, 100 << 4}};
  PathRecord rec = {PD_BEGINSUBPATH | PD_ENDSUBPATH | PD_CLOSEFIGURE, 4, pts};
  PathCopy copy = {1, &rec};
  WritePathCopy(pdev_, &copy, 1);
  pxl::Document doc = Decode();
  EXPECT_EQ(doc.count("SetClipReplace"), 1u) << doc.opNames();
  EXPECT_EQ(doc.first("SetClipMode").integer("ClipMode"), 1);
  POINTFIX again[4] = {{0, 0}, {100 << 4, 0}, {100 << 4, 100 << 4}, {0, 100 << 4}};
  PathRecord rec2 = {PD_BEGINSUBPATH | PD_ENDSUBPATH | PD_CLOSEFIGURE, 4, again};
  PathCopy copy2 = {1, &rec2};
  WritePathCopy(pdev_, &copy2, 1);
  EXPECT_EQ(Take(), Bytes{});
  // A rectangle clip forgets the saved path: the path goes out again.
  CLIPOBJ clip{};
  clip.iUniq = 3;
  clip.rclBounds = {0, 0, 50, 50};
  clip.iDComplexity = DC_RECT;
  ApplyClip(pdev_, &clip, nullptr);
  Take();
  POINTFIX third[4] = {{0, 0}, {100 << 4, 0}, {100 << 4, 100 << 4}, {0, 100 << 4}};
  PathRecord rec3 = {PD_BEGINSUBPATH | PD_ENDSUBPATH | PD_CLOSEFIGURE, 4, third};
  PathCopy copy3 = {1, &rec3};
  WritePathCopy(pdev_, &copy3, 1);
  EXPECT_EQ(Decode().count("SetClipReplace"), 1u);
}
}  // namespace

namespace {
TEST_F(PxlWriterTest, BeginPageVariantsAreFoundByExactName) {
  static BeginPageVariant trays[3] = {};
  std::strcpy(trays[0].szName, "InTray1");
  std::strcpy(trays[0].szText, "3");
  std::strcpy(trays[1].szName, "InTrayManual");
  std::strcpy(trays[1].szText, "VDU/194_1/");
  static BeginPageEntry entries[2] = {};
  std::strcpy(entries[0].szName, "BP_InTray");
  entries[0].pVariants = trays;
  reinterpret_cast<CommandLists*>(pdev_->commandLists)->pBeginPage = entries;
  EXPECT_EQ(FindBeginPageEntry("BP_InTray", pdev_), trays);
  EXPECT_EQ(FindBeginPageEntry("bp_intray", pdev_), nullptr);
  EXPECT_EQ(FindCommandVariant(trays, "InTrayManual"), 1);
  EXPECT_EQ(FindCommandVariant(trays, "InTray2"), -1);
  EXPECT_EQ(IsNonNumericText(pdev_, "3"), 0);
  EXPECT_EQ(IsNonNumericText(pdev_, "eA4Paper"), 1);
  reinterpret_cast<CommandLists*>(pdev_->commandLists)->pBeginPage = nullptr;
}

TEST_F(PxlWriterTest, EndPageCarriesTheCollateCopiesWhenSet) {
  WriteEndPage(pdev_, 3);
  EXPECT_EQ(Decode().first("EndPage").integer("PageCopies"), 3);
  pdev_->job.collateCopies = 5;
  WriteEndPage(pdev_, 3);
  EXPECT_EQ(Decode().first("EndPage").integer("PageCopies"), 5);
}

TEST_F(PxlWriterTest, SolidBrushesRealizeAsLightOrDark) {
  const struct {
    DWORD color;
    SHORT kind;
  } cases[] = {{0xC0C0C0, BRUSH_SOLID_LIGHT},
               {0x000010, BRUSH_SOLID_DARK},
               {0x000000, BRUSH_SOLID_DARK},
               {0xFFFFFF, BRUSH_SOLID_LIGHT}};
  for (const auto& c : cases) {
    BrushDescription desc = {};
    desc.color1 = c.color;
    RealizedBrush rb;
    FillRealizedBrush(pdev_, &desc, &rb);
    EXPECT_EQ(rb.kind, c.kind) << std::hex << c.color;
    EXPECT_EQ(rb.valid, 1u);
  }
  EXPECT_EQ(FillRealizedBrush(pdev_, nullptr, nullptr), 56);
}

TEST_F(PxlWriterTest, AHatchRealizedTwiceWithTheSameColoursNeedsNoNewDefinition) {
  ResetStateCache(pdev_);
  BrushDescription desc = {2, 4, 0xFFFFFF, 0x0000FF, 12};
  RealizedBrush rb;
  FillRealizedBrush(pdev_, &desc, &rb);
  EXPECT_EQ(rb.kind, BRUSH_HATCH);
  EXPECT_EQ(rb.hatchIndex, 5);
  EXPECT_EQ(GetStateScalars(pdev_)->patternPending, 1u);
  EXPECT_EQ(GetStateScalars(pdev_)->patternId, 12);
  FillRealizedBrush(pdev_, &desc, &rb);
  EXPECT_EQ(GetStateScalars(pdev_)->patternPending, 0u);
}

TEST_F(PxlWriterTest, PenDescriptions) {
  FLOAT_LONG style[2];
  style[0].l = 3;
  style[1].l = 1;
  LINEATTRS la = {};
  la.elWidth.l = 2;
  la.cstyle = 2;
  la.pstyle = style;
  PenDescription pen;
  BuildPenDescription(pdev_, &la, nullptr, &pen);
  EXPECT_EQ(pen.style, 7);
  EXPECT_EQ(pen.dashCount, 2);
  EXPECT_EQ(pen.dash[0], 36);
  EXPECT_EQ(pen.dash[1], 12);
  EXPECT_EQ(pen.width, 2);
  style[0].l = style[1].l = 0;
  BuildPenDescription(pdev_, &la, nullptr, &pen);
  EXPECT_EQ(pen.style, 1);
  EXPECT_EQ(pen.dashCount, 0);
  la.pstyle = nullptr;
  la.cstyle = 0;
  la.elWidth.l = -1;
  BuildPenDescription(pdev_, &la, nullptr, &pen);
  EXPECT_EQ(pen.width, 8);
}

TEST_F(PxlWriterTest, GrayJobsSendGrayLevelsAndPrintBlack) {
  ResetStateCache(pdev_);
  OEMDEV* oem = reinterpret_cast<OEMDEV*>(Oem());
  oem->nColorMode = 1;
  BRUSHOBJ brush = {};
  brush.iSolidColor = 0x00FF0000;  // blue: gray level 28
  BrushSourceSet(pdev_, &brush, 0, 1);
  pxl::Document doc = Decode();
  EXPECT_EQ(doc.first("SetColorSpace").integer("ColorSpace"), 1);
  EXPECT_EQ(doc.first("SetBrushSource").integer("GrayLevel"), 28);
  oem->bPrintBlack = 1;
  oem->nPrintBlack = 1;
  brush.iSolidColor = 0x00FEFEFE;
  BrushSourceSet(pdev_, &brush, 0, 1);
  EXPECT_EQ(Decode().first("SetBrushSource").integer("GrayLevel"), 0);
  // Only for text when the setting asks for it.
  oem->nPrintBlack = 2;
  brush.iSolidColor = 0x00808080;
  BrushSourceSet(pdev_, &brush, 0, 1);
  EXPECT_EQ(Decode().first("SetBrushSource").integer("GrayLevel"), 128);
  brush.iSolidColor = 0x00707070;
  BrushSourceSet(pdev_, &brush, 0, 3);
  EXPECT_EQ(Decode().first("SetBrushSource").integer("GrayLevel"), 0);
}

TEST(NeedsTransparentPaint, OnlyHatchesOverAnUnchangedBackground) {
  EXPECT_TRUE(NeedsTransparentPaint(0xF0, 0xAA, BRUSH_HATCH));
  EXPECT_FALSE(NeedsTransparentPaint(0xAA, 0xAA, BRUSH_HATCH));
  EXPECT_FALSE(NeedsTransparentPaint(0xF0, 0xAA, BRUSH_PATTERN));
  EXPECT_FALSE(NeedsTransparentPaint(0xF0, 0xF0, BRUSH_HATCH));
}
}  // namespace

namespace {
TEST_F(PxlWriterTest, WatermarkPathsAreAbsoluteAndClamped) {
  pdev_->job.watermarkDrawing = 1;
  POINTFIX pts[3] = {{100 << 4, 100 << 4}, {600000 << 4, 100 << 4}, {100 << 4, -600000 * 16}};
  PathRecord rec = {PD_BEGINSUBPATH | PD_ENDSUBPATH | PD_CLOSEFIGURE, 3, pts};
  PathCopy copy = {1, &rec};
  WritePathCopy(pdev_, &copy, 0);
  pxl::Document doc = Decode();
  ASSERT_EQ(doc.opNames(), "SetCursor LinePath CloseSubPath");
  EXPECT_EQ(doc.first("LinePath").integer("PointType"), 3);
  EXPECT_EQ(doc.first("LinePath").points(),
            (std::vector<std::pair<int32_t, int32_t>>{{32767, 100}, {100, -32767}}));
}

TEST_F(PxlWriterTest, PathOperatorsMarkThePageWhenTheyShow) {
  ResetStateCache(pdev_);
  Oem()[OEM_bStopBlankPaper] = 1;
  SHORT box[4] = {0, 0, 10, 10};
  WriteRectangle(pdev_, 2, box);  // nothing set yet: nothing shows
  EXPECT_EQ(pdev_->job.pageHasMarks, 0u);
  const BYTE black[3] = {0, 0, 0};
  WriteSetBrushSource(pdev_, black, 0, 0, 0, 0, FALSE);
  WriteSetPenSource(pdev_, nullptr, TRUE);
  WriteRectangle(pdev_, 2, box);
  WritePaintPath(pdev_);
  EXPECT_EQ(pdev_->job.pageHasMarks, (DWORD)(MARK_RECTANGLE | MARK_PAINTPATH));
}
}  // namespace

namespace {
TEST_F(PxlWriterTest, DuplexAndSimplexPageModesFollowThePages) {
  static BeginPageVariant present[2] = {};
  std::strcpy(present[0].szName, "Present");
  std::strcpy(present[0].szText, "1");
  static BeginPageEntry entries[2] = {};
  std::strcpy(entries[0].szName, "BP_DoubleSides");
  entries[0].pVariants = present;
  reinterpret_cast<CommandLists*>(pdev_->commandLists)->pBeginPage = entries;
  OEMDEV* oem = reinterpret_cast<OEMDEV*>(Oem());
  oem->nOrientation = 1;
  oem->nBinding = 0;  // a long edge
  oem->nPaperSize = 9;
  oem->sizPaper.cx = 2100;
  oem->sizPaper.cy = 2970;
  oem->nOutPaperSize = 357;  // the sheet is the paper drawn: its size decides two-sided printing
  auto page = [&](BYTE duplex, SHORT length) {
    oem->nDuplex = duplex;
    oem->sizPaper.cy = length;
    WriteBeginPage(pdev_, &pdev_->job.currentTicket);
    WriteEndPage(pdev_, 1);
    pxl::Document doc = Decode();
    const pxl::Operator& begin = doc.first("BeginPage");
    if (begin.has("DuplexPageMode")) return "duplex " + std::to_string(begin.integer("DuplexPageMode"));
    if (begin.has("SimplexPageMode")) return "simplex " + std::to_string(begin.integer("SimplexPageMode"));
    return std::string("-");
  };
  EXPECT_EQ(page(2, 2970), "duplex 1");  // portrait, long edge: eDuplexVerticalBinding
  EXPECT_EQ(page(2, 2970), "-");
  EXPECT_EQ(page(2, 1000), "simplex 0");  // a paper that cannot go two-sided, every time
  EXPECT_EQ(page(2, 1000), "simplex 0");
  EXPECT_EQ(page(2, 2970), "duplex 1");
  EXPECT_EQ(page(1, 2970), "simplex 0");
  oem->nOrientation = 2;
  EXPECT_EQ(page(2, 2970), "duplex 0");  // landscape, long edge: eDuplexHorizontalBinding
  reinterpret_cast<CommandLists*>(pdev_->commandLists)->pBeginPage = nullptr;
}
}  // namespace

namespace {
// While a watermark is drawn behind the page, a fill becomes a 16 x 16 indexed pattern of the
// watermark colour and white (a checkerboard of 4 x 4 squares in delta rows), painted transparently.
TEST_F(PxlWriterTest, ABackgroundWatermarkFillsWithTheWatermarkPattern) {
  ResetStateCache(pdev_);
  OEMDEV* oem = reinterpret_cast<OEMDEV*>(Oem());
  oem->WmkInfo.crColor = 0x0000FF;  // red
  oem->WmkInfo.bBkGrnd = 1;
  pdev_->job.watermarkDrawing = 1;
  BRUSHOBJ brush = {};
  brush.iSolidColor = 0x00123456;
  BrushSourceSet(pdev_, &brush, 0, 1);
  pxl::Document doc = Decode();
  EXPECT_EQ(doc.opNames(),
            "SetColorSpace BeginRastPattern ReadRastPattern EndRastPattern SetBrushSource SetPaintTxMode "
            "SetSourceTxMode");
  EXPECT_EQ(doc.first("SetColorSpace").integer("ColorSpace"), 2);
  EXPECT_EQ(doc.first("SetColorSpace").value("PaletteData").bytes(),
            (std::vector<uint8_t>{0xFF, 0, 0, 0xFF, 0xFF, 0xFF}));
  const pxl::Operator& begin = doc.first("BeginRastPattern");
  EXPECT_EQ(begin.integer("ColorMapping"), 1);
  EXPECT_EQ(begin.integer("ColorDepth"), 0);
  EXPECT_EQ(begin.integer("SourceWidth"), 16);
  EXPECT_EQ(begin.integer("SourceHeight"), 16);
  const pxl::Operator& read = doc.first("ReadRastPattern");
  EXPECT_EQ(read.integer("CompressMode"), 3);
  EXPECT_EQ(read.integer("BlockHeight"), 16);
  const std::vector<uint8_t> group = {3, 0, 0x20, 0xF0, 0xF0, 0, 0, 0, 0, 0, 0};
  ASSERT_EQ(read.data.size(), 44u);
  EXPECT_EQ(std::vector<uint8_t>(read.data.begin(), read.data.begin() + 11), group);
  EXPECT_EQ(read.data[14], 0x0F);
  EXPECT_EQ(doc.first("SetPaintTxMode").integer("TxMode"), 1);
  EXPECT_EQ(doc.first("SetSourceTxMode").integer("TxMode"), 1);
  // Without the behind-the-page switch the fill keeps its own colour.
  oem->WmkInfo.bBkGrnd = 0;
  BrushSourceSet(pdev_, &brush, 0, 1);
  EXPECT_EQ(Decode().first("SetBrushSource").value("RGBColor").bytes(), (std::vector<uint8_t>{0x56, 0x34, 0x12}));
  pdev_->job.watermarkDrawing = 0;
}
}  // namespace
