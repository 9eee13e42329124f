// Evaluating one rule's terms against the bound fields of the feature control table.
#pragma once

#include <windows.h>

#include "settings/featurecontrol.h"

#define RULE_STATUS_EVALUATED 110
#define RULE_STATUS_NOT_CONCERNED 111
#define RULE_STATUS_UNRESOLVED 0xFFFF
#define RULE_STATUS_NO_VALUE 0xFFFE

// Whether a term holds: the bound field's current value compared with the option's value; false
// for an unbound feature.
BOOL CompareTerm(const RuleTerm* pTerm, const void* pField, LONG lFieldType, LONG lValue);

// Evaluates the first lTerms terms of rule lRule (rows from the rule index maps, options from the
// rows' lists) and its postfix expression. RULE_STATUS_EVALUATED with the truth value in *pTruth,
// or RULE_STATUS_UNRESOLVED when a term's feature or option cannot be resolved, or
// RULE_STATUS_NO_VALUE when a term's option has no value. The first term's row goes to
// *pFirstRow when given. Custom-paper options hold no term here.
DWORD EvaluateRuleTerms(LONG lRule, LONG lTerms, LONG* pFirstRow, LONG* pTruth);
