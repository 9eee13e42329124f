#include "framework/helpsupport.h"

#include "dispstrings.h"

#include <htmlhelp.h>

#include "pages/pageadapters.h"
#include "settings/ruleenv.h"
#include "sheetcontext/sheetaccess.h"
#include "startup.h"

namespace {

// Puts name after the folder part of the path, cut to the room left.
void ReplaceFileName(LPWSTR pszPath, DWORD cchPath, DWORD nameAt, const char16_t* name) {
  DWORD i = nameAt;
  for (; i + 1 < cchPath && *name; ++i, ++name) pszPath[i] = *name;
  if (i < cchPath) pszPath[i] = 0;
}

using HtmlHelpFn = HWND(WINAPI*)(HWND, LPCWSTR, UINT, DWORD_PTR);

// The help engine of the system folder, named by its full path: a bare name would take a file of
// that name from the program's folder first.
HtmlHelpFn BindHtmlHelp() {
  static HtmlHelpFn bound = [] {
    WCHAR path[MAX_PATH + 16] = {};
    const UINT cch = GetSystemDirectoryW(path, MAX_PATH);
    if (!cch || cch >= MAX_PATH) return HtmlHelpFn(nullptr);
    lstrcpynW(path + cch, path[cch - 1] == u'\\' ? u"hhctrl.ocx" : u"\\hhctrl.ocx", 16);
    HMODULE hh = LoadLibraryW(path);
    return hh ? reinterpret_cast<HtmlHelpFn>(GetProcAddress(hh, "HtmlHelpW")) : nullptr;
  }();
  return bound;
}

}  // namespace

int GetHelpFilePath(LPWSTR pszPath, DWORD cchPath) {
  if (!pszPath || cchPath == 0) return 1;
  pszPath[0] = 0;
  GetModuleFileNameW(GetModuleInst(), pszPath, cchPath);
  pszPath[cchPath - 1] = 0;
  DWORD nameAt = 0;
  for (DWORD i = 0; pszPath[i]; ++i)
    if (pszPath[i] == u'\\' || pszPath[i] == u'/') nameAt = i + 1;
  if (!IsVistaOrLater()) {
    ReplaceFileName(pszPath, cchPath, nameAt, u"ZEDQ_BAS.HLP");
    HANDLE file = CreateFileW(pszPath, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
      CloseHandle(file);
      return 0;
    }
  }
  ReplaceFileName(pszPath, cchPath, nameAt, u"ZEDQ_BAS.CHM");
  return 1;
}

void ShowHelp(HWND hWnd, UINT uCommand, ULONG_PTR dwData) {
  WCHAR path[MAX_PATH];
  if (GetHelpFilePath(path, MAX_PATH)) {
    // The compiled help file answers topic requests; right clicks and F1 on a control show nothing.
    if (uCommand != HELP_CONTEXT) return;
    if (HtmlHelpFn htmlHelp = BindHtmlHelp()) htmlHelp(hWnd, path, HH_HELP_CONTEXT, dwData);
    return;
  }
  DWORD pos = GetMessagePos();
  if (DefDlgProcW(hWnd, WM_NCHITTEST, 0, static_cast<LPARAM>(pos)) == HTCAPTION) return;
  WinHelpW(hWnd, path, uCommand, dwData);
}

void ScreenToClientRect(HWND hWnd, RECT* pRect) {
  if (!pRect) return;
  ScreenToClient(hWnd, reinterpret_cast<POINT*>(&pRect->left));
  ScreenToClient(hWnd, reinterpret_cast<POINT*>(&pRect->right));
}

BOOL IsContextHelpTarget(HWND hDlg, HWND hWnd, LPARAM lPos, const LONG* plControlIds) {
  if (!plControlIds) return FALSE;
  if (LONG id = GetDlgCtrlID(hWnd)) {
    for (const LONG* p = plControlIds; *p; ++p)
      if (*p == id) return TRUE;
    return FALSE;
  }
  if (hWnd != hDlg) return FALSE;
  POINT pt = {static_cast<short>(LOWORD(lPos)), static_cast<short>(HIWORD(lPos))};
  ScreenToClient(hDlg, &pt);
  for (const LONG* p = plControlIds; *p; ++p) {
    HWND control = GetDlgItem(hDlg, *p);
    if (!control) continue;
    RECT rc;
    GetWindowRect(control, &rc);
    ScreenToClientRect(hDlg, &rc);
    if (PtInRect(&rc, pt)) return TRUE;
  }
  return FALSE;
}

HWND GetContextHelpTarget(HWND hDlg, HWND hWnd, LPARAM lPos) {
  if (hWnd != hDlg) return hWnd;
  // The preview pane's printer figure and printer information take no clicks of their own.
  static const LONG kPreviewControls[] = {1130, 1201, 0};
  POINT pt = {static_cast<short>(LOWORD(lPos)), static_cast<short>(HIWORD(lPos))};
  ScreenToClient(hDlg, &pt);
  LPPROPSHEETPAGEW pPage = GetDlgSheetPage(hDlg);
  for (int i = 0; i < 3 && kPreviewControls[i]; ++i) {
    HWND control = GetDlgItem(hDlg, kPreviewControls[i]);
    if (!control || !IsControlAvailable(pPage, kPreviewControls[i])) continue;
    RECT rc;
    GetWindowRect(control, &rc);
    ScreenToClientRect(hDlg, &rc);
    if (PtInRect(&rc, pt)) return control;
  }
  return hDlg;
}

void ShowDialogItemHelp(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam, const DWORD* pHelpIds) {
  if (uMsg == WM_HELP) {
    const auto* info = reinterpret_cast<const HELPINFO*>(lParam);
    ShowHelp(info ? static_cast<HWND>(info->hItemHandle) : hDlg, HELP_WM_HELP, HelpIdsToData(pHelpIds));
  } else {
    ShowHelp(reinterpret_cast<HWND>(wParam), HELP_CONTEXTMENU, HelpIdsToData(pHelpIds));
  }
}
