// Model texts the module asked for and did not find: a message-table entry left empty, a display
// string whose row has no text, an option list whose section the model lacks. The readers note
// each miss once (nothing is noted while the texts are found, so the normal path pays nothing);
// the record lets a check of a model see every text its pages and dialogs ask for in vain.
#pragma once

#include <windows.h>

#include "messagetables.h"

// Notes a miss of that kind ("MessageStr", "DispString", "List" ...) and name; the same pair is
// kept once. At most MISSING_TEXT_RECORDS different misses are kept.
#define MISSING_TEXT_RECORDS 512
void NoteMissingText(LPCSTR pszKind, LPCSTR pszName);
// The same for an entry of a message table.
void NoteMissingMessageEntry(MessageTableId id, LONG lEntry);
// The same for an entry of a locked message table, found by its address (nothing is noted for an
// address that is no table's).
void NoteMissingEntryOfTable(const WCHAR* pTable, LONG lEntry);

// The misses noted so far, one "kind name" a line, in the order noted, cut to cchOut - 1
// characters; the number of characters the whole record needs (without the terminator).
DWORD CopyMissingTexts(LPSTR pszOut, DWORD cchOut);
// Forgets every miss noted.
void ClearMissingTexts();
