// Printer and driver information blocks from the spooler.
#include "modeldata/spoolerinfo.h"

#include <winbase.h>

namespace {
// Most blocks fit the first buffer, which spares the call that only asks for the size.
constexpr DWORD kFirstBufferSize = 4096;

template <typename Query>
std::vector<BYTE> Fetch(size_t minSize, Query query) {
  std::vector<BYTE> block(kFirstBufferSize, 0);
  DWORD needed = 0;
  // The size can change between two calls (another process set the printer): one retry after
  // the buffer was made as large as asked.
  for (int attempt = 0; attempt < 3; ++attempt) {
    if (query(block.data(), static_cast<DWORD>(block.size()), &needed)) {
      if (needed == 0 || needed < minSize) return {};
      return block;  // moved, not copied: the block's pointers point into its own buffer
    }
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
