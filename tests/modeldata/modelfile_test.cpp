// The model-description file reader: opening, raw reads in memory and from the file, section
// lookup, typed records, strings, numbers, and files that are cut off or corrupt.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "modeldata/itemchain.h"
#include "modeldata/modelfile.h"
#include "vdfc/builder.h"
#include "walk_model.h"

namespace fs = std::filesystem;

namespace {

std::u16string WidePath(const std::string& path) { return std::u16string(path.begin(), path.end()); }

// A data file on disk for the duration of a test.
class TempModelFile {
 public:
  explicit TempModelFile(const std::vector<uint8_t>& bytes) {
    static int counter = 0;
    path_ = (fs::temp_directory_path() / ("modeldata_test_" + std::to_string(getpid()) + "_" +
                                          std::to_string(counter++) + ".vdf"))
                .string();
    std::ofstream out(path_, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  ~TempModelFile() { fs::remove(path_); }
  std::u16string Path() const { return WidePath(path_); }
  const std::string& NarrowPath() const { return path_; }

 private:
  std::string path_;
};

struct CloseFile {
  void operator()(ModelDataFile* f) const { CloseModelFile(f); }
};
using FilePtr = std::unique_ptr<ModelDataFile, CloseFile>;

FilePtr Open(const TempModelFile& f) { return FilePtr(OpenModelFile(reinterpret_cast<LPCWSTR>(f.Path().c_str()))); }

// Drops the image so that every read goes to the file.
void UseFileReads(ModelDataFile* f) {
  HeapFree(GetProcessHeap(), 0, f->pImage);
  f->pImage = nullptr;
}

void Put32(std::vector<uint8_t>& bytes, uint32_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// Staple, StapleMode, a range section and a paper list.
vdfc::ModelBuilder SampleModel() {
  vdfc::ModelBuilder b;
  b.section("Version").item("Ver_Basic", u"6").item("Msg_12", u"twelve");
  b.section("StapleMode", "option").entry("StapleOff", u"Off", 0);
  b.section("Staple").defaultKey("Staple_Left").entry("StapleNone", u"None", 0).set("jobtext", "NONE")
      .entry("Staple_Left", u"Left", 1).set("jobtext", "LEFT");
  b.section("PaperSize").defaultKey("A4")
      .entry("A4", u"A4", 9).set("paper_id", 9).set("width", 2100).set("length", 2970)
      .set("margins", {42, 43, 44, 45}).set("name2", u"A4 (210 x 297 mm)").set("countries", {33, 49});
  b.section("Copies").range(1, 999, 1);
  return b;
}

}  // namespace

TEST(ModelFileOpen, ReadsTheWholeFileAndClosesIt) {
  std::vector<uint8_t> bytes = SampleModel().bytes();
  TempModelFile temp(bytes);
  FilePtr file = Open(temp);
  ASSERT_TRUE(file);
  ASSERT_NE(file->pImage, nullptr);
  EXPECT_EQ(file->dwImageSize, bytes.size());
  EXPECT_EQ(std::memcmp(file->pImage, bytes.data(), bytes.size()), 0);
  EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(file->szPath)), temp.Path());

