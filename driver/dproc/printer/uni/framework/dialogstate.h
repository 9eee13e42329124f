// A dialog's own data, kept with its window (a window property) instead of in variables at file
// scope: two dialogs of one kind open at once, in two sheets, each keep their own snapshot, tooltip
// window and flags, and closing one leaves the other's alone.
//
// The dialog makes its data when it starts (WM_INITDIALOG) and frees it with its window
// (WM_NCDESTROY, the last message a window receives). In between every handler reaches it through
// the window; a handler that runs without it (a message before WM_INITDIALOG) finds null.
#pragma once

#include <windows.h>

#include <new>

// The window property under which a dialog of this module keeps its data.
inline constexpr WCHAR kDialogStateProperty[] = u"ZedqDialogState";

// The dialog's data, made value-initialised on first use; null without a window or memory.
template <typename T>
T* MakeDialogState(HWND hDlg) {
  if (!hDlg) return nullptr;
  if (T* state = static_cast<T*>(GetPropW(hDlg, kDialogStateProperty))) return state;
  T* state = new (std::nothrow) T();
  if (state && !SetPropW(hDlg, kDialogStateProperty, state)) {
    delete state;
    state = nullptr;
  }
  return state;
}

// The dialog's data when it has been made; null otherwise.
template <typename T>
T* FindDialogState(HWND hDlg) {
  return hDlg ? static_cast<T*>(GetPropW(hDlg, kDialogStateProperty)) : nullptr;
}

// Frees the dialog's data (WM_NCDESTROY).
template <typename T>
void FreeDialogState(HWND hDlg) {
  if (hDlg) delete static_cast<T*>(RemovePropW(hDlg, kDialogStateProperty));
}

// A control a dialog subclasses keeps its own window procedure with itself (a window property), so
// that two dialogs of one kind each call on, and put back, their own control's procedure.
inline constexpr WCHAR kControlProcProperty[] = u"ZedqControlProc";

// Gives the control the procedure; false when it could not keep its own.
inline bool SubclassControl(HWND hCtrl, WNDPROC proc) {
  if (!hCtrl || GetPropW(hCtrl, kControlProcProperty)) return false;
  auto own = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(hCtrl, GWLP_WNDPROC));
  if (!own || !SetPropW(hCtrl, kControlProcProperty, reinterpret_cast<HANDLE>(own))) return false;
  SetWindowLongPtrW(hCtrl, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(proc));
  return true;
}

// What the subclassing procedure passes every message on to.
inline LRESULT CallControlProc(HWND hCtrl, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  auto own = reinterpret_cast<WNDPROC>(GetPropW(hCtrl, kControlProcProperty));
  return own ? CallWindowProcW(own, hCtrl, uMsg, wParam, lParam)
             : DefWindowProcW(hCtrl, uMsg, wParam, lParam);
}

// Puts the control's own procedure back.
inline void UnsubclassControl(HWND hCtrl) {
  if (!hCtrl) return;
  if (auto own = reinterpret_cast<WNDPROC>(RemovePropW(hCtrl, kControlProcProperty)))
    SetWindowLongPtrW(hCtrl, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(own));
}
