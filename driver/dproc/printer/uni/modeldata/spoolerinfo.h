// Printer and driver information blocks from the spooler, fetched in the usual two calls (size,
// then data). An empty block means the printer or the level could not be read.
#pragma once

#include <winspool.h>

#include <vector>

// GetPrinterW of one level; empty on failure or when the block is smaller than minSize.
std::vector<BYTE> QueryPrinterInfo(HANDLE hPrinter, DWORD level, size_t minSize = 1);

// GetPrinterDriverW of one level for the current environment; empty on failure or when the block
// is smaller than minSize.
std::vector<BYTE> QueryPrinterDriverInfo(HANDLE hPrinter, DWORD level, size_t minSize = 1);

// The block as the level's record; only for a block that is not empty.
template <typename T>
const T* InfoRecord(const std::vector<BYTE>& block) {
  return block.size() >= sizeof(T) ? reinterpret_cast<const T*>(block.data()) : nullptr;
}
