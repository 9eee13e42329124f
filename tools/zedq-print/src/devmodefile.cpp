#include "devmodefile.h"

#include <winspool.h>

#include <fstream>
#include <iterator>

namespace zprint {

bool ReadDevmodeFile(const std::string& path, std::vector<BYTE>* given) {
  std::ifstream in(path, std::ios::binary);
  given->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  const auto* dm = reinterpret_cast<const DEVMODEW*>(given->data());
  return in && given->size() >= sizeof(DEVMODEW) && dm->dmSize == sizeof(DEVMODEW) &&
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
