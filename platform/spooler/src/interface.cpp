// The calls that reach a printer's interface module: DocumentPropertiesW, DeviceCapabilitiesW, and
// the printer events and driver upgrades the spooler service sends. Each opens the printer when
// needed, loads the module its driver names through ZPlatGetPrinterInterfaceProc and calls the
// export on the caller's thread, outside the spooler's lock.
#include <windows.h>
#include <libloaderapi.h>
#include <winddiui.h>
#include <winspool.h>
#include <zplat/spooler.h>

namespace {

// A printer handle opened for one call when the caller gave none.
struct CallPrinter {
  HANDLE h = nullptr;
  bool owned = false;
  CallPrinter(HANDLE given, const WCHAR* name) {
    if (given) {
      h = given;
    } else if (name && OpenPrinterW(const_cast<LPWSTR>(name), &h, nullptr)) {
      owned = true;
    }
  }
  ~CallPrinter() {
    if (owned) ClosePrinter(h);
  }
};

// An export of the printer's interface module, freed at the end of its scope.
struct InterfaceProc {
  HMODULE module = nullptr;
  FARPROC proc = nullptr;
  InterfaceProc(HANDLE printer, const char* name) {
    if (printer) proc = ZPlatGetPrinterInterfaceProc(printer, name, &module);
  }
  ~InterfaceProc() {
    if (module) FreeLibrary(module);
  }
};

// The name of an open printer (PRINTER_INFO_1W pName).
bool PrinterNameOf(HANDLE printer, WCHAR* out, DWORD capacity) {
  DWORD needed = 0;
  GetPrinterW(printer, 1, nullptr, 0, &needed);
  if (needed == 0) return false;
  BYTE* buffer = new BYTE[needed];
  bool ok = GetPrinterW(printer, 1, buffer, needed, &needed) != FALSE;
  if (ok) lstrcpynW(out, reinterpret_cast<PRINTER_INFO_1W*>(buffer)->pName, int(capacity));
  delete[] buffer;
  return ok;
}

}  // namespace

ZPLAT_API LONG WINAPI DocumentPropertiesW(HWND hWnd, HANDLE hPrinter, LPWSTR pDeviceName, PDEVMODEW pDevModeOutput,
                                          PDEVMODEW pDevModeInput, DWORD fMode) {
  LONG result = -1;
  DWORD error = 0;
  {
    CallPrinter printer(hPrinter, pDeviceName);
    if (!printer.h) return -1;
    WCHAR name[MAX_PATH] = {};
    if (pDeviceName)
      lstrcpynW(name, pDeviceName, MAX_PATH);
    else
      PrinterNameOf(printer.h, name, MAX_PATH);
    InterfaceProc proc(printer.h, "DrvDocumentProperties");
    if (!proc.proc) return -1;
    result = reinterpret_cast<PFN_DrvDocumentProperties>(proc.proc)(hWnd, printer.h, name, pDevModeOutput,
                                                                    pDevModeInput, fMode);
    error = GetLastError();
  }
  SetLastError(error);
  return result;
}

ZPLAT_API int WINAPI DeviceCapabilitiesW(LPCWSTR pDevice, LPCWSTR pPort, WORD fwCapability, LPWSTR pOutput,
                                         const DEVMODEW* pDevMode) {
  int result = -1;
  DWORD error = 0;
  {
    CallPrinter printer(nullptr, pDevice);
    if (!printer.h) return -1;
    InterfaceProc proc(printer.h, "DrvDeviceCapabilities");
    if (!proc.proc) return -1;
    result = int(reinterpret_cast<PFN_DrvDeviceCapabilities>(proc.proc)(
        printer.h, const_cast<PWSTR>(pDevice), fwCapability, pOutput, const_cast<DEVMODEW*>(pDevMode)));
    error = GetLastError();
  }
  SetLastError(error);
  return result;
}

ZPLAT_API BOOL ZPlatSendPrinterEvent(const WCHAR* printerName, INT event, DWORD flags) {
  BOOL result = FALSE;
  DWORD error = 0;
  {
    CallPrinter printer(nullptr, printerName);
    if (!printer.h) return FALSE;
    InterfaceProc proc(printer.h, "DrvPrinterEvent");
    if (!proc.proc) return FALSE;
    WCHAR name[MAX_PATH];
    lstrcpynW(name, printerName, MAX_PATH);
    result = reinterpret_cast<PFN_DrvPrinterEvent>(proc.proc)(name, event, flags, 0);
    error = GetLastError();
  }
  SetLastError(error);
  return result;
}

ZPLAT_API BOOL ZPlatUpgradePrinterDriver(const WCHAR* printerName, DWORD level) {
  BOOL result = FALSE;
  DWORD error = 0;
  {
    CallPrinter printer(nullptr, printerName);
    if (!printer.h) return FALSE;
    InterfaceProc proc(printer.h, "DrvUpgradePrinter");
    if (!proc.proc) return FALSE;
    WCHAR name[MAX_PATH];
    lstrcpynW(name, printerName, MAX_PATH);
    DRIVER_UPGRADE_INFO_1 info{name, nullptr};
    result = reinterpret_cast<PFN_DrvUpgradePrinter>(proc.proc)(level, reinterpret_cast<LPBYTE>(&info));
    error = GetLastError();
  }
  SetLastError(error);
  return result;
}
