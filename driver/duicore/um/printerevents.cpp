// Printer and driver events: the one-time set-up of a new printer, the printer's "InitializeData"
// record, and placing the driver-API modules of the driver family.
#include <cstddef>
#include <cstring>
#include <string>

#include <wintrust.h>

#include "devicelink/printeraddress.h"
#include "devicelink/userauthstore.h"
#include "settings/oemdevcore.h"
#include "uic.h"
#include "zedq/export.h"

namespace {

typedef BOOL(WINAPI* PFN_PrinterNameCall)(LPCWSTR pszPrinterName);
typedef void(WINAPI* PFN_SetUIAesKeyInfo)(HANDLE hPrinter);

enum DirKind { DIR_SYSTEM, DIR_WINDOWS, DIR_SYSTEM_WOW64 };
struct DriverApiFile {
  const char16_t* pszSource;
  DirKind kind;
  const char16_t* pszDestination;
};
const DriverApiFile kPrintSet[] = {
    {u"ZEDDrvAPIIF.DLL", DIR_SYSTEM, u"ZEDDrvAPIIF.DLL"},
    {u"ZEDDrvAPIW64.EXE", DIR_WINDOWS, u"ZEDDrvAPIW64.EXE"},
    {u"ZEDDrvAPIIF32.DLL", DIR_SYSTEM_WOW64, u"ZEDDrvAPIIF.DLL"},
};
const DriverApiFile kFaxSet[] = {
    {u"ZEDDrvAPIIFFax.DLL", DIR_SYSTEM, u"ZEDDrvAPIIFFax.DLL"},
    {u"ZEDDrvAPIW64Fax.EXE", DIR_WINDOWS, u"ZEDDrvAPIW64Fax.EXE"},
    {u"ZEDDrvAPIIFFax32.DLL", DIR_SYSTEM_WOW64, u"ZEDDrvAPIIFFax.DLL"},
};

void CopySet(const DriverApiFile* pFiles, int nCount) {
  WCHAR szFolder[MAX_PATH] = {};
  DWORD n = GetModuleFileNameW(reinterpret_cast<HMODULE>(GetUicInstance()), szFolder, MAX_PATH);
  szFolder[MAX_PATH - 1] = 0;
  if (!n) return;
  WCHAR* pszSlash = nullptr;
  for (WCHAR* p = szFolder; *p; ++p)
    if (*p == u'\\') pszSlash = p;
  if (!pszSlash) return;
  pszSlash[1] = 0;
  for (int i = 0; i < nCount; ++i) {
    WCHAR szSource[MAX_PATH], szDest[MAX_PATH + 32] = {};
    if (lstrlenW(szFolder) + lstrlenW(pFiles[i].pszSource) >= MAX_PATH) continue;
    lstrcpynW(szSource, szFolder, MAX_PATH);
    lstrcpynW(szSource + lstrlenW(szSource), pFiles[i].pszSource, MAX_PATH - lstrlenW(szSource));
    UINT cch = 0;
    if (pFiles[i].kind == DIR_SYSTEM)
      cch = GetSystemDirectoryW(szDest, MAX_PATH);
    else if (pFiles[i].kind == DIR_WINDOWS)
      cch = GetWindowsDirectoryW(szDest, MAX_PATH);
    else {
      // The 32-bit system folder: SysWOW64 in the Windows folder.
      cch = GetWindowsDirectoryW(szDest, MAX_PATH);
      if (cch && cch + 9 < MAX_PATH) {
        lstrcpynW(szDest + cch, u"\\SysWOW64", 10);
        cch += 9;
      } else {
        cch = 0;
      }
    }
    if (!cch || cch >= MAX_PATH) continue;
    int len = lstrlenW(szDest);
    if (len && szDest[len - 1] != u'\\') szDest[len++] = u'\\';
    lstrcpynW(szDest + len, pFiles[i].pszDestination, MAX_PATH + 32 - len);
    CopyFileIfNotOlder(szSource, szDest);
  }
}

void RunBidiPrinterEventInit(HANDLE hPrinter, LPCWSTR pszPrinterName, DevModeObject* pObject, BOOL bStore) {
  if (!pObject->dev.DevOption.nAutoAcquisition || !g_PrcEntries.DLNKCom_Create ||
      !g_PrcEntries.DLNKCom_Delete || !g_PrcEntries.Bidi_PrnterEvent_Initialize)
    return;
  void* pCom = g_PrcEntries.DLNKCom_Create();
  if (!pCom) return;
  if (g_PrcEntries.Bidi_PrnterEvent_Initialize(hPrinter, pszPrinterName, pCom, &pObject->oem,
                                               &pObject->dev.DevOption) == 0 &&
      bStore) {
    HANDLE hStore = nullptr;
    if (OpenPrinterAs(pszPrinterName, 1, &hStore)) {
      SavePrivateDevMode(pObject, hStore, pszPrinterName);
      ClosePrinter(hStore);
    }
  }
  g_PrcEntries.DLNKCom_Delete(pCom);
}

}  // namespace

