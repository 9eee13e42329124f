// Common controls on a test dialog that records the notifications it gets: up-down, trackbar,
// progress bar, tooltips, list view, tab control, image lists and animation.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>
#include <zplat/gdi_test.h>
#include <zplat/gdi_window.h>
#include <zplat/user.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

struct Note {
  UINT code;
  int item;
  UINT newState, oldState;
  DWORD stage;
};
std::vector<Note> gNotes;
std::vector<std::pair<UINT, WPARAM>> gOther;  // WM_COMMAND and scroll messages
LRESULT gAnswer = 0;                           // what the dialog answers to notifications
UINT gAnswerCode = 0;                          // ... of this code only
std::vector<DRAWITEMSTRUCT> gDrawItems;        // WM_DRAWITEM of owner-drawn controls
UINT gItemHeight = 0;                          // answered to WM_MEASUREITEM when nonzero

INT_PTR CALLBACK HostProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_INITDIALOG: return TRUE;
    case WM_DRAWITEM: gDrawItems.push_back(*(DRAWITEMSTRUCT*)lp); return TRUE;
    case WM_MEASUREITEM:
      if (!gItemHeight || ((MEASUREITEMSTRUCT*)lp)->CtlType != ODT_LISTVIEW) return FALSE;
      ((MEASUREITEMSTRUCT*)lp)->itemHeight = gItemHeight;
      return TRUE;
    case WM_NOTIFY: {
      NMHDR* nm = (NMHDR*)lp;
      Note n{nm->code, -1, 0, 0, 0};
      if (nm->code == LVN_ITEMCHANGING || nm->code == LVN_ITEMCHANGED || nm->code == LVN_DELETEITEM ||
          nm->code == LVN_COLUMNCLICK) {
        NMLISTVIEW* lv = (NMLISTVIEW*)lp;
        n.item = nm->code == LVN_COLUMNCLICK ? lv->iSubItem : lv->iItem;
        n.newState = lv->uNewState;
        n.oldState = lv->uOldState;
      }
      if (nm->code == NM_CUSTOMDRAW) {
        NMLVCUSTOMDRAW* cd = (NMLVCUSTOMDRAW*)lp;
        n.stage = cd->nmcd.dwDrawStage;
        n.item = (int)cd->nmcd.dwItemSpec;
        SetWindowLongPtrW(h, DWLP_MSGRESULT,
                          cd->nmcd.dwDrawStage == CDDS_PREPAINT ? CDRF_NOTIFYITEMDRAW : CDRF_DODEFAULT);
        gNotes.push_back(n);
        return TRUE;
      }
      if (nm->code == UDN_DELTAPOS) {
        NMUPDOWN* ud = (NMUPDOWN*)lp;
        n.item = ud->iPos;
        n.newState = (UINT)ud->iDelta;
      }
      gNotes.push_back(n);
      SetWindowLongPtrW(h, DWLP_MSGRESULT, nm->code == gAnswerCode ? gAnswer : 0);
      return TRUE;
    }
    case WM_COMMAND:
    case WM_HSCROLL:
    case WM_VSCROLL:
      gOther.push_back({msg, wp});
      return TRUE;
  }
  return FALSE;
}

class ControlsTest : public ::testing::Test {
 protected:
  HWND host = nullptr;
  void SetUp() override {
    zplat::ResetUser();
    InitCommonControls();
    gNotes.clear();
    gOther.clear();
    gDrawItems.clear();
    gAnswer = 0;
    gAnswerCode = 0;
    struct {
      DLGTEMPLATE t;
      WORD menu, cls, title;
    } tmpl{{WS_POPUP | WS_VISIBLE, 0, 0, 0, 0, 300, 200}, 0, 0, 0};
    host = CreateDialogIndirectParamW(nullptr, &tmpl.t, nullptr, HostProc, 0);
    ASSERT_NE(host, nullptr);
  }
  void TearDown() override { DestroyWindow(host); }
  HWND Make(const char16_t* cls, DWORD style, int id, int w = 100, int h = 20) {
    HWND c = CreateWindowExW(0, (LPCWSTR)cls, u"", WS_CHILD | WS_VISIBLE | style, 10, 10, w, h, host,
                             (HMENU)(UINT_PTR)id, nullptr, nullptr);
    EXPECT_NE(c, nullptr) << "class not registered";
    return c;
  }
  std::vector<UINT> Codes() const {
    std::vector<UINT> v;
    for (const Note& n : gNotes) v.push_back(n.code);
    return v;
  }
};

std::u16string TextOf(HWND h) {
  WCHAR buf[64] = {};
  GetWindowTextW(h, buf, 64);
  return buf;
}

TEST_F(ControlsTest, UpDownRangesBuddyAndDeltaNotification) {
  HWND ud = Make(UPDOWN_CLASSW, UDS_SETBUDDYINT, 10, 16, 20);
  EXPECT_EQ(SendMessageW(ud, UDM_GETRANGE, 0, 0), MAKELONG(0, 100));  // Windows' default: 100 down to 0
  HWND edit = CreateWindowExW(0, u"Edit", u"", WS_CHILD, 0, 0, 50, 20, host, (HMENU)11, nullptr, nullptr);
  EXPECT_EQ(SendMessageW(ud, UDM_SETBUDDY, (WPARAM)edit, 0), 0);
  EXPECT_EQ((HWND)SendMessageW(ud, UDM_GETBUDDY, 0, 0), edit);
  SendMessageW(ud, UDM_SETRANGE32, 0, 50000);
  SendMessageW(ud, UDM_SETPOS32, 0, 1234);
  EXPECT_EQ(TextOf(edit), u"1,234");
  SendMessageW(ud, UDM_SETPOS32, 0, 99999);  // clamped to the range
  EXPECT_EQ(SendMessageW(ud, UDM_GETPOS32, 0, 0), 50000);
  SetWindowTextW(edit, u"12");
  BOOL err = TRUE;
  EXPECT_EQ(SendMessageW(ud, UDM_GETPOS32, 0, (LPARAM)&err), 12);
  EXPECT_FALSE(err);
  SetWindowTextW(edit, u"abc");
  SendMessageW(ud, UDM_GETPOS32, 0, (LPARAM)&err);
  EXPECT_TRUE(err);
  EXPECT_NE(HIWORD(SendMessageW(ud, UDM_GETPOS, 0, 0)), 0);
  SetWindowTextW(edit, u"12");
  // The upper arrow: UDN_DELTAPOS, then the new position in the buddy and WM_VSCROLL.
  SendMessageW(ud, WM_LBUTTONDOWN, 0, MAKELPARAM(8, 2));
  ASSERT_EQ(gNotes.size(), 1u);
  EXPECT_EQ(gNotes[0].code, (UINT)UDN_DELTAPOS);
  EXPECT_EQ(gNotes[0].item, 12);
  EXPECT_EQ((int)gNotes[0].newState, 1);
  EXPECT_EQ(TextOf(edit), u"13");
  auto scroll = std::find_if(gOther.begin(), gOther.end(), [](auto& m) { return m.first == WM_VSCROLL; });
  ASSERT_NE(scroll, gOther.end());  // the edit's own EN_ notifications come first
  EXPECT_EQ(LOWORD(scroll->second), SB_THUMBPOSITION);
  EXPECT_EQ(HIWORD(scroll->second), 13);
  // The parent may refuse the change.
  gAnswerCode = UDN_DELTAPOS;
  gAnswer = TRUE;
  SendMessageW(ud, WM_LBUTTONDOWN, 0, MAKELPARAM(8, 18));
  EXPECT_EQ(SendMessageW(ud, UDM_GETPOS32, 0, 0), 13);
  EXPECT_EQ(SendMessageW(ud, UDM_SETBASE, 16, 0), 10);
  EXPECT_EQ(SendMessageW(ud, UDM_SETBASE, 7, 0), 0);
  EXPECT_EQ(TextOf(edit), u"0xD");
}

