// Text jobs through the engine host: the decoded operators, font names, character codes and glyph
// data of downloaded TrueType fonts, of resident fonts and of double-byte text.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "common/render_job.h"
#include "frame/jobsettings.h"
#include "pclxl/pxltext.h"
#include "text_support.h"

namespace {

class TextJobs : public zplat::test::HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    fontModule_ = LoadLibraryW(rendertest::DriverBinPath(u"ZEDQ_FNT.DLL").c_str());
    g_hRndModule = reinterpret_cast<HINSTANCE>(fontModule_);
    ASSERT_TRUE(AttachModelData());
    ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(u"QN450-3"), &printer_, nullptr));
  }
  void TearDown() override {
    if (printer_) ClosePrinter(printer_);
    DetachModelData();
    g_hRndModule = nullptr;
    if (fontModule_) FreeLibrary(fontModule_);
    HostTest::TearDown();
  }
  TextJob Play(const std::string& pages, const std::function<void(OEMDEV*)>& edit = {}) {
    std::vector<BYTE> dm;
    if (edit) dm = JobDevMode(printer_, edit);
    TextJob job = PlayTextJob("document \"Text\"\n" + pages, dm);
    EXPECT_TRUE(job.result.ok);
    for (const std::string& e : job.result.errors) ADD_FAILURE() << e;
    EXPECT_TRUE(job.doc.ok()) << job.doc.problemText();
    return job;
  }
  HANDLE printer_ = nullptr;
  HMODULE fontModule_ = nullptr;
};

// The printer's default settings substitute resident fonts for the common faces; the download
// tests switch that off to see the faces themselves go out.
void NoSubstitution(OEMDEV* oem) {
  oem->nTTFont = 1;
}

// The operator names between the first SetBrushSource of text and the Text, for one page.
std::vector<std::string> Names(const pxl::Document& doc) {
  std::vector<std::string> out;
  for (const pxl::Operator* op : doc.ops()) out.push_back(op->name);
  return out;
}

int Be16At(const std::vector<uint8_t>& d, size_t at) {
  return d[at] << 8 | d[at + 1];
}

TEST_F(TextJobs, ATrueTypeFaceIsDownloadedOnceWithEachCharacterOnce) {
  TextJob job = Play(
      "page\n text 100 200 \"Hello\"\n text 100 300 \"Hello world\"\nend\n"
      "page\n text 100 200 \"Hello wide\"\nend\n",
      NoSubstitution);
  std::vector<FontHeader> headers = FontHeaders(job.doc);
  ASSERT_EQ(headers.size(), 1u);
  const FontHeader& h = headers[0];
  EXPECT_EQ(h.name.substr(0, 2), "BP");
  EXPECT_EQ(h.name.substr(10), "Arial");
  EXPECT_EQ(std::vector<uint8_t>(h.data.begin(), h.data.begin() + 8),
            (std::vector<uint8_t>{0, 0, 0, 0, 1, 0, 4, 0}));
  auto segments = HeaderSegments(h.data);
  ASSERT_EQ(segments.size(), 3u);
  EXPECT_EQ(segments[0].first, "GT");
  EXPECT_EQ(segments[1].first, "GC");
  EXPECT_EQ(segments[2].first, "\xFF\xFF");
  // The GT directory lists the six tables in order; "gdir" is absent from the font.
  const std::vector<uint8_t>& gt = segments[0].second;
  const char* tags[6] = {"cvt ", "fpgm", "gdir", "head", "maxp", "prep"};
  uint32_t expectOffset = 108;
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(std::string(gt.begin() + 12 + 16 * i, gt.begin() + 16 + 16 * i), tags[i]);
    uint32_t offset = (uint32_t)(Be16At(gt, 20 + 16 * i) << 16 | Be16At(gt, 22 + 16 * i));
    uint32_t length = (uint32_t)(Be16At(gt, 24 + 16 * i) << 16 | Be16At(gt, 26 + 16 * i));
    if (i == 2) {
      EXPECT_EQ(offset, 0u);
      EXPECT_EQ(length, 0u);
      continue;
    }
    EXPECT_EQ(offset, expectOffset) << tags[i];
    expectOffset += (length + 3) & ~3u;
  }
  EXPECT_EQ(gt.size(), expectOffset);
  // Characters: the default character first, then every code once, over both pages.
  std::vector<DownloadedChar> chars = DownloadedChars(job.doc);
  std::vector<int64_t> codes;
  for (const DownloadedChar& c : chars) {
    EXPECT_EQ(c.font, h.name);
    codes.push_back(c.code);
    ASSERT_GE(c.data.size(), 10u);
    EXPECT_EQ(c.data[0], 1);
    EXPECT_EQ(c.data[1], 1);
    EXPECT_EQ((size_t)Be16At(c.data, 2), c.data.size() - 2);
  }
  EXPECT_EQ(codes, (std::vector<int64_t>{0xFFFF, 'H', 'e', 'l', 'o', ' ', 'w', 'r', 'd', 'i'}));
  EXPECT_EQ(Be16At(chars[0].data, 8), 0);  // the default character is glyph 0
  // Text: 16-bit codes at the glyph positions, with the advances as spacing.
  auto texts = job.doc.all("Text");
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_EQ(texts[0]->text("TextData"), "Hello");
  EXPECT_EQ(texts[0]->value("TextData").elem, pxl::Elem::UInt16);
  std::vector<int64_t> xs = texts[0]->ints("XSpacingData");
  ASSERT_EQ(xs.size(), 5u);
  EXPECT_EQ(xs[4], 0);
  EXPECT_EQ(xs[2], xs[3]);  // "l" twice
  EXPECT_FALSE(texts[0]->has("YSpacingData"));
  auto cursors = job.doc.all("SetCursor");
  ASSERT_EQ(cursors.size(), 3u);
  EXPECT_EQ(cursors[0]->ints("Point"), (std::vector<int64_t>{100, 200}));
  // One SetFont per page: 12 points at 600 dpi are 100 pixels; downloaded fonts have no symbol set.
  auto fonts = job.doc.all("SetFont");
  ASSERT_EQ(fonts.size(), 2u);
  EXPECT_EQ(fonts[0]->text("FontName"), h.name);
  EXPECT_EQ(fonts[0]->integer("CharSize"), 100);
  EXPECT_EQ(fonts[0]->integer("SymbolSet"), 0);
}

