// The printer-interface exports through which the spooler and applications convert and query
// device modes without a dialog, and the small yes/no questions of the contract.
#include <cstring>

#include "jobevents.h"
#include "settings/prcexporttypes.h"
#include "sheetprocs.h"
#include "uic.h"
#include "zedq/export.h"

namespace {

typedef BOOL(WINAPI* PFN_SetEasySetPreset)(LPCWSTR pszPrinterName);

BOOL IsEasySetPresetDone(HANDLE hPrinter) {
  DWORD dwValue = 0, dwType = 0, cbRead = 0;
  return GetPrinterDataW(hPrinter, const_cast<LPWSTR>(u"SetEasySetPreset"), &dwType, reinterpret_cast<BYTE*>(&dwValue),
                         sizeof dwValue, &cbRead) == ERROR_SUCCESS &&
         dwValue != 0;
}

// Runs a sheet procedure in the common property-sheet library; what CommonPropertySheetUIW
// returns, -1 when the library or its export is missing (*pResult is then left as it was).
LONG RunCommonPropertySheet(HWND hwnd, PFNPROPSHEETUI pfnSheetProc, void* pHeader, DWORD* pResult) {
  HMODULE hCompstui = nullptr;
  {
    UicActivationScope scope;
    hCompstui = LoadLibraryOrNull(u"compstui.dll");
  }
  if (!hCompstui) return -1;
  typedef LONG(WINAPI * PFN_CommonPropertySheetUIW)(HWND, PFNPROPSHEETUI, LPARAM, LPDWORD);
  auto pfn =
      reinterpret_cast<PFN_CommonPropertySheetUIW>(GetProcAddress(hCompstui, "CommonPropertySheetUIW"));
  LONG result = -1;
  if (pfn) result = pfn(hwnd, pfnSheetProc, reinterpret_cast<LPARAM>(pHeader), pResult);
  FreeLibrary(hCompstui);
  return result;
}

}  // namespace

LONG ConvertWithoutUi(DOCUMENTPROPERTYHEADER* pHeader) {
  pHeader->cbOut = DOCDMODE_SIZE;
  if (!pHeader->fMode || !pHeader->pdmOut) return LONG(DOCDMODE_SIZE);
  if (pHeader->fMode & (DM_UPDATE | DM_COPY))
    LoadDevModeObject(pHeader->pdmOut, DOCDMODE_SIZE, pHeader->pdmIn, pHeader->hPrinter, pHeader->pszPrinterName,
                      LDMO_MERGE | LDMO_COPY_BACK | LDMO_FULL_OUTPUT);
  return IDOK;
}

ZEDQ_EXPORT BOOL WINAPI DrvConvertDevMode(LPWSTR pPrinterName, PDEVMODEW pdmIn, PDEVMODEW pdmOut, PLONG pcbNeeded,
                                          DWORD fMode) {
  HANDLE hPrinter = nullptr;
  switch (fMode) {
    case CDM_CONVERT:
      if (!pdmIn || !pdmOut || !pcbNeeded) break;
      if (*pcbNeeded < LONG(DOCDMODE_SIZE)) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
      }
      if (!OpenPrinterAs(pPrinterName, 2, &hPrinter)) break;
      LoadDevModeObject(pdmOut, SIZE_T(*pcbNeeded), pdmIn, hPrinter, pPrinterName, LDMO_MERGE | LDMO_COPY_BACK);
      ClosePrinter(hPrinter);
      *pcbNeeded = DOCDMODE_SIZE;
      return TRUE;
    case CDM_DRIVER_DEFAULT: {
      if (!pcbNeeded) break;
      if (*pcbNeeded < LONG(DOCDMODE_SIZE) || !pdmOut) {
        *pcbNeeded = DOCDMODE_SIZE;
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
      }
      if (!OpenPrinterAs(pPrinterName, 2, &hPrinter)) break;
      if (!IsEasySetPresetDone(hPrinter)) {
        auto pfn = reinterpret_cast<PFN_SetEasySetPreset>(GetPrcProc("SetEasySetPreset"));
        if (pfn) pfn(pPrinterName);
      }
      LoadDevModeObject(pdmOut, SIZE_T(*pcbNeeded), nullptr, hPrinter, pPrinterName, LDMO_COPY_BACK);
      ConsumeEasySetFirstOEMDev(pPrinterName);
      ClosePrinter(hPrinter);
      *pcbNeeded = DOCDMODE_SIZE;
      return TRUE;
    }
    default:
      break;
  }
  SetLastError(ERROR_INVALID_PARAMETER);
  return FALSE;
}

ZEDQ_EXPORT DWORD WINAPI DrvDeviceCapabilities(HANDLE hPrinter, PWSTR pDeviceName, WORD iDevCap, PVOID pvOutput,
                                               PDEVMODEW pDevMode) {
  DevModeObject* pTemp =
      static_cast<DevModeObject*>(GlobalAlloc(GMEM_FIXED | GMEM_ZEROINIT, sizeof(DevModeObject)));
  if (!pTemp) return DWORD(GDI_ERROR);
  LoadDevModeObject(pTemp, sizeof(DevModeObject), pDevMode, hPrinter, pDeviceName, LDMO_MERGE | LDMO_WHOLE);
  DWORD result = DWORD(GDI_ERROR);
  auto pfn = reinterpret_cast<PFN_Prc_DeviceCapabilities>(GetPrcProc("Prc_DeviceCapabilities"));
  if (pfn) {
    pTemp->oem.hPrinter = reinterpret_cast<ULONGLONG>(hPrinter);
    result = pfn(&pTemp->dm, &pTemp->oem, &pTemp->dev, nullptr, iDevCap, pvOutput, nullptr);
  }
  GlobalFree(pTemp);
  return result;
}

