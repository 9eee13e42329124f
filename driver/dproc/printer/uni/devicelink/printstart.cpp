// The print-start device talks.
#include "devicelink/printstart.h"

#include <cstring>

#include "devicelink/cipher/credentialcipher.h"
#include "devicelink/controlinfo.h"
#include "devicelink/devlinkversion.h"
#include "devicelink/userauthstore.h"
#include "settings/userkey.h"
#include "settings/userstore.h"

namespace {

void Wipe(void* p, size_t n) {
  volatile BYTE* b = static_cast<volatile BYTE*>(p);
  while (n--) *b++ = 0;
}

}  // namespace

void ReadDriverUserPassword(HANDLE hPrinter, const CMNDCDATA* pCmn,
                            CHAR szOut[PASSWORD_FIELD_SIZE]) {
  std::memset(szOut, 0, PASSWORD_FIELD_SIZE);
  if (!pCmn || !pCmn->DLNKDriverUserPassword) return;
  BYTE stored[DEVLINK_DRV_USER_PASS_SIZE];
  if (!ReadDevLinkDrvUserPass(hPrinter, stored)) return;
  SHORT nLength;
  std::memcpy(&nLength, stored + DEVLINK_DRV_USER_PASS_LENGTH_OFFSET, sizeof nLength);
  CHAR work[PASSWORD_FIELD_SIZE + 1] = {};
  std::memcpy(work, stored, PASSWORD_FIELD_SIZE);
  if (nLength > 0) {
    INT n = DecryptDriverText(hPrinter, work, nLength < PASSWORD_FIELD_SIZE ? nLength : 73,
                              PASSWORD_FIELD_SIZE);
    if (n > 0) std::memcpy(szOut, work, strnlen(work, PASSWORD_FIELD_SIZE - 1));
  }
  Wipe(work, sizeof work);
  Wipe(stored, sizeof stored);
}

BOOL IsDevLinkDriverPath(const CMNDCDATA* pCmn, const DevLinkSession* pSession) {
  return pCmn && pCmn->DLNKDriverUserPassword && GetDriverPasswordFlag(pSession) != 0;
}

BOOL IsPrinterKeyNeeded(const DevLinkEnv* pEnv, const OEMDEV* pOemDev, const DEVOPTION* pDevOption) {
  if (!pEnv || !pEnv->pCmn || !pDevOption) return FALSE;
  if (!pEnv->pCmn->EncryptionKey || !pDevOption->nAutoAcquisition) return FALSE;
  if (pOemDev && pOemDev->nOutputMethod == 3) return TRUE;
  if (IsUserAuthOn(pEnv->pCmn, pDevOption, pEnv->pTable) ||
      IsAccountTrackOn(pEnv->pCmn, pDevOption, pEnv->pTable))
    return TRUE;
  return pOemDev && pEnv->pCmn->CopyProtect == 2 && pOemDev->bCopyProtect == 1 &&
         pOemDev->nCSE_CopyProtectOp == 2;
}

BOOL FetchAndStorePrinterKey(DevLinkSession* pSession, const DevLinkEnv* pEnv, BOOL bDriverPath,
                             LPCSTR pszDriverPassword, DEVOPTION* pDevOption) {
  if (!pSession || !pEnv || !pDevOption) return FALSE;
  auto* pBlock = static_cast<BYTE*>(LocalAlloc(LPTR, PRINTER_ENCRYPTION_BLOCK_SIZE));
  if (!pBlock) return FALSE;
  BOOL bFetched = bDriverPath ? FetchPrinterEncryptionForDriver(pSession, pszDriverPassword, pBlock)
                              : GetDevicePrinterEncryption(pSession, pBlock);
  if (bFetched) {
    WORD wOn = 0, wLength = static_cast<WORD>(pDevOption->nEncryptionPassLen);
    BYTE abKey[PRINTER_ENCRYPTION_KEY_FIELD_SIZE];
    std::memcpy(abKey, pDevOption->abyEncryptionPass, sizeof abKey);
    StorePrinterEncryptionKey(pEnv->hPrinter, pBlock + PRINTER_ENCRYPTION_PASSPHRASE,
                              GetEncryptionPassphraseLength(pBlock), GetKeyTypeCode(pBlock), &wOn, abKey,
                              &wLength);
    std::memcpy(pDevOption->abyEncryptionPass, abKey, sizeof abKey);
    pDevOption->nEncryptionPassLen = static_cast<SHORT>(wLength);
    pDevOption->nEncryptionKey = static_cast<SHORT>(wOn);
    Wipe(abKey, sizeof abKey);
  }
  Wipe(pBlock, PRINTER_ENCRYPTION_BLOCK_SIZE);
  LocalFree(pBlock);
  return bFetched;
}

