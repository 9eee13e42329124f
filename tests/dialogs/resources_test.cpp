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
  // The blank-page question and the child of the form-file dialogs.
  for (int id : {3229, 108}) EXPECT_NE(Resource(dlg_, id, RT_DIALOG, &size), nullptr) << "template " << id;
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
  // The pictures of the page and quality previews, by runs of ids (first, last).
  const std::vector<std::pair<int, int>> previewRuns = {
      {204, 204}, {213, 217},   {219, 231},    {236, 256},     {258, 326},    {331, 332}, {334, 334},
      {337, 337}, {339, 346},   {348, 348},    {350, 350},     {415, 430},    {433, 448}, {491, 540},
      {551, 766}, {9956, 9969}, {9972, 10031}, {11000, 11065}, {11150, 11151}};
  for (const auto& [first, last] : previewRuns)
    for (int id = first; id <= last; ++id) bitmaps.push_back(id);
  for (int id : bitmaps) {
    HBITMAP bm = LoadBitmapW(img_, MAKEINTRESOURCEW(id));
    EXPECT_NE(bm, nullptr) << "bitmap " << id;
    if (bm) DeleteObject(bm);
  }
  // The quality pictures are read raw, as device-independent bitmaps of 8 bits with their masks.
  for (int id = 369; id <= 402; ++id) {
    const auto* h = reinterpret_cast<const BITMAPINFOHEADER*>(Resource(img_, id, RT_BITMAP, &size));
    ASSERT_NE(h, nullptr) << "quality picture " << id;
    EXPECT_EQ(h->biWidth, 144) << id;
    EXPECT_EQ(h->biHeight, 135) << id;
  }
  for (int id = 1082; id <= 1085; ++id) EXPECT_NE(Resource(img_, id, RT_BITMAP, &size), nullptr) << id;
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

// The pictures the Basics page draws over their masks (orientation, output paper, collate, offset),
// the cells of its output method list, the strips of 32 x 32 cells of the Layout page's lists and
// the Cover Page's kind strips (five cells for the covers and the separator page, three for the
// transparency interleave): each image and its mask are in ZEDQ_IMG with one size.
TEST_F(ResourcesTest, ThePicturesOfTheDocumentPagesAreImageAndMaskPairs) {
  struct Pair {
    int image, mask, width, height;
  };
  const Pair kPairs[] = {
      {192, 193, 36, 40},     {408, 409, 36, 40},       {431, 432, 16, 16},        {194, 195, 38, 30},
      {196, 197, 38, 30},     {6073, 6074, 36, 30},     {6075, 6076, 36, 30},      {767, 768, 32, 32},
      {769, 770, 32, 32},     {771, 772, 32, 32},       {773, 774, 32, 32},        {777, 778, 32, 32},
      {781, 782, 32, 32},     {779, 780, 32, 32},       {6050, 6051, 32, 32 * 28}, {449, 450, 32, 32 * 4},
      {451, 452, 32, 32 * 4}, {6069, 6070, 32, 32 * 8}, {6071, 6072, 32, 32 * 8},  {963, 964, 32, 32},
      {965, 966, 32, 32},     {967, 968, 32, 32},       {969, 970, 32, 32},        {971, 972, 32, 32},
      {973, 974, 32, 32},     {975, 976, 32, 32},       {978, 977, 32, 32},        {178, 180, 32, 32 * 5},
      {181, 182, 32, 32 * 5}, {183, 184, 32, 32 * 3},   {185, 186, 32, 32 * 5},
  };
  for (const Pair& p : kPairs) {
    for (int id : {p.image, p.mask}) {
      HBITMAP bm = LoadBitmapW(img_, MAKEINTRESOURCEW(id));
      ASSERT_NE(bm, nullptr) << id;
      BITMAP info = {};
      GetObjectW(bm, sizeof info, &info);
      EXPECT_EQ(info.bmWidth, p.width) << id;
      EXPECT_EQ(info.bmHeight, p.height) << id;
      DeleteObject(bm);
    }
  }
}

