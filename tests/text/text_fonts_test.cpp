// The resident-font table and the engine queries built from the real font module, and the
// TrueType reader and soft-font writers on small TrueType files made here.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include <zplat/paths.h>

#include "frame/device.h"
#include "frame/jobsettings.h"
#include "pclxl/pxltext.h"
#include "text/textfont.h"
#include "text_support.h"

namespace {

// ---- a small TrueType file ----

void Be16(std::vector<uint8_t>& v, unsigned x) {
  v.push_back((uint8_t)(x >> 8));
  v.push_back((uint8_t)x);
}
void Be32(std::vector<uint8_t>& v, uint32_t x) {
  Be16(v, x >> 16);
  Be16(v, x & 0xFFFF);
}

// Tables by tag, written in tag order with 4-byte padding; the directory in the same order.
std::vector<uint8_t> MakeFont(const std::map<std::string, std::vector<uint8_t>>& tables, uint32_t base = 0,
                              std::vector<uint8_t> prefix = {}) {
  std::vector<uint8_t> f = std::move(prefix);
  f.resize(base, 0);
  Be32(f, 0x00010000);
  Be16(f, (unsigned)tables.size());
  Be16(f, 64);
  Be16(f, 0x0203);  // entrySelector, copied into the GT segment
  Be16(f, 0);
  uint32_t offset = base + 12 + 16 * (uint32_t)tables.size();
  for (const auto& [tag, data] : tables) {
    f.insert(f.end(), tag.begin(), tag.end());
    Be32(f, 0);
    Be32(f, offset);
    Be32(f, (uint32_t)data.size());
    offset += ((uint32_t)data.size() + 3) & ~3u;
  }
  for (const auto& [tag, data] : tables) {
    f.insert(f.end(), data.begin(), data.end());
    while (f.size() % 4) f.push_back(0);
  }
  return f;
}

std::vector<uint8_t> SimpleGlyph(int xMin, int xMax, size_t size) {
  std::vector<uint8_t> g;
  Be16(g, 1);
  Be16(g, (unsigned)xMin);
  Be16(g, 0);
  Be16(g, (unsigned)xMax);
  Be16(g, 700);
  while (g.size() < size) g.push_back((uint8_t)(0x30 + g.size()));
  return g;
}

// Five glyphs: 0 and 4 simple, 1 empty, 2 simple, 3 a composite of 2 and 4. cmap: 'A'-'C' by
// delta to 2..4, 'a'-'b' through the glyph array to 3 and 4.
std::map<std::string, std::vector<uint8_t>> FontTables() {
  std::map<std::string, std::vector<uint8_t>> t;
  std::vector<std::vector<uint8_t>> glyphs = {
      SimpleGlyph(10, 400, 14), {}, SimpleGlyph(5, 500, 20), {}, SimpleGlyph(7, 300, 12)};
  std::vector<uint8_t>& comp = glyphs[3];
  Be16(comp, 0xFFFF);  // numberOfContours -1
  for (int i = 0; i < 4; ++i) Be16(comp, 0);
  Be16(comp, 0x0001 | 0x0020);  // words, more components
  Be16(comp, 2);
  Be16(comp, 0);
  Be16(comp, 0);
  Be16(comp, 0x0008);  // a scale
  Be16(comp, 4);
  comp.push_back(0);
  comp.push_back(0);
  Be16(comp, 0x4000);
  std::vector<uint8_t> glyf, loca;
  for (const auto& g : glyphs) {
    Be16(loca, (unsigned)(glyf.size() / 2));
    glyf.insert(glyf.end(), g.begin(), g.end());
    while (glyf.size() % 2) glyf.push_back(0);
  }
  Be16(loca, (unsigned)(glyf.size() / 2));
  t["glyf"] = glyf;
  t["loca"] = loca;
  std::vector<uint8_t> head(54, 0);
  head[51] = 0;  // short loca
  t["head"] = head;
  std::vector<uint8_t> maxp;
  Be32(maxp, 0x00005000);
  Be16(maxp, 5);
  t["maxp"] = maxp;
  std::vector<uint8_t> hhea(36, 0);
  hhea[35] = 3;
  t["hhea"] = hhea;
  std::vector<uint8_t> hmtx;
  for (unsigned i = 0; i < 3; ++i) {
    Be16(hmtx, 1000 + i);
    Be16(hmtx, 20 + i);
  }
  Be16(hmtx, 33);  // lsb of glyph 3
  Be16(hmtx, 44);  // lsb of glyph 4
  t["hmtx"] = hmtx;
  // cmap with one format-4 subtable (platform 3, encoding 1).
  std::vector<uint8_t> sub;
  Be16(sub, 4);
  Be16(sub, 0);  // length, set below
  Be16(sub, 0);
  Be16(sub, 6);  // segCountX2
  Be16(sub, 4);
  Be16(sub, 1);
  Be16(sub, 2);
  for (unsigned e : {0x43u, 0x62u, 0xFFFFu}) Be16(sub, e);
  Be16(sub, 0);
  for (unsigned s : {0x41u, 0x61u, 0xFFFFu}) Be16(sub, s);
  for (unsigned d : {(unsigned)(2 - 0x41) & 0xFFFF, 0u, 1u}) Be16(sub, d);
  for (unsigned r : {0u, 4u, 0u}) Be16(sub, r);  // segment 1: 4 bytes on to the glyph array
  Be16(sub, 3);
  Be16(sub, 4);
  sub[2] = (uint8_t)(sub.size() >> 8);
  sub[3] = (uint8_t)sub.size();
  std::vector<uint8_t> cmap;
  Be16(cmap, 0);
  Be16(cmap, 1);
  Be16(cmap, 3);
  Be16(cmap, 1);
  Be32(cmap, 12);
  cmap.insert(cmap.end(), sub.begin(), sub.end());
  t["cmap"] = cmap;
  t["cvt "] = {0x77};
  t["prep"] = {1, 2, 3, 4};
  return t;
}

class TrueTypeFonts : public TextCoreTest {
 protected:
  void SetUp() override {
    TextCoreTest::SetUp();
    ASSERT_NE(EnablePdev(), nullptr);
    TakeOutput();
    font_ = MakeFont(FontTables());
    tt_ = {font_.data(), (DWORD)font_.size(), 0};
  }
  void TearDown() override {
    if (auto* c = static_cast<FontTableCache*>(fo_.pvConsumer)) {
      GlobalFreeMem(c->cmapCopy);
      GlobalFreeMem(c);
    }
    TextCoreTest::TearDown();
  }
  pxl::Document Decoded() {
    std::string s = TakeOutput();
    return pxl::decodeFragment(std::vector<uint8_t>(s.begin(), s.end()));
  }
  std::vector<uint8_t> font_;
  TrueTypeFile tt_{};
  FONTOBJ fo_{};
};

TEST_F(TrueTypeFonts, TheGlobalSegmentListsSixTablesWithPaddedData) {
  DWORD before = pdev_->job.fontMemoryUsed;
  DWORD size = WriteSoftFontHeader(pdev_, &fo_, "TT", &tt_, FALSE, TRUE);
  EXPECT_EQ(TakeOutput(), "");  // the size pass writes nothing
  WriteSoftFontHeader(pdev_, &fo_, "TT", &tt_, FALSE, FALSE);
  pxl::Document doc = Decoded();
  ASSERT_TRUE(doc.ok()) << doc.problemText();
  EXPECT_EQ(size, pdev_->job.fontMemoryUsed - before);
  std::vector<uint8_t> header;
  for (const pxl::Operator* op : doc.all("ReadFontHeader"))
    header.insert(header.end(), op->data.begin(), op->data.end());
  EXPECT_EQ(std::vector<uint8_t>(header.begin(), header.begin() + 8),
            (std::vector<uint8_t>{0, 0, 0, 0, 1, 0, 4, 0}));
  auto segments = HeaderSegments(header);
  ASSERT_EQ(segments.size(), 3u);
  EXPECT_EQ(segments[0].first, "GT");
  EXPECT_EQ(segments[1].first, "GC");
  EXPECT_EQ(segments[1].second, (std::vector<uint8_t>{0, 0, 0xFF, 0xFF, 0, 0}));
  EXPECT_EQ(segments[2].first, "\xFF\xFF");
  const std::vector<uint8_t>& gt = segments[0].second;
  // cvt 1 -> 4, head 54 -> 56, maxp 6 -> 8, prep 4: 72 bytes of data after 108.
  ASSERT_EQ(gt.size(), 108u + 72);
  EXPECT_EQ(size, 7u + 8 + 6 + 180 + 12 + 6 + 1);
  EXPECT_EQ(std::vector<uint8_t>(gt.begin(), gt.begin() + 12),
            (std::vector<uint8_t>{0, 1, 0, 0, 0, 6, 0, 96, 2, 3, 0, 0}));
  struct Entry {
    const char* tag;
    uint32_t offset, length;
  } dir[6] = {{"cvt ", 108, 1},  {"fpgm", 0, 0},   {"gdir", 0, 0},
              {"head", 112, 54}, {"maxp", 168, 6}, {"prep", 176, 4}};
  for (int i = 0; i < 6; ++i) {
    const uint8_t* e = gt.data() + 12 + 16 * i;
    EXPECT_EQ(std::string(e, e + 4), dir[i].tag);
    EXPECT_EQ((uint32_t)(e[8] << 24 | e[9] << 16 | e[10] << 8 | e[11]), dir[i].offset) << dir[i].tag;
    EXPECT_EQ((uint32_t)(e[12] << 24 | e[13] << 16 | e[14] << 8 | e[15]), dir[i].length) << dir[i].tag;
  }
  EXPECT_EQ(std::vector<uint8_t>(gt.begin() + 108, gt.begin() + 112), (std::vector<uint8_t>{0x77, 0, 0, 0}));
  EXPECT_EQ(std::vector<uint8_t>(gt.begin() + 176, gt.end()), (std::vector<uint8_t>{1, 2, 3, 4}));
}

TEST_F(TrueTypeFonts, ABitmapFontHeaderIs32Bytes) {
  DWORD before = pdev_->job.fontMemoryUsed;
  EXPECT_EQ(WriteSoftFontHeader(pdev_, &fo_, "BM", nullptr, TRUE, TRUE), 32u);
  WriteSoftFontHeader(pdev_, &fo_, "BM", nullptr, TRUE, FALSE);
  EXPECT_EQ(pdev_->job.fontMemoryUsed - before, 32u);
  pxl::Document doc = Decoded();
  ASSERT_TRUE(doc.ok()) << doc.problemText();
  std::vector<uint8_t> header;
  for (const pxl::Operator* op : doc.all("ReadFontHeader"))
    header.insert(header.end(), op->data.begin(), op->data.end());
  EXPECT_EQ(header[4], 0xFE);
  auto segments = HeaderSegments(header);
  ASSERT_EQ(segments.size(), 2u);
  EXPECT_EQ(segments[0].first, "BR");
  EXPECT_EQ(segments[0].second, (std::vector<uint8_t>{0x02, 0x58, 0x02, 0x58}));  // 600 x 600 dpi
}

TEST_F(TrueTypeFonts, Format4LookupByDeltaAndGlyphArray) {
  FontTableCache* c = GetFontTableCache(&fo_, tt_);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->numGlyphs, 5);
  EXPECT_EQ(c->numberOfHMetrics, 3);
  EXPECT_EQ(c->cmapEncoding, 1);
  struct Case {
    WORD code, glyph;
  } cases[] = {{0x41, 2}, {0x42, 3}, {0x43, 4}, {0x44, 0}, {0x40, 0}, {0x61, 3}, {0x62, 4}, {0x63, 0}};
  for (const Case& k : cases)
    EXPECT_EQ(LookupCmapFormat4(c->cmapCopy, c->cmapLength, c->segCount, c->segBytes, c->startOffset,
                                c->endOffset, c->deltaOffset, c->cmapEncoding, k.code),
              k.glyph)
        << std::hex << k.code;
}