TEST_F(TextJobs, TheFirstRunFollowsTheOperatorOrder) {
  TextJob job = Play("page\n font \"Times New Roman\" size=10\n text 50 80 \"Ab\"\nend\n", NoSubstitution);
  std::vector<std::string> names = Names(job.doc);
  auto at = [&](const char* n) { return std::find(names.begin(), names.end(), n) - names.begin(); };
  std::vector<const char*> order = {
      "SetBrushSource",  "SetROP",        "SetPenSource", "SetFillMode", "NewPath",
      "BeginFontHeader", "EndFontHeader", "BeginChar",    "EndChar",     "SetCharScale",
      "SetCharAngle",    "SetFont",       "SetCursor",    "Text"};
  for (size_t i = 1; i < order.size(); ++i) EXPECT_LT(at(order[i - 1]), at(order[i])) << order[i];
  EXPECT_EQ(job.doc.first("SetROP").integer("ROP3"), 252);
}

TEST_F(TextJobs, ResidentFontsReplaceSubstitutedFaces) {
  TextJob job = Play(
      "page\n font \"Arial\" size=12\n text 100 200 \"Caf\xC3\xA9\"\n"
      " font \"Arial\" size=12 bold\n text 100 300 \"Bold\"\n"
      " font \"Courier New\" size=10\n text 100 400 \"Mono\"\nend\n",
      SetFontSubstitutes);
  EXPECT_EQ(job.doc.count("BeginFontHeader"), 0u);
  auto fonts = job.doc.all("SetFont");
  ASSERT_EQ(fonts.size(), 3u);
  // The substitution table's families: Arial is family 5 (fonts 17 to 20), Courier family 11.
  struct Expect {
    int id;
    int64_t symbolSet;
  } expect[3] = {{17, 629}, {18, 629}, {41, 629}};
  HMODULE fnt = LoadLibraryExW(rendertest::DriverBinPath(u"ZEDQ_FNT.DLL").c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  for (int i = 0; i < 3; ++i) {
    ULONG size = 0;
    const BYTE* res = static_cast<const BYTE*>(EngFindResource(fnt, expect[i].id, 259, &size));
    ASSERT_NE(res, nullptr);
    DWORD nameAt;
    std::memcpy(&nameAt, res + 12, 4);
    EXPECT_EQ(fonts[i]->text("FontName"), std::string(reinterpret_cast<const char*>(res + nameAt + 6), 16));
    EXPECT_EQ(fonts[i]->integer("SymbolSet"), expect[i].symbolSet);
  }
  FreeLibrary(fnt);
  // The names the printer's resident fonts go by; a bold face names the printer's bold font.
  EXPECT_EQ(fonts[0]->text("FontName"), "Arial           ");
  EXPECT_EQ(fonts[1]->text("FontName"), "Arial         Bd");
  EXPECT_EQ(fonts[2]->text("FontName"), "Courier         ");
  EXPECT_EQ(fonts[0]->integer("CharSize"), 100);
  auto texts = job.doc.all("Text");
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_EQ(texts[0]->value("TextData").elem, pxl::Elem::UByte);
  EXPECT_EQ(texts[0]->value("TextData").bytes(), (std::vector<uint8_t>{'C', 'a', 'f', 0xE9}));
  EXPECT_EQ(texts[2]->text("TextData"), "Mono");
}

// A job without a device mode of its own prints with the printer's default settings, whose font
// substitution table comes from the model: Arial and Courier New become resident fonts.
TEST_F(TextJobs, TheDefaultSettingsSubstituteResidentFonts) {
  TextJob job = Play(
      "page\n font \"Arial\" size=12\n text 100 200 \"Default\"\n"
      " font \"Courier New\" size=10\n text 100 400 \"Mono\"\nend\n");
  EXPECT_EQ(job.doc.count("BeginFontHeader"), 0u);
  auto fonts = job.doc.all("SetFont");
  ASSERT_EQ(fonts.size(), 2u);
  const int ids[2] = {17, 41};  // Arial regular (family 5), Courier regular (family 11)
  HMODULE fnt = LoadLibraryExW(rendertest::DriverBinPath(u"ZEDQ_FNT.DLL").c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  for (int i = 0; i < 2; ++i) {
    ULONG size = 0;
    const BYTE* res = static_cast<const BYTE*>(EngFindResource(fnt, ids[i], 259, &size));
    ASSERT_NE(res, nullptr);
    DWORD nameAt;
    std::memcpy(&nameAt, res + 12, 4);
    EXPECT_EQ(fonts[i]->text("FontName"), std::string(reinterpret_cast<const char*>(res + nameAt + 6), 16));
  }
  FreeLibrary(fnt);
  auto texts = job.doc.all("Text");
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0]->text("TextData"), "Default");
}

