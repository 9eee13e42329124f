// ZEDQ_UIC.DLL start-up: the partner ZEDQ_PRC, the model data the entry points need without a
// property sheet, and the small helpers the other parts of the module share.
#include <windows.h>

#include <commctrl.h>
#include <winver.h>

#include <cstring>

#include <zedq/spoolerfetch.h>

#include "devicelink/authmessages.h"
#include "devicelink/cipher/drivercipher.h"
#include "devicelink/uiencryption.h"
#include "devicelink/userauthstore.h"
#include "modeldata/namedvalues.h"
#include "modeldata/mediaindex.h"
#include "modeldata/modelfile.h"
#include "modeldata/versions.h"
#include "settings/defaults.h"
#include "settings/devcaps.h"
#include "uic.h"
#include "zedq/export.h"

PrcDeviceEntries g_PrcEntries;
// Null until LoadModuleModelData succeeds and again after FreeModuleModelData, so users such as
// ApplyFieldRules test it first.
CMNDCDATA* g_pUicCmnDevCap = nullptr;
// Row r describes the option whose value sits at anOptionValue[r] of a DEVOPTION;
// GetDevOptionSelected relies on that pairing.
DevOptionEntry* g_pUicDevOptionTable = nullptr;
DEVOPTION g_UicDefaultDevOption;
WCHAR g_szUicVendorName[256] = u"VALMORE ESTRIX";
CRITICAL_SECTION g_UicLock;

namespace {

HINSTANCE g_hUicInstance = nullptr;
// Loaded on first use by GetPrcModule and kept until FreePrcModule.
HMODULE g_hPrcModule = nullptr;
MediaTypeIndex* g_pUicMediaTypeIndex = nullptr;

constexpr int kModuleNameLength = 12;  // "ZEDQ_UIC.DLL"

// The module's own path with its last 12 characters replaced by another 12-character name.
BOOL BuildPartnerPath(LPCWSTR pszName, WCHAR* pszOut, DWORD cchOut) {
  // The path is fetched with a fixed limit of MAX_PATH, so a smaller buffer is refused before
  // anything is written.
  if (cchOut < MAX_PATH) return FALSE;
  DWORD n = GetModuleFileNameW(g_hUicInstance, pszOut, MAX_PATH);
  pszOut[MAX_PATH - 1] = 0;
  if (n < DWORD(kModuleNameLength)) return FALSE;
  // Measured again because a truncated path makes the call return the buffer size, while the
  // terminator forced above leaves one character fewer.
  n = DWORD(lstrlenW(pszOut));
  if (n < DWORD(kModuleNameLength)) return FALSE;
  // For "C:\d\ZEDQ_UIC.DLL" n is 17, so the new name starts at index 5, just after the last
  // backslash. The extra one in the count is for the terminator; a name longer than 12 characters
  // would be cut.
  lstrcpynW(pszOut + n - kModuleNameLength, pszName, kModuleNameLength + 1);
  return TRUE;
}

void LoadExcelJobCtrlDefault(ModelDataFile* pFile) {
  ApplyExcelJobCtrlDefault(pFile, g_pUicCmnDevCap);
}

// Section "RegistryKeySetting": "RegistryKeyVendorName" wins over "VendorName"; empty values and a
// missing section keep the built-in name.
void LoadVendorName(ModelDataFile* pFile) {
  // Read into a local buffer first, so a failed read leaves the global name untouched.
  WCHAR szName[256] = {};
  if (!ReadModelVendorName(pFile, szName, 256)) return;
  lstrcpynW(g_szUicVendorName, szName, 256);
  SetCompanyName(szName);
}

}  // namespace

HINSTANCE GetUicInstance() {
  return g_hUicInstance;
}

// The file name must be exactly 12 characters long, since it takes the place of the module's own
// name character for character.
BOOL BuildUicSiblingPath(LPCWSTR pszFileName, WCHAR* pszOut, DWORD cchOut) {
  return BuildPartnerPath(pszFileName, pszOut, cchOut);
}

// Only a successful load is remembered; after a failure the next call tries again.
HMODULE GetPrcModule() {
  if (g_hPrcModule) return g_hPrcModule;
  WCHAR szPath[MAX_PATH];
  if (!BuildPartnerPath(u"ZEDQ_PRC.DLL", szPath, MAX_PATH)) return nullptr;
  g_hPrcModule = LoadLibraryOrNull(szPath);
  return g_hPrcModule;
}

// Function pointers obtained through GetPrcProc must not be called after this, as the code behind
// them may be unmapped.
void FreePrcModule() {
  if (g_hPrcModule) FreeLibrary(g_hPrcModule);
  g_hPrcModule = nullptr;
}

// Null means either that the partner DLL did not load or that it lacks the export; callers test
// the pointer and take their own fallback.
FARPROC GetPrcProc(const char* pszName) {
  HMODULE hPrc = GetPrcModule();
  return hPrc ? GetProcAddress(hPrc, pszName) : nullptr;
}