TEST_F(TrueTypeFonts, ACompositeSendsItsComponentsAsFFFF) {
  DWORD size = DownloadGlyph(pdev_, &fo_, "TT", 0x61, 0, FALSE, tt_, FALSE, TRUE);
  EXPECT_EQ(TakeOutput(), "");
  DWORD before = pdev_->job.fontMemoryUsed;
  DWORD sent = DownloadGlyph(pdev_, &fo_, "TT", 0x61, 0, FALSE, tt_, FALSE, FALSE);
  WriteEndChar(pdev_);
  EXPECT_EQ(size, sent);
  EXPECT_EQ(pdev_->job.fontMemoryUsed - before, sent + 1);
  pxl::Document doc = Decoded();
  ASSERT_TRUE(doc.ok()) << doc.problemText();
  auto reads = doc.all("ReadChar");
  ASSERT_EQ(reads.size(), 3u);
  struct Expect {
    int64_t code;
    uint16_t glyph, lsb, advance;
    size_t length;
  } expect[3] = {{0x61, 3, 33, 1002, 26}, {0xFFFF, 2, 22, 1002, 20}, {0xFFFF, 4, 44, 1002, 12}};
  for (int i = 0; i < 3; ++i) {
    const std::vector<uint8_t>& d = reads[i]->data;
    EXPECT_EQ(reads[i]->integer("CharCode"), expect[i].code) << i;
    ASSERT_EQ(d.size(), 10 + expect[i].length) << i;
    EXPECT_EQ(d[0], 1);
    EXPECT_EQ(d[1], 1);
    EXPECT_EQ((d[2] << 8 | d[3]), (int)expect[i].length + 8) << i;
    EXPECT_EQ((d[4] << 8 | d[5]), expect[i].lsb) << i;
    EXPECT_EQ((d[6] << 8 | d[7]), expect[i].advance) << i;
    EXPECT_EQ((d[8] << 8 | d[9]), expect[i].glyph) << i;
  }
}

