// Checked formatting of model-data texts.
#include "msgformat.h"

namespace {

constexpr int kMaxWidth = 64;

struct Out {
  LPWSTR p;
  int cap;  // characters that may be written (terminator excluded)
  int len;
  void put(WCHAR c) {
    if (len < cap) p[len++] = c;
  }
};

// The digits of a number in the given base, most significant first, into buf; returns the count.
int Digits(unsigned long long v, unsigned base, bool upper, WCHAR* buf) {
  WCHAR tmp[24];
  int n = 0;
  do {
    unsigned d = static_cast<unsigned>(v % base);
    tmp[n++] = static_cast<WCHAR>(d < 10 ? u'0' + d : (upper ? u'A' : u'a') + d - 10);
    v /= base;
  } while (v);
  for (int i = 0; i < n; ++i) buf[i] = tmp[n - 1 - i];
  return n;
}

void PutPadded(Out& out, const WCHAR* text, int len, int width, bool left, WCHAR pad) {
  int fill = width > len ? width - len : 0;
  if (!left)
    for (int i = 0; i < fill; ++i) out.put(pad);
  for (int i = 0; i < len; ++i) out.put(text[i]);
  if (left)
    for (int i = 0; i < fill; ++i) out.put(u' ');
}

}  // namespace

int FormatModelText(LPWSTR pszOut, int cchOut, LPCWSTR pszFormat, const FormatArg* pArgs, int cArgs) {
  if (!pszOut || cchOut <= 0) return 0;
  Out out{pszOut, cchOut - 1, 0};
  int nextArg = 0;
  for (LPCWSTR p = pszFormat ? pszFormat : u""; *p;) {
    if (*p != u'%') {
      out.put(*p++);
      continue;
    }
    LPCWSTR start = p++;
    if (*p == u'%') {
      out.put(u'%');
      ++p;
      continue;
    }
    bool left = false, zero = false;
    for (; *p == u'-' || *p == u'0'; ++p) (*p == u'-' ? left : zero) = true;
    int width = 0;
    for (; *p >= u'0' && *p <= u'9'; ++p)
      if (width <= kMaxWidth) width = width * 10 + (*p - u'0');
    if (width > kMaxWidth) width = kMaxWidth;
    if (*p == u'l' || *p == u'h') ++p;
    WCHAR conv = *p;
    bool isNumber = conv == u'd' || conv == u'i' || conv == u'u' || conv == u'x' || conv == u'X' ||
                    conv == u'c';
    bool isString = conv == u's' || conv == u'S';
    const FormatArg* arg = nextArg < cArgs && pArgs ? &pArgs[nextArg] : nullptr;
    bool fits = arg && ((isNumber && arg->kind == FORMAT_ARG_NUMBER) ||
                        (isString && arg->kind == FORMAT_ARG_STRING));
    if (!fits) {
      // Unknown, unmatched or unsupplied: the placeholder stays as text.
      LPCWSTR end = conv ? p + 1 : p;
      for (LPCWSTR q = start; q < end; ++q) out.put(*q);
      p = end;
      if (arg && (isNumber || isString)) ++nextArg;
      continue;
    }
    ++p;
    ++nextArg;
    WCHAR buf[24];
    if (isString) {
      LPCWSTR s = arg->pszText ? arg->pszText : u"";
      int len = 0;
      while (s[len]) ++len;
      PutPadded(out, s, len, width, left, u' ');
    } else if (conv == u'c') {
      buf[0] = static_cast<WCHAR>(arg->lNumber);
      PutPadded(out, buf, 1, width, left, u' ');
    } else {
      LONG v = arg->lNumber;
      int n = 0;
      if (conv == u'd' || conv == u'i') {
        long long sv = v;
        bool neg = sv < 0;
        WCHAR* d = buf;
        if (neg) *d++ = u'-';
        n = Digits(static_cast<unsigned long long>(neg ? -sv : sv), 10, false, d) + (neg ? 1 : 0);
      } else {
        n = Digits(static_cast<DWORD>(v), conv == u'u' ? 10 : 16, conv == u'X', buf);
      }
      if (zero && !left && width > n && buf[0] == u'-') {
        out.put(u'-');
        PutPadded(out, buf + 1, n - 1, width - 1, false, u'0');
      } else {
        PutPadded(out, buf, n, width, left, zero && !left ? u'0' : u' ');
      }
    }
  }
  pszOut[out.len] = 0;
  return out.len;
}
