// The model-data compiler: byte layout, round trips through --dump, the builder, and sources that
// must be refused with their file and line.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "vdfc/builder.h"
#include "vdfc/error.h"
#include "vdfc/layout.h"

namespace fs = std::filesystem;

namespace {

std::string readText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

fs::path tempPath(const std::string& name) {
  fs::path dir = fs::temp_directory_path() / ("vdfc_tests_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  return dir / name;
}

void writeText(const fs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

// Compiles, dumps, compiles the dump: the bytes must not change, and neither must the dump.
void expectRoundTrip(const std::vector<uint8_t>& bytes) {
  std::string dumped = vdfc::dumpBytes(bytes, "x.vdf", "model");
  EXPECT_EQ(dumped.find("# note"), std::string::npos) << dumped;
  std::vector<uint8_t> again = vdfc::compileText(dumped, "dump");
  EXPECT_EQ(again, bytes) << dumped;
  EXPECT_EQ(vdfc::dumpBytes(again, "x.vdf", "model"), dumped);
}

// A model file compiled from text carries its checksum in its first word; the builder's files
// (and hand-laid bytes) carry none: this stamps it, as compiling does.
std::vector<uint8_t> withChecksum(std::vector<uint8_t> bytes) {
  const uint32_t sum = vdfc::commandChecksum(bytes);
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<uint8_t>(sum >> (8 * i));
  return bytes;
}

std::vector<uint8_t> words(std::initializer_list<uint32_t> ws) {
  std::vector<uint8_t> out;
  for (uint32_t w : ws)
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(w >> (8 * i)));
  return out;
}

}  // namespace

// A two-section file laid out by hand from the file layout: header, 52-byte sections with their
// 12-byte information, the item chain, the entry array, a 16-byte record and the strings.
TEST(VdfcLayout, TinyFileMatchesHandLaidBytes) {
  std::vector<uint8_t> bytes = vdfc::compileText(
      "layout model\n"
      "section V\n"
      "  entry K \"T\"\n"
      "section D kind=item16\n"
      "  entry a - id=5\n");
  auto name = [](char c) {
    std::vector<uint8_t> n(32, 0);
    n[0] = static_cast<uint8_t>(c);
    return n;
  };
  std::vector<uint8_t> expected = words({0, 200});                   // header: word 0, chain end
  auto append = [&](const std::vector<uint8_t>& b) { expected.insert(expected.end(), b.begin(), b.end()); };
  append(name('V'));                                                  // section V at 8
  append(words({72, 0, 1, 0, 96}));                                   // first item, size, kind, flags, next
  append(words({1, 0, 0}));                                           // 1 entry, no default, no array
  append(words({88, 0, 90, 0}));                                      // item at 72: key, -, text, next
  append({'K', 0, 'T', 0, 0, 0, 0, 0});                               // strings at 88, padding
  append(name('D'));                                                  // section D at 96
  append(words({160, 16, 2, 0, 200}));                                // last section: next = file end
  append(words({1, 180, 176}));                                       // default record, entry array
  append(words({196, 0, 0, 0}));                                      // item at 160: key only
  append(words({180}));                                               // entry array at 176
  append(words({196, 0, 0, 5}));                                      // record at 180: key, id 5
  append({'a', 0, 0, 0});                                             // strings at 196
  EXPECT_EQ(bytes, withChecksum(expected));                           // word 0: the file's checksum
  expectRoundTrip(bytes);
}

// A fixture with every record size the driver reads, a raw kind, a range, key/value and pairs
// sections,
// string fields behind the head, escapes and texts outside ASCII.
const char* const kEveryKind = R"(layout model
header word0=0x12345678
section Version
  entry Ver_driver "1.2.6" btext="1.2.6"
  entry "two words" "caf\u00e9 \"q\" \\ \x01 日本"
  entry - -
  entry ""
section Text_Destination default=#1
  entry Text_Dest_A "A" id=1
  entry Text_Dest_A "A again" id=2
section TabPaperPaperSize
  entry Tab1 "Tab 1" id=3 v16=-1 v20=2 v24=0x7fffffff
section Resolution default=none
  entry 600dpi "600 dpi" reso_h=600 reso_v=600 reso_hv=600 bits_pixel=24 depth=8 v16=1
section OutputTray flags=0x100
  entry OutTray1 "Tray 1" id=1 jobtext="UPPER" v16=4
  entry OutTray2 "Tray 2" id=2 hex@20=7878787878787878787878787878787878787878787878787878787878787878787878787878787878787878787878787878787878787878787878787878787878787878787878787878787878787878787878787878787878787878787878787878787878787878787878787878787878787878787878787878787878787878
section InTray default=InTray2
  entry InTray1 "Tray 1" id=257 enable=1 jobtext=TRAY1
  entry InTray2 "Tray 2" id=258 enable=0 jobtext=TRAY2 u16@16=9 u8@20=1
section Collate
  entry CollateOn "On" id=1 v24=7 text28="first" text92="second"
section OutPaperSize
  entry SameAsInput "Same as input" id=0 paper_id=-1 name2="Same" v312=1 v320=2
section PaperSize default=UserPaper
  entry UserPaper "User size" id=256 paper_id=256 width=1000 length=1480 max_width=3200 max_length=12000
    dot_flag=1 dots=600,1,2,1200,3,4 flag124=1 pair=5,6 margins=42,42,42,42 dot_margins=600,1,2,3,4
    rect2=1,2,3,4 margin_flag=1 dot_margin_flag=1 rect2_flag=1 name2="User" jobtext=CUSTOM feed_edge=1
    print_pos=1 half_keyword=A5 half_id=11 half_width=1480 half_length=2100 half_jobtext=A5 flag624=1
    rows=1,2,3 countries=1,2,3 hex@1132=01020304 i32@888=-5
section Watermark
  entry WM_Conf "Confidential" id=1 title="Confidential" wm_text="CONFIDENTIAL" font=Arial style=1 size=72
    color=0x808080 angle=45 pos_x=0 pos_y=0 frame=1
section XLFontSubList kind=raw:64 default=none
  entry Arial - hex@0=417269616c hex@32=48656c7665746963610000000000000001
section FeatureSetting
  set Staple Enable
  set PPS_LVEditLines 64
section Copies flags=0x1
  range min=1 max=999 default=1 head=0102
section Empty kind=option default=none
section UI_Encryption
  set Encryption AES
  set EncKeyID 12
section NoPairs kind=pairs
)";

