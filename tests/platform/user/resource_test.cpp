// Resources of the sample module (compiled from sample/sample.rc by zedq_add_resources): strings,
// bitmaps, icons, dialog templates, menus and binary data load by id.
#include <dlfcn.h>

#include "sample/sample.h"
#include "user_fixture.h"

using namespace usertest;

namespace {

std::u16string ModulePath() {
  std::string linux = std::string(USER_MODULE_DIR) + "/ZEDQ_SAMPLE.DLL";
  std::u16string win = u"Z:";
  for (char c : linux) win.push_back(c == '/' ? u'\\' : (char16_t)c);
  return win;
}

class ResourceTest : public UserTest {
 protected:
  void SetUp() override {
    UserTest::SetUp();
    module_ = LoadLibraryW(ModulePath().c_str());
    ASSERT_NE(module_, nullptr) << GetLastError();
  }
  void TearDown() override {
    UserTest::TearDown();
    if (module_) FreeLibrary(module_);
  }
  HMODULE module_ = nullptr;
};

TEST_F(ResourceTest, StringsLoadByIdInEveryBufferForm) {
  WCHAR buf[64];
  EXPECT_EQ(LoadStringW(module_, IDS_GREETING, buf, 64), 28);
  EXPECT_EQ(std::u16string(buf), u"Hello from the sample module");
  EXPECT_EQ(LoadStringW(module_, IDS_ACCENTED, buf, 64), 12);
  EXPECT_EQ(std::u16string(buf), u"Größe ändern");
  // A short buffer gets a cut, terminated string.
  EXPECT_EQ(LoadStringW(module_, IDS_LONG, buf, 9), 8);
  EXPECT_EQ(std::u16string(buf), u"A string");
  // A zero-length buffer receives a pointer to the resource's own (unterminated) text.
  const WCHAR* direct = nullptr;
  EXPECT_EQ(LoadStringW(module_, IDS_GREETING, (LPWSTR)&direct, 0), 28);
  EXPECT_EQ(std::u16string(direct, 5), u"Hello");
  // Missing strings: in an existing block and in a missing one.
  EXPECT_EQ(LoadStringW(module_, 5, buf, 64), 0);
  EXPECT_EQ(buf[0], 0);
  EXPECT_EQ(LoadStringW(module_, 4000, buf, 64), 0);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_RESOURCE_NAME_NOT_FOUND);
}

TEST_F(ResourceTest, FindResourceFindsDataTypesAndLanguages) {
  HRSRC r = FindResourceW(module_, MAKEINTRESOURCEW(IDR_BLOB), RT_RCDATA);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(SizeofResource(module_, r), 6u);
  const BYTE* p = (const BYTE*)LockResource(LoadResource(module_, r));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(std::vector<BYTE>(p, p + 6), (std::vector<BYTE>{1, 2, 3, 4, 'A', 'B'}));
  EXPECT_EQ(FindResourceW(module_, u"#300", RT_RCDATA), r);  // "#n" names an id

  struct Case {
    LPCWSTR name;
    LPCWSTR type;
    DWORD error;
  } missing[] = {{MAKEINTRESOURCEW(301), RT_RCDATA, ERROR_RESOURCE_NAME_NOT_FOUND},
                 {MAKEINTRESOURCEW(300), RT_ACCELERATOR, ERROR_RESOURCE_TYPE_NOT_FOUND},
                 // "#" with more than digits, or a number beyond 16 bits, names no id.
                 {u"#300x", RT_RCDATA, ERROR_RESOURCE_NAME_NOT_FOUND},
                 {u"#65836", RT_RCDATA, ERROR_RESOURCE_NAME_NOT_FOUND}};
  for (auto& c : missing) {
    SetLastError(0);
    EXPECT_EQ(FindResourceW(module_, c.name, c.type), nullptr);
    EXPECT_EQ(GetLastError(), c.error);
  }
  // A module without resources, and the program itself, have none.
  EXPECT_EQ(FindResourceW(nullptr, MAKEINTRESOURCEW(IDR_BLOB), RT_RCDATA), nullptr);

  // The German string table is found by language.
  HRSRC de = FindResourceExW(module_, RT_STRING, MAKEINTRESOURCEW(1), MAKELANGID(0x07, 0x01));
  HRSRC en = FindResourceExW(module_, RT_STRING, MAKEINTRESOURCEW(1), MAKELANGID(0x09, 0x01));
  ASSERT_NE(de, nullptr);
  ASSERT_NE(en, nullptr);
  EXPECT_NE(de, en);
  const WCHAR* text = (const WCHAR*)LockResource(LoadResource(module_, de));
  EXPECT_EQ(std::u16string(text + 2, 5), u"Hallo");  // string 1 follows the empty string 0
  EXPECT_EQ(FindResourceExW(module_, RT_STRING, MAKEINTRESOURCEW(1), MAKELANGID(0x0C, 0x01)), nullptr);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_RESOURCE_LANG_NOT_FOUND);
}

