// Code pages: MultiByteToWideChar, WideCharToMultiByte and the code-page queries.
#include <gtest/gtest.h>
#include <winbase.h>
#include <winnls.h>
#include <zplat/system.h>

#include <string>

namespace {

std::u16string ToWide(UINT cp, const std::string& bytes, DWORD flags = 0) {
  int n = MultiByteToWideChar(cp, flags, bytes.data(), int(bytes.size()), nullptr, 0);
  std::u16string out(size_t(n), u'\0');
  if (n) {
    EXPECT_EQ(MultiByteToWideChar(cp, flags, bytes.data(), int(bytes.size()), out.data(), n), n);
  }
  return out;
}

std::string ToBytes(UINT cp, const std::u16string& text, BOOL* usedDefault = nullptr, DWORD flags = 0,
                    const char* defaultChar = nullptr) {
  int n = WideCharToMultiByte(cp, flags, text.data(), int(text.size()), nullptr, 0, defaultChar, usedDefault);
  std::string out(size_t(n), '\0');
  if (n) {
    EXPECT_EQ(WideCharToMultiByte(cp, flags, text.data(), int(text.size()), out.data(), n, defaultChar,
                                  usedDefault),
              n);
  }
  return out;
}

class CodePages : public ::testing::Test {
 protected:
  void SetUp() override { ZPlatResetSystemState(); }
  void TearDown() override { ZPlatResetSystemState(); }
};

}  // namespace

TEST_F(CodePages, Cp1252FromHex80To9FBothWays) {
  // Windows' table, with the five undefined bytes standing for the C1 controls of the same value.
  const char16_t kExpected[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                  0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                  0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                  0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
  std::string bytes;
  for (int b = 0x80; b <= 0x9F; ++b) bytes += char(b);
  EXPECT_EQ(ToWide(1252, bytes), std::u16string(kExpected, 32));
  EXPECT_EQ(ToWide(CP_ACP, bytes), std::u16string(kExpected, 32));
  EXPECT_EQ(ToWide(1252, bytes, MB_ERR_INVALID_CHARS), std::u16string(kExpected, 32));
  BOOL used = TRUE;
  EXPECT_EQ(ToBytes(1252, std::u16string(kExpected, 32), &used), bytes);
  EXPECT_FALSE(used);
  EXPECT_EQ(ToWide(1252, "\xA0\xE9\xFF"), u"\u00A0\u00E9\u00FF");
}

TEST_F(CodePages, Cp932DoubleBytePairsBothWays) {
  struct Case {
    const char* bytes;
    const char16_t* text;
  } cases[] = {
      {"\x82\xA0", u"\u3042"},         // hiragana a
      {"\x88\x9F", u"\u4E9C"},         // first kanji of level 1
      {"\x81\x60", u"\uFF5E"},         // wave dash as Windows maps it
      {"\x81\x5C", u"\u2015"},         // horizontal bar
      {"\x87\x40", u"\u2460"},         // NEC row 13: circled one
      {"\xB1\x5C\x7E", u"\uFF71\\~"},  // half-width katakana; 0x5C and 0x7E stay ASCII
      {"\xF0\x40", u"\uE000"},         // user-defined area
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ToWide(932, c.bytes), c.text) << c.bytes;
    BOOL used = TRUE;
    EXPECT_EQ(ToBytes(932, c.text, &used), c.bytes);
    EXPECT_FALSE(used);
  }
  // Where two codes give one character, the conversion back takes Windows' choice.
  EXPECT_EQ(ToWide(932, "\xEE\xEF"), u"\u2170");
  EXPECT_EQ(ToBytes(932, u"\u2170"), "\xFA\x40");
  EXPECT_EQ(ToBytes(932, u"\uFFE2"), "\x81\xCA");
}