// An up-down with UDS_ALIGNRIGHT and UDS_AUTOBUDDY sits against the right edge of the edit before it,
// at the edit's height, the edit narrowed by the up-down's width; it draws an up and a down arrow
// button, and the edit keeps its whole frame.
TEST_F(ControlsTest, UpDownAlignsToItsBuddyAndDrawsTwoArrowButtons) {
  HWND edit = CreateWindowExW(0, u"Edit", u"5", WS_CHILD | WS_VISIBLE | WS_BORDER, 20, 20, 60, 24, host,
                              (HMENU)11, nullptr, nullptr);
  HWND ud = CreateWindowExW(0, UPDOWN_CLASSW, u"",
                            WS_CHILD | WS_VISIBLE | UDS_ALIGNRIGHT | UDS_AUTOBUDDY | UDS_SETBUDDYINT, 150, 100,
                            16, 30, host, (HMENU)12, nullptr, nullptr);
  ASSERT_NE(ud, nullptr);
  auto inHost = [&](HWND w) {
    RECT r;
    GetWindowRect(w, &r);
    MapWindowPoints(nullptr, host, (POINT*)&r, 2);
    return r;
  };
  RECT e = inHost(edit), u = inHost(ud);
  EXPECT_EQ(e.left, 20);
  EXPECT_EQ(e.right, 64);
  EXPECT_EQ(u.left, 64);
  EXPECT_EQ(u.right, 80);
  EXPECT_EQ(u.top, 20);
  EXPECT_EQ(u.bottom, 44);

  RedrawWindow(host, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
  zplat::PumpMessages();
  HDC surface = zplat::WindowSurface(host);
  ASSERT_NE(surface, nullptr);
  RECT hw;
  GetWindowRect(host, &hw);
  POINT o{0, 0};
  ClientToScreen(host, &o);
  auto at = [&](int x, int y) { return ZPlatGdiReadPixel(surface, x + o.x - hw.left, y + o.y - hw.top); };
  auto arrow = [&](int top, int bottom) {
    int n = 0;
    for (int y = top; y < bottom; ++y)
      for (int x = u.left + 2; x < u.right - 2; ++x)
        if (at(x, y) == GetSysColor(COLOR_BTNTEXT)) ++n;
    return n;
  };
  const int mid = (u.top + u.bottom) / 2;
  EXPECT_EQ(at(u.left, u.top), GetSysColor(COLOR_3DHILIGHT));  // raised buttons
  EXPECT_EQ(at(u.left + 3, u.top + 3), GetSysColor(COLOR_BTNFACE));
  EXPECT_GE(arrow(u.top + 2, mid - 1), 3);
  EXPECT_GE(arrow(mid + 1, u.bottom - 2), 3);
  // The edit's right frame line is whole, next to the up-down.
  for (int y = e.top + 1; y < e.bottom - 1; ++y) EXPECT_EQ(at(e.right - 1, y), GetSysColor(COLOR_WINDOWFRAME)) << y;
  // Disabled, the arrows turn grey.
  EnableWindow(ud, FALSE);
  UpdateWindow(ud);
  zplat::PumpMessages();
  EXPECT_EQ(arrow(u.top + 2, u.bottom - 2), 0);
}

TEST_F(ControlsTest, TrackbarMovesByLineAndPageAndReportsScrolls) {
  HWND tb = Make(TRACKBAR_CLASSW, TBS_HORZ, 20, 120, 30);
  SendMessageW(tb, TBM_SETRANGE, TRUE, MAKELPARAM(0, 10));
  SendMessageW(tb, TBM_SETPOS, TRUE, 15);
  EXPECT_EQ(SendMessageW(tb, TBM_GETPOS, 0, 0), 10);
  SendMessageW(tb, TBM_SETPOS, TRUE, 5);
  RECT before, after;
  SendMessageW(tb, TBM_GETTHUMBRECT, 0, (LPARAM)&before);
  SendMessageW(tb, WM_KEYDOWN, VK_RIGHT, 0);
  EXPECT_EQ(SendMessageW(tb, TBM_GETPOS, 0, 0), 6);
  SendMessageW(tb, TBM_GETTHUMBRECT, 0, (LPARAM)&after);
  EXPECT_GT(after.left, before.left);
  ASSERT_GE(gOther.size(), 2u);
  EXPECT_EQ(gOther[0].first, (UINT)WM_HSCROLL);
  EXPECT_EQ(LOWORD(gOther[0].second), TB_LINEDOWN);
  EXPECT_EQ(LOWORD(gOther[1].second), TB_ENDTRACK);
  SendMessageW(tb, TBM_SETPAGESIZE, 0, 3);
  SendMessageW(tb, WM_KEYDOWN, VK_PRIOR, 0);
  EXPECT_EQ(SendMessageW(tb, TBM_GETPOS, 0, 0), 3);
}

TEST_F(ControlsTest, ProgressBarPositionsAndSteps) {
  HWND pb = Make(PROGRESS_CLASSW, 0, 30);
  SendMessageW(pb, PBM_SETRANGE32, 0, 50);
  EXPECT_EQ(SendMessageW(pb, PBM_SETPOS, 20, 0), 0);
  EXPECT_EQ(SendMessageW(pb, PBM_GETPOS, 0, 0), 20);
  EXPECT_EQ(SendMessageW(pb, PBM_SETSTEP, 20, 0), 10);
  SendMessageW(pb, PBM_STEPIT, 0, 0);
  SendMessageW(pb, PBM_STEPIT, 0, 0);  // 60 is past the end: starts over
  EXPECT_EQ(SendMessageW(pb, PBM_GETPOS, 0, 0), 10);
  PBRANGE r;
  EXPECT_EQ(SendMessageW(pb, PBM_GETRANGE, FALSE, (LPARAM)&r), 50);
  EXPECT_EQ(r.iLow, 0);
}

TEST_F(ControlsTest, TooltipsKeepToolsTextsDelaysAndTracking) {
  HWND tip = CreateWindowExW(0, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, 0, 0, 10,
                             10, host, nullptr, nullptr, nullptr);
  ASSERT_NE(tip, nullptr);
  TTTOOLINFOW ti{};
  ti.cbSize = sizeof(ti);
  ti.uFlags = TTF_IDISHWND | TTF_SUBCLASS | TTF_TRACK | TTF_ABSOLUTE;
  ti.hwnd = host;
  ti.uId = (UINT_PTR)host;
  ti.lpszText = (LPWSTR)u"First tip";
  EXPECT_TRUE(SendMessageW(tip, TTM_ADDTOOLW, 0, (LPARAM)&ti));
  EXPECT_FALSE(SendMessageW(tip, TTM_ADDTOOLW, 0, (LPARAM)&ti));  // the same tool twice
  EXPECT_EQ(SendMessageW(tip, TTM_GETTOOLCOUNT, 0, 0), 1);
  ti.lpszText = (LPWSTR)u"Second text";
  SendMessageW(tip, TTM_UPDATETIPTEXTW, 0, (LPARAM)&ti);
  WCHAR buf[80] = {};
  TTTOOLINFOW q{};
  q.cbSize = sizeof(q);
  q.hwnd = host;
  q.uId = (UINT_PTR)host;
  q.lpszText = buf;
  SendMessageW(tip, TTM_GETTEXTW, 80, (LPARAM)&q);
  EXPECT_EQ(std::u16string(buf), u"Second text");
  EXPECT_EQ(SendMessageW(tip, TTM_SETMAXTIPWIDTH, 0, 300), -1);
  EXPECT_EQ(SendMessageW(tip, TTM_GETMAXTIPWIDTH, 0, 0), 300);
  SendMessageW(tip, TTM_SETDELAYTIME, TTDT_AUTOPOP, MAKELPARAM(32000, 0));
  EXPECT_EQ(SendMessageW(tip, TTM_GETDELAYTIME, TTDT_AUTOPOP, 0), 32000);
  SendMessageW(tip, TTM_TRACKPOSITION, 0, MAKELPARAM(40, 50));
  SendMessageW(tip, TTM_TRACKACTIVATE, TRUE, (LPARAM)&ti);
  EXPECT_TRUE(IsWindowVisible(tip));
  RECT r;
  GetWindowRect(tip, &r);
  EXPECT_EQ(r.left, 40);
  EXPECT_EQ(r.top, 50);
  SendMessageW(tip, TTM_TRACKACTIVATE, FALSE, (LPARAM)&ti);
  EXPECT_FALSE(IsWindowVisible(tip));
  SendMessageW(tip, TTM_DELTOOLW, 0, (LPARAM)&ti);
  EXPECT_EQ(SendMessageW(tip, TTM_GETTOOLCOUNT, 0, 0), 0);
}

int CALLBACK ByParamDescending(LPARAM a, LPARAM b, LPARAM) {
  return (int)(b - a);
}

TEST_F(ControlsTest, ListViewItemsStatesNotificationsSortingAndCustomDraw) {
  HWND lv = Make(WC_LISTVIEWW, LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS, 40, 200, 120);
  HWND header = (HWND)SendMessageW(lv, LVM_GETHEADER, 0, 0);
  ASSERT_NE(header, nullptr);
  LVCOLUMNW col{};
  col.mask = LVCF_TEXT | LVCF_WIDTH;
  col.cx = 80;
  col.pszText = (LPWSTR)u"Name";
  EXPECT_EQ(SendMessageW(lv, LVM_INSERTCOLUMNW, 0, (LPARAM)&col), 0);
  col.pszText = (LPWSTR)u"Value";
  EXPECT_EQ(SendMessageW(lv, LVM_INSERTCOLUMNW, 1, (LPARAM)&col), 1);
  EXPECT_EQ(SendMessageW(header, HDM_GETITEMCOUNT, 0, 0), 2);
  const char16_t* names[] = {u"alpha", u"beta", u"gamma"};
  for (int i = 0; i < 3; i++) {
    LVITEMW it{};
    it.mask = LVIF_TEXT | LVIF_PARAM;
    it.iItem = i;
    it.pszText = (LPWSTR)names[i];
    it.lParam = 10 * (i + 1);
    EXPECT_EQ(SendMessageW(lv, LVM_INSERTITEMW, 0, (LPARAM)&it), i);
    it.iSubItem = 1;
    it.pszText = (LPWSTR)u"v";
    SendMessageW(lv, LVM_SETITEMTEXTW, (WPARAM)i, (LPARAM)&it);
  }
  EXPECT_EQ(SendMessageW(lv, LVM_GETITEMCOUNT, 0, 0), 3);
  WCHAR buf[16];
  LVITEMW get{};
  get.iSubItem = 0;
  get.pszText = buf;
  get.cchTextMax = 4;
  EXPECT_EQ(SendMessageW(lv, LVM_GETITEMTEXTW, 2, (LPARAM)&get), 3);  // cut to the buffer
  EXPECT_EQ(std::u16string(buf), u"gam");
  // Selecting: LVN_ITEMCHANGING, then LVN_ITEMCHANGED; in a single-selection list the old selection goes.
  gNotes.clear();
  LVITEMW st{};
  st.state = st.stateMask = LVIS_SELECTED;
  SendMessageW(lv, LVM_SETITEMSTATE, 1, (LPARAM)&st);
  EXPECT_EQ(Codes(), (std::vector<UINT>{LVN_ITEMCHANGING, LVN_ITEMCHANGED}));
  EXPECT_EQ(gNotes[1].item, 1);
  EXPECT_EQ(gNotes[1].newState, (UINT)LVIS_SELECTED);
  gNotes.clear();
  SendMessageW(lv, LVM_SETITEMSTATE, 2, (LPARAM)&st);
  ASSERT_EQ(gNotes.size(), 4u);
  EXPECT_EQ(gNotes[1].item, 1);  // item 1 deselected first
  EXPECT_EQ(gNotes[1].oldState, (UINT)LVIS_SELECTED);
  EXPECT_EQ(gNotes[3].item, 2);
  EXPECT_EQ(SendMessageW(lv, LVM_GETNEXTITEM, (WPARAM)-1, LVNI_SELECTED), 2);
  EXPECT_EQ(SendMessageW(lv, LVM_GETSELECTEDCOUNT, 0, 0), 1);
  // The parent can refuse a change.
  gAnswerCode = LVN_ITEMCHANGING;
  gAnswer = TRUE;
  SendMessageW(lv, LVM_SETITEMSTATE, 0, (LPARAM)&st);
  EXPECT_EQ(SendMessageW(lv, LVM_GETITEMSTATE, 0, LVIS_SELECTED), 0);
  gAnswerCode = 0;
  // Sorting by the items' lParam.
  SendMessageW(lv, LVM_SORTITEMS, 0, (LPARAM)ByParamDescending);
  LVITEMW p{};
  p.mask = LVIF_PARAM | LVIF_STATE;
  p.stateMask = LVIS_SELECTED;
  p.iItem = 0;
  SendMessageW(lv, LVM_GETITEMW, 0, (LPARAM)&p);
  EXPECT_EQ(p.lParam, 30);
  EXPECT_EQ(p.state, (UINT)LVIS_SELECTED);  // the state moves with the item
  // Painting asks the parent for custom draw, item by item.
  gNotes.clear();
  InvalidateRect(lv, nullptr, TRUE);
  UpdateWindow(lv);
  std::vector<DWORD> stages;
  for (const Note& n : gNotes)
    if (n.code == (UINT)NM_CUSTOMDRAW) stages.push_back(n.stage);
  EXPECT_EQ(stages,
            (std::vector<DWORD>{CDDS_PREPAINT, CDDS_ITEMPREPAINT, CDDS_ITEMPREPAINT, CDDS_ITEMPREPAINT}));
  // A click on a column header reports the column.
  gNotes.clear();
  SendMessageW(header, WM_LBUTTONDOWN, 0, MAKELPARAM(100, 5));
  ASSERT_EQ(Codes(), (std::vector<UINT>{LVN_COLUMNCLICK}));
  EXPECT_EQ(gNotes[0].item, 1);
  gNotes.clear();
  SendMessageW(lv, LVM_DELETEITEM, 0, 0);
  ASSERT_EQ(Codes(), (std::vector<UINT>{LVN_DELETEITEM}));
  EXPECT_EQ(SendMessageW(lv, LVM_GETITEMCOUNT, 0, 0), 2);
  gNotes.clear();
  SendMessageW(lv, LVM_DELETEALLITEMS, 0, 0);
  EXPECT_EQ(Codes(), (std::vector<UINT>{LVN_DELETEALLITEMS, LVN_DELETEITEM, LVN_DELETEITEM}));
}

TEST_F(ControlsTest, OwnerDrawnListViewLeavesEachRowToItsParent) {
  HWND lv = Make(WC_LISTVIEWW, LVS_REPORT | LVS_OWNERDRAWFIXED, 31, 200, 100);
  LVCOLUMNW col = {LVCF_TEXT | LVCF_WIDTH, 0, 80, (LPWSTR)u"A"};
  SendMessageW(lv, LVM_INSERTCOLUMNW, 0, (LPARAM)&col);
  for (int i = 0; i < 2; i++) {
    LVITEMW it = {LVIF_TEXT | LVIF_PARAM, i, 0, 0, 0, (LPWSTR)u"row"};
    it.lParam = 40 + i;
    SendMessageW(lv, LVM_INSERTITEMW, 0, (LPARAM)&it);
  }
  LVITEMW sel = {};
  sel.stateMask = sel.state = LVIS_SELECTED | LVIS_FOCUSED;
  SendMessageW(lv, LVM_SETITEMSTATE, 1, (LPARAM)&sel);
  gDrawItems.clear();
  InvalidateRect(lv, nullptr, TRUE);
  UpdateWindow(lv);
  ASSERT_EQ(gDrawItems.size(), 2u);
  for (UINT i = 0; i < 2; i++) {
    const DRAWITEMSTRUCT& d = gDrawItems[i];
    EXPECT_EQ(d.CtlType, UINT(ODT_LISTVIEW));
    EXPECT_EQ(d.CtlID, 31u);
    EXPECT_EQ(d.itemID, i);
    EXPECT_EQ(d.itemAction, UINT(ODA_DRAWENTIRE));
    EXPECT_EQ(d.itemData, ULONG_PTR(40 + i));
    EXPECT_EQ(d.hwndItem, lv);
    RECT r = {LVIR_BOUNDS};
    SendMessageW(lv, LVM_GETITEMRECT, i, (LPARAM)&r);
    EXPECT_EQ(d.rcItem.top, r.top);
    EXPECT_EQ(d.rcItem.bottom, r.bottom);
  }
  EXPECT_EQ(gDrawItems[0].itemState, 0u);
  EXPECT_EQ(gDrawItems[1].itemState, UINT(ODS_SELECTED | ODS_FOCUS));
  // A disabled view says so to its parent.
  EnableWindow(lv, FALSE);
  gDrawItems.clear();
  InvalidateRect(lv, nullptr, TRUE);
  UpdateWindow(lv);
  ASSERT_FALSE(gDrawItems.empty());
  EXPECT_TRUE(gDrawItems[0].itemState & ODS_DISABLED);
  // The width of a text in the view's font.
  LRESULT narrow = SendMessageW(lv, LVM_GETSTRINGWIDTHW, 0, (LPARAM)u"i");
  LRESULT wide = SendMessageW(lv, LVM_GETSTRINGWIDTHW, 0, (LPARAM)u"Orientation");
  EXPECT_GT(narrow, 0);
  EXPECT_GT(wide, narrow);
  EXPECT_EQ(SendMessageW(lv, LVM_GETSTRINGWIDTHW, 0, 0), 0);
}

// An owner-drawn view takes its row height from its parent's WM_MEASUREITEM answer: the rows are
// drawn, hit and measured at that height.
TEST_F(ControlsTest, OwnerDrawnListViewRowsHaveTheParentsHeight) {
  gItemHeight = 16;
  HWND lv = Make(WC_LISTVIEWW, LVS_REPORT | LVS_OWNERDRAWFIXED | LVS_SINGLESEL, 32, 200, 120);
  gItemHeight = 0;
  LVCOLUMNW col = {LVCF_TEXT | LVCF_WIDTH, 0, 80, (LPWSTR)u"A"};
  SendMessageW(lv, LVM_INSERTCOLUMNW, 0, (LPARAM)&col);
  for (int i = 0; i < 3; i++) {
    LVITEMW it = {LVIF_TEXT, i, 0, 0, 0, (LPWSTR)u"row"};
    SendMessageW(lv, LVM_INSERTITEMW, i, (LPARAM)&it);
  }
  gDrawItems.clear();
  InvalidateRect(lv, nullptr, TRUE);
  UpdateWindow(lv);
  ASSERT_EQ(gDrawItems.size(), 3u);
  EXPECT_EQ(gDrawItems[2].rcItem.top - gDrawItems[1].rcItem.top, 16);
  EXPECT_EQ(gDrawItems[2].rcItem.bottom - gDrawItems[2].rcItem.top, 16);
  RECT r = {LVIR_BOUNDS};
  SendMessageW(lv, LVM_GETITEMRECT, 2, (LPARAM)&r);
  EXPECT_EQ(r.bottom - r.top, 16);
  EXPECT_EQ(r.top, gDrawItems[2].rcItem.top);
  // A click in the third row's band selects the third row.
  SendMessageW(lv, WM_LBUTTONDOWN, 0, MAKELPARAM(10, r.top + 1));
  EXPECT_EQ(SendMessageW(lv, LVM_GETNEXTITEM, (WPARAM)-1, LVNI_SELECTED), 2);
  // A view the parent does not answer keeps the standard height.
  HWND plain = Make(WC_LISTVIEWW, LVS_REPORT | LVS_OWNERDRAWFIXED, 33, 200, 120);
  SendMessageW(plain, LVM_INSERTCOLUMNW, 0, (LPARAM)&col);
  LVITEMW it = {LVIF_TEXT, 0, 0, 0, 0, (LPWSTR)u"row"};
  SendMessageW(plain, LVM_INSERTITEMW, 0, (LPARAM)&it);
  RECT p = {LVIR_BOUNDS};
  SendMessageW(plain, LVM_GETITEMRECT, 0, (LPARAM)&p);
  EXPECT_EQ(p.bottom - p.top, 17);
}

TEST_F(ControlsTest, TabControlSelectsWithNotificationsUnlessRefused) {
  HWND tab = Make(WC_TABCONTROLW, 0, 50, 200, 100);
  TCITEMW it{};
  it.mask = TCIF_TEXT | TCIF_PARAM;
  it.pszText = (LPWSTR)u"One";
  it.lParam = 1;
  EXPECT_EQ(SendMessageW(tab, TCM_INSERTITEMW, 0, (LPARAM)&it), 0);
  it.pszText = (LPWSTR)u"Two";
  it.lParam = 2;
  EXPECT_EQ(SendMessageW(tab, TCM_INSERTITEMW, 1, (LPARAM)&it), 1);
  EXPECT_EQ(SendMessageW(tab, TCM_GETCURSEL, 0, 0), 0);
  RECT r;
  SendMessageW(tab, TCM_GETITEMRECT, 1, (LPARAM)&r);
  gAnswerCode = TCN_SELCHANGING;
  gAnswer = TRUE;
  SendMessageW(tab, WM_LBUTTONDOWN, 0, MAKELPARAM(r.left + 1, r.top + 1));
  EXPECT_EQ(SendMessageW(tab, TCM_GETCURSEL, 0, 0), 0);
  gAnswer = FALSE;
  gNotes.clear();
  SendMessageW(tab, WM_LBUTTONDOWN, 0, MAKELPARAM(r.left + 1, r.top + 1));
  EXPECT_EQ(Codes(), (std::vector<UINT>{TCN_SELCHANGING, TCN_SELCHANGE}));
  EXPECT_EQ(SendMessageW(tab, TCM_GETCURSEL, 0, 0), 1);
  WCHAR buf[8];
  TCITEMW get{};
  get.mask = TCIF_TEXT | TCIF_PARAM;
  get.pszText = buf;
  get.cchTextMax = 8;
  SendMessageW(tab, TCM_GETITEMW, 1, (LPARAM)&get);
  EXPECT_EQ(std::u16string(buf), u"Two");
  EXPECT_EQ(get.lParam, 2);
  EXPECT_EQ(SendMessageW(tab, TCM_SETCURSEL, 5, 0), -1);
}

TEST_F(ControlsTest, TabControlDrawsItsTabsAroundThePageItHolds) {
  HWND tab = Make(WC_TABCONTROLW, 0, 50, 200, 100);
  TCITEMW it{};
  it.mask = TCIF_TEXT;
  it.pszText = (LPWSTR)u"One";
  SendMessageW(tab, TCM_INSERTITEMW, 0, (LPARAM)&it);
  it.pszText = (LPWSTR)u"Two";
  SendMessageW(tab, TCM_INSERTITEMW, 1, (LPARAM)&it);
  // A page already drawn inside the display area.
  RECT area{};
  GetClientRect(tab, &area);
  SendMessageW(tab, TCM_ADJUSTRECT, FALSE, (LPARAM)&area);
  UpdateWindow(host);
  UpdateWindow(tab);
  HDC dc = GetDC(tab);
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  FillRect(dc, &area, red);
  ReleaseDC(tab, dc);
  DeleteObject(red);
  InvalidateRect(tab, nullptr, FALSE);
  UpdateWindow(tab);
  HDC surface = zplat::WindowSurface(host);
  ASSERT_NE(surface, nullptr);
  ZPlatGdiResetSurfaceDC(surface);  // read the whole buffer
  POINT origin{0, 0};
  MapWindowPoints(tab, host, &origin, 1);
  RECT host_client{};
  GetWindowRect(host, &host_client);
  POINT client{0, 0};
  ClientToScreen(host, &client);
  const int dx = origin.x + client.x - host_client.left, dy = origin.y + client.y - host_client.top;
  // Each tab is a raised button face with its text inside: light edges left and top, dark right.
  // The current tab (the first) stands 2 pixels larger on each side and above.
  RECT one{}, two{};
  SendMessageW(tab, TCM_GETITEMRECT, 0, (LPARAM)&one);
  SendMessageW(tab, TCM_GETITEMRECT, 1, (LPARAM)&two);
  const COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT), dark = GetSysColor(COLOR_3DDKSHADOW),
                 face = GetSysColor(COLOR_BTNFACE);
  const int middle = (one.top + one.bottom) / 2;
  EXPECT_EQ(light, GetPixel(surface, dx + one.left - 2, dy + middle));
  EXPECT_EQ(light, GetPixel(surface, dx + (one.left + one.right) / 2, dy + one.top - 2));
  EXPECT_EQ(dark, GetPixel(surface, dx + two.right - 1, dy + middle));
  EXPECT_EQ(light, GetPixel(surface, dx + (two.left + two.right) / 2, dy + two.top + 2));
  EXPECT_EQ(face, GetPixel(surface, dx + (two.left + two.right) / 2, dy + two.top + 1)) << "lower than the current";
  auto darkInside = [&](const RECT& r) {
    for (int x = r.left + 2; x < r.right - 2; ++x)
      for (int y = r.top + 2; y < r.bottom - 2; ++y) {
        const COLORREF c = GetPixel(surface, dx + x, dy + y);
        if (GetRValue(c) < 100 && GetGValue(c) < 100 && GetBValue(c) < 100) return true;
      }
    return false;
  };
  EXPECT_TRUE(darkInside(one)) << "the text of the first tab";
  EXPECT_TRUE(darkInside(two)) << "the text of the second tab";
  // The current tab opens into the display area; the other one stands on its light top edge.
  EXPECT_EQ(face, GetPixel(surface, dx + (one.left + one.right) / 2, dy + one.bottom - 1));
  EXPECT_EQ(light, GetPixel(surface, dx + (two.left + two.right) / 2, dy + two.bottom - 1));
  // The page inside keeps what it drew.
  EXPECT_EQ(RGB(255, 0, 0),
            GetPixel(surface, dx + (area.left + area.right) / 2, dy + (area.top + area.bottom) / 2));
}

