// The standard controls inside a dialog made from a binary template, driven by messages and by
// the user actions of zplat/user.h, with the notifications, values and focus a user would see.
#include "user_fixture.h"
#include "zplat/gdi_test.h"

#include <commctrl.h>

#ifndef CDIS_DISABLED
#define CDIS_DISABLED 0x0004  // custom-draw item state of a disabled control
#endif

using namespace usertest;

namespace {

enum {
  kLabel = 100,
  kEdit = 101,
  kCheck = 102,
  kRadio1 = 103,
  kRadio2 = 104,
  kRadio3 = 105,
  kGroup = 106,
  kCombo = 107,
  kList = 108,
  kScroll = 109,
  kDraw = 110,
  kDropEdit = 111,
  kOwnerCombo = 112,
  kPassword = 113,
  kIcon = 114,
};

std::vector<DRAWITEMSTRUCT> g_draws;  // copies: the structures live only during the message
std::vector<HGDIOBJ> g_drawFonts;     // the font selected into each one's DC while it was drawn
std::vector<HELPINFO> g_help;
COLORREF g_ownerPaint = CLR_INVALID;  // when set, owner-drawn items are painted far beyond their rectangle

INT_PTR CALLBACK Recorder(HWND h, UINT m, WPARAM wp, LPARAM lp) {
  Log().push_back({h, m, wp, lp});
  if (m == WM_DRAWITEM) {
    g_draws.push_back(*(DRAWITEMSTRUCT*)lp);
    g_drawFonts.push_back(GetCurrentObject(((DRAWITEMSTRUCT*)lp)->hDC, OBJ_FONT));
  }
  if (m == WM_DRAWITEM && g_ownerPaint != CLR_INVALID) {
    const DRAWITEMSTRUCT* di = (const DRAWITEMSTRUCT*)lp;
    RECT wide{di->rcItem.left - 50, di->rcItem.top - 50, di->rcItem.right + 200, di->rcItem.bottom + 50};
    HBRUSH b = CreateSolidBrush(g_ownerPaint);
    FillRect(di->hDC, &wide, b);
    DeleteObject(b);
  }
  if (m == WM_HELP) g_help.push_back(*(HELPINFO*)lp);
  if (m == WM_MEASUREITEM) {
    MEASUREITEMSTRUCT* mi = (MEASUREITEMSTRUCT*)lp;
    mi->itemHeight = mi->itemID == (UINT)-1 ? 20 : 18;
    return TRUE;
  }
  if (m == WM_DRAWITEM) return TRUE;
  return m == WM_INITDIALOG;
}

class ControlsTest : public UserTest {
 protected:
  void SetUp() override {
    UserTest::SetUp();
    Template t(false, DS_SETFONT | WS_POPUP | WS_CAPTION | WS_VISIBLE, 300, 200, u"Controls");
    t.Item(0x82, u"", u"Label", kLabel, SS_LEFT | SS_NOTIFY, 5, 5, 40, 8)
        .Item(0x81, u"", u"", kEdit, ES_AUTOHSCROLL | WS_TABSTOP | WS_BORDER, 50, 5, 80, 12)
        .Item(0x80, u"", u"Check", kCheck, BS_AUTOCHECKBOX | WS_TABSTOP, 5, 20, 60, 10)
        .Item(0x80, u"", u"One", kRadio1, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 5, 32, 60, 10)
        .Item(0x80, u"", u"Two", kRadio2, BS_AUTORADIOBUTTON, 5, 44, 60, 10)
        .Item(0x80, u"", u"Three", kRadio3, BS_AUTORADIOBUTTON, 5, 56, 60, 10)
        .Item(0x80, u"", u"Group", kGroup, BS_GROUPBOX | WS_GROUP, 0, 28, 70, 42)
        .Item(0x85, u"", u"", kCombo, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 80, 20, 80, 60)
        .Item(0x83, u"", u"", kList, LBS_NOTIFY | WS_VSCROLL | WS_BORDER | WS_TABSTOP, 170, 20, 80, 50)
        .Item(0x84, u"", u"", kScroll, SBS_VERT, 260, 20, 10, 50)
        .Item(0x82, u"", u"", kDraw, SS_OWNERDRAW, 5, 80, 40, 20)
        .Item(0x85, u"", u"", kDropEdit, CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_TABSTOP, 80, 90, 80, 60)
        .Item(0x85, u"", u"", kOwnerCombo, CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | WS_TABSTOP, 170, 90, 80,
              60)
        .Item(0x81, u"", u"", kPassword, ES_PASSWORD | WS_TABSTOP, 50, 110, 80, 12);
    dlg_ = CreateDialogIndirectParamW(nullptr, t.Get(), nullptr, Recorder, 0);
    ASSERT_NE(dlg_, nullptr);
    Log().clear();
    g_draws.clear();
    g_drawFonts.clear();
  }
  HWND Item(int id) { return GetDlgItem(dlg_, id); }
  HWND dlg_ = nullptr;
};

TEST_F(ControlsTest, EditTextChangesNotifyAndRespectTheLimit) {
  HWND edit = Item(kEdit);
  SetDlgItemTextW(dlg_, kEdit, u"abc");
  EXPECT_EQ(Commands(), (std::vector<std::pair<int, int>>{{kEdit, EN_UPDATE}, {kEdit, EN_CHANGE}}));
  EXPECT_EQ(Text(edit), u"abc");
  EXPECT_FALSE(SendMessageW(edit, EM_GETMODIFY, 0, 0));

  // A limit applies to typing, not to text the program sets.
  SendMessageW(edit, EM_LIMITTEXT, 5, 0);
  EXPECT_EQ(SendMessageW(edit, EM_GETLIMITTEXT, 0, 0), 5);
  SendMessageW(edit, EM_SETSEL, 3, 3);
  Log().clear();
  zplat::TypeText(edit, u"defg");
  EXPECT_EQ(Text(edit), u"abcde");
  auto cmds = Commands();
  EXPECT_EQ(std::count(cmds.begin(), cmds.end(), std::make_pair((int)kEdit, (int)EN_CHANGE)), 2);
  EXPECT_EQ(std::count(cmds.begin(), cmds.end(), std::make_pair((int)kEdit, (int)EN_MAXTEXT)), 2);
  EXPECT_TRUE(SendMessageW(edit, EM_GETMODIFY, 0, 0));
  SetWindowTextW(edit, u"longer than five");
  EXPECT_EQ(Text(edit), u"longer than five");

  // Selection and replacement.
  SendMessageW(edit, EM_SETSEL, 7, -1);
  DWORD a, b;
  EXPECT_EQ(SendMessageW(edit, EM_GETSEL, (WPARAM)&a, (LPARAM)&b), MAKELONG(7, 16));
  SendMessageW(edit, EM_LIMITTEXT, 0, 0);
  SendMessageW(edit, EM_REPLACESEL, FALSE, (LPARAM)u"!");
  EXPECT_EQ(Text(edit), u"longer !");
  zplat::TypeText(edit, u"\b\b");
  EXPECT_EQ(Text(edit), u"longer");

  // Read-only: typing beeps and changes nothing.
  SendMessageW(edit, EM_SETREADONLY, TRUE, 0);
  EXPECT_TRUE(GetWindowLongW(edit, GWL_STYLE) & ES_READONLY);
  Log().clear();
  zplat::TypeText(edit, u"x");
  EXPECT_EQ(Text(edit), u"longer");
  EXPECT_TRUE(Commands().empty());
  EXPECT_FALSE(zplat::BeepLog().empty());
}

TEST_F(ControlsTest, EditFocusNotificationsAndPasswords) {
  SetFocus(Item(kEdit));
  Log().clear();
  SetFocus(Item(kPassword));
  EXPECT_EQ(Commands(), (std::vector<std::pair<int, int>>{{kEdit, EN_KILLFOCUS}, {kPassword, EN_SETFOCUS}}));
  EXPECT_NE(SendMessageW(Item(kPassword), EM_GETPASSWORDCHAR, 0, 0), 0);
  EXPECT_EQ(SendMessageW(Item(kEdit), EM_GETPASSWORDCHAR, 0, 0), 0);
  zplat::TypeText(Item(kPassword), u"s3cret");
  EXPECT_EQ(Text(Item(kPassword)), u"s3cret");  // the program reads the real text
}

TEST_F(ControlsTest, ButtonsClickCheckAndGroupRadios) {
  HWND check = Item(kCheck);
  // BM_SETCHECK changes the state silently; BM_CLICK toggles it and reports BN_CLICKED.
  CheckDlgButton(dlg_, kCheck, BST_CHECKED);
  EXPECT_TRUE(Commands().empty());
  EXPECT_EQ(IsDlgButtonChecked(dlg_, kCheck), (UINT)BST_CHECKED);
  SendMessageW(check, BM_CLICK, 0, 0);
  EXPECT_EQ(IsDlgButtonChecked(dlg_, kCheck), (UINT)BST_UNCHECKED);
  EXPECT_EQ(CommandsOf(kCheck), (std::vector<int>{BN_CLICKED}));
  EXPECT_EQ(CommandsOf(kEdit), (std::vector<int>{EN_KILLFOCUS}));  // the click took the focus
  EXPECT_EQ(GetFocus(), check);

  // Auto radio buttons uncheck the others of their group.
  zplat::Click(Item(kRadio2));
  EXPECT_EQ(IsDlgButtonChecked(dlg_, kRadio2), (UINT)BST_CHECKED);
  zplat::Click(Item(kRadio3));
  EXPECT_EQ(IsDlgButtonChecked(dlg_, kRadio2), (UINT)BST_UNCHECKED);
  EXPECT_EQ(IsDlgButtonChecked(dlg_, kRadio3), (UINT)BST_CHECKED);
  CheckRadioButton(dlg_, kRadio1, kRadio3, kRadio1);
  EXPECT_EQ(IsDlgButtonChecked(dlg_, kRadio1), (UINT)BST_CHECKED);
  EXPECT_EQ(IsDlgButtonChecked(dlg_, kRadio3), (UINT)BST_UNCHECKED);

  // A disabled button does not click; a group box never does.
  EnableWindow(check, FALSE);
  Log().clear();
  SendMessageW(check, BM_CLICK, 0, 0);
  zplat::Click(Item(kGroup));
  EXPECT_TRUE(Commands().empty());
  EXPECT_EQ(SendMessageW(Item(kGroup), WM_GETDLGCODE, 0, 0), DLGC_STATIC);

  // A static with SS_NOTIFY reports clicks.
  zplat::Click(Item(kLabel));
  EXPECT_EQ(Commands(), (std::vector<std::pair<int, int>>{{kLabel, STN_CLICKED}}));
}

TEST_F(ControlsTest, ComboBoxChangesByTheProgramAreSilentAndUserChoicesNotify) {
  HWND combo = Item(kCombo);
  for (const char16_t* s : {u"Letter", u"A4", u"Legal"}) SendMessageW(combo, CB_ADDSTRING, 0, (LPARAM)s);
  SendMessageW(combo, CB_SETITEMDATA, 1, 9);
  EXPECT_EQ(SendMessageW(combo, CB_GETCOUNT, 0, 0), 3);
  EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), CB_ERR);
  EXPECT_EQ(SendMessageW(combo, CB_SETCURSEL, 1, 0), 1);
  EXPECT_EQ(Text(combo), u"A4");
  EXPECT_EQ(SendMessageW(combo, CB_GETITEMDATA, 1, 0), 9);
  EXPECT_EQ(SendMessageW(combo, CB_GETITEMDATA, 5, 0), CB_ERR);
  EXPECT_EQ(SendMessageW(combo, CB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM)u"legal"), 2);
  EXPECT_EQ(SendMessageW(combo, CB_SELECTSTRING, (WPARAM)-1, (LPARAM)u"Le"), 0);
  WCHAR buf[32];
  EXPECT_EQ(SendMessageW(combo, CB_GETLBTEXT, 2, (LPARAM)buf), 5);
  EXPECT_EQ(std::u16string(buf), u"Legal");
  EXPECT_EQ(SendMessageW(combo, CB_SETCURSEL, 7, 0), CB_ERR);  // out of range clears the selection
  EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), CB_ERR);
  EXPECT_EQ(SendMessageW(combo, CB_SETEXTENDEDUI, TRUE, 0), CB_OKAY);
  EXPECT_EQ(SendMessageW(combo, CB_GETEXTENDEDUI, 0, 0), TRUE);
  EXPECT_EQ(SendMessageW(combo, CB_GETITEMHEIGHT, 0, 0), 13);
  EXPECT_TRUE(Commands().empty());

  // The user picks "Legal": the list drops, the item is highlighted and accepted.
  Log().clear();
  HWND listSeen = nullptr;
  zplat::ChooseComboItem(combo, 2);
  EXPECT_EQ(CommandsOf(kCombo),
            (std::vector<int>{CBN_SETFOCUS, CBN_DROPDOWN, CBN_SELCHANGE, CBN_SELENDOK, CBN_CLOSEUP}));
  COMBOBOXINFO info{sizeof info};
  ASSERT_TRUE(GetComboBoxInfo(combo, &info));
  for (auto& s : Log())
    if (s.msg == WM_CTLCOLORLISTBOX && (HWND)s.lp == info.hwndList) listSeen = (HWND)s.lp;
  EXPECT_NE(listSeen, nullptr);  // the open list asked the dialog for its colours
  EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), 2);

  // While the list is open it is the top "ComboLBox" window, below the combo box.
  SendMessageW(combo, CB_SHOWDROPDOWN, TRUE, 0);
  EXPECT_TRUE(SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0));
  HWND list = FindWindowW(u"ComboLBox", nullptr);
  EXPECT_EQ(list, info.hwndList);
  EXPECT_TRUE(IsWindowVisible(list));
  RECT lr, cr;
  GetWindowRect(list, &lr);
  GetWindowRect(combo, &cr);
  EXPECT_EQ(lr.top, cr.bottom);
  EXPECT_EQ(SendMessageW(list, LB_GETCOUNT, 0, 0), 3);
  Log().clear();
  SendMessageW(combo, CB_SHOWDROPDOWN, FALSE, 0);
  EXPECT_EQ(Commands(),
            (std::vector<std::pair<int, int>>{{kCombo, CBN_SELENDCANCEL}, {kCombo, CBN_CLOSEUP}}));
  EXPECT_FALSE(IsWindowVisible(list));

  // A cancelled choice keeps the selection.
  zplat::ChooseComboItem(combo, 0, false);
  EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), 2);
}