TEST_F(CodePages, Cp932LeadByteWithoutTrail) {
  // At the end of the text, and before the terminator: the katakana middle dot, the terminator kept.
  EXPECT_EQ(ToWide(932, "a\x82"), u"a\u30FB");
  WCHAR out[4] = {};
  EXPECT_EQ(MultiByteToWideChar(932, 0, "\x82", -1, out, 4), 2);
  EXPECT_EQ(out[0], 0x30FB);
  EXPECT_EQ(out[1], 0);
  // A byte that cannot trail stays its own character.
  EXPECT_EQ(ToWide(932, "\x82 "), u"\u30FB ");
  // An undefined pair is one character.
  EXPECT_EQ(ToWide(932,
                   "\x82"
                   "A"),
            u"\u30FB");
  SetLastError(0);
  EXPECT_EQ(MultiByteToWideChar(932, MB_ERR_INVALID_CHARS, "a\x82", 2, out, 4), 0);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_NO_UNICODE_TRANSLATION);
}

TEST_F(CodePages, CharacterWithoutMappingTakesTheDefaultCharacter) {
  BOOL used = FALSE;
  EXPECT_EQ(ToBytes(1252, u"a\u3042b", &used), "a?b");
  EXPECT_TRUE(used);
  EXPECT_EQ(ToBytes(1252, u"a\u3042b", &used, 0, "*"), "a*b");
  EXPECT_TRUE(used);
  used = FALSE;
  EXPECT_EQ(ToBytes(932, u"\u00E9x", &used), "?x");  // no e-acute in code page 932
  EXPECT_TRUE(used);
  EXPECT_EQ(ToBytes(932, u"\u00E9", &used, 0, "\x81\x45"), "\x81\x45");  // a double-byte default
  // Best fit: U+00A5 becomes the backslash byte unless the caller forbids it.
  EXPECT_EQ(ToBytes(932, u"\u00A5", &used), "\\");
  EXPECT_FALSE(used);
  EXPECT_EQ(ToBytes(932, u"\u00A5", &used, WC_NO_BEST_FIT_CHARS), "?");
  EXPECT_TRUE(used);
  // An unpaired surrogate has no mapping either.
  EXPECT_EQ(ToBytes(1252, u"\xD800", &used), "?");
  EXPECT_TRUE(used);
}

TEST_F(CodePages, Utf8InvalidSequencesBecomeReplacementCharacters) {
  struct Case {
    const char* bytes;
    const char16_t* text;
  } cases[] = {
      {"\xC3\xA9", u"\u00E9"},
      {"\xE2\x82\xAC", u"\u20AC"},
      {"\xF0\x9F\x98\x80", u"\xD83D\xDE00"},
      {"\x80", u"\uFFFD"},            // stray continuation byte
      {"\xC0\xAF", u"\uFFFD\uFFFD"},  // overlong
      {"a\xE2\x82"
       "b",
       u"a\uFFFDb"},                                      // cut sequence: one replacement
      {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},            // encoded surrogate
      {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},  // above U+10FFFF
      {"\xFF", u"\uFFFD"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ToWide(CP_UTF8, c.bytes), c.text) << c.bytes;
    bool valid = std::u16string(c.text).find(u'\uFFFD') == std::u16string::npos;
    WCHAR out[8];
    SetLastError(0);
    int n = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, c.bytes, int(strlen(c.bytes)), out, 8);
    EXPECT_EQ(n != 0, valid) << c.bytes;
    if (!valid) {
      EXPECT_EQ(GetLastError(), (DWORD)ERROR_NO_UNICODE_TRANSLATION);
    }
  }
  EXPECT_EQ(ToBytes(CP_UTF8, u"\u00E9\xD83D\xDE00"), "\xC3\xA9\xF0\x9F\x98\x80");
  EXPECT_EQ(ToBytes(CP_UTF8, u"a\xDC00"), "a\xEF\xBF\xBD");
  char buf[8];
  EXPECT_EQ(WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, u"a\xDC00", 2, buf, 8, nullptr, nullptr), 0);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_NO_UNICODE_TRANSLATION);
  // UTF-8 and Symbol take no default character and report no use of one.
  BOOL used;
  EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"a", 1, buf, 8, nullptr, &used), 0);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
  EXPECT_EQ(WideCharToMultiByte(CP_SYMBOL, 0, u"a", 1, buf, 8, "?", nullptr), 0);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
  EXPECT_EQ(WideCharToMultiByte(CP_UTF8, WC_NO_BEST_FIT_CHARS, u"a", 1, buf, 8, nullptr, nullptr), 0);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_FLAGS);
}

