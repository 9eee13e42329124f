// What a person does on a headless property sheet: read texts, choose a page by its tab title,
// pick a combo item by its text, type into a field, click a control.
#pragma once

#include <windows.h>
#include <commctrl.h>
#include <prsht.h>
#include <gtest/gtest.h>
#include <zplat/testkit.h>

#include <string>

namespace sheetui {

inline std::u16string Text(HWND hwnd) {
  WCHAR text[1024] = {};
  GetWindowTextW(hwnd, text, 1024);
  return text;
}

inline std::string Narrow(const std::u16string& s) {
  return std::string(s.begin(), s.end());
}

inline std::u16string TabTitle(HWND sheet, int i) {
  WCHAR text[64] = {};
  TCITEMW item{};
  item.mask = TCIF_TEXT;
  item.pszText = text;
  item.cchTextMax = 64;
  SendMessageW(PropSheet_GetTabControl(sheet), TCM_GETITEMW, i, reinterpret_cast<LPARAM>(&item));
  return text;
}

// Chooses the page of the tab title; the page's window.
inline HWND ShowPage(HWND sheet, const std::u16string& title) {
  HWND tab = PropSheet_GetTabControl(sheet);
  for (int i = 0, n = int(SendMessageW(tab, TCM_GETITEMCOUNT, 0, 0)); i < n; ++i)
    if (TabTitle(sheet, i) == title) {
      SendMessageW(sheet, PSM_SETCURSEL, i, 0);
      zplat::PumpMessages();
      return PropSheet_GetCurrentPageHwnd(sheet);
    }
  ADD_FAILURE() << "no page " << Narrow(title);
  return nullptr;
}

// Picks the combo item with that text; false when there is none.
inline bool Pick(HWND page, int id, const std::u16string& item) {
  HWND combo = GetDlgItem(page, id);
  const int n = int(SendMessageW(combo, CB_GETCOUNT, 0, 0));
  for (int i = 0; i < n; ++i) {
    WCHAR text[128] = {};
    SendMessageW(combo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
    if (item == text) {
      zplat::ChooseComboItem(combo, i);
      zplat::PumpMessages();
      return true;
    }
  }
  ADD_FAILURE() << "no item " << Narrow(item) << " in " << id;
  return false;
}

// The text of the combo's chosen item.
inline std::u16string Shown(HWND page, int id) {
  HWND combo = GetDlgItem(page, id);
  const LRESULT i = SendMessageW(combo, CB_GETCURSEL, 0, 0);
  if (i < 0) return u"";
  WCHAR text[128] = {};
  SendMessageW(combo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
  return text;
}

inline void Type(HWND page, int id, const std::u16string& text) {
  HWND edit = GetDlgItem(page, id);
  SetFocus(edit);
  SendMessageW(edit, EM_SETSEL, 0, -1);
  zplat::TypeText(edit, text);
  zplat::PumpMessages();
}

inline void Click(HWND page, int id) {
  ASSERT_NE(nullptr, GetDlgItem(page, id)) << id;
  zplat::Click(GetDlgItem(page, id));
  zplat::PumpMessages();
}

inline bool Checked(HWND page, int id) {
  return SendMessageW(GetDlgItem(page, id), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

}  // namespace sheetui
