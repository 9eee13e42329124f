// Version strings of the data files, the vendor name and the language codes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <winspool.h>
#include <zplat/spooler.h>
#include <zplat/testkit.h>

#include "modeldata/versions.h"
#include "vdfc/builder.h"

namespace fs = std::filesystem;

namespace {

// Checks the version strings and the smaller lookups beside them: vendor name, language codes,
// sibling paths and a printer's driver name. The version strings are global and start from
// built-in values that the loaders replace, so VersionsTest resets them around each test and keeps
// its data files in a scratch folder. ModelBuilder makes the model files, and CommandFile makes
// the command file, whose layout differs. Text copies a result into a string that compares by
// content; it needs a non-null pointer.
std::u16string Text(LPCWSTR s) { return std::u16string(reinterpret_cast<const char16_t*>(s)); }

class VersionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetVersionStrings();
    folder_ = fs::temp_directory_path() / ("versions_test_" + std::to_string(getpid()));
    fs::create_directories(folder_);
  }
  void TearDown() override {
    ResetVersionStrings();
    fs::remove_all(folder_);
  }
  // The stream closes when the function returns, so the file is complete before a caller opens the
  // returned path.
  std::u16string Write(const std::string& name, const std::vector<uint8_t>& bytes) {
    std::string path = (folder_ / name).string();
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return std::u16string(path.begin(), path.end());
  }
  fs::path folder_;
};

// A command data file: 8-byte header, 40-byte section records {name[32], first item, next}, the
// item count behind each record, then 16-byte items and their strings.
std::vector<uint8_t> CommandFile(const std::vector<std::string>& sections, const std::string& key,
                                 const std::u16string& text) {
  std::vector<uint8_t> b(8, 0);
  // Writes four bytes, low byte first, over bytes that must already exist. It takes an offset
  // because the vector may move its storage whenever it grows.
  auto put = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
  };
  std::vector<size_t> records;
  for (const std::string& name : sections) {
    size_t at = b.size();
    records.push_back(at);
    b.resize(at + 44 + 16, 0);  // record, count, one item
    // The zero fill from resize supplies the terminator, so a name may have at most 31 characters;
    // beyond 32 it would run into the first-item offset.
    std::memcpy(&b[at], name.data(), name.size());
    put(at + 32, static_cast<uint32_t>(at + 44));
    put(at + 40, 1);
    size_t keyAt = b.size();
    b.insert(b.end(), key.begin(), key.end());
    b.push_back(0);
    // Pads so that the UTF-16 text starts at an even offset. A first key of 11 letters fills 68 to
    // 79 with its terminator and needs no padding; one of 12 letters would end at 81 and be padded
    // to 82.
    if (b.size() % 2) b.push_back(0);
    size_t textAt = b.size();
    for (char16_t c : text) {
      b.push_back(static_cast<uint8_t>(c));
      b.push_back(static_cast<uint8_t>(c >> 8));
    }
    b.push_back(0);
    b.push_back(0);
    // The item starts 44 bytes into the record, with its key offset at 0 and its text offset at 8;
    // its other fields stay zero.
    put(at + 44, static_cast<uint32_t>(keyAt));
    put(at + 44 + 8, static_cast<uint32_t>(textAt));
  }
  // The links need a second pass, since a record's successor has no offset until it is laid out.
  // The last record points to the end of the file.
  for (size_t i = 0; i < records.size(); ++i)
    put(records[i] + 36, static_cast<uint32_t>(i + 1 < records.size() ? records[i + 1] : b.size()));
  put(4, static_cast<uint32_t>(b.size()));
  return b;
}

}  // namespace

TEST_F(VersionsTest, BuiltInValues) {
  EXPECT_EQ(Text(GetVersionString(VERSION_DRIVER)), u"1.2.6");
  EXPECT_EQ(Text(GetVersionString(VERSION_BASIC)), u"6");
  EXPECT_EQ(Text(GetVersionString(VERSION_UISETUP)), u"6");
  EXPECT_EQ(Text(GetVersionString(VERSION_LOCALIZE)), u"6");
  EXPECT_EQ(Text(GetVersionString(VERSION_COMMAND)), u"6");
  EXPECT_EQ(Text(GetVersionString(VERSION_RULES)), u"5");
  // An index past the last version gives an empty string, not null.
  EXPECT_EQ(Text(GetVersionString(VERSION_COUNT)), u"");
}

