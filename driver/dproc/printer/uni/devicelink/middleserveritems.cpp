// Middle-server items, the answers record and its defaults.
#include "devicelink/middleserveritems.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "devicelink/cipher/credentialcipher.h"

const WORD kInterimDatePart[7][2] = {{37, 54},   {56, 74},   {76, 94},  {96, 114},
                                     {116, 134}, {136, 154}, {156, 174}};

const EntryRule kNumberRule = {1, 11, TRUE, INT_MIN, INT_MAX};
const EntryRule kDatePartRules[6] = {
    {1, 4, TRUE, 0, 9999}, {1, 2, TRUE, 1, 12}, {1, 2, TRUE, 1, 31},
    {1, 2, TRUE, 0, 23},   {1, 2, TRUE, 0, 59}, {1, 3, TRUE, -12, 13},
};

namespace {

void Wipe(void* p, size_t n) {
  volatile BYTE* b = static_cast<volatile BYTE*>(p);
  while (n--) *b++ = 0;
}

// A text of a field that may lack its terminator, copied terminated (at most cbField bytes).
void FieldText(const BYTE* pField, size_t cbField, LPSTR pszOut, size_t cbOut) {
  size_t n = strnlen(reinterpret_cast<const char*>(pField), cbField);
  if (n > cbOut - 1) n = cbOut - 1;
  std::memcpy(pszOut, pField, n);
  pszOut[n] = 0;
}

// The integer of a decimal text, saturated at the 64-bit limits ("+" and "-" accepted, as atol).
long long ReadInteger(LPCSTR p) {
  while (*p == ' ' || *p == '\t') ++p;
  bool negative = false;
  if (*p == '-' || *p == '+') negative = *p++ == '-';
  long long v = 0;
  for (; *p >= '0' && *p <= '9'; ++p) {
    if (v > (LLONG_MAX - 9) / 10) {
      v = LLONG_MAX;
      break;
    }
    v = v * 10 + (*p - '0');
  }
  return negative ? -v : v;
}

LONG ReadLong(LPCSTR p) {
  long long v = ReadInteger(p);
  if (v < INT_MIN) return INT_MIN;
  if (v > INT_MAX) return INT_MAX;
  return static_cast<LONG>(v);
}

LONG Clamp(LONG v, LONG lo, LONG hi) {
  return v < lo ? lo : (v > hi ? hi : v);
}

// The built-in zone rows, made once.
OptionEntry g_TimeZoneRows[TIME_ZONE_ROWS + 1];
bool g_TimeZoneRowsMade = false;

void SetRow(OptionEntry* pRow, LPCSTR pszKeyword, LONG lValue, LPCSTR pszName) {
  std::memset(pRow, 0, sizeof *pRow);
  pRow->dwSize = sizeof *pRow;
  std::snprintf(pRow->szKeyword, sizeof pRow->szKeyword, "%s", pszKeyword);
  pRow->nValue = lValue;
  for (size_t i = 0; pszName[i] && i < OPTION_NAME_SIZE - 1; ++i)
    pRow->szName[i] = static_cast<WCHAR>(pszName[i]);
}

}  // namespace

void EncryptEntryField(HANDLE hPrinter, BYTE* pEntry, size_t offset, size_t cbField, size_t lengthAt,
                       LPCSTR pszText) {
  CHAR* p = reinterpret_cast<CHAR*>(pEntry + offset);
  std::memset(p, 0, cbField);
  if (pszText) {
    size_t n = strnlen(pszText, cbField - 1);
    std::memcpy(p, pszText, n);
  }
  INT n = EncryptFixedKeyText(hPrinter, p, static_cast<INT>(cbField));
  if (n < 0) n = 0;
  if (n > SHRT_MAX) n = SHRT_MAX;
  const SHORT length = static_cast<SHORT>(n);
  std::memcpy(pEntry + lengthAt, &length, sizeof length);
}