TEST_F(TrueTypeFonts, EmptyAndDefaultGlyphs) {
  // Glyph 1 is empty: a character without data; the default character goes as glyph id 0.
  DownloadGlyph(pdev_, &fo_, "TT", 1, 0, FALSE, tt_, TRUE, FALSE);
  DownloadGlyph(pdev_, &fo_, "TT", 0x25A1, 0, TRUE, tt_, FALSE, FALSE);
  EXPECT_EQ(DownloadGlyph(pdev_, &fo_, "TT", 9, 0, FALSE, tt_, TRUE, FALSE), 0u);  // past numGlyphs
  WriteEndChar(pdev_);
  pxl::Document doc = Decoded();
  ASSERT_TRUE(doc.ok()) << doc.problemText();
  auto reads = doc.all("ReadChar");
  ASSERT_EQ(reads.size(), 2u);
  EXPECT_EQ(reads[0]->data, (std::vector<uint8_t>{1, 1, 0, 8, 0, 0, 0, 0, 0, 1}));
  EXPECT_EQ(reads[1]->integer("CharCode"), 0xFFFF);
  EXPECT_EQ(reads[1]->data.size(), 10u + 14);
  EXPECT_EQ(reads[1]->data[9], 0);
}

TEST_F(TrueTypeFonts, DamagedFilesAreNotReadAsTrueType) {
  struct Case {
    const char* what;
    std::function<void(std::vector<uint8_t>&)> damage;
  } cases[] = {
      {"table past the end", [](std::vector<uint8_t>& f) { f[12 + 16 * 2 + 15] = 0xF0; }},
      {"directory past the end", [](std::vector<uint8_t>& f) { f[5] = 200; }},
      {"cut short", [](std::vector<uint8_t>& f) { f.resize(f.size() / 2); }},
      {"no cmap", [](std::vector<uint8_t>& f) { f[12] = 'x'; }},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> f = font_;
    c.damage(f);
    FONTOBJ fo{};
    TrueTypeFile tt{f.data(), (DWORD)f.size(), 0};
    EXPECT_FALSE(TrueTypeFileUsable(&fo, tt)) << c.what;
    EXPECT_EQ(DownloadGlyph(pdev_, &fo, "TT", 0x41, 0, FALSE, tt, FALSE, FALSE), 0u) << c.what;
    auto* cache = static_cast<FontTableCache*>(fo.pvConsumer);
    ASSERT_NE(cache, nullptr);
    EXPECT_EQ(cache->inUse, 1u);
    GlobalFreeMem(cache->cmapCopy);
    GlobalFreeMem(cache);
  }
  EXPECT_EQ(TakeOutput(), "");
  // A loca entry past glyf: that glyph goes as an empty character.
  std::map<std::string, std::vector<uint8_t>> tables = FontTables();
  tables["loca"][6] = 0x7F;  // glyph 3 starts far outside glyf
  std::vector<uint8_t> f = MakeFont(tables);
  FONTOBJ fo{};
  TrueTypeFile tt{f.data(), (DWORD)f.size(), 0};
  ASSERT_TRUE(TrueTypeFileUsable(&fo, tt));
  DownloadGlyph(pdev_, &fo, "TT", 3, 0, FALSE, tt, TRUE, FALSE);
  WriteEndChar(pdev_);
  pxl::Document doc = Decoded();
  ASSERT_TRUE(doc.ok()) << doc.problemText();
  ASSERT_EQ(doc.count("ReadChar"), 1u);
  EXPECT_EQ(doc.first("ReadChar").data.size(), 10u);
  auto* cache = static_cast<FontTableCache*>(fo.pvConsumer);
  GlobalFreeMem(cache->cmapCopy);
  GlobalFreeMem(cache);
}

