// The binding of the device web-service client ZEDQ_OAP: the library lies in the driver folder
// beside ZEDQ_PRC, is loaded at process attach with all of its 19 entry points or not at all, and
// is freed at detach. Every single call into the library runs under one process-wide lock, which
// also serialises loading, binding and unloading; the lock is never held across two calls.
#pragma once

#include <windows.h>

#include <cstddef>

// --- Records that cross the library boundary (little-endian, filled or read by the library) ----

#define DLNK_CONFIG_ANSWER_SIZE 344
#define DLNK_CONFIG_PORT 0              // unsigned 16-bit port number to use
#define DLNK_CONFIG_SSL 2               // 8-bit, non-zero: use SSL
#define DLNK_CONFIG_REFUSED 3           // 8-bit, non-zero: the device may not be used by the driver
#define DLNK_CONFIG_DRIVER_PASSWORD 16  // unsigned 32-bit, non-zero: accepts the driver user password

#define DLNK_AUTH_ANSWER_SIZE 808
#define DLNK_AUTH_TYPE 16              // ASCII: "None", "Server", "Device", "MiddleServer"
#define DLNK_AUTH_ACCOUNT_TRACK 770    // ASCII: "None", "AccountPassword", "Password", ...
#define DLNK_AUTH_CREDENTIAL_FREE 802  // 8-bit
#define DLNK_AUTH_REVISION 804         // unsigned 32-bit ControlInfo revision

#pragma pack(push, 1)
struct DLNKLoginRequest {
  DWORD dwUserKind;  // 0 registered user, 2 otherwise
  DWORD dwPad4;
  const CHAR* pszUserName;  // zero-terminated UTF-8
  const CHAR* pszUserPassword;
  const CHAR* pszAccountName;
  const CHAR* pszAccountPassword;
  WORD wServerNumber;
  BYTE abPad42[6];
  const CHAR* pszEmpty;
};
struct DLNKFileInfoRequest {
  DWORD adwWords[6];  // 0, 1, maximum entries, two words the caller leaves, 0
};
#pragma pack(pop)
static_assert(sizeof(DLNKLoginRequest) == 56);
static_assert(offsetof(DLNKLoginRequest, pszUserName) == 8);
static_assert(offsetof(DLNKLoginRequest, pszUserPassword) == 16);
static_assert(offsetof(DLNKLoginRequest, pszAccountName) == 24);
static_assert(offsetof(DLNKLoginRequest, pszAccountPassword) == 32);
static_assert(offsetof(DLNKLoginRequest, wServerNumber) == 40);
static_assert(offsetof(DLNKLoginRequest, pszEmpty) == 48);
static_assert(sizeof(DLNKFileInfoRequest) == 24);

// --- Entry points, in binding order -----------------------------------------------------------

typedef INT(WINAPI* PFN_DLNKConfigurationCheck)(double dDeviceVersion, double dClientVersion, LPCSTR pszHost,
                                                void* pAnswer);
typedef void(WINAPI* PFN_DLNKAccessWarmUp)(void);
typedef void*(WINAPI* PFN_DLNKAccessInit)(double dDeviceVersion, void* pReserved1, void* pReserved2,
                                          LPCSTR pszHost, WORD wPort, BYTE bySsl);
typedef void(WINAPI* PFN_DLNKAccessEnd)(void* hSession);
typedef LPCSTR(WINAPI* PFN_DLNKGetErrorDetail)(void* hSession);
typedef INT(WINAPI* PFN_DLNKGetAuthCapability)(void* hSession, void* pAnswer);
// The records are passed by their layout (a DLNKLoginRequest, a DLNKFileInfoRequest): the library
// defines its entry points with untyped record pointers, and an entry point is called through the
// type it is defined with.
typedef INT(WINAPI* PFN_DLNKLogin)(void* hSession, const void* pRequest, const void* pInterimEntries,
                                   const void* pLoginItems);
typedef void(WINAPI* PFN_DLNKLogout)(void* hSession);
typedef INT(WINAPI* PFN_DLNKGetPrinterEncryptionSetting)(void* hSession, void* pBlock);
typedef INT(WINAPI* PFN_DLNKGetDevicePermanentSetting)(void* hSession, DWORD dwKind, void* pBlock);
typedef INT(WINAPI* PFN_DLNKGetFileInfo)(void* hSession, DWORD dwKind, const void* pRequest,
                                         void* pList);
typedef INT(WINAPI* PFN_DLNKGetMiddleServerSetting)(void* hSession, LPCSTR pszLanguage, void* pControlInfo);
typedef INT(WINAPI* PFN_DLNKGetPrinterEncryptionSettingForDriver)(void* hSession, LPCSTR pszDriverPassword,
                                                                  void* pBlock);
typedef INT(WINAPI* PFN_DLNKGetDevicePermanentSettingForDriver)(void* hSession, LPCSTR pszDriverPassword,
                                                                DWORD dwKind, void* pBlock);
typedef INT(WINAPI* PFN_DLNKGetFileInfoForDriver)(void* hSession, LPCSTR pszDriverPassword, DWORD dwKind,
                                                  const void* pRequest, void* pList);

