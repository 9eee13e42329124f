// Windows, messages, subclassing, timers on the virtual clock, focus and geometry.
#include <atomic>
#include <functional>
#include <thread>

#include "user_fixture.h"
#include "zplat/gdi_test.h"

using namespace usertest;

namespace {

LRESULT CALLBACK RecordingProc(HWND h, UINT m, WPARAM wp, LPARAM lp) {
  Log().push_back({h, m, wp, lp});
  return DefWindowProcW(h, m, wp, lp);
}

ATOM RegisterRecorder(const char16_t* name = u"ZedqRecorder") {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = RecordingProc;
  wc.cbWndExtra = 16;
  wc.lpszClassName = name;
  return RegisterClassExW(&wc);
}

HWND MakeTop(int x = 100, int y = 50) {
  return CreateWindowExW(0, u"ZedqRecorder", u"Top", WS_POPUP | WS_VISIBLE, x, y, 300, 200, nullptr, nullptr,
                         nullptr, nullptr);
}

HWND MakeChild(HWND parent, int id, int x = 10, int y = 20) {
  return CreateWindowExW(0, u"ZedqRecorder", u"", WS_CHILD | WS_VISIBLE, x, y, 50, 30, parent,
                         (HMENU)(INT_PTR)id, nullptr, nullptr);
}

using WindowTest = UserTest;

TEST_F(WindowTest, CreationSendsTheCreationMessagesInOrder) {
  ASSERT_NE(RegisterRecorder(), 0);
  HWND h = MakeTop();
  ASSERT_TRUE(IsWindow(h));
  std::vector<UINT> m = Messages(h);
  ASSERT_GE(m.size(), 4u);
  EXPECT_EQ(m[0], (UINT)WM_NCCREATE);
  EXPECT_EQ(m[1], (UINT)WM_CREATE);
  EXPECT_EQ(m[2], (UINT)WM_SIZE);
  EXPECT_EQ(m[3], (UINT)WM_MOVE);
  EXPECT_TRUE(IsWindowVisible(h));
  EXPECT_EQ(GetActiveWindow(), h);
  WCHAR cls[32];
  EXPECT_EQ(GetClassNameW(h, cls, 32), 12);
  EXPECT_EQ(std::u16string(cls), u"ZedqRecorder");
  EXPECT_EQ(FindWindowW(u"zedqrecorder", u"Top"), h);

  // A second registration of the same class fails; unknown classes cannot be created.
  EXPECT_EQ(RegisterRecorder(), 0);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_CLASS_ALREADY_EXISTS);
  EXPECT_EQ(CreateWindowExW(0, u"NoSuchClass", u"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr),
            nullptr);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_CANNOT_FIND_WND_CLASS);
}

TEST_F(WindowTest, DestroyWindowSendsDestroyParentFirstAndNcDestroyChildrenFirst) {
  RegisterRecorder();
  HWND top = MakeTop();
  HWND child = MakeChild(top, 5);
  HWND grandchild = MakeChild(child, 6);
  Log().clear();
  ASSERT_TRUE(DestroyWindow(top));
  std::vector<std::pair<HWND, UINT>> order;
  for (auto& s : Log())
    if (s.msg == WM_DESTROY || s.msg == WM_NCDESTROY) order.push_back({s.hwnd, s.msg});
  std::vector<std::pair<HWND, UINT>> expected = {{top, WM_DESTROY},        {child, WM_DESTROY},
                                                 {grandchild, WM_DESTROY}, {grandchild, WM_NCDESTROY},
                                                 {child, WM_NCDESTROY},    {top, WM_NCDESTROY}};
  EXPECT_EQ(order, expected);
  for (HWND h : {top, child, grandchild}) EXPECT_FALSE(IsWindow(h));

  // Messages to destroyed windows are ignored.
  Log().clear();
  SetLastError(0);
  EXPECT_EQ(SendMessageW(child, WM_USER, 1, 2), 0);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_WINDOW_HANDLE);
  EXPECT_FALSE(PostMessageW(child, WM_USER, 1, 2));
  EXPECT_FALSE(DestroyWindow(child));
  EXPECT_TRUE(Log().empty());
}

