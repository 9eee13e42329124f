// The per-user authentication store of a printer (see userauthstore.h).
#include "devicelink/userauthstore.h"
#include "settings/userkey.h"

#include <cstring>

namespace {

const WCHAR* const kSubkeyNames[] = {u"\\Authentication", u"\\AccountTrack", u"\\SecurePrint",
                                     u"\\OutputMethod", u"\\PassCopy"};
const DWORD kKeyPathChars = 520;

BOOL ReadValue(HKEY hKey, LPCWSTR pszName, void* pOut, DWORD cbMax, DWORD* pcbRead) {
  // A value longer than its destination counts as missing; the destination is left untouched.
  BYTE work[256];
  DWORD cb = sizeof work;
  if (RegQueryValueExW(hKey, pszName, nullptr, nullptr, work, &cb) != ERROR_SUCCESS || cb > cbMax)
    return FALSE;
  std::memcpy(pOut, work, cb);
  if (pcbRead) *pcbRead = cb;
  return TRUE;
}

// A read of at most 4 bytes into a zeroed 32-bit value, whatever type the value was stored with.
BOOL ReadDword(HKEY hKey, LPCWSTR pszName, DWORD* pValue) {
  DWORD value = 0, cb = 0;
  if (!ReadValue(hKey, pszName, &value, sizeof value, &cb)) return FALSE;
  *pValue = value;
  return TRUE;
}

BOOL ReadText(HKEY hKey, LPCWSTR pszName, WCHAR* pszOut, DWORD cchOut) {
  WCHAR work[128] = {};
  DWORD cb = 0;
  if (!ReadValue(hKey, pszName, work, cchOut * sizeof(WCHAR), &cb)) return FALSE;
  // Always terminated, even when the stored text filled the field.
  std::memcpy(pszOut, work, cchOut * sizeof(WCHAR));
  pszOut[cchOut - 1] = 0;
  return TRUE;
}

BOOL ReadBinary(HKEY hKey, LPCWSTR pszName, BYTE* pOut, DWORD cbMax, WORD* pnLength) {
  DWORD cb = 0;
  if (!ReadValue(hKey, pszName, pOut, cbMax, &cb)) return FALSE;
  *pnLength = static_cast<WORD>(cb);
  return TRUE;
}

BOOL WriteDword(HKEY hKey, LPCWSTR pszName, DWORD value) {
  return RegSetValueExW(hKey, pszName, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value) ==
         ERROR_SUCCESS;
}

BOOL WriteText(HKEY hKey, LPCWSTR pszName, const WCHAR* pszText, DWORD cchMax) {
  DWORD cch = 0;
  while (cch < cchMax - 1 && pszText[cch]) ++cch;
  WCHAR work[128] = {};
  std::memcpy(work, pszText, cch * sizeof(WCHAR));
  return RegSetValueExW(hKey, pszName, 0, REG_SZ, reinterpret_cast<const BYTE*>(work),
                        (cch + 1) * sizeof(WCHAR)) == ERROR_SUCCESS;
}

BOOL WriteBinary(HKEY hKey, LPCWSTR pszName, const BYTE* pData, DWORD cbMax, DWORD cb) {
  if (cb > cbMax) cb = cbMax;  // a stored length beyond the field never reads past it
  return RegSetValueExW(hKey, pszName, 0, REG_BINARY, pData, cb) == ERROR_SUCCESS;
}

BOOL ReadGroup(HANDLE hPrinter, LPCWSTR pszVendor, UserAuthSubkey subkey, USERAUTHINFO* p) {
  HKEY hKey = nullptr;
  if (!OpenUserAuthSubkey(hPrinter, pszVendor, subkey, &hKey)) return FALSE;
  BOOL ok = TRUE;
  DWORD value = 0;
  switch (subkey) {
    case USERAUTH_AUTHENTICATION:
      if (ReadDword(hKey, u"UserType", &value))
        p->nUserType = static_cast<BYTE>(value);
      else
        ok = FALSE;
      ok &= ReadText(hKey, u"UserName", p->szUserName, 81);
      ok &= ReadBinary(hKey, u"UserPass", p->byUserPass, sizeof p->byUserPass, &p->nUserPassLen);
      if (ReadDword(hKey, u"UserServerSetting", &value))
        p->nServerSetting = static_cast<WORD>(value);
      else
        ok = FALSE;
      break;
    case USERAUTH_ACCOUNT_TRACK:
      ok &= ReadText(hKey, u"DepartmentName", p->szDepartmentName, 13);
      ok &= ReadBinary(hKey, u"DepartmentPass", p->byDepartmentPass, sizeof p->byDepartmentPass,
                       &p->nDepartmentPassLen);
      break;
    case USERAUTH_SECURE_PRINT:
      ok = ReadBinary(hKey, u"Pass", p->bySecurePrintPass, sizeof p->bySecurePrintPass,
                      &p->nSecurePrintPassLen);
      break;
    case USERAUTH_OUTPUT_METHOD:
      // A one-byte read: the 4-byte value the rendering module stores when it finds none is too
      // long and leaves the default, which is the same model default.
      ok = ReadValue(hKey, u"OutputMethodValue", &p->nOutputMethod, 1, nullptr);
      break;
    case USERAUTH_PASS_COPY:
      ok = ReadBinary(hKey, u"Pass", p->byCopyProtectPass, sizeof p->byCopyProtectPass,
                      &p->nCopyProtectPassLen);
      break;
  }
  RegCloseKey(hKey);
  return ok;
}

BOOL WriteGroup(HANDLE hPrinter, LPCWSTR pszVendor, UserAuthSubkey subkey, const USERAUTHINFO* p) {
  HKEY hKey = nullptr;
  if (!OpenUserAuthSubkey(hPrinter, pszVendor, subkey, &hKey)) return FALSE;
  BOOL ok = TRUE;
  switch (subkey) {
    case USERAUTH_AUTHENTICATION:
      ok &= WriteDword(hKey, u"UserType", p->nUserType);
      ok &= WriteText(hKey, u"UserName", p->szUserName, 81);
      ok &= WriteBinary(hKey, u"UserPass", p->byUserPass, sizeof p->byUserPass, p->nUserPassLen);
      ok &= WriteDword(hKey, u"UserServerSetting",
                       static_cast<DWORD>(static_cast<LONG>(static_cast<SHORT>(p->nServerSetting))));
      break;
    case USERAUTH_ACCOUNT_TRACK:
      ok &= WriteText(hKey, u"DepartmentName", p->szDepartmentName, 13);
      ok &= WriteBinary(hKey, u"DepartmentPass", p->byDepartmentPass, sizeof p->byDepartmentPass,
                        p->nDepartmentPassLen);
      break;
    case USERAUTH_SECURE_PRINT:
      ok = WriteBinary(hKey, u"Pass", p->bySecurePrintPass, sizeof p->bySecurePrintPass,
                       p->nSecurePrintPassLen);
      break;
    case USERAUTH_OUTPUT_METHOD:
      ok = WriteBinary(hKey, u"OutputMethodValue", &p->nOutputMethod, 1, 1);
      break;
    case USERAUTH_PASS_COPY:
      ok = WriteBinary(hKey, u"Pass", p->byCopyProtectPass, sizeof p->byCopyProtectPass,
                       p->nCopyProtectPassLen);
      break;
  }
  RegCloseKey(hKey);
  return ok;
}

BOOL ReadAuthenticationDword(HANDLE hPrinter, LPCWSTR pszVendor, LPCWSTR pszName, BYTE* pnValue) {
  HKEY hKey = nullptr;
  if (!pnValue || !OpenUserAuthSubkey(hPrinter, pszVendor, USERAUTH_AUTHENTICATION, &hKey)) return FALSE;
  DWORD value = 0;
  BOOL ok = ReadDword(hKey, pszName, &value);
  if (ok) *pnValue = static_cast<BYTE>(value);
  RegCloseKey(hKey);
  return ok;
}

BOOL WriteAuthenticationDword(HANDLE hPrinter, LPCWSTR pszVendor, LPCWSTR pszName, BYTE nValue) {
  HKEY hKey = nullptr;
  if (!OpenUserAuthSubkey(hPrinter, pszVendor, USERAUTH_AUTHENTICATION, &hKey)) return FALSE;
  BOOL ok = WriteDword(hKey, pszName, nValue);
  RegCloseKey(hKey);
  return ok;
}

}  // namespace

