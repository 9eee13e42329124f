// Per-user storage of the driver.
#include "settings/userstore.h"
#include "modeldata/spoolerinfo.h"

#include <winreg.h>
#include <winspool.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "settings/oemdev.h"
#include "settings/userkey.h"

namespace {

constexpr const char16_t* kCsrKey =
    u"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Print\\Providers\\Client Side Rendering Print "
    u"Provider\\Servers\\%s\\Printers\\%s\\DsSpooler";

// Appends ASCII text to a UTF-16 buffer of cch characters at *pn.
void Append(LPWSTR pszOut, DWORD cch, DWORD* pn, const char* pszText) {
  for (; *pszText && *pn + 1 < cch; ++pszText) pszOut[(*pn)++] = static_cast<WCHAR>(*pszText);
  pszOut[*pn] = 0;
}

}  // namespace

LPWSTR FormatSidText(PSID pSid) {
  const BYTE n = *GetSidSubAuthorityCount(pSid);
  const DWORD cch = 28 + 11 * static_cast<DWORD>(n) + 1;
  LPWSTR pszText = static_cast<LPWSTR>(LocalAlloc(LPTR, cch * sizeof(WCHAR)));
  if (!pszText) return nullptr;
  const BYTE* a = GetSidIdentifierAuthority(pSid)->Value;
  char buf[64];
  DWORD pos = 0;
  Append(pszText, cch, &pos, "S-1-");
  if (a[0] || a[1]) {
    std::snprintf(buf, sizeof buf, "0x%02hx%02hx%02hx%02hx%02hx%02hx", static_cast<unsigned short>(a[0]),
                  static_cast<unsigned short>(a[1]), static_cast<unsigned short>(a[2]),
                  static_cast<unsigned short>(a[3]), static_cast<unsigned short>(a[4]),
                  static_cast<unsigned short>(a[5]));
  } else {
    const unsigned long v = (static_cast<unsigned long>(a[2]) << 24) |
                            (static_cast<unsigned long>(a[3]) << 16) |
                            (static_cast<unsigned long>(a[4]) << 8) | a[5];
    std::snprintf(buf, sizeof buf, "%lu", v);
  }
  Append(pszText, cch, &pos, buf);
  for (DWORD i = 0; i < n; ++i) {
    std::snprintf(buf, sizeof buf, "-%lu", static_cast<unsigned long>(*GetSidSubAuthority(pSid, i)));
    Append(pszText, cch, &pos, buf);
  }
  return pszText;
}

