// Text and fonts driven directly: the repertoire, text geometry, the font-download writers and
// the download list with its budget.
#include <gtest/gtest.h>

#include <cstring>

#include "framework/wmgeom.h"
#include "text/textfont.h"
#include "text_support.h"

namespace {

// ---- the resident double-byte repertoire ----

TEST(Repertoire, CodePage932Choices) {
  // Several rows set look-alikes against each other: the fullwidth signs 0xFFE0 to 0xFFE2 are
  // members while 0x00A2, 0x00A3 and 0x00AC are not, and likewise 0x2225 against 0x2016, 0xFF0D
  // against 0x2212 and 0xFF5E against 0x301C. Others sit on an edge, such as 0x2473 in and 0x2474
  // out, or are surrogate and private-use units, which are out.
  struct Case {
    WORD unit;
    DWORD in;
  } cases[] = {
      {0x0000, 0}, {0x001F, 0}, {0x007F, 0}, {0x0080, 0}, {0x0020, 1}, {0x005C, 1}, {0x007E, 1}, {0x00A2, 0},
      {0x00A3, 0}, {0x00A5, 0}, {0x00AC, 0}, {0x2016, 0}, {0x203E, 0}, {0x2212, 0}, {0x301C, 0}, {0xFFE0, 1},
      {0xFFE1, 1}, {0xFFE2, 1}, {0x2225, 1}, {0xFF0D, 1}, {0xFF5E, 1}, {0x3000, 1}, {0x3042, 1}, {0x30FB, 1},
      {0x4E00, 1}, {0x9FA0, 1}, {0x2160, 1}, {0x2170, 1}, {0x2473, 1}, {0x2474, 0}, {0xF929, 1}, {0xFA0E, 1},
      {0xFA2D, 1}, {0xFF61, 1}, {0xFF9F, 1}, {0xFFE5, 1}, {0xFFE6, 0}, {0xFFFF, 0}, {0xD800, 0}, {0xE000, 0},
      {0xE757, 0}, {0xF8F0, 0}, {0x00A7, 1}, {0x00F7, 1},
  };
  for (const Case& c : cases) EXPECT_EQ(ResidentRepertoireTest(c.unit), c.in) << std::hex << c.unit;
}

TEST(Repertoire, CountsPerBlockAndHalf) {
  // The blocks do not overlap and their member counts add up to 7484, the total expected below for
  // all 65536 units. Together the two checks therefore also prove that no member lies outside
  // these blocks; a change to one count needs the same change to the total.
  struct Block {
    WORD first, last;
    int members;
  } blocks[] = {
      {0x0000, 0x007F, 95}, {0x0080, 0x00FF, 8},   {0x0370, 0x03FF, 48}, {0x0400, 0x04FF, 66},
      {0x2000, 0x206F, 14}, {0x2100, 0x214F, 4},   {0x2150, 0x218F, 20}, {0x2190, 0x21FF, 6},
      {0x2200, 0x22FF, 36}, {0x2300, 0x23FF, 1},   {0x2460, 0x24FF, 20}, {0x2500, 0x257F, 32},
      {0x25A0, 0x25FF, 12}, {0x2600, 0x26FF, 7},   {0x3000, 0x303F, 23}, {0x3040, 0x309F, 87},
      {0x30A0, 0x30FF, 90}, {0x3200, 0x32FF, 8},   {0x3300, 0x33FF, 28}, {0x4E00, 0x9FFF, 6682},
      {0xF900, 0xFAFF, 34}, {0xFF00, 0xFFEF, 163},
  };
  int total = 0, low = 0;
  for (const Block& b : blocks) {
    int n = 0;
    for (DWORD u = b.first; u <= b.last; ++u) n += (int)ResidentRepertoireTest((WORD)u);
    EXPECT_EQ(n, b.members) << std::hex << b.first;
  }
  // The counter is a DWORD because a WORD would wrap from 0xFFFF to 0 and the loop would not end.
  for (DWORD u = 0; u <= 0xFFFF; ++u) {
    DWORD in = ResidentRepertoireTest((WORD)u);
    total += (int)in;
    // The low variant is compared with the full test only below 0x8000, the half it is asked about
    // here; 4999 of the 7484 members lie there.
    if (u < 0x8000) {
      low += (int)in;
      EXPECT_EQ(ResidentRepertoireTestLow((WORD)u), in);
    }
  }
  EXPECT_EQ(total, 7484);
  EXPECT_EQ(low, 4999);
}

// Every unit that code page 932 maps both ways in the listed ranges is a member, and nothing else.
TEST(Repertoire, MatchesCodePage932RoundTrips) {
  int members = 0;
  auto check = [&](const BYTE* bytes, int n) {
    WCHAR wc[2] = {};
    // Bytes that are invalid or do not become exactly one UTF-16 unit are passed over, not counted
    // as failures.
    if (MultiByteToWideChar(932, MB_ERR_INVALID_CHARS, reinterpret_cast<LPCSTR>(bytes), n, wc, 2) != 1)
      return;
    CHAR back[4] = {};
    BOOL usedDefault = FALSE;
    int m = WideCharToMultiByte(932, 0, wc, 1, back, 4, nullptr, &usedDefault);
    // Code page 932 holds some characters under more than one code. The way back picks a single
    // code, so comparing the bytes counts such a unit once, however many codes lead to it.
    if (m == n && std::memcmp(back, bytes, (size_t)n) == 0) {
      EXPECT_EQ(ResidentRepertoireTest(wc[0]), 1u) << std::hex << (int)wc[0];
      ++members;
    }
  };
  for (int b = 0x20; b <= 0xDF; ++b) {
    // Leaves 0x20 to 0x7E and the halfwidth katakana range 0xA1 to 0xDF; the bytes between include
    // the lead bytes 0x81 to 0x9F, which mean nothing alone.
    if (b > 0x7E && b < 0xA1) continue;
    BYTE one[1] = {(BYTE)b};
    check(one, 1);
  }
  struct Range {
    WORD first, last;
  } ranges[] = {{0x8140, 0x84BE}, {0x8740, 0x879C}, {0x889F, 0xEAA4}, {0xED40, 0xEEFC}, {0xFA40, 0xFC4B}};
  for (const Range& r : ranges)
    for (DWORD code = r.first; code <= r.last; ++code) {
      BYTE two[2] = {(BYTE)(code >> 8), (BYTE)code};
      // The ranges run over plain numbers, so codes whose second byte cannot be a trail byte are
      // skipped: 0x8140 is tried, 0x817F and 0x81FD are not.
      if (two[1] < 0x40 || two[1] == 0x7F || two[1] > 0xFC) continue;
      check(two, 2);
    }
  // Guards against an empty pass: if the conversions failed, check would return early each time
  // and no expectation in it would run.
  EXPECT_GT(members, 7000);
}

// ---- geometry ----

TEST(TextGeometry, AnglesOfTheEmVector) {
  // The vector points up the em in coordinates where y grows downwards, and the angle runs
  // counterclockwise in whole degrees: (0, -16000) is 0, (-16000, 0) is 90. For (-1394, -15939)
  // the arc tangent of 1394 / 15939 is just under 5 and rounds to 5. The vector (1, -16000) lies a
  // hair below zero and must give 0, not 359 or 360.
  struct Case {
    LONG x, y;
    SHORT angle;
  } cases[] = {
      {-1394, -15939, 5}, {-11314, -11314, 45}, {-12257, 10285, 130}, {15939, -1394, 275},
      {0, -16000, 0},     {1, -16000, 0},       {-16000, 1, 90},      {-16000, -1, 90},
      {-16000, 0, 90},    {16000, 0, 270},      {0, 16000, 180},      {11314, -11314, 315},
  };
  for (const Case& c : cases) EXPECT_EQ(FontAngleOfVector(c.x, c.y), c.angle) << c.x << "," << c.y;
}

TEST(TextGeometry, IntHypotRoundsUp) {
  // Exact roots stay as they are and signs do not matter, while any fraction goes up: the root of
  // 2 is 1.41 and gives 2, and 16000 by 16000 is 22627.4 and gives 22628.
  struct Case {
    LONG a, b;
    DWORD r;
  } cases[] = {{3, 4, 5}, {1, 1, 2}, {0, -7, 7}, {-9, 0, 9}, {16000, 16000, 22628}, {0, 0, 0}};
  for (const Case& c : cases) EXPECT_EQ(IntHypot(c.a, c.b), c.r) << c.a << "," << c.b;
}

TEST(TextGeometry, SineAndCosineInThousandths) {
  // The shared tenth-degree tables: the value at half a degree past the angle, never 1000.
  EXPECT_EQ(GetSin1000(0), 8);
  // Angles are in tenths of a degree and results are cut towards zero: the sine of 90.5 degrees is
  // 0.99996 and gives 999, that of 180.5 is -0.0087 and gives -8.
  EXPECT_EQ(GetSin1000(900), 999);
  EXPECT_EQ(GetSin1000(1800), -8);
  EXPECT_EQ(GetSin1000(2700), -999);
  // Angles past a full turn wrap, so 3601 reads the same entry as 1.
  EXPECT_EQ(GetSin1000(3601), GetSin1000(1));
  EXPECT_EQ(GetCos1000(0), 999);
  EXPECT_EQ(GetCos1000(1800), -999);
}

// ---- writers and list, on the core library's device context ----

class TextWriters : public TextCoreTest {
 protected:
  void SetUp() override {
    TextCoreTest::SetUp();
    ASSERT_NE(EnablePdev(), nullptr);
    // Discards what enabling the context wrote, so that each test sees only the output of its own
    // calls.
    TakeOutput();
  }
  // Consumes the output: a second call decodes only what was written after the first, so a test
  // keeps the document it needs.
  pxl::Document Decoded() { return pxl::decodeFragment(ToVector(TakeOutput())); }
  static std::vector<uint8_t> ToVector(const std::string& s) {
    return std::vector<uint8_t>(s.begin(), s.end());
  }
};

TEST_F(TextWriters, ATrueTypeGlyphOf300Bytes) {
  std::vector<BYTE> glyph(300, 0x5A);
  GlyphDescriptor d{{0x00, 0x10}, {0x04, 0x00}, 0, 0, 0x0123};
  DWORD before = pdev_->job.fontMemoryUsed;
  WriteReadChar(pdev_, "F", glyph.data(), 300, 0x41, &d, nullptr, FALSE);
  WriteEndChar(pdev_);
  std::string out = TakeOutput();
  // ReadChar's data: 4-byte length 310, then the 10-byte class-1 header and the glyph.
  const std::string head("\xFA\x36\x01\x00\x00\x01\x01\x01\x34\x00\x10\x04\x00\x01\x23", 15);
  ASSERT_NE(out.find(head), std::string::npos);
  EXPECT_EQ(out.find(head) + head.size() + 300 + 1, out.size());  // the glyph bytes, then EndChar
  pxl::Document doc = pxl::decodeFragment(ToVector(out));
  ASSERT_TRUE(doc.ok()) << doc.problemText();
  EXPECT_EQ(doc.opNames(), "BeginChar ReadChar EndChar");
  EXPECT_EQ(doc.first("ReadChar").integer("CharDataSize"), 310);
  EXPECT_EQ(doc.first("ReadChar").integer("CharCode"), 0x41);
  // The budget is charged for the wrapping as well as the data: 310 bytes of character data plus
  // 22 around them make 332.
  EXPECT_EQ(pdev_->job.fontMemoryUsed - before, 3u + 13 + 5 + 310 + 1);
}

TEST_F(TextWriters, DefaultCharactersAndComponentsTravelAsFFFF) {
  BYTE data[4] = {1, 2, 3, 4};
  // The third value marks the default character and the fourth a component. Both lose their code,
  // but only the default character also loses its glyph id: 77 is sent as 0, while 78 is kept.
  GlyphDescriptor def{{0, 0}, {0, 0}, 1, 0, 77};
  GlyphDescriptor comp{{0, 0}, {0, 0}, 0, 1, 78};
  // No WriteEndChar comes between the two writes, so the second joins the group the first opened
  // and a single BeginChar covers both.
  WriteReadChar(pdev_, "F", data, 4, 0x41, &def, nullptr, FALSE);
  WriteReadChar(pdev_, "F", data, 4, 0x42, &comp, nullptr, FALSE);
  WriteEndChar(pdev_);
  WriteEndChar(pdev_);  // no group open: nothing
  pxl::Document doc = Decoded();
  ASSERT_TRUE(doc.ok()) << doc.problemText();
  EXPECT_EQ(doc.opNames(), "BeginChar ReadChar ReadChar EndChar");
  auto reads = doc.all("ReadChar");
  EXPECT_EQ(reads[0]->integer("CharCode"), 0xFFFF);
  EXPECT_EQ(reads[1]->integer("CharCode"), 0xFFFF);
  EXPECT_EQ(reads[0]->data[8], 0);  // glyph id 0 for the default character
  EXPECT_EQ(reads[0]->data[9], 0);
  EXPECT_EQ(reads[1]->data[9], 78);
}

TEST_F(TextWriters, BitmapRowsAreWidenedToThePaddedWidth) {
  struct Case {
    WORD sourceWidth, paddedBits;
    size_t rowOut;
  } cases[] = {{33, 64, 8}, {12, 16, 2}, {8, 16, 2}, {32, 32, 4}};
  for (const Case& c : cases) {
    WORD srcRow = (WORD)((c.sourceWidth + 7) / 8);
    std::vector<BYTE> rows(srcRow * 3u, 0xFF);
    BitmapCharDescriptor b{-1, 10, c.paddedBits, 3, c.sourceWidth};
    // The length passed is that of the widened rows, not of the source: at 33 pixels a source row
    // has 5 bytes and a sent row 8, so 24 bytes are announced while only 15 are supplied. The
    // writer has to step through the source by its own row size and fill the last 3 bytes of each
    // row with zero.
    DWORD length = (DWORD)c.rowOut * 3;
    WriteReadChar(pdev_, "B", rows.data(), length, 0x61, nullptr, &b, TRUE);
    WriteEndChar(pdev_);
    pxl::Document doc = Decoded();
    ASSERT_TRUE(doc.ok()) << doc.problemText();
    const pxl::Operator& read = doc.first("ReadChar");
    EXPECT_EQ(read.dataTag, 0xFB);  // one-byte length below 256
    ASSERT_EQ(read.data.size(), 10 + length);
    // The ten header bytes carry the offsets -1 and 10 as big-endian words, then the padded width
    // rather than the source width, then the 3 rows.
    EXPECT_EQ(std::vector<uint8_t>(read.data.begin(), read.data.begin() + 10),
              (std::vector<uint8_t>{0, 0, 0xFF, 0xFF, 0, 10, 0, (uint8_t)c.paddedBits, 0, 3}));
    for (size_t r = 0; r < 3; ++r)
      for (size_t k = 0; k < c.rowOut; ++k)
        EXPECT_EQ(read.data[10 + r * c.rowOut + k], k < srcRow ? 0xFF : 0) << c.sourceWidth << " row " << r;
  }
}

TEST_F(TextWriters, CharacterAttributesAreSentOnChange) {
  // Starts from a known cache. Of the six calls below only three reach the output: the repeated
  // scale, the repeated angle and the zero bold value match what is cached.
  ResetCharAttributeCache(pdev_, false);
  SetCharScaleCached(pdev_, 1.0f, 1.0f);
  SetCharScaleCached(pdev_, 1.0f, 1.0f);
  SetCharAngleCached(pdev_, 0);  // the scale made the angle unknown
  SetCharAngleCached(pdev_, 0);
  SetCharBoldValueCached(pdev_, 0.0f);  // equal to the reset cache
  SetCharShearCached(pdev_, 0.31623f, 0.0f);
  pxl::Document doc = Decoded();
  ASSERT_TRUE(doc.ok()) << doc.problemText();
  EXPECT_EQ(doc.opNames(), "SetCharScale SetCharAngle SetCharShear");
  EXPECT_FLOAT_EQ((float)doc.first("SetCharShear").value("CharShear").real(0), 0.31623f);
}

TEST_F(TextWriters, TextSpacingOnlyWhenNonZeroAndLonger) {
  WORD codes[3] = {0x41, 0x42, 0x43};
  SHORT xs[3] = {20, 22, 0}, ys[3] = {0, 0, 0};
  // All Y distances are zero, so that array is left out whole, while X is sent complete with its
  // closing zero. The second call has one character and drops its X distance of 20, as nothing
  // follows it.
  WriteText(pdev_, 0, TRUE, FALSE, FALSE, codes, xs, ys, 3);
  WriteText(pdev_, 0, TRUE, FALSE, FALSE, codes, xs, ys, 1);
  pxl::Document doc = Decoded();
  ASSERT_TRUE(doc.ok()) << doc.problemText();
  auto texts = doc.all("Text");
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0]->ints("TextData"), (std::vector<int64_t>{0x41, 0x42, 0x43}));
  EXPECT_EQ(texts[0]->ints("XSpacingData"), (std::vector<int64_t>{20, 22, 0}));
  EXPECT_FALSE(texts[0]->has("YSpacingData"));
  EXPECT_FALSE(texts[1]->has("XSpacingData"));
}

