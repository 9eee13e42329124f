// The host overlay form list: per user and printer, the paths of the form files the user keeps
// (the own part) and the form files found in the printer's shared overlay folder (the shared part).
// Stored under HKEY_CURRENT_USER "Software\<vendor>\<driver>\<printer>" as "FormCount", "Form%d"
// (1-based, the shared forms first) and "SharedFormCount"; on Windows NT 4.0 in the printer's
// section of "VEFORM.INI" in the Windows folder.
#pragma once

#include <windows.h>

#include <cstddef>

#include "overlay/formfile.h"
#include "settings/userkey.h"

// Longest text taken from a stored host-list value (characters, without the terminator).
#define FORM_LIST_VALUE_CHARS 519
// Longest path taken from the INI file (characters, without the terminator).
#define FORM_LIST_INI_CHARS 259
// Stored counts above this are damaged values: a loader reads nothing and a saver deletes stale
// values only up to it.
#define FORM_LIST_MAX_COUNT 0xFFFF

// One form file of the list, allocated in one block with its path (the path text ends the block).
struct FormListEntry {
  LPWSTR pszPath;         // points at szPath
  FormFileHeader Header;  // read when the entry was added
  FormListEntry* pPrev;   // within the same part
  FormListEntry* pNext;
  LONG bShared;     // 1 for entries of the shared part
  WCHAR szPath[1];  // zero-terminated, as long as the path
};
static_assert(offsetof(FormListEntry, pszPath) == 0);
static_assert(offsetof(FormListEntry, Header) == 8);
static_assert(offsetof(FormListEntry, pPrev) == 232);
static_assert(offsetof(FormListEntry, pNext) == 240);
// The settings rules read the shared flag of an overlay-list item as the 32-bit word at byte 248.
static_assert(offsetof(FormListEntry, bShared) == 248);
static_assert(offsetof(FormListEntry, szPath) == 252);

struct FormList {
  LONG bIniMode;            // 1 on Windows NT 4.0: the list lives in VEFORM.INI
  HKEY hKey;                // the per-user key, open for the life of the list; null in INI mode
  WCHAR szIniPath[260];     // <Windows folder>\VEFORM.INI
  WCHAR szIniSection[260];  // the printer name as passed
  FormListEntry* pOwnHead;
  FormListEntry* pOwnTail;
  FormListEntry* pSharedHead;
  FormListEntry* pSharedTail;
};

// The list of the user, printer and driver: the own part read from the store (entries that are
// empty, network paths or not form files are dropped), the shared part empty. Null when the names
// are missing, memory is short or the registry key can be neither opened nor created.
FormList* LoadFormList(LPCWSTR pszVendor, LPCWSTR pszPrinterName, LPCWSTR pszDriverName);
// Writes the shared part from "Form1" with "SharedFormCount", then the own part, "FormCount", and
// deletes the stale values of a longer old list. 1, or 0 at the first failed write (registry mode).
BOOL SaveFormList(FormList* pList);
// Frees both parts and the list and closes the key; 1. The list must not be null.
BOOL FreeFormList(FormList* pList);
// First entry of the own or the shared part; null for a null list.
FormListEntry* GetFormListHead(FormList* pList);
FormListEntry* GetSharedFormListHead(FormList* pList);
// Appends a form file to the own part: the new entry, or null for a null list or path, a file that
// is not a form file, or short memory.
FormListEntry* AddFormListEntry(FormList* pList, LPCWSTR pszPath);
// Unlinks an entry from its part and frees it: 1, or 0 for a null argument.
BOOL RemoveFormListEntry(FormList* pList, FormListEntry* pEntry);
// Rebuilds the shared part from the "*.QFM" files of the folder, leaving out files whose path is
// also an own entry (compared without regard to case) and files that are not form files. The
// number of entries added; 0 for a null or empty folder.
LONG ScanSharedFormFolder(FormList* pList, LPCWSTR pszFolder);
// Appends a form file to the shared part (shared flag 1); null as AddFormListEntry.
FormListEntry* AddSharedFormEntry(FormList* pList, LPCWSTR pszPath);
// Frees every entry of the shared part.
void ClearSharedFormList(FormList* pList);
// Writes the shared paths as "Form1".. and "SharedFormCount": the count written, or 0 when a write
// failed (the count then stays unwritten).
LONG SaveSharedFormList(FormList* pList);

// The values both form lists keep under the per-user key: "Form<n>" (counted from 1) and the
// counts. DeleteFormValues removes "Form<written + 1>" up to the old count (at most
// FORM_LIST_MAX_COUNT), the values a shorter list leaves behind.
void FormValueName(LPWSTR pszOut, DWORD n);
BOOL ReadFormCount(HKEY hKey, LPCWSTR pszName, DWORD* pdwCount);
BOOL WriteFormCount(HKEY hKey, LPCWSTR pszName, DWORD dwCount);
void DeleteFormValues(HKEY hKey, DWORD dwWritten, DWORD dwOldCount);

// TRUE on Windows NT 4.0 (NT platform, major version 4), where the list lives in VEFORM.INI.
BOOL IsFormListIniMode();
// "<Windows folder>\VEFORM.INI" (the backslash only when the folder lacks one), at most 259
// characters; FALSE when it does not fit.
BOOL BuildFormListIniPath(LPWSTR pszOut, DWORD cchOut);
// The text of a stored value up to its first zero or the end of its data, cut to cchOut - 1
// characters and zero-terminated; FALSE (with an empty text) when the value cannot be read.
BOOL ReadStoredText(HKEY hKey, LPCWSTR pszName, LPWSTR pszOut, DWORD cchOut);