TEST_F(TextJobs, JapaneseTextUsesTheResidentDoubleByteFonts) {
  const std::string gothic = "\xEF\xBC\xAD\xEF\xBC\xB3 \xE3\x82\xB4\xE3\x82\xB7\xE3\x83\x83\xE3\x82\xAF";
  TextJob job = Play("page\n font \"" + gothic +
                         "\" size=12\n"
                         " text 100 200 \"\xE3\x81\x82\xE3\x81\x84"
                         "A\"\n"                                   // あいA: 16-bit Shift-JIS codes
                         " text 100 300 \"AB\xEF\xBD\xB1\"\n"      // ABｱ: one byte each
                         " text 100 400 \"\xE2\x91\xB4\"\nend\n",  // ⑴: not resident, downloaded
                     SetFontSubstitutes);
  auto texts = job.doc.all("Text");
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_EQ(texts[0]->value("TextData").elem, pxl::Elem::UInt16);
  EXPECT_EQ(texts[0]->ints("TextData"), (std::vector<int64_t>{0x82A0, 0x82A2, 0x41}));
  EXPECT_EQ(texts[1]->value("TextData").elem, pxl::Elem::UByte);
  EXPECT_EQ(texts[1]->value("TextData").bytes(), (std::vector<uint8_t>{0x41, 0x42, 0xB1}));
  EXPECT_EQ(texts[2]->ints("TextData"), (std::vector<int64_t>{0x2474}));
  auto fonts = job.doc.all("SetFont");
  ASSERT_EQ(fonts.size(), 2u);
  EXPECT_EQ(fonts[0]->integer("SymbolSet"), 619);
  EXPECT_EQ(fonts[0]->text("FontName").size(), 16u);
  EXPECT_EQ(fonts[1]->text("FontName").substr(0, 2), "BP");
  ASSERT_EQ(FontHeaders(job.doc).size(), 1u);
  std::vector<DownloadedChar> chars = DownloadedChars(job.doc);
  ASSERT_EQ(chars.size(), 2u);
  EXPECT_EQ(chars[1].code, 0x2474);
  EXPECT_GT(chars[1].data.size(), 10u);
}