namespace {
BYTE g_nDefaultUserOutputMethod = 0;
}  // namespace

void SetDefaultUserOutputMethod(BYTE nOutputMethod) {
  g_nDefaultUserOutputMethod = nOutputMethod;
}

BYTE GetDefaultUserOutputMethod() {
  return g_nDefaultUserOutputMethod;
}

void InitUserAuthInfo(USERAUTHINFO* pInfo, BYTE nDefaultOutputMethod) {
  if (!pInfo) return;
  std::memset(pInfo, 0, sizeof *pInfo);
  pInfo->nServerSetting = 1;
  pInfo->nOutputMethod = nDefaultOutputMethod;
}

void CopyOemDevToUserAuth(USERAUTHINFO* pOut, const OEMDEV* pOemDev) {
  if (!pOut || !pOemDev) return;
  pOut->nUserType = pOemDev->nUserType;
  std::memcpy(pOut->szUserName, pOemDev->szUserName, sizeof pOut->szUserName);
  std::memcpy(pOut->byUserPass, pOemDev->abyUserPass, sizeof pOut->byUserPass);
  pOut->nUserPassLen = static_cast<WORD>(pOemDev->nUserPassLen);
  std::memcpy(pOut->szDepartmentName, pOemDev->szDepartmentName, sizeof pOut->szDepartmentName);
  std::memcpy(pOut->byDepartmentPass, pOemDev->abyDepartmentPass, sizeof pOut->byDepartmentPass);
  pOut->nDepartmentPassLen = static_cast<WORD>(pOemDev->nDepartmentPassLen);
  pOut->nServerSetting = static_cast<WORD>(pOemDev->nServerSetting);
  std::memcpy(pOut->bySecurePrintPass, pOemDev->abySecurePrintPass, sizeof pOut->bySecurePrintPass);
  pOut->nSecurePrintPassLen = static_cast<WORD>(pOemDev->nSecurePrintPassLen);
  std::memcpy(pOut->byCopyProtectPass, pOemDev->szCSE_Password, sizeof pOut->byCopyProtectPass);
  pOut->nCopyProtectPassLen = pOemDev->wCSE_PasswordLen;
  pOut->nAuthType = pOemDev->nAuthType;
}

