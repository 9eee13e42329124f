// Option lookups of the constraint engine: positions in a feature's option list (case ignored,
// cached per evaluation), the option codes, numbers written as options, option values and the
// bound fields by type.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <vector>

#include "settings/optionlookup.h"

namespace {

// An option list of rows of the given size ending with an empty keyword.
std::vector<BYTE> OptionList(std::initializer_list<std::pair<const char*, LONG>> rows, DWORD size = 144) {
  std::vector<BYTE> list(size * (rows.size() + 1), 0);
  size_t i = 0;
  for (const auto& [keyword, value] : rows) {
    BYTE* row = &list[size * i++];
    std::memcpy(row, &size, 4);
    std::memcpy(row + 4, keyword, std::strlen(keyword));
    std::memcpy(row + 36, &value, 4);
  }
  return list;
}

class OptionLookupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    staple_ = OptionList({{"StapleOff", 0}, {"TwoStaplesLeft", 3}, {"TwoStaplesTop", 5}});
    table_.resize(4);
    table_[0].lKind = 1;
    table_[0].pOptionList = staple_.data();
    std::memcpy(table_[0].szFeature, u"Staple_op", 20);
    table_[1].lKind = FEATURE_KIND_EDIT;
    std::memcpy(table_[1].szFeature, u"Copies", 14);
    table_[2].lKind = 5;
    std::memcpy(table_[2].szFeature, u"Collate", 16);
    saved_ = g_pFeatureControlTable;
    g_pFeatureControlTable = table_.data();
  }
  void TearDown() override {
    EndOptionLookupCache();
    g_pFeatureControlTable = saved_;
  }
  std::vector<BYTE> staple_;
  std::vector<FeatureControlRow> table_;
  FeatureControlRow* saved_ = nullptr;
};

TEST_F(OptionLookupTest, PositionsCodesAndValues) {
  for (bool cached : {false, true}) {
    if (cached) BeginOptionLookupCache();
    EXPECT_EQ(LookupOptionIndex(u"TwoStaplesTop", 0), 2u);
    EXPECT_EQ(LookupOptionIndex(u"twostaplestop", 0), 2u);  // case ignored (and cached apart)
    EXPECT_EQ(LookupOptionIndex(u"TwoStaplesTop", 0), 2u);  // from the cache the second time
    EXPECT_EQ(LookupOptionIndex(u"FourStaples", 0), OPTION_NOT_FOUND);
    EXPECT_EQ(LookupOptionIndex(u"", 0), OPTION_EMPTY_TEXT);
    EXPECT_EQ(LookupOptionIndex(u"UserPaper", 0), OPTION_USER_PAPER);
    EXPECT_EQ(LookupOptionIndex(u"UserLongLengthPaper", 0), OPTION_USER_LONG_PAPER);
    EXPECT_EQ(LookupOptionIndex(u"UserLargePaper", 0), OPTION_USER_LARGE_PAPER);
    EXPECT_EQ(LookupOptionIndex(u"DefaultPaper", 0), OPTION_DEFAULT_PAPER);
    EXPECT_EQ(LookupOptionIndex(u"On", 2), OPTION_NOT_FOUND);  // no option list
    EXPECT_EQ(LookupOptionIndex(u"12", 1), 12u);               // numeric edit: the number
    EXPECT_EQ(GetOptionValue(0, 1), 3);
    EXPECT_EQ(GetOptionValue(0, 2), 5);
    EXPECT_EQ(GetOptionValue(0, 3), OPTION_VALUE_NONE);  // past the end row
    EXPECT_EQ(GetOptionValue(0, 0xFFF0), OPTION_VALUE_NONE);
    EXPECT_EQ(GetOptionValue(0, OPTION_USER_PAPER), OPTION_VALUE_NONE);
    EXPECT_EQ(GetOptionValue(0, OPTION_EMPTY_TEXT), OPTION_VALUE_NONE);
    EXPECT_EQ(GetOptionValue(2, 0), OPTION_VALUE_NO_LIST);
    EXPECT_EQ(GetOptionValue(1, 250), 250);
  }
  // The cache keeps found keywords only.
  OptionLookupSlot* cache = GetOptionLookupCache();
  ASSERT_NE(cache, nullptr);
  int used = 0;
  for (int i = 0; i < OPTION_CACHE_SLOTS; ++i) used += cache[i].szText[0] != 0;
  EXPECT_EQ(used, 2);
}

