// Loading, binding and unloading ZEDQ_OAP, the lock around it, and the call wrappers.
#include "devicelink/devlinkbind.h"

#include <type_traits>

namespace {

CRITICAL_SECTION g_DLNKLock;
bool g_bDLNKLockCreated = false;
DLNKEntryTable g_DLNKEntries = {};

// The length of "ZEDQ_PRC.DLL", the file name the partner's name takes the place of.
constexpr DWORD kModuleNameLength = 12;

}  // namespace

const CHAR* const g_apszDLNKEntryNames[DLNK_ENTRY_COUNT] = {
    "DLNKConfigurationCheck",
    "DLNKAccessWarmUp",
    "DLNKAccessInit",
    "DLNKAccessEnd",
    "DLNKGetErrorDetail",
    "DLNKGetAuthCapability",
    "DLNKLogin",
    "DLNKLogout",
    "DLNKGetDeviceInfo",
    "DLNKGetDeviceInfoDetail",
    "DLNKGetPrinterEncryptionSetting",
    "DLNKGetDevicePermanentSetting",
    "DLNKGetFileInfo",
    "DLNKGetMiddleServerSetting",
    "DLNKGetAbbrConfiguration",
    "DLNKGetAbbr",
    "DLNKGetPrinterEncryptionSettingForDriver",
    "DLNKGetDevicePermanentSettingForDriver",
    "DLNKGetFileInfoForDriver",
};

// The table's entry points are its slots after the module handle, in binding order.
static_assert(sizeof(DLNKEntryTable) == sizeof(HMODULE) + DLNK_ENTRY_COUNT * sizeof(FARPROC));

void InitDLNKLock() {
  if (g_bDLNKLockCreated) return;
  InitializeCriticalSection(&g_DLNKLock);
  g_bDLNKLockCreated = true;
}

void DeleteDevLinkLock() {
  if (!g_bDLNKLockCreated) return;
  DeleteCriticalSection(&g_DLNKLock);
  g_bDLNKLockCreated = false;
}

void EnterDLNKLock() {
  if (g_bDLNKLockCreated) EnterCriticalSection(&g_DLNKLock);
}

void LeaveDLNKLock() {
  if (g_bDLNKLockCreated) LeaveCriticalSection(&g_DLNKLock);
}

BOOL BuildPartnerModulePath(HINSTANCE hInstance, LPCWSTR pszFileName12, WCHAR (&szOut)[MAX_PATH]) {
  szOut[0] = 0;
  if (!pszFileName12 || lstrlenW(pszFileName12) != static_cast<int>(kModuleNameLength)) return FALSE;
  DWORD dwLength = GetModuleFileNameW(hInstance, szOut, MAX_PATH);
  // A path cut by the buffer would name some other file: refuse it, as one that is too short.
  if (dwLength == 0 || dwLength >= MAX_PATH || dwLength < kModuleNameLength) {
    szOut[0] = 0;
    return FALSE;
  }
  lstrcpynW(szOut + dwLength - kModuleNameLength, pszFileName12, kModuleNameLength + 1);
  return TRUE;
}

HMODULE LoadDevLinkLibrary(HINSTANCE hInstance) {
  EnterDLNKLock();
  if (g_DLNKEntries.hModule) {
    LeaveDLNKLock();
    return g_DLNKEntries.hModule;
  }
  WCHAR szPath[MAX_PATH];
  HMODULE hModule = nullptr;
  if (BuildPartnerModulePath(hInstance, u"ZEDQ_OAP.DLL", szPath)) hModule = LoadLibraryW(szPath);
  if (hModule) {
    FARPROC* slots = reinterpret_cast<FARPROC*>(&g_DLNKEntries.pfnConfigurationCheck);
    bool bAll = true;
    for (DWORD i = 0; i < DLNK_ENTRY_COUNT; ++i) {
      slots[i] = GetProcAddress(hModule, g_apszDLNKEntryNames[i]);
      if (!slots[i]) bAll = false;
    }
    if (bAll) {
      g_DLNKEntries.hModule = hModule;
    } else {
      // All or none: a client lacking any entry point is not used at all.
      FreeLibrary(hModule);
      g_DLNKEntries = {};
      hModule = nullptr;
    }
  }
  LeaveDLNKLock();
  return hModule;
}

void UnloadDevLinkLibrary() {
  EnterDLNKLock();
  if (g_DLNKEntries.hModule) FreeLibrary(g_DLNKEntries.hModule);
  g_DLNKEntries = {};
  LeaveDLNKLock();
}

