// The stored My Tab arrangements (the printer's shared copy in its printer data, each user's copy
// under the user's key of the printer), the user's guide flag, and the transfer of the printer's
// My Tab setting and arrangement through a settings file.
//
// An arrangement is a list of 32-bit group ids: the left column, -1, the right column, 0.
#pragma once

#include <windows.h>

#include "settings/oemdev.h"

#define MYTAB_VALUE_ARRANGEMENT 0  // "MyTabData"
#define MYTAB_VALUE_INFO 1         // "MyTabInfo": 1 when the user chose not to see the guide again
// The most group ids a column read from a settings file may hold.
#define MYTAB_FILE_COLUMN_MAX 999

// Device-option bytes of the printer's My Tab setting.
#define MYTAB_DEVOPTION_OPEN 972
#define MYTAB_DEVOPTION_SHARE 973
#define MYTAB_DEVOPTION_EDIT 974
#define MYTAB_DEVOPTION_GUIDE 975

// The user's value of the printer (HKEY_CURRENT_USER "Software\vendor\driver\printer"): a new
// zeroed LocalAlloc block holding it and its size, or null when the key or value is missing.
BYTE* ReadUserMyTabValue(HANDLE hPrinter, int nWhich, DWORD* pcb);
// Writes the value as REG_BINARY, creating the key; failures are ignored.
void WriteUserMyTabValue(HANDLE hPrinter, const void* pData, DWORD cb, int nWhich);
// The printer-data value: a new zeroed LocalAlloc block, or null for a missing or empty value.
BYTE* ReadPrinterMyTabValue(HANDLE hPrinter, int nWhich, DWORD* pcb);
// Writes the printer-data value when handle, data and size are all given; failures are ignored.
void WritePrinterMyTabValue(HANDLE hPrinter, const void* pData, DWORD cb, int nWhich);

// Writes the sections "MyTab_Management" (the four My Tab bytes of the device options) and
// "MyTab_Arrangement" (the stored arrangement: the printer's shared one when the device options
// share it, else the user's) into the settings file with the profile functions. Nothing is written
// when the model has no My Tab management. 0 only when an argument is null.
BOOL ExportMyTabSettings(HANDLE hPrinter, LPCWSTR pszPrinterName, LPCWSTR pszFile,
                         const DEVOPTION* pDevOption);
// Reads the four My Tab bytes present in the file into the device options, writes the user's guide
// flag and, when the file carries an arrangement, stores it as the printer's shared copy (when the
// device options share it) or as the user's. A column ends at its first missing, zero or negative
// id, or after MYTAB_FILE_COLUMN_MAX ids. 0 only when an argument is null.
BOOL ImportMyTabSettings(HANDLE hPrinter, LPCWSTR pszPrinterName, LPCWSTR pszFile, DEVOPTION* pDevOption);