void CopyUserAuthToOemDev(OEMDEV* pOut, const USERAUTHINFO* pInfo) {
  if (!pOut || !pInfo) return;
  pOut->nUserType = pInfo->nUserType;
  std::memcpy(pOut->szUserName, pInfo->szUserName, sizeof pOut->szUserName);
  std::memcpy(pOut->abyUserPass, pInfo->byUserPass, sizeof pOut->abyUserPass);
  pOut->nUserPassLen = static_cast<SHORT>(pInfo->nUserPassLen);
  std::memcpy(pOut->szDepartmentName, pInfo->szDepartmentName, sizeof pOut->szDepartmentName);
  std::memcpy(pOut->abyDepartmentPass, pInfo->byDepartmentPass, sizeof pOut->abyDepartmentPass);
  pOut->nDepartmentPassLen = static_cast<SHORT>(pInfo->nDepartmentPassLen);
  pOut->nServerSetting = static_cast<SHORT>(pInfo->nServerSetting);
  std::memcpy(pOut->abySecurePrintPass, pInfo->bySecurePrintPass, sizeof pOut->abySecurePrintPass);
  pOut->nSecurePrintPassLen = static_cast<SHORT>(pInfo->nSecurePrintPassLen);
  std::memcpy(pOut->szCSE_Password, pInfo->byCopyProtectPass, sizeof pOut->szCSE_Password);
  pOut->wCSE_PasswordLen = pInfo->nCopyProtectPassLen;
  pOut->nAuthType = pInfo->nAuthType;
}

BOOL BuildUserPrinterKeyPath(HANDLE hPrinter, LPCWSTR pszVendor, WCHAR* pszOut) {
  if (!hPrinter || !pszVendor || !pszOut) return FALSE;
  WCHAR szPrinter[MAX_PATH] = {}, szDriver[MAX_PATH] = {};
  BYTE buffer[4096];
  DWORD cbNeeded = 0;
  if (!GetPrinterW(hPrinter, 1, buffer, sizeof buffer, &cbNeeded)) return FALSE;
  const PRINTER_INFO_1W* pInfo = reinterpret_cast<PRINTER_INFO_1W*>(buffer);
  if (!pInfo->pName) return FALSE;
  lstrcpynW(szPrinter, pInfo->pName, MAX_PATH);
  if (!GetPrinterDriverW(hPrinter, nullptr, 1, buffer, sizeof buffer, &cbNeeded)) return FALSE;
  const DRIVER_INFO_1W* pDriver = reinterpret_cast<DRIVER_INFO_1W*>(buffer);
  if (!pDriver->pName) return FALSE;
  lstrcpynW(szDriver, pDriver->pName, MAX_PATH);
  // The longest subkey suffix ("\Authentication") must still fit behind the path.
  return BuildPrinterUserKeyPath(pszVendor, szPrinter, szDriver, pszOut, kKeyPathChars - 15);
}

