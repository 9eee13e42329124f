// The rule set of ZEDQ_UIC.VDF: reading and checking the file, the process-wide arrays, the rule
// groups and the evaluation of a rule's postfix expression.
#include "settings/rules.h"

#include <cstring>

#include <zedq/crc32.h>

#include "modeldata/versions.h"

RuleFileHeader g_RuleFileHeader = {};
ConstraintRule* g_pConstraintRules = nullptr;
RuleTerm* g_pRuleTerms = nullptr;
LONG* g_pRuleTokens = nullptr;
RuleAction* g_pRuleActions = nullptr;
RuleGroup g_RuleGroupTable[RULE_GROUP_COUNT] = {
    {RULE_KIND_DEPENDENT, 0, 0},
    {RULE_KIND_AVAILABILITY, 0, 0},
    {RULE_KIND_FOLLOWUP, 0, 0},
    {RULE_KIND_NEVER, 0, 0},
};

namespace {

void* AllocBlock(size_t cb) {
  if (cb == 0) cb = 1;
  return GlobalAlloc(GMEM_FIXED | GMEM_ZEROINIT, cb);
}

template <typename T>
void FreeBlock(T*& p) {
  if (p) GlobalFree(p);
  p = nullptr;
}

void ResetGroups() {
  for (RuleGroup& g : g_RuleGroupTable) g.lStart = g.lCount = 0;
}

// A block of count items of cbItem bytes at dwOffset lies wholly inside the file.
bool BlockInFile(LONG lCount, DWORD dwOffset, DWORD cbItem, DWORD cbData) {
  if (lCount < 0) return false;
  if (lCount == 0) return true;
  unsigned long long end = dwOffset + static_cast<unsigned long long>(lCount) * cbItem;
  return end <= cbData;
}

}  // namespace

void FreeConstraintRules(RuleFileHeader* pHeader) {
  FreeBlock(g_pConstraintRules);
  FreeBlock(g_pRuleTerms);
  FreeBlock(g_pRuleTokens);
  FreeBlock(g_pRuleActions);
  ResetGroups();
  if (pHeader) std::memset(pHeader, 0, sizeof *pHeader);
}

void LoadEmptyRuleSet(RuleFileHeader* pHeader) {
  FreeConstraintRules(pHeader);
  g_pConstraintRules = static_cast<ConstraintRule*>(AllocBlock(sizeof(ConstraintRule)));
  g_pRuleTerms = static_cast<RuleTerm*>(AllocBlock(sizeof(RuleTerm)));
  g_pRuleTokens = static_cast<LONG*>(AllocBlock(sizeof(LONG)));
  g_pRuleActions = static_cast<RuleAction*>(AllocBlock(sizeof(RuleAction)));
  if (!g_pConstraintRules || !g_pRuleTerms || !g_pRuleTokens || !g_pRuleActions) {
    FreeConstraintRules(pHeader);
    return;
  }
  g_pConstraintRules->pTerms = g_pRuleTerms;
  g_pConstraintRules->pPostfix = g_pRuleTokens;
  g_pConstraintRules->pActions = g_pRuleActions;
}

DWORD RuleFileChecksum(const BYTE* pData, DWORD cbData) {
  return zedq::DataFileChecksumAt(pData, cbData, offsetof(RuleFileHeader, dwChecksum));
}

