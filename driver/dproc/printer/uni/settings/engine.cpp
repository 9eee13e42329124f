// The constraint engine: the evaluation of the rules file's rules over the bound fields of the
// sheet's working records, in the fixed order of one pass.
#include "settings/engine.h"

#include <commctrl.h>

#include <cstring>
#include <initializer_list>
#include <string>

#include <zedq/trace.h>

#include "modeldata/optiontables.h"
#include "settings/builtinrules.h"
#include "settings/conflicts.h"
#include "settings/constraintmsgs.h"
#include "settings/devcaps.h"
#include "settings/fieldbinding.h"
#include "settings/optionlookup.h"
#include "settings/ruleenv.h"
#include "settings/ruleeval.h"
#include "settings/sheetpaperlists.h"
#include "settings/switchtables.h"
#include "sheetcontext/sheetaccess.h"
#include "startpass.h"
#include "textmatch.h"

// -1 means an ordinary page check. Any other value is the nValue of a device option, which makes
// FindChangedFeature search by keyword instead of by control, makes ApplyPendingValue write the
// field without touching the controls, and limits the marks of ComputeRuleGreyOut to rules that
// target this option. DoConstraintsImpl sets it at the start of each call and leaves it set on
// return.
LONG CurrentDevOptionId = -1;

namespace {
// A model keyword (ASCII) as a trace shows it.
std::string TraceName(const WCHAR* psz) {
  std::string name;
  // A null pointer gives an empty name. The length is capped at 64 characters, and a character
  // outside ASCII becomes a question mark so that the trace stays plain text.
  for (; psz && *psz && name.size() < 64; ++psz) name += *psz < 0x80 ? static_cast<char>(*psz) : '?';
  return name;
}
}  // namespace
// Copied from the sheet by DoConstraintsImpl. While it is 0, EvaluateRulePasses makes a single
// pass over a rule, without the separate treatment of custom paper.
LONG PaperListsBuilt = 0;
// Borrowed from the sheet's rule fields for the length of one DoConstraintsImpl call and null
// outside it, so nothing here may free or keep it.
const FixSettingList* FixSettingListRef = nullptr;
// Refilled by EvaluateSheetConstraints before each pass, because its values depend on the printer
// and the page of that call.
EngineEnvironment g_EngineEnv = {};

