// The control wrappers, the show and enable rules and the owner-drawn items of the pages and
// dialogs, and the shared option-item drawing of the detail dialogs (by pixel).
#include <cstring>
#include <set>
#include <vector>

#include "dialogs/itemdrawing.h"
#include "dialogs_fixture.h"
#include "framework/controlhelpers.h"
#include "framework/controlwrappers.h"
#include "messagetables.h"
#include "modeldata/optionrows.h"
#include "startup.h"

namespace dialogstest {
namespace {

using ControlWrappers = DialogsTest;

constexpr int kList = 1201, kCombo = 1202, kTrack = 1203, kEdit = 1204, kSpin = 1205, kText = 1206;

HWND MakeDialog(std::vector<WORD>* t) {
  std::vector<zplat::test::DialogItem> items = {
      {kList, u"LISTBOX", WS_CHILD | WS_VISIBLE | LBS_NOTIFY, u"", 80, 60},
      {kCombo, u"COMBOBOX", WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, u"", 120, 80},
      {kTrack, u"msctls_trackbar32", WS_CHILD | WS_VISIBLE, u"", 80, 14},
      {kEdit, u"EDIT", WS_CHILD | WS_VISIBLE, u"", 40, 14},
      {kSpin, u"msctls_updown32", WS_CHILD | WS_VISIBLE, u"", 10, 14},
      {kText, u"STATIC", WS_CHILD | WS_VISIBLE, u"", 150, 10},
  };
  *t = zplat::test::DialogTemplate(WS_POPUP, 240, 200, items);
  return CreateDialogIndirectParamW(
      nullptr, reinterpret_cast<LPCDLGTEMPLATEW>(t->data()), nullptr,
      [](HWND, UINT, WPARAM, LPARAM) -> INT_PTR { return FALSE; }, 0);
}

// Counts the base changes an up-down control receives.
int g_setBase = 0;
WNDPROC g_spinProc = nullptr;
LRESULT CALLBACK CountingSpin(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == UDM_SETBASE) ++g_setBase;
  return CallWindowProcW(g_spinProc, h, m, w, l);
}
// Keeps the redraw flag of the last position a trackbar was given.
WPARAM g_trackRedraw = 0;
WNDPROC g_trackProc = nullptr;
LRESULT CALLBACK WatchedTrack(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == TBM_SETPOS) g_trackRedraw = w;
  return CallWindowProcW(g_trackProc, h, m, w, l);
}

std::u16string TextOf(HWND dlg, int id) {
  WCHAR text[256] = {};
  GetDlgItemTextW(dlg, id, text, 256);
  return text;
}

TEST_F(ControlWrappers, ListComboTrackAndUpDownMessages) {
  std::vector<WORD> t;
  HWND dlg = MakeDialog(&t);
  ASSERT_NE(dlg, nullptr);
  EXPECT_EQ(ComboAddString(dlg, kCombo, u"A4"), 0);
  EXPECT_EQ(ComboAddString(dlg, kCombo, u"Letter"), 1);
  EXPECT_EQ(SendDlgItemMessageW(dlg, kCombo, CB_GETCOUNT, 0, 0), 2);
  ListAddString(dlg, kList, u"one");
  ListAddString(dlg, kList, u"two");
  ListSetItemData(dlg, kList, 1, 77);
  EXPECT_EQ(ListGetCurSel(dlg, kList), LB_ERR);
  ListSetCurSel(dlg, kList, 1);
  EXPECT_EQ(ListGetCurSel(dlg, kList), 1);
  EXPECT_EQ(ListGetItemData(dlg, kList, 1), 77);
  TrackSetRange(dlg, kTrack, 0, 100);
  HWND track = GetDlgItem(dlg, kTrack);
  g_trackProc = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(track, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(WatchedTrack)));
  TrackSetPos(dlg, kTrack, 42);
  EXPECT_EQ(g_trackRedraw, static_cast<WPARAM>(TRUE));  // the trackbar repaints at once
  SetWindowLongPtrW(track, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_trackProc));
  EXPECT_EQ(TrackGetPos(dlg, kTrack), 42);

  SpinSetBuddy(dlg, kSpin, kEdit);
  EXPECT_EQ(reinterpret_cast<HWND>(SendDlgItemMessageW(dlg, kSpin, UDM_GETBUDDY, 0, 0)),
            GetDlgItem(dlg, kEdit));
  HWND spin = GetDlgItem(dlg, kSpin);
  g_spinProc = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(spin, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(CountingSpin)));
  g_setBase = 0;
  EXPECT_EQ(SpinSetBase(dlg, kSpin, 10), 10);  // already decimal: no change sent
  EXPECT_EQ(g_setBase, 0);
  EXPECT_EQ(SpinSetBase(dlg, kSpin, 16), 10);  // the change's own result: the previous base
  EXPECT_EQ(g_setBase, 1);
  EXPECT_EQ(SendMessageW(spin, UDM_GETBASE, 0, 0), 16);
  SetWindowLongPtrW(spin, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_spinProc));

  // The upper limit in the low word, the lower one in the high word; negative limits allowed.
  SpinSetRange(dlg, kSpin, 30000, -30000);
  const LRESULT range = SendMessageW(spin, UDM_GETRANGE, 0, 0);
  EXPECT_EQ(static_cast<SHORT>(LOWORD(range)), 30000);
  EXPECT_EQ(static_cast<SHORT>(HIWORD(range)), -30000);
  // 40000 travels as 16 bits; the position reads back unsigned and returns signed.
  SpinSetPos(dlg, kSpin, 40000);
  EXPECT_EQ(SpinGetPos(dlg, kSpin), 40000);
  EXPECT_EQ(SpinSetPos(dlg, kSpin, 5), 40000 - 65536);
  EXPECT_EQ(SpinGetPos(dlg, kSpin), 5);
  DestroyWindow(dlg);
}