// A device context with a TrueType font selected gives its tables through the same reader: the
// length alone, or the bytes; a table the font lacks, or a context and a file at once, give 0.
TEST(TrueTypeTables, TheSelectedFontOfADeviceContextIsRead) {
  HDC dc = CreateCompatibleDC(nullptr);
  ASSERT_NE(dc, nullptr);
  LOGFONTW lf{};
  lf.lfHeight = -20;
  lstrcpynW(lf.lfFaceName, u"Arial", LF_FACESIZE);
  HFONT font = CreateFontIndirectW(&lf);
  HGDIOBJ old = SelectObject(dc, font);
  const DWORD head = TrueTypeTag('h', 'e', 'a', 'd');
  const DWORD length = ReadTrueTypeTable(dc, nullptr, 0, head, 0, nullptr, 0, 0);
  EXPECT_EQ(length, GetFontData(dc, head, 0, nullptr, 0));
  ASSERT_GE(length, 54u);
  std::vector<BYTE> read(length), direct(length);
  EXPECT_EQ(ReadTrueTypeTable(dc, nullptr, 0, head, 0, read.data(), length, 0), length);
  ASSERT_EQ(GetFontData(dc, head, 0, direct.data(), length), length);
  EXPECT_EQ(read, direct);
  const BYTE magic[4] = {0x5F, 0x0F, 0x3C, 0xF5};  // the table's magic number
  EXPECT_EQ(std::memcmp(read.data() + 12, magic, 4), 0);
  EXPECT_EQ(ReadTrueTypeTable(dc, nullptr, 0, TrueTypeTag('z', 'z', 'z', 'z'), 0, nullptr, 0, 0), 0u);
  const BYTE file[16] = {};
  EXPECT_EQ(ReadTrueTypeTable(dc, file, sizeof file, head, 0, nullptr, 0, 0), 0u);
  EXPECT_EQ(ReadTrueTypeTable(nullptr, nullptr, 0, head, 0, nullptr, 0, 0), 0u);
  SelectObject(dc, old);
  DeleteObject(font);
  DeleteDC(dc);
}