TEST_F(ControlsTest, DropDownComboEditsReportEditChanges) {
  HWND combo = Item(kDropEdit);
  SendMessageW(combo, CB_ADDSTRING, 0, (LPARAM)u"Tray 1");
  SendMessageW(combo, CB_SETCURSEL, 0, 0);
  EXPECT_EQ(Text(combo), u"Tray 1");
  EXPECT_TRUE(Commands().empty());
  COMBOBOXINFO info{sizeof info};
  GetComboBoxInfo(combo, &info);
  ASSERT_NE(info.hwndItem, combo);
  SendMessageW(combo, CB_SETEDITSEL, 0, MAKELPARAM(6, 6));
  zplat::TypeText(info.hwndItem, u"0");
  EXPECT_EQ(Text(combo), u"Tray 10");
  auto cmds = Commands();
  EXPECT_NE(std::find(cmds.begin(), cmds.end(), std::make_pair((int)kDropEdit, (int)CBN_EDITUPDATE)),
            cmds.end());
  EXPECT_NE(std::find(cmds.begin(), cmds.end(), std::make_pair((int)kDropEdit, (int)CBN_EDITCHANGE)),
            cmds.end());
  EXPECT_NE(std::find(cmds.begin(), cmds.end(), std::make_pair((int)kDropEdit, (int)CBN_SETFOCUS)),
            cmds.end());
}

