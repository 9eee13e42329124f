// Messages: sending, posting, the queue, the default window procedure, focus and activation,
// timers on the virtual clock, input state and system values.
#include <algorithm>
#include <cstring>

#include "internal.h"

namespace zu {

// Runs the window procedure directly on the calling thread, bypassing the queue. The procedure may
// destroy its own window, so w is not touched once it has been called. A window without a
// procedure answers 0 just as a bad handle does, but sets no error.
LRESULT Send(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  Window* w = Get(hwnd);
  if (!w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  State& s = S();
  WNDPROC proc = w->proc;
  ++s.sendDepth;
  LRESULT r = proc ? proc(hwnd, msg, wp, lp) : 0;
  // Depth is restored before CollectGarbage runs, so after an outermost Send the collector sees
  // the value from before the call, not one that counts a finished procedure.
  --s.sendDepth;
  CollectGarbage();
  return r;
}

// Tells the parent through WM_COMMAND, with the control id in the low word and the code in the
// high word: id 5 with code 2 gives 0x00020005. Ids are cut to 16 bits. Top-level windows are
// skipped.
void Notify(HWND control, UINT code) {
  Window* w = Get(control);
  if (!w || IsTopLevel(w)) return;
  Send(w->parent, WM_COMMAND, MAKEWPARAM((WORD)w->id, (WORD)code), (LPARAM)control);
}

// Thread timers carry a null hwnd, so passing null here would drop all of them.
void RemoveTimersOf(HWND hwnd) {
  auto& t = S().timers;
  t.erase(std::remove_if(t.begin(), t.end(), [&](const Timer& x) { return x.hwnd == hwnd; }), t.end());
}

// Windowless messages, WM_QUIT among them, have a null hwnd, so a null argument would remove those
// too. The mutex is recursive, so a caller that already holds it may call this.
void RemoveMessagesOf(HWND hwnd) {
  std::lock_guard<std::recursive_mutex> guard(S().lock);
  auto& q = S().queue;
  q.erase(std::remove_if(q.begin(), q.end(), [&](const MSG& m) { return m.hwnd == hwnd; }), q.end());
}

// A null hwnd accepts messages for any window, -1 accepts just those without a window, and a real
// handle accepts that window and its descendants. A range of 0 to 0 means no limit on the message
// number; otherwise both ends are included.
static bool InFilter(const MSG& m, HWND hwnd, UINT lo, UINT hi) {
  if (hwnd && hwnd != (HWND)-1 && m.hwnd != hwnd && !IsChild(hwnd, m.hwnd)) return false;
  if (hwnd == (HWND)-1 && m.hwnd) return false;
  if (lo == 0 && hi == 0) return true;
  return m.message >= lo && m.message <= hi;
}

// A window waiting for WM_PAINT, parents before children.
// Each thread retrieves the messages of its own windows and those it posted to itself.
static bool OfThisThread(const MSG& m) {
  DWORD self = GetCurrentThreadId();
  // For a windowless message lPrivate holds the owning thread's id, as PostQuitMessage fills it
  // in; zero matches any thread.
  if (!m.hwnd) return m.lPrivate == 0 || m.lPrivate == self;
  Window* w = Get(m.hwnd);
  // A message whose window is gone matches any thread, so it can still be taken out of the queue;
  // DispatchMessageW then rejects it.
  return !w || w->thread == 0 || w->thread == self;
}

// Finds any visible invalid window of this thread that passes the filter, then moves from it to
// the one that must paint before it. Returns null when nothing is waiting.
static HWND NextToPaint(HWND filter) {
  std::lock_guard<std::recursive_mutex> guard(S().lock);
  DWORD self = GetCurrentThreadId();
  for (auto& kv : S().windows) {
    Window* w = kv.second;
    if (w->dead || !w->invalid || (w->thread && w->thread != self) || !IsWindowVisible(w->hwnd)) continue;
    if (filter && filter != (HWND)-1 && w->hwnd != filter && !IsChild(filter, w->hwnd)) continue;
    // An ancestor waiting too paints first, and of siblings the one on top (first in z-order).
    Window* first = w;
    // The walk goes on to the top-level window and keeps the last hit, so the outermost invalid
    // ancestor wins. With A invalid, its child B valid and B's child C invalid, starting at C
    // yields A.
    for (Window* a = IsTopLevel(w) ? nullptr : Get(w->parent); a; a = IsTopLevel(a) ? nullptr : Get(a->parent))
      if (a->invalid && !a->dead) first = a;
    // Siblings are scanned from the front of the parent's list up to the current choice. With X
    // valid and Y and Z invalid, Z is replaced by Y, and the next pass stops at Y with nothing
    // above it.
    while (true) {
      Window* above = nullptr;
      if (!IsTopLevel(first))
        if (Window* p = Get(first->parent))
          for (HWND sib : p->children) {
            if (sib == first->hwnd) break;
            Window* o = Get(sib);
            if (o && !o->dead && o->invalid && IsWindowVisible(sib) && (!o->thread || o->thread == self)) {
              above = o;
              break;
            }
          }
      if (!above) break;
      first = above;
    }
    return first->hwnd;
  }
  return nullptr;
}

// The HELPINFO lives on this stack frame, which works because Send returns only after the handlers
// have run; a handler must not keep the pointer. When the message is passed up to parents,
// hItemHandle still names the window where it began.
void RequestHelp(HWND hwnd) {
  Window* w = Get(hwnd);
  if (!w) return;
  HELPINFO hi{};
  hi.cbSize = sizeof(hi);
  hi.iContextType = HELPINFO_WINDOW;
  hi.iCtrlId = IsTopLevel(w) ? 0 : (int)w->id;
  hi.hItemHandle = hwnd;
  hi.dwContextId = 0;
  hi.MousePos = S().cursor;
  Send(hwnd, WM_HELP, 0, (LPARAM)&hi);
}

// Drains the queue and pending paints without waiting. The iteration limit keeps a window that
// posts to itself from each handler from holding the caller forever.
void PumpPosted() {
  State& s = S();
  MSG m;
  for (int guard = 0; guard < 100000; ++guard) {
    if (!PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) break;
    // WM_QUIT has been removed from the queue by now, so the request and its exit code are kept in
    // the state for whoever runs the outer loop.
    if (m.message == WM_QUIT) {
      s.quitPosted = true;
      s.quitCode = (int)m.wParam;
      break;
    }
    HWND root = Root(m.hwnd);
    Window* rw = Get(root);
    // The dialog gets the message first, for keyboard navigation; what it handled must not be
    // dispatched a second time.
    if (rw && rw->dialog && IsDialogMessageW(root, &m)) continue;
    TranslateMessage(&m);
    DispatchMessageW(&m);
  }
}

}  // namespace zu

using namespace zu;

// Runs the given procedure rather than the window's current one, as subclassing needs. It counts
// towards sendDepth like Send, but does no collection of its own.
ZPLAT_API LRESULT WINAPI CallWindowProcW(WNDPROC lpPrevWndFunc, HWND hWnd, UINT Msg, WPARAM wParam,
                                         LPARAM lParam) {
  if (!lpPrevWndFunc) return 0;
  State& s = S();
  ++s.sendDepth;
  LRESULT r = lpPrevWndFunc(hWnd, Msg, wParam, lParam);
  --s.sendDepth;
  return r;
}

ZPLAT_API LRESULT WINAPI SendMessageW(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
  if (hWnd == HWND_BROADCAST) {
    // Works on a copy because a handler may create, destroy or activate windows, and activation
    // reorders topLevel while this loop is running.
    std::vector<HWND> tops = S().topLevel;
    for (HWND h : tops) Send(h, Msg, wParam, lParam);
    return TRUE;
  }
  return Send(hWnd, Msg, wParam, lParam);
}

// The procedure runs to its end on the calling thread, and uTimeout is not consulted. The return
// value reports delivery; the procedure's own answer goes to lpdwResult, which may be null.
ZPLAT_API LRESULT WINAPI SendMessageTimeoutW(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam, UINT fuFlags,
                                             UINT uTimeout, PDWORD_PTR lpdwResult) {
  if (hWnd == HWND_BROADCAST) {
    std::vector<HWND> tops = S().topLevel;
    for (HWND h : tops) Send(h, Msg, wParam, lParam);
    if (lpdwResult) *lpdwResult = 0;
    return TRUE;
  }
  if (!GetOrFail(hWnd)) return 0;
  LRESULT r = Send(hWnd, Msg, wParam, lParam);
  if (lpdwResult) *lpdwResult = (DWORD_PTR)r;
  return TRUE;
}

ZPLAT_API BOOL WINAPI PostMessageW(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
  State& s = S();
  if (hWnd == HWND_BROADCAST) {
    // The live list can be walked here, since posting runs no window procedure that could change
    // it.
    for (HWND h : s.topLevel) PostMessageW(h, Msg, wParam, lParam);
    return TRUE;
  }
  std::lock_guard<std::recursive_mutex> guard(s.lock);
  if (hWnd && !GetOrFail(hWnd)) return FALSE;
  MSG m{};
  m.hwnd = hWnd;
  m.message = Msg;
  m.wParam = wParam;
  m.lParam = lParam;
  // Time and cursor are captured at posting, so GetMessageTime and GetMessagePos later describe
  // that moment and not the retrieval.
  m.time = (DWORD)s.clock;
  m.pt = s.cursor;
  s.queue.push_back(m);
  return TRUE;
}

// The quit request joins the end of the queue, so messages posted earlier come out first. Its
// thread id keeps other threads from taking it.
ZPLAT_API void WINAPI PostQuitMessage(int nExitCode) {
  State& s = S();
  std::lock_guard<std::recursive_mutex> guard(s.lock);
  MSG m{};
  m.message = WM_QUIT;
  m.wParam = (WPARAM)nExitCode;
  m.lPrivate = GetCurrentThreadId();
  m.time = (DWORD)s.clock;
  s.queue.push_back(m);
}

// Queued messages come first, in queue order. WM_PAINT is not stored by this path but made up from
// a window's invalid flag when no queued message matches, so it returns on each call until the
// window is validated.
ZPLAT_API BOOL WINAPI PeekMessageW(LPMSG lpMsg, HWND hWnd, UINT lo, UINT hi, UINT wRemoveMsg) {
  State& s = S();
  if (!lpMsg) return FALSE;
  std::unique_lock<std::recursive_mutex> guard(s.lock);
  for (auto it = s.queue.begin(); it != s.queue.end(); ++it) {
    if (!InFilter(*it, hWnd, lo, hi) || !OfThisThread(*it)) continue;
    *lpMsg = *it;
    // Erasing ends the use of the iterator, so the message has to be copied out first; the lines
    // below read the copy.
    if (wRemoveMsg & PM_REMOVE) s.queue.erase(it);
    s.messagePos = lpMsg->pt;
    s.messageTime = lpMsg->time;
    return TRUE;
  }
  guard.unlock();
  // A paint is offered when there is no range or when the range includes WM_PAINT.
  if (lo == 0 && hi == 0 ? true : (WM_PAINT >= lo && WM_PAINT <= hi)) {
    if (HWND p = NextToPaint(hWnd)) {
      MSG m{};
      m.hwnd = p;
      m.message = WM_PAINT;
      m.time = (DWORD)s.clock;
      m.pt = s.cursor;
      *lpMsg = m;
      return TRUE;
    }
  }
  return FALSE;
}

// A headless process has no other source of messages: when the queue is empty nothing can ever
// arrive, so GetMessageW ends the loop as WM_QUIT would.
ZPLAT_API BOOL WINAPI GetMessageW(LPMSG lpMsg, HWND hWnd, UINT lo, UINT hi) {
  if (!lpMsg) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return -1;
  }
  if (hWnd && hWnd != (HWND)-1 && !Get(hWnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return -1;
  }
  if (PeekMessageW(lpMsg, hWnd, lo, hi, PM_REMOVE)) return lpMsg->message != WM_QUIT;
  // The zeroed wParam makes a loop that ends this way report exit code 0.
  MSG m{};
  m.message = WM_QUIT;
  *lpMsg = m;
  return FALSE;
}

// Turns a key press into a WM_CHAR for letters, digits, space and a few control keys. Letter key
// codes are the capitals, so 'A' (65) without Shift becomes 65 + 32 = 97, 'a'. Other keys return
// FALSE and queue nothing.
ZPLAT_API BOOL WINAPI TranslateMessage(const MSG* lpMsg) {
  if (!lpMsg || lpMsg->message != WM_KEYDOWN) return FALSE;
  WPARAM vk = lpMsg->wParam;
  WCHAR c = 0;
  bool shift = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
  if (vk >= 'A' && vk <= 'Z')
    c = shift ? (WCHAR)vk : (WCHAR)(vk + 32);
  else if ((vk >= '0' && vk <= '9') || vk == VK_SPACE || vk == VK_BACK || vk == VK_RETURN ||
           vk == VK_ESCAPE || vk == VK_TAB)
    c = (WCHAR)vk;
  if (!c) return FALSE;
  MSG m = *lpMsg;
  m.message = WM_CHAR;
  m.wParam = c;
  std::lock_guard<std::recursive_mutex> guard(S().lock);
  // Goes to the front so that the character is retrieved before later key presses already in the
  // queue, which keeps typed text in order.
  S().queue.push_front(m);
  return TRUE;
}

ZPLAT_API LRESULT WINAPI DispatchMessageW(const MSG* lpMsg) {
  if (!lpMsg) return 0;
  // A timer set with a callback carries it in lParam and bypasses the window procedure. If its
  // window has been destroyed meanwhile, the callback is skipped.
  if (lpMsg->message == WM_TIMER && lpMsg->lParam) {
    TIMERPROC proc = (TIMERPROC)lpMsg->lParam;
    if (lpMsg->hwnd && !Get(lpMsg->hwnd)) return 0;
    proc(lpMsg->hwnd, WM_TIMER, lpMsg->wParam, lpMsg->time);
    return 0;
  }
  if (!lpMsg->hwnd) return 0;
  if (!Get(lpMsg->hwnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  LRESULT r = Send(lpMsg->hwnd, lpMsg->message, lpMsg->wParam, lpMsg->lParam);
  // A window that did not validate itself in WM_PAINT would be asked again forever.
  if (lpMsg->message == WM_PAINT)
    if (Window* w = Get(lpMsg->hwnd)) w->invalid = false;
  return r;
}

ZPLAT_API DWORD WINAPI GetMessagePos(void) {
  POINT p = S().messagePos;
  // x goes in the low word and y in the high word: (300, 200) gives 0x00C8012C.
  return (DWORD)MAKELONG((WORD)(SHORT)p.x, (WORD)(SHORT)p.y);
}

ZPLAT_API LONG WINAPI GetMessageTime(void) {
  return (LONG)S().messageTime;
}

ZPLAT_API UINT WINAPI RegisterWindowMessageW(LPCWSTR lpString) {
  State& s = S();
  if (!lpString || !*lpString) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  ustr key = Str(lpString);
  // A linear search, because names match regardless of case while the map is keyed by the spelling
  // registered first. "Ping" and "PING" share one id.
  for (auto& kv : s.registeredMessages)
    if (EqualNoCase(kv.first, key)) return kv.second;
  UINT id = s.nextRegisteredMessage++;
  s.registeredMessages[key] = id;
  return id;
}

// ---- Default window procedure ----
ZPLAT_API LRESULT WINAPI DefWindowProcW(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
  Window* w = Get(hWnd);
  if (!w) return 0;
  switch (Msg) {
    case WM_NCCREATE: {
      const CREATESTRUCTW* cs = (const CREATESTRUCTW*)lParam;
      // The name may be a small integer cast to a pointer, or begin with 0xFFFF to mark an
      // ordinal; neither is text. The integer test has to come before the first character is read.
      if (cs && cs->lpszName && !IS_INTRESOURCE(cs->lpszName) && cs->lpszName[0] != 0xFFFF)
        w->text = Str(cs->lpszName);
      return TRUE;
    }
    case WM_SETTEXT:
      // A null pointer also counts as an integer resource, so it clears the text.
      w->text = IS_INTRESOURCE((LPCWSTR)lParam) ? ustr() : Str((LPCWSTR)lParam);
      // WS_CAPTION is made of two bits, one of them WS_BORDER, so the whole mask is compared; a
      // nonzero test would also match a window that just has a border.
      if ((w->style & WS_CAPTION) == WS_CAPTION) {
        w->frameInvalid = true;
        w->invalid = true;
      }
      return TRUE;
    case WM_GETTEXT:
      return CopyOut(w->text, (WCHAR*)lParam, (int)wParam);
    case WM_GETTEXTLENGTH:
      return (LRESULT)w->text.size();
    case WM_CLOSE:
      DestroyWindow(hWnd);
      return 0;
    case WM_NCPAINT:
      PaintFrame(hWnd);
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      // An empty BeginPaint and EndPaint pair erases and validates the window, which ends the
      // requests for painting.
      BeginPaint(hWnd, &ps);
      EndPaint(hWnd, &ps);
      return 0;
    }
    case WM_ERASEBKGND: {
      HBRUSH br = w->cls->info.hbrBackground;
      // Returning 0 reports that the background was not erased.
      if (!br) return 0;
      RECT r;
      GetClientRect(hWnd, &r);
      GdiFill((HDC)wParam, &r, br);
      return 1;
    }
    case WM_ACTIVATE:
      // While SetFocus is activating this window for one of its children, focusPending is set and
      // focus is left alone; otherwise the window would take focus briefly and cause extra focus
      // messages. Focus already on it or inside it also stays put.
      if (LOWORD(wParam) != WA_INACTIVE && !S().focusPending) {
        HWND f = S().focus;
        if (!f || (f != hWnd && !IsChild(hWnd, f))) SetFocus(hWnd);
      }
      return 0;
  }
  // The range test relies on the WM_CTLCOLOR messages being numbered consecutively. Edit controls
  // and list boxes get the window colour, the others the dialog face; the returned brush matches
  // the background set in the DC.
  if (Msg >= WM_CTLCOLORMSGBOX && Msg <= WM_CTLCOLORSTATIC) {
    if (Msg == WM_CTLCOLOREDIT || Msg == WM_CTLCOLORLISTBOX) {
      GdiColors((HDC)wParam, SysColor(COLOR_WINDOWTEXT), SysColor(COLOR_WINDOW));
      return (LRESULT)SysColorBrush(COLOR_WINDOW);
    }
    GdiColors((HDC)wParam, SysColor(COLOR_WINDOWTEXT), SysColor(COLOR_3DFACE));
    return (LRESULT)SysColorBrush(COLOR_3DFACE);
  }
  switch (Msg) {
    case WM_HELP:
    case WM_CONTEXTMENU:
      // Passed up to the parent, as Windows does for child windows.
      if (!IsTopLevel(w)) return Send(w->parent, Msg, wParam, lParam);
      return 0;
    case WM_KEYDOWN:
      if (wParam == VK_F1) RequestHelp(hWnd);
      return 0;
    case WM_RBUTTONUP: {
      // The context menu request goes up from the window that was clicked.
      POINT pt{(SHORT)LOWORD(lParam), (SHORT)HIWORD(lParam)};
      // WM_RBUTTONUP gives client coordinates and WM_CONTEXTMENU needs screen ones. The SHORT
      // casts above preserve negative values, so 0xFFFF reads as -1.
      ClientToScreen(hWnd, &pt);
      Send(hWnd, WM_CONTEXTMENU, (WPARAM)hWnd, MAKELPARAM(pt.x, pt.y));
      return 0;
    }
    case WM_NCHITTEST: {
      // Client area, caption (above the client area of a window with a caption), or border.
      POINT pt{(SHORT)LOWORD(lParam), (SHORT)HIWORD(lParam)};
      RECT frame, client;
      GetWindowRect(hWnd, &frame);
      if (!PtInRect(&frame, pt)) return HTNOWHERE;
      GetClientRect(hWnd, &client);
      // The rectangle is converted as two corner points, because the hit-test point is in screen
      // coordinates.
      MapWindowPoints(hWnd, nullptr, (POINT*)&client, 2);
      if (PtInRect(&client, pt)) return HTCLIENT;
      // The order of tests decides: points outside the frame and inside the client area are
      // already gone, so what is neither those nor above the client area must be border.
      if ((w->style & WS_CAPTION) == WS_CAPTION && pt.y < client.top) return HTCAPTION;
      return 18;  // HTBORDER
    }
    case WM_SETCURSOR:
      return FALSE;
    case WM_MOUSEACTIVATE:
      return 1;  // MA_ACTIVATE
    case WM_GETFONT:
      return 0;
    case WM_QUERYUISTATE:
      return 0;
    case WM_NOTIFYFORMAT:
      return 2;  // NFR_UNICODE
    case WM_GETDLGCODE:
      return 0;
  }
  return 0;
}

LRESULT CALLBACK zu::DesktopProc(HWND h, UINT m, WPARAM wp, LPARAM lp) {
  return DefWindowProcW(h, m, wp, lp);
}

// ---- Focus and activation ----
ZPLAT_API HWND WINAPI GetFocus(void) {
  return S().focus;
}
ZPLAT_API HWND WINAPI GetActiveWindow(void) {
  return S().active;
}
ZPLAT_API HWND WINAPI GetForegroundWindow(void) {
  // Active and foreground window share one field, so the two getters agree.
  return S().active;
}
ZPLAT_API BOOL WINAPI SetForegroundWindow(HWND hWnd) {
  if (!Get(hWnd)) return FALSE;
  SetActiveWindow(Root(hWnd));
  return TRUE;
}

ZPLAT_API HWND WINAPI SetActiveWindow(HWND hWnd) {
  State& s = S();
  if (hWnd && !GetOrFail(hWnd)) return nullptr;
  hWnd = hWnd ? Root(hWnd) : nullptr;
  HWND old = s.active;
  if (old == hWnd) return old;
  // The new state is stored before any message goes out, so handlers that ask for the active
  // window see it.
  s.active = hWnd;
  if (old && Get(old)) {
    Send(old, WM_NCACTIVATE, FALSE, 0);
    Send(old, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 0), (LPARAM)hWnd);
  }
  // Checked again because the old window's handlers may have destroyed the new one or activated
  // another; going on would then announce a stale activation.
  if (hWnd && Get(hWnd) && s.active == hWnd) {
    // Bring it to the top of the top-level z-order.
    auto& v = s.topLevel;
    v.erase(std::remove(v.begin(), v.end(), hWnd), v.end());
    v.insert(v.begin(), hWnd);
    Send(hWnd, WM_NCACTIVATE, TRUE, 0);
    Send(hWnd, WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, 0), (LPARAM)old);
  }
  return old;
}

