// The operations with which property pages and dialogs take something from the device: the
// copy-protect strings, the header-and-footer settings, the overlays, the colour profiles, the
// installed configuration and the authentication settings, and the test of a login. Each runs on
// the page's thread under the wait window: it finds the device's address, opens a DevLink session,
// keeps ControlInfo in step and logs in (or uses the driver user password), fetches into a buffer
// the caller owns and reports failures with message boxes by MessageStr number.
#pragma once

#include <windows.h>
#include <prsht.h>

#include "devicelink/deviceacquire.h"
#include "devicelink/devlinksync.h"
#include "sheetcontext/sheetcontext.h"

// Message numbers (MessageStr) of the operations.
#define ACQUIRE_MSG_CAPTION_ERROR 7
#define ACQUIRE_MSG_CAPTION_INFO 8
#define ACQUIRE_MSG_NOT_REACHED 154
#define ACQUIRE_MSG_PASSWORD_MISMATCH 447
#define ACQUIRE_MSG_LOGIN_FAILED 441
#define ACQUIRE_MSG_NO_BIDI 152
#define ACQUIRE_MSG_NO_ANSWER 153
#define ACQUIRE_MSG_MACHINE_CHANGED 438

// What the operations take from the process; the Part-named operations below fill it from the
// process's model data, device library and message tables. Tests fill it themselves.
struct DeviceAcquireEnv {
  DevLinkEnv link;  // printer handle, vendor, model switches, device-option table, interim hook
  HMODULE hDevLib;  // the device-information library
  const MediaTypeIndex* pMedia;
  const DEVOPTION* pModelDefault;  // the model's default device options (Refresh's reset)
  BOOL bWaitWindow;                // show the wait window while the device is asked
  // Shows a message box (caption and text by MessageStr number) and returns the answer.
  int (*pfnShowMessage)(HWND hWnd, LONG lCaption, LONG lText, UINT uStyle);
};
// The process's environment for a printer (model data of the running module).
DeviceAcquireEnv ProcessDeviceAcquireEnv(HANDLE hPrinter, LPWSTR pszVendor, DWORD cchVendor);

// --- The data-acquire family: TRUE when the data was fetched ------------------------------------
// Plain variants show only the password-mismatch (8, 447) and login (8, 441) messages; the Notify
// variants also show (7, 154) for every other failure.
BOOL AcquireDeviceCopyProtectList(HWND hWnd, HANDLE hPrinter, DLNKCom* pCom, DEVOPTION* pDevOption,
                                  OEMDEV* pOemDev, SheetWorkArea* pWork, BYTE* pList);
BOOL AcquireDeviceCopyProtectListNotify(HWND hWnd, HANDLE hPrinter, DLNKCom* pCom, DEVOPTION* pDevOption,
                                        OEMDEV* pOemDev, SheetWorkArea* pWork, BYTE* pList);
BOOL AcquireDeviceHeaderFooter(HWND hWnd, HANDLE hPrinter, DLNKCom* pCom, DEVOPTION* pDevOption,
                               OEMDEV* pOemDev, SheetWorkArea* pWork);
BOOL AcquireDeviceHeaderFooterNotify(HWND hWnd, HANDLE hPrinter, DLNKCom* pCom, DEVOPTION* pDevOption,
                                     OEMDEV* pOemDev, SheetWorkArea* pWork);
BOOL AcquireDeviceOverlays(HWND hWnd, HANDLE hPrinter, DLNKCom* pCom, DEVOPTION* pDevOption, OEMDEV* pOemDev,
                           SheetWorkArea* pWork);
BOOL AcquireDeviceOverlaysNotify(HWND hWnd, HANDLE hPrinter, DLNKCom* pCom, DEVOPTION* pDevOption,
                                 OEMDEV* pOemDev, SheetWorkArea* pWork);
BOOL AcquireDeviceProfiles(HWND hWnd, HANDLE hPrinter, DLNKCom* pCom, DEVOPTION* pDevOption, OEMDEV* pOemDev,
                           SheetWorkArea* pWork, BYTE* pList);

