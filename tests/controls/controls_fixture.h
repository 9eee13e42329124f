// Headless pages of an open property sheet with the shipped model attached in the test process:
// a dialog built from a template of the test (its controls placed in pixels afterwards), the sheet
// context behind it, and a page procedure that draws the hint icon and the information icons and
// passes its commands to the combo-box tips.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>
#include <zplat/testkit.h>
#include <zplat/user.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "common/sheet_context.h"
#include "driver_folder.h"
#include "messagetables.h"
#include "settings/combotips.h"
#include "settings/engine.h"
#include "settings/hintline.h"
#include "settings/infoicons.h"
#include "settings/pagehints.h"
#include "settings/ruleenv.h"
#include "sheetcontext/sheetcontext.h"
#include "startpass.h"
#include "startup.h"

namespace controlstest {

// One control of a test template, placed in page pixels.
struct Control {
  LONG id;
  std::u16string cls;  // "STATIC", "BUTTON", "EDIT", "COMBOBOX", "LISTBOX", "SysListView32"
  DWORD style;
  RECT place;  // left, top, right, bottom
  std::u16string text;
};

inline INT_PTR CALLBACK TestPageProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  ComboTipDlgHook(hDlg, uMsg, wParam, lParam);
  switch (uMsg) {
    case WM_INITDIALOG: SetWindowLongPtrW(hDlg, DWLP_USER, lParam); return TRUE;
    case WM_DRAWITEM: {
      auto* item = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
      if (item->CtlID == HINT_ICON_ID)
        DrawInfoIcon(hDlg, item);
      else
        DrawStopInfoIconItem(hDlg, item);
      return TRUE;
    }
    case WM_COMMAND: TrackComboNotification(hDlg, wParam, reinterpret_cast<HWND>(lParam)); return FALSE;
    default: return FALSE;
  }
}

class PageTest : public zplat::test::HostTest {
 public:
  void SetUp() override {
    HostTest::SetUp();
    zplat::ResetUser();
    INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_WIN95_CLASSES | ICC_LISTVIEW_CLASSES};
    InitCommonControlsEx(&icc);
    folder_.CopyFake("anchor", "ZEDQ_PRC.DLL")
        .Copy("ZEDQ_IMG.DLL")
        .Copy("ZEDQ_DLG.DLL")
        .Copy("ZEDQ_DEV.VDF")
        .Copy("ZEDQ_BAS.VDF")
        .Copy("ZEDQ_UIC.VDF");
    anchor_ = LoadLibraryW(folder_.WinPath("ZEDQ_PRC.DLL").c_str());
    ASSERT_NE(anchor_, nullptr);
    ASSERT_TRUE(ProcessAttachDetach(anchor_, DLL_PROCESS_ATTACH, nullptr));
    ASSERT_NE(GetDefaultOemDev(), nullptr);
    context_ = sheettest::NewSheetContext();
    context_->Working.oem = *GetDefaultOemDev();
    if (GetDefaultDevOption()) context_->Working.dev.DevOption = *GetDefaultDevOption();
    context_->Working.dev.DevOption.nDisplayConstMsg = 1;
    page_ = sheettest::SheetPageOf(context_.get());
  }
  void TearDown() override {
    StopComboHoverTimer(hPage_);
    FreeComboTipTexts();
    if (hPage_) DestroyWindow(hPage_);
    DestroyInfoIconTips();
    if (anchor_) {
      ProcessAttachDetach(anchor_, DLL_PROCESS_DETACH, nullptr);
      FreeLibrary(anchor_);
    }
    zplat::ResetUser();
    HostTest::TearDown();
  }

  // The page of a dialog id from a template with the given controls; visible, so that it paints.
  HWND Page(LONG dialogId, const std::vector<Control>& controls, SIZE size = {420, 300}) {
    // Combo boxes take their dropped height from the template: room for several items. The
    // controls are placed in pixels once the dialog exists.
    std::vector<zplat::test::DialogItem> items;
    for (const Control& c : controls)
      items.push_back({static_cast<WORD>(c.id), c.cls, c.style, c.text, 4, short(c.cls == u"COMBOBOX" ? 80 : 4)});
    template_ = zplat::test::DialogTemplate(WS_POPUP | WS_VISIBLE, 10, 10, items);
    hPage_ = CreateDialogIndirectParamW(nullptr, reinterpret_cast<LPCDLGTEMPLATEW>(template_.data()), nullptr,
                                        TestPageProc, reinterpret_cast<LPARAM>(&page_));
    EXPECT_NE(hPage_, nullptr);
    SetWindowLongPtrW(hPage_, GWLP_ID, dialogId);
    MoveWindow(hPage_, 0, 0, size.cx, size.cy, FALSE);
    for (const Control& c : controls)
      MoveWindow(GetDlgItem(hPage_, c.id), c.place.left, c.place.top, c.place.right - c.place.left,
                 c.place.bottom - c.place.top, FALSE);
    return hPage_;
  }

  // The hint line as the pages refresh it, for the page's own dialog id.
  void DispHintText() {
    BuildHintTexts(hPage_, &page_, static_cast<LONG>(GetWindowLongPtrW(hPage_, GWLP_ID)), 1);
  }
  OEMDEV& oem() { return context_->Working.oem; }
  InfoIconEntry* Icon(LONG id) {
    for (InfoIconEntry* p = InfoIconTable; p->lControlId; ++p)
      if (p->lControlId == id) return p;
    return nullptr;
  }
  static std::u16string Text(HWND h) {
    WCHAR buf[4096] = {};
    GetWindowTextW(h, buf, 4096);
    return buf;
  }
  // The text of the first tool of a tooltip window.
  static std::u16string ToolText(HWND tip, HWND tool, UINT_PTR id = 0) {
    WCHAR buf[4096] = {};
    TTTOOLINFOW info = {};
    info.cbSize = sizeof info;
    info.hwnd = tool;
    info.uId = id;
    info.lpszText = buf;
    if (!SendMessageW(tip, TTM_GETTEXTW, 4096, reinterpret_cast<LPARAM>(&info))) return u"<no tool>";
    return buf;
  }
  RECT PlaceOf(LONG id) {
    RECT rc = {};
    GetDlgItemClientRect(hPage_, id, &rc);
    return rc;
  }
  // An entry of a locked message table rewritten for a test (the table lives until the detach).
  static void SetEntry(HGLOBAL table, LONG n, const std::u16string& text) {
    auto* t = static_cast<WCHAR*>(GlobalLock(table));
    ASSERT_NE(t, nullptr);
    WCHAR* e = t + static_cast<size_t>(n) * MESSAGE_ENTRY_LENGTH;
    std::fill(e, e + MESSAGE_ENTRY_LENGTH, 0);
    std::copy(text.begin(), text.end(), e);
    GlobalUnlock(table);
  }
  static std::u16string Entry(HGLOBAL table, LONG n) {
    auto* t = static_cast<const WCHAR*>(GlobalLock(table));
    std::u16string s = GetMessageEntry(t, n);
    GlobalUnlock(table);
    return s;
  }

  prctest::DriverFolder folder_;
  HMODULE anchor_ = nullptr;
  sheettest::SheetContextPtr context_;
  PROPSHEETPAGEW page_{};
  HWND hPage_ = nullptr;
  std::vector<WORD> template_;
};

}  // namespace controlstest
