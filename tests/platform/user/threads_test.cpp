// Message queues per thread, as on Windows: each thread retrieves the messages of the windows it
// created (and the quit it posted itself); the caption of a window hit-tests as its caption.
#include <gtest/gtest.h>
#include <windows.h>
#include <zplat/user.h>

#include <atomic>
#include <thread>

namespace {

class ThreadQueueTest : public ::testing::Test {
 protected:
  void SetUp() override { zplat::ResetUser(); }
  void TearDown() override { zplat::ResetUser(); }
};

std::atomic<int> gSeenOnThread{0};
LRESULT CALLBACK CountingProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_USER + 1) ++gSeenOnThread;
  return DefWindowProcW(h, msg, wp, lp);
}

TEST_F(ThreadQueueTest, EachThreadTakesOnlyTheMessagesOfItsOwnWindows) {
  WNDCLASSW wc = {};
  wc.lpfnWndProc = CountingProc;
  wc.lpszClassName = u"ThreadQueueTest";
  ASSERT_TRUE(RegisterClassW(&wc));
  HWND mine =
      CreateWindowExW(0, u"ThreadQueueTest", u"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(mine, nullptr);
  PostMessageW(mine, WM_USER + 1, 0, 0);
  gSeenOnThread = 0;
  HWND theirs = nullptr;
  bool otherSawMine = false;
  std::thread other([&] {
    theirs = CreateWindowExW(0, u"ThreadQueueTest", u"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                             nullptr);
    PostMessageW(theirs, WM_USER + 1, 0, 0);
    PostQuitMessage(3);
    MSG m;
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
      if (m.hwnd == mine) otherSawMine = true;
      DispatchMessageW(&m);
    }
    DestroyWindow(theirs);
  });
  other.join();
  EXPECT_FALSE(otherSawMine);
  EXPECT_EQ(gSeenOnThread, 1) << "the other thread handled its own message only";
  MSG m;
  ASSERT_TRUE(PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.hwnd, mine);
  EXPECT_FALSE(PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) << "the other thread's quit stays with it";
  DestroyWindow(mine);
}

TEST_F(ThreadQueueTest, HitTestOfCaptionClientAndOutside) {
  HWND h = CreateWindowExW(0, u"STATIC", u"Title", WS_POPUP | WS_CAPTION | WS_VISIBLE, 100, 100, 200, 150,
                           nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(h, nullptr);
  RECT rc;
  GetWindowRect(h, &rc);
  EXPECT_EQ(DefWindowProcW(h, WM_NCHITTEST, 0, MAKELPARAM(rc.left + 20, rc.top + 3)), HTCAPTION);
  EXPECT_EQ(DefWindowProcW(h, WM_NCHITTEST, 0, MAKELPARAM(rc.left + 20, rc.bottom - 10)), HTCLIENT);
  EXPECT_EQ(DefWindowProcW(h, WM_NCHITTEST, 0, MAKELPARAM(rc.right + 20, rc.top + 3)), HTNOWHERE);
  DestroyWindow(h);
}

}  // namespace