TEST_F(TextJobs, AnglesAndAttributes) {
  struct Case {
    const char* font;
    int64_t angle;
    bool ySpacing;
  } cases[] = {{"font \"Arial\" size=12", 0, false},
               {"font \"Arial\" size=12 angle=90", 90, true},
               {"font \"Arial\" size=12 angle=180", 180, false},
               {"font \"Arial\" size=12 angle=270", 270, true},
               {"font \"Arial\" size=12 angle=30", 30, true}};
  for (const Case& c : cases) {
    TextJob job = Play(std::string("page\n ") + c.font + "\n text 1000 1000 \"Turn\"\nend\n");
    EXPECT_EQ(job.doc.all("SetCharAngle").back()->integer("CharAngle"), c.angle) << c.font;
    const pxl::Operator& text = job.doc.first("Text");
    EXPECT_EQ(text.has("YSpacingData"), c.ySpacing) << c.font;
    EXPECT_EQ(job.doc.first("SetFont").integer("CharSize"), 100) << c.font;
  }
  // A resident family without bold and italic faces: the printer simulates both, at angle 0.
  const std::string gothic = "\xEF\xBC\xAD\xEF\xBC\xB3 \xE3\x82\xB4\xE3\x82\xB7\xE3\x83\x83\xE3\x82\xAF";
  TextJob job =
      Play("page\n font \"" + gothic + "\" size=12 bold italic angle=90\n text 300 300 \"AB\"\nend\n",
           SetFontSubstitutes);
  // The angle in effect when the bold value and the shear are set is 0; the text's own follows.
  int64_t angle = 0, boldAngle = -1, shearAngle = -1;
  for (const pxl::Operator* op : job.doc.ops()) {
    if (op->name == "SetCharAngle") angle = op->integer("CharAngle");
    if (op->name == "SetCharBoldValue") boldAngle = angle;
    if (op->name == "SetCharShear") shearAngle = angle;
  }
  EXPECT_EQ(boldAngle, 0);
  EXPECT_EQ(shearAngle, 0);
  EXPECT_EQ(angle, 90);
  EXPECT_FLOAT_EQ((float)job.doc.first("SetCharBoldValue").real("CharBoldValue"), 0.015f);
  EXPECT_FLOAT_EQ((float)job.doc.first("SetCharShear").value("CharShear").real(0), 0.31623f);
  EXPECT_EQ(job.doc.first("SetFont").integer("SymbolSet"), 619);
}

TEST_F(TextJobs, TextUnderAClipAndOnAnOpaqueBackground) {
  TextJob job = Play(
      "page\n clip rect 100 100 200 50\n font \"Arial\" size=24\n text 80 140 \"Clipped\" opaque\nend\n");
  std::vector<std::string> names = Names(job.doc);
  auto clip = std::find(names.begin(), names.end(), "SetClipRectangle");
  auto rect = std::find(names.begin(), names.end(), "Rectangle");
  auto text = std::find(names.begin(), names.end(), "Text");
  ASSERT_NE(text, names.end());
  EXPECT_LT(clip, rect);
  EXPECT_LT(rect, text);
  auto clips = job.doc.all("SetClipRectangle");
  EXPECT_EQ(clips.back()->ints("BoundingBox"), (std::vector<int64_t>{100, 100, 300, 150}));
  EXPECT_EQ(job.doc.first("Text").text("TextData"), "Clipped");
}

