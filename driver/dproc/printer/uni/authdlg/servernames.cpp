// The device's names of its authentication servers, taken into the ServerSetting table.
#include "authdlg/servernames.h"

#include <cstring>

#include "modeldata/optiontables.h"

static_assert(SERVER_ROW_DEVICE_NAMED == sizeof(OptionEntry));

void ApplyDeviceServerNames(const BYTE* pAnswer, DWORD cbAnswer) {
  BuiltInOptionTable* table = FindBuiltInOptionTable("ServerSetting");
  if (!pAnswer || !table || cbAnswer < SERVER_LIST_ENTRIES_OFFSET) return;
  WORD count = 0;
  std::memcpy(&count, pAnswer + SERVER_LIST_COUNT_OFFSET, sizeof count);
  // Only the entries the answer really holds are read.
  const DWORD room = (cbAnswer - SERVER_LIST_ENTRIES_OFFSET) / SERVER_LIST_ENTRY_SIZE;
  const DWORD entries = count < room ? count : room;
  const DWORD rows = CountOptionRows(table);
  DWORD i = 0;
  for (DWORD j = 1; j <= SERVER_TABLE_ROWS && j <= rows && i < entries; ++j) {
    const BYTE* entry = pAnswer + SERVER_LIST_ENTRIES_OFFSET + i * SERVER_LIST_ENTRY_SIZE;
    WORD number = 0;
    std::memcpy(&number, entry, sizeof number);
    if (number != j) continue;
    OptionEntry* row = OptionTableRow(table, j - 1);
    reinterpret_cast<BYTE*>(row)[SERVER_ROW_DEVICE_NAMED] = 1;
    std::memset(row->szName, 0, sizeof row->szName);
    const CHAR* name = reinterpret_cast<const CHAR*>(entry + 2);
    int len = 0;
    while (len < SERVER_LIST_NAME_SIZE && name[len]) ++len;
    WCHAR wide[OPTION_NAME_SIZE + SERVER_LIST_NAME_SIZE] = {};
    const int n =
        len ? MultiByteToWideChar(CP_UTF8, 0, name, len, wide, OPTION_NAME_SIZE + SERVER_LIST_NAME_SIZE - 1)
            : 0;
    std::memcpy(row->szName, wide,
                sizeof(WCHAR) * size_t(n < OPTION_NAME_SIZE - 1 ? n : OPTION_NAME_SIZE - 1));
    ++i;
  }
}