TEST(TrueTypeCollections, TheMemberIsFoundByItsFamilyName) {
  auto nameTable = [](const std::u16string& family, uint16_t language) {
    std::vector<uint8_t> t;
    Be16(t, 0);
    Be16(t, 1);
    Be16(t, 6 + 12);
    Be16(t, 3);
    Be16(t, 1);
    Be16(t, language);
    Be16(t, 1);
    Be16(t, (unsigned)family.size() * 2);
    Be16(t, 0);
    for (char16_t c : family) Be16(t, c);
    return t;
  };
  std::map<std::string, std::vector<uint8_t>> a = FontTables(), b = FontTables();
  a["name"] = nameTable(u"First Face", 0x409);
  b["name"] = nameTable(u"Second Face", 0x411);
  // ttcf header with two members.
  std::vector<uint8_t> head{'t', 't', 'c', 'f', 0, 1, 0, 0, 0, 0, 0, 2, 0, 0, 0, 20, 0, 0, 0, 0};
  std::vector<uint8_t> file = MakeFont(a, 20, head);
  uint32_t second = (uint32_t)file.size();
  file[16] = (uint8_t)(second >> 24);
  file[17] = (uint8_t)(second >> 16);
  file[18] = (uint8_t)(second >> 8);
  file[19] = (uint8_t)second;
  // The second member's tables sit after its own directory; offsets are from the file's start.
  std::vector<uint8_t> member = MakeFont(b, second, file);
  file = member;
  EXPECT_EQ(FindTtcMember(file.data(), (DWORD)file.size(), u"Second Face", 128), second);
  EXPECT_EQ(FindTtcMember(file.data(), (DWORD)file.size(), u"First Face", 0), 20u);
  EXPECT_EQ(FindTtcMember(file.data(), (DWORD)file.size(), u"Second Face", 0), 20u);  // language not accepted
  EXPECT_EQ(FindTtcMember(file.data(), (DWORD)file.size(), u"Other", 0), 20u);
  TrueTypeFile tt{file.data(), (DWORD)file.size(), second};
  FONTOBJ fo{};
  EXPECT_TRUE(TrueTypeFileUsable(&fo, tt));
  auto* cache = static_cast<FontTableCache*>(fo.pvConsumer);
  GlobalFreeMem(cache->cmapCopy);
  GlobalFreeMem(cache);
}