const DLNKEntryTable* GetDevLinkEntries() {
  return &g_DLNKEntries;
}

// --- Wrappers ----------------------------------------------------------------------------------

namespace {

// Calls an entry point under the lock and hands back its result unchanged.
template <typename Fn, typename... Args>
auto LockedCall(Fn fn, Args... args) {
  EnterDLNKLock();
  if constexpr (std::is_void_v<decltype(fn(args...))>) {
    fn(args...);
    LeaveDLNKLock();
  } else {
    auto result = fn(args...);
    LeaveDLNKLock();
    return result;
  }
}

}  // namespace

INT DLNKWrap_ConfigurationCheck(double dDeviceVersion, double dClientVersion, LPCSTR pszHost, void* pAnswer) {
  return LockedCall(g_DLNKEntries.pfnConfigurationCheck, dDeviceVersion, dClientVersion, pszHost, pAnswer);
}

void DLNKWrap_AccessWarmUp() {
  EnterDLNKLock();
  if (g_DLNKEntries.pfnAccessWarmUp) g_DLNKEntries.pfnAccessWarmUp();
  LeaveDLNKLock();
}

void* DLNKWrap_AccessInit(double dDeviceVersion, LPCSTR pszHost, WORD wPort, BYTE bySsl) {
  return LockedCall(g_DLNKEntries.pfnAccessInit, dDeviceVersion, static_cast<void*>(nullptr),
                    static_cast<void*>(nullptr), pszHost, wPort, bySsl);
}

void DLNKWrap_AccessEnd(void* hSession) {
  LockedCall(g_DLNKEntries.pfnAccessEnd, hSession);
}

LPCSTR DLNKWrap_GetErrorDetail(void* hSession) {
  return LockedCall(g_DLNKEntries.pfnGetErrorDetail, hSession);
}

INT DLNKWrap_GetAuthCapability(void* hSession, void* pAnswer) {
  return LockedCall(g_DLNKEntries.pfnGetAuthCapability, hSession, pAnswer);
}

INT DLNKWrap_Login(void* hSession, const DLNKLoginRequest* pRequest, const void* pInterimEntries,
                   const void* pLoginItems) {
  return LockedCall(g_DLNKEntries.pfnLogin, hSession, pRequest, pInterimEntries, pLoginItems);
}

void DLNKWrap_Logout(void* hSession) {
  LockedCall(g_DLNKEntries.pfnLogout, hSession);
}

INT DLNKWrap_GetPrinterEncryptionSetting(void* hSession, void* pBlock) {
  return LockedCall(g_DLNKEntries.pfnGetPrinterEncryptionSetting, hSession, pBlock);
}

INT DLNKWrap_GetDevicePermanentSetting(void* hSession, DWORD dwKind, void* pBlock) {
  return LockedCall(g_DLNKEntries.pfnGetDevicePermanentSetting, hSession, dwKind, pBlock);
}

INT DLNKWrap_GetFileInfo(void* hSession, DWORD dwKind, const DLNKFileInfoRequest* pRequest, void* pList) {
  return LockedCall(g_DLNKEntries.pfnGetFileInfo, hSession, dwKind, pRequest, pList);
}

INT DLNKWrap_GetMiddleServerSetting(void* hSession, LPCSTR pszLanguage, void* pControlInfo) {
  return LockedCall(g_DLNKEntries.pfnGetMiddleServerSetting, hSession, pszLanguage, pControlInfo);
}

INT DLNKWrap_GetPrinterEncryptionSettingForDriver(void* hSession, LPCSTR pszDriverPassword, void* pBlock) {
  return LockedCall(g_DLNKEntries.pfnGetPrinterEncryptionSettingForDriver, hSession, pszDriverPassword,
                    pBlock);
}

INT DLNKWrap_GetDevicePermanentSettingForDriver(void* hSession, LPCSTR pszDriverPassword, DWORD dwKind,
                                                void* pBlock) {
  return LockedCall(g_DLNKEntries.pfnGetDevicePermanentSettingForDriver, hSession, pszDriverPassword, dwKind,
                    pBlock);
}

INT DLNKWrap_GetFileInfoForDriver(void* hSession, LPCSTR pszDriverPassword, DWORD dwKind,
                                  const DLNKFileInfoRequest* pRequest, void* pList) {
  return LockedCall(g_DLNKEntries.pfnGetFileInfoForDriver, hSession, pszDriverPassword, dwKind, pRequest,
                    pList);
}