BOOL ParseRuleFile(const BYTE* pData, DWORD cbData, RuleFileHeader* pHeader) {
  RuleFileHeader header = {};
  bool ok = pData && cbData >= sizeof header;
  if (ok) std::memcpy(&header, pData, sizeof header);
  // A file that carries a checksum is taken only with every byte as written: a changed option name
  // or comparison would otherwise still read as a rule and let a forbidden combination through.
  ok = ok && (header.dwChecksum == 0 || header.dwChecksum == RuleFileChecksum(pData, cbData));
  ok = ok && BlockInFile(header.lRuleCount, header.dwRuleOffset, sizeof(RuleFileRecord), cbData) &&
       BlockInFile(header.lTermCount, header.dwTermOffset, sizeof(RuleTerm), cbData) &&
       BlockInFile(header.lTokenCount, header.dwTokenOffset, sizeof(LONG), cbData) &&
       BlockInFile(header.lActionCount, header.dwActionOffset, sizeof(RuleAction), cbData);
  // The rules' items, located by running sums, must lie inside the blocks, and every expression
  // must be sound, before anything is built.
  if (ok) {
    unsigned long long terms = 0, tokens = 0, actions = 0;
    for (LONG i = 0; ok && i < header.lRuleCount; ++i) {
      RuleFileRecord rec;
      std::memcpy(&rec, pData + header.dwRuleOffset + static_cast<size_t>(i) * sizeof rec, sizeof rec);
      if (rec.lPostfixCount < 0 || terms + rec.byTermCount > static_cast<DWORD>(header.lTermCount) ||
          tokens + rec.lPostfixCount > static_cast<DWORD>(header.lTokenCount) ||
          actions + rec.byActionCount > static_cast<DWORD>(header.lActionCount)) {
        ok = false;
        break;
      }
      LONG aTokens[64];
      const BYTE* pTok = pData + header.dwTokenOffset + tokens * sizeof(LONG);
      // Tokens are checked in small pieces so that no copy of the whole block is needed.
      int depth = 0;
      bool ended = rec.lPostfixCount == 0;
      for (LONG done = 0; ok && !ended && done < rec.lPostfixCount;) {
        LONG n = rec.lPostfixCount - done < 64 ? rec.lPostfixCount - done : 64;
        std::memcpy(aTokens, pTok + static_cast<size_t>(done) * sizeof(LONG), n * sizeof(LONG));
        for (LONG k = 0; k < n && ok && !ended; ++k) {
          LONG t = aTokens[k];
          if (t == static_cast<LONG>(RULE_TOKEN_END)) {
            ok = depth >= 1;
            ended = true;
          } else if (t == static_cast<LONG>(RULE_TOKEN_AND) || t == static_cast<LONG>(RULE_TOKEN_OR)) {
            ok = depth >= 2;
            --depth;
          } else {
            ok = t >= 0 && t < rec.byTermCount && ++depth <= RULE_POSTFIX_STACK_DEPTH;
          }
        }
        done += n;
      }
      ok = ok && ended;
      terms += rec.byTermCount;
      tokens += static_cast<DWORD>(rec.lPostfixCount);
      actions += rec.byActionCount;
    }
  }
  FreeConstraintRules(pHeader);
  if (!ok) {
    LoadEmptyRuleSet(pHeader);
    return FALSE;
  }

  const LONG lRules = header.lRuleCount;
  g_pConstraintRules = static_cast<ConstraintRule*>(AllocBlock(static_cast<size_t>(lRules) * sizeof(ConstraintRule)));
  g_pRuleTerms = static_cast<RuleTerm*>(AllocBlock(static_cast<size_t>(header.lTermCount) * sizeof(RuleTerm)));
  g_pRuleTokens = static_cast<LONG*>(AllocBlock(static_cast<size_t>(header.lTokenCount) * sizeof(LONG)));
  g_pRuleActions = static_cast<RuleAction*>(AllocBlock(static_cast<size_t>(header.lActionCount) * sizeof(RuleAction)));
  if (!g_pConstraintRules || !g_pRuleTerms || !g_pRuleTokens || !g_pRuleActions) {
    LoadEmptyRuleSet(pHeader);
    return FALSE;
  }
  std::memcpy(g_pRuleTerms, pData + header.dwTermOffset, static_cast<size_t>(header.lTermCount) * sizeof(RuleTerm));
  std::memcpy(g_pRuleTokens, pData + header.dwTokenOffset, static_cast<size_t>(header.lTokenCount) * sizeof(LONG));
  std::memcpy(g_pRuleActions, pData + header.dwActionOffset,
              static_cast<size_t>(header.lActionCount) * sizeof(RuleAction));
  RuleTerm* pTerms = g_pRuleTerms;
  LONG* pTokens = g_pRuleTokens;
  RuleAction* pActions = g_pRuleActions;
  for (LONG i = 0; i < lRules; ++i) {
    RuleFileRecord rec;
    std::memcpy(&rec, pData + header.dwRuleOffset + static_cast<size_t>(i) * sizeof rec, sizeof rec);
    ConstraintRule& rule = g_pConstraintRules[i];
    rule.dwKind = rec.dwKind;
    rule.byTermCount = rec.byTermCount;
    rule.lPostfixCount = rec.lPostfixCount;
    rule.target = rec.target;
    rule.result = rec.result;
    rule.byActionCount = rec.byActionCount;
    rule.pTerms = pTerms;
    rule.pPostfix = pTokens;
    rule.pActions = pActions;
    pTerms += rec.byTermCount;
    pTokens += rec.lPostfixCount;
    pActions += rec.byActionCount;
  }
  if (pHeader) *pHeader = header;
  BuildRuleGroupTable(g_pConstraintRules, lRules);
  return TRUE;
}

ModelDataFile* OpenRulesFile(HINSTANCE hInstance) {
  WCHAR szPath[MAX_PATH];
  if (!BuildModuleSiblingPath(hInstance, u"ZEDQ_UIC.VDF", szPath, MAX_PATH)) return nullptr;
  return OpenModelFile(szPath);
}