namespace {

// "root\sub" (sub may be empty or null) in a new block (LocalFree).
LPWSTR JoinPath(LPCWSTR pszRoot, LPCWSTR pszSub) {
  const int nRoot = lstrlenW(pszRoot), nSub = pszSub ? lstrlenW(pszSub) : 0;
  LPWSTR p = static_cast<LPWSTR>(LocalAlloc(LPTR, (static_cast<SIZE_T>(nRoot) + nSub + 2) * sizeof(WCHAR)));
  if (!p) return nullptr;
  lstrcpyW(p, pszRoot);
  if (nSub) {
    p[nRoot] = u'\\';
    lstrcpyW(p + nRoot + 1, pszSub);
  }
  return p;
}

LONG OpenOrCreate(HKEY hRoot, LPCWSTR pszPath, BOOL bCreate, HKEY* phKey) {
  return bCreate ? RegCreateKeyExW(hRoot, pszPath, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                                   nullptr, phKey, nullptr)
                 : RegOpenKeyExW(hRoot, pszPath, 0, KEY_ALL_ACCESS, phKey);
}

// The account's SID text (LocalFree), or the lookup's error.
LONG AccountSidText(LPCWSTR pszServer, LPCWSTR pszAccount, LPWSTR* ppszSid) {
  *ppszSid = nullptr;
  if (!pszServer || !pszServer[0] || !pszAccount || !pszAccount[0]) return ERROR_INVALID_PARAMETER;
  DWORD cbSid = 0, cchDomain = 0;
  SID_NAME_USE use;
  if (!LookupAccountNameW(pszServer, pszAccount, nullptr, &cbSid, nullptr, &cchDomain, &use) &&
      GetLastError() != ERROR_INSUFFICIENT_BUFFER)
    return static_cast<LONG>(GetLastError());
  PSID pSid = LocalAlloc(LPTR, cbSid ? cbSid : 1);
  LPWSTR pszDomain = static_cast<LPWSTR>(LocalAlloc(LPTR, (cchDomain + 1) * sizeof(WCHAR)));
  LONG rc = ERROR_SUCCESS;
  if (!pSid || !pszDomain) {
    rc = ERROR_NOT_ENOUGH_MEMORY;
  } else if (!LookupAccountNameW(pszServer, pszAccount, pSid, &cbSid, pszDomain, &cchDomain, &use)) {
    rc = static_cast<LONG>(GetLastError());
  } else if (!ConvertSidToStringSidW(pSid, ppszSid)) {
    rc = static_cast<LONG>(GetLastError());
    *ppszSid = nullptr;
  }
  if (pSid) LocalFree(pSid);
  if (pszDomain) LocalFree(pszDomain);
  return rc;
}

// The per-page list key of the user for the printer.
LONG OpenInterSheetKey(LPCWSTR pszVendor, LPCWSTR pszPrinter, LPCWSTR pszDriver, int nList, HKEY* phKey) {
  if (!pszVendor || !pszPrinter || !pszDriver) return ERROR_INVALID_PARAMETER;
  while (*pszPrinter == u'\\') ++pszPrinter;
  WCHAR szPrinterKey[MAX_PATH * 2];
  LONG rc = GetPrinterKeyName(pszPrinter, nullptr, szPrinterKey, MAX_PATH * 2);
  if (rc != ERROR_SUCCESS) return rc;
  WCHAR szTail[32];
  wsprintfW(szTail, u"\\InterSheetList%d", nList);
  WCHAR szPath[MAX_PATH * 4];
  if (!BuildPrinterUserKeyPath(pszVendor, szPrinterKey, pszDriver, szPath, MAX_PATH * 4, szTail))
    return ERROR_INSUFFICIENT_BUFFER;
  return OpenUserHive(TRUE, szPath, phKey);
}

// The user's key of the printer for the Excel job control, below the current user's root.
LONG OpenExcelKey(HANDLE hPrinter, LPCWSTR pszVendor, REGSAM sam, HKEY* phRoot, HKEY* phKey) {
  WCHAR szPrinter[MAX_PATH] = {}, szDriver[MAX_PATH] = {};
  if (!pszVendor || !GetDriverNameOf(hPrinter, szDriver, MAX_PATH) ||
      !GetPrinterNameOf(hPrinter, szPrinter, MAX_PATH))
    return ERROR_INVALID_PARAMETER;
  WCHAR szPath[MAX_PATH * 4];
  if (!BuildPrinterUserKeyPath(pszVendor, szPrinter, szDriver, szPath, MAX_PATH * 4))
    return ERROR_INVALID_PARAMETER;
  LONG rc = RegOpenCurrentUser(sam, phRoot);
  if (rc != ERROR_SUCCESS) return rc;
  rc = RegOpenKeyExW(*phRoot, szPath, 0, sam, phKey);
  if (rc != ERROR_SUCCESS) RegCloseKey(*phRoot);
  return rc;
}

}  // namespace

LPWSTR ConvertSidToText(PSID pSid) {
  LPWSTR pszText = nullptr;
  if (!pSid || !ConvertSidToStringSidW(pSid, &pszText)) return nullptr;
  return pszText;
}

