// Values of the job header that come from the running system (the user name with its fallback to
// the spooler job's owner) and from the job's page lists.
#pragma once

#include <windows.h>

#define PJL_FORM_UTF8 1
#define PJL_FORM_ANSI 2

// The owner of the spooler job into pszOut (at most nChars - 1 characters); TRUE when found.
BOOL GetJobOwnerName(HANDLE hPrinter, DWORD dwJobId, WCHAR* pszOut, DWORD nChars);
// The calling thread's user name, or the job owner's when the thread runs as the system account,
// converted (nForm) into pOut and cut to nLimit - 1 bytes. Always 1; an empty value when no name
// can be read or nLimit is 0.
INT GetPjlUserName(HANDLE hPrinter, CHAR* pOut, INT nLimit, INT nForm, DWORD dwJobId);

// One entry of the job's per-page list as the chapter remap reads it.
struct PjlInsertedPages {
  const WCHAR* pszPageNumber;  // comma-separated pages and ranges
  LONG nPrintType;             // 0 inserted sheet, 4 tab sheet, others
  LONG fgUseTabPaper;
  const WCHAR* pszTabText;
};
#define PJL_CHAPTER_MAX_PAGE 100000  // pages above it are not marked

// The chapter pages of the job shifted by the sheets inserted before them, as "p,p,p" (ranges come
// out as single pages). nTabRule is the model's PPS_TabPaperSetting. An empty chapter list leaves
// pOut unchanged.
void RemapChapterPages(const PjlInsertedPages* pEntries, INT nEntries, const WCHAR* pszChapters, LONG nTabRule,
                       CHAR* pOut, INT nSize);
// UTF-16 text into PJL bytes (UTF-8 or the ANSI code page), zero-filled buffer. 1, or 0 when the
// ANSI conversion cannot get its work memory.
INT WideToPjlText(const WCHAR* pszText, INT bUtf8, CHAR* pOut, INT nSize);

// The calling user's per-printer key "Software\<vendor>\<driver>\<printer>" opened for reading
// under the thread's HKEY_CURRENT_USER (into *phUserHive; the caller closes both keys that are not
// null). The printer name loses its leading backslashes. Null when a name is missing, the path does
// not fit or a key cannot be opened.
HKEY OpenUserPrinterKey(HKEY* phUserHive, void* pUnused, LPCWSTR pszServer, LPCWSTR pszVendor, LPCWSTR pszPrinter,
                        LPCWSTR pszDriver);

#define QA521149_VALUE_NAME u"QA521149_HKCU"
// Reads the per-user device-option copy of the key into pOut: as many bytes as the value holds, of
// whatever type, when that is at most nSize (pOut's other bytes stay as they were). 1 when read;
// 0, with pOut untouched, when the key is null or the value missing, larger or unreadable.
INT ReadQA521149Hkcu(HKEY hKey, BYTE* pOut, DWORD nSize);
