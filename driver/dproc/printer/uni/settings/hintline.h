// What the pages show beside their controls when a rule limits a setting: the hint line at the foot
// of a page (icon 1015, text 1016) assembled from the HintStr texts, the information icons of the
// icon table with their own tooltip windows, and the tooltips of controls and of the preview pane.
#pragma once

#include <windows.h>
#include <prsht.h>

#include "settings/infoicons.h"

#define HINT_ICON_ID 1015
#define HINT_TEXT_ID 1016
#define HINT_TEXT_LENGTH 2048
#define PAGE_HINT_LENGTH 350
#define HINT_IMAGE_ID 410
#define HINT_MASK_ID 411

// Refreshes the page's hint line: the page-specific hint first, then the hints the rules collected
// for the page's dialog id; the hint area is shown when there is any text and hidden otherwise.
// With bBusyCheck, nothing happens while My Tab hosts a page of the sheet. The result has no meaning.
LONG BuildHintTexts(HWND hPage, LPPROPSHEETPAGEW pPage, LONG lPageId, LONG bBusyCheck);
// 1 when it appended a hint of the page itself (at most 349 characters) to the buffer, else 0.
LONG SelectHintText(HWND hPage, LPPROPSHEETPAGEW pPage, LONG lPageId, LPWSTR pszBuffer);
// The dialog id whose hint row and layout serve a page id.
LONG MapHintPageId(LONG lPageId);
// Copies the text into a zeroed buffer of cbBuffer bytes with every backslash-n turned into CR LF
// and sets it as the control's text.
void SetHintText(HWND hPage, LONG lControlId, LPCWSTR pszText, DWORD cbBuffer);
void ShowHintArea(HWND hPage, LPPROPSHEETPAGEW pPage, LONG lPageId);
void HideHintArea(HWND hPage, LPPROPSHEETPAGEW pPage, LONG lPageId);
// The hint icon centred in the item rectangle.
void DrawInfoIcon(HWND hPage, const DRAWITEMSTRUCT* pItem);

// Records the place of every icon of the table that is on the page (page client coordinates).
void StoreStopIconRect(HWND hPage, InfoIconEntry* pTable);
// A new tooltip window for every icon of the table that is on the page (the old one destroyed).
void CreateInfoIconTips(HWND hPage);
// The first row with the id gets a new tooltip window; null when the id or the control is missing.
HWND RecreateInfoIconTip(HWND hPage, LONG lControlId, InfoIconEntry* pTable);
// A "tooltips_class32" window (always tip, no prefix) owned by the parent, instance the image module.
HWND CreateTooltipWindow(HWND hParent);

// Shows (at its place, enabled and drawn) or hides (moved to nothing, disabled) every row with the
// id that is on the page; pItem may be null. The number of rows of the table.
LONG ReqDrawStopInfoIcon(HWND hPage, LONG lControlId, DRAWITEMSTRUCT* pItem, InfoIconEntry* pTable);
// The WM_DRAWITEM handler of the pages with information icons.
void DrawStopInfoIconItem(HWND hPage, DRAWITEMSTRUCT* pItem);
// Draws the row's image over its mask into the control, at its top-left corner.
void DrawStopInfoIcon(HWND hPage, const DRAWITEMSTRUCT& item, const InfoIconEntry& row);
// Shows a control at the rectangle with an image/mask pair, or hides and disables it.
void DrawIconControl(HWND hPage, LONG lControlId, DRAWITEMSTRUCT* pItem, const RECT* pRect, BOOL bShow,
                     WORD wImageId, WORD wMaskId);

// Tooltip registrations (subclassing tools, tip width 1024, shown at once for 30 s). Backslash-n
// in the text becomes a blank and a line feed, in place. Nothing happens without a tooltip window.
void SetInfoIconToolTip(HWND hPage, HWND hTipWnd, LPWSTR pszText, InfoIconEntry* pTable, LONG lRow);
void SetRectToolTip(HWND hPage, HWND hTipWnd, LPWSTR pszText, const RECT* pRect);
// The ToolChipStr entry as the control's tooltip; -1 registers nothing.
void SetControlToolTip(HWND hTool, HWND hTipWnd, LONG lEntry);
// The ViewTipsStr entries joined by CR LF as the tooltip of a rectangle given relative to the
// page's Summary control 1123; entries 151 and 152 are filled with the watermark's title.
void SetPreviewTips(HWND hPage, HWND hTipWnd, const RECT* pRect, const LONG* plEntries, LONG lCount);
// The id of the page's tool over a summary cell (its rectangle in page coordinates).
UINT_PTR PreviewTipToolId(const RECT* pPageRect);

// 1 when the first row with the id is not on, or when no row has the id.
LONG IsInfoIconOff(HWND hPage, LONG lControlId);
// FALSE when the control is missing; else its window rectangle in the window's client coordinates.
BOOL GetDlgItemClientRect(HWND hWnd, LONG lControlId, RECT* pRect);
void RectClientToScreen(HWND hWnd, RECT* pRect);
void RectScreenToClient(HWND hWnd, RECT* pRect);
// 1 when the first count characters are all blanks; 0 for a null text or a count of 0.
LONG IsAllSpaces(LPCWSTR pszText, LONG lCount);