// Activates the window's root first if needed, then sends WM_KILLFOCUS and WM_SETFOCUS. Null
// removes the focus. It returns the previous focus, so null can mean failure or that nothing had
// it.
ZPLAT_API HWND WINAPI SetFocus(HWND hWnd) {
  State& s = S();
  HWND old = s.focus;
  if (hWnd) {
    if (!GetOrFail(hWnd)) return nullptr;
    if (old == hWnd) return old;
    HWND root = Root(hWnd);
    if (s.active != root) {
      // Saved and restored rather than cleared, since an activation handler may call SetFocus and
      // nest this code.
      HWND savedPending = s.focusPending;
      s.focusPending = hWnd;
      SetActiveWindow(root);
      s.focusPending = savedPending;
      // Activation ran window procedures: the target may be gone, and focus may have moved, even
      // to the target itself. So both are read afresh before any focus message is sent.
      if (!Get(hWnd)) return nullptr;
      old = s.focus;
      if (old == hWnd) return old;
    }
  } else if (!old) {
    return nullptr;
  }
  s.focus = hWnd;
  if (old && Get(old)) Send(old, WM_KILLFOCUS, (WPARAM)hWnd, 0);
  // A WM_KILLFOCUS handler may set the focus elsewhere; in that case this window must not be told
  // that it has it.
  if (hWnd && Get(hWnd) && s.focus == hWnd) Send(hWnd, WM_SETFOCUS, (WPARAM)old, 0);
  return old;
}