TEST_F(ControlsTest, OwnerDrawnControlsAreMeasuredAndDrawnByTheDialog) {
  // WM_MEASUREITEM came at creation (field and items); the heights are the dialog's answers.
  HWND combo = Item(kOwnerCombo);
  EXPECT_EQ(SendMessageW(combo, CB_GETITEMHEIGHT, (WPARAM)-1, 0), 20);
  EXPECT_EQ(SendMessageW(combo, CB_GETITEMHEIGHT, 0, 0), 18);
  SendMessageW(combo, CB_ADDSTRING, 0, 0xAA);  // owner-drawn without strings: the value is the item data
  SendMessageW(combo, CB_SETCURSEL, 0, 0);
  EXPECT_EQ(SendMessageW(combo, CB_GETITEMDATA, 0, 0), 0xAA);

  zplat::PumpMessages();  // paints everything waiting
  std::vector<DRAWITEMSTRUCT> draws = g_draws;
  auto staticDraw =
      std::find_if(draws.begin(), draws.end(), [](const DRAWITEMSTRUCT& d) { return d.CtlID == kDraw; });
  ASSERT_NE(staticDraw, draws.end());
  EXPECT_EQ(staticDraw->CtlType, (UINT)ODT_STATIC);
  EXPECT_EQ(staticDraw->itemAction, (UINT)ODA_DRAWENTIRE);
  EXPECT_EQ(staticDraw->rcItem.right, 60);  // 40 dialog units
  EXPECT_NE(staticDraw->hDC, nullptr);
  auto comboDraw = std::find_if(draws.begin(), draws.end(),
                                [](const DRAWITEMSTRUCT& d) { return d.CtlID == kOwnerCombo; });
  ASSERT_NE(comboDraw, draws.end());
  EXPECT_EQ(comboDraw->CtlType, (UINT)ODT_COMBOBOX);
  EXPECT_EQ(comboDraw->itemID, 0u);
  EXPECT_EQ(comboDraw->itemData, 0xAAu);
  EXPECT_TRUE(comboDraw->itemState & ODS_COMBOBOXEDIT);
  // The closed field is drawn with the combo's font selected, as its list items are.
  ASSERT_NE(SendMessageW(combo, WM_GETFONT, 0, 0), 0);
  EXPECT_EQ(g_drawFonts[size_t(comboDraw - draws.begin())], (HGDIOBJ)SendMessageW(combo, WM_GETFONT, 0, 0));

  // Nothing is repainted until something is invalidated again.
  Log().clear();
  zplat::PumpMessages();
  EXPECT_TRUE(Log().empty());
  InvalidateRect(Item(kDraw), nullptr, TRUE);
  zplat::PumpMessages();
  EXPECT_EQ(std::count_if(Log().begin(), Log().end(), [](const Seen& s) { return s.msg == WM_DRAWITEM; }), 1);
}

TEST_F(ControlsTest, ListBoxSelectionAndNotifications) {
  HWND list = Item(kList);
  for (const char16_t* s : {u"Portrait", u"Landscape", u"Rotated"})
    SendMessageW(list, LB_ADDSTRING, 0, (LPARAM)s);
  EXPECT_EQ(SendMessageW(list, LB_SETCURSEL, 1, 0), 1);
  EXPECT_EQ(SendMessageW(list, LB_SETCURSEL, 9, 0), LB_ERR);
  EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), 1);
  EXPECT_EQ(SendMessageW(list, LB_FINDSTRING, (WPARAM)-1, (LPARAM)u"ro"), 2);
  EXPECT_EQ(SendMessageW(list, LB_GETTEXTLEN, 0, 0), 8);
  EXPECT_EQ(SendMessageW(list, LB_DELETESTRING, 0, 0), 2);
  EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), 0);  // the selection moved with its item
  EXPECT_TRUE(Commands().empty());
  zplat::ChooseListItem(list, 1);
  EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), 1);
  EXPECT_EQ(CommandsOf(kList), (std::vector<int>{LBN_SETFOCUS, LBN_SELCHANGE}));
  // A click on the item already selected changes nothing.
  Log().clear();
  zplat::ChooseListItem(list, 1);
  EXPECT_TRUE(Commands().empty());
}