// Tabs are as wide as their text in the control's font; a row that does not fit gets the
// two-arrow scroller at its right end, as Windows' single-line tab control does, and the arrows
// and TCM_SETCURSEL bring the hidden tabs into view.
TEST_F(ControlsTest, TabControlMeasuresItsTabsAndScrollsARowThatDoesNotFit) {
  HWND tab = Make(WC_TABCONTROLW, 0, 50, 180, 100);
  HFONT font = CreateFontW(-15, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, u"MS Shell Dlg");
  SendMessageW(tab, WM_SETFONT, (WPARAM)font, TRUE);
  const char16_t* titles[] = {u"My Tab", u"Basic", u"Watermarks/Forms", u"Quality", u"Other"};
  for (int i = 0; i < 5; i++) {
    TCITEMW it{};
    it.mask = TCIF_TEXT;
    it.pszText = (LPWSTR)titles[i];
    SendMessageW(tab, TCM_INSERTITEMW, i, (LPARAM)&it);
  }
  HDC mem = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(mem, font);
  for (int i = 0; i < 5; i++) {
    SIZE text{};
    GetTextExtentPoint32W(mem, (LPCWSTR)titles[i], (int)std::char_traits<char16_t>::length(titles[i]), &text);
    RECT r{};
    ASSERT_TRUE(SendMessageW(tab, TCM_GETITEMRECT, i, (LPARAM)&r));
    EXPECT_EQ(r.right - r.left, text.cx + 12) << i;
  }
  SelectObject(mem, old);
  DeleteDC(mem);
  // The scroller: a horizontal up-down at the right end of the row, drawn with its arrows.
  HWND scroller = FindWindowExW(tab, nullptr, UPDOWN_CLASSW, nullptr);
  ASSERT_NE(scroller, nullptr);
  EXPECT_TRUE(IsWindowVisible(scroller));
  EXPECT_TRUE(GetWindowLongW(scroller, GWL_STYLE) & UDS_HORZ);
  RECT sr, tr;
  GetWindowRect(scroller, &sr);
  GetWindowRect(tab, &tr);
  EXPECT_EQ(sr.right, tr.right);
  EXPECT_LE(sr.bottom - tr.top, 24);
  InvalidateRect(host, nullptr, TRUE);
  EnumChildWindows(host, [](HWND c, LPARAM) { return InvalidateRect(c, nullptr, TRUE); }, 0);
  zplat::PumpMessages();
  HDC surface = zplat::WindowSurface(host);
  ZPlatGdiResetSurfaceDC(surface);
  RECT hw;
  GetWindowRect(host, &hw);
  int arrowPixels = 0;
  for (int x = sr.left; x < sr.right; x++)
    for (int y = sr.top; y < sr.bottom; y++)
      if (GetPixel(surface, x - hw.left, y - hw.top) == RGB(0, 0, 0)) arrowPixels++;
  EXPECT_GT(arrowPixels, 4) << "the arrows of the scroller";
  // The last tab lies beyond the row until the right arrow is clicked enough times.
  auto lastVisible = [&] {
    RECT r{};
    SendMessageW(tab, TCM_GETITEMRECT, 4, (LPARAM)&r);
    return r.right <= (sr.left - tr.left);
  };
  EXPECT_FALSE(lastVisible());
  RECT first{};
  for (int i = 0; i < 5 && !lastVisible(); i++)
    SendMessageW(scroller, WM_LBUTTONDOWN, 0, MAKELPARAM(sr.right - sr.left - 2, 2));
  EXPECT_TRUE(lastVisible());
  SendMessageW(tab, TCM_GETITEMRECT, 0, (LPARAM)&first);
  EXPECT_LT(first.right, 2) << "the first tab scrolled out of the row";
  // Back to the start with the left arrow; choosing the last tab brings it into view again.
  for (int i = 0; i < 5; i++) SendMessageW(scroller, WM_LBUTTONDOWN, 0, MAKELPARAM(2, 2));
  SendMessageW(tab, TCM_GETITEMRECT, 0, (LPARAM)&first);
  EXPECT_EQ(first.left, 2);
  EXPECT_FALSE(lastVisible());
  SendMessageW(tab, TCM_SETCURSEL, 4, 0);
  EXPECT_TRUE(lastVisible());
  // A row that fits has no scroller.
  SendMessageW(tab, TCM_DELETEITEM, 2, 0);
  SendMessageW(tab, TCM_DELETEITEM, 2, 0);
  SendMessageW(tab, TCM_DELETEITEM, 2, 0);
  EXPECT_FALSE(IsWindowVisible(scroller));
  DeleteObject(font);
}