TEST_F(CodePages, SymbolCodePage) {
  EXPECT_EQ(ToWide(CP_SYMBOL, "A\xB7"), u"\uF041\uF0B7");
  EXPECT_EQ(ToBytes(CP_SYMBOL, u"\uF041\uF0B7"), "A\xB7");
  char buf[4];
  EXPECT_EQ(WideCharToMultiByte(CP_SYMBOL, 0, u"A", 1, buf, 4, nullptr, nullptr),
            0);  // plain A is not a symbol
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_NO_UNICODE_TRANSLATION);
  WCHAR out[3];
  EXPECT_EQ(MultiByteToWideChar(CP_SYMBOL, 0, "A", -1, out, 3), 2);
  EXPECT_EQ(out[1], 0);  // the terminator stays a terminator
}

TEST_F(CodePages, SizeQueriesTerminatorsAndShortBuffers) {
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "abc", -1, nullptr, 0), 4);
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "abc", 3, nullptr, 0), 3);
  EXPECT_EQ(MultiByteToWideChar(932, 0,
                                "\x82\xA0"
                                "a",
                                -1, nullptr, 0),
            3);
  EXPECT_EQ(WideCharToMultiByte(932, 0, u"\u3042a", -1, nullptr, 0, nullptr, nullptr), 4);
  EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"\u20AC", 1, nullptr, 0, nullptr, nullptr), 3);
  WCHAR w[3];
  SetLastError(0);
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "abc", -1, w, 3), 0);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INSUFFICIENT_BUFFER);
  char b[4] = {'x', 'x', 'x', 'x'};
  EXPECT_EQ(WideCharToMultiByte(932, 0, u"a\u3042", 2, b, 2, nullptr, nullptr), 0);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INSUFFICIENT_BUFFER);
  EXPECT_EQ(b[1], 'x');  // half a double-byte character is never written
  // Bad arguments.
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "abc", 0, w, 3), 0);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
  EXPECT_EQ(MultiByteToWideChar(12345, 0, "abc", 3, w, 3), 0);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
  EXPECT_EQ(MultiByteToWideChar(CP_UTF8, MB_PRECOMPOSED, "abc", 3, w, 3), 0);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_FLAGS);
}

TEST_F(CodePages, CodePageQueriesFollowTheSystemLocale) {
  EXPECT_EQ(GetACP(), 1252u);
  EXPECT_EQ(GetOEMCP(), 437u);
  EXPECT_EQ(ToWide(CP_OEMCP, "\x80\xE1"), u"\u00C7\u00DF");
  EXPECT_FALSE(IsDBCSLeadByte(0x82));
  EXPECT_TRUE(IsDBCSLeadByteEx(932, 0x81));
  EXPECT_TRUE(IsDBCSLeadByteEx(932, 0xFC));
  EXPECT_FALSE(IsDBCSLeadByteEx(932, 0xA0));
  EXPECT_FALSE(IsDBCSLeadByteEx(932, 0xFD));
  EXPECT_FALSE(IsDBCSLeadByteEx(1252, 0x82));
  CPINFO info;
  ASSERT_TRUE(GetCPInfo(932, &info));
  EXPECT_EQ(info.MaxCharSize, 2u);
  EXPECT_EQ(info.DefaultChar[0], '?');
  const BYTE kLeads[6] = {0x81, 0x9F, 0xE0, 0xFC, 0, 0};
  EXPECT_EQ(memcmp(info.LeadByte, kLeads, 6), 0);
  ASSERT_TRUE(GetCPInfo(CP_ACP, &info));
  EXPECT_EQ(info.MaxCharSize, 1u);
  EXPECT_EQ(info.LeadByte[0], 0);
  EXPECT_FALSE(GetCPInfo(12345, &info));

  // A Japanese system: the ANSI code page is 932.
  ASSERT_TRUE(ZPlatSetLocale(0x0411));
  EXPECT_EQ(GetACP(), 932u);
  EXPECT_EQ(GetOEMCP(), 932u);
  EXPECT_TRUE(IsDBCSLeadByte(0x82));
  EXPECT_EQ(ToWide(CP_ACP, "\x82\xA0"), u"\u3042");
}
