// Message table blocks.
#include "messagetables.h"

#include "modeldata/itemchain.h"
#include "msgformat.h"
#include "textmisses.h"

#include <atomic>
#include <cstring>
#include <mutex>
#include <vector>

namespace {

HGLOBAL g_ahMessageTables[MESSAGE_TABLE_COUNT] = {};

const LPCSTR kSections[MESSAGE_TABLE_COUNT] = {"MessageStr",  "ChgMessageStr", "CstMessageStr",
                                               "ToolChipStr", "ViewTipsStr",   "HintStr"};

// The loads a table still owes: the files whose sections fill it, in the order they were given.
// A table is settled once it owes none; readers check that without the lock.
struct PendingLoads {
  std::atomic<bool> bSettled{true};
  std::vector<SharedModelFile> files;
};
std::mutex g_PendingLock;

// Module data, destroyed when the module is unloaded: detach drops every load still owed first, so
// nothing is left to close then.
PendingLoads* Pending() {
  static PendingLoads tables[MESSAGE_TABLE_COUNT];
  return tables;
}

void LoadInto(HGLOBAL hTable, MessageTableId id, ModelDataFile* pFile) {
  WCHAR* pTable = hTable ? static_cast<WCHAR*>(GlobalLock(hTable)) : nullptr;
  if (!pTable) return;
  LoadMessageTable(pFile, kSections[id], pTable, MESSAGE_ENTRY_LENGTH);
  GlobalUnlock(hTable);
}

// The table's handle once every load it owes is done.
HGLOBAL SettledTable(MessageTableId id) {
  PendingLoads& pending = Pending()[id];
  if (!pending.bSettled.load(std::memory_order_acquire)) {
    std::lock_guard<std::mutex> hold(g_PendingLock);
    if (!pending.bSettled.load(std::memory_order_relaxed)) {
      for (const SharedModelFile& file : pending.files) LoadInto(g_ahMessageTables[id], id, file.get());
      pending.files.clear();
      pending.bSettled.store(true, std::memory_order_release);
    }
  }
  return g_ahMessageTables[id];
}

}  // namespace

LPCSTR GetMessageTableSection(MessageTableId id) {
  return id >= 0 && id < MESSAGE_TABLE_COUNT ? kSections[id] : nullptr;
}

HGLOBAL GetMessageTableHandle(MessageTableId id) {
  return id >= 0 && id < MESSAGE_TABLE_COUNT ? SettledTable(id) : nullptr;
}

HGLOBAL GetMessageStrTable() {
  return SettledTable(MESSAGE_TABLE_MESSAGESTR);
}
HGLOBAL GetChgMessageStrTable() {
  return SettledTable(MESSAGE_TABLE_CHGMESSAGESTR);
}
HGLOBAL GetCstMessageStrTable() {
  return SettledTable(MESSAGE_TABLE_CSTMESSAGESTR);
}
HGLOBAL GetToolChipStrTable() {
  return SettledTable(MESSAGE_TABLE_TOOLCHIPSTR);
}
HGLOBAL GetViewTipsStrTable() {
  return SettledTable(MESSAGE_TABLE_VIEWTIPSSTR);
}
HGLOBAL GetHintStrTable() {
  return SettledTable(MESSAGE_TABLE_HINTSTR);
}

MessageTableId FindMessageTableOf(const WCHAR* pTable) {
  for (int i = 0; pTable && i < MESSAGE_TABLE_COUNT; ++i) {
    const HGLOBAL hTable = g_ahMessageTables[i];
    if (!hTable) continue;
    const void* p = GlobalLock(hTable);
    GlobalUnlock(hTable);
    if (p == pTable) return static_cast<MessageTableId>(i);
  }
  return MESSAGE_TABLE_COUNT;
}

void AllocMessageTables() {
  for (HGLOBAL& hTable : g_ahMessageTables) {
    if (!hTable) hTable = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, MESSAGE_TABLE_BYTES);
  }
}

void FreeMessageTables() {
  std::lock_guard<std::mutex> hold(g_PendingLock);
  for (int i = 0; i < MESSAGE_TABLE_COUNT; ++i) {
    Pending()[i].files.clear();
    Pending()[i].bSettled.store(true, std::memory_order_release);
    if (g_ahMessageTables[i]) GlobalFree(g_ahMessageTables[i]);
    g_ahMessageTables[i] = nullptr;
  }
}