TEST_F(ControlsTest, ImageListsHoldAndDrawImages) {
  HIMAGELIST il = ImageList_Create(4, 4, ILC_COLOR32 | ILC_MASK, 2, 2);
  ASSERT_NE(il, nullptr);
  // An 8x4 strip: two 4x4 images, red and blue; the mask makes the right half of each transparent.
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP strip = CreateBitmap(8, 4, 1, 32, nullptr);
  HGDIOBJ old = SelectObject(dc, strip);
  RECT a{0, 0, 4, 4}, b{4, 0, 8, 4};
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0)), blue = CreateSolidBrush(RGB(0, 0, 255));
  FillRect(dc, &a, red);
  FillRect(dc, &b, blue);
  SelectObject(dc, old);
  const BYTE maskRows[4][2] = {{0x33, 0}, {0x33, 0}, {0x33, 0}, {0x33, 0}};
  HBITMAP mask = CreateBitmap(8, 4, 1, 1, maskRows);
  EXPECT_EQ(ImageList_Add(il, strip, mask), 0);
  EXPECT_EQ(ImageList_GetImageCount(il), 2);
  HICON icon = ZPlatGdiCreateIcon(mask, nullptr, TRUE, 0, 0);
  EXPECT_EQ(ImageList_AddIcon(il, icon), 2);
  ZPlatGdiDestroyIcon(icon);
  int cx = 0, cy = 0;
  EXPECT_TRUE(ImageList_GetIconSize(il, &cx, &cy));
  EXPECT_EQ(cx, 4);
  HDC canvas = ZPlatGdiCreateSurfaceDC(10, 10);
  EXPECT_TRUE(ImageList_Draw(il, 1, canvas, 2, 2, ILD_NORMAL));
  EXPECT_EQ(ZPlatGdiReadPixel(canvas, 2, 2), RGB(0, 0, 255));
  EXPECT_EQ(ZPlatGdiReadPixel(canvas, 5, 2), RGB(255, 255, 255));  // transparent part
  EXPECT_FALSE(ImageList_Draw(il, 7, canvas, 0, 0, ILD_NORMAL));
  EXPECT_TRUE(ImageList_Remove(il, 0));
  EXPECT_EQ(ImageList_GetImageCount(il), 2);
  EXPECT_TRUE(ImageList_Destroy(il));
  EXPECT_FALSE(ImageList_Destroy(il));
  ZPlatGdiReleaseSurfaceDC(canvas);
  DeleteDC(dc);
  for (HGDIOBJ o : {(HGDIOBJ)strip, (HGDIOBJ)mask, (HGDIOBJ)red, (HGDIOBJ)blue}) DeleteObject(o);
}

