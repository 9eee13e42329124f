// Feature control table and rule index maps. The table is built once at attach from the control
// binding table; the rule index maps resolve every rule's feature names to table rows once, so that the
// engine finds them by index on every change.
#include "settings/featurecontrol.h"
#include "settings/switchtables.h"

#include <cstddef>
#include <cstring>

#include "devicelib.h"
#include "modeldata/optiontables.h"
#include "settings/controlbinding.h"
#include "settings/devoptions.h"
#include "settings/optionlookup.h"
#include "settings/papergeometry.h"
#include "textmatch.h"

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

bool IsName(const WCHAR* p, const char16_t* name) {
  return SameName(p, name);
}

}  // namespace

namespace {

// ANSI keyword to UTF-16, 31 characters at most.
void Widen(WCHAR* pOut, const char* pIn) {
  memset(pOut, 0, 32 * sizeof(WCHAR));
  if (pIn && pIn[0]) MultiByteToWideChar(CP_ACP, 0, pIn, -1, pOut, 31);
  pOut[31] = 0;
}

void CopyIds(LONG* pOut, const LONG* pIn) {
  for (int i = 0; i < FEATURE_CONTROL_IDS && pIn[i]; ++i) pOut[i] = pIn[i];
}

// The built-in option lists of the printer binding edges.
OptionEntry MakeEdge(const char* key, LONG value) {
  OptionEntry e;
  memset(&e, 0, sizeof e);
  e.dwSize = sizeof e;
  strncpy(e.szKeyword, key, sizeof e.szKeyword - 1);
  e.nValue = value;
  e.wIconId = OPTION_ICON_DEFAULT;
  return e;
}
OptionEntry g_PortraitEdges[5] = {MakeEdge("LongEdgeLeft", 0), MakeEdge("LongEdgeRight", 1),
                                  MakeEdge("ShortEdgeTop", 6), MakeEdge("ShortEdgeBottom", 7),
                                  MakeEdge("", 0)};
OptionEntry g_LandscapeEdges[5] = {MakeEdge("LongEdgeTop", 2), MakeEdge("LongEdgeBottom", 3),
                                   MakeEdge("ShortEdgeLeft", 4), MakeEdge("ShortEdgeRight", 5),
                                   MakeEdge("", 0)};

// The live rows of the built-in option table whose built-in rows start with the keyword.
BYTE* FindOptionTableByFirstKeyword(const char* pszKeyword) {
  for (BuiltInOptionTable* t = g_BuiltInOptionTables; t->pszSections; ++t) {
    if (!t->pBuiltIn || !t->pRows) continue;
    const OptionEntry* first = static_cast<const OptionEntry*>(t->pBuiltIn);
    if (strncmp(first->szKeyword, pszKeyword, OPTION_KEYWORD_SIZE) == 0) return static_cast<BYTE*>(t->pRows);
  }
  return FindSwitchOptionTable(pszKeyword);
}

BYTE* CapabilityList(const CMNDCDATA* c, const char* f, LONG row) {
  struct Named {
    const char* name;
    size_t offset;  // of the list pointer (the record is packed)
  };
  static const Named kLists[] = {
      {"InTray", offsetof(CMNDCDATA, pInTray)},
      {"FCoverTray", offsetof(CMNDCDATA, pFCoverTray)},
      {"BCoverTray", offsetof(CMNDCDATA, pBCoverTray)},
      {"SeparatePageTray", offsetof(CMNDCDATA, pSeparatePageTray)},
      {"OHPIntTray", offsetof(CMNDCDATA, pOHPIntTray)},
      {"PIFrontCover_op", offsetof(CMNDCDATA, pPIFrontCover)},
      {"PIBackCover_op", offsetof(CMNDCDATA, pPIBackCover)},
      {"MediaType", offsetof(CMNDCDATA, pMediaType)},
      {"MediaType_Tray1", offsetof(CMNDCDATA, pMediaType)},
      {"MediaType_Tray2", offsetof(CMNDCDATA, pMediaType)},
      {"MediaType_Tray3", offsetof(CMNDCDATA, pMediaType)},
      {"MediaType_Tray4", offsetof(CMNDCDATA, pMediaType)},
      {"MediaType_LCT", offsetof(CMNDCDATA, pMediaType)},
      {"MediaType_Manual", offsetof(CMNDCDATA, pMediaType)},
      {"Combination_op", offsetof(CMNDCDATA, pCombination)},
      {"Folding_op", offsetof(CMNDCDATA, pFolding)},
      {"OutputTray", offsetof(CMNDCDATA, pOutputTray)},
      {"OutputOrder", offsetof(CMNDCDATA, pOutputOrder)},
      {"Collate", offsetof(CMNDCDATA, pCollate)},
      {"OHP_Interleave_op", offsetof(CMNDCDATA, pOHPInterleave)},
      {"PaperArrangement", offsetof(CMNDCDATA, pPaperArrangement)},
      {"NME_Density", offsetof(CMNDCDATA, pNmeDensity)},
      {"JobRetention", offsetof(CMNDCDATA, pJobRetention)},
      {"SelectColor", offsetof(CMNDCDATA, pSelectColor)},
  };
  if (SameNoCase(f, "PaperSize")) {
    g_lPaperSizeRow = row;
    // Whether the output list offers the paper of twice the size.
    if (const BYTE* p = static_cast<const BYTE*>(c->pOutPaperSize)) {
      DWORD size;
      memcpy(&size, p, 4);
      for (; size >= 36 && p[4]; p += size)
        if (strncmp(reinterpret_cast<const char*>(p + 4), "PaperSizeTwice", 32) == 0)
          g_bHasPaperSizeTwice = 1;
    }
    return static_cast<BYTE*>(c->pPaperSize);
  }
  if (SameNoCase(f, "OutPaperSize")) {
    g_lOutPaperSizeRow = row;
    return static_cast<BYTE*>(c->pOutPaperSize);
  }
  if (SameNoCase(f, "Resolution")) {
    g_lResolutionRow = row;
    return static_cast<BYTE*>(c->pResolution);
  }
  if (SameNoCase(f, "Staple_op")) {
    g_lStapleOpRow = row;
    return static_cast<BYTE*>(c->pStaple);
  }
  if (SameNoCase(f, "HolePunch_op")) {
    g_lHolePunchOpRow = row;
    return static_cast<BYTE*>(c->pHolePunch);
  }
  for (const Named& n : kLists)
    if (SameNoCase(f, n.name)) {
      void* p;
      memcpy(&p, reinterpret_cast<const BYTE*>(c) + n.offset, sizeof p);
      return static_cast<BYTE*>(p);
    }
  return FindMappedOptionTable(f);
}

void RememberRow(const char* f, LONG row) {
  struct Remembered {
    const char* name;
    LONG* pRow;
  };
  const Remembered kRows[] = {
      {"UserPaper_Width", &g_lUserPaperWidthRow},       {"UserPaper_Length", &g_lUserPaperLengthRow},
      {"OutUserPaper_Width", &g_lOutUserPaperWidthRow}, {"OutUserPaper_Length", &g_lOutUserPaperLengthRow},
      {"ColAdj_Smoothing", &g_lColAdjSmoothingRow},     {"HeaderFooter", &g_lHeaderFooterRow},
  };
  for (const Remembered& r : kRows)
    if (SameNoCase(f, r.name)) *r.pRow = row;
}

}  // namespace

