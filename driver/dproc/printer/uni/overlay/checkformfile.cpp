// The start-of-document check of host overlay forms.
#include "overlay/checkformfile.h"

#include <cstring>

#include "messagetables.h"
#include "modeldata/capability.h"
#include "modeldata/versions.h"
#include "overlay/formfile.h"
#include "overlay/formlist.h"

namespace {

// The per-user key of the printer's form list, opened for reading; null when there is none.
HKEY OpenUserListKey(LPCWSTR pszPrinter, LPCWSTR pszDriver) {
  WCHAR vendor[COMPANY_NAME_SIZE];
  GetCompanyName(vendor, COMPANY_NAME_SIZE);
  WCHAR key[1024];
  HKEY h = nullptr;
  if (!BuildPrinterUserKeyPath(vendor, pszPrinter, pszDriver, key, 1024) ||
      RegOpenKeyExW(HKEY_CURRENT_USER, key, 0, KEY_READ, &h) != ERROR_SUCCESS)
    return nullptr;
  return h;
}

// "<drive><folder>" of a path with a trailing backslash, and the folder alone.
void SplitFolder(LPCWSTR pszPath, LPWSTR pszWithDrive, LPWSTR pszWithoutDrive, DWORD cch) {
  pszWithDrive[0] = pszWithoutDrive[0] = 0;
  const WCHAR* lastSlash = nullptr;
  for (const WCHAR* p = pszPath; *p; ++p)
    if (*p == u'\\' || *p == u'/') lastSlash = p;
  if (!lastSlash) return;
  const DWORD n = static_cast<DWORD>(lastSlash - pszPath) + 1;
  if (n + 1 > cch) return;
  std::memcpy(pszWithDrive, pszPath, n * sizeof(WCHAR));
  pszWithDrive[n] = 0;
  const DWORD skip = (n >= 2 && pszPath[1] == u':') ? 2 : 0;
  lstrcpynW(pszWithoutDrive, pszWithDrive + skip, static_cast<int>(cch));
}

void AddTrailingBackslash(LPWSTR psz, DWORD cch) {
  const int n = lstrlenW(psz);
  if (n > 0 && psz[n - 1] != u'\\' && static_cast<DWORD>(n) + 2 <= cch) {
    psz[n] = u'\\';
    psz[n + 1] = 0;
  }
}

}  // namespace

BOOL IsSharedFormIndex(HANDLE hPrinter, LONG lIndex) {
  WCHAR printer[MAX_PATH], driver[MAX_PATH];
  if (!GetPrinterAndDriverName(hPrinter, printer, driver, MAX_PATH)) return lIndex < 0;
  LONG count = 0;
  if (IsFormListIniMode()) {
    WCHAR ini[MAX_PATH];
    if (BuildFormListIniPath(ini, MAX_PATH))
      count = static_cast<LONG>(GetPrivateProfileIntW(printer, u"SharedFormCount", 0, ini));
  } else if (HKEY h = OpenUserListKey(printer, driver)) {
    DWORD value = 0, cb = sizeof value;
    if (RegQueryValueExW(h, u"SharedFormCount", nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &cb) ==
            ERROR_SUCCESS &&
        cb == sizeof value)
      count = static_cast<LONG>(value);
    RegCloseKey(h);
  }
  return lIndex < count;
}

BOOL GetFormPathByIndex(HANDLE hPrinter, LONG lIndex, LPWSTR pszOut, DWORD cchOut) {
  if (!pszOut || !cchOut) return FALSE;
  pszOut[0] = 0;
  WCHAR printer[MAX_PATH], driver[MAX_PATH];
  if (!GetPrinterAndDriverName(hPrinter, printer, driver, MAX_PATH)) return FALSE;
  WCHAR name[32];
  wsprintfW(name, u"Form%d", static_cast<int>(lIndex) + 1);
  if (IsFormListIniMode()) {
    WCHAR ini[MAX_PATH];
    if (!BuildFormListIniPath(ini, MAX_PATH)) return FALSE;
    GetPrivateProfileStringW(printer, name, u"", pszOut, cchOut, ini);
    return pszOut[0] != 0;
  }
  HKEY h = OpenUserListKey(printer, driver);
  if (!h) return FALSE;
  const BOOL ok = ReadStoredText(h, name, pszOut, cchOut);
  RegCloseKey(h);
  return ok;
}

BOOL IsFormEntryUsable(const OEMDEV* pOemDev, const DEVOPTION* pDevOption, HANDLE hPrinter, LONG lIndex) {
  (void)pOemDev;
  WCHAR path[FORM_LIST_VALUE_CHARS + 1];
  if (!GetFormPathByIndex(hPrinter, lIndex, path, FORM_LIST_VALUE_CHARS + 1)) return FALSE;
  // Only a form inside the printer's shared folder is checked: another host form is the user's own
  // business (and may lie on a drive the job does not see).
  if (!pDevOption || pDevOption->nOverlayShared == 0) return TRUE;
  WCHAR shared[262] = {};
  lstrcpynW(shared, pDevOption->szOverlaySharedPath, 261);
  WCHAR withDrive[FORM_LIST_VALUE_CHARS + 2], folder[FORM_LIST_VALUE_CHARS + 2];
  SplitFolder(path, withDrive, folder, FORM_LIST_VALUE_CHARS + 2);
  bool inside = lstrlenW(folder) < 2 || lstrlenW(shared) < 2;
  if (!inside) {
    AddTrailingBackslash(shared, 262);
    inside = lstrcmpiW(folder, shared) == 0 || lstrcmpiW(withDrive, shared) == 0;
  }
  if (!inside) return TRUE;
  FormFileHeader header;
  return ReadFormFileHeader(path, &header);
}

BOOL CheckFormFileImpl(HANDLE hPrinter, const OEMDEV* pOemDev, const DEVOPTION* pDevOption) {
  const CMNDCDATA* cmn = g_pCmnDevCap;
  if (!cmn || cmn->Overlay_Shared != 1 || !pOemDev) return TRUE;
  const bool hostForm = (cmn->Overlay_DlgType == 1 && pOemDev->bOverlay) ||
                        (cmn->Overlay_DlgType == 2 && pOemDev->nOverlay_Switch_op == 2);
  if (!hostForm) return TRUE;
  const LONG first = pOemDev->nFormListPos;
  const bool second = pOemDev->bEnable2p && pOemDev->nFormListPos2p != pOemDev->nFormListPos;
  const LONG other = pOemDev->nFormListPos2p;
  bool failed = false;
  if (!pDevOption || pDevOption->nOverlayShared == 0)
    failed = IsSharedFormIndex(hPrinter, first) || (second && IsSharedFormIndex(hPrinter, other));
  if (!failed)
    failed = !IsFormEntryUsable(pOemDev, pDevOption, hPrinter, first) ||
             (second && !IsFormEntryUsable(pOemDev, pDevOption, hPrinter, other));
  if (!failed) return TRUE;
  ShowMessageById(GetActiveWindow(), 8, 442, 443, MB_ICONINFORMATION, 0, 0);
  return FALSE;
}