// List boxes and drop-down lists that are not owner-drawn show their text: the list every item with
// the selection highlighted, the drop-down list its chosen item in the field.
TEST_F(ControlsTest, PlainListsShowTheirItems) {
  HWND list = Item(kList), combo = Item(kCombo);
  for (const char16_t* s : {u"Portrait", u"Landscape"}) {
    SendMessageW(list, LB_ADDSTRING, 0, (LPARAM)s);
    SendMessageW(combo, CB_ADDSTRING, 0, (LPARAM)s);
  }
  SendMessageW(list, LB_SETCURSEL, 1, 0);
  SendMessageW(combo, CB_SETCURSEL, 0, 0);
  RedrawWindow(dlg_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  zplat::PumpMessages();
  HDC surface = zplat::WindowSurface(dlg_);
  ASSERT_NE(surface, nullptr);
  RECT d;
  GetWindowRect(dlg_, &d);
  // Pixels of a colour, or dark ones (text), inside a control's frame and left of its scroll bar.
  auto count = [&](HWND w, bool (*match)(COLORREF)) {
    RECT r;
    GetWindowRect(w, &r);
    int n = 0;
    for (LONG y = r.top + 3; y < r.bottom - 3; ++y)
      for (LONG x = r.left + 3; x < r.right - 24; ++x)
        if (match(ZPlatGdiReadPixel(surface, x - d.left, y - d.top))) ++n;
    return n;
  };
  static const auto highlight = [](COLORREF c) { return c == GetSysColor(COLOR_HIGHLIGHT); };
  static const auto dark = [](COLORREF c) { return GetRValue(c) + GetGValue(c) + GetBValue(c) < 240; };
  EXPECT_GT(count(list, highlight), 100);  // the selected row
  EXPECT_GT(count(list, dark), 10);        // the other row's text
  EXPECT_GT(count(combo, dark), 10);       // the chosen item
}

// The dialog drawn afresh; pixels are then read relative to a control's window rectangle.
class DrawnControlsTest : public ControlsTest {
 protected:
  void Draw() {
    RedrawWindow(dlg_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    zplat::PumpMessages();
    surface_ = zplat::WindowSurface(dlg_);
    ASSERT_NE(surface_, nullptr);
  }
  // x, y from the control's left/top, or from its right/bottom when negative (-1 is the last).
  COLORREF At(int id, int x, int y) {
    RECT r, d;
    GetWindowRect(Item(id), &r);
    GetWindowRect(dlg_, &d);
    LONG px = x >= 0 ? r.left + x : r.right + x, py = y >= 0 ? r.top + y : r.bottom + y;
    return ZPlatGdiReadPixel(surface_, px - d.left, py - d.top);
  }
  int Count(int id, RECT area, COLORREF colour) {
    int n = 0;
    for (LONG y = area.top; y < area.bottom; ++y)
      for (LONG x = area.left; x < area.right; ++x)
        if (At(id, x, y) == colour) ++n;
    return n;
  }
  HDC surface_ = nullptr;
};

// Closed drop-down combos of every kind: a sunken field on the window colour with the drop-down
// button and its arrow at the right; a template's WS_VSCROLL gives the closed field no scroll bar.
TEST_F(DrawnControlsTest, DropDownCombosShowASunkenFieldAndTheDropDownButton) {
  SendMessageW(Item(kCombo), CB_ADDSTRING, 0, (LPARAM)u"Portrait");
  for (int id : {(int)kCombo, (int)kDropEdit, (int)kOwnerCombo}) {
    SCOPED_TRACE(id);
    RECT w, c;
    GetWindowRect(Item(id), &w);
    GetClientRect(Item(id), &c);
    EXPECT_EQ(c.right, w.right - w.left);  // no window scroll bar
  }
  Draw();
  const int button = GetSystemMetrics(SM_CXVSCROLL);
  for (int id : {(int)kCombo, (int)kDropEdit, (int)kOwnerCombo}) {
    SCOPED_TRACE(id);
    RECT w;
    GetWindowRect(Item(id), &w);
    const int height = w.bottom - w.top;
    EXPECT_EQ(At(id, 0, 0), GetSysColor(COLOR_3DSHADOW));
    EXPECT_EQ(At(id, 1, 1), GetSysColor(COLOR_3DDKSHADOW));
    EXPECT_EQ(At(id, -2, -2), GetSysColor(COLOR_3DLIGHT));
    EXPECT_EQ(At(id, 2, height - 3), GetSysColor(COLOR_WINDOW));  // the field, below any text
    RECT buttonArea{-2 - button, 2, -2, height - 2};
    EXPECT_GT(Count(id, buttonArea, GetSysColor(COLOR_BTNFACE)), 100);
    EXPECT_GE(Count(id, buttonArea, GetSysColor(COLOR_BTNTEXT)), 6);  // the arrow
  }
  // Disabled, the field takes the face colour and the arrow turns grey.
  EnableWindow(Item(kCombo), FALSE);
  Draw();
  RECT w;
  GetWindowRect(Item(kCombo), &w);
  EXPECT_EQ(At(kCombo, 2, w.bottom - w.top - 3), GetSysColor(COLOR_3DFACE));
  EXPECT_EQ(Count(kCombo, RECT{-2 - button, 2, -2, w.bottom - w.top - 2}, GetSysColor(COLOR_BTNTEXT)), 0);
}

// The owner of a closed owner-drawn drop-down draws its item inside the field: what it paints beyond
// stays off the sunken edge and the drop-down button, as Windows clips it to the field.
TEST_F(DrawnControlsTest, AnOwnerDrawnFieldKeepsOffTheDropDownButton) {
  HWND combo = Item(kOwnerCombo);
  SendMessageW(combo, CB_ADDSTRING, 0, 7);
  SendMessageW(combo, CB_SETCURSEL, 0, 0);
  const COLORREF red = RGB(255, 0, 0);
  g_ownerPaint = red;
  Draw();
  g_ownerPaint = CLR_INVALID;
  RECT w;
  GetWindowRect(combo, &w);
  const int width = w.right - w.left, height = w.bottom - w.top;
  const int button = GetSystemMetrics(SM_CXVSCROLL);
  EXPECT_EQ(At(kOwnerCombo, 3, 3), red);                     // the field's first pixel
  EXPECT_EQ(At(kOwnerCombo, width - 3 - button - 1, 3), red);  // and its last, before the button
  EXPECT_EQ(Count(kOwnerCombo, RECT{-3 - button, 0, 0, height}, red), 0);  // the button and the edge
  EXPECT_EQ(Count(kOwnerCombo, RECT{0, 0, width, 3}, red), 0);             // the sunken edge above
  EXPECT_EQ(At(kOwnerCombo, 0, 0), GetSysColor(COLOR_3DSHADOW));
  EXPECT_GT(Count(kOwnerCombo, RECT{-2 - button, 2, -2, height - 2}, GetSysColor(COLOR_BTNFACE)), 100);
}

// Radio buttons are round with a dot when chosen; check boxes are square with a tick, grey when
// indeterminate or disabled. The box is 13 pixels at the left, centred in the height.
TEST_F(DrawnControlsTest, RadioButtonsAreDiscsAndCheckBoxesCarryATick) {
  const COLORREF kNone = CLR_INVALID;
  struct Case {
    const char* what;
    DWORD style;
    UINT check;
    bool enabled;
    bool round;
    COLORREF inside, mark;  // a pixel near the box's top-left inside, the mark's colour (kNone: none)
  } cases[] = {
      {"auto radio chosen", BS_AUTORADIOBUTTON, BST_CHECKED, true, true, GetSysColor(COLOR_WINDOW),
       GetSysColor(COLOR_BTNTEXT)},
      {"radio chosen", BS_RADIOBUTTON, BST_CHECKED, true, true, GetSysColor(COLOR_WINDOW),
       GetSysColor(COLOR_BTNTEXT)},
      {"radio not chosen", BS_RADIOBUTTON, BST_UNCHECKED, true, true, GetSysColor(COLOR_WINDOW), kNone},
      {"radio disabled", BS_AUTORADIOBUTTON, BST_CHECKED, false, true, GetSysColor(COLOR_BTNFACE),
       GetSysColor(COLOR_GRAYTEXT)},
      {"check box", BS_CHECKBOX, BST_CHECKED, true, false, GetSysColor(COLOR_WINDOW), GetSysColor(COLOR_BTNTEXT)},
      {"auto check box", BS_AUTOCHECKBOX, BST_CHECKED, true, false, GetSysColor(COLOR_WINDOW),
       GetSysColor(COLOR_BTNTEXT)},
      {"auto check box clear", BS_AUTOCHECKBOX, BST_UNCHECKED, true, false, GetSysColor(COLOR_WINDOW), kNone},
      {"three-state", BS_3STATE, BST_CHECKED, true, false, GetSysColor(COLOR_WINDOW), GetSysColor(COLOR_BTNTEXT)},
      {"auto three-state indeterminate", BS_AUTO3STATE, BST_INDETERMINATE, true, false,
       GetSysColor(COLOR_BTNFACE), GetSysColor(COLOR_GRAYTEXT)},
      {"check box disabled", BS_AUTOCHECKBOX, BST_CHECKED, false, false, GetSysColor(COLOR_BTNFACE),
       GetSysColor(COLOR_GRAYTEXT)},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    HWND b = Item(kCheck);
    SendMessageW(b, BM_SETSTYLE, k.style, FALSE);
    SendMessageW(b, BM_SETCHECK, k.check, 0);
    EnableWindow(b, k.enabled);
    Draw();
    RECT w;
    GetWindowRect(b, &w);
    const int top = (w.bottom - w.top) / 2 - 6;
    // A disc leaves the box's corner on the dialog's face; a square box has its edge there.
    if (k.round)
      EXPECT_EQ(At(kCheck, 0, top), GetSysColor(COLOR_3DFACE));
    else
      EXPECT_NE(At(kCheck, 0, top), GetSysColor(COLOR_3DFACE));
    EXPECT_EQ(At(kCheck, 3, top + 3), k.inside);  // no filled square
    const int marks = Count(kCheck, RECT{2, top + 2, 11, top + 11}, k.mark);
    if (k.mark == kNone) {
      EXPECT_EQ(Count(kCheck, RECT{2, top + 2, 11, top + 11}, GetSysColor(COLOR_BTNTEXT)), 0);
    } else if (k.round) {
      EXPECT_EQ(At(kCheck, 6, top + 6), k.mark);  // the dot in the middle
      EXPECT_LT(marks, 25);
    } else {
      EXPECT_GT(marks, 8);  // a tick: two strokes, not a 7x7 square
      EXPECT_LT(marks, 40);
    }
  }
}

// A group box's frame line stops behind its caption, as Windows draws it.
TEST_F(DrawnControlsTest, GroupBoxCaptionsInterruptTheFrameLine) {
  Draw();
  RECT w;
  GetWindowRect(Item(kGroup), &w);
  const int width = w.right - w.left;
  // The top line is at y 6: present left of the caption and far to the right, absent under the text.
  EXPECT_EQ(At(kGroup, 2, 6), GetSysColor(COLOR_3DSHADOW));
  EXPECT_EQ(At(kGroup, width - 4, 6), GetSysColor(COLOR_3DSHADOW));
  EXPECT_EQ(Count(kGroup, RECT{6, 6, 8, 7}, GetSysColor(COLOR_3DSHADOW)), 0);
  // Etched: a light line just inside the dark one.
  EXPECT_EQ(At(kGroup, 2, 7), GetSysColor(COLOR_3DHILIGHT));
}

// A list box shows its vertical bar only while its items do not fit; the bar has arrow buttons and a
// thumb placed by the top row. With LBS_DISABLENOSCROLL the bar stays, grey and without a thumb.
TEST_F(DrawnControlsTest, ListBoxScrollBarsShowWhenNeededWithArrowsAndAThumb) {
  HWND list = Item(kList);
  const int bar = GetSystemMetrics(SM_CXVSCROLL);
  auto barShown = [&](HWND h) {
    RECT w, c;
    GetWindowRect(h, &w);
    GetClientRect(h, &c);
    return (w.right - w.left) - c.right > bar - 1;
  };
  EXPECT_FALSE(barShown(list));
  SendMessageW(list, LB_ADDSTRING, 0, (LPARAM)u"One");
  SendMessageW(list, LB_ADDSTRING, 0, (LPARAM)u"Two");
  EXPECT_FALSE(barShown(list));  // two rows fit
  for (int i = 0; i < 20; ++i) SendMessageW(list, LB_ADDSTRING, 0, (LPARAM)u"More");
  EXPECT_TRUE(barShown(list));
  Draw();
  RECT w;
  GetWindowRect(list, &w);
  const int height = w.bottom - w.top;
  // The bar lies inside the one-pixel border: x from -1-bar to -1.
  EXPECT_GE(Count(kList, RECT{-1 - bar, 1, -1, 1 + bar}, GetSysColor(COLOR_BTNTEXT)), 3);               // up
  EXPECT_GE(Count(kList, RECT{-1 - bar, height - 1 - bar, -1, height - 1}, GetSysColor(COLOR_BTNTEXT)), 3);  // down
  EXPECT_EQ(At(kList, -1 - bar, 1 + bar), GetSysColor(COLOR_3DHILIGHT));  // the thumb at the top
  SendMessageW(list, LB_SETTOPINDEX, 21, 0);
  Draw();
  EXPECT_EQ(At(kList, -1 - bar, 1 + bar), GetSysColor(COLOR_SCROLLBAR));  // it moved down
  EXPECT_GT(Count(kList, RECT{-1 - bar, height / 2, -1, height - 1 - bar}, GetSysColor(COLOR_3DHILIGHT)), 0);
  // Emptied, the bar goes again.
  SendMessageW(list, LB_RESETCONTENT, 0, 0);
  EXPECT_FALSE(barShown(list));

  HWND keep = CreateWindowExW(0, u"ListBox", u"", WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_BORDER | LBS_DISABLENOSCROLL,
                              10, 150, 100, 80, dlg_, (HMENU)200, nullptr, nullptr);
  ASSERT_NE(keep, nullptr);
  EXPECT_TRUE(barShown(keep));
  Draw();
  EXPECT_EQ(Count(200, RECT{-1 - bar, 1, -1, 79}, GetSysColor(COLOR_BTNTEXT)), 0);
  EXPECT_GE(Count(200, RECT{-1 - bar, 1, -1, 1 + bar}, GetSysColor(COLOR_GRAYTEXT)), 3);
  // A horizontal bar (WS_HSCROLL) likewise shows only when asked to stay: items fit across.
  HWND across = CreateWindowExW(0, u"ListBox", u"", WS_CHILD | WS_VISIBLE | WS_HSCROLL | WS_BORDER, 120, 150, 100,
                                80, dlg_, (HMENU)203, nullptr, nullptr);
  RECT c;
  GetClientRect(across, &c);
  EXPECT_EQ(c.bottom, 80 - 2);
}

// A multi-line edit with WS_VSCROLL keeps its bar, grey while the text fits; with more lines than it
// shows, the arrows are live and the thumb is at the top.
TEST_F(DrawnControlsTest, MultiLineEditsKeepAGreyBarUntilTheTextOverflows) {
  HWND edit = CreateWindowExW(0, u"Edit", u"", WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_BORDER | ES_MULTILINE,
                              10, 150, 120, 60, dlg_, (HMENU)201, nullptr, nullptr);
  ASSERT_NE(edit, nullptr);
  SendMessageW(edit, WM_SETFONT, SendMessageW(dlg_, WM_GETFONT, 0, 0), FALSE);
  const int bar = GetSystemMetrics(SM_CXVSCROLL);
  RECT c;
  SetWindowTextW(edit, u"One line");
  Draw();
  GetClientRect(edit, &c);
  EXPECT_EQ(c.right, 120 - 2 - bar);
  RECT strip{-1 - bar, 1, -1, 59};
  EXPECT_EQ(Count(201, strip, GetSysColor(COLOR_BTNTEXT)), 0);
  EXPECT_GE(Count(201, strip, GetSysColor(COLOR_GRAYTEXT)), 6);
  SetWindowTextW(edit, u"1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n10");
  Draw();
  EXPECT_GE(Count(201, strip, GetSysColor(COLOR_BTNTEXT)), 6);
  EXPECT_EQ(At(201, -1 - bar, 1 + bar), GetSysColor(COLOR_3DHILIGHT));  // the thumb
}

// The bar is grey from the start, whatever way the text arrived: given at creation (as a dialog
// template gives it), none yet (a hint box filled later), a read-only box whose font comes after
// its text, one disabled after its text was emptied, or a hidden hint box filled, then shown.
TEST_F(DrawnControlsTest, MultiLineEditsThatFitShowAGreyBarFromTheStart) {
  struct Case {
    const char16_t* created;
    DWORD style;
    bool fontAfter, disable, showLater;
  } cases[] = {{u"Created with its text", 0, false, false, false},
               {u"", ES_READONLY, false, false, false},
               {u"Hint", ES_READONLY, true, false, false},
               {u"", ES_AUTOVSCROLL | ES_WANTRETURN, true, true, false},
               {u"", ES_READONLY, true, false, true}};
  const int bar = GetSystemMetrics(SM_CXVSCROLL);
  int id = 210;
  for (const Case& c : cases) {
    HWND edit = CreateWindowExW(0, u"Edit", (LPCWSTR)c.created,
                                WS_CHILD | (c.showLater ? 0 : WS_VISIBLE) | WS_VSCROLL | WS_BORDER | ES_MULTILINE | c.style,
                                10, 150, 120,
                                60, dlg_, (HMENU)(INT_PTR)id, nullptr, nullptr);
    ASSERT_NE(edit, nullptr);
    if (c.fontAfter) SendMessageW(edit, WM_SETFONT, SendMessageW(dlg_, WM_GETFONT, 0, 0), TRUE);
    if (c.showLater) {
      SetWindowTextW(edit, u"A hint of two lines\r\nthat fits");
      ShowWindow(edit, SW_SHOW);
    }
    Draw();
    if (c.disable) {
      SetWindowTextW(edit, u"");
      EnableWindow(edit, FALSE);
      Draw();
    }
    RECT strip{-1 - bar, 1, -1, 59};
    EXPECT_EQ(Count(id, strip, GetSysColor(COLOR_BTNTEXT)), 0) << id;
    EXPECT_GE(Count(id, strip, GetSysColor(COLOR_GRAYTEXT)), 6) << id;
    DestroyWindow(edit);
    ++id;
  }
}

// Tabs in a multi-line edit move the text on to the tab stops EM_SETTABSTOPS sets (dialog units), and
// are not drawn as a glyph of their own.
TEST_F(DrawnControlsTest, EditTabsReachTheTabStops) {
  HWND edit = CreateWindowExW(0, u"Edit", u"", WS_CHILD | WS_VISIBLE | ES_MULTILINE | ES_READONLY, 10, 150, 280,
                              20, dlg_, (HMENU)202, nullptr, nullptr);
  ASSERT_NE(edit, nullptr);
  SendMessageW(edit, WM_SETFONT, SendMessageW(dlg_, WM_GETFONT, 0, 0), FALSE);
  SetWindowTextW(edit, u"A\tB");
  auto inkColumns = [&]() {  // the columns holding dark pixels, left to right
    std::vector<int> cols;
    for (int x = 0; x < 280; ++x)
      for (int y = 0; y < 20; ++y) {
        COLORREF c = At(202, x, y);
        if (GetRValue(c) + GetGValue(c) + GetBValue(c) < 240) {
          cols.push_back(x);
          break;
        }
      }
    return cols;
  };
  int stop = 60;
  EXPECT_TRUE(SendMessageW(edit, EM_SETTABSTOPS, 1, (LPARAM)&stop));
  Draw();
  std::vector<int> near = inkColumns();
  stop = 120;
  SendMessageW(edit, EM_SETTABSTOPS, 1, (LPARAM)&stop);
  Draw();
  std::vector<int> far = inkColumns();
  ASSERT_FALSE(near.empty());
  ASSERT_FALSE(far.empty());
  EXPECT_EQ(near.front(), far.front());    // "A" stays
  EXPECT_GT(far.back() - near.back(), 40);  // "B" moved with the stop (60 units: about 90 pixels)
  // Between "A" and "B" nothing is drawn: "A" ends well before the stop.
  int gap = 0;
  for (size_t i = 1; i < far.size(); ++i) gap = std::max(gap, far[i] - far[i - 1]);
  EXPECT_GT(gap, 100);
}

// The text after a tab starts exactly at the stop, whatever the width of the text before it: the
// colons of a label column line up to the pixel, as a version box lists its lines.
TEST_F(DrawnControlsTest, TextAfterATabStartsExactlyAtTheStop) {
  const char16_t* const lines[] = {u"Core\t: 2", u"Sub-module\t: 1", u"Model data\t: 6"};
  std::vector<int> colons;
  for (int i = 0; i < 3; ++i) {
    const int id = 210 + i;
    HWND edit = CreateWindowExW(0, u"Edit", (LPCWSTR)lines[i], WS_CHILD | WS_VISIBLE | ES_MULTILINE | ES_READONLY, 10,
                                150 + 22 * i, 280, 20, dlg_, (HMENU)(INT_PTR)id, nullptr, nullptr);
    ASSERT_NE(edit, nullptr);
    SendMessageW(edit, WM_SETFONT, SendMessageW(dlg_, WM_GETFONT, 0, 0), FALSE);
    int stop = 60;
    SendMessageW(edit, EM_SETTABSTOPS, 1, (LPARAM)&stop);
  }
  Draw();
  for (int i = 0; i < 3; ++i) {
    // The colon is the first ink after the widest gap of the line.
    std::vector<int> cols;
    for (int x = 0; x < 280; ++x)
      for (int y = 0; y < 20; ++y) {
        const COLORREF c = At(210 + i, x, y);
        if (GetRValue(c) + GetGValue(c) + GetBValue(c) < 240) {
          cols.push_back(x);
          break;
        }
      }
    ASSERT_GT(cols.size(), 2u) << i;
    size_t widest = 1;
    for (size_t k = 1; k < cols.size(); ++k)
      if (cols[k] - cols[k - 1] > cols[widest] - cols[widest - 1]) widest = k;
    colons.push_back(cols[widest]);
  }
  EXPECT_EQ(colons[0], colons[1]);
  EXPECT_EQ(colons[1], colons[2]);
}

// A window that does not clip its children paints over them; invalidating it invalidates the
// children under it too, so they paint again after it, as on Windows.
TEST_F(DrawnControlsTest, InvalidatingAWindowRepaintsTheChildrenItCovers) {
  auto make = [&](HWND parent, DWORD type, int id, int x, int y, int cx, int cy) {
    return CreateWindowExW(0, u"Static", u"", WS_CHILD | WS_VISIBLE | type, x, y, cx, cy, parent, (HMENU)(INT_PTR)id,
                           nullptr, nullptr);
  };
  HWND holder = make(dlg_, SS_WHITERECT, 921, 10, 200, 60, 40);
  make(holder, SS_BLACKRECT, 922, 10, 10, 20, 20);
  Draw();
  EXPECT_EQ(At(921, 15, 15), GetSysColor(COLOR_WINDOWFRAME));
  InvalidateRect(holder, nullptr, TRUE);
  zplat::PumpMessages();
  EXPECT_EQ(At(921, 15, 15), GetSysColor(COLOR_WINDOWFRAME)) << "the child was painted over";
  EXPECT_EQ(At(921, 45, 5), GetSysColor(COLOR_BTNHIGHLIGHT));
}

// The scroll bar control draws the same parts: arrows at both ends and the thumb by the position.
TEST_F(DrawnControlsTest, ScrollBarControlsDrawArrowsAndAThumbByTheirInfo) {
  HWND sb = Item(kScroll);
  SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 99, 50, 0, 0};
  SetScrollInfo(sb, SB_CTL, &si, TRUE);
  Draw();
  RECT w;
  GetWindowRect(sb, &w);
  const int width = w.right - w.left, height = w.bottom - w.top, button = std::min(width, height / 2);
  EXPECT_GE(Count(kScroll, RECT{0, 0, width, button}, GetSysColor(COLOR_BTNTEXT)), 3);
  EXPECT_GE(Count(kScroll, RECT{0, height - button, width, height}, GetSysColor(COLOR_BTNTEXT)), 3);
  // Half the range in a page: the thumb fills the top half of the track.
  const int track = height - 2 * button;
  EXPECT_EQ(At(kScroll, 0, button), GetSysColor(COLOR_3DHILIGHT));
  EXPECT_EQ(At(kScroll, width / 2, button + track * 3 / 4), GetSysColor(COLOR_SCROLLBAR));
  si.fMask = SIF_POS;
  si.nPos = 50;
  SetScrollInfo(sb, SB_CTL, &si, TRUE);
  Draw();
  EXPECT_EQ(At(kScroll, width / 2, button + track / 4), GetSysColor(COLOR_SCROLLBAR));
  EXPECT_EQ(At(kScroll, width / 2, button + track * 3 / 4), GetSysColor(COLOR_BTNFACE));
}

// Static rectangles fill, frames draw only their lines: an etched frame laid over another control
// (as a dialog frames a tab control) leaves it to show through.
TEST_F(DrawnControlsTest, StaticFramesDrawOnlyTheirLines) {
  auto make = [&](DWORD type, int id, int x, int y, int cx, int cy, DWORD extra = 0) {
    return CreateWindowExW(0, u"Static", u"", WS_CHILD | WS_VISIBLE | type | extra, x, y, cx, cy, dlg_,
                           (HMENU)(INT_PTR)id, nullptr, nullptr);
  };
  make(SS_BLACKRECT, 901, 10, 200, 30, 30);
  make(SS_ETCHEDFRAME, 902, 5, 195, 60, 40);
  make(SS_WHITERECT, 903, 80, 200, 20, 20);
  Draw();
  EXPECT_EQ(At(901, 15, 15), GetSysColor(COLOR_WINDOWFRAME));
  EXPECT_EQ(At(903, 10, 10), GetSysColor(COLOR_BTNHIGHLIGHT));
  EXPECT_EQ(At(902, 0, 0), GetSysColor(COLOR_BTNSHADOW));
  EXPECT_EQ(At(902, 1, 1), GetSysColor(COLOR_BTNHIGHLIGHT));
  EXPECT_EQ(At(902, -1, -1), GetSysColor(COLOR_BTNHIGHLIGHT));
  EXPECT_EQ(At(902, -2, 10), GetSysColor(COLOR_BTNSHADOW));
  EXPECT_EQ(At(901, 20, 20), GetSysColor(COLOR_WINDOWFRAME)) << "the frame's inside left alone";
}

// Windows paint parents before children and, of siblings, the one on top first; a window with
// WS_CLIPSIBLINGS leaves alone the siblings above it.
TEST_F(DrawnControlsTest, ParentsPaintFirstAndWindowsClippingSiblingsStayBehind) {
  auto make = [&](HWND parent, DWORD type, int id, int x, int y, int cx, int cy, DWORD extra = 0) {
    return CreateWindowExW(0, u"Static", u"", WS_CHILD | WS_VISIBLE | type | extra, x, y, cx, cy, parent,
                           (HMENU)(INT_PTR)id, nullptr, nullptr);
  };
  // A child made before the window that holds it (a page moved into its frame).
  HWND inner = make(dlg_, SS_BLACKRECT, 911, 0, 0, 10, 10);
  HWND holder = make(dlg_, SS_GRAYRECT, 912, 10, 200, 40, 40);
  SetParent(inner, holder);
  SetWindowPos(inner, nullptr, 10, 10, 10, 10, SWP_NOZORDER);
  // Two overlapping siblings: the lower one clips its siblings.
  make(dlg_, SS_BLACKRECT, 913, 80, 200, 30, 30);
  make(dlg_, SS_WHITERECT, 914, 95, 215, 30, 30, WS_CLIPSIBLINGS);
  InvalidateRect(dlg_, nullptr, TRUE);
  EnumChildWindows(dlg_, [](HWND c, LPARAM) { return InvalidateRect(c, nullptr, TRUE); }, 0);
  zplat::PumpMessages();
  surface_ = zplat::WindowSurface(dlg_);
  ASSERT_NE(surface_, nullptr);
  EXPECT_EQ(At(912, 15, 15), GetSysColor(COLOR_WINDOWFRAME)) << "the child drawn after its parent";
  EXPECT_EQ(At(912, 2, 2), GetSysColor(COLOR_BTNSHADOW));
  EXPECT_EQ(At(913, 20, 20), GetSysColor(COLOR_WINDOWFRAME)) << "the sibling above keeps its place";
  EXPECT_EQ(At(914, 20, 20), GetSysColor(COLOR_BTNHIGHLIGHT));
  EXPECT_EQ(At(913, 5, 5), GetSysColor(COLOR_WINDOWFRAME));
}

TEST_F(ControlsTest, ScrollBarsClampAndReportToTheirOwner) {
  HWND sb = Item(kScroll);
  SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 99, 10, 200, 0};
  EXPECT_EQ(SetScrollInfo(sb, SB_CTL, &si, TRUE), 90);  // the last page starts at 90
  SCROLLINFO out{sizeof out, SIF_ALL};
  ASSERT_TRUE(GetScrollInfo(sb, SB_CTL, &out));
  EXPECT_EQ(out.nPos, 90);
  EXPECT_EQ(out.nPage, 10u);
  EXPECT_EQ(SendMessageW(sb, SBM_GETPOS, 0, 0), 90);
  EXPECT_EQ(SetScrollPos(sb, SB_CTL, -5, FALSE), 90);
  EXPECT_EQ(GetScrollPos(sb, SB_CTL), 0);
  zplat::Scroll(sb, SB_CTL, SB_LINEDOWN);
  auto it = std::find_if(Log().begin(), Log().end(), [](const Seen& s) { return s.msg == WM_VSCROLL; });
  ASSERT_NE(it, Log().end());
  EXPECT_EQ(LOWORD(it->wp), (WORD)SB_LINEDOWN);
  EXPECT_EQ((HWND)it->lp, sb);
  // A window without scroll bars has no scroll information.
  SCROLLINFO none{sizeof none, SIF_ALL};
  EXPECT_FALSE(GetScrollInfo(Item(kEdit), SB_VERT, &none));
}

