// The form-file dialogs: the common Open and Save As dialogs with the child template 108 of
// ZEDQ_DLG (the form-name label and edit), the remembered folder and the shared-folder question.
#include "overlay/formfiledlg.h"

#include <commdlg.h>

#include <cstring>
#include <string>

#include "dialogstrings.h"
#include "dispstrings.h"
#include "framework/controlhelpers.h"
#include "framework/helpsupport.h"
#include "messagetables.h"
#include "overlay/formfile.h"
#include "overlay/formlist.h"
#include "settings/userkey.h"
#include "startup.h"

namespace {

const WCHAR kInitialDir[] = u"FormInitialDir";

// The drive and folder of a path, with its trailing backslash ("D:\forms\" of "D:\forms\a.QFM").
std::u16string FolderOf(const WCHAR* path) {
  std::u16string p(path);
  size_t slash = p.find_last_of(u"\\/");
  if (slash == std::u16string::npos) {
    // "D:a.QFM": the drive alone.
    return p.size() >= 2 && p[1] == u':' ? p.substr(0, 2) : std::u16string();
  }
  return p.substr(0, slash + 1);
}

// The folder without its drive letter ("\tmp\" of "C:\tmp\a.QFM"; a network path keeps its server).
std::u16string FolderWithoutDrive(const WCHAR* path) {
  std::u16string f = FolderOf(path);
  if (f.size() >= 2 && f[1] == u':') f.erase(0, 2);
  return f;
}

std::u16string WithBackslash(std::u16string s) {
  if (!s.empty() && s.back() != u'\\') s.push_back(u'\\');
  return s;
}

LONG OpenUserKey(LPCWSTR pszVendor, LPCWSTR pszPrinter, LPCWSTR pszDriver, BOOL bCreate, HKEY* phKey) {
  *phKey = nullptr;
  if (!pszVendor || !pszPrinter || !pszDriver) return ERROR_INVALID_PARAMETER;
  while (*pszPrinter == u'\\') ++pszPrinter;
  WCHAR path[MAX_PATH * 4];
  if (!BuildPrinterUserKeyPath(pszVendor, pszPrinter, pszDriver, path, MAX_PATH * 4))
    return ERROR_INSUFFICIENT_BUFFER;
  if (bCreate)
    return RegCreateKeyExW(HKEY_CURRENT_USER, path, 0, nullptr, 0, KEY_READ | KEY_WRITE, nullptr, phKey,
                           nullptr);
  return RegOpenKeyExW(HKEY_CURRENT_USER, path, 0, KEY_READ, phKey);
}

std::u16string DialogTitle(bool import) {
  const char* key = import ? "Dlg_ImportOvlForm" : "Dlg_CreateOvlForm";
  WCHAR text[350] = {};
  if (const DispStringRow* rows = FindDialogDispStringsBySection(key)) GetDispString(rows, key, text, 350);
  if (text[0]) return text;
  return import ? u"Import Overlay Form File" : u"Create New Overlay Form File";
}

void CentreIn(HWND hWnd, const RECT& area) {
  RECT rc{};
  GetWindowRect(hWnd, &rc);
  LONG w = rc.right - rc.left, h = rc.bottom - rc.top;
  SetWindowPos(hWnd, nullptr, area.left + (area.right - area.left) / 2 - w / 2,
               area.top + (area.bottom - area.top) / 2 - h / 2, 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// The child's control under a control of the standard dialog: same left edge (and width for the
// edit under the file-type combo box).
void LineUpUnder(HWND hChild, int nId, HWND hReference, bool sameWidth) {
  HWND hItem = GetDlgItem(hChild, nId);
  if (!hItem || !hReference) return;
  RECT ref{}, item{};
  GetWindowRect(hReference, &ref);
  GetWindowRect(hItem, &item);
  MapWindowPoints(nullptr, hChild, reinterpret_cast<POINT*>(&ref), 2);
  MapWindowPoints(nullptr, hChild, reinterpret_cast<POINT*>(&item), 2);
  LONG width = sameWidth ? ref.right - ref.left : item.right - item.left;
  SetWindowPos(hItem, nullptr, ref.left, item.top, width, item.bottom - item.top,
               SWP_NOZORDER | SWP_NOACTIVATE);
}

const FormFileNameRequest* RequestOf(HWND hChild) {
  auto* ofn = reinterpret_cast<const OPENFILENAMEW*>(GetWindowLongPtrW(hChild, DWLP_USER));
  return ofn ? reinterpret_cast<const FormFileNameRequest*>(ofn->lCustData) : nullptr;
}

void FormFileDlgInit(HWND hChild, const OPENFILENAMEW* ofn) {
  SetWindowLongPtrW(hChild, DWLP_USER, reinterpret_cast<LONG_PTR>(ofn));
  auto* req = reinterpret_cast<const FormFileNameRequest*>(ofn->lCustData);
  HWND hParent = GetParent(hChild);
  ReplaceDlgDispStringCmnItem(hChild, g_CommonDispStrings, FORM_FILE_CHILD_TEMPLATE_ID, nullptr);
  if (const DispStringRow* rows = FindDialogDispStringsBySection("Dlg_CreateOvlForm"))
    ReplaceDlgDispString(hChild, rows);
  HWND hTypeLabel = GetDlgItem(hParent, 1089), hTypeCombo = GetDlgItem(hParent, 1136);
  if (hTypeLabel && hTypeCombo) {
    LineUpUnder(hChild, IDC_FORM_FILE_NAME_LABEL, hTypeLabel, false);
    LineUpUnder(hChild, IDC_FORM_FILE_NAME_EDIT, hTypeCombo, true);
  }
  SendDlgItemMessageW(hChild, IDC_FORM_FILE_NAME_EDIT, EM_LIMITTEXT, FORM_FILE_NAME_LIMIT, 0);
  RECT desk{};
  if (req && req->bImport) {
    EnableWindow(GetDlgItem(hChild, IDC_FORM_FILE_NAME_LABEL), FALSE);
    EnableWindow(GetDlgItem(hChild, IDC_FORM_FILE_NAME_EDIT), FALSE);
  } else {
    GetClientRect(GetDesktopWindow(), &desk);
    CentreIn(hParent, desk);
  }
  if (!req || !req->hwndOwner) {
    SetWindowPos(hParent, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    RECT work{};
    if (SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0)) CentreIn(hParent, work);
  }
}

}  // namespace

INT_PTR RaiseFileDialog(HWND hChild, WPARAM wParam, LPARAM) {
  // An ownerless dialog being shown leaves the topmost band and comes to the foreground.
  const FormFileNameRequest* req = RequestOf(hChild);
  if (!wParam || (req && req->hwndOwner)) return 0;
  HWND hDialog = GetParent(hChild);
  SetWindowPos(hDialog, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  SetForegroundWindow(hDialog);
  return 0;
}

void ReadFormInitialDir(LPCWSTR pszVendor, LPCWSTR pszPrinter, LPCWSTR pszDriver, LPWSTR pszOut,
                        DWORD cchOut) {
  if (!pszOut || !cchOut) return;
  pszOut[0] = 0;
  HKEY hKey = nullptr;
  WCHAR ini[MAX_PATH];
  if (IsFormListIniMode()) {
    // Windows NT 4.0: the printer's section of VEFORM.INI, as the form list.
    if (pszPrinter && BuildFormListIniPath(ini, MAX_PATH))
      GetPrivateProfileStringW(pszPrinter, kInitialDir, u"", pszOut, cchOut, ini);
  } else if (OpenUserKey(pszVendor, pszPrinter, pszDriver, FALSE, &hKey) == ERROR_SUCCESS) {
    DWORD type = 0, cb = (cchOut - 1) * sizeof(WCHAR);
    if (RegQueryValueExW(hKey, kInitialDir, nullptr, &type, reinterpret_cast<BYTE*>(pszOut), &cb) !=
            ERROR_SUCCESS ||
        type != REG_SZ)
      cb = 0;
    pszOut[cb / sizeof(WCHAR)] = 0;
    RegCloseKey(hKey);
  }
  if (pszOut[0]) return;
  // The root of the drive that holds the Windows folder.
  WCHAR windows[MAX_PATH] = {};
  if (GetWindowsDirectoryW(windows, MAX_PATH) >= 3) lstrcpynW(pszOut, windows, cchOut < 4 ? cchOut : 4);
}

BOOL WriteFormInitialDir(LPCWSTR pszVendor, LPCWSTR pszPrinter, LPCWSTR pszDriver, LPCWSTR pszFolder) {
  if (!pszFolder) return FALSE;
  if (IsFormListIniMode()) {
    WCHAR ini[MAX_PATH];
    return pszPrinter && BuildFormListIniPath(ini, MAX_PATH) &&
           WritePrivateProfileStringW(pszPrinter, kInitialDir, pszFolder, ini);
  }
  HKEY hKey = nullptr;
  if (OpenUserKey(pszVendor, pszPrinter, pszDriver, TRUE, &hKey) != ERROR_SUCCESS) return FALSE;
  BOOL ok = RegSetValueExW(hKey, kInitialDir, 0, REG_SZ, reinterpret_cast<const BYTE*>(pszFolder),
                           (lstrlenW(pszFolder) + 1) * sizeof(WCHAR)) == ERROR_SUCCESS;
  RegCloseKey(hKey);
  return ok;
}

UINT_PTR CALLBACK FormFileDlgHookProc(HWND hChild, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  static const DWORD kCreateHelp[] = {IDC_FORM_FILE_NAME_LABEL, 4180, IDC_FORM_FILE_NAME_EDIT, 4180, 0, 0};
  static const DWORD kImportHelp[] = {IDC_FORM_FILE_NAME_LABEL, 4170, IDC_FORM_FILE_NAME_EDIT, 4170, 0, 0};
  switch (uMsg) {
    case WM_INITDIALOG:
      if (lParam) FormFileDlgInit(hChild, reinterpret_cast<const OPENFILENAMEW*>(lParam));
      return TRUE;
    case WM_SHOWWINDOW:
      return RaiseFileDialog(hChild, wParam, lParam);
    case WM_NOTIFY: {
      auto* note = reinterpret_cast<OFNOTIFYW*>(lParam);
      auto* req = RequestOf(hChild);
      if (!note || !req) return 0;
      auto* out = reinterpret_cast<FormFileNameRequest*>(note->lpOFN ? note->lpOFN->lCustData : 0);
      if (note->hdr.code == CDN_FILEOK && !req->bImport && out) {
        WCHAR name[64] = {};
        GetDlgItemTextW(hChild, IDC_FORM_FILE_NAME_EDIT, name, 64);
        std::memcpy(out->szOvlFormName, name, sizeof name);
      } else if (note->hdr.code == CDN_SELCHANGE && req->bImport) {
        WCHAR path[MAX_PATH + 1] = {};
        SendMessageW(GetParent(hChild), CDM_GETFILEPATH, MAX_PATH, reinterpret_cast<LPARAM>(path));
        FormFileHeader header{};
        if (path[0] && ReadFormFileHeader(path, &header)) {
          WCHAR name[65] = {};
          if (header.szFormName[0]) {
            char ansi[65] = {};
            std::memcpy(ansi, header.szFormName, 64);
            MultiByteToWideChar(CP_ACP, 0, ansi, -1, name, 64);
          } else {
            std::memcpy(name, header.wszFormName, sizeof header.wszFormName);
          }
          SetDlgItemTextW(hChild, IDC_FORM_FILE_NAME_EDIT, name);
        }
      }
      return 0;
    }
    case WM_HELP:
    case WM_CONTEXTMENU: {
      const FormFileNameRequest* req = RequestOf(hChild);
      const DWORD* table = req && req->bImport ? kImportHelp : kCreateHelp;
      if (uMsg == WM_HELP) {
        auto* info = reinterpret_cast<const HELPINFO*>(lParam);
        ShowHelp(info ? static_cast<HWND>(info->hItemHandle) : hChild, HELP_WM_HELP, HelpIdsToData(table));
      } else {
        ShowHelp(reinterpret_cast<HWND>(wParam), HELP_CONTEXTMENU, HelpIdsToData(table));
      }
      return TRUE;
    }
  }
  return 0;
}

BOOL GetFormFileNameImpl(FormFileNameRequest* pRequest) {
  if (!pRequest) return FALSE;
  const bool import = pRequest->bImport != 0;
  static const WCHAR kFilter[] = u"Form file(*.QFM)\0*.QFM\0";
  pRequest->szFilePath[259] = 0;
  pRequest->szSharedFolder[259] = 0;

  WCHAR initial[MAX_PATH] = {};
  if (pRequest->szFilePath[0])
    lstrcpynW(initial, FolderOf(pRequest->szFilePath).c_str(), MAX_PATH);
  else if (pRequest->bSharedMode == 1)
    lstrcpynW(initial, pRequest->szSharedFolder, MAX_PATH);
  else
    ReadFormInitialDir(pRequest->pszVendor, pRequest->pszPrinter, pRequest->pszDriver, initial, MAX_PATH);

  const std::u16string title = DialogTitle(import);
  OPENFILENAMEW ofn{};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = pRequest->hwndOwner;
  ofn.hInstance = GetDlgResInst();
  ofn.lpstrFilter = kFilter;
  ofn.nFilterIndex = 1;
  ofn.lpstrFile = pRequest->szFilePath;
  ofn.nMaxFile = 260;
  ofn.lpstrInitialDir = initial;
  ofn.lpstrTitle = title.c_str();
  ofn.lpstrDefExt = u"QFM";
  ofn.Flags = OFN_EXPLORER | OFN_ENABLEHOOK | OFN_HIDEREADONLY | OFN_ENABLETEMPLATE |
              (import ? OFN_PATHMUSTEXIST : OFN_OVERWRITEPROMPT);
  ofn.lCustData = reinterpret_cast<LPARAM>(pRequest);
  ofn.lpfnHook = FormFileDlgHookProc;
  ofn.lpTemplateName = MAKEINTRESOURCEW(FORM_FILE_CHILD_TEMPLATE_ID);

  BOOL ok = FALSE;
  if (import) {
    ok = GetOpenFileNameW(&ofn);
  } else if (pRequest->bSharedMode == 1) {
    for (;;) {
      if (!GetSaveFileNameW(&ofn)) return FALSE;
      const std::u16string chosen = WithBackslash(FolderWithoutDrive(pRequest->szFilePath));
      const std::u16string shared = WithBackslash(pRequest->szSharedFolder);
      if (chosen.empty() || shared.empty()) return FALSE;
      if (lstrcmpiW(chosen.c_str(), shared.c_str()) == 0) return TRUE;
      if (ShowMessageById(pRequest->hwndOwner, FORM_FILE_MSG_CAPTION, FORM_FILE_MSG_LEAVE_SHARED, 0,
                          MB_YESNO | MB_ICONINFORMATION, 0, 0) == IDYES) {
        pRequest->bSharedMode = 0;
        ok = TRUE;
        break;
      }
    }
  } else {
    ok = GetSaveFileNameW(&ofn);
  }
  if (ok && pRequest->bSharedMode == 0)
    WriteFormInitialDir(pRequest->pszVendor, pRequest->pszPrinter, pRequest->pszDriver,
                        FolderOf(pRequest->szFilePath).c_str());
  return ok;
}
