// The constraint engine's access to options and bound fields: an option keyword's position in a
// feature's option list (with a per-evaluation cache), an option's value, numbers written as
// options, and the reading and writing of bound fields by their type.
#pragma once

#include <windows.h>

#include "settings/featurecontrol.h"

// Option codes besides a list position.
#define OPTION_NOT_FOUND 0xFFFFu
#define OPTION_EMPTY_TEXT 0xFFFDu
#define OPTION_DEFAULT_PAPER 0xFFEFu
#define OPTION_USER_PAPER 0xFFEEu
#define OPTION_USER_LONG_PAPER 0xFFEDu
#define OPTION_USER_LARGE_PAPER 0xFFECu
// Value codes besides an option's value.
#define OPTION_VALUE_NONE 0xFFFC
#define OPTION_VALUE_NO_LIST 0xFFFE

#define FEATURE_KIND_EDIT 4
#define OPTION_CACHE_SLOTS 32174  // 32,173 addressed
#define OPTION_CACHE_MODULUS 32173

#pragma pack(push, 1)
struct OptionLookupSlot {
  WCHAR szText[32];
  LONG lFeatureRow;
  LONG lOptionIndex;
  ULONGLONG ullLength;
};
#pragma pack(pop)
static_assert(sizeof(OptionLookupSlot) == 80);

// The size of an option list's rows, from the first 32-bit word of its first row: 48 for switch
// tables, 53 for the two-sided table, 122 for resolutions, 144 and longer for the others. 0 for
// no list or a size too small to hold keyword, value and rule-disabled flag.
constexpr DWORD kMinimumOptionRowSize = 44;
DWORD OptionListRowSize(const BYTE* pList);

// The cache of one evaluation: published with every slot free at its start, emptied at its end.
// Lookups without a cache (its block could not be allocated) walk the list every time.
void BeginOptionLookupCache();
void EndOptionLookupCache();
// Frees the cache's block (process detach).
void ReleaseOptionLookupCache();
OptionLookupSlot* GetOptionLookupCache();

// The position of the option keyword in the feature row's list (ANSI keyword, case ignored), or an
// option code; for a numeric edit feature the number the text writes. Rows of g_pFeatureControlTable.
DWORD LookupOptionIndex(LPCWSTR pszOption, LONG lRow);
// The option's value, or a value code; positions outside the list give OPTION_VALUE_NONE.
LONG GetOptionValue(LONG lRow, DWORD dwOption);
// "12" reads 12; the digit after a "." is added unscaled ("2.5" reads 7); a "-" anywhere skips the
// first character and negates.
LONG ParseOptionNumber(LPCWSTR pszText);
// A bound field widened to 32-bit signed (0 for null or an unknown type), and its writing (nothing
// for null, type 10 or an unknown type).
LONG ReadBoundField(const void* pField, LONG lFieldType);
void WriteBoundField(LONG lFieldType, void* pField, LONG lValue);
