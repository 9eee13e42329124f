// Run-time dialog template writer.
#include "devicelink/dlgtemplate.h"

#include <cstring>

namespace {

void PutWord(BYTE* p, WORD w) {
  std::memcpy(p, &w, sizeof w);
}
void PutDword(BYTE* p, DWORD d) {
  std::memcpy(p, &d, sizeof d);
}
WORD GetWord(const BYTE* p) {
  WORD w;
  std::memcpy(&w, p, sizeof w);
  return w;
}

bool IsOrdinal(LPCWSTR p) {
  return (reinterpret_cast<ULONG_PTR>(p) >> 16) == 0;
}

// A string or the ordinal form of a small value.
BYTE* AppendStringOrOrdinal(BYTE* pPos, LPCWSTR p) {
  if (IsOrdinal(p)) {
    PutWord(pPos, 0xFFFF);
    PutWord(pPos + 2, static_cast<WORD>(reinterpret_cast<ULONG_PTR>(p)));
    return pPos + 4;
  }
  return AppendTemplateString(pPos, p);
}

const LPCWSTR kButtonClass = MAKEINTRESOURCEW(0x0080);
const LPCWSTR kEditClass = MAKEINTRESOURCEW(0x0081);
const LPCWSTR kStaticClass = MAKEINTRESOURCEW(0x0082);
const LPCWSTR kComboClass = MAKEINTRESOURCEW(0x0085);

// A static whose ANSI text goes through a temporary UTF-16 copy.
BYTE* AddAnsiStatic(BYTE* pTemplate, BYTE* pPos, LPCSTR pszText, WORD wId, DWORD dwStyle, short x, short y,
                    short cx, short cy, DWORD dwExStyle) {
  const int n = MultiByteToWideChar(CP_ACP, 0, pszText ? pszText : "", -1, nullptr, 0);
  auto* pWide =
      static_cast<WCHAR*>(LocalAlloc(LPTR, (static_cast<size_t>(n > 0 ? n : 0) + 1) * sizeof(WCHAR)));
  if (!pWide) return AddDlgItem(pTemplate, pPos, u"", wId, kStaticClass, dwStyle, x, y, cx, cy, dwExStyle);
  if (n > 0) MultiByteToWideChar(CP_ACP, 0, pszText ? pszText : "", -1, pWide, n);
  BYTE* pNext = AddDlgItem(pTemplate, pPos, pWide, wId, kStaticClass, dwStyle, x, y, cx, cy, dwExStyle);
  LocalFree(pWide);
  return pNext;
}

}  // namespace

BYTE* AppendTemplateString(BYTE* pPos, LPCWSTR pszText) {
  size_t n = 0;
  if (pszText)
    while (pszText[n]) ++n;
  if (n) std::memcpy(pPos, pszText, n * sizeof(WCHAR));
  PutWord(pPos + n * sizeof(WCHAR), 0);
  return pPos + (n + 1) * sizeof(WCHAR);
}

BYTE* WriteDlgTemplateHeader(BYTE* pPos, short x, short y, short cx, short cy, LPCWSTR pszTitle,
                             WORD wPointSize, LPCWSTR pszFace) {
  PutDword(pPos + DLGT_STYLE, 0);
  PutDword(pPos + DLGT_EXSTYLE, 0);
  PutWord(pPos + DLGT_COUNT, 0);
  PutWord(pPos + DLGT_X, static_cast<WORD>(x));
  PutWord(pPos + DLGT_Y, static_cast<WORD>(y));
  PutWord(pPos + DLGT_CX, static_cast<WORD>(cx));
  PutWord(pPos + DLGT_CY, static_cast<WORD>(cy));
  BYTE* p = pPos + 18;
  PutWord(p, 0);      // no menu
  PutWord(p + 2, 0);  // the default dialog class
  p = AppendTemplateString(p + 4, pszTitle);
  PutWord(p, wPointSize);
  BYTE* pFaceStart = p + 2;
  p = AppendTemplateString(pFaceStart, pszFace);
  // An odd number of characters with the terminator leaves the first control off its boundary.
  if (((p - pFaceStart) / 2) % 2 != 0) {
    PutWord(p, 0);
    p += 2;
  }
  return p;
}

void FinishDlgTemplateHeader(BYTE* pTemplate, DWORD dwStyle, DWORD dwExStyle) {
  PutDword(pTemplate + DLGT_STYLE, dwStyle);
  PutDword(pTemplate + DLGT_EXSTYLE, dwExStyle);
}

WORD GetDlgTemplateCount(const BYTE* pTemplate) {
  return GetWord(pTemplate + DLGT_COUNT);
}

short GetDlgTemplateCy(const BYTE* pTemplate) {
  return static_cast<short>(GetWord(pTemplate + DLGT_CY));
}

void SetDlgTemplateCy(BYTE* pTemplate, short cy) {
  PutWord(pTemplate + DLGT_CY, static_cast<WORD>(cy));
}

BYTE* AddDlgItem(BYTE* pTemplate, BYTE* pPos, LPCWSTR pszTitle, WORD wId, LPCWSTR pszClass, DWORD dwStyle,
                 short x, short y, short cx, short cy, DWORD dwExStyle) {
  PutDword(pPos, dwStyle | WS_CHILD);
  PutDword(pPos + 4, dwExStyle);
  PutWord(pPos + 8, static_cast<WORD>(x));
  PutWord(pPos + 10, static_cast<WORD>(y));
  PutWord(pPos + 12, static_cast<WORD>(cx));
  PutWord(pPos + 14, static_cast<WORD>(cy));
  PutWord(pPos + 16, wId);
  BYTE* p = AppendStringOrOrdinal(pPos + 18, pszClass);
  p = AppendStringOrOrdinal(p, pszTitle);
  PutWord(p, 0);  // no creation data
  p += 2;
  if (((p - pPos) / 2) % 2 != 0) {
    PutWord(p, 0);
    p += 2;
  }
  if (pTemplate) PutWord(pTemplate + DLGT_COUNT, static_cast<WORD>(GetDlgTemplateCount(pTemplate) + 1));
  return p;
}