TEST_F(ControlWrappers, FocusKeysFormattedTextCentringAndMessageText) {
  std::vector<WORD> t;
  HWND dlg = MakeDialog(&t);
  ASSERT_NE(dlg, nullptr);
  ShowWindow(dlg, SW_SHOW);
  HWND edit = GetDlgItem(dlg, kEdit);
  EXPECT_EQ(FocusDlgItemOnce(dlg, kEdit), nullptr);  // moved there
  EXPECT_EQ(GetFocus(), edit);
  EXPECT_EQ(FocusDlgItemOnce(dlg, kEdit), edit);  // already there

  zplat::SetKeyState(VK_RETURN, true);
  EXPECT_TRUE(IsEnterKeyDown());
  zplat::SetKeyState(VK_RETURN, false);
  EXPECT_FALSE(IsEnterKeyDown());
  zplat::SetKeyState('A', true);
  EXPECT_TRUE(IsKeyDown('A'));
  zplat::SetKeyState('A', false);
  const WCHAR pair[] = u"ab";
  EXPECT_EQ(NextWideChar(pair), pair + 1);

  // The control's own text is the format; conversions other than the two numbers stay as text.
  const struct {
    const char16_t* text;
    const char16_t* shown;
  } formats[] = {
      {u"Page %d of %d", u"Page 3 of 7"},
      {u"%s: %d%%", u"%s: 3%"},
      {u"%d %d %d", u"3 7 %d"},
      {u"%03d-%x", u"003-7"},
  };
  for (const auto& f : formats) {
    SetDlgItemTextW(dlg, kText, f.text);
    FormatDlgItemText(dlg, kText, 3, 7);
    EXPECT_EQ(TextOf(dlg, kText), f.shown) << std::string(f.text, f.text + 5);
  }
  // The format is read with 95 characters at most and the result cut to 95.
  std::u16string longText(93, u'x');
  SetDlgItemTextW(dlg, kText, (longText + u"%d").c_str());
  FormatDlgItemText(dlg, kText, 12345, 0);
  EXPECT_EQ(TextOf(dlg, kText), longText + u"12");
  SetDlgItemTextW(dlg, kText, (longText + u"x%d").c_str());
  FormatDlgItemText(dlg, kText, 12345, 0);
  EXPECT_EQ(TextOf(dlg, kText), longText + u"x%");

  SetWindowPos(dlg, nullptr, 3, 4, 201, 101, SWP_NOZORDER);
  CenterWindowOnDesktop(dlg);
  RECT desk = {}, win = {};
  GetClientRect(GetDesktopWindow(), &desk);
  GetWindowRect(dlg, &win);
  EXPECT_EQ(win.left, desk.right / 2 - 100);
  EXPECT_EQ(win.top, desk.bottom / 2 - 50);
  EXPECT_EQ(win.right - win.left, 201);

  AllocMessageTables();
  auto set = [](LONG n, const std::u16string& text) {
    auto* table = static_cast<WCHAR*>(GlobalLock(GetMessageStrTable()));
    ASSERT_NE(table, nullptr);
    std::memset(table + n * MESSAGE_ENTRY_LENGTH, 0, MESSAGE_ENTRY_LENGTH * sizeof(WCHAR));
    std::copy(text.begin(), text.end(), table + n * MESSAGE_ENTRY_LENGTH);
    GlobalUnlock(GetMessageStrTable());
  };
  set(1, u"Printer");
  set(220, u"The device cannot be reached.");
  set(7, u"");
  set(260, u"Not shown");
  const size_t boxes = zplat::MessageBoxLog().size();
  EXPECT_TRUE(ShowMessageStr(dlg, 1, 220, MB_ICONWARNING));
  ASSERT_EQ(zplat::MessageBoxLog().size(), boxes + 1);
  EXPECT_EQ(zplat::MessageBoxLog().back().caption, u"Printer");
  EXPECT_EQ(zplat::MessageBoxLog().back().text, u"The device cannot be reached.");
  EXPECT_EQ(zplat::MessageBoxLog().back().type, static_cast<UINT>(MB_ICONWARNING));
  EXPECT_FALSE(ShowMessageStr(dlg, 7, 260, MB_ICONWARNING));  // empty caption: nothing shown
  EXPECT_EQ(zplat::MessageBoxLog().size(), boxes + 1);
  FreeMessageTables();
  EXPECT_FALSE(ShowMessageStr(dlg, 1, 220, MB_OK));  // no table
  DestroyWindow(dlg);
}