LONG GetTokenUserSid(HANDLE hToken, LPWSTR pszOut, DWORD* pcch) {
  if (!pcch) return ERROR_INVALID_PARAMETER;
  DWORD cbNeeded = 0;
  if (!GetTokenInformation(hToken, TokenUser, nullptr, 0, &cbNeeded) &&
      GetLastError() != ERROR_INSUFFICIENT_BUFFER)
    return static_cast<LONG>(GetLastError());
  BYTE* pInfo = static_cast<BYTE*>(LocalAlloc(LPTR, cbNeeded ? cbNeeded : 1));
  if (!pInfo) return ERROR_NOT_ENOUGH_MEMORY;
  LONG rc = ERROR_SUCCESS;
  LPWSTR pszText = nullptr;
  if (!GetTokenInformation(hToken, TokenUser, pInfo, cbNeeded, &cbNeeded) ||
      !IsValidSid(reinterpret_cast<TOKEN_USER*>(pInfo)->User.Sid)) {
    rc = static_cast<LONG>(GetLastError());
    if (rc == ERROR_SUCCESS) rc = ERROR_INVALID_SID;
  } else {
    PSID pSid = reinterpret_cast<TOKEN_USER*>(pInfo)->User.Sid;
    pszText = ConvertSidToText(pSid);
    if (!pszText) pszText = FormatSidText(pSid);
    if (!pszText) rc = ERROR_NOT_ENOUGH_MEMORY;
  }
  if (pszText) {
    const DWORD cchText = static_cast<DWORD>(lstrlenW(pszText)) + 1;
    if (!pszOut || *pcch < cchText)
      rc = ERROR_INSUFFICIENT_BUFFER;
    else
      lstrcpyW(pszOut, pszText);
    *pcch = cchText;
    LocalFree(pszText);
  }
  LocalFree(pInfo);
  return rc;
}

LONG OpenUserHive(BOOL bCreate, LPCWSTR pszSubKey, HKEY* phKey) {
  if (!phKey) return ERROR_INVALID_PARAMETER;
  *phKey = nullptr;
  HANDLE hToken = nullptr;
  if (!OpenThreadToken(GetCurrentThread(), TOKEN_QUERY, FALSE, &hToken)) {
    hToken = nullptr;
    if (GetLastError() == ERROR_NO_TOKEN && !OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &hToken))
      hToken = nullptr;
  }
  LPWSTR pszPath = nullptr;
  if (hToken) {
    DWORD cch = 0;
    LPWSTR pszSid = nullptr;
    if (GetTokenUserSid(hToken, nullptr, &cch) == ERROR_INSUFFICIENT_BUFFER && cch) {
      pszSid = static_cast<LPWSTR>(LocalAlloc(LPTR, cch * sizeof(WCHAR)));
      if (!pszSid) {
        CloseHandle(hToken);
        return ERROR_NOT_ENOUGH_MEMORY;
      }
      if (GetTokenUserSid(hToken, pszSid, &cch) != ERROR_SUCCESS) pszSid[0] = 0;
    }
    CloseHandle(hToken);
    if (pszSid && pszSid[0]) {
      pszPath = JoinPath(pszSid, pszSubKey);
      LocalFree(pszSid);
      if (!pszPath) return ERROR_NOT_ENOUGH_MEMORY;
    } else if (pszSid) {
      LocalFree(pszSid);
    }
  }
  LONG rc = pszPath ? OpenOrCreate(HKEY_USERS, pszPath, bCreate, phKey)
                    : OpenOrCreate(HKEY_CURRENT_USER, pszSubKey ? pszSubKey : u"", bCreate, phKey);
  if (pszPath) LocalFree(pszPath);
  return rc;
}

LONG OpenAccountUserKey(LPCWSTR pszUser, LPCWSTR pszServer, BOOL bCreate, LPCWSTR pszSubKey, HKEY* phKey) {
  if (!phKey) return ERROR_INVALID_PARAMETER;
  LPWSTR pszSid = nullptr;
  LONG rc = AccountSidText(pszServer, pszUser, &pszSid);
  if (rc != ERROR_SUCCESS && pszServer && pszUser) {
    LPWSTR pszQualified = JoinPath(pszServer, pszUser);
    if (!pszQualified) return ERROR_NOT_ENOUGH_MEMORY;
    rc = AccountSidText(pszServer, pszQualified, &pszSid);
    LocalFree(pszQualified);
  }
  if (rc != ERROR_SUCCESS) return rc;
  LPWSTR pszPath = JoinPath(pszSid, pszSubKey);
  LocalFree(pszSid);
  if (!pszPath) return ERROR_NOT_ENOUGH_MEMORY;
  rc = OpenOrCreate(HKEY_USERS, pszPath, bCreate, phKey);
  LocalFree(pszPath);
  return rc;
}

