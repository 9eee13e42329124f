// The wait window through its states on its own thread, and the wait cursor's nesting.
#include <memory>

#include "dialogs_fixture.h"
#include "framework/waitwindow.h"

namespace dialogstest {
namespace {

using WaitWindowTest = DialogsTest;

std::u16string TextOf(HWND h) {
  WCHAR buf[300] = {};
  GetWindowTextW(h, buf, 300);
  return buf;
}

TEST_F(WaitWindowTest, NestedShowsOneWindowUntilTheLastHide) {
  zplat::test::OpenedPrinter printer;
  HWND parent = CreateWindowExW(0, u"STATIC", u"page", WS_POPUP | WS_VISIBLE, 0, 0, 600, 400, nullptr,
                                nullptr, nullptr, nullptr);
  ASSERT_NE(parent, nullptr);
  {
    WaitWindow wait(printer, 0, WAIT_WINDOW_ANIMATION);
    wait.Hide();  // without a Show: nothing
    EXPECT_EQ(wait.Level(), 0);
    wait.Show(parent);
    HWND anim = wait.AnimationControl();
    ASSERT_NE(anim, nullptr);
    HWND dlg = GetParent(anim);
    EXPECT_TRUE(IsWindowVisible(dlg));
    EXPECT_EQ(TextOf(dlg), u"QN450-3") << "the caption is the printer's name";
    EXPECT_EQ(TextOf(GetDlgItem(dlg, WAIT_WINDOW_TEXT)), u"Wait...") << "message 0 keeps the template's text";
    EXPECT_TRUE(GetWindowLongW(dlg, GWL_EXSTYLE) & WS_EX_TOOLWINDOW);
    EXPECT_TRUE(GetWindowLongW(dlg, GWL_EXSTYLE) & WS_EX_TOPMOST);
    EXPECT_TRUE(SendMessageW(anim, ACM_ISPLAYING, 0, 0)) << "the animation plays once shown";
    EXPECT_EQ(GetDlgCtrlID(anim), WAIT_WINDOW_ANIMATE_ID);
    // Centred on the parent; the animation over the placeholder.
    RECT rc, holder, place;
    GetWindowRect(dlg, &rc);
    EXPECT_EQ(rc.left, 300 - (rc.right - rc.left) / 2);
    EXPECT_EQ(rc.top, 200 - (rc.bottom - rc.top) / 2);
    GetWindowRect(GetDlgItem(dlg, WAIT_WINDOW_PLACEHOLDER), &holder);
    GetWindowRect(anim, &place);
    EXPECT_TRUE(EqualRect(&holder, &place));
    WritePicture(dlg, "dialog_wait_211.png", true);

    wait.Show(parent);
    EXPECT_EQ(wait.Level(), 2);
    wait.Hide();
    EXPECT_TRUE(IsWindow(dlg)) << "one level still open";
    SetForegroundWindow(nullptr);
    wait.Hide();
    EXPECT_FALSE(IsWindow(dlg)) << "destroyed by its own thread";
    EXPECT_EQ(GetForegroundWindow(), parent) << "the parent gets the foreground back";
  }
  // Shown again without a parent; the destructor closes two open levels at once.
  auto wait = std::make_unique<WaitWindow>(printer, 0, WAIT_WINDOW_ANIMATION);
  wait->Show(nullptr);
  wait->Show(nullptr);
  HWND dlg = GetParent(wait->AnimationControl());
  ASSERT_TRUE(IsWindow(dlg));
  RECT desk, rc;
  GetWindowRect(GetDesktopWindow(), &desk);
  GetWindowRect(dlg, &rc);
  EXPECT_EQ(rc.left, (desk.right - desk.left) / 2 - (rc.right - rc.left) / 2) << "centred on the desktop";
  SetForegroundWindow(parent);
  wait.reset();
  EXPECT_FALSE(IsWindow(dlg));
  EXPECT_EQ(GetForegroundWindow(), parent) << "no parent stored: the foreground is left alone";
  DestroyWindow(parent);
}

TEST_F(WaitWindowTest, WaitCursorRestoresTheCursorInUseBeforeTheFirstLevel) {
  HCURSOR arrow = LoadCursorW(nullptr, IDC_ARROW);
  HCURSOR wait = LoadCursorW(nullptr, IDC_WAIT);
  SetCursor(arrow);
  {
    WaitCursor cursor;
    cursor.BeginWaitCursor();
    EXPECT_EQ(GetCursor(), wait);
    cursor.BeginWaitCursor();
    cursor.EndWaitCursor();
    EXPECT_EQ(GetCursor(), wait);
    cursor.EndWaitCursor();
    EXPECT_EQ(GetCursor(), arrow);
    cursor.EndWaitCursor();
    EXPECT_EQ(cursor.Level(), 0);
    EXPECT_EQ(GetCursor(), arrow);
    cursor.BeginWaitCursor();
  }
  EXPECT_EQ(GetCursor(), arrow) << "the destructor restores an open level";
}

}  // namespace
}  // namespace dialogstest
