// Zero-terminated strings (lstr*), case mapping and character stepping (Char*).
#include <winbase.h>
#include <winnls.h>
#include <winver.h>

#include <cstring>
#include <string>

#include "core_internal.h"

namespace zplat::core {

// Simple case mapping: ASCII, Latin-1, Latin Extended-A, Greek, Cyrillic and the full-width Latin
// letters, the letters Windows' tables pair one to one.
WCHAR ToUpper(WCHAR c) {
  if (c < 0x80) return c >= 'a' && c <= 'z' ? WCHAR(c - 32) : c;
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return WCHAR(c - 32);
  if (c == 0xFF) return 0x178;
  if (c == 0x131) return 'I';
  if ((c >= 0x100 && c <= 0x12F) || (c >= 0x132 && c <= 0x137) || (c >= 0x14A && c <= 0x177))
    return c & 1 ? WCHAR(c - 1) : c;
  if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) return c & 1 ? c : WCHAR(c - 1);
  if (c >= 0x3B1 && c <= 0x3CB) return c == 0x3C2 ? WCHAR(0x3A3) : WCHAR(c - 32);
  if (c == 0x3AC) return 0x386;
  if (c >= 0x3AD && c <= 0x3AF) return WCHAR(c - 37);
  if (c == 0x3CC) return 0x38C;
  if (c == 0x3CD || c == 0x3CE) return WCHAR(c - 63);
  if (c >= 0x430 && c <= 0x44F) return WCHAR(c - 32);
  if (c >= 0x450 && c <= 0x45F) return WCHAR(c - 80);
  if ((c >= 0x460 && c <= 0x481) || (c >= 0x48A && c <= 0x4BF) || (c >= 0x4D0 && c <= 0x4FF))
    return c & 1 ? WCHAR(c - 1) : c;
  if (c >= 0xFF41 && c <= 0xFF5A) return WCHAR(c - 32);
  return c;
}

WCHAR ToLower(WCHAR c) {
  if (c < 0x80) return c >= 'A' && c <= 'Z' ? WCHAR(c + 32) : c;
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return WCHAR(c + 32);
  if (c == 0x178) return 0xFF;
  if (c == 0x130) return 'i';
  if ((c >= 0x100 && c <= 0x12F) || (c >= 0x132 && c <= 0x137) || (c >= 0x14A && c <= 0x177))
    return c & 1 ? c : WCHAR(c + 1);
  if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) return c & 1 ? WCHAR(c + 1) : c;
  if (c >= 0x391 && c <= 0x3AB && c != 0x3A2) return WCHAR(c + 32);
  if (c == 0x386) return 0x3AC;
  if (c >= 0x388 && c <= 0x38A) return WCHAR(c + 37);
  if (c == 0x38C) return 0x3CC;
  if (c == 0x38E || c == 0x38F) return WCHAR(c + 63);
  if (c >= 0x410 && c <= 0x42F) return WCHAR(c + 32);
  if (c >= 0x400 && c <= 0x40F) return WCHAR(c + 80);
  if ((c >= 0x460 && c <= 0x481) || (c >= 0x48A && c <= 0x4BF) || (c >= 0x4D0 && c <= 0x4FF))
    return c & 1 ? c : WCHAR(c + 1);
  if (c >= 0xFF21 && c <= 0xFF3A) return WCHAR(c + 32);
  return c;
}

}  // namespace zplat::core