  FilePtr ansi(OpenModelFileA(temp.NarrowPath().c_str()));
  ASSERT_TRUE(ansi);
  EXPECT_EQ(ansi->dwImageSize, bytes.size());
}

TEST(ModelFileOpen, RefusesMissingFilesAndUnusablePaths) {
  EXPECT_EQ(OpenModelFile(reinterpret_cast<LPCWSTR>(u"/nonexistent/ZEDQ_DEV.VDF")), nullptr);
  EXPECT_EQ(OpenModelFile(nullptr), nullptr);
  EXPECT_EQ(OpenModelFileA(nullptr), nullptr);
  // 260 characters cannot be held whole; a cut path would open another file.
  std::u16string longPath = u"/tmp/" + std::u16string(255, u'x');
  EXPECT_EQ(OpenModelFile(reinterpret_cast<LPCWSTR>(longPath.c_str())), nullptr);
  CloseModelFile(nullptr);
}

// The raw read behaves the same from the image and from the file.
TEST(ModelFileRead, RawReadsFromImageAndFile) {
  std::vector<uint8_t> bytes(100);
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i);
  TempModelFile temp(bytes);
  for (bool fromFile : {false, true}) {
    SCOPED_TRACE(fromFile ? "file" : "image");
    FilePtr file = Open(temp);
    ASSERT_TRUE(file);
    if (fromFile) UseFileReads(file.get());
    uint8_t out[16];
    std::memset(out, 0xEE, sizeof out);
    EXPECT_EQ(ReadModelFile(file.get(), out, 16, 10), 16u);
    EXPECT_EQ(out[0], 10);
    EXPECT_EQ(out[15], 25);
    EXPECT_EQ(ReadModelFile(file.get(), out, 16, 96), 4u);  // cut at the end
    EXPECT_EQ(out[3], 99);
    EXPECT_EQ(out[4], 14);  // untouched
    EXPECT_EQ(ReadModelFile(file.get(), out, 16, 100), 0u);
    EXPECT_EQ(ReadModelFile(file.get(), out, 16, 0xFFFFFFF0u), 0u);
    DWORD dword = 0x12345678;
    EXPECT_TRUE(ReadModelDword(file.get(), 200, &dword));  // past the end: success, unchanged
    EXPECT_EQ(dword, 0x12345678u);
    EXPECT_TRUE(ReadModelDword(file.get(), 4, &dword));
    EXPECT_EQ(dword, 0x07060504u);
  }
}

