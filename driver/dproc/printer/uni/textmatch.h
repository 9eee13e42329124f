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
