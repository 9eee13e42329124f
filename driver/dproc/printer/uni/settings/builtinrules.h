// The rules built into the code: finishing positions against the binding edge, the 32-bit host
// with EMF spooling, overlays, watermarks, separator pages, copy protect, toner save, the blank-page
// check, poster printing, large custom paper and colour; the fixed-setting passes; the page hints
// of follow-up rules and the information-icon texts of rules; the host-program tests.
#pragma once

#include <windows.h>

#include "modeldata/cmndcdata.h"
#include "settings/infoicons.h"
#include "settings/oemdev.h"

#pragma pack(push, 1)
struct BuiltInChange {
  DWORD dwControl;  // 0 ends the list
  DWORD dwPad;
  void* pField;
  LONG lFieldType;
  LONG lValue;
  LONG lRow;
  DWORD dwPad2;
};
#pragma pack(pop)
static_assert(sizeof(BuiltInChange) == 32);

LONG CheckFinishingRules(HWND hPage, WORD wChangedCtrlId, BuiltInChange** ppList, LPWSTR pszText,
                         DWORD cchText, LONG bReport, LONG* pHasChanges);
LONG CheckHostRules(HWND hPage, WORD wChangedCtrlId, BuiltInChange** ppList, LONG* pHasChanges);
BOOL ApplyBuiltInChanges(HWND hPage, BuiltInChange* pList);
LONG IsBindingAffectingControl(HWND hPage, WORD wCtrlId);
LONG IsPunchOn(HWND hPage);
void ApplyFixedSettings(HWND hPage, WORD wChangedCtrlId);
void LockFixedSettings(HWND hPage, WORD wChangedCtrlId);
LONG SetOptionDisabled(LPCWSTR pszFeature, LPCSTR pszOption, LONG bDisabled);
LONG ApplyOverlayPagesRule(HWND hPage);
void CollectPageHints(LONG lRule, LONG lRow, LONG lTruth);
void ResetPageHints();
void BuildRuleInfoIconTexts(HWND hPage, WORD wChangedCtrlId, LONG bDeviceSheet, InfoIconEntry* pIcons);
void UpdateRuleInfoIcons(HWND hPage, HWND hTipWnd, WORD wChangedCtrlId, LONG bDeviceSheet,
                         InfoIconEntry* pIcons);
LONG AppendFinishingConflictText(const OEMDEV* pOemDev, WORD wCtrlId, LPWSTR pszText, DWORD cchText,
                                 const DEVOPTION* pDevOption);
LONG GetStapleConflictMessage(const CMNDCDATA* pCmn, LONG lOptionId, LONG lPosition);
LONG GetPunchConflictMessage(const CMNDCDATA* pCmn, LONG lOptionId, LONG lPosition);
LONG GetStapleBindingChange(const CMNDCDATA* pCmn, LONG lOptionId, LONG lPosition, LONG* pReplacement,
                            HWND hPage, WORD wCtrlId);
LONG GetPunchBindingChange(const CMNDCDATA* pCmn, LONG lOptionId, LONG lPosition, LONG* pReplacement,
                           HWND hPage, WORD wCtrlId);
// Keeps the host program's path for the evaluation that runs (TRUE), or lets go of it (FALSE).
void KeepHostModulePath(BOOL bKeep);
BOOL GetHostModulePath(LPWSTR pszOut, DWORD cchOut);
BOOL GetHostFileName(LPWSTR pszOut, DWORD cchOut);
BOOL IsSplWow64Host();
BOOL IsExplorerHost();
