#include "framework/pagelist.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "modeldata/capability.h"

namespace {

DWORD gMaxPage = 9999;
DWORD gMaxTotal = 9999;

void* AllocGlobalBlock(size_t bytes) {
  return GlobalAlloc(GPTR, bytes ? bytes : 1);
}

size_t Length(LPCWSTR s) {
  size_t n = 0;
  while (s[n]) ++n;
  return n;
}

bool Contains(LPCWSTR set, WCHAR c) {
  for (; *set; ++set)
    if (*set == c) return true;
  return false;
}

// The number of digits text[0..n); values past the highest page count as too high.
bool ToNumber(LPCWSTR text, size_t n, DWORD* value) {
  unsigned long long v = 0;
  for (size_t i = 0; i < n; ++i) {
    v = v * 10 + static_cast<unsigned>(text[i] - u'0');
    if (v > 0xFFFFFFFFull) return false;
  }
  *value = static_cast<DWORD>(v);
  return true;
}

LONG ValidatePart(LPCWSTR text, size_t n) {
  WCHAR part[64];
  if (n >= 64) {
    // A number this long is above every limit; still report bad characters first.
    for (size_t i = 0; i < n; ++i)
      if (text[i] < u'0' || text[i] > u'9')
        return text[i] == u',' ? PAGELIST_COMMA : text[i] == u'-' ? PAGELIST_DASH : PAGELIST_BAD_CHAR;
    return text[0] == u'0' ? PAGELIST_ZERO : PAGELIST_OK;
  }
  std::memcpy(part, text, n * sizeof(WCHAR));
  part[n] = 0;
  return ValidatePageNumber(part);
}

// The class of a range for the overlap rule: (kind class, source class).
int KindClass(LONG kind) {
  return kind == 0 ? 1 : kind == 4 ? 3 : 2;
}
int SourceClass(LONG source) {
  LONG tray1 = -1, tray2 = -1;
  for (const TrayKeywordRow* row = TrayKeywordTable; row->szKeyword[0]; ++row) {
    if (!lstrcmpiA(row->szKeyword, "PITray1")) tray1 = row->nTrayId;
    if (!lstrcmpiA(row->szKeyword, "PITray2")) tray2 = row->nTrayId;
  }
  return source == tray1 || source == tray2 ? 2 : 1;
}

}  // namespace

void FreeGlobalBlock(void* pBlock) {
  if (pBlock) GlobalFree(pBlock);
}

DWORD SetPageListMaxPage(DWORD n) {
  return gMaxPage = n;
}
DWORD SetPageListMaxTotal(DWORD n) {
  return gMaxTotal = n;
}

LONG ValidatePageListChars(LPCWSTR pszText, LPCWSTR pszAllowed) {
  if (!pszText || !pszAllowed) return PAGELIST_MISSING;
  if (!pszText[0]) return PAGELIST_EMPTY_NUMBER;
  for (LPCWSTR p = pszText; *p; ++p) {
    if (Contains(pszAllowed, *p)) continue;
    return *p == u',' ? PAGELIST_COMMA : *p == u'-' ? PAGELIST_DASH : PAGELIST_BAD_CHAR;
  }
  return PAGELIST_OK;
}

LONG ValidatePageNumber(LPCWSTR pszText) {
  if (!pszText) return PAGELIST_MISSING;
  if (!pszText[0]) return PAGELIST_EMPTY_NUMBER;
  LONG code = ValidatePageListChars(pszText, u"0123456789");
  if (code == PAGELIST_OK && pszText[0] == u'0') return PAGELIST_ZERO;
  return code;
}