TEST(TextInk, BlankRunsHaveNoInk) {
  WORD wideBlank[3] = {32, 13, 0x8140};
  BYTE narrowBlank[3] = {9, 32, 13};
  // One character with ink among blanks is enough to make the whole run count as having ink.
  BYTE narrowInk[2] = {32, 'x'};
  EXPECT_EQ(TextHasInk(0, TRUE, FALSE, TRUE, wideBlank, 3), 0);
  EXPECT_EQ(TextHasInk(0, TRUE, FALSE, FALSE, wideBlank, 3), 1);  // 0x8140 is blank only in DBCS text
  EXPECT_EQ(TextHasInk(0, FALSE, FALSE, FALSE, narrowBlank, 3), 0);
  EXPECT_EQ(TextHasInk(0, FALSE, FALSE, FALSE, narrowInk, 2), 1);
  EXPECT_EQ(TextHasInk(0, FALSE, TRUE, FALSE, narrowBlank, 3), 1);  // glyph indices are not tested
}

TEST_F(TextWriters, SpacingIsThePositionDifferenceWithoutTheWidthAccelerators) {
  GLYPHPOS gp[3] = {};
  gp[0].ptl = {100, 200};
  gp[1].ptl = {130, 195};
  gp[2].ptl = {175, 180};
  STROBJ so{};
  so.cGlyphs = 3;
  so.pgp = gp;
  so.flAccel = SO_ZERO_BEARINGS;  // not all three width flags
  FONTOBJ fo{};
  SHORT* spacing = BuildGlyphSpacing(pdev_, &fo, &so, 30);
  ASSERT_NE(spacing, nullptr);
  // The X distances of all glyphs come first, then the Y distances, with zero for the last glyph
  // in each half: 130 - 100 = 30 and 175 - 130 = 45, then 195 - 200 = -5 and 180 - 195 = -15. The
  // caller frees the array with GlobalFreeMem.
  EXPECT_EQ(std::vector<SHORT>(spacing, spacing + 6), (std::vector<SHORT>{30, 45, 0, -5, -15, 0}));
  GlobalFreeMem(spacing);
  so.cGlyphs = 1;
  spacing = BuildGlyphSpacing(pdev_, &fo, &so, 0);
  ASSERT_NE(spacing, nullptr);
  EXPECT_EQ(std::vector<SHORT>(spacing, spacing + 2), (std::vector<SHORT>{0, 0}));
  GlobalFreeMem(spacing);
}

