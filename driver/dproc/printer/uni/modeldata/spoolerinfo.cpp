// Printer and driver information blocks from the spooler.
#include "modeldata/spoolerinfo.h"

#include <zedq/spoolerfetch.h>

namespace {
// Most blocks fit the first buffer, which spares the call that only asks for the size.
constexpr DWORD kFirstBufferSize = 4096;
}  // namespace

std::vector<BYTE> QueryPrinterInfo(HANDLE hPrinter, DWORD level, size_t minSize) {
  if (!hPrinter || hPrinter == INVALID_HANDLE_VALUE) return {};
  return zedq::FetchPrinter(hPrinter, level, minSize, kFirstBufferSize);
}

std::vector<BYTE> QueryPrinterDriverInfo(HANDLE hPrinter, DWORD level, size_t minSize) {
  if (!hPrinter || hPrinter == INVALID_HANDLE_VALUE) return {};
  return zedq::FetchPrinterDriver(hPrinter, level, minSize, kFirstBufferSize);
}