namespace {

using zplat::core::ToLower;
using zplat::core::ToUpper;

bool IsSingleCharacter(const void* p) {
  return (reinterpret_cast<ULONG_PTR>(p) >> 16) == 0;
}

// The base letter of the accented Latin-1 letters (0xC0 to 0xFF), 0 for the signs among them.
const char kLatin1Base[] = "aaaaaaaceeeeiiiidnooooo\0ouuuuytsaaaaaaaceeeeiiiidnooooo\0ouuuuyty";

// Windows compares lstrcmp strings by word sort, not by code: punctuation and spaces before
// digits before letters, letters by their base letter first, then by accent, and (lstrcmp only)
// then lower case before upper case. This reproduces those three levels for the characters
// ToUpper/ToLower know; anything else sorts after the Latin letters by its code.
struct SortKey {
  uint32_t primary;
  uint32_t secondary;
  uint32_t tertiary;
};

SortKey KeyOf(WCHAR c) {
  WCHAR lower = ToLower(c);
  uint32_t tertiary = lower != c ? 1 : 0;
  if (c >= '0' && c <= '9') return {0x20000u + c, 0, 0};
  if (lower >= 'a' && lower <= 'z') return {0x30000u + lower, lower, tertiary};
  if (lower >= 0xC0 && lower <= 0xFF && kLatin1Base[lower - 0xC0])
    return {0x30000u + BYTE(kLatin1Base[lower - 0xC0]), lower, tertiary};
  if (lower < 0xC0) return {0x10000u + c, 0, 0};  // spaces, punctuation and signs
  return {0x40000 + uint32_t(lower), lower, tertiary};
}

int Sign(int64_t v) {
  return v < 0 ? -1 : v > 0 ? 1 : 0;
}

int CompareLevel(const WCHAR* a, const WCHAR* b, uint32_t SortKey::*level) {
  for (;; ++a, ++b) {
    if (!*a || !*b) return Sign(int64_t(*a != 0) - int64_t(*b != 0));
    int64_t d = int64_t(KeyOf(*a).*level) - int64_t(KeyOf(*b).*level);
    if (d) return Sign(d);
  }
}

int CompareWords(LPCWSTR a, LPCWSTR b, bool ignoreCase) {
  static const WCHAR kEmpty[] = {0};
  if (!a) a = kEmpty;
  if (!b) b = kEmpty;
  if (int r = CompareLevel(a, b, &SortKey::primary)) return r;
  if (int r = CompareLevel(a, b, &SortKey::secondary)) return r;
  if (ignoreCase) return 0;
  return CompareLevel(a, b, &SortKey::tertiary);
}

std::u16string WidenAnsi(LPCSTR s) {
  return s ? zplat::core::Widen(s, CP_ACP) : std::u16string();
}

// Maps the ANSI characters of s in place through map, leaving double-byte characters and
// characters whose mapping has no single-byte form as they are.
void MapAnsi(LPSTR s, size_t n, WCHAR (*map)(WCHAR)) {
  UINT acp = zplat::core::AnsiCodePage();
  for (size_t i = 0; i < n && s[i]; ++i) {
    if (zplat::core::IsLeadByte(acp, BYTE(s[i])) && i + 1 < n && s[i + 1]) {
      ++i;
      continue;
    }
    std::u16string wide = zplat::core::Widen(std::string_view(s + i, 1), acp);
    if (wide.size() != 1) continue;
    WCHAR mapped = map(wide[0]);
    if (mapped == wide[0]) continue;
    std::string back = zplat::core::Narrow(std::u16string_view(&mapped, 1), acp);
    if (back.size() == 1 && back[0] != '?') s[i] = back[0];
  }
}

// CharUpper / CharLower: a string is mapped in place, a single character (a "pointer" whose high
// bits are zero) comes back mapped in the low word.
LPWSTR MapWide(LPWSTR s, WCHAR (*map)(WCHAR)) {
  if (IsSingleCharacter(s)) return reinterpret_cast<LPWSTR>(ULONG_PTR(map(WCHAR(ULONG_PTR(s)))));
  for (WCHAR* p = s; *p; ++p) *p = map(*p);
  return s;
}

LPSTR MapAnsiArgument(LPSTR s, WCHAR (*map)(WCHAR)) {
  if (IsSingleCharacter(s)) {
    char c = char(ULONG_PTR(s));
    MapAnsi(&c, 1, map);
    return reinterpret_cast<LPSTR>(ULONG_PTR(BYTE(c)));
  }
  MapAnsi(s, strlen(s), map);
  return s;
}

template <typename C>
size_t Length(const C* s) {
  size_t n = 0;
  while (s[n]) ++n;
  return n;
}

// lstrcpy, lstrcpyn and lstrcat for both widths. lstrcpyn copies at most max - 1 characters and
// always terminates (when max > 0).
template <typename C>
C* Copy(C* to, const C* from) {
  if (!to || !from) return nullptr;
  memmove(to, from, (Length(from) + 1) * sizeof(C));
  return to;
}

template <typename C>
C* CopyN(C* to, const C* from, int max) {
  if (!to || !from) return nullptr;
  if (max <= 0) return to;
  int i = 0;
  for (; i < max - 1 && from[i]; ++i) to[i] = from[i];
  to[i] = 0;
  return to;
}

template <typename C>
C* Concatenate(C* to, const C* from) {
  if (!to || !from) return nullptr;
  Copy(to + Length(to), from);
  return to;
}

}  // namespace

ZPLAT_API int WINAPI lstrlenW(LPCWSTR lpString) {
  return lpString ? int(Length(lpString)) : 0;
}

ZPLAT_API LPWSTR WINAPI lstrcpyW(LPWSTR lpString1, LPCWSTR lpString2) {
  return Copy(lpString1, lpString2);
}

ZPLAT_API LPWSTR WINAPI lstrcpynW(LPWSTR lpString1, LPCWSTR lpString2, int iMaxLength) {
  return CopyN(lpString1, lpString2, iMaxLength);
}

