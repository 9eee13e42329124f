// The user name of the job header: the thread's user, the job owner for the system account, the
// conversions and the limit.
#include <gtest/gtest.h>

#include <winspool.h>
#include <zplat/testkit.h>

#include <string>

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