BOOL PrintStartIsCommunicate(const DevLinkEnv* pEnv, double dVersion, DEVOPTION* pDevOption, DLNKCom* pCom,
                             LPCSTR pszHost, DWORD* pdwAuthType) {
  if (!pEnv || dVersion == 0.0) return FALSE;
  DevLinkSession* pSession = OpenDevLinkSession(dVersion, pCom, pszHost);
  if (!pSession) return FALSE;
  WriteMiddleServerValue(pEnv->hPrinter, pEnv->pszVendor, u"UpdateFlag", UPDATE_FLAG_PRINT_START);
  BOOL bOk = SyncControlInfo(pSession, pCom, pEnv);
  WriteMiddleServerValue(pEnv->hPrinter, pEnv->pszVendor, u"UpdateFlag", UPDATE_FLAG_NORMAL);
  if (bOk && pdwAuthType) *pdwAuthType = DLNK_GetAuthType(pSession);
  DLNK_Cleanup(pSession);
  return bOk;
}

DWORD PrintStartVerifyAndEncryptKey(const DevLinkEnv* pEnv, double dVersion, LPCSTR pszHost, DLNKCom* pCom,
                                    const OEMDEV* pOemDev, DEVOPTION* pDevOption, LPSTR pszError,
                                    DWORD cbError, BOOL bUseInterim) {
  if (!pEnv || dVersion == 0.0) return 1;
  CHAR szPassword[PASSWORD_FIELD_SIZE];
  ReadDriverUserPassword(pEnv->hPrinter, pEnv->pCmn, szPassword);
  DevLinkSession* pSession = OpenDevLinkSession(dVersion, pCom, pszHost);
  if (!pSession) {
    Wipe(szPassword, sizeof szPassword);
    return 1;
  }
  DWORD dwResult;
  if (!SyncControlInfo(pSession, pCom, pEnv)) {
    dwResult = static_cast<DWORD>(pSession->nLastResult);
  } else {
    LoginDevLinkUser(DEVLINK_LOGIN_JOB, pSession, pEnv, pOemDev, pDevOption, bUseInterim);
    CopyDevLinkError(pSession, pszError, cbError);
    dwResult = static_cast<DWORD>(pSession->nLastResult);
    const BOOL bDriverPath = IsDevLinkDriverPath(pEnv->pCmn, pSession);
    if (bDriverPath) DevLinkLogout(pSession);
    if (IsPrinterKeyNeeded(pEnv, pOemDev, pDevOption) && (dwResult == 0 || bDriverPath))
      FetchAndStorePrinterKey(pSession, pEnv, bDriverPath, szPassword, pDevOption);
  }
  DLNK_Cleanup(pSession);
  Wipe(szPassword, sizeof szPassword);
  return dwResult;
}

BOOL PrintStartGetEncryptionKey(const DevLinkEnv* pEnv, double dVersion, LPCSTR pszHost, DLNKCom* pCom,
                                const OEMDEV* pOemDev, DEVOPTION* pDevOption) {
  if (!pEnv || dVersion == 0.0 || !IsPrinterKeyNeeded(pEnv, pOemDev, pDevOption)) return FALSE;
  CHAR szPassword[PASSWORD_FIELD_SIZE];
  ReadDriverUserPassword(pEnv->hPrinter, pEnv->pCmn, szPassword);
  BOOL bStored = FALSE;
  DevLinkSession* pSession = OpenDevLinkSession(dVersion, pCom, pszHost);
  if (pSession && SyncControlInfo(pSession, pCom, pEnv)) {
    if (IsDevLinkDriverPath(pEnv->pCmn, pSession)) {
      bStored = FetchAndStorePrinterKey(pSession, pEnv, TRUE, szPassword, pDevOption);
    } else {
      const BOOL bInterim = IsMiddleServerAuth(pEnv->pCmn, pDevOption, pEnv->pTable);
      if (LoginDevLinkUser(DEVLINK_LOGIN_DRIVER, pSession, pEnv, pOemDev, pDevOption, bInterim))
        bStored = FetchAndStorePrinterKey(pSession, pEnv, FALSE, nullptr, pDevOption);
    }
  }
  DLNK_Cleanup(pSession);
  Wipe(szPassword, sizeof szPassword);
  return bStored;
}