ZPLAT_API HWND WINAPI SetCapture(HWND hWnd) {
  HWND old = S().capture;
  // An invalid or null handle clears the capture.
  S().capture = Get(hWnd) ? hWnd : nullptr;
  return old;
}
ZPLAT_API BOOL WINAPI ReleaseCapture(void) {
  HWND old = S().capture;
  // Cleared before the message goes out, so a handler that calls ReleaseCapture again finds
  // nothing to release and does not recurse.
  S().capture = nullptr;
  if (old && Get(old)) Send(old, WM_CAPTURECHANGED, 0, 0);
  return TRUE;
}
ZPLAT_API HWND WINAPI GetCapture(void) {
  return S().capture;
}

// ---- Timers ----
ZPLAT_API UINT_PTR WINAPI SetTimer(HWND hWnd, UINT_PTR nIDEvent, UINT uElapse, TIMERPROC lpTimerFunc) {
  State& s = S();
  if (hWnd && !GetOrFail(hWnd)) return 0;
  // Intervals are held between 10 and 0x7FFFFFFF, so a request for 0 becomes 10.
  if (uElapse < 10) uElapse = 10;
  if (uElapse > 0x7FFFFFFF) uElapse = 0x7FFFFFFF;
  if (!hWnd) {
    // Thread timers get a fresh id unless an existing one is named.
    bool exists = false;
    for (auto& t : s.timers) exists |= (!t.hwnd && t.id == nIDEvent);
    // The caller's id is replaced here, so the returned id is the one to pass to KillTimer for a
    // thread timer.
    if (!exists) nIDEvent = s.nextThreadTimer++;
  }
  // Setting an existing timer again replaces its callback and restarts its period: at clock 1000
  // with an interval of 50 it is next due at 1050.
  for (auto& t : s.timers) {
    if (t.hwnd == hWnd && t.id == nIDEvent) {
      t.elapse = uElapse;
      t.due = s.clock + uElapse;
      t.proc = lpTimerFunc;
      return hWnd ? 1 : nIDEvent;
    }
  }
  s.timers.push_back(Timer{hWnd, nIDEvent, uElapse, s.clock + uElapse, lpTimerFunc, s.timerSerial++});
  // Zero means failure, so a window timer with id 0 reports 1 instead.
  return hWnd ? (nIDEvent ? nIDEvent : 1) : nIDEvent;
}

