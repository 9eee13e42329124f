// The personal-information text reader on sample files: line splitting, the section and key
// search, quotes and blanks, and files it must refuse (missing, empty, too long, wrong encoding).
#include <gtest/gtest.h>
#include <windows.h>
#include <zplat/paths.h>
#include <zplat/testkit.h>

#include <fstream>
#include <string>
#include <vector>

#include "devicelink/personalinfo.h"

namespace {

class PersonalInfoReaderTest : public zplat::test::HostTest {
 protected:
  std::u16string Write(const std::string& bytes) {
    const std::string path = HostRoot() + "/personal" + std::to_string(++count_) + ".ini";
    std::ofstream(path, std::ios::binary) << bytes;
    return zplat::WindowsPathFromLinux(path);
  }
  static std::vector<std::u16string> Lines(const PersonalInfoTextReader& reader) {
    std::vector<std::u16string> lines;
    for (const TextLine* l = reader.first; l; l = l->next) lines.push_back(l->text);
    return lines;
  }
  static std::u16string Value(const PersonalInfoTextReader& reader, const char16_t* key, DWORD cch = 100,
                              const char16_t* section = u"PersonalInfo") {
    std::vector<WCHAR> out(cch + 1, u'#');
    DWORD n = GetSectionValue(&reader, section, key, u"dflt", out.data(), cch);
    std::u16string value(out.data());
    EXPECT_EQ(n, value.size()) << std::string(key, key + std::char_traits<char16_t>::length(key));
    return value;
  }
  int count_ = 0;
};

TEST_F(PersonalInfoReaderTest, LinesSplitOnlyAtCarriageReturnLineFeed) {
  struct Case {
    std::string bytes;
    std::vector<std::u16string> lines;
  } cases[] = {
      {"a\r\nb\r\n", {u"a", u"b"}},
      {"a\r\n\r\nb", {u"a", u"", u"b"}},                    // an empty line; the last line has no line end
      {"a\rb\nc\r", {u"a\rb\nc\r"}},                        // lone carriage returns and line feeds stay
      {"\xEF\xBB\xBF[S]\r\n", {u"\u00EF\u00BB\u00BF[S]"}},  // the mark is part of the first line
      {"x\r\n\r\n", {u"x", u""}},
  };
  for (const Case& c : cases) {
    PersonalInfoTextReader reader;
    EXPECT_TRUE(LoadTextFile(&reader, Write(c.bytes).c_str(), 1252));
    EXPECT_EQ(Lines(reader), c.lines) << c.bytes;
  }
}

TEST_F(PersonalInfoReaderTest, SectionAndKeySearch) {
  const std::string file =
      "[Other]\r\n"
      "VEUserKey=wrong\r\n"
      "  [personalinfo]  \r\n"
      "VEUserName = Alice Smith \r\n"
      "\tveuserkey\t=  \"p@ss word\"  \r\n"
      "Quoted=\"half\r\n"
      "Tail=half\"\r\n"
      "Bare=\"\"\r\n"
      "Inner=a = b\r\n"
      "[]\r\n"  // an empty section name does not end the search, but it has no "=": it does
      "After=1\r\n";
  PersonalInfoTextReader reader;
  ASSERT_TRUE(LoadTextFile(&reader, Write(file).c_str(), 1252));
  struct Case {
    const char16_t* key;
    std::u16string value;
  } cases[] = {
      {u"VEUserName", u"Alice Smith"},  // inner blanks and case kept
      {u"VEUSERKEY", u"p@ss word"},     // key case ignored, enclosing quotes dropped
      {u"Quoted", u"\"half"},           // a single quote stays
      {u"Tail", u"half\""},
      {u"Bare", u""},
      {u"Inner", u"a = b"},
      {u"After", u"dflt"},  // beyond a line without "=": the default
      {u"Missing", u"dflt"},
  };
  for (const Case& c : cases) EXPECT_EQ(Value(reader, c.key), c.value);
  EXPECT_EQ(Value(reader, u"VEUserName", 6), u"Alice");  // cut to the buffer less its zero
  EXPECT_EQ(Value(reader, u"VEUserKey", 100, u"Other"), u"wrong");

  // A section that is not there: 0 and the buffer untouched; a null buffer: 0.
  WCHAR out[8] = {u'#', 0};
  EXPECT_EQ(GetSectionValue(&reader, u"Nowhere", u"VEUserKey", u"dflt", out, 8), 0u);
  EXPECT_EQ(out[0], u'#');
  EXPECT_EQ(GetSectionValue(&reader, u"PersonalInfo", u"VEUserKey", u"dflt", nullptr, 8), 0u);
}

TEST_F(PersonalInfoReaderTest, SearchEndsAtBlankCommentAndNextSection) {
  struct Case {
    std::string between;
  } cases[] = {{"\r\n"}, {"; comment\r\n"}, {"[Next]\r\n"}, {"no equals sign\r\n"}};
  for (const Case& c : cases) {
    PersonalInfoTextReader reader;
    ASSERT_TRUE(LoadTextFile(&reader,
                             Write("[PersonalInfo]\r\n" + c.between + "VEUserKey=secret\r\n").c_str(), 1252));
    EXPECT_EQ(Value(reader, u"VEUserKey"), u"dflt") << c.between;
  }
  // A UTF-8 file with its mark read in code page 1252: the first line is no section line.
  PersonalInfoTextReader reader;
  ASSERT_TRUE(LoadTextFile(&reader, Write("\xEF\xBB\xBF[PersonalInfo]\r\nVEUserKey=k\r\n").c_str(), 1252));
  WCHAR out[8] = {u'#', 0};
  EXPECT_EQ(GetSectionValue(&reader, u"PersonalInfo", u"VEUserKey", u"", out, 8), 0u);
}

TEST_F(PersonalInfoReaderTest, CharactersOfTheCodePageAndLongValues) {
  // 1252: e acute and the euro sign as the file holds them.
  PersonalInfoTextReader reader;
  ASSERT_TRUE(LoadTextFile(&reader, Write("[PersonalInfo]\r\nVEUserKey=\xE9\x80x\r\n").c_str(), 1252));
  EXPECT_EQ(Value(reader, u"VEUserKey"), u"\u00E9\u20ACx");
  // Keys and values are kept to 259 characters.
  PersonalInfoTextReader longer;
  const std::string key(300, 'K');
  ASSERT_TRUE(LoadTextFile(
      &longer,
      Write("[PersonalInfo]\r\nVEUserKey=" + std::string(400, 'v') + "\r\n" + key + "=k\r\n").c_str(), 1252));
  EXPECT_EQ(Value(longer, u"VEUserKey", 1000), std::u16string(259, u'v'));
  const std::u16string key259(259, u'K');
  EXPECT_EQ(Value(longer, key259.c_str()), u"k");
}

TEST_F(PersonalInfoReaderTest, FilesThatCannotBeReadFail) {
  PersonalInfoTextReader reader;
  EXPECT_FALSE(LoadTextFile(&reader, Write("").c_str(), 1252));  // nothing to convert
  EXPECT_FALSE(LoadTextFile(&reader, u"C:\\no\\such\\personal.ini", 1252));
  EXPECT_FALSE(LoadTextFile(&reader, nullptr, 1252));
  EXPECT_FALSE(LoadTextFile(nullptr, Write("[A]\r\n").c_str(), 1252));
  // Not valid in the code page: a broken UTF-8 sequence.
  EXPECT_FALSE(LoadTextFile(&reader, Write("[PersonalInfo]\r\nVEUserKey=\xC3\x28\r\n").c_str(), CP_UTF8));
  // Larger than any personal-information file.
  EXPECT_FALSE(
      LoadTextFile(&reader, Write(std::string(PERSONAL_INFO_FILE_MAX_BYTES + 1, 'a')).c_str(), 1252));
  EXPECT_EQ(reader.first, nullptr);
  // A valid UTF-8 file in its own code page.
  EXPECT_TRUE(LoadTextFile(&reader, Write("[PersonalInfo]\r\nVEUserKey=\xC3\xA9\r\n").c_str(), CP_UTF8));
  EXPECT_EQ(Value(reader, u"VEUserKey"), u"\u00E9");
}

}  // namespace
