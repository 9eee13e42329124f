// lstr*, Char* (wide and ANSI).
#include <gtest/gtest.h>
#include <winbase.h>
#include <winnls.h>
#include <zplat/system.h>

#include <string>

namespace {

WCHAR UpperChar(WCHAR c) {
  return WCHAR(reinterpret_cast<ULONG_PTR>(CharUpperW(reinterpret_cast<LPWSTR>(ULONG_PTR(c)))));
}
WCHAR LowerChar(WCHAR c) {
  return WCHAR(reinterpret_cast<ULONG_PTR>(CharLowerW(reinterpret_cast<LPWSTR>(ULONG_PTR(c)))));
}

}  // namespace

TEST(Lstr, LengthCopyAndConcatenate) {
  EXPECT_EQ(lstrlenW(u"abc"), 3);
  EXPECT_EQ(lstrlenW(nullptr), 0);
  EXPECT_EQ(lstrlenA("abc"), 3);
  WCHAR buf[8];
  EXPECT_EQ(lstrcpyW(buf, u"ab"), buf);
  EXPECT_EQ(lstrcatW(buf, u"cd"), buf);
  EXPECT_EQ(std::u16string(buf), u"abcd");
  // lstrcpyn copies at most n - 1 characters and always terminates.
  struct Case {
    int n;
    const char16_t* expected;
  } cases[] = {{1, u""}, {3, u"ab"}, {7, u"abcdef"}, {8, u"abcdef"}};
  for (const auto& c : cases) {
    WCHAR out[8];
    for (WCHAR& w : out) w = u'#';
    lstrcpynW(out, u"abcdef", c.n);
    EXPECT_EQ(std::u16string(out), c.expected) << c.n;
  }
  char a[4];
  lstrcpynA(a, "abcdef", 4);
  EXPECT_STREQ(a, "abc");
  EXPECT_EQ(lstrcpyW(nullptr, u"x"), nullptr);
}

TEST(Lstr, CompareByWordSort) {
  struct Case {
    const char16_t* a;
    const char16_t* b;
    int cmp;   // lstrcmpW
    int cmpi;  // lstrcmpiW
  } cases[] = {
      {u"abc", u"abc", 0, 0},    {u"a", u"B", -1, -1},  // letters alphabetically, not by code
      {u"a", u"A", -1, 0},                              // lower case first
      {u"ABC", u"abd", -1, -1},  {u"ab", u"abc", -1, -1},
      {u"_x", u"a", -1, -1},      // punctuation before letters
      {u"9", u"a", -1, -1},       // digits before letters
      {u"\u00E9", u"f", -1, -1},  // e-acute between e and f
      {u"e", u"\u00E9", -1, -1}, {u"\u00C9T\u00C9", u"\u00E9t\u00E9", 1, 0},
      {u"", nullptr, 0, 0},  // NULL is empty
  };
  for (const auto& c : cases) {
    EXPECT_EQ(lstrcmpW(c.a, c.b), c.cmp);
    EXPECT_EQ(lstrcmpW(c.b, c.a), -c.cmp);
    EXPECT_EQ(lstrcmpiW(c.a, c.b), c.cmpi);
  }
  EXPECT_EQ(lstrcmpiA("Feature", "FEATURE"), 0);
  EXPECT_LT(lstrcmpA("a", "B"), 0);
  EXPECT_EQ(lstrcmpiA("\xE9t\xE9", "\xC9T\xC9"), 0);
}

TEST(CharCase, StringsAndSingleCharacters) {
  WCHAR text[] = u"stra\u00DFe \u00E4\u00FF \u0101 \u03C9\u03C2 \u044F\u0451 \uFF46 1!";
  CharUpperW(text);
  EXPECT_EQ(std::u16string(text), u"STRA\u00DFE \u00C4\u0178 \u0100 \u03A9\u03A3 \u042F\u0401 \uFF26 1!");
  CharLowerW(text);
  EXPECT_EQ(std::u16string(text), u"stra\u00DFe \u00E4\u00FF \u0101 \u03C9\u03C3 \u044F\u0451 \uFF46 1!");
  EXPECT_EQ(UpperChar(u'\u00E4'), u'\u00C4');
  EXPECT_EQ(LowerChar(u'Q'), u'q');
  EXPECT_EQ(UpperChar(u'\u3042'), u'\u3042');

  char ansi[] =
      "\xE0"
      "bc\xFF";  // in code page 1252
  CharUpperA(ansi);
  EXPECT_STREQ(ansi,
               "\xC0"
               "BC\x9F");
  CharLowerA(ansi);
  EXPECT_STREQ(ansi,
               "\xE0"
               "bc\xFF");
  EXPECT_EQ(reinterpret_cast<ULONG_PTR>(CharUpperA(reinterpret_cast<LPSTR>(ULONG_PTR(0xE9)))), 0xC9u);
}

TEST(CharStep, WideAndAnsi) {
  const WCHAR text[] = u"e\u0301x";  // e with a combining acute, then x
  EXPECT_EQ(CharNextW(text), text + 2);
  EXPECT_EQ(CharNextW(text + 3), text + 3);  // never past the terminator
  EXPECT_EQ(CharPrevW(text, text + 2), text);
  EXPECT_EQ(CharPrevW(text, text), text);

  const char ansi[] = "ab";
  EXPECT_EQ(CharNextA(ansi), ansi + 1);
  EXPECT_EQ(CharNextA(ansi + 2), ansi + 2);

  // With a Japanese system the ANSI functions step over double-byte characters.
  ZPlatSetLocale(0x0411);
  const char sjis[] =
      "\x82\xA0"
      "a\x82";
  EXPECT_EQ(CharNextA(sjis), sjis + 2);
  EXPECT_EQ(CharNextA(sjis + 3), sjis + 4);  // a lead byte before the terminator is one byte
  EXPECT_EQ(CharPrevA(sjis, sjis + 2), sjis);
  EXPECT_EQ(CharPrevA(sjis, sjis + 3), sjis + 2);
  char upper[] =
      "\x82\x61"
      "a";  // the trail byte 0x61 is not a letter
  CharUpperA(upper);
  EXPECT_STREQ(upper,
               "\x82\x61"
               "A");
  ZPlatResetSystemState();
}