TEST(VdfcLayout, EveryRecordKindRoundTrips) {
  std::vector<uint8_t> bytes = vdfc::compileText(kEveryKind, "every.vdfsrc");
  expectRoundTrip(bytes);
  // The record sizes the driver reads are recorded per section, with each record where the entry
  // array says.
  std::vector<std::string> notes;
  vdfc::model::ModelFile m = vdfc::model::read(bytes.data(), bytes.size(), &notes);
  EXPECT_TRUE(notes.empty());
  std::map<std::string, uint32_t> sizes;
  for (const auto& s : m.sections) sizes[s.name] = s.recordSize;
  EXPECT_EQ(sizes["Text_Destination"], 16u);
  EXPECT_EQ(sizes["TabPaperPaperSize"], 28u);
  EXPECT_EQ(sizes["Resolution"], 40u);
  EXPECT_EQ(sizes["OutputTray"], 148u);
  EXPECT_EQ(sizes["InTray"], 156u);
  EXPECT_EQ(sizes["Collate"], 156u);
  EXPECT_EQ(sizes["OutPaperSize"], 324u);
  EXPECT_EQ(sizes["PaperSize"], 1136u);
  EXPECT_EQ(sizes["Watermark"], 80u);
  EXPECT_EQ(sizes["XLFontSubList"], 64u);
}

