#include "devmodefile.h"

#include <winspool.h>

#include <zplat/readfile.h>

namespace zprint {

// A device mode file is a public device mode and its driver bytes: far below this.
constexpr size_t kMaxDevmodeFileBytes = 1u << 20;

bool ReadDevmodeFile(const std::string& path, std::vector<BYTE>* given, std::string* unreadable) {
  unreadable->clear();
  if (!zplat::ReadRegularFile(path, kMaxDevmodeFileBytes, given, unreadable)) {
    if (unreadable->empty()) *unreadable = "cannot be read";
    return false;
  }
  const auto* dm = reinterpret_cast<const DEVMODEW*>(given->data());
  return given->size() >= sizeof(DEVMODEW) && dm->dmSize == sizeof(DEVMODEW) &&
         size_t(dm->dmSize) + dm->dmDriverExtra <= given->size();
}

bool MergeDevmode(HANDLE printer, LPWSTR printerName, const std::vector<BYTE>& given, std::vector<BYTE>* devmode) {
  std::vector<BYTE> input(given);
  std::vector<BYTE> merged(devmode->size(), 0);
  if (DocumentPropertiesW(nullptr, printer, printerName, reinterpret_cast<DEVMODEW*>(merged.data()),
                          reinterpret_cast<DEVMODEW*>(input.data()), DM_IN_BUFFER | DM_OUT_BUFFER) != IDOK)
    return false;
  devmode->swap(merged);
  return true;
}

}  // namespace zprint