TEST_F(ResourceTest, BitmapsAndIconsBecomeGdiObjects) {
  HBITMAP bmp = LoadBitmapW(module_, MAKEINTRESOURCEW(IDB_STRIPES));
  ASSERT_NE(bmp, nullptr);
  BITMAP bm{};
  ASSERT_EQ(GetObjectW(bmp, sizeof bm, &bm), (int)sizeof bm);
  EXPECT_EQ(bm.bmWidth, 32);
  EXPECT_EQ(bm.bmHeight, 16);
  EXPECT_EQ(bm.bmBitsPixel, 4);
  DeleteObject(bmp);
  EXPECT_EQ(LoadBitmapW(module_, MAKEINTRESOURCEW(411)), nullptr);

  HICON icon = LoadIconW(module_, MAKEINTRESOURCEW(IDI_SAMPLE));
  ASSERT_NE(icon, nullptr);
  HICON same = (HICON)LoadImageW(module_, MAKEINTRESOURCEW(IDI_SAMPLE), IMAGE_ICON, 32, 32, 0);
  ASSERT_NE(same, nullptr);
  EXPECT_TRUE(DestroyIcon(same));
  ICONINFO ii{};
  ASSERT_TRUE(GetIconInfo(icon, &ii));
  EXPECT_TRUE(ii.fIcon);
  ASSERT_NE(ii.hbmColor, nullptr);
  BITMAP color{};
  GetObjectW(ii.hbmColor, sizeof color, &color);
  EXPECT_EQ(color.bmWidth, 32);
  EXPECT_EQ(color.bmHeight, 32);
  HICON copy = CreateIconIndirect(&ii);
  ASSERT_NE(copy, nullptr);
  EXPECT_TRUE(DestroyIcon(copy));
  DeleteObject(ii.hbmMask);
  DeleteObject(ii.hbmColor);
  HICON warning = LoadIconW(nullptr, IDI_WARNING);
  EXPECT_NE(warning, nullptr);
  EXPECT_EQ(LoadIconW(nullptr, IDI_WARNING), warning);
  HCURSOR wait = LoadCursorW(nullptr, IDC_WAIT);
  ASSERT_NE(wait, nullptr);
  HCURSOR before = SetCursor(wait);
  EXPECT_EQ(SetCursor(before), wait);
  EXPECT_EQ(LoadCursorW(nullptr, MAKEINTRESOURCEW(1)), nullptr);
}

INT_PTR CALLBACK SampleDlg(HWND h, UINT m, WPARAM wp, LPARAM lp) {
  if (m == WM_INITDIALOG) {
    SetDlgItemTextW(h, IDC_NAME, (LPCWSTR)lp);
    return TRUE;
  }
  if (m == WM_COMMAND && LOWORD(wp) == IDOK) {
    EndDialog(h, IsDlgButtonChecked(h, IDC_ENABLE) ? 100 : 200);
    return TRUE;
  }
  if (m == WM_COMMAND && LOWORD(wp) == IDCANCEL) {
    EndDialog(h, IDCANCEL);
    return TRUE;
  }
  return FALSE;
}

