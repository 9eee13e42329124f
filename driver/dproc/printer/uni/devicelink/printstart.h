// The device talks of a job's start: whether the device's web service answers and how it
// authenticates, the job's login (the user verification), and the printer-encryption key fetched
// from the device and stored enciphered into the DEVOPTION. ZEDQ_PRC exports them as the Bidi_
// print-start entry points with the process's model data; the version of the configured machine
// is given by the caller (0: the machine has no web service and nothing is asked).
#pragma once

#include <windows.h>

#include "devicelink/devlinksync.h"

// The stored driver user password ("DevLinkDrvUserPass") deciphered into szOut (at most 72
// characters, zero-filled); empty when the model does not use one or nothing is stored.
#define DEVLINK_DRIVER_PASSWORD_SIZE 73
void ReadDriverUserPassword(HANDLE hPrinter, const CMNDCDATA* pCmn, CHAR szOut[DEVLINK_DRIVER_PASSWORD_SIZE]);

// The driver user password replaces the login: the model allows it and the device accepts it.
BOOL IsDevLinkDriverPath(const CMNDCDATA* pCmn, const DevLinkSession* pSession);

// The printer-encryption key is wanted at print start: secure print, user authentication or
// account track, or the device copy-protect with a password, on a model that takes the key from
// the device and a printer that acquires automatically.
BOOL IsPrinterKeyNeeded(const DevLinkEnv* pEnv, const OEMDEV* pOemDev, const DEVOPTION* pDevOption);

// Fetches the printer-encryption block (with the driver user password on the driver path, else in
// the session's own login) and stores its passphrase (at most 20 characters) enciphered into the
// DEVOPTION. TRUE when stored.
BOOL FetchAndStorePrinterKey(DevLinkSession* pSession, const DevLinkEnv* pEnv, BOOL bDriverPath,
                             LPCSTR pszDriverPassword, DEVOPTION* pDevOption);

// TRUE when a session opened and the ControlInfo synchronisation succeeded; *pdwAuthType (may be
// null) receives the device's authentication type (1 to 4, 0 unknown).
BOOL PrintStartIsCommunicate(const DevLinkEnv* pEnv, double dVersion, DEVOPTION* pDevOption, DLNKCom* pCom,
                             LPCSTR pszHost, DWORD* pdwAuthType);
// The job's login: 0 verified, 1 when no session could be opened, else the client's result code.
// The session's error text goes into pszError (zeroed first, at most cbError - 1 bytes) whenever
// the login ran. The key is fetched and stored when needed and the login did not fail.
DWORD PrintStartVerifyAndEncryptKey(const DevLinkEnv* pEnv, double dVersion, LPCSTR pszHost, DLNKCom* pCom,
                                    const OEMDEV* pOemDev, DEVOPTION* pDevOption, LPSTR pszError,
                                    DWORD cbError, BOOL bUseInterim);
// The key fetched and stored without a verification; TRUE when stored.
BOOL PrintStartGetEncryptionKey(const DevLinkEnv* pEnv, double dVersion, LPCSTR pszHost, DLNKCom* pCom,
                                const OEMDEV* pOemDev, DEVOPTION* pDevOption);