TEST_F(TextJobs, BitmapDownloadSendsEngineGlyphs) {
  TextJob job = Play("page\n font \"Arial\" size=12 angle=45\n text 500 500 \"ab\"\nend\n",
                     [](OEMDEV* o) {
                       o->nFontDownLoad = 2;
                       o->nTTFont = 1;
                     });
  std::vector<FontHeader> headers = FontHeaders(job.doc);
  ASSERT_EQ(headers.size(), 1u);
  EXPECT_EQ(headers[0].data[4], 0xFE);
  auto segments = HeaderSegments(headers[0].data);
  ASSERT_EQ(segments.size(), 2u);
  EXPECT_EQ(segments[0].first, "BR");
  EXPECT_EQ(segments[0].second, (std::vector<uint8_t>{0x02, 0x58, 0x02, 0x58}));
  std::vector<DownloadedChar> chars = DownloadedChars(job.doc);
  ASSERT_EQ(chars.size(), 2u);  // no default character for bitmap fonts
  for (const DownloadedChar& c : chars) {
    EXPECT_EQ(c.data[0], 0);
    EXPECT_EQ(c.data[1], 0);
    int rowBits = Be16At(c.data, 6), height = Be16At(c.data, 8);
    EXPECT_EQ(rowBits % 32, 0);
    EXPECT_EQ(c.data.size(), 10u + (size_t)rowBits / 8 * height);
  }
  // The engine drew the glyphs turned; the printer must not turn them again.
  for (const pxl::Operator* op : job.doc.all("SetCharAngle")) EXPECT_EQ(op->integer("CharAngle"), 0);
  EXPECT_EQ(job.doc.first("Text").ints("TextData"), (std::vector<int64_t>{'a', 'b'}));
}

TEST_F(TextJobs, GlyphIndexTextIsAFontOfItsOwnUnderAnotherName) {
  TextJob job = Play("page\n text 100 100 \"Ab\" glyphindex\n text 100 200 \"Ab\"\nend\n", NoSubstitution);
  std::vector<FontHeader> headers = FontHeaders(job.doc);
  ASSERT_EQ(headers.size(), 2u);
  EXPECT_NE(headers[0].name, headers[1].name);
  auto texts = job.doc.all("Text");
  ASSERT_EQ(texts.size(), 2u);
  std::vector<int64_t> indices = texts[0]->ints("TextData");
  EXPECT_NE(indices, (std::vector<int64_t>{'A', 'b'}));
  EXPECT_EQ(texts[1]->ints("TextData"), (std::vector<int64_t>{'A', 'b'}));
  // The glyph-index font's characters carry the index as code and as glyph id; the text font's
  // characters the same glyphs under their character codes.
  std::map<int64_t, int> glyphOf;
  for (const DownloadedChar& c : DownloadedChars(job.doc)) {
    if (c.code == 0xFFFF) continue;
    if (c.font == headers[0].name) {
      EXPECT_EQ(Be16At(c.data, 8), c.code);
      glyphOf[c.code] = Be16At(c.data, 8);
    } else {
      glyphOf[c.code] = Be16At(c.data, 8);
    }
  }
  EXPECT_EQ(glyphOf['A'], indices[0]);
  EXPECT_EQ(glyphOf['b'], indices[1]);
  auto fonts = job.doc.all("SetFont");
  ASSERT_EQ(fonts.size(), 2u);
  EXPECT_EQ(fonts[0]->text("FontName"), headers[0].name);
  EXPECT_EQ(fonts[1]->text("FontName"), headers[1].name);
}

TEST_F(TextJobs, AReplacedDeviceContextKeepsTheFontsOfTheSession) {
  TextJob job = Play(
      "page\n text 100 100 \"First\"\nend\n"
      "page\n devmode orientation=landscape\n text 100 100 \"Second\"\nend\n",
      NoSubstitution);
  // Every font defined in the session is removed once at its end, also the first context's.
  std::multiset<std::string> defined, removed;
  for (const pxl::Operator* op : job.doc.ops()) {
    if (op->name == "BeginFontHeader") defined.insert(op->text("FontName"));
    if (op->name == "RemoveFont") removed.insert(op->text("FontName"));
  }
  EXPECT_EQ(defined.size(), 2u);
  EXPECT_EQ(std::set<std::string>(defined.begin(), defined.end()).size(), defined.size());
  EXPECT_EQ(removed, defined);
}