// Both window and id must match. WM_TIMER messages already in the queue are left there.
ZPLAT_API BOOL WINAPI KillTimer(HWND hWnd, UINT_PTR uIDEvent) {
  auto& v = S().timers;
  for (auto it = v.begin(); it != v.end(); ++it) {
    if (it->hwnd == hWnd && it->id == uIDEvent) {
      v.erase(it);
      return TRUE;
    }
  }
  SetLastError(ERROR_INVALID_PARAMETER);
  return FALSE;
}

// ---- Input state ----
ZPLAT_API BOOL WINAPI GetCursorPos(LPPOINT lpPoint) {
  if (!lpPoint) {
    SetLastError(ERROR_NOACCESS);
    return FALSE;
  }
  *lpPoint = S().cursor;
  return TRUE;
}

ZPLAT_API BOOL WINAPI SetCursorPos(int X, int Y) {
  State& s = S();
  // Keeps the cursor on the screen: (5000, -3) becomes (1919, 0). No mouse message results.
  s.cursor.x = std::clamp(X, 0, GetSystemMetrics(SM_CXSCREEN) - 1);
  s.cursor.y = std::clamp(Y, 0, GetSystemMetrics(SM_CYSCREEN) - 1);
  return TRUE;
}

ZPLAT_API SHORT WINAPI GetKeyState(int nVirtKey) {
  BYTE k = S().keys[nVirtKey & 0xFF];
  // The down bit moves to the sign bit, so a held key gives a negative SHORT; bit 0 carries the
  // toggle. A stored 0x81 returns 0x8001.
  return (SHORT)(((k & 0x80) ? 0x8000 : 0) | (k & 1));
}

