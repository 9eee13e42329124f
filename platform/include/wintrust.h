// Trust verification of files (wintrust.dll). The platform's store of trusted files is the catalog
// folder of the system folder (windows/system32/catroot of the host): every "*.cat" file there is
// a text with one SHA-256 digest of a trusted file per line (64 hexadecimal digits), as an
// installed, signed package leaves its catalog. A file is trusted when its digest is listed.
#pragma once

#include "windef.h"

#define WTD_UI_NONE 2
#define WTD_REVOKE_NONE 0
#define WTD_CHOICE_FILE 1
#define WTD_STATEACTION_IGNORE 0
#define WTD_STATEACTION_VERIFY 1
#define WTD_STATEACTION_CLOSE 2

#define TRUST_E_PROVIDER_UNKNOWN ((LONG)0x800B0001L)
#define TRUST_E_NOSIGNATURE ((LONG)0x800B0100L)
#define TRUST_E_BAD_DIGEST ((LONG)0x80096010L)

typedef struct WINTRUST_FILE_INFO_ {
  DWORD cbStruct;
  LPCWSTR pcwszFilePath;
  HANDLE hFile;
  const GUID* pgKnownSubject;
} WINTRUST_FILE_INFO, *PWINTRUST_FILE_INFO;

typedef struct _WINTRUST_DATA {
  DWORD cbStruct;
  LPVOID pPolicyCallbackData;
  LPVOID pSIPClientData;
  DWORD dwUIChoice;
  DWORD fdwRevocationChecks;
  DWORD dwUnionChoice;
  WINTRUST_FILE_INFO* pFile;
  DWORD dwStateAction;
  HANDLE hWVTStateData;
  LPWSTR pwszURLReference;
  DWORD dwProvFlags;
  DWORD dwUIContext;
  LPVOID pSignatureSettings;
} WINTRUST_DATA, *PWINTRUST_DATA;

// {00AAC56B-CD44-11d0-8CC2-00C04FC295EE}
#define WINTRUST_ACTION_GENERIC_VERIFY_V2 \
  { 0x00aac56b, 0xcd44, 0x11d0, { 0x8c, 0xc2, 0x00, 0xc0, 0x4f, 0xc2, 0x95, 0xee } }

// 0 when the file named by a WTD_CHOICE_FILE request is trusted; TRUST_E_NOSIGNATURE when it is
// not listed, TRUST_E_PROVIDER_UNKNOWN for another action, the file error when it cannot be read.
ZPLAT_API LONG WINAPI WinVerifyTrust(HWND hwnd, GUID* pgActionID, LPVOID pWVTData);