// ---- the resident-font table ----

class ResidentFonts : public TextCoreTest {
 protected:
  RenderPdev* Enable(BYTE count) {
    dm_ = JobDevMode(printer_, [count](OEMDEV* o) { o->byDevFontNum = count; });
    return EnablePdev(reinterpret_cast<const DEVMODEW*>(dm_.data()));
  }
  DevFontEntry* Entry(int id) { return GetDevFontBlock(pdev_)->table + (id - 1); }
  static IFIMETRICS* Metrics(const DevFontEntry* e) {
    IFIMETRICS* m;
    std::memcpy(&m, &e->metrics, sizeof m);
    return m;
  }
  std::vector<BYTE> dm_;
};

TEST_F(ResidentFonts, NamesSymbolSetsAndSimulation) {
  ASSERT_NE(Enable(0x80), nullptr);
  ASSERT_NE(GetDevFontBlock(pdev_)->table, nullptr);
  struct Case {
    int id;
    WORD symbolSet;
  } cases[] = {{1, 629},     {76, 629},  {77, 621},  {84, 621},  {85, 629},  {100, 629}, {101, 18540},
               {104, 18540}, {105, 629}, {108, 629}, {109, 460}, {112, 460}, {113, 619}, {128, 619}};
  for (const Case& c : cases) {
    WORD s;
    std::memcpy(&s, &Entry(c.id)->symbolSet, 2);
    EXPECT_EQ(s, c.symbolSet) << c.id;
  }
  // Every entry: a 16-character name, simulation only from the suffix of the styled faces.
  for (int id = 1; id <= 128; ++id) {
    DevFontEntry* e = Entry(id);
    ASSERT_NE(Metrics(e), nullptr) << id;
    EXPECT_EQ(std::strlen(e->name), 16u) << id;
    DWORD size = 0;
    const BYTE* res = static_cast<const BYTE*>(FindFontResource(pdev_, id, 259, &size));
    ASSERT_NE(res, nullptr);
    DWORD nameAt;
    std::memcpy(&nameAt, res + 12, 4);
    const CHAR* recordName = reinterpret_cast<const CHAR*>(res + nameAt + 6);
    EXPECT_EQ(std::string(e->name, 16), std::string(recordName, 16)) << id;
    int k = (id - 1) % 4;
    EXPECT_EQ(e->boldSimulation, (k == 1 || k == 3) && recordName[17] == 'B' ? 1 : 0) << id;
    EXPECT_EQ(e->italicSimulation, (k == 2 || k == 3) && recordName[18] == 'I' ? 1 : 0) << id;
  }
}