ZPLAT_API LPWSTR WINAPI lstrcatW(LPWSTR lpString1, LPCWSTR lpString2) {
  return Concatenate(lpString1, lpString2);
}

ZPLAT_API int WINAPI lstrcmpW(LPCWSTR lpString1, LPCWSTR lpString2) {
  return CompareWords(lpString1, lpString2, false);
}

ZPLAT_API int WINAPI lstrcmpiW(LPCWSTR lpString1, LPCWSTR lpString2) {
  return CompareWords(lpString1, lpString2, true);
}

ZPLAT_API int WINAPI lstrlenA(LPCSTR lpString) {
  return lpString ? int(strlen(lpString)) : 0;
}

ZPLAT_API LPSTR WINAPI lstrcpyA(LPSTR lpString1, LPCSTR lpString2) {
  return Copy(lpString1, lpString2);
}

ZPLAT_API LPSTR WINAPI lstrcpynA(LPSTR lpString1, LPCSTR lpString2, int iMaxLength) {
  return CopyN(lpString1, lpString2, iMaxLength);
}

ZPLAT_API LPSTR WINAPI lstrcatA(LPSTR lpString1, LPCSTR lpString2) {
  return Concatenate(lpString1, lpString2);
}

ZPLAT_API int WINAPI lstrcmpA(LPCSTR lpString1, LPCSTR lpString2) {
  return CompareWords(WidenAnsi(lpString1).c_str(), WidenAnsi(lpString2).c_str(), false);
}

ZPLAT_API int WINAPI lstrcmpiA(LPCSTR lpString1, LPCSTR lpString2) {
  return CompareWords(WidenAnsi(lpString1).c_str(), WidenAnsi(lpString2).c_str(), true);
}

ZPLAT_API LPWSTR WINAPI CharUpperW(LPWSTR lpsz) {
  return MapWide(lpsz, ToUpper);
}

ZPLAT_API LPWSTR WINAPI CharLowerW(LPWSTR lpsz) {
  return MapWide(lpsz, ToLower);
}

ZPLAT_API DWORD WINAPI CharUpperBuffW(LPWSTR lpsz, DWORD cchLength) {
  if (!lpsz) return 0;
  for (DWORD i = 0; i < cchLength; ++i) lpsz[i] = ToUpper(lpsz[i]);
  return cchLength;
}

ZPLAT_API DWORD WINAPI CharLowerBuffW(LPWSTR lpsz, DWORD cchLength) {
  if (!lpsz) return 0;
  for (DWORD i = 0; i < cchLength; ++i) lpsz[i] = ToLower(lpsz[i]);
  return cchLength;
}

ZPLAT_API LPSTR WINAPI CharUpperA(LPSTR lpsz) {
  return MapAnsiArgument(lpsz, ToUpper);
}

ZPLAT_API LPSTR WINAPI CharLowerA(LPSTR lpsz) {
  return MapAnsiArgument(lpsz, ToLower);
}

namespace {
bool IsCombining(WCHAR c) {
  return c >= 0x300 && c <= 0x36F;
}
}  // namespace

// The next character, stepping over the combining marks that belong to the current one; the
// terminator is never passed.
ZPLAT_API LPWSTR WINAPI CharNextW(LPCWSTR lpsz) {
  if (!*lpsz) return const_cast<LPWSTR>(lpsz);
  ++lpsz;
  while (IsCombining(*lpsz)) ++lpsz;
  return const_cast<LPWSTR>(lpsz);
}

ZPLAT_API LPWSTR WINAPI CharPrevW(LPCWSTR lpszStart, LPCWSTR lpszCurrent) {
  if (lpszCurrent <= lpszStart) return const_cast<LPWSTR>(lpszStart);
  --lpszCurrent;
  while (lpszCurrent > lpszStart && IsCombining(*lpszCurrent)) --lpszCurrent;
  return const_cast<LPWSTR>(lpszCurrent);
}

ZPLAT_API LPSTR WINAPI CharNextA(LPCSTR lpsz) {
  if (!*lpsz) return const_cast<LPSTR>(lpsz);
  if (IsDBCSLeadByte(BYTE(*lpsz)) && lpsz[1]) return const_cast<LPSTR>(lpsz + 2);
  return const_cast<LPSTR>(lpsz + 1);
}

// Walks from the start, so that a trail byte is never taken for a character of its own.
ZPLAT_API LPSTR WINAPI CharPrevA(LPCSTR lpszStart, LPCSTR lpszCurrent) {
  if (lpszCurrent <= lpszStart) return const_cast<LPSTR>(lpszStart);
  LPCSTR p = lpszStart, prev = lpszStart;
  while (p < lpszCurrent && *p) {
    prev = p;
    p = CharNextA(p);
  }
  return const_cast<LPSTR>(p < lpszCurrent ? p : prev);
}
