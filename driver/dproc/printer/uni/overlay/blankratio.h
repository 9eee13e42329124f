// The blank-page question at the end of a document: a modal dialog (template 3229 of ZEDQ_DLG)
// that names the printer and the blank ratio, lists the blank pages and asks whether to print.
#pragma once

#include <windows.h>

#include "settings/oemdev.h"

#define BLANK_RATIO_TEMPLATE_ID 3229
#define IDC_BLANK_RATIO_ICON 1201
#define IDC_BLANK_RATIO_STATEMENT 3230
#define IDC_BLANK_RATIO_PAGES 3231
#define IDC_BLANK_RATIO_QUESTION 3232
#define BLANK_RATIO_MSG_STATEMENT 600  // MessageStr: "%s" takes the ratio's display name
#define BLANK_RATIO_MSG_QUESTION 601

// What the printer-interface module hands to Popup_ChkBlankRatioDlg (by address).
struct BlankRatioDlgContext {
  const OEMDEV* pOemDev;  // the job's settings: only nChkBlankRatio is read
  HANDLE* phPrinter;      // the variable holding the printer handle
  LPCWSTR pszPages;       // the blank pages as the caller formats them ("3, 7")
};

INT_PTR CALLBACK BlankRatioDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);

// The blank-page dialog (template 3229) through the dialog launcher; its result as the launcher gives it.
INT_PTR OpenChkBlankRatioDlg(HWND hParent, LPARAM context);
// Shows the question with the active window as owner: IDYES (6) print, IDNO (7) do not print, -1
// when the dialog cannot be created or there is no context.
INT_PTR PopupChkBlankRatioDlg(BlankRatioDlgContext* pContext);