TEST(OptionNumberTest, DecimalsAreAddedUnscaledAndMinusNegates) {
  struct Case {
    const char16_t* text;
    LONG value;
  } cases[] = {{u"12", 12},   {u"2.5", 7}, {u"2.", 2}, {u"2.x", 2}, {u"-3", -3},
               {u"-3.2", -5}, {u"3-", -0}, {u"", 0},   {u"abc", 0}, {u"99999999999", 0x7FFFFFFF}};
  for (const Case& c : cases)
    EXPECT_EQ(ParseOptionNumber(c.text), c.value)
        << std::string(c.text, c.text + std::char_traits<char16_t>::length(c.text));
}

TEST(BoundFieldTest, FieldsAreReadAndWrittenByTheirType) {
  struct Case {
    LONG type;
    LONG write, read;
    size_t bytes;  // bytes written
  } cases[] = {{1, -5, -5, 4},          {8, 70000, 70000, 4},    {4, 0x1FF, 0xFF, 1}, {9, 0xFF, -1, 1},
               {5, 0x18000, -32768, 2}, {6, 0x18000, 0x8000, 2}, {10, 7, 0, 0},       {11, 7, 0, 0}};
  for (const Case& c : cases) {
    BYTE field[8] = {};
    WriteBoundField(c.type, field + 1, c.write);
    EXPECT_EQ(field[0], 0);
    for (size_t i = 1 + c.bytes; i < 8; ++i) EXPECT_EQ(field[i], 0) << c.type;
    EXPECT_EQ(ReadBoundField(field + 1, c.type), c.type == 11 ? 0 : c.read) << c.type;
  }
  WriteBoundField(1, nullptr, 3);
  EXPECT_EQ(ReadBoundField(nullptr, 1), 0);
}

// Lists of rows shorter than 144 bytes are walked by their own row size: every option is found
// and no row is read past the end row.
TEST_F(OptionLookupTest, ShortRowsAreSteppedByTheirOwnSize) {
  struct Case {
    DWORD size;
    std::vector<BYTE> list;
  } cases[] = {
      {48, OptionList({{"TonerSaveOFF", 0}, {"TonerSaveON", 1}}, 48)},
      {53, OptionList({{"Simplex", 1}, {"Duplex", 2}, {"Booklet", 3}, {"Booklet_Noreduction", 4}}, 53)},
      {122, OptionList({{"600dpi", 0}, {"1200dpi", 1}, {"2400dpi", 2}}, 122)},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.size);
    table_[0].pOptionList = c.list.data();
    const DWORD rows = static_cast<DWORD>(c.list.size() / c.size - 1);
    for (DWORD i = 0; i < rows; ++i) {
      WCHAR key[33] = {};
      const char* p = reinterpret_cast<const char*>(&c.list[c.size * i + 4]);
      for (int k = 0; p[k]; ++k) key[k] = static_cast<WCHAR>(p[k]);
      EXPECT_EQ(LookupOptionIndex(key, 0), i);
      LONG value;
      std::memcpy(&value, &c.list[c.size * i + 36], 4);
      EXPECT_EQ(GetOptionValue(0, i), value);
    }
    EXPECT_EQ(LookupOptionIndex(u"Missing", 0), OPTION_NOT_FOUND);
    EXPECT_EQ(GetOptionValue(0, rows), OPTION_VALUE_NONE);
  }
  // A first row whose size cannot hold keyword, value and flag makes the list empty.
  std::vector<BYTE> bad = OptionList({{"Bad", 7}}, 20);
  table_[0].pOptionList = bad.data();
  EXPECT_EQ(LookupOptionIndex(u"Bad", 0), OPTION_NOT_FOUND);
  EXPECT_EQ(GetOptionValue(0, 0), OPTION_VALUE_NONE);
}

}  // namespace