// ---- the download list ----

TEST_F(TextWriters, TheListGrowsFromTwentyAndReusesTheOldestSlotAfterTwoHundred) {
  TextJobState* ts = GetTextState(pdev_);
  DownloadedFont* list = ts->list;  // the state is packed: read its fields by value
  ASSERT_NE(list, nullptr);
  EXPECT_EQ((int)ts->capacity, 20);
  CHAR name[64];
  for (DWORD k = 1; k <= 200; ++k) {
    FormatDownloadFontName(pdev_, k, 0, 0, "Face", name);
    EXPECT_FALSE(FindOrAddDownloadedFont(pdev_, name, 64, k, 0, 0, FALSE));
    // The twenty-first font no longer fits the first twenty slots, and the list grows by just one.
    if (k == 21) {
      EXPECT_EQ(ts->capacity, 21);
    }
  }
  EXPECT_EQ(ts->count, 200);
  EXPECT_EQ(ts->ring, 0);
  TakeOutput();
  FormatDownloadFontName(pdev_, 201, 0, 0, "Face", name);
  EXPECT_FALSE(FindOrAddDownloadedFont(pdev_, name, 64, 201, 0, 0, FALSE));
  pxl::Document doc = Decoded();
  ASSERT_EQ(doc.count("RemoveFont"), 1u);
  // At 200 records the next font takes over the slot at ring, here 0 with key 1. The printer is
  // told to remove the old font, count stays at 200 and ring moves on to 1.
  EXPECT_EQ(doc.first("RemoveFont").text("FontName"), "BP00000001Face");
  EXPECT_EQ(ts->currentRecord, 0);
  EXPECT_STREQ(ts->list[0].name, "BP00000201Face");
  EXPECT_EQ(ts->count, 200);
  EXPECT_EQ(ts->ring, 1);
  // Listed fonts are found again and made current.
  FormatDownloadFontName(pdev_, 150, 0, 0, "Face", name);
  EXPECT_TRUE(FindOrAddDownloadedFont(pdev_, name, 64, 150, 0, 0, FALSE));
  // Keys 1 to 200 were added in order and only slot 0 was replaced, so key 150 still sits at index
  // 149.
  EXPECT_EQ(ts->currentRecord, 149);
}