TEST(VdfcLayout, FieldsLandAtTheirOffsets) {
  vdfc::ModelBuilder b;
  b.section("PaperSize").entry("A4", u"A4", 9).set("paper_id", 9).set("width", 2100).set("margins", {1, 2, 3, 4})
      .set("name2", u"Second").set("half_keyword", "A5").set("countries", {33, 49});
  b.section("Copies").range(1, 999, 7);
  b.section("FeatureSetting").set("Staple", "Enable");
  vdfc::model::Image image = b.image();
  auto u32 = [&](uint32_t at) {
    const uint8_t* p = &image.bytes[at];
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
  };
  const auto& paper = image.section("PaperSize");
  uint32_t rec = paper.records.at(0);
  EXPECT_EQ(u32(paper.offset + 52 + 4), rec);  // default: the first entry
  EXPECT_EQ(u32(rec + 12), 9u);
  EXPECT_EQ(u32(rec + 16), 9u);
  EXPECT_EQ(u32(rec + 24), 2100u);
  EXPECT_EQ(u32(rec + 136), 1u);
  EXPECT_EQ(u32(rec + 148), 4u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&image.bytes[rec + 452])), "A5");
  EXPECT_EQ(u32(rec + 700), 33u);
  EXPECT_EQ(u32(rec + 704), 49u);
  uint32_t name2 = u32(rec + 308);
  EXPECT_EQ(image.bytes[name2], 'S');
  EXPECT_EQ(image.bytes[name2 + 1], 0);
  EXPECT_EQ(u32(rec), u32(paper.items.at(0)));  // the record shares the item's key
  EXPECT_EQ(u32(rec + 8), u32(paper.items.at(0) + 8));
  const auto& copies = image.section("Copies");
  EXPECT_EQ(copies.range, copies.offset + 64);
  EXPECT_EQ(u32(copies.range + 36), 1u);
  EXPECT_EQ(u32(copies.range + 40), 999u);
  EXPECT_EQ(u32(copies.range + 44), 7u);
  const auto& fs = image.section("FeatureSetting");
  EXPECT_EQ(u32(fs.offset + 52), 1u);  // one array entry: the key/value block
  uint32_t block = u32(u32(fs.offset + 52 + 8));
  EXPECT_EQ(block, fs.keyValueBlock);
  EXPECT_EQ(u32(block), 1u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&image.bytes[u32(block + 8)])), "Staple");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&image.bytes[u32(block + 8) + 32])), "Enable");
  EXPECT_EQ(u32(4), image.bytes.size());  // chain end
}