BOOL OpenUserAuthSubkey(HANDLE hPrinter, LPCWSTR pszVendor, UserAuthSubkey subkey, HKEY* phKey) {
  if (!phKey || subkey < USERAUTH_AUTHENTICATION || subkey > USERAUTH_PASS_COPY) return FALSE;
  *phKey = nullptr;
  WCHAR szPath[kKeyPathChars] = {};
  if (!BuildUserPrinterKeyPath(hPrinter, pszVendor, szPath)) return FALSE;
  lstrcpynW(szPath + lstrlenW(szPath), kSubkeyNames[subkey], kKeyPathChars - lstrlenW(szPath));
  HKEY hUser = nullptr;
  if (RegOpenCurrentUser(KEY_READ | KEY_WRITE, &hUser) != ERROR_SUCCESS) return FALSE;
  LONG rc = RegCreateKeyExW(hUser, szPath, 0, nullptr, 0, KEY_READ | KEY_WRITE, nullptr, phKey, nullptr);
  RegCloseKey(hUser);
  return rc == ERROR_SUCCESS;
}

BOOL ReadUserAuthStore(HANDLE hPrinter, LPCWSTR pszVendor, USERAUTHINFO* pInfo, BYTE nDefaultOutputMethod,
                       const CMNDCDATA* pCmn, const DEVOPTION* pDevOption, const DevOptionEntry* pTable) {
  if (!pInfo) return FALSE;
  InitUserAuthInfo(pInfo, nDefaultOutputMethod);
  BOOL ok = ReadGroup(hPrinter, pszVendor, USERAUTH_AUTHENTICATION, pInfo);
  ok &= ReadGroup(hPrinter, pszVendor, USERAUTH_ACCOUNT_TRACK, pInfo);
  ok &= ReadGroup(hPrinter, pszVendor, USERAUTH_SECURE_PRINT, pInfo);
  ok &= ReadGroup(hPrinter, pszVendor, USERAUTH_OUTPUT_METHOD, pInfo);
  if (pCmn && pDevOption && IsFixSecurePrintForPrinter(pCmn, pDevOption, pTable, hPrinter))
    pInfo->nOutputMethod = 3;
  ok &= ReadGroup(hPrinter, pszVendor, USERAUTH_PASS_COPY, pInfo);
  pInfo->nAuthType = 0;
  return ok;
}

BOOL LoadUserAuthInfo(HANDLE hPrinter, LPCWSTR pszVendor, OEMDEV* pOemDev, const CMNDCDATA* pCmn,
                      const DEVOPTION* pDevOption, const DevOptionEntry* pTable) {
  if (!pOemDev) return FALSE;
  USERAUTHINFO* pInfo = static_cast<USERAUTHINFO*>(GlobalAlloc(GPTR, sizeof(USERAUTHINFO)));
  if (!pInfo) return FALSE;
  BOOL ok =
      ReadUserAuthStore(hPrinter, pszVendor, pInfo, GetDefaultUserOutputMethod(), pCmn, pDevOption, pTable);
  CopyUserAuthToOemDev(pOemDev, pInfo);
  pOemDev->nOutputMethod = pInfo->nOutputMethod;
  GlobalFree(pInfo);
  return ok;
}