void LoadConstraintRules(HINSTANCE hInstance, RuleFileHeader* pHeader) {
  ModelDataFile* pFile = OpenRulesFile(hInstance);
  if (!pFile) {
    LoadEmptyRuleSet(pHeader);
    return;
  }
  DWORD cbData = pFile->bSizeKnown ? pFile->dwImageSize : 0;
  BYTE* pData = cbData ? static_cast<BYTE*>(AllocBlock(cbData)) : nullptr;
  BOOL loaded = FALSE;
  if (pData && ReadModelFile(pFile, pData, cbData, 0) == cbData) {
    loaded = ParseRuleFile(pData, cbData, pHeader);
  } else {
    LoadEmptyRuleSet(pHeader);
  }
  if (pData) GlobalFree(pData);
  CloseModelFile(pFile);
  // Settings would otherwise go unchecked without a word: the reason goes to the debug output, and
  // the tools that check the driver's files refuse the installation.
  if (!loaded) {
    OutputDebugStringW(u"ZEDQ_PRC: the settings rules ZEDQ_UIC.VDF are damaged or cannot be read; no settings "
                       u"are checked; install the printer's driver again");
  }
}


void BuildRuleGroupTable(const ConstraintRule* pRules, LONG lRuleCount) {
  ResetGroups();
  if (!pRules || lRuleCount <= 0) return;
  RuleGroup* pRunning = nullptr;
  for (LONG i = 0; i < lRuleCount; ++i) {
    DWORD dwKind = pRules[i].dwKind;
    if (i == 0 || dwKind != pRules[i - 1].dwKind) {
      if (pRunning) pRunning->lCount = i - pRunning->lStart;
      pRunning = nullptr;
      if (dwKind < RULE_KIND_DEPENDENT || dwKind > RULE_KIND_NEVER) return;
      pRunning = &g_RuleGroupTable[dwKind - RULE_KIND_DEPENDENT];
      pRunning->lStart = i;
    }
  }
  if (pRunning) pRunning->lCount = lRuleCount - pRunning->lStart;
}

const RuleGroup* FindRuleGroup(DWORD dwKind) {
  for (const RuleGroup& g : g_RuleGroupTable)
    if (g.dwKind == dwKind) return &g;
  return nullptr;
}

LONG EvaluateRulePostfix(const ConstraintRule* pRule, const BYTE* pTermResults) {
  if (!pRule || !pRule->pPostfix || !pTermResults) return 0;
  LONG stack[RULE_POSTFIX_STACK_DEPTH];
  int depth = 0;
  for (LONG i = 0; i < pRule->lPostfixCount; ++i) {
    LONG t = pRule->pPostfix[i];
    if (t == static_cast<LONG>(RULE_TOKEN_END)) return depth > 0 ? stack[depth - 1] : 0;
    if (t == static_cast<LONG>(RULE_TOKEN_AND) || t == static_cast<LONG>(RULE_TOKEN_OR)) {
      if (depth < 2) return 0;
      LONG b = stack[--depth];
      LONG a = stack[depth - 1];
      stack[depth - 1] = t == static_cast<LONG>(RULE_TOKEN_AND) ? (a & b) : (a | b);
    } else {
      if (t < 0 || t >= pRule->byTermCount || depth >= RULE_POSTFIX_STACK_DEPTH) return 0;
      stack[depth++] = pTermResults[t];
    }
  }
  return 0;
}

BOOL CompareRuleValues(DWORD dwCompare, LONG lCurrent, LONG lValue) {
  switch (dwCompare) {
    case 1005: return lCurrent == lValue;
    case 1006: return lCurrent != lValue;
    case 1009: return lCurrent < lValue;
    case 1010: return lCurrent > lValue;
    case 1011:
    case 1012: return lCurrent <= lValue;
    case 1013:
    case 1014: return lCurrent >= lValue;
    default: return FALSE;  // 1007, 1008 and unknown codes never hold
  }
}

RuleMarkedOptionList g_RuleMarkedOptions;

void RuleMarkedOptionList::Clear() {
  for (Node* p = pHead_; p;) {
    Node* pNext = p->pNext;
    HeapFree(GetProcessHeap(), 0, p);
    p = pNext;
  }
  pHead_ = pTail_ = nullptr;
}

RuleMarkedOptionList::Node* RuleMarkedOptionList::Find(const void* pItem) const {
  for (Node* p = pHead_; p; p = p->pNext)
    if (p->pItem == pItem) return p;
  return nullptr;
}

RuleMarkedOptionList::Node* RuleMarkedOptionList::Add(void* pItem) {
  if (Node* pFound = Find(pItem)) return pFound;
  auto* pNode = static_cast<Node*>(HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, sizeof(Node)));
  if (!pNode) return nullptr;
  pNode->pItem = pItem;
  if (pTail_)
    pTail_->pNext = pNode;
  else
    pHead_ = pNode;
  pTail_ = pNode;
  return pNode;
}

void ClearMarkedOptions() { g_RuleMarkedOptions.Clear(); }
RuleMarkedOptionList::Node* AddMarkedOption(void* pItem) { return g_RuleMarkedOptions.Add(pItem); }
RuleMarkedOptionList::Node* FindMarkedOption(const void* pItem) { return g_RuleMarkedOptions.Find(pItem); }

void ResetRuleEngineState() { ClearMarkedOptions(); }
