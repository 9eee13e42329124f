// The picture pane of the pages: the paper preview of the settings, the quality preview, or the
// printer figure the device library draws; the button that switches between them, the printer's
// web-page button and the scrolling of the picture control.
#pragma once

#include <windows.h>
#include <prsht.h>

#define PANE_VIEW_BUTTON_ID 1130
#define PANE_WEB_BUTTON_ID 1201
#define PANE_SUBDIALOG_FLAG 0x10000
#define PANE_SCROLL_LINE 10

// The page's picture control (1235, 1104 or 1236 by page id), null when the page id has none.
HWND GetPreviewPaneControl(LONG lPageId, HWND hPage);
// 1 for the printer pages (102, 107), which always show the printer figure.
BOOL IsPreviewDevicePage(LONG lPageId);
// 1 for the quality pages (105, 196, 2531), whose other face is the quality preview.
BOOL IsPreviewQualityPage(LONG lPageId);

// The pane's messages in the page hook chain; the page goes on with the message either way.
void PreviewPaneHandler(LONG lPageId, HWND hPage, UINT uMsg, WPARAM wParam, LPARAM lParam);

// The loader of the device's header/footer programs into the driver's program table, which a page's
// initialisation runs on models with header/footer programs (the module's header/footer switch);
// the module sets it when it starts. Without one nothing is loaded.
using HeaderFooterProgramLoader = void (*)(HWND hWnd, LPPROPSHEETPAGEW pPage);
void SetHeaderFooterProgramLoader(HeaderFooterProgramLoader pfnLoad);

// WM_DRAWITEM of the picture control; dwFlags is PANE_SUBDIALOG_FLAG while a detail dialog is open.
void DrawPreview(LONG lPageId, HWND hPage, HDC hdc, const RECT* pRect, LPPROPSHEETPAGEW pPage, DWORD dwFlags);
// WM_DRAWITEM of the summary control 1123.
void DrawCapabilityPane(HDC hdc, const RECT* pRect, HWND hPage, HWND hTipWnd);

// The caption of button 1130 names the face the button switches to.
void SetViewToggleCaption(LONG lPageId, HWND hPage, LONG bPrinterViewOn);
// Button 1201 is enabled when the sheet knows the printer's address.
void EnableWebPageButton(HWND hPage, LPPROPSHEETPAGEW pPage);
// Subclasses the page's picture control and records it for the sheet (at most 31 per sheet).
void SubclassPreviewPane(LONG lPageId, HWND hPage, LPPROPSHEETPAGEW pPage);
// Empties both scroll ranges of the page's recorded picture control and disables it.
void ResetPreviewScroll(LONG lPageId, HWND hPage, LONG lIgnored, LPPROPSHEETPAGEW pPage, LONG lIgnored2);
LRESULT CALLBACK PreviewPaneWndProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);

// The address of the printer's web page for the address text: "http://%s/", with an IPv6 address
// (a colon or a percent sign) without its zone index and in brackets. FALSE for an empty text.
BOOL FormatPrinterWebAddress(LPCSTR pszAddress, LPWSTR pszOut, DWORD cchOut);
