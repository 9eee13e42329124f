// The function types of ZEDQ_PRC's device-mode and capability exports. The module defines each
// export with exactly this type (checked where they are defined), and the modules that look one up
// by name call it through the same type: a call through another type is undefined, even where the
// two pass their arguments alike.
#pragma once

#include <windows.h>

#include "settings/oemdev.h"

struct ModelDataFile;

typedef WORD(WINAPI* PFN_Prc_GetDriverVersion)();
typedef BOOL(WINAPI* PFN_Prc_ResetDocDMode)(DEVMODEW* pPublic, OEMDEV* pOemDev, ULONGLONG ullReserved,
                                            LPCWSTR pszPrinterName);
typedef BOOL(WINAPI* PFN_Prc_ResetDevDMode)(DEVDMODE* pDevDMode, void* pReserved1, void* pReserved2);
typedef BOOL(WINAPI* PFN_Prc_UpdateCmnDModeArea)(DEVMODEW* pPublic, OEMDEV* pOemDev, DEVDMODE* pDevDMode,
                                                 ULONGLONG ullReserved, LPCWSTR pszPrinterName);
typedef BOOL(WINAPI* PFN_Prc_MergeDMode)(DEVMODEW* pDest, OEMDEV* pOemDev, ULONGLONG ullReserved,
                                         const DEVMODEW* pInput, LPCWSTR pszPrinterName,
                                         const DEVOPTION* pDevOption);
typedef void(WINAPI* PFN_Prc_NormalizeDMode)(DEVMODEW* pPublic, OEMDEV* pOemDev, void* pReserved,
                                             LPCWSTR pszPrinterName, DEVDMODE* pDevDMode);
typedef DWORD(WINAPI* PFN_Prc_GetDefaultInPaperKey)(CHAR* pszBuffer, DWORD cbCapacity, ModelDataFile* pFile);
typedef DWORD(WINAPI* PFN_Prc_DeviceCapabilities)(DEVMODEW* pPublic, OEMDEV* pOemDev, DEVDMODE* pDevDMode,
                                                  void* pReserved, WORD wIndex, void* pOutput,
                                                  HANDLE hPrinterOverride);
