// Locales: GetLocaleInfo, the default locale and language queries and their setters.
#include <winbase.h>
#include <winnls.h>
#include <winver.h>
#include <zplat/system.h>

#include <atomic>
#include <cstring>
#include <string>

#include "core_internal.h"

namespace {

struct LocaleData {
  LANGID langid;
  const char* name;  // LOCALE_SNAME
  const char* iso639;
  const char* iso3166;
  UINT ansiCodePage;
  UINT oemCodePage;
  int measure;    // 0 metric, 1 U.S.
  int country;    // international dialling code
  int paperSize;  // 1 letter, 9 A4
  const char16_t* decimal;
  const char16_t* thousand;
  const char16_t* list;
  const char* abbreviation;        // LOCALE_SABBREVLANGNAME
  const char* displayName;         // LOCALE_SLANGUAGE (in the English user interface)
  const char* englishLanguage;     // LOCALE_SENGLANGUAGE
  const char* englishCountry;      // LOCALE_SENGCOUNTRY
  const char16_t* nativeLanguage;  // LOCALE_SNATIVELANGNAME
};

const LocaleData kLocales[] = {
    {0x0409, "en-US", "en", "US", 1252, 437, 1, 1, 1, u".", u",", u",", "ENU", "English (United States)",
     "English", "United States", u"English"},
    {0x0809, "en-GB", "en", "GB", 1252, 850, 0, 44, 9, u".", u",", u",", "ENG", "English (United Kingdom)",
     "English", "United Kingdom", u"English"},
    {0x0407, "de-DE", "de", "DE", 1252, 850, 0, 49, 9, u",", u".", u";", "DEU", "German (Germany)", "German",
     "Germany", u"Deutsch"},
    {0x040C, "fr-FR", "fr", "FR", 1252, 850, 0, 33, 9, u",", u"\u00A0", u";", "FRA", "French (France)",
     "French", "France", u"fran\u00E7ais"},
    {0x0411, "ja-JP", "ja", "JP", 932, 932, 0, 81, 9, u".", u",", u",", "JPN", "Japanese (Japan)", "Japanese",
     "Japan", u"\u65E5\u672C\u8A9E"},
};

constexpr LCID kDefaultLocale = 0x0409;

std::atomic<LCID> gUserLocale{kDefaultLocale};
std::atomic<LCID> gSystemLocale{kDefaultLocale};
std::atomic<LANGID> gUserUILanguage{kDefaultLocale};
std::atomic<LANGID> gSystemUILanguage{kDefaultLocale};

const LocaleData* FindLocale(LCID lcid) {
  if (lcid == LOCALE_USER_DEFAULT || lcid == LOCALE_NEUTRAL)
    lcid = gUserLocale;
  else if (lcid == LOCALE_SYSTEM_DEFAULT)
    lcid = gSystemLocale;
  else if (lcid == LOCALE_INVARIANT)
    lcid = 0x0409;  // the invariant locale answers like en-US here
  LANGID lang = LANGIDFROMLCID(lcid);
  if (SUBLANGID(lang) == SUBLANG_DEFAULT || SUBLANGID(lang) == SUBLANG_NEUTRAL) {
    // A primary language alone stands for its default country.
    for (const auto& l : kLocales)
      if (PRIMARYLANGID(l.langid) == PRIMARYLANGID(lang) && SUBLANGID(l.langid) == SUBLANG_DEFAULT) return &l;
  }
  for (const auto& l : kLocales)
    if (l.langid == lang) return &l;
  return nullptr;
}

std::u16string Ascii(const char* s) {
  return std::u16string(s, s + strlen(s));
}

std::u16string Number(int v) {
  return Ascii(std::to_string(v).c_str());
}

// The text of a locale item, or false when the type is unknown. number receives the value of a
// numeric item (for LOCALE_RETURN_NUMBER), -1 otherwise.
bool LocaleItem(const LocaleData& l, LCTYPE type, std::u16string* text, long long* number) {
  *number = -1;
  char hex[8];
  switch (type) {
    case LOCALE_ILANGUAGE:
      snprintf(hex, sizeof hex, "%04x", l.langid);
      *text = Ascii(hex);
      *number = l.langid;
      return true;
    case LOCALE_SLANGUAGE:
      *text = Ascii(l.displayName);
      return true;
    case LOCALE_SENGLANGUAGE:
      *text = Ascii(l.englishLanguage);
      return true;
    case LOCALE_SABBREVLANGNAME:
      *text = Ascii(l.abbreviation);
      return true;
    case LOCALE_SNATIVELANGNAME:
      *text = l.nativeLanguage;
      return true;
    case LOCALE_SCOUNTRY:
    case LOCALE_SENGCOUNTRY:
      *text = Ascii(l.englishCountry);
      return true;
    case LOCALE_SISO639LANGNAME:
      *text = Ascii(l.iso639);
      return true;
    case LOCALE_SISO3166CTRYNAME:
      *text = Ascii(l.iso3166);
      return true;
    case LOCALE_SNAME:
      *text = Ascii(l.name);
      return true;
    case LOCALE_SDECIMAL:
      *text = l.decimal;
      return true;
    case LOCALE_STHOUSAND:
      *text = l.thousand;
      return true;
    case LOCALE_SLIST:
      *text = l.list;
      return true;
    case LOCALE_ICOUNTRY:
      *number = l.country;
      break;
    case LOCALE_IMEASURE:
      *number = l.measure;
      break;
    case LOCALE_IPAPERSIZE:
      *number = l.paperSize;
      break;
    case LOCALE_IDEFAULTANSICODEPAGE:
      *number = l.ansiCodePage;
      break;
    case LOCALE_IDEFAULTCODEPAGE:
      *number = l.oemCodePage;
      break;
    default:
      return false;
  }
  *text = Number(int(*number));
  return true;
}

}  // namespace

