// Small queries and conversions shared by the pages and dialogs.
#include "framework/queries.h"

#include <shellapi.h>

#include <cstdio>
#include <cstring>
#include <cwchar>

#include "settings/oemdev.h"
#include "settings/papergeometry.h"
#include "sheetcontext/sheetaccess.h"
#include "starttables.h"
#include "starttexts.h"

OptionEntry146* GetNupOptionTable(LPPROPSHEETPAGEW pPage) {
  return pPage ? GetNupOptionTable() : nullptr;
}

LONG GetPosterDivision(const OEMDEV* pOemDev) {
  if (!pOemDev) return 1;
  switch (pOemDev->nNup) {
    case 7:
      return 2;
    case 8:
      return 3;
    case 9:
      return 4;
    default:
      return 1;
  }
}

LONG IsSheetPaperLandscape(LPPROPSHEETPAGEW pPage) {
  const OEMDEV* pOemDev = pPage ? GetSheetOemDev(pPage) : nullptr;
  return pOemDev ? IsPaperLandscape(pOemDev) : 0;
}

void FormatPageNumberPreview(const OEMDEV* pOemDev, LPWSTR pszOut, DWORD cchOut) {
  if (!pOemDev || !pszOut || !cchOut) return;
  const DATETIMEPAGENO& d = pOemDev->DateTimePageNo;
  const LONG lStart = d.nPN_StartNum, lChapter = d.nPN_ChapterNum;
  char sz[64];
  switch (d.bPN_PageNumFormat) {
    case 1:
      std::snprintf(sz, sizeof sz, "%ld/", static_cast<long>(lStart));
      break;
    case 2:
      std::snprintf(sz, sizeof sz, "%ld", static_cast<long>(lStart));
      break;
    case 3:
      std::snprintf(sz, sizeof sz, "-%ld-", static_cast<long>(lStart));
      break;
    case 4:
      std::snprintf(sz, sizeof sz, "%ld-%ld", static_cast<long>(lChapter), static_cast<long>(lStart));
      break;
    default:
      std::snprintf(sz, sizeof sz, "P%ld", static_cast<long>(lStart));
      break;
  }
  WCHAR* pBuffer = static_cast<WCHAR*>(LocalAlloc(LPTR, cchOut * sizeof(WCHAR)));
  if (!pBuffer) return;
  DWORD n = 0;
  for (const char* p = sz; *p && n + 1 < cchOut; ++p) pBuffer[n++] = static_cast<WCHAR>(*p);
  if (d.bPN_PageNumFormat == 1) {
    // The total-pages word of the model, at most 96 characters.
    LPCWSTR pszWord = GetPageNumberPreviewText();
    for (DWORD k = 0; pszWord[k] && k < 96 && n + 1 < cchOut; ++k) pBuffer[n++] = pszWord[k];
  }
  std::memcpy(pszOut, pBuffer, cchOut * sizeof(WCHAR));
  LocalFree(pBuffer);
}

void SetPageNumberPreviewText(HWND hDlg, LPPROPSHEETPAGEW pPage, int nControlId) {
  const OEMDEV* pOemDev = pPage ? GetSheetOemDev(pPage) : nullptr;
  if (!pOemDev) return;
  WCHAR szText[260] = {};
  FormatPageNumberPreview(pOemDev, szText, 260);
  SetDlgItemTextW(hDlg, nControlId, szText);
}

HPALETTE CreateDibPalette(const BITMAPINFOHEADER* pHeader) {
  if (!pHeader) return nullptr;
  const int nColours = pHeader->biBitCount == 1   ? 2
                       : pHeader->biBitCount == 4 ? 16
                       : pHeader->biBitCount == 8 ? 256
                                                  : 0;
  if (!nColours) return nullptr;
  const SIZE_T cb = sizeof(LOGPALETTE) + (nColours - 1) * sizeof(PALETTEENTRY);
  auto* pPalette = static_cast<LOGPALETTE*>(LocalAlloc(LPTR, cb));
  if (!pPalette) return nullptr;
  pPalette->palVersion = 0x300;
  pPalette->palNumEntries = static_cast<WORD>(nColours);
  const auto* pQuads = reinterpret_cast<const RGBQUAD*>(reinterpret_cast<const BYTE*>(pHeader) + 40);
  for (int i = 0; i < nColours; ++i) {
    pPalette->palPalEntry[i].peRed = pQuads[i].rgbRed;
    pPalette->palPalEntry[i].peGreen = pQuads[i].rgbGreen;
    pPalette->palPalEntry[i].peBlue = pQuads[i].rgbBlue;
    pPalette->palPalEntry[i].peFlags = 0;
  }
  HPALETTE hPalette = CreatePalette(pPalette);
  LocalFree(pPalette);
  return hPalette;
}

BOOL ShellOpen(HWND hWnd, LPCWSTR pszTarget) {
  WCHAR szFolder[MAX_PATH] = {};
  GetCurrentDirectoryW(MAX_PATH, szFolder);
  const HINSTANCE h = ShellExecuteW(hWnd, u"open", pszTarget, nullptr, szFolder, SW_SHOW);
  return reinterpret_cast<INT_PTR>(h) > 32;
}

LONG AsciiToInt(LPCSTR pszText) {
  if (!pszText) return 0;
  while (*pszText == ' ') ++pszText;
  bool bNegative = false;
  if (*pszText == '+' || *pszText == '-') bNegative = *pszText++ == '-';
  LONG lValue = 0;
  for (; *pszText >= '0' && *pszText <= '9'; ++pszText)
    lValue = static_cast<LONG>(static_cast<UINT32>(lValue) * 10u + static_cast<UINT32>(*pszText - '0'));
  return bNegative ? static_cast<LONG>(0u - static_cast<UINT32>(lValue)) : lValue;
}

BOOL AnsiToUtf8(LPCSTR pszText, int cbText, LPSTR pszOut, int cbOut) {
  if (!pszText || !pszOut || cbOut <= 0 || cbText < 0) return FALSE;
  WCHAR* pWide = static_cast<WCHAR*>(LocalAlloc(LPTR, (static_cast<SIZE_T>(cbText) + 1) * sizeof(WCHAR)));
  if (!pWide) return FALSE;
  const int nWide = MultiByteToWideChar(1252, MB_PRECOMPOSED, pszText, cbText, pWide, cbText + 1);
  if (nWide <= 0) {
    LocalFree(pWide);
    return TRUE;
  }
  // A one-byte buffer holds only the terminator: nothing can be converted (a zero size would ask
  // the system for the length instead of converting).
  const int nOut =
      cbOut > 1 ? WideCharToMultiByte(CP_UTF8, 0, pWide, nWide, pszOut, cbOut - 1, nullptr, nullptr) : 0;
  LocalFree(pWide);
  if (nOut <= 0) return FALSE;
  pszOut[nOut] = 0;
  return TRUE;
}
