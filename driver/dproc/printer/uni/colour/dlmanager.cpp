// Finding the colour-profile download tool through its App Paths registration.
#include "colour/dlmanager.h"

#include <processthreadsapi.h>

#include <cstring>
#include <string>

#include "modeldata/capability.h"

#include "startstrings.h"
#include "startup.h"

namespace {

constexpr WCHAR kDefaultFileName[] = u"TRProfDL.EXE";
constexpr WCHAR kAppPathsKey[] = u"Software\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\App Paths\\";

// Appends psz to the text of pszOut (used characters in *pUsed); FALSE when it does not fit.
BOOL Append(LPWSTR pszOut, DWORD cchOut, DWORD* pUsed, LPCWSTR psz) {
  const DWORD cch = static_cast<DWORD>(lstrlenW(psz));
  if (*pUsed + cch >= cchOut) return FALSE;
  std::memcpy(pszOut + *pUsed, psz, cch * sizeof(WCHAR));
  *pUsed += cch;
  pszOut[*pUsed] = 0;
  return TRUE;
}

// The folder of a path, without its trailing backslash.
std::u16string FolderOfPath(LPCWSTR psz) {
  std::u16string path(psz);
  const size_t slash = path.find_last_of(u"\\/");
  return slash == std::u16string::npos ? std::u16string() : path.substr(0, slash);
}

std::u16string WithoutTrailingBackslash(std::u16string folder) {
  while (!folder.empty() && (folder.back() == u'\\' || folder.back() == u'/')) folder.pop_back();
  return folder;
}

// The tool is started only from the system folder or the driver's own folder, and not through a
// link: what its registration names elsewhere is not started.
BOOL IsTrustedToolPath(LPCWSTR pszPath) {
  const std::u16string folder = WithoutTrailingBackslash(FolderOfPath(pszPath));
  if (folder.empty()) return FALSE;
  WCHAR szSystem[MAX_PATH] = {};
  const UINT cch = GetSystemDirectoryW(szSystem, MAX_PATH);
  WCHAR szModule[MAX_PATH] = {};
  const DWORD cchModule = GetModuleFileNameW(GetModuleInst(), szModule, MAX_PATH);
  BOOL bTrusted = FALSE;
  if (cch && cch < MAX_PATH && lstrcmpiW(WithoutTrailingBackslash(szSystem).c_str(), folder.c_str()) == 0)
    bTrusted = TRUE;
  if (cchModule && cchModule < MAX_PATH &&
      lstrcmpiW(WithoutTrailingBackslash(FolderOfPath(szModule)).c_str(), folder.c_str()) == 0)
    bTrusted = TRUE;
  if (!bTrusted) return FALSE;
  const DWORD attributes = GetFileAttributesW(pszPath);
  return attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

}  // namespace

void GetDLManagerFileName(LPWSTR pszOut, DWORD cchOut) {
  if (!pszOut || !cchOut) return;
  pszOut[0] = 0;
  LPCSTR pszModelName = GetDownloadToolFileName();
  if (!pszModelName || !pszModelName[0]) {
    lstrcpynW(pszOut, kDefaultFileName, static_cast<int>(cchOut));
    return;
  }
  // A name that does not fit stays empty rather than naming some other program.
  if (MultiByteToWideChar(CP_ACP, 0, pszModelName, -1, pszOut, static_cast<int>(cchOut)) <= 0) pszOut[0] = 0;
  pszOut[cchOut - 1] = 0;
}

void GetDLManagerPath(LPWSTR pszOut, DWORD cchOut) {
  if (!pszOut || !cchOut) return;
  pszOut[0] = 0;
  WCHAR szFileName[START_TEXT_ANSI_SIZE];
  GetDLManagerFileName(szFileName, START_TEXT_ANSI_SIZE);
  if (!szFileName[0]) return;

  WCHAR szKey[sizeof kAppPathsKey / sizeof(WCHAR) + START_TEXT_ANSI_SIZE];
  lstrcpynW(szKey, kAppPathsKey, sizeof szKey / sizeof(WCHAR));
  DWORD used = static_cast<DWORD>(lstrlenW(szKey));
  if (!Append(szKey, sizeof szKey / sizeof(WCHAR), &used, szFileName)) return;
  HKEY hKey = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, szKey, 0, KEY_READ, &hKey) != ERROR_SUCCESS) return;

  // The registered folder. Without one the file name alone would name a file of the current
  // folder, so the tool then counts as not registered.
  DWORD dwType = 0;
  DWORD cbData = (cchOut - 1) * sizeof(WCHAR);
  LONG lResult = RegQueryValueExW(hKey, u"Path", nullptr, &dwType, reinterpret_cast<BYTE*>(pszOut), &cbData);
  RegCloseKey(hKey);
  if (lResult != ERROR_SUCCESS || (dwType != REG_SZ && dwType != REG_EXPAND_SZ)) {
    pszOut[0] = 0;
    return;
  }
  pszOut[cbData / sizeof(WCHAR) < cchOut ? cbData / sizeof(WCHAR) : cchOut - 1] = 0;
  used = static_cast<DWORD>(lstrlenW(pszOut));
  if (used == 0) return;
  // A path that does not fit would name some other file: none is given then.
  if ((pszOut[used - 1] != u'\\' && !Append(pszOut, cchOut, &used, u"\\")) ||
      !Append(pszOut, cchOut, &used, szFileName))
    pszOut[0] = 0;
  // A tool registered outside the system folder and the driver's folder counts as not installed.
  if (pszOut[0] && !IsTrustedToolPath(pszOut)) pszOut[0] = 0;
}

BOOL IsInstalledDLManager() {
  WCHAR szPath[DLMANAGER_PATH_SIZE];
  GetDLManagerPath(szPath, DLMANAGER_PATH_SIZE);
  if (!szPath[0]) return FALSE;
  WIN32_FIND_DATAW data;
  HANDLE hFind = FindFirstFileW(szPath, &data);
  if (hFind == INVALID_HANDLE_VALUE) return FALSE;
  FindClose(hFind);
  return TRUE;
}

BOOL RunDLManager() {
  if (!g_pCmnDevCap || !g_pCmnDevCap->ColorSetting_DLMgr) return TRUE;
  if (!IsInstalledDLManager()) return FALSE;
  WCHAR szPath[DLMANAGER_PATH_SIZE];
  GetDLManagerPath(szPath, DLMANAGER_PATH_SIZE);
  if (!szPath[0]) return FALSE;
  // Started without arguments, with the driver's environment and current folder; the driver
  // neither waits for the tool nor keeps its handles.
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process = {};
  if (!CreateProcessW(szPath, nullptr, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
    return FALSE;
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return TRUE;
}