LONG ResolvePrinterKeyName(LPCWSTR pszPrinter, LPCWSTR pszPrefix, LPWSTR pszOut, DWORD cchOut) {
  if (!pszPrinter || !pszOut) return ERROR_INVALID_PARAMETER;
  while (*pszPrinter == u'\\') ++pszPrinter;
  if (std::char_traits<char16_t>::compare(pszPrinter, u"CSR|", 4) == 0 && lstrlenW(pszPrinter) >= 4) {
    LPCWSTR pszServer = pszPrinter + 4;
    LPCWSTR pszSlash = pszServer;
    while (*pszSlash && *pszSlash != u'\\') ++pszSlash;
    if (!*pszSlash) return ERROR_INVALID_PARAMETER;
    const DWORD cchServer = static_cast<DWORD>(pszSlash - pszServer);
    if (cchOut < cchServer + 2) return ERROR_INSUFFICIENT_BUFFER;
    WCHAR szServer[MAX_PATH];
    if (cchServer >= MAX_PATH) return ERROR_INSUFFICIENT_BUFFER;
    lstrcpynW(szServer, pszServer, static_cast<int>(cchServer) + 1);
    const int cchKey = lstrlenW(kCsrKey) + static_cast<int>(cchServer) + lstrlenW(pszSlash + 1) + 1;
    LPWSTR pszKey = static_cast<LPWSTR>(LocalAlloc(LPTR, static_cast<SIZE_T>(cchKey) * sizeof(WCHAR)));
    if (!pszKey) return ERROR_NOT_ENOUGH_MEMORY;
    wsprintfW(pszKey, kCsrKey, szServer, pszSlash + 1);
    HKEY hKey = nullptr;
    LONG rc = RegOpenKeyExW(HKEY_LOCAL_MACHINE, pszKey, 0, KEY_READ, &hKey);
    LocalFree(pszKey);
    if (rc != ERROR_SUCCESS) return rc;
    std::memset(pszOut, 0, cchOut * sizeof(WCHAR));
    wsprintfW(pszOut, u"%s\\", szServer);
    DWORD dwType = 0, cb = (cchOut - cchServer - 1) * sizeof(WCHAR);
    rc = RegQueryValueExW(hKey, u"printerName", nullptr, &dwType,
                          reinterpret_cast<LPBYTE>(pszOut + cchServer + 1), &cb);
    RegCloseKey(hKey);
    // A stored value without its end that fills the room leaves no end either: it does not fit.
    if (rc == ERROR_SUCCESS && pszOut[cchOut - 1]) rc = ERROR_MORE_DATA;
    if (rc == ERROR_SUCCESS && dwType != REG_SZ) rc = ERROR_INVALID_DATA;
    if (rc != ERROR_SUCCESS) std::memset(pszOut, 0, cchOut * sizeof(WCHAR));
    return rc;
  }
  const DWORD cchName = static_cast<DWORD>(lstrlenW(pszPrinter));
  if (pszPrefix && pszPrefix[0]) {
    const DWORD cchPrefix = static_cast<DWORD>(lstrlenW(pszPrefix));
    const bool bHasPrefix = cchName > cchPrefix &&
                            std::char_traits<char16_t>::compare(pszPrinter, pszPrefix, cchPrefix) == 0 &&
                            pszPrinter[cchPrefix] == u'\\';
    if (!bHasPrefix) {
      if (cchOut < cchPrefix + cchName + 2) return ERROR_INSUFFICIENT_BUFFER;
      wsprintfW(pszOut, u"%s\\%s", pszPrefix, pszPrinter);
      return ERROR_SUCCESS;
    }
  }
  if (cchOut < cchName + 1) return ERROR_INSUFFICIENT_BUFFER;
  lstrcpyW(pszOut, pszPrinter);
  return ERROR_SUCCESS;
}

