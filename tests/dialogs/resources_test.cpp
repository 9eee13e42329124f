// The resource modules: every template, menu, icon, bitmap, string and animation id that the code
// loads exists in its module, with the shape the code expects.
#include <cstring>
#include <vector>

#include "dialogs/itemdrawing.h"
#include "dialogs_fixture.h"
#include "easyset/easysetlist.h"
#include "framework/controlhelpers.h"
#include "settings/hintline.h"
#include "settings/infoicons.h"

namespace dialogstest {
namespace {

using ResourcesTest = DialogsTest;

const BYTE* Resource(HMODULE m, int id, LPCWSTR type, DWORD* size) {
  HRSRC r = FindResourceW(m, MAKEINTRESOURCEW(id), type);
  if (!r) return nullptr;
  *size = SizeofResource(m, r);
  return static_cast<const BYTE*>(LockResource(LoadResource(m, r)));
}

TEST_F(ResourcesTest, EveryIdTheCodeLoadsIsInItsModule) {
  DWORD size = 0;
  // ZEDQ_DLG: the templates the code creates, the My Tab menu and icons, the version.
  for (int id : {211}) EXPECT_NE(Resource(dlg_, id, RT_DIALOG, &size), nullptr) << "template " << id;
  EXPECT_NE(Resource(dlg_, 900, RT_MENU, &size), nullptr);
  for (int id : {920, 921, 922, 923, 925, 926, 927})
    EXPECT_NE(Resource(dlg_, id, RT_GROUP_ICON, &size), nullptr) << "icon " << id;
  EXPECT_NE(Resource(dlg_, 1, RT_VERSION, &size), nullptr);
  // ZEDQ_IMG: the bitmaps of the hint line, the information icons and the Easy Set list, the
  // duplex names and the wait animation.
  std::vector<int> bitmaps = {HINT_IMAGE_ID, HINT_MASK_ID, EASYSET_ICON_BITMAP_ID, LIST_ICON_IMAGES_ID,
                              LIST_ICON_MASKS_ID};
  // The colour swatches of the option items and their mask.
  bitmaps.push_back(SWATCH_MASK_ID);
  for (LONG option = 0; option <= 8; ++option) bitmaps.push_back(GetColorSwatchId(option));
  for (const InfoIconEntry* p = InfoIconTable; p->lControlId; ++p) {
    bitmaps.push_back(p->wImageId);
    bitmaps.push_back(p->wMaskId);
  }
  for (int id : bitmaps) {
    HBITMAP bm = LoadBitmapW(img_, MAKEINTRESOURCEW(id));
    EXPECT_NE(bm, nullptr) << "bitmap " << id;
    if (bm) DeleteObject(bm);
  }
  WCHAR text[64];
  for (int id : {9015, 9016, 9017}) EXPECT_GT(LoadStringW(img_, id, text, 64), 0) << "string " << id;
  EXPECT_NE(Resource(img_, 11141, u"AVI", &size), nullptr);
  // The tray orientation marks of the media-type list.
  for (int id : {473, 474}) {
    EXPECT_NE(Resource(img_, id, RT_GROUP_ICON, &size), nullptr) << "icon " << id;
    EXPECT_NE(LoadIconW(img_, MAKEINTRESOURCEW(id)), nullptr) << "icon " << id;
  }
  // Both modules export their entry point by name.
  for (HMODULE m : {dlg_, img_}) {
    auto init = reinterpret_cast<BOOL(WINAPI*)(HINSTANCE, DWORD, LPVOID)>(GetProcAddress(m, "DllInitialize"));
    ASSERT_NE(init, nullptr);
    for (DWORD reason :
         {DWORD(DLL_PROCESS_ATTACH), DWORD(DLL_THREAD_ATTACH), DWORD(DLL_THREAD_DETACH), DWORD(7)})
      EXPECT_TRUE(init(m, reason, nullptr));
  }
}

TEST_F(ResourcesTest, MyTabMenuIconsAndWaitTemplateHaveTheirShape) {
  HMENU menu = LoadMenuW(dlg_, MAKEINTRESOURCEW(900));
  ASSERT_NE(menu, nullptr);
  ASSERT_EQ(GetMenuItemCount(menu), 1);
  HMENU top = GetSubMenu(menu, 0);
  ASSERT_NE(top, nullptr);
  ASSERT_EQ(GetMenuItemCount(top), 3);
  EXPECT_EQ(GetMenuItemID(top, 0), 901u);
  EXPECT_EQ(GetMenuItemID(top, 1), 0u);  // separator
  HMENU moves = GetSubMenu(top, 2);
  ASSERT_NE(moves, nullptr);
  ASSERT_EQ(GetMenuItemCount(moves), 5);
  WCHAR text[32];
  for (int i = 0; i < 5; ++i) EXPECT_EQ(GetMenuItemID(moves, i), UINT(902 + i));
  GetMenuStringW(moves, 4, text, 32, MF_BYPOSITION);
  EXPECT_EQ(std::u16string(text), u"dele&te");
  DestroyMenu(menu);

  const struct {
    int id;
    int cx, cy;
  } icons[] = {{920, 16, 16}, {921, 16, 16}, {922, 16, 16}, {923, 16, 16},
               {927, 16, 16}, {925, 14, 11}, {926, 14, 11}};
  for (const auto& i : icons) {
    HICON h = static_cast<HICON>(LoadImageW(dlg_, MAKEINTRESOURCEW(i.id), IMAGE_ICON, 0, 0, 0));
    ASSERT_NE(h, nullptr) << i.id;
    ICONINFO info = {};
    ASSERT_TRUE(GetIconInfo(h, &info)) << i.id;
    BITMAP bm = {};
    GetObjectW(info.hbmColor, sizeof bm, &bm);
    EXPECT_EQ(bm.bmWidth, i.cx) << i.id;
    EXPECT_EQ(bm.bmHeight, i.cy) << i.id;
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    DestroyIcon(h);
  }

  // The wait window: 179 x 60 units, tool window, no caption text, the placeholder and the text.
  DWORD size = 0;
  const BYTE* t = Resource(dlg_, 211, RT_DIALOG, &size);
  ASSERT_NE(t, nullptr);
  DWORD style, exStyle;
  std::memcpy(&style, t, 4);
  std::memcpy(&exStyle, t + 4, 4);
  EXPECT_EQ(style, DWORD(WS_POPUP | WS_CAPTION | DS_MODALFRAME | DS_SETFONT));
  EXPECT_TRUE(exStyle & WS_EX_TOOLWINDOW);
  WORD cx, cy;
  std::memcpy(&cx, t + 14, 2);
  std::memcpy(&cy, t + 16, 2);
  EXPECT_EQ(cx, 179);
  EXPECT_EQ(cy, 60);
}

TEST_F(ResourcesTest, WaitAnimationIsTwelveFramesOfThirtyTwoPixels) {
  DWORD size = 0;
  const BYTE* avi = Resource(img_, 11141, u"AVI", &size);
  ASSERT_NE(avi, nullptr);
  EXPECT_EQ(size, 39424u);
  EXPECT_EQ(std::memcmp(avi, "RIFF", 4), 0);
  EXPECT_EQ(std::memcmp(avi + 8, "AVI LIST", 8), 0);
  // The main header follows "hdrlavih" and its length: frame time, ..., frame count, ..., size.
  const BYTE* avih = avi + 12 + 12 + 8;
  ASSERT_EQ(std::memcmp(avih - 8, "avih", 4), 0);
  DWORD frameTime, frames, width, height;
  std::memcpy(&frameTime, avih, 4);
  std::memcpy(&frames, avih + 16, 4);
  std::memcpy(&width, avih + 32, 4);
  std::memcpy(&height, avih + 36, 4);
  EXPECT_EQ(frameTime, 100000u);
  EXPECT_EQ(frames, 12u);
  EXPECT_EQ(width, 32u);
  EXPECT_EQ(height, 32u);
}

}  // namespace
}  // namespace dialogstest
