// How much of a text fits a field of a given size in bytes: the one rule for every text the
// driver stores, compares or sends in a multi-byte form. What fits is the longest leading part
// whose bytes fit, never ending inside a character: a double-byte character of the code page, or
// a UTF-8 sequence, is kept whole or left out whole.
#pragma once

#include <windows.h>

namespace zedq {

// The bytes of the character that begins at text[0] in code page cp, at most `left` (a lead byte
// whose second byte is missing counts alone).
inline int CharBytes(const CHAR* text, int left, UINT cp) {
  const BYTE b = static_cast<BYTE>(text[0]);
  int n = 1;
  if (cp == CP_UTF8) {
    n = b < 0xC0 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : b < 0xF8 ? 4 : 1;
  } else if (cp == CP_ACP ? IsDBCSLeadByte(b) : IsDBCSLeadByteEx(cp, b)) {
    n = 2;
  }
  return n < left ? n : left;
}

// The bytes of a text in code page cp that fit in maxBytes. length < 0: the text ends at its zero,
// and no more than maxBytes + 1 of its bytes are read.
inline int FitBytes(const CHAR* text, int length, int maxBytes, UINT cp = CP_ACP) {
  if (!text || maxBytes <= 0) return 0;
  if (length < 0) {
    length = 0;
    while (length <= maxBytes && text[length]) ++length;
  }
  int n = 0;
  while (n < length) {
    const int step = CharBytes(text + n, length - n, cp);
    if (n + step > maxBytes) break;
    n += step;
  }
  return n;
}

// The UTF-16 units of a text whose form in code page cp fits in maxBytes; a surrogate pair is one
// character. length < 0: the text ends at its zero.
inline int FitChars(const WCHAR* text, int length, int maxBytes, UINT cp = CP_ACP) {
  if (!text || maxBytes <= 0) return 0;
  int n = 0, bytes = 0;
  while (length < 0 ? text[n] != 0 : n < length) {
    const bool pair = text[n] >= 0xD800 && text[n] <= 0xDBFF && (length < 0 || n + 1 < length) &&
                      text[n + 1] >= 0xDC00 && text[n + 1] <= 0xDFFF;
    const int units = pair ? 2 : 1;
    int add = 1;
    if (text[n] >= 0x80) {
      CHAR form[8];
      add = WideCharToMultiByte(cp, 0, text + n, units, form, sizeof form, nullptr, nullptr);
      if (add <= 0) add = 1;
    }
    if (bytes + add > maxBytes) break;
    bytes += add;
    n += units;
  }
  return n;
}

// Copies what fits of an ANSI text into out (outBytes with its zero); the bytes copied.
inline int CopyFitted(CHAR* out, int outBytes, const CHAR* text, int length = -1, UINT cp = CP_ACP) {
  if (!out || outBytes <= 0) return 0;
  const int n = FitBytes(text, length, outBytes - 1, cp);
  for (int i = 0; i < n; ++i) out[i] = text[i];
  out[n] = 0;
  return n;
}

}  // namespace zedq