LONG g_lPaperSizeRow = 0, g_lOutPaperSizeRow = 0, g_lResolutionRow = 0, g_lStapleOpRow = 0,
     g_lHolePunchOpRow = 0;
LONG g_lUserPaperWidthRow = 0, g_lUserPaperLengthRow = 0, g_lOutUserPaperWidthRow = 0,
     g_lOutUserPaperLengthRow = 0;
LONG g_lColAdjSmoothingRow = 0, g_lHeaderFooterRow = 0;
LONG g_bHasPaperSizeTwice = 0;

BYTE* FindMappedOptionTable(const char* pszFeature) {
  for (const FeatureOptionMapRow* m = FeatureOptionTableMap; m->pszFeature; ++m) {
    if (!SameNoCase(m->pszFeature, pszFeature)) continue;
    if (m->pszFirstKeyword) return FindOptionTableByFirstKeyword(m->pszFirstKeyword);
    BuiltInOptionTable* t = FindBuiltInOptionTable(pszFeature);
    return t ? static_cast<BYTE*>(t->pRows) : nullptr;
  }
  return nullptr;
}

BOOL IsBindingRowExcluded(const ControlBindingEntry* pRow) {
  if (!pRow) return TRUE;
  if (SameNoCase(pRow->szFeature, "NME_Color") || SameNoCase(pRow->szFeature, "NME_Density")) return TRUE;
  const bool bNumbering = g_pCmnDevCap && g_pCmnDevCap->HeaderFooterNumber_Number != 0;
  return !bNumbering &&
         (SameNoCase(pRow->szFeature, "NME_Type") || SameNoCase(pRow->szFeature, "NME_PagetoPrint") ||
          SameNoCase(pRow->szFeature, "NME_StartNumber"));
}