void LoadMessageTablesOnFirstUse(const SharedModelFile& file) {
  if (!file) return;
  for (int i = 0; i < MESSAGE_TABLE_COUNT; ++i) {
    const MessageTableId id = static_cast<MessageTableId>(i);
    if (!g_ahMessageTables[i]) continue;  // a block that could not be allocated reads as empty
    // Only a file held whole in memory can wait: one read from the disk is read now.
    if (!file->pImage) {
      LoadInto(SettledTable(id), id, file.get());
      continue;
    }
    std::lock_guard<std::mutex> hold(g_PendingLock);
    Pending()[i].files.push_back(file);
    Pending()[i].bSettled.store(false, std::memory_order_release);
  }
}

namespace {

constexpr int kResultLength = 372;

// Entry lEntry of a block, or null for a number outside the table.
WCHAR* EntryAt(WCHAR* pTable, LONG lEntry) {
  if (!pTable || lEntry < 0 || lEntry >= MESSAGE_TABLE_ENTRIES) return nullptr;
  return pTable + static_cast<size_t>(lEntry) * MESSAGE_ENTRY_LENGTH;
}

DWORD TextLength(LPCWSTR p, DWORD cchMax) {
  DWORD n = 0;
  while (n < cchMax && p[n]) ++n;
  return n;
}

WCHAR* AllocZeroed(DWORD cch) {
  return static_cast<WCHAR*>(HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, cch * sizeof(WCHAR)));
}

void FreeBuffer(WCHAR* p) {
  if (p) HeapFree(GetProcessHeap(), 0, p);
}

// Caption and text (text plus the second text) of a message box, both MESSAGE_ENTRY_LENGTH units.
void GetBoxTexts(LONG lCaption, LONG lText, LONG lText2, WCHAR* pszCaption, WCHAR* pszText) {
  GetMessageText(lCaption, pszCaption, MESSAGE_ENTRY_LENGTH);
  GetMessageText(lText, pszText, MESSAGE_ENTRY_LENGTH);
  if (lText2 > 0) {
    DWORD len = TextLength(pszText, MESSAGE_ENTRY_LENGTH);
    if (len + 1 < MESSAGE_ENTRY_LENGTH)
      GetMessageText(lText2, pszText + len, MESSAGE_ENTRY_LENGTH - len);
  }
}

}  // namespace

BOOL LoadMessageTable(ModelDataFile* pFile, LPCSTR pszSection, WCHAR* pTable, DWORD dwEntryLength) {
  if (!pTable) return FALSE;
  if (dwEntryLength == 0 || dwEntryLength > MESSAGE_ENTRY_LENGTH) dwEntryLength = MESSAGE_ENTRY_LENGTH;
  WCHAR szText[MODEL_STRING_SIZE];
  return WalkSectionItems(pFile, pszSection, [&](const ModelItem& item) {
    CHAR szKey[32];
    if (item.dwKey == 0 || !ReadBoundedString(pFile, item.dwKey, szKey, sizeof szKey)) return true;
    WCHAR* pEntry = EntryAt(pTable, ParseFirstNumber(szKey));
    if (pEntry && item.dwWText != 0 && ReadBoundedWString(pFile, item.dwWText, szText, MODEL_STRING_SIZE) &&
        szText[0]) {
      std::memset(pEntry, 0, MESSAGE_ENTRY_LENGTH * sizeof(WCHAR));
      std::memcpy(pEntry, szText, TextLength(szText, dwEntryLength - 1) * sizeof(WCHAR));
    }
    return true;
  });
}

LPCWSTR GetMessageEntry(const WCHAR* pTable, LONG lEntry) {
  const WCHAR* p = EntryAt(const_cast<WCHAR*>(pTable), lEntry);
  if (p && p[0]) return p;
  NoteMissingEntryOfTable(pTable, lEntry);
  return p ? p : u"";
}

BOOL HasMessageEntry(const WCHAR* pTable, LONG lEntry) {
  const WCHAR* p = EntryAt(const_cast<WCHAR*>(pTable), lEntry);
  return p && p[0];
}

