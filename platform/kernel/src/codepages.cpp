// Code pages: MultiByteToWideChar, WideCharToMultiByte, GetACP, GetOEMCP, GetCPInfo, IsDBCSLeadByte.
//
// Supported: 1252, 437, 850 (single-byte tables), 932 (Shift-JIS as Windows has it, double-byte),
// 42 (Symbol: bytes 0x20 to 0xFF are U+F020 to U+F0FF) and UTF-8. CP_ACP and CP_OEMCP are the
// code pages of the system locale (1252 and 437 for the default en-US).
#include <winbase.h>
#include <winnls.h>
#include <winver.h>

#include <algorithm>
#include <cstring>

#include "core_internal.h"
#include "cp/codepage_tables.h"

namespace {

using zplat::cp::kCp932Double;
using zplat::cp::kCp932Encode;
using zplat::cp::kCp932EncodeCount;
using zplat::cp::kCp932Single;

// Bytes 0x80 to 0x9F of code page 1252. The five bytes Windows leaves undefined (0x81, 0x8D, 0x8F,
// 0x90, 0x9D) map to the C1 control characters of the same value, both ways, as on Windows.
const WCHAR kCp1252C1[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

enum class Kind { Invalid, Single, Cp932, Symbol, Utf8 };

struct CodePageInfo {
  Kind kind;
  UINT number;
  const WCHAR* high;  // Single: bytes 0x80 to 0xFF (1252: Latin-1 but for kCp1252C1)
};

CodePageInfo Resolve(UINT codePage) {
  if (codePage == CP_ACP || codePage == CP_THREAD_ACP) codePage = zplat::core::AnsiCodePage();
  if (codePage == CP_OEMCP) codePage = GetOEMCP();
  switch (codePage) {
    case 1252:
      return {Kind::Single, 1252, nullptr};  // see SingleToWide
    case 437:
      return {Kind::Single, 437, zplat::cp::kCp437High};
    case 850:
      return {Kind::Single, 850, zplat::cp::kCp850High};
    case 932:
      return {Kind::Cp932, 932, nullptr};
    case CP_SYMBOL:
      return {Kind::Symbol, CP_SYMBOL, nullptr};
    case CP_UTF8:
      return {Kind::Utf8, CP_UTF8, nullptr};
    default:
      return {Kind::Invalid, codePage, nullptr};
  }
}

WCHAR SingleToWide(const CodePageInfo& cp, BYTE b) {
  if (b < 0x80) return b;
  if (cp.number == 1252) return b < 0xA0 ? kCp1252C1[b - 0x80] : b;
  return cp.high[b - 0x80];
}

// The byte of a character in a single-byte code page, or -1.
int WideToSingle(const CodePageInfo& cp, WCHAR c) {
  if (c < 0x80) return c;
  if (cp.number == 1252) {
    if (c >= 0xA0 && c <= 0xFF) return c;
    for (int i = 0; i < 32; ++i)
      if (kCp1252C1[i] == c) return 0x80 + i;
    return -1;
  }
  for (int i = 0; i < 128; ++i)
    if (cp.high[i] == c) return 0x80 + i;
  return -1;
}

bool Is932Lead(BYTE b) {
  return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}
bool Is932Trail(BYTE b) {
  return b >= 0x40 && b <= 0xFC && b != 0x7F;
}

WCHAR Cp932Pair(BYTE lead, BYTE trail) {
  int leadIndex = lead <= 0x9F ? lead - 0x81 : lead - 0xE0 + 31;
  return kCp932Double[leadIndex][trail - 0x40];
}

// The code of a character in code page 932 (one byte, or lead * 256 + trail), or -1.
int WideTo932(WCHAR c, bool bestFit) {
  const auto* end = kCp932Encode + kCp932EncodeCount;
  const auto* it = std::lower_bound(kCp932Encode, end, c,
                                    [](const zplat::cp::Cp932Encoding& e, WCHAR v) { return e.unicode < v; });
  if (it == end || it->unicode != c || (it->bestFit && !bestFit)) return -1;
  return it->code;
}

constexpr WCHAR kReplacement = 0xFFFD;
constexpr WCHAR kCp932DefaultUnicode = 0x30FB;  // what an undefined 932 sequence becomes

// Decodes bytes into out; false when a sequence is invalid and strict is set.
bool Decode(const CodePageInfo& cp, const BYTE* s, size_t n, bool strict, std::u16string& out) {
  out.reserve(n);
  for (size_t i = 0; i < n;) {
    BYTE b = s[i];
    switch (cp.kind) {
      case Kind::Single:
        out += SingleToWide(cp, b);
        ++i;
        break;
      case Kind::Symbol:
        out += b < 0x20 ? WCHAR(b) : WCHAR(0xF000 + b);
        ++i;
        break;
      case Kind::Cp932:
        if (!Is932Lead(b)) {
          out += kCp932Single[b];
          ++i;
        } else if (i + 1 < n && Is932Trail(s[i + 1])) {
          WCHAR c = Cp932Pair(b, s[i + 1]);
          if (!c && strict) return false;
          out += c ? c : kCp932DefaultUnicode;
          i += 2;
        } else {
          // A lead byte without a trail byte: the byte after it (a terminator, say) stays its own.
          if (strict) return false;
          out += kCp932DefaultUnicode;
          ++i;
        }
        break;
      case Kind::Utf8: {
        if (b < 0x80) {
          out += b;
          ++i;
          break;
        }
        // Lengths and the allowed range of the second byte, which rules out overlong forms,
        // surrogates and values above U+10FFFF.
        size_t len = 0;
        BYTE lo = 0x80, hi = 0xBF;
        uint32_t cpv = 0;
        if (b >= 0xC2 && b <= 0xDF)
          len = 2, cpv = b & 0x1F;
        else if (b == 0xE0)
          len = 3, lo = 0xA0, cpv = 0;
        else if (b == 0xED)
          len = 3, hi = 0x9F, cpv = 0xD;
        else if (b >= 0xE1 && b <= 0xEF)
          len = 3, cpv = b & 0x0F;
        else if (b == 0xF0)
          len = 4, lo = 0x90, cpv = 0;
        else if (b >= 0xF1 && b <= 0xF3)
          len = 4, cpv = b & 0x07;
        else if (b == 0xF4)
          len = 4, hi = 0x8F, cpv = 4;
        size_t used = 1;
        bool ok = len != 0;
        for (size_t k = 1; ok && k < len; ++k) {
          if (i + k >= n) {
            ok = false;
            break;
          }
          BYTE c = s[i + k];
          BYTE minC = k == 1 ? lo : 0x80, maxC = k == 1 ? hi : 0xBF;
          if (c < minC || c > maxC) {
            ok = false;
            break;
          }
          cpv = (cpv << 6) | (c & 0x3F);
          ++used;
        }
        if (!ok) {
          // One U+FFFD for the longest valid beginning of a sequence (or the single bad byte).
          if (strict) return false;
          out += kReplacement;
          i += used;
          break;
        }
        if (cpv >= 0x10000) {
          cpv -= 0x10000;
          out += WCHAR(0xD800 + (cpv >> 10));
          out += WCHAR(0xDC00 + (cpv & 0x3FF));
        } else {
          out += WCHAR(cpv);
        }
        i += len;
        break;
      }
      case Kind::Invalid:
        return false;
    }
  }
  return true;
}

struct EncodeOptions {
  bool strict = false;  // UTF-8: fail on an unpaired surrogate
  bool bestFit = true;  // 932: allow best-fit mappings
  const char* defaultChar = nullptr;
  bool usedDefault = false;  // out
};

void AppendDefault(const CodePageInfo& cp, EncodeOptions& o, std::string& out) {
  o.usedDefault = true;
  if (o.defaultChar && o.defaultChar[0]) {
    out += o.defaultChar[0];
    if (cp.kind == Kind::Cp932 && Is932Lead(BYTE(o.defaultChar[0])) && o.defaultChar[1])
      out += o.defaultChar[1];
  } else {
    out += '?';
  }
}

// Encodes UTF-16 into out; false when a character cannot be converted and the code page has no
// default character (42) or strict is set (UTF-8).
bool Encode(const CodePageInfo& cp, const WCHAR* s, size_t n, EncodeOptions& o, std::string& out) {
  out.reserve(n * 2);
  for (size_t i = 0; i < n; ++i) {
    WCHAR c = s[i];
    switch (cp.kind) {
      case Kind::Single: {
        int b = WideToSingle(cp, c);
        if (b < 0)
          AppendDefault(cp, o, out);
        else
          out += char(b);
        break;
      }
      case Kind::Cp932: {
        int code = WideTo932(c, o.bestFit);
        if (code < 0)
          AppendDefault(cp, o, out);
        else if (code < 0x100)
          out += char(code);
        else
          out += char(code >> 8), out += char(code & 0xFF);
        break;
      }
      case Kind::Symbol:
        if (c < 0x20)
          out += char(c);
        else if (c >= 0xF020 && c <= 0xF0FF)
          out += char(c - 0xF000);
        else
          return false;
        break;
      case Kind::Utf8: {
        uint32_t v = c;
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < n && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
          v = 0x10000 + ((c - 0xD800) << 10) + (s[i + 1] - 0xDC00);
          ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
          if (o.strict) return false;
          v = kReplacement;
        }
        if (v < 0x80) {
          out += char(v);
        } else if (v < 0x800) {
          out += char(0xC0 | (v >> 6));
          out += char(0x80 | (v & 0x3F));
        } else if (v < 0x10000) {
          out += char(0xE0 | (v >> 12));
          out += char(0x80 | ((v >> 6) & 0x3F));
          out += char(0x80 | (v & 0x3F));
        } else {
          out += char(0xF0 | (v >> 18));
          out += char(0x80 | ((v >> 12) & 0x3F));
          out += char(0x80 | ((v >> 6) & 0x3F));
          out += char(0x80 | (v & 0x3F));
        }
        break;
      }
      case Kind::Invalid:
        return false;
    }
  }
  return true;
}

}  // namespace

