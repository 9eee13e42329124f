// The six message tables: 999 entries of 350 UTF-16 units each, one movable zero-filled block per
// model-data section, allocated at attach, filled from the start-up pass's model file the first
// time a table is asked for, and freed at detach.
#pragma once

#include <windows.h>

#include <memory>

#include "modeldata/modelfile.h"

#define MESSAGE_TABLE_ENTRIES 999
#define MESSAGE_ENTRY_LENGTH 350
#define MESSAGE_TABLE_BYTES (MESSAGE_TABLE_ENTRIES * MESSAGE_ENTRY_LENGTH * sizeof(WCHAR))  // 699,300
static_assert(MESSAGE_TABLE_BYTES == 699300);

// In the order of allocation, loading and freeing.
enum MessageTableId {
  MESSAGE_TABLE_MESSAGESTR,
  MESSAGE_TABLE_CHGMESSAGESTR,
  MESSAGE_TABLE_CSTMESSAGESTR,
  MESSAGE_TABLE_TOOLCHIPSTR,
  MESSAGE_TABLE_VIEWTIPSSTR,
  MESSAGE_TABLE_HINTSTR,
  MESSAGE_TABLE_COUNT
};

// The model-data section of a table ("MessageStr" ...).
LPCSTR GetMessageTableSection(MessageTableId id);
// The block of a table, null when it could not be allocated (or for an unknown id). Every getter
// first does the loads the table still owes (LoadMessageTablesOnFirstUse), on whichever thread
// asks first; the others wait for it.
HGLOBAL GetMessageTableHandle(MessageTableId id);
HGLOBAL GetMessageStrTable();
HGLOBAL GetChgMessageStrTable();
HGLOBAL GetCstMessageStrTable();
HGLOBAL GetToolChipStrTable();
HGLOBAL GetViewTipsStrTable();
HGLOBAL GetHintStrTable();

// Allocates every table that does not exist yet, in order; a block that cannot be allocated stays
// null and its texts read as empty.
void AllocMessageTables();
// Frees every table that exists, in the same order, and clears its handle; loads still owed are
// dropped.
void FreeMessageTables();
// Each allocated table is to be loaded from the file's section (LoadMessageTable) when it is
// first asked for, after any load it already owes, so that a process that shows no message reads
// none. The file is kept until then; a file not held whole in memory is loaded from at once.
void LoadMessageTablesOnFirstUse(const SharedModelFile& file);
// The table at that locked address, MESSAGE_TABLE_COUNT when none; nothing is loaded.
MessageTableId FindMessageTableOf(const WCHAR* pTable);

// Loads one section into a locked table: each item's key names its entry by its first run of
// digits (no digit: entry 0), its UTF-16 text becomes the entry's text (at most dwEntryLength - 1
// characters). Numbers outside 0..998 are skipped, an empty text leaves the entry, a later item of
// the same number wins. FALSE when the section is missing.
BOOL LoadMessageTable(ModelDataFile* pFile, LPCSTR pszSection, WCHAR* pTable, DWORD dwEntryLength);

// The text of an entry of a locked table; numbers outside 0..998 (or a null table) give "". An
// empty entry is noted as a missing text (textmisses.h).
LPCWSTR GetMessageEntry(const WCHAR* pTable, LONG lEntry);
// Whether the entry of a locked table has a text, for entries that are optional (nothing noted).
BOOL HasMessageEntry(const WCHAR* pTable, LONG lEntry);
DWORD GetMessageEntryLength(const WCHAR* pTable, LONG lEntry);
// The text of an entry of one table with the line-break rule of messages and tooltips applied
// (backslash n becomes a blank and a line feed); the whole out buffer is zeroed first, at most
// cchOut - 1 characters are copied. Nothing happens for a null out or a size of 0.
void GetTableMessageText(MessageTableId id, LONG lEntry, LPWSTR pszOut, DWORD cchOut);
// The same for the MessageStr table.
void GetMessageText(LONG lEntry, LPWSTR pszOut, DWORD cchOut);
// 1 when the MessageStr entry is not empty, else 0.
BOOL HasMessageText(LONG lEntry);
// Replaces every backslash-n pair in place by a blank and a line feed.
void ReplaceNewlineEscape(LPWSTR pszText);

// A message box from MessageStr entries: the caption, the text with the second text appended when
// its number is above 0, formatted with two numbers (placeholders are checked against them), cut
// to 371 characters. 2 (IDCANCEL) without showing anything when memory runs out.
int ShowMessageById(HWND hOwner, LONG lCaption, LONG lText, LONG lText2, UINT uStyle, LONG lArg1,
                    LONG lArg2);
// The same with two string arguments (null formats as an empty text).
int ShowMessageByIdStr(HWND hOwner, LONG lCaption, LONG lText, LONG lText2, UINT uStyle,
                       LPCWSTR pszArg1, LPCWSTR pszArg2);