TEST(ModelFileRead, FailingFileReadIsAnError) {
  std::vector<uint8_t> bytes = SampleModel().bytes();
  TempModelFile temp(bytes);
  FilePtr file = Open(temp);
  ASSERT_TRUE(file);
  UseFileReads(file.get());
  // A handle that cannot read: every read fails.
  CloseHandle(file->hFile);
  HANDLE writeOnly = CreateFileW(reinterpret_cast<LPCWSTR>(temp.Path().c_str()), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                 OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  file->hFile = writeOnly;
  ASSERT_NE(writeOnly, INVALID_HANDLE_VALUE);
  uint8_t out[8];
  EXPECT_EQ(ReadModelFile(file.get(), out, 8, 0), MODEL_READ_ERROR);
  DWORD dword = 0;
  EXPECT_FALSE(ReadModelDword(file.get(), 0, &dword));
  ModelSection section;
  EXPECT_FALSE(ReadSectionHeader(file.get(), 8, &section));  // not taken for an empty record
  ModelItem item;
  EXPECT_FALSE(ReadModelItem(file.get(), 8, &item));
  CHAR key[MODEL_STRING_SIZE];
  EXPECT_FALSE(ReadModelString(file.get(), 8, key));
  EXPECT_EQ(FindModelSection(file.get(), "Version"), 0u);
}

TEST(ModelFileSections, FindsWholeNamesWithoutRegardToCase) {
  vdfc::model::Image image = SampleModel().image();
  TempModelFile temp(image.bytes);
  FilePtr file = Open(temp);
  ASSERT_TRUE(file);
  const struct {
    const char* name;
    const char* found;  // nullptr: not found
  } cases[] = {
      {"Staple", "Staple"},   {"STAPLE", "Staple"}, {"staplemode", "StapleMode"}, {"Stapl", nullptr},
      {"StapleM", nullptr},   {"Staples", nullptr}, {"Version", "Version"},       {"", nullptr},
      {"Copies", "Copies"},   {"Nothing", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DWORD offset = FindModelSection(file.get(), c.name);
    EXPECT_EQ(offset, c.found ? image.section(c.found).offset : 0u);
  }
  ModelSection section;
  EXPECT_FALSE(ReadSectionHeader(file.get(), 0, &section));
  EXPECT_FALSE(ReadSectionHeader(file.get(), static_cast<DWORD>(image.bytes.size()), &section));
  ASSERT_TRUE(ReadSectionHeader(file.get(), image.section("Staple").offset, &section));
  EXPECT_STREQ(section.szName, "Staple");
  EXPECT_EQ(FindModelSection(nullptr, "Staple"), 0u);
}

TEST(ModelFileSections, ChainEndHidesLaterSections) {
  vdfc::ModelBuilder b = SampleModel();
  vdfc::model::Image image = b.image();
  uint32_t staple = image.section("Staple").offset;
  b.headerEnd(staple);  // Staple starts at the end value: it and every later section are gone
  TempModelFile temp(b.bytes());
  FilePtr file = Open(temp);
  ASSERT_TRUE(file);
  EXPECT_NE(FindModelSection(file.get(), "Version"), 0u);
  EXPECT_NE(FindModelSection(file.get(), "StapleMode"), 0u);
  EXPECT_EQ(FindModelSection(file.get(), "Staple"), 0u);
  EXPECT_EQ(FindModelSection(file.get(), "PaperSize"), 0u);

  // An end value of 8 or less: the first section is read but fails the end test.
  b.headerEnd(8);
  TempModelFile early(b.bytes());
  FilePtr earlyFile = Open(early);
  EXPECT_EQ(FindModelSection(earlyFile.get(), "Version"), 0u);
}

TEST(ModelFileSections, ChainThatLoopsEnds) {
  vdfc::model::Image image = SampleModel().image();
  std::vector<uint8_t> bytes = image.bytes;
  // StapleMode points back to Version: without a limit the search would never end.
  Put32(bytes, image.section("StapleMode").offset + 48, image.section("Version").offset);
  TempModelFile temp(bytes);
  FilePtr file = Open(temp);
  EXPECT_EQ(FindModelSection(file.get(), "PaperSize"), 0u);
  EXPECT_EQ(FindModelSection(file.get(), "StapleMode"), image.section("StapleMode").offset);
  UseFileReads(file.get());
  EXPECT_EQ(FindModelSection(file.get(), "PaperSize"), 0u);
}

TEST(ModelFileSections, EntryCountIsLimitedToTheFile) {
  vdfc::model::Image image = SampleModel().image();
  std::vector<uint8_t> bytes = image.bytes;
  uint32_t info = image.section("Staple").offset + MODEL_SECTION_INFO_OFFSET;
  Put32(bytes, info, 0xFFFFFFFFu);
  TempModelFile temp(bytes);
  FilePtr file = Open(temp);
  ModelSectionInfo out;
  ASSERT_TRUE(ReadSectionInfo(file.get(), info, &out));
  EXPECT_LE(+out.dwCount, bytes.size() / sizeof(ModelItem) + 1);
  ASSERT_TRUE(ReadSectionInfo(file.get(), image.section("PaperSize").offset + MODEL_SECTION_INFO_OFFSET, &out));
  EXPECT_EQ(+out.dwCount, 1u);
  EXPECT_EQ(+out.dwDefault, image.section("PaperSize").records[0]);
  EXPECT_FALSE(ReadSectionInfo(file.get(), static_cast<DWORD>(bytes.size()), &out));
}

// The item walk stops after the section's entry count: a last item that links on (here into the
// next section's items) does not bring that section's texts along.
TEST(ModelFileSections, ItemWalkStopsAtTheEntryCount) {
  vdfc::model::Image image = SampleModel().image();
  std::vector<uint8_t> bytes = image.bytes;
  const auto& version = image.section("Version");
  ASSERT_EQ(version.items.size(), 2u);
  Put32(bytes, version.items.back() + 12, image.section("StapleMode").items.front());
  TempModelFile temp(bytes);
  FilePtr file = Open(temp);
  ASSERT_TRUE(file);
  auto keys = [&](const char* section) {
    std::vector<std::string> out;
    EXPECT_TRUE(WalkSectionItems(file.get(), section, [&](const ModelItem& item) {
      CHAR key[MODEL_STRING_SIZE] = {};
      ReadModelString(file.get(), item.dwKey, key);
      out.push_back(key);
      return true;
    }));
    return out;
  };
  EXPECT_EQ(keys("Version"), (std::vector<std::string>{"Ver_Basic", "Msg_12"}));
  EXPECT_EQ(keys("StapleMode"), (std::vector<std::string>{"StapleOff"}));
  Put32(bytes, version.offset + MODEL_SECTION_INFO_OFFSET, 1);
  TempModelFile shorter(bytes);
  file = Open(shorter);
  EXPECT_EQ(keys("Version"), (std::vector<std::string>{"Ver_Basic"}));
}

// Walking the item chain and the entry array of the shipped model.
TEST(ModelFileRecords, ShippedModelReadsBack) {
  std::u16string path = WidePath(std::string(ZEDQ_BIN_DIR) + "/ZEDQ_DEV.VDF");
  FilePtr file(OpenModelFile(reinterpret_cast<LPCWSTR>(path.c_str())));
  ASSERT_TRUE(file);
  DWORD offset = FindModelSection(file.get(), "PaperSize");
  ModelSection section;
  ASSERT_TRUE(ReadSectionHeader(file.get(), offset, &section));
  EXPECT_EQ(section.dwFlags & MODEL_SECTION_SHORTENABLE, static_cast<DWORD>(MODEL_SECTION_SHORTENABLE));
  ModelSectionInfo info;
  ASSERT_TRUE(ReadSectionInfo(file.get(), offset + MODEL_SECTION_INFO_OFFSET, &info));
  ASSERT_EQ(+info.dwCount, 11u);
  std::vector<std::string> keys;
  DWORD item = section.dwFirstItem;
  for (DWORD i = 0; i < info.dwCount; ++i) {
    ModelItem it;
    ASSERT_TRUE(ReadModelItem(file.get(), item, &it));
    CHAR key[MODEL_STRING_SIZE];
    ASSERT_TRUE(ReadModelString(file.get(), it.dwKey, key));
    keys.push_back(key);
    item = it.dwNext;
  }
  EXPECT_EQ(keys, (std::vector<std::string>{"A3", "A4", "A5", "B4", "B5", "Ledger", "Legal", "Letter", "Statement",
                                             "Executive", "UserPaper"}));
  DWORD record = 0;
  ASSERT_TRUE(ReadModelDword(file.get(), info.dwArray + 4 * 7, &record));
  PaperSizeRecord letter;
  ASSERT_TRUE(ReadPaperSizeRecord(file.get(), record, &letter));
  EXPECT_EQ(+letter.lPaperId, 1);
  EXPECT_EQ(+letter.lWidth, 2159);
  EXPECT_EQ(+letter.lLength, 2794);
  EXPECT_STREQ(letter.szJobText, "LETTER");
  WCHAR display[MODEL_STRING_SIZE];
  ASSERT_TRUE(ReadModelWString(file.get(), letter.head.dwDisplay, display));
  EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(display)), u"Letter");
  CHAR def[32];
  EXPECT_TRUE(GetSectionDefaultKey(file.get(), "PaperSize", def, sizeof def));
  EXPECT_STREQ(def, "A4");
  EXPECT_TRUE(GetSectionDefaultKey(file.get(), "Resolution", def, sizeof def));
  EXPECT_STREQ(def, "600dpi");
}

