// The calls that reach a printer's interface module: DocumentPropertiesW, DeviceCapabilitiesW, and
// the printer events and driver upgrades the spooler service sends. Each opens the printer when
// needed, loads the module its driver names through ZPlatGetPrinterInterfaceProc and calls the
// export on the caller's thread, outside the spooler's lock.
#include <windows.h>
#include <libloaderapi.h>
#include <winddiui.h>
#include <winspool.h>
#include <zplat/propsheet.h>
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

// While a printer's sheet is open on this thread, the property-sheet library knows whose it is.
struct SheetPrinterScope {
  bool set;
  SheetPrinterScope(bool prompt, const WCHAR* name, int kind) : set(prompt) {
    if (set) ZPlatSetSheetPrinter(name, kind);
  }
  ~SheetPrinterScope() {
    if (set) ZPlatSetSheetPrinter(nullptr, 0);
  }
};

// Calls `call` with the printer's handle, its name and the export; `failed` when the printer, the
// module or the export is missing. The last error the module left is kept past the clean-up.
template <typename Fn, typename Result, typename Call>
Result CallInterface(HANDLE given, const WCHAR* name, const char* exportName, Result failed, Call call) {
  Result result = failed;
  DWORD error = 0;
  {
    CallPrinter printer(given, name);
    if (!printer.h) return failed;
    WCHAR printerName[MAX_PATH] = {};
    if (name)
      lstrcpynW(printerName, name, MAX_PATH);
    else
      PrinterNameOf(printer.h, printerName, MAX_PATH);
    InterfaceProc proc(printer.h, exportName);
    if (!proc.proc) return failed;
    result = call(printer.h, printerName, reinterpret_cast<Fn>(proc.proc));
    error = GetLastError();
  }
  SetLastError(error);
  return result;
}

}  // namespace

ZPLAT_API LONG WINAPI DocumentPropertiesW(HWND hWnd, HANDLE hPrinter, LPWSTR pDeviceName, PDEVMODEW pDevModeOutput,
                                          PDEVMODEW pDevModeInput, DWORD fMode) {
  return CallInterface<PFN_DrvDocumentProperties>(
      hPrinter, pDeviceName, "DrvDocumentProperties", LONG(-1),
      [&](HANDLE h, WCHAR* name, PFN_DrvDocumentProperties fn) {
        SheetPrinterScope sheet((fMode & DM_IN_PROMPT) != 0, name, ZPLAT_SHEET_DOCUMENT);
        return fn(hWnd, h, name, pDevModeOutput, pDevModeInput, fMode);
      });
}

ZPLAT_API BOOL ZPlatPrinterProperties(HWND hWnd, HANDLE hPrinter) {
  typedef BOOL(WINAPI * PFN_PrinterProperties)(HWND, HANDLE);
  return CallInterface<PFN_PrinterProperties>(hPrinter, nullptr, "PrinterProperties", BOOL(FALSE),
                                              [&](HANDLE h, WCHAR* name, PFN_PrinterProperties fn) {
                                                SheetPrinterScope sheet(true, name, ZPLAT_SHEET_PRINTER);
                                                return fn(hWnd, h);
                                              });
}

ZPLAT_API int WINAPI DeviceCapabilitiesW(LPCWSTR pDevice, LPCWSTR pPort, WORD fwCapability, LPWSTR pOutput,
                                         const DEVMODEW* pDevMode) {
  return CallInterface<PFN_DrvDeviceCapabilities>(
      nullptr, pDevice, "DrvDeviceCapabilities", -1, [&](HANDLE h, WCHAR* name, PFN_DrvDeviceCapabilities fn) {
        return int(fn(h, name, fwCapability, pOutput, const_cast<DEVMODEW*>(pDevMode)));
      });
}

ZPLAT_API BOOL ZPlatSendPrinterEvent(const WCHAR* printerName, INT event, DWORD flags) {
  return CallInterface<PFN_DrvPrinterEvent>(
      nullptr, printerName, "DrvPrinterEvent", BOOL(FALSE),
      [&](HANDLE, WCHAR* name, PFN_DrvPrinterEvent fn) { return fn(name, event, flags, 0); });
}

ZPLAT_API BOOL ZPlatUpgradePrinterDriver(const WCHAR* printerName, DWORD level) {
  return CallInterface<PFN_DrvUpgradePrinter>(
      nullptr, printerName, "DrvUpgradePrinter", BOOL(FALSE), [&](HANDLE, WCHAR* name, PFN_DrvUpgradePrinter fn) {
        DRIVER_UPGRADE_INFO_1 info{name, nullptr};
        return fn(level, reinterpret_cast<LPBYTE>(&info));
      });
}