namespace {

BOOL VerificationWanted(const DevLinkEnv* pEnv, const DEVOPTION* pDevOption) {
  return pDevOption->nVerifyAuthentic && (IsUserAuthOn(pEnv->pCmn, pDevOption, pEnv->pTable) ||
                                          IsAccountTrackOn(pEnv->pCmn, pDevOption, pEnv->pTable));
}

LONG RefreshOptions(const DevLinkEnv* pEnv, const DeviceQueryEnv* pQuery, DWORD dwKind, DWORD dwFlag,
                    LPCSTR pszAddress, DEVOPTION* pDevOption) {
  return AcquireDeviceOptions(dwKind, dwFlag, FALSE, pszAddress, pQuery->hDevLib, pQuery->pszPrinterName,
                              TRUE, TRUE, pEnv->pCmn, pEnv->pTable, pQuery->pMedia, pDevOption, nullptr,
                              nullptr);
}

// The calling user's per-printer key gets the DEVOPTION as "QA521149_HKCU". The key's printer name
// is the caller's, resolved as the rendering core resolves it when it reads the value for the job
// header: a client-side rendering connection ("CSR|server\queue") keeps it under the server and
// the printer the connection names.
BOOL WriteUserDevOption(const DevLinkEnv* pEnv, LPCWSTR pszPrinterName, const DEVOPTION* pDevOption) {
  WCHAR szDriver[MAX_PATH] = {}, szKeyName[MAX_PATH * 2] = {}, szPath[520] = {};
  if (!pEnv->pszVendor || !pszPrinterName || !GetDriverNameOf(pEnv->hPrinter, szDriver, MAX_PATH)) return FALSE;
  while (*pszPrinterName == u'\\') ++pszPrinterName;
  if (GetPrinterKeyName(pszPrinterName, nullptr, szKeyName, MAX_PATH * 2) != ERROR_SUCCESS ||
      !BuildPrinterUserKeyPath(pEnv->pszVendor, szKeyName, szDriver, szPath, 520))
    return FALSE;
  HKEY hUser = nullptr, hKey = nullptr;
  if (RegOpenCurrentUser(KEY_WRITE, &hUser) != ERROR_SUCCESS) return FALSE;
  LONG rc = RegCreateKeyExW(hUser, szPath, 0, nullptr, 0, KEY_WRITE, nullptr, &hKey, nullptr);
  RegCloseKey(hUser);
  if (rc != ERROR_SUCCESS) return FALSE;
  rc = RegSetValueExW(hKey, u"QA521149_HKCU", 0, REG_BINARY, reinterpret_cast<const BYTE*>(pDevOption),
                      sizeof(DEVOPTION));
  RegCloseKey(hKey);
  return rc == ERROR_SUCCESS;
}

}  // namespace

DWORD PrinterEventInitialize(const DevLinkEnv* pEnv, const DeviceQueryEnv* pQuery, DLNKCom* pCom,
                             OEMDEV* pOemDev, DEVOPTION* pDevOption) {
  if (!pEnv || !pQuery || !pDevOption || !pDevOption->nAutoAcquisition) return 0;
  CHAR szAddress[DEVICE_ADDRESS_SIZE];
  LONG nCode = QueryDeviceAddress(FALSE, pQuery->hDevLib, pQuery->pszPrinterName, pDevOption, nullptr,
                                  szAddress, sizeof szAddress);
  if (nCode != ADDRESS_OK) return static_cast<DWORD>(nCode);
  DLNKWrap_AccessWarmUp();
  RefreshOptions(pEnv, pQuery, 887, 0, szAddress, pDevOption);
  const double dVersion = GetDeviceDLNKVersion(pEnv->pCmn, pDevOption, pEnv->pTable);
  if (dVersion == 0.0) return 0;
  DevLinkSession* pSession = OpenDevLinkSession(dVersion, pCom, szAddress);
  if (!pSession || !EnsureDevLinkAccess(pSession) || !SyncControlInfo(pSession, pCom, pEnv)) {
    DLNK_Cleanup(pSession);
    return 15;
  }
  ApplyDeviceAuthItems(pSession, pEnv, pDevOption, nullptr);
  if (pEnv->pCmn && pEnv->pCmn->EncryptionKey) {
    if (IsDevLinkDriverPath(pEnv->pCmn, pSession)) {
      FetchAndStorePrinterKey(pSession, pEnv, TRUE, "", pDevOption);
    } else if (LoginDevLinkUser(DEVLINK_LOGIN_DRIVER, pSession, pEnv, pOemDev, pDevOption,
                                IsMiddleServerAuth(pEnv->pCmn, pDevOption, pEnv->pTable))) {
      FetchAndStorePrinterKey(pSession, pEnv, FALSE, nullptr, pDevOption);
    }
  }
  DLNK_Cleanup(pSession);
  return 0;
}