// Every icon the settings summary can draw, and its mask, is in ZEDQ_IMG with the summary's size
// (39 x 34): image N with mask N + 1, the transparency-interleave images with mask 898 and the
// watermark images with mask 906.
TEST_F(ResourcesTest, EveryIconOfTheSettingsSummaryIsABitmapOfItsSize) {
  std::vector<int> images = {801, 803, 805, 807, 809, 811, 813, 815, 1086, 817, 819, 821, 823,
                             825, 827, 829, 831, 833, 837, 839, 841, 843,  845, 847, 849, 851,
                             853, 855, 857, 859, 861, 863, 865, 867, 869,  871, 873, 877, 879,
                             885, 887, 889, 891, 893, 948, 950, 952, 954,  956};
  for (int n = 910; n <= 946; n += 2) images.push_back(n);
  for (int n = 11108; n <= 11138; n += 2) images.push_back(n);
  std::vector<int> ids;
  for (int n : images) ids.insert(ids.end(), {n, n + 1});
  ids.insert(ids.end(), {897, 898, 899, 900, 906, 907, 908, 909});
  for (int id : ids) {
    HBITMAP bm = LoadBitmapW(img_, MAKEINTRESOURCEW(id));
    ASSERT_NE(bm, nullptr) << id;
    BITMAP info = {};
    GetObjectW(bm, sizeof info, &info);
    EXPECT_EQ(info.bmWidth, 39) << id;
    EXPECT_EQ(info.bmHeight, 34) << id;
    DeleteObject(bm);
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

namespace dialogstest {
namespace {

// Reads a plain (not extended) template: the dialog and each item's style, place and id.
struct TemplateItem {
  DWORD style;
  short x, y, cx, cy;
  WORD id;
  WORD classAtom;
  std::u16string text;
};
struct PlainTemplate {
  DWORD style = 0;
  short cx = 0, cy = 0;
  std::u16string caption, face;
  WORD points = 0;
  std::vector<TemplateItem> items;
};

PlainTemplate ReadPlainTemplate(const BYTE* p, DWORD size) {
  PlainTemplate t;
  const BYTE* start = p;
  auto w = [&]() {
    WORD v;
    std::memcpy(&v, p, 2);
    p += 2;
    return v;
  };
  auto d = [&]() {
    DWORD v;
    std::memcpy(&v, p, 4);
    p += 4;
    return v;
  };
  auto sz = [&]() {
    std::u16string s;
    for (WORD c = w(); c; c = w()) s.push_back(c);
    return s;
  };
  auto skipNameOrOrdinal = [&]() -> WORD {
    WORD first;
    std::memcpy(&first, p, 2);
    if (first == 0xFFFF) {
      w();
      return w();
    }
    sz();
    return 0;
  };
  // The extended form (DLGTEMPLATEEX) starts with version 1 and signature 0xFFFF, then the help id.
  WORD head[2];
  std::memcpy(head, p, 4);
  const bool extended = head[0] == 1 && head[1] == 0xFFFF;
  if (extended) {
    d();
    d();
    d();  // extended style
    t.style = d();
  } else {
    t.style = d();
    d();
  }
  WORD count = w();
  w();
  w();
  t.cx = (short)w();
  t.cy = (short)w();
  skipNameOrOrdinal();
  skipNameOrOrdinal();
  t.caption = sz();
  if (t.style & DS_SETFONT) {
    t.points = w();
    if (extended) {
      w();  // weight
      w();  // italic and character set
    }
    t.face = sz();
  }
  for (WORD i = 0; i < count && p < start + size; ++i) {
    while ((p - start) % 4) ++p;
    TemplateItem it{};
    if (extended) {
      d();  // help id
      d();  // extended style
      it.style = d();
    } else {
      it.style = d();
      d();
    }
    it.x = (short)w();
    it.y = (short)w();
    it.cx = (short)w();
    it.cy = (short)w();
    it.id = extended ? static_cast<WORD>(d()) : w();
    WORD cls;
    std::memcpy(&cls, p, 2);
    if (cls == 0xFFFF) {
      it.classAtom = skipNameOrOrdinal();
    } else {
      // A class given by name: the predefined ones stand for their atoms.
      const std::u16string name = sz();
      const std::pair<const char16_t*, WORD> atoms[] = {
          {u"BUTTON", 0x80}, {u"EDIT", 0x81}, {u"STATIC", 0x82}};
      for (const auto& a : atoms)
        if (lstrcmpiW(name.c_str(), a.first) == 0) it.classAtom = a.second;
    }
    WORD first;
    std::memcpy(&first, p, 2);
    if (first == 0xFFFF)
      skipNameOrOrdinal();
    else
      it.text = sz();
    p += w();
    t.items.push_back(it);
  }
  return t;
}

TEST_F(ResourcesTest, BlankPageQuestionTemplateHasItsControls) {
  DWORD size = 0;
  const BYTE* p = Resource(dlg_, 3229, RT_DIALOG, &size);
  ASSERT_NE(p, nullptr);
  PlainTemplate t = ReadPlainTemplate(p, size);
  EXPECT_EQ(t.cx, 309);
  EXPECT_EQ(t.cy, 123);
  EXPECT_EQ(t.caption, u"ChkBlankRatio");
  EXPECT_EQ(t.face, u"MS Shell Dlg");
  EXPECT_EQ(t.points, 9);
  const DWORD frame = WS_VISIBLE | DS_MODALFRAME | WS_SYSMENU | WS_CAPTION | WS_POPUP;
  EXPECT_EQ(t.style & frame, frame);
  EXPECT_FALSE(t.style & DS_CONTEXTHELP);
  struct Want {
    WORD id;
    WORD cls;  // 0x80 button, 0x81 edit, 0x82 static
    DWORD style;
    short x, y, cx, cy;
    const char16_t* text;
  } want[] = {
      {1201, 0x80, BS_OWNERDRAW | WS_DISABLED, 8, 8, 24, 24, u""},
      {3230, 0x82, 0, 37, 9, 244, 27, u"Find Blank Page"},
      {3231, 0x81, ES_MULTILINE | ES_READONLY | WS_VSCROLL | WS_BORDER, 36, 41, 242, 34, u""},
      {3232, 0x82, 0, 38, 81, 242, 18, u"Is Printting ?"},
      {6, 0x80, BS_DEFPUSHBUTTON, 97, 100, 46, 14, u"Yes"},
      {7, 0x80, 0, 152, 100, 46, 14, u"No"},
  };
  ASSERT_EQ(t.items.size(), std::size(want));
  for (size_t i = 0; i < std::size(want); ++i) {
    const TemplateItem& it = t.items[i];
    EXPECT_EQ(it.id, want[i].id);
    EXPECT_EQ(it.classAtom, want[i].cls) << it.id;
    EXPECT_EQ(it.style & want[i].style, want[i].style) << it.id;
    EXPECT_EQ(it.x, want[i].x) << it.id;
    EXPECT_EQ(it.y, want[i].y) << it.id;
    EXPECT_EQ(it.cx, want[i].cx) << it.id;
    EXPECT_EQ(it.cy, want[i].cy) << it.id;
    EXPECT_EQ(it.text, std::u16string(want[i].text)) << it.id;
  }
  EXPECT_EQ(t.items[5].style & 0xF, (DWORD)BS_PUSHBUTTON);
}

TEST_F(ResourcesTest, FormFileChildTemplateHasThePlaceholderLabelAndEdit) {
  DWORD size = 0;
  const BYTE* p = Resource(dlg_, 108, RT_DIALOG, &size);
  ASSERT_NE(p, nullptr);
  PlainTemplate t = ReadPlainTemplate(p, size);
  EXPECT_EQ(t.style & (WS_CHILD | DS_CONTROL), (DWORD)(WS_CHILD | DS_CONTROL));
  ASSERT_EQ(t.items.size(), 3u);
  EXPECT_EQ(t.items[0].id, 1119);  // where the standard controls go
  EXPECT_EQ(t.items[1].id, 1282);
  EXPECT_EQ(t.items[1].text, u"Form Name:");
  EXPECT_EQ(t.items[2].id, 1281);
  EXPECT_EQ(t.items[2].classAtom, 0x81);
}

// The page sets, the wider printer pages and the detail dialogs that this build does not open: each
// template has its caption, its form and the controls that the pages and dialogs name.
TEST_F(ResourcesTest, EveryFurtherTemplateCarriesItsCaptionFormAndControls) {
  const struct {
    int id;
    const char16_t* caption;
    bool extended;
    std::vector<int> controls;
  } templates[] = {
      {200, u"Basics", false, {1000, 1020, 1023, 1033, 1011, 1014, 1285, 1138, 1006, 1003, 1193, 1194, 2170, 1018, 1898, 1287, 1040, 1227, 1228}},
      {201, u"Layout", false, {1779, 1025, 1124, 1296, 1031, 1289, 1290, 1294, 1286, 1230, 1128, 1046, 1288, 1052, 1291, 1212, 1204, 2306, 2307}},
      {202, u"Finish", false, {1026, 1047, 1029, 1050, 1780, 1781, 1179, 1144, 1037, 1053, 1044, 1182, 1184, 1183, 1055, 2304, 2305, 2118}},
      {109, u"Finish", false, {1026, 1047, 1029, 1050, 1780, 1781, 1179, 1144, 1037, 1053, 1044, 1182, 1184, 1183, 1055, 2304, 2305, 2118}},
      {203, u"Cover Page", false, {1148, 1305, 1311, 1150, 1314, 1316, 1214, 1320, 1322, 1149, 1317, 1327}},
      {113, u"Cover Page", false, {1148, 1305, 1311, 1150, 1314, 1316, 1214, 1320, 1322, 1149, 1317, 1327}},
      {2288, u"Cover Page", false, {1148, 1305, 1311, 1150, 1314, 1316, 1214, 1320, 1322, 1149, 1317, 1327}},
      {104, u"Overlay", false, {1208, 1280, 1255, 1202, 1162, 2116, 2338, 2339, 1164, 1166, 1205, 1326, 1276, 3103, 3104, 1277, 1279, 3107, 1278, 1272, 1275, 2113, 2114, 2115}},
      {204, u"Overlay", false, {1208, 1280, 1255, 1202, 1162, 2338, 2339, 1164, 1166, 1205, 1326, 1276, 1277, 1279, 1278, 1272, 1275, 2113, 2114, 2115}},
      {205, u"Quality", false, {1833, 1835, 1060, 1061, 1295, 1028, 1007, 1013, 1307, 1300, 1298, 2347, 2348, 1009, 2355, 2356, 2256, 2258, 1310, 1301}},
      {196, u"Quality", false, {1833, 1060, 1061, 1028, 2355, 2356}},
      {2531, u"Quality", false, {1833, 1060, 1061, 1028, 2355, 2356}},
      {206, u"Other", false, {1218, 1880, 2261, 2527, 1865}},
      {156, u"Configure", false, {1104, 1078, 1081, 1062, 1858, 1841, 1842, 1845, 1844, 1847, 2187, 2188, 2189, 2190}},
      {207, u"Configure", false, {1104, 1078, 1081, 1062, 1858, 1841, 1842, 1845, 1844, 1847, 2187, 2188, 2189, 2190}},
      {177, u"Configure", false, {1104, 1078, 1081, 1062, 1858, 1841, 1842}},
      {157, u"Setting", false, {1104, 2266, 1106, 1238, 1864, 1863, 2189, 2190, 3287, 3288, 860, 1232, 2583, 2584, 2585, 2586}},
      {208, u"Setting", false, {1104, 2266, 1106, 1238, 1864, 1863, 2189, 2190, 3287, 3288, 860, 1232, 2583, 2584, 2585, 2586}},
      {184, u"Setting", false, {1104, 2266, 1106, 1238, 1864, 1863, 2189, 2190, 3287, 3288, 860, 1232}},
      {137, u"Per Page Setting", false, {1, 2, 9, 1032, 1139, 1087, 1095, 1612, 1105, 1102, 1098, 1674, 1284, 1613, 2234, 1616, 2299, 2302, 1618, 1620, 1107, 1100, 1109}},
      {2297, u"Per Page Setting", true, {1, 2, 9, 1032, 1139, 1087, 1095, 1612, 1105, 1102, 1098, 1674, 1284, 1613, 2234, 1616, 2299, 2302, 1618, 1620, 1107, 1100, 1109}},
      {138, u"List Name Edit", false, {1, 2, 1623}},
      {139, u"Punch Setting", false, {1, 2, 1628}},
      {153, u"Staple Setting", false, {1, 2, 1838}},
      {140, u"Index Paper Setting", false, {1, 2, 1032, 1631, 1635, 1637, 1638, 1639, 1642, 1647, 1648, 1652, 1653, 1655, 1657, 1660}},
      {209, u"Index Paper Setting", false, {1, 2, 1032, 1631, 1635, 1637, 1638, 1639, 1642, 1647, 1648, 1652, 1653, 1655, 1657, 1660}},
      {141, u"Caption Detail", false, {1, 2, 1662, 1663, 1666, 1641, 1667, 1668, 1670, 1644}},
      {142, u"Header / Footer Detail", false, {1, 2, 1579, 1705, 1706, 1710, 1708, 1712, 1714, 1716, 1717, 1039, 1583, 1041, 1585, 1048, 1604, 1390, 1606, 1392}},
      {143, u"Header / Footer Detail", false, {1, 2, 1579, 1705, 1706, 1710, 1708, 1712, 1714, 1716, 1717, 1039}},
      {144, u"Tint block Detail", false, {1, 2, 1032, 1719, 1720, 1721, 1722, 1727, 1709, 1723, 1724, 1725, 1726, 1728, 1729, 1749, 1730, 1731, 1747, 1735, 1736, 1737, 1738, 1743, 1745}},
      {155, u"Media Type Setting", false, {1, 2, 1845, 1844, 1859, 1861, 1005, 1084, 1089, 1097, 1003, 1086, 1091, 1094}},
      {165, u"Media Type Setting", false, {1, 2, 1845, 1844, 1859, 1861, 1005, 1084, 1089, 1097, 1003, 1086, 1091, 1094}},
      {166, u"Media Type Setting", false, {1, 2, 1845, 1844, 1859, 1861, 1005, 1084, 1089, 1097, 1003, 1086, 1091, 1094}},
      {3154, u"", false, {1003, 1086, 1091, 1094, 1899}},
      {3155, u"", false, {1003, 1086, 1091, 1094}},
      {188, u"ﾀﾞｲｱﾛｸﾞ", false, {1, 2, 999, 2177}},
      {132, u"User Setting", false, {1, 2, 1085, 1413, 1414, 1416, 1420, 1422, 2027, 1418}},
      {199, u"User Setting", false, {1, 2, 1085, 1413, 1414, 1416, 1420, 1422, 2027, 1418}},
      {136, u"Image Shift Setting", false, {1, 2, 1258, 1269, 1265, 1363, 1240, 1241}},
      {182, u"Image Shift Setting", false, {1, 2, 1258, 1269, 1265, 1363, 1240, 1241}},
      {145, u"Color Adjustment", false, {1, 2, 1452, 1458, 2357}},
      {210, u"Custom Paper Setting", true, {1, 2, 1546, 1547, 1549, 1550, 1551, 1552, 1553, 1554, 1555, 1558, 1559, 1409, 1240, 1241}},
      {2309, u"Perfect Binding Setting", false, {1, 2, 2310, 2311, 2312, 2313, 2314, 2316, 2318, 2319, 2321}},
      {171, u"FAX", false, {1, 2}},
      {172, u"FAX Cover Sheet Setting", false, {1, 2}},
      {173, u"", false, {}},
      {174, u"", false, {}},
      {175, u"", false, {}},
      {176, u"", false, {}},
      {178, u"Save Cover Sheet Setting", false, {1, 2}},
      {179, u"Edit Cover Sheet Setting", false, {1, 2}},
      {180, u"Fax popup", false, {1, 2}},
      {181, u"Fax mode details", false, {1, 2}},
      {2575, u"Confirm Fax Number", false, {1, 2}},
      {217, u"Dlg_OffsetSetting", true, {1, 2}},
      {3002, u"Dlg_EntryNameSelect", true, {1, 2}},
      {3151, u"Default Paper Setting", true, {1, 2}},
  };
  // A plain window stands in for the sheet or the owner (pages and panes are children).
  HWND owner = CreateWindowExW(0, u"STATIC", u"", WS_POPUP, 0, 0, 800, 600, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(owner, nullptr);
  const DLGPROC idle = [](HWND, UINT, WPARAM, LPARAM) -> INT_PTR { return FALSE; };
  for (const auto& t : templates) {
    DWORD size = 0;
    const BYTE* p = Resource(dlg_, t.id, RT_DIALOG, &size);
    ASSERT_NE(p, nullptr) << "template " << t.id;
    WORD head[2];
    std::memcpy(head, p, 4);
    EXPECT_EQ(head[0] == 1 && head[1] == 0xFFFF, t.extended) << "form of " << t.id;
    HWND d = CreateDialogParamW(dlg_, MAKEINTRESOURCEW(t.id), owner, idle, 0);
    ASSERT_NE(d, nullptr) << "template " << t.id;
    WCHAR text[64] = {};
    GetWindowTextW(d, text, 64);
    EXPECT_EQ(std::u16string(text), t.caption) << t.id;
    for (int c : t.controls) EXPECT_NE(GetDlgItem(d, c), nullptr) << "control " << c << " of " << t.id;
    DestroyWindow(d);
  }
  DestroyWindow(owner);
  // The interim authentication dialog names the Japanese face.
  DWORD size = 0;
  const BYTE* p = Resource(dlg_, 188, RT_DIALOG, &size);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(ReadPlainTemplate(p, size).face, u"ＭＳ Ｐゴシック");
}

// The image module holds every bitmap, icon group and cursor of its list: the bitmaps in their runs
// of ids, the icon groups, the two monochrome 32 x 32 cursors; and its animation, the strings the
// pages read and its version.
TEST_F(ResourcesTest, ImageModuleHoldsEveryPictureOfItsList) {
  DWORD length = 0;
  EXPECT_NE(Resource(img_, 11141, u"AVI", &length), nullptr);
  EXPECT_NE(Resource(img_, 1, RT_VERSION, &length), nullptr);
  WCHAR text[32];
  for (int id : {9015, 9016, 9017}) EXPECT_GT(LoadStringW(img_, id, text, 32), 0) << "string " << id;
  const std::vector<std::pair<int, int>> bitmapRuns = {
      {178, 178},     {180, 217},     {219, 231},     {236, 256},     {258, 326},     {331, 350},
      {369, 406},     {408, 411},     {455, 455},     {457, 457},     {459, 459},     {415, 452},
      {461, 472},     {480, 483},     {485, 540},     {551, 782},     {801, 957},     {963, 1008},
      {1012, 1012},   {1015, 1016},   {1019, 1053},   {1063, 1065},   {1067, 1089},   {1093, 1102},
      {5190, 5191},   {6050, 6051},   {6069, 6077},   {9956, 10031},  {10034, 10061}, {11000, 11065},
      {11100, 11101}, {11104, 11140}, {11142, 11151}};
  for (const auto& [first, last] : bitmapRuns)
    for (int id = first; id <= last; ++id) {
      HBITMAP bm = LoadBitmapW(img_, MAKEINTRESOURCEW(id));
      EXPECT_NE(bm, nullptr) << "bitmap " << id;
      if (bm) DeleteObject(bm);
    }
  const int iconGroups[] = {135, 136, 137, 138, 140, 142, 143, 144, 145, 146, 147, 148,
                            149, 150, 151, 152, 153, 154, 155, 453, 454, 456, 458, 460,
                            473, 474, 477, 478, 479, 1054, 1055, 1056, 1057, 1058, 1091, 1092};
  for (int id : iconGroups) {
    HICON icon = LoadIconW(img_, MAKEINTRESOURCEW(id));
    EXPECT_NE(icon, nullptr) << "icon " << id;
    if (icon) DestroyIcon(icon);
  }
  // Icon 153 carries its three sizes; 140 and 142 their wide picture.
  for (int size : {16, 32, 48}) {
    HICON icon = static_cast<HICON>(LoadImageW(img_, MAKEINTRESOURCEW(153), IMAGE_ICON, size, size, 0));
    ASSERT_NE(icon, nullptr) << size;
    ICONINFO info = {};
    ASSERT_TRUE(GetIconInfo(icon, &info));
    BITMAP bm = {};
    GetObjectW(info.hbmColor, sizeof bm, &bm);
    EXPECT_EQ(bm.bmWidth, size);
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    DestroyIcon(icon);
  }
  for (int id : {10032, 10033}) {
    DWORD size = 0;
    const BYTE* dir = Resource(img_, id, RT_GROUP_CURSOR, &size);
    ASSERT_NE(dir, nullptr) << "cursor " << id;
    HCURSOR cursor = LoadCursorW(img_, MAKEINTRESOURCEW(id));
    ASSERT_NE(cursor, nullptr) << "cursor " << id;
    ICONINFO info = {};
    ASSERT_TRUE(GetIconInfo(cursor, &info)) << id;
    EXPECT_FALSE(info.fIcon) << id;
    BITMAP bm = {};
    GetObjectW(info.hbmMask, sizeof bm, &bm);
    EXPECT_EQ(bm.bmWidth, 32) << id;
    EXPECT_EQ(bm.bmBitsPixel, 1) << id;
    if (info.hbmColor) DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    DestroyCursor(cursor);
  }
}

// The settings summary draws some icons one over another (the tandem printer, the output-method
// printer and its lock or clock; the back cover, the stack and the front cover): each layer below
// stays in sight somewhere, where every layer above it is transparent.
TEST_F(ResourcesTest, TheStackedIconsOfTheSettingsSummaryLeaveTheLowerLayersInSight) {
  // The transparent pixels of the mask of image n: the mask's white.
  auto clear = [&](int n) {
    DWORD size = 0;
    const auto* h = reinterpret_cast<const BITMAPINFOHEADER*>(Resource(img_, n + 1, RT_BITMAP, &size));
    std::vector<bool> out(39 * 34, false);
    if (!h || h->biBitCount != 1 || h->biWidth != 39 || h->biHeight != 34) {
      ADD_FAILURE() << "mask " << n + 1;
      return out;
    }
    const auto* colours = reinterpret_cast<const RGBQUAD*>(reinterpret_cast<const BYTE*>(h) + h->biSize);
    const BYTE* bits = reinterpret_cast<const BYTE*>(colours + 2);
    for (int y = 0; y < 34; ++y)
      for (int x = 0; x < 39; ++x) {
        const int index = (bits[(33 - y) * 8 + x / 8] >> (7 - x % 8)) & 1;
        out[y * 39 + x] = colours[index].rgbRed == 255 && colours[index].rgbGreen == 255;
      }
    return out;
  };
  const std::vector<std::vector<int>> stacks = {{813, 803, 811}, {813, 803, 815}, {867, 871, 877},
                                                {867, 873, 877}, {869, 873, 879}, {867, 873, 879},
                                                {869, 873, 877}};
  for (const auto& stack : stacks)
    for (size_t below = 0; below + 1 < stack.size(); ++below) {
      std::vector<std::vector<bool>> layers;
      for (int n : stack) layers.push_back(clear(n));
      int inSight = 0;
      for (int p = 0; p < 39 * 34; ++p) {
        bool seen = !layers[below][p];
        for (size_t above = below + 1; seen && above < stack.size(); ++above) seen = layers[above][p];
        inSight += seen;
      }
      EXPECT_GT(inSight, 20) << "icon " << stack[below] << " under " << stack.back();
    }
}

}  // namespace
}  // namespace dialogstest