TEST_F(TextWriters, SentCharactersAreBitsOfTheCurrentSubFont) {
  CHAR name[64];
  FormatDownloadFontName(pdev_, 7, 0, 0, "Face", name);
  EXPECT_FALSE(TestAndMarkGlyph(pdev_, nullptr, name, 0x41, FALSE));  // no font yet
  FindOrAddDownloadedFont(pdev_, name, 64, 7, 0, 0, FALSE);
  // TRUE as the last argument only asks: the next call still finds the character unsent. FALSE
  // marks it as well, which the third call then sees.
  EXPECT_FALSE(TestAndMarkGlyph(pdev_, nullptr, name, 0x41, TRUE));
  EXPECT_FALSE(TestAndMarkGlyph(pdev_, nullptr, name, 0x41, FALSE));
  EXPECT_TRUE(TestAndMarkGlyph(pdev_, nullptr, name, 0x41, TRUE));
  TextJobState* ts = GetTextState(pdev_);
  // Bits are counted from the top of each DWORD: 0x41 = 65 is word 65 / 32 = 2, position 1, hence
  // bit 30. The last code, 0xFFFF, falls on bit 0 of word 2047.
  EXPECT_EQ(ts->list[0].subs[0]->sent[2], 1u << 30);
  EXPECT_FALSE(TestAndMarkGlyph(pdev_, nullptr, name, 0xFFFF, FALSE));
  EXPECT_EQ(ts->list[0].subs[0]->sent[2047], 1u);
}

