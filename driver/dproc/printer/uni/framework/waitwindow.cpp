#include "framework/waitwindow.h"

#include <commctrl.h>

#include "framework/dialoglaunch.h"
#include "messagetables.h"
#include "settings/ruleenv.h"
#include "startup.h"

WaitWindow::WaitWindow(HANDLE hPrinter, LONG lMessage, LONG lAnimationId)
    : tag_(WAIT_WINDOW_TAG), animationId_(lAnimationId) {
  WCHAR name[260];
  if (!GetPrinterNameOf(hPrinter, name, 260)) name[0] = 0;
  title_ = new WCHAR[lstrlenW(name) + 1];
  lstrcpyW(title_, name);
  if (lMessage) {
    text_ = new WCHAR[WAIT_WINDOW_TEXT_LENGTH]();
    GetMessageText(lMessage, text_, WAIT_WINDOW_TEXT_LENGTH - 1);
  }
}

WaitWindow::~WaitWindow() {
  level_ = 1;
  Hide();
  tag_ = 0;
  delete[] title_;
  delete[] text_;
}

void WaitWindow::Show(HWND hParent) {
  if (level_ == 0) {
    parent_ = hParent;
    thread_ = CreateThread(nullptr, 0, ThreadProc, this, CREATE_SUSPENDED, nullptr);
    if (thread_) {
      SetThreadPriority(thread_, GetThreadPriority(GetCurrentThread()));
      started_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
      stop_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
      if (hParent) parent_ = hParent;
      ResumeThread(thread_);
      // The thread signals once its window is up (also when it could not be created).
      if (started_) WaitForSingleObject(started_, INFINITE);
    }
  }
  ++level_;
}

void WaitWindow::Hide() {
  if (level_ == 0) return;
  const LONG was = level_--;
  if (was > 1 || !thread_) return;
  if (stop_) SetEvent(stop_);
  WaitForSingleObject(thread_, INFINITE);
  CloseHandle(thread_);
  thread_ = nullptr;
  if (started_) CloseHandle(started_);
  if (stop_) CloseHandle(stop_);
  started_ = stop_ = nullptr;
  animation_ = nullptr;
  if (parent_) SetForegroundWindow(parent_);
  parent_ = nullptr;
}

DWORD WINAPI WaitWindow::ThreadProc(LPVOID param) {
  auto* self = static_cast<WaitWindow*>(param);
  if (!self) return 0;
  HANDLE started = self->started_;
  HANDLE stop = self->stop_;
  HWND dlg = MyCreateDialog(nullptr, WAIT_WINDOW_TEMPLATE, DialogProc, reinterpret_cast<LPARAM>(self));
  if (dlg) {
    LONG ex = GetWindowLongW(dlg, GWL_EXSTYLE);
    SetWindowLongW(dlg, GWL_EXSTYLE, (ex | WS_EX_TOOLWINDOW) & ~WS_EX_APPWINDOW);
    ShowWindow(dlg, SW_SHOW);
    SetWindowPos(dlg, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    UpdateWindow(dlg);
  }
  if (started) SetEvent(started);
  for (bool last = false; !last;) {
    if (self->tag_ != WAIT_WINDOW_TAG) break;
    if (!stop || WaitForSingleObject(stop, 0) == WAIT_OBJECT_0) {
      if (dlg) DestroyWindow(dlg);
      last = true;
    }
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    // Between passes the thread waits for the stop signal a little instead of spinning.
    if (!last && stop) WaitForSingleObject(stop, 10);
  }
  return 1;
}

void WaitWindow::InitDialog(HWND hDlg) {
  // Centre on the parent, or on the desktop without one.
  RECT frame, self;
  GetWindowRect(parent_ ? parent_ : GetDesktopWindow(), &frame);
  GetWindowRect(hDlg, &self);
  const LONG left = frame.left + (frame.right - frame.left) / 2 - (self.right - self.left) / 2;
  const LONG top = frame.top + (frame.bottom - frame.top) / 2 - (self.bottom - self.top) / 2;
  SetWindowPos(hDlg, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  // The animation over the placeholder.
  HWND anim = CreateWindowExW(0, ANIMATE_CLASSW, u"", WS_CHILD | ACS_TRANSPARENT, 0, 0, 0, 0, hDlg,
                              reinterpret_cast<HMENU>(static_cast<INT_PTR>(WAIT_WINDOW_ANIMATE_ID)),
                              GetModuleInst(), nullptr);
  if (anim) {
    RECT place = {};
    if (HWND holder = GetDlgItem(hDlg, WAIT_WINDOW_PLACEHOLDER)) {
      GetWindowRect(holder, &place);
      MapWindowPoints(nullptr, hDlg, reinterpret_cast<POINT*>(&place), 2);
    }
    SetWindowPos(anim, nullptr, place.left, place.top, place.right - place.left, place.bottom - place.top,
                 SWP_FRAMECHANGED | SWP_NOZORDER);
    SendMessageW(anim, ACM_OPENW, reinterpret_cast<WPARAM>(GetImgResInstance()),
                 reinterpret_cast<LPARAM>(MAKEINTRESOURCEW(animationId_)));
    ShowWindow(anim, SW_SHOW);
    animation_ = anim;
  }
  if (title_ && title_[0]) SetWindowTextW(hDlg, title_);
  if (text_ && text_[0]) SetDlgItemTextW(hDlg, WAIT_WINDOW_TEXT, text_);
}

INT_PTR CALLBACK WaitWindow::DialogProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  switch (uMsg) {
    case WM_INITDIALOG: {
      SetWindowLongPtrW(hDlg, DWLP_USER, lParam);
      if (auto* self = reinterpret_cast<WaitWindow*>(lParam)) self->InitDialog(hDlg);
      return TRUE;
    }
    case WM_SHOWWINDOW: {
      auto* self = reinterpret_cast<WaitWindow*>(GetWindowLongPtrW(hDlg, DWLP_USER));
      if (wParam && self && self->animation_)
        SendMessageW(self->animation_, ACM_PLAY, static_cast<WPARAM>(-1), MAKELPARAM(0, 0xFFFF));
      return FALSE;
    }
    default:
      return FALSE;
  }
}

WaitCursor::WaitCursor() : hourglass_(LoadCursorW(nullptr, IDC_WAIT)) {}

WaitCursor::~WaitCursor() {
  if (level_ > 0) SetCursor(remembered_);
}

void WaitCursor::Adjust(LONG lDelta) {
  level_ += lDelta;
  if (level_ > 0) {
    HCURSOR previous = SetCursor(hourglass_);
    if (lDelta > 0 && level_ == 1) remembered_ = previous;
  } else {
    level_ = 0;
    SetCursor(remembered_);
  }
}
