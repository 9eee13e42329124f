// Values of the job header from the running system and the job's page lists.
#include "pjl/pjlsources.h"

#include <winspool.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <zedq/spoolerfetch.h>

#include "pjl/pjltemplate.h"
#include "settings/userkey.h"
#include "settings/userstore.h"

#define PJL_USER_NAME_CHARS 260

BOOL GetJobOwnerName(HANDLE hPrinter, DWORD dwJobId, WCHAR* pszOut, DWORD nChars) {
  if (!pszOut || nChars == 0) return FALSE;
  pszOut[0] = 0;
  const std::vector<BYTE> block = zedq::FetchJob(hPrinter, dwJobId, 2, sizeof(JOB_INFO_2W));
  const JOB_INFO_2W* info = zedq::BlockRecord<JOB_INFO_2W>(block);
  if (!info || !info->pUserName || !info->pUserName[0]) return FALSE;
  lstrcpynW(pszOut, info->pUserName, static_cast<int>(nChars));
  return TRUE;
}

INT GetPjlUserName(HANDLE hPrinter, CHAR* pOut, INT nLimit, INT nForm, DWORD dwJobId) {
  if (!pOut || nLimit <= 0) return 1;  // no room: an empty value
  WCHAR name[PJL_USER_NAME_CHARS] = {};
  DWORD chars = PJL_USER_NAME_CHARS;
  if (!GetUserNameW(name, &chars)) name[0] = 0;
  // A job rendered by the spooler's own account carries the name of the user who printed it.
  if (!name[0] || lstrcmpW(name, u"system") == 0 || lstrcmpW(name, u"SYSTEM") == 0)
    GetJobOwnerName(hPrinter, dwJobId, name, PJL_USER_NAME_CHARS - 1);
  if (name[0]) {
    if (nForm == PJL_FORM_UTF8) PjlWideToUtf8(name, lstrlenW(name), pOut, nLimit);
    else PjlWideToCodePage(name, lstrlenW(name), pOut, nLimit, CP_ACP);
  }
  pOut[nLimit - 1] = 0;
  return 1;
}

namespace {

struct InsertedItem {
  LONG kind;
  bool printed;
  bool useTab;
  INT entry;
  LONG first, last, shifted;
};

struct Range {
  LONG first, last;
};

LONG clampPage(unsigned long long v) { return v > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<LONG>(v); }

// Splits "a,b-c,,d" into ranges; tokens longer than maxToken characters are skipped.
template <typename Char>
std::vector<Range> parsePages(const Char* text, size_t maxToken) {
  std::vector<Range> out;
  if (!text) return out;
  const Char* p = text;
  while (*p) {
    const Char* start = p;
    while (*p && *p != ',') ++p;
    size_t length = static_cast<size_t>(p - start);
    if (length > 0 && length <= maxToken) {
      unsigned long long a = 0, b = 0;
      const Char* q = start;
      while (q < p && *q == ' ') ++q;
      for (; q < p && *q >= '0' && *q <= '9'; ++q) a = std::min(a * 10 + static_cast<unsigned>(*q - '0'), 0xFFFFFFFFull);
      b = a;
      if (q < p && *q == '-') {
        b = 0;
        for (++q; q < p && *q >= '0' && *q <= '9'; ++q) b = std::min(b * 10 + static_cast<unsigned>(*q - '0'), 0xFFFFFFFFull);
      }
      out.push_back({clampPage(a), clampPage(b)});
    }
    if (*p) ++p;
  }
  return out;
}

}  // namespace

