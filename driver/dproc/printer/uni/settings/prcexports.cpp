// The device-mode and capability exports of ZEDQ_PRC over the module's process-wide model tables:
// the capability record of the start-up, and the default private settings record, the default
// device options and the device-option table, which are built from ZEDQ_DEV.VDF on first use.
#include <windows.h>
#include <winspool.h>

#include <cstring>
#include <mutex>
#include <type_traits>

#include "devicelib.h"
#include "modeldata/capability.h"
#include "modeldata/versions.h"
#include "settings/defaults.h"
#include "settings/devcaps.h"
#include "settings/devmodereset.h"
#include "settings/devoptions.h"
#include "settings/oemdevcore.h"
#include "settings/papergeometry.h"
#include "settings/prcexporttypes.h"
#include "startpass.h"
#include "startup.h"
#include "zedq/export.h"

namespace {

struct ProcessTables {
  std::mutex lock;
  bool built = false;
  OEMDEV defaultOemDev;
  DEVOPTION defaultDevOption;
  DevOptionEntry* pDevOptionTable = nullptr;
  WCHAR szVendor[64];
  ~ProcessTables() { FreeDevOptionTableRows(pDevOptionTable); }
};
ProcessTables g_tables;

ModelDataFile* OpenOwnModelFile() {
  WCHAR szPath[MAX_PATH];
  if (!BuildModuleSiblingPath(GetModuleInst(), u"ZEDQ_DEV.VDF", szPath, MAX_PATH)) return nullptr;
  return OpenModelFile(szPath);
}

// Builds the tables once; every caller then works on copies taken under the lock.
ProcessTables& Tables() {
  std::lock_guard<std::mutex> guard(g_tables.lock);
  if (!g_tables.built) {
    g_tables.built = true;
    InitBuiltInOemDev(&g_tables.defaultOemDev);
    InitBuiltInDevOption(&g_tables.defaultDevOption);
    GetCompanyName(g_tables.szVendor, 64);
    ModelDataFile* pFile = OpenOwnModelFile();
    CHAR szKey[OPTION_KEYWORD_SIZE];
    GetLocaleDefaultPaperKeyFor(g_pCmnDevCap, pFile, szKey, sizeof szKey);
    // The start-up pass's record when it built one, so that pages and exports start from the same
    // defaults; otherwise the same steps here.
    if (const OEMDEV* pStartup = GetDefaultOemDev()) {
      g_tables.defaultOemDev = *pStartup;
    } else {
      BuildDefaultOemDevFrom(pFile, g_pCmnDevCap, szKey, &g_tables.defaultOemDev);
      WCHAR szFontModule[MAX_PATH];
      if (BuildModuleSiblingPath(GetModuleInst(), u"ZEDQ_FNT.DLL", szFontModule, MAX_PATH))
        LoadFontSubstitutes(szFontModule, pFile, &g_tables.defaultOemDev);
    }
    SetDefaultDevOptionValuesInto(pFile, g_pCmnDevCap, szKey, &g_tables.defaultDevOption);
    g_tables.pDevOptionTable = LoadDeviceOptions(pFile, g_pCmnDevCap, &g_tables.defaultDevOption);
    SetOemDevChecksum(&g_tables.defaultOemDev);
    if (pFile) CloseModelFile(pFile);
  }
  return g_tables;
}

SettingsEnv Env() {
  ProcessTables& t = Tables();
  return SettingsEnv{g_pCmnDevCap, t.pDevOptionTable,
                     reinterpret_cast<PFN_DDProc_DeviceCapabilities>(
                         GetDeviceLibraryEntry(DEVLIB_DDProc_DeviceCapabilities)),
                     t.szVendor};
}

// "EasySetFirstOEMDev" of the printer, taken only when it is a whole, consistent record of this
// driver.
BOOL ReadEasySetFirstOEMDev(HANDLE hPrinter, OEMDEV* pOut) {
  if (!hPrinter || !pOut) return FALSE;
  OEMDEV stored;
  DWORD dwType = 0, cbNeeded = 0;
  if (GetPrinterDataW(hPrinter, const_cast<LPWSTR>(u"EasySetFirstOEMDev"), &dwType,
                      reinterpret_cast<LPBYTE>(&stored), sizeof stored, &cbNeeded) != ERROR_SUCCESS)
    return FALSE;
  if (dwType != REG_BINARY || cbNeeded != sizeof stored || !IsValidOemDev(&stored)) return FALSE;
  memcpy(pOut, &stored, sizeof stored);
  return TRUE;
}

}  // namespace

