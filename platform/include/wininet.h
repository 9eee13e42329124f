// URL parsing of the internet library. The platform has no such library: a driver binds
// InternetCrackUrlW at run time from the system folder and falls back to its own scan when the
// library is not there (it never is here), so this header holds only the record and the flags.
#pragma once

#include "windef.h"

#define ICU_DECODE 0x10000000
#define ICU_ESCAPE 0x80000000

typedef struct {
  DWORD dwStructSize;
  LPWSTR lpszScheme;
  DWORD dwSchemeLength;
  int nScheme;
  LPWSTR lpszHostName;
  DWORD dwHostNameLength;
  WORD nPort;
  LPWSTR lpszUserName;
  DWORD dwUserNameLength;
  LPWSTR lpszPassword;
  DWORD dwPasswordLength;
  LPWSTR lpszUrlPath;
  DWORD dwUrlPathLength;
  LPWSTR lpszExtraInfo;
  DWORD dwExtraInfoLength;
} URL_COMPONENTSW, *LPURL_COMPONENTSW;

typedef BOOL(WINAPI* PFN_InternetCrackUrlW)(LPCWSTR lpszUrl, DWORD dwUrlLength, DWORD dwFlags,
                                            LPURL_COMPONENTSW lpUrlComponents);