// The checksum is the CRC-32 of the image with its first word counted as zeros, bit by bit as
// below, for every length around the eight-byte steps and the byte tail, and the known check
// value ("123456789" after the zero word gives the CRC-32 of four zeros and those digits).
TEST(ModelFileRecords, TheChecksumIsTheBitwiseCrcWithTheFirstWordAsZeros) {
  auto bitwise = [](const uint8_t* p, size_t n) {
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < n; ++i) {
      crc ^= i < 4 ? 0 : p[i];
      for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
  };
  std::mt19937 random(7);
  std::vector<uint8_t> bytes(100003);
  for (uint8_t& b : bytes) b = static_cast<uint8_t>(random());
  for (size_t n : {size_t{0}, size_t{1}, size_t{3}, size_t{4}, size_t{5}, size_t{7}, size_t{8}, size_t{11},
                   size_t{12}, size_t{13}, size_t{16}, size_t{17}, size_t{63}, size_t{64}, bytes.size()}) {
    SCOPED_TRACE(n);
    EXPECT_EQ(ModelFileChecksum(bytes.data(), static_cast<DWORD>(n)), bitwise(bytes.data(), n));
  }
  const uint8_t check[] = {0xAA, 0xBB, 0xCC, 0xDD, '1', '2', '3', '4', '5', '6', '7', '8', '9'};
  EXPECT_EQ(ModelFileChecksum(check, sizeof check), 0x22896B0Au);
  EXPECT_EQ(ModelFileChecksum(nullptr, 10), 0u);
}

