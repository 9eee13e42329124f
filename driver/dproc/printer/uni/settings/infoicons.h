// The information icons beside the controls: one row per icon control with its bitmaps, whether a
// rule shows it and the reason text of its tooltip.
#pragma once

#include <windows.h>

#define INFO_ICON_TEXT_LENGTH 4096
#define INFO_ICON_ROWS 179

#pragma pack(push, 1)
struct InfoIconEntry {
  RECT rcPlace;     // in the page's client coordinates
  LONG lControlId;  // 0 ends the table
  WORD wImageId;
  WORD wMaskId;
  LONG bOn;       // a rule shows the icon
  DWORD dwFlags;  // bit 0: the heading of the reason text is in; heading bits of the reasons
  HWND hTipWnd;
  WCHAR szText[INFO_ICON_TEXT_LENGTH];
};
#pragma pack(pop)
static_assert(sizeof(InfoIconEntry) == 8232);

extern InfoIconEntry InfoIconTable[INFO_ICON_ROWS + 1];

// Draws or hides each icon of the table that is on the page and gives its tooltip the icon's text.
void ShowRuleInfoIcons(HWND hPage, InfoIconEntry* pTable);
