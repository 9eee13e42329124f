// State shared by the parts of the window system: classes, windows, the message queue, timers,
// focus and the script queues of the test interface. Single-threaded, as the window manager of one
// thread is on Windows.
#pragma once

#include <windows.h>

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "zplat/user.h"

namespace zu {

typedef std::u16string ustr;

// ---- Small UTF-16 helpers (the window system does not depend on the kernel's string functions) ----
size_t Len(const WCHAR* s);
ustr Str(const WCHAR* s);
bool EqualNoCase(const ustr& a, const ustr& b);
int CompareNoCase(const ustr& a, const ustr& b);
bool StartsWithNoCase(const ustr& text, const ustr& prefix);
// Copies text into a buffer of cch characters (terminated, cut to fit); returns characters copied.
int CopyOut(const ustr& text, WCHAR* buffer, int cch);
ustr FromAscii(const char* s);
std::string ToUtf8(const ustr& s);

struct WndClass {
  ustr name;
  ATOM atom = 0;
  WNDCLASSEXW info{};  // as registered (lpszClassName and lpszMenuName are not kept)
  bool system = false;
  std::vector<BYTE> classExtra;
};

struct ScrollBarState {
  int min = 0;
  int max = 100;
  UINT page = 0;
  int pos = 0;
  int trackPos = 0;
  bool set = false;
  bool disabled = false;
};

struct DialogState;

struct Window {
  HWND hwnd = nullptr;
  WndClass* cls = nullptr;
  WNDPROC proc = nullptr;
  DWORD style = 0;
  DWORD exStyle = 0;
  HWND parent = nullptr;       // child windows only
  HWND owner = nullptr;        // top-level windows only
  std::vector<HWND> children;  // z-order, first is top (the first in tab order)
  LONG_PTR id = 0;
  LONG_PTR userData = 0;
  HINSTANCE instance = nullptr;
  RECT rect{};  // window rectangle: parent client coordinates for children, screen for top-level
  ustr text;
  std::vector<BYTE> extra;
  std::map<ustr, HANDLE> props;
  bool destroying = false;
  bool dead = false;
  bool invalid = false;
  bool erase = false;
  bool frameInvalid = false;  // the non-client area waits for WM_NCPAINT
  RECT update{};
  ScrollBarState hscroll, vscroll;
  bool hscrollShown = false, vscrollShown = false;
  std::unique_ptr<DialogState> dialog;
  void* control = nullptr;  // state of a system control, owned by its procedure
  HFONT font = nullptr;     // font of a system control (WM_SETFONT)
  HDC ownDC = nullptr;
  DWORD thread = 0;  // the thread that created the window: its messages are retrieved there
};

struct DialogState {
  HFONT font = nullptr;
  bool ownsFont = false;
  int baseX = 8;
  int baseY = 16;
  bool modal = false;
  bool ended = false;
  INT_PTR result = 0;
  HWND focusSave = nullptr;
  WORD defId = 0;
  ustr title;
};

struct Timer {
  HWND hwnd;
  UINT_PTR id;
  UINT elapse;
  ULONGLONG due;
  TIMERPROC proc;
  ULONGLONG serial;
};

struct State {
  // Windows belong to the thread that made them and are not synchronised, except what other
  // threads may do on Windows too: post messages. The queue and the handle table are guarded.
  std::recursive_mutex lock;
  std::map<uintptr_t, Window*> windows;  // ordered by creation
  std::vector<std::unique_ptr<Window>> graveyard;
  std::vector<std::unique_ptr<WndClass>> classes;
  uintptr_t nextHandle = 0x20010;
  ATOM nextAtom = 0xC100;
  HWND desktop = nullptr;
  std::vector<HWND> topLevel;  // z-order, first is top
  std::deque<MSG> queue;
  bool quitPosted = false;
  int quitCode = 0;
  HWND focus = nullptr;
  HWND active = nullptr;
  HWND capture = nullptr;
  HWND focusPending = nullptr;  // SetFocus is activating the target's top-level window
  std::vector<Timer> timers;
  ULONGLONG clock = 0;
  ULONGLONG timerSerial = 0;
  UINT_PTR nextThreadTimer = 1;
  POINT cursor{0, 0};
  POINT messagePos{0, 0};
  DWORD messageTime = 0;
  BYTE keys[256] = {};
  HCURSOR currentCursor = nullptr;
  int sendDepth = 0;
  std::map<ustr, UINT> registeredMessages;
  UINT nextRegisteredMessage = 0xC000;

