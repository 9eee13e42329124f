// Window classes, windows and their tree, window data, geometry, visibility, enabling and text.
#include <algorithm>
#include <cstring>

#include "internal.h"

namespace zu {

// ---- UTF-16 helpers ----
size_t Len(const WCHAR* s) {
  size_t n = 0;
  if (s)
    while (s[n]) ++n;
  return n;
}
ustr Str(const WCHAR* s) {
  return s ? ustr(s, Len(s)) : ustr();
}
// Folds ASCII and Latin-1 letters only. 0xF7 is the division sign, not a letter, and 0xFF is left
// out because its capital lies outside Latin-1. Other characters compare as they are.
static WCHAR Upper(WCHAR c) {
  if (c >= u'a' && c <= u'z') return c - 32;
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 32;
  return c;
}
// When one string is a prefix of the other, the shorter sorts first: "ab" comes before "ABC".
int CompareNoCase(const ustr& a, const ustr& b) {
  size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    WCHAR x = Upper(a[i]), y = Upper(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}
bool EqualNoCase(const ustr& a, const ustr& b) {
  return a.size() == b.size() && CompareNoCase(a, b) == 0;
}
bool StartsWithNoCase(const ustr& text, const ustr& prefix) {
  return text.size() >= prefix.size() && EqualNoCase(text.substr(0, prefix.size()), prefix);
}
// Truncates to cch - 1 characters and terminates the buffer; the result excludes the terminator.
// "Button" with cch 4 stores "But" and returns 3. With no buffer or no room, nothing is written.
int CopyOut(const ustr& text, WCHAR* buffer, int cch) {
  if (!buffer || cch <= 0) return 0;
  int n = (int)std::min<size_t>(text.size(), (size_t)cch - 1);
  if (n > 0) memcpy(buffer, text.data(), n * sizeof(WCHAR));
  buffer[n] = 0;
  return n;
}
ustr FromAscii(const char* s) {
  ustr r;
  if (s)
    for (; *s; ++s) r.push_back((unsigned char)*s);
  return r;
}
std::string ToUtf8(const ustr& s) {
  std::string r;
  for (size_t i = 0; i < s.size(); ++i) {
    uint32_t c = s[i];
    // A valid surrogate pair is joined into one code point: D83D DE00 gives 0x10000 + 0xF400 +
    // 0x200 = 0x1F600. A lone surrogate falls through to the three-byte form below.
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] < 0xE000) {
      c = 0x10000 + ((c - 0xD800) << 10) + (s[i + 1] - 0xDC00);
      ++i;
    }
    if (c < 0x80) {
      r.push_back((char)c);
    } else if (c < 0x800) {
      r.push_back((char)(0xC0 | (c >> 6)));
      r.push_back((char)(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
      r.push_back((char)(0xE0 | (c >> 12)));
      r.push_back((char)(0x80 | ((c >> 6) & 0x3F)));
      r.push_back((char)(0x80 | (c & 0x3F)));
    } else {
      r.push_back((char)(0xF0 | (c >> 18)));
      r.push_back((char)(0x80 | ((c >> 12) & 0x3F)));
      r.push_back((char)(0x80 | ((c >> 6) & 0x3F)));
      r.push_back((char)(0x80 | (c & 0x3F)));
    }
  }
  return r;
}

// Returns the one shared state, building it on first use. It lives on the heap and is not deleted
// here, so it stays usable while static objects are being destroyed.
State& S() {
  static State* state = [] {
    State* s = new State();
    return s;
  }();
  static bool started = false;
  if (!started) {
    // Set before the setup runs, because registering classes and looking them up call S() again.
    // Those nested calls must get the state back rather than start the setup a second time.
    started = true;
    RegisterSystemClasses();
    auto desk = std::make_unique<Window>();
    desk->hwnd = (HWND)(uintptr_t)0x10010;
    desk->cls = FindClass(u"#32769", nullptr);
    desk->proc = desk->cls->info.lpfnWndProc;
    desk->style = WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN;
    desk->rect = RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    state->desktop = desk->hwnd;
    uintptr_t key = (uintptr_t)desk->hwnd;
    // The map holds raw owning pointers. Ownership passes to the graveyard when a window is
    // destroyed.
    state->windows[key] = desk.release();
  }
  return *state;
}

// Turns a handle into its record, or null if the window is unknown or dead. Sending a message can
// destroy a window, so callers ask again after each Send instead of trusting an old pointer.
Window* Get(HWND hwnd) {
  State& s = S();
  auto it = s.windows.find((uintptr_t)hwnd);
  if (it == s.windows.end() || it->second->dead) return nullptr;
  return it->second;
}

Window* GetOrFail(HWND hwnd) {
  Window* w = Get(hwnd);
  if (!w) SetLastError(ERROR_INVALID_WINDOW_HANDLE);
  return w;
}

// A window with WS_CHILD but no parent also counts as top-level; SetParent can leave one in that
// state.
bool IsTopLevel(const Window* w) {
  return !(w->style & WS_CHILD) || !w->parent;
}

// Climbs parent links, not owner links, to the nearest window that is not a child. A popup is
// therefore its own root even when it has an owner.
HWND Root(HWND hwnd) {
  Window* w = Get(hwnd);
  while (w && (w->style & WS_CHILD) && w->parent && w->parent != S().desktop) w = Get(w->parent);
  return w ? w->hwnd : nullptr;
}

bool ClassIs(HWND hwnd, const char16_t* name) {
  Window* w = Get(hwnd);
  return w && EqualNoCase(w->cls->name, name);
}

// ---- Classes ----
static bool SameName(const WndClass* c, const WCHAR* name) {
  if (IS_INTRESOURCE(name)) return c->atom == (ATOM)(ULONG_PTR)name;
  return EqualNoCase(c->name, Str(name));
}

// Looks a class up by name or atom. A system or global class, or one of the caller's own instance,
// wins at once; a class private to another instance is only remembered and returned if nothing
// better turns up.
WndClass* FindClass(const WCHAR* name, HINSTANCE instance) {
  if (!name) return nullptr;
  State& s = S();
  // Predefined control classes by atom (0x80 .. 0x85, as dialog templates name them).
  if (IS_INTRESOURCE(name)) {
    static const char16_t* kAtoms[] = {u"Button", u"Edit", u"Static", u"ListBox", u"ScrollBar", u"ComboBox"};
    WORD atom = (WORD)(ULONG_PTR)name;
    // Atoms are swapped for names here, so 0x81 is looked up as "Edit", because these classes are
    // registered under other, generated atoms.
    if (atom >= 0x80 && atom <= 0x85) name = (const WCHAR*)kAtoms[atom - 0x80];
  }
  WndClass* global = nullptr;
  for (auto& c : s.classes) {
    if (!SameName(c.get(), name)) continue;
    if (!c->system && !(c->info.style & CS_GLOBALCLASS) && instance && c->info.hInstance &&
        c->info.hInstance != instance) {
      if (!global) global = c.get();
      continue;
    }
    return c.get();
  }
  return global;
}

// Rejects missing names or procedures and extra sizes outside 0..40000. Returns the class atom, or
// 0 with the last error set.
static ATOM Register(const WNDCLASSEXW* wc, bool system) {
  State& s = S();
  if (!wc || !wc->lpszClassName || !wc->lpfnWndProc || wc->cbWndExtra < 0 || wc->cbClsExtra < 0 ||
      wc->cbWndExtra > 40000 || wc->cbClsExtra > 40000) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  for (auto& c : s.classes) {
    // A name is taken if a system class has it or the same instance registered it. Two instances
    // may each register the same name, which is why FindClass has to choose between them.
    if (SameName(c.get(), wc->lpszClassName) && (c->system || c->info.hInstance == wc->hInstance)) {
      SetLastError(ERROR_CLASS_ALREADY_EXISTS);
      return 0;
    }
  }
  auto c = std::make_unique<WndClass>();
  // A class registered by atom has no name of its own; SameName then finds it by atom, and
  // GetClassNameW makes a name from the number.
  c->name = IS_INTRESOURCE(wc->lpszClassName) ? ustr() : Str(wc->lpszClassName);
  c->atom = IS_INTRESOURCE(wc->lpszClassName) ? (ATOM)(ULONG_PTR)wc->lpszClassName : s.nextAtom++;
  c->info = *wc;
  // The caller's strings may not outlive this call, so their pointers are dropped from the stored
  // copy. The name survives in c->name.
  c->info.lpszClassName = nullptr;
  c->info.lpszMenuName = nullptr;
  c->system = system;
  c->classExtra.assign(wc->cbClsExtra, 0);
  ATOM atom = c->atom;
  s.classes.push_back(std::move(c));
  return atom;
}

static void RegisterOne(const char16_t* name, WNDPROC proc, int extra, ATOM atom, UINT style) {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof(wc);
  wc.style = style | CS_GLOBALCLASS;
  wc.lpfnWndProc = proc;
  wc.cbWndExtra = extra;
  wc.lpszClassName = name;
  // By Win32 convention a system colour used as a class brush is its index plus one, so that zero
  // can mean no brush.
  wc.hbrBackground = (HBRUSH)(ULONG_PTR)(COLOR_3DFACE + 1);
  Register(&wc, true);
  // Register has just appended the class, so back() is the new entry; its generated atom is
  // replaced by the fixed one.
  if (atom) S().classes.back()->atom = atom;
}

void RegisterSystemClasses() {
  RegisterOne(u"Button", ButtonProc, 0, 0, CS_DBLCLKS | CS_PARENTDC);
  RegisterOne(u"Edit", EditProc, 0, 0, CS_DBLCLKS | CS_PARENTDC);
  RegisterOne(u"Static", StaticProc, 0, 0, CS_DBLCLKS | CS_PARENTDC);
  RegisterOne(u"ListBox", ListBoxProc, 0, 0, CS_DBLCLKS | CS_PARENTDC);
  RegisterOne(u"ScrollBar", ScrollBarProc, 0, 0, CS_DBLCLKS | CS_PARENTDC);
  RegisterOne(u"ComboBox", ComboBoxProc, 0, 0, CS_DBLCLKS | CS_PARENTDC);
  RegisterOne(u"ComboLBox", ComboLBoxProc, 0, 0, CS_DBLCLKS | CS_SAVEBITS);
  RegisterOne(u"#32770", DefDlgProcW, DLGWINDOWEXTRA, 0x8002, CS_DBLCLKS | CS_SAVEBITS);
  RegisterOne(u"#32769", DesktopProc, 0, 0x8001, 0);
}

// Destroyed windows are freed only when no send is in progress. Code further up the stack may
// still hold a pointer to a Window, and freeing it earlier would leave that pointer dangling.
void CollectGarbage() {
  State& s = S();
  if (s.sendDepth == 0 && !s.graveyard.empty()) s.graveyard.clear();
}

// ---- Geometry ----
RECT NonClientInsets(const Window* w) {
  RECT r{0, 0, 0, 0};
  int frame = 0;
  if (w->style & WS_THICKFRAME)
    frame = GetSystemMetrics(SM_CXFRAME);
  else if ((w->style & WS_DLGFRAME) || (w->exStyle & WS_EX_DLGMODALFRAME))
    frame = GetSystemMetrics(SM_CXDLGFRAME);
  else if (w->style & WS_BORDER)
    frame = GetSystemMetrics(SM_CXBORDER);
  if (w->exStyle & WS_EX_CLIENTEDGE) frame += GetSystemMetrics(SM_CXEDGE);
  if (w->exStyle & WS_EX_STATICEDGE) frame += 1;
  r.left = r.top = r.right = r.bottom = frame;
  // WS_CAPTION is made of two bits, WS_BORDER and WS_DLGFRAME, so both must be set. Testing for a
  // nonzero result would give a caption to windows with just a border.
  if ((w->style & WS_CAPTION) == WS_CAPTION)
    r.top +=
        (w->exStyle & WS_EX_TOOLWINDOW) ? GetSystemMetrics(SM_CYSMCAPTION) : GetSystemMetrics(SM_CYCAPTION);
  if (w->vscrollShown) r.right += GetSystemMetrics(SM_CXVSCROLL);
  if (w->hscrollShown) r.bottom += GetSystemMetrics(SM_CYHSCROLL);
  return r;
}

// A child's rect is relative to its parent's client area, a top-level one's to the screen. This
// and ClientOrigin call each other up the parent chain: with the parent's client origin at (103,
// 126), a child at (10, 20) lands at (113, 146).
RECT ScreenRect(const Window* w) {
  RECT r = w->rect;
  if (!IsTopLevel(w)) {
    Window* p = Get(w->parent);
    if (p) {
      POINT o = ClientOrigin(p);
      OffsetRect(&r, o.x, o.y);
    }
  }
  return r;
}

POINT ClientOrigin(const Window* w) {
  RECT r = ScreenRect(w);
  RECT in = NonClientInsets(w);
  return POINT{r.left + in.left, r.top + in.top};
}

// Stores the new rectangle and, with notify, sends WM_SIZE and then WM_MOVE for what changed. The
// comparison is with w->rect as it stands on entry, which SetWindowPos relies on.
void SetWindowRectInternal(Window* w, const RECT& r, bool notify) {
  bool moved = r.left != w->rect.left || r.top != w->rect.top;
  bool sized = (r.right - r.left) != (w->rect.right - w->rect.left) ||
               (r.bottom - r.top) != (w->rect.bottom - w->rect.top);
  // Stored before the messages go out, so handlers that ask for the geometry get the new values.
  w->rect = r;
  if (!notify) return;
  HWND h = w->hwnd;
  if (sized) {
    RECT c;
    GetClientRect(h, &c);
    Send(h, WM_SIZE, SIZE_RESTORED, MAKELPARAM(c.right, c.bottom));
  }
  // The WM_SIZE handler may have destroyed the window, so w is not used again from here.
  if (moved && Get(h)) {
    Window* ww = Get(h);
    POINT o = ClientOrigin(ww);
    // WM_MOVE carries the client area's origin, in screen coordinates for a top-level window and
    // in the parent's client coordinates for a child.
    if (!IsTopLevel(ww)) {
      Window* p = Get(ww->parent);
      if (p) {
        POINT po = ClientOrigin(p);
        o.x -= po.x;
        o.y -= po.y;
      }
    }
    Send(h, WM_MOVE, 0, MAKELPARAM(o.x, o.y));
  }
}

// Takes the window out of its parent's list and the top-level list, whichever holds it. Call it
// while w->parent still names the old parent, or the old entry stays behind.
static void Unlink(Window* w) {
  State& s = S();
  if (Window* p = Get(w->parent)) {
    auto& v = p->children;
    v.erase(std::remove(v.begin(), v.end(), w->hwnd), v.end());
  }
  s.topLevel.erase(std::remove(s.topLevel.begin(), s.topLevel.end(), w->hwnd), s.topLevel.end());
}

}  // namespace zu

using namespace zu;

// ---- Class registration ----
ZPLAT_API ATOM WINAPI RegisterClassExW(const WNDCLASSEXW* lpwcx) {
  if (!lpwcx || lpwcx->cbSize != sizeof(WNDCLASSEXW)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  S();
  return Register(lpwcx, false);
}

ZPLAT_API ATOM WINAPI RegisterClassW(const WNDCLASSW* wc) {
  if (!wc) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  WNDCLASSEXW x{};
  x.cbSize = sizeof(x);
  x.style = wc->style;
  x.lpfnWndProc = wc->lpfnWndProc;
  x.cbClsExtra = wc->cbClsExtra;
  x.cbWndExtra = wc->cbWndExtra;
  x.hInstance = wc->hInstance;
  x.hIcon = wc->hIcon;
  x.hCursor = wc->hCursor;
  x.hbrBackground = wc->hbrBackground;
  x.lpszMenuName = wc->lpszMenuName;
  x.lpszClassName = wc->lpszClassName;
  S();
  return Register(&x, false);
}

ZPLAT_API BOOL WINAPI UnregisterClassW(LPCWSTR lpClassName, HINSTANCE hInstance) {
  State& s = S();
  for (size_t i = 0; i < s.classes.size(); ++i) {
    WndClass* c = s.classes[i].get();
    // A null instance matches a class of that name from whichever instance registered it. System
    // classes are skipped and so cannot be unregistered.
    if (c->system || !SameName(c, lpClassName) || (c->info.hInstance != hInstance && hInstance)) continue;
    // Live windows point straight at the WndClass, so erasing it under them would leave dangling
    // pointers.
    for (auto& kv : s.windows)
      if (kv.second->cls == c && !kv.second->dead) {
        SetLastError(ERROR_CLASS_HAS_WINDOWS);
        return FALSE;
      }
    s.classes.erase(s.classes.begin() + i);
    return TRUE;
  }
  SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
  return FALSE;
}

ZPLAT_API BOOL WINAPI GetClassInfoExW(HINSTANCE hInstance, LPCWSTR lpszClass, LPWNDCLASSEXW lpwcx) {
  WndClass* c = FindClass(lpszClass, hInstance);
  if (!c || !lpwcx) {
    SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return FALSE;
  }
  *lpwcx = c->info;
  lpwcx->cbSize = sizeof(WNDCLASSEXW);
  // The stored copy has no name pointer, so the caller gets back the one it passed in.
  lpwcx->lpszClassName = lpszClass;
  return TRUE;
}

// ---- Creation and destruction ----
ZPLAT_API HWND WINAPI CreateWindowExW(DWORD dwExStyle, LPCWSTR lpClassName, LPCWSTR lpWindowName,
                                      DWORD dwStyle, int X, int Y, int nWidth, int nHeight, HWND hWndParent,
                                      HMENU hMenu, HINSTANCE hInstance, LPVOID lpParam) {
  // Builds the record, links it into the tree and then sends the creation messages: WM_NCCREATE,
  // WM_CREATE, WM_SIZE, WM_MOVE, the parent's notice and finally showing. A handler may destroy
  // the window at several of these points, so the handle is looked up again as it goes.
  State& s = S();
  WndClass* cls = FindClass(lpClassName, hInstance);
  if (!cls) {
    SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
    return nullptr;
  }
  // A message-only window is handled as one without a parent, so it joins the top-level list.
  if (hWndParent == HWND_MESSAGE) hWndParent = nullptr;
  if (hWndParent && !Get(hWndParent)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  if ((dwStyle & WS_CHILD) && !hWndParent) {
    SetLastError(ERROR_TLW_WITH_WSCHILD);
    return nullptr;
  }
  auto owned = std::make_unique<Window>();
  owned->thread = GetCurrentThreadId();
  Window* w = owned.get();
  w->hwnd = (HWND)s.nextHandle;
  s.nextHandle += 2;
  w->cls = cls;
  w->proc = cls->info.lpfnWndProc;
  // WS_VISIBLE is held back so that ShowWindow, at the end, sees a real change and sends
  // WM_SHOWWINDOW. Left set here, that call would find the window already visible.
  w->style = dwStyle & ~WS_VISIBLE;
  w->exStyle = dwExStyle;
  w->instance = hInstance;
  w->extra.assign(cls->info.cbWndExtra, 0);
  if (dwStyle & WS_CHILD) {
    w->parent = hWndParent;
    // For a child window the menu argument carries the control id that GetDlgItem searches for.
    w->id = (LONG_PTR)hMenu;
  } else {
    // The owner is raised to its root, so a dialog opened with a button as owner is owned by the
    // button's top-level window.
    w->owner = hWndParent ? Root(hWndParent) : nullptr;
    if (!(dwStyle & WS_POPUP)) w->style |= WS_CLIPSIBLINGS;
    // A window that is neither popup nor child is an overlapped one and gets a caption even if it
    // asked for none.
    if ((dwStyle & (WS_POPUP | WS_CHILD)) == 0) w->style |= WS_CAPTION;
  }
  if (X == CW_USEDEFAULT) X = Y = 0;
  // A default width replaces the height too, whatever the caller passed for it.
  if (nWidth == CW_USEDEFAULT) {
    nWidth = 640;
    nHeight = 480;
  }
  // Negative sizes become zero: X = 10 with a width of -5 gives left 10 and right 10.
  w->rect = RECT{X, Y, X + std::max(nWidth, 0), Y + std::max(nHeight, 0)};
  if (dwStyle & WS_VSCROLL) w->vscrollShown = true;
  if (dwStyle & WS_HSCROLL) w->hscrollShown = true;
  HWND h = w->hwnd;
  {
    // The record must be in the map before the first message, since handlers call back with this
    // handle and Get has to find it. From here on the map owns it.
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    s.windows[(uintptr_t)h] = owned.release();
  }
  if (w->parent) {
    // A new child goes to the end of its parent's list, so siblings stay in creation order; a new
    // top-level window goes to the front. The front of a list is the top of the z-order.
    Get(w->parent)->children.push_back(h);
  } else {
    s.topLevel.insert(s.topLevel.begin(), h);
  }

  CREATESTRUCTW cs{};
  cs.lpCreateParams = lpParam;
  cs.hInstance = hInstance;
  cs.hMenu = hMenu;
  cs.hwndParent = hWndParent;
  cs.cx = nWidth;
  cs.cy = nHeight;
  cs.x = X;
  cs.y = Y;
  cs.style = (LONG)dwStyle;
  cs.lpszName = lpWindowName;
  cs.lpszClass = lpClassName;
  cs.dwExStyle = dwExStyle;
  // A zero answer to WM_NCCREATE or -1 to WM_CREATE cancels creation. The error is set after
  // DestroyWindow, whose handlers could otherwise overwrite it.
  if (!Send(h, WM_NCCREATE, 0, (LPARAM)&cs)) {
    DestroyWindow(h);
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  if (!Get(h)) return nullptr;
  if (Send(h, WM_CREATE, 0, (LPARAM)&cs) == -1) {
    DestroyWindow(h);
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  if (!(w = Get(h))) return nullptr;
  RECT c;
  GetClientRect(h, &c);
  Send(h, WM_SIZE, SIZE_RESTORED, MAKELPARAM(c.right, c.bottom));
  if (!(w = Get(h))) return nullptr;
  POINT o{w->rect.left, w->rect.top};
  Send(h, WM_MOVE, 0, MAKELPARAM(o.x, o.y));
  if (!(w = Get(h))) return nullptr;
  if (w->parent && !(w->exStyle & WS_EX_NOPARENTNOTIFY))
    Send(w->parent, WM_PARENTNOTIFY, MAKEWPARAM(WM_CREATE, (WORD)w->id), (LPARAM)h);
  // Showing comes last, when the window already knows its size and position. It can run handlers
  // too, so the handle is checked once more before it is returned.
  if ((dwStyle & WS_VISIBLE) && Get(h)) ShowWindow(h, SW_SHOW);
  return Get(h) ? h : nullptr;
}

// Sends WM_DESTROY from the top down: a parent hears it while its children still exist. The child
// list is copied because handlers may change it.
static void SendDestroy(HWND h) {
  Window* w = Get(h);
  if (!w) return;
  w->destroying = true;
  Send(h, WM_DESTROY, 0, 0);
  if (!(w = Get(h))) return;
  std::vector<HWND> kids = w->children;
  for (HWND c : kids) SendDestroy(c);
}

// Second pass, from the bottom up: children are retired before their parent, so a parent's
// WM_NCDESTROY arrives after theirs. The record leaves the tree and the map here.
static void SendNcDestroy(HWND h) {
  Window* w = Get(h);
  if (!w) return;
  std::vector<HWND> kids = w->children;
  for (HWND c : kids) SendNcDestroy(c);
  State& s = S();
  if (!(w = Get(h))) return;
  Send(h, WM_NCDESTROY, 0, 0);
  if (!(w = Get(h))) return;
  // Timers and queued messages go while the handle is still valid, so nothing stays waiting for a
  // window that no longer exists.
  RemoveTimersOf(h);
  RemoveMessagesOf(h);
  ForgetSystemMenu(h);
  if (w->ownDC) ReleaseWindowDC(w->ownDC);
  if (IsTopLevel(w)) ForgetWindowSurface(h);
  Unlink(w);
  w->dead = true;
  // Cleared directly, without messages, since Get no longer finds the window once it is dead.
  if (s.focus == h) s.focus = nullptr;
  if (s.active == h) s.active = nullptr;
  if (s.capture == h) s.capture = nullptr;
  std::lock_guard<std::recursive_mutex> guard(s.lock);
  auto it = s.windows.find((uintptr_t)h);
  // The record moves to the graveyard instead of being freed, because callers up the stack may
  // still hold w. CollectGarbage frees it later.
  s.graveyard.emplace_back(it->second);
  s.windows.erase(it);
}

ZPLAT_API BOOL WINAPI DestroyWindow(HWND hWnd) {
  State& s = S();
  Window* w = GetOrFail(hWnd);
  if (!w) return FALSE;
  if (w == Get(s.desktop)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  // A handler may call DestroyWindow on a window already on its way out; that nested call reports
  // success and does nothing.
  if (w->destroying) return TRUE;
  w->destroying = true;
  // Keeps CollectGarbage from freeing anything while this call runs, including from the nested
  // DestroyWindow calls for owned windows.
  ++s.sendDepth;
  // Owned windows go first.
  std::vector<HWND> owned;
  // Handles are gathered first and destroyed afterwards, because destruction erases from s.windows
  // and would upset this iteration.
  for (auto& kv : s.windows)
    if (!kv.second->dead && kv.second->owner == hWnd && IsTopLevel(kv.second))
      owned.push_back(kv.first ? (HWND)kv.first : nullptr);
  for (HWND o : owned) DestroyWindow(o);
  w = Get(hWnd);
  if (w) {
    // Hidden while it is still whole, so WM_SHOWWINDOW precedes WM_DESTROY and a hidden child's
    // area in the parent is repainted.
    if (w->style & WS_VISIBLE) ShowWindow(hWnd, SW_HIDE);
    w = Get(hWnd);
  }
  if (w && w->parent && !(w->exStyle & WS_EX_NOPARENTNOTIFY))
    Send(w->parent, WM_PARENTNOTIFY, MAKEWPARAM(WM_DESTROY, (WORD)w->id), (LPARAM)hWnd);
  // Focus inside the window moves out of it.
  if (s.focus && (s.focus == hWnd || IsChild(hWnd, s.focus))) {
    w = Get(hWnd);
    // Focus inside a dying child goes to its parent; for a top-level window it is dropped.
    HWND to = w && !IsTopLevel(w) ? w->parent : nullptr;
    SetFocus(to);
  }
  HWND owner = nullptr;
  if ((w = Get(hWnd))) {
    owner = w->owner;
    // Noted now because SendNcDestroy clears s.active. Activation can then pass to the owner, if
    // that is alive and enabled.
    bool wasActive = s.active == hWnd;
    w->destroying = false;
    SendDestroy(hWnd);
    SendNcDestroy(hWnd);
    if (wasActive) {
      s.active = nullptr;
      if (owner && Get(owner) && IsWindowEnabled(owner)) SetActiveWindow(owner);
    }
  }
  // The depth must drop before CollectGarbage, which does nothing while it is above zero. In a
  // nested call the outer count still holds and the records wait.
  --s.sendDepth;
  CollectGarbage();
  return TRUE;
}

// ---- Window data ----
static LONG_PTR ReadExtra(Window* w, int index, size_t bytes) {
  // The whole value must fit: with 8 extra bytes, index 4 is accepted for a 4-byte read but not
  // for an 8-byte one, as 4 + 8 > 8.
  if (index < 0 || (size_t)index + bytes > w->extra.size()) {
    SetLastError(ERROR_INVALID_INDEX);
    return 0;
  }
  if (bytes == 8) {
    LONG_PTR v;
    memcpy(&v, &w->extra[index], 8);
    return v;
  }
  LONG v;
  // memcpy copes with offsets that are not aligned. A 4-byte value passes through LONG, so its
  // sign extends into the result.
  memcpy(&v, &w->extra[index], 4);
  return v;
}

static LONG_PTR WriteExtra(Window* w, int index, LONG_PTR value, size_t bytes) {
  if (index < 0 || (size_t)index + bytes > w->extra.size()) {
    SetLastError(ERROR_INVALID_INDEX);
    return 0;
  }
  LONG_PTR old = ReadExtra(w, index, bytes);
  if (bytes == 8) {
    memcpy(&w->extra[index], &value, 8);
  } else {
    LONG v = (LONG)value;
    memcpy(&w->extra[index], &v, 4);
  }
  return old;
}

// Negative indexes name fixed fields and the rest are byte offsets into the window's extra data.
// The result 0 can be a real value or a failure; the last error tells them apart.
static LONG_PTR GetLong(HWND hWnd, int nIndex, size_t bytes) {
  Window* w = GetOrFail(hWnd);
  if (!w) return 0;
  switch (nIndex) {
    case GWLP_WNDPROC:
      return (LONG_PTR)w->proc;
    case GWLP_HINSTANCE:
      return (LONG_PTR)w->instance;
    case GWLP_HWNDPARENT:
      // One index serves two relations: the owner for a top-level window, the parent for a child.
      return (LONG_PTR)(IsTopLevel(w) ? w->owner : w->parent);
    case GWLP_ID:
      return w->id;
    case GWLP_USERDATA:
      return w->userData;
    case GWL_STYLE:
      return (LONG)w->style;
    case GWL_EXSTYLE:
      return (LONG)w->exStyle;
    default:
      if (nIndex < 0) {
        SetLastError(ERROR_INVALID_INDEX);
        return 0;
      }
      return ReadExtra(w, nIndex, bytes);
  }
}

static LONG_PTR SetLong(HWND hWnd, int nIndex, LONG_PTR v, size_t bytes) {
  Window* w = GetOrFail(hWnd);
  if (!w) return 0;
  LONG_PTR old;
  switch (nIndex) {
    case GWLP_WNDPROC:
      old = (LONG_PTR)w->proc;
      w->proc = (WNDPROC)v;
      return old;
    case GWLP_HINSTANCE:
      old = (LONG_PTR)w->instance;
      w->instance = (HINSTANCE)v;
      return old;
    case GWLP_HWNDPARENT:
      old = (LONG_PTR)w->owner;
      if (IsTopLevel(w)) w->owner = (HWND)v;
      return old;
    case GWLP_ID:
      old = w->id;
      w->id = v;
      return old;
    case GWLP_USERDATA:
      old = w->userData;
      w->userData = v;
      return old;
    case GWL_STYLE:
    case GWL_EXSTYLE: {
      DWORD* field = nIndex == GWL_STYLE ? &w->style : &w->exStyle;
      old = (LONG)*field;
      // The same pair goes to both messages. A WM_STYLECHANGING handler may edit newStyle, and the
      // edited value is the one stored.
      struct {
        DWORD oldStyle, newStyle;
      } ss{(DWORD)old, (DWORD)v};
      Send(hWnd, WM_STYLECHANGING, (WPARAM)nIndex, (LPARAM)&ss);
      if (!(w = Get(hWnd))) return old;
      // The field pointer is taken again from the fresh lookup, because the handler may have
      // destroyed the window that the first one pointed into.
      field = nIndex == GWL_STYLE ? &w->style : &w->exStyle;
      *field = ss.newStyle;
      Send(hWnd, WM_STYLECHANGED, (WPARAM)nIndex, (LPARAM)&ss);
      return old;
    }
    default:
      if (nIndex < 0) {
        SetLastError(ERROR_INVALID_INDEX);
        return 0;
      }
      // Cleared so that a caller who gets 0 back can tell an old value of zero from a failure.
      SetLastError(0);
      return WriteExtra(w, nIndex, v, bytes);
  }
}

ZPLAT_API LONG_PTR WINAPI GetWindowLongPtrW(HWND hWnd, int nIndex) {
  return GetLong(hWnd, nIndex, 8);
}
ZPLAT_API LONG_PTR WINAPI SetWindowLongPtrW(HWND hWnd, int nIndex, LONG_PTR dwNewLong) {
  return SetLong(hWnd, nIndex, dwNewLong, 8);
}
ZPLAT_API LONG WINAPI GetWindowLongW(HWND hWnd, int nIndex) {
  return (LONG)GetLong(hWnd, nIndex, 4);
}
ZPLAT_API LONG WINAPI SetWindowLongW(HWND hWnd, int nIndex, LONG dwNewLong) {
  return (LONG)SetLong(hWnd, nIndex, dwNewLong, 4);
}

ZPLAT_API ULONG_PTR WINAPI GetClassLongPtrW(HWND hWnd, int nIndex) {
  Window* w = GetOrFail(hWnd);
  if (!w) return 0;
  switch (nIndex) {
    case GCLP_HICON:
      return (ULONG_PTR)w->cls->info.hIcon;
    case GCLP_HCURSOR:
      return (ULONG_PTR)w->cls->info.hCursor;
    case GCLP_HBRBACKGROUND:
      return (ULONG_PTR)w->cls->info.hbrBackground;
    case GCLP_WNDPROC:
      return (ULONG_PTR)w->cls->info.lpfnWndProc;
    case GCL_STYLE:
      return w->cls->info.style;
    default:
      // Class extra bytes are read as 8-byte values, so the offset must leave 8 bytes before the
      // end.
      if (nIndex >= 0 && (size_t)nIndex + 8 <= w->cls->classExtra.size()) {
        ULONG_PTR v;
        memcpy(&v, &w->cls->classExtra[nIndex], 8);
        return v;
      }
      SetLastError(ERROR_INVALID_INDEX);
      return 0;
  }
}

ZPLAT_API int WINAPI GetClassNameW(HWND hWnd, LPWSTR lpClassName, int nMaxCount) {
  Window* w = GetOrFail(hWnd);
  if (!w) return 0;
  ustr name = w->cls->name;
  // A class registered by atom reports its number in decimal: atom 49200 reads as "#49200".
  if (name.empty()) {
    char buf[16];
    snprintf(buf, sizeof buf, "#%u", w->cls->atom);
    name = FromAscii(buf);
  }
  return CopyOut(name, lpClassName, nMaxCount);
}

ZPLAT_API BOOL WINAPI SetPropW(HWND hWnd, LPCWSTR lpString, HANDLE hData) {
  Window* w = GetOrFail(hWnd);
  if (!w || !lpString) return FALSE;
  // An integer atom is keyed as one character holding its value plus a suffix. GetPropW and
  // RemovePropW must build the same key, or stored properties cannot be found.
  ustr key = IS_INTRESOURCE(lpString) ? ustr(1, (WCHAR)(ULONG_PTR)lpString) + u"#atom" : Str(lpString);
  w->props[key] = hData;
  return TRUE;
}
ZPLAT_API HANDLE WINAPI GetPropW(HWND hWnd, LPCWSTR lpString) {
  Window* w = Get(hWnd);
  if (!w || !lpString) return nullptr;
  ustr key = IS_INTRESOURCE(lpString) ? ustr(1, (WCHAR)(ULONG_PTR)lpString) + u"#atom" : Str(lpString);
  auto it = w->props.find(key);
  return it == w->props.end() ? nullptr : it->second;
}
ZPLAT_API HANDLE WINAPI RemovePropW(HWND hWnd, LPCWSTR lpString) {
  Window* w = Get(hWnd);
  if (!w || !lpString) return nullptr;
  ustr key = IS_INTRESOURCE(lpString) ? ustr(1, (WCHAR)(ULONG_PTR)lpString) + u"#atom" : Str(lpString);
  auto it = w->props.find(key);
  if (it == w->props.end()) return nullptr;
  HANDLE h = it->second;
  w->props.erase(it);
  return h;
}

// ---- Tree ----
ZPLAT_API HWND WINAPI GetDesktopWindow(void) {
  return S().desktop;
}

ZPLAT_API HWND WINAPI GetParent(HWND hWnd) {
  Window* w = GetOrFail(hWnd);
  if (!w) return nullptr;
  // An overlapped window answers null even if it has an owner; GetWindow with GW_OWNER reports
  // that one.
  if (w->style & WS_CHILD) return w->parent;
  if (w->style & WS_POPUP) return w->owner;
  return nullptr;
}

ZPLAT_API HWND WINAPI SetParent(HWND hWndChild, HWND hWndNewParent) {
  Window* w = GetOrFail(hWndChild);
  if (!w) return nullptr;
  if (hWndNewParent && !GetOrFail(hWndNewParent)) return nullptr;
  // A window may not go under itself or its own descendant. That would close the parent chain into
  // a loop, and walks such as IsChild and ScreenRect would not end.
  if (hWndNewParent == hWndChild || (hWndNewParent && IsChild(hWndChild, hWndNewParent))) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // The old parent is read before the links change; a top-level window reports the desktop.
  HWND old = IsTopLevel(w) ? S().desktop : w->parent;
  Unlink(w);
  // The moved window goes to the front of its new list. The desktop keeps no child list for
  // top-level windows, so naming it means the same as naming no parent.
  if (hWndNewParent && hWndNewParent != S().desktop) {
    w->parent = hWndNewParent;
    Get(hWndNewParent)->children.insert(Get(hWndNewParent)->children.begin(), hWndChild);
  } else {
    w->parent = nullptr;
    S().topLevel.insert(S().topLevel.begin(), hWndChild);
  }
  return old;
}

static const std::vector<HWND>* SiblingList(Window* w) {
  if (!IsTopLevel(w)) {
    Window* p = Get(w->parent);
    return p ? &p->children : nullptr;
  }
  return &S().topLevel;
}

ZPLAT_API HWND WINAPI GetWindow(HWND hWnd, UINT uCmd) {
  Window* w = GetOrFail(hWnd);
  if (!w) return nullptr;
  if (uCmd == GW_CHILD) {
    // Top-level windows live in s.topLevel, not among the desktop's children, so the desktop needs
    // this case of its own.
    if (hWnd == S().desktop) return S().topLevel.empty() ? nullptr : S().topLevel.front();
    return w->children.empty() ? nullptr : w->children.front();
  }
  if (uCmd == GW_OWNER) return IsTopLevel(w) ? w->owner : nullptr;
  if (uCmd == GW_ENABLEDPOPUP) return nullptr;
  const std::vector<HWND>* v = SiblingList(w);
  if (!v || v->empty()) return nullptr;
  auto it = std::find(v->begin(), v->end(), hWnd);
  switch (uCmd) {
    case GW_HWNDFIRST:
      return v->front();
    case GW_HWNDLAST:
      return v->back();
    case GW_HWNDNEXT:
      // Next means further back in the z-order and previous means nearer the front; both answer
      // null at the ends of the list.
      return (it == v->end() || it + 1 == v->end()) ? nullptr : *(it + 1);
    case GW_HWNDPREV:
      return (it == v->begin() || it == v->end()) ? nullptr : *(it - 1);
  }
  SetLastError(ERROR_INVALID_PARAMETER);
  return nullptr;
}

ZPLAT_API HWND WINAPI GetTopWindow(HWND hWnd) {
  return GetWindow(hWnd ? hWnd : S().desktop, GW_CHILD);
}

ZPLAT_API HWND WINAPI GetAncestor(HWND hwnd, UINT gaFlags) {
  Window* w = GetOrFail(hwnd);
  if (!w) return nullptr;
  if (hwnd == S().desktop) return nullptr;
  switch (gaFlags) {
    case GA_PARENT:
      return IsTopLevel(w) ? S().desktop : w->parent;
    case GA_ROOT:
      return Root(hwnd);
    case GA_ROOTOWNER: {
      HWND r = Root(hwnd);
      // Switches between climbing to the root and stepping to its owner until a root has no owner.
      // A popup owned by a dialog that a main window owns ends at the main window.
      while (Window* rw = Get(r)) {
        if (!rw->owner) break;
        r = Root(rw->owner);
      }
      return r;
    }
  }
  return nullptr;
}

// Follows parent links at any depth. A window is not its own child, and the walk stops at a
// top-level window, so owned popups do not count.
ZPLAT_API BOOL WINAPI IsChild(HWND hWndParent, HWND hWnd) {
  Window* w = Get(hWnd);
  while (w && !IsTopLevel(w)) {
    if (w->parent == hWndParent) return TRUE;
    w = Get(w->parent);
  }
  return FALSE;
}

// Searches direct children only and returns the first match, so with duplicate ids the earlier
// sibling wins.
ZPLAT_API HWND WINAPI GetDlgItem(HWND hDlg, int nIDDlgItem) {
  Window* w = GetOrFail(hDlg);
  if (!w) return nullptr;
  for (HWND c : w->children) {
    Window* cw = Get(c);
    if (cw && (LONG)cw->id == nIDDlgItem) return c;
  }
  SetLastError(ERROR_CONTROL_ID_NOT_FOUND);
  return nullptr;
}

ZPLAT_API int WINAPI GetDlgCtrlID(HWND hWnd) {
  Window* w = GetOrFail(hWnd);
  if (!w) return 0;
  return IsTopLevel(w) ? 0 : (int)w->id;
}

// Visits each child before that child's own descendants, on a copy of the list, so the callback
// may create or destroy windows. False from the callback unwinds through all the levels and ends
// the walk.
static bool EnumChildren(HWND parent, WNDENUMPROC proc, LPARAM lp) {
  Window* w = Get(parent);
  if (!w) return true;
  std::vector<HWND> kids = w->children;
  for (HWND c : kids) {
    if (!Get(c)) continue;
    if (!proc(c, lp)) return false;
    if (!EnumChildren(c, proc, lp)) return false;
  }
  return true;
}

ZPLAT_API BOOL WINAPI EnumChildWindows(HWND hWndParent, WNDENUMPROC lpEnumFunc, LPARAM lParam) {
  if (!lpEnumFunc) return FALSE;
  if (!hWndParent) return EnumWindows(lpEnumFunc, lParam);
  EnumChildren(hWndParent, lpEnumFunc, lParam);
  return TRUE;
}

ZPLAT_API BOOL WINAPI EnumWindows(WNDENUMPROC lpEnumFunc, LPARAM lParam) {
  if (!lpEnumFunc) return FALSE;
  std::vector<HWND> tops = S().topLevel;
  for (HWND h : tops)
    if (Get(h) && !lpEnumFunc(h, lParam)) break;
  return TRUE;
}

// A null class or title matches anything. Class names ignore case, while the title must match the
// stored text exactly, and no message is sent to ask for it.
static bool Matches(Window* w, LPCWSTR cls, LPCWSTR title) {
  if (cls) {
    if (IS_INTRESOURCE(cls)) {
      if (w->cls->atom != (ATOM)(ULONG_PTR)cls) return false;
    } else if (!EqualNoCase(w->cls->name, Str(cls))) {
      return false;
    }
  }
  if (title && w->text != Str(title)) return false;
  return true;
}

ZPLAT_API HWND WINAPI FindWindowW(LPCWSTR lpClassName, LPCWSTR lpWindowName) {
  return FindWindowExW(nullptr, nullptr, lpClassName, lpWindowName);
}

ZPLAT_API HWND WINAPI FindWindowExW(HWND hWndParent, HWND hWndChildAfter, LPCWSTR lpszClass,
                                    LPCWSTR lpszWindow) {
  State& s = S();
  const std::vector<HWND>* list = &s.topLevel;
  if (hWndParent && hWndParent != s.desktop) {
    Window* p = GetOrFail(hWndParent);
    if (!p) return nullptr;
    list = &p->children;
  }
  // With a start window given, the search skips up to and including it. If it is not in this list,
  // the search never begins and the result is null.
  bool started = hWndChildAfter == nullptr;
  for (HWND h : *list) {
    if (!started) {
      started = h == hWndChildAfter;
      continue;
    }
    Window* w = Get(h);
    if (w && Matches(w, lpszClass, lpszWindow)) return h;
  }
  SetLastError(ERROR_FILE_NOT_FOUND);
  return nullptr;
}

ZPLAT_API BOOL WINAPI IsWindow(HWND hWnd) {
  return Get(hWnd) != nullptr;
}

// Visible means that the window and its ancestors up to the top-level one have the style; a shown
// button in a hidden dialog is not visible.
ZPLAT_API BOOL WINAPI IsWindowVisible(HWND hWnd) {
  Window* w = Get(hWnd);
  while (w) {
    if (!(w->style & WS_VISIBLE)) return FALSE;
    if (IsTopLevel(w)) return TRUE;
    w = Get(w->parent);
  }
  return FALSE;
}

// Looks at the window's own style only: a control in a disabled dialog still counts as enabled.
ZPLAT_API BOOL WINAPI IsWindowEnabled(HWND hWnd) {
  Window* w = Get(hWnd);
  return w && !(w->style & WS_DISABLED);
}

ZPLAT_API BOOL WINAPI EnableWindow(HWND hWnd, BOOL bEnable) {
  Window* w = GetOrFail(hWnd);
  if (!w) return FALSE;
  // The result is the previous state, nonzero if the window was disabled, and not a sign of
  // success.
  BOOL wasDisabled = (w->style & WS_DISABLED) != 0;
  if (bEnable && wasDisabled) {
    w->style &= ~WS_DISABLED;
    Send(hWnd, WM_ENABLE, TRUE, 0);
  } else if (!bEnable && !wasDisabled) {
    // Sent while the window is still enabled, so it can give up a drag or capture first. The focus
    // then leaves it before WM_ENABLE reports the change.
    Send(hWnd, WM_CANCELMODE, 0, 0);
    if ((w = Get(hWnd))) {
      w->style |= WS_DISABLED;
      HWND f = S().focus;
      if (f && (f == hWnd || IsChild(hWnd, f))) SetFocus(nullptr);
      Send(hWnd, WM_ENABLE, FALSE, 0);
    }
  }
  // Repaints only if the state really differs from before; handlers may have changed it back or
  // destroyed the window.
  if ((w = Get(hWnd)) && wasDisabled != ((w->style & WS_DISABLED) != 0)) InvalidateRect(hWnd, nullptr, TRUE);
  return wasDisabled;
}

ZPLAT_API BOOL WINAPI ShowWindow(HWND hWnd, int nCmdShow) {
  State& s = S();
  Window* w = GetOrFail(hWnd);
  if (!w) return FALSE;
  BOOL wasVisible = (w->style & WS_VISIBLE) != 0;
  bool show = nCmdShow != SW_HIDE;
  if (show != (bool)wasVisible) {
    // WM_SHOWWINDOW goes out before the style bit changes, so its handler still sees the old
    // visibility.
    Send(hWnd, WM_SHOWWINDOW, show, 0);
    if (!(w = Get(hWnd))) return wasVisible;
    if (show)
      w->style |= WS_VISIBLE;
    else
      w->style &= ~WS_VISIBLE;
    if (show) {
      InvalidateRect(hWnd, nullptr, TRUE);
    } else if (!IsTopLevel(w)) {
      // A hidden child uncovers part of its parent. Its rect is already in the parent's client
      // coordinates, so it serves directly as the area to repaint.
      InvalidateRect(w->parent, &w->rect, TRUE);
    }
    if (!show && IsTopLevel(w) && s.active == hWnd) {
      HWND owner = w->owner;
      s.active = nullptr;
      Send(hWnd, WM_ACTIVATE, WA_INACTIVE, 0);
      // Hiding the active window hands activation to its owner, if that is alive and enabled.
      if (owner && Get(owner) && IsWindowEnabled(owner)) SetActiveWindow(owner);
    }
  }
  // Runs even if the window was visible already, so SW_SHOW also activates a window that is merely
  // in the background. The commands excluded here show without activating.
  if ((w = Get(hWnd)) && show && IsTopLevel(w) && hWnd != s.desktop && nCmdShow != SW_SHOWNA &&
      nCmdShow != SW_SHOWNOACTIVATE && nCmdShow != SW_SHOWMINNOACTIVE && !(w->exStyle & WS_EX_NOACTIVATE))
    SetActiveWindow(hWnd);
  return wasVisible;
}

// ---- Text ----
ZPLAT_API BOOL WINAPI SetWindowTextW(HWND hWnd, LPCWSTR lpString) {
  if (!GetOrFail(hWnd)) return FALSE;
  // The window procedure stores the text, so a control can react to it; a negative answer counts
  // as failure.
  return Send(hWnd, WM_SETTEXT, 0, (LPARAM)lpString) >= 0;
}

ZPLAT_API int WINAPI GetWindowTextW(HWND hWnd, LPWSTR lpString, int nMaxCount) {
  // Emptied first, so the caller has a valid string even if the handle is bad or the window writes
  // nothing.
  if (lpString && nMaxCount > 0) lpString[0] = 0;
  if (!GetOrFail(hWnd) || !lpString || nMaxCount <= 0) return 0;
  return (int)Send(hWnd, WM_GETTEXT, (WPARAM)nMaxCount, (LPARAM)lpString);
}

ZPLAT_API int WINAPI GetWindowTextLengthW(HWND hWnd) {
  if (!GetOrFail(hWnd)) return 0;
  return (int)Send(hWnd, WM_GETTEXTLENGTH, 0, 0);
}

// ---- Geometry ----
ZPLAT_API BOOL WINAPI GetWindowRect(HWND hWnd, LPRECT lpRect) {
  Window* w = GetOrFail(hWnd);
  if (!w || !lpRect) return FALSE;
  *lpRect = ScreenRect(w);
  return TRUE;
}

ZPLAT_API BOOL WINAPI GetClientRect(HWND hWnd, LPRECT lpRect) {
  Window* w = GetOrFail(hWnd);
  if (!w || !lpRect) return FALSE;
  // Outer size less the insets, clamped at zero: a width of 100 with 3 on each side gives 94, and
  // a window smaller than its frame has an empty client area.
  RECT in = NonClientInsets(w);
  LONG cx = (w->rect.right - w->rect.left) - in.left - in.right;
  LONG cy = (w->rect.bottom - w->rect.top) - in.top - in.bottom;
  *lpRect = RECT{0, 0, std::max<LONG>(cx, 0), std::max<LONG>(cy, 0)};
  return TRUE;
}

ZPLAT_API BOOL WINAPI ScreenToClient(HWND hWnd, LPPOINT lpPoint) {
  Window* w = GetOrFail(hWnd);
  if (!w || !lpPoint) return FALSE;
  POINT o = ClientOrigin(w);
  lpPoint->x -= o.x;
  lpPoint->y -= o.y;
  return TRUE;
}

ZPLAT_API BOOL WINAPI ClientToScreen(HWND hWnd, LPPOINT lpPoint) {
  Window* w = GetOrFail(hWnd);
  if (!w || !lpPoint) return FALSE;
  POINT o = ClientOrigin(w);
  lpPoint->x += o.x;
  lpPoint->y += o.y;
  return TRUE;
}

ZPLAT_API int WINAPI MapWindowPoints(HWND hWndFrom, HWND hWndTo, LPPOINT lpPoints, UINT cPoints) {
  POINT from{0, 0}, to{0, 0};
  if (hWndFrom && hWndFrom != S().desktop) {
    Window* w = GetOrFail(hWndFrom);
    if (!w) return 0;
    from = ClientOrigin(w);
  }
  if (hWndTo && hWndTo != S().desktop) {
    Window* w = GetOrFail(hWndTo);
    if (!w) return 0;
    to = ClientOrigin(w);
  }
  // One offset moves all the points: from origin (100, 50) to origin (30, 20) adds (70, 30). A
  // null or desktop handle leaves its origin at (0, 0), which means screen coordinates.
  LONG dx = from.x - to.x, dy = from.y - to.y;
  for (UINT i = 0; lpPoints && i < cPoints; ++i) {
    lpPoints[i].x += dx;
    lpPoints[i].y += dy;
  }
  // A zero offset is a valid result, so the cleared error lets a caller tell it from a bad handle.
  SetLastError(0);
  return MAKELONG((WORD)(SHORT)dx, (WORD)(SHORT)dy);
}

ZPLAT_API BOOL WINAPI AdjustWindowRectEx(LPRECT lpRect, DWORD dwStyle, BOOL bMenu, DWORD dwExStyle) {
  if (!lpRect) return FALSE;
  // A temporary Window that is never registered lets NonClientInsets do the sums, so this growth
  // agrees with what GetClientRect later takes off. A menu adds to the top only.
  Window probe;
  probe.style = dwStyle;
  probe.exStyle = dwExStyle;
  RECT in = NonClientInsets(&probe);
  lpRect->left -= in.left;
  lpRect->top -= in.top + (bMenu ? GetSystemMetrics(SM_CYMENU) : 0);
  lpRect->right += in.right;
  lpRect->bottom += in.bottom;
  return TRUE;
}

ZPLAT_API BOOL WINAPI MoveWindow(HWND hWnd, int X, int Y, int nWidth, int nHeight, BOOL bRepaint) {
  return SetWindowPos(hWnd, nullptr, X, Y, nWidth, nHeight,
                      SWP_NOZORDER | SWP_NOACTIVATE | (bRepaint ? 0 : SWP_NOREDRAW));
}

ZPLAT_API BOOL WINAPI SetWindowPos(HWND hWnd, HWND hWndInsertAfter, int X, int Y, int cx, int cy,
                                   UINT uFlags) {
  State& s = S();
  Window* w = GetOrFail(hWnd);
  if (!w) return FALSE;
  // A WM_WINDOWPOSCHANGING handler gets this structure and may edit it. Position and size are read
  // back from it afterwards, so with the NOMOVE or NOSIZE flags it is first filled with the
  // current values.
  WINDOWPOS wp{hWnd, hWndInsertAfter, X, Y, cx, cy, uFlags};
  if (uFlags & SWP_NOMOVE) {
    wp.x = w->rect.left;
    wp.y = w->rect.top;
  }
  if (uFlags & SWP_NOSIZE) {
    wp.cx = w->rect.right - w->rect.left;
    wp.cy = w->rect.bottom - w->rect.top;
  }
  if (!(uFlags & SWP_NOSENDCHANGING)) Send(hWnd, WM_WINDOWPOSCHANGING, 0, (LPARAM)&wp);
  if (!(w = Get(hWnd))) return FALSE;
  RECT old = w->rect;
  if (!(uFlags & SWP_NOZORDER)) {
    std::vector<HWND>* v = IsTopLevel(w) ? &s.topLevel : &Get(w->parent)->children;
    // The window is taken out before the insertion point is sought, because erasing would make an
    // iterator found earlier invalid.
    v->erase(std::remove(v->begin(), v->end(), hWnd), v->end());
    if (hWndInsertAfter == HWND_BOTTOM) {
      v->push_back(hWnd);
    } else if (hWndInsertAfter == HWND_TOP || hWndInsertAfter == HWND_TOPMOST ||
               hWndInsertAfter == HWND_NOTOPMOST) {
      v->insert(v->begin(), hWnd);
      if (hWndInsertAfter == HWND_TOPMOST) w->exStyle |= WS_EX_TOPMOST;
      if (hWndInsertAfter == HWND_NOTOPMOST) w->exStyle &= ~WS_EX_TOPMOST;
    } else {
      auto it = std::find(v->begin(), v->end(), hWndInsertAfter);
      // Placed right behind the given sibling, or at the bottom if that window is not in this
      // list.
      v->insert(it == v->end() ? v->end() : it + 1, hWnd);
    }
  }
  RECT r{wp.x, wp.y, wp.x + std::max(wp.cx, 0), wp.y + std::max(wp.cy, 0)};
  if (uFlags & SWP_FRAMECHANGED) Send(hWnd, WM_NCCALCSIZE, FALSE, 0);
  if (!(w = Get(hWnd))) return FALSE;
  // Stored without messages first, so that a WM_WINDOWPOSCHANGED handler already reads the new
  // rectangle.
  SetWindowRectInternal(w, r, false);
  Send(hWnd, WM_WINDOWPOSCHANGED, 0, (LPARAM)&wp);
  if (!(w = Get(hWnd))) return TRUE;
  if (old.left != r.left || old.top != r.top || old.right != r.right || old.bottom != r.bottom) {
    // The old rectangle is put back for a moment so that SetWindowRectInternal sees a difference
    // and sends WM_SIZE and WM_MOVE. Without this it would compare r with itself and stay silent.
    w->rect = old;
    SetWindowRectInternal(w, r, true);
    if (!(uFlags & SWP_NOREDRAW) && Get(hWnd)) {
      InvalidateRect(hWnd, nullptr, TRUE);
      if (!IsTopLevel(w)) InvalidateRect(w->parent, &old, TRUE);
    }
  }
  if (uFlags & SWP_SHOWWINDOW) ShowWindow(hWnd, (uFlags & SWP_NOACTIVATE) ? SW_SHOWNA : SW_SHOW);
  if (uFlags & SWP_HIDEWINDOW) ShowWindow(hWnd, SW_HIDE);
  // Activation does not depend on a move: a visible top-level window is activated unless
  // SWP_NOACTIVATE is given.
  if (Get(hWnd) && IsTopLevel(Get(hWnd)) && !(uFlags & SWP_NOACTIVATE) && IsWindowVisible(hWnd))
    SetActiveWindow(hWnd);
  return TRUE;
}

ZPLAT_API HWND WINAPI ChildWindowFromPoint(HWND hWndParent, POINT pt) {
  Window* w = GetOrFail(hWndParent);
  if (!w) return nullptr;
  RECT c;
  GetClientRect(hWndParent, &c);
  if (!PtInRect(&c, pt)) return nullptr;
  for (HWND h : w->children) {
    Window* cw = Get(h);
    // The point and the children's rects are both in the parent's client coordinates. Hidden
    // children count too, only one level is searched, and the parent itself is the answer when no
    // child is hit.
    if (cw && PtInRect(&cw->rect, pt)) return h;
  }
  return hWndParent;
}

ZPLAT_API HWND WINAPI WindowFromPoint(POINT pt) {
  State& s = S();
  // The list runs from the top of the z-order down, so the first visible window containing the
  // point wins.
  for (HWND h : s.topLevel) {
    Window* w = Get(h);
    if (!w || !(w->style & WS_VISIBLE)) continue;
    RECT r = ScreenRect(w);
    if (!PtInRect(&r, pt)) continue;
    HWND found = h;
    // Goes down one level at a time to the deepest visible child under the point. Disabled windows
    // are not skipped.
    for (;;) {
      Window* fw = Get(found);
      HWND next = nullptr;
      for (HWND c : fw->children) {
        Window* cw = Get(c);
        if (!cw || !(cw->style & WS_VISIBLE)) continue;
        RECT cr = ScreenRect(cw);
        if (PtInRect(&cr, pt)) {
          next = c;
          break;
        }
      }
      if (!next) break;
      found = next;
    }
    return found;
  }
  return s.desktop;
}

// ---- Rectangles ----
ZPLAT_API BOOL WINAPI SetRect(LPRECT r, int l, int t, int rr, int b) {
  if (!r) return FALSE;
  *r = RECT{l, t, rr, b};
  return TRUE;
}
ZPLAT_API BOOL WINAPI SetRectEmpty(LPRECT r) {
  return SetRect(r, 0, 0, 0, 0);
}
ZPLAT_API BOOL WINAPI CopyRect(LPRECT d, const RECT* s) {
  if (!d || !s) return FALSE;
  *d = *s;
  return TRUE;
}
// Negative amounts shrink the rectangle and may turn it inside out: -6 on 0..10 gives 6..4, which
// IsRectEmpty reports as empty.
ZPLAT_API BOOL WINAPI InflateRect(LPRECT r, int dx, int dy) {
  if (!r) return FALSE;
  r->left -= dx;
  r->right += dx;
  r->top -= dy;
  r->bottom += dy;
  return TRUE;
}
ZPLAT_API BOOL WINAPI OffsetRect(LPRECT r, int dx, int dy) {
  if (!r) return FALSE;
  r->left += dx;
  r->right += dx;
  r->top += dy;
  r->bottom += dy;
  return TRUE;
}
ZPLAT_API BOOL WINAPI IsRectEmpty(const RECT* r) {
  return !r || r->right <= r->left || r->bottom <= r->top;
}
// Left and top edges are inside, right and bottom are not, so of two rectangles that share an edge
// only one contains a point on it.
ZPLAT_API BOOL WINAPI PtInRect(const RECT* r, POINT pt) {
  return r && pt.x >= r->left && pt.x < r->right && pt.y >= r->top && pt.y < r->bottom;
}
ZPLAT_API BOOL WINAPI IntersectRect(LPRECT d, const RECT* a, const RECT* b) {
  if (!d || !a || !b) return FALSE;
  // Built in a local first, so d may be the same rectangle as a or b. Spans 0..10 and 10..20 meet
  // in 10..10, which counts as empty and clears d.
  RECT r{std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
         std::min(a->bottom, b->bottom)};
  if (IsRectEmpty(&r)) {
    *d = RECT{0, 0, 0, 0};
    return FALSE;
  }
  *d = r;
  return TRUE;
}
ZPLAT_API BOOL WINAPI UnionRect(LPRECT d, const RECT* a, const RECT* b) {
  if (!d || !a || !b) return FALSE;
  // An empty rectangle is ignored rather than merged; otherwise one at (0, 0) would stretch the
  // union to the origin.
  if (IsRectEmpty(a)) {
    *d = *b;
  } else if (IsRectEmpty(b)) {
    *d = *a;
  } else {
    *d = RECT{std::min(a->left, b->left), std::min(a->top, b->top), std::max(a->right, b->right),
              std::max(a->bottom, b->bottom)};
  }
  return !IsRectEmpty(d);
}
ZPLAT_API BOOL WINAPI EqualRect(const RECT* a, const RECT* b) {
  return a && b && a->left == b->left && a->top == b->top && a->right == b->right && a->bottom == b->bottom;
}