INT DocumentEventCreateDC(const DevLinkEnv* pEnv, const DeviceQueryEnv* pQuery, DEVOPTION* pDevOption) {
  if (!pEnv || !pQuery || !pDevOption) return 1;
  if (!pDevOption->nAutoAcquisition && !VerificationWanted(pEnv, pDevOption)) return 1;
  CHAR szAddress[DEVICE_ADDRESS_SIZE];
  if (QueryDeviceAddress(FALSE, pQuery->hDevLib, pQuery->pszPrinterName, pDevOption, nullptr, szAddress,
                         sizeof szAddress) != ADDRESS_OK)
    return 0;
  DLNKWrap_AccessWarmUp();
  RefreshOptions(pEnv, pQuery, 39, 1, szAddress, pDevOption);
  // A machine that does not speak DevLink: nothing more to ask, and nothing failed.
  const double dVersion = GetDeviceDLNKVersion(pEnv->pCmn, pDevOption, pEnv->pTable);
  if (dVersion == 0.0) return 1;
  DLNKCom* pCom = DLNKCom_Create();
  if (!pCom) return 1;
  INT nResult = 0;
  DevLinkSession* pSession = OpenDevLinkSession(dVersion, pCom, szAddress);
  if (pSession) {
    WriteMiddleServerValue(pEnv->hPrinter, pEnv->pszVendor, u"UpdateFlag", UPDATE_FLAG_NO_CONTROL_INFO);
    BOOL bOk = SyncControlInfo(pSession, pCom, pEnv);
    WriteMiddleServerValue(pEnv->hPrinter, pEnv->pszVendor, u"UpdateFlag", UPDATE_FLAG_NORMAL);
    if (bOk) {
      ApplyDeviceAuthItems(pSession, pEnv, pDevOption, nullptr);
      nResult = 1;
    }
  }
  DLNK_Cleanup(pSession);
  DLNKCom_Delete(pCom);
  return nResult;
}

BOOL PrintStartGetAuthCapability(const DevLinkEnv* pEnv, const DeviceQueryEnv* pQuery, DLNKCom* pCom,
                                 DEVOPTION* pDevOption, LPSTR pszHost, DWORD cbHost) {
  if (pszHost && cbHost) std::memset(pszHost, 0, cbHost);
  if (!pEnv || !pQuery || !pDevOption) return TRUE;
  const BOOL bAuto = pDevOption->nAutoAcquisition != 0;
  DEVOPTION* pWork = pDevOption;
  if (!bAuto) {
    pWork = static_cast<DEVOPTION*>(LocalAlloc(LPTR, sizeof(DEVOPTION)));
    if (!pWork) return TRUE;
    std::memcpy(pWork, pDevOption, sizeof(DEVOPTION));
  }
  const BOOL bAsk = VerificationWanted(pEnv, pWork);
  BOOL bResult = TRUE;
  if (bAuto || bAsk) {
    CHAR szAddress[DEVICE_ADDRESS_SIZE];
    if (QueryDeviceAddress(FALSE, pQuery->hDevLib, pQuery->pszPrinterName, pWork, nullptr, szAddress,
                           sizeof szAddress) != ADDRESS_OK) {
      bResult = FALSE;
    } else {
      if (pszHost && cbHost > 1) lstrcpynA(pszHost, szAddress, static_cast<int>(cbHost));
      DLNKWrap_AccessWarmUp();
      if (bAuto) RefreshOptions(pEnv, pQuery, 39, 1, szAddress, pWork);
      // A machine that does not speak DevLink is not asked; that is no failure.
      const double dVersion = bAsk ? GetDeviceDLNKVersion(pEnv->pCmn, pWork, pEnv->pTable) : 0.0;
      if (bAsk && dVersion != 0.0) {
        DevLinkSession* pSession = OpenDevLinkSession(dVersion, pCom, szAddress);
        bResult = FALSE;
        if (pSession) {
          WriteMiddleServerValue(pEnv->hPrinter, pEnv->pszVendor, u"UpdateFlag", UPDATE_FLAG_PRINT_START);
          BOOL bOk = SyncControlInfo(pSession, pCom, pEnv);
          WriteMiddleServerValue(pEnv->hPrinter, pEnv->pszVendor, u"UpdateFlag", UPDATE_FLAG_NORMAL);
          if (bOk) {
            ApplyDeviceAuthItems(pSession, pEnv, pWork, nullptr);
            bResult = TRUE;
          }
        }
        DLNK_Cleanup(pSession);
      }
    }
    if (bAuto) WriteUserDevOption(pEnv, pQuery->pszPrinterName, pWork);
  }
  if (!bAuto) LocalFree(pWork);
  return bResult;
}
