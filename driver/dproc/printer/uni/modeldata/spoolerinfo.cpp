// Printer and driver information blocks from the spooler.
#include "modeldata/spoolerinfo.h"

#include <winbase.h>

namespace {
template <typename Query>
std::vector<BYTE> Fetch(size_t minSize, Query query) {
  DWORD needed = 0;
  query(nullptr, 0, &needed);
  if (needed == 0 || needed < minSize) return {};
  std::vector<BYTE> block(needed, 0);
  // The size can change between the two calls (another process set the printer): one retry.
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (query(block.data(), static_cast<DWORD>(block.size()), &needed)) return block;
    if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || needed <= block.size()) break;
    block.assign(needed, 0);
  }
  return {};
}
}  // namespace

std::vector<BYTE> QueryPrinterInfo(HANDLE hPrinter, DWORD level, size_t minSize) {
  if (!hPrinter || hPrinter == INVALID_HANDLE_VALUE) return {};
  return Fetch(minSize, [&](BYTE* data, DWORD size, DWORD* needed) {
    return GetPrinterW(hPrinter, level, data, size, needed) != FALSE;
  });
}

std::vector<BYTE> QueryPrinterDriverInfo(HANDLE hPrinter, DWORD level, size_t minSize) {
  if (!hPrinter || hPrinter == INVALID_HANDLE_VALUE) return {};
  return Fetch(minSize, [&](BYTE* data, DWORD size, DWORD* needed) {
    return GetPrinterDriverW(hPrinter, nullptr, level, data, size, needed) != FALSE;
  });
}
