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

struct MyTabHostRecord;
struct _PROPSHEETPAGEW;

// The printer's My Tab Setting of the sheet: nothing (null) unless the device options show My Tab.
// Flag 1 applies the setting to the model's My Tab policy and, when the arrangement is not shared,
// sets the guide byte from the user's "MyTabInfo"; returns null. Flag 0 returns a new LocalAlloc
// block with the printer's shared arrangement when the arrangement is shared (null when absent).
BYTE* GetMyTabSetting(_PROPSHEETPAGEW* pPage, int nFlag, DWORD* pcb);
// At the printer sheet's apply (flag 1) or after the arrangement was saved (flag 0): applies the
// policy, writes the user's guide choice when not shared, and refreshes the shared copy from the
// user's copy (or the model default) when shared. Nothing unless the device options show My Tab.
void StoreMyTabSetting(_PROPSHEETPAGEW* pPage, int nFlag);
// The filtered catalogue of the record (the sheet's when null), its arrangement buffer and the
// per-page blocks. Nothing when the record already has a catalogue.
void BuildMyTabCatalog(_PROPSHEETPAGEW* pPage, MyTabHostRecord* pRecord);
// Destroys the hosted controls and frees the per-build blocks; outside a rebuild (flag bit 0) also
// the catalogue, arrangement, control table and page blocks.
void FreeMyTabBuffers(MyTabHostRecord* pRecord);
// Fills the record's arrangement from the shared copy, the user's copy or the model default.
void LoadMyTabArrangement(_PROPSHEETPAGEW* pPage);
// Stores the record's arrangement as the user's copy, then StoreMyTabSetting(page, 0).
void SaveMyTabArrangement(_PROPSHEETPAGEW* pPage);
// The model default arrangement from the model data file of the driver folder: a new LocalAlloc
// block and its size; null when the file cannot be opened. pbHasRecords tells whether the section
// named any My Tab group.
LONG* LoadDefaultMyTabArrangement(DWORD* pcb, BOOL* pbHasRecords);
// The same read from a given model data file path (for the tests and the loader above).
LONG* LoadDefaultMyTabArrangementFrom(LPCWSTR pszPath, DWORD* pcb, BOOL* pbHasRecords);
// Writes the model default into the record's arrangement buffer when the model has one.
void ApplyDefaultMyTabArrangement(_PROPSHEETPAGEW* pPage, MyTabHostRecord* pRecord);
// The user's "MyTabInfo" (at most cb bytes; the buffer stays as it was when absent) and its writer.
void ReadUserMyTabInfo(_PROPSHEETPAGEW* pPage, void* pBuffer, DWORD cb);
void WriteUserMyTabInfo(_PROPSHEETPAGEW* pPage, const void* pBuffer, DWORD cb);
// The number of entries an arrangement buffer of the record holds (its capacity).
LONG MyTabArrangementCapacity(const MyTabHostRecord* pRecord);
