// The spooler's blocks of variable size (printer and driver records, printer data, jobs, forms,
// ports) fetched in one way for every module: a first call learns the size, a second fills a block
// that large. The size can change between the two calls (another process set the printer), so a
// call that still wants more room is tried again with the larger block, at most three times in all.
//
// Every fetch answers a block that is empty on any failure, with the reason in the last error
// (ERROR_SUCCESS when the spooler answered an empty value). A block that is not empty holds
// exactly the bytes the spooler reported, and the records' pointers point into the block itself:
// move it, never copy it.
#pragma once

#include <windows.h>
#include <winspool.h>

#include <cstddef>
#include <vector>

namespace zedq {

// query(buffer, size, &needed) answers ERROR_SUCCESS or the error; ERROR_INSUFFICIENT_BUFFER and
// ERROR_MORE_DATA mean "needed" holds the size to ask for. A block smaller than minSize counts as
// a failure (ERROR_INVALID_DATA). firstSize > 0 tries a block of that size first, which spares the
// call that only asks for the size when most answers fit it.
template <typename Query>
std::vector<BYTE> FetchSpoolerBlock(Query query, size_t minSize = 1, DWORD firstSize = 0) {
  std::vector<BYTE> block(firstSize, 0);
  for (int attempt = 0; attempt < 3; ++attempt) {
    DWORD needed = 0;
    const DWORD rc = query(block.empty() ? nullptr : block.data(), static_cast<DWORD>(block.size()), &needed);
    if (rc == ERROR_SUCCESS) {
      if (block.empty() || needed == 0) {
        SetLastError(ERROR_SUCCESS);
        return {};
      }
      if (needed < minSize) {
        SetLastError(ERROR_INVALID_DATA);
        return {};
      }
      if (needed < block.size()) block.resize(needed);  // shrinking keeps the buffer in place
      return block;
    }
    if ((rc != ERROR_INSUFFICIENT_BUFFER && rc != ERROR_MORE_DATA) || needed <= block.size()) {
      SetLastError(rc);
      return {};
    }
    block.assign(needed, 0);
  }
  SetLastError(ERROR_INSUFFICIENT_BUFFER);
  return {};
}

// The answer of a spooler call that reports failure as FALSE and the reason in the last error.
inline DWORD SpoolerResult(BOOL ok) {
  if (ok) return ERROR_SUCCESS;
  const DWORD error = GetLastError();
  return error == ERROR_SUCCESS ? DWORD(ERROR_GEN_FAILURE) : error;
}

// GetPrinterW of one level.
inline std::vector<BYTE> FetchPrinter(HANDLE hPrinter, DWORD level, size_t minSize = 1, DWORD firstSize = 0) {
  return FetchSpoolerBlock(
      [&](BYTE* data, DWORD size, DWORD* needed) {
        return SpoolerResult(GetPrinterW(hPrinter, level, data, size, needed));
      },
      minSize, firstSize);
}

// GetPrinterDriverW of one level for the current environment.
inline std::vector<BYTE> FetchPrinterDriver(HANDLE hPrinter, DWORD level, size_t minSize = 1,
                                            DWORD firstSize = 0) {
  return FetchSpoolerBlock(
      [&](BYTE* data, DWORD size, DWORD* needed) {
        return SpoolerResult(GetPrinterDriverW(hPrinter, nullptr, level, data, size, needed));
      },
      minSize, firstSize);
}

// The local driver directory of the current environment, as the spooler writes it.
inline std::vector<BYTE> FetchPrinterDriverDirectory() {
  return FetchSpoolerBlock([&](BYTE* data, DWORD size, DWORD* needed) {
    return SpoolerResult(GetPrinterDriverDirectoryW(nullptr, nullptr, 1, data, size, needed));
  });
}

// GetJobW of one level.
inline std::vector<BYTE> FetchJob(HANDLE hPrinter, DWORD jobId, DWORD level, size_t minSize = 1) {
  return FetchSpoolerBlock(
      [&](BYTE* data, DWORD size, DWORD* needed) {
        return SpoolerResult(GetJobW(hPrinter, jobId, level, data, size, needed));
      },
      minSize);
}

// One printer-data value; its type into *type when asked for.
inline std::vector<BYTE> FetchPrinterData(HANDLE hPrinter, LPCWSTR name, DWORD* type = nullptr) {
  DWORD ignored = 0;
  return FetchSpoolerBlock([&](BYTE* data, DWORD size, DWORD* needed) {
    return GetPrinterDataW(hPrinter, const_cast<LPWSTR>(name), type ? type : &ignored, data, size, needed);
  });
}

// EnumFormsW of one level; the number of records into *count (0 when the block is empty).
inline std::vector<BYTE> FetchForms(HANDLE hPrinter, DWORD level, DWORD* count) {
  *count = 0;
  std::vector<BYTE> block = FetchSpoolerBlock([&](BYTE* data, DWORD size, DWORD* needed) {
    return SpoolerResult(EnumFormsW(hPrinter, level, data, size, needed, count));
  });
  if (block.empty()) *count = 0;
  return block;
}

// EnumPortsW of one level on a server (null: this machine); the number of records into *count.
inline std::vector<BYTE> FetchPorts(LPCWSTR server, DWORD level, DWORD* count) {
  *count = 0;
  std::vector<BYTE> block = FetchSpoolerBlock([&](BYTE* data, DWORD size, DWORD* needed) {
    return SpoolerResult(EnumPortsW(const_cast<LPWSTR>(server), level, data, size, needed, count));
  });
  if (block.empty()) *count = 0;
  return block;
}

// The block as the level's record; null when the block is too small for it.
template <typename T>
const T* BlockRecord(const std::vector<BYTE>& block) {
  return block.size() >= sizeof(T) ? reinterpret_cast<const T*>(block.data()) : nullptr;
}
template <typename T>
T* BlockRecord(std::vector<BYTE>& block) {
  return block.size() >= sizeof(T) ? reinterpret_cast<T*>(block.data()) : nullptr;
}

}  // namespace zedq
