// The rule set's process-wide state. Reading the rules file is still to come; until then attach
// leaves an empty rule set, which is what a missing rules file gives as well.
#include "settings/rules.h"

#include <cstring>

RuleFileHeader g_RuleFileHeader = {};
ConstraintRule* g_pConstraintRules = nullptr;

void LoadConstraintRules(HINSTANCE hInstance, RuleFileHeader* pHeader) {}

void FreeConstraintRules(RuleFileHeader* pHeader) {
  if (pHeader) std::memset(pHeader, 0, sizeof *pHeader);
}

// The rule engine keeps no process values yet.
void ResetRuleEngineState() {}
