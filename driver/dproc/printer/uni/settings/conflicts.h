// The change question and the conflict warnings of the constraint engine: the texts of the rules'
// change messages and forbidden selections, and the built-in conflict checks.
#pragma once

#include <windows.h>

#include "modeldata/cmndcdata.h"
#include "settings/oemdev.h"

LONG CollectChangeMessages(HWND hPage, WORD wChangedCtrlId, LONG bDeviceSheet, LONG* pChangeFlags,
                           LPWSTR pszText, DWORD cchText, LONG bDisplayMsg, LONG bChangeFilter);
LONG CheckTargetRules(HWND hPage, WORD wChangedCtrlId, LONG bDeviceSheet, LPWSTR pszText, DWORD cchText);
LONG WarnForbiddenSelection(HWND hPage, WORD wChangedCtrlId, LONG lRow, DWORD dwOption, LPWSTR pszText);
LONG CheckBuiltInConflicts(HWND hPage, WORD wChangedCtrlId, LPWSTR pszText, DWORD cchText, LONG bReport);
BOOL AreCustomPaperCodes(LONG lRow, LONG lCodeA, LONG lCodeB);
BOOL IsCurrentPaperInClass(HWND hPage, LONG lRow, DWORD dwCustomCode, LONG lPaperCode);
BOOL IsLargeCustomInputPaper(const CMNDCDATA* pCmn, const OEMDEV* pOemDev);

// Appends a line to a rule text: the heading entry first when the text is empty (or always when
// bHeadingAlways), then entry n; each within the 701-character line.
void AppendRuleMessage(int table, LONG lHeading, LONG lEntry, LPWSTR pszText, DWORD cchText,
                       BOOL bHeadingAlways);
