// The settings text engine: every settings text of the driver (the text of a stored Easy Set,
// the Easy Set files, the installer's whole-settings files, the factory presets and the printer's
// default Easy Set) is parsed into an `IniDoc`, read and written by section and key, and turned
// back into UTF-16 text or into a UTF-8 file with a byte-order mark.
//
// Format: lines end with CR LF (a lone CR or LF is an ordinary character); blanks are space and
// tab; a line whose first non-blank character is ";" is a comment; "[name]" (after trimming)
// opens a section, the name taken between "[" and the first "]" as it stands; any other line is
// split at its first "=" into a trimmed key and value. Names and keys compare exactly (case
// included); the first occurrence is the one found. Lines before the first header form an unnamed
// section written back without a header. The raw text of every line read is kept, so a
// read-modify-write keeps comments, blank lines and unknown keys.
//
// Every operation keeps the thread's last error on success; on failure it sets the error of the
// failing system call, or ERROR_INVALID_PARAMETER for bad arguments.
#pragma once

#include <windows.h>

#define INI_SECTION_NAME_MAX 255  // characters kept of a section name
#define INI_KEY_MAX 1023          // characters kept of a key and of a value
// A settings file is at most this big: a whole-settings file of the driver is some tens of
// kilobytes, and a larger file is refused before it is read into memory.
#define INI_FILE_MAX_BYTES (16u * 1024u * 1024u)
#ifndef ERROR_FILE_TOO_LARGE
#define ERROR_FILE_TOO_LARGE 223L  // the system's code for a file larger than a reader takes
#endif

enum IniLineKind {
  INI_LINE_COMMENT = 1,
  INI_LINE_KEY = 2,    // non-empty key: the only kind that lookups find
  INI_LINE_OTHER = 3,  // empty lines and lines whose key would be blank
};

struct IniLine {
  IniLine* previous;
  IniLine* next;
  LONG kind;
  DWORD cchRaw;
  DWORD cchKey;
  DWORD cchValue;
  WCHAR* raw;    // the line as it stood, without CR LF (zero-terminated)
  WCHAR* key;    // empty for comments and other lines
  WCHAR* value;  // empty for comments and other lines
};

struct IniSection {
  IniSection* previous;
  IniSection* next;
  DWORD cchName;
  WCHAR* name;  // empty for the unnamed leading section
  IniLine* first;
  IniLine* last;
  // The section's key lines by key (the first line of each key), made by the first lookup and
  // kept up to date from then on, so that a section of hundreds of keys read or written key by key
  // costs no more than its lines. Null until then, or when memory for it ran out (lookups then
  // walk the lines). Since a lookup may make it, a document is used by one thread at a time.
  void* keyIndex;
};

struct IniDoc {
  IniSection* first;
  IniSection* last;
  BOOL lastLineOpen;  // the parsed text's last line had no line end: the text may be cut short
};

// --- Documents and files ----------------------------------------------------------------------
IniDoc* IniDoc_Create();
void IniDoc_Free(IniDoc* pDoc);
// Parses `cch` code units of UTF-16 text.
IniDoc* IniDoc_FromText(const WCHAR* pText, DWORD cch);
// The same with a length in bytes (a stored Easy Set text).
IniDoc* IniDoc_FromBuffer(const void* pText, DWORD cb);
// Reads a UTF-8 file (a leading EF BB BF is skipped; invalid sequences become U+FFFD; the text
// ends at its first zero character). A file without a single CR LF whose lines end with LF (as an
// editor of another system saves it) is read with LF as its line end. Only a regular file is
// read: a folder, a device or a pipe fails at once (ERROR_INVALID_FUNCTION), never blocks. An empty file, one holding only the byte-order mark, and one
// larger than INI_FILE_MAX_BYTES (ERROR_FILE_TOO_LARGE) are not loaded.
IniDoc* IniDoc_LoadFile(LPCWSTR pszPath);
// The whole document as UTF-16 text without a terminator, in a new GlobalAlloc block the caller
// frees with GlobalFree; *pcb (when given) receives its size in bytes.
WCHAR* IniDoc_ToText(const IniDoc* pDoc, DWORD* pcb);
// Writes the document as UTF-8 with a byte-order mark. The file is written under a temporary name
// beside it and renamed over the old one once it is whole, so a failed save leaves an existing
// file as it was. A document that gives no text fails with ERROR_INVALID_PARAMETER before any file
// is made.
BOOL IniDoc_SaveFile(const IniDoc* pDoc, LPCWSTR pszPath);
IniSection* IniDoc_FindSection(const IniDoc* pDoc, LPCWSTR pszName);
// 1 when the text was whole as its writer made it: its last line ended with a line end and it
// holds the section the writer puts last. A text cut short fails (ERROR_INVALID_DATA).
BOOL IniDoc_IsWhole(const IniDoc* pDoc, LPCWSTR pszLastSection);
// Removes every section whose name the list (ended by a null) does not hold, and in the sections
// kept every line that is not a key line (comments, blank and other lines).
void IniDoc_KeepSections(IniDoc* pDoc, const LPCWSTR* pNames);
IniLine* IniDoc_FindKey(const IniSection* pSection, LPCWSTR pszKey);