TEST_F(TextJobs, TheFontMemoryBudgetDropsTheFontsAndStillPrintsEveryGlyph) {
  // The smaller machine of the model has 64 KB of font memory.
  std::vector<BYTE> obj = JobDevMode(printer_, NoSubstitution);
  ASSERT_FALSE(obj.empty());
  reinterpret_cast<DEVOPTION*>(obj.data() + 7904 + 132)->anOptionValue[0] = 1;
  HANDLE admin = nullptr;
  PRINTER_DEFAULTSW rights{nullptr, nullptr, PRINTER_ALL_ACCESS};
  ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(u"QN450-3"), &admin, &rights));
  EXPECT_TRUE(WritePrivateDevMode(obj.data(), admin));
  PRINTER_INFO_8W info{reinterpret_cast<DEVMODEW*>(obj.data())};
  EXPECT_TRUE(SetPrinterW(admin, 8, reinterpret_cast<LPBYTE>(&info), 0));
  ClosePrinter(admin);
  std::string page = "page\n";
  for (int size = 8; size < 32; ++size)
    page += " font \"Arial\" size=" + std::to_string(size) + "\n text 100 " + std::to_string(100 * size) +
            " \"The quick brown fox jumps\"\n";
  TextJob job = Play(page + "end\n");
  // Walk the stream: the fonts on the printer, the bytes they took, and each Text's characters.
  std::map<std::string, std::set<int64_t>> onPrinter;
  std::string current, charFont;
  size_t bytes = 0, maxBytes = 0, removals = 0, texts = 0;
  for (const pxl::Operator* op : job.doc.ops()) {
    if (op->name == "RemoveFont") {
      ASSERT_EQ(onPrinter.erase(op->text("FontName")), 1u) << "removed a font that is not there";
      ++removals;
      if (onPrinter.empty()) bytes = 0;
    } else if (op->name == "BeginFontHeader") {
      ASSERT_EQ(onPrinter.count(op->text("FontName")), 0u) << "a name defined twice";
      onPrinter[op->text("FontName")];
      bytes += 8;
    } else if (op->name == "ReadFontHeader") {
      bytes += op->data.size();
    } else if (op->name == "BeginChar") {
      charFont = op->text("FontName");
    } else if (op->name == "ReadChar") {
      ASSERT_EQ(onPrinter.count(charFont), 1u);
      onPrinter[charFont].insert(op->integer("CharCode"));
      bytes += 3 + 13 + 5 + op->data.size() + 1;
    } else if (op->name == "SetFont") {
      current = op->text("FontName");
    } else if (op->name == "Text") {
      ++texts;
      ASSERT_EQ(onPrinter.count(current), 1u) << current;
      for (int64_t code : op->ints("TextData")) EXPECT_EQ(onPrinter[current].count(code), 1u) << current;
    }
    maxBytes = std::max(maxBytes, bytes);
  }
  EXPECT_EQ(texts, 24u);
  EXPECT_GE(removals, 2u);
  EXPECT_LE(maxBytes, 65536u);
}

}  // namespace

namespace {
// DrvTextOut of ZEDQ_RND.DLL seen through a wrapper: it counts the runs the driver answers FALSE
// for (a printer's graphics engine does not draw those again: their text would be missing), and
// can hide the download list, as when it could not be allocated, or hand the run a complex clip
// whose outline cannot be had.
struct TextOutWatch {
  static inline PFN_DrvTextOut real = nullptr;
  static inline int refused = 0;
  static inline bool hideList = false;
  static inline bool unsendableClip = false;
  static inline RECTL clipBounds{};