ZEDQ_EXPORT LONG WINAPI DrvDocumentProperties(HWND hwnd, HANDLE hPrinter, PWSTR pszDeviceName, PDEVMODEW pdmOutput,
                                              PDEVMODEW pdmInput, DWORD fMode) {
  if (!fMode) return LONG(DOCDMODE_SIZE);
  if (((fMode & DM_OUT_BUFFER) && !pdmOutput) || ((fMode & DM_IN_BUFFER) && !pdmInput)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return -1;
  }
  DOCUMENTPROPERTYHEADER header{};
  header.cbSize = sizeof header;
  header.hPrinter = hPrinter;
  header.pszPrinterName = pszDeviceName;
  header.pdmIn = pdmInput;
  header.pdmOut = pdmOutput;
  header.cbOut = 0;
  header.fMode = fMode;
  if (fMode & DM_IN_PROMPT) {
    // The sheet's result is CPSUI_OK or CPSUI_CANCEL; applications are answered IDOK or IDCANCEL.
    DWORD dwResult = CPSUI_CANCEL;
    if (RunCommonPropertySheet(hwnd, DrvDocumentPropertySheets, &header, &dwResult) < 0) return -1;
    return dwResult == CPSUI_OK ? IDOK : IDCANCEL;
  }
  return ConvertWithoutUi(&header);
}

ZEDQ_EXPORT LONG WINAPI DrvAdvancedDocumentProperties(HWND hwnd, HANDLE hPrinter, PWSTR pszDeviceName,
                                                      PDEVMODEW pdmOutput, PDEVMODEW pdmInput) {
  return DrvDocumentProperties(hwnd, hPrinter, pszDeviceName, pdmOutput, pdmInput,
                               DM_ADVANCED | DM_IN_PROMPT | DM_OUT_BUFFER);
}

ZEDQ_EXPORT BOOL WINAPI PrinterProperties(HWND hwnd, HANDLE hPrinter) {
  DEVICEPROPERTYHEADER header{};
  header.cbSize = sizeof header;
  header.hPrinter = hPrinter;
  // The right to change the printer is asked of the spooler, not probed by writing printer data.
  PRINTER_DEFAULTSW defaults{nullptr, nullptr, PRINTER_ACCESS_ADMINISTER};
  WCHAR szName[MAX_PATH];
  HANDLE hAdmin = nullptr;
  if (!GetPrinterLevel1Name(hPrinter, szName, MAX_PATH) || !OpenPrinterW(szName, &hAdmin, &defaults))
    header.Flags |= DPS_NOPERMISSION;
  if (hAdmin) ClosePrinter(hAdmin);
  DWORD dwResult = 0;
  if (RunCommonPropertySheet(hwnd, DrvDevicePropertySheets, &header, &dwResult) < 0) return FALSE;
  return dwResult != 0;
}

ZEDQ_EXPORT BOOL WINAPI DevQueryPrint(HANDLE hPrinter, DEVMODEW* pDevMode, DWORD* pResID) {
  if (pResID) *pResID = 0;
  return TRUE;
}

ZEDQ_EXPORT BOOL WINAPI DevQueryPrintEx(PDEVQUERYPRINT_INFO pDQPInfo) {
  return TRUE;
}

ZEDQ_EXPORT BOOL WINAPI DrvQueryColorProfile(HANDLE hPrinter, PDEVMODEW pdevmode, ULONG ulQueryMode,
                                             VOID* pvProfileData, ULONG* pcbProfileData, ULONG* pflProfileData) {
  SetLastError(ERROR_NOT_SUPPORTED);
  return FALSE;
}

ZEDQ_EXPORT INT WINAPI DrvDocumentEvent(HANDLE hPrinter, HDC hdc, int iEsc, ULONG cbIn, PVOID pvIn, ULONG cbOut,
                                        PVOID pvOut) {
  // The driver does not replace the application's device mode.
  if (LOWORD(iEsc) == DOCUMENTEVENT_CREATEDCPRE && pvOut && cbOut >= sizeof(DEVMODEW*))
    *static_cast<DEVMODEW**>(pvOut) = nullptr;
  // A job is stopped through the rendering core and the spooler, never by the event's answer. The
  // thread's last error is the application's and the drawing hooks': the event leaves it as it was.
  DWORD dwLastError = GetLastError();
  ProcessDocumentEvent(hPrinter, hdc, iEsc, cbIn, pvIn);
  SetLastError(dwLastError);
  return DOCUMENTEVENT_SUCCESS;
}

// The rendering core calls this export with its device-mode object as bytes (it does not know the
// structure), through the type BOOL (*)(BYTE*, HANDLE, LPCWSTR).
ZEDQ_EXPORT BOOL WINAPI _UdcResetSelfDMode(BYTE* pObject, HANDLE hPrinter, LPCWSTR pszPrinterName) {
  return ResetSelfDMode(reinterpret_cast<DevModeObject*>(pObject), hPrinter, pszPrinterName);
}

ZEDQ_EXPORT void WINAPI ReadRegDMode(void* pFirst, void* pSecond, void* pThird) {}

ZEDQ_EXPORT INT WINAPI SetChildInfo(void* pIgnored) {
  return 0;
}
