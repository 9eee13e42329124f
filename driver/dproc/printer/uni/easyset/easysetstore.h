// The two stores of EasySets and their display order.
//
// A store holds a record stream: the records ([EasySetHeader][settings text]) of its sets in list
// order, cut into chunks of at most 0x4000 bytes, stored as "EasySetData0001", "EasySetData0002"
// ... (REG_BINARY) with their number in "EasySetDataCnt" (REG_DWORD). The shared store is the
// printer's data (writing needs administer access); the personal store and the display order
// ("EasySetOrderCnt", "EasySetOrder01" ...) are values of the user key
// HKEY_CURRENT_USER\Software\<vendor>\<driver name>\<printer name without leading backslashes>.
#pragma once

#include <windows.h>

#include "easyset/easysetlist.h"
#include "settings/userkey.h"

#define EASYSET_CHUNK_BYTES 0x4000
#define EASYSET_ORDER_VALUE_BYTES 192  // largest readable "EasySetOrder%02d" value

// Append every readable record of the store to the list (kind 0 for the shared store, 1 for the
// personal one). The reading stops at the first chunk that cannot be read and at the first record
// that does not lie wholly inside the bytes read, cannot be allocated or has no valid header; the
// records before stay appended. A missing store appends nothing. The personal store's key is
// created when missing. The thread's last error is ERROR_INVALID_DATA when a chunk was missing or
// a record was refused (a damaged store), else ERROR_SUCCESS after a store was read.
void LoadSharedEasySets(HANDLE hPrinter, EasySetList* pList);
void LoadPersonalEasySets(LPCWSTR pszVendor, LPCWSTR pszPrinterName, LPCWSTR pszDriverName,
                          EasySetList* pList);

// Walks a record stream from its start and appends each record that lies wholly inside it, as a
// new entry of the kind; stops at the first record that does not fit, cannot be allocated or has
// no valid header. The number of entries appended; the last error is ERROR_INVALID_DATA when bytes
// were left over (a damaged or refused record), else ERROR_SUCCESS.
LONG AppendEasySetRecords(const BYTE* pStream, DWORD cbStream, EasySetList* pList, LONG kind);

// Rewrite the store whole: the shared store takes every entry with `isDefault` 0 and kind 0, the
// personal store every entry with `isDefault` 0 and kind 1. 1 on success; 0 when a write fails
// (values written so far stay) and for a null list, which leaves the store as it is.
BOOL SaveSharedEasySets(const EasySetList* pList, HANDLE hPrinter);
// Opens the printer with PRINTER_ACCESS_ADMINISTER around SaveSharedEasySets; 0 when it cannot.
BOOL SaveSharedEasySetsByName(const EasySetList* pList, LPCWSTR pszPrinterName);
BOOL SavePersonalEasySets(const EasySetList* pList, LPCWSTR pszVendor, LPCWSTR pszPrinterName,
                          LPCWSTR pszDriverName);

// Saves of sheets that may run at the same time. Both hold the stores' lock (a lock file of the
// temporary folder, shared by every process) from reading the store to writing it back, so that
// each builds on what is stored now rather than on what the sheet read when it opened.
#define EASYSET_STORE_OK 0
#define EASYSET_STORE_NAME_TAKEN 1  // a set of this name and kind is stored now; nothing written
#define EASYSET_STORE_FAILED 2      // the store cannot be opened or written; it holds what it held
// Adds the kind and name of every set of `pFrom` but the Default set to the stored sets the list
// has seen (the table is made when missing; at most EASYSET_ORDER_ROWS are kept).
void NoteStoredEasySets(EasySetList* pList, const EasySetList* pFrom);
// Appends a copy of the entry to the store of the kind as it is stored now. pStored (when given)
// receives a copy of each stored set of the kind that it does not hold yet (the sets other sheets
// saved), whatever the result. The thread's last error tells why a save failed.
LONG AddEasySetToStore(const EasySetEntry* pEntry, LONG kind, LPCWSTR pszVendor, LPCWSTR pszPrinterName,
                       LPCWSTR pszDriverName, EasySetList* pStored);
// Rewrites the store of the kind from the list's entries of that kind. For a list read from the
// stores, a set stored now that neither the list, nor pKnown (the sheet's sets before the change;
// null: none), nor the stored sets the list has seen hold was saved by another sheet meanwhile:
// it is appended to the list first and so kept. 0 when the store cannot
// be opened or written (it then holds what it held; the last error tells why).
BOOL SaveEasySetStoreKeepingOthers(EasySetList* pList, const EasySetList* pKnown, LONG kind, LPCWSTR pszVendor,
                                   LPCWSTR pszPrinterName, LPCWSTR pszDriverName);

// The chunked writes: the chunks (those that already hold their bytes are not written again), the
// count, then the deletion of the chunks above the count. When a write fails the stream stored
// before is put back as far as the store takes it. The thread's last error is 0 after success,
// else the error of the failed write.
BOOL WriteEasySetChunksToPrinter(HANDLE hPrinter, const BYTE* pStream, DWORD cbStream);
BOOL WriteEasySetChunksToUser(LPCWSTR pszVendor, LPCWSTR pszPrinterName, LPCWSTR pszDriverName,
                              const BYTE* pStream, DWORD cbStream);

// Reads the stored order into the table (at most 50 rows; values that cannot be read are
// skipped; the count is the number of rows filled). The table is zeroed first.
void LoadEasySetOrder(LPCWSTR pszVendor, LPCWSTR pszPrinterName, LPCWSTR pszDriverName,
                      EasySetOrderTable* pTable);
// One stored order text ("<kind>,<name>", `cchText` characters at most, a zero ends it early) as
// a row: split at the first comma (no comma: kind 0 and an empty name); a nonzero decimal number
// before it is personal, anything else shared; the name is cut to 31 characters.
void ParseEasySetOrderText(const WCHAR* pszText, DWORD cchText, EasySetOrderEntry* pRow);
// Puts the entries named by the rows (by exact name and kind, each entry placed once) first, in
// row order; the others follow in their previous order. Current is not touched.
void ApplyEasySetOrder(const EasySetOrderTable* pTable, EasySetList* pList);
// Stores the order of the list's entries (the Default set included; the first 50); 0 for a null
// list.
BOOL SaveEasySetOrder(const EasySetList* pList, LPCWSTR pszVendor, LPCWSTR pszPrinterName,
                      LPCWSTR pszDriverName);
// Writes the rows as "%d,%s" (kind, name), deletes the rows above the count, then writes the
// count; 1 when the count was written.
BOOL WriteEasySetOrder(LPCWSTR pszVendor, LPCWSTR pszPrinterName, LPCWSTR pszDriverName,
                       const EasySetOrderTable* pTable);