namespace {

// The option rows of the layout marks, looked up once per process.
OptionEntry* g_pBookletOption = nullptr;
OptionEntry* g_apPosterOptions[3] = {};
// Set only once the feature table exists, so a lookup made too early is repeated at the next call
// instead of leaving the null pointers in place for good.
bool g_bLayoutOptionsFound = false;

// Case-sensitive, over at most n characters. Two texts that agree for n characters count as equal
// even without a terminator, which suits the fixed 32-character name fields. The loop stops at a
// common terminator, so nothing behind the end of a shorter text is read.
bool SameExact(LPCWSTR a, LPCWSTR b, int n = 32) {
  for (int i = 0; i < n; ++i) {
    if (a[i] != b[i]) return false;
    if (!a[i]) return true;
  }
  return true;
}

// Null for a negative index or a missing table. The table has no count to check against, so a
// non-negative index must come from one of the table lookups.
FeatureControlRow* Row(LONG lRow) {
  return g_pFeatureControlTable && lRow >= 0 ? &g_pFeatureControlTable[lRow] : nullptr;
}

// Null for an index outside the loaded rules, so callers need only test the pointer.
const ConstraintRule* Rule(LONG lRule) {
  return g_pConstraintRules && lRule >= 0 && lRule < g_RuleFileHeader.lRuleCount ? &g_pConstraintRules[lRule]
                                                                                 : nullptr;
}

// The rules of a kind: [start, start + count).
void KindRange(DWORD dwKind, LONG* pStart, LONG* pEnd) {
  // A kind without a group gives the empty range 0 to 0, and the loops over it simply do not run.
  const RuleGroup* g = FindRuleGroup(dwKind);
  *pStart = g ? g->lStart : 0;
  *pEnd = g ? g->lStart + g->lCount : 0;
  // A group that claims more rules than the file holds is cut at the rule count, since several
  // loops index g_pConstraintRules directly with this range.
  if (*pEnd > g_RuleFileHeader.lRuleCount) *pEnd = g_RuleFileHeader.lRuleCount;
}

// The result is the stride in bytes from one option row to the next. The loops test it for 0
// before they start, because a stride of 0 would keep them on the same row.
DWORD RowSize(const BYTE* pList) {
  return OptionListRowSize(pList);
}

OEMDEV* SheetOemDev(HWND hPage) {
  return GetSheetOemDev(GetEnginePage(hPage));
}

void FindLayoutOptions() {
  // The rows found are kept as pointers into the option lists, so the lists must stay where they
  // are after the first successful lookup.
  if (g_bLayoutOptionsFound) return;
  g_pBookletOption = FindFeatureOption(u"DoubleSides", "Booklet");
  g_apPosterOptions[0] = FindFeatureOption(u"Nup_op", "2x2");
  g_apPosterOptions[1] = FindFeatureOption(u"Nup_op", "3x3");
  g_apPosterOptions[2] = FindFeatureOption(u"Nup_op", "4x4");
  g_bLayoutOptionsFound = g_pFeatureControlTable != nullptr;
}

// Called only in a pass that no control change started. Options the model lacks have null pointers
// and are passed over.
void ResetLayoutOptionMarks() {
  FindLayoutOptions();
  if (g_pBookletOption) g_pBookletOption->bRuleDisabled = 0;
  for (OptionEntry* p : g_apPosterOptions)
    if (p) p->bRuleDisabled = 0;
}

void ClearMarkUnlessRuleMarked(OptionEntry* p) {
  // A mark recorded through AddMarkedOption belongs to an availability rule and stays. Only a mark
  // from elsewhere is cleared.
  if (p && !FindMarkedOption(p)) p->bRuleDisabled = 0;
}

void ResetOverlayAndCopyProtectMarks() {
  if (!g_pCmnDevCap) return;
  if (g_pCmnDevCap->Overlay_DlgType == 2) {
    ClearMarkUnlessRuleMarked(FindFeatureOption(u"Overlay_Switch", "Ovl_Host_Create"));
    ClearMarkUnlessRuleMarked(FindFeatureOption(u"Overlay_Switch", "Ovl_Host_Print"));
  }
  if (g_pCmnDevCap->CopyProtect == 2)
    ClearMarkUnlessRuleMarked(FindFeatureOption(u"CopyProtect_op", "CP_PasswordCopy"));
}

bool NeedsBuiltInRules(HWND hPage, WORD wCtrlId) {
  static const WORD kWatched[] = {1000, 1060, 1061, 1078, 1081, 1092, 1138, 1149, 1159,
                                  1164, 1208, 1222, 1227, 1228, 1230, 1286, 1610, 1779,
                                  1833, 2189, 2190, 2266, 2583, 2585, 3168};
  // A control counts when the binding of the fields depends on it or when it is in the fixed list.
  // For other controls the pass skips CheckFinishingRules.
  if (IsBindingAffectingControl(hPage, wCtrlId)) return true;
  for (WORD id : kWatched)
    if (id == wCtrlId) return true;
  return false;
}

bool IsUserPaperSizeFeature(LPCWSTR f) {
  return SameExact(f, u"UserPaper_Width") || SameExact(f, u"UserPaper_Length") ||
         SameExact(f, u"OutUserPaper_Width") || SameExact(f, u"OutUserPaper_Length");
}

// The option a rule's target takes (its result option in the target's list); OPTION_NOT_FOUND for
// the skipped codes of the apply passes.
DWORD ResultOption(const ConstraintRule* pRule, LONG lRow) {
  const DWORD dwOption = LookupOptionIndex(pRule->result.szOption, lRow);
  // The custom paper codes name a class of sizes and not one row of the list, so there is no
  // single value a target could be set to.
  if (dwOption == OPTION_NOT_FOUND || IsCustomPaperOption(dwOption)) return OPTION_NOT_FOUND;
  return dwOption;
}

// The slot of the pair (row, option) in the availability arrays, claimed when new.
LONG AvailabilitySlot(LONG* pFeature, LONG* pOption, LONG lSlots, LONG lRow, LONG lOption) {
  // Slots are claimed from the front, so the first free one (-1) ends the search. The pairs (5,2),
  // (5,3), (5,2) get the slots 0, 1 and 0. The caller provides one slot per rule and a rule claims
  // at most one, so the slots cannot run out.
  for (LONG i = 0; i < lSlots; ++i) {
    if (pFeature[i] == lRow && pOption[i] == lOption) return i;
    if (pFeature[i] == -1) {
      pFeature[i] = lRow;
      pOption[i] = lOption;
      return i;
    }
  }
  return -1;
}

void MarkUserPaperOptions(HWND hPage, LONG lRow, DWORD dwCode, LONG bFlag) {
  FeatureControlRow* r = Row(lRow);
  BOOL bOutput = FALSE;
  if (!r || !r->pOptionList || !IsPaperRow(lRow, &bOutput) || !SheetOemDev(hPage)) return;
  // Translates the option code into the class number that GetSheetPaperClass returns: 1 for user
  // paper, 2 for long and 3 for large paper.
  const LONG wanted = dwCode == OPTION_USER_PAPER ? 1 : dwCode == OPTION_USER_LONG_PAPER ? 2 : 3;
  const DWORD size = RowSize(r->pOptionList);
  // Rows are read by byte offset because their size differs between lists: the keyword starts at
  // byte 4, the value is at 36 and the mark at 40. An empty keyword ends the list.
  for (BYTE* p = r->pOptionList; size && p[4]; p += size) {
    LONG value;
    std::memcpy(&value, p + 36, 4);
    // Only the user-defined size (256) and the custom codes have a class that depends on the
    // sheet. Fixed paper sizes keep their marks.
    if (value != 256 && !IsCustomPaperCode(value)) continue;
    // The class comes from the sizes the sheet holds now, so the same row can fall under a
    // different rule after the user edits its width or length.
    if (GetSheetPaperClass(hPage, bOutput, value) == wanted) {
      LONG flag = bFlag ? 1 : 0;
      std::memcpy(p + 40, &flag, 4);
    }
  }
}

void MarkOptionAvailability(HWND hPage, LONG* pFeature, LONG* pOption, LONG* pResult, LONG lSlots, LONG lRow,
                            DWORD dwOption, LONG lTruth) {
  const LONG i = AvailabilitySlot(pFeature, pOption, lSlots, lRow, static_cast<LONG>(dwOption));
  if (i < 0) return;
  // Several rules can name the same option, and one that holds is enough. Results 1 and then 0
  // leave the slot at 1, so the order of the rules does not matter.
  if (lTruth) pResult[i] = lTruth;
  // One custom paper code can stand for several rows, so all rows of the class are marked together
  // and AddMarkedOption is not used for them.
  if (IsCustomPaperOption(dwOption)) {
    MarkUserPaperOptions(hPage, lRow, dwOption, pResult[i]);
    return;
  }
  BYTE* p = GetOptionRow(Row(lRow), dwOption);
  if (!p) return;
  LONG flag = pResult[i] != 0;
  std::memcpy(p + 40, &flag, 4);
  // Records the row so that ClearMarkUnlessRuleMarked can tell a mark made by a rule from others.
  AddMarkedOption(p);
}

// Selects in a combo or list box the first item whose option row has the value.
void SelectItemByValue(HWND hCtrl, bool bList, LONG lValue) {
  // Combo and list boxes use different message numbers for the same three requests, so the set is
  // chosen once and the search below serves both.
  const UINT getCount = bList ? LB_GETCOUNT : CB_GETCOUNT;
  const UINT getData = bList ? LB_GETITEMDATA : CB_GETITEMDATA;
  const UINT setSel = bList ? LB_SETCURSEL : CB_SETCURSEL;
  const LRESULT n = SendMessageW(hCtrl, getCount, 0, 0);
  for (LRESULT i = 0; i < n; ++i) {
    const BYTE* p = reinterpret_cast<const BYTE*>(SendMessageW(hCtrl, getData, static_cast<WPARAM>(i), 0));
    // The item data is a pointer to an option row. Null means that none was attached, and -1 is
    // the error answer of the control.
    if (!p || p == reinterpret_cast<const BYTE*>(-1)) continue;
    LONG value;
    std::memcpy(&value, p + 36, 4);
    if (value == lValue) {
      // Setting the selection by message sends no selection-change notification to the page, so
      // this does not start another pass.
      SendMessageW(hCtrl, setSel, static_cast<WPARAM>(i), 0);
      return;
    }
  }
}

// The radio button that stands for an option keyword of the row's feature.
LONG RadioControlFor(LONG lRow, const char* pszKeyword) {
  const FeatureControlRow* r = Row(lRow);
  WCHAR szKey[32] = {};
  // Only 31 characters are converted, so the last element of the zeroed buffer stays as
  // terminator. The row index must be valid, as the row is used without a test.
  MultiByteToWideChar(CP_ACP, 0, pszKeyword, -1, szKey, 31);
  if (SameNoCase(r->szOption, szKey)) return r->lControlId;
  // Each button of a radio group has its own table row with the same feature name and a different
  // option keyword, so the other rows of the feature are searched too. The result is 0 when no
  // button stands for the keyword.
  for (LONG i = 0; g_pFeatureControlTable[i].szFeature[0]; ++i) {
    const FeatureControlRow& o = g_pFeatureControlTable[i];
    if (i != lRow && SameNoCase(o.szFeature, r->szFeature) && SameNoCase(o.szOption, szKey))
      return o.lControlId;
  }
  return 0;
}

void EnableWithFocus(HWND hPage, LONG lCtrlId, BOOL bEnable, WORD wChangedCtrlId) {
  if (lCtrlId <= 0) return;
  HWND hCtrl = GetDlgItem(hPage, lCtrlId);
  if (!hCtrl) return;
  // Disabling the window that has the focus would leave the keyboard without a target. The control
  // the user has just changed is the likely holder, so the focus goes to the page first.
  if (!bEnable && lCtrlId == wChangedCtrlId) SetFocus(hPage);
  EnableWindow(hCtrl, bEnable);
}

// Evaluates a rule's terms into results; see EvaluateRule.
// Lenient: a term that cannot be resolved or has no value stays false instead of ending the
// evaluation (the forbidden-selection check).
DWORD EvaluateTerms(HWND hPage, const ConstraintRule* pRule, LONG lRule, LONG lTerms, bool bUserPaperPass,
                    bool bSecondPass, LONG* pFirstRow, BYTE* pResults, bool bLenient = false) {
  OEMDEV* pOemDev = SheetOemDev(hPage);
  for (LONG j = 0; j < lTerms; ++j) {
    // The caller presets the results to 1 for terms that are left out. A term that is looked at
    // starts at 0, so one skipped by the lenient mode counts as false.
    pResults[j] = 0;
    const LONG lRow = GetRuleTermFeature(lRule, j);
    // A strict evaluation stops here because a rule about a feature the model lacks has no
    // meaningful result. The caller gets a status and no truth value.
    if (lRow < 0) {
      if (bLenient) continue;
      return RULE_STATUS_UNRESOLVED;
    }
    if (j == 0 && pFirstRow) *pFirstRow = lRow;
    const RuleTerm& term = pRule->pTerms[j];
    const DWORD dwOption = LookupOptionIndex(term.szOption, lRow);
    if (dwOption == OPTION_NOT_FOUND) {
      if (bLenient) continue;
      return RULE_STATUS_UNRESOLVED;
    }
    const FeatureControlRow* r = Row(lRow);
    if (bLenient && !r->pBoundField) continue;
    // Such a term does not compare a stored value with a list value. It holds when the paper now
    // selected falls into the class the option names.
    if (IsCustomPaperOption(dwOption)) {
      LONG bCustom = 0;
      BOOL bHolds =
          (SameExact(term.szFeature, u"PaperSize", 31) || SameExact(term.szFeature, u"OutPaperSize", 31)) &&
          MatchUserPaperClass(hPage, &term, dwOption, pOemDev, &bCustom);
      // bCustom is set for the custom paper codes but not for the user-defined size 256, so only
      // the former are held false in the first pass.
      if (bUserPaperPass && bCustom) bHolds = FALSE;
      pResults[j] = bHolds ? 1 : 0;
      continue;
    }
    const LONG lValue = GetOptionValue(lRow, dwOption);
    if (bLenient && (lValue == OPTION_VALUE_NO_LIST || lValue == OPTION_VALUE_NONE)) continue;
    // A strict evaluation ends only when there is no list. OPTION_VALUE_NONE goes on to the
    // comparison, whereas the lenient mode skips both.
    if (lValue == OPTION_VALUE_NO_LIST) return RULE_STATUS_NO_VALUE;
    // For the size features the looked-up option is itself the number to compare with. In the
    // second pass it is compared with a side of the selected custom paper instead of the bound
    // field.
    if (bSecondPass && IsUserPaperSizeFeature(term.szFeature))
      pResults[j] = CompareCustomPaperSide(lRow, static_cast<LONG>(dwOption), term.dwCompare) ? 1 : 0;
    else
      pResults[j] = CompareTerm(j, pRule, r->pBoundField, lValue, lRow) ? 1 : 0;
  }
  return RULE_STATUS_EVALUATED;
}

}  // namespace

