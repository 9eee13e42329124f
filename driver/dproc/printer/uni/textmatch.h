// Comparing model-data keys and values: equal apart from the case of ASCII letters, over the whole
// of both texts (so a prefix never matches).
#pragma once

inline char LowerAsciiChar(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

inline bool EqualNoCaseAscii(const char* a, const char* b) {
  for (;; ++a, ++b) {
    if (LowerAsciiChar(*a) != LowerAsciiChar(*b)) return false;
    if (*a == '\0') return true;
  }
}

inline char16_t LowerAsciiChar(char16_t c) {
  return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c - u'A' + u'a') : c;
}

// Equal apart from the case of ASCII letters over at most n characters: the names of the fixed
// 32-character fields of the rule and feature tables, which need not be terminated when full.
template <class C>
inline bool SameNoCase(const C* a, const C* b, int n = 32) {
  for (int i = 0; i < n; ++i) {
    if (LowerAsciiChar(a[i]) != LowerAsciiChar(b[i])) return false;
    if (!a[i]) return true;
  }
  return true;
}
