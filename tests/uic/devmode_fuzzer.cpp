// libFuzzer target: device modes from applications and from the printer's stored data through
// validation, conversion, document properties and capabilities. Every buffer is allocated at
// exactly the size the caller declares, so a write or read beyond it is caught.
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <windows.h>
#include <winddiui.h>

#include "common/fuzz_folder.h"
#include "common/fuzz_modules.h"
#include "settings/oemdevcore.h"
#include "uic.h"

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID);
extern "C" BOOL WINAPI DrvConvertDevMode(LPWSTR, PDEVMODEW, PDEVMODEW, PLONG, DWORD);
extern "C" LONG WINAPI DrvDocumentProperties(HWND, HANDLE, PWSTR, PDEVMODEW, PDEVMODEW, DWORD);
extern "C" DWORD WINAPI DrvDeviceCapabilities(HANDLE, PWSTR, WORD, PVOID, PDEVMODEW);

namespace {

LPWSTR PrinterName() {
  return const_cast<LPWSTR>(u"QN450-3");
}

// The printer, opened once for the run: as a user and as its administrator.
HANDLE g_printer = nullptr;
HANDLE g_admin = nullptr;

// The caller's device mode: the input, zero-padded to the size its header declares.
std::vector<BYTE> CallerDevMode(const uint8_t* data, size_t size) {
  std::vector<BYTE> dm(data, data + size);
  if (dm.size() < sizeof(DEVMODEW)) dm.resize(sizeof(DEVMODEW), 0);
  const DEVMODEW* header = reinterpret_cast<const DEVMODEW*>(dm.data());
  size_t declared = size_t(header->dmSize) + header->dmDriverExtra;
  if (declared > dm.size()) dm.resize(declared, 0);
  return dm;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const std::string root = fuzzsupport::ProcessFolder("uic_fuzz");
  if (!root.empty()) setenv("ZEDQ_HOST_ROOT", root.c_str(), 1);
  setenv("ZEDQ_DRIVER_DIR", ZEDQ_BIN_DIR, 1);
  fuzzsupport::KeepDriverModulesLoaded({"ZEDQ_UIC.DLL", "ZEDQ_RND.DLL"});
  DllMain(nullptr, DLL_PROCESS_ATTACH, nullptr);
  PRINTER_DEFAULTSW all{nullptr, nullptr, PRINTER_ALL_ACCESS};
  if (!OpenPrinterW(PrinterName(), &g_printer, nullptr) || !OpenPrinterW(PrinterName(), &g_admin, &all)) abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4) return 0;
  uint8_t mode = data[0] % 4;
  uint8_t extra = data[1];
  WORD outSize = WORD(data[2] | (data[3] << 8));
  std::vector<BYTE> in = CallerDevMode(data + 4, size - 4);
  auto* pin = reinterpret_cast<DEVMODEW*>(in.data());
  // Half of the inputs carry a matching checksum, so that the paths of valid device modes are
  // reached as well.
  if ((extra & 0x80) && in.size() >= DOCDMODE_SIZE)
    SetOemDevChecksum(&reinterpret_cast<DevModeObject*>(pin)->oem);
  IsValidDevModeObject(pin);

  HANDLE printer = g_printer;
  switch (mode) {
    case 0: {  // CDM_CONVERT into an output of the size the caller gives, its header from the input
      LONG cb = LONG(DOCDMODE_SIZE) + extra;
      std::vector<BYTE> out(size_t(cb), 0);
      DEVMODEW* pout = reinterpret_cast<DEVMODEW*>(out.data());
      pout->dmSize = outSize;
      pout->dmDriverExtra = WORD(extra * 31);
      DrvConvertDevMode(PrinterName(), pin, pout, &cb, CDM_CONVERT);
      break;
    }
    case 1: {  // document properties merging the input
      std::vector<BYTE> out(DOCDMODE_SIZE, 0);
      DrvDocumentProperties(nullptr, printer, PrinterName(), reinterpret_cast<DEVMODEW*>(out.data()), pin,
                            DM_IN_BUFFER | DM_OUT_BUFFER);
      break;
    }
    case 2: {  // capabilities for the input
      std::vector<BYTE> out(1 << 16, 0);
      DrvDeviceCapabilities(printer, PrinterName(), WORD(extra % 40), out.data(), pin);
      break;
    }
    default: {  // the input as the printer's stored default and device record
      {
        HANDLE admin = g_admin;
        PRINTER_INFO_8W info{pin};
        SetPrinterW(admin, 8, reinterpret_cast<BYTE*>(&info), 0);
        DWORD chunk = DWORD(in.size() < 1024 ? in.size() : 1024);
        SetPrinterDataW(admin, const_cast<LPWSTR>(u"Private DevMode01"), REG_BINARY, in.data(), chunk);
        DWORD second = DWORD(extra) * 3 + (outSize & 1);
        if (second > in.size()) second = DWORD(in.size());
        SetPrinterDataW(admin, const_cast<LPWSTR>(u"Private DevMode02"), REG_BINARY, in.data(), second);
      }
      std::vector<BYTE> out(DOCDMODE_SIZE, 0);
      DrvDocumentProperties(nullptr, printer, PrinterName(), reinterpret_cast<DEVMODEW*>(out.data()), nullptr,
                            DM_OUT_BUFFER);
      break;
    }
  }
  return 0;
}