// The shipped model files carry their checksum: one changed bit anywhere, also one that leaves a
// file that still reads as model data (a PJL text of a paper, a media type's job text), makes the
// file not whole, so that no job goes out with another header. A file without a checksum (first
// word 0, as the tests' builders write them) is taken as before.
TEST(ModelFileRecords, AChangedBitAnywhereInTheShippedModelIsFound) {
  for (const char* name : {"ZEDQ_DEV.VDF", "ZEDQ_BAS.VDF"}) {
    SCOPED_TRACE(name);
    std::ifstream in(std::string(ZEDQ_BIN_DIR) + "/" + name, std::ios::binary);
    const std::vector<uint8_t> shipped((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(shipped.size(), 8u);
    {
      TempModelFile whole(shipped);
      FilePtr file = Open(whole);
      ASSERT_TRUE(file);
      EXPECT_TRUE(ModelFileIsWhole(file.get()));
      uint32_t word0 = 0;
      std::memcpy(&word0, shipped.data(), 4);
      EXPECT_EQ(word0, ModelFileChecksum(shipped.data(), static_cast<DWORD>(shipped.size())));
    }
    std::vector<size_t> offsets;
    for (size_t at = 0; at < shipped.size(); at += shipped.size() / 7 + 1) offsets.push_back(at);
    const std::string text(shipped.begin(), shipped.end());
    const size_t jobText = text.find("PLAIN");  // the job text of the plain media type
    if (std::string(name) == "ZEDQ_DEV.VDF") {
      ASSERT_NE(jobText, std::string::npos);
      offsets.push_back(jobText + 1);
    }
    for (size_t at : offsets) {
      std::vector<uint8_t> b = shipped;
      b[at] ^= 0x04;
      TempModelFile changed(b);
      FilePtr file = Open(changed);
      ASSERT_TRUE(file);
      EXPECT_FALSE(ModelFileIsWhole(file.get())) << "byte " << at;
      if (at >= 8) {
        // Without a checksum the same file reads as whole: only the checksum finds the change.
        Put32(b, 0, 0);
        TempModelFile plain(b);
        FilePtr unchecked = Open(plain);
        ASSERT_TRUE(unchecked);
        if (at == jobText + 1) EXPECT_TRUE(ModelFileIsWhole(unchecked.get())) << "byte " << at;
      }
    }
  }
}

TEST(ModelFileRecords, TypedReadsOfEverySize) {
  vdfc::ModelBuilder b;
  b.section("T28", "rec28").entry("k28", u"t", 28).set("v24", -3);
  b.section("T40", "resolution").entry("k40", u"t", 40).set("reso_h", 600).set("depth", 8);
  b.section("T148", "option").entry("k148", u"t", 148).set("jobtext", "OPT");
  b.section("T156", "media").entry("k156", u"t", 156).set("enable", 1).set("jobtext", "MEDIA");
  b.section("T324", "outpaper").entry("k324", u"t", 324).set("paper_id", 7).set("name2", u"second").set("v320", 5);
  b.section("T16", "item16").entry("k16", u"t", 16);
  vdfc::model::Image image = b.image();
  TempModelFile temp(image.bytes);
  FilePtr file = Open(temp);
  auto rec = [&](const char* s) { return image.section(s).records.at(0); };
  ModelRecord28 r28;
  ASSERT_TRUE(ReadOptionRecord28(file.get(), rec("T28"), &r28));
  EXPECT_EQ(+r28.head.lValue, 28);
  EXPECT_EQ(r28.alValues[2], -3);
  ResolutionRecord r40;
  ASSERT_TRUE(ReadResolutionRecord(file.get(), rec("T40"), &r40));
  EXPECT_EQ(+r40.lResoH, 600);
  EXPECT_EQ(+r40.lDepth, 8);
  OptionRecord r148;
  ASSERT_TRUE(ReadOptionRecord(file.get(), rec("T148"), &r148));
  EXPECT_STREQ(r148.szJobText, "OPT");
  MediaRecord r156;
  ASSERT_TRUE(ReadMediaRecord(file.get(), rec("T156"), &r156));
  EXPECT_EQ(+r156.lEnable, 1);
  EXPECT_STREQ(r156.szJobText, "MEDIA");
  OutPaperRecord r324;
  ASSERT_TRUE(ReadOutPaperRecord(file.get(), rec("T324"), &r324));
  EXPECT_EQ(+r324.lPaperId, 7);
  EXPECT_EQ(+r324.lValue320, 5);
  WCHAR second[MODEL_STRING_SIZE];
  ASSERT_TRUE(ReadModelWString(file.get(), r324.dwSecondName, second));
  EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(second)), u"second");
  ModelOptionRecord r16;
  ASSERT_TRUE(ReadOptionRecord16(file.get(), rec("T16"), &r16));
  EXPECT_EQ(+r16.lValue, 16);
  CHAR keyword[MODEL_STRING_SIZE];
  ASSERT_TRUE(ReadModelString(file.get(), r16.dwKeyword, keyword));
  EXPECT_STREQ(keyword, "k16");
}