TEST_F(ControlWrappers, OnlyShowingMakesAControlVisible) {
  std::vector<WORD> t;
  HWND dlg = MakeDialog(&t);  // not shown yet, as during WM_INITDIALOG
  ASSERT_NE(dlg, nullptr);
  HWND edit = GetDlgItem(dlg, kEdit);
  EnableWindow(edit, FALSE);
  EnableDlgItem(dlg, kEdit, TRUE);  // a control of the template is enabled before the dialog shows
  EXPECT_TRUE(IsWindowEnabled(edit));
  EnableDlgItem(dlg, kEdit, FALSE);
  EXPECT_FALSE(IsWindowEnabled(edit));

  ShowDlgItem(dlg, kEdit, FALSE);
  EXPECT_FALSE(GetWindowLongW(edit, GWL_STYLE) & WS_VISIBLE);
  EXPECT_FALSE(IsWindowEnabled(edit));
  EnableWindow(edit, TRUE);
  EnableDlgItem(dlg, kEdit, TRUE);  // hidden: stays hidden and is disabled
  EXPECT_FALSE(GetWindowLongW(edit, GWL_STYLE) & WS_VISIBLE);
  EXPECT_FALSE(IsWindowEnabled(edit));
  ShowDlgItem(dlg, kEdit, TRUE);
  EXPECT_TRUE(GetWindowLongW(edit, GWL_STYLE) & WS_VISIBLE);
  EXPECT_TRUE(IsWindowEnabled(edit));
  ShowWindowItem(nullptr, TRUE);  // ignored
  ShowDlgItem(dlg, 999, TRUE);
  EnableDlgItem(dlg, 999, TRUE);
  DestroyWindow(dlg);
}

