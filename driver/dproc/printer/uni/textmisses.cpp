// The record of model texts asked for and not found.
#include "textmisses.h"

#include <cstdio>
#include <cstring>
#include <mutex>

namespace {

constexpr size_t kRecordLength = 96;

struct MissRecord {
  std::mutex lock;
  DWORD count = 0;
  char lines[MISSING_TEXT_RECORDS][kRecordLength] = {};
};

MissRecord g_misses;

}  // namespace

void NoteMissingText(LPCSTR pszKind, LPCSTR pszName) {
  char line[kRecordLength];
  std::snprintf(line, sizeof line, "%s %s", pszKind ? pszKind : "", pszName ? pszName : "");
  std::lock_guard<std::mutex> hold(g_misses.lock);
  for (DWORD i = 0; i < g_misses.count; ++i)
    if (std::strcmp(g_misses.lines[i], line) == 0) return;
  if (g_misses.count < MISSING_TEXT_RECORDS) std::memcpy(g_misses.lines[g_misses.count++], line, sizeof line);
}

void NoteMissingMessageEntry(MessageTableId id, LONG lEntry) {
  LPCSTR pszSection = GetMessageTableSection(id);
  if (!pszSection) return;
  char number[16];
  std::snprintf(number, sizeof number, "%ld", static_cast<long>(lEntry));
  NoteMissingText(pszSection, number);
}

void NoteMissingEntryOfTable(const WCHAR* pTable, LONG lEntry) {
  const MessageTableId id = FindMessageTableOf(pTable);
  if (id != MESSAGE_TABLE_COUNT) NoteMissingMessageEntry(id, lEntry);
}

DWORD CopyMissingTexts(LPSTR pszOut, DWORD cchOut) {
  std::lock_guard<std::mutex> hold(g_misses.lock);
  DWORD need = 0;
  for (DWORD i = 0; i < g_misses.count; ++i) {
    const size_t n = std::strlen(g_misses.lines[i]);
    for (size_t k = 0; k <= n; ++k) {
      const char c = k < n ? g_misses.lines[i][k] : '\n';
      if (pszOut && need + 1 < cchOut) pszOut[need] = c;
      ++need;
    }
  }
  if (pszOut && cchOut) pszOut[need < cchOut ? need : cchOut - 1] = 0;
  return need;
}

void ClearMissingTexts() {
  std::lock_guard<std::mutex> hold(g_misses.lock);
  g_misses.count = 0;
}