TEST_F(ControlsTest, DisabledAndHiddenControlsAreSkippedByTab) {
  SetFocus(Item(kEdit));
  EnableWindow(Item(kCheck), FALSE);
  ShowWindow(Item(kRadio1), SW_HIDE);
  EXPECT_FALSE(IsWindowVisible(Item(kRadio1)));
  SendMessageW(dlg_, WM_NEXTDLGCTL, 0, FALSE);
  EXPECT_EQ(GetDlgCtrlID(GetFocus()), kCombo);
  SendMessageW(dlg_, WM_NEXTDLGCTL, 1, FALSE);
  EXPECT_EQ(GetDlgCtrlID(GetFocus()), kEdit);
}

TEST_F(ControlsTest, StandardControlsDrawTheirTextIntoTheDialogsPixels) {
  zplat::PumpMessages();
  HDC surface = zplat::WindowSurface(dlg_);
  ASSERT_NE(surface, nullptr);
  // Count the pixels of the label that are not the dialog's face colour.
  RECT r, d;
  GetWindowRect(Item(kLabel), &r);
  GetWindowRect(dlg_, &d);
  int ink = 0;
  for (LONG y = r.top; y < r.bottom; ++y)
    for (LONG x = r.left; x < r.right; ++x)
      if (ZPlatGdiReadPixel(surface, x - d.left, y - d.top) != GetSysColor(COLOR_3DFACE)) ++ink;
  EXPECT_GT(ink, 10);
  // The same area of a hidden label stays plain after a repaint.
  ShowWindow(Item(kLabel), SW_HIDE);
  zplat::PumpMessages();
  ink = 0;
  for (LONG y = r.top; y < r.bottom; ++y)
    for (LONG x = r.left; x < r.right; ++x)
      if (ZPlatGdiReadPixel(surface, x - d.left, y - d.top) != GetSysColor(COLOR_3DFACE)) ++ink;
  EXPECT_EQ(ink, 0);
}

