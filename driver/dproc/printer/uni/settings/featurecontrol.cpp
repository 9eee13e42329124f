// Feature control table and rule index maps. The table's builder is still to come; the rule index
// maps resolve every rule's feature names to table rows once, so that the engine finds them by
// index on every change.
#include "settings/featurecontrol.h"

#include <cstring>

FeatureControlRow* g_pFeatureControlTable = nullptr;

namespace {

struct RuleIndexMap {
  LONG lTermCount;
  LONG* plTermRows;
  LONG lTargetRow;
  LONG bUserPaper;
};

RuleIndexMap* g_pRuleIndexMaps = nullptr;
LONG g_lRuleIndexMapCount = 0;

// Equal over the first 32 characters, case-sensitive.
bool SameName(LPCWSTR a, LPCWSTR b) {
  for (int i = 0; i < 32; ++i) {
    if (a[i] != b[i]) return false;
    if (a[i] == 0) return true;
  }
  return true;
}

bool IsName(const WCHAR* p, const char16_t* name) { return SameName(p, name); }

}  // namespace

FeatureControlRow* BuildFeatureControlTable() {
  return nullptr;
}

void FreeFeatureControlTable() {
  g_pFeatureControlTable = nullptr;
}

void SelectBindingEdgeFeature(CMNDCDATA* pCmnDevCap, OEMDEV* pDefaultOemDev) {}

LONG FindRuleFeatureRow(const FeatureControlRow* pTable, LPCWSTR pszFeature, LPCWSTR pszOption,
                        const CMNDCDATA* pCmnDevCap) {
  if (!pTable || !pszFeature || !pszFeature[0]) return -1;
  const bool bAliases = pCmnDevCap && pCmnDevCap->BindingEdge != 0 &&
                        (SameName(pszFeature, u"BindingEdge_PRN_Portrait") ||
                         SameName(pszFeature, u"BindingEdge_PRN_Landscape") || SameName(pszFeature, u"BindingEdge_PS"));
  for (LONG row = 0; pTable[row].szFeature[0]; ++row) {
    const FeatureControlRow& r = pTable[row];
    bool bFeature = SameName(r.szFeature, pszFeature) || (bAliases && r.lControlId == FEATURE_BINDING_EDGE_CONTROL);
    if (!bFeature) continue;
    if (pszOption && pszOption[0] && r.szOption[0] && !SameName(r.szOption, pszOption)) continue;
    return row;
  }
  return -1;
}

BOOL RuleInvolvesUserPaper(const ConstraintRule* pRule) {
  if (!pRule) return FALSE;
  for (BYTE i = 0; i < pRule->byTermCount && pRule->pTerms; ++i) {
    const RuleTerm& t = pRule->pTerms[i];
    if ((IsName(t.szFeature, u"PaperSize") && IsName(t.szOption, u"UserPaper")) ||
        (IsName(t.szFeature, u"OutPaperSize") && IsName(t.szOption, u"OutUserPaper")) ||
        IsName(t.szFeature, u"UserPaper_Width") || IsName(t.szFeature, u"UserPaper_Length") ||
        IsName(t.szFeature, u"OutUserPaper_Width") || IsName(t.szFeature, u"OutUserPaper_Length"))
      return TRUE;
  }
  // The option the rule chooses: the result's for availability rules, the target's otherwise.
  const WCHAR* pszChosen = pRule->dwKind == RULE_KIND_AVAILABILITY ? pRule->result.szOption : pRule->target.szOption;
  return (IsName(pRule->target.szFeature, u"PaperSize") && IsName(pszChosen, u"UserPaper")) ||
         (IsName(pRule->target.szFeature, u"OutPaperSize") && IsName(pszChosen, u"OutUserPaper"));
}

void FreeRuleIndexMaps() {
  if (g_pRuleIndexMaps) {
    for (LONG i = 0; i < g_lRuleIndexMapCount; ++i)
      if (g_pRuleIndexMaps[i].plTermRows) LocalFree(g_pRuleIndexMaps[i].plTermRows);
    LocalFree(g_pRuleIndexMaps);
  }
  g_pRuleIndexMaps = nullptr;
  g_lRuleIndexMapCount = 0;
}

BOOL BuildRuleIndexMaps(ConstraintRule* pRules, LONG lRuleCount, FeatureControlRow* pTable,
                        CMNDCDATA* pCmnDevCap) {
  if (!pRules || lRuleCount <= 0 || !pTable) return FALSE;
  FreeRuleIndexMaps();
  g_pRuleIndexMaps = static_cast<RuleIndexMap*>(LocalAlloc(LPTR, sizeof(RuleIndexMap) * static_cast<size_t>(lRuleCount)));
  if (!g_pRuleIndexMaps) return FALSE;
  g_lRuleIndexMapCount = lRuleCount;
  for (LONG i = 0; i < lRuleCount; ++i) {
    RuleIndexMap& map = g_pRuleIndexMaps[i];
    map.lTermCount = pRules[i].byTermCount;
    map.plTermRows = static_cast<LONG*>(LocalAlloc(LPTR, sizeof(LONG) * (map.lTermCount ? map.lTermCount : 1)));
    if (!map.plTermRows) {
      FreeRuleIndexMaps();
      return FALSE;
    }
  }
  for (LONG i = 0; i < lRuleCount; ++i) {
    const ConstraintRule& rule = pRules[i];
    RuleIndexMap& map = g_pRuleIndexMaps[i];
    map.bUserPaper = RuleInvolvesUserPaper(&rule);
    for (LONG t = 0; t < map.lTermCount; ++t) {
      const RuleTerm& term = rule.pTerms[t];
      map.plTermRows[t] = term.szFeature[0] ? FindRuleFeatureRow(pTable, term.szFeature, term.szOption, pCmnDevCap) : -1;
    }
    map.lTargetRow = FindRuleFeatureRow(pTable, rule.target.szFeature, rule.target.szOption, pCmnDevCap);
  }
  BuildRuleGroupTable(pRules, lRuleCount);
  return TRUE;
}

LONG GetRuleTermFeature(LONG lRule, LONG lTerm) {
  if (!g_pRuleIndexMaps || lRule < 0 || lRule >= g_lRuleIndexMapCount) return -1;
  const RuleIndexMap& map = g_pRuleIndexMaps[lRule];
  if (lTerm < 0 || lTerm >= map.lTermCount) return -1;
  return map.plTermRows[lTerm];
}

LONG GetRuleTargetFeature(const FeatureControlRow* pTable, BOOL bDeviceOnly, LONG lRule) {
  if (!g_pRuleIndexMaps || lRule < 0 || lRule >= g_lRuleIndexMapCount) return -1;
  LONG row = g_pRuleIndexMaps[lRule].lTargetRow;
  if (row < 0) return -1;
  if (bDeviceOnly && (!pTable || !pTable[row].bDeviceSheet)) return -1;
  return row;
}

BOOL IsUserPaperRule(LONG lRule) {
  if (!g_pRuleIndexMaps || lRule < 0 || lRule >= g_lRuleIndexMapCount) return FALSE;
  return g_pRuleIndexMaps[lRule].bUserPaper;
}