ZPLAT_API SHORT WINAPI GetAsyncKeyState(int vKey) {
  return (SHORT)(GetKeyState(vKey) & 0x8000);
}

// The state of all 256 virtual keys: bit 0x80 down, bit 1 toggled.
ZPLAT_API BOOL WINAPI GetKeyboardState(PBYTE lpKeyState) {
  if (!lpKeyState) {
    SetLastError(ERROR_NOACCESS);
    return FALSE;
  }
  const BYTE* keys = S().keys;
  for (int vk = 0; vk < 256; ++vk) lpKeyState[vk] = (BYTE)(keys[vk] & 0x81);
  return TRUE;
}

ZPLAT_API HCURSOR WINAPI SetCursor(HCURSOR hCursor) {
  HCURSOR old = S().currentCursor;
  S().currentCursor = hCursor;
  return old;
}
ZPLAT_API HCURSOR WINAPI GetCursor(void) {
  return S().currentCursor;
}

// ---- System values (a 96-dpi, 1920 x 1080 screen with the usual metrics) ----
static void SystemFont(LOGFONTW* lf, int height, int weight) {
  *lf = LOGFONTW{};
  // A negative height asks for character height rather than cell height; -12 is 9 points at 96
  // dpi.
  lf->lfHeight = height;
  lf->lfWeight = weight;
  lf->lfCharSet = DEFAULT_CHARSET;
  lf->lfQuality = DEFAULT_QUALITY;
  CopyOut(u"Segoe UI", lf->lfFaceName, LF_FACESIZE);
}