namespace zplat::core {

LCID SystemLocale() {
  return gSystemLocale;
}
LCID UserLocale() {
  return gUserLocale;
}

UINT LocaleAnsiCodePage(LCID lcid) {
  const LocaleData* l = FindLocale(lcid);
  return l ? l->ansiCodePage : 0;
}

UINT LocaleOemCodePage(LCID lcid) {
  const LocaleData* l = FindLocale(lcid);
  return l ? l->oemCodePage : 0;
}

void ResetLocaleState() {
  gUserLocale = kDefaultLocale;
  gSystemLocale = kDefaultLocale;
  gUserUILanguage = kDefaultLocale;
  gSystemUILanguage = kDefaultLocale;
}

}  // namespace zplat::core

ZPLAT_API BOOL ZPlatSetLocale(LCID lcid) {
  const LocaleData* l = FindLocale(lcid);
  if (!l || lcid == LOCALE_USER_DEFAULT || lcid == LOCALE_SYSTEM_DEFAULT) return FALSE;
  gUserLocale = l->langid;
  gSystemLocale = l->langid;
  gUserUILanguage = l->langid;
  gSystemUILanguage = l->langid;
  return TRUE;
}

ZPLAT_API BOOL ZPlatSetUserLocale(LCID lcid) {
  const LocaleData* l = FindLocale(lcid);
  if (!l || lcid == LOCALE_USER_DEFAULT || lcid == LOCALE_SYSTEM_DEFAULT) return FALSE;
  gUserLocale = l->langid;
  return TRUE;
}

ZPLAT_API void ZPlatSetUILanguage(LANGID langid) {
  gUserUILanguage = langid;
  gSystemUILanguage = langid;
}

ZPLAT_API LCID WINAPI GetUserDefaultLCID(void) {
  return gUserLocale;
}
ZPLAT_API LCID WINAPI GetSystemDefaultLCID(void) {
  return gSystemLocale;
}
ZPLAT_API LANGID WINAPI GetUserDefaultLangID(void) {
  return LANGIDFROMLCID(gUserLocale.load());
}
ZPLAT_API LANGID WINAPI GetSystemDefaultLangID(void) {
  return LANGIDFROMLCID(gSystemLocale.load());
}
ZPLAT_API LANGID WINAPI GetUserDefaultUILanguage(void) {
  return gUserUILanguage;
}
ZPLAT_API LANGID WINAPI GetSystemDefaultUILanguage(void) {
  return gSystemUILanguage;
}
ZPLAT_API LCID WINAPI GetThreadLocale(void) {
  return gUserLocale;
}

// cchData 0 asks for the size (characters, terminator included). With LOCALE_RETURN_NUMBER a
// numeric item is written as a DWORD and the result is 2 (its size in characters).
ZPLAT_API int WINAPI GetLocaleInfoW(LCID Locale, LCTYPE LCType, LPWSTR lpLCData, int cchData) {
  if (cchData < 0 || (cchData > 0 && !lpLCData)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const LocaleData* l = FindLocale(Locale);
  if (!l) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  bool returnNumber = (LCType & LOCALE_RETURN_NUMBER) != 0;
  LCTYPE type = LCType & ~(LOCALE_NOUSEROVERRIDE | LOCALE_USE_CP_ACP | LOCALE_RETURN_NUMBER);
  std::u16string text;
  long long number;
  if (!LocaleItem(*l, type, &text, &number)) {
    SetLastError(ERROR_INVALID_FLAGS);
    return 0;
  }
  if (returnNumber) {
    if (number < 0) {
      SetLastError(ERROR_INVALID_FLAGS);
      return 0;
    }
    const int kChars = sizeof(DWORD) / sizeof(WCHAR);
    if (cchData == 0) return kChars;
    if (cchData < kChars) {
      SetLastError(ERROR_INSUFFICIENT_BUFFER);
      return 0;
    }
    DWORD value = DWORD(number);
    memcpy(lpLCData, &value, sizeof value);
    return kChars;
  }
  int needed = int(text.size()) + 1;
  if (cchData == 0) return needed;
  if (cchData < needed) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  memcpy(lpLCData, text.c_str(), size_t(needed) * sizeof(WCHAR));
  return needed;
}

// The A form converts with the ANSI code page; its sizes are in bytes.
ZPLAT_API int WINAPI GetLocaleInfoA(LCID Locale, LCTYPE LCType, LPSTR lpLCData, int cchData) {
  if (cchData < 0 || (cchData > 0 && !lpLCData)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  if (LCType & LOCALE_RETURN_NUMBER) {
    WCHAR number[2];
    int n = GetLocaleInfoW(Locale, LCType, number, 2);
    if (!n) return 0;
    if (cchData == 0) return sizeof(DWORD);
    if (cchData < int(sizeof(DWORD))) {
      SetLastError(ERROR_INSUFFICIENT_BUFFER);
      return 0;
    }
    memcpy(lpLCData, number, sizeof(DWORD));
    return sizeof(DWORD);
  }
  int chars = GetLocaleInfoW(Locale, LCType, nullptr, 0);
  if (!chars) return 0;
  std::u16string wide(size_t(chars), u'\0');
  GetLocaleInfoW(Locale, LCType, wide.data(), chars);
  std::string text = zplat::core::Narrow(wide, CP_ACP);  // terminator included
  if (cchData == 0) return int(text.size());
  if (cchData < int(text.size())) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  memcpy(lpLCData, text.data(), text.size());
  return int(text.size());
}
