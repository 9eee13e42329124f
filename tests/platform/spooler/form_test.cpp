// Forms: the built-in paper sizes in paper-size order, user forms added, changed and deleted, and
// the checks of names, sizes and rights.
#include <winbase.h>
#include <winspool.h>
#include <zplat/testkit.h>

#include <string>
#include <vector>

namespace {

using zplat::test::HostTest;
using zplat::test::OpenedPrinter;
using FormTest = HostTest;

std::vector<BYTE> EnumForms(HANDLE h, DWORD* count) {
  DWORD needed = 0;
  EXPECT_FALSE(EnumFormsW(h, 1, nullptr, 0, &needed, count));
  EXPECT_EQ(DWORD(ERROR_INSUFFICIENT_BUFFER), GetLastError());
  std::vector<BYTE> buffer(needed);
  EXPECT_TRUE(EnumFormsW(h, 1, buffer.data(), needed, &needed, count));
  return buffer;
}

TEST_F(FormTest, BuiltInFormsComeInPaperSizeOrder) {
  OpenedPrinter printer;
  DWORD count = 0;
  auto buffer = EnumForms(printer, &count);
  auto* forms = reinterpret_cast<FORM_INFO_1W*>(buffer.data());
  ASSERT_GE(count, 47u);
  struct Case {
    int paper;
    const char16_t* name;
    LONG cx, cy;
  } cases[] = {{DMPAPER_LETTER, u"Letter", 215900, 279400},
               {DMPAPER_A3, u"A3", 297000, 420000},
               {DMPAPER_A4, u"A4", 210000, 297000},
               {DMPAPER_B5, u"B5 (JIS)", 182000, 257000},
               {DMPAPER_ENV_DL, u"Envelope DL", 110000, 220000},
               {DMPAPER_JAPANESE_POSTCARD, u"Japanese Postcard", 100000, 148000}};
  for (const auto& c : cases) {
    const FORM_INFO_1W& f = forms[c.paper - 1];
    EXPECT_EQ(std::u16string(c.name), std::u16string(f.pName));
    EXPECT_EQ(DWORD(FORM_BUILTIN), f.Flags);
    EXPECT_EQ(c.cx, f.Size.cx);
    EXPECT_EQ(c.cy, f.Size.cy);
    EXPECT_EQ(c.cx, f.ImageableArea.right);
  }
}

TEST_F(FormTest, UserFormsAreAddedChangedAndDeleted) {
  OpenedPrinter printer(PRINTER_ACCESS_ADMINISTER);
  FORM_INFO_1W form{FORM_USER, (LPWSTR)u"Custom 1", {100000, 200000}, {0, 0, 100000, 200000}};
  ASSERT_TRUE(AddFormW(printer, 1, reinterpret_cast<BYTE*>(&form)));
  EXPECT_FALSE(AddFormW(printer, 1, reinterpret_cast<BYTE*>(&form)));
  EXPECT_EQ(DWORD(ERROR_FILE_EXISTS), GetLastError());
  DWORD count = 0;
  auto all = EnumForms(printer, &count);
  const FORM_INFO_1W& last = reinterpret_cast<FORM_INFO_1W*>(all.data())[count - 1];
  EXPECT_EQ(u"Custom 1", std::u16string(last.pName));
  EXPECT_EQ(DWORD(FORM_USER), last.Flags);

  form.Size = {120000, 220000};
  form.ImageableArea = {5000, 5000, 115000, 215000};
  ASSERT_TRUE(SetFormW(printer, (LPWSTR)u"custom 1", 1, reinterpret_cast<BYTE*>(&form)));
  DWORD needed = 0;
  EXPECT_FALSE(GetFormW(printer, (LPWSTR)u"Custom 1", 1, nullptr, 0, &needed));
  std::vector<BYTE> buffer(needed);
  ASSERT_TRUE(GetFormW(printer, (LPWSTR)u"Custom 1", 1, buffer.data(), needed, &needed));
  auto* got = reinterpret_cast<FORM_INFO_1W*>(buffer.data());
  EXPECT_EQ(120000, got->Size.cx);
  EXPECT_EQ(5000, got->ImageableArea.left);

  ASSERT_TRUE(DeleteFormW(printer, (LPWSTR)u"Custom 1"));
  EXPECT_FALSE(GetFormW(printer, (LPWSTR)u"Custom 1", 1, buffer.data(), needed, &needed));
  EXPECT_EQ(DWORD(ERROR_INVALID_FORM_NAME), GetLastError());
}

TEST_F(FormTest, FormChangesAreChecked) {
  OpenedPrinter printer(PRINTER_ACCESS_ADMINISTER);
  struct Case {
    const char* what;
    FORM_INFO_1W form;
    DWORD error;
  } cases[] = {
      {"no name", {FORM_USER, nullptr, {1000, 1000}, {0, 0, 1000, 1000}}, ERROR_INVALID_FORM_NAME},
      {"empty name", {FORM_USER, (LPWSTR)u"", {1000, 1000}, {0, 0, 1000, 1000}}, ERROR_INVALID_FORM_NAME},
      {"zero width", {FORM_USER, (LPWSTR)u"F", {0, 1000}, {0, 0, 0, 1000}}, ERROR_INVALID_FORM_SIZE},
      {"area outside", {FORM_USER, (LPWSTR)u"F", {1000, 1000}, {0, 0, 1001, 1000}}, ERROR_INVALID_FORM_SIZE},
      {"empty area", {FORM_USER, (LPWSTR)u"F", {1000, 1000}, {500, 0, 500, 1000}}, ERROR_INVALID_FORM_SIZE},
      {"built-in name", {FORM_USER, (LPWSTR)u"a4", {1000, 1000}, {0, 0, 1000, 1000}}, ERROR_FILE_EXISTS},
  };
  for (auto& c : cases) {
    EXPECT_FALSE(AddFormW(printer, 1, reinterpret_cast<BYTE*>(&c.form))) << c.what;
    EXPECT_EQ(c.error, GetLastError()) << c.what;
  }
  FORM_INFO_1W ok{FORM_USER, (LPWSTR)u"A4", {1000, 1000}, {0, 0, 1000, 1000}};
  EXPECT_FALSE(SetFormW(printer, (LPWSTR)u"A4", 1, reinterpret_cast<BYTE*>(&ok)));
  EXPECT_EQ(DWORD(ERROR_INVALID_PARAMETER), GetLastError());
  EXPECT_FALSE(DeleteFormW(printer, (LPWSTR)u"Letter"));
  EXPECT_EQ(DWORD(ERROR_INVALID_PARAMETER), GetLastError());
  EXPECT_FALSE(AddFormW(printer, 2, reinterpret_cast<BYTE*>(&ok)));
  EXPECT_EQ(DWORD(ERROR_INVALID_LEVEL), GetLastError());

  zplat::test::SetUser(u"clerk", false);
  OpenedPrinter user(PRINTER_ACCESS_USE);
  ok.pName = (LPWSTR)u"Mine";
  EXPECT_FALSE(AddFormW(user, 1, reinterpret_cast<BYTE*>(&ok)));
  EXPECT_EQ(DWORD(ERROR_ACCESS_DENIED), GetLastError());
  DWORD count = 0;
  EnumForms(user, &count);  // reading is for everybody
  EXPECT_GE(count, 47u);
}

}  // namespace