TEST_F(WindowTest, SendIsSynchronousAndPostWaitsForTheQueue) {
  RegisterRecorder();
  HWND h = MakeTop();
  Log().clear();
  SendMessageW(h, WM_USER + 1, 11, 22);
  ASSERT_EQ(Log().size(), 1u);
  EXPECT_EQ(Log()[0].wp, 11u);
  EXPECT_TRUE(PostMessageW(h, WM_USER + 2, 1, 0));
  EXPECT_TRUE(PostMessageW(h, WM_USER + 3, 2, 0));
  EXPECT_EQ(Log().size(), 1u);

  MSG m;
  ASSERT_TRUE(PeekMessageW(&m, nullptr, WM_USER + 3, WM_USER + 3, PM_NOREMOVE));
  EXPECT_EQ(m.message, (UINT)(WM_USER + 3));
  ASSERT_TRUE(GetMessageW(&m, nullptr, 0, 0));
  EXPECT_EQ(m.message, (UINT)(WM_USER + 2));  // first in, first out
  DispatchMessageW(&m);
  zplat::PumpMessages();
  std::vector<UINT> seen = Messages(h);
  EXPECT_EQ(seen[1], (UINT)(WM_USER + 2));
  EXPECT_EQ(seen[2], (UINT)(WM_USER + 3));

  // An empty queue ends a message loop: nothing else can arrive in a headless process.
  EXPECT_FALSE(GetMessageW(&m, nullptr, 0, 0));
  EXPECT_EQ(m.message, (UINT)WM_QUIT);
}

TEST_F(WindowTest, OtherThreadsMayPostWhileTheWindowsThreadPumps) {
  RegisterRecorder();
  HWND h = MakeTop();
  zplat::PumpMessages();
  Log().clear();
  std::atomic<bool> done{false};
  std::thread worker([&] {
    for (int i = 0; i < 500; ++i) PostMessageW(h, WM_USER + 7, (WPARAM)i, 0);
    done = true;
  });
  size_t seen = 0;
  for (int spins = 0; spins < 2000000 && (seen < 500); ++spins) {
    zplat::PumpMessages();
    seen = Messages(h).size();
  }
  worker.join();
  zplat::PumpMessages();
  ASSERT_EQ(Messages(h).size(), 500u);
  for (int i = 0; i < 500; ++i) EXPECT_EQ(Log()[i].wp, (WPARAM)i);  // in the order posted
  EXPECT_TRUE(done);
}

TEST_F(WindowTest, BroadcastReachesEveryTopLevelWindow) {
  RegisterRecorder();
  HWND a = MakeTop(), b = MakeTop(400, 50);
  HWND child = MakeChild(a, 3);
  Log().clear();
  UINT msg = RegisterWindowMessageW(u"ZedqSettingsChanged");
  EXPECT_GE(msg, 0xC000u);
  EXPECT_EQ(RegisterWindowMessageW(u"zedqsettingschanged"), msg);
  DWORD_PTR result = 1;
  EXPECT_TRUE(SendMessageTimeoutW(HWND_BROADCAST, msg, 0, 0, SMTO_ABORTIFHUNG, 1000, &result));
  EXPECT_EQ(Messages(a).size(), 1u);
  EXPECT_EQ(Messages(b).size(), 1u);
  EXPECT_TRUE(Messages(child).empty());
}

// The subclass counts characters and swallows the digit '7'.
WNDPROC g_previous = nullptr;
int g_subclassCalls = 0;
LRESULT CALLBACK NoSevens(HWND h, UINT m, WPARAM wp, LPARAM lp) {
  ++g_subclassCalls;
  if (m == WM_CHAR && wp == u'7') return 0;
  return CallWindowProcW(g_previous, h, m, wp, lp);
}

