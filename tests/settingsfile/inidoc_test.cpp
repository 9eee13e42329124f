// The settings text engine: parsing and writing back, lookups, the set operations, quoting and
// the UTF-8 files.
#include <gtest/gtest.h>
#include <windows.h>
#include <zplat/paths.h>
#include <zplat/testkit.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "easyset/inidoc.h"

namespace {

std::u16string U(const std::string& s) {
  return zplat::Utf16FromUtf8(s);
}

// A document from text with "\n" standing for CR LF.
IniDoc* Parse(const std::string& text) {
  std::string crlf;
  for (char c : text) {
    if (c == '\n') crlf += '\r';
    crlf += c;
  }
  std::u16string wide = U(crlf);
  return IniDoc_FromText(wide.data(), DWORD(wide.size()));
}

std::string Text(const IniDoc* doc) {
  DWORD cb = 0;
  WCHAR* text = IniDoc_ToText(doc, &cb);
  if (!text) return "<null>";
  std::string out = zplat::Utf8FromUtf16(std::u16string(text, cb / 2));
  GlobalFree(text);
  std::string lf;
  for (size_t i = 0; i < out.size(); ++i)
    if (!(out[i] == '\r' && i + 1 < out.size() && out[i + 1] == '\n')) lf += out[i];
  return lf;
}

std::string Raw(const IniDoc* doc, const char* section, const char* key, const char* fallback = "<absent>") {
  WCHAR out[1100];
  std::u16string s = U(section), k = U(key), d = U(fallback);
  EXPECT_TRUE(IniDoc_GetRaw(doc, s.c_str(), k.c_str(), d.c_str(), out, 1100));
  return zplat::Utf8FromUtf16(out);
}

struct Doc {
  IniDoc* p;
  explicit Doc(IniDoc* doc) : p(doc) {}
  ~Doc() { IniDoc_Free(p); }
};

TEST(IniDocParse, LinesSectionsAndKeysAreClassifiedAsWritten) {
  Doc d(
      Parse("lead=1\n"
            "[OEMDEV]\n"
            "  Key = a=b=c  \n"
            "key=lower\n"
            "#hash\n"
            "  ; comment=1\n"
            "=x\n"
            "[]\n"
            "[A\n"
            "[oemdev]\n"
            "Key=second section\n"
            "[ A ] trailing words\n"
            "k=in spaced\n"
            "[OEMDEV]\n"
            "late=first section wins\n"));
  ASSERT_NE(d.p, nullptr);
  EXPECT_EQ(Raw(d.p, "OEMDEV", "Key"), "a=b=c");
  EXPECT_EQ(Raw(d.p, "OEMDEV", "key"), "lower");
  EXPECT_EQ(Raw(d.p, "oemdev", "Key"), "second section");
  EXPECT_EQ(Raw(d.p, " A ", "k"), "in spaced");
  // A number sign starts no comment: the whole line is a key with an empty value.
  EXPECT_NE(IniDoc_FindKey(IniDoc_FindSection(d.p, u"OEMDEV"), u"#hash"), nullptr);
  EXPECT_FALSE(IniDoc_HasValue(d.p, u"OEMDEV", u"#hash"));
  EXPECT_NE(IniDoc_FindKey(IniDoc_FindSection(d.p, u"OEMDEV"), u"[]"), nullptr);
  EXPECT_NE(IniDoc_FindKey(IniDoc_FindSection(d.p, u"OEMDEV"), u"[A"), nullptr);
  EXPECT_EQ(IniDoc_FindKey(IniDoc_FindSection(d.p, u"OEMDEV"), u" ; comment"), nullptr);
  EXPECT_EQ(Raw(d.p, "OEMDEV", "late"), "<absent>");  // in the second [OEMDEV], which no lookup finds
  // The unnamed section holds the lines before the first header.
  const IniSection* first = d.p->first;
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->cchName, 0u);
  EXPECT_EQ(first->first->kind, INI_LINE_KEY);
  // Every line is written back as it stood.
  EXPECT_EQ(Text(d.p),
            "lead=1\n"
            "\n"
            "[OEMDEV]\n"
            "  Key = a=b=c  \n"
            "key=lower\n"
            "#hash\n"
            "  ; comment=1\n"
            "=x\n"
            "[]\n"
            "[A\n"
            "\n"
            "[oemdev]\n"
            "Key=second section\n"
            "\n"
            "[ A ]\n"
            "k=in spaced\n"
            "\n"
            "[OEMDEV]\n"
            "late=first section wins\n");
}

