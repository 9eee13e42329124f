// Helpers shared by the kernel's memory, string, code-page, locale and system sources.
#pragma once

#include <winbase.h>
#include <winnls.h>
#include <winver.h>

#include <string>
#include <string_view>

namespace zplat::core {

// Text in a code page (CP_ACP, CP_OEMCP, 1252, 437, 850, 932, 42, CP_UTF8) to UTF-16 and back, with
// the default character for what does not map.
std::u16string Widen(std::string_view text, UINT codePage);
std::string Narrow(std::u16string_view text, UINT codePage);
UINT AnsiCodePage();
bool IsLeadByte(UINT codePage, BYTE b);

// Simple case mapping of one UTF-16 unit (Latin, Greek, Cyrillic and the full-width Latin letters).
WCHAR ToUpper(WCHAR c);
WCHAR ToLower(WCHAR c);

// The system and user default locales (see zplat/system.h) and the code pages of a locale
// (0 when the locale is not known).
LCID SystemLocale();
LCID UserLocale();
UINT LocaleAnsiCodePage(LCID lcid);
UINT LocaleOemCodePage(LCID lcid);

// Restore the defaults of the locale and file-version state (ZPlatResetSystemState).
void ResetLocaleState();
void ResetFileVersionState();

}  // namespace zplat::core