  static BOOL APIENTRY TextOut(SURFOBJ* pso, STROBJ* pstro, FONTOBJ* pfo, CLIPOBJ* pco, RECTL* extra,
                               RECTL* opaque, BRUSHOBJ* fore, BRUSHOBJ* back, POINTL* org, MIX mix) {
    TextJobState* ts = hideList && pso ? GetTextState(reinterpret_cast<RenderPdev*>(pso->dhpdev)) : nullptr;
    DownloadedFont* list = ts ? ts->list : nullptr;
    if (ts) ts->list = nullptr;
    CLIPOBJ shaped{};  // not one of the engine's own: it has no outline to give
    if (unsendableClip && pstro) {
      shaped.iDComplexity = DC_COMPLEX;
      shaped.iUniq = 99;
      shaped.rclBounds = pstro->rclBkGround;
      clipBounds = shaped.rclBounds;
      pco = &shaped;
    }
    BOOL ok = real(pso, pstro, pfo, pco, extra, opaque, fore, back, org, mix);
    if (ts) ts->list = list;
    if (!ok) ++refused;
    return ok;
  }
};

class TextOutWatched : public TextJobs {
 protected:
  void SetUp() override {
    TextJobs::SetUp();
    rnd_ = LoadLibraryW(rendertest::DriverBinPath(u"ZEDQ_RND.DLL").c_str());
    ASSERT_NE(rnd_, nullptr);
    typedef ULONG(WINAPI * Query)(DRVFN*, ULONG);
    auto query = reinterpret_cast<Query>(GetProcAddress(rnd_, "QueryFunctionTblPtr"));
    ASSERT_NE(query, nullptr);
    table_.resize(64);
    table_.resize(query(table_.data(), (ULONG)table_.size()));
    for (DRVFN& fn : table_)
      if (fn.iFunc == INDEX_DrvTextOut) {
        TextOutWatch::real = reinterpret_cast<PFN_DrvTextOut>(fn.pfn);
        fn.pfn = reinterpret_cast<PFN>(&TextOutWatch::TextOut);
      }
    ASSERT_NE(TextOutWatch::real, nullptr);
    TextOutWatch::refused = 0;
  }
  void TearDown() override {
    TextOutWatch::hideList = TextOutWatch::unsendableClip = false;
    if (rnd_) FreeLibrary(rnd_);
    TextJobs::TearDown();
  }
  TextJob PlayWatched(const std::string& pages, const std::vector<BYTE>& dm = {}) {
    rendertest::RenderedJob played =
        rendertest::PlayRenderJob("document \"Text\"\n" + pages, ".",
                                  dm.empty() ? nullptr : reinterpret_cast<const DEVMODEW*>(dm.data()),
                                  table_.data(), (ULONG)table_.size());
    TextJob job;
    job.result = std::move(played.result);
    job.bytes = std::move(played.bytes);
    job.doc = pxl::decode(job.bytes);
    EXPECT_TRUE(job.result.ok);
    for (const std::string& e : job.result.errors) ADD_FAILURE() << e;
    EXPECT_TRUE(job.doc.ok()) << job.doc.problemText();
    return job;
  }
  HMODULE rnd_ = nullptr;
  std::vector<DRVFN> table_;
};

// Runs the printer's language cannot carry as text are still printed: the driver has the engine
// draw them and prints the picture, rather than answering FALSE and losing the text.
TEST_F(TextOutWatched, TextThePrinterCannotTakeAsTextIsPrintedAsAPicture) {
  struct Case {
    const char* name;
    std::string page;
    bool hideList;
  };
  const Case cases[] = {
      {"a run of 65,536 glyphs",
       "page\n font \"Arial\" size=10\n text 100 300 \"" + std::string(65536, 'a') + "\"\nend\n", false},
      {"a font that cannot be listed", "page\n font \"Arial\" size=24\n text 100 300 \"Listed\"\nend\n",
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TextOutWatch::refused = 0;
    TextOutWatch::hideList = c.hideList;
    TextJob job = PlayWatched(c.page, JobDevMode(printer_, NoSubstitution));
    EXPECT_EQ(TextOutWatch::refused, 0);
    EXPECT_EQ(job.doc.count("Text"), 0u);
    EXPECT_GE(job.doc.count("BeginImage"), 1u);
  }
}

// A run under a complex clip whose outline cannot be sent is neither drawn under the clip of an
// earlier drawing nor lost: the printer clips to the clip's rectangle and the engine draws the run
// within the clip's shape.
TEST_F(TextOutWatched, TextUnderAClipThatCannotBeSentIsStillPrintedWithinIt) {
  TextOutWatch::unsendableClip = true;
  TextJob job = PlayWatched(
      "page\n clip rect 0 0 50 50\n rect 0 0 100 100\n clip none\n"
      " font \"Arial\" size=24\n text 100 300 \"Shaped\"\nend\n");
  EXPECT_EQ(TextOutWatch::refused, 0);
  const RECTL& b = TextOutWatch::clipBounds;
  ASSERT_GT(b.right, b.left);
  std::vector<const pxl::Operator*> ops = job.doc.ops();
  size_t clip = ops.size();
  for (size_t i = 0; i < ops.size(); ++i)
    if (ops[i]->name == "SetClipRectangle" &&
        ops[i]->ints("BoundingBox") == std::vector<int64_t>{b.left, b.top, b.right, b.bottom})
      clip = i;
  ASSERT_LT(clip, ops.size()) << job.doc.opNames();
  bool image = false;
  for (size_t i = clip; i < ops.size(); ++i) image = image || ops[i]->name == "BeginImage";
  EXPECT_TRUE(image) << job.doc.opNames();
  EXPECT_EQ(job.doc.count("Text"), 0u);
}
}  // namespace