// The first lookup also loads ZEDQ_PRC. An export that is not found leaves its entry null.
void BindPrcDeviceEntries() {
  g_PrcEntries.DLNKCom_Create = reinterpret_cast<PFN_DLNKCom_Create>(GetPrcProc("DLNKCom_Create"));
  g_PrcEntries.DLNKCom_Delete = reinterpret_cast<PFN_DLNKCom_Delete>(GetPrcProc("DLNKCom_Delete"));
  g_PrcEntries.Bidi_PrnterEvent_Initialize =
      reinterpret_cast<PFN_Bidi_PrnterEvent_Initialize>(GetPrcProc("Bidi_PrnterEvent_Initialize"));
  g_PrcEntries.Bidi_DocumentPropertySheets_Init = GetPrcProc("Bidi_DocumentPropertySheets_Init");
  g_PrcEntries.Bidi_DevicePropertySheets_Init = GetPrcProc("Bidi_DevicePropertySheets_Init");
  g_PrcEntries.Bidi_PrintStart_GetAuthCapability = GetPrcProc("Bidi_PrintStart_GetAuthCapability");
  g_PrcEntries.Bidi_PrintStart_VerifyAndEncryptKey = GetPrcProc("Bidi_PrintStart_VerifyAndEncryptKey");
  g_PrcEntries.Bidi_PrintStart_GetEncryptionKey = GetPrcProc("Bidi_PrintStart_GetEncryptionKey");
  g_PrcEntries.Bidi_PrintStart_IsCommunicate = GetPrcProc("Bidi_PrintStart_IsCommunicate");
}

BOOL LoadModuleModelData() {
  WCHAR szPath[MAX_PATH];
  if (!BuildPartnerPath(u"ZEDQ_DEV.VDF", szPath, MAX_PATH)) return FALSE;
  ModelDataFile* pFile = OpenModelFile(szPath);
  if (!pFile) return FALSE;
  // Loaded first because most of the later steps take the capability data as an argument; without
  // it the load stops and the other globals keep their earlier values.
  g_pUicCmnDevCap = Load_CmnDevCap(pFile, FEATURE_PASS_UI_MODULE);
  if (!g_pUicCmnDevCap) {
    CloseModelFile(pFile);
    return FALSE;
  }
  // Cleared before the two calls below work on it, so no value from an earlier load survives.
  // SetDefaultDevOptionValuesInto runs on the record that LoadDeviceOptions has already handled.
  memset(&g_UicDefaultDevOption, 0, sizeof g_UicDefaultDevOption);
  g_pUicDevOptionTable = LoadDeviceOptions(pFile, g_pUicCmnDevCap, &g_UicDefaultDevOption);
  SetDefaultDevOptionValuesInto(pFile, g_pUicCmnDevCap, nullptr, &g_UicDefaultDevOption);
  LoadUIEncryptionSetting(pFile);
  LoadDriverCipherKeys(pFile);
  LoadExcelJobCtrlDefault(pFile);
  LoadVendorName(pFile);
  SetDefaultUserOutputMethod(GetModelDefaultOutputMethod(pFile, g_pUicCmnDevCap));
  g_pUicMediaTypeIndex = LoadMediaTypeIndex(pFile, g_pUicCmnDevCap);
  LoadAuthMessages(pFile);
  CloseModelFile(pFile);
  return TRUE;
}

// Each pointer is tested and then nulled, so this also works after a failed or partial load and
// when called twice.
void FreeModuleModelData() {
  if (g_pUicDevOptionTable) FreeDevOptionTableRows(g_pUicDevOptionTable);
  g_pUicDevOptionTable = nullptr;
  if (g_pUicCmnDevCap) Delete_CmnDevCap(g_pUicCmnDevCap);
  g_pUicCmnDevCap = nullptr;
  if (g_pUicMediaTypeIndex) FreeMediaTypeIndex(g_pUicMediaTypeIndex);
  g_pUicMediaTypeIndex = nullptr;
  FreeAuthMessages();
  ResetDriverCipherKeys();
}

// Codes by version: NT 4.0 gives 102, 5.0 gives 103, 5.2 gives 105 and other 5.x, such as 5.1,
// give 104. On the non-NT platform 4.0 gives 2 and later 4.x gives 3. A failed query or any other
// major version gives -1.
INT GetOsVersionCode() {
  OSVERSIONINFOW info{};
  info.dwOSVersionInfoSize = sizeof info;
  if (!GetVersionExW(&info)) return -1;
  if (info.dwMajorVersion == 4) {
    if (info.dwPlatformId == VER_PLATFORM_WIN32_NT) return 102;
    if (info.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS) return info.dwMinorVersion == 0 ? 2 : 3;
    return -1;
  }
  if (info.dwMajorVersion == 5) {
    if (info.dwMinorVersion == 0) return 103;
    if (info.dwMinorVersion == 2) return 105;
    return 104;
  }
  return -1;
}