TEST_F(WindowTest, SubclassingAnEditFiltersItsInput) {
  RegisterRecorder();
  HWND top = MakeTop();
  HWND edit =
      CreateWindowExW(0, u"Edit", u"", WS_CHILD | WS_VISIBLE, 0, 0, 100, 20, top, (HMENU)7, nullptr, nullptr);
  g_subclassCalls = 0;
  g_previous = (WNDPROC)SetWindowLongPtrW(edit, GWLP_WNDPROC, (LONG_PTR)NoSevens);
  ASSERT_NE(g_previous, nullptr);
  EXPECT_EQ((WNDPROC)GetWindowLongPtrW(edit, GWLP_WNDPROC), NoSevens);
  zplat::TypeText(edit, u"1778");
  EXPECT_EQ(Text(edit), u"18");
  EXPECT_GT(g_subclassCalls, 4);
  // Removing the subclass restores the control's own behaviour.
  SetWindowLongPtrW(edit, GWLP_WNDPROC, (LONG_PTR)g_previous);
  zplat::TypeText(edit, u"7");
  EXPECT_EQ(Text(edit), u"187");
}

TEST_F(WindowTest, WindowLongsAndTheirErrors) {
  RegisterRecorder();
  HWND h = MakeTop();
  HWND c = MakeChild(h, 42);
  EXPECT_EQ(GetWindowLongPtrW(c, GWLP_ID), 42);
  EXPECT_EQ(GetDlgCtrlID(c), 42);
  EXPECT_EQ(GetDlgItem(h, 42), c);
  EXPECT_EQ(SetWindowLongPtrW(h, GWLP_USERDATA, 0x1122334455667788LL), 0);
  EXPECT_EQ(GetWindowLongPtrW(h, GWLP_USERDATA), 0x1122334455667788LL);
  EXPECT_EQ(SetWindowLongPtrW(h, 8, 77), 0);  // the class's extra bytes
  EXPECT_EQ(GetWindowLongPtrW(h, 8), 77);
  SetLastError(0);
  EXPECT_EQ(GetWindowLongPtrW(h, 16), 0);  // past the 16 extra bytes
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_INDEX);
  SetWindowLongW(c, GWL_STYLE, GetWindowLongW(c, GWL_STYLE) | WS_TABSTOP);
  EXPECT_TRUE(GetWindowLongW(c, GWL_STYLE) & WS_TABSTOP);
  EXPECT_EQ(GetParent(c), h);
  EXPECT_EQ(GetAncestor(c, GA_ROOT), h);
  EXPECT_EQ(GetWindow(h, GW_CHILD), c);
}

TEST_F(WindowTest, TreeQueriesFollowCreationOrder) {
  RegisterRecorder();
  HWND h = MakeTop();
  HWND a = MakeChild(h, 1), b = MakeChild(h, 2), c = MakeChild(h, 3);
  HWND inner = MakeChild(b, 4);
  EXPECT_EQ(GetWindow(a, GW_HWNDNEXT), b);
  EXPECT_EQ(GetWindow(c, GW_HWNDPREV), b);
  EXPECT_EQ(GetWindow(c, GW_HWNDNEXT), nullptr);
  std::vector<HWND> seen;
  EnumChildWindows(
      h,
      [](HWND w, LPARAM lp) -> BOOL {
        ((std::vector<HWND>*)lp)->push_back(w);
        return TRUE;
      },
      (LPARAM)&seen);
  EXPECT_EQ(seen, (std::vector<HWND>{a, b, inner, c}));
  EXPECT_TRUE(IsChild(h, inner));
  EXPECT_EQ(FindWindowExW(h, nullptr, u"ZedqRecorder", nullptr), a);
  EXPECT_EQ(FindWindowExW(h, a, u"ZedqRecorder", nullptr), b);
}