DWORD GetMessageEntryLength(const WCHAR* pTable, LONG lEntry) {
  return TextLength(GetMessageEntry(pTable, lEntry), MESSAGE_ENTRY_LENGTH);
}

void ReplaceNewlineEscape(LPWSTR pszText) {
  if (!pszText) return;
  for (WCHAR* p = pszText; p[0]; ++p) {
    if (p[0] == u'\\' && p[1] == u'n') {
      p[0] = u' ';
      p[1] = u'\n';
      ++p;
    }
  }
}

void GetTableMessageText(MessageTableId id, LONG lEntry, LPWSTR pszOut, DWORD cchOut) {
  if (!pszOut || cchOut == 0) return;
  std::memset(pszOut, 0, cchOut * sizeof(WCHAR));
  HGLOBAL hTable = GetMessageTableHandle(id);
  const WCHAR* pTable = hTable ? static_cast<const WCHAR*>(GlobalLock(hTable)) : nullptr;
  if (!pTable) return;
  LPCWSTR pEntry = GetMessageEntry(pTable, lEntry);
  DWORD len = TextLength(pEntry, cchOut - 1);
  std::memcpy(pszOut, pEntry, len * sizeof(WCHAR));
  GlobalUnlock(hTable);
  ReplaceNewlineEscape(pszOut);
}

void GetMessageText(LONG lEntry, LPWSTR pszOut, DWORD cchOut) {
  GetTableMessageText(MESSAGE_TABLE_MESSAGESTR, lEntry, pszOut, cchOut);
}

BOOL HasMessageText(LONG lEntry) {
  // A question, not a use of the text: an empty entry is no miss.
  HGLOBAL hTable = GetMessageStrTable();
  const WCHAR* pTable = hTable ? static_cast<const WCHAR*>(GlobalLock(hTable)) : nullptr;
  if (!pTable) return FALSE;
  const BOOL bHas = HasMessageEntry(pTable, lEntry);
  GlobalUnlock(hTable);
  return bHas;
}

namespace {

// Shows the caption and text entries formatted with the arguments; the result buffer holds
// cchResult units. IDCANCEL, with nothing shown, when memory runs out.
int ShowFormattedMessage(HWND hOwner, LONG lCaption, LONG lText, LONG lText2, UINT uStyle, const FormatArg* pArgs,
                         DWORD cchResult) {
  WCHAR* pszCaption = AllocZeroed(MESSAGE_ENTRY_LENGTH);
  WCHAR* pszText = AllocZeroed(MESSAGE_ENTRY_LENGTH);
  WCHAR* pszResult = AllocZeroed(cchResult);
  int result = IDCANCEL;
  if (pszCaption && pszText && pszResult) {
    GetBoxTexts(lCaption, lText, lText2, pszCaption, pszText);
    FormatModelText(pszResult, static_cast<int>(cchResult), pszText, pArgs, 2);
    result = MessageBoxW(hOwner, pszResult, pszCaption, uStyle);
  }
  FreeBuffer(pszCaption);
  FreeBuffer(pszText);
  FreeBuffer(pszResult);
  return result;
}

}  // namespace

int ShowMessageById(HWND hOwner, LONG lCaption, LONG lText, LONG lText2, UINT uStyle, LONG lArg1,
                    LONG lArg2) {
  const FormatArg args[2] = {{FORMAT_ARG_NUMBER, lArg1, nullptr}, {FORMAT_ARG_NUMBER, lArg2, nullptr}};
  return ShowFormattedMessage(hOwner, lCaption, lText, lText2, uStyle, args, kResultLength);
}

int ShowMessageByIdStr(HWND hOwner, LONG lCaption, LONG lText, LONG lText2, UINT uStyle,
                       LPCWSTR pszArg1, LPCWSTR pszArg2) {
  const FormatArg args[2] = {{FORMAT_ARG_STRING, 0, pszArg1}, {FORMAT_ARG_STRING, 0, pszArg2}};
  DWORD cchResult = MESSAGE_ENTRY_LENGTH + (pszArg1 ? lstrlenW(pszArg1) : 0) + (pszArg2 ? lstrlenW(pszArg2) : 0);
  return ShowFormattedMessage(hOwner, lCaption, lText, lText2, uStyle, args, cchResult);
}
