// Message table blocks.
#include "messagetables.h"

namespace {

HGLOBAL g_ahMessageTables[MESSAGE_TABLE_COUNT] = {};

const LPCSTR kSections[MESSAGE_TABLE_COUNT] = {"MessageStr",  "ChgMessageStr", "CstMessageStr",
                                               "ToolChipStr", "ViewTipsStr",   "HintStr"};

}  // namespace

LPCSTR GetMessageTableSection(MessageTableId id) {
  return id >= 0 && id < MESSAGE_TABLE_COUNT ? kSections[id] : nullptr;
}

HGLOBAL GetMessageTableHandle(MessageTableId id) {
  return id >= 0 && id < MESSAGE_TABLE_COUNT ? g_ahMessageTables[id] : nullptr;
}

HGLOBAL GetMessageStrTable() {
  return g_ahMessageTables[MESSAGE_TABLE_MESSAGESTR];
}
HGLOBAL GetChgMessageStrTable() {
  return g_ahMessageTables[MESSAGE_TABLE_CHGMESSAGESTR];
}
HGLOBAL GetCstMessageStrTable() {
  return g_ahMessageTables[MESSAGE_TABLE_CSTMESSAGESTR];
}
HGLOBAL GetToolChipStrTable() {
  return g_ahMessageTables[MESSAGE_TABLE_TOOLCHIPSTR];
}
HGLOBAL GetViewTipsStrTable() {
  return g_ahMessageTables[MESSAGE_TABLE_VIEWTIPSSTR];
}
HGLOBAL GetHintStrTable() {
  return g_ahMessageTables[MESSAGE_TABLE_HINTSTR];
}

void AllocMessageTables() {
  for (HGLOBAL& hTable : g_ahMessageTables) {
    if (!hTable) hTable = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, MESSAGE_TABLE_BYTES);
  }
}

void FreeMessageTables() {
  for (HGLOBAL& hTable : g_ahMessageTables) {
    if (hTable) GlobalFree(hTable);
    hTable = nullptr;
  }
}

BOOL LoadMessageTable(ModelDataFile* pFile, LPCSTR pszSection, WCHAR* pTable, DWORD dwEntryLength) {
  return FALSE;
}