LONG ParsePageList(LPCWSTR pszText, LONG lKind, LONG lSource, LONG lSingle, PageRange** ppRanges,
                   DWORD* pdwCount) {
  if (!pszText || !ppRanges || !pdwCount) return PAGELIST_MISSING;
  *ppRanges = nullptr;
  *pdwCount = 0;
  if (!pszText[0]) return PAGELIST_OK;
  LONG code = ValidatePageListChars(pszText, u"0123456789-,");
  if (code) return code;
  const size_t length = Length(pszText);
  // At most one range per element: elements are separated by commas.
  size_t capacity = 1;
  for (size_t i = 0; i < length; ++i) capacity += pszText[i] == u',';
  auto* ranges = static_cast<PageRange*>(AllocGlobalBlock(capacity * sizeof(PageRange)));
  if (!ranges) return PAGELIST_MEMORY;
  DWORD count = 0;
  auto fail = [&](LONG c) {
    FreeGlobalBlock(ranges);
    return c;
  };
  size_t pos = 0;
  while (pos < length) {
    size_t end = pos;
    while (end < length && pszText[end] != u',') ++end;
    if (end < length && lSingle) return fail(PAGELIST_NOT_SINGLE);
    if (end == pos) return fail(PAGELIST_COMMA);
    size_t dash = pos;
    while (dash < end && pszText[dash] != u'-') ++dash;
    if (dash < end && lSingle) return fail(PAGELIST_NOT_SINGLE);
    const size_t firstLen = dash - pos;
    code = ValidatePart(pszText + pos, firstLen);
    if (code) return fail(code);
    DWORD first = 0, last = 0;
    bool fits = ToNumber(pszText + pos, firstLen, &first);
    if (dash < end) {
      code = ValidatePart(pszText + dash + 1, end - dash - 1);
      if (code) return fail(code);
      fits = ToNumber(pszText + dash + 1, end - dash - 1, &last) && fits;
    } else {
      last = first;
    }
    if (!fits || first > gMaxPage || last > gMaxPage) return fail(PAGELIST_TOO_HIGH);
    if (first == 0 || last == 0) return fail(PAGELIST_ZERO);
    if (last < first) std::swap(first, last);
    ranges[count++] = PageRange{first, last, lKind, lSource, lSingle};
    pos = end < length ? end + 1 : end;
  }
  if (!count) return fail(PAGELIST_OK);
  *ppRanges = ranges;
  *pdwCount = count;
  return PAGELIST_OK;
}

LONG SortPageRanges(PageRange* pRanges, DWORD dwCount) {
  if (!pRanges || !dwCount) return PAGELIST_MISSING;
  std::stable_sort(pRanges, pRanges + dwCount, [](const PageRange& a, const PageRange& b) {
    return a.dwFirst != b.dwFirst ? a.dwFirst < b.dwFirst : a.dwLast < b.dwLast;
  });
  return PAGELIST_OK;
}

LONG MergePageRanges(PageRange* pRanges, DWORD* pdwCount) {
  if (!pRanges || !pdwCount) return PAGELIST_MISSING;
  DWORD count = *pdwCount;
  for (DWORD i = count > 1 ? count - 1 : 0; i > 0; --i) {
    PageRange& a = pRanges[i - 1];
    const PageRange& b = pRanges[i];
    const bool touch = static_cast<unsigned long long>(b.dwFirst) <= a.dwLast + 1ull &&
                       static_cast<unsigned long long>(a.dwFirst) <= b.dwLast + 1ull;
    if (!touch) continue;
    a.dwFirst = std::min(a.dwFirst, b.dwFirst);
    a.dwLast = std::max(a.dwLast, b.dwLast);
    std::memmove(&pRanges[i], &pRanges[i + 1], (count - i - 1) * sizeof(PageRange));
    std::memset(&pRanges[count - 1], 0, sizeof(PageRange));
    --count;
  }
  *pdwCount = count;
  return PAGELIST_OK;
}

LONG FindPageRangeOverlaps(const PageRange* pRanges, DWORD dwCount, PageRange** ppOverlaps,
                           DWORD* pdwOverlaps) {
  if (!pRanges || !dwCount || !ppOverlaps || !pdwOverlaps) return PAGELIST_MISSING;
  if (dwCount == 1) return PAGELIST_OK;
  *ppOverlaps = nullptr;
  *pdwOverlaps = 0;
  const LONG rule = g_pCmnDevCap ? g_pCmnDevCap->PPS_TabPaperSetting : -1;
  const bool byClass = rule == 0 || rule == 1 || rule == 2;
  const size_t pairs = static_cast<size_t>(dwCount) * (dwCount - 1) / 2;
  auto* found = static_cast<PageRange*>(AllocGlobalBlock(pairs * sizeof(PageRange)));
  if (!found) return PAGELIST_MEMORY;
  DWORD n = 0;
  for (DWORD i = 0; i < dwCount; ++i) {
    for (DWORD j = i + 1; j < dwCount; ++j) {
      const PageRange& a = pRanges[i];
      const PageRange& b = pRanges[j];
      if (a.dwLast < b.dwFirst || b.dwLast < a.dwFirst) continue;
      if (byClass &&
          (KindClass(a.lKind) != KindClass(b.lKind) || SourceClass(a.lSource) != SourceClass(b.lSource)))
        continue;
      found[n++] = PageRange{std::max(a.dwFirst, b.dwFirst), std::min(a.dwLast, b.dwLast), 0, 0, 0};
    }
  }
  if (!n) {
    FreeGlobalBlock(found);
    return PAGELIST_OK;
  }
  SortPageRanges(found, n);
  MergePageRanges(found, &n);
  *ppOverlaps = found;
  *pdwOverlaps = n;
  return PAGELIST_OVERLAP;
}