LONG GetBindingIconId(const ControlBindingEntry* pRow) {
  if (!pRow) return 0;
  const CMNDCDATA* c = g_pCmnDevCap;
  struct Switched {
    const char* name;
    size_t offset;  // of the switch (the record is packed)
  };
  static const Switched kSwitched[] = {
      {"PaperOption1", offsetof(CMNDCDATA, PaperOption1)},
      {"PaperOption2", offsetof(CMNDCDATA, PaperOption2)},
      {"OHP_Interleave", offsetof(CMNDCDATA, OHP_Interleave)},
      {"OHP_Interleave_op", offsetof(CMNDCDATA, OHP_Interleave)},
      {"OHPIntTray", offsetof(CMNDCDATA, OHP_Interleave)},
      {"TonerSave", offsetof(CMNDCDATA, TonerSave)},
      {"ColorSeparation", offsetof(CMNDCDATA, ColorSeparation)},
  };
  for (const Switched& s : kSwitched) {
    if (!SameNoCase(pRow->szFeature, s.name)) continue;
    LONG on = 0;
    if (c) memcpy(&on, reinterpret_cast<const BYTE*>(c) + s.offset, sizeof on);
    if (!on) return 0;
  }
  return pRow->lInfoIconId;
}

DWORD g_dwFeatureTableBuilds = 0;

FeatureControlRow* BuildFeatureControlTable(ControlBindingEntry* pBinding,
                                            const DevOptionEntry* pDevOptions) {
  ++g_dwFeatureTableBuilds;
  g_lPaperSizeRow = g_lOutPaperSizeRow = g_lResolutionRow = g_lStapleOpRow = g_lHolePunchOpRow = 0;
  g_lUserPaperWidthRow = g_lUserPaperLengthRow = g_lOutUserPaperWidthRow = g_lOutUserPaperLengthRow = 0;
  g_lColAdjSmoothingRow = g_lHeaderFooterRow = 0;
  g_bHasPaperSizeTwice = 0;
  if (!pBinding) return nullptr;
  LONG lOptions = 0;
  for (const DevOptionEntry* d = pDevOptions; d && d->head.szKeyword[0]; ++d) ++lOptions;
  LONG lCount = 0;
  for (const ControlBindingEntry* b = pBinding; b->szFeature[0]; ++b)
    lCount += SameNoCase(b->szFeature, "OptionSetting") ? lOptions : 1;
  FeatureControlRow* pTable = static_cast<FeatureControlRow*>(
      GlobalAlloc(GPTR, sizeof(FeatureControlRow) * static_cast<size_t>(lCount + 1)));
  if (!pTable) return nullptr;
  LONG row = 0;
  for (const ControlBindingEntry* b = pBinding; b->szFeature[0]; ++b) {
    if (SameNoCase(b->szFeature, "OptionSetting")) {
      for (LONG k = 0; k < lOptions; ++k, ++row) {
        FeatureControlRow& r = pTable[row];
        r.lControlId = b->lControlId;
        CopyIds(r.alCompanionIds, b->alCompanionIds);
        CopyIds(r.alDialogIds, b->alDialogIds);
        r.lKind = b->lKind;
        r.lInfoIconId = GetBindingIconId(b);
        Widen(r.szFeature, pDevOptions[k].head.szKeyword);
        r.bInstallable = 1;
        r.bFromDeviceLibrary = b->bFromDeviceLibrary;
        r.lPendingValue = -1;
        r.pOptionList = reinterpret_cast<BYTE*>(pDevOptions[k].pValues);
      }
      continue;
    }
    if (IsBindingRowExcluded(b)) continue;
    FeatureControlRow& r = pTable[row];
    r.lControlId = b->lControlId;
    CopyIds(r.alCompanionIds, b->alCompanionIds);
    CopyIds(r.alDialogIds, b->alDialogIds);
    r.lKind = b->lKind;
    r.lInfoIconId = GetBindingIconId(b);
    Widen(r.szFeature, b->szFeature);
    Widen(r.szOption, b->szOption);
    r.bFromDeviceLibrary = b->bFromDeviceLibrary;
    r.lPendingValue = -1;
    if (b->bFromDeviceLibrary) {
      auto pfn = reinterpret_cast<PFN_DDProc_FeatureNameItemTable>(
          GetDeviceLibraryEntry(DEVLIB_DDProc_FeatureNameItemTable));
      if (pfn) r.pOptionList = static_cast<BYTE*>(const_cast<void*>(pfn(r.szFeature)));
    } else if (g_pCmnDevCap) {
      r.pOptionList = CapabilityList(g_pCmnDevCap, b->szFeature, row);
    } else {
      r.pOptionList = FindMappedOptionTable(b->szFeature);
    }
    RememberRow(b->szFeature, row);
    ++row;
  }
  return pTable;
}

void FreeGlobalMem(void* pBlock) {
  if (pBlock) GlobalFree(pBlock);
}