TEST_F(VersionsTest, ModelVersionsFromTheVersionSection) {
  vdfc::ModelBuilder b;
  b.section("Other").item("Ver_Basic", u"wrong section");
  // The lower-case section name must be found as well; the same key under "Other" must not count.
  b.section("version")
      .item("VER_BASIC", u"7")              // the key's letter case does not matter
      .item("Ver_UISetup", u"8")
      .item("Ver_UISetup", u"9")            // a later item wins
      .item("Ver_Localize_X", u"wrong")     // whole keys only
      .item("Ver_Localize", std::nullopt)   // no text: keeps the built-in value
      .item("Ver_driver", u"not here");     // read from ZEDQ_BAS.VDF only
  std::u16string path = Write("ZEDQ_DEV.VDF", b.bytes());
  ModelDataFile* file = OpenModelFile(reinterpret_cast<LPCWSTR>(path.c_str()));
  ASSERT_NE(file, nullptr);
  LoadModelVersions(file);
  CloseModelFile(file);
  EXPECT_EQ(Text(GetVersionString(VERSION_BASIC)), u"7");
  EXPECT_EQ(Text(GetVersionString(VERSION_UISETUP)), u"9");
  EXPECT_EQ(Text(GetVersionString(VERSION_LOCALIZE)), u"6");
  EXPECT_EQ(Text(GetVersionString(VERSION_DRIVER)), u"1.2.6");
  // A null file must be accepted; the check is simply that the call returns.
  LoadModelVersions(nullptr);
}

TEST_F(VersionsTest, DriverVersionFromTheFamilyFile) {
  vdfc::ModelBuilder b;
  b.section("Version").item("ver_driver", u"2.0.1 with a text longer than thirty-one characters");
  // The path returned by Write is a temporary that lives until the end of this statement, just
  // long enough for the call.
  LoadDriverVersionFrom(reinterpret_cast<LPCWSTR>(Write("ZEDQ_BAS.VDF", b.bytes()).c_str()));
  EXPECT_EQ(Text(GetVersionString(VERSION_DRIVER)), u"2.0.1 with a text longer than t");  // 31 characters

  // Without this reset the earlier 2.0.1 would still be stored, and the built-in value expected
  // below could not appear.
  ResetVersionStrings();
  LoadDriverVersionFrom(reinterpret_cast<LPCWSTR>(u"/nonexistent/ZEDQ_BAS.VDF"));
  EXPECT_EQ(Text(GetVersionString(VERSION_DRIVER)), u"1.2.6");

  // The shipped family file.
  std::string shipped = std::string(ZEDQ_BIN_DIR) + "/ZEDQ_BAS.VDF";
  std::u16string wide(shipped.begin(), shipped.end());
  LoadDriverVersionFrom(reinterpret_cast<LPCWSTR>(wide.c_str()));
  // The built-in driver version and the one in the shipped file must agree, so a version change
  // has to touch both.
  EXPECT_EQ(Text(GetVersionString(VERSION_DRIVER)), u"1.2.6");
}

TEST_F(VersionsTest, CommandVersionFromFortyByteSections) {
  // The wanted section comes second, so the loader has to follow the link out of the first record.
  std::u16string found = Write("ZEDQ_CMD.VDF", CommandFile({"Commands", "VERSION"}, "Ver_Command", u"11"));
  LoadCommandVersionFrom(reinterpret_cast<LPCWSTR>(found.c_str()));
  EXPECT_EQ(Text(GetVersionString(VERSION_COMMAND)), u"11");

  ResetVersionStrings();
  // Both sections carry the right key with the text 12, so only the section name can rule them
  // out; "Versions" must not pass for "Version".
  std::u16string none = Write("NOVERSION.VDF", CommandFile({"Commands", "Versions"}, "Ver_Command", u"12"));
  LoadCommandVersionFrom(reinterpret_cast<LPCWSTR>(none.c_str()));
  EXPECT_EQ(Text(GetVersionString(VERSION_COMMAND)), u"6");

  // A section chain that points back at itself ends.
  std::vector<uint8_t> loop = CommandFile({"A", "B"}, "Ver_Command", u"13");
  // The first record starts at 8 and its next offset sits at 8 + 36 = 44. Writing 8 there makes
  // the record its own successor, and a loader that just followed links would never return.
  loop[8 + 36] = 8;
  loop[8 + 37] = loop[8 + 38] = loop[8 + 39] = 0;
  LoadCommandVersionFrom(reinterpret_cast<LPCWSTR>(Write("LOOP.VDF", loop).c_str()));
  EXPECT_EQ(Text(GetVersionString(VERSION_COMMAND)), u"6");
}

TEST_F(VersionsTest, RulesVersionFromTheHeader) {
  CHAR key[64] = "ver_cst";
  CHAR text[128] = "5.3";
  LoadRulesVersion(key, text);
  EXPECT_EQ(Text(GetVersionString(VERSION_RULES)), u"5.3");
  CHAR other[64] = "Ver_Other";
  CHAR later[128] = "9";
  LoadRulesVersion(other, later);
  // A different key leaves the value loaded before, 5.3, and does not bring back the built-in 5.
  EXPECT_EQ(Text(GetVersionString(VERSION_RULES)), u"5.3");
  // A text that fills its whole field without a terminator is read to the field's end only.
  CHAR full[128];
  std::memset(full, '7', sizeof full);
  LoadRulesVersion(key, full);
  // Of the 128 characters, 31 are kept, the same limit as for the driver version.
  EXPECT_EQ(Text(GetVersionString(VERSION_RULES)), std::u16string(31, u'7'));
}