// A report view draws each row's indent, state image and small image before its text, as
// Windows lays out the first column.
TEST_F(ControlsTest, ListViewRowsShowIndentStateImageAndSmallImage) {
  HWND list = Make(WC_LISTVIEWW, LVS_REPORT | LVS_NOCOLUMNHEADER | LVS_SHAREIMAGELISTS, 61, 200, 80);
  LVCOLUMNW col{};
  col.mask = LVCF_WIDTH;
  col.cx = 180;
  SendMessageW(list, LVM_INSERTCOLUMNW, 0, (LPARAM)&col);
  // Image lists of one 8x8 image each, filled with one colour.
  auto oneColour = [](COLORREF colour) {
    HIMAGELIST il = ImageList_Create(8, 8, ILC_COLOR32, 1, 1);
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bmp = CreateBitmap(8, 8, 1, 32, nullptr);
    HGDIOBJ old = SelectObject(dc, bmp);
    RECT r{0, 0, 8, 8};
    HBRUSH b = CreateSolidBrush(colour);
    FillRect(dc, &r, b);
    SelectObject(dc, old);
    ImageList_Add(il, bmp, nullptr);
    DeleteObject(b);
    DeleteObject(bmp);
    DeleteDC(dc);
    return il;
  };
  HIMAGELIST small = oneColour(RGB(255, 0, 0)), state = oneColour(RGB(0, 0, 255));
  SendMessageW(list, LVM_SETIMAGELIST, LVSIL_SMALL, (LPARAM)small);
  SendMessageW(list, LVM_SETIMAGELIST, LVSIL_STATE, (LPARAM)state);
  struct Row {
    int indent, image;
    UINT stateImage;
  } rows[] = {{0, 0, 1}, {2, 0, 0}, {1, -1, 1}};
  for (int i = 0; i < 3; i++) {
    LVITEMW it{};
    it.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_INDENT | LVIF_STATE;
    it.iItem = i;
    it.pszText = (LPWSTR)u"Setting";
    it.iImage = rows[i].image;
    it.iIndent = rows[i].indent;
    it.state = INDEXTOSTATEIMAGEMASK(rows[i].stateImage);
    it.stateMask = LVIS_STATEIMAGEMASK;
    SendMessageW(list, LVM_INSERTITEMW, 0, (LPARAM)&it);
  }
  InvalidateRect(list, nullptr, TRUE);
  UpdateWindow(list);
  HDC surface = zplat::WindowSurface(host);
  ZPlatGdiResetSurfaceDC(surface);
  RECT hw, lw;
  GetWindowRect(host, &hw);
  GetWindowRect(list, &lw);
  RECT first{LVIR_BOUNDS};
  SendMessageW(list, LVM_GETITEMRECT, 0, (LPARAM)&first);
  const int rowHeight = first.bottom - first.top;
  auto at = [&](int row, int x) {
    return GetPixel(surface, lw.left - hw.left + x, lw.top - hw.top + first.top + row * rowHeight + rowHeight / 2);
  };
  const COLORREF blue = RGB(0, 0, 255), red = RGB(255, 0, 0);
  // Row 0: state image at 2, small image after it.
  EXPECT_EQ(at(0, 3), blue);
  EXPECT_EQ(at(0, 2 + 8 + 3), red);
  // Row 1: two indents of a small image's width, no state image (its place is kept), the image.
  EXPECT_NE(at(1, 3), blue);
  EXPECT_NE(at(1, 2 + 16 + 3), blue);
  EXPECT_EQ(at(1, 2 + 16 + 8 + 3), red);
  // Row 2: one indent, the state image, no small image.
  EXPECT_EQ(at(2, 2 + 8 + 3), blue);
  EXPECT_NE(at(2, 2 + 8 + 8 + 3), red);
  // The text follows the images.
  auto darkFrom = [&](int row, int from) {
    for (int x = from; x < from + 40; x++)
      for (int dy = -4; dy <= 4; dy++) {
        COLORREF c = GetPixel(surface, lw.left - hw.left + x, lw.top - hw.top + first.top + row * rowHeight + rowHeight / 2 + dy);
        if (GetRValue(c) < 90 && GetGValue(c) < 90 && GetBValue(c) < 90) return x;
      }
    return -1;
  };
  EXPECT_GE(darkFrom(1, 0), 2 + 16 + 8 + 8);
  DestroyWindow(list);
  ImageList_Destroy(small);
  ImageList_Destroy(state);
}