#define DLNK_ENTRY_COUNT 19

// The process-wide binding. hModule is non-null only while all 19 entry points are set; it is the
// one test of "bound". The four entry points the driver never calls are still required.
struct DLNKEntryTable {
  HMODULE hModule;
  PFN_DLNKConfigurationCheck pfnConfigurationCheck;
  PFN_DLNKAccessWarmUp pfnAccessWarmUp;
  PFN_DLNKAccessInit pfnAccessInit;
  PFN_DLNKAccessEnd pfnAccessEnd;
  PFN_DLNKGetErrorDetail pfnGetErrorDetail;
  PFN_DLNKGetAuthCapability pfnGetAuthCapability;
  PFN_DLNKLogin pfnLogin;
  PFN_DLNKLogout pfnLogout;
  FARPROC pfnGetDeviceInfo;
  FARPROC pfnGetDeviceInfoDetail;
  PFN_DLNKGetPrinterEncryptionSetting pfnGetPrinterEncryptionSetting;
  PFN_DLNKGetDevicePermanentSetting pfnGetDevicePermanentSetting;
  PFN_DLNKGetFileInfo pfnGetFileInfo;
  PFN_DLNKGetMiddleServerSetting pfnGetMiddleServerSetting;
  FARPROC pfnGetAbbrConfiguration;
  FARPROC pfnGetAbbr;
  PFN_DLNKGetPrinterEncryptionSettingForDriver pfnGetPrinterEncryptionSettingForDriver;
  PFN_DLNKGetDevicePermanentSettingForDriver pfnGetDevicePermanentSettingForDriver;
  PFN_DLNKGetFileInfoForDriver pfnGetFileInfoForDriver;
};

// The names looked up, in binding order (DLNK_ENTRY_COUNT of them).
extern const CHAR* const g_apszDLNKEntryNames[DLNK_ENTRY_COUNT];

// The lock: created at attach before the library is loaded, deleted at detach after it is freed.
// Creating an existing lock or deleting a missing one does nothing.
void InitDLNKLock();
void DeleteDevLinkLock();
void EnterDLNKLock();
void LeaveDLNKLock();

// Loads ZEDQ_OAP.DLL from the folder of the module hInstance (its own path with the last 12
// characters, the length of "ZEDQ_PRC.DLL", replaced) and binds the 19 entry points; keeps the
// library only when all of them resolve. The module handle, or null when unbound. An already
// bound library is kept as it is.
HMODULE LoadDevLinkLibrary(HINSTANCE hInstance);
// Frees the library when it is bound and clears the handle and every entry point.
void UnloadDevLinkLibrary();
// The binding (read-only for callers); hModule null while unbound.
const DLNKEntryTable* GetDevLinkEntries();

// --- One wrapper per called entry point: lock, call, unlock, the result unchanged. Only a session
// calls them, and a session exists only while the library is bound, so they do not test the
// pointer. The warm-up wrapper is the exception: it does nothing while the library is unbound.

INT DLNKWrap_ConfigurationCheck(double dDeviceVersion, double dClientVersion, LPCSTR pszHost, void* pAnswer);
void DLNKWrap_AccessWarmUp();
void* DLNKWrap_AccessInit(double dDeviceVersion, LPCSTR pszHost, WORD wPort, BYTE bySsl);
void DLNKWrap_AccessEnd(void* hSession);
LPCSTR DLNKWrap_GetErrorDetail(void* hSession);
INT DLNKWrap_GetAuthCapability(void* hSession, void* pAnswer);
INT DLNKWrap_Login(void* hSession, const DLNKLoginRequest* pRequest, const void* pInterimEntries,
                   const void* pLoginItems);
void DLNKWrap_Logout(void* hSession);
INT DLNKWrap_GetPrinterEncryptionSetting(void* hSession, void* pBlock);
INT DLNKWrap_GetDevicePermanentSetting(void* hSession, DWORD dwKind, void* pBlock);
INT DLNKWrap_GetFileInfo(void* hSession, DWORD dwKind, const DLNKFileInfoRequest* pRequest, void* pList);
INT DLNKWrap_GetMiddleServerSetting(void* hSession, LPCSTR pszLanguage, void* pControlInfo);
INT DLNKWrap_GetPrinterEncryptionSettingForDriver(void* hSession, LPCSTR pszDriverPassword, void* pBlock);
INT DLNKWrap_GetDevicePermanentSettingForDriver(void* hSession, LPCSTR pszDriverPassword, DWORD dwKind,
                                                void* pBlock);
INT DLNKWrap_GetFileInfoForDriver(void* hSession, LPCSTR pszDriverPassword, DWORD dwKind,
                                  const DLNKFileInfoRequest* pRequest, void* pList);

// The module's own path (GetModuleFileNameW of hInstance) with its last 12 characters replaced by
// pszFileName12 (a file name of the same length, "ZEDQ_OAP.DLL"). FALSE when the path cannot be
// taken, was cut by the MAX_PATH buffer, or is shorter than 12 characters.
BOOL BuildPartnerModulePath(HINSTANCE hInstance, LPCWSTR pszFileName12, WCHAR (&szOut)[MAX_PATH]);
