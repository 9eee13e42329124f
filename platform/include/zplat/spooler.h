// Internal interface of the spooler (platform/spooler) for the platform, its tests and tools:
// printer security, the files that keep every job's bytes, forced WritePrinter failures, and the
// seam through which the spooler reaches a printer's printer-interface module.
#pragma once

#include <string>

#include "../windef.h"

// Gives `userName` the access `access` to a printer (PRINTER_ACCESS_USE, PRINTER_ACCESS_ADMINISTER
// or 0 to take the entry away). Administrators of the machine always have every right; everybody
// else may use a printer but not administer it unless granted here.
ZPLAT_API BOOL ZPlatSetPrinterAccess(const WCHAR* printerName, const WCHAR* userName, ACCESS_MASK access);

// Makes a printer (as AddPrinterW does, whatever the acting user may do) with the given driver
// and port; NULL driver or port takes the default printer's. For tests and tools.
ZPLAT_API BOOL ZPlatAddPrinter(const WCHAR* name, const WCHAR* driver, const WCHAR* port, DWORD attributes);

// Forced WritePrinter failures for tests: after `callsBeforeFailure` more successful calls, every
// WritePrinter call of this process fails with `error` and writes nothing. error 0 ends it.
ZPLAT_API void ZPlatFailWritePrinter(DWORD callsBeforeFailure, DWORD error);
// Lets WritePrinter take at most `bytes` bytes per call (it reports the count written); 0 ends it.
ZPLAT_API void ZPlatLimitWritePrinter(DWORD bytes);
// Ends forced failures and limits.
ZPLAT_API void ZPlatResetSpoolerFaults(void);

// The name of the printer that exists from the start.
#define ZPLAT_DEFAULT_PRINTER u"QN450-3"
#define ZPLAT_DEFAULT_DRIVER u"QN450-3 PCL XL"
// The second printer that exists from the start, of the family's second model. Its driver lives in
// the subfolder of that name of the default printer's driver folder (the same modules beside the
// model's own data files).
#define ZPLAT_SECOND_PRINTER u"QN650-3"
#define ZPLAT_SECOND_DRIVER u"QN650-3 PCL XL"
#define ZPLAT_SECOND_DRIVER_SUBFOLDER "QN650-3"

// The printer-interface module of a printer: the driver's configuration file (DRIVER_INFO_2
// pConfigFile), loaded with LoadLibraryW from the driver folder, and the address of one of its
// exports. NULL with the last error set when the printer, the module or the export is missing.
// Each successful call takes a reference on the module that the caller releases with FreeLibrary.
ZPLAT_API FARPROC ZPlatGetPrinterInterfaceProc(HANDLE hPrinter, const char* exportName, HMODULE* module);

// Opens a printer's properties sheet as the printer folder does: its interface module's
// PrinterProperties, with the sheet named after the printer. FALSE when the printer, its module
// or the export is missing, or when the sheet was cancelled.
ZPLAT_API BOOL ZPlatPrinterProperties(HWND hWnd, HANDLE hPrinter);

namespace zplat {

// The Linux path of the file holding the bytes of a job (what the printer receives).
__attribute__((visibility("default"))) std::string JobDataPath(DWORD jobId);
// The id of the job most recently started in this host state (0 when none).
__attribute__((visibility("default"))) DWORD LastJobId();
// The Linux path of the driver folder of the default printer: ZEDQ_DRIVER_DIR when set, else the
// folder bin/ beside the platform's library folder.
__attribute__((visibility("default"))) std::string DefaultDriverFolder();

}  // namespace zplat

// The spooler service's calls into a printer's interface module (DrvPrinterEvent, and
// DrvUpgradePrinter with a DRIVER_UPGRADE_INFO_1 of the printer when its driver is upgraded).
// AddPrinterW sends PRINTER_EVENT_INITIALIZE itself. FALSE with the last error set when the
// printer, its module or the export is missing; else the module's answer.
ZPLAT_API BOOL ZPlatSendPrinterEvent(const WCHAR* printerName, INT event, DWORD flags);
ZPLAT_API BOOL ZPlatUpgradePrinterDriver(const WCHAR* printerName, DWORD level);