// A pairs section (the cipher selection's form): the one array entry points to {count, offset of
// the pairs}, the 64-byte {name[32], value[32]} pairs follow. An empty one has count and offset 0.
TEST(VdfcLayout, PairsTableIsCountThenOffsetOfThePairs) {
  std::vector<uint8_t> bytes = vdfc::compileText(
      "layout model\n"
      "section UI_Encryption\n"
      "  set Encryption AES\n"
      "  set EncKeyID 1\n"
      "  set \"ModelID\" \"" + std::string(31, '7') + "\"\n"
      "section Empty kind=pairs\n");
  auto u32 = [&](uint32_t at) {
    const uint8_t* p = &bytes[at];
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
  };
  auto text = [&](uint32_t at) { return std::string(reinterpret_cast<const char*>(&bytes[at])); };
  const uint32_t section = 8;
  EXPECT_EQ(text(section), "UI_Encryption");
  EXPECT_EQ(u32(section + 32), 0u);   // no items
  EXPECT_EQ(u32(section + 40), 13u);  // kind pairs, found by name without kind=
  EXPECT_EQ(u32(section + 52), 1u);   // one array entry: the table record
  EXPECT_EQ(u32(section + 56), 0u);   // no default record
  const uint32_t array = u32(section + 60);
  EXPECT_EQ(array, section + 64);
  const uint32_t table = u32(array);
  EXPECT_EQ(table, array + 4);
  EXPECT_EQ(u32(table), 3u);
  const uint32_t pairs = u32(table + 4);
  EXPECT_EQ(pairs, table + 8);
  const std::pair<std::string, std::string> expected[] = {
      {"Encryption", "AES"}, {"EncKeyID", "1"}, {"ModelID", std::string(31, '7')}};
  for (uint32_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(text(pairs + 64 * i), expected[i].first);
    EXPECT_EQ(text(pairs + 64 * i + 32), expected[i].second);
    for (uint32_t at = pairs + 64 * i + expected[i].first.size(); at < pairs + 64 * i + 32; ++at) EXPECT_EQ(bytes[at], 0);
    for (uint32_t at = pairs + 64 * i + 32 + expected[i].second.size(); at < pairs + 64 * (i + 1); ++at)
      EXPECT_EQ(bytes[at], 0);
  }
  const uint32_t empty = u32(section + 48);
  EXPECT_EQ(empty, pairs + 3 * 64);
  EXPECT_EQ(text(empty), "Empty");
  EXPECT_EQ(u32(empty + 52), 1u);
  const uint32_t emptyTable = u32(u32(empty + 60));
  EXPECT_EQ(u32(emptyTable), 0u);      // count
  EXPECT_EQ(u32(emptyTable + 4), 0u);  // no pairs
  EXPECT_EQ(u32(empty + 48), bytes.size());

  std::string dumped = vdfc::dumpBytes(bytes, "x.vdf", "model");
  EXPECT_NE(dumped.find("section \"UI_Encryption\" kind=pairs\n  set \"Encryption\" \"AES\"\n  set \"EncKeyID\" \"1\"\n"),
            std::string::npos)
      << dumped;
  expectRoundTrip(bytes);

  vdfc::ModelBuilder b;
  b.section("UI_Encryption").set("Encryption", "AES").set("EncKeyID", "1").set("ModelID", std::string(31, '7'));
  b.section("Empty", "pairs");
  EXPECT_EQ(withChecksum(b.bytes()), bytes);
}

TEST(VdfcBuilder, BuildsTheSameBytesAsTheText) {
  vdfc::ModelBuilder b;
  b.section("Version").item("Ver_driver", u"1.2.6");
  b.section("InTray").defaultKey("InTray1")
      .entry("InTrayAuto", u"Auto", 7).set("enable", 1).set("jobtext", "AUTO")
      .entry("InTray1", u"Tray 1", 257).set("enable", 1).set("jobtext", "TRAY1");
  b.section("FeatureSetting").set("Staple", "Enable");
  std::vector<uint8_t> text = vdfc::compileText(
      "layout model\n"
      "section Version\n entry Ver_driver \"1.2.6\"\n"
      "section InTray default=InTray1\n"
      " entry InTrayAuto Auto id=7 enable=1 jobtext=AUTO\n"
      " entry InTray1 \"Tray 1\" id=257 enable=1 jobtext=TRAY1\n"
      "section FeatureSetting\n set Staple Enable\n");
  EXPECT_EQ(withChecksum(b.bytes()), text);
}

TEST(VdfcBuilder, RefusesWhatTheCompilerRefuses) {
  vdfc::ModelBuilder b;
  EXPECT_THROW(b.section("PaperSize").entry("A4").set("no_such_field", 1), vdfc::Error);
  EXPECT_THROW(b.section("Resolution").entry("x").set("jobtext", "x"), vdfc::Error);
  EXPECT_THROW(b.section("X", "items").entry("k").set("id", 1), vdfc::Error);
  EXPECT_THROW(b.section("FeatureSetting").entry("k"), vdfc::Error);
  vdfc::ModelBuilder twice;
  twice.section("Version");
  twice.section("VERSION");
  EXPECT_THROW(twice.bytes(), vdfc::Error);
}