TEST_F(ControlsTest, AnimationOpensAndPlaysWithoutPictures) {
  HWND an = Make(ANIMATE_CLASSW, ACS_TRANSPARENT, 60);
  EXPECT_FALSE(SendMessageW(an, ACM_PLAY, (WPARAM)-1, MAKELPARAM(0, -1)));  // nothing opened
  EXPECT_TRUE(SendMessageW(an, ACM_OPENW, 0, (LPARAM)MAKEINTRESOURCEW(11141)));
  EXPECT_TRUE(SendMessageW(an, ACM_PLAY, (WPARAM)-1, MAKELPARAM(0, -1)));
  EXPECT_TRUE(SendMessageW(an, ACM_ISPLAYING, 0, 0));
  ASSERT_EQ(gOther.size(), 1u);
  EXPECT_EQ(gOther[0].second, MAKEWPARAM(60, ACN_START));
  SendMessageW(an, ACM_STOP, 0, 0);
  EXPECT_FALSE(SendMessageW(an, ACM_ISPLAYING, 0, 0));
}

}  // namespace

namespace {

// The surface pixel at (x, y) of a child window of the host dialog.
COLORREF PixelOf(HWND host, HWND child, int x, int y) {
  HDC surface = zplat::WindowSurface(host);
  RECT frame;
  GetWindowRect(host, &frame);
  POINT at{x, y};
  ClientToScreen(child, &at);
  return ZPlatGdiReadPixel(surface, at.x - frame.left, at.y - frame.top);
}

}  // namespace

// TCM_ADJUSTRECT as Windows answers it: the border and the padding (2 pixels each) on every side,
// and the row of tabs above them, which a tab control without items does not have yet (a dialog
// that places its pages before it inserts their tabs adds the row itself).
TEST_F(ControlsTest, TabControlDisplayAreaHasTheRowOfTabsOnlyOnceThereAreTabs) {
  HWND tab = Make(WC_TABCONTROLW, 0, 50, 200, 100);
  struct Case {
    int items;
    BOOL larger;
    RECT in, out;
  };
  RECT row{};
  const std::vector<Case> cases = {{0, FALSE, {0, 0, 200, 100}, {4, 4, 196, 96}},
                                   {0, TRUE, {4, 4, 196, 96}, {0, 0, 200, 100}}};
  for (const Case& c : cases) {
    RECT r = c.in;
    SendMessageW(tab, TCM_ADJUSTRECT, c.larger, (LPARAM)&r);
    EXPECT_TRUE(EqualRect(&r, &c.out)) << c.items << " items, larger " << c.larger << ": " << r.left << ","
                                       << r.top << "," << r.right << "," << r.bottom;
  }
  TCITEMW it{};
  it.mask = TCIF_TEXT;
  it.pszText = (LPWSTR)u"One";
  SendMessageW(tab, TCM_INSERTITEMW, 0, (LPARAM)&it);
  SendMessageW(tab, TCM_GETITEMRECT, 0, (LPARAM)&row);
  RECT r{0, 0, 200, 100};
  SendMessageW(tab, TCM_ADJUSTRECT, FALSE, (LPARAM)&r);
  EXPECT_EQ(r.left, 4);
  EXPECT_EQ(r.right, 196);
  EXPECT_EQ(r.bottom, 96);
  EXPECT_GE(r.top, row.bottom + 2) << "the display area starts below the row of tabs";
  SendMessageW(tab, TCM_ADJUSTRECT, TRUE, (LPARAM)&r);
  const RECT whole{0, 0, 200, 100};
  EXPECT_TRUE(EqualRect(&r, &whole));
}

