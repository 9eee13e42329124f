// The six message tables: 999 entries of 350 UTF-16 units each, one movable zero-filled block per
// model-data section, allocated at attach, filled by the start-up pass and freed at detach.
#pragma once

#include <windows.h>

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
// The block of a table, null when it could not be allocated (or for an unknown id).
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
// Frees every table that exists, in the same order, and clears its handle.
void FreeMessageTables();

// Loads one section into a locked table. Not built yet: FALSE, the table stays empty.
BOOL LoadMessageTable(ModelDataFile* pFile, LPCSTR pszSection, WCHAR* pTable, DWORD dwEntryLength);
