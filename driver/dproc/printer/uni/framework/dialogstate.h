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