// A record cut off by the end of the file reads as zeros from there; past the end nothing is read.
TEST(ModelFileRecords, CutRecordsReadAsZerosBeyondTheEnd) {
  std::vector<uint8_t> bytes(40);
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = 0xAB;
  TempModelFile temp(bytes);
  FilePtr file = Open(temp);
  PaperSizeRecord paper;
  std::memset(&paper, 0x11, sizeof paper);
  ASSERT_TRUE(ReadPaperSizeRecord(file.get(), 20, &paper));
  EXPECT_EQ(static_cast<uint32_t>(paper.lPaperId), 0xABABABABu);  // the last bytes of the file
  EXPECT_EQ(+paper.lReserved20, 0);                                 // from here on beyond the end
  EXPECT_EQ(paper.alCountries[46], 0);
  EXPECT_FALSE(ReadPaperSizeRecord(file.get(), 40, &paper));
  EXPECT_FALSE(ReadPaperSizeRecord(file.get(), 20, nullptr));
}

TEST(ModelFileRecords, RangeRecord) {
  vdfc::ModelBuilder b;
  b.section("Copies").range(1, 999, 7);
  vdfc::model::Image image = b.image();
  DWORD at = image.section("Copies").range;
  TempModelFile temp(image.bytes);
  FilePtr file = Open(temp);
  LONG out[3] = {-1, -1, -1};
  ASSERT_TRUE(ReadRangeRecord(file.get(), at, out));
  EXPECT_EQ(out[0], 999);  // maximum, minimum, default
  EXPECT_EQ(out[1], 1);
  EXPECT_EQ(out[2], 7);

  // The range section is the last thing in the file: cut its default value off.
  ASSERT_EQ(at + 48, image.bytes.size());
  for (size_t cut : {1u, 4u, 12u, 40u}) {
    SCOPED_TRACE(cut);
    std::vector<uint8_t> shorter(image.bytes.begin(), image.bytes.end() - cut);
    TempModelFile cutFile(shorter);
    FilePtr f = Open(cutFile);
    LONG kept[3] = {-1, -2, -3};
    EXPECT_FALSE(ReadRangeRecord(f.get(), at, kept));
    EXPECT_EQ(kept[0], -1);
    EXPECT_EQ(kept[1], -2);
    EXPECT_EQ(kept[2], -3);
  }
}

