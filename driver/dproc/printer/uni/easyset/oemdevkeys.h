// The keys of the "OEMDEV" section of a settings text: one row per field of the private settings
// record (`OEMDEV`), in the order the section is written. The key is the field's name; rows with
// "%d" in the name stand for an array, one key per entry (the index in decimal from 0). This table
// is the one list of the record's settings keys: the section transfer, the Easy Set code and the
// command-line tools all read it.
#pragma once

#include <windows.h>

enum OemDevFieldKind {
  OEMDEV_FIELD_U8,
  OEMDEV_FIELD_S8,
  OEMDEV_FIELD_U16,
  OEMDEV_FIELD_S16,
  OEMDEV_FIELD_S32,
  OEMDEV_FIELD_WCHAR,  // UTF-16 text of `capacity` characters with its terminator
  OEMDEV_FIELD_CHAR,   // ANSI text (system code page) of `capacity` bytes with its terminator
};

// When a key is written and read.
enum OemDevKeyGate {
  OEMDEV_GATE_NONE,     // always
  OEMDEV_GATE_FLAG0,    // read only with restore item 0 (orientation, paper size, margins)
  OEMDEV_GATE_FLAG1,    // read only with restore item 1 (copies)
  OEMDEV_GATE_FLAG2,    // read only with restore item 2 (the paper-source entries)
  OEMDEV_GATE_EASYSET,  // only in Easy Set texts (mode 0)
  OEMDEV_GATE_WHOLE,    // only in whole-settings files (mode 1)
  OEMDEV_GATE_FIXLIST,  // not read when the fix-setting list names "SelectColor"
  OEMDEV_GATE_TYPE2,    // only on models whose colour-adjust dialog is TYPE2
  OEMDEV_GATE_MEDIA,    // the media rule of the paper type
};

struct OemDevKeyRow {
  const char* name;  // null ends the table
  WORD offset;       // of the field (of entry 0) in the 7664-byte record
  WORD stride;       // bytes between entries; 0 for a single field
  WORD count;        // entries; 0 for a single field
  BYTE kind;         // OemDevFieldKind
  WORD capacity;     // characters (WCHAR) or bytes (CHAR) with the terminator; 0 for integers
  BYTE gate;         // OemDevKeyGate
};

// 400 rows giving 558 keys, ended by a row with a null name.
extern const OemDevKeyRow OemDevKeyTable[];
extern const DWORD OemDevKeyRowCount;

// The bytes a field of the row takes in the record.
DWORD OemDevFieldSize(const OemDevKeyRow* pRow);
// The key of entry n of a row (the row's name for a single field) as UTF-16 into pszOut (cchOut
// characters, at least 64). FALSE when it does not fit.
BOOL FormatOemDevKey(const OemDevKeyRow* pRow, DWORD n, LPWSTR pszOut, DWORD cchOut);
// The row and the entry of a key given in UTF-16 (exact spelling; an entry index in decimal
// without leading zeros). Null when the record has no such key.
const OemDevKeyRow* FindOemDevKey(LPCWSTR pszKey, DWORD* pEntry);
// The same for a key in ASCII.
const OemDevKeyRow* FindOemDevKeyA(LPCSTR pszKey, DWORD* pEntry);
// An integer field of a kind as a signed 32-bit value of its own signedness, and its store (the
// low bits of the value that fit the field). The bytes need not be aligned.
LONG ReadOemDevFieldValue(const BYTE* pField, BYTE kind);
void WriteOemDevFieldValue(BYTE* pField, BYTE kind, LONG value);