LONG GetPrinterKeyName(LPCWSTR pszPrinter, LPCWSTR pszServer, LPWSTR pszOut, DWORD cchOut) {
  WCHAR szComputer[MAX_COMPUTERNAME_LENGTH + 1] = {};
  DWORD cch = MAX_COMPUTERNAME_LENGTH + 1;
  LPCWSTR pszPrefix = nullptr;
  if (pszServer && pszServer[0] && GetComputerNameW(szComputer, &cch) && lstrcmpW(pszServer, szComputer) != 0)
    pszPrefix = szComputer;
  return ResolvePrinterKeyName(pszPrinter, pszPrefix, pszOut, cchOut);
}

BOOL GetPrinterNameOf(HANDLE hPrinter, LPWSTR pszOut, DWORD cchOut) {
  if (!pszOut || !cchOut || !hPrinter || hPrinter == INVALID_HANDLE_VALUE) return FALSE;
  const std::vector<BYTE> block = QueryPrinterInfo(hPrinter, 1, sizeof(PRINTER_INFO_1W));
  const PRINTER_INFO_1W* pInfo = InfoRecord<PRINTER_INFO_1W>(block);
  if (!pInfo || !pInfo->pName) return FALSE;
  lstrcpynW(pszOut, pInfo->pName, static_cast<int>(cchOut));
  return TRUE;
}

BOOL GetDriverNameOf(HANDLE hPrinter, LPWSTR pszOut, DWORD cchOut) {
  if (!pszOut || !cchOut) return FALSE;
  pszOut[0] = 0;
  const std::vector<BYTE> block = QueryPrinterDriverInfo(hPrinter, 1, sizeof(DRIVER_INFO_1W));
  const DRIVER_INFO_1W* pInfo = InfoRecord<DRIVER_INFO_1W>(block);
  if (!pInfo || !pInfo->pName) return FALSE;
  lstrcpynW(pszOut, pInfo->pName, static_cast<int>(cchOut));
  return TRUE;
}

BOOL IsPrinterConnection(HANDLE hPrinter) {
  const std::vector<BYTE> block = QueryPrinterInfo(hPrinter, 4, sizeof(PRINTER_INFO_4W));
  const PRINTER_INFO_4W* pInfo = InfoRecord<PRINTER_INFO_4W>(block);
  BOOL bConnection = FALSE;
  if (pInfo && pInfo->pPrinterName) {
    WCHAR szName[MAX_PATH] = {};
    lstrcpynW(szName, pInfo->pPrinterName, MAX_PATH);
    for (WCHAR* p = szName; *p; ++p)
      if (*p == u'\\') *p = u',';
    WCHAR szKey[MAX_PATH + 64];
    wsprintfW(szKey, u"System\\CurrentControlSet\\Control\\Print\\Printers\\%s", szName);
    HKEY hKey = nullptr;
    const LONG rc = RegOpenKeyExW(HKEY_LOCAL_MACHINE, szKey, 0, KEY_READ, &hKey);
    if (rc == ERROR_SUCCESS) RegCloseKey(hKey);
    bConnection = rc == ERROR_FILE_NOT_FOUND;
  }
  return bConnection;
}

