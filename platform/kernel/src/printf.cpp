// wsprintf and _snprintf, wide and ANSI, with Windows' format rules.
//
// %[flags][width][.precision][size]type with flags - + space # 0, width and precision as digits or
// *, sizes h l w ll I I32 I64, types d i u x X o c C s S p %. Integers without a size are 32-bit
// (long is 32-bit on Windows); l keeps them 32-bit, ll / I64 / I make them 64-bit. A string or
// character argument's width: in the wide forms %s and %c are wide and %S and %C ANSI, in the
// ANSI forms the other way round; h forces ANSI, l and w force wide. ANSI text is converted with
// the ANSI code page. An unknown type character is written as it stands; %n writes nothing.
#include <winbase.h>
#include <winnls.h>
#include <winver.h>

#include <cstring>
#include <string>
#include <type_traits>

#include "core_internal.h"

namespace {

// Collects output up to a limit, counting what goes beyond it.
template <typename C>
struct Sink {
  // Holds at most the first `limit` characters, without a terminator; the callers add that
  // themselves.
  std::basic_string<C> text;
  size_t limit;
  // Length the full output would have had. SnprintfCore compares it with the buffer size to detect
  // truncation and returns it for a size query.
  size_t total = 0;
  void Put(C c) {
    if (text.size() < limit) text += c;
    ++total;
  }
  void Put(const C* s, size_t n) {
    for (size_t i = 0; i < n; ++i) Put(s[i]);
  }
  void Pad(C c, int n) {
    for (int i = 0; i < n; ++i) Put(c);
  }
};

// One parsed conversion. A precision of -1 means none was given, which differs from 0: zero prints
// no digits for the value 0 and no characters of a string.
struct Spec {
  bool left = false, plus = false, space = false, alt = false, zero = false;
  int width = 0;
  int precision = -1;
  enum { None, Short, Long, LongLong } size = None;
};

constexpr int kMaxField = 1 << 20;  // widths and precisions beyond this are taken as this

// Width is a minimum, so a longer body is written whole. The fill here is always spaces; zeros are
// added by PutInteger, which is why "%05s" pads with blanks.
template <typename C>
void PutPadded(Sink<C>& out, const Spec& spec, const C* body, size_t n) {
  int pad = spec.width > int(n) ? spec.width - int(n) : 0;
  if (!spec.left) out.Pad(C(' '), pad);
  out.Put(body, n);
  if (spec.left) out.Pad(C(' '), pad);
}

// Builds sign or prefix, leading zeros and digits in one string, then lets PutPadded add blanks.
// The sign comes separately from the magnitude so that the most negative value needs no special
// case.
template <typename C>
void PutInteger(Sink<C>& out, const Spec& spec, C type, uint64_t magnitude, bool negative) {
  unsigned base = (type == 'x' || type == 'X' || type == 'p') ? 16 : type == 'o' ? 8 : 10;
  const char* digitsOf = type == 'x' ? "0123456789abcdef" : "0123456789ABCDEF";
  char digits[32];
  int n = 0;
  // Digits are stored lowest first and read back in reverse below. 32 places suffice, since 64
  // bits take at most 22 octal digits. The value 0 yields none, and the minimum of one digit
  // supplies its "0".
  for (uint64_t v = magnitude; v; v /= base) digits[n++] = digitsOf[v % base];
  int minDigits = spec.precision >= 0 ? spec.precision : 1;
  if (type == 'p') minDigits = 16;
  std::basic_string<C> body;
  if (negative)
    body += C('-');
  else if ((type == 'd' || type == 'i') && spec.plus)
    body += C('+');
  else if ((type == 'd' || type == 'i') && spec.space)
    body += C(' ');
  if (spec.alt && magnitude && base == 16 && type != 'p') body += C('0'), body += C(type);
  // Octal with # must start with a zero: 8 has the digits "10", so the minimum rises from 1 to 3
  // and gives "010". If the precision already adds a zero, nothing changes.
  if (spec.alt && base == 8 && minDigits <= n) minDigits = n + 1;
  size_t prefix = body.size();
  for (int i = n; i < minDigits; ++i) body += C('0');
  while (n) body += C(digits[--n]);
  // Zeros go between the sign or 0x and the digits: "%06d" with -42 gives "-00042". A precision or
  // the - flag turns this off.
  if (spec.zero && !spec.left && spec.precision < 0 && spec.width > int(body.size()))
    body.insert(prefix, size_t(spec.width) - body.size(), C('0'));
  PutPadded(out, spec, body.data(), body.size());
}

// With a precision the search stops after that many bytes, so the string needs no terminator
// within them.
size_t BoundedLength(const char* s, int precision) {
  if (precision < 0) return strlen(s);
  const void* end = memchr(s, 0, size_t(precision));
  return end ? size_t(static_cast<const char*>(end) - s) : size_t(precision);
}

size_t BoundedLength(const WCHAR* s, int precision) {
  size_t n = 0;
  while ((precision < 0 || n < size_t(precision)) && s[n]) ++n;
  return n;
}

// Text of the other width (ANSI for wide output, wide for ANSI output), converted with the ANSI
// code page.
std::u16string Convert(const char* s, size_t n, WCHAR) {
  return zplat::core::Widen(std::string_view(s, n), CP_ACP);
}
std::string Convert(const WCHAR* s, size_t n, char) {
  return zplat::core::Narrow(std::u16string_view(s, n), CP_ACP);
}

// The character type the output does not use: char for wide output, WCHAR for ANSI output.
template <typename C>
using Other = std::conditional_t<sizeof(C) == 2, char, WCHAR>;

// Text of the output's own width is passed on without a copy; the other width is converted first.
// A null pointer prints "(null)", itself cut to the precision.
template <typename C>
void PutString(Sink<C>& out, const Spec& spec, bool wide, const void* arg) {
  static const char kNull[] = "(null)";
  if (!arg) {
    std::basic_string<C> text(kNull, kNull + 6);
    PutPadded(out, spec, text.data(), spec.precision >= 0 && spec.precision < 6 ? size_t(spec.precision) : 6);
    return;
  }
  if (wide == (sizeof(C) == 2)) {
    const C* s = static_cast<const C*>(arg);
    PutPadded(out, spec, s, BoundedLength(s, spec.precision));
    return;
  }
  const auto* s = static_cast<const Other<C>*>(arg);
  std::basic_string<C> converted = Convert(s, BoundedLength(s, spec.precision), C());
  size_t n = converted.size();
  // The precision first limited the characters read. It is applied again because conversion can
  // lengthen text, as when one wide character becomes several bytes.
  if (spec.precision >= 0 && n > size_t(spec.precision)) n = size_t(spec.precision);
  PutPadded(out, spec, converted.data(), n);
}

// The precision has no effect here. A zero character of the output's own width is stored and
// counted like any other, so it can end up in the middle of the result.
template <typename C>
void PutChar(Sink<C>& out, const Spec& spec, bool wide, int value) {
  std::basic_string<C> text;
  if (wide == (sizeof(C) == 2)) {
    text += C(value);
  } else {
    Other<C> c = Other<C>(value);
    text = Convert(&c, 1, C());
  }
  PutPadded(out, spec, text.data(), text.size());
}

// Moves the caller's pointer past all the digits, even those beyond the cap, so none are left to
// be taken for a type. Stopping the sum at the cap keeps it from overflowing. No digits give 0, so
// "%.s" means precision 0.
int ReadNumber(const auto*& p) {
  int n = 0;
  while (*p >= '0' && *p <= '9') {
    if (n < kMaxField) n = n * 10 + (*p - '0');
    ++p;
  }
  return n < kMaxField ? n : kMaxField;
}

// Copies plain text and parses each conversion in the fixed order flags, width, precision, size,
// type. Arguments must be fetched in exactly that order and with the right type, or all later ones
// are misread.
template <typename C>
void Format(Sink<C>& out, const C* fmt, va_list args) {
  constexpr bool kWideForm = sizeof(C) == 2;
  for (const C* p = fmt; *p;) {
    if (*p != '%') {
      out.Put(*p++);
      continue;
    }
    ++p;
    Spec spec;
    for (;; ++p) {
      if (*p == '-')
        spec.left = true;
      else if (*p == '+')
        spec.plus = true;
      else if (*p == ' ')
        spec.space = true;
      else if (*p == '#')
        spec.alt = true;
      else if (*p == '0')
        spec.zero = true;
      else
        break;
    }
    if (*p == '*') {
      int w = va_arg(args, int);
      // A negative width means left alignment with its absolute value. INT32_MIN has no positive
      // counterpart in an int, so it goes straight to the cap.
      if (w < 0) spec.left = true, w = w == INT32_MIN ? kMaxField : -w;
      spec.width = w < kMaxField ? w : kMaxField;
      ++p;
    } else {
      spec.width = ReadNumber(p);
    }
    if (*p == '.') {
      ++p;
      if (*p == '*') {
        int prec = va_arg(args, int);
        spec.precision = prec < 0 ? -1 : prec < kMaxField ? prec : kMaxField;
        ++p;
      } else {
        spec.precision = ReadNumber(p);
      }
    }
    // Longer prefixes are tested before their shorter beginnings; otherwise "ll" would be read as
    // "l" and "I64" as "I".
    if (*p == 'h')
      spec.size = Spec::Short, ++p;
    else if (*p == 'l' && p[1] == 'l')
      spec.size = Spec::LongLong, p += 2;
    else if (*p == 'l' || *p == 'w')
      spec.size = Spec::Long, ++p;
    else if (*p == 'I' && p[1] == '6' && p[2] == '4')
      spec.size = Spec::LongLong, p += 3;
    else if (*p == 'I' && p[1] == '3' && p[2] == '2')
      spec.size = Spec::Long, p += 3;
    else if (*p == 'I')
      spec.size = Spec::LongLong, ++p;  // pointer-sized
    C type = *p;
    // The format ended inside a conversion, as with a lone "%" at the end: the unfinished part
    // prints nothing.
    if (!type) break;
    ++p;
    switch (type) {
      case 'd':
      case 'i': {
        // The l size reads an int, not the host's long, which has 64 bits on 64-bit Linux. The h
        // size then keeps the low 16 bits, so 40000 prints as -25536.
        int64_t v = spec.size == Spec::LongLong ? va_arg(args, long long) : va_arg(args, int);
        if (spec.size == Spec::Short) v = int16_t(v);
        // Negating in unsigned arithmetic avoids overflow for the smallest 64-bit value.
        uint64_t magnitude = v < 0 ? uint64_t(0) - uint64_t(v) : uint64_t(v);
        PutInteger(out, spec, type, magnitude, v < 0);
        break;
      }
      case 'u':
      case 'x':
      case 'X':
      case 'o': {
        uint64_t v = spec.size == Spec::LongLong ? va_arg(args, unsigned long long) : va_arg(args, unsigned);
        if (spec.size == Spec::Short) v = uint16_t(v);
        PutInteger(out, spec, type, v, false);
        break;
      }
      case 'p':
        PutInteger(out, spec, type, uint64_t(reinterpret_cast<uintptr_t>(va_arg(args, void*))), false);
        break;
      case 'c':
      case 'C': {
        // The second comparison swaps the meaning between the forms: 'c' is wide only in the wide
        // form, 'C' only in the ANSI form. With h both tests fail, which selects ANSI.
        bool wide = spec.size == Spec::Long || (spec.size == Spec::None && (type == 'c') == kWideForm);
        PutChar(out, spec, wide, va_arg(args, int));
        break;
      }
      case 's':
      case 'S': {
        bool wide = spec.size == Spec::Long || (spec.size == Spec::None && (type == 's') == kWideForm);
        PutString(out, spec, wide, va_arg(args, const void*));
        break;
      }
      // The argument is still consumed, so that the conversions after it get theirs.
      case 'n':
        (void)va_arg(args, void*);  // never written through: a format must not write memory
        break;
      default:
        // Takes no argument and ignores flags and width: "%5%" prints a single "%".
        out.Put(type);  // %% and anything unknown stand for themselves
        break;
    }
  }
}

constexpr size_t kWsprintfLimit = 1024;  // characters, terminator included

// Output beyond 1023 characters is dropped and the stored length returned. The buffer's size is
// not known here, so it must have room for the whole result and its terminator. It is written only
// after formatting has finished.
template <typename C>
int WsprintfCore(C* outBuf, const C* fmt, va_list args) {
  if (!outBuf || !fmt) return 0;
  Sink<C> out{{}, kWsprintfLimit - 1};
  Format(out, fmt, args);
  memcpy(outBuf, out.text.data(), out.text.size() * sizeof(C));
  outBuf[out.text.size()] = 0;
  return int(out.text.size());
}

// With count 5, "abcd" is terminated and returns 4; "abcde" fills the buffer and returns 5 without
// a terminator; "abcdef" stores "abcde", also without one, and returns -1. A null buffer with
// count 0 returns the full length.
template <typename C>
int SnprintfCore(C* buffer, size_t count, const C* fmt, va_list args) {
  if (!fmt || (!buffer && count)) return -1;
  Sink<C> out{{}, count};
  Format(out, fmt, args);
  if (out.total > size_t(INT32_MAX)) return -1;
  if (buffer) memcpy(buffer, out.text.data(), out.text.size() * sizeof(C));
  if (!buffer) return int(out.total);  // a size query
  if (out.total < count) {
    buffer[out.total] = 0;
    return int(out.total);
  }
  return out.total == count ? int(count) : -1;
}

}  // namespace