TEST(ModelFileStrings, ByteStrings) {
  std::string k350(350, 'a'), k351(351, 'b');
  vdfc::ModelBuilder b;
  b.section("S").item("short", u"x").item(k350, u"x").item(k351, u"x");
  vdfc::model::Image image = b.image();
  std::vector<uint8_t> bytes = image.bytes;
  // A string without terminator at the very end of the file.
  bytes.push_back('e');
  bytes.push_back('n');
  bytes.push_back('d');
  TempModelFile temp(bytes);
  FilePtr file = Open(temp);
  auto key = [&](int i) {
    DWORD at = 0;
    ReadModelDword(file.get(), image.section("S").items[i], &at);
    return at;
  };
  CHAR out[MODEL_STRING_SIZE];
  ASSERT_TRUE(ReadModelString(file.get(), key(0), out));
  EXPECT_STREQ(out, "short");
  ASSERT_TRUE(ReadModelString(file.get(), key(1), out));
  EXPECT_EQ(std::string(out), k350);
  std::strcpy(out, "kept");
  EXPECT_FALSE(ReadModelString(file.get(), key(2), out));
  EXPECT_STREQ(out, "kept");
  ASSERT_TRUE(ReadModelString(file.get(), static_cast<DWORD>(bytes.size() - 3), out));
  EXPECT_STREQ(out, "end");
  ASSERT_TRUE(ReadModelString(file.get(), static_cast<DWORD>(bytes.size() + 10), out));
  EXPECT_STREQ(out, "");

  CHAR bounded[4];
  ASSERT_TRUE(ReadBoundedString(file.get(), key(0), bounded, sizeof bounded));
  EXPECT_STREQ(bounded, "sho");
  ASSERT_TRUE(ReadBoundedString(file.get(), static_cast<DWORD>(bytes.size() - 2), bounded, sizeof bounded));
  EXPECT_STREQ(bounded, "nd");
  EXPECT_FALSE(ReadBoundedString(file.get(), key(0), bounded, 0));
  EXPECT_FALSE(ReadBoundedString(file.get(), key(0), nullptr, 4));
  ASSERT_TRUE(ReadBoundedString(file.get(), key(0), bounded, 1));
  EXPECT_STREQ(bounded, "");
}

TEST(ModelFileStrings, Utf16Strings) {
  std::u16string long400(400, u'w');
  vdfc::ModelBuilder b;
  b.section("S").item("a", u"Fach 1 \u00fc\u65e5").item("b", u"").item("c", long400);
  vdfc::model::Image image = b.image();
  TempModelFile temp(image.bytes);
  FilePtr file = Open(temp);
  auto text = [&](int i) {
    DWORD at = 0;
    ReadModelDword(file.get(), image.section("S").items[i] + 8, &at);
    return at;
  };
  WCHAR out[MODEL_STRING_SIZE];
  ASSERT_TRUE(ReadModelWString(file.get(), text(0), out));
  EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(out)), u"Fach 1 \u00fc\u65e5");
  // An empty text leaves the destination as it was (callers keep their built-in text).
  std::memcpy(out, u"kept", 10);
  EXPECT_FALSE(ReadModelWString(file.get(), text(1), out));
  EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(out)), u"kept");
  EXPECT_FALSE(ReadModelWString(file.get(), static_cast<DWORD>(image.bytes.size()), out));
  // A longer text is cut to 350 units and terminated.
  ASSERT_TRUE(ReadModelWString(file.get(), text(2), out));
  EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(out)), std::u16string(350, u'w'));

  WCHAR bounded[5];
  ASSERT_TRUE(ReadBoundedWString(file.get(), text(0), bounded, 5));
  EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(bounded)), u"Fach");
  // A text at an odd offset that runs into the end of the file ends there.
  ASSERT_TRUE(ReadBoundedWString(file.get(), static_cast<DWORD>(image.bytes.size() - 1), bounded, 5));
  EXPECT_EQ(bounded[0], 0);
}

TEST(ModelFileStrings, DefaultKeyword) {
  std::string k30(30, 'k'), k31(31, 'q');
  vdfc::ModelBuilder b;
  b.section("Fits", "option").entry(k30, u"x");
  b.section("TooLong", "option").entry(k31, u"x");
  b.section("NoDefault", "option").defaultIndex(vdfc::model::kDefaultNone).entry("a", u"x");
  b.section("NoKeyword", "option").entry(std::nullopt, u"x");
  b.section("Items").item("a", u"b");
  TempModelFile temp(b.bytes());
  FilePtr file = Open(temp);
  CHAR out[32];
  EXPECT_TRUE(GetSectionDefaultKey(file.get(), "Fits", out, sizeof out));
  EXPECT_EQ(std::string(out), k30);
  std::memset(out, 'x', sizeof out);
  EXPECT_FALSE(GetSectionDefaultKey(file.get(), "TooLong", out, sizeof out));  // needs all 32 bytes
  EXPECT_EQ(out[0], 0);
  CHAR big[64];
  EXPECT_TRUE(GetSectionDefaultKey(file.get(), "TooLong", big, sizeof big));
  EXPECT_EQ(std::string(big), k31);
  EXPECT_FALSE(GetSectionDefaultKey(file.get(), "Missing", out, sizeof out));
  EXPECT_FALSE(GetSectionDefaultKey(file.get(), "NoDefault", out, sizeof out));
  EXPECT_FALSE(GetSectionDefaultKey(file.get(), "NoKeyword", out, sizeof out));
  EXPECT_FALSE(GetSectionDefaultKey(file.get(), "Items", out, sizeof out));
  EXPECT_FALSE(GetSectionDefaultKey(file.get(), "Fits", out, 0));
}

