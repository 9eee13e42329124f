#include "framework/numtext.h"

#include <commctrl.h>

#include <cstdio>
#include <cstdlib>

namespace {

LONG TextToScaled(LPCWSTR pszText, int decimals, LONG factor) {
  if (!pszText) return 0;
  const WCHAR* p = pszText;
  while (*p == u' ') ++p;
  LONG sign = 1;
  if (*p == u'-') {
    sign = -1;
    ++p;
  } else if (*p == u'+') {
    ++p;
  }
  // Unsigned arithmetic wraps like the 32-bit signed accumulation, without its undefined overflow.
  DWORD whole = 0;
  while (*p >= u'0' && *p <= u'9') whole = whole * 10 + DWORD(*p++ - u'0');
  DWORD fraction = 0;
  if (*p == u'.') {
    ++p;
    for (int i = 0; i < decimals; ++i) {
      fraction *= 10;
      if (*p >= u'0' && *p <= u'9') fraction += DWORD(*p - u'0');
      if (*p) ++p;
    }
  }
  DWORD magnitude = whole * DWORD(factor) + fraction;
  return sign < 0 ? LONG(0u - magnitude) : LONG(magnitude);
}

void FormatScaled(LONG lValue, LONG divisor, int decimals, LPWSTR pszOut, DWORD cchOut) {
  if (!pszOut || !cchOut) return;
  unsigned long long magnitude = lValue < 0 ? 0ull - (unsigned long long)(long long)lValue : (unsigned long long)lValue;
  char text[48];
  std::snprintf(text, sizeof text, "%s%llu.%0*llu", lValue < 0 ? "-" : "", magnitude / divisor, decimals,
                magnitude % divisor);
  DWORD i = 0;
  for (; text[i] && i + 1 < cchOut; ++i) pszOut[i] = WCHAR(text[i]);
  pszOut[i] = 0;
}

}  // namespace

LONG TextToHundredths(LPCWSTR pszText) { return TextToScaled(pszText, 2, 100); }
LONG TextToThousandths(LPCWSTR pszText) { return TextToScaled(pszText, 3, 1000); }
LONG ParseDecimal1(LPCWSTR pszText) { return TextToHundredths(pszText) / 10; }
LONG ParseDecimal2(LPCWSTR pszText) { return TextToHundredths(pszText); }
LONG ParseDecimal3(LPCWSTR pszText) { return TextToThousandths(pszText); }
void FormatDecimal1(LONG lValue, LPWSTR pszOut, DWORD cchOut) { FormatScaled(lValue, 10, 1, pszOut, cchOut); }
void FormatDecimal2(LONG lValue, LPWSTR pszOut, DWORD cchOut) { FormatScaled(lValue, 100, 2, pszOut, cchOut); }
void FormatDecimal3(LONG lValue, LPWSTR pszOut, DWORD cchOut) { FormatScaled(lValue, 1000, 3, pszOut, cchOut); }

void FocusDlgItem(HWND hDlg, int nControlId) {
  HWND hControl = GetDlgItem(hDlg, nControlId);
  if (hControl) SendMessageW(hDlg, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(hControl), TRUE);
}

void SpinSetRange32(HWND hDlg, int nSpinId, LONG lUpper, LONG lLower) {
  SendDlgItemMessageW(hDlg, nSpinId, UDM_SETRANGE32, static_cast<WPARAM>(lLower), static_cast<LPARAM>(lUpper));
}