// The character type of the buffer picks the template instance, and with it whether %s means wide
// or ANSI text.
ZPLAT_API int WINAPI wvsprintfW(LPWSTR lpOut, LPCWSTR lpFmt, va_list arglist) {
  return WsprintfCore(lpOut, lpFmt, arglist);
}

ZPLAT_API int WINAPIV wsprintfW(LPWSTR lpOut, LPCWSTR lpFmt, ...) {
  va_list args;
  va_start(args, lpFmt);
  int n = WsprintfCore(lpOut, lpFmt, args);
  va_end(args);
  return n;
}

ZPLAT_API int WINAPI wvsprintfA(LPSTR lpOut, LPCSTR lpFmt, va_list arglist) {
  return WsprintfCore(lpOut, lpFmt, arglist);
}

ZPLAT_API int WINAPIV wsprintfA(LPSTR lpOut, LPCSTR lpFmt, ...) {
  va_list args;
  va_start(args, lpFmt);
  int n = WsprintfCore(lpOut, lpFmt, args);
  va_end(args);
  return n;
}

// Callers must not count on a terminator unless the result is non-negative and less than count.
ZPLAT_API int _vsnwprintf(WCHAR* buffer, size_t count, const WCHAR* format, va_list argptr) {
  return SnprintfCore(buffer, count, format, argptr);
}

ZPLAT_API int _snwprintf(WCHAR* buffer, size_t count, const WCHAR* format, ...) {
  va_list args;
  va_start(args, format);
  int n = SnprintfCore(buffer, count, format, args);
  va_end(args);
  return n;
}

ZPLAT_API int _vsnprintf(char* buffer, size_t count, const char* format, va_list argptr) {
  return SnprintfCore(buffer, count, format, argptr);
}

ZPLAT_API int _snprintf(char* buffer, size_t count, const char* format, ...) {
  va_list args;
  va_start(args, format);
  int n = SnprintfCore(buffer, count, format, args);
  va_end(args);
  return n;
}