// The work area leaves the 40-pixel task bar at the bottom of the screen; the metrics agree with
// GetSystemMetrics (a caption of SM_CYCAPTION is the caption height plus the border).
ZPLAT_API BOOL WINAPI SystemParametersInfoW(UINT uiAction, UINT uiParam, PVOID pvParam, UINT fWinIni) {
  (void)fWinIni;
  // Successful cases return from inside the switch. A break means a bad buffer or size and leads
  // to ERROR_INVALID_PARAMETER at the end, while an unknown action gets its own error.
  switch (uiAction) {
    case SPI_GETWORKAREA: {
      if (!pvParam) break;
      *(RECT*)pvParam = RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN) - 40};
      return TRUE;
    }
    case SPI_GETNONCLIENTMETRICS: {
      auto* m = (NONCLIENTMETRICSW*)pvParam;
      // Callers built for the structure without its last field pass this smaller size. Both sizes
      // are accepted, provided uiParam agrees with cbSize.
      const UINT legacySize = (UINT)offsetof(NONCLIENTMETRICSW, iPaddedBorderWidth);
      if (!m || (m->cbSize != sizeof(NONCLIENTMETRICSW) && m->cbSize != legacySize) || uiParam != m->cbSize) break;
      UINT size = m->cbSize;
      NONCLIENTMETRICSW n{};
      n.cbSize = size;
      n.iBorderWidth = 1;
      n.iScrollWidth = GetSystemMetrics(SM_CXVSCROLL);
      n.iScrollHeight = GetSystemMetrics(SM_CYHSCROLL);
      n.iCaptionWidth = GetSystemMetrics(SM_CXSIZE);
      n.iCaptionHeight = GetSystemMetrics(SM_CYCAPTION) - 1;
      SystemFont(&n.lfCaptionFont, -12, FW_NORMAL);
      n.iSmCaptionWidth = 22;
      n.iSmCaptionHeight = GetSystemMetrics(SM_CYSMCAPTION) - 1;
      SystemFont(&n.lfSmCaptionFont, -12, FW_NORMAL);
      n.iMenuWidth = 19;
      n.iMenuHeight = GetSystemMetrics(SM_CYMENU) - 1;
      SystemFont(&n.lfMenuFont, -12, FW_NORMAL);
      SystemFont(&n.lfStatusFont, -12, FW_NORMAL);
      SystemFont(&n.lfMessageFont, -12, FW_NORMAL);
      n.iPaddedBorderWidth = 4;
      // Copies just the size the caller declared, so the shorter structure is not overrun and
      // merely lacks iPaddedBorderWidth.
      memcpy(m, &n, size);
      return TRUE;
    }
    case SPI_GETICONTITLELOGFONT:
      if (!pvParam || uiParam != sizeof(LOGFONTW)) break;
      SystemFont((LOGFONTW*)pvParam, -12, FW_NORMAL);
      return TRUE;
    default:
      SetLastError(ERROR_INVALID_SPI_VALUE);
      return FALSE;
  }
  SetLastError(ERROR_INVALID_PARAMETER);
  return FALSE;
}