TEST_F(ResidentFonts, PatchedMetricsWidthsAndGlyphSets) {
  ASSERT_NE(Enable(0x80), nullptr);
  int fixed = 0, dbcs = 0;
  for (int id = 1; id <= 128; ++id) {
    DevFontEntry* e = Entry(id);
    IFIMETRICS* m = Metrics(e);
    ASSERT_NE(m, nullptr);
    EXPECT_NE(m->fsSelection, 0) << id;
    EXPECT_EQ(m->fsType, 2) << id;
    WORD* widths;
    std::memcpy(&widths, reinterpret_cast<BYTE*>(e) + 42, sizeof widths);
    WORD size;
    std::memcpy(&size, &e->widthTableSize, 2);
    if ((m->jWinPitchAndFamily & 0x0F) == 1) {
      ++fixed;
      EXPECT_EQ(widths, nullptr) << id;
      EXPECT_EQ(size, 0) << id;
      EXPECT_TRUE(m->flInfo & FM_INFO_OPTICALLY_FIXED_PITCH) << id;
      EXPECT_TRUE(m->flInfo & (m->jWinCharSet == 0x80 ? FM_INFO_DBCS_FIXED_PITCH : FM_INFO_CONSTANT_WIDTH))
          << id;
    } else {
      EXPECT_NE(widths, nullptr) << id;
      EXPECT_EQ(size, (m->chLastChar - m->chFirstChar + 2) * 2) << id;
    }
    FD_GLYPHSET* gs;
    std::memcpy(&gs, &e->glyphSet, sizeof gs);
    ASSERT_NE(gs, nullptr) << id;
    if (m->jWinCharSet == 2) {
      const WCHAR* family = reinterpret_cast<const WCHAR*>(reinterpret_cast<BYTE*>(m) + m->dpwszFamilyName);
      for (; *family; ++family) EXPECT_LT(*family, 0x1000) << id;
    }
    if (m->jWinCharSet == 0x80) {
      ++dbcs;
      EXPECT_EQ(gs->cGlyphsSupported, 7484u);
      EXPECT_EQ(gs->cRuns, 4247u);
      // U+3042 is code page 932's 0x82A0.
      bool found = false;
      for (ULONG r = 0; r < gs->cRuns; ++r) {
        const WCRUN& run = gs->awcrun[r];
        if (0x3042 >= run.wcLow && 0x3042 < run.wcLow + run.cGlyphs) {
          EXPECT_EQ(run.phg[0x3042 - run.wcLow], 0x82A0u);
          found = true;
        }
      }
      EXPECT_TRUE(found);
    }
  }
  EXPECT_GT(fixed, 0);
  EXPECT_EQ(dbcs, 16);
}

TEST_F(ResidentFonts, TheCountByteDecidesHowManyAreBuilt) {
  struct Case {
    BYTE count;
    int built;
  } cases[] = {{0, 0}, {0x7F, 127}, {0x80, 128}, {0xFF, 128}};
  for (const Case& c : cases) {
    ASSERT_NE(Enable(c.count), nullptr);
    int built = 0;
    for (int id = 1; id <= 128; ++id) built += Metrics(Entry(id)) != nullptr;
    EXPECT_EQ(built, c.built) << (int)c.count;
    EXPECT_EQ(QueryDevFont(pdev_, 0, (ULONG)c.built + 1, nullptr), nullptr);
    FreeDevFontTable(pdev_);
    FreeDevFontTable(pdev_);  // a second release does nothing
    EXPECT_EQ(GetDevFontBlock(pdev_)->table, nullptr);
    DisablePdev();
  }
}