TEST_F(ControlsTest, ContextMenuAndHelpRequestsReachTheDialog) {
  zplat::RightClick(Item(kCheck));
  auto menu = std::find_if(Log().begin(), Log().end(),
                           [&](const Seen& s) { return s.hwnd == dlg_ && s.msg == WM_CONTEXTMENU; });
  ASSERT_NE(menu, Log().end());
  EXPECT_EQ((HWND)menu->wp, Item(kCheck));
  RECT r;
  GetWindowRect(Item(kCheck), &r);
  EXPECT_EQ((SHORT)LOWORD(menu->lp), (r.left + r.right) / 2);

  g_help.clear();
  zplat::RequestHelp(Item(kList));
  SetFocus(Item(kEdit));
  zplat::PressKey(VK_F1);
  std::vector<HELPINFO> help = g_help;
  ASSERT_EQ(help.size(), 2u);
  EXPECT_EQ(help[0].cbSize, 40u);
  EXPECT_EQ(help[0].iContextType, HELPINFO_WINDOW);
  EXPECT_EQ(help[0].iCtrlId, kList);
  EXPECT_EQ(help[0].hItemHandle, Item(kList));
  EXPECT_EQ(help[1].iCtrlId, kEdit);
}

TEST_F(ControlsTest, OwnerDrawnListBoxesAndSimpleCombos) {
  Template t(false, DS_SETFONT | WS_POPUP | WS_VISIBLE, 200, 100, u"");
  t.Item(0x83, u"", u"", 1, LBS_OWNERDRAWFIXED | LBS_NOTIFY | WS_TABSTOP, 5, 5, 80, 60)
      .Item(0x85, u"", u"", 2, CBS_SIMPLE | WS_TABSTOP, 100, 5, 80, 60);
  HWND dlg = CreateDialogIndirectParamW(nullptr, t.Get(), nullptr, Recorder, 0);
  ASSERT_NE(dlg, nullptr);
  HWND list = GetDlgItem(dlg, 1);
  EXPECT_EQ(SendMessageW(list, LB_GETITEMHEIGHT, 0, 0), 18);  // from WM_MEASUREITEM
  SendMessageW(list, LB_ADDSTRING, 0, 0x51);
  SendMessageW(list, LB_ADDSTRING, 0, 0x52);
  EXPECT_EQ(SendMessageW(list, LB_GETITEMDATA, 1, 0), 0x52);
  g_draws.clear();
  zplat::PumpMessages();
  std::vector<UINT> listItems;
  for (auto& d : g_draws)
    if (d.CtlID == 1) listItems.push_back(d.itemID);
  EXPECT_EQ(listItems, (std::vector<UINT>{0, 1}));
  Log().clear();
  SendMessageW(list, LB_DELETESTRING, 0, 0);
  auto del = std::find_if(Log().begin(), Log().end(), [](const Seen& s) { return s.msg == WM_DELETEITEM; });
  EXPECT_NE(del, Log().end());

  // A simple combo box has its list always shown and no drop-down notifications.
  HWND combo = GetDlgItem(dlg, 2);
  SendMessageW(combo, CB_ADDSTRING, 0, (LPARAM)u"One");
  SendMessageW(combo, CB_ADDSTRING, 0, (LPARAM)u"Two");
  COMBOBOXINFO info{sizeof info};
  GetComboBoxInfo(combo, &info);
  EXPECT_TRUE(IsWindowVisible(info.hwndList));
  EXPECT_EQ(GetParent(info.hwndList), combo);
  Log().clear();
  zplat::ChooseComboItem(combo, 1);
  std::vector<int> codes = CommandsOf(2);
  EXPECT_EQ(std::count(codes.begin(), codes.end(), (int)CBN_SELCHANGE), 1);
  EXPECT_EQ(std::count(codes.begin(), codes.end(), (int)CBN_DROPDOWN), 0);
  EXPECT_EQ(Text(combo), u"Two");
}

}  // namespace

