// The page-list normaliser: canonical texts, failure codes, overlaps and the page total.
#include <gtest/gtest.h>

#include <string>

#include "framework/pagelist.h"

namespace {

struct Result {
  LONG code;
  std::u16string text;
  std::u16string overlaps;
};

Result Normalize(const std::u16string& input, DWORD capacity = 64) {
  std::u16string buffer(capacity, u'\0');
  std::copy(input.begin(), input.end(), buffer.begin());
  LPWSTR overlaps = reinterpret_cast<LPWSTR>(1);
  const LONG code = NormalizePageList(buffer.data(), capacity, 0, 0x7FFF, &overlaps);
  Result r{code, buffer.c_str(), overlaps ? std::u16string(overlaps) : u""};
  FreeGlobalBlock(overlaps);
  return r;
}

TEST(PageListTest, CanonicalTextsAndFailureCodes) {
  SetPageListMaxPage(9999);
  SetPageListMaxTotal(30);
  const struct {
    const char16_t* input;
    LONG code;
    const char16_t* text;  // the buffer afterwards
    const char16_t* overlaps;
  } cases[] = {
      {u"5,3-4,1", 0, u"1,3-5", u""},
      {u"9-7", 0, u"7-9", u""},
      {u"1,2,", 0, u"1-2", u""},
      {u"1,2,3,7,8", 0, u"1-3,7-8", u""},
      {u"4,4", 5, u"4,4", u"4"},
      {u"1-3,2-5", 5, u"1-3,2-5", u"2-3"},
      {u",1", 10, u",1", u""},
      {u"1,,2", 10, u"1,,2", u""},
      {u"1-", 8, u"1-", u""},
      {u"-1", 8, u"-1", u""},
      {u"1--2", 11, u"1--2", u""},
      {u"1-2-3", 11, u"1-2-3", u""},
      {u"0", 7, u"0", u""},
      {u"05", 7, u"05", u""},
      {u"1, 2", 9, u"1, 2", u""},
      {u"10000", 6, u"10000", u""},
      {u"99999999999999999999", 6, u"99999999999999999999", u""},
      {u"1-40", 12, u"1-40", u""},
      {u"", 2, u"", u""},
  };
  for (const auto& c : cases) {
    const Result r = Normalize(c.input);
    EXPECT_EQ(r.code, c.code)
        << std::string(c.input, c.input + std::char_traits<char16_t>::length(c.input)).c_str();
    EXPECT_EQ(r.text, c.text);
    EXPECT_EQ(r.overlaps, c.overlaps);
  }
  // A small buffer cuts the canonical text.
  EXPECT_EQ(Normalize(u"5,3-4,1", 4).text, u"1,3");
}

TEST(PageListTest, SinglePageModeAndJoinedLists) {
  SetPageListMaxPage(9999);
  SetPageListMaxTotal(9999);
  PageRange* ranges = nullptr;
  DWORD count = 0;
  EXPECT_EQ(ParsePageList(u"3", 1, 2, 1, &ranges, &count), 0);
  ASSERT_EQ(count, 1u);
  EXPECT_EQ(ranges[0].lKind, 1);
  EXPECT_EQ(ranges[0].lSource, 2);
  FreeGlobalBlock(ranges);
  EXPECT_EQ(ParsePageList(u"3,4", 1, 2, 1, &ranges, &count), 13);
  EXPECT_EQ(ParsePageList(u"3-4", 1, 2, 1, &ranges, &count), 13);
  EXPECT_EQ(ranges, nullptr);

  PageRange a[] = {{1, 4, 0, 0, 0}, {10, 12, 0, 0, 0}};
  PageRange b[] = {{3, 6, 0, 0, 0}, {11, 11, 0, 0, 0}};
  const PageRange* lists[] = {a, b};
  const DWORD counts[] = {2, 2};
  PageRange* overlaps = nullptr;
  DWORD overlapCount = 0;
  EXPECT_EQ(CheckPageRangeLists(lists, counts, 2, &overlaps, &overlapCount), 5);
  ASSERT_EQ(overlapCount, 2u);
  EXPECT_EQ(overlaps[0].dwFirst, 3u);
  EXPECT_EQ(overlaps[0].dwLast, 4u);
  EXPECT_EQ(overlaps[1].dwFirst, 11u);
  FreeGlobalBlock(overlaps);
  EXPECT_EQ(ValidatePageListChars(nullptr, u"1"), 2);
  EXPECT_EQ(ValidatePageListChars(u"", u"1"), 8);
  EXPECT_EQ(ValidatePageListChars(u"1-", u"1"), 11);
}

}  // namespace