LONG CheckPageRangeLists(const PageRange* const* ppLists, const DWORD* pdwCounts, DWORD dwLists,
                         PageRange** ppOverlaps, DWORD* pdwOverlaps) {
  if (!ppLists || !pdwCounts || !ppOverlaps || !pdwOverlaps) return PAGELIST_MISSING;
  size_t total = 0;
  for (DWORD i = 0; i < dwLists; ++i) total += pdwCounts[i];
  if (!total) return PAGELIST_MISSING;
  auto* all = static_cast<PageRange*>(AllocGlobalBlock(total * sizeof(PageRange)));
  if (!all) return PAGELIST_MEMORY;
  DWORD n = 0;
  for (DWORD i = 0; i < dwLists; ++i)
    for (DWORD k = 0; k < pdwCounts[i]; ++k)
      if (ppLists[i]) all[n++] = ppLists[i][k];
  SortPageRanges(all, n);
  LONG code = FindPageRangeOverlaps(all, n, ppOverlaps, pdwOverlaps);
  if (code == PAGELIST_OK) {
    unsigned long long pages = 0;
    for (DWORD i = 0; i < n; ++i) pages += all[i].dwLast - all[i].dwFirst + 1ull;
    if (pages > gMaxTotal) code = PAGELIST_TOO_MANY;
  }
  FreeGlobalBlock(all);
  return code;
}

LONG FormatPageList(const PageRange* pRanges, DWORD dwCount, LPWSTR* ppszText) {
  if (!pRanges || !dwCount || !ppszText) return PAGELIST_MISSING;
  *ppszText = nullptr;
  size_t capacity = 16, used = 0;
  auto* text = static_cast<LPWSTR>(AllocGlobalBlock(capacity * sizeof(WCHAR)));
  if (!text) return PAGELIST_MEMORY;
  for (DWORD i = 0; i < dwCount; ++i) {
    char element[16];
    const int n = pRanges[i].dwFirst < pRanges[i].dwLast
                      ? std::snprintf(element, sizeof element, "%s%u-%u", i ? "," : "", pRanges[i].dwFirst,
                                      pRanges[i].dwLast)
                      : std::snprintf(element, sizeof element, "%s%u", i ? "," : "", pRanges[i].dwFirst);
    if (n <= 0 || n >= 16) {
      FreeGlobalBlock(text);
      return PAGELIST_FORMAT;
    }
    if (used + n + 1 > capacity) {
      capacity = (used + n + 1) * 2;
      auto* grown = static_cast<LPWSTR>(AllocGlobalBlock(capacity * sizeof(WCHAR)));
      if (!grown) {
        FreeGlobalBlock(text);
        return PAGELIST_MEMORY;
      }
      std::memcpy(grown, text, used * sizeof(WCHAR));
      FreeGlobalBlock(text);
      text = grown;
    }
    for (int k = 0; k < n; ++k) text[used++] = static_cast<WCHAR>(element[k]);
    text[used] = 0;
  }
  *ppszText = text;
  return PAGELIST_OK;
}

LONG NormalizePageList(LPWSTR pszText, DWORD cchText, LONG lKind, LONG lSource, LPWSTR* ppszOverlaps) {
  if (!pszText || !cchText || !ppszOverlaps) return PAGELIST_MISSING;
  *ppszOverlaps = nullptr;
  PageRange* ranges = nullptr;
  DWORD count = 0;
  LONG code = ParsePageList(pszText, lKind, lSource, 0, &ranges, &count);
  if (code) return code;
  if (SortPageRanges(ranges, count)) {
    FreeGlobalBlock(ranges);
    return PAGELIST_MISSING;
  }
  PageRange* overlaps = nullptr;
  DWORD overlapCount = 0;
  const PageRange* lists[1] = {ranges};
  code = CheckPageRangeLists(lists, &count, 1, &overlaps, &overlapCount);
  if (code) {
    if (overlaps) {
      FormatPageList(overlaps, overlapCount, ppszOverlaps);
      FreeGlobalBlock(overlaps);
    }
    FreeGlobalBlock(ranges);
    return code;
  }
  MergePageRanges(ranges, &count);
  LPWSTR canonical = nullptr;
  code = FormatPageList(ranges, count, &canonical);
  FreeGlobalBlock(ranges);
  if (code) return code;
  DWORD i = 0;
  for (; i + 1 < cchText && canonical[i]; ++i) pszText[i] = canonical[i];
  pszText[i] = 0;
  FreeGlobalBlock(canonical);
  return PAGELIST_OK;
}