BOOL OpenMiddleServerKey(HANDLE hPrinter, LPCWSTR pszVendor, HKEY* phKey) {
  if (!phKey) return FALSE;
  *phKey = nullptr;
  WCHAR szPath[kKeyPathChars] = {};
  if (!BuildUserPrinterKeyPath(hPrinter, pszVendor, szPath)) return FALSE;
  const WCHAR kSuffix[] = u"\\Middle Server Setting";
  DWORD n = DWORD(lstrlenW(szPath));
  if (n + sizeof kSuffix / sizeof kSuffix[0] > kKeyPathChars) return FALSE;
  lstrcpynW(szPath + n, kSuffix, int(kKeyPathChars - n));
  HKEY hUser = nullptr;
  if (RegOpenCurrentUser(KEY_READ | KEY_WRITE, &hUser) != ERROR_SUCCESS) return FALSE;
  LONG rc = RegCreateKeyExW(hUser, szPath, 0, nullptr, 0, KEY_READ | KEY_WRITE, nullptr, phKey, nullptr);
  RegCloseKey(hUser);
  return rc == ERROR_SUCCESS;
}

namespace {
BOOL ReadInterimValue(HANDLE hPrinter, LPCWSTR pszVendor, LPCWSTR pszName, BYTE* pRecord) {
  if (!pRecord) return FALSE;
  HKEY hKey = nullptr;
  if (!OpenMiddleServerKey(hPrinter, pszVendor, &hKey)) return FALSE;
  // Read aside first: a value of another length counts as missing and leaves the record whole.
  BYTE* pWork = static_cast<BYTE*>(LocalAlloc(LMEM_FIXED, INTERIM_UI_RECORD_SIZE + 1));
  if (!pWork) {
    RegCloseKey(hKey);
    return FALSE;
  }
  DWORD cb = INTERIM_UI_RECORD_SIZE + 1;
  LONG rc = RegQueryValueExW(hKey, pszName, nullptr, nullptr, pWork, &cb);
  RegCloseKey(hKey);
  const BOOL ok = rc == ERROR_SUCCESS && cb == INTERIM_UI_RECORD_SIZE;
  if (ok) std::memcpy(pRecord, pWork, INTERIM_UI_RECORD_SIZE);
  LocalFree(pWork);
  return ok;
}

// Writes one whole interim record under the middle-server key.
BOOL WriteInterimValue(HANDLE hPrinter, LPCWSTR pszVendor, LPCWSTR pszName, const BYTE* pRecord) {
  if (!pRecord) return FALSE;
  HKEY hKey = nullptr;
  if (!OpenMiddleServerKey(hPrinter, pszVendor, &hKey)) return FALSE;
  LONG rc = RegSetValueExW(hKey, pszName, 0, REG_BINARY, pRecord, INTERIM_UI_RECORD_SIZE);
  RegCloseKey(hKey);
  return rc == ERROR_SUCCESS;
}
}  // namespace

BOOL ReadInterimUI(HANDLE hPrinter, LPCWSTR pszVendor, BYTE* pRecord) {
  return ReadInterimValue(hPrinter, pszVendor, u"InterimUI", pRecord);
}

BOOL ReadInterimUITmp(HANDLE hPrinter, LPCWSTR pszVendor, BYTE* pRecord) {
  return ReadInterimValue(hPrinter, pszVendor, u"InterimUITmp", pRecord);
}

BOOL WriteInterimUITmp(HANDLE hPrinter, LPCWSTR pszVendor, const BYTE* pRecord) {
  return WriteInterimValue(hPrinter, pszVendor, u"InterimUITmp", pRecord);
}

BOOL SaveUserAuthInfo(HANDLE hPrinter, LPCWSTR pszVendor, const OEMDEV* pOemDev) {
  if (!pOemDev) return FALSE;
  USERAUTHINFO* pInfo = static_cast<USERAUTHINFO*>(GlobalAlloc(GPTR, sizeof(USERAUTHINFO)));
  if (!pInfo) return FALSE;
  CopyOemDevToUserAuth(pInfo, pOemDev);
  pInfo->nOutputMethod = pOemDev->nOutputMethod;
  BOOL ok = TRUE;
  for (int subkey = USERAUTH_AUTHENTICATION; subkey <= USERAUTH_PASS_COPY; ++subkey)
    ok &= WriteGroup(hPrinter, pszVendor, static_cast<UserAuthSubkey>(subkey), pInfo);
  GlobalFree(pInfo);
  return ok;
}