TEST_F(WindowTest, CoordinatesMapBetweenWindowsAndTheScreen) {
  RegisterRecorder();
  HWND top = CreateWindowExW(0, u"ZedqRecorder", u"", WS_POPUP | WS_BORDER | WS_VISIBLE, 100, 50, 300, 200,
                             nullptr, nullptr, nullptr, nullptr);
  HWND child = MakeChild(top, 1, 10, 20);
  RECT r;
  GetWindowRect(child, &r);
  EXPECT_EQ(r.left, 100 + 1 + 10);  // one pixel of border
  EXPECT_EQ(r.top, 50 + 1 + 20);
  GetClientRect(top, &r);
  EXPECT_EQ(r.right, 298);
  EXPECT_EQ(r.bottom, 198);
  POINT p{0, 0};
  ClientToScreen(child, &p);
  EXPECT_EQ(p.x, 111);
  ScreenToClient(top, &p);
  EXPECT_EQ(p.x, 10);
  EXPECT_EQ(p.y, 20);
  POINT q{5, 5};
  MapWindowPoints(child, top, &q, 1);
  EXPECT_EQ(q.x, 15);
  EXPECT_EQ(q.y, 25);
  MoveWindow(child, 30, 40, 60, 70, TRUE);
  GetWindowRect(child, &r);
  EXPECT_EQ(r.left, 131);
  EXPECT_EQ(r.bottom - r.top, 70);
}

int g_ticks = 0;
void CALLBACK CountTicks(HWND, UINT msg, UINT_PTR id, DWORD time) {
  EXPECT_EQ(msg, (UINT)WM_TIMER);
  ++g_ticks;
}

TEST_F(WindowTest, TimersFireOnlyAsTheVirtualClockAdvances) {
  RegisterRecorder();
  HWND h = MakeTop();
  zplat::PumpMessages();
  Log().clear();
  g_ticks = 0;
  EXPECT_EQ(SetTimer(h, 5, 100, nullptr), 5u);
  UINT_PTR threadTimer = SetTimer(nullptr, 0, 30, CountTicks);
  EXPECT_NE(threadTimer, 0u);
  zplat::AdvanceClock(99);
  EXPECT_TRUE(Messages(h).empty());
  EXPECT_EQ(g_ticks, 3);
  zplat::AdvanceClock(151);  // now 250 ms
  std::vector<UINT> m = Messages(h);
  EXPECT_EQ(m, (std::vector<UINT>{WM_TIMER, WM_TIMER}));
  EXPECT_EQ(Log()[0].wp, 5u);
  EXPECT_EQ(g_ticks, 8);
  EXPECT_EQ(zplat::Clock(), 250u);
  EXPECT_TRUE(KillTimer(h, 5));
  EXPECT_FALSE(KillTimer(h, 5));
  EXPECT_TRUE(KillTimer(nullptr, threadTimer));
  zplat::AdvanceClock(1000);
  EXPECT_EQ(Messages(h).size(), 2u);
  EXPECT_EQ(g_ticks, 8);
  // A window's timers end with the window.
  SetTimer(h, 6, 10, nullptr);
  DestroyWindow(h);
  zplat::AdvanceClock(100);
}

TEST_F(WindowTest, FocusMovesWithKillAndSetFocusAndLeavesDisabledWindows) {
  RegisterRecorder();
  HWND top = MakeTop();
  HWND a = MakeChild(top, 1), b = MakeChild(top, 2);
  SetFocus(a);
  Log().clear();
  EXPECT_EQ(SetFocus(b), a);
  ASSERT_EQ(Log().size(), 2u);
  EXPECT_EQ(Log()[0].hwnd, a);
  EXPECT_EQ(Log()[0].msg, (UINT)WM_KILLFOCUS);
  EXPECT_EQ((HWND)Log()[0].wp, b);
  EXPECT_EQ(Log()[1].hwnd, b);
  EXPECT_EQ(Log()[1].msg, (UINT)WM_SETFOCUS);
  EXPECT_EQ(GetFocus(), b);
  EXPECT_FALSE(EnableWindow(b, FALSE));  // was enabled
  EXPECT_EQ(GetFocus(), nullptr);
  EXPECT_FALSE(IsWindowEnabled(b));
  EXPECT_TRUE(EnableWindow(b, TRUE));  // was disabled
  // Destroying the focus window moves the focus to its parent.
  SetFocus(a);
  DestroyWindow(a);
  EXPECT_EQ(GetFocus(), top);
}