TEST_F(TextWriters, NamesAreCutAndNeverShared) {
  CHAR name[64];
  std::string longFamily(80, 'L');
  FormatDownloadFontName(pdev_, 12, 0, 0, longFamily.c_str(), name);
  EXPECT_EQ(std::strlen(name), 63u);
  EXPECT_EQ(std::string(name, 10), "BP00000012");
  // Same key and family, another style: a record of its own under a name of its own.
  FormatDownloadFontName(pdev_, 5, 0, 0, "Arial", name);
  EXPECT_FALSE(FindOrAddDownloadedFont(pdev_, name, 64, 5, 0, 0, FALSE));
  EXPECT_FALSE(FindOrAddDownloadedFont(pdev_, name, 64, 5, 1, 0, FALSE));
  EXPECT_FALSE(FindOrAddDownloadedFont(pdev_, longFamily.c_str(), 64, 5, 0, 0, FALSE));
  EXPECT_FALSE(FindOrAddDownloadedFont(pdev_, longFamily.c_str(), 64, 5, 0, 1, FALSE));
  TextJobState* ts = GetTextState(pdev_);
  ASSERT_EQ(ts->count, 4);
  EXPECT_STREQ(ts->list[0].name, "BP00000005Arial");
  EXPECT_STREQ(ts->list[1].name, "BP00000005Arial~1");
  // The name that tells this record from the one before must still fit 64 bytes with its
  // terminator, so it differs within the 63 characters instead of growing past them.
  EXPECT_EQ(std::strlen(ts->list[3].name), 63u);
  EXPECT_STRNE(ts->list[2].name, ts->list[3].name);
  // Each is found again by its own identity.
  EXPECT_TRUE(FindOrAddDownloadedFont(pdev_, name, 64, 5, 1, 0, FALSE));
  EXPECT_EQ(ts->currentRecord, 1);
  EXPECT_TRUE(FindOrAddDownloadedFont(pdev_, longFamily.c_str(), 64, 5, 0, 1, FALSE));
  EXPECT_EQ(ts->currentRecord, 3);
}