// --- Shared helpers ---------------------------------------------------------------------------

LPPROPSHEETPAGEW GetEnginePage(HWND hPage) {
  // The page pointer is read from the dialog's user data, where the page's dialog procedure must
  // have stored it. A null or destroyed window gives null.
  if (!hPage || !IsWindow(hPage)) return nullptr;
  return reinterpret_cast<LPPROPSHEETPAGEW>(GetWindowLongPtrW(hPage, DWLP_USER));
}

BOOL IsCustomPaperOption(DWORD dwOption) {
  return dwOption == OPTION_USER_PAPER || dwOption == OPTION_USER_LONG_PAPER ||
         dwOption == OPTION_USER_LARGE_PAPER;
}

BOOL IsCustomPaperCode(LONG lCode) {
  // Codes 512 to 522 and any code with bit 0x1000 set, for example 0x1003. The user-defined size
  // 256 is not among them, so callers that want it must test for it themselves.
  return (lCode >= 512 && lCode <= 522) || (lCode & 0x1000) != 0;
}

BYTE* GetOptionRow(const FeatureControlRow* pRow, DWORD dwOption) {
  // Values from 0xFFEC up are special codes such as "not found" or the custom papers, not row
  // numbers.
  if (!pRow || !pRow->pOptionList || dwOption >= 0xFFEC) return nullptr;
  const DWORD size = RowSize(pRow->pOptionList);
  // Steps through the rows instead of jumping to the index, because the end of the list is known
  // only by its empty keyword. An index past the end therefore gives null.
  for (DWORD i = 0; size; ++i) {
    BYTE* p = pRow->pOptionList + static_cast<size_t>(i) * size;
    if (!p[4]) return nullptr;
    if (i == dwOption) return p;
  }
  return nullptr;
}

// The output flag is written only when the result is TRUE, so a caller must give it a value of its
// own beforehand or ignore it otherwise.
BOOL IsPaperRow(LONG lRow, BOOL* pOutput) {
  const FeatureControlRow* r = Row(lRow);
  if (!r) return FALSE;
  if (SameNoCase(r->szFeature, u"PaperSize")) {
    *pOutput = FALSE;
    return TRUE;
  }
  if (SameNoCase(r->szFeature, u"OutPaperSize")) {
    *pOutput = TRUE;
    return TRUE;
  }
  return FALSE;
}

LONG GetSheetPaperClass(HWND hPage, BOOL bOutput, LONG lCode) {
  LPPROPSHEETPAGEW pPage = GetEnginePage(hPage);
  const OEMDEV* o = GetSheetOemDev(pPage);
  if (!o) return 0;
  // The user-defined size has no entry in the paper lists. Its sides are stored in the sheet's
  // record, separately for input and output paper.
  if (lCode == 256) {
    const SIZE16 s = bOutput ? o->sizOutUserDefPaperMM : o->sizInUserDefPaperMM;
    return GetUserPaperClass(g_pCmnDevCap, s.cx, s.cy);
  }
  if (!IsCustomPaperCode(lCode)) return 0;
  // A custom code says nothing about the size, so its sides are looked up in the sheet's own paper
  // list.
  const PaperListEntry* pList = bOutput ? GetSheetOutPaperList(pPage) : GetSheetPaperList(pPage);
  const LONG n = bOutput ? GetSheetOutPaperCount(pPage) : GetSheetPaperCount(pPage);
  for (LONG i = 0; pList && i < n; ++i)
    if (pList[i].nCode == lCode) return GetUserPaperClass(g_pCmnDevCap, pList[i].nWidth, pList[i].nLength);
  // 0 matches none of the classes 1 to 3, so a paper that is missing from the list satisfies no
  // class term.
  return 0;
}

// The result points into the live option list, so changes made through it are seen by all users of
// the table. The first row of the feature decides: when it has no list or lacks the option, later
// rows of the same feature are not tried.
OptionEntry* FindFeatureOption(LPCWSTR pszFeature, LPCSTR pszOption) {
  if (!g_pFeatureControlTable || !pszFeature || !pszOption) return nullptr;
  for (LONG i = 0; g_pFeatureControlTable[i].szFeature[0]; ++i) {
    const FeatureControlRow& r = g_pFeatureControlTable[i];
    if (!SameNoCase(r.szFeature, pszFeature)) continue;
    if (!r.pOptionList) return nullptr;
    const DWORD size = RowSize(r.pOptionList);
    for (BYTE* p = r.pOptionList; size && p[4]; p += size) {
      // The keyword field can fill all 32 bytes without a terminator. The extra zero byte ends the
      // copy for the comparison.
      CHAR szKey[33] = {};
      std::memcpy(szKey, p + 4, 32);
      if (lstrcmpiA(szKey, pszOption) == 0) return reinterpret_cast<OptionEntry*>(p);
    }
    return nullptr;
  }
  return nullptr;
}

LONG ReturnZero(LONG lIgnored) {
  return 0;
}

void InvalidatePage(HWND hWnd) {
  // A null window would make InvalidateRect repaint every window on the desktop. The background is
  // not erased, which avoids flicker.
  if (hWnd) InvalidateRect(hWnd, nullptr, FALSE);
}

// The first row with this control on this dialog decides. Dialog id 0 stands for any dialog, and a
// control without a row counts as not greyed.
LONG IsControlGreyed(WORD wDialogId, WORD wCtrlId, const FeatureControlRow* pTable) {
  if (!pTable) return 0;
  for (LONG i = 0; pTable[i].szFeature[0]; ++i) {
    const FeatureControlRow& r = pTable[i];
    if (r.lControlId != wCtrlId) continue;
    bool bOnDialog = wDialogId == 0;
    for (int k = 0; k < FEATURE_CONTROL_IDS && !bOnDialog; ++k) bOnDialog = r.alDialogIds[k] == wDialogId;
    if (bOnDialog) return r.bRuleGreyed;
  }
  return 0;
}

BOOL EnableControlByRule(HWND hDlg, WORD wDialogId, WORD wCtrlId, const FeatureControlRow* pTable,
                         BOOL bWanted) {
  // A rule can only take away: a control greyed by a rule stays disabled although the page wants
  // it enabled. The state is returned even when the dialog lacks the control.
  const BOOL bState = bWanted && !IsControlGreyed(wDialogId, wCtrlId, pTable);
  if (HWND hCtrl = GetDlgItem(hDlg, wCtrlId)) EnableWindow(hCtrl, bState);
  return bState;
}

