// The test interface of zplat/user.h.
#include <algorithm>

#include "internal.h"

using namespace zu;

namespace zplat {

void ResetUser() {
  State& s = S();
  // DestroyWindow edits s.topLevel, so the loop walks a copy. Destroying an owner also destroys
  // the windows it owns, hence the Get test before each call.
  std::vector<HWND> tops = s.topLevel;
  for (HWND h : tops)
    if (Get(h)) DestroyWindow(h);
  // Windows hold raw pointers to their class, so the classes can go only after the windows. System
  // classes stay, because S() registers them just once.
  s.classes.erase(std::remove_if(s.classes.begin(), s.classes.end(),
                                 [](const std::unique_ptr<WndClass>& c) { return !c->system; }),
                  s.classes.end());
  {
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    s.queue.clear();
  }
  s.quitPosted = false;
  s.timers.clear();
  s.clock = 0;
  s.messageTime = 0;
  s.focus = s.active = s.capture = s.focusPending = nullptr;
  s.cursor = s.messagePos = POINT{0, 0};
  std::fill(std::begin(s.keys), std::end(s.keys), 0);
  s.currentCursor = nullptr;
  s.dialogScripts.clear();
  s.messageBoxAnswers.clear();
  s.fileAnswers.clear();
  s.folderAnswers.clear();
  s.colorAnswers.clear();
  s.menuAnswers.clear();
  s.messageBoxes.clear();
  s.dialogs.clear();
  s.commonDialogs.clear();
  s.help.clear();
  s.shell.clear();
  s.debugOutput.clear();
  s.beeps.clear();
  s.commDlgError = 0;
  CollectGarbage();
}

void PumpMessages() {
  PumpPosted();
}

HDC WindowSurface(HWND topLevel) {
  return zu::WindowSurface(topLevel);
}

// Fires due timers in time order, with the clock standing at each one's own due time while its
// handler runs. A 100 ms timer due at 100, with the clock moved from 0 to 250, fires at 100 and
// 200, and the clock ends at 250.
void AdvanceClock(unsigned ms) {
  State& s = S();
  ULONGLONG target = s.clock + ms;
  for (;;) {
    Timer* next = nullptr;
    for (auto& t : s.timers)
      if (t.due <= target && (!next || t.due < next->due || (t.due == next->due && t.serial < next->serial)))
        next = &t;
    if (!next) break;
    s.clock = next->due;
    // The timer is rearmed and its fields are copied into m before the dispatch, because a handler
    // may change s.timers and leave next dangling.
    next->due += next->elapse;
    MSG m{};
    m.hwnd = next->hwnd;
    m.message = WM_TIMER;
    m.wParam = next->id;
    m.lParam = (LPARAM)next->proc;
    m.time = (DWORD)s.clock;
    m.pt = s.cursor;
    s.messageTime = m.time;
    DispatchMessageW(&m);
    PumpPosted();
  }
  s.clock = target;
}

unsigned long long Clock() {
  return S().clock;
}

void SetKeyState(int vk, bool down, bool toggled) {
  // The byte follows the Win32 key state layout: bit 7 for down, bit 0 for toggled. The mask keeps
  // the index within 0..255.
  S().keys[vk & 0xFF] = (BYTE)((down ? 0x80 : 0) | (toggled ? 1 : 0));
}

void SetCursorPosition(int x, int y) {
  SetCursorPos(x, y);
  S().messagePos = S().cursor;
}

void Click(HWND hwnd) {
  Window* w = Get(hwnd);
  if (!w) return;
  RECT c;
  GetClientRect(hwnd, &c);
  POINT pt{c.right / 2, c.bottom / 2};
  POINT screen = pt;
  // The cursor is kept in screen coordinates, while the button messages below carry the client
  // point, so both forms of the centre are needed.
  ClientToScreen(hwnd, &screen);
  SetCursorPosition(screen.x, screen.y);
  if (!IsWindowEnabled(hwnd)) return;  // a disabled window gets no mouse input
  Send(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(pt.x, pt.y));
  // The handler of the button-down message may have destroyed the window.
  if (Get(hwnd)) Send(hwnd, WM_LBUTTONUP, 0, MAKELPARAM(pt.x, pt.y));
  PumpPosted();
}

void RightClick(HWND hwnd) {
  if (!Get(hwnd)) return;
  RECT c;
  GetClientRect(hwnd, &c);
  POINT screen{c.right / 2, c.bottom / 2};
  ClientToScreen(hwnd, &screen);
  SetCursorPosition(screen.x, screen.y);
  if (!IsWindowEnabled(hwnd)) return;
  Send(hwnd, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(c.right / 2, c.bottom / 2));
  if (Get(hwnd)) Send(hwnd, WM_RBUTTONUP, 0, MAKELPARAM(c.right / 2, c.bottom / 2));
  PumpPosted();
}

void RequestHelp(HWND hwnd) {
  zu::RequestHelp(hwnd);
  PumpPosted();
}

void TypeText(HWND hwnd, const std::u16string& text) {
  if (!Get(hwnd)) return;
  // Focus already on a descendant is left alone, so text aimed at a container reaches the child
  // that holds the focus.
  if (GetFocus() != hwnd && !IsChild(hwnd, GetFocus())) SetFocus(hwnd);
  for (char16_t c : text) {
    // The focus is read again for each character, since a handler may move it halfway through the
    // text. Typing stops once nothing has the focus.
    HWND target = GetFocus();
    if (!target) break;
    Send(target, WM_CHAR, c, 1);
  }
  PumpPosted();
}

void PressKey(int vk) {
  HWND target = GetFocus();
  if (!target) target = GetActiveWindow();
  if (!target) return;
  // The key state is set before the key-down message is pumped, so that handlers asking for it see
  // the key held.
  SetKeyState(vk, true);
  PostMessageW(target, WM_KEYDOWN, (WPARAM)vk, 1);
  PumpPosted();
  SetKeyState(vk, false);
  // The key-up goes to the window that got the key-down, even if the focus has moved since. In
  // lParam, bits 30 and 31 mark a key that was down and is now released; the repeat count is 1.
  if (Get(target)) PostMessageW(target, WM_KEYUP, (WPARAM)vk, (LPARAM)0xC0000001);
  PumpPosted();
}

void ChooseComboItem(HWND combo, int index, bool accept) {
  ComboSelectAsUser(combo, index, accept);
  PumpPosted();
}

void ChooseListItem(HWND list, int index, bool doubleClick) {
  ListSelectAsUser(list, index, doubleClick);
  PumpPosted();
}

void Scroll(HWND hwnd, int bar, int code, int pos) {
  Window* w = Get(hwnd);
  if (!w) return;
  if (bar == SB_CTL) {
    if (IsTopLevel(w)) return;
    // A scroll bar control reports to its parent and passes its own handle in lParam. A window's
    // built-in bar reports to the window itself with lParam 0.
    UINT msg = (w->style & SBS_VERT) ? WM_VSCROLL : WM_HSCROLL;
    Send(w->parent, msg, MAKEWPARAM(code, pos), (LPARAM)hwnd);
  } else {
    Send(hwnd, bar == SB_VERT ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(code, pos), 0);
  }
  PumpPosted();
}

void PushDialogScript(std::function<void(HWND)> step) {
  S().dialogScripts.push_back(std::move(step));
}
const std::vector<DialogRecord>& DialogLog() {
  return S().dialogs;
}
// True only in the interval when a modal dialog has been ended but its window still exists; after
// destruction Get finds nothing and the result is false.
bool DialogEnded(HWND dialog) {
  Window* w = Get(dialog);
  return w && w->dialog && w->dialog->modal && w->dialog->ended;
}

void PushMessageBoxAnswer(int answer) {
  // A fixed answer is wrapped as a handler, so fixed and computed answers share one list and keep
  // the order in which they were pushed.
  S().messageBoxAnswers.push_back([answer](const MessageBoxRecord&) { return answer; });
}
void PushMessageBoxHandler(std::function<int(const MessageBoxRecord&)> handler) {
  S().messageBoxAnswers.push_back(std::move(handler));
}
const std::vector<MessageBoxRecord>& MessageBoxLog() {
  return S().messageBoxes;
}

void PushFileDialogAnswer(const FileDialogAnswer& answer) {
  S().fileAnswers.push_back(answer);
}
void PushFolderAnswer(const FolderAnswer& answer) {
  S().folderAnswers.push_back(answer);
}
void PushColorAnswer(const ColorAnswer& answer) {
  S().colorAnswers.push_back(answer);
}
void PushMenuAnswer(int command) {
  S().menuAnswers.push_back(command);
}
const std::vector<CommonDialogRecord>& CommonDialogLog() {
  return S().commonDialogs;
}

const std::vector<HelpRecord>& HelpLog() {
  return S().help;
}
const std::vector<ShellRecord>& ShellLog() {
  return S().shell;
}
const std::vector<std::u16string>& DebugOutputLog() {
  return S().debugOutput;
}
const std::vector<UINT>& BeepLog() {
  return S().beeps;
}

}  // namespace zplat