TEST(IniDocParse, BlankLinesBetweenSectionsFollowTheLastKeyLine) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"[A]\nx=1\n[B]\ny=2\n", "[A]\nx=1\n\n[B]\ny=2\n"},
      {"[A]\nx=1\n\n[B]\ny=2\n", "[A]\nx=1\n\n[B]\ny=2\n"},
      {"[A]\nx=1\n[B]\ny=2", "[A]\nx=1\n\n[B]\ny=2\n"},
      {"[A]\n;c\n[B]\n", "[A]\n;c\n[B]\n"},
      {"[A]\nx=1\n[B]\n[C]\nz\n", "[A]\nx=1\n\n[B]\n\n[C]\nz\n"},
      // A lone CR or LF is part of its line.
      {"x=1\ry\n[A]\n", "x=1\ry\n\n[A]\n"},
      // Whatever follows the closing bracket of a header is dropped.
      {"[A]\rx=1", "[A]\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    std::string in = c.in;
    std::u16string wide;
    for (size_t i = 0; i < in.size(); ++i) {
      if (in[i] == '\n') wide += u'\r';
      wide += char16_t(static_cast<unsigned char>(in[i]));
    }
    IniDoc* doc = IniDoc_FromText(wide.data(), DWORD(wide.size()));
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(Text(doc), c.out);
    IniDoc_Free(doc);
  }
  SetLastError(77);
  EXPECT_EQ(IniDoc_FromText(u"x", 0), nullptr);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
}

TEST(IniDocValues, SetReplacesInPlaceAppendsAndAddsSections) {
  Doc d(Parse("[A]\nx=1\ny=2\n\n[B]\nz=3\n"));
  EXPECT_TRUE(IniDoc_SetRaw(d.p, u"A", u"x", u"9"));
  EXPECT_TRUE(IniDoc_SetRaw(d.p, u"A", u"new", u"n"));
  EXPECT_TRUE(IniDoc_SetInt(d.p, u"C", u"i", -2147483647 - 1));
  EXPECT_TRUE(IniDoc_SetString(d.p, u"C", u"s", u"a\r\nb\"c'd\\e\tf"));
  EXPECT_TRUE(IniDoc_SetString(d.p, u"C", u"empty", u""));
  EXPECT_EQ(Text(d.p),
            "[A]\nx=9\ny=2\n\nnew=n\n\n[B]\nz=3\n\n[C]\ni=-2147483648\ns=\"a\\r\\nb\\\"c\\'"
            "d\\\\e\tf\"\nempty=\"\"\n");
  WCHAR s[32];
  EXPECT_TRUE(IniDoc_GetString(d.p, u"C", u"s", s, 32));
  EXPECT_EQ(std::u16string(s), u"a\r\nb\"c'd\\e\tf");
  LONG v = 5;
  EXPECT_TRUE(IniDoc_GetInt(d.p, u"C", u"i", &v));
  EXPECT_EQ(v, -2147483647 - 1);
  EXPECT_TRUE(IniDoc_HasValue(d.p, u"C", u"empty"));  // a quoted empty string is a value
  SetLastError(5);
  EXPECT_FALSE(IniDoc_SetRaw(d.p, u"A", u"x", u""));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
  EXPECT_FALSE(IniDoc_SetRaw(d.p, u"", u"x", u"1"));
  // Success keeps the error found on entry.
  SetLastError(1234);
  EXPECT_TRUE(IniDoc_SetInt(d.p, u"A", u"x", 1));
  EXPECT_EQ(GetLastError(), 1234u);
}