// --- Rule evaluation ----------------------------------------------------------------------------

BOOL CompareTerm(LONG lTerm, const ConstraintRule* pRule, const void* pField, LONG lValue, LONG lRow) {
  if (!pRule || lTerm < 0 || lTerm >= pRule->byTermCount) return FALSE;
  // A dependent rule must not change a setting that is held fixed. When the rule's target is in
  // the list, the terms compared here read as false, whatever their fields contain.
  if (FixSettingListRef && FixSettingListRef->nCount > 0 && pRule->dwKind == RULE_KIND_DEPENDENT) {
    CHAR szFeature[33] = {};
    WideCharToMultiByte(CP_ACP, 0, pRule->result.szFeature, 32, szFeature, 32, nullptr, nullptr);
    if (IsInFixSettingList(FixSettingListRef, szFeature)) return FALSE;
  }
  // A feature that has no bound field in this sheet has nothing to compare, so its term is false
  // and not an error.
  if (!pField) return FALSE;
  const FeatureControlRow* r = Row(lRow);
  return CompareRuleValues(pRule->pTerms[lTerm].dwCompare, ReadBoundField(pField, r ? r->lFieldType : 0),
                           lValue);
}

BOOL MatchUserPaperClass(HWND hPage, const RuleTerm* pTerm, DWORD dwCode, const OEMDEV* pOemDev,
                         LONG* pCustom) {
  // Cleared first so that the caller finds a defined value on every return that follows.
  if (pCustom) *pCustom = 0;
  if (!pTerm || !pOemDev) return FALSE;
  BOOL bOutput;
  LONG lCode;
  if (SameExact(pTerm->szFeature, u"PaperSize")) {
    bOutput = FALSE;
    lCode = pOemDev->nPaperSize;
  } else if (SameExact(pTerm->szFeature, u"OutPaperSize")) {
    bOutput = TRUE;
    lCode = pOemDev->nOutPaperSize;
  } else {
    return FALSE;
  }
  // Tells EvaluateTerms that the match rests on a custom paper code. The user-defined size 256
  // does not set it, so its term counts in the first pass already.
  if (IsCustomPaperCode(lCode) && pCustom) *pCustom = 1;
  // The class is worked out from the current sides, then compared with the one the option code
  // names. Class 2 satisfies OPTION_USER_LONG_PAPER only.
  const LONG lClass = GetSheetPaperClass(hPage, bOutput, lCode);
  return (dwCode == OPTION_USER_PAPER && lClass == 1) || (dwCode == OPTION_USER_LONG_PAPER && lClass == 2) ||
         (dwCode == OPTION_USER_LARGE_PAPER && lClass == 3);
}

BOOL CompareCustomPaperSide(LONG lRow, LONG lNumber, DWORD dwCompare) {
  const FeatureControlRow* r = Row(lRow);
  if (!r) return FALSE;
  // The size features have no paper code of their own, so they are led back to the paper row of
  // the same side: input sizes to PaperSize, output sizes to OutPaperSize.
  LONG lPaperRow;
  if (SameNoCase(r->szFeature, u"UserPaper_Width") || SameNoCase(r->szFeature, u"UserPaper_Length"))
    lPaperRow = g_lPaperSizeRow;
  else if (SameNoCase(r->szFeature, u"OutUserPaper_Width") ||
           SameNoCase(r->szFeature, u"OutUserPaper_Length"))
    lPaperRow = g_lOutPaperSizeRow;
  else
    return FALSE;
  const FeatureControlRow* p = Row(lPaperRow);
  if (!p || !p->pBoundField || !p->pOptionList) return FALSE;
  SHORT nCode;
  // The bound field is a 16-bit paper code. It is copied out because the field is known only by an
  // untyped pointer.
  std::memcpy(&nCode, p->pBoundField, 2);
  if (!IsCustomPaperCode(nCode)) return FALSE;
  const bool bWidth = r->szFeature[lstrlenW(r->szFeature) - 1] == u'h';  // ..._Width
  const DWORD size = RowSize(p->pOptionList);
  // The two sides are 4-byte values at the offsets 148 and 152, so a row needs 152 + 4 = 156
  // bytes. The test also keeps a stride of 0 out of the loop below.
  if (size < 156) return FALSE;  // rows without paper sizes
  for (const BYTE* q = p->pOptionList; q[4]; q += size) {
    LONG value, side;
    std::memcpy(&value, q + 36, 4);
    if (value != nCode) continue;
    std::memcpy(&side, q + (bWidth ? 148 : 152), 4);
    // A side of 0 means that no size is stored, and it satisfies no comparison, not even "less
    // than".
    return side != 0 && CompareRuleValues(dwCompare, side, lNumber);
  }
  return FALSE;
}

// The terms and the postfix of a rule. A custom-paper rule is first evaluated with the custom paper
// classes held false; when that fails it is evaluated once more comparing the custom paper's sides.
// Terms left out (the grey-out and icon passes
// leave out the target's own term) count as holding. Lenient: see EvaluateTerms.
DWORD EvaluateRulePasses(HWND hPage, const ConstraintRule* pRule, LONG lRule, LONG lTerms, LONG* pFirstRow,
                         bool bLenient, LONG* pTruth) {
  // The double pass is needed only for rules about user paper on an ordinary page check with the
  // paper lists built. Other rules are decided by one evaluation.
  bool bUserPaperPass = CurrentDevOptionId == -1 && PaperListsBuilt && IsUserPaperRule(lRule);
  bool bSecondPass = false;
  BYTE abResults[256];
  // Terms from lTerms on are not evaluated and must not make the rule fail, so they start as true.
  // 256 entries are enough because the term count is a byte.
  std::memset(abResults, 1, sizeof abResults);
  for (;;) {
    const DWORD dwStatus = EvaluateTerms(hPage, pRule, lRule, lTerms, bUserPaperPass, bSecondPass, pFirstRow,
                                         abResults, bLenient);
    // In lenient mode the terms that cannot be resolved are already false in the results, so the
    // postfix is computed all the same.
    if (!bLenient && dwStatus != RULE_STATUS_EVALUATED) return dwStatus;
    const LONG lTruth = EvaluateRulePostfix(pRule, abResults);
    // With custom paper 513 selected, the first pass holds its class term at 0. If the rule fails
    // because of that, the second pass uses the real class and the sides of paper 513. Clearing
    // the flag limits this to one repetition.
    if (!lTruth && bUserPaperPass) {
      bUserPaperPass = false;
      bSecondPass = true;
      continue;
    }
    if (pTruth) *pTruth = lTruth;
    return RULE_STATUS_EVALUATED;
  }
}

DWORD EvaluateRule(HWND hPage, WORD wChangedCtrlId, LONG lRule, LONG lTerms, LONG bChangeFilter,
                   LONG* pFirstRow, LONG* pTruth) {
  const ConstraintRule* pRule = Rule(lRule);
  if (!pRule) return RULE_STATUS_UNRESOLVED;
  // A negative number such as -1 asks for all terms, and one that is too large is cut to the
  // rule's count.
  if (lTerms < 0 || lTerms > pRule->byTermCount) lTerms = pRule->byTermCount;
  // With the filter on, a rule is evaluated only when one of its terms names the changed feature.
  // RULE_STATUS_NOT_CONCERNED tells this apart from a rule that failed to resolve.
  if (bChangeFilter) {
    const LONG lChanged = FindChangedFeature(hPage, wChangedCtrlId);
    if (lChanged == 0xFFFF) return RULE_STATUS_UNRESOLVED;
    bool bNamed = false;
    for (LONG j = 0; j < lTerms && !bNamed; ++j)
      bNamed = SameExact(pRule->pTerms[j].szFeature, g_pFeatureControlTable[lChanged].szFeature);
    if (!bNamed) return RULE_STATUS_NOT_CONCERNED;
  }
  return EvaluateRulePasses(hPage, pRule, lRule, lTerms, pFirstRow, false, pTruth);
}

