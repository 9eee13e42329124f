// Helpers the pages share with the start-up pass: the tooltips of the property sheet's tabs.
#include "framework/pagehelpers.h"

#include <commctrl.h>

#include <cstring>

#include "modeldata/itemchain.h"
#include "textmatch.h"

namespace {

constexpr DWORD kKeySize = 128;
constexpr DWORD kTipLineLength = 256;
constexpr DWORD kTabTextLength = 256;

SheetTabTipRow Row(const char* pszSection, const char* pszKey, const char* pszTipSection) {
  SheetTabTipRow row = {};
  std::strncpy(row.szSection, pszSection, sizeof row.szSection - 1);
  std::strncpy(row.szCaptionKey, pszKey, sizeof row.szCaptionKey - 1);
  std::strncpy(row.szTipSection, pszTipSection, sizeof row.szTipSection - 1);
  return row;
}

// The two characters backslash and n become CR LF.
void ExpandNewlines(WCHAR* pszText) {
  for (WCHAR* p = pszText; p[0]; ++p) {
    if (p[0] == u'\\' && p[1] == u'n') {
      p[0] = u'\r';
      p[1] = u'\n';
      ++p;
    }
  }
}

// Appends at most cchRoom characters of pszText to pszOut (wcsncat).
void AppendBounded(WCHAR* pszOut, const WCHAR* pszText, int cchRoom) {
  if (cchRoom <= 0) return;
  WCHAR* end = pszOut + lstrlenW(pszOut);
  for (int i = 0; i < cchRoom && pszText[i]; ++i) *end++ = pszText[i];
  *end = 0;
}

}  // namespace

SheetTabTipRow g_SheetTabTipRows[SHEET_TAB_TIP_ROWS + 1] = {
    Row("Property_MT1", "Prop_MyTab1", "Tab_Prop_MyTab"),
    Row("Property_1", "Prop_Basic", "Tab_Prop_Basic"),
    Row("Property_2", "Prop_Layout", "Tab_Prop_Layout"),
    Row("Property_12", "Prop_Finisher", "Tab_Prop_FinishingPage"),
    Row("Property_3", "Prop_CoverPage", "Tab_Prop_CoverPage"),
    Row("Property_4", "Prop_WatermarksForms", "Tab_Prop_WatermarksForms"),
    Row("Property_6", "Prop_Quality", "Tab_Prop_Quality"),
    Row("Property_Other", "Prop_Other", "Tab_Prop_Other"),
    Row("Property_13", "Prop_Initialize", "Tab_Prop_Initialize"),
    {}};

void LoadSheetTabTooltips(ModelDataFile* pFile) {
  if (!pFile) return;
  for (SheetTabTipRow* row = g_SheetTabTipRows; row->szSection[0]; ++row) {
    // The caption: the first item of the section with the caption key; none leaves it empty.
    std::memset(row->szCaption, 0, sizeof row->szCaption);
    WalkSectionItems(pFile, row->szSection, [&](const ModelItem& item) {
      CHAR szKey[kKeySize] = {};
      if (item.dwKey) ReadBoundedString(pFile, item.dwKey, szKey, kKeySize);
      if (!SameNoCase(szKey, row->szCaptionKey, 31)) return true;
      if (item.dwWText) ReadBoundedWString(pFile, item.dwWText, row->szCaption, SHEET_TAB_CAPTION_LENGTH);
      return false;
    });
    // The tip: every item's text, one per line.
    if (!FindModelSection(pFile, row->szTipSection)) continue;
    std::memset(row->szTip, 0, sizeof row->szTip);
    WalkSectionItems(pFile, row->szTipSection, [&](const ModelItem& item) {
      WCHAR szLine[kTipLineLength] = {};
      if (item.dwWText) ReadBoundedWString(pFile, item.dwWText, szLine, kTipLineLength);
      ExpandNewlines(szLine);
      if (!szLine[0]) return true;
      constexpr int kMax = SHEET_TAB_TIP_LENGTH - 1;
      if (row->szTip[0]) AppendBounded(row->szTip, u"\r\n", kMax - lstrlenW(row->szTip));
      AppendBounded(row->szTip, szLine, kMax - lstrlenW(row->szTip));
      return true;
    });
  }
}

LPCWSTR GetSheetTabTooltipText(HWND hTab, int nIndex) {
  if (nIndex < 0) return nullptr;
  WCHAR szText[kTabTextLength] = {};
  TCITEMW item = {};
  item.mask = TCIF_TEXT;
  item.pszText = szText;
  item.cchTextMax = kTabTextLength;
  if (!SendMessageW(hTab, TCM_GETITEMW, nIndex, reinterpret_cast<LPARAM>(&item))) return nullptr;
  for (const SheetTabTipRow* row = g_SheetTabTipRows; row->szSection[0]; ++row)
    if (lstrcmpW(row->szCaption, szText) == 0) return row->szTip;
  return nullptr;
}

int AddSheetTabTooltips(HWND hTab) {
  const int count = static_cast<int>(SendMessageW(hTab, TCM_GETITEMCOUNT, 0, 0));
  HWND hTip = reinterpret_cast<HWND>(SendMessageW(hTab, TCM_GETTOOLTIPS, 0, 0));
  for (int i = 0; i < count; ++i) {
    RECT rc = {};
    if (!SendMessageW(hTab, TCM_GETITEMRECT, i, reinterpret_cast<LPARAM>(&rc))) continue;
    LPCWSTR pszTip = GetSheetTabTooltipText(hTab, i);
    if (!pszTip) continue;
    TTTOOLINFOW info = {};
    info.cbSize = 72;
    info.uFlags = 0;
    info.hwnd = hTab;
    info.uId = static_cast<UINT_PTR>(i);
    info.rect = rc;
    info.hinst = nullptr;
    info.lpszText = const_cast<LPWSTR>(pszTip);
    SendMessageW(hTip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&info));
  }
  return count;
}