// Lookups after every kind of change: the first line of a key is the one found, a replaced line
// is found in its place, a line added later is found, and sections dropped or trimmed leave the
// others' keys as they were.
TEST(IniDocValues, LookupsFollowEveryChangeOfTheSection) {
  Doc d(Parse("[A]\nk=first\nk=second\n; note\nm=1\n[B]\nk=b\n[C]\nc=1\n"));
  EXPECT_EQ(Raw(d.p, "A", "k"), "first");
  EXPECT_TRUE(IniDoc_SetRaw(d.p, u"A", u"k", u"third"));  // the first line is replaced
  EXPECT_EQ(Raw(d.p, "A", "k"), "third");
  EXPECT_TRUE(IniDoc_SetRaw(d.p, u"A", u"k", u"fourth"));
  EXPECT_EQ(Raw(d.p, "A", "k"), "fourth");
  EXPECT_TRUE(IniDoc_SetRaw(d.p, u"A", u"added", u"a"));
  EXPECT_EQ(Raw(d.p, "A", "added"), "a");
  EXPECT_EQ(Raw(d.p, "A", "absent"), "<absent>");
  EXPECT_EQ(Raw(d.p, "B", "k"), "b");
  static const LPCWSTR kKeep[] = {u"A", u"B", nullptr};
  IniDoc_KeepSections(d.p, kKeep);
  EXPECT_EQ(Raw(d.p, "A", "m"), "1");
  EXPECT_EQ(Raw(d.p, "C", "c"), "<absent>");
  EXPECT_TRUE(IniDoc_SetRaw(d.p, u"C", u"c", u"2"));
  EXPECT_EQ(Raw(d.p, "C", "c"), "2");
  EXPECT_EQ(Text(d.p), "[A]\nk=fourth\nk=second\nm=1\nadded=a\n\n[B]\nk=b\n\n[C]\nc=2\n");
}

// A settings record writes and reads hundreds of keys of one section one by one: each lookup costs
// the same however many keys the section already holds. 64,000 keys written twice and read take a
// fraction of a second; when every lookup walked the section's lines they took half a minute.
TEST(IniDocValues, KeyByKeyWorkGrowsWithTheKeysNotWithTheirSquare) {
  const int keys = 64000;
  auto start = std::chrono::steady_clock::now();
  Doc d(IniDoc_Create());
  WCHAR key[16];
  for (int pass = 0; pass < 2; ++pass)  // written, then every key written again in place
    for (int i = 0; i < keys; ++i) {
      wsprintfW(key, u"Key%d", i);
      ASSERT_TRUE(IniDoc_SetInt(d.p, u"OEMDEV", key, i + pass));
    }
  int found = 0;
  for (int i = 0; i < keys; ++i) {
    wsprintfW(key, u"Key%d", i);
    LONG v = 0;
    EXPECT_TRUE(IniDoc_GetInt(d.p, u"OEMDEV", key, &v));
    found += v == i + 1;
  }
  EXPECT_EQ(found, keys);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_LT(seconds, 4.0);
}

TEST(IniDocValues, TypedReadsDecodeAndCut) {
  Doc d(
      Parse("[S]\n"
            "n1= -12x\n"
            "n2=+7\n"
            "n3=\"5\"\n"
            "n4=abc\n"
            "n5=4294967297\n"
            "e=\n"
            "q1=\"open\n"
            "q2=close\"\n"
            "q3=\"a\\qb\\\"\n"
            "long=\"0123456789012345678901234567890123456789\"\n"));
  struct IntCase {
    const char16_t* key;
    LONG want;
  } ints[] = {{u"n1", -12}, {u"n2", 7}, {u"n3", 0}, {u"n4", 0}, {u"n5", 1}, {u"e", 0}, {u"missing", 0}};
  for (const IntCase& c : ints) {
    LONG v = 99;
    EXPECT_TRUE(IniDoc_GetInt(d.p, u"S", c.key, &v));
    EXPECT_EQ(v, c.want) << zplat::Utf8FromUtf16(c.key);
  }
  struct StrCase {
    const char16_t* key;
    const char16_t* want;
  } strs[] = {{u"q1", u"open"}, {u"q2", u"close\""}, {u"q3", u"ab"}, {u"e", u"kept"}, {u"missing", u"kept"}};
  for (const StrCase& c : strs) {
    WCHAR out[32] = u"kept";
    EXPECT_TRUE(IniDoc_GetString(d.p, u"S", c.key, out, 32));
    EXPECT_EQ(std::u16string(out), c.want) << zplat::Utf8FromUtf16(c.key);
  }
  WCHAR field[32];
  EXPECT_TRUE(IniDoc_GetString(d.p, u"S", u"long", field, 32));
  EXPECT_EQ(std::u16string(field), u"0123456789012345678901234567890");
  EXPECT_FALSE(IniDoc_HasValue(d.p, u"S", u"e"));
  EXPECT_EQ(Raw(d.p, "S", "e", "dflt"), "dflt");
  WCHAR small[4];
  EXPECT_TRUE(IniDoc_GetRaw(d.p, u"S", u"n4", nullptr, small, 4));
  EXPECT_EQ(std::u16string(small), u"abc");
  EXPECT_TRUE(IniDoc_GetRaw(d.p, u"S", u"n1", nullptr, small, 2));
  EXPECT_EQ(std::u16string(small), u"-");
  // ANSI reads: the text in code page 1252 with its terminator must fit.
  CHAR ansi[6];
  EXPECT_TRUE(IniDoc_GetStringA(d.p, u"S", u"q1", ansi, 5));
  EXPECT_STREQ(ansi, "open");
  EXPECT_FALSE(IniDoc_GetStringA(d.p, u"S", u"long", ansi, 6));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INSUFFICIENT_BUFFER));
  EXPECT_TRUE(IniDoc_GetStringA(d.p, u"S", u"missing", ansi, 6));
  EXPECT_STREQ(ansi, "");
  EXPECT_TRUE(IniDoc_SetStringA(d.p, u"S", u"a", "caf\xE9"));
  EXPECT_EQ(Raw(d.p, "S", "a"), "\"caf\xC3\xA9\"");
}