namespace zplat::core {

UINT AnsiCodePage() {
  UINT cp = LocaleAnsiCodePage(SystemLocale());
  return cp ? cp : 1252;
}

bool IsLeadByte(UINT codePage, BYTE b) {
  return Resolve(codePage).kind == Kind::Cp932 && Is932Lead(b);
}

std::u16string Widen(std::string_view text, UINT codePage) {
  std::u16string out;
  Decode(Resolve(codePage), reinterpret_cast<const BYTE*>(text.data()), text.size(), false, out);
  return out;
}

std::string Narrow(std::u16string_view text, UINT codePage) {
  std::string out;
  EncodeOptions o;
  CodePageInfo cp = Resolve(codePage);
  if (!Encode(cp, text.data(), text.size(), o, out)) out.clear();
  return out;
}

}  // namespace zplat::core

ZPLAT_API UINT WINAPI GetACP(void) {
  return zplat::core::AnsiCodePage();
}

ZPLAT_API UINT WINAPI GetOEMCP(void) {
  UINT cp = zplat::core::LocaleOemCodePage(zplat::core::SystemLocale());
  return cp ? cp : 437;
}

ZPLAT_API BOOL WINAPI GetCPInfo(UINT CodePage, LPCPINFO lpCPInfo) {
  CodePageInfo cp = Resolve(CodePage);
  if (cp.kind == Kind::Invalid || !lpCPInfo) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  memset(lpCPInfo, 0, sizeof *lpCPInfo);
  lpCPInfo->MaxCharSize = cp.kind == Kind::Cp932 ? 2 : cp.kind == Kind::Utf8 ? 4 : 1;
  lpCPInfo->DefaultChar[0] = '?';
  if (cp.kind == Kind::Cp932) {
    const BYTE ranges[4] = {0x81, 0x9F, 0xE0, 0xFC};
    memcpy(lpCPInfo->LeadByte, ranges, sizeof ranges);
  }
  return TRUE;
}

