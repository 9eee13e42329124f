// Finding the colour-profile download tool through its App Paths registration.
#include "colour/dlmanager.h"

#include <cstring>

#include "modeldata/capability.h"

#include "startstrings.h"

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
