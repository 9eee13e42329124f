// wsprintf and _snprintf, wide and ANSI.
#include <gtest/gtest.h>
#include <winbase.h>

#include <string>

namespace {

// Checks wsprintf and _snprintf by comparing finished text and return values with literals. W and
// N format into a local buffer, check that the returned count equals the length lstrlen measures,
// and hand back a string, so one table line covers both text and count. The tests on truncation
// and on _snprintf call the functions directly, because there the raw buffer beyond the text
// matters.
template <typename... A>
std::u16string W(const char16_t* format, A... args) {
  WCHAR buf[1100];
  int n = wsprintfW(buf, format, args...);
  EXPECT_EQ(n, lstrlenW(buf));
  return buf;
}

template <typename... A>
std::string N(const char* format, A... args) {
  char buf[1100];
  int n = wsprintfA(buf, format, args...);
  EXPECT_EQ(n, lstrlenA(buf));
  return buf;
}

}  // namespace

TEST(Wsprintf, FormatTable) {
  EXPECT_EQ(W(u"%d|%i|%u", -42, 7, 4294967295u), u"-42|7|4294967295");
  EXPECT_EQ(W(u"%x|%X|%#x|%#X|%#x", 255, 255, 255, 255, 0), u"ff|FF|0xff|0XFF|0");
  // The sign counts towards a zero-padded width: -42 in five places is -0042, not -00042.
  EXPECT_EQ(W(u"[%5d][%-5d][%05d][%05d]", 42, 42, 42, -42), u"[   42][42   ][00042][-0042]");
  EXPECT_EQ(W(u"[%+d][% d][%+d]", 42, 42, -42), u"[+42][ 42][-42]");
  // Precision sets the minimum number of digits and width then pads with spaces: 10 in hex is a,
  // grows to 00a, and gets five spaces to fill eight. Zero with precision 0 prints nothing.
  EXPECT_EQ(W(u"[%.3d][%8.3d][%-8.3x][%.0d]", 7, 7, 10, 0), u"[007][     007][00a     ][]");
  EXPECT_EQ(W(u"%ld|%lu|%lx", -5, 4000000000u, 0xBEEFu), u"-5|4000000000|beef");
  EXPECT_EQ(W(u"%I64d|%I64u|%I64X", -1234567890123LL, 18446744073709551615ULL, 0x1234567890ABCDEFULL),
            u"-1234567890123|18446744073709551615|1234567890ABCDEF");
  EXPECT_EQ(W(u"%p", reinterpret_cast<void*>(0x1234)), u"0000000000001234");
  EXPECT_EQ(W(u"%*d|%-*d|", 4, 1, 3, 2), u"   1|2  |");
  // Strings and characters: %s wide, %S ANSI in the wide form; %ls / %hs fix the width.
  EXPECT_EQ(W(u"%s|%ls|%S|%hs", u"wide", u"wide", "ansi", "ansi"), u"wide|wide|ansi|ansi");
  EXPECT_EQ(W(u"[%6s][%-6s][%.2s][%.2S]", u"ab", u"ab", u"abcd", "abcd"), u"[    ab][ab    ][ab][ab]");
  EXPECT_EQ(W(u"%S", "caf\xE9"), u"caf\u00E9");  // ANSI text through code page 1252
  EXPECT_EQ(W(u"%c%C%lc%hc", u'\u00E9', 'b', u'\u3042', 'd'), u"\u00E9b\u3042d");
  EXPECT_EQ(W(u"%s", static_cast<const WCHAR*>(nullptr)), u"(null)");
  EXPECT_EQ(W(u"100%% %y"), u"100% y");  // an unknown type stands for itself
  EXPECT_EQ(W(u"%d%%", 25), u"25%");

  EXPECT_EQ(N("%s|%S|%ls|%hs", "ansi", u"wide", u"wide", "ansi"), "ansi|wide|wide|ansi");
  EXPECT_EQ(N("%S|%C|%c", u"caf\u00E9", u'\u00E9', 'x'), "caf\xE9|\xE9|x");
  EXPECT_EQ(N("%S", u"\u3042"), "?");  // no mapping in code page 1252
  EXPECT_EQ(N("[%-4d][%04X]", 9, 0xAB), "[9   ][00AB]");
}

TEST(Wsprintf, OutputStopsAt1024Characters) {
  // Longer than buf as well as the limit, so a missing limit would write past the array.
  std::u16string longText(2000, u'x');
  WCHAR buf[1100];
  EXPECT_EQ(wsprintfW(buf, u"%s", longText.c_str()), 1023);
  EXPECT_EQ(buf[1023], 0);
  char abuf[1100];
  std::string longAnsi(1500, 'y');
  // The leading a takes one of the 1023 places, 1022 y's fill the rest, and the final b is
  // dropped.
  EXPECT_EQ(wsprintfA(abuf, "a%sb", longAnsi.c_str()), 1023);
  EXPECT_EQ(abuf[1022], 'y');
}

TEST(Snprintf, CountRules) {
  WCHAR buf[8];
  for (WCHAR& c : buf) c = u'#';
  EXPECT_EQ(_snwprintf(buf, 8, u"%d", 12345), 5);
  EXPECT_EQ(std::u16string(buf), u"12345");
  // Exactly count characters: no terminator.
  for (WCHAR& c : buf) c = u'#';
  EXPECT_EQ(_snwprintf(buf, 4, u"%s", u"abcd"), 4);
  EXPECT_EQ(buf[3], u'd');
  EXPECT_EQ(buf[4], u'#');
  // Too long: -1, count characters written, no terminator.
  EXPECT_EQ(_snwprintf(buf, 4, u"%s", u"abcdef"), -1);
  EXPECT_EQ(std::u16string(buf, 5), u"abcd#");
  // A size query.
  EXPECT_EQ(_snwprintf(nullptr, 0, u"%d-%d", 10, 20), 5);

  // One element more than the count of 5 passed below, so a[5] acts as a guard.
  char a[6] = {'#', '#', '#', '#', '#', '#'};
  EXPECT_EQ(_snprintf(a, 5, "%s%c", "ab", 'c'), 3);
  EXPECT_STREQ(a, "abc");
  EXPECT_EQ(_snprintf(a, 5, "%s", "abcdefgh"), -1);
  EXPECT_EQ(std::string(a, 6), "abcde#");
  EXPECT_EQ(_snprintf(a, 5, "%ls", u"wide"), 4);
  EXPECT_STREQ(a, "wide");
}
