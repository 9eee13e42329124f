// The constraint engine: DoConstraints tests every change a property page makes to the sheet's
// working settings against the model's rules, refuses forbidden selections, proposes and applies
// dependent changes, greys out controls, shows information icons and marks unavailable options.
// Everything runs on the property-sheet thread; the evaluation state is process-wide.
#pragma once

#include <windows.h>
#include <prsht.h>

#include "modeldata/optionrows.h"
#include "settings/controlbinding.h"
#include "settings/featurecontrol.h"
#include "settings/infoicons.h"
#include "settings/oemdev.h"

// The three answers of DoConstraints, the only names they go by. A page that gets DECLINED (the
// person said no to the proposed changes) or FORBIDDEN (the rules do not allow the selection) puts
// the value it kept back: see RulesRefused.
#define CONSTRAINT_OK 199
#define CONSTRAINT_DECLINED 100
#define CONSTRAINT_FORBIDDEN 101

#define CONSTRAINT_TEXT_LENGTH 1024

// --- Evaluation context (valid during one DoConstraints call) -----------------------------------
extern LONG CurrentDevOptionId;
extern LONG PaperListsBuilt;
extern const FixSettingList* FixSettingListRef;
struct EngineEnvironment {
  LONG bPrinterAdmin;
  LONG bRawOnly;
  LONG bConstant;
  LONG bVistaOrLater;
  LONG bConnection;
  LONG bUICoreSheet;
  LONG bMonoDriver;
};
extern EngineEnvironment g_EngineEnv;

// The sheet page of the page window of the current evaluation (the dialog's DWLP_USER value), null
// when it has none.
LPPROPSHEETPAGEW GetEnginePage(HWND hPage);

// The entry point of the pages (exported by name).
LONG DoConstraintsImpl(LONG nMode, HWND hPage, HWND hTipWnd, WORD wChangedCtrlId, LONG nDevOptionId,
                       ULONGLONG qwExtra);

// Whether the rules refused a change (DECLINED or FORBIDDEN): the caller undoes it.
inline bool RulesRefused(LONG lResult) {
  return lResult == CONSTRAINT_DECLINED || lResult == CONSTRAINT_FORBIDDEN;
}
// How the pages and dialogs ask: mode 0 on the page or dialog window, with the tooltip window of its
// information icons (null for none), the control whose change is tested (0: the page as a whole,
// after changes the rules did not see control by control) and no installable option. Returns
// CONSTRAINT_OK, CONSTRAINT_DECLINED or CONSTRAINT_FORBIDDEN.
inline LONG CheckPageRules(HWND hPage, HWND hTipWnd, WORD wChangedCtrlId = 0) {
  return DoConstraintsImpl(0, hPage, hTipWnd, wChangedCtrlId, -1, 0);
}
// The same for a change of an installable option of the device settings (its row nDevOptionId).
inline LONG CheckDeviceOptionRules(HWND hPage, HWND hTipWnd, WORD wChangedCtrlId, LONG nDevOptionId) {
  return DoConstraintsImpl(0, hPage, hTipWnd, wChangedCtrlId, nDevOptionId, 0);
}

LONG EvaluateSheetConstraints(HWND hPage, HWND hTipWnd, WORD wChangedCtrlId, LONG bDeviceSheet,
                              LONG bDisplayMsg);
LONG EvaluateConstraints(HWND hPage, HWND hTipWnd, WORD wChangedCtrlId, LONG bDeviceSheet, LONG bDisplayMsg,
                         LONG bFromChange);

// One rule: status RULE_STATUS_* (ruleeval.h); the truth value in *pTruth when evaluated.
DWORD EvaluateRule(HWND hPage, WORD wChangedCtrlId, LONG lRule, LONG lTerms, LONG bChangeFilter,
                   LONG* pFirstRow, LONG* pTruth);
// The same over all terms, where a term that cannot be resolved or has no value is false.
LONG EvaluateRuleLenient(HWND hPage, LONG lRule, LONG* pTruth);
// Whether a term holds, with the fixed-setting exception of dependent rules.
BOOL CompareTerm(LONG lTerm, const ConstraintRule* pRule, const void* pField, LONG lValue, LONG lRow);
BOOL MatchUserPaperClass(HWND hPage, const RuleTerm* pTerm, DWORD dwCode, const OEMDEV* pOemDev,
                         LONG* pCustom);
BOOL CompareCustomPaperSide(LONG lRow, LONG lNumber, DWORD dwCompare);
// The feature row of the changed control on this page (or of the changed installable option),
// 0xFFFF when none.
LONG FindChangedFeature(HWND hPage, WORD wCtrlId);
LONG ApplyPendingValue(HWND hPage, WORD wChangedCtrlId, LONG lRule, LONG lRow, LONG* pChangeFlag);
LONG RunRuleActions(HWND hPage, HWND hTipWnd, WORD wChangedCtrlId, LONG lRule, InfoIconEntry* pIcons,
                    LONG lRow, DWORD dwOption, LONG* pRechecked, LONG* pTruth, LONG* pFirstRow);
void ComputeRuleGreyOut(HWND hPage, WORD wChangedCtrlId, LONG bDeviceSheet, InfoIconEntry* pIcons);
void SetControlStateByRule(HWND hPage, LONG lRow, DWORD dwOption, WORD wChangedCtrlId);
LONG IsControlGreyed(WORD wDialogId, WORD wCtrlId, const FeatureControlRow* pTable);
BOOL EnableControlByRule(HWND hDlg, WORD wDialogId, WORD wCtrlId, const FeatureControlRow* pTable,
                         BOOL bWanted);
void InvalidatePage(HWND hWnd);
// The option row of the first feature row with that keyword (case ignored for both), or null.
OptionEntry* FindFeatureOption(LPCWSTR pszFeature, LPCSTR pszOption);
LONG ReturnZero(LONG lIgnored);

// The option row at a position of a row's list, null outside the list.
BYTE* GetOptionRow(const FeatureControlRow* pRow, DWORD dwOption);
BOOL IsCustomPaperOption(DWORD dwOption);
BOOL IsCustomPaperCode(LONG lCode);
// The size class of a paper code of the sheet (256: the record's own user size; a custom code:
// its paper-list entry).
LONG GetSheetPaperClass(HWND hPage, BOOL bOutput, LONG lCode);
BOOL IsPaperRow(LONG lRow, BOOL* pOutput);