TEST_F(WindowTest, InvalidHandlesFailWithTheWindowsErrorCode) {
  RegisterRecorder();
  HWND gone = MakeTop();
  DestroyWindow(gone);
  RECT r;
  POINT p{0, 0};
  WCHAR buf[8] = u"x";
  struct Case {
    const char* api;
    std::function<bool()> fails;
  } cases[] = {
      {"GetWindowRect", [&] { return !GetWindowRect(gone, &r); }},
      {"GetClientRect", [&] { return !GetClientRect(gone, &r); }},
      {"ScreenToClient", [&] { return !ScreenToClient(gone, &p); }},
      {"SetWindowTextW", [&] { return !SetWindowTextW(gone, u"a"); }},
      {"GetWindowTextW", [&] { return GetWindowTextW(gone, buf, 8) == 0 && buf[0] == 0; }},
      {"ShowWindow", [&] { return !ShowWindow(gone, SW_SHOW); }},
      {"EnableWindow", [&] { return !EnableWindow(gone, TRUE); }},
      {"SetWindowLongPtrW", [&] { return SetWindowLongPtrW(gone, GWLP_USERDATA, 1) == 0; }},
      {"GetParent", [&] { return GetParent(gone) == nullptr; }},
      {"GetDlgItem", [&] { return GetDlgItem(gone, 1) == nullptr; }},
      {"SetTimer", [&] { return SetTimer(gone, 1, 100, nullptr) == 0; }},
      {"SetFocus", [&] { return SetFocus(gone) == nullptr; }},
      {"EndDialog", [&] { return !EndDialog(gone, 1); }},
      {"InvalidateRect", [&] { return !InvalidateRect(gone, nullptr, TRUE); }},
      {"BeginPaint",
       [&] {
         PAINTSTRUCT ps;
         return BeginPaint(gone, &ps) == nullptr;
       }},
  };
  for (auto& c : cases) {
    SetLastError(0);
    EXPECT_TRUE(c.fails()) << c.api;
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_WINDOW_HANDLE) << c.api;
  }
}

TEST_F(WindowTest, InputStateIsSetByTests) {
  zplat::SetCursorPosition(300, 200);
  POINT p;
  GetCursorPos(&p);
  EXPECT_EQ(p.x, 300);
  EXPECT_EQ((SHORT)LOWORD(GetMessagePos()), 300);
  SetCursorPos(5000, -3);  // clamped to the screen
  GetCursorPos(&p);
  EXPECT_EQ(p.x, GetSystemMetrics(SM_CXSCREEN) - 1);
  EXPECT_EQ(p.y, 0);
  EXPECT_EQ(GetKeyState(VK_LSHIFT), 0);
  zplat::SetKeyState(VK_LSHIFT, true);
  EXPECT_TRUE(GetKeyState(VK_LSHIFT) & 0x8000);
  zplat::SetKeyState(VK_CAPITAL, false, true);
  EXPECT_EQ(GetKeyState(VK_CAPITAL), 1);
  EXPECT_EQ(GetDialogBaseUnits(), MAKELONG(8, 16));
  EXPECT_EQ(GetSystemMetrics(SM_CXVSCROLL), 17);
  MessageBeep(MB_ICONWARNING);
  EXPECT_EQ(zplat::BeepLog(), (std::vector<UINT>{MB_ICONWARNING}));
}

LRESULT CALLBACK Painter(HWND h, UINT m, WPARAM wp, LPARAM lp) {
  if (m == WM_PAINT) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(h, &ps);
    RECT r{0, 0, 20, 10};
    HBRUSH b = CreateSolidBrush((COLORREF)GetWindowLongPtrW(h, GWLP_USERDATA));
    FillRect(dc, &r, b);
    DeleteObject(b);
    EndPaint(h, &ps);
    return 0;
  }
  return DefWindowProcW(h, m, wp, lp);
}

