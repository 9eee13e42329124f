// Making EasySets: from the open sheet's settings and lists, from a settings file, from a parsed
// settings text, from the printer's stored default settings text; refreshing the header lines of
// a set's text; reading only the header of a settings file.
//
// Every constructor returns a new entry block (GlobalFree, or hand it to AppendEasySet) or null,
// leaving nothing allocated; the thread's last error then names the cause.
#pragma once

#include <windows.h>
#include <prsht.h>

#include "easyset/easysetlist.h"
#include "easyset/inidoc.h"
#include "settings/oemdev.h"
#include "overlay/perpagedefaults.h"
#include "settings/userstore.h"

// model (the printer's driver name), version, system and language of a header made here.
void FillEasySetHeaderOrigin(HANDLE hPrinter, EasySetHeader* pHeader);

// A set made from settings. With a page the sheet's per-page lists, watermark lists, watermark
// order and overlay forms go into its text; without one (the Default set made from defaults) ten
// default per-page lists and the built-in watermarks. A null comment is empty.
EasySetEntry* CreateEasySetEntry(LPCWSTR pszName, LPCWSTR pszComment, const BYTE* pRestore, SHORT protect,
                                 SHORT iconOn, SHORT iconIndex, HANDLE hPrinter, LPCWSTR pszPrinterName,
                                 OEMDEV* pOemDev, LPPROPSHEETPAGEW pPage);
// A set made from a settings text file: its header from the file's DriverInfo and EasySetName,
// the restore items of CurrentRestoreItems, no protection and no icon; a given name (31
// characters) or comment (255) replaces the file's and is written back into the text. Only the
// sections of an Easy Set text and their key lines are kept. Null for a file cut short (without
// its last line end or its last section, ERROR_INVALID_DATA) and for a set whose text would be
// larger than EASYSET_TEXT_MAX_BYTES (ERROR_FILE_TOO_LARGE).
EasySetEntry* CreateEasySetFromFile(LPCWSTR pszPath, LPCWSTR pszName, LPCWSTR pszComment);
// A set whose text is the document's text unchanged, its header from the document.
EasySetEntry* CreateEasySetFromSettings(const IniDoc* pDoc);
// A new block holding the entry's fields with its text rewritten so that DriverInfo and
// EasySetName say what the header says; the old block is freed. Null, with the old block left
// untouched, on any failure. The caller puts the new block where the old one was.
EasySetEntry* RefreshEasySetText(EasySetEntry* pEntry);
// The Default set from the printer's "DefaultEasySet" settings text (written by the installer's
// default import), named with the module's Default name, protected, with CurrentRestoreItems;
// `isDefault` is left to the caller. Null when the value is missing or unusable.
EasySetEntry* LoadDefaultEasySetData(HANDLE hPrinter);
// 1 when the settings file can be read and its DriverInfo and EasySetName parse; the header
// (signature, versionnum and the texts of the file, all else 0) is copied out when asked.
BOOL ReadEasySetFileHeader(LPCWSTR pszPath, EasySetHeader* pOut);
// The same for a file that is to be imported: it also fails for a file cut short.
BOOL ReadWholeEasySetFileHeader(LPCWSTR pszPath, EasySetHeader* pOut);
// An entry block for the header and the document's text (textLength set); null when the text
// cannot be made or memory runs out.
EasySetEntry* MakeEasySetEntryFromDoc(const EasySetHeader* pHeader, const IniDoc* pDoc);