LONG EvaluateRuleLenient(HWND hPage, LONG lRule, LONG* pTruth) {
  const ConstraintRule* pRule = Rule(lRule);
  if (!pRule) return 0;
  EvaluateRulePasses(hPage, pRule, lRule, pRule->byTermCount, nullptr, true, pTruth);
  // 1 says only that the rule exists. Whether it holds is in pTruth.
  return 1;
}

LONG FindChangedFeature(HWND hPage, WORD wCtrlId) {
  if (!g_pFeatureControlTable) return 0xFFFF;
  // A device option has no control on the page, so its row is found through its keyword.
  if (CurrentDevOptionId != -1) {
    const DevOptionEntry* pOptions = static_cast<const DevOptionEntry*>(GetDevOptionTable());
    if (!pOptions || !pOptions[0].head.szKeyword[0]) return 0xFFFF;
    // An id that matches no entry falls back to the first device option. An empty table ends in
    // "not found" before this point.
    const DevOptionEntry* pFound = &pOptions[0];
    for (const DevOptionEntry* d = pOptions; d->head.szKeyword[0]; ++d)
      if (d->head.nValue == CurrentDevOptionId) {
        pFound = d;
        break;
      }
    WCHAR szName[32] = {};
    MultiByteToWideChar(CP_ACP, 0, pFound->head.szKeyword, -1, szName, 31);
    for (LONG i = 0; g_pFeatureControlTable[i].szFeature[0]; ++i)
      if (SameExact(g_pFeatureControlTable[i].szFeature, szName)) return i;
    return 0xFFFF;
  }
  // The same control id can occur on several pages, so a row must also list this page's dialog id.
  // Without a page the id is 0, which matches no row, and the result is 0xFFFF.
  const LONG lPageId = hPage ? static_cast<LONG>(GetWindowLongPtrW(hPage, GWLP_ID)) : 0;
  for (LONG i = 0; g_pFeatureControlTable[i].szFeature[0]; ++i) {
    const FeatureControlRow& r = g_pFeatureControlTable[i];
    if (r.lControlId != wCtrlId) continue;
    for (int k = 0; k < FEATURE_CONTROL_IDS; ++k)
      if (r.alDialogIds[k] == lPageId && lPageId != 0) return i;
  }
  return 0xFFFF;
}

// --- Applying and showing -----------------------------------------------------------------------

LONG ApplyPendingValue(HWND hPage, WORD wChangedCtrlId, LONG lRule, LONG lRow, LONG* pChangeFlag) {
  LONG lResult = 1;
  // Only a flag of 1 lets a rule write its value. It is reset to 0 below, so each rule applies at
  // most once per pass.
  if (!pChangeFlag || *pChangeFlag != 1) return lResult;
  FeatureControlRow* r = Row(lRow);
  // -1 stands for "nothing pending". Several rules can share a target row, and the first one that
  // is applied uses up the value.
  if (r && r->lPendingValue != -1) {
    const LONG lValue = r->lPendingValue;
    // The field is written before and independently of the control, so the setting changes even
    // when the control is on another page or a device option is being checked.
    WriteBoundField(r->lFieldType, r->pBoundField, lValue);
    zedq::Trace(zedq::kTraceRules, "rule %d sets %s to %d", static_cast<int>(lRule),
                TraceName(r->szFeature).c_str(), static_cast<int>(lValue));
    HWND hCtrl = r->lControlId > 0 && hPage ? GetDlgItem(hPage, r->lControlId) : nullptr;
    if (hCtrl && CurrentDevOptionId == -1) {
      switch (r->lKind) {
        case CONTROL_KIND_COMBO:
          // The print-sides list holds item numbers of the two-sided table: item j is selected
          // when a row with the value is shown by that item and can be chosen there.
          if (SameNoCase(r->szFeature, u"DoubleSides") &&
              RowSize(r->pOptionList) == sizeof(DoubleSidesOptionRow)) {
            const auto* pRows = reinterpret_cast<const DoubleSidesOptionRow*>(r->pOptionList);
            LONG lRows = 0;
            while (pRows[lRows].head.szKeyword[0]) ++lRows;
            const LRESULT n = SendMessageW(hCtrl, CB_GETCOUNT, 0, 0);
            for (LRESULT j = 0; j < n; ++j) {
              const LRESULT item = SendMessageW(hCtrl, CB_GETITEMDATA, static_cast<WPARAM>(j), 0);
              // Item data outside the table cannot be a row number of this list, so the combo box
              // is left as it is.
              if (item < 0 || item >= lRows) break;
              for (LONG k = 0; k < lRows; ++k)
                if (pRows[k].head.nValue == lValue && pRows[k].lItem == item && pRows[k].bSelectable)
                  SendMessageW(hCtrl, CB_SETCURSEL, static_cast<WPARAM>(j), 0);
            }
          } else {
            SelectItemByValue(hCtrl, false, lValue);
          }
          break;
        case CONTROL_KIND_LIST:
          SelectItemByValue(hCtrl, true, lValue);
          break;
        case CONTROL_KIND_RADIO:
          if (r->pOptionList) {
            const DWORD size = RowSize(r->pOptionList);
            // BM_SETCHECK does not clear the other buttons of a group, so each option's button is
            // set explicitly: the matching one on, the rest off.
            for (const BYTE* p = r->pOptionList; size && p[4]; p += size) {
              LONG v;
              std::memcpy(&v, p + 36, 4);
              CHAR szKey[33] = {};
              std::memcpy(szKey, p + 4, 32);
              const LONG lButton = RadioControlFor(lRow, szKey);
              if (HWND hButton = lButton ? GetDlgItem(hPage, lButton) : nullptr)
                SendMessageW(hButton, BM_SETCHECK, v == lValue ? BST_CHECKED : BST_UNCHECKED, 0);
            }
          }
          break;
        case CONTROL_KIND_EDIT:
          // Setting the text makes the edit field report a change as if the user had typed. The
          // flag has to be set beforehand so that the page can recognise a text that comes from
          // the rules.
          if (LPPROPSHEETPAGEW pEditPage = GetEnginePage(hPage))
            if (SheetWorkArea* pArea = GetSheetWorkArea(pEditPage))
              pArea->DlgEditFlags |= SHEET_EDIT_FROM_RULES;
          // For these two features only the flag is set, and their text is not written here. The
          // plain stored number is shown for all other edit fields.
          if (!SameNoCase(r->szFeature, u"Paper_Width") && !SameNoCase(r->szFeature, u"Paper_Length"))
            SetDlgItemInt(hPage, r->lControlId, static_cast<UINT>(lValue), TRUE);
          break;
        case CONTROL_KIND_CHECK:
          SendMessageW(hCtrl, BM_SETCHECK, lValue ? BST_CHECKED : BST_UNCHECKED, 0);
          break;
        default:
          // The kind has no way to show a value. The field has been written by then, so 0 reports
          // only that the control was not updated.
          lResult = 0;
          break;
      }
    }
    r->lPendingValue = -1;
  }
  *pChangeFlag = 0;
  return lResult;
}

void SetControlStateByRule(HWND hPage, LONG lRow, DWORD dwOption, WORD wChangedCtrlId) {
  const FeatureControlRow* r = Row(lRow);
  if (!r || !hPage) return;
  // Reads the mark that ComputeRuleGreyOut has left in the row, so it must have run earlier in the
  // same pass.
  const BOOL bEnable = !r->bRuleGreyed;
  if (r->lKind != CONTROL_KIND_RADIO) {
    // Without a real row number the state applies to the whole feature, which for a radio group
    // means all its buttons. With a row number only the button of that option changes.
    EnableWithFocus(hPage, r->lControlId, bEnable, wChangedCtrlId);
  } else if (dwOption >= 0xFFEC) {
    EnableWithFocus(hPage, r->lControlId, bEnable, wChangedCtrlId);
    for (LONG i = 0; g_pFeatureControlTable[i].szFeature[0]; ++i)
      if (i != lRow && SameNoCase(g_pFeatureControlTable[i].szFeature, r->szFeature))
        EnableWithFocus(hPage, g_pFeatureControlTable[i].lControlId, bEnable, wChangedCtrlId);
  } else if (const BYTE* p = GetOptionRow(r, dwOption)) {
    CHAR szKey[33] = {};
    std::memcpy(szKey, p + 4, 32);
    EnableWithFocus(hPage, RadioControlFor(lRow, szKey), bEnable, wChangedCtrlId);
  }
  // Companions, such as a label or spin button, follow the main control. The first 0 ends their
  // list.
  for (int k = 0; k < FEATURE_CONTROL_IDS && r->alCompanionIds[k]; ++k)
    EnableWithFocus(hPage, r->alCompanionIds[k], bEnable, wChangedCtrlId);
}