namespace prc_settings_exports {

ZEDQ_EXPORT WORD WINAPI Prc_GetDriverVersion() {
  return DRIVER_VERSION;
}

ZEDQ_EXPORT BOOL WINAPI Prc_ResetDocDMode(DEVMODEW* pPublic, OEMDEV* pOemDev, ULONGLONG ullReserved,
                                          LPCWSTR pszPrinterName) {
  if (!pOemDev) return TRUE;
  OEMDEV fresh;
  {
    ProcessTables& t = Tables();
    std::lock_guard<std::mutex> guard(t.lock);
    fresh = t.defaultOemDev;
  }
  // The locale's paper is taken afresh for every reset, so a changed country applies at once.
  ModelDataFile* pFile = OpenOwnModelFile();
  ApplyLocalePaperDefault(g_pCmnDevCap, pFile, &fresh);
  if (pFile) CloseModelFile(pFile);
  ForceMonoSettings(&fresh, nullptr, pszPrinterName);
  HANDLE hPrinter = nullptr;
  if (pszPrinterName && OpenPrinterW(const_cast<LPWSTR>(pszPrinterName), &hPrinter, nullptr)) {
    // The favourite record for new documents is taken as it was saved, colour settings included.
    ReadEasySetFirstOEMDev(hPrinter, &fresh);
    ClosePrinter(hPrinter);
  }
  // The printer handle of this call stays in the record.
  fresh.hPrinter = pOemDev->hPrinter;
  SetOemDevChecksum(&fresh);
  memcpy(pOemDev, &fresh, sizeof fresh);
  if (pPublic) {
    SettingsEnv env = Env();
    UpdateCmnDModeArea(env, pPublic, pOemDev, nullptr, pszPrinterName);
  }
  return TRUE;
}

ZEDQ_EXPORT BOOL WINAPI Prc_ResetDevDMode(DEVDMODE* pDevDMode, void* pReserved1, void* pReserved2) {
  if (!pDevDMode) return TRUE;
  ProcessTables& t = Tables();
  std::lock_guard<std::mutex> guard(t.lock);
  ResetDevDModeFrom(pDevDMode, &t.defaultDevOption);
  return TRUE;
}

ZEDQ_EXPORT void WINAPI Prc_ResetDevOption(DEVOPTION* pDevOption) {
  if (!pDevOption) return;
  ProcessTables& t = Tables();
  std::lock_guard<std::mutex> guard(t.lock);
  memcpy(pDevOption, &t.defaultDevOption, sizeof(DEVOPTION));
}

ZEDQ_EXPORT void WINAPI Prc_NormalizeDMode(DEVMODEW* pPublic, OEMDEV* pOemDev, void* pReserved,
                                           LPCWSTR pszPrinterName, DEVDMODE* pDevDMode) {}

ZEDQ_EXPORT DWORD WINAPI Prc_GetDefaultInPaperKey(CHAR* pszBuffer, DWORD cbCapacity, ModelDataFile* pFile) {
  CHAR szKey[OPTION_KEYWORD_SIZE * 4];
  GetLocaleDefaultPaperKeyFor(g_pCmnDevCap, pFile, szKey, sizeof szKey);
  DWORD cb = static_cast<DWORD>(strlen(szKey)) + 1;
  if (pszBuffer && cbCapacity) {
    strncpy(pszBuffer, szKey, cbCapacity);
    pszBuffer[cbCapacity - 1] = 0;
  }
  return cb;
}

ZEDQ_EXPORT BOOL WINAPI Prc_UpdateCmnDModeArea(DEVMODEW* pPublic, OEMDEV* pOemDev, DEVDMODE* pDevDMode,
                                               ULONGLONG ullReserved, LPCWSTR pszPrinterName) {
  SettingsEnv env = Env();
  UpdateCmnDModeArea(env, pPublic, pOemDev, pDevDMode, pszPrinterName);
  return TRUE;
}

ZEDQ_EXPORT BOOL WINAPI Prc_MergeDMode(DEVMODEW* pDest, OEMDEV* pOemDev, ULONGLONG ullReserved,
                                       const DEVMODEW* pInput, LPCWSTR pszPrinterName,
                                       const DEVOPTION* pDevOption) {
  SettingsEnv env = Env();
  MergeDMode(env, pDest, pOemDev, pInput, 0, pszPrinterName, pDevOption);
  return TRUE;
}

ZEDQ_EXPORT DWORD WINAPI Prc_DeviceCapabilities(DEVMODEW* pPublic, OEMDEV* pOemDev, DEVDMODE* pDevDMode,
                                                void* pReserved, WORD wIndex, void* pOutput,
                                                HANDLE hPrinterOverride) {
  SettingsEnv env = Env();
  return DeviceCapabilitiesFor(env, pPublic, pOemDev, pDevDMode, wIndex, pOutput, hPrinterOverride);
}

ZEDQ_EXPORT OEMDEV* WINAPI FindOEMDevPtr(DEVMODEW* pDevMode) {
  return FindOEMDevPtrBounded(pDevMode, 0);
}

// The other modules call these exports through the types of settings/prcexporttypes.h.
static_assert(std::is_same_v<decltype(&Prc_GetDriverVersion), PFN_Prc_GetDriverVersion>);
static_assert(std::is_same_v<decltype(&Prc_ResetDocDMode), PFN_Prc_ResetDocDMode>);
static_assert(std::is_same_v<decltype(&Prc_ResetDevDMode), PFN_Prc_ResetDevDMode>);
static_assert(std::is_same_v<decltype(&Prc_NormalizeDMode), PFN_Prc_NormalizeDMode>);
static_assert(std::is_same_v<decltype(&Prc_GetDefaultInPaperKey), PFN_Prc_GetDefaultInPaperKey>);
static_assert(std::is_same_v<decltype(&Prc_UpdateCmnDModeArea), PFN_Prc_UpdateCmnDModeArea>);
static_assert(std::is_same_v<decltype(&Prc_MergeDMode), PFN_Prc_MergeDMode>);
static_assert(std::is_same_v<decltype(&Prc_DeviceCapabilities), PFN_Prc_DeviceCapabilities>);

}  // namespace prc_settings_exports
