// The messages shown for the device's answer to a login or a credential check: a fixed table maps
// a result code or an error key to a message number of the model data's "MessageStr", whose texts
// are loaded once while the module starts.
#pragma once

#include <windows.h>

#include "modeldata/modelfile.h"

#define AUTH_MESSAGE_ROWS 22
#define AUTH_MESSAGE_TEXT_SIZE 350  // UTF-16 units with the terminator

#define AUTH_MATCH_CODE 1  // the row matches a result code
#define AUTH_MATCH_KEY 2   // the row matches an error key text

struct AuthMessageRow {
  DWORD dwFlags;  // AUTH_MATCH_*; none: the row matches anything
  DWORD dwCode;
  LPCSTR pszKey;  // null for rows without a key
  DWORD dwMessage;
  WCHAR* pszText;  // loaded text, null when not loaded
};

// The 22 rows in matching order (process-wide; the texts belong to LoadAuthMessages).
extern AuthMessageRow AuthMessageTable[AUTH_MESSAGE_ROWS];

// Loads the texts of every row from the section "MessageStr" of the open model file (key number
// as ParseFirstNumber gives it; "\n" written as backslash and n becomes a blank and a line feed).
// TRUE when the section was read; FALSE, with every text freed, when it is missing or a text
// cannot be allocated.
BOOL LoadAuthMessages(ModelDataFile* pFile);
// Frees each loaded text and clears its pointer.
void FreeAuthMessages();

// The text of the first row matching the code and the key (null key: no key), or message 424's
// text when that row has none; may be null.
LPCWSTR GetAuthErrorMessage(DWORD dwCode, LPCSTR pszKey);
// The text of the first row with that message number; null when there is none or not loaded.
LPCWSTR GetAuthErrorMessageById(DWORD dwMessage);
