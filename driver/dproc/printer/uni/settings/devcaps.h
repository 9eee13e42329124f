// Device capabilities of one printer and one device mode, the monochrome-driver test and the
// public/private settings sync. The model tables come in through a SettingsEnv, so that every module
// that links these functions hands over its own.
#pragma once

#include <windows.h>
#include <winspool.h>  // the DC_ indexes and DCTT_ answers
#include <zedq/devicelibrary.h>

#include "modeldata/capability.h"
#include "settings/devoptions.h"
#include "settings/oemdev.h"

struct SettingsEnv {
  const CMNDCDATA* pCmn;
  const DevOptionEntry* pDevOptionTable;
  PFN_DDProc_DeviceCapabilities pfnDeviceCapabilities;  // null: the driver answers alone
  LPCWSTR pszVendor;                                    // vendor of the per-user registry paths
};

// The operating-system class: 0 NT 4.0, 1 Windows 2000, 2 XP, 3 version 5.2, 4 later; -1 otherwise.
LONG GetOsClass();
// Nonzero when the calling process's main module is EXCEL.EXE.
BOOL IsExcelHost();
// The calling user's "ExcelJobCtrl" value for the printer; the model default when missing.
DWORD GetExcelJobCtrl(const SettingsEnv& env, HANDLE hPrinter);

BOOL IsMonoDriver(HANDLE hPrinter, LPCWSTR pszPrinterName);
BOOL ForceMonoSettings(OEMDEV* pOemDev, HANDLE hPrinter, LPCWSTR pszPrinterName);

WORD DevCap_GetMaxCopies(const SettingsEnv& env);
LONG FindMediaTypeIndex(const SettingsEnv& env, LONG nMediaType);

DWORD DeviceCapabilitiesFor(const SettingsEnv& env, const DEVMODEW* pPublic, const OEMDEV* pOemDev,
                            const DEVDMODE* pDevDMode, WORD wIndex, void* pOutput, HANDLE hPrinterOverride);

// Public fields derived from the private record.
void UpdateCmnDModeArea(const SettingsEnv& env, DEVMODEW* pPublic, OEMDEV* pOemDev, const DEVDMODE* pDevDMode,
                        LPCWSTR pszPrinterName);
void SetCmnDModeColor(const CMNDCDATA* pCmn, DEVMODEW* pPublic, const OEMDEV* pOemDev);
BOOL SetCmnDModeDuplex(const CMNDCDATA* pCmn, DEVMODEW* pPublic, const OEMDEV* pOemDev, BOOL bExcelControl);
// An application's public fields merged into the private record as far as the model offers them.
// pInput is read only within cbInput bytes and its own dmSize (an older, shorter DEVMODE).
void MergeDMode(const SettingsEnv& env, DEVMODEW* pDest, OEMDEV* pOemDev, const DEVMODEW* pInput,
                SIZE_T cbInput, LPCWSTR pszPrinterName, const DEVOPTION* pDevOption);
BOOL MergeDMode_SetOneSided(OEMDEV* pOemDev);
BOOL MergeDMode_SetTwoSided(const CMNDCDATA* pCmn, OEMDEV* pOemDev, SHORT dmOrientation, SHORT dmDuplex);
BOOL MergeDMode_SetPrnBinding(OEMDEV* pOemDev, LONG nDuplex);