INTERSHEETLIST* ReadUserInterSheetList(LPCWSTR pszVendor, LPCWSTR pszPrinter, LPCWSTR pszDriver, int nList) {
  auto* pList = static_cast<INTERSHEETLIST*>(GlobalAlloc(GPTR, sizeof(INTERSHEETLIST)));
  if (!pList) return nullptr;
  HKEY hKey = nullptr;
  if (OpenInterSheetKey(pszVendor, pszPrinter, pszDriver, nList, &hKey) != ERROR_SUCCESS) return pList;
  // The name takes all 17 characters of its field (16 and the end); a stored name without its end
  // is cut to 16.
  DWORD dwType = 0, cb = sizeof pList->szName;
  if (RegQueryValueExW(hKey, u"InterSheetListName", nullptr, &dwType, reinterpret_cast<LPBYTE>(pList->szName),
                       &cb) != ERROR_SUCCESS)
    std::memset(pList->szName, 0, sizeof pList->szName);
  pList->szName[INTERSHEET_NAME_SIZE - 1] = 0;
  DWORD dwCount = 0;
  cb = sizeof dwCount;
  if (RegQueryValueExW(hKey, u"ISPageListNum", nullptr, &dwType, reinterpret_cast<LPBYTE>(&dwCount), &cb) !=
      ERROR_SUCCESS)
    dwCount = 0;
  if (dwCount) {
    pList->pEntries =
        static_cast<BYTE*>(GlobalAlloc(GPTR, static_cast<SIZE_T>(dwCount) * INTERSHEET_ENTRY_SIZE));
    if (!pList->pEntries) {
      RegCloseKey(hKey);
      GlobalFree(pList);
      return nullptr;
    }
    DWORD n = 0;
    for (; n < dwCount; ++n) {
      WCHAR szValue[32];
      wsprintfW(szValue, u"ISPageListData%u", n + 1);
      cb = INTERSHEET_ENTRY_SIZE;
      if (RegQueryValueExW(hKey, szValue, nullptr, &dwType, pList->pEntries + n * INTERSHEET_ENTRY_SIZE,
                           &cb) != ERROR_SUCCESS ||
          cb != INTERSHEET_ENTRY_SIZE)
        break;
    }
    pList->dwCount = n;
  }
  cb = INTERSHEET_TAB_SIZE;
  if (RegQueryValueExW(hKey, u"TabSettingData", nullptr, &dwType, pList->abTabSetting, &cb) != ERROR_SUCCESS)
    std::memset(pList->abTabSetting, 0, sizeof pList->abTabSetting);
  RegCloseKey(hKey);
  return pList;
}

BOOL WriteUserInterSheetList(LPCWSTR pszVendor, LPCWSTR pszPrinter, LPCWSTR pszDriver, int nList,
                             const INTERSHEETLIST* pList) {
  // A list that counts entries it does not carry is not stored (nothing to read them from).
  if (!pList || (pList->dwCount && !pList->pEntries)) return FALSE;
  HKEY hKey = nullptr;
  if (OpenInterSheetKey(pszVendor, pszPrinter, pszDriver, nList, &hKey) != ERROR_SUCCESS) return FALSE;
  WCHAR szName[INTERSHEET_NAME_SIZE] = {};
  lstrcpynW(szName, pList->szName, INTERSHEET_NAME_SIZE);
  bool ok = RegSetValueExW(hKey, u"InterSheetListName", 0, REG_SZ, reinterpret_cast<const BYTE*>(szName),
                           (lstrlenW(szName) + 1) * sizeof(WCHAR)) == ERROR_SUCCESS;
  for (DWORD i = 0; ok && i < pList->dwCount; ++i) {
    WCHAR szValue[32];
    wsprintfW(szValue, u"ISPageListData%u", i + 1);
    ok = RegSetValueExW(hKey, szValue, 0, REG_BINARY, pList->pEntries + i * INTERSHEET_ENTRY_SIZE,
                        INTERSHEET_ENTRY_SIZE) == ERROR_SUCCESS;
  }
  ok = ok && RegSetValueExW(hKey, u"ISPageListNum", 0, REG_DWORD,
                            reinterpret_cast<const BYTE*>(&pList->dwCount), sizeof(DWORD)) == ERROR_SUCCESS;
  ok = ok && RegSetValueExW(hKey, u"TabSettingData", 0, REG_BINARY, pList->abTabSetting,
                            INTERSHEET_TAB_SIZE) == ERROR_SUCCESS;
  RegCloseKey(hKey);
  return ok;
}