  // Test scripts and logs.
  std::deque<std::function<void(HWND)>> dialogScripts;
  std::deque<std::function<int(const zplat::MessageBoxRecord&)>> messageBoxAnswers;
  std::deque<zplat::FileDialogAnswer> fileAnswers;
  std::deque<zplat::FolderAnswer> folderAnswers;
  std::deque<zplat::ColorAnswer> colorAnswers;
  std::deque<int> menuAnswers;
  std::vector<zplat::MessageBoxRecord> messageBoxes;
  std::vector<zplat::DialogRecord> dialogs;
  std::vector<zplat::CommonDialogRecord> commonDialogs;
  std::vector<zplat::HelpRecord> help;
  std::vector<zplat::ShellRecord> shell;
  std::vector<std::u16string> debugOutput;
  std::vector<UINT> beeps;
  DWORD commDlgError = 0;
};

State& S();

// ---- Windows ----
Window* Get(HWND hwnd);        // NULL for invalid or finished windows
Window* GetOrFail(HWND hwnd);  // also sets ERROR_INVALID_WINDOW_HANDLE
WndClass* FindClass(const WCHAR* name, HINSTANCE instance);
void RegisterSystemClasses();
bool IsTopLevel(const Window* w);
HWND Root(HWND hwnd);
RECT ScreenRect(const Window* w);       // window rectangle in screen coordinates
RECT NonClientInsets(const Window* w);  // frame, caption and scroll bar thickness
POINT ClientOrigin(const Window* w);    // client area's top-left in screen coordinates
void SetWindowRectInternal(Window* w, const RECT& r, bool notify);
void CollectGarbage();
bool ClassIs(HWND hwnd, const char16_t* name);

// ---- Messages ----
LRESULT Send(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
void Notify(HWND control, UINT code);  // WM_COMMAND to the parent
void PumpPosted();                     // dispatches posted messages (through IsDialogMessageW) and paints
void RequestHelp(HWND hwnd);           // WM_HELP for a window, as F1 or the help button sends it
void RemoveTimersOf(HWND hwnd);
// Frees the window's system menu, if one was made (the window is being destroyed).
void ForgetSystemMenu(HWND hwnd);
void RemoveMessagesOf(HWND hwnd);

// ---- Focus ----
void DialogSetFocus(HWND dlg, HWND control);  // focus with EM_SETSEL(0,-1) for edits
HWND FirstTabItem(HWND dlg);

// ---- Painting and GDI ----
HDC AcquireDC(Window* w, bool client);
void ReleaseWindowDC(HDC dc);
void PaintWindow(HWND hwnd);
void PaintFrame(HWND hwnd);
int PaintCaptionButtons(HDC dc, const Window* w, const RECT& cap);  // the text ends at the result
HFONT MakeDialogFont(const ustr& face, int pointSize, int weight, bool italic, BYTE charset, int* baseX,
                     int* baseY);
void FreeFont(HFONT font);
HBRUSH SysColorBrush(int index);
COLORREF SysColor(int index);
void DestroyIconObject(HICON icon);
void GdiFill(HDC dc, const RECT* r, HBRUSH brush);
// Limits drawing on `dc` to `r` until GdiUnclip is given what GdiClipTo returned.
int GdiClipTo(HDC dc, const RECT& r);
void GdiUnclip(HDC dc, int saved);
// Selects a control's font into the DC its parent draws into (owner draw, custom draw), as the
// controls do; returns the object to put back with GdiRestore.
HGDIOBJ GdiSelectControlFont(HDC dc, HWND h);
void GdiRestore(HDC dc, HGDIOBJ old);
// Draws an icon at its own size.
void GdiIcon(HDC dc, int x, int y, HICON icon);
SIZE GdiIconSize(HICON icon);
void GdiColors(HDC dc, COLORREF text, COLORREF back);
void GdiText(HDC dc, HFONT font, const ustr& text, RECT r, UINT format, COLORREF color);
void GdiFrame(HDC dc, const RECT* r, int colorIndex);
int GdiTextWidth(HDC dc, HFONT font, const ustr& text, UINT format);
int GdiTextHeight(HDC dc, HFONT font, const ustr& text, int width, UINT format);
void SunkenEdge(HDC dc, const RECT& r);
// gapLeft..gapRight: the part of the top line left out (a caption's place); none when empty.
void EtchedFrame(HDC dc, const RECT& r, int gapLeft, int gapRight);
void PaintScrollBar(HDC dc, const RECT& r, bool vertical, const ScrollBarState& s, bool enabled);
bool WindowDCIsReal(HDC dc);
void ForgetWindowSurface(HWND hwnd);
HDC WindowSurface(HWND root);

// ---- Controls ----
LRESULT CALLBACK ButtonProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK StaticProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK EditProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK ListBoxProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK ComboBoxProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK ComboLBoxProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK ScrollBarProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK DesktopProc(HWND, UINT, WPARAM, LPARAM);
ScrollBarState* ScrollStateOf(Window* w, int bar);
int ControlItemHeight(HWND hwnd);
void ComboSelectAsUser(HWND combo, int index, bool accept);
void ListSelectAsUser(HWND list, int index, bool doubleClick);

// ---- Dialogs ----
struct DlgItem {
  DWORD helpId = 0, style = 0, exStyle = 0;
  short x = 0, y = 0, cx = 0, cy = 0;
  DWORD id = 0;
  ustr cls;
  WORD classAtom = 0;
  ustr text;
  bool textIsOrdinal = false;
  WORD textOrdinal = 0;
  const BYTE* data = nullptr;  // creation data (with its size word), or NULL
};
struct DlgTemplate {
  bool extended = false;
  DWORD helpId = 0, style = 0, exStyle = 0;
  short x = 0, y = 0, cx = 0, cy = 0;
  ustr menu;
  WORD menuOrdinal = 0;
  ustr cls;
  WORD classAtom = 0;
  ustr title;
  bool hasFont = false;
  WORD pointSize = 0, weight = 0;
  BYTE italic = 0, charset = 0;
  ustr face;
  std::vector<DlgItem> items;
};
// Reads a template of at most size bytes; false (and the reason) when it is malformed.
bool ParseDialogTemplate(const BYTE* p, size_t size, DlgTemplate* out, DWORD* error);
// The bounds of the resource holding an address (templates passed by pointer), 0 if unknown.
size_t ResourceBytesFrom(const void* p);
const void* FindResourceData(HINSTANCE instance, const WCHAR* name, const WCHAR* type, DWORD* size);

// ---- Resources ----
HICON LoadIconInternal(HINSTANCE instance, const WCHAR* name, bool cursor, int cx, int cy);
// Whether a menu or one of its submenus holds an enabled command item with that id.
bool MenuOffersCommand(HMENU hMenu, UINT id);
HBITMAP LoadBitmapInternal(HINSTANCE instance, const WCHAR* name);

}  // namespace zu
