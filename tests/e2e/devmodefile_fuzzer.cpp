// libFuzzer target: zedq-print's --devmode intake. The input becomes the device mode file: read and
// checked by the tool, then merged by the driver (the printer-interface module and ZEDQ_PRC of the
// driver folder) over the driver's own device mode, which must come back as this driver's. The
// first byte chooses how the file is made: bit 0 mixes the rest into the driver's own device mode
// (so that the paths of valid device modes are reached), bit 1 then gives its private record a
// matching checksum; without bit 0 the rest is the file as it stands.
#include <stdlib.h>

#include <windows.h>
#include <winspool.h>
#include <zplat/host.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "common/fuzz_folder.h"
#include "common/fuzz_modules.h"
#include "devmodefile.h"
#include "settings/oemdev.h"
#include "settings/oemdevcore.h"

namespace {

HANDLE g_printer = nullptr;
std::u16string g_name = u"QN450-3";
std::vector<BYTE> g_own;  // the driver's own device mode
std::string g_path;

bool IsDriverDevmode(const std::vector<BYTE>& devmode) {
  if (devmode.size() < sizeof(DOCDMODE)) return false;
  const auto* d = reinterpret_cast<const DOCDMODE*>(devmode.data());
  return d->dm.dmSize == sizeof(DEVMODEW) && d->dm.dmDriverExtra == DOCDMODE_DRIVER_EXTRA &&
         d->DevModeSignature == DOCDMODE_SIGNATURE;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const std::string folder = fuzzsupport::ProcessFolder("devmodefile_fuzz");
  if (folder.empty()) abort();
  setenv("ZEDQ_HOST_ROOT", folder.c_str(), 1);
  setenv("ZEDQ_DRIVER_DIR", ZEDQ_BIN_DIR, 1);
  g_path = folder + "/devmode.bin";
  ZPlatHostRoot();
  fuzzsupport::KeepDriverModulesLoaded({"ZEDQ_RND.DLL"});
  if (!OpenPrinterW(g_name.data(), &g_printer, nullptr)) abort();
  LONG size = DocumentPropertiesW(nullptr, g_printer, g_name.data(), nullptr, nullptr, 0);
  if (size < LONG(sizeof(DEVMODEW))) abort();
  g_own.assign(size_t(size), 0);
  if (DocumentPropertiesW(nullptr, g_printer, g_name.data(), reinterpret_cast<DEVMODEW*>(g_own.data()), nullptr,
                          DM_OUT_BUFFER) != IDOK ||
      !IsDriverDevmode(g_own))
    abort();  // the driver folder is not in place
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 4 * sizeof(DOCDMODE)) return 0;
  const uint8_t flags = data[0];
  std::vector<BYTE> file(data + 1, data + size);
  if (flags & 1) {
    std::vector<BYTE> mixed(g_own);
    for (size_t i = 0; i < file.size(); ++i) mixed[i % mixed.size()] ^= file[i];
    if (flags & 2) SetOemDevChecksum(&reinterpret_cast<DOCDMODE*>(mixed.data())->oem);
    file.swap(mixed);
  }
  {
    std::ofstream out(g_path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
  }
  std::vector<BYTE> given;
  std::string why;
  if (!zprint::ReadDevmodeFile(g_path, &given, &why)) return 0;
  if (given != file) __builtin_trap();  // the file is read whole
  std::vector<BYTE> devmode(g_own);
  if (zprint::MergeDevmode(g_printer, g_name.data(), given, &devmode) && !IsDriverDevmode(devmode))
    __builtin_trap();
  return 0;
}