// A report view's header draws each column as a raised face with its title, and an item's image
// (HDF_IMAGE) beside the title, here on its right (HDF_BITMAP_ON_RIGHT), as the sort marks of a
// list are shown; it stays in sight when only the list view is invalidated.
TEST_F(ControlsTest, ListViewHeaderDrawsItsColumnsAndTheirImages) {
  HWND list = Make(WC_LISTVIEWW, LVS_REPORT | WS_BORDER, 60, 260, 120);
  LVCOLUMNW col{};
  col.mask = LVCF_TEXT | LVCF_WIDTH;
  col.cx = 120;
  col.pszText = (LPWSTR)u"Name";
  SendMessageW(list, LVM_INSERTCOLUMNW, 0, (LPARAM)&col);
  col.pszText = (LPWSTR)u"Size";
  SendMessageW(list, LVM_INSERTCOLUMNW, 1, (LPARAM)&col);
  HWND header = (HWND)SendMessageW(list, LVM_GETHEADER, 0, 0);
  ASSERT_NE(header, nullptr);
  // A red 8x8 image on the first column's right.
  HIMAGELIST il = ImageList_Create(8, 8, ILC_COLOR32, 1, 1);
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP red = CreateBitmap(8, 8, 1, 32, nullptr);
  HGDIOBJ old = SelectObject(dc, red);
  RECT all{0, 0, 8, 8};
  HBRUSH brush = CreateSolidBrush(RGB(255, 0, 0));
  FillRect(dc, &all, brush);
  SelectObject(dc, old);
  ImageList_Add(il, red, nullptr);
  SendMessageW(header, HDM_SETIMAGELIST, 0, (LPARAM)il);
  HDITEMW item{};
  item.mask = HDI_FORMAT | HDI_IMAGE;
  item.fmt = HDF_STRING | HDF_IMAGE | HDF_BITMAP_ON_RIGHT;
  item.iImage = 0;
  SendMessageW(header, HDM_SETITEMW, 0, (LPARAM)&item);
  UpdateWindow(host);
  InvalidateRect(list, nullptr, TRUE);
  zplat::PumpMessages();
  RECT face{};
  GetClientRect(header, &face);
  ASSERT_GT(face.right, 200) << "the header spans the list";
  int ink = 0, marks = 0;
  for (int x = 0; x < 120; ++x)
    for (int y = 0; y < face.bottom; ++y) {
      const COLORREF c = PixelOf(host, header, x, y);
      if (c == RGB(255, 0, 0)) ++marks;
      else if (GetRValue(c) + GetGValue(c) + GetBValue(c) < 240) ++ink;
    }
  EXPECT_GT(ink, 10) << "the column's title";
  EXPECT_EQ(marks, 64) << "the column's image";
  EXPECT_EQ(PixelOf(host, header, 60, 1), GetSysColor(COLOR_BTNFACE));
  ImageList_Destroy(il);
  DeleteDC(dc);
  DeleteObject(red);
  DeleteObject(brush);
}

namespace {

// A report view with a header and `columns` columns of `cx` pixels, only column 1 titled and
// filled ("WWWW"), with `rows` rows.
HWND ScrollingList(HWND host, DWORD style, int columns, int cx, int rows, int w, int h) {
  HWND list = CreateWindowExW(0, WC_LISTVIEWW, u"", WS_CHILD | WS_VISIBLE | WS_BORDER | LVS_REPORT | style, 10, 10, w,
                              h, host, (HMENU)(UINT_PTR)70, nullptr, nullptr);
  LVCOLUMNW col{};
  col.mask = LVCF_TEXT | LVCF_WIDTH;
  col.cx = cx;
  for (int c = 0; c < columns; ++c) {
    col.pszText = (LPWSTR)(c == 1 ? u"Size" : u"");
    SendMessageW(list, LVM_INSERTCOLUMNW, c, (LPARAM)&col);
  }
  for (int i = 0; i < rows; ++i) {
    LVITEMW it{};
    it.mask = LVIF_TEXT;
    it.iItem = i;
    it.pszText = (LPWSTR)u"";
    SendMessageW(list, LVM_INSERTITEMW, 0, (LPARAM)&it);
    it.iSubItem = 1;
    it.pszText = (LPWSTR)u"WWWW";
    SendMessageW(list, LVM_SETITEMTEXTW, i, (LPARAM)&it);
  }
  return list;
}

// Dark pixels of child in [x0, x1) x [y0, y1) of its client coordinates.
int InkOf(HWND host, HWND child, int x0, int x1, int y0, int y1) {
  int ink = 0;
  for (int x = x0; x < x1; ++x)
    for (int y = y0; y < y1; ++y) {
      const COLORREF c = PixelOf(host, child, x, y);
      if (GetRValue(c) + GetGValue(c) + GetBValue(c) < 240) ++ink;
    }
  return ink;
}

void Redraw(HWND host) {
  InvalidateRect(host, nullptr, TRUE);
  UpdateWindow(host);
  zplat::PumpMessages();
}

}  // namespace

// Columns wider than the list: a horizontal window scroll bar, its thumb a page's share at the
// start; scrolling moves the header and the cells together, and the thumb to the end.
TEST_F(ControlsTest, ListViewWithColumnsWiderThanItselfScrollsAcross) {
  HWND list = ScrollingList(host, 0, 3, 120, 3, 202, 100);
  RECT client;
  GetClientRect(list, &client);
  const int bar = GetSystemMetrics(SM_CYHSCROLL);
  EXPECT_EQ(client.right, 200);
  EXPECT_EQ(client.bottom, 98 - bar) << "the horizontal bar takes the bottom";
  HWND header = (HWND)SendMessageW(list, LVM_GETHEADER, 0, 0);
  RECT row{LVIR_BOUNDS};
  SendMessageW(list, LVM_GETITEMRECT, 0, (LPARAM)&row);
  const int rowY0 = row.top, rowY1 = row.bottom;
  Redraw(host);
  // The bar: the left arrow button, then the thumb (a page of 200 of 360 pixels) and the track.
  const int mid = client.bottom + bar / 2, track = 200 - 2 * bar, thumb = track * 200 / 360;
  EXPECT_EQ(PixelOf(host, list, bar + thumb / 2, mid), GetSysColor(COLOR_BTNFACE));
  EXPECT_EQ(PixelOf(host, list, bar + thumb + 10, mid), GetSysColor(COLOR_SCROLLBAR));
  EXPECT_GT(InkOf(host, list, 2, bar - 2, client.bottom + 2, client.bottom + bar - 2), 3) << "the arrow";
  // Column 1 (title and cells) at 120..240 before scrolling.
  EXPECT_EQ(InkOf(host, list, 0, 118, 0, 20) + InkOf(host, list, 0, 118, rowY0, rowY1), 0);
  EXPECT_GT(InkOf(host, header, 122, 200, 0, 20), 5);
  EXPECT_GT(InkOf(host, list, 122, 200, rowY0, rowY1), 5);
  SendMessageW(list, WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 120), 0);
  Redraw(host);
  EXPECT_EQ(GetScrollPos(list, SB_HORZ), 120);
  RECT sub{LVIR_BOUNDS, 1};
  ASSERT_TRUE(SendMessageW(list, LVM_GETSUBITEMRECT, 0, (LPARAM)&sub));
  EXPECT_EQ(sub.left, 0);
  EXPECT_EQ(sub.right, 120);
  EXPECT_GT(InkOf(host, list, 2, 118, 0, 20), 5) << "the header moved with the rows";
  EXPECT_GT(InkOf(host, list, 2, 118, rowY0, rowY1), 5);
  EXPECT_EQ(InkOf(host, list, 122, 200, rowY0, rowY1), 0);
  LVHITTESTINFO hit{{10, rowY0 + 2}};
  EXPECT_EQ(SendMessageW(list, LVM_SUBITEMHITTEST, 0, (LPARAM)&hit), 0);
  EXPECT_EQ(hit.iSubItem, 1);
  // Past the end: the position stops where the last column's right edge meets the list's.
  SendMessageW(list, WM_HSCROLL, MAKEWPARAM(SB_PAGEDOWN, 0), 0);
  Redraw(host);
  EXPECT_EQ(GetScrollPos(list, SB_HORZ), 160);
  EXPECT_EQ(PixelOf(host, list, bar + 10, mid), GetSysColor(COLOR_SCROLLBAR));
  EXPECT_EQ(PixelOf(host, list, 200 - bar - thumb / 2, mid), GetSysColor(COLOR_BTNFACE));
  SendMessageW(list, WM_HSCROLL, MAKEWPARAM(SB_LINEUP, 0), 0);
  EXPECT_LT(GetScrollPos(list, SB_HORZ), 160);
  DestroyWindow(list);
}

