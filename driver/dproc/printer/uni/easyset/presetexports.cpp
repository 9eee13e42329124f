// ZEDQ_PRC's exports that install the factory EasySets, called by name by the printer-interface
// module at printer initialisation and when the driver-default device mode is asked for.
#include <winspool.h>

#include "easyset/factorypresets.h"
#include "modeldata/versions.h"
#include "startup.h"
#include "zedq/export.h"

namespace prc_easyset_preset_exports {

ZEDQ_EXPORT BOOL WINAPI SetEasySetPresetByHandle(HANDLE hPrinter) {
  WCHAR folder[MAX_PATH] = {};
  if (!BuildModuleSiblingPath(GetModuleInst(), u"", folder, MAX_PATH)) return FALSE;
  return InstallEasySetPresets(hPrinter, folder);
}

ZEDQ_EXPORT BOOL WINAPI SetEasySetPreset(LPCWSTR pszPrinterName) {
  PRINTER_DEFAULTSW defaults = {nullptr, nullptr, PRINTER_ACCESS_ADMINISTER};
  HANDLE hPrinter = nullptr;
  if (!OpenPrinterW(const_cast<LPWSTR>(pszPrinterName), &hPrinter, &defaults)) return FALSE;
  BOOL ok = SetEasySetPresetByHandle(hPrinter);
  ClosePrinter(hPrinter);
  return ok;
}

}  // namespace prc_easyset_preset_exports
