// The chain of shared hooks every document page procedure runs on each message before its own
// switch: tab tooltips, paper lists, preview pane, the device library's dialog hook (which may take
// the message over), the combo-box hook and the checks of a page's first showing.
#pragma once

#include <windows.h>
#include <prsht.h>

#include "settings/oemdev.h"

// Page ids the page procedures pass to the chain.
#define PAGE_ID_BASICS 100
#define PAGE_ID_LAYOUT 101
#define PAGE_ID_CONFIGURE 102
#define PAGE_ID_OVERLAY 104
#define PAGE_ID_QUALITY 105
#define PAGE_ID_VERSION 106
#define PAGE_ID_SETTINGS 107
#define PAGE_ID_FINISHING 110
#define PAGE_ID_COVER 112
#define PAGE_ID_INITIALIZE 161
#define PAGE_ID_OTHER 187

// The orders of the chain, by page.
enum PageHookChain {
  PAGE_CHAIN_PANE_FIRST,     // Basics, Other, Cover Page, My Tab: the preview pane before the paper lists
  PAGE_CHAIN_LISTS_FIRST,    // Layout, Quality, Overlay, Finishing: the paper lists before the pane
  PAGE_CHAIN_INITIALIZE,     // Initialize: as Layout, without the combo-box hook
  PAGE_CHAIN_VERSION,        // Version: tab tooltips, device hook, initialisation checks
  PAGE_CHAIN_PRINTER,        // Configure and Settings: the pre-hook and the device hook
  PAGE_CHAIN_DEVICE_OPTIONS  // Configure: as the printer pages, then the combo-box hook
};

// The hooks of a chain, in the order they run.
enum PageHookStep {
  PAGE_HOOK_PRE,           // PagePreHook
  PAGE_HOOK_TAB_TIPS,      // InitSheetTabTooltips
  PAGE_HOOK_EASYSET,       // HandleEasySetArea (it runs PageComboProc first)
  PAGE_HOOK_PAPER_LISTS,   // PagePaperListsProc
  PAGE_HOOK_PREVIEW_PANE,  // PreviewPaneHandler
  PAGE_HOOK_DEVICE,        // the device library's DDProc_DlgProc: may end the message
  PAGE_HOOK_COMBO,         // PageComboProc
  PAGE_HOOK_INIT_CHECKS    // PageInitChecks
};
// The steps of a chain; their number.
LONG GetPageHookChainSteps(PageHookChain chain, const PageHookStep** ppSteps);

// Runs the chain for one message. TRUE when the device library's hook handled the message: the
// page procedure then returns *pResult at once; FALSE when the page's own switch follows.
BOOL RunPageHookChain(PageHookChain chain, LONG lPageId, HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam,
                      INT_PTR* pResult);


// The hooks of the chain.
INT_PTR PagePreHook(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);
INT_PTR InitSheetTabTooltips(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);
INT_PTR PageComboProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);
INT_PTR PageInitChecks(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);

// The authentication warning, once per sheet, after the settings-reset notice.
void RunPageInitChecks(HWND hDlg, WPARAM wParam, LPPROPSHEETPAGEW pPage);
// The notice of settings a printer connection's host process switched off; 1 when it was shown.
LONG ShowSettingResetNotice(HWND hDlg);

// Draws one owner-drawn combo-box or list-box item whose item data is an OptionEntry: the warning
// icon while the settings rules make the option unavailable, then its display name.
void DrawOptionListItem(HWND hDlg, const DRAWITEMSTRUCT* pItem);

// The middle-server pre-check of user authentication: always 1.
LONG MiddleServerPreCheck(HANDLE hPrinter, const OEMDEV* pOemDev, const DEVOPTION* pDevOption);