class IniDocFiles : public zplat::test::HostTest {
 protected:
  std::string Path(const char* name) { return HostRoot() + "/" + name; }
  std::u16string Win(const std::string& path) { return zplat::WindowsPathFromLinux(path); }
  void Write(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
  }
  std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
};

TEST_F(IniDocFiles, LoadsUtf8WithOrWithoutMarkAndRefusesWhatIsNoSettingsText) {
  struct Case {
    std::string bytes;
    bool loads;
    bool named;  // holds the section [S]
  } cases[] = {
      {"\xEF\xBB\xBF[S]\r\nk=\xC3\xA9\r\n", true, true},
      {"[S]\r\nk=\xC3\xA9", true, true},
      {"", false, false},
      {"\xEF\xBB\xBF", false, false},
      {std::string("\xFF\xFE[\0S\0]\0", 8), true, false},  // UTF-16: the text ends at its first zero
      {"[S]\r\nk=\xFF\r\n", true, true},                   // an invalid sequence reads as U+FFFD
  };
  int i = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(i);
    std::string path = Path(("f" + std::to_string(i++)).c_str());
    Write(path, c.bytes);
    IniDoc* doc = IniDoc_LoadFile(Win(path).c_str());
    EXPECT_EQ(doc != nullptr, c.loads);
    if (doc) {
      EXPECT_EQ(IniDoc_FindSection(doc, u"S") != nullptr, c.named);
    }
    IniDoc_Free(doc);
  }
  // An oversized file is refused before it is read.
  std::string big = Path("big");
  {
    std::ofstream out(big, std::ios::binary);
    out << "[S]\r\n";
    out.seekp(INI_FILE_MAX_BYTES);
    out << "x";
  }
  EXPECT_EQ(IniDoc_LoadFile(Win(big).c_str()), nullptr);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_TOO_LARGE));
  EXPECT_EQ(IniDoc_LoadFile(u""), nullptr);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(IniDoc_LoadFile(Win(Path("missing")).c_str()), nullptr);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_NOT_FOUND));
}

TEST_F(IniDocFiles, SavesWithMarkReplacingWholeAndNeverHalfWay) {
  std::string path = Path("out.ini");
  Write(path, "old contents");
  Doc d(Parse("[S]\nk=\"\xC3\xA9\"\n"));
  ASSERT_TRUE(IniDoc_SaveFile(d.p, Win(path).c_str()));
  EXPECT_EQ(Read(path), "\xEF\xBB\xBF[S]\r\nk=\"\xC3\xA9\"\r\n");
  EXPECT_FALSE(std::ifstream(path + ".~new").good());  // nothing left beside it
  // A document without text is not saved and makes no file.
  Doc empty(IniDoc_Create());
  EXPECT_FALSE(IniDoc_SaveFile(empty.p, Win(Path("none.ini")).c_str()));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
  EXPECT_FALSE(std::ifstream(Path("none.ini")).good());
  // A save that cannot finish leaves the old file as it was: here its temporary name is taken by
  // a folder.
  ASSERT_TRUE(CreateDirectoryW(Win(path + ".~new").c_str(), nullptr));
  Doc other(Parse("[T]\nk=1\n"));
  EXPECT_FALSE(IniDoc_SaveFile(other.p, Win(path).c_str()));
  EXPECT_EQ(Read(path), "\xEF\xBB\xBF[S]\r\nk=\"\xC3\xA9\"\r\n");
  // And a file read back gives the same text.
  IniDoc* back = IniDoc_LoadFile(Win(path).c_str());
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(Text(back), Text(d.p));
  IniDoc_Free(back);
}

}  // namespace