// --- Values -----------------------------------------------------------------------------------
// 1 when the key line exists and its value is not empty.
BOOL IniDoc_HasValue(const IniDoc* pDoc, LPCWSTR pszSection, LPCWSTR pszKey);
// The value cut to cchDest - 1 characters, or the default (null: empty) when the key is absent or
// empty; the destination is always terminated.
BOOL IniDoc_GetRaw(const IniDoc* pDoc, LPCWSTR pszSection, LPCWSTR pszKey, LPCWSTR pszDefault, WCHAR* pDest,
                   DWORD cchDest);
// Replaces the first line of the key in place by key=value, or appends it at the end of the
// section (the section is appended at the end of the document when missing).
BOOL IniDoc_SetRaw(IniDoc* pDoc, LPCWSTR pszSection, LPCWSTR pszKey, LPCWSTR pszValue);
// Leading blanks, an optional sign, decimal digits up to the first other character; 0 without
// digits (and for an absent key).
BOOL IniDoc_GetInt(const IniDoc* pDoc, LPCWSTR pszSection, LPCWSTR pszKey, LONG* pValue);
BOOL IniDoc_SetInt(IniDoc* pDoc, LPCWSTR pszSection, LPCWSTR pszKey, LONG value);
// A quoted value decoded (\" \' \\ \n \r; any other backslash pair is dropped) into the
// destination, cut to cchDest - 1 characters; an absent key or empty value leaves the
// destination untouched.
BOOL IniDoc_GetString(const IniDoc* pDoc, LPCWSTR pszSection, LPCWSTR pszKey, WCHAR* pDest, DWORD cchDest);
BOOL IniDoc_SetString(IniDoc* pDoc, LPCWSTR pszSection, LPCWSTR pszKey, LPCWSTR pszValue);
// The decoded string in the system ANSI code page; an absent key gives an empty string. Fails
// (ERROR_INSUFFICIENT_BUFFER) when the text with its terminator does not fit cbDest bytes.
BOOL IniDoc_GetStringA(const IniDoc* pDoc, LPCWSTR pszSection, LPCWSTR pszKey, CHAR* pDest, DWORD cbDest);
BOOL IniDoc_SetStringA(IniDoc* pDoc, LPCWSTR pszSection, LPCWSTR pszKey, LPCSTR pszValue);

// Quotes and escapes a string as IniDoc_SetString writes it, into a new GlobalAlloc block (null
// when memory runs out). Decodes a raw value as IniDoc_GetString reads it (the destination is
// cleared first and always terminated).
WCHAR* IniQuoteString(LPCWSTR pszValue);
void IniDecodeString(const WCHAR* pRaw, DWORD cchRaw, WCHAR* pDest, DWORD cchDest);

// Repeat the system read or write until all bytes are moved; 0 as soon as one call fails (a read
// that delivers nothing before the end fails with ERROR_HANDLE_EOF).
BOOL ReadFileFully(HANDLE hFile, void* pBuffer, DWORD cb);
BOOL WriteFileFully(HANDLE hFile, const void* pBuffer, DWORD cb);
