// The print-start device talks.
#include "devicelink/printstart.h"

#include <cstring>

#include "devicelink/cipher/credentialcipher.h"
#include "devicelink/controlinfo.h"
#include "devicelink/devlinkversion.h"
#include "devicelink/userauthstore.h"

namespace {

void Wipe(void* p, size_t n) {
  volatile BYTE* b = static_cast<volatile BYTE*>(p);
  while (n--) *b++ = 0;
}

}  // namespace

void ReadDriverUserPassword(HANDLE hPrinter, const CMNDCDATA* pCmn,
                            CHAR szOut[DEVLINK_DRIVER_PASSWORD_SIZE]) {
  std::memset(szOut, 0, DEVLINK_DRIVER_PASSWORD_SIZE);
  if (!pCmn || !pCmn->DLNKDriverUserPassword) return;
  BYTE stored[DEVLINK_DRV_USER_PASS_SIZE];
  if (!ReadDevLinkDrvUserPass(hPrinter, stored)) return;
  SHORT nLength;
  std::memcpy(&nLength, stored + DEVLINK_DRV_USER_PASS_LENGTH_OFFSET, sizeof nLength);
  CHAR work[DEVLINK_DRIVER_PASSWORD_SIZE + 1] = {};
  std::memcpy(work, stored, DEVLINK_DRIVER_PASSWORD_SIZE);
  if (nLength > 0) {
    INT n = DecryptDriverText(hPrinter, work, nLength < DEVLINK_DRIVER_PASSWORD_SIZE ? nLength : 73,
                              DEVLINK_DRIVER_PASSWORD_SIZE);
    if (n > 0) std::memcpy(szOut, work, strnlen(work, DEVLINK_DRIVER_PASSWORD_SIZE - 1));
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
  CHAR szPassword[DEVLINK_DRIVER_PASSWORD_SIZE];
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
  CHAR szPassword[DEVLINK_DRIVER_PASSWORD_SIZE];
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
