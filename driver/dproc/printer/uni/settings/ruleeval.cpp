// Rule evaluation over the bound fields.
#include "settings/ruleeval.h"

#include "settings/optionlookup.h"

BOOL CompareTerm(const RuleTerm* pTerm, const void* pField, LONG lFieldType, LONG lValue) {
  if (!pTerm || !pField) return FALSE;
  return CompareRuleValues(pTerm->dwCompare, ReadBoundField(pField, lFieldType), lValue);
}

DWORD EvaluateRuleTerms(LONG lRule, LONG lTerms, LONG* pFirstRow, LONG* pTruth) {
  if (!g_pConstraintRules || lRule < 0 || lRule >= g_RuleFileHeader.lRuleCount || !g_pFeatureControlTable)
    return RULE_STATUS_UNRESOLVED;
  const ConstraintRule& rule = g_pConstraintRules[lRule];
  if (lTerms < 0 || lTerms > rule.byTermCount) lTerms = rule.byTermCount;
  BYTE abResults[256] = {};
  for (LONG j = 0; j < lTerms; ++j) {
    LONG row = GetRuleTermFeature(lRule, j);
    if (row < 0) return RULE_STATUS_UNRESOLVED;
    if (j == 0 && pFirstRow) *pFirstRow = row;
    const RuleTerm& term = rule.pTerms[j];
    DWORD option = LookupOptionIndex(term.szOption, row);
    if (option == OPTION_NOT_FOUND) return RULE_STATUS_UNRESOLVED;
    if (option == OPTION_USER_PAPER || option == OPTION_USER_LONG_PAPER || option == OPTION_USER_LARGE_PAPER)
      continue;
    LONG value = GetOptionValue(row, option);
    if (value == OPTION_VALUE_NO_LIST) return RULE_STATUS_NO_VALUE;
    if (value == OPTION_VALUE_NONE) continue;
    const FeatureControlRow& r = g_pFeatureControlTable[row];
    abResults[j] = CompareTerm(&term, r.pBoundField, r.lFieldType, value) ? 1 : 0;
  }
  if (pTruth) *pTruth = EvaluateRulePostfix(&rule, abResults);
  return RULE_STATUS_EVALUATED;
}