BOOL ReadOutputMethodValue(HANDLE hPrinter, LPCWSTR pszVendor, BYTE* pOut, DWORD cb) {
  HKEY hKey = nullptr;
  if (!pOut || !cb || !OpenUserAuthSubkey(hPrinter, pszVendor, USERAUTH_OUTPUT_METHOD, &hKey)) return FALSE;
  BOOL ok = ReadValue(hKey, u"OutputMethodValue", pOut, cb, nullptr);
  RegCloseKey(hKey);
  return ok;
}

BOOL WriteOutputMethodValue(HANDLE hPrinter, LPCWSTR pszVendor, const BYTE* pValue) {
  HKEY hKey = nullptr;
  if (!pValue || !OpenUserAuthSubkey(hPrinter, pszVendor, USERAUTH_OUTPUT_METHOD, &hKey)) return FALSE;
  BOOL ok = WriteBinary(hKey, u"OutputMethodValue", pValue, 1, 1);
  RegCloseKey(hKey);
  return ok;
}

BOOL ReadUserPrinterRegValue(HANDLE hPrinter, LPCWSTR pszVendor, BYTE* pOut, DWORD cb) {
  return ReadOutputMethodValue(hPrinter, pszVendor, pOut, cb);
}

BOOL WriteUserPrinterRegValue(HANDLE hPrinter, LPCWSTR pszVendor, const BYTE* pValue) {
  return WriteOutputMethodValue(hPrinter, pszVendor, pValue);
}

BOOL ReadUserType(HANDLE hPrinter, LPCWSTR pszVendor, BYTE* pnValue) {
  return ReadAuthenticationDword(hPrinter, pszVendor, u"UserType", pnValue);
}
BOOL WriteUserType(HANDLE hPrinter, LPCWSTR pszVendor, BYTE nValue) {
  return WriteAuthenticationDword(hPrinter, pszVendor, u"UserType", nValue);
}
BOOL ReadUserAuthType(HANDLE hPrinter, LPCWSTR pszVendor, BYTE* pnValue) {
  return ReadAuthenticationDword(hPrinter, pszVendor, u"AuthType", pnValue);
}
BOOL WriteUserAuthType(HANDLE hPrinter, LPCWSTR pszVendor, BYTE nValue) {
  return WriteAuthenticationDword(hPrinter, pszVendor, u"AuthType", nValue);
}

BOOL IsUserAuthOn(const CMNDCDATA* pCmn, const DEVOPTION* pDevOption, const DevOptionEntry* pTable) {
  if (!pCmn || !pDevOption || !pCmn->UserAuthentication) return FALSE;
  if (MatchDevOptionValue(pDevOption, pTable, "DevUserAuthentication", "DevUserAuthentic_Dis")) return FALSE;
  if (MatchDevOptionValue(pDevOption, pTable, "DevUserAuthentication", "DevUserAuthentic_InterSV"))
    return pCmn->InterimAuthenticSetting != 0;
  return TRUE;
}

BOOL IsAccountTrackOn(const CMNDCDATA* pCmn, const DEVOPTION* pDevOption, const DevOptionEntry* pTable) {
  if (!pCmn || !pDevOption || !pCmn->AccountTrackSetting) return FALSE;
  return !MatchDevOptionValue(pDevOption, pTable, "DevAccountTrack", "DevAccountTrack_Dis");
}

BOOL IsMiddleServerAuth(const CMNDCDATA* pCmn, const DEVOPTION* pDevOption, const DevOptionEntry* pTable) {
  if (!pCmn || !pDevOption || !pCmn->InterimAuthenticSetting) return FALSE;
  return MatchDevOptionValue(pDevOption, pTable, "DevUserAuthentication", "DevUserAuthentic_InterSV");
}

BOOL WriteInterimUI(HANDLE hPrinter, LPCWSTR pszVendor, const BYTE* pRecord) {
  return WriteInterimValue(hPrinter, pszVendor, u"InterimUI", pRecord);
}