INTERSHEETLIST* CopyInterSheetList(const INTERSHEETLIST* pList) {
  if (!pList) return nullptr;
  auto* pCopy = static_cast<INTERSHEETLIST*>(GlobalAlloc(GPTR, sizeof(INTERSHEETLIST)));
  if (!pCopy) return nullptr;
  *pCopy = *pList;
  pCopy->pEntries = nullptr;
  if (pList->dwCount && pList->pEntries) {
    const SIZE_T cb = static_cast<SIZE_T>(pList->dwCount) * INTERSHEET_ENTRY_SIZE;
    pCopy->pEntries = static_cast<BYTE*>(GlobalAlloc(GPTR, cb));
    if (!pCopy->pEntries) {
      GlobalFree(pCopy);
      return nullptr;
    }
    std::memcpy(pCopy->pEntries, pList->pEntries, cb);
  } else {
    pCopy->dwCount = 0;
  }
  return pCopy;
}

void FreeInterSheetList(INTERSHEETLIST* pList) {
  if (!pList) return;
  if (pList->pEntries) GlobalFree(pList->pEntries);
  GlobalFree(pList);
}

BOOL ReadExcelJobCtrl(const CMNDCDATA* pCmn, HANDLE hPrinter, DWORD* pdwValue, LPCWSTR pszVendor) {
  if (!pdwValue) return FALSE;
  *pdwValue = pCmn ? static_cast<DWORD>(pCmn->nExcelJobCtrlDefault) : 0;
  HKEY hRoot = nullptr, hKey = nullptr;
  if (OpenExcelKey(hPrinter, pszVendor, KEY_READ, &hRoot, &hKey) != ERROR_SUCCESS) return FALSE;
  DWORD dwValue = 0, dwType = 0, cb = sizeof dwValue;
  const LONG rc =
      RegQueryValueExW(hKey, u"ExcelJobCtrl", nullptr, &dwType, reinterpret_cast<LPBYTE>(&dwValue), &cb);
  RegCloseKey(hKey);
  RegCloseKey(hRoot);
  if (rc != ERROR_SUCCESS || dwType != REG_DWORD || cb != sizeof dwValue) return FALSE;
  *pdwValue = dwValue;
  return TRUE;
}

BOOL WriteExcelJobCtrl(HANDLE hPrinter, DWORD dwValue, LPCWSTR pszVendor) {
  HKEY hRoot = nullptr, hKey = nullptr;
  if (OpenExcelKey(hPrinter, pszVendor, KEY_READ | KEY_WRITE, &hRoot, &hKey) != ERROR_SUCCESS) return FALSE;
  const LONG rc = RegSetValueExW(hKey, u"ExcelJobCtrl", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&dwValue),
                                 sizeof dwValue);
  RegCloseKey(hKey);
  RegCloseKey(hRoot);
  return rc == ERROR_SUCCESS;
}

DWORD GetDefaultExcelJobCtrl(const CMNDCDATA* pCmn, HANDLE hPrinter) {
  const DWORD dwDefault = pCmn ? static_cast<DWORD>(pCmn->nExcelJobCtrlDefault) : 0;
  if (!hPrinter) return dwDefault;
  DWORD dwValue = 0, dwType = 0, cb = 0;
  if (GetPrinterDataW(hPrinter, const_cast<LPWSTR>(u"DefaultExcelJobCtrl"), &dwType,
                      reinterpret_cast<LPBYTE>(&dwValue), sizeof dwValue, &cb) != ERROR_SUCCESS ||
      cb != sizeof dwValue)
    return dwDefault;
  return dwValue ? 1 : 0;
}

BOOL ReadDefaultOemDev(HANDLE hPrinter, OEMDEV* pOut) {
  if (!hPrinter) return FALSE;
  OEMDEV stored;
  DWORD dwType = 0, cb = 0;
  if (GetPrinterDataW(hPrinter, const_cast<LPWSTR>(u"DefaultOEMDEV"), &dwType,
                      reinterpret_cast<LPBYTE>(&stored), sizeof stored, &cb) != ERROR_SUCCESS ||
      cb != sizeof stored)
    return FALSE;
  if (pOut) std::memcpy(pOut, &stored, sizeof stored);
  return TRUE;
}