// More rows than fit: a vertical bar; line, page, thumb, wheel, LVM_SCROLL and LVM_ENSUREVISIBLE move the
// top row, and the item rectangles, hit-testing and the drawing follow it.
TEST_F(ControlsTest, ListViewWithMoreRowsThanFitScrollsDown) {
  HWND list = ScrollingList(host, 0, 2, 80, 20, 202, 122);
  RECT client;
  GetClientRect(list, &client);
  EXPECT_EQ(client.right, 200 - GetSystemMetrics(SM_CXVSCROLL));
  EXPECT_EQ(client.bottom, 120) << "no horizontal bar: the columns fit beside the vertical one";
  const int page = (int)SendMessageW(list, LVM_GETCOUNTPERPAGE, 0, 0);
  EXPECT_EQ(page, (120 - 20) / 17);
  struct Step {
    UINT msg;
    WPARAM wp;
    LPARAM lp;
    int top;
  } steps[] = {
      {WM_VSCROLL, MAKEWPARAM(SB_LINEDOWN, 0), 0, 1},
      {WM_VSCROLL, MAKEWPARAM(SB_PAGEDOWN, 0), 0, 1 + page},
      {WM_VSCROLL, MAKEWPARAM(SB_LINEUP, 0), 0, page},
      {WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, 7), 0, 7},
      {WM_VSCROLL, MAKEWPARAM(SB_BOTTOM, 0), 0, 20 - page},
      {WM_VSCROLL, MAKEWPARAM(SB_PAGEDOWN, 0), 0, 20 - page},
      {LVM_SCROLL, 0, -2 * 17, 18 - page},
      {LVM_SCROLL, 0, -17 / 2 - 1, 17 - page},
      {LVM_ENSUREVISIBLE, 0, FALSE, 0},
      {LVM_ENSUREVISIBLE, 3, FALSE, 0},
      {LVM_ENSUREVISIBLE, 12, FALSE, 12 - page + 1},
      {LVM_ENSUREVISIBLE, 2, FALSE, 2},
      {WM_MOUSEWHEEL, MAKEWPARAM(0, (WORD)-120), 0, 5},  // three rows a notch of 120
      {WM_MOUSEWHEEL, MAKEWPARAM(0, 120), 0, 2},
  };
  for (const Step& s : steps) {
    SendMessageW(list, s.msg, s.wp, s.lp);
    EXPECT_EQ(SendMessageW(list, LVM_GETTOPINDEX, 0, 0), s.top) << std::hex << s.msg << " " << s.wp;
    EXPECT_EQ(GetScrollPos(list, SB_VERT), s.top);
  }
  // The top row (2) is drawn just below the header; row 0 is above the view.
  RECT r{LVIR_BOUNDS};
  SendMessageW(list, LVM_GETITEMRECT, 2, (LPARAM)&r);
  EXPECT_EQ(r.top, 20);
  SendMessageW(list, LVM_GETITEMRECT, 0, (LPARAM)&r);
  EXPECT_EQ(r.top, 20 - 2 * 17);
  LVHITTESTINFO hit{{90, 20 + 17 + 3}};
  EXPECT_EQ(SendMessageW(list, LVM_HITTEST, 0, (LPARAM)&hit), 3);
  SendMessageW(list, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(90, 20 + 3));
  EXPECT_EQ(SendMessageW(list, LVM_GETNEXTITEM, (WPARAM)-1, LVNI_SELECTED), 2);
  Redraw(host);
  const COLORREF selected = GetSysColor(COLOR_HIGHLIGHT);
  EXPECT_EQ(PixelOf(host, list, 2, 20 + 1), selected) << "the clicked row is the one shown there";
  EXPECT_NE(PixelOf(host, list, 2, 20 + 17 + 1), selected);
  DestroyWindow(list);
}

// Lists that fit, and a list that may not scroll, show no bar.
TEST_F(ControlsTest, ListViewThatFitsOrMayNotScrollShowsNoBar) {
  struct Case {
    DWORD style;
    int columns, rows;
  } cases[] = {{0, 2, 3}, {LVS_NOSCROLL, 3, 20}};
  for (const Case& c : cases) {
    HWND list = ScrollingList(host, c.style, c.columns, c.style ? 120 : 80, c.rows, 202, 102);
    RECT client;
    GetClientRect(list, &client);
    EXPECT_EQ(client.right, 200) << c.style;
    EXPECT_EQ(client.bottom, 100) << c.style;
    Redraw(host);
    EXPECT_EQ(PixelOf(host, list, 199, 99), RGB(255, 255, 255)) << c.style;
    EXPECT_EQ(PixelOf(host, list, 8, 99), RGB(255, 255, 255)) << c.style;
    SendMessageW(list, WM_VSCROLL, MAKEWPARAM(SB_PAGEDOWN, 0), 0);
    EXPECT_EQ(SendMessageW(list, LVM_GETTOPINDEX, 0, 0), 0) << c.style;
    DestroyWindow(list);
  }
}

// Trackbar marks and thumbs as Windows draws them: the first and last marks always, every
// frequency step with TBS_AUTOTICKS, the marks set with TBM_SETTIC, none with TBS_NOTICKS; the
// thumb pointing at its marks, a plain box with marks on both sides.
TEST_F(ControlsTest, TrackbarDrawsTickMarksAndAThumbPointingAtThem) {
  struct Case {
    const char* name;
    DWORD style;
    std::vector<int> set;        // TBM_SETTIC
    std::vector<int> marks;      // expected
    bool above, below, pointed;  // marks above (left of) and below (right of) the channel
  } cases[] = {
      {"auto", TBS_AUTOTICKS, {}, {0, 2, 4, 6, 8, 10}, false, true, true},
      {"set", 0, {3, 7}, {0, 3, 7, 10}, false, true, true},
      {"none", TBS_NOTICKS, {3}, {}, false, false, true},
      {"top", TBS_TOP | TBS_AUTOTICKS, {}, {0, 2, 4, 6, 8, 10}, true, false, true},
      {"both", TBS_BOTH | TBS_AUTOTICKS, {}, {0, 2, 4, 6, 8, 10}, true, true, false},
      {"vertical", TBS_VERT | TBS_AUTOTICKS, {}, {0, 2, 4, 6, 8, 10}, false, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const bool vert = c.style & TBS_VERT;
    HWND tb = Make(TRACKBAR_CLASSW, c.style, 21, vert ? 30 : 130, vert ? 130 : 30);
    SendMessageW(tb, TBM_SETRANGE, TRUE, MAKELPARAM(0, 10));
    SendMessageW(tb, TBM_SETTICFREQ, 2, 0);
    SendMessageW(tb, TBM_SETPOS, TRUE, 5);
    for (int t : c.set) EXPECT_TRUE(SendMessageW(tb, TBM_SETTIC, 0, t));
    EXPECT_EQ(SendMessageW(tb, TBM_GETNUMTICS, 0, 0), (LRESULT)c.marks.size());
    Redraw(host);
    RECT ch, th;
    SendMessageW(tb, TBM_GETCHANNELRECT, 0, (LPARAM)&ch);
    SendMessageW(tb, TBM_GETTHUMBRECT, 0, (LPARAM)&th);
    // (along, across) to the trackbar's pixels.
    auto px = [&](int along, int across) { return vert ? PixelOf(host, tb, across, along) : PixelOf(host, tb, along, across); };
    auto dark = [&](COLORREF k) { return GetRValue(k) + GetGValue(k) + GetBValue(k) < 240; };
    const int from = vert ? ch.top : ch.left, to = vert ? ch.bottom : ch.right;
    const int thumbFrom = vert ? th.left : th.top, thumbTo = vert ? th.right : th.bottom;
    std::vector<int> below, above;
    for (int t = 0; t <= 10; ++t) {
      const int at = from + t * (to - from) / 10;
      if (dark(px(at, thumbTo + 2))) below.push_back(t);
      if (dark(px(at, thumbFrom - 3))) above.push_back(t);
    }
    // The thumb covers the mark at its own position (5 is not a mark anyway).
    EXPECT_EQ(below, c.below ? c.marks : std::vector<int>{});
    EXPECT_EQ(above, c.above ? c.marks : std::vector<int>{});
    // The thumb: three rows from its end toward the marks, a pointed thumb has narrowed to its
    // light and dark slopes; a plain box still has its light side and face there.
    const int centre = vert ? (th.top + th.bottom) / 2 : (th.left + th.right) / 2;
    const int nearEnd = c.above && c.pointed ? thumbFrom + 2 : thumbTo - 3;
    const COLORREF light = GetSysColor(COLOR_3DHILIGHT), face = GetSysColor(COLOR_BTNFACE);
    EXPECT_EQ(px(centre - 3, (thumbFrom + thumbTo) / 2), face) << "the thumb's face";
    EXPECT_EQ(px(centre - 2, nearEnd) == light, c.pointed) << "the light slope";
    EXPECT_EQ(px(centre + 2, nearEnd) == GetSysColor(COLOR_3DDKSHADOW), c.pointed) << "the dark slope";
    EXPECT_EQ(px(centre - 5, nearEnd) == light, !c.pointed) << "the box's light side";
    DestroyWindow(tb);
  }
}