TEST(VdfcRoundTrip, ShippedModel) {
  for (const char* name : {"ZEDQ_DEV", "ZEDQ_BAS"}) {
    SCOPED_TRACE(name);
    fs::path source = fs::path(ZEDQ_SOURCE_DIR) / "model/QN450-3" / (std::string(name) + ".vdfsrc");
    std::vector<uint8_t> built = vdfc::readWholeFile(std::string(ZEDQ_BIN_DIR) + "/" + name + ".VDF");
    EXPECT_EQ(vdfc::compileText(readText(source), source.string()), built);
    expectRoundTrip(built);
  }
  std::string bas = vdfc::dumpBytes(vdfc::readWholeFile(std::string(ZEDQ_BIN_DIR) + "/ZEDQ_BAS.VDF"), "ZEDQ_BAS.VDF");
  EXPECT_NE(bas.find("entry \"Ver_driver\" \"1.2.6\""), std::string::npos) << bas;
}

// Every cut of a file still dumps (with notes) and never reads outside the bytes it was given.
TEST(VdfcRoundTrip, DumpOfCutOrCorruptFilesDoesNotFail) {
  std::vector<uint8_t> bytes = vdfc::compileText(kEveryKind, "every.vdfsrc");
  for (size_t n = 0; n < bytes.size(); n += 7) {
    std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + n);
    EXPECT_NO_THROW(vdfc::dumpBytes(cut, "x.vdf", "model"));
  }
  std::vector<uint8_t> corrupt = bytes;
  for (size_t i = 8; i + 4 <= corrupt.size(); i += 52) corrupt[i + 3] ^= 0x80;
  std::string text = vdfc::dumpBytes(corrupt, "x.vdf", "model");
  EXPECT_NE(text.find("layout model"), std::string::npos);
}

struct BadSource {
  std::string text;
  int line;
  const char* message;
};