void DecryptEntryField(HANDLE hPrinter, const BYTE* pEntry, size_t offset, size_t cbField, size_t lengthAt,
                       LPSTR pszOut, size_t cbOut) {
  std::memset(pszOut, 0, cbOut);
  SHORT stored;
  std::memcpy(&stored, pEntry + lengthAt, sizeof stored);
  if (stored <= 0) return;
  CHAR work[INTERIM_E_TEXT_SIZE + 1] = {};
  std::memcpy(work, pEntry + offset, cbField);
  INT n = DecryptFixedKeyText(hPrinter, work,
                              stored > static_cast<SHORT>(cbField) ? static_cast<INT>(cbField) : stored,
                              static_cast<INT>(cbField));
  if (n < 0) n = 0;
  if (n > static_cast<INT>(cbField) - 1) n = static_cast<INT>(cbField) - 1;
  work[n] = 0;
  FieldText(reinterpret_cast<const BYTE*>(work), cbField, pszOut, cbOut);
  Wipe(work, sizeof work);
}

DWORD DateFormatParts(BYTE nFormat) {
  switch (nFormat) {
    case 1:
      return 0x1F;
    case 2:
      return 0x07;
    case 3:
      return 0x18;
    case 4:
      return 0x3F;
    default:
      return 0;
  }
}

BOOL CheckNumericText(LPCSTR pszText, const EntryRule* pRule) {
  if (!pszText) return FALSE;
  if (pRule && !pRule->bNumeric) return TRUE;
  const char* p = pszText;
  if (*p == '-') ++p;
  for (; *p; ++p)
    if (*p < '0' || *p > '9') return FALSE;
  if (!pRule) return TRUE;
  if (pRule->lMin >= 0 && pszText[0] == '-') return FALSE;
  const LONG v = ReadLong(pszText);
  return v >= pRule->lMin && v <= pRule->lMax;
}

BOOL CheckDatePartText(LPCSTR pszText, const EntryRule* pRule, BYTE nInputMode) {
  const bool empty = !pszText || !pszText[0];
  if (empty) return nInputMode == 3 ? FALSE : TRUE;
  if (nInputMode != 3 && !CheckNumericText(pszText, pRule)) return FALSE;
  return TRUE;
}

BOOL IsPrintableAscii(LPCSTR pszText) {
  if (!pszText || !pszText[0]) return FALSE;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(pszText); *p; ++p)
    if (*p < 0x20 || *p > 0x7E) return FALSE;
  return TRUE;
}

BOOL IsAlphanumericAscii(LPCSTR pszText) {
  if (!pszText || !pszText[0]) return FALSE;
  for (const char* p = pszText; *p; ++p) {
    const bool ok = (*p >= '0' && *p <= '9') || (*p >= 'A' && *p <= 'Z') || (*p >= 'a' && *p <= 'z');
    if (!ok) return FALSE;
  }
  return TRUE;
}

LONG RoundZoneMinutes(LPCSTR pszText, BOOL* pbNegative) {
  const char* p = pszText ? pszText : "";
  if (*p == '+') ++p;
  const LONG m = ReadLong(p);
  BOOL negative = m < 0;
  LONG result = ((m >= 16 && m <= 45) || (m >= -45 && m <= -16)) ? 30 : 0;
  if (result == 0) negative = FALSE;
  if (pbNegative) *pbNegative = negative;
  return result;
}

const OptionEntry* GetTimeZoneRows() {
  if (!g_TimeZoneRowsMade) {
    SetRow(&g_TimeZoneRows[0], "InterimDATCTZNone", -1, " ");
    int row = 1;
    for (int half = -24; half <= 26; ++half, ++row) {
      const int total = half * 30;
      const int a = total < 0 ? -total : total;
      const char sign = total < 0 ? '-' : '+';
      const LONG hours = total / 60;  // carries the sign, truncated toward zero
      LONG minutes = a % 60;
      if (hours == 0 && total < 0) minutes = -minutes;
      CHAR keyword[32], name[16];
      std::snprintf(keyword, sizeof keyword, "InterimDATCTZ%c%02d%02d", sign, a / 60, a % 60);
      std::snprintf(name, sizeof name, "%c%02d:%02d", sign, a / 60, a % 60);
      SetRow(&g_TimeZoneRows[row], keyword, hours * 65536 + static_cast<WORD>(minutes), name);
    }
    std::memset(&g_TimeZoneRows[TIME_ZONE_ROWS], 0, sizeof g_TimeZoneRows[0]);
    g_TimeZoneRowsMade = true;
  }
  return g_TimeZoneRows;
}