TEST_F(ResourceTest, DialogTemplatesLoadById) {
  HWND dlg = CreateDialogParamW(module_, MAKEINTRESOURCEW(IDD_SAMPLE), nullptr, SampleDlg, (LPARAM)u"Sample");
  ASSERT_NE(dlg, nullptr);
  EXPECT_EQ(Text(dlg), u"Sample settings");
  EXPECT_EQ(Text(GetDlgItem(dlg, IDC_NAME)), u"Sample");
  // The icon control loaded its icon from the module by the template's ordinal.
  EXPECT_NE(SendDlgItemMessageW(dlg, IDC_ICON, STM_GETICON, 0, 0), 0);
  DestroyWindow(dlg);

  zplat::PushDialogScript([](HWND d) {
    zplat::Click(GetDlgItem(d, IDC_ENABLE));
    zplat::Click(GetDlgItem(d, IDOK));
  });
  EXPECT_EQ(DialogBoxParamW(module_, MAKEINTRESOURCEW(IDD_SAMPLE), nullptr, SampleDlg, (LPARAM)u"x"), 100);

  // A template cut short in the module fails with an error, for both kinds of dialogs.
  SetLastError(0);
  EXPECT_EQ(CreateDialogParamW(module_, MAKEINTRESOURCEW(IDD_BROKEN), nullptr, SampleDlg, 0), nullptr);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_DATA);
  HRSRC broken = FindResourceW(module_, MAKEINTRESOURCEW(IDD_BROKEN), RT_DIALOG);
  ASSERT_NE(broken, nullptr);
  EXPECT_EQ(DialogBoxIndirectParamW(module_, (LPCDLGTEMPLATEW)LockResource(LoadResource(module_, broken)),
                                    nullptr, SampleDlg, 0),
            -1);
  EXPECT_EQ(DialogBoxParamW(module_, MAKEINTRESOURCEW(999), nullptr, SampleDlg, 0), -1);
}

TEST_F(ResourceTest, MenusLoadAndPopupMenusTakeTheScriptsChoice) {
  HMENU menu = LoadMenuW(module_, MAKEINTRESOURCEW(IDM_SAMPLE));
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(GetMenuItemCount(menu), 1);
  HMENU file = GetSubMenu(menu, 0);
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(GetMenuItemCount(file), 3);
  EXPECT_EQ(GetMenuItemID(file, 0), (UINT)IDM_OPEN);
  EXPECT_EQ(GetMenuItemID(file, 2), (UINT)IDM_CLOSE);
  EXPECT_EQ(GetMenuItemID(menu, 0), 0xFFFFFFFFu);  // a popup
  // The program renames and removes items before showing the menu.
  EXPECT_TRUE(ModifyMenuW(menu, IDM_OPEN, MF_BYCOMMAND | MF_STRING, IDM_OPEN, u"&Open..."));
  EXPECT_TRUE(RemoveMenu(file, 1, MF_BYPOSITION));
  EXPECT_FALSE(DeleteMenu(file, 999, MF_BYCOMMAND));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_MENU_ITEM_NOT_FOUND);
  WCHAR text[32];
  EXPECT_EQ(GetMenuStringW(file, IDM_OPEN, text, 32, MF_BYCOMMAND), 8);
  EXPECT_EQ(GetMenuItemCount(file), 2);
  zplat::PushMenuAnswer(IDM_CLOSE);
  EXPECT_EQ(TrackPopupMenu(file, TPM_RETURNCMD | TPM_RIGHTBUTTON, 10, 10, 0, nullptr, nullptr), IDM_CLOSE);
  EXPECT_EQ(TrackPopupMenu(file, TPM_RETURNCMD, 10, 10, 0, nullptr, nullptr), 0);
  EXPECT_EQ(zplat::CommonDialogLog().back().menuItems, (std::vector<std::u16string>{u"&Open...", u"&Close"}));
  // Only what the menu offers can be picked; another answer dismisses the menu.
  zplat::PushMenuAnswer(999);
  EXPECT_EQ(TrackPopupMenu(file, TPM_RETURNCMD, 10, 10, 0, nullptr, nullptr), 0);
  // A popup item renamed without MF_POPUP is a plain command and loses its submenu, as on Windows;
  // the menu that held it no longer offers the submenu's commands.
  EXPECT_TRUE(ModifyMenuW(menu, 0, MF_BYPOSITION | MF_STRING, 77, u"File"));
  EXPECT_EQ(GetSubMenu(menu, 0), nullptr);
  EXPECT_EQ(GetMenuItemID(menu, 0), 77u);
  zplat::PushMenuAnswer(IDM_CLOSE);
  EXPECT_EQ(TrackPopupMenu(menu, TPM_RETURNCMD, 10, 10, 0, nullptr, nullptr), 0);
  EXPECT_TRUE(DestroyMenu(menu));
  EXPECT_FALSE(DestroyMenu(menu));
}

}  // namespace