BOOL CopyFileIfNotOlder(LPCWSTR pszSource, LPCWSTR pszDestination) {
  HANDLE hSource = CreateFileW(pszSource, GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  if (hSource == INVALID_HANDLE_VALUE) return FALSE;
  FILETIME ftSource{}, ftDest{};
  BOOL ok = GetFileTime(hSource, nullptr, nullptr, &ftSource);
  CloseHandle(hSource);
  if (!ok) return FALSE;
  HANDLE hDest = CreateFileW(pszDestination, GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  BOOL bDestExists = hDest != INVALID_HANDLE_VALUE;
  if (bDestExists) {
    ok = GetFileTime(hDest, nullptr, nullptr, &ftDest);
    CloseHandle(hDest);
    if (!ok) return FALSE;
    ULONGLONG source = (ULONGLONG(ftSource.dwHighDateTime) << 32) | ftSource.dwLowDateTime;
    ULONGLONG dest = (ULONGLONG(ftDest.dwHighDateTime) << 32) | ftDest.dwLowDateTime;
    if (source < dest) return TRUE;
  }
  // What lands in the system folders is checked: the copy is made beside its destination, trusted
  // by the system (a signed package's catalog lists it) before it takes the destination's name,
  // and deleted otherwise. The destination then keeps what it had.
  std::u16string temporary(pszDestination);
  temporary += u".new";
  if (!CopyFileW(pszSource, temporary.c_str(), FALSE)) return FALSE;
  WINTRUST_FILE_INFO file{};
  file.cbStruct = sizeof file;
  file.pcwszFilePath = temporary.c_str();
  WINTRUST_DATA data{};
  data.cbStruct = sizeof data;
  data.dwUIChoice = WTD_UI_NONE;
  data.fdwRevocationChecks = WTD_REVOKE_NONE;
  data.dwUnionChoice = WTD_CHOICE_FILE;
  data.pFile = &file;
  data.dwStateAction = WTD_STATEACTION_VERIFY;
  GUID action = WINTRUST_ACTION_GENERIC_VERIFY_V2;
  const BOOL bTrusted = WinVerifyTrust(nullptr, &action, &data) == ERROR_SUCCESS;
  data.dwStateAction = WTD_STATEACTION_CLOSE;
  WinVerifyTrust(nullptr, &action, &data);
  if (bTrusted && MoveFileExW(temporary.c_str(), pszDestination, MOVEFILE_REPLACE_EXISTING)) return TRUE;
  DeleteFileW(temporary.c_str());
  return FALSE;
}

void CopyDriverApiSets(BOOL bPrintSetOnly) {
  if (!g_pUicCmnDevCap) return;
  if (g_pUicCmnDevCap->DAPI_PrintSupport) CopySet(kPrintSet, 3);
  if (!bPrintSetOnly && g_pUicCmnDevCap->Reserved12 /* the fax driver-API switch */) CopySet(kFaxSet, 3);
}

BOOL IsPrinterInitialized(LPCWSTR pszPrinterName) {
  HANDLE hPrinter = nullptr;
  if (!OpenPrinterAs(pszPrinterName, 1, &hPrinter)) return TRUE;
  DWORD dwValue = 0, dwType = 0, cbRead = 0;
  BOOL result = TRUE;
  DWORD rc = GetPrinterDataW(hPrinter, const_cast<LPWSTR>(u"InitializeData"), &dwType,
                             reinterpret_cast<BYTE*>(&dwValue), sizeof dwValue, &cbRead);
  if (rc == ERROR_SUCCESS) {
    result = dwValue != 0;
  } else if (rc == ERROR_FILE_NOT_FOUND) {
    DWORD dwZero = 0;
    SetPrinterDataW(hPrinter, const_cast<LPWSTR>(u"InitializeData"), REG_DWORD,
                    reinterpret_cast<BYTE*>(&dwZero), sizeof dwZero);
    dwValue = 0;
    result = GetPrinterDataW(hPrinter, const_cast<LPWSTR>(u"InitializeData"), &dwType,
                             reinterpret_cast<BYTE*>(&dwValue), sizeof dwValue, &cbRead) == ERROR_SUCCESS &&
             dwValue != 0;
  }
  ClosePrinter(hPrinter);
  return result;
}

BOOL SetPrinterInitialized(LPCWSTR pszPrinterName, BOOL bFlag) {
  HANDLE hPrinter = nullptr;
  if (!OpenPrinterAs(pszPrinterName, 1, &hPrinter)) return FALSE;
  DWORD dwValue = bFlag ? 1 : 0;
  BOOL ok = SetPrinterDataW(hPrinter, const_cast<LPWSTR>(u"InitializeData"), REG_DWORD,
                            reinterpret_cast<BYTE*>(&dwValue), sizeof dwValue) == ERROR_SUCCESS;
  ClosePrinter(hPrinter);
  return ok;
}

ZEDQ_EXPORT BOOL WINAPI _UduPrinterEventInitialize(LPCWSTR pszPrinterName) {
  if (!pszPrinterName) return TRUE;
  StorePrinterIPAddress(pszPrinterName);
  auto pfnWatermarks = reinterpret_cast<PFN_PrinterNameCall>(GetPrcProc("Prc_RegDefWMarkW"));
  if (pfnWatermarks) pfnWatermarks(pszPrinterName);
  auto pfnPresets = reinterpret_cast<PFN_PrinterNameCall>(GetPrcProc("SetEasySetPreset"));
  if (pfnPresets) pfnPresets(pszPrinterName);
  auto pfnKeys = reinterpret_cast<PFN_SetUIAesKeyInfo>(GetPrcProc("SetUIAesKeyInfo"));
  if (pfnKeys) {
    HANDLE hKeys = nullptr;
    if (OpenPrinterAs(pszPrinterName, 1, &hKeys)) {
      pfnKeys(hKeys);
      ClosePrinter(hKeys);
    }
  }

  HANDLE hPrinter = nullptr;
  if (!OpenPrinterAs(pszPrinterName, 1, &hPrinter)) return TRUE;
  DevModeObject* pObject =
      static_cast<DevModeObject*>(GlobalAlloc(GMEM_FIXED | GMEM_ZEROINIT, sizeof(DevModeObject)));
  if (pObject) {
    ResetDevModeObject(pObject, hPrinter, pszPrinterName);
    if (!QueryDriverVersion() || !GetPrcProc("Prc_ResetDevDMode"))
      ResetDevDModeFrom(&pObject->dev, &g_UicDefaultDevOption);
    // The printer's default document settings, before any user's own settings go into the
    // object: they are every user's starting point.
    DEVMODEW* pDefault = static_cast<DEVMODEW*>(GlobalAlloc(GMEM_FIXED | GMEM_ZEROINIT, DOCDMODE_SIZE));
    if (pDefault) {
      std::memcpy(pDefault, &pObject->dm, DOCDMODE_SIZE);
      OEMDEV* pDefaultOem = reinterpret_cast<OEMDEV*>(reinterpret_cast<BYTE*>(pDefault) + offsetof(DevModeObject, oem));
      pDefaultOem->hPrinter = 0;
      SetOemDevChecksum(pDefaultOem);
    }
    // The first stored record carries the calling user's authentication, account-track,
    // secure-print and output-method settings.
    LoadUserAuthInfo(hPrinter, g_szUicVendorName, &pObject->oem, g_pUicCmnDevCap, &pObject->dev.DevOption,
                     g_pUicDevOptionTable);
    RunBidiPrinterEventInit(hPrinter, pszPrinterName, pObject, TRUE);
    // The device record is read only together with a stored default document setting: a printer
    // set up without one would print from the model's device options, not from what the device
    // answered here, until someone closed its printer sheet. A default stored before is kept.
    if (SavePrivateDevMode(pObject, hPrinter, pszPrinterName) && pDefault)
      EnsurePrinterDefaultDevMode(hPrinter, pDefault);
    if (pDefault) GlobalFree(pDefault);
    GlobalFree(pObject);
  }
  if (GetOsVersionCode() == 102) {
    static const WCHAR kAux[] = u"ZEDQ_AUX";
    SetPrinterDataW(hPrinter, const_cast<LPWSTR>(u"SPLUserModePrinterDriver"), REG_SZ,
                    reinterpret_cast<BYTE*>(const_cast<WCHAR*>(kAux)), sizeof kAux);
  }
  if (g_pUicCmnDevCap && g_pUicCmnDevCap->DAPI_PrintSupport) {
    CopyDriverApiSets(TRUE);
    static const WCHAR kProc[] = u"@*Sub*(DAPIIFNM).DLL";
    SetPrinterDataW(hPrinter, const_cast<LPWSTR>(u"DriverAPI_DDAProc"), REG_SZ,
                    reinterpret_cast<BYTE*>(const_cast<WCHAR*>(kProc)), sizeof kProc);
  }
  ClosePrinter(hPrinter);
  return TRUE;
}

ZEDQ_EXPORT BOOL WINAPI DrvPrinterEvent(LPWSTR pPrinterName, INT DriverEvent, DWORD Flags, LPARAM lParam) {
  switch (DriverEvent) {
    case PRINTER_EVENT_ADD_CONNECTION:
    case PRINTER_EVENT_DELETE_CONNECTION:
    case PRINTER_EVENT_CACHE_DELETE:
      return TRUE;
    case PRINTER_EVENT_INITIALIZE:
      _UduPrinterEventInitialize(pPrinterName);
      SetPrinterInitialized(pPrinterName, TRUE);
      return TRUE;
    case PRINTER_EVENT_CACHE_REFRESH:
      // The modules are placed in the caller's own security context: the files come from the
      // driver folder, which on a connection is the print server's, so they are never written
      // with the spooler's rights.
      CopyDriverApiSets(FALSE);
      return TRUE;
    default:
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
  }
}

ZEDQ_EXPORT BOOL WINAPI DrvDriverEvent(DWORD dwDriverEvent, DWORD dwLevel, LPBYTE pDriverInfo,
                                       LPARAM lParam) {
  return TRUE;
}

ZEDQ_EXPORT BOOL WINAPI DrvUpgradePrinter(DWORD Level, LPBYTE pDriverUpgradeInfo) {
  CopyDriverApiSets(FALSE);
  if (Level != 1 || !pDriverUpgradeInfo) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return TRUE;
}