void Utf8ToWide(LPCSTR pszText, LPWSTR pszOut, size_t cbOut) {
  const size_t cchOut = cbOut / sizeof(WCHAR);
  if (!pszOut || cchOut == 0) return;
  std::memset(pszOut, 0, cchOut * sizeof(WCHAR));
  if (!pszText) return;
  const int n = static_cast<int>(strnlen(pszText, 1040));
  if (n == 0) return;
  WCHAR work[1041];
  int w = MultiByteToWideChar(CP_UTF8, 0, pszText, n, work, 1040);
  if (w < 0) w = 0;
  size_t keep = static_cast<size_t>(w);
  if (keep > 260) keep = 260;
  if (keep > cchOut - 1) keep = cchOut - 1;
  std::memcpy(pszOut, work, keep * sizeof(WCHAR));
}

void WideToUtf8(LPCWSTR pszText, LPSTR pszOut, size_t cbOut) {
  if (!pszOut || cbOut == 0) return;
  std::memset(pszOut, 0, cbOut);
  if (!pszText) return;
  int n = 0;
  while (n < 260 && pszText[n]) ++n;
  if (n == 0) return;
  CHAR work[260 * 3 + 4];
  int b = WideCharToMultiByte(CP_UTF8, 0, pszText, n, work, sizeof work - 1, nullptr, nullptr);
  if (b <= 0) return;
  size_t keep = static_cast<size_t>(b);
  if (keep > cbOut - 1) {
    keep = cbOut - 1;
    // Cut at the start of a character.
    while (keep > 0 && (static_cast<unsigned char>(work[keep]) & 0xC0) == 0x80) --keep;
  }
  std::memcpy(pszOut, work, keep);
}

// --- Items -----------------------------------------------------------------------------------

namespace {

BYTE* KindData(BYTE* pItem, BYTE kind) {
  switch (kind) {
    case 1:
      return pItem + MSITEM_KIND1;
    case 2:
      return pItem + MSITEM_KIND2;
    case 3:
      return pItem + MSITEM_KIND3;
    case 4:
      return pItem + MSITEM_KIND4;
    case 5:
      return pItem + MSITEM_KIND5;
    case 6:
      return pItem + MSITEM_KIND6;
    case 9:
      return pItem + MSITEM_KIND9;
    case 10:
      return pItem + MSITEM_KIND10;
    default:
      return nullptr;
  }
}

}  // namespace

BOOL BuildItemList(BYTE* pControlInfo, MiddleServerItemNode** ppHead) {
  if (!ppHead) return FALSE;
  *ppHead = nullptr;
  if (!pControlInfo) return TRUE;
  const LONG n = GetControlInfoItemCount(pControlInfo);
  MiddleServerItemNode** ppTail = ppHead;
  for (LONG i = 0; i < n; ++i) {
    auto* p = static_cast<MiddleServerItemNode*>(LocalAlloc(LPTR, sizeof(MiddleServerItemNode)));
    if (!p) {
      FreeItemList(*ppHead);
      *ppHead = nullptr;
      return FALSE;
    }
    BYTE* pItem = ControlInfoItem(pControlInfo, i);
    p->pItem = pItem;
    p->dwKind = pItem[MSITEM_KIND];
    p->pKindData = KindData(pItem, pItem[MSITEM_KIND]);
    p->pszCaption = p->szCaption;
    CHAR caption[65];
    FieldText(pItem + MSITEM_CAPTION, 64, caption, sizeof caption);
    Utf8ToWide(caption, p->szCaption, (MS_CAPTION_CHARS - 3) * sizeof(WCHAR));
    if (p->dwKind != 5 && pItem[MSITEM_INPUT_MODE] == 3) lstrcatW(p->szCaption, u" *");
    *ppTail = p;
    ppTail = &p->pNext;
  }
  return TRUE;
}

void FreeItemList(MiddleServerItemNode* pHead) {
  while (pHead) {
    MiddleServerItemNode* pNext = pHead->pNext;
    LocalFree(pHead);
    pHead = pNext;
  }
}

BYTE ItemEntryMode(const MiddleServerItemNode* p) {
  if (p->dwKind == 1) return p->pKindData[256];
  if (p->dwKind == 2) return p->pKindData[4];
  return 0;
}

