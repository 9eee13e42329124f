// The device talks of a job's start: whether the device's web service answers and how it
// authenticates, the job's login (the user verification), and the printer-encryption key fetched
// from the device and stored enciphered into the DEVOPTION. ZEDQ_PRC exports them as the Bidi_
// print-start entry points with the process's model data; the version of the configured machine
// is given by the caller (0: the machine has no web service and nothing is asked).
#pragma once

#include <windows.h>

#include "devicelink/deviceacquire.h"
#include "devicelink/devlinksync.h"
#include "settings/oemdev.h"

// The stored driver user password ("DevLinkDrvUserPass") deciphered into szOut (at most 72
// characters, zero-filled); empty when the model does not use one or nothing is stored.
void ReadDriverUserPassword(HANDLE hPrinter, const CMNDCDATA* pCmn, CHAR szOut[PASSWORD_FIELD_SIZE]);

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

// --- Printer initialisation, the application's device context, and the job's start -----------

// The device-information library and the media index the acquisitions read with.
struct DeviceQueryEnv {
  HMODULE hDevLib;
  const MediaTypeIndex* pMedia;
  LPCWSTR pszPrinterName;
};

// Printer initialisation: 0 success or nothing to do (automatic acquisition off, a machine
// without a web service); the address query's code 1 to 8; 15 when the device talk failed. The
// installed options, tray media, authentication modes and (with the model's switch) the printer
// key are stored in *pDevOption.
DWORD PrinterEventInitialize(const DevLinkEnv* pEnv, const DeviceQueryEnv* pQuery, DLNKCom* pCom,
                             OEMDEV* pOemDev, DEVOPTION* pDevOption);
// An application's device context: 1 success or nothing to do, 0 failure.
INT DocumentEventCreateDC(const DevLinkEnv* pEnv, const DeviceQueryEnv* pQuery, DEVOPTION* pDevOption);
// The job's start: the address into pszHost (zeroed first, at most cbHost - 1 characters), the
// options refreshed with automatic acquisition, the device asked when the job must be verified.
// TRUE success or nothing to do. With automatic acquisition the DEVOPTION is also written as the
// user's "QA521149_HKCU" value.
BOOL PrintStartGetAuthCapability(const DevLinkEnv* pEnv, const DeviceQueryEnv* pQuery, DLNKCom* pCom,
                                 DEVOPTION* pDevOption, LPSTR pszHost, DWORD cbHost);
