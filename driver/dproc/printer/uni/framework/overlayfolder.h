// Device-option services shared by the overlay settings, the settings rules and the printer pages:
// the overlay shared folder (is it offered, does it exist, can it be written) and the network
// address of the printer as ANSI text.
#pragma once

#include <windows.h>
#include <prsht.h>

#include "settings/oemdev.h"

// Values of DEVOPTION::nOverlaySharedStatus, set by ProbeOverlaySharedFolder.
#define OVERLAY_FOLDER_ABSENT 0    // absent, not probed, or the folder is switched off
#define OVERLAY_FOLDER_PRESENT 1   // present, but no file can be created in it
#define OVERLAY_FOLDER_WRITABLE 17 // present and writable

// Size in bytes of the printer address text the pages keep (with its terminating zero).
#define PRINTER_ADDRESS_TEXT_SIZE 64

// The values of DEVOPTION::bCustomAcquisition that choose where the printer address comes from.
#define PRINTER_ADDRESS_FROM_PORT 0
#define PRINTER_ADDRESS_MANUAL 2

// pszOut = pszFolder, a backslash when the folder is longer than one character and does not end in
// one, then pszFile. Nothing happens when an argument is null. pszOut holds at least cchOut
// characters; a result that does not fit leaves pszOut empty.
void JoinPath(LPWSTR pszOut, DWORD cchOut, LPCWSTR pszFolder, LPCWSTR pszFile);

// 1 when the folder can be listed, or when listing it is refused with ERROR_ACCESS_DENIED (it
// exists but may not be listed); 0 for a null or empty folder and any other failure.
BOOL IsFolderPresent(LPCWSTR pszFolder);
// 1 when a hidden probe file can be created in the folder (it is deleted again on close), else 0.
BOOL IsFolderWritable(LPCWSTR pszFolder);

// TRUE when the model offers the overlay shared folder (process capability switch equal to 1) and
// the printer's switch is on.
BOOL IsOverlaySharedFolderEnabled(const DEVOPTION* pDevOption);
// Bit 0 of the status the last probe stored.
BOOL IsOverlaySharedFolderPresent(const DEVOPTION* pDevOption);
// TRUE when the last probe found the folder present and writable (status 17).
BOOL IsOverlaySharedFolderWritable(const DEVOPTION* pDevOption);
// Probes the folder and stores the status: 0 when the folder is not offered or its path is empty,
// else 17 when writable, 1 when only present, 0 when absent. Shows the wait cursor while probing.
void ProbeOverlaySharedFolder(DEVOPTION* pDevOption);

// The printer's address as ANSI text in pszOut (cbOut bytes), by the device options' address
// mode: 0 the address found from the printer's port (pszOut cleared when none is found or it
// does not fit 64 bytes), 2 the manual address converted to ANSI (at most 63 bytes); any other
// mode leaves pszOut untouched.
void GetPrinterAddressText(HANDLE hPrinter, const DEVOPTION* pDevOption, LPSTR pszOut, DWORD cbOut);
// The sheet's printer address: GetPrinterAddressText with the sheet's printer and working device
// options into the sheet work area's 64-byte address text.
void GetSheetPrinterAddress(LPPROPSHEETPAGEW pPage);

// TRUE when the named device option currently has the named value (process device-option table).
BOOL IsDevOptionValue(const DEVOPTION* pDevOption, LPCSTR pszOption, LPCSTR pszValue);
