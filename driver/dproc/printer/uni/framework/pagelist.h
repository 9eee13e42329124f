// The page-list normaliser: a typed list of page numbers such as "1,3-5,9" checked, turned into
// page ranges, tested for overlaps and the page total, and written back in canonical form. Every
// failure has its own code (PAGELIST_*).
#pragma once

#include <windows.h>

struct PageRange {
  DWORD dwFirst;
  DWORD dwLast;
  LONG lKind;
  LONG lSource;
  LONG lSingle;
};

#define PAGELIST_OK 0
#define PAGELIST_MISSING 2
#define PAGELIST_FORMAT 3
#define PAGELIST_MEMORY 4
#define PAGELIST_OVERLAP 5
#define PAGELIST_TOO_HIGH 6
#define PAGELIST_ZERO 7
#define PAGELIST_EMPTY_NUMBER 8
#define PAGELIST_BAD_CHAR 9
#define PAGELIST_COMMA 10
#define PAGELIST_DASH 11
#define PAGELIST_TOO_MANY 12
#define PAGELIST_NOT_SINGLE 13

// Arrays and texts handed out here are freed by the receiver with FreeGlobalBlock.
void FreeGlobalBlock(void* pBlock);

DWORD SetPageListMaxPage(DWORD n);
DWORD SetPageListMaxTotal(DWORD n);
LONG ValidatePageListChars(LPCWSTR pszText, LPCWSTR pszAllowed);
LONG ValidatePageNumber(LPCWSTR pszText);
LONG ParsePageList(LPCWSTR pszText, LONG lKind, LONG lSource, LONG lSingle, PageRange** ppRanges,
                   DWORD* pdwCount);
LONG SortPageRanges(PageRange* pRanges, DWORD dwCount);
LONG MergePageRanges(PageRange* pRanges, DWORD* pdwCount);
LONG FindPageRangeOverlaps(const PageRange* pRanges, DWORD dwCount, PageRange** ppOverlaps,
                           DWORD* pdwOverlaps);
LONG CheckPageRangeLists(const PageRange* const* ppLists, const DWORD* pdwCounts, DWORD dwLists,
                         PageRange** ppOverlaps, DWORD* pdwOverlaps);
LONG FormatPageList(const PageRange* pRanges, DWORD dwCount, LPWSTR* ppszText);
LONG NormalizePageList(LPWSTR pszText, DWORD cchText, LONG lKind, LONG lSource, LPWSTR* ppszOverlaps);
