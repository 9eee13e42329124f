// The popup parameter block and the help requests of pages and dialogs.
#include <cstring>
#include <filesystem>

#include <htmlhelp.h>

#include "dialogs_fixture.h"
#include "framework/helpsupport.h"
#include "framework/popupparam.h"
#include "sheetcontext/sheetcontext.h"

namespace dialogstest {
namespace {

TEST(PopupParamTest, BlockLimitsAndLookups) {
  PopupParamBlock block;
  std::memset(&block, 0x5A, sizeof block);
  const PopupParamBlock before = block;
  EXPECT_FALSE(InitPopupParam(&block, 1, 11));
  EXPECT_FALSE(InitPopupParam(&block, 1, 0));
  EXPECT_FALSE(InitPopupParam(&block, 0, 4));
  EXPECT_FALSE(InitPopupParam(nullptr, 1, 4));
  EXPECT_EQ(std::memcmp(&block, &before, sizeof block), 0) << "a refused init leaves the block";
  ASSERT_TRUE(InitPopupParam(&block, 1, 10));
  EXPECT_EQ(std::memcmp(&block, "PPOP", 4), 0);
  int pages[10];
  for (DWORD i = 0; i < 10; ++i) EXPECT_TRUE(SetPopupParamPage(&block, i, &pages[i]));
  EXPECT_FALSE(SetPopupParamPage(&block, 10, &pages[0]));
  EXPECT_EQ(GetPopupParamPage(&block, 9), &pages[9]);
  EXPECT_EQ(GetPopupParamPage(&block, 10), nullptr);
  ASSERT_TRUE(InitPopupParam(&block, 1, 4));
  EXPECT_EQ(GetPopupParamPage(&block, 3), nullptr) << "init clears the slots";
  EXPECT_FALSE(SetPopupParamPage(&block, 4, &pages[0]));
  EXPECT_FALSE(SetPopupParamPage(&block, 0, nullptr));

  int work = 0;
  EXPECT_FALSE(SetPopupParamData(&block, 0, &work));
  EXPECT_FALSE(SetPopupParamData(&block, 1, nullptr));
  ASSERT_TRUE(SetPopupParamData(&block, 1, &work));
  EXPECT_EQ(GetPopupParamData(&block, 0), &work);
  EXPECT_EQ(GetPopupParamData(&block, 1), &work);
  EXPECT_EQ(GetPopupParamData(&block, 2), nullptr);

  EXPECT_EQ(CheckPopupParam(&block, 1), &block);
  EXPECT_EQ(CheckPopupParam(&block, 0), &block);
  EXPECT_EQ(CheckPopupParam(&block, 2), nullptr);
  EXPECT_EQ(CheckPopupParam(nullptr, 1), nullptr);
  block.dwPageCount = 0;
  EXPECT_EQ(CheckPopupParam(&block, 1), nullptr) << "the magic alone is not enough";
  PROPSHEETPAGEW page = {};
  page.dwSize = sizeof page;
  EXPECT_EQ(CheckPopupParam(&page, 0), nullptr) << "a sheet page begins with its size";
}

using HelpTest = DialogsTest;

TEST_F(HelpTest, PopupWindowMarker) {
  HWND h = CreateWindowExW(0, u"STATIC", u"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(h, nullptr);
  EXPECT_FALSE(IsPopupWindow(h));
  SetWindowLongPtrW(h, GWLP_USERDATA, 0x504F5051);
  EXPECT_FALSE(IsPopupWindow(h));
  MarkPopupWindow(h);
  EXPECT_TRUE(IsPopupWindow(h));
  DestroyWindow(h);
}

// A dialog that runs both in a sheet and as a popup keeps the block (outer dialog) or the block's
// work area (nested dialog) in DWLP_USER; both find the block.
INT_PTR CALLBACK PopupOuterProc(HWND dlg, UINT msg, WPARAM, LPARAM lp) {
  if (msg != WM_INITDIALOG) return FALSE;
  if (CheckPopupParam(reinterpret_cast<void*>(lp), POPUP_KIND_AUTHENTICATION)) MarkPopupWindow(dlg);
  SetWindowLongPtrW(dlg, DWLP_USER, lp);
  return TRUE;
}
INT_PTR CALLBACK PopupNestedProc(HWND dlg, UINT msg, WPARAM, LPARAM lp) {
  if (msg != WM_INITDIALOG) return FALSE;
  PopupParamBlock* block = CheckPopupParam(reinterpret_cast<void*>(lp), POPUP_KIND_AUTHENTICATION);
  if (block) MarkPopupWindow(dlg);
  SetWindowLongPtrW(dlg, DWLP_USER,
                    block ? reinterpret_cast<LONG_PTR>(GetPopupParamData(block, POPUP_DATA_WORK_AREA)) : lp);
  return TRUE;
}

TEST_F(HelpTest, APopupBuildsItsBlockInTheWorkAreaWhereNestedDialogsFindIt) {
  auto* work = static_cast<SheetWorkArea*>(LocalAlloc(LPTR, sizeof(SheetWorkArea)));
  ASSERT_NE(work, nullptr);
  PopupParamBlock* block = GetWorkAreaPopupParam(work);
  EXPECT_EQ(reinterpret_cast<BYTE*>(block), reinterpret_cast<BYTE*>(work) + SHEET_WORK_AREA_POPUP_PARAM);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % alignof(PopupParamBlock), 0u);
  EXPECT_EQ(GetWorkAreaPopupParam(nullptr), nullptr);
  int oemdev = 0, devoption = 0, cache = 0;
  HANDLE printer = nullptr;
  ASSERT_TRUE(InitPopupParam(block, POPUP_KIND_AUTHENTICATION, 4));
  ASSERT_TRUE(SetPopupParamData(block, POPUP_DATA_WORK_AREA, work));
  void* slots[] = {&oemdev, &devoption, &printer, &cache};
  for (DWORD i = 0; i < 4; ++i) ASSERT_TRUE(SetPopupParamPage(block, i, slots[i]));

  std::vector<WORD> t = zplat::test::DialogTemplate(WS_POPUP, 100, 50, {});
  auto open = [&](HWND owner, DLGPROC proc, void* param) {
    return CreateDialogIndirectParamW(nullptr, reinterpret_cast<LPCDLGTEMPLATEW>(t.data()), owner, proc,
                                      reinterpret_cast<LPARAM>(param));
  };
  HWND outer = open(nullptr, PopupOuterProc, block);
  HWND nested = open(outer, PopupNestedProc, block);
  ASSERT_NE(outer, nullptr);
  ASSERT_NE(nested, nullptr);
  EXPECT_EQ(GetWindowLongPtrW(nested, DWLP_USER), reinterpret_cast<LONG_PTR>(work));
  EXPECT_EQ(GetDialogPopupParam(outer), block);
  EXPECT_EQ(GetDialogPopupParam(nested), block);
  EXPECT_EQ(GetPopupParamPage(GetDialogPopupParam(nested), 2), &printer);

  // In a sheet the dialogs keep the page: no popup marker, no block.
  PROPSHEETPAGEW page = {};
  page.dwSize = sizeof page;
  HWND inSheet = open(nullptr, PopupNestedProc, &page);
  EXPECT_FALSE(IsPopupWindow(inSheet));
  EXPECT_EQ(GetDialogPopupParam(inSheet), nullptr);
  // A popup whose work area holds no block any more.
  std::memset(block, 0, sizeof *block);
  EXPECT_EQ(GetDialogPopupParam(nested), nullptr);
  for (HWND h : {inSheet, nested, outer}) DestroyWindow(h);
  LocalFree(work);
}

TEST_F(HelpTest, HelpFileBesideTheModuleAndTopicRequests) {
  WCHAR path[MAX_PATH];
  EXPECT_EQ(GetHelpFilePath(path, MAX_PATH), 1);
  EXPECT_EQ(std::u16string(path), folder_.WinPath("ZEDQ_BAS.CHM"));
  // Cut to the room left in the buffer.
  const std::u16string full = folder_.WinPath("ZEDQ_BAS.CHM");
  WCHAR small[MAX_PATH];
  const DWORD capacity = static_cast<DWORD>(full.size()) - 6;
  EXPECT_EQ(GetHelpFilePath(small, capacity), 1);
  EXPECT_EQ(std::u16string(small), full.substr(0, capacity - 1));

  HWND h = CreateWindowExW(0, u"STATIC", u"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ShowHelp(h, HELP_CONTEXT, 9510);
  ShowHelp(h, HELP_CONTEXTMENU, 1234);
  ShowHelp(h, HELP_WM_HELP, 1234);
  ASSERT_EQ(zplat::HelpLog().size(), 1u) << "with the compiled help only topic requests open help";
  EXPECT_EQ(zplat::HelpLog()[0].api, u"HtmlHelpW");
  EXPECT_EQ(zplat::HelpLog()[0].command, UINT(HH_HELP_CONTEXT));
  EXPECT_EQ(zplat::HelpLog()[0].data, 9510u);
  EXPECT_EQ(zplat::HelpLog()[0].file, folder_.WinPath("ZEDQ_BAS.CHM"));
  DestroyWindow(h);
}

// A file named like the help engine beside the program (a program started from a download
// folder, say) is not what runs when the driver's help opens: the engine comes from the system
// folder.
TEST_F(HelpTest, HelpOpensThroughTheSystemsHelpEngineNotAFileBesideTheProgram) {
  namespace fs = std::filesystem;
  const fs::path planted = fs::read_symlink("/proc/self/exe").parent_path() / "hhctrl.ocx";
  fs::copy_file(fs::path(ZEDQ_BIN_DIR) / "ZEDQ_IMG.DLL", planted, fs::copy_options::overwrite_existing);
  struct Remove {
    fs::path p;
    ~Remove() { fs::remove(p); }
  } remove{planted};
  HWND h = CreateWindowExW(0, u"STATIC", u"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ShowHelp(h, HELP_CONTEXT, 9510);
  DestroyWindow(h);
  ASSERT_EQ(zplat::HelpLog().size(), 1u);
  EXPECT_EQ(zplat::HelpLog()[0].api, u"HtmlHelpW");
  EXPECT_EQ(zplat::HelpLog()[0].data, 9510u);
}

TEST_F(HelpTest, OlderSystemsUseTheWinHelpFileWhenPresentButNotOnTheCaption) {
  zplat::test::SetWindowsVersion(5, 1, 2600);
  WCHAR path[MAX_PATH];
  EXPECT_EQ(GetHelpFilePath(path, MAX_PATH), 1) << "no WinHelp file: the compiled help";
  folder_.Write("ZEDQ_BAS.HLP", {'?', '_'});
  EXPECT_EQ(GetHelpFilePath(path, MAX_PATH), 0);
  EXPECT_EQ(std::u16string(path), folder_.WinPath("ZEDQ_BAS.HLP"));

  HWND dlg = CreateWindowExW(0, u"#32770", u"Detail", WS_POPUP | WS_CAPTION | WS_VISIBLE, 100, 100, 300, 200,
                             nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(dlg, nullptr);
  RECT rc;
  GetWindowRect(dlg, &rc);
  zplat::SetCursorPosition(rc.left + 50, rc.top + 5);  // on the caption
  ShowHelp(dlg, HELP_CONTEXTMENU, 77);
  EXPECT_TRUE(zplat::HelpLog().empty());
  zplat::SetCursorPosition(rc.left + 50, rc.top + 100);  // in the client area
  ShowHelp(dlg, HELP_CONTEXTMENU, 77);
  ASSERT_EQ(zplat::HelpLog().size(), 1u);
  EXPECT_EQ(zplat::HelpLog()[0].api, u"WinHelpW");
  EXPECT_EQ(zplat::HelpLog()[0].command, UINT(HELP_CONTEXTMENU));
  EXPECT_EQ(zplat::HelpLog()[0].data, 77u);
  DestroyWindow(dlg);
}

TEST_F(HelpTest, ContextHelpTargetsOfADialog) {
  std::vector<zplat::test::DialogItem> items = {
      {IDOK, u"BUTTON", WS_CHILD | WS_VISIBLE, u"OK", 40, 14},
      {1100, u"EDIT", WS_CHILD | WS_VISIBLE, u"", 40, 14},
  };
  std::vector<WORD> t = zplat::test::DialogTemplate(WS_POPUP | WS_VISIBLE, 200, 100, items);
  HWND dlg = CreateDialogIndirectParamW(
      nullptr, reinterpret_cast<LPCDLGTEMPLATEW>(t.data()), nullptr,
      [](HWND, UINT, WPARAM, LPARAM) -> INT_PTR { return FALSE; }, 0);
  ASSERT_NE(dlg, nullptr);
  MoveWindow(dlg, 50, 50, 300, 200, FALSE);
  MoveWindow(GetDlgItem(dlg, IDOK), 10, 10, 60, 20, FALSE);
  MoveWindow(GetDlgItem(dlg, 1100), 100, 10, 60, 20, FALSE);
  const LONG buttons[] = {1, 2, 9, 0};
  EXPECT_TRUE(IsContextHelpTarget(dlg, GetDlgItem(dlg, IDOK), 0, buttons));
  EXPECT_FALSE(IsContextHelpTarget(dlg, GetDlgItem(dlg, 1100), 0, buttons));
  // A click that reached the dialog itself: over the OK button's rectangle or elsewhere.
  RECT ok;
  GetWindowRect(GetDlgItem(dlg, IDOK), &ok);
  EXPECT_TRUE(IsContextHelpTarget(dlg, dlg, MAKELPARAM(ok.left + 3, ok.top + 3), buttons));
  EXPECT_FALSE(IsContextHelpTarget(dlg, dlg, MAKELPARAM(ok.left + 200, ok.top + 100), buttons));
  RECT rc = ok;
  ScreenToClientRect(dlg, &rc);
  EXPECT_EQ(rc.right - rc.left, 60);
  EXPECT_EQ(rc.left, 10);
  DestroyWindow(dlg);
}

}  // namespace
}  // namespace dialogstest
