// Option lookups and bound fields of the constraint engine.
#include "settings/optionlookup.h"

#include <cstring>

#include "settings/oemdev.h"
#include "startpass.h"
#include "textmatch.h"

namespace {

constexpr DWORD kOptionKeywordOffset = 4;
constexpr DWORD kOptionValueOffset = 36;

// The cache of the current evaluation (null outside one). Its block lives as long as the process:
// every evaluation starts with all slots free, and only the slots an evaluation filled are freed
// again at its end, instead of zeroing 2.5 MB on every change of a setting.
OptionLookupSlot* g_pOptionLookupCache = nullptr;
OptionLookupSlot* g_pOptionLookupBlock = nullptr;
constexpr DWORD kFilledSlotsKept = 4096;
DWORD g_adwFilledSlots[kFilledSlotsKept];
DWORD g_dwFilledSlots = 0;  // above kFilledSlotsKept: too many to list, the whole block is cleared

DWORD TextLength(LPCWSTR p) {
  DWORD n = 0;
  while (p[n]) ++n;
  return n;
}

bool SameFirst32(LPCWSTR a, const char16_t* b) {
  for (int i = 0; i < 32; ++i) {
    if (a[i] != b[i]) return false;
    if (!a[i]) return true;
  }
  return true;
}

const FeatureControlRow* RowAt(LONG lRow) {
  return g_pFeatureControlTable && lRow >= 0 ? &g_pFeatureControlTable[lRow] : nullptr;
}

}  // namespace

DWORD OptionListRowSize(const BYTE* pList) {
  if (!pList) return 0;
  DWORD size;
  std::memcpy(&size, pList, sizeof size);
  return size >= kMinimumOptionRowSize ? size : 0;
}

void BeginOptionLookupCache() {
  EndOptionLookupCache();
  if (!g_pOptionLookupBlock)
    g_pOptionLookupBlock = static_cast<OptionLookupSlot*>(
        GlobalAlloc(GMEM_FIXED | GMEM_ZEROINIT, sizeof(OptionLookupSlot) * OPTION_CACHE_SLOTS));
  g_dwFilledSlots = 0;
  g_pOptionLookupCache = g_pOptionLookupBlock;
}

void EndOptionLookupCache() {
  if (!g_pOptionLookupCache) return;
  if (g_dwFilledSlots > kFilledSlotsKept) {
    std::memset(g_pOptionLookupCache, 0, sizeof(OptionLookupSlot) * OPTION_CACHE_SLOTS);
  } else {
    for (DWORD i = 0; i < g_dwFilledSlots; ++i) g_pOptionLookupCache[g_adwFilledSlots[i]].szText[0] = 0;
  }
  g_dwFilledSlots = 0;
  g_pOptionLookupCache = nullptr;
}

void ReleaseOptionLookupCache() {
  EndOptionLookupCache();
  if (g_pOptionLookupBlock) GlobalFree(g_pOptionLookupBlock);
  g_pOptionLookupBlock = nullptr;
}

OptionLookupSlot* GetOptionLookupCache() {
  return g_pOptionLookupCache;
}

LONG ParseOptionNumber(LPCWSTR pszText) {
  if (!pszText) return 0;
  bool bNegative = false;
  for (LPCWSTR p = pszText; *p; ++p) bNegative = bNegative || *p == u'-';
  LPCWSTR p = bNegative && *pszText ? pszText + 1 : pszText;
  long long value = 0;
  for (; *p >= u'0' && *p <= u'9'; ++p) {
    value = value * 10 + (*p - u'0');
    if (value > 0x7FFFFFFF) value = 0x7FFFFFFF;
  }
  // Up to the first "." (other characters end the number too), then the one digit after it.
  LPCWSTR dot = pszText;
  while (*dot && *dot != u'.') ++dot;
  if (*dot == u'.' && dot[1] >= u'0' && dot[1] <= u'9' && value < 0x7FFFFFFF) value += dot[1] - u'0';
  LONG result = static_cast<LONG>(value);
  return bNegative ? -result : result;
}

