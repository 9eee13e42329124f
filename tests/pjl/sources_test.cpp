// The user name of the job header: the thread's user, the job owner for the system account, the
// conversions and the limit.
#include <gtest/gtest.h>

#include <winspool.h>
#include <zplat/testkit.h>

#include <cstring>
#include <string>
#include <vector>

#include "pjl/pjlsources.h"

namespace {

class UserName : public zplat::test::HostTest {};

std::string Name(HANDLE printer, INT limit, INT form, DWORD jobId = 0) {
  CHAR out[64] = {};
  EXPECT_EQ(GetPjlUserName(printer, out, limit, form, jobId), 1);
  return out;
}

TEST_F(UserName, ThreadUserOrJobOwner) {
  zplat::test::SetUser(u"Ana M\u00fcller", false);
  EXPECT_EQ(Name(nullptr, 64, PJL_FORM_UTF8), "Ana M\xc3\xbcller");
  EXPECT_EQ(Name(nullptr, 64, PJL_FORM_ANSI), "Ana M\xfcller");
  EXPECT_EQ(Name(nullptr, 5, PJL_FORM_ANSI), "Ana ");  // at most limit - 1 bytes
  CHAR untouched[4] = {'x', 'x', 'x', 0};
  EXPECT_EQ(GetPjlUserName(nullptr, untouched, 0, PJL_FORM_ANSI, 0), 1);  // no room: nothing written
  EXPECT_STREQ(untouched, "xxx");

  // A job printed by Bob and rendered by the system account carries Bob's name.
  zplat::test::SetUser(u"Bob", false);
  zplat::test::OpenedPrinter printer(PRINTER_ACCESS_USE);
  DOC_INFO_1W doc = {const_cast<LPWSTR>(u"doc"), nullptr, nullptr};
  DWORD jobId = StartDocPrinterW(printer, 1, reinterpret_cast<LPBYTE>(&doc));
  ASSERT_NE(jobId, 0u);
  zplat::test::SetUser(u"SYSTEM", true);
  EXPECT_EQ(Name(printer, 64, PJL_FORM_ANSI, jobId), "Bob");
  EXPECT_EQ(Name(printer, 64, PJL_FORM_ANSI, jobId + 100), "");  // no such job: an empty value
  EndDocPrinter(printer);
}

}  // namespace

namespace {

struct ChapterCase {
  const char* title;
  const char16_t* chapters;
  std::vector<PjlInsertedPages> entries;
  LONG rule;
  std::string expected;
};

TEST(ChapterPages, ShiftedByInsertedSheets) {
  const ChapterCase cases[] = {
      {"no inserted sheets", u"3,7-8", {}, 0, "3,7,8"},
      {"a printed tab sheet before page 2", u"5", {{u"2", 0, 1, u"Tab"}}, 0, "6"},
      {"a tab sheet of kind 4 without tab paper", u"5", {{u"2", 4, 0, u""}}, 0, "5"},
      {"only page 0", u"0", {}, 0, ""},
      {"empty tokens and long tokens", u",,2,,123456789012345678901234567890123,4", {}, 0, "2,4"},
      {"rule 2: a tab sheet of kind 0", u"5", {{u"2", 0, 1, u"Tab"}}, 2, "6"},
      {"a huge range is bounded", u"99999-2000000000", {}, 0, "99999,100000"},
  };
  for (const ChapterCase& c : cases) {
    CHAR out[64] = {};
    RemapChapterPages(c.entries.data(), static_cast<INT>(c.entries.size()), c.chapters, c.rule, out, sizeof out);
    EXPECT_EQ(std::string(out), c.expected) << c.title;
  }
  CHAR small[6] = "xxxxx";
  RemapChapterPages(nullptr, 0, u"", 0, small, sizeof small);  // an empty list leaves the output
  EXPECT_STREQ(small, "xxxxx");
  std::memset(small, 0, sizeof small);
  RemapChapterPages(nullptr, 0, u"1,22,333", 0, small, sizeof small);  // stops before what does not fit
  EXPECT_STREQ(small, "1,22");
}

TEST(WideText, ConversionsAndEmptyText) {
  CHAR out[64];
  std::memset(out, 'x', sizeof out);
  EXPECT_EQ(WideToPjlText(u"", 0, out, sizeof out), 1);
  EXPECT_EQ(std::string(out, sizeof out), std::string(64, '\0'));
  EXPECT_EQ(WideToPjlText(u"\u00e9", 1, out, sizeof out), 1);
  EXPECT_STREQ(out, "\xc3\xa9");
}

}  // namespace