LONG RunRuleActions(HWND hPage, HWND hTipWnd, WORD wChangedCtrlId, LONG lRule, InfoIconEntry* pIcons,
                    LONG lRow, DWORD dwOption, LONG* pRechecked, LONG* pTruth, LONG* pFirstRow) {
  const ConstraintRule* pRule = Rule(lRule);
  if (!pRule) return 0;
  for (BYTE a = 0; a < pRule->byActionCount; ++a) {
    const DWORD dwCode = pRule->pActions[a].dwCode;
    if (dwCode == RULE_ACTION_GREY) {
      SetControlStateByRule(hPage, lRow, dwOption, wChangedCtrlId);
    } else if (dwCode == RULE_ACTION_RECHECK) {
      // All terms are evaluated again with the values as they are now, after the dependent changes
      // were written. The first change to the fields may have made the rule true or false.
      LONG lTruth = 0;
      // A rule that cannot be evaluated ends its remaining actions and gives 0, so the caller does
      // not use the truth value.
      if (EvaluateRule(hPage, wChangedCtrlId, lRule, -1, 0, pFirstRow, &lTruth) != RULE_STATUS_EVALUATED)
        return 0;
      if (pTruth) *pTruth = lTruth;
      // Tells the caller that pTruth was really filled. The function also returns 1 for a rule
      // that has no recheck action.
      if (pRechecked) *pRechecked = 1;
    }
  }
  return 1;
}

void ComputeRuleGreyOut(HWND hPage, WORD wChangedCtrlId, LONG bDeviceSheet, InfoIconEntry* pIcons) {
  if (!g_pFeatureControlTable) return;
  for (InfoIconEntry* pIcon = pIcons; pIcon && pIcon->lControlId; ++pIcon) {
    // Only icons present on this page are reset. The table is shared by the pages and ends with
    // control id 0.
    if (!HasDlgItem(hPage, pIcon->lControlId)) continue;
    pIcon->bOn = 0;
    pIcon->dwFlags = 0;
    pIcon->szText[0] = 0;
  }
  // The target rows in order of first appearance, with their marks.
  const LONG lRules = g_RuleFileHeader.lRuleCount;
  if (lRules <= 0) return;
  struct Mark {
    LONG lRow;
    LONG bGreyed;
    LONG bIcon;
  };
  // A rule has one target row, so two marks per rule are more than enough. The zeroed memory
  // starts each mark as not greyed and without icon.
  Mark* pMarks = static_cast<Mark*>(LocalAlloc(LPTR, sizeof(Mark) * static_cast<size_t>(lRules) * 2));
  // Without memory the rows keep the grey-out of the previous pass.
  if (!pMarks) return;
  LONG lMarks = 0;
  CHAR szDevOption[33] = {};
  if (CurrentDevOptionId != -1) {
    const DevOptionEntry* pOptions = static_cast<const DevOptionEntry*>(GetDevOptionTable());
    if (pOptions && pOptions[0].head.szKeyword[0]) {
      const DevOptionEntry* pFound = &pOptions[0];
      for (const DevOptionEntry* d = pOptions; d->head.szKeyword[0]; ++d)
        if (d->head.nValue == CurrentDevOptionId) {
          pFound = d;
          break;
        }
      std::memcpy(szDevOption, pFound->head.szKeyword, 32);
    }
  }
  const DWORD kinds[] = {RULE_KIND_DEPENDENT, RULE_KIND_NEVER};
  for (DWORD kind : kinds) {
    LONG lStart, lEnd;
    KindRange(kind, &lStart, &lEnd);
    for (LONG i = lStart; i < lEnd; ++i) {
      const ConstraintRule& rule = g_pConstraintRules[i];
      for (BYTE a = 0; a < rule.byActionCount; ++a) {
        const DWORD dwCode = rule.pActions[a].dwCode;
        if (dwCode != RULE_ACTION_GREY && dwCode != RULE_ACTION_INFO_ICON) continue;
        const LONG lRow = GetRuleTargetFeature(g_pFeatureControlTable, bDeviceSheet, i);
        // Rows whose control is not on this page are left out and keep the grey-out state they
        // had.
        if (lRow < 0 || !HasDlgItem(hPage, g_pFeatureControlTable[lRow].lControlId)) continue;
        Mark* pMark = nullptr;
        for (LONG m = 0; m < lMarks && !pMark; ++m)
          if (pMarks[m].lRow == lRow) pMark = &pMarks[m];
        if (!pMark && lMarks < lRules * 2) {
          pMark = &pMarks[lMarks++];
          pMark->lRow = lRow;
        }
        if (!pMark) continue;
        LONG lTruth = 0;
        // Rules of this kind are not evaluated, yet their target row has been entered above. The
        // final loop therefore clears its grey-out unless a dependent rule sets it.
        if (kind == RULE_KIND_NEVER) continue;
        // A target with an option text has its own term last, and its present value must not
        // decide whether it is greyed. Of 3 terms 2 are evaluated, and the third keeps the preset
        // 1 in EvaluateRulePasses.
        const LONG lTerms = rule.target.szOption[0] ? rule.byTermCount - 1 : rule.byTermCount;
        if (EvaluateRule(hPage, wChangedCtrlId, i, lTerms, 0, nullptr, &lTruth) != RULE_STATUS_EVALUATED ||
            !lTruth)
          continue;
        // During a check of a device option, rules for other features do not grey anything or show
        // an icon.
        if (CurrentDevOptionId != -1) {
          WCHAR szName[32] = {};
          MultiByteToWideChar(CP_ACP, 0, szDevOption, -1, szName, 31);
          if (!SameExact(rule.target.szFeature, szName)) continue;
        }
        if (dwCode == RULE_ACTION_GREY)
          pMark->bGreyed = 1;
        else
          pMark->bIcon = 1;
      }
    }
  }
  for (LONG m = 0; m < lMarks; ++m) {
    FeatureControlRow& r = g_pFeatureControlTable[pMarks[m].lRow];
    // Written once after all rules have been seen, so one true rule greys the row whatever the
    // others say, and a row with no true rule is released.
    r.bRuleGreyed = pMarks[m].bGreyed;
    for (InfoIconEntry* pIcon = pIcons; pIcon && pIcon->lControlId && r.lInfoIconId; ++pIcon)
      if (pIcon->lControlId == r.lInfoIconId) pIcon->bOn = pMarks[m].bIcon;
  }
  LocalFree(pMarks);
}

// --- The pass -----------------------------------------------------------------------------------