// The resident fonts are built once for the font module and shared: a second context draws with
// the same metrics and glyph sets, and they stay whole when the first context ends. They go when
// the driver is disabled with no context left, and the next context builds them again.
TEST_F(ResidentFonts, ContextsOfOneFontModuleShareTheirFonts) {
  ASSERT_NE(Enable(0x80), nullptr);
  RenderPdev* first = pdev_;
  std::vector<BYTE> dm = dm_;
  GDIINFO gdi{};
  DEVINFO devinfo{};
  auto* second = reinterpret_cast<RenderPdev*>(
      DrvEnablePDEV(reinterpret_cast<DEVMODEW*>(dm.data()), const_cast<LPWSTR>(u"FILE:"), 0, nullptr, sizeof gdi,
                    reinterpret_cast<ULONG*>(&gdi), sizeof devinfo, &devinfo, nullptr,
                    const_cast<LPWSTR>(u"QN450-3"), printer_));
  ASSERT_NE(second, nullptr);
  auto entryOf = [](RenderPdev* pdev, int id) { return GetDevFontBlock(pdev)->table + (id - 1); };
  std::vector<std::string> families;
  for (int id = 1; id <= 128; ++id) {
    IFIMETRICS* m = Metrics(entryOf(first, id));
    ASSERT_NE(m, nullptr) << id;
    EXPECT_EQ(Metrics(entryOf(second, id)), m) << id;
    EXPECT_EQ(QueryDevFontTree(second, 0, id, QFT_GLYPHSET, nullptr),
              QueryDevFontTree(first, 0, id, QFT_GLYPHSET, nullptr))
        << id;
    const WCHAR* family = reinterpret_cast<const WCHAR*>(reinterpret_cast<BYTE*>(m) + m->dpwszFamilyName);
    families.push_back(zplat::Utf8FromUtf16(family));
  }
  DisablePdev();  // the first context ends; the second still has every font whole
  for (int id = 1; id <= 128; ++id) {
    IFIMETRICS* m = Metrics(entryOf(second, id));
    ASSERT_NE(m, nullptr) << id;
    EXPECT_EQ(m->fsType, 2) << id;
    const WCHAR* family = reinterpret_cast<const WCHAR*>(reinterpret_cast<BYTE*>(m) + m->dpwszFamilyName);
    EXPECT_EQ(zplat::Utf8FromUtf16(family), families[id - 1]) << id;
    EXPECT_NE(GetDevCharWidth(second, id, 'A'), 0) << id;
  }
  ReleaseSharedDevFonts();  // a context still draws with them: they stay
  EXPECT_EQ(Metrics(entryOf(second, 1))->fsType, 2);
  DrvDisablePDEV(reinterpret_cast<DHPDEV>(second));
  ReleaseSharedDevFonts();
  ASSERT_NE(Enable(0x80), nullptr);
  for (int id = 1; id <= 128; ++id) {
    IFIMETRICS* m = Metrics(Entry(id));
    ASSERT_NE(m, nullptr) << id;
    const WCHAR* family = reinterpret_cast<const WCHAR*>(reinterpret_cast<BYTE*>(m) + m->dpwszFamilyName);
    EXPECT_EQ(zplat::Utf8FromUtf16(family), families[id - 1]) << id;
  }
}

TEST_F(ResidentFonts, QueriesAnswerFromTheTable) {
  ASSERT_NE(Enable(0x80), nullptr);
  ULONG_PTR id = 5;
  EXPECT_EQ(QueryDevFont(pdev_, 0, 0, &id), nullptr);
  EXPECT_EQ(id, 0u);
  EXPECT_EQ(QueryDevFont(pdev_, 0, 129, &id), nullptr);
  EXPECT_EQ(QueryDevFont(pdev_, 0, 128, &id), Metrics(Entry(128)));
  EXPECT_EQ(QueryDevFontTree(pdev_, 0, 1, QFT_KERNPAIRS, &id), nullptr);
  FD_GLYPHSET* gs;
  std::memcpy(&gs, &Entry(1)->glyphSet, sizeof gs);
  EXPECT_EQ(QueryDevFontTree(pdev_, 0, 1, QFT_GLYPHSET, &id), gs);
  // A proportional Latin face: codes outside its range take the default character's width, codes
  // above 255 the average width.
  for (int face = 1; face <= 128; ++face) {
    IFIMETRICS* m = Metrics(Entry(face));
    if ((m->jWinPitchAndFamily & 0x0F) == 1 || m->jWinCharSet != 0) continue;
    EXPECT_EQ(GetDevCharWidth(pdev_, face, 10), GetDevCharWidth(pdev_, face, m->chDefaultChar));
    EXPECT_EQ(GetDevCharWidth(pdev_, face, 256), m->fwdAveCharWidth);
    EXPECT_GT(GetDevCharWidth(pdev_, face, 'W'), GetDevCharWidth(pdev_, face, 'i'));
    break;
  }
  EXPECT_EQ(GetDevCharWidth(pdev_, 0, 'A'), 0);
  // The double-byte faces: fixed pitch gives the maximum increment for every code.
  IFIMETRICS* gothic = Metrics(Entry(113));
  if (gothic->flInfo & FM_INFO_DBCS_FIXED_PITCH)
    EXPECT_EQ(GetDevCharWidth(pdev_, 113, 0x3042), gothic->fwdMaxCharInc);
  GLYPHDATA gd{};
  EXPECT_EQ(QueryDevFontData(pdev_, nullptr, QFD_GLYPHANDBITMAP, 0, &gd, nullptr, 0), -1);
}

}  // namespace
