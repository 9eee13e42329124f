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

// The combo's items, joined by "|".
inline std::u16string ItemsJoined(HWND page, int id) {
  std::u16string all;
  HWND combo = GetDlgItem(page, id);
  for (int i = 0, n = int(SendMessageW(combo, CB_GETCOUNT, 0, 0)); i < n; ++i) {
    WCHAR sz[128] = {};
    SendMessageW(combo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(sz));
    all += (i ? u"|" : u"") + std::u16string(sz);
  }
  return all;
}

// Chooses the combo item with exactly that text (no messages pumped after it); fails the test,
// naming the items, when the combo has none.
inline void PickExact(HWND page, int id, const std::u16string& text) {
  HWND combo = GetDlgItem(page, id);
  ASSERT_NE(nullptr, combo) << id;
  LRESULT i = SendMessageW(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                           reinterpret_cast<LPARAM>(text.c_str()));
  ASSERT_NE(CB_ERR, i) << id << " has no item " << Narrow(text) << "; items: " << Narrow(ItemsJoined(page, id));
  zplat::ChooseComboItem(combo, int(i));
}

// The text of the combo's chosen item; "(none)" while none is chosen.
inline std::u16string ChosenOrNone(HWND page, int id) {
  HWND combo = GetDlgItem(page, id);
  LRESULT i = SendMessageW(combo, CB_GETCURSEL, 0, 0);
  if (i == CB_ERR) return u"(none)";
  WCHAR sz[128] = {};
  SendMessageW(combo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(sz));
  return sz;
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
