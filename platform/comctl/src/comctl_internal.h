// Internal helpers of the common controls: per-window state kept by window handle, and
// notifications to the parent.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace zcc {

std::recursive_mutex& Lock();

// The state record of one control window, made on first use and dropped at WM_NCDESTROY.
template <class T>
std::map<HWND, std::unique_ptr<T>>& States() {
  static std::map<HWND, std::unique_ptr<T>> m;
  return m;
}
template <class T>
T* StateOf(HWND h) {
  std::lock_guard<std::recursive_mutex> g(Lock());
  auto& m = States<T>();
  auto it = m.find(h);
  if (it == m.end()) it = m.emplace(h, std::make_unique<T>()).first;
  return it->second.get();
}
template <class T>
void Forget(HWND h) {
  std::lock_guard<std::recursive_mutex> g(Lock());
  States<T>().erase(h);
}

// WM_NOTIFY to the parent with hwndFrom and idFrom filled in; the parent's answer.
LRESULT Notify(HWND from, NMHDR* nm, UINT code);

std::u16string Text(const WCHAR* s);
void CopyOut(const std::u16string& s, WCHAR* dst, int cap);  // cut to cap - 1 and terminated

// Registers the control classes when they are missing (also after the window system was reset).
void EnsureClasses();

}  // namespace zcc