TEST_F(WindowTest, PaintingDrawsIntoTheTopLevelWindowsPixels) {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = Painter;
  wc.lpszClassName = u"ZedqPainter";
  ASSERT_NE(RegisterClassExW(&wc), 0);
  HWND top = CreateWindowExW(0, u"ZedqPainter", u"", WS_POPUP | WS_BORDER, 100, 50, 200, 100, nullptr,
                             nullptr, nullptr, nullptr);
  HWND child = CreateWindowExW(0, u"ZedqPainter", u"", WS_CHILD | WS_VISIBLE, 30, 40, 15, 30, top, nullptr,
                               nullptr, nullptr);
  SetWindowLongPtrW(top, GWLP_USERDATA, RGB(255, 0, 0));
  SetWindowLongPtrW(child, GWLP_USERDATA, RGB(0, 0, 255));
  zplat::PumpMessages();
  EXPECT_EQ(zplat::WindowSurface(top), nullptr);  // hidden windows are not painted
  ShowWindow(top, SW_SHOW);
  RECT upd;
  EXPECT_TRUE(GetUpdateRect(top, &upd, FALSE));
  zplat::PumpMessages();
  EXPECT_FALSE(GetUpdateRect(top, &upd, FALSE));
  HDC surface = zplat::WindowSurface(top);
  ASSERT_NE(surface, nullptr);
  // The client area starts after the one-pixel border; the child draws at its own origin, cut to
  // its 15 pixels of width.
  EXPECT_EQ(ZPlatGdiReadPixel(surface, 1, 1), RGB(255, 0, 0));
  EXPECT_EQ(ZPlatGdiReadPixel(surface, 20, 10), RGB(255, 0, 0));
  EXPECT_EQ(ZPlatGdiReadPixel(surface, 1 + 30, 1 + 40), RGB(0, 0, 255));
  EXPECT_EQ(ZPlatGdiReadPixel(surface, 1 + 44, 1 + 40), RGB(0, 0, 255));
  EXPECT_NE(ZPlatGdiReadPixel(surface, 1 + 46, 1 + 40), RGB(0, 0, 255));
  EXPECT_NE(ZPlatGdiReadPixel(surface, 1 + 30, 1 + 51), RGB(0, 0, 255));
}

// A caption shows the buttons its window's styles ask for, at its right end, one SM_CXSIZE cell
// each: Close with a system menu; before it Maximize and Minimize with either box, else "?" with
// context help; none without a system menu. The text stops short of them.
TEST_F(WindowTest, ACaptionShowsTheButtonsItsStylesAskFor) {
  ASSERT_NE(RegisterRecorder(), 0);
  const struct {
    const char* name;
    DWORD style, exStyle;
    std::vector<bool> cells;  // the cells from the right that show a glyph
  } cases[] = {
      {"no system menu", WS_CAPTION, 0, {false, false, false}},
      {"system menu", WS_CAPTION | WS_SYSMENU, 0, {true, false, false}},
      {"context help", WS_CAPTION | WS_SYSMENU, WS_EX_CONTEXTHELP, {true, true, false}},
      {"minimize and maximize", WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX, WS_EX_CONTEXTHELP,
       {true, true, true}},
  };
  const int cell = GetSystemMetrics(SM_CXSIZE), caption = GetSystemMetrics(SM_CYCAPTION);
  const COLORREF ink = GetSysColor(COLOR_CAPTIONTEXT);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    HWND top = CreateWindowExW(c.exStyle, u"ZedqRecorder", u"", WS_POPUP | WS_VISIBLE | c.style, 100, 50, 300, 200,
                               nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(top, nullptr);
    zplat::PumpMessages();
    HDC surface = zplat::WindowSurface(top);
    ASSERT_NE(surface, nullptr);
    const int frame = GetSystemMetrics(SM_CXDLGFRAME), right = 300 - frame;
    for (size_t k = 0; k < c.cells.size(); ++k) {
      int marks = 0;
      for (int y = frame; y < frame + caption; ++y)
        for (int x = right - int(k + 1) * cell; x < right - int(k) * cell; ++x)
          marks += ZPlatGdiReadPixel(surface, x, y) == ink;
      EXPECT_EQ(marks > 4, bool(c.cells[k])) << "cell " << k << " from the right: " << marks;
    }
    DestroyWindow(top);
  }
}

}  // namespace