// A white surface with an item rectangle, and the pixels that differ from the background.
class ItemCanvas {
 public:
  explicit ItemCanvas(COLORREF background = RGB(255, 255, 255), RECT rc = {0, 0, 200, 40})
      : background_(background) {
    HDC screen = GetDC(nullptr);
    dc_ = CreateCompatibleDC(screen);
    bitmap_ = CreateCompatibleBitmap(screen, 220, 60);
    ReleaseDC(nullptr, screen);
    old_ = SelectObject(dc_, bitmap_);
    Clear();
    item.CtlType = ODT_COMBOBOX;
    item.hDC = dc_;
    item.rcItem = rc;
    item.itemAction = ODA_DRAWENTIRE;
  }
  ~ItemCanvas() {
    SelectObject(dc_, old_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
  }
  void Clear() {
    HBRUSH b = CreateSolidBrush(background_);
    RECT all = {0, 0, 220, 60};
    FillRect(dc_, &all, b);
    DeleteObject(b);
  }
  // Columns [x0, x1) of the item rectangle's rows that hold a pixel other than the background.
  bool Drawn(int x0, int x1) const {
    for (int y = item.rcItem.top; y < item.rcItem.bottom; ++y)
      for (int x = x0; x < x1; ++x)
        if (GetPixel(dc_, x, y) != background_) return true;
    return false;
  }
  std::set<COLORREF> Colours(int x0, int x1) const {
    std::set<COLORREF> out;
    for (int y = item.rcItem.top; y < item.rcItem.bottom; ++y)
      for (int x = x0; x < x1; ++x) out.insert(GetPixel(dc_, x, y));
    return out;
  }
  COLORREF At(int x, int y) const { return GetPixel(dc_, x, y); }
  HDC dc() const { return dc_; }

  DRAWITEMSTRUCT item = {};

 private:
  COLORREF background_;
  HDC dc_;
  HBITMAP bitmap_;
  HGDIOBJ old_;
};

TEST_F(ControlWrappers, OwnerDrawnTextIconAndStripCells) {
  ItemCanvas c;
  // A list row without icon starts its text 20 units from the left, a combo edit field 4.
  EXPECT_TRUE(DrawOwnerItemText(&c.item, 0, u"Wg"));
  EXPECT_FALSE(c.Drawn(0, 20));
  EXPECT_TRUE(c.Drawn(20, 40));
  c.Clear();
  c.item.itemState = ODS_COMBOBOXEDIT;
  DrawOwnerItemText(&c.item, 0, u"Wg");
  EXPECT_TRUE(c.Drawn(4, 20));
  EXPECT_FALSE(c.Drawn(0, 4));
  EXPECT_TRUE(DrawOwnerItemText(&c.item, 0, nullptr));
  // Text colours by state.
  const struct {
    UINT state;
    int colour;
  } states[] = {{0, COLOR_WINDOWTEXT},
                {ODS_DISABLED, COLOR_GRAYTEXT},
                {ODS_SELECTED | ODS_DISABLED, COLOR_HIGHLIGHTTEXT}};
  for (const auto& s : states) {
    ItemCanvas dark(RGB(0, 0, 128));
    dark.item.itemState = s.state;
    DrawOwnerItemText(&dark.item, 0, u"WWW");
    EXPECT_TRUE(dark.Colours(20, 80).count(GetSysColor(s.colour))) << s.state;
    EXPECT_EQ(GetBkMode(dark.dc()), OPAQUE);  // restored
  }
  // The system icon: a square of the rectangle's height at its top-left corner.
  c.Clear();
  c.item.itemState = 0;
  DrawOwnerItem(&c.item, 32515, u"Wg");
  EXPECT_TRUE(c.Drawn(0, 20));

  // One cell of a strip through its mask: the red swatch at x = base/2, centred vertically.
  const int base = LOWORD(GetDialogBaseUnits());
  const int top = (40 - 16) / 2;
  c.Clear();
  DrawOwnerItemBitmap(&c.item, OWNER_ITEM_NO_ICON_COLUMN, 1072, SWATCH_MASK_ID, 0, u"Red", 16, 16);
  EXPECT_EQ(c.At(base / 2, top), RGB(128, 128, 128));  // the frame
  EXPECT_EQ(c.At(base / 2 + 8, top + 8), RGB(255, 0, 0));
  EXPECT_EQ(c.At(base / 2 - 1, top + 8), RGB(255, 255, 255));
  EXPECT_FALSE(c.Drawn(base / 2 + 16, 16 + base));  // the text starts at strip width + base
  EXPECT_TRUE(c.Drawn(16 + base, 16 + base + 20));
  // With an icon column (icon 0: the column without an icon) the cell moves by base/2 + 16.
  c.Clear();
  DrawOwnerItemBitmap(&c.item, 0, 1072, SWATCH_MASK_ID, 0, nullptr, 16, 16);
  EXPECT_EQ(c.At(base + 16 + 8, top + 8), RGB(255, 0, 0));
  EXPECT_EQ(c.At(base / 2 + 8, top + 8), RGB(255, 255, 255));
  // Without a mask the image is laid with SRCAND: red over blue gives black; through the mask red.
  ItemCanvas blue(RGB(0, 0, 255));
  DrawOwnerItemBitmap(&blue.item, OWNER_ITEM_NO_ICON_COLUMN, 1072, 0, 0, nullptr, 16, 16);
  EXPECT_EQ(blue.At(base / 2 + 8, top + 8), RGB(0, 0, 0));
  blue.Clear();
  DrawOwnerItemBitmap(&blue.item, OWNER_ITEM_NO_ICON_COLUMN, 1072, SWATCH_MASK_ID, 0, nullptr, 16, 16);
  EXPECT_EQ(blue.At(base / 2 + 8, top + 8), RGB(255, 0, 0));
  // Missing bitmaps are skipped; the text is still drawn.
  c.Clear();
  DrawOwnerItemBitmap(&c.item, OWNER_ITEM_NO_ICON_COLUMN, 4242, 4243, 0, u"Wg", 16, 16);
  EXPECT_FALSE(c.Drawn(0, 16 + base));
  EXPECT_TRUE(c.Drawn(16 + base, 16 + base + 20));
}

// The cells of a strip are taken one under the other by their index; an icon column puts the
// system icon first and moves the cell and the text on by base/2 + 16.
TEST_F(ControlWrappers, StripCellByIndexBesideTheIconColumn) {
  const int base = LOWORD(GetDialogBaseUnits());
  const int top = (40 - 16) / 2;
  // The Easy Set strip 480: 16 x 16 cells. The cell k as it should come out: the strip's
  // rectangle (0, 16k, 16, 16) laid with SRCAND at x = base/2 on white.
  HBITMAP strip = LoadBitmapW(GetImgResInstance(), MAKEINTRESOURCEW(480));
  ASSERT_NE(strip, nullptr);
  auto cellOf = [&](int k, int x) {
    ItemCanvas want;
    HDC mem = CreateCompatibleDC(want.dc());
    HGDIOBJ old = SelectObject(mem, strip);
    BitBlt(want.dc(), x, top, 16, 16, mem, 0, 16 * k, SRCAND);
    SelectObject(mem, old);
    DeleteDC(mem);
    std::vector<COLORREF> px;
    for (int y = top; y < top + 16; ++y)
      for (int i = x; i < x + 16; ++i) px.push_back(want.At(i, y));
    return px;
  };
  auto drawn = [&](const ItemCanvas& c, int x) {
    std::vector<COLORREF> px;
    for (int y = top; y < top + 16; ++y)
      for (int i = x; i < x + 16; ++i) px.push_back(c.At(i, y));
    return px;
  };
  int k = 1;
  while (k < 80 && cellOf(k, base / 2) == cellOf(0, base / 2)) ++k;
  ASSERT_LT(k, 80) << "the strip has cells that differ";
  ItemCanvas c;
  DrawOwnerItemBitmap(&c.item, OWNER_ITEM_NO_ICON_COLUMN, 480, 0, k, nullptr, 16, 16);
  EXPECT_EQ(drawn(c, base / 2), cellOf(k, base / 2));

  // With a system icon: the icon at base/2, the cell at base + 16, the text behind both.
  c.Clear();
  DrawOwnerItemBitmap(&c.item, 32515, 480, 0, k, u"Wg", 16, 16);
  EXPECT_TRUE(c.Drawn(base / 2, base / 2 + 16));
  EXPECT_EQ(drawn(c, base + 16), cellOf(k, base + 16));
  const int text = 16 + base + base / 2 + 16;
  EXPECT_FALSE(c.Drawn(base + 32, text));
  EXPECT_TRUE(c.Drawn(text, text + 20));
  DeleteObject(strip);
}

TEST_F(ControlWrappers, OverlayPairOnlyWithBothBitmapsOfEachPair) {
  const int base = LOWORD(GetDialogBaseUnits());
  const int top = (40 - 32) / 2;
  ItemCanvas c;
  DrawOwnerItemOverlay(&c.item, 1072, SWATCH_MASK_ID, 0, u"Wg", 1070, SWATCH_MASK_ID);
  EXPECT_EQ(c.At(base / 2 + 8, top + 8), RGB(0, 255, 0));  // the overlay over the cell
  EXPECT_TRUE(c.Drawn(32 + base, 32 + base + 20));
  c.Clear();
  DrawOwnerItemOverlay(&c.item, 1072, SWATCH_MASK_ID, 0, nullptr, 1070, 0);
  EXPECT_EQ(c.At(base / 2 + 8, top + 8), RGB(255, 0, 0));
  c.Clear();
  DrawOwnerItemOverlay(&c.item, 1072, 0, 0, nullptr, 1070, SWATCH_MASK_ID);  // no mask: no cell
  EXPECT_FALSE(c.Drawn(0, 32 + base));
}

OptionEntry Row(LONG value, LONG second, WORD icon, const char16_t* name) {
  OptionEntry row = {};
  row.dwSize = sizeof row;
  row.nValue = value;
  row.bRuleDisabled = second;
  row.wIconId = icon;
  WCHAR text[OPTION_NAME_SIZE] = {};
  std::copy(name, name + std::char_traits<char16_t>::length(name), text);
  std::memcpy(reinterpret_cast<BYTE*>(&row) + offsetof(OptionEntry, szName), text, sizeof text);
  return row;
}

TEST_F(ControlWrappers, OptionItemsWithIconSwatchAndFocus) {
  // No item: only the focus rectangle, which a second drawing takes away again.
  ItemCanvas c;
  c.item.itemID = static_cast<UINT>(-1);
  DrawIconComboItem(nullptr, &c.item);
  EXPECT_TRUE(c.Drawn(0, 200));
  DrawOwnerItemFrame(nullptr, &c.item);
  EXPECT_FALSE(c.Drawn(0, 200));

  // A row with its icon shown: the background, the icon and the name.
  OptionEntry warn = Row(1, 1, 32515, u"Plain");
  c.item.itemID = 0;
  c.item.itemData = reinterpret_cast<ULONG_PTR>(&warn);
  DrawIconComboItem(nullptr, &c.item);
  EXPECT_EQ(c.At(30, 39), GetSysColor(COLOR_WINDOW));
  EXPECT_NE(c.At(10, 10), GetSysColor(COLOR_WINDOW));  // the icon
  // Its second field 0: no icon, the text from 20.
  OptionEntry plain = Row(1, 0, 32515, u"Plain");
  c.item.itemData = reinterpret_cast<ULONG_PTR>(&plain);
  DrawIconComboItem(nullptr, &c.item);
  EXPECT_EQ(c.Colours(0, 20), std::set<COLORREF>{GetSysColor(COLOR_WINDOW)});
  EXPECT_TRUE(c.Colours(20, 60).size() > 1);

  // Colour rows: the swatch by option id, black for any other id.
  const int base = LOWORD(GetDialogBaseUnits());
  const struct {
    LONG id;
    COLORREF colour;
  } swatches[] = {{2, RGB(255, 0, 0)},   {3, RGB(0, 255, 0)},   {4, RGB(0, 0, 255)},
                  {5, RGB(255, 255, 0)}, {6, RGB(255, 0, 255)}, {7, RGB(0, 255, 255)},
                  {1, RGB(0, 0, 0)},     {0, RGB(0, 0, 0)},     {8, RGB(0, 0, 0)}};
  for (const auto& s : swatches) {
    OptionEntry row = Row(s.id, 0, 0, u"Colour");
    c.item.itemData = reinterpret_cast<ULONG_PTR>(&row);
    DrawColorSwatchItem(nullptr, &c.item);
    EXPECT_EQ(c.At(base / 2 + 8, 20), s.colour) << s.id;
    EXPECT_EQ(c.At(base / 2, 12), RGB(128, 128, 128)) << s.id;
  }
  // A colour row with its icon shown is drawn as an icon row; a null row shows only its background.
  c.item.itemData = reinterpret_cast<ULONG_PTR>(&warn);
  DrawColorSwatchItem(nullptr, &c.item);
  EXPECT_NE(c.At(10, 10), RGB(255, 0, 0));
  c.item.itemData = 0;
  DrawColorSwatchItem(nullptr, &c.item);
  EXPECT_EQ(c.Colours(0, 200), std::set<COLORREF>{GetSysColor(COLOR_WINDOW)});

  // ODS_FOCUS draws the focus rectangle only while the control has the keyboard focus.
  c.item.itemState = ODS_FOCUS;
  c.item.hwndItem = nullptr;
  DrawIconComboItem(nullptr, &c.item);
  EXPECT_EQ(c.Colours(0, 200), std::set<COLORREF>{GetSysColor(COLOR_WINDOW)});
  c.item.itemAction = ODA_FOCUS;  // a focus change alone: only the rectangle
  DrawIconComboItem(nullptr, &c.item);
  EXPECT_NE(c.At(0, 0), GetSysColor(COLOR_WINDOW));
  // Redrawn whole while the control has the keyboard focus: the background and the rectangle.
  std::vector<WORD> t;
  HWND dlg = MakeDialog(&t);
  ASSERT_NE(dlg, nullptr);
  ShowWindow(dlg, SW_SHOW);
  c.item.hwndItem = GetDlgItem(dlg, kEdit);
  SetFocus(c.item.hwndItem);
  ASSERT_EQ(GetFocus(), c.item.hwndItem);
  c.item.itemAction = ODA_DRAWENTIRE;
  DrawIconComboItem(nullptr, &c.item);
  EXPECT_NE(c.At(0, 0), GetSysColor(COLOR_WINDOW));
  EXPECT_EQ(c.At(30, 20), GetSysColor(COLOR_WINDOW));
  DestroyWindow(dlg);
}

// The colour list of a dialog, drawn by the window system through WM_DRAWITEM.
OptionEntry g_colours[4];
INT_PTR CALLBACK SwatchDlgProc(HWND dlg, UINT msg, WPARAM, LPARAM lp) {
  switch (msg) {
    case WM_INITDIALOG:
      for (auto& row : g_colours) {
        const auto i = SendDlgItemMessageW(dlg, kCombo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(&row));
        SendDlgItemMessageW(dlg, kCombo, CB_SETITEMDATA, i, reinterpret_cast<LPARAM>(&row));
      }
      SendDlgItemMessageW(dlg, kCombo, CB_SETCURSEL, 1, 0);
      return TRUE;
    case WM_MEASUREITEM:
      reinterpret_cast<MEASUREITEMSTRUCT*>(lp)->itemHeight = 20;
      return TRUE;
    case WM_DRAWITEM:
      DrawColorSwatchItem(dlg, reinterpret_cast<DRAWITEMSTRUCT*>(lp));
      return TRUE;
  }
  return FALSE;
}

TEST_F(ControlWrappers, AColourListDrawsItsSwatches) {
  g_colours[0] = Row(1, 0, 0, u"Black");
  g_colours[1] = Row(2, 0, 0, u"Red");
  g_colours[2] = Row(7, 0, 0, u"Cyan");
  g_colours[3] = Row(3, 1, 32515, u"Green (not available)");
  std::vector<zplat::test::DialogItem> items = {
      {kCombo, u"COMBOBOX", WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED, u"", 140, 90},
      {kList, u"LISTBOX", WS_CHILD | WS_VISIBLE | LBS_OWNERDRAWFIXED, u"", 140, 90}};
  std::vector<WORD> t = zplat::test::DialogTemplate(WS_POPUP | WS_VISIBLE | WS_CAPTION, 160, 200, items);
  HWND dlg = CreateDialogIndirectParamW(nullptr, reinterpret_cast<LPCDLGTEMPLATEW>(t.data()), nullptr,
                                        SwatchDlgProc, 0);
  ASSERT_NE(dlg, nullptr);
  MoveWindow(GetDlgItem(dlg, kCombo), 10, 10, 220, 200, FALSE);
  MoveWindow(GetDlgItem(dlg, kList), 10, 50, 220, 90, FALSE);
  for (auto& row : g_colours)
    SendDlgItemMessageW(dlg, kList, LB_SETITEMDATA,
                        SendDlgItemMessageW(dlg, kList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(&row)),
                        reinterpret_cast<LPARAM>(&row));
  WritePicture(dlg, "colour_swatch_list.png");
  DestroyWindow(dlg);
}

}  // namespace
}  // namespace dialogstest