void FreeFeatureControlTable() {
  ++g_dwFeatureTableBuilds;
  FreeGlobalMem(g_pFeatureControlTable);
  g_pFeatureControlTable = nullptr;
  // The option cache is keyed by rows of this table: it goes with it.
  ReleaseOptionLookupCache();
}

LONG RenameBindingEdgeRow(FeatureControlRow* pTable, LPCSTR pszName) {
  if (!pszName) return 0;
  BYTE* pList = nullptr;
  if (SameNoCase(pszName, "BindingEdge_PRN_Portrait"))
    pList = reinterpret_cast<BYTE*>(g_PortraitEdges);
  else if (SameNoCase(pszName, "BindingEdge_PRN_Landscape"))
    pList = reinterpret_cast<BYTE*>(g_LandscapeEdges);
  else if (SameNoCase(pszName, "BindingEdge_MFP"))
    pList = g_pCmnDevCap ? static_cast<BYTE*>(g_pCmnDevCap->pBindingEdgeMFP) : nullptr;
  else
    return 0;
  for (ControlBindingEntry* b = ControlBindingTable; b->szFeature[0]; ++b) {
    if (b->lControlId != FEATURE_BINDING_EDGE_CONTROL) continue;
    memset(b->szFeature, 0, sizeof b->szFeature);
    strncpy(b->szFeature, pszName, sizeof b->szFeature - 1);
    break;
  }
  if (pTable) {
    const LONG row = FindFeatureByControl(pTable, FEATURE_BINDING_EDGE_CONTROL);
    if (row >= 0) {
      Widen(pTable[row].szFeature, pszName);
      pTable[row].pOptionList = pList;
    }
  }
  return 1;
}

LONG SelectBindingEdgeFeature(CMNDCDATA* pCmnDevCap, OEMDEV* pOemDev) {
  if (!pOemDev) return 0;
  const char* pszName = "BindingEdge_MFP";
  if (pCmnDevCap && pCmnDevCap->BindingEdge)
    pszName = IsPaperLandscape(pOemDev) == 1 ? "BindingEdge_PRN_Landscape" : "BindingEdge_PRN_Portrait";
  RenameBindingEdgeRow(g_pFeatureControlTable, pszName);
  return 1;
}

LONG FindFeatureByControl(const FeatureControlRow* pTable, LONG lControlId) {
  if (!pTable) return -1;
  const WORD wId = static_cast<WORD>(lControlId);
  for (LONG row = 0; pTable[row].szFeature[0]; ++row)
    if (pTable[row].lControlId == wId) return row;
  return -1;
}

LONG FindFeatureRowForControl(const FeatureControlRow* pTable, LONG lControlId) {
  const LONG row = FindFeatureByControl(pTable, lControlId);
  return row < 0 ? 0 : row;
}

LONG FindRuleFeatureRow(const FeatureControlRow* pTable, LPCWSTR pszFeature, LPCWSTR pszOption,
                        const CMNDCDATA* pCmnDevCap) {
  if (!pTable || !pszFeature || !pszFeature[0]) return -1;
  const bool bAliases =
      pCmnDevCap && pCmnDevCap->BindingEdge != 0 &&
      (SameName(pszFeature, u"BindingEdge_PRN_Portrait") ||
       SameName(pszFeature, u"BindingEdge_PRN_Landscape") || SameName(pszFeature, u"BindingEdge_PS"));
  for (LONG row = 0; pTable[row].szFeature[0]; ++row) {
    const FeatureControlRow& r = pTable[row];
    bool bFeature =
        SameName(r.szFeature, pszFeature) || (bAliases && r.lControlId == FEATURE_BINDING_EDGE_CONTROL);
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
  const WCHAR* pszChosen =
      pRule->dwKind == RULE_KIND_AVAILABILITY ? pRule->result.szOption : pRule->target.szOption;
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
  g_pRuleIndexMaps =
      static_cast<RuleIndexMap*>(LocalAlloc(LPTR, sizeof(RuleIndexMap) * static_cast<size_t>(lRuleCount)));
  if (!g_pRuleIndexMaps) return FALSE;
  g_lRuleIndexMapCount = lRuleCount;
  for (LONG i = 0; i < lRuleCount; ++i) {
    RuleIndexMap& map = g_pRuleIndexMaps[i];
    map.lTermCount = pRules[i].byTermCount;
    map.plTermRows =
        static_cast<LONG*>(LocalAlloc(LPTR, sizeof(LONG) * (map.lTermCount ? map.lTermCount : 1)));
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
      map.plTermRows[t] =
          term.szFeature[0] ? FindRuleFeatureRow(pTable, term.szFeature, term.szOption, pCmnDevCap) : -1;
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