DWORD LookupOptionIndex(LPCWSTR pszOption, LONG lRow) {
  if (!pszOption || !pszOption[0]) return OPTION_EMPTY_TEXT;
  const FeatureControlRow* row = RowAt(lRow);
  if (!row) return OPTION_NOT_FOUND;
  if (row->lKind == FEATURE_KIND_EDIT) return static_cast<DWORD>(ParseOptionNumber(pszOption));
  if (SameFirst32(pszOption, u"DefaultPaper")) return OPTION_DEFAULT_PAPER;
  if (SameFirst32(pszOption, u"UserPaper")) return OPTION_USER_PAPER;
  if (SameFirst32(pszOption, u"UserLongLengthPaper")) return OPTION_USER_LONG_PAPER;
  if (SameFirst32(pszOption, u"UserLargePaper")) return OPTION_USER_LARGE_PAPER;
  if (!row->pOptionList) return OPTION_NOT_FOUND;

  const DWORD dwLength = TextLength(pszOption);
  OptionLookupSlot* slot = nullptr;
  if (g_pOptionLookupCache) {
    unsigned long long sum = static_cast<unsigned long long>(lRow);
    for (DWORD i = 0; i < 32 && pszOption[i]; ++i) sum += pszOption[i];
    slot = &g_pOptionLookupCache[sum % OPTION_CACHE_MODULUS];
    if (slot->szText[0] && slot->lFeatureRow == lRow && slot->ullLength == dwLength && dwLength < 32 &&
        std::memcmp(slot->szText, pszOption, (dwLength + 1) * sizeof(WCHAR)) == 0)
      return static_cast<DWORD>(slot->lOptionIndex);
  }
  CHAR szKeyword[33] = {};
  // Keywords are ASCII, the same in every code page: converted here; anything else by the system.
  bool bAscii = true;
  for (DWORD i = 0; i < sizeof szKeyword - 1 && pszOption[i] && bAscii; ++i) {
    bAscii = pszOption[i] < 0x80;
    szKeyword[i] = static_cast<CHAR>(pszOption[i]);
  }
  if (!bAscii) {
    std::memset(szKeyword, 0, sizeof szKeyword);
    WideCharToMultiByte(CP_ACP, 0, pszOption, -1, szKeyword, sizeof szKeyword - 1, nullptr, nullptr);
  }
  const DWORD dwRowSize = OptionListRowSize(row->pOptionList);
  DWORD dwAnswer = OPTION_NOT_FOUND;
  for (DWORD i = 0; dwRowSize; ++i) {
    const BYTE* p = row->pOptionList + static_cast<size_t>(i) * dwRowSize;
    if (!p[kOptionKeywordOffset]) break;
    CHAR szRowKey[33] = {};
    std::memcpy(szRowKey, p + kOptionKeywordOffset, 32);
    if (EqualNoCaseAscii(szRowKey, szKeyword)) {
      dwAnswer = i;
      break;
    }
  }
  if (slot && dwAnswer != OPTION_NOT_FOUND && !slot->szText[0]) {
    lstrcpynW(slot->szText, pszOption, 32);
    slot->lFeatureRow = lRow;
    slot->lOptionIndex = static_cast<LONG>(dwAnswer);
    slot->ullLength = dwLength;
    if (g_dwFilledSlots < kFilledSlotsKept)
      g_adwFilledSlots[g_dwFilledSlots] = static_cast<DWORD>(slot - g_pOptionLookupCache);
    ++g_dwFilledSlots;
  }
  return dwAnswer;
}

LONG GetOptionValue(LONG lRow, DWORD dwOption) {
  const FeatureControlRow* row = RowAt(lRow);
  if (row && row->lKind == FEATURE_KIND_EDIT) return static_cast<LONG>(dwOption);
  if (dwOption == OPTION_EMPTY_TEXT || dwOption == OPTION_USER_PAPER || dwOption == OPTION_USER_LONG_PAPER ||
      dwOption == OPTION_USER_LARGE_PAPER)
    return OPTION_VALUE_NONE;
  if (dwOption == OPTION_DEFAULT_PAPER) {
    const OEMDEV* pDefault = GetDefaultOemDev();
    return pDefault ? pDefault->nPaperSize : OPTION_VALUE_NONE;
  }
  if (!row || !row->pOptionList) return OPTION_VALUE_NO_LIST;
  // Only positions inside the list are read.
  const DWORD dwRowSize = OptionListRowSize(row->pOptionList);
  if (!dwRowSize) return OPTION_VALUE_NONE;
  for (DWORD i = 0; i <= dwOption; ++i)
    if (!row->pOptionList[static_cast<size_t>(i) * dwRowSize + kOptionKeywordOffset])
      return OPTION_VALUE_NONE;
  LONG value;
  std::memcpy(&value, row->pOptionList + static_cast<size_t>(dwOption) * dwRowSize + kOptionValueOffset,
              sizeof value);
  return value;
}

LONG ReadBoundField(const void* pField, LONG lFieldType) {
  if (!pField) return 0;
  switch (lFieldType) {
    case 1:
    case 2:
    case 3:
    case 7:
    case 8:
    case 10: {
      LONG v;
      std::memcpy(&v, pField, 4);
      return v;
    }
    case 4:
      return *static_cast<const BYTE*>(pField);
    case 9:
      return *static_cast<const signed char*>(pField);
    case 5: {
      SHORT v;
      std::memcpy(&v, pField, 2);
      return v;
    }
    case 6: {
      WORD v;
      std::memcpy(&v, pField, 2);
      return v;
    }
    default:
      return 0;
  }
}

void WriteBoundField(LONG lFieldType, void* pField, LONG lValue) {
  if (!pField) return;
  switch (lFieldType) {
    case 1:
    case 2:
    case 3:
    case 7:
    case 8:
      std::memcpy(pField, &lValue, 4);
      break;
    case 4:
    case 9:
      *static_cast<BYTE*>(pField) = static_cast<BYTE>(lValue);
      break;
    case 5:
    case 6: {
      WORD v = static_cast<WORD>(lValue);
      std::memcpy(pField, &v, 2);
      break;
    }
    default:
      break;  // type 10 is read-only
  }
}