BYTE* AddDefPushButton(BYTE* pTemplate, BYTE* pPos, LPCWSTR pszTitle, WORD wId, short x, short y, short cx,
                       short cy, DWORD dwStyle, DWORD dwExStyle) {
  return AddDlgItem(pTemplate, pPos, pszTitle, wId, kButtonClass, dwStyle | BS_DEFPUSHBUTTON, x, y, cx, cy,
                    dwExStyle);
}

BYTE* AddPushButton(BYTE* pTemplate, BYTE* pPos, LPCWSTR pszTitle, WORD wId, short x, short y, short cx,
                    short cy, DWORD dwStyle, DWORD dwExStyle) {
  return AddDlgItem(pTemplate, pPos, pszTitle, wId, kButtonClass, dwStyle | BS_PUSHBUTTON, x, y, cx, cy,
                    dwExStyle);
}

BYTE* AddCheckBox(BYTE* pTemplate, BYTE* pPos, LPCWSTR pszTitle, WORD wId, short x, short y, short cx,
                  short cy, DWORD dwStyle, DWORD dwExStyle) {
  return AddDlgItem(pTemplate, pPos, pszTitle, wId, u"Button", dwStyle | BS_AUTOCHECKBOX | WS_TABSTOP, x, y,
                    cx, cy, dwExStyle);
}

BYTE* AddRadioButton(BYTE* pTemplate, BYTE* pPos, LPCWSTR pszTitle, WORD wId, short x, short y, short cx,
                     short cy, DWORD dwStyle, DWORD dwExStyle) {
  return AddDlgItem(pTemplate, pPos, pszTitle, wId, u"Button", dwStyle | BS_AUTORADIOBUTTON | WS_TABSTOP, x,
                    y, cx, cy, dwExStyle);
}

BYTE* AddEdit(BYTE* pTemplate, BYTE* pPos, WORD wId, short x, short y, short cx, short cy, DWORD dwStyle,
              DWORD dwExStyle) {
  return AddDlgItem(pTemplate, pPos, u"", wId, kEditClass, dwStyle | WS_BORDER | ES_AUTOHSCROLL, x, y, cx, cy,
                    dwExStyle);
}

BYTE* AddPasswordEdit(BYTE* pTemplate, BYTE* pPos, WORD wId, short x, short y, short cx, short cy,
                      DWORD dwStyle, DWORD dwExStyle) {
  return AddDlgItem(pTemplate, pPos, u"", wId, kEditClass, dwStyle | WS_BORDER | ES_AUTOHSCROLL | ES_PASSWORD,
                    x, y, cx, cy, dwExStyle);
}

BYTE* AddStatic(BYTE* pTemplate, BYTE* pPos, LPCWSTR pszTitle, WORD wId, short x, short y, short cx, short cy,
                DWORD dwStyle, DWORD dwExStyle) {
  return AddDlgItem(pTemplate, pPos, pszTitle, wId, kStaticClass, dwStyle, x, y, cx, cy, dwExStyle);
}

BYTE* AddStaticAnsi(BYTE* pTemplate, BYTE* pPos, LPCSTR pszTitle, WORD wId, short x, short y, short cx,
                    short cy, DWORD dwStyle, DWORD dwExStyle) {
  return AddAnsiStatic(pTemplate, pPos, pszTitle, wId, dwStyle, x, y, cx, cy, dwExStyle);
}

BYTE* AddCenteredStaticAnsi(BYTE* pTemplate, BYTE* pPos, LPCSTR pszTitle, WORD wId, short x, short y,
                            short cx, short cy, DWORD dwStyle, DWORD dwExStyle) {
  return AddAnsiStatic(pTemplate, pPos, pszTitle, wId, dwStyle | SS_CENTER, x, y, cx, cy, dwExStyle);
}

BYTE* AddGroupBox(BYTE* pTemplate, BYTE* pPos, LPCWSTR pszTitle, WORD wId, short x, short y, short cx,
                  short cy, DWORD dwStyle, DWORD dwExStyle) {
  return AddDlgItem(pTemplate, pPos, pszTitle, wId, kButtonClass, dwStyle | BS_GROUPBOX, x, y, cx, cy,
                    dwExStyle);
}

BYTE* AddDropList(BYTE* pTemplate, BYTE* pPos, WORD wId, short x, short y, short cx, short cy, DWORD dwStyle,
                  DWORD dwExStyle) {
  return AddDlgItem(pTemplate, pPos, u"", wId, kComboClass,
                    dwStyle | CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, x, y, cx, cy, dwExStyle);
}

BYTE* AddEtchedLine(BYTE* pTemplate, BYTE* pPos, WORD wId, short x, short y, short cx, short cy,
                    DWORD dwStyle, DWORD dwExStyle) {
  return AddDlgItem(pTemplate, pPos, u"", wId, kStaticClass, dwStyle | SS_ETCHEDHORZ, x, y, cx, cy,
                    dwExStyle);
}