BOOL IsMaskedItem(const MiddleServerItemNode* p) {
  return (p->dwKind == 1 || p->dwKind == 2) && ItemEntryMode(p) == 2;
}

BYTE ItemDateFormat(const MiddleServerItemNode* p) {
  return p->dwKind == 4 ? p->pKindData[50] : 0;
}

LONG ItemChoiceCount(const MiddleServerItemNode* p) {
  if (p->dwKind != 6) return 0;
  const LONG n = p->pKindData[33];
  return n > MSITEM_MAX_CHOICES ? MSITEM_MAX_CHOICES : n;
}

const BYTE* ItemChoice(const MiddleServerItemNode* p, LONG i) {
  return p->pKindData + 34 + static_cast<size_t>(i) * MSITEM_CHOICE_SIZE;
}

DWORD GetControlKind(DWORD dwId) {
  if (dwId >= 1500 && dwId < 2000) return 1;
  if (dwId >= 2000 && dwId < 2500) return 2;
  if (dwId >= 2500 && dwId < 3000) return 3;
  if (dwId >= 3000 && dwId < 3500) return 4;
  if (dwId >= 4500 && dwId < 5000) return 9;
  if (dwId >= 5000 && dwId < 5500) return 10;
  return 0;
}

LONG CountKindControls(DWORD dwKind) {
  switch (dwKind) {
    case 1:
    case 2:
    case 5:
    case 6:
    case 9:
    case 10:
      return 2;
    case 3:
      return 3;
    case 4:
      return 16;
    default:
      return 0;
  }
}

BYTE* FindInterimEntry(const MiddleServerItemNode* pNode, BYTE* pRecord) {
  if (!pNode || !pRecord) return nullptr;
  SHORT count;
  std::memcpy(&count, pRecord + INTERIM_ENTRY_COUNT, sizeof count);
  const LONG n = count < 0 ? 0 : (count > INTERIM_ENTRY_MAX ? INTERIM_ENTRY_MAX : count);
  for (LONG i = 0; i < n; ++i) {
    BYTE* e = InterimEntry(pRecord, i);
    if (e[INTERIM_E_KIND] == static_cast<BYTE>(pNode->dwKind) &&
        std::memcmp(e + INTERIM_E_ID, pNode->pItem + MSITEM_ID, 32) == 0)
      return e;
  }
  return nullptr;
}

// --- Defaults --------------------------------------------------------------------------------

