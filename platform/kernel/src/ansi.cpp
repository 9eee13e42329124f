// The A forms of the kernel's file, module and event functions: their text is in the ANSI code
// page; each converts and calls its W form.
#include <algorithm>
#include <cstring>

#include "core_internal.h"

namespace {

std::u16string Wide(const char* text) {
  return zplat::core::Widen(text, CP_ACP);
}

}  // namespace

ZPLAT_API HANDLE WINAPI CreateFileA(LPCSTR lpFileName, DWORD dwDesiredAccess, DWORD dwShareMode,
                                    LPSECURITY_ATTRIBUTES lpSecurityAttributes, DWORD dwCreationDisposition,
                                    DWORD dwFlagsAndAttributes, HANDLE hTemplateFile) {
  if (lpFileName == nullptr) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  return CreateFileW(Wide(lpFileName).c_str(), dwDesiredAccess, dwShareMode, lpSecurityAttributes,
                     dwCreationDisposition, dwFlagsAndAttributes, hTemplateFile);
}

ZPLAT_API DWORD WINAPI GetFileAttributesA(LPCSTR lpFileName) {
  if (lpFileName == nullptr) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return INVALID_FILE_ATTRIBUTES;
  }
  return GetFileAttributesW(Wide(lpFileName).c_str());
}

ZPLAT_API BOOL WINAPI DeleteFileA(LPCSTR lpFileName) {
  if (lpFileName == nullptr) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return FALSE;
  }
  return DeleteFileW(Wide(lpFileName).c_str());
}

ZPLAT_API HMODULE WINAPI LoadLibraryA(LPCSTR lpLibFileName) {
  return LoadLibraryW(lpLibFileName ? Wide(lpLibFileName).c_str() : nullptr);
}

ZPLAT_API HMODULE WINAPI GetModuleHandleA(LPCSTR lpModuleName) {
  return GetModuleHandleW(lpModuleName ? Wide(lpModuleName).c_str() : nullptr);
}

// The same truncation rule as the W form, counted in bytes.
ZPLAT_API DWORD WINAPI GetModuleFileNameA(HMODULE hModule, LPSTR lpFilename, DWORD nSize) {
  WCHAR wide[4096];
  DWORD length = GetModuleFileNameW(hModule, wide, sizeof(wide) / sizeof(wide[0]));
  if (length == 0) return 0;
  std::string path = zplat::core::Narrow(std::u16string_view(wide, length), CP_ACP);
  if (lpFilename == nullptr || nSize == 0) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  if (path.size() < nSize) {
    std::memcpy(lpFilename, path.c_str(), path.size() + 1);
    return static_cast<DWORD>(path.size());
  }
  std::memcpy(lpFilename, path.data(), nSize - 1);
  lpFilename[nSize - 1] = 0;
  SetLastError(ERROR_INSUFFICIENT_BUFFER);
  return nSize;
}

ZPLAT_API HANDLE WINAPI CreateEventA(LPSECURITY_ATTRIBUTES lpEventAttributes, BOOL bManualReset,
                                     BOOL bInitialState, LPCSTR lpName) {
  return CreateEventW(lpEventAttributes, bManualReset, bInitialState,
                      lpName ? Wide(lpName).c_str() : nullptr);
}