LONG EvaluateConstraints(HWND hPage, HWND hTipWnd, WORD wChangedCtrlId, LONG bDeviceSheet, LONG bDisplayMsg,
                         LONG bFromChange) {
  LONG lResult = CONSTRAINT_OK;
  const LONG lRules = g_RuleFileHeader.lRuleCount > 0 ? g_RuleFileHeader.lRuleCount : 0;
  // At least one element, so that the arrays keep a valid size when no rules are loaded.
  const size_t cbArray = sizeof(LONG) * static_cast<size_t>(lRules > 0 ? lRules : 1);
  // The two texts and the four per-rule arrays in one block.
  const size_t cbText = CONSTRAINT_TEXT_LENGTH * sizeof(WCHAR);
  // The zeroed block starts with both texts empty and all change flags at 0. The four arrays
  // follow the texts, each cbArray bytes long, in the order flags, features, options, results.
  BYTE* pWork = static_cast<BYTE*>(LocalAlloc(LPTR, 2 * cbText + 4 * cbArray));
  BuiltInChange* pFinishing = nullptr;
  BuiltInChange* pHost = nullptr;
  // Every exit goes through here. The pointers are captured by reference, so change lists
  // allocated later in the pass are released as well.
  auto done = [&](LONG lValue) {
    for (void* p : {static_cast<void*>(pWork), static_cast<void*>(pFinishing), static_cast<void*>(pHost)})
      if (p) LocalFree(p);
    return lValue;
  };
  // Without its working storage the pass changes nothing.
  if (!pWork) return done(CONSTRAINT_OK);
  WCHAR* pszForbidden = reinterpret_cast<WCHAR*>(pWork);
  WCHAR* pszChange = reinterpret_cast<WCHAR*>(pWork + cbText);
  LONG* pChangeFlags = reinterpret_cast<LONG*>(pWork + 2 * cbText);
  LONG* pAvailFeature = reinterpret_cast<LONG*>(pWork + 2 * cbText + cbArray);
  LONG* pAvailOption = reinterpret_cast<LONG*>(pWork + 2 * cbText + 2 * cbArray);
  LONG* pAvailResult = reinterpret_cast<LONG*>(pWork + 2 * cbText + 3 * cbArray);
  // -1 marks a free slot for AvailabilitySlot. The zero from the allocation would be a valid row
  // and option number.
  for (LONG i = 0; i < lRules; ++i) pAvailFeature[i] = pAvailOption[i] = -1;

  if (!bFromChange) ClearMarkedOptions();
  ResetOverlayAndCopyProtectMarks();

  // These checks come before anything is applied, so a forbidden change returns with no dependent
  // value written.
  if (bFromChange) {
    const LONG bTarget =
        CheckTargetRules(hPage, wChangedCtrlId, bDeviceSheet, pszForbidden, CONSTRAINT_TEXT_LENGTH);
    const LONG bBuiltIn =
        CheckBuiltInConflicts(hPage, wChangedCtrlId, pszForbidden, CONSTRAINT_TEXT_LENGTH, 1);
    // The target rules take precedence. A built-in conflict is reported here only when no target
    // rule has applied.
    if (bTarget) {
      const OEMDEV* o = SheetOemDev(hPage);
      LONG lStart, lEnd;
      KindRange(RULE_KIND_AVAILABILITY, &lStart, &lEnd);
      for (LONG i = lStart; i < lEnd; ++i) {
        const LONG lRow = GetRuleTargetFeature(g_pFeatureControlTable, FALSE, i);
        if (lRow < 0) continue;
        DWORD dwOption = LookupOptionIndex(g_pConstraintRules[i].result.szOption, lRow);
        // These codes stand for no particular row of the list, so there is no selection to test.
        if (dwOption == OPTION_NOT_FOUND || dwOption == OPTION_EMPTY_TEXT || dwOption == OPTION_DEFAULT_PAPER)
          continue;
        // A custom paper class is tested through the paper selected now: the code is replaced by
        // the number of the row with that value. If PaperSize is 513 and the third row has the
        // value 513, dwOption becomes 2.
        if (IsCustomPaperOption(dwOption)) {
          BOOL bOutput = FALSE;
          if (!o || !IsPaperRow(lRow, &bOutput)) continue;
          const LONG lCurrent = bOutput ? o->nOutPaperSize : o->nPaperSize;
          dwOption = OPTION_NOT_FOUND;
          const FeatureControlRow* r = Row(lRow);
          if (r->pOptionList) {
            const DWORD size = RowSize(r->pOptionList);
            DWORD k = 0;
            for (const BYTE* p = r->pOptionList; size && p[4]; p += size, ++k) {
              LONG v;
              std::memcpy(&v, p + 36, 4);
              if (v == lCurrent) {
                dwOption = k;
                break;
              }
            }
          }
          if (dwOption == OPTION_NOT_FOUND) continue;
        }
        if (WarnForbiddenSelection(hPage, wChangedCtrlId, lRow, dwOption, pszForbidden) ==
            CONSTRAINT_FORBIDDEN) {
          zedq::Trace(zedq::kTraceRules, "rule %d forbids option %u of %s", static_cast<int>(i),
                      static_cast<unsigned>(dwOption),
                      TraceName(g_pFeatureControlTable[lRow].szFeature).c_str());
          return done(CONSTRAINT_FORBIDDEN);
        }
      }
    } else if (bBuiltIn) {
      zedq::Trace(zedq::kTraceRules, "a built-in rule forbids the change of control %u",
                  static_cast<unsigned>(wChangedCtrlId));
      ShowConstraintWarning(pszForbidden);
      return done(CONSTRAINT_FORBIDDEN);
    }
  }

  if (!bFromChange) {
    // Fixed settings go in before the dependent changes are collected, so the rules see the fixed
    // values and not what was selected before.
    ApplyFixedSettings(hPage, wChangedCtrlId);
    ResetLayoutOptionMarks();
  }

  LONG bPropose = CollectChangeMessages(hPage, wChangedCtrlId, bDeviceSheet, pChangeFlags, pszChange,
                                        CONSTRAINT_TEXT_LENGTH, bDisplayMsg, bFromChange);
  LONG bFinishingChanges = 0;
  if (NeedsBuiltInRules(hPage, wChangedCtrlId)) {
    if (CheckFinishingRules(hPage, wChangedCtrlId, &pFinishing, pszChange, CONSTRAINT_TEXT_LENGTH, 1,
                            &bFinishingChanges))
      bPropose = 1;
  }

  // The user is asked only after a change of his own and when there is a text to show. Otherwise
  // the collected changes are applied without a question.
  if (bFromChange && bPropose && pszChange[0]) {
    if (!AskApplyChanges(hPage, pszChange)) {
      zedq::Trace(zedq::kTraceRules, "the dependent changes were declined");
      // The proposals for stapling and punching are dropped, or the pending values would still be
      // there for a later pass to write.
      for (LONG lRow : {g_lStapleOpRow, g_lHolePunchOpRow})
        if (FeatureControlRow* r = Row(lRow); r && lRow > 0 && r->lPendingValue != -1) r->lPendingValue = -1;
      if (wChangedCtrlId == 1159)
        if (BuiltInOptionTable* t = FindBuiltInOptionTable("PerPageSetting"); t && t->pRows)
          static_cast<OptionEntry*>(t->pRows)->bRuleDisabled = 0;
      // Nothing has been applied to the dependent fields at this point, so the caller learns from
      // the result only that the proposal was refused.
      return done(CONSTRAINT_DECLINED);
    }
  }

  // 9.1: the dependent values.
  LONG lStart, lEnd;
  KindRange(RULE_KIND_DEPENDENT, &lStart, &lEnd);
  for (LONG i = lStart; i < lEnd; ++i) {
    const LONG lRow = GetRuleTargetFeature(g_pFeatureControlTable, FALSE, i);
    // Uses the same filter as the action loop further down, so both treat the same set of rules.
    if (lRow < 0 || ResultOption(&g_pConstraintRules[i], lRow) == OPTION_NOT_FOUND) continue;
    ApplyPendingValue(hPage, wChangedCtrlId, i, lRow, &pChangeFlags[i]);
  }
  // 9.2: the built-in changes.
  if (pFinishing) ApplyBuiltInChanges(hPage, pFinishing);
  LONG bHostChanges = 0;
  // Runs after the dependent and finishing changes were written, so the host rules judge the
  // resulting settings and not the earlier ones.
  CheckHostRules(hPage, wChangedCtrlId, &pHost, &bHostChanges);
  if (pHost) ApplyBuiltInChanges(hPage, pHost);
  // 9.3 - 9.5: grey-out and the actions of the dependent rules.
  ComputeRuleGreyOut(hPage, wChangedCtrlId, bDeviceSheet, InfoIconTable);
  // The hints of the previous pass go before the follow-up rules at the end collect new ones.
  ResetPageHints();
  // lStart and lEnd still hold the range of the dependent rules from the apply step.
  for (LONG i = lStart; i < lEnd; ++i) {
    const LONG lRow = GetRuleTargetFeature(g_pFeatureControlTable, FALSE, i);
    if (lRow < 0 || !HasDlgItem(hPage, g_pFeatureControlTable[lRow].lControlId)) continue;
    const DWORD dwOption = ResultOption(&g_pConstraintRules[i], lRow);
    if (dwOption == OPTION_NOT_FOUND) continue;
    RunRuleActions(hPage, hTipWnd, wChangedCtrlId, i, InfoIconTable, lRow, dwOption, nullptr, nullptr,
                   nullptr);
  }
  ApplyOverlayPagesRule(hPage);
  // 9.7: availability.
  KindRange(RULE_KIND_AVAILABILITY, &lStart, &lEnd);
  for (LONG i = lStart; i < lEnd; ++i) {
    const LONG lRow = GetRuleTargetFeature(g_pFeatureControlTable, bDeviceSheet, i);
    if (lRow < 0) continue;
    const DWORD dwOption = LookupOptionIndex(g_pConstraintRules[i].result.szOption, lRow);
    if (dwOption == OPTION_NOT_FOUND) continue;
    FreeComboTipTexts();
    // Stays 0 when the rule cannot be evaluated. In that case the option is not touched at all.
    LONG lTruth = 0;
    if (EvaluateRule(hPage, wChangedCtrlId, i, -1, 0, nullptr, &lTruth) == RULE_STATUS_EVALUATED)
      MarkOptionAvailability(hPage, pAvailFeature, pAvailOption, pAvailResult, lRules, lRow, dwOption,
                             lTruth);
  }
  // 9.8: follow-up checks.
  KindRange(RULE_KIND_FOLLOWUP, &lStart, &lEnd);
  for (LONG i = lStart; i < lEnd; ++i) {
    // A hint is collected only when a recheck action delivered a truth value. lFirstRow then names
    // the feature of the rule's first term.
    LONG bRechecked = 0, lTruth = 0, lFirstRow = -1;
    if (RunRuleActions(hPage, hTipWnd, wChangedCtrlId, i, InfoIconTable, 0, 0, &bRechecked, &lTruth,
                       &lFirstRow) &&
        bRechecked)
      CollectPageHints(i, lFirstRow, lTruth);
  }
  // 9.9: marks, locks, icons.
  CheckBuiltInConflicts(hPage, wChangedCtrlId, nullptr, 0, 0);
  // Comes after the rule actions, which enable and disable controls themselves and could undo a
  // lock set earlier.
  LockFixedSettings(hPage, wChangedCtrlId);
  UpdateRuleInfoIcons(hPage, hTipWnd, wChangedCtrlId, bDeviceSheet, InfoIconTable);
  InvalidatePage(hPage);
  return done(lResult);
}