// A push button asks its parent to draw its face (NM_CUSTOMDRAW at the prepaint stage, over the
// button's background and frame); the parent's CDRF_SKIPDEFAULT keeps the button from drawing its text.
namespace {
LRESULT g_customAnswer = CDRF_DODEFAULT;
std::vector<NMCUSTOMDRAW> g_customDraws;
bool g_customFontSelected = false;

INT_PTR CALLBACK CustomDrawParent(HWND h, UINT m, WPARAM, LPARAM lp) {
  if (m == WM_NOTIFY && ((NMHDR*)lp)->code == (UINT)NM_CUSTOMDRAW) {
    NMCUSTOMDRAW* cd = (NMCUSTOMDRAW*)lp;
    g_customDraws.push_back(*cd);
    // The button's own font is selected into the DC the parent draws into.
    g_customFontSelected =
        GetCurrentObject(cd->hdc, OBJ_FONT) == (HGDIOBJ)SendMessageW(cd->hdr.hwndFrom, WM_GETFONT, 0, 0);
    SetWindowLongPtrW(h, DWLP_MSGRESULT, g_customAnswer);
    return TRUE;
  }
  return m == WM_INITDIALOG;
}
}  // namespace

TEST_F(UserTest, PushButtonsOfferTheirFaceToTheParentsCustomDraw) {
  enum { kPush = 200, kCheckBox = 201 };
  Template t(false, DS_SETFONT | WS_POPUP | WS_CAPTION | WS_VISIBLE, 200, 80, u"Custom");
  t.Item(0x80, u"", u"Push me", kPush, BS_PUSHBUTTON | WS_TABSTOP, 5, 5, 80, 14)
      .Item(0x80, u"", u"Box", kCheckBox, BS_AUTOCHECKBOX | WS_TABSTOP, 5, 30, 60, 10);
  struct Case {
    LRESULT answer;
    bool textDrawn;
  } cases[] = {{CDRF_DODEFAULT, true}, {CDRF_SKIPDEFAULT, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    g_customAnswer = c.answer;
    g_customDraws.clear();
    HWND dlg = CreateDialogIndirectParamW(nullptr, t.Get(), nullptr, CustomDrawParent, 0);
    ASSERT_NE(dlg, nullptr);
    EnableWindow(GetDlgItem(dlg, kPush), FALSE);
    zplat::PumpMessages();
    std::vector<NMCUSTOMDRAW> draws = g_customDraws;
    ASSERT_EQ(draws.size(), 1u);  // the check box sends none
    EXPECT_EQ(draws[0].hdr.hwndFrom, GetDlgItem(dlg, kPush));
    EXPECT_EQ(draws[0].hdr.idFrom, (UINT_PTR)kPush);
    EXPECT_EQ(draws[0].dwDrawStage, (DWORD)CDDS_PREPAINT);
    EXPECT_NE(draws[0].hdc, nullptr);
    EXPECT_EQ(draws[0].rc.right, 120);  // 80 dialog units
    EXPECT_TRUE(draws[0].uItemState & CDIS_DISABLED);
    EXPECT_TRUE(g_customFontSelected);
    // The button's inside (within its frame) holds ink only when the button drew its text.
    HDC surface = zplat::WindowSurface(dlg);
    RECT r, d;
    GetWindowRect(GetDlgItem(dlg, kPush), &r);
    GetWindowRect(dlg, &d);
    COLORREF face = ZPlatGdiReadPixel(surface, r.left + 2 - d.left, r.top + 2 - d.top);
    int ink = 0;
    for (LONG y = r.top + 2; y < r.bottom - 2; ++y)
      for (LONG x = r.left + 2; x < r.right - 2; ++x)
        if (ZPlatGdiReadPixel(surface, x - d.left, y - d.top) != face) ++ink;
    EXPECT_EQ(ink > 0, c.textDrawn);
    DestroyWindow(dlg);
  }
}

// An icon static takes its icon's size (not the template's) and shows the icon.
TEST_F(UserTest, IconStaticsDrawTheirIcon) {
  enum { kIconStatic = 300 };
  Template t(false, DS_SETFONT | WS_POPUP | WS_CAPTION | WS_VISIBLE, 100, 60, u"Icon");
  t.Item(0x82, u"", u"", kIconStatic, SS_ICON, 10, 10, 20, 20);
  HWND dlg = CreateDialogIndirectParamW(nullptr, t.Get(), nullptr, Recorder, 0);
  ASSERT_NE(dlg, nullptr);
  HDC screen = GetDC(nullptr);
  HBITMAP color = CreateCompatibleBitmap(screen, 8, 8), mask = CreateBitmap(8, 8, 1, 1, nullptr);
  HDC dc = CreateCompatibleDC(screen);
  HGDIOBJ old = SelectObject(dc, color);
  RECT all{0, 0, 8, 8};
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  FillRect(dc, &all, red);
  SelectObject(dc, mask);
  FillRect(dc, &all, (HBRUSH)GetStockObject(BLACK_BRUSH));  // every pixel opaque
  SelectObject(dc, old);
  ICONINFO info{TRUE, 0, 0, mask, color};
  HICON icon = CreateIconIndirect(&info);
  ASSERT_NE(icon, nullptr);
  SendDlgItemMessageW(dlg, kIconStatic, STM_SETICON, (WPARAM)icon, 0);
  zplat::PumpMessages();
  HDC surface = zplat::WindowSurface(dlg);
  RECT r, d;
  GetWindowRect(GetDlgItem(dlg, kIconStatic), &r);
  GetWindowRect(dlg, &d);
  int redPixels = 0;
  for (LONG y = r.top; y < r.bottom; ++y)
    for (LONG x = r.left; x < r.right; ++x)
      if (ZPlatGdiReadPixel(surface, x - d.left, y - d.top) == RGB(255, 0, 0)) ++redPixels;
  EXPECT_EQ(r.right - r.left, 8);
  EXPECT_EQ(r.bottom - r.top, 8);
  EXPECT_EQ(redPixels, 64);
  EXPECT_EQ(ZPlatGdiReadPixel(surface, r.left - d.left, r.top - d.top), RGB(255, 0, 0));
  DestroyWindow(dlg);
  DestroyIcon(icon);
  DeleteObject(red);
  DeleteObject(color);
  DeleteObject(mask);
  DeleteDC(dc);
  ReleaseDC(nullptr, screen);
}
