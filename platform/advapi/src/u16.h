// Small UTF-16 and code-page helpers shared by the advapi and spooler families.
#pragma once

#include <stringapiset.h>
#include <windef.h>
#include <zplat/paths.h>

#include <string>
#include <string_view>

namespace zplat {

inline size_t U16Len(const WCHAR* s) {
  size_t n = 0;
  if (s)
    while (s[n]) ++n;
  return n;
}

inline std::u16string U16(const WCHAR* s) {
  return s ? std::u16string(s, U16Len(s)) : std::u16string();
}

// Names compare with the platform's simple case folding (as file names do). Nearly every name
// is ASCII: its letters fold here, without the call.
inline char16_t U16Fold(char16_t c) {
  if (c < 0x80) return c >= u'a' && c <= u'z' ? char16_t(c - 32) : c;
  return FoldCase(c);
}

inline int U16ICompare(std::u16string_view a, std::u16string_view b) {
  size_t n = a.size() < b.size() ? a.size() : b.size();
  for (size_t i = 0; i < n; ++i) {
    char16_t x = U16Fold(a[i]), y = U16Fold(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// Folding maps one unit to one unit, so names of different lengths differ without a look at them
// (most key and value lookups compare names of other lengths).
inline bool U16IEqual(std::u16string_view a, std::u16string_view b) {
  return a.size() == b.size() && U16ICompare(a, b) == 0;
}

inline std::u16string U16Upper(std::u16string_view s) {
  std::u16string r(s);
  for (auto& c : r) c = U16Fold(c);
  return r;
}

inline std::string ToUtf8(std::u16string_view s) {
  return Utf8FromUtf16(s);
}
inline std::u16string FromUtf8(std::string_view s) {
  return Utf16FromUtf8(s);
}

// The A forms convert through the system's ANSI code page (CP_ACP).
inline std::u16string AnsiToU16(std::string_view s) {
  if (s.empty()) return std::u16string();
  int n = MultiByteToWideChar(CP_ACP, 0, s.data(), int(s.size()), nullptr, 0);
  std::u16string out(size_t(n > 0 ? n : 0), u'\0');
  if (n > 0) MultiByteToWideChar(CP_ACP, 0, s.data(), int(s.size()), out.data(), n);
  return out;
}

inline std::string U16ToAnsi(std::u16string_view s) {
  if (s.empty()) return std::string();
  int n = WideCharToMultiByte(CP_ACP, 0, s.data(), int(s.size()), nullptr, 0, nullptr, nullptr);
  std::string out(size_t(n > 0 ? n : 0), '\0');
  if (n > 0) WideCharToMultiByte(CP_ACP, 0, s.data(), int(s.size()), out.data(), n, nullptr, nullptr);
  return out;
}

inline std::u16string AnsiToU16(const char* s) {
  return s ? AnsiToU16(std::string_view(s)) : std::u16string();
}

}  // namespace zplat