// Describes the host executable, not this DLL, because the module handle passed is null. Any
// failure gives 0, which LoadDevModeObject then stamps as the host version.
DWORD GetHostProductVersion() {
  WCHAR szPath[MAX_PATH] = {};
  if (!GetModuleFileNameW(nullptr, szPath, MAX_PATH)) return 0;
  DWORD dwHandle = 0;
  DWORD cb = GetFileVersionInfoSizeW(szPath, &dwHandle);
  if (!cb) return 0;
  BYTE* pBuffer = static_cast<BYTE*>(GlobalAlloc(GPTR, cb + 1));
  if (!pBuffer) return 0;
  DWORD dwVersion = 0;
  VS_FIXEDFILEINFO* pInfo = nullptr;
  UINT cbInfo = 0;
  // pInfo points into pBuffer, so the version must be taken out before the buffer is freed.
  if (GetFileVersionInfoW(szPath, 0, cb + 1, pBuffer) &&
      VerQueryValueW(pBuffer, u"\\", reinterpret_cast<void**>(&pInfo), &cbInfo) && pInfo &&
      cbInfo >= sizeof(VS_FIXEDFILEINFO))
    dwVersion = HIWORD(pInfo->dwProductVersionMS);
  GlobalFree(pBuffer);
  return dwVersion;
}

HMODULE LoadLibraryOrNull(LPCWSTR pszPath) {
  HMODULE h = LoadLibraryW(pszPath);
  // Values up to 32 are the old LoadLibrary error codes; the test covers null as well.
  if (reinterpret_cast<ULONG_PTR>(h) <= 32) return nullptr;
  return h;
}

// Kinds 1 and 4 ask for full access, which fails for a user without administer rights; 2 and 3
// open with default access. Any other kind fails with the handle left null. The caller closes the
// handle.
BOOL OpenPrinterAs(LPCWSTR pszPrinterName, INT nKind, HANDLE* phPrinter) {
  if (!phPrinter) return FALSE;
  *phPrinter = nullptr;
  if (nKind == 1 || nKind == 4) {
    PRINTER_DEFAULTSW defaults{nullptr, nullptr, PRINTER_ALL_ACCESS};
    return OpenPrinterW(const_cast<LPWSTR>(pszPrinterName), phPrinter, &defaults);
  }
  if (nKind == 2 || nKind == 3) return OpenPrinterW(const_cast<LPWSTR>(pszPrinterName), phPrinter, nullptr);
  return FALSE;
}

LONG GetDevOptionSelected(const DEVOPTION* pDevOption, const DevOptionEntry* pTable, LPCSTR pszOption) {
  if (!pDevOption || !pTable || !pszOption) return -1;
  // An empty keyword ends the table, so an empty option name is never found and gives -1.
  for (int r = 0; r < DEVOPTION_MAX_OPTIONS && pTable[r].head.szKeyword[0]; ++r) {
    // Comparing over the field's width keeps the test inside the field even when a keyword fills
    // it without a terminator.
    if (!strncmp(pTable[r].head.szKeyword, pszOption, sizeof pTable[r].head.szKeyword))
      return pDevOption->anOptionValue[r];
  }
  return -1;
}

// TRUE with an empty string means the printer record was read but held no name. Longer names are
// cut to cchOut - 1 characters.
BOOL GetPrinterLevel1Name(HANDLE hPrinter, WCHAR* pszOut, DWORD cchOut) {
  if (!pszOut || !cchOut) return FALSE;
  pszOut[0] = 0;
  if (!hPrinter) return FALSE;
  const std::vector<BYTE> block = zedq::FetchPrinter(hPrinter, 1, sizeof(PRINTER_INFO_1W));
  const PRINTER_INFO_1W* pInfo = zedq::BlockRecord<PRINTER_INFO_1W>(block);
  if (!pInfo) return FALSE;
  if (pInfo->pName) lstrcpynW(pszOut, pInfo->pName, int(cchOut));
  return TRUE;
}

// ApplyFieldRules drops DM_DUPLEX for an Excel host when this returns 1.
DWORD GetUicExcelJobCtrl(HANDLE hPrinter) {
  SettingsEnv env{g_pUicCmnDevCap, g_pUicDevOptionTable, nullptr, g_szUicVendorName};
  return GetExcelJobCtrl(env, hPrinter);
}

ZEDQ_EXPORT BOOL WINAPI DllMain(HINSTANCE hInstance, DWORD dwReason, LPVOID lpReserved) {
  if (dwReason == DLL_PROCESS_ATTACH) {
    // Must be set before anything builds a path: with a null handle BuildPartnerPath would start
    // from the host executable's path.
    g_hUicInstance = hInstance;
    InitCommonControls();
    INITCOMMONCONTROLSEX icc{sizeof(INITCOMMONCONTROLSEX), ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&icc);
    BindPrcDeviceEntries();
    // The result is ignored, so the DLL still loads without its model file and the model globals
    // stay null.
    LoadModuleModelData();
    InitializeCriticalSection(&g_UicLock);
  } else if (dwReason == DLL_PROCESS_DETACH) {
    FreeModuleModelData();
    FreePrcModule();
    DeleteCriticalSection(&g_UicLock);
  }
  return TRUE;
}
