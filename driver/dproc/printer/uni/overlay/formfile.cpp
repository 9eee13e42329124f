// Reading the header of an overlay form file.
#include "overlay/formfile.h"

#include <cstring>

BOOL ReadFormFileHeader(LPCWSTR pszPath, FormFileHeader* pHeader) {
  if (!pszPath || !pHeader) return FALSE;
  HANDLE hFile = CreateFileW(pszPath, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
  if (hFile == INVALID_HANDLE_VALUE) return FALSE;
  BYTE* p = reinterpret_cast<BYTE*>(pHeader);
  BOOL ok = FALSE;
  DWORD got = 0;
  if (ReadFile(hFile, p, FORM_FILE_HEADER_V1_SIZE, &got, nullptr) && got == FORM_FILE_HEADER_V1_SIZE &&
      std::memcmp(p, FORM_FILE_MAGIC, 4) == 0) {
    std::memset(p + FORM_FILE_HEADER_V1_SIZE, 0, FORM_FILE_HEADER_V2_SIZE - FORM_FILE_HEADER_V1_SIZE);
    const WORD wVersion = static_cast<WORD>(p[4] | (p[5] << 8));
    if (wVersion == 1) {
      ok = TRUE;
    } else if (wVersion == 2) {
      const DWORD rest = FORM_FILE_HEADER_V2_SIZE - FORM_FILE_HEADER_V1_SIZE;
      got = 0;
      ok = ReadFile(hFile, p + FORM_FILE_HEADER_V1_SIZE, rest, &got, nullptr) && got == rest;
    }
  }
  CloseHandle(hFile);
  return ok;
}