TEST(VdfcErrors, MalformedSourcesNameFileLineAndFault) {
  const BadSource cases[] = {
      {"section A\n", 1, "first line must be \"layout <name>\""},
      {"layout nosuch\n", 1, "unknown layout \"nosuch\""},
      {"layout model\nsection A\n  entry \"open\n", 3, "string not terminated"},
      {"layout model\nsection A\n  entry k \"\\q\"\n", 3, "unknown escape"},
      {"layout model\nbogus x\n", 2, "unknown line \"bogus\""},
      {"layout model\nentry k\n", 2, "outside a section"},
      {"layout model\nsection A\n  width=3\n", 3, "without an entry line"},
      {"layout model\nsection A kind=nosuch\n", 2, "unknown kind \"nosuch\""},
      {"layout model\nsection P kind=papersize\n  entry A4 A4\n\n    width=wide\n", 5, "\"wide\" is not a number"},
      {"layout model\nsection P kind=papersize\n  entry A4 A4 size=1\n", 3, "has no field \"size\""},
      {"layout model\nsection P kind=papersize\n  entry A4 A4 width=1 width=2\n", 3, "overlaps the field width"},
      {"layout model\nsection P kind=papersize\n  entry A4 A4 margins=1,2,3,4,5\n", 3, "5 values, the field holds 4"},
      {"layout model\nsection P kind=papersize\n  entry A4 A4 jobtext=\"" + std::string(130, 'x') + "\"\n", 3,
       "holds at most 127 characters"},
      {"layout model\nsection P kind=option\n  entry A a hex@146=010203\n", 3, "lies outside the 148-byte record"},
      {"layout model\nsection P kind=option\n  entry A a i32@8=1\n", 3, "overlaps the record's string offsets"},
      {"layout model\nsection P kind=option default=B\n  entry A a\n", 2, "default \"B\" names no entry"},
      {"layout model\nsection P kind=option default=#3\n  entry A a\n", 2, "default #3"},
      {"layout model\nsection V default=A\n  entry A a\n", 2, "has no records and so no default"},
      {"layout model\nsection V\nsection v\n", 3, "already defined (line 2)"},
      {"layout model\nsection " + std::string(32, 'n') + "\n", 2, "longer than 31 characters"},
      {"layout model\nsection FeatureSetting\n  entry A a\n", 3, "write its pairs as set KEY VALUE"},
      {"layout model\nsection FeatureSetting\n  set " + std::string(32, 'k') + " Enable\n", 3, "longer than 31"},
      {"layout model\nsection V\n  set A B\n", 3, "set lines belong in a keyvalue section"},
      {"layout model\nsection UI_Encryption\n  entry A a\n", 3, "write its pairs as set KEY VALUE"},
      {"layout model\nsection P kind=pairs\n  set Encryption " + std::string(32, 'v') + "\n", 3, "longer than 31"},
      {"layout model\nsection P kind=pairs:64\n", 2, "only kind raw takes a record size"},
      {"layout model\nsection P kind=pairs default=A\n", 2, "has no records and so no default"},
      {"layout model\nsection R\n  range min=1 max=2\n", 3, "range needs default="},
      {"layout model\nsection V\n  entry \"\xc3\xa9\" x\n", 3, "a byte string holds ASCII"},
      {"layout model\nsection V\n  entry k x\nheader end=3\n", 4, "before the first section"},
      {"layout model\nsection R kind=raw\n", 2, "raw needs its record size"},
      {"layout model\nsection R kind=raw:4\n  entry k - i16@0=1\n", 3, "unknown field type \"i16@\""},
      {"layout model\nsection P kind=option\n  entry A a id=4294967296\n", 3, "out of range"},
  };
  for (const BadSource& c : cases) {
    SCOPED_TRACE(c.text);
    try {
      vdfc::compileText(c.text, "bad.vdfsrc");
      ADD_FAILURE() << "compiled";
    } catch (const vdfc::Error& e) {
      EXPECT_EQ(e.file(), "bad.vdfsrc");
      EXPECT_EQ(e.line(), c.line) << e.what();
      EXPECT_NE(e.message().find(c.message), std::string::npos) << e.what();
    }
  }
}

// The command line: a fault is reported as FILE:LINE: message, and no output file is left, not
// even one from an earlier good run.
TEST(VdfcErrors, CommandLineLeavesNoOutputOnError) {
  fs::path source = tempPath("bad.vdfsrc");
  fs::path output = tempPath("OUT.VDF");
  fs::path log = tempPath("stderr.txt");
  writeText(source, "layout model\nsection V\n  entry k v\n");
  std::string run = std::string(VDFC_PROGRAM) + " " + source.string() + " -o " + output.string() + " 2>" + log.string();
  ASSERT_EQ(std::system(run.c_str()), 0);
  ASSERT_TRUE(fs::exists(output));
  std::vector<uint8_t> good = vdfc::readWholeFile(output.string());

  writeText(source, "layout model\nsection V\n  entry k v\n  entry k2 v2 width=1\n");
  EXPECT_NE(std::system(run.c_str()), 0);
  EXPECT_FALSE(fs::exists(output));
  EXPECT_FALSE(fs::exists(output.string() + ".tmp"));
  EXPECT_NE(readText(log).find(source.string() + ":4: "), std::string::npos) << readText(log);

  // --dump prints the good file back, and compiling that again gives the same bytes.
  writeText(source, "layout model\nsection V\n  entry k v\n");
  ASSERT_EQ(std::system(run.c_str()), 0);
  fs::path dumped = tempPath("dumped.vdfsrc");
  std::string dump = std::string(VDFC_PROGRAM) + " --dump " + output.string() + " > " + dumped.string();
  ASSERT_EQ(std::system(dump.c_str()), 0);
  EXPECT_EQ(vdfc::compileText(readText(dumped)), good);
  fs::remove_all(source.parent_path());
}