TEST(ModelFileNumbers, StrToIntSigned) {
  const struct {
    const char* text;
    LONG value;
  } cases[] = {{"  +42abc", 42}, {"-0", 0}, {"x1", 0}, {"-17", -17}, {"123", 123}, {"\t5", 0},
               {"+-3", 0},       {"", 0},   {"4294967297", 1}, {"-2147483648", INT32_MIN}};
  for (const auto& c : cases) EXPECT_EQ(StrToIntSigned(c.text), c.value) << c.text;
  EXPECT_EQ(StrToIntSigned(nullptr), 0);
}

TEST(ModelFileNumbers, ParseFirstNumber) {
  const struct {
    const char* text;
    LONG value;
  } cases[] = {{"-12", 12}, {"Msg_12", 12}, {"Msg", 0}, {"a7b8", 7}, {"", 0}};
  for (const auto& c : cases) EXPECT_EQ(ParseFirstNumber(c.text), c.value) << c.text;
  EXPECT_EQ(ParseFirstNumber(nullptr), 0);
}

TEST(ModelFileNumbers, ParseTwoNumbers) {
  const struct {
    const char* text;
    SHORT first, second;  // -1: not set
  } cases[] = {{"2.1", 2, 1}, {"PCLXL 3.0", 3, 0}, {"21.0", 21, 1}, {"12.5", 12, 2}, {"7", 7, -1},
               {"none", -1, -1}, {"", -1, -1}};
  for (const auto& c : cases) {
    SHORT first = -1, second = -1;
    ParseTwoNumbers(c.text, &first, &second);
    EXPECT_EQ(first, c.first) << c.text;
    EXPECT_EQ(second, c.second) << c.text;
  }
  SHORT untouched = 5;
  ParseTwoNumbers(nullptr, &untouched, &untouched);
  EXPECT_EQ(untouched, 5);
}

// Every cut of a file and random damage to its offsets and counts: the reader stays inside what
// it was given (AddressSanitizer checks the reads), in memory and reading the file.
TEST(ModelFileBadInput, CutAndCorruptFilesAreReadSafely) {
  vdfc::ModelBuilder b = SampleModel();
  b.section("InTray").entry("InTray1", u"Tray 1", 257).set("enable", 1).set("jobtext", "TRAY1");
  b.section("FeatureSetting").set("Staple", "Enable");
  std::vector<uint8_t> bytes = b.bytes();
  DWORD whole = 0;
  {
    TempModelFile temp(bytes);
    FilePtr file = Open(temp);
    whole = modeldata_test::WalkModelFile(file.get());
    EXPECT_GT(whole, 0u);
  }
  for (size_t n = 0; n < bytes.size(); n += 13) {
    TempModelFile temp(std::vector<uint8_t>(bytes.begin(), bytes.begin() + n));
    FilePtr file = Open(temp);
    ASSERT_TRUE(file);
    modeldata_test::WalkModelFile(file.get());
  }
  std::mt19937 random(12345);
  for (int round = 0; round < 200; ++round) {
    std::vector<uint8_t> damaged = bytes;
    for (int k = 0; k < 4; ++k) {
      size_t at = (random() % (damaged.size() / 4)) * 4;
      uint32_t value = random() % 3 == 0 ? 0xFFFFFFFFu : static_cast<uint32_t>(random() % (damaged.size() + 64));
      Put32(damaged, static_cast<uint32_t>(at), value);
    }
    TempModelFile temp(damaged);
    FilePtr file = Open(temp);
    ASSERT_TRUE(file);
    modeldata_test::WalkModelFile(file.get());
    if (round % 20 == 0) {
      UseFileReads(file.get());
      modeldata_test::WalkModelFile(file.get());
    }
  }
}
