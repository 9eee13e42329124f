// What a person reads and does in a headless dialog, by control id: texts, enabled and visible
// states, the items of a combo and the chosen one, typing into a field that is cleared first, a
// click, and a picture of the dialog. The combo pick and the chosen item are the sheet's own.
//
// Picture needs DIALOGS_OUTPUT_DIR, the folder the pictures go to.
#pragma once

#include <windows.h>
#include <commctrl.h>
#include <gtest/gtest.h>
#include <zplat/gdi_test.h>
#include <zplat/testkit.h>
#include <zplat/user.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "common/sheet_ui.h"

namespace dlgui {

using sheetui::Narrow;
using sheetui::Pick;
using sheetui::Shown;

inline std::u16string Text(HWND w, int id) {
  WCHAR text[600] = {};
  GetDlgItemTextW(w, id, text, 600);
  return text;
}
inline bool Enabled(HWND w, int id) {
  return IsWindowEnabled(GetDlgItem(w, id)) != FALSE;
}
inline bool Visible(HWND w, int id) {
  return IsWindowVisible(GetDlgItem(w, id)) != FALSE;
}
inline std::vector<std::u16string> Items(HWND w, int id) {
  std::vector<std::u16string> items;
  for (int i = 0, n = int(SendDlgItemMessageW(w, id, CB_GETCOUNT, 0, 0)); i < n; ++i) {
    WCHAR text[128] = {};
    SendDlgItemMessageW(w, id, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
    items.push_back(text);
  }
  return items;
}
inline void Click(HWND w, int id) {
  zplat::Click(GetDlgItem(w, id));
  zplat::PumpMessages();
}
inline void TypeInto(HWND w, int id, const std::u16string& text) {
  HWND edit = GetDlgItem(w, id);
  SetFocus(edit);
  SendMessageW(edit, EM_SETSEL, 0, -1);
  SendMessageW(edit, WM_CLEAR, 0, 0);
  zplat::TypeText(edit, text);
  zplat::PumpMessages();
}

#ifdef DIALOGS_OUTPUT_DIR
// The window and its children painted afresh, written as a picture of that name; with `atLeast`,
// the file must be bigger than that many bytes.
inline void Picture(HWND window, const char* name, std::uintmax_t atLeast = 0) {
  InvalidateRect(window, nullptr, TRUE);
  for (HWND c = GetWindow(window, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
    InvalidateRect(c, nullptr, TRUE);
  zplat::PumpMessages();
  const std::string path = std::string(DIALOGS_OUTPUT_DIR) + "/" + name;
  ASSERT_TRUE(ZPlatGdiWritePng(zplat::WindowSurface(window), path.c_str())) << path;
  if (atLeast) {
    EXPECT_GT(std::filesystem::file_size(path), atLeast) << path;
  }
}
#endif

}  // namespace dlgui