BOOL BuildInterimUIRecord(HANDLE hPrinter, const MiddleServerItemNode* pHead, const BYTE* pControlInfo,
                          BYTE* pRecord) {
  auto* pWork = static_cast<CHAR*>(LocalAlloc(LPTR, 780));
  if (!pWork) return FALSE;
  std::memcpy(pRecord + INTERIM_SCREEN_ID, pControlInfo + CONTROL_INFO_TRAILER, 32);
  std::memset(pRecord + INTERIM_NAME, 0, 32);
  std::memcpy(pRecord + INTERIM_NAME, pControlInfo + CONTROL_INFO_NAME, 31);
  SHORT count = 0;
  for (const MiddleServerItemNode* p = pHead; p && count < INTERIM_ENTRY_MAX; p = p->pNext, ++count) {
    BYTE* e = InterimEntry(pRecord, count);
    std::memset(e, 0, INTERIM_ENTRY_SIZE);
    e[INTERIM_E_KIND] = static_cast<BYTE>(p->dwKind);
    e[INTERIM_E_MASKED] = IsMaskedItem(p) ? 1 : 0;
    std::memcpy(e + INTERIM_E_ID, p->pItem + MSITEM_ID, 32);
    const BYTE* d = p->pKindData;
    std::memset(pWork, 0, 780);
    switch (p->dwKind) {
      case 1:
      case 5:
      case 9:
      case 10:
        FieldText(d, 256, pWork, 780);
        EncryptEntryField(hPrinter, e, INTERIM_E_VALUE, INTERIM_E_TEXT_SIZE, INTERIM_E_TEXT_LENGTH, pWork);
        break;
      case 2: {
        LONG v;
        std::memcpy(&v, d, sizeof v);
        std::snprintf(pWork, 780, "%ld", static_cast<long>(v));
        EncryptEntryField(hPrinter, e, INTERIM_E_VALUE, INTERIM_E_SHORT_SIZE, INTERIM_E_SHORT_LENGTH, pWork);
        break;
      }
      case 3:
        std::snprintf(pWork, 780, "%d", d[0]);
        EncryptEntryField(hPrinter, e, INTERIM_E_VALUE, INTERIM_E_SHORT_SIZE, INTERIM_E_SHORT_LENGTH, pWork);
        break;
      case 4: {
        e[INTERIM_E_FORMAT] = d[50];
        SHORT year;
        std::memcpy(&year, d, sizeof year);
        LONG parts[7];
        parts[0] = Clamp(year, kDatePartRules[0].lMin, kDatePartRules[0].lMax);
        for (int k = 1; k < 5; ++k) {
          CHAR t[9];
          FieldText(d + 2 + (k - 1) * 8, 8, t, sizeof t);
          parts[k] = Clamp(ReadLong(t), kDatePartRules[k].lMin, kDatePartRules[k].lMax);
        }
        CHAR zh[9], zm[9];
        FieldText(d + 34, 8, zh, sizeof zh);
        FieldText(d + 42, 8, zm, sizeof zm);
        parts[5] = Clamp(ReadLong(zh[0] == '+' ? zh + 1 : zh), -12, 13);
        BOOL negative = FALSE;
        parts[6] = RoundZoneMinutes(zm, &negative);
        for (int k = 0; k < 7; ++k) {
          if (k == 5 && parts[5] == 0 && negative)
            std::snprintf(pWork, 780, "-%ld", static_cast<long>(parts[k]));
          else
            std::snprintf(pWork, 780, "%ld", static_cast<long>(parts[k]));
          EncryptEntryField(hPrinter, e, kInterimDatePart[k][0], INTERIM_E_SHORT_SIZE, kInterimDatePart[k][1],
                            pWork);
        }
        break;
      }
      case 6: {
        CHAR key[33];
        FieldText(d, 32, key, sizeof key);
        WCHAR wantKey[40];
        Utf8ToWide(key, wantKey, sizeof wantKey);
        DWORD flag = 0;
        for (LONG i = 0, n = ItemChoiceCount(p); i < n; ++i) {
          CHAR choice[33];
          FieldText(ItemChoice(p, i), 32, choice, sizeof choice);
          WCHAR wide[40];
          Utf8ToWide(choice, wide, sizeof wide);
          if (lstrcmpiW(wide, wantKey) == 0) {
            flag = 1;
            std::memcpy(pWork, choice, sizeof choice);
            break;
          }
        }
        std::memcpy(e + INTERIM_E_DEFAULT_FLAG, &flag, sizeof flag);
        EncryptEntryField(hPrinter, e, INTERIM_E_VALUE, INTERIM_E_KEY_SIZE, INTERIM_E_KEY_LENGTH, pWork);
        break;
      }
      default:
        break;
    }
  }
  std::memcpy(pRecord + INTERIM_ENTRY_COUNT, &count, sizeof count);
  Wipe(pWork, 780);
  LocalFree(pWork);
  return TRUE;
}

BOOL StoreInitialInterimUI(HANDLE hPrinter, LPCWSTR pszVendor, const BYTE* pControlInfo) {
  if (!pControlInfo) return FALSE;
  MiddleServerItemNode* pHead = nullptr;
  if (!BuildItemList(const_cast<BYTE*>(pControlInfo), &pHead)) return FALSE;
  if (!pHead) return TRUE;
  BOOL bDone = FALSE;
  auto* pRecord = static_cast<BYTE*>(LocalAlloc(LPTR, INTERIM_UI_RECORD_SIZE));
  if (pRecord && BuildInterimUIRecord(hPrinter, pHead, pControlInfo, pRecord)) {
    const BOOL bMain = WriteInterimUI(hPrinter, pszVendor, pRecord);
    const BOOL bTmp = WriteInterimUITmp(hPrinter, pszVendor, pRecord);
    bDone = bMain && bTmp;
  }
  if (pRecord) {
    Wipe(pRecord, INTERIM_UI_RECORD_SIZE);
    LocalFree(pRecord);
  }
  FreeItemList(pHead);
  return bDone;
}