// The family with an explicit environment. nKind: ACQUIRE_KIND_*; bNotify: all messages.
#define ACQUIRE_KIND_COPYPROTECT 0
#define ACQUIRE_KIND_HEADERFOOTER 1
#define ACQUIRE_KIND_OVERLAYS 2
#define ACQUIRE_KIND_PROFILES 3
BOOL RunDeviceDataAcquire(const DeviceAcquireEnv* pEnv, int nKind, BOOL bNotify, HWND hWnd, DLNKCom* pCom,
                          DEVOPTION* pDevOption, OEMDEV* pOemDev, SheetWorkArea* pWork, BYTE* pOut);

// --- Other operations -----------------------------------------------------------------------------
// Re-reads the device's authentication settings (no result, no messages).
void RefreshDeviceAuthSettings(HWND hWnd, HANDLE hPrinter, DLNKCom* pCom, DEVOPTION* pDevOption,
                               SheetWorkArea* pWork, OEMDEV* pOemDev);
void RefreshDeviceAuthSettingsWith(const DeviceAcquireEnv* pEnv, HWND hWnd, DLNKCom* pCom,
                                   DEVOPTION* pDevOption, SheetWorkArea* pWork, OEMDEV* pOemDev);
// The Verify buttons' login: 0 verified, 1 device not reachable or no session, else the library's
// code; the session's error text into pszError (zeroed first, at most cbError - 1 characters).
DWORD VerifyDevLinkLogin(HWND hWnd, HANDLE hPrinter, DLNKCom* pCom, DEVOPTION* pDevOption, OEMDEV* pOemDev,
                         LPSTR pszError, DWORD cbError, BOOL bUseInterim);
DWORD VerifyDevLinkLoginWith(const DeviceAcquireEnv* pEnv, HWND hWnd, DLNKCom* pCom, DEVOPTION* pDevOption,
                             OEMDEV* pOemDev, LPSTR pszError, DWORD cbError, BOOL bUseInterim);
// After an Easy Set was applied: the header and footer and the overlays the settings want, fetched
// again; TRUE unless a wanted fetch failed.
BOOL RefreshDeviceHeaderFooterAndOverlays(HWND hWnd, HANDLE hPrinter, LPCWSTR pszPrinterName, DLNKCom* pCom,
                                          DEVOPTION* pDevOption, OEMDEV* pOemDev, SheetWorkArea* pWork);
BOOL RefreshDeviceHeaderFooterAndOverlaysWith(const DeviceAcquireEnv* pEnv, HWND hWnd, LPCWSTR pszPrinterName,
                                              DLNKCom* pCom, DEVOPTION* pDevOption, OEMDEV* pOemDev,
                                              SheetWorkArea* pWork);

// The Configure page: the device's installed configuration into the record (and, for Refresh,
// its authentication items and printer-encryption block); TRUE when read.
BOOL AcquireDeviceConfiguration(HWND hWnd, HANDLE hPrinter, DLNKCom* pCom, DEVOPTION* pDevOption,
                                OEMDEV* pOemDev, SheetWorkArea* pWork, DeviceAcquireResult* pResult);
BOOL RefreshDeviceConfiguration(HWND hWnd, HANDLE hPrinter, DLNKCom* pCom, DEVOPTION* pDevOption,
                                OEMDEV* pOemDev, SheetWorkArea* pWork, DeviceAcquireResult* pResult,
                                DWORD* pdwChangeDeclined, DWORD* pdwOptionsReset, DWORD* pdwAuthChanged);
BOOL RunDeviceConfigurationAcquire(const DeviceAcquireEnv* pEnv, BOOL bRefresh, HWND hWnd, DLNKCom* pCom,
                                   DEVOPTION* pDevOption, OEMDEV* pOemDev, SheetWorkArea* pWork,
                                   DeviceAcquireResult* pResult, DWORD* pdwChangeDeclined,
                                   DWORD* pdwOptionsReset, DWORD* pdwAuthChanged);
// The copy-protect strings of the page's sheet written into both copy-protect string lists;
// TRUE when fetched. ReflectCopyProtectStrings is the same call (the Reflect buttons).
BOOL AcquireCopyProtectStrings(HWND hWnd, LPPROPSHEETPAGEW pPage, BOOL bNotify);
BOOL ReflectCopyProtectStrings(HWND hWnd, LPPROPSHEETPAGEW pPage, BOOL bNotify);