LONG EvaluateSheetConstraints(HWND hPage, HWND hTipWnd, WORD wChangedCtrlId, LONG bDeviceSheet,
                              LONG bDisplayMsg) {
  LPPROPSHEETPAGEW pPage = GetEnginePage(hPage);
  HANDLE hPrinter = GetSheetPrinter(pPage);
  // The code below tests for null only, so the other form of "no printer" is turned into it.
  if (hPrinter == INVALID_HANDLE_VALUE) hPrinter = nullptr;
  WCHAR szPrinter[MAX_PATH] = {};
  GetPrinterNameOf(hPrinter, szPrinter, MAX_PATH);
  g_EngineEnv.bPrinterAdmin = HasPrinterAdminAccess(szPrinter);
  g_EngineEnv.bRawOnly = IsRawOnlyPrinter(hPrinter);
  g_EngineEnv.bConstant = 1;
  g_EngineEnv.bVistaOrLater = IsVistaOrLater();
  g_EngineEnv.bConnection = IsPrinterConnectionOf(hPrinter);
  g_EngineEnv.bUICoreSheet = IsUICoreSheet(pPage);
  g_EngineEnv.bMonoDriver = hPrinter ? IsMonoDriver(hPrinter, szPrinter) : 0;
  if (wChangedCtrlId) InvalidatePage(hPage);
  // A control id other than 0 means that the user changed something, which turns on the forbidden
  // checks and the question. With 0 the fixed settings are applied and the changes go through
  // without asking.
  return EvaluateConstraints(hPage, hTipWnd, wChangedCtrlId, bDeviceSheet, bDisplayMsg, wChangedCtrlId != 0);
}

LONG DoConstraintsImpl(LONG nMode, HWND hPage, HWND hTipWnd, WORD wChangedCtrlId, LONG nDevOptionId,
                       ULONGLONG qwExtra) {
  // Ends a lookup cache that may be open from an earlier call before any state of this call is
  // set.
  EndOptionLookupCache();
  PaperListsBuilt = 0;
  CurrentDevOptionId = nDevOptionId >= -1 ? nDevOptionId : -1;
  LPPROPSHEETPAGEW pPage = GetEnginePage(hPage);
  OEMDEV* pOemDev = GetSheetOemDev(pPage);
  // Leaves before the cache, the snapshot and the module path are opened, so nothing has to be
  // closed. From there on the function must reach its end, and a new early return would need the
  // same closing calls.
  if (!pPage || !pOemDev) return 0;
  DEVOPTION* pDevOption = GetSheetDevOption(pPage);
  SheetWorkArea* pWorkArea = GetSheetWorkArea(pPage);
  if (const SheetPaperLists* pLists = GetSheetPaperLists(pPage))
    PaperListsBuilt = static_cast<LONG>(pLists->bPaperListsBuilt);
  BeginOptionLookupCache();
  BeginDlgItemSnapshot(hPage);
  KeepHostModulePath(TRUE);
  // Connects each feature row with its field in this sheet's records. It must precede the
  // evaluation, because the terms are read and the results written through these pointers.
  BindFeatureFields(hPage, wChangedCtrlId, g_pFeatureControlTable, pOemDev, pDevOption, pWorkArea,
                    static_cast<const DevOptionEntry*>(GetDevOptionTable()));
  // A sheet without a DEVOPTION record passes 0 as the message setting.
  const LONG bDisplayMsg = pDevOption ? pDevOption->nDisplayConstMsg : 0;
  const LONG bDeviceSheet = IsDeviceSheet(pPage);
  const SheetRuleFields* pFields = GetSheetRuleFields(pPage);
  FixSettingListRef = pFields ? &pFields->FixSettings : nullptr;
  LONG lResult = 0;
  zedq::Trace(zedq::kTraceRules, "check: control %u, mode %d, device option %d, %s sheet",
              static_cast<unsigned>(wChangedCtrlId), static_cast<int>(nMode),
              static_cast<int>(CurrentDevOptionId), bDeviceSheet ? "device" : "document");
  // Only mode 0 evaluates rules. Mode 1 and unknown modes answer 0.
  if (nMode == 0)
    lResult = EvaluateSheetConstraints(hPage, hTipWnd, wChangedCtrlId, bDeviceSheet, bDisplayMsg);
  else if (nMode == 1)
    lResult = ReturnZero(0);
  zedq::Trace(zedq::kTraceRules, "answer: %s",
              lResult == CONSTRAINT_OK          ? "OK"
              : lResult == CONSTRAINT_DECLINED  ? "DECLINED"
              : lResult == CONSTRAINT_FORBIDDEN ? "FORBIDDEN"
                                                : "none");
  KeepHostModulePath(FALSE);
  EndDlgItemSnapshot();
  EndOptionLookupCache();
  // The list belongs to the sheet, which may be gone before the next call, so the pointer is not
  // kept.
  FixSettingListRef = nullptr;
  return lResult;
}