ZPLAT_API BOOL WINAPI IsDBCSLeadByteEx(UINT CodePage, BYTE TestChar) {
  CodePageInfo cp = Resolve(CodePage);
  if (cp.kind == Kind::Invalid) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return cp.kind == Kind::Cp932 && Is932Lead(TestChar);
}

ZPLAT_API BOOL WINAPI IsDBCSLeadByte(BYTE TestChar) {
  return IsDBCSLeadByteEx(CP_ACP, TestChar);
}

ZPLAT_API int WINAPI MultiByteToWideChar(UINT CodePage, DWORD dwFlags, LPCCH lpMultiByteStr, int cbMultiByte,
                                         LPWSTR lpWideCharStr, int cchWideChar) {
  CodePageInfo cp = Resolve(CodePage);
  if (cp.kind == Kind::Invalid || !lpMultiByteStr || cbMultiByte == 0 || cbMultiByte < -1 ||
      cchWideChar < 0 || (!lpWideCharStr && cchWideChar != 0)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  DWORD allowed = cp.kind == Kind::Utf8 ? MB_ERR_INVALID_CHARS
                  : cp.kind == Kind::Symbol
                      ? 0
                      : (MB_PRECOMPOSED | MB_COMPOSITE | MB_USEGLYPHCHARS | MB_ERR_INVALID_CHARS);
  if ((dwFlags & ~allowed) || ((dwFlags & MB_PRECOMPOSED) && (dwFlags & MB_COMPOSITE))) {
    SetLastError(ERROR_INVALID_FLAGS);
    return 0;
  }
  size_t n = cbMultiByte == -1 ? strlen(lpMultiByteStr) + 1 : size_t(cbMultiByte);
  std::u16string out;
  if (!Decode(cp, reinterpret_cast<const BYTE*>(lpMultiByteStr), n, (dwFlags & MB_ERR_INVALID_CHARS) != 0,
              out)) {
    SetLastError(ERROR_NO_UNICODE_TRANSLATION);
    return 0;
  }
  if (cchWideChar == 0) return int(out.size());
  if (out.size() > size_t(cchWideChar)) {
    memcpy(lpWideCharStr, out.data(), size_t(cchWideChar) * sizeof(WCHAR));
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  memcpy(lpWideCharStr, out.data(), out.size() * sizeof(WCHAR));
  return int(out.size());
}

ZPLAT_API int WINAPI WideCharToMultiByte(UINT CodePage, DWORD dwFlags, LPCWCH lpWideCharStr, int cchWideChar,
                                         LPSTR lpMultiByteStr, int cbMultiByte, LPCCH lpDefaultChar,
                                         LPBOOL lpUsedDefaultChar) {
  CodePageInfo cp = Resolve(CodePage);
  bool noDefaults = cp.kind == Kind::Utf8 || cp.kind == Kind::Symbol;
  if (cp.kind == Kind::Invalid || !lpWideCharStr || cchWideChar == 0 || cchWideChar < -1 || cbMultiByte < 0 ||
      (!lpMultiByteStr && cbMultiByte != 0) || (noDefaults && (lpDefaultChar || lpUsedDefaultChar))) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  DWORD allowed =
      cp.kind == Kind::Utf8 ? WC_ERR_INVALID_CHARS
      : cp.kind == Kind::Symbol
          ? 0
          : (WC_COMPOSITECHECK | WC_DISCARDNS | WC_SEPCHARS | WC_DEFAULTCHAR | WC_NO_BEST_FIT_CHARS);
  if (dwFlags & ~allowed) {
    SetLastError(ERROR_INVALID_FLAGS);
    return 0;
  }
  size_t n = cchWideChar == -1 ? size_t(lstrlenW(lpWideCharStr)) + 1 : size_t(cchWideChar);
  EncodeOptions o;
  o.strict = (dwFlags & WC_ERR_INVALID_CHARS) != 0;
  o.bestFit = (dwFlags & WC_NO_BEST_FIT_CHARS) == 0;
  o.defaultChar = lpDefaultChar;
  std::string out;
  if (lpUsedDefaultChar) *lpUsedDefaultChar = FALSE;
  if (!Encode(cp, lpWideCharStr, n, o, out)) {
    SetLastError(ERROR_NO_UNICODE_TRANSLATION);
    return 0;
  }
  if (lpUsedDefaultChar) *lpUsedDefaultChar = o.usedDefault ? TRUE : FALSE;
  if (cbMultiByte == 0) return int(out.size());
  if (out.size() > size_t(cbMultiByte)) {
    // Fill what fits without cutting a double-byte character in half.
    size_t fit = 0;
    while (fit < size_t(cbMultiByte)) {
      size_t len = cp.kind == Kind::Cp932 && Is932Lead(BYTE(out[fit])) && fit + 1 < out.size() ? 2 : 1;
      if (fit + len > size_t(cbMultiByte)) break;
      fit += len;
    }
    memcpy(lpMultiByteStr, out.data(), fit);
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  memcpy(lpMultiByteStr, out.data(), out.size());
  return int(out.size());
}