ZPLAT_API int WINAPI GetSystemMetrics(int nIndex) {
  switch (nIndex) {
    case SM_CXSCREEN:
    case SM_CXFULLSCREEN:
    case SM_CXVIRTUALSCREEN:
      return 1920;
    case SM_CYSCREEN:
    case SM_CYVIRTUALSCREEN:
      return 1080;
    case SM_CYFULLSCREEN:
      // 1017 rows: the screen less the caption and the strip that SPI_GETWORKAREA leaves out.
      return 1080 - 23 - 40;
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
    case SM_CYVSCROLL:
    case SM_CXHSCROLL:
    case SM_CYVTHUMB:
    case SM_CXHTHUMB:
      return 17;
    case SM_CYCAPTION:
      return 23;
    case SM_CYSMCAPTION:
      return 17;
    case SM_CXBORDER:
    case SM_CYBORDER:
      return 1;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME:
      return 3;
    case SM_CXFRAME:
    case SM_CYFRAME:
      return 4;
    case SM_CXEDGE:
    case SM_CYEDGE:
      return 2;
    case SM_CXICON:
    case SM_CYICON:
    case SM_CXCURSOR:
    case SM_CYCURSOR:
      return 32;
    case SM_CXSMICON:
    case SM_CYSMICON:
      return 16;
    case SM_CYMENU:
      return 20;
    case SM_CXSIZE:
    case SM_CYSIZE:
      return 36;
    case SM_CXMIN:
      return 136;
    case SM_CYMIN:
      return 39;
    case SM_CXMINTRACK:
      return 136;
    case SM_CYMINTRACK:
      return 39;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK:
      return 4;
    case SM_CXICONSPACING:
    case SM_CYICONSPACING:
      return 75;
    case SM_CXMENUCHECK:
    case SM_CYMENUCHECK:
      return 15;
    case SM_CMOUSEBUTTONS:
      return 3;
    case SM_MOUSEWHEELPRESENT:
    case SM_CMONITORS:
      return 1;
    case SM_XVIRTUALSCREEN:
    case SM_YVIRTUALSCREEN:
    case SM_DEBUG:
    case SM_SWAPBUTTON:
    case SM_DBCSENABLED:
    case SM_MENUDROPALIGNMENT:
    case SM_REMOTESESSION:
      return 0;
  }
  // An unknown index gives 0 and sets no error, so callers can't tell it from a metric that really
  // is 0.
  return 0;
}

ZPLAT_API DWORD WINAPI GetSysColor(int nIndex) {
  return SysColor(nIndex);
}
ZPLAT_API HBRUSH WINAPI GetSysColorBrush(int nIndex) {
  return SysColorBrush(nIndex);
}

// The system font's base units: 8 x 16 pixels.
ZPLAT_API LONG WINAPI GetDialogBaseUnits(void) {
  // Width is in the low word and height in the high word, giving 0x00100008.
  return MAKELONG(8, 16);
}

ZPLAT_API BOOL WINAPI MessageBeep(UINT uType) {
  // No sound is made; the type is recorded in order, so the calls can be examined afterwards.
  S().beeps.push_back(uType);
  return TRUE;
}

ZPLAT_API UINT WINAPI GetDoubleClickTime(void) {
  return 500;
}
