// The shared control, number and text helpers.
#include <cstring>
#include <fstream>

#include "dialogs_fixture.h"
#include "framework/controlhelpers.h"
#include "framework/numtext.h"

namespace dialogstest {
namespace {

using HelpersTest = DialogsTest;

TEST_F(HelpersTest, NumbersDigitsAndTheNumericFilter) {
  WCHAR text[16];
  FormatDecimal1(-5, text, 16);
  EXPECT_EQ(std::u16string(text), u"-0.5");
  FormatDecimal2(1234, text, 16);
  EXPECT_EQ(std::u16string(text), u"12.34");
  FormatDecimal3(7, text, 16);
  EXPECT_EQ(std::u16string(text), u"0.007");
  EXPECT_EQ(ParseDecimal1(u"2.99"), 29);
  EXPECT_EQ(ParseDecimal1(u"-2.99"), -29);
  EXPECT_EQ(GetMaxDigitCount(-100, 50), 4);
  EXPECT_EQ(GetMaxDigitCount(7, 12345), 5);
  EXPECT_EQ(HundredthInchToTenthMm(100), 254);
  EXPECT_EQ(RoundTenth(15), 2);

  std::vector<zplat::test::DialogItem> items = {{1101, u"EDIT", WS_CHILD | WS_VISIBLE, u"", 60, 14}};
  std::vector<WORD> t = zplat::test::DialogTemplate(WS_POPUP, 100, 50, items);
  HWND dlg = CreateDialogIndirectParamW(
      nullptr, reinterpret_cast<LPCDLGTEMPLATEW>(t.data()), nullptr,
      [](HWND, UINT, WPARAM, LPARAM) -> INT_PTR { return FALSE; }, 0);
  ASSERT_NE(dlg, nullptr);
  WCHAR typed[] = u"12a3";
  SetDlgItemTextW(dlg, 1101, typed);
  FilterNumericEdit(dlg, 1101, typed, FALSE, FALSE);
  GetDlgItemTextW(dlg, 1101, text, 16);
  EXPECT_EQ(std::u16string(text), u"12");
  DWORD from = 9, to = 9;
  SendDlgItemMessageW(dlg, 1101, EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
  EXPECT_EQ(from, 2u);
  EXPECT_EQ(to, 2u);
  WCHAR fine[] = u"-1.5";
  SetDlgItemTextW(dlg, 1101, fine);
  EXPECT_EQ(FilterNumericEdit(dlg, 1101, fine, TRUE, TRUE), 0);
  GetDlgItemTextW(dlg, 1101, text, 16);
  EXPECT_EQ(std::u16string(text), u"-1.5");
  EXPECT_EQ(NullPageProc(dlg, WM_INITDIALOG, 0, 0), FALSE);
  DestroyWindow(dlg);
}

TEST_F(HelpersTest, TextUtilities) {
  WCHAR first[8], second[4];
  SplitAtComma(u"Arial,Bold Italic", first, 8, second, 4);
  EXPECT_EQ(std::u16string(first), u"Arial");
  EXPECT_EQ(std::u16string(second), u"Bol");
  SplitAtComma(u"NoComma", first, 8, second, 4);
  EXPECT_EQ(std::u16string(first), u"");
  EXPECT_EQ(std::u16string(second), u"");
  SplitAtComma(u"LongerThanRoom,x", first, 8, nullptr, 0);
  EXPECT_EQ(std::u16string(first), u"LongerT");

  LPWSTR dup = DupStringW(u"abc");
  ASSERT_NE(dup, nullptr);
  LPWSTR joined = AppendStringW(dup, u"def");  // releases dup
  ASSERT_NE(joined, nullptr);
  EXPECT_EQ(std::u16string(joined), u"abcdef");
  EXPECT_EQ(AppendStringW(nullptr, u"x"), nullptr);
  EXPECT_EQ(AppendStringW(joined, nullptr), nullptr) << "nothing released without both arguments";
  EXPECT_EQ(std::u16string(joined), u"abcdef");
  LocalFree(joined);
  EXPECT_EQ(DupStringW(nullptr), nullptr);

  {
    std::ofstream ini(folder_.Path() / "test.ini");
    ini << "[Section]\nPresent=yes\nLiteral=Default01\n";
  }
  const std::u16string file = folder_.WinPath("test.ini");
  EXPECT_EQ(IniKeyExists(u"Section", u"Present", file.c_str()), 1);
  EXPECT_EQ(IniKeyExists(u"Section", u"Literal", file.c_str()), 1);
  EXPECT_EQ(IniKeyExists(u"Section", u"Absent", file.c_str()), 0);
}

TEST_F(HelpersTest, ListIconsFromTheImageModuleAndBitmapSize) {
  HIMAGELIST list = CreateListIconImageList();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(ImageList_GetImageCount(list), 3);
  int cx = 0, cy = 0;
  ImageList_GetIconSize(list, &cx, &cy);
  EXPECT_EQ(cx, 15);
  EXPECT_EQ(cy, 15);
  ImageList_Destroy(list);
  HBITMAP bm = LoadBitmapW(img_, MAKEINTRESOURCEW(LIST_ICON_IMAGES_ID));
  ASSERT_NE(bm, nullptr);
  EXPECT_EQ(GetBitmapSize(bm), (45ull << 32) | 15u);
  DeleteObject(bm);
  EXPECT_EQ(GetBitmapSize(nullptr), 0u);
  // Without the image module the list comes back empty.
  SetImgResInst(nullptr);
  list = CreateListIconImageList();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(ImageList_GetImageCount(list), 0);
  ImageList_Destroy(list);
}

TEST_F(HelpersTest, ItemBackgroundColoursByState) {
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP surface = CreateCompatibleBitmap(GetDC(nullptr), 20, 20);
  SelectObject(dc, surface);
  DRAWITEMSTRUCT item = {};
  item.hDC = dc;
  item.rcItem = RECT{5, 5, 15, 15};
  const struct {
    UINT type, state;
    int colour;
  } cases[] = {
      {ODT_COMBOBOX, ODS_SELECTED, COLOR_HIGHLIGHT},
      {ODT_COMBOBOX, 0, COLOR_WINDOW},
      {ODT_COMBOBOX, ODS_SELECTED | ODS_DISABLED, COLOR_INACTIVECAPTION},
      {ODT_COMBOBOX, ODS_DISABLED, COLOR_BTNFACE},
      {ODT_LISTBOX, ODS_DISABLED, COLOR_WINDOW},
  };
  for (const auto& c : cases) {
    item.CtlType = c.type;
    item.itemState = c.state;
    DrawItemBackground(&item, 2);
    EXPECT_EQ(GetPixel(dc, 4, 4), GetSysColor(c.colour)) << c.state << " " << c.type;
    EXPECT_EQ(GetPixel(dc, 2, 2), GetPixel(dc, 0, 0)) << "outside the inflated rectangle";
  }
  DeleteDC(dc);
  DeleteObject(surface);
}

}  // namespace
}  // namespace dialogstest
