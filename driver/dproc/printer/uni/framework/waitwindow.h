// Signs that the driver is busy: the animated wait window, which lives on a thread of its own while
// a device operation runs on the caller's thread, and the hourglass cursor. Both nest: only the
// outermost level shows and hides.
#pragma once

#include <windows.h>

#define WAIT_WINDOW_TAG 0x44574556u  // "VEWD" read as a little-endian 32-bit value
#define WAIT_WINDOW_TEMPLATE 211
#define WAIT_WINDOW_ANIMATION 11141
#define WAIT_WINDOW_MESSAGE 543
#define WAIT_WINDOW_PLACEHOLDER 3166
#define WAIT_WINDOW_TEXT 3167
#define WAIT_WINDOW_ANIMATE_ID 12345
#define WAIT_WINDOW_TEXT_LENGTH 351

class WaitWindow {
 public:
  // The printer's name as caption, the text of the message number (none for 0), the animation.
  WaitWindow(HANDLE hPrinter, LONG lMessage, LONG lAnimationId);
  ~WaitWindow();
  WaitWindow(const WaitWindow&) = delete;
  WaitWindow& operator=(const WaitWindow&) = delete;

  // The first level starts the window's thread and returns once the window is shown.
  void Show(HWND hParent);
  // The last level closes the window and gives the foreground back to the parent.
  void Hide();

  LONG Level() const { return level_; }
  HWND AnimationControl() const { return animation_; }

 private:
  static DWORD WINAPI ThreadProc(LPVOID param);
  static INT_PTR CALLBACK DialogProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);
  void InitDialog(HWND hDlg);

  volatile DWORD tag_;
  LPWSTR title_ = nullptr;
  LPWSTR text_ = nullptr;
  LONG animationId_;
  HWND parent_ = nullptr;
  HANDLE thread_ = nullptr;
  HANDLE started_ = nullptr;
  HANDLE stop_ = nullptr;
  LONG level_ = 0;
  HWND animation_ = nullptr;
};

class WaitCursor {
 public:
  WaitCursor();
  ~WaitCursor();
  void BeginWaitCursor() { Adjust(+1); }
  void EndWaitCursor() { Adjust(-1); }
  void Adjust(LONG lDelta);
  LONG Level() const { return level_; }

 private:
  LONG level_ = 0;
  HCURSOR remembered_ = nullptr;
  HCURSOR hourglass_ = nullptr;
};