TEST_F(VersionsTest, CompanyName) {
  WCHAR out[16];
  // The fill makes every element 0x5555, so an element that was not written can be recognised.
  std::memset(out, 0x55, sizeof out);
  // A size of 1 has room for the terminator only, so the second element must keep its fill.
  GetCompanyName(out, 1);
  EXPECT_EQ(out[0], 0);
  EXPECT_EQ(out[1], 0x5555);
  // Seven letters and the terminator fill the 8 elements exactly.
  GetCompanyName(out, 8);
  EXPECT_EQ(Text(out), u"VALMORE");
  GetCompanyName(nullptr, 8);
  SetCompanyName(reinterpret_cast<LPCWSTR>(u"Other Vendor"));
  GetCompanyName(out, 16);
  EXPECT_EQ(Text(out), u"Other Vendor");
  // An empty name is ignored and the name set before stays.
  SetCompanyName(reinterpret_cast<LPCWSTR>(u""));
  GetCompanyName(out, 16);
  EXPECT_EQ(Text(out), u"Other Vendor");
}

TEST_F(VersionsTest, LanguageCodes) {
  // A language id holds the language in its low ten bits and the region above them: 0x0809 is
  // language 9 with region 2, while 0x0009 has no region and gives the bare code.
  EXPECT_STREQ(LangIdToCode(0x0809), "EN-GB");
  EXPECT_STREQ(LangIdToCode(0x0009), "EN");
  EXPECT_STREQ(LangIdToCode(0x042D), "EU-ES");
  EXPECT_EQ(LangIdToCode(0x0C0A), nullptr);
  WCHAR code[UI_LANGUAGE_CODE_SIZE];
  FormatUILanguageCode(0x0409, code);
  EXPECT_EQ(Text(code), u"EN-US");
  // An id without a listed code falls back to four upper-case hex digits, padded with zeros.
  FormatUILanguageCode(0x0C0A, code);
  EXPECT_EQ(Text(code), u"0C0A");
  FormatUILanguageCode(0x0abc, code);
  EXPECT_EQ(Text(code), u"0ABC");
  EXPECT_EQ(Text(GetDriverEnvironment(nullptr)), u"Windows NT x64");
}

TEST_F(VersionsTest, SiblingPathOfAModule) {
  WCHAR path[MODEL_PATH_SIZE];
  ASSERT_TRUE(BuildModuleSiblingPath(nullptr, reinterpret_cast<LPCWSTR>(u"ZEDQ_BAS.VDF"), path, MODEL_PATH_SIZE));
  std::u16string text = Text(path);
  // Only the last 13 characters, the backslash and the 12-character file name, are compared,
  // because the folder depends on where the test runs.
  EXPECT_EQ(text.substr(text.size() - 13), u"\\ZEDQ_BAS.VDF");
  // Four elements cannot hold even the file name, so the call has to report failure.
  WCHAR tiny[4];
  EXPECT_FALSE(BuildModuleSiblingPath(nullptr, reinterpret_cast<LPCWSTR>(u"ZEDQ_BAS.VDF"), tiny, 4));
}

TEST_F(VersionsTest, UILanguageCodeOfTheModel) {
  CMNDCDATA data;
  std::memset(&data, 0, sizeof data);
  data.nCountry = 0x0407;
  EXPECT_EQ(Text(GetUILanguageCode(&data)), u"0407");  // German (Germany) is not listed
  data.nCountry = 0x0011;
  EXPECT_EQ(Text(GetUILanguageCode(&data)), u"JA");
  // A null record is treated like language id 0.
  EXPECT_EQ(Text(GetUILanguageCode(nullptr)), u"0000");
}

class PrinterDriverNameTest : public zplat::test::HostTest {};

TEST_F(PrinterDriverNameTest, NameOfThePrintersDriver) {
  HANDLE printer = nullptr;
  // OpenPrinterW takes a non-const string, so the name is a modifiable array and not a literal.
  WCHAR name[] = ZPLAT_DEFAULT_PRINTER;
  ASSERT_TRUE(OpenPrinterW(name, &printer, nullptr));
  EXPECT_EQ(Text(GetPrinterDriverName(printer)), ZPLAT_DEFAULT_DRIVER);
  ClosePrinter(printer);
  EXPECT_EQ(Text(GetPrinterDriverName(nullptr)), u"");
}