namespace {

// One 32-bit value of the middle-server key: TRUE only when it holds exactly 4 bytes, whatever its
// stored type; the out (may be null) is written only then.
BOOL ReadMiddleServerDword(HANDLE hPrinter, LPCWSTR pszVendor, LPCWSTR pszName, DWORD* pdwValue) {
  HKEY hKey = nullptr;
  if (!OpenMiddleServerKey(hPrinter, pszVendor, &hKey)) return FALSE;
  BYTE work[8] = {};
  DWORD cb = sizeof work;
  LONG rc = RegQueryValueExW(hKey, pszName, nullptr, nullptr, work, &cb);
  RegCloseKey(hKey);
  if (rc != ERROR_SUCCESS || cb != sizeof(DWORD)) return FALSE;
  if (pdwValue) std::memcpy(pdwValue, work, sizeof(DWORD));
  return TRUE;
}

BOOL WriteMiddleServerDword(HANDLE hPrinter, LPCWSTR pszVendor, LPCWSTR pszName, DWORD dwType,
                            DWORD dwValue) {
  HKEY hKey = nullptr;
  if (!OpenMiddleServerKey(hPrinter, pszVendor, &hKey)) return FALSE;
  LONG rc = RegSetValueExW(hKey, pszName, 0, dwType, reinterpret_cast<const BYTE*>(&dwValue), sizeof dwValue);
  RegCloseKey(hKey);
  return rc == ERROR_SUCCESS;
}

void DeleteMiddleServerItem(HANDLE hPrinter, LPCWSTR pszVendor, LPCWSTR pszName) {
  HKEY hKey = nullptr;
  if (!OpenMiddleServerKey(hPrinter, pszVendor, &hKey)) return;
  RegDeleteValueW(hKey, pszName);
  RegCloseKey(hKey);
}

}  // namespace

void DeleteInterimUI(HANDLE hPrinter, LPCWSTR pszVendor) {
  DeleteMiddleServerItem(hPrinter, pszVendor, u"InterimUI");
}
void DeleteInterimUITmp(HANDLE hPrinter, LPCWSTR pszVendor) {
  DeleteMiddleServerItem(hPrinter, pszVendor, u"InterimUITmp");
}
void DeleteRenewalFlag(HANDLE hPrinter, LPCWSTR pszVendor) {
  DeleteMiddleServerItem(hPrinter, pszVendor, u"RenewalFlag");
}

BOOL ReadUpdateFlag(HANDLE hPrinter, LPCWSTR pszVendor, DWORD* pdwValue) {
  return ReadMiddleServerDword(hPrinter, pszVendor, u"UpdateFlag", pdwValue);
}
BOOL ReadUpdateCount(HANDLE hPrinter, LPCWSTR pszVendor, DWORD* pdwValue) {
  return ReadMiddleServerDword(hPrinter, pszVendor, u"UpdateCount", pdwValue);
}
BOOL ReadLastUpdateCount(HANDLE hPrinter, LPCWSTR pszVendor, DWORD* pdwValue) {
  return ReadMiddleServerDword(hPrinter, pszVendor, u"LastUpdateCount", pdwValue);
}
BOOL ReadResetFlag(HANDLE hPrinter, LPCWSTR pszVendor, DWORD* pdwValue) {
  return ReadMiddleServerDword(hPrinter, pszVendor, u"ResetFlag", pdwValue);
}
BOOL ReadRenewalFlag(HANDLE hPrinter, LPCWSTR pszVendor, DWORD* pdwValue) {
  return ReadMiddleServerDword(hPrinter, pszVendor, u"RenewalFlag", pdwValue);
}

BOOL WriteUpdateFlag(HANDLE hPrinter, LPCWSTR pszVendor, DWORD dwValue) {
  return WriteMiddleServerDword(hPrinter, pszVendor, u"UpdateFlag", REG_DWORD, dwValue);
}
BOOL WriteUpdateCount(HANDLE hPrinter, LPCWSTR pszVendor, DWORD dwValue) {
  return WriteMiddleServerDword(hPrinter, pszVendor, u"UpdateCount", REG_DWORD, dwValue);
}
BOOL WriteLastUpdateCount(HANDLE hPrinter, LPCWSTR pszVendor, DWORD dwValue) {
  return WriteMiddleServerDword(hPrinter, pszVendor, u"LastUpdateCount", REG_DWORD, dwValue);
}
BOOL WriteResetFlag(HANDLE hPrinter, LPCWSTR pszVendor, DWORD dwValue) {
  return WriteMiddleServerDword(hPrinter, pszVendor, u"ResetFlag", REG_DWORD, dwValue);
}
BOOL WriteRenewalFlag(HANDLE hPrinter, LPCWSTR pszVendor, DWORD dwValue) {
  return WriteMiddleServerDword(hPrinter, pszVendor, u"RenewalFlag", REG_BINARY, dwValue);
}