void RemapChapterPages(const PjlInsertedPages* pEntries, INT nEntries, const WCHAR* pszChapters, LONG nTabRule,
                       CHAR* pOut, INT nSize) {
  if (!pszChapters || !pszChapters[0] || !pOut || nSize <= 0) return;
  CHAR chapters[512] = {};
  PjlWideToCodePage(pszChapters, lstrlenW(pszChapters), chapters, sizeof chapters - 1, CP_ACP);

  std::vector<InsertedItem> items;
  for (INT i = 0; pEntries && i < nEntries; ++i) {
    const PjlInsertedPages& e = pEntries[i];
    bool printed = e.fgUseTabPaper && e.pszTabText && e.pszTabText[0];
    for (const Range& r : parsePages(e.pszPageNumber, 23))
      items.push_back({e.nPrintType, printed, e.fgUseTabPaper != 0, i, r.first, r.last, r.first});
  }
  std::stable_sort(items.begin(), items.end(), [](const InsertedItem& a, const InsertedItem& b) {
    if (a.last != b.last) return a.last < b.last;
    if (a.first != b.first) return a.first < b.first;
    if ((a.kind == 4) != (b.kind == 4)) return a.kind == 4;
    if (!(a.kind == 4 && b.kind == 4) && ((a.kind != 0) != (b.kind != 0))) return a.kind != 0;
    return a.entry < b.entry;
  });
  const size_t n = items.size();
  if (nTabRule != 2) {
    for (size_t i = 0; i < n; ++i) {
      if (items[i].kind != 0 || !items[i].printed) continue;
      LONG p = items[i].shifted++;
      for (size_t j = i + 1; j < n; ++j)
        if (items[j].shifted > p) ++items[j].shifted;
    }
    for (size_t i = 0; i < n; ++i) {
      if (items[i].kind != 4) continue;
      LONG p = items[i].shifted--;
      if (!items[i].printed) continue;
      ++items[i].shifted;
      size_t from = 0;
      while (from < n && items[from].first != items[i].first) ++from;
      for (size_t j = from; j < n; ++j)
        if (j != i && items[j].shifted >= p) ++items[j].shifted;
    }
  } else {
    for (size_t i = 0; i < n; ++i) {
      InsertedItem& it = items[i];
      if (it.kind == 4 && !it.useTab) --it.shifted;
      if ((it.kind == 0 || it.kind == 4) && it.useTab) {
        LONG p = it.shifted;
        if (it.kind == 0) ++it.shifted;
        for (size_t j = i + 1; j < n; ++j)
          if (items[j].shifted >= p) ++items[j].shifted;
      }
    }
  }

  std::vector<Range> ranges = parsePages(chapters, 31);
  std::sort(ranges.begin(), ranges.end(),
            [](const Range& a, const Range& b) { return a.last != b.last ? a.last < b.last : a.first < b.first; });
  for (const InsertedItem& it : items) {
    if (!it.printed || (it.kind != 0 && it.kind != 4)) continue;
    for (Range& r : ranges) {
      if (r.first > it.shifted && r.first < 0x7FFFFFFF) ++r.first;
      if (r.last > it.shifted && r.last < 0x7FFFFFFF) ++r.last;
    }
  }
  LONG lastPage = 0;
  for (const Range& r : ranges) lastPage = r.last > lastPage ? r.last : lastPage;
  // A page list from the settings can name any page; the map covers a document's worth of pages.
  if (lastPage > PJL_CHAPTER_MAX_PAGE) lastPage = PJL_CHAPTER_MAX_PAGE;
  if (lastPage <= 0) return;
  std::vector<bool> marked(static_cast<size_t>(lastPage) + 1, false);
  for (const Range& r : ranges)
    for (LONG p = r.first < 1 ? 1 : r.first; p <= r.last && p <= lastPage; ++p) marked[p] = true;
  for (const InsertedItem& it : items)
    if (it.printed && (it.kind == 0 || it.kind == 4) && it.shifted >= 1 && it.shifted <= lastPage) marked[it.shifted] = false;
  INT used = 0;
  for (LONG p = 1; p <= lastPage; ++p) {
    if (!marked[p]) continue;
    CHAR number[16];
    INT length = wsprintfA(number, used ? ",%ld" : "%ld", p);
    if (used + length + 1 > nSize) break;
    std::memcpy(pOut + used, number, length);
    used += length;
    pOut[used] = 0;
  }
}

INT WideToPjlText(const WCHAR* pszText, INT bUtf8, CHAR* pOut, INT nSize) {
  if (!pOut || nSize <= 0) return 1;
  if (!pszText || !pszText[0]) {
    std::memset(pOut, 0, nSize);
    return 1;
  }
  INT chars = lstrlenW(pszText);
  return bUtf8 ? PjlWideToUtf8(pszText, chars, pOut, nSize) : PjlWideToCodePage(pszText, chars, pOut, nSize, CP_ACP);
}

HKEY OpenUserPrinterKey(HKEY* phUserHive, void*, LPCWSTR pszServer, LPCWSTR pszVendor, LPCWSTR pszPrinter,
                        LPCWSTR pszDriver) {
  if (phUserHive) *phUserHive = nullptr;
  if (!phUserHive || !pszVendor || !pszPrinter || !pszDriver) return nullptr;
  while (*pszPrinter == u'\\') ++pszPrinter;
  if (!*pszPrinter || !*pszVendor || !*pszDriver) return nullptr;
  // The printer's name as the per-user stores use it: a client-side rendering connection
  // ("CSR|server\queue") keeps its user's values under the server and the printer it names.
  WCHAR keyName[260] = {};
  if (GetPrinterKeyName(pszPrinter, pszServer, keyName, 260) != ERROR_SUCCESS) return nullptr;
  WCHAR subkey[520];
  if (!BuildPrinterUserKeyPath(pszVendor, keyName, pszDriver, subkey, 520)) return nullptr;
  if (RegOpenCurrentUser(KEY_READ, phUserHive) != ERROR_SUCCESS) {
    *phUserHive = nullptr;
    return nullptr;
  }
  HKEY key = nullptr;
  if (RegOpenKeyExW(*phUserHive, subkey, 0, KEY_READ, &key) != ERROR_SUCCESS) return nullptr;
  return key;
}

INT ReadQA521149Hkcu(HKEY hKey, BYTE* pOut, DWORD nSize) {
  if (!hKey || !pOut || nSize == 0) return 0;
  BYTE* work = static_cast<BYTE*>(std::calloc(nSize, 1));
  if (!work) return 0;
  // A shorter value (an older or smaller device-option block) replaces only its leading bytes;
  // one larger than the block counts as missing.
  DWORD type = 0, size = nSize;
  LONG status = RegQueryValueExW(hKey, QA521149_VALUE_NAME, nullptr, &type, work, &size);
  INT ok = status == ERROR_SUCCESS && size <= nSize;
  if (ok) std::memcpy(pOut, work, size);
  std::free(work);
  return ok;
}
