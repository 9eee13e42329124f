// A DevLink session: the driver's side of one short conversation with the printer's web service.
// It is opened for one device address, checks the device's configuration, opens a library
// session, learns the device's authentication capability, optionally logs in, calls getters and is
// closed again with DLNK_Cleanup before the call that opened it returns. The configuration and
// authentication answers are cached in the caller's DLNKCom.
//
// Every text the device hands back is read only within its field; the library's error detail is
// copied, cut, into the session.
#pragma once

#include <windows.h>

#include "devicelink/devlinkbind.h"
#include "devicelink/dlnkcom.h"
#include "modeldata/cmndcdata.h"

// The client interface version the driver speaks.
#define DLNK_CLIENT_VERSION 50.11
#define DEVLINK_HOST_SIZE 260
#define DEVLINK_ERROR_TEXT_SIZE 256
#define DEVLINK_LANGUAGE_CODE_SIZE 32

// Sizes of the getters' output blocks.
#define DLNK_SIZEOF_HEADERFOOTER 20004
#define DLNK_SIZEOF_OVERLAYLIST 18404
#define DLNK_SIZEOF_COPYPROTECTLIST 388
#define DLNK_SIZEOF_PROFILELIST 5364
#define DLNK_COPYPROTECT_MAX 8

// The file-information kinds and the number of entries asked for.
#define DLNK_FILEINFO_COPYPROTECT 6
#define DLNK_FILEINFO_PROFILES 8
#define DLNK_FILEINFO_OVERLAYS 9

// Authentication types of the capability answer.
#define DLNK_AUTH_UNKNOWN 0
#define DLNK_AUTH_NONE 1
#define DLNK_AUTH_SERVER 2
#define DLNK_AUTH_DEVICE 3
#define DLNK_AUTH_MIDDLE_SERVER 4

struct DevLinkSession {
  HMODULE hModule;  // the bound client at creation
  BOOL bLoggedIn;
  void* hLibrary;  // library session, null until EnsureDevLinkAccess succeeds
  BYTE abConfigAnswer[DLNK_CONFIG_ANSWER_SIZE];
  BYTE abAuthAnswer[DLNK_AUTH_ANSWER_SIZE];
  WORD wPort;
  BYTE bySsl;
  INT nLastResult;
  CHAR szError[DEVLINK_ERROR_TEXT_SIZE];  // empty, or the library's detail of the last failure
  CHAR szHost[DEVLINK_HOST_SIZE];
  double dVersion;
};

// Creates the session (null while the client is not bound or out of memory), checks the device's
// configuration and returns it; a failed or refused check frees it and gives null.
DevLinkSession* OpenDevLinkSession(double dVersion, DLNKCom* pCom, LPCSTR pszHost);
// The configuration answer from the DLNKCom's cache, or asked of the device (and cached when the
// device accepts the driver).
BOOL CheckDeviceConfiguration(DLNKCom* pCom, DevLinkSession* pSession, LPCSTR pszHost);
// Opens the library session once.
BOOL EnsureDevLinkAccess(DevLinkSession* pSession);
// The authentication capability from the cache, or asked of the device (opening the library
// session) and cached.
BOOL FetchAuthCapability(DLNKCom* pCom, DevLinkSession* pSession);

// The answer's authentication type (DLNK_AUTH_*) and account-track type ("None" 1,
// "AccountPassword" 2, "Password" 3, "OnWithUserAuthentication" 4, else 0); exact comparison.
WORD DLNK_GetAuthType(const DevLinkSession* pSession);
WORD GetAccountTrackType(const DevLinkSession* pSession);
// The answer's ControlInfo revision and credential-free login flag.
DWORD GetControlInfoRevision(const DevLinkSession* pSession);
BOOL AllowsCredentialFreeLogin(const DevLinkSession* pSession);
// The configuration answer's driver-password flag.
DWORD GetDriverPasswordFlag(const DevLinkSession* pSession);

// Getters inside an open, logged-in session; TRUE on result 0. The output sizes are the
// DLNK_SIZEOF_* and PRINTER_ENCRYPTION_BLOCK_SIZE of their kind, CONTROL_INFO_SIZE for the
// ControlInfo record.
BOOL GetDevicePrinterEncryption(DevLinkSession* pSession, BYTE* pBlock);
BOOL GetDevicePermanentSettings(DevLinkSession* pSession, BYTE* pBlock);
BOOL GetDeviceCopyProtectList(DevLinkSession* pSession, BYTE* pList);
BOOL GetDeviceProfileList(DevLinkSession* pSession, BYTE* pList);
BOOL GetDeviceOverlayList(DevLinkSession* pSession, BYTE* pList);
BOOL GetDeviceControlInfo(DevLinkSession* pSession, const CMNDCDATA* pCmn, BYTE* pControlInfo);

// The same data with the driver user password instead of a login; each opens the library session
// first and fails when it cannot.
BOOL FetchPrinterEncryptionForDriver(DevLinkSession* pSession, LPCSTR pszPassword, BYTE* pBlock);
BOOL FetchPermanentSettingsForDriver(DevLinkSession* pSession, LPCSTR pszPassword, BYTE* pBlock);
BOOL FetchCopyProtectListForDriver(DevLinkSession* pSession, LPCSTR pszPassword, BYTE* pList);
BOOL FetchProfileListForDriver(DevLinkSession* pSession, LPCSTR pszPassword, BYTE* pList);
BOOL FetchOverlayListForDriver(DevLinkSession* pSession, LPCSTR pszPassword, BYTE* pList);

// The DevLink language token of the model's user-interface language into cbOut bytes (zeroed).
void GetDevLinkLanguageCode(const CMNDCDATA* pCmn, LPSTR pszOut, DWORD cbOut);
// The same for a given upper-case code such as "ZH-TW" or "EN".
void MapDevLinkLanguageCode(LPCSTR pszCode, LPSTR pszOut, DWORD cbOut);

// Stores the result of a library call: 0 succeeds; 4 takes the library's detail text (cut to the
// session's field), any other code empties it.
BOOL NoteDevLinkResult(DevLinkSession* pSession, INT nResult);

// Logs out when logged in; a null session is ignored.
void DevLinkLogout(DevLinkSession* pSession);
// Logs out, ends the library session and frees the record.
void DLNK_Cleanup(DevLinkSession* pSession);

// The session's error text copied into a caller's buffer (zeroed first, at most cbOut - 1 bytes).
void CopyDevLinkError(const DevLinkSession* pSession, LPSTR pszOut, DWORD cbOut);
