// The test side of the window system (platform/user): scripts that answer modal dialogs, message
// boxes and common dialogs, logs of what was asked, the virtual clock that drives timers, the
// cursor and key state, and user input (clicks, typing, list choices) sent as the messages a user's
// actions produce. Internal to the platform, its tests and tools; driver code never calls these.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "../windef.h"

#define ZPLAT_USER_API __attribute__((visibility("default")))

namespace zplat {

// ---- Whole state ----
// Destroys every window, forgets classes registered by programs, clears the queue, the timers, the
// scripts and the logs, and puts the clock, cursor and keys back to their start values.
ZPLAT_USER_API void ResetUser();

// Dispatches every posted message (dialog messages through IsDialogMessageW) and paints every
// window waiting for WM_PAINT, until the queue is empty, as an idle message loop would.
ZPLAT_USER_API void PumpMessages();

// The surface DC holding a top-level window's pixels (its children draw into it too); NULL before
// the window first asked for a DC, or without GDI. ZPlatGdiWritePng (zplat/gdi_test.h) writes it out.
ZPLAT_USER_API HDC WindowSurface(HWND topLevel);

// ---- Virtual clock and timers ----
// The clock starts at 0 ms and moves only here: every timer whose time comes up within ms fires in
// order (its TIMERPROC, or WM_TIMER to its window), and posted messages are pumped after each.
ZPLAT_USER_API void AdvanceClock(unsigned ms);
ZPLAT_USER_API unsigned long long Clock();

// ---- Input state ----
ZPLAT_USER_API void SetKeyState(int vk, bool down, bool toggled = false);
ZPLAT_USER_API void SetCursorPosition(int x, int y);  // also the position GetMessagePos reports

// ---- User actions (the messages a user's mouse and keyboard produce) ----
// A left click in the middle of a window (WM_LBUTTONDOWN / WM_LBUTTONUP; buttons click, statics
// with SS_NOTIFY report STN_CLICKED, list boxes pick the item under the point).
ZPLAT_USER_API void Click(HWND hwnd);
// A right click in the middle of a window: WM_RBUTTONDOWN / WM_RBUTTONUP, and the WM_CONTEXTMENU
// that follows goes up from the window to its parents until one answers.
ZPLAT_USER_API void RightClick(HWND hwnd);
// A help request on a window (F1, or the caption's help button clicked on it): WM_HELP with a
// HELPINFO of HELPINFO_WINDOW, going up to the parents like WM_CONTEXTMENU.
ZPLAT_USER_API void RequestHelp(HWND hwnd);
// Focus on the window, then one WM_CHAR per character (an edit inserts and reports each change).
ZPLAT_USER_API void TypeText(HWND hwnd, const std::u16string& text);
// WM_KEYDOWN / WM_KEYUP to the focus window, posted and pumped (Tab, Enter and Escape work through
// the dialog manager).
ZPLAT_USER_API void PressKey(int vk);
// A combo box choice: the list drops (CBN_DROPDOWN), the item is highlighted (CBN_SELCHANGE when it
// differs) and accepted (CBN_SELENDOK, CBN_CLOSEUP) or, with accept false, the list is closed
// without a choice (CBN_SELENDCANCEL, CBN_CLOSEUP).
ZPLAT_USER_API void ChooseComboItem(HWND combo, int index, bool accept = true);
// A click (or double click) on a list box item.
ZPLAT_USER_API void ChooseListItem(HWND list, int index, bool doubleClick = false);
// A scroll bar action: WM_HSCROLL / WM_VSCROLL to the owner of the bar (bar is SB_CTL for a scroll
// bar control, SB_HORZ or SB_VERT for a window's own bars).
ZPLAT_USER_API void Scroll(HWND hwnd, int bar, int code, int pos = 0);

// ---- Modal dialogs ----
// A script step acts on the next modal dialog once it is up (after WM_INITDIALOG and the first
// posted messages). Steps are used in the order modal dialogs appear, so a step that opens a nested
// dialog is followed by the step for that one. When a dialog is still open after its step (or has
// no step) the platform presses Escape (WM_COMMAND IDCANCEL); if even that does not end it, it is
// ended with IDCANCEL. Both cases are noted in the dialog log.
ZPLAT_USER_API void PushDialogScript(std::function<void(HWND dialog)> step);

struct DialogRecord {
  HWND dialog;
  HWND owner;
  std::u16string title;
  INT_PTR result;
  bool scripted;          // a script step ran for it
  bool closedByPlatform;  // ended by the platform's Escape or forced end
};
ZPLAT_USER_API const std::vector<DialogRecord>& DialogLog();
// Whether a modal dialog has been ended (EndDialog): it is on its way out, however it shows. A
// dialog procedure may show its window again while it is ended (on the WM_ACTIVATE that hiding it
// sends); the modal loop destroys it all the same.
ZPLAT_USER_API bool DialogEnded(HWND dialog);

// ---- Message boxes ----
struct MessageBoxRecord {
  HWND owner;
  std::u16string caption;
  std::u16string text;
  UINT type;
  int answer;
};
// Answers are used in order; without one a message box returns its default button.
ZPLAT_USER_API void PushMessageBoxAnswer(int answer);
ZPLAT_USER_API void PushMessageBoxHandler(std::function<int(const MessageBoxRecord&)> handler);
ZPLAT_USER_API const std::vector<MessageBoxRecord>& MessageBoxLog();

// ---- Common dialogs ----
struct FileDialogAnswer {
  bool ok = true;
  std::u16string path;  // the file the user picks (a Windows path)
  // Runs once the dialog is up, with the explorer window and the hook's child dialog (NULL without
  // a hook), before the answer is given; it may drive the child dialog's controls.
  std::function<void(HWND explorer, HWND child)> act;
};
struct FolderAnswer {
  bool ok = true;
  std::u16string path;
};
struct ColorAnswer {
  bool ok = true;
  COLORREF color = 0;
};
ZPLAT_USER_API void PushFileDialogAnswer(const FileDialogAnswer& answer);
ZPLAT_USER_API void PushFolderAnswer(const FolderAnswer& answer);
ZPLAT_USER_API void PushColorAnswer(const ColorAnswer& answer);
// TrackPopupMenu: the command the user picks (0: the menu is dismissed).
ZPLAT_USER_API void PushMenuAnswer(int command);

struct CommonDialogRecord {
  std::u16string kind;  // "open", "save", "folder", "color", "menu"
  HWND owner;
  std::u16string title;
  DWORD flags;
  std::u16string result;  // path, folder or "#RRGGBB"; empty when cancelled
  bool ok;
  std::u16string status;                  // the folder browser's last status text (BFFM_SETSTATUSTEXTW)
  std::vector<std::u16string> menuItems;  // a popup menu's items as offered (separators empty)
};
ZPLAT_USER_API const std::vector<CommonDialogRecord>& CommonDialogLog();

// ---- Help, shell and debugging output (recorded, nothing opened) ----
struct HelpRecord {
  std::u16string api;  // "WinHelpW" or "HtmlHelpW"
  HWND caller;
  std::u16string file;
  UINT command;
  ULONG_PTR data;
};
struct ShellRecord {
  HWND owner;
  std::u16string operation;
  std::u16string file;
  std::u16string parameters;
  std::u16string directory;
  int show;
};
ZPLAT_USER_API const std::vector<HelpRecord>& HelpLog();
ZPLAT_USER_API const std::vector<ShellRecord>& ShellLog();
ZPLAT_USER_API const std::vector<std::u16string>& DebugOutputLog();
ZPLAT_USER_API const std::vector<UINT>& BeepLog();

}  // namespace zplat