TEST_F(TextWriters, RemovingAllSendsOneRemoveFontPerSubFontAndResetsTheTextState) {
  TextJobState* ts = GetTextState(pdev_);
  CHAR name[64];
  FormatDownloadFontName(pdev_, 9, 0, 0, "Bits", name);
  // Bitmap fonts of three realizations under one name: three sub-fonts of one record.
  EXPECT_FALSE(FindOrAddDownloadedFont(pdev_, name, 64, 9, 0, 0, TRUE));
  EXPECT_FALSE(FindOrAddDownloadedFont(pdev_, name, 64, 10, 0, 0, TRUE));
  EXPECT_FALSE(FindOrAddDownloadedFont(pdev_, name, 64, 11, 0, 0, TRUE));
  // Key 10 was the second realization added, so it is found as sub-font 1 of the same record.
  EXPECT_TRUE(FindOrAddDownloadedFont(pdev_, name, 64, 10, 0, 0, TRUE));
  EXPECT_EQ(ts->count, 1);
  EXPECT_EQ(ts->list[0].subCount, 3);
  EXPECT_EQ(ts->currentSubFont, 1);
  // Planted values that the removal has to clear; otherwise the state would still name a current
  // font that the printer no longer holds.
  ts->currentFontKey = 44;
  std::strcpy(ts->currentFontName, "X");
  TakeOutput();
  RemoveAllDownloadedFonts(pdev_);
  pxl::Document doc = Decoded();
  EXPECT_EQ(doc.count("RemoveFont"), 3u);
  for (const pxl::Operator* op : doc.all("RemoveFont")) EXPECT_EQ(op->text("FontName"), "BP00000009Bits");
  EXPECT_EQ(ts->count, 0);
  EXPECT_EQ(ts->currentRecord, NO_INDEX);
  EXPECT_EQ(ts->currentFontKey, 0u);
  EXPECT_EQ(ts->currentFontName[0], 0);
  // The records are gone but the list's memory stays allocated.
  EXPECT_NE(static_cast<void*>(ts->list), nullptr);
}

}  // namespace
