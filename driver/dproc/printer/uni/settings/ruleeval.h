// The status codes of the evaluation of one rule (EvaluateRule, engine.h).
#pragma once

#define RULE_STATUS_EVALUATED 110
#define RULE_STATUS_NOT_CONCERNED 111
#define RULE_STATUS_UNRESOLVED 0xFFFF
#define RULE_STATUS_NO_VALUE 0xFFFE
