// Message boxes, the common dialogs with hooks and child templates, and the help, shell and
// debugging-output recorders.
#include <commdlg.h>
#include <htmlhelp.h>
#include <shellapi.h>
#include <shlobj.h>
#include <uxtheme.h>

#include <cstdio>

#include "user_fixture.h"

using namespace usertest;

namespace {

using CommonTest = UserTest;

TEST_F(CommonTest, MessageBoxesAnswerWithTheScriptOrTheDefaultButton) {
  struct Case {
    UINT type;
    int expected;
  } defaults[] = {{MB_OK | MB_ICONINFORMATION, IDOK},
                  {MB_OKCANCEL, IDOK},
                  {MB_YESNO | MB_ICONQUESTION, IDYES},
                  {MB_YESNO | MB_DEFBUTTON2, IDNO},
                  {MB_YESNOCANCEL | MB_DEFBUTTON3, IDCANCEL},
                  {MB_RETRYCANCEL | MB_DEFBUTTON2, IDCANCEL},
                  {MB_ABORTRETRYIGNORE | MB_DEFBUTTON3, IDIGNORE},
                  {MB_OK | MB_DEFBUTTON2, IDOK}};  // no second button: the first one
  // With nothing pushed, each box answers with its default button, so MB_YESNO | MB_DEFBUTTON2
  // gives IDNO. Every call also adds a log entry, which the counts further down rely on.
  for (auto& c : defaults) EXPECT_EQ(MessageBoxW(nullptr, u"text", u"caption", c.type), c.expected) << c.type;

  HWND owner = CreateWindowExW(0, u"Static", u"", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10, nullptr, nullptr,
                               nullptr, nullptr);
  // Pushed answers are used up in order: IDNO goes to "First?" and the handler below to "Second?".
  zplat::PushMessageBoxAnswer(IDNO);
  bool ownerDisabled = false;
  // The handler runs while the box is open, the only time the owner's disabled state can be seen.
  // It captures locals by reference, so it must be used up before the test ends. IDABORT would
  // show that it was given the wrong box.
  zplat::PushMessageBoxHandler([&](const zplat::MessageBoxRecord& r) {
    ownerDisabled = !IsWindowEnabled(owner);
    return r.text == u"Second?" ? IDRETRY : IDABORT;
  });
  EXPECT_EQ(MessageBoxW(owner, u"First?", u"Driver", MB_YESNO | MB_ICONWARNING), IDNO);
  EXPECT_EQ(MessageBoxW(owner, u"Second?", nullptr, MB_RETRYCANCEL), IDRETRY);
  EXPECT_TRUE(ownerDisabled);
  EXPECT_TRUE(IsWindowEnabled(owner));
  const auto& log = zplat::MessageBoxLog();
  // The eight table rows come first, so the two scripted boxes sit at indexes 8 and 9 of ten
  // entries.
  ASSERT_EQ(log.size(), std::size(defaults) + 2);
  EXPECT_EQ(log[std::size(defaults)].caption, u"Driver");
  EXPECT_EQ(log[std::size(defaults)].owner, owner);
  EXPECT_EQ(log.back().caption, u"Error");  // a missing caption reads "Error", as on Windows
  EXPECT_EQ(log.back().answer, IDRETRY);
}

// The hook of a file dialog with a child template: shows the chosen file's name in its edit and
// refuses names that contain "bad".
struct HookState {
  // Path recorded at the last CDN_SELCHANGE; the CDN_FILEOK step decides from it.
  std::u16string selected;
  int initDone = 0;
  bool gotInit = false;
};
// The hook is a plain function pointer and cannot capture, so it reaches the test's state through
// this global. It must point to a live HookState before a dialog with the hook opens.
HookState* g_hook = nullptr;

UINT_PTR CALLBACK FileHook(HWND h, UINT m, WPARAM wp, LPARAM lp) {
  if (m == WM_INITDIALOG) {
    // For a file dialog hook, the lParam of WM_INITDIALOG is the caller's OPENFILENAMEW, so
    // finding 0x77 shows that the custom data arrived.
    g_hook->gotInit = ((OPENFILENAMEW*)lp)->lCustData == 0x77;
    return TRUE;
  }
  if (m == WM_NOTIFY) {
    OFNOTIFYW* n = (OFNOTIFYW*)lp;
    if (n->hdr.code == CDN_INITDONE) ++g_hook->initDone;
    if (n->hdr.code == CDN_SELCHANGE) {
      WCHAR path[MAX_PATH];
      // h is the child dialog made from the template; the file dialog that answers CDM_ messages
      // is its parent.
      SendMessageW(GetParent(h), CDM_GETFILEPATH, MAX_PATH, (LPARAM)path);
      g_hook->selected = path;
      SetDlgItemTextW(h, 1281, path);
    }
    if (n->hdr.code == CDN_FILEOK) {
      std::u16string name = n->lpOFN->lpstrFile;
      bool bad = g_hook->selected.find(u"bad") != std::u16string::npos;
      // A dialog procedure's return value only says that the message was handled. The verdict goes
      // through DWLP_MSGRESULT, where a nonzero value refuses the file.
      SetWindowLongPtrW(h, DWLP_MSGRESULT, bad ? 1 : 0);
      return TRUE;
    }
  }
  return FALSE;
}

TEST_F(CommonTest, FileDialogsRunTheHookOnTheChildTemplate) {
  // The child holds a static text (class 0x82) and an edit (class 0x81). The edit's id 1281 must
  // match the one FileHook writes to.
  Template child(false, WS_CHILD | DS_CONTROL | DS_SETFONT, 200, 40, u"");
  child.Item(0x82, u"", u"Form Name:", 1282, 0, 5, 5, 50, 8)
      .Item(0x81, u"", u"", 1281, WS_TABSTOP, 60, 5, 100, 12);
  HookState state;
  g_hook = &state;
  WCHAR file[MAX_PATH] = u"";
  OPENFILENAMEW ofn{};
  ofn.lStructSize = sizeof ofn;
  // With OFN_ENABLETEMPLATEHANDLE this field carries the dialog template in memory instead of a
  // module, so child must outlive the calls that use ofn.
  ofn.hInstance = (HINSTANCE)(void*)child.Get();
  // The filter is a list of name and pattern pairs ended by an empty string; the literal's own
  // terminator supplies the second null.
  ofn.lpstrFilter = u"Forms (*.QFM)\0*.QFM\0";
  ofn.nFilterIndex = 1;
  ofn.lpstrFile = file;
  ofn.nMaxFile = MAX_PATH;
  ofn.lpstrTitle = u"Import Overlay Form File";
  ofn.Flags = OFN_EXPLORER | OFN_ENABLEHOOK | OFN_HIDEREADONLY | OFN_ENABLETEMPLATEHANDLE | OFN_PATHMUSTEXIST;
  ofn.lpstrDefExt = u"QFM";
  ofn.lCustData = 0x77;
  ofn.lpfnHook = FileHook;

  std::u16string childText;
  // The callback reads the edit while the dialog is still open. It finds the path without an
  // extension, because the hook copied it there before the default one was added.
  zplat::PushFileDialogAnswer({true, u"C:\\Forms\\letter", [&](HWND explorer, HWND hookChild) {
                                 EXPECT_EQ(GetParent(hookChild), explorer);
                                 childText = Text(GetDlgItem(hookChild, 1281));
                               }});
  ASSERT_TRUE(GetOpenFileNameW(&ofn));
  EXPECT_TRUE(state.gotInit);
  EXPECT_EQ(state.initDone, 1);
  EXPECT_EQ(childText, u"C:\\Forms\\letter");
  EXPECT_EQ(std::u16string(file), u"C:\\Forms\\letter.QFM");  // the default extension is added
  // "C:\Forms\" takes indexes 0 to 8, so the name starts at 9; "letter" ends at 14 and the dot is
  // at 15, which puts the extension at 16.
  EXPECT_EQ(ofn.nFileOffset, 9);
  EXPECT_EQ(ofn.nFileExtension, 16);

  // The hook refuses a file: the dialog ends without a file.
  file[0] = 0;
  zplat::PushFileDialogAnswer({true, u"C:\\Forms\\bad.QFM", nullptr});
  EXPECT_FALSE(GetOpenFileNameW(&ofn));
  // An extended error of zero makes a refused file look like a cancelled dialog to the caller.
  EXPECT_EQ(CommDlgExtendedError(), 0u);
  EXPECT_EQ(file[0], 0);

  // Cancel, and a buffer that is too small.
  zplat::PushFileDialogAnswer({false, u"", nullptr});
  EXPECT_FALSE(GetOpenFileNameW(&ofn));
  WCHAR small[8];
  ofn.lpstrFile = small;
  ofn.nMaxFile = 8;
  // Without the hook, only the buffer size decides the outcome.
  ofn.Flags &= ~OFN_ENABLEHOOK;
  zplat::PushFileDialogAnswer({true, u"C:\\Forms\\long name.QFM", nullptr});
  EXPECT_FALSE(GetSaveFileNameW(&ofn));
  EXPECT_EQ(CommDlgExtendedError(), (DWORD)FNERR_BUFFERTOOSMALL);
  // On this error the first WORD of the buffer holds the size needed in characters: 9 for
  // "C:\Forms\", 9 for "long name", 4 for ".QFM" and 1 for the terminator make 23.
  EXPECT_EQ(*(WORD*)small, 23);

  const auto& log = zplat::CommonDialogLog();
  ASSERT_EQ(log.size(), 4u);
  EXPECT_EQ(log[0].kind, u"open");
  EXPECT_EQ(log[0].title, u"Import Overlay Form File");
  EXPECT_TRUE(log[0].ok);
  EXPECT_FALSE(log[1].ok);
  EXPECT_EQ(log[3].kind, u"save");
  EXPECT_EQ(FindWindowW(u"#32770", nullptr), nullptr);  // the dialog windows are gone
}

TEST_F(CommonTest, SaveDialogAsksBeforeReplacingAFile) {
  std::string path = std::string(ZEDQ_TEST_DIR) + "/user_overwrite_probe.txt";
  // The file has to exist, or there would be nothing to replace and no question to answer.
  FILE* f = fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  fclose(f);
  std::u16string win = u"Z:";
  // Turns the host path into a Windows one, so "/tmp/a" becomes "Z:\tmp\a". Each byte becomes one
  // character, which holds for ASCII paths only.
  for (char c : path) win.push_back(c == '/' ? u'\\' : (char16_t)c);
  WCHAR file[MAX_PATH] = u"";
  OPENFILENAMEW ofn{};
  ofn.lStructSize = sizeof ofn;
  ofn.lpstrFile = file;
  ofn.nMaxFile = MAX_PATH;
  ofn.Flags = OFN_EXPLORER | OFN_OVERWRITEPROMPT;
  zplat::PushFileDialogAnswer({true, win, nullptr});
  // Each save round needs two answers, one for the file dialog and one for the question it raises.
  // IDNO makes the call fail, while IDYES below lets the same path through.
  zplat::PushMessageBoxAnswer(IDNO);
  EXPECT_FALSE(GetSaveFileNameW(&ofn));
  zplat::PushFileDialogAnswer({true, win, nullptr});
  zplat::PushMessageBoxAnswer(IDYES);
  EXPECT_TRUE(GetSaveFileNameW(&ofn));
  EXPECT_EQ(zplat::MessageBoxLog().size(), 2u);
  // The mask drops the icon and default button bits, leaving just the set of buttons to compare.
  EXPECT_EQ(zplat::MessageBoxLog()[0].type & MB_TYPEMASK, (UINT)MB_YESNO);
  remove(path.c_str());
}

// Messages in order of arrival, each with its path, which stays empty except for BFFM_SELCHANGED.
// Being global, it has to be cleared before a test uses it.
std::vector<std::pair<UINT, std::u16string>> g_browse;
int CALLBACK BrowseCallback(HWND h, UINT msg, LPARAM lp, LPARAM data) {
  std::u16string path;
  if (msg == BFFM_SELCHANGED) {
    WCHAR buf[MAX_PATH];
    // lp is an item list only for BFFM_SELCHANGED, so the conversion stays inside this branch.
    SHGetPathFromIDListW((LPCITEMIDLIST)lp, buf);
    path = buf;
    SendMessageW(h, BFFM_SETSTATUSTEXTW, 0, (LPARAM)buf);
  }
  if (msg == BFFM_INITIALIZED) SetWindowTextW(h, u"Shared folder");
  g_browse.push_back({msg, path});
  // The lParam of BROWSEINFOW comes back with every message.
  EXPECT_EQ(data, 5);
  return 0;
}

TEST_F(CommonTest, FolderBrowserAndColourChooser) {
  g_browse.clear();
  WCHAR display[MAX_PATH];
  BROWSEINFOW bi{};
  bi.lpszTitle = u"Select a folder";
  bi.pszDisplayName = display;
  // BIF_STATUSTEXT gives the dialog the status line that the callback fills; the log check on
  // status below depends on it.
  bi.ulFlags = BIF_RETURNONLYFSDIRS | BIF_STATUSTEXT;
  bi.lpfn = BrowseCallback;
  bi.lParam = 5;
  zplat::PushFolderAnswer({true, u"C:\\Shared\\Forms"});
  LPITEMIDLIST pidl = SHBrowseForFolderW(&bi);
  ASSERT_NE(pidl, nullptr);
  WCHAR path[MAX_PATH];
  ASSERT_TRUE(SHGetPathFromIDListW(pidl, path));
  EXPECT_EQ(std::u16string(path), u"C:\\Shared\\Forms");
  EXPECT_EQ(std::u16string(display), u"Forms");
  // The caller owns the returned item list and frees it with the COM task allocator.
  CoTaskMemFree(pidl);
  ASSERT_EQ(g_browse.size(), 2u);
  EXPECT_EQ(g_browse[0].first, (UINT)BFFM_INITIALIZED);
  EXPECT_EQ(g_browse[1].second, u"C:\\Shared\\Forms");
  EXPECT_EQ(zplat::CommonDialogLog().back().status, u"C:\\Shared\\Forms");
  EXPECT_EQ(SHBrowseForFolderW(&bi), nullptr);  // no answer: cancelled

  COLORREF custom[16] = {};
  CHOOSECOLORW cc{};
  cc.lStructSize = sizeof cc;
  cc.rgbResult = RGB(1, 2, 3);
  cc.lpCustColors = custom;
  cc.Flags = CC_RGBINIT;
  zplat::PushColorAnswer({true, RGB(255, 128, 0)});
  EXPECT_TRUE(ChooseColorW(&cc));
  EXPECT_EQ(cc.rgbResult, RGB(255, 128, 0));
  // The one pushed answer is used up, so this call counts as cancelled and must leave the earlier
  // colour in place.
  EXPECT_FALSE(ChooseColorW(&cc));
  EXPECT_EQ(cc.rgbResult, RGB(255, 128, 0));
  EXPECT_EQ(zplat::CommonDialogLog().back().kind, u"color");
}

TEST_F(CommonTest, HelpShellAndDebugOutputAreRecorded) {
  HWND w = CreateWindowExW(0, u"Static", u"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  EXPECT_TRUE(WinHelpW(w, u"C:\\help\\driver.hlp", HELP_CONTEXTPOPUP, 3010));
  // HtmlHelpW is bound at run time from its system module, as the driver does.
  typedef HWND(WINAPI * HtmlHelpProc)(HWND, LPCWSTR, UINT, DWORD_PTR);
  HMODULE hh = LoadLibraryW(u"hhctrl.ocx");
  ASSERT_NE(hh, nullptr);
  HtmlHelpProc proc = (HtmlHelpProc)GetProcAddress(hh, "HtmlHelpW");
  ASSERT_NE(proc, nullptr);
  proc(w, u"driver.chm::/popups.txt", HH_TP_HELP_WM_HELP, 12001);
  // ShellExecuteW returns a number dressed as an HINSTANCE; values above 32 mean success.
  EXPECT_GT((INT_PTR)ShellExecuteW(w, u"open", u"http://192.0.2.10/", nullptr, nullptr, SW_SHOWNORMAL), 32);
  OutputDebugStringW(u"trace line\n");
  const auto& help = zplat::HelpLog();
  ASSERT_EQ(help.size(), 2u);
  EXPECT_EQ(help[0].api, u"WinHelpW");
  EXPECT_EQ(help[0].command, (UINT)HELP_CONTEXTPOPUP);
  EXPECT_EQ(help[1].file, u"driver.chm::/popups.txt");
  EXPECT_EQ(help[1].data, 12001u);
  ASSERT_EQ(zplat::ShellLog().size(), 1u);
  EXPECT_EQ(zplat::ShellLog()[0].file, u"http://192.0.2.10/");
  EXPECT_EQ(zplat::DebugOutputLog(), (std::vector<std::u16string>{u"trace line\n"}));
  // proc points into this module, so the release comes after its last call.
  FreeLibrary(hh);
}

TEST_F(CommonTest, ThemeDialogTextureIsBoundAtRunTimeAndKeptPerWindow) {
  HWND w = CreateWindowExW(0, u"Static", u"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  typedef HRESULT(WINAPI * TextureProc)(HWND, DWORD);
  HMODULE theme = LoadLibraryW(u"uxtheme.dll");
  ASSERT_NE(theme, nullptr);
  TextureProc proc = (TextureProc)GetProcAddress(theme, "EnableThemeDialogTexture");
  ASSERT_NE(proc, nullptr);
  // A window that has had no call yet reads as zero, which differs from both flags set below.
  EXPECT_EQ(0u, ZPlatThemeDialogTexture(w));
  EXPECT_EQ(S_OK, proc(w, ETDT_ENABLETAB));
  EXPECT_EQ(static_cast<DWORD>(ETDT_ENABLETAB), ZPlatThemeDialogTexture(w));
  EXPECT_EQ(S_OK, proc(w, ETDT_DISABLE));
  // The new flags replace the old ones instead of being merged: ETDT_ENABLETAB is 6 and
  // ETDT_DISABLE is 1, so the result is 1 and not 7.
  EXPECT_EQ(static_cast<DWORD>(ETDT_DISABLE), ZPlatThemeDialogTexture(w));
  DestroyWindow(w);
  // The handle no longer names a window, so the call must report an error instead of storing flags
  // for it.
  EXPECT_EQ(E_INVALIDARG, proc(w, ETDT_ENABLETAB));
  FreeLibrary(theme);
}

}  // namespace
