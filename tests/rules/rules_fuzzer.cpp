// libFuzzer target over the rules-file reader and the postfix evaluation: any input either loads
// as a sound rule set or is refused for the empty one, and evaluating every loaded rule with
// term results taken from the input stays inside its arrays.
#include <windows.h>

#include <cstdint>
#include <vector>

#include "settings/rules.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  RuleFileHeader header = {};
  ParseRuleFile(data, static_cast<DWORD>(size), &header);
  BYTE results[256];
  for (size_t i = 0; i < sizeof results; ++i) results[i] = size ? data[i % size] & 1 : 0;
  for (LONG i = 0; i < header.lRuleCount; ++i) {
    const ConstraintRule& rule = g_pConstraintRules[i];
    EvaluateRulePostfix(&rule, results);
    for (BYTE t = 0; t < rule.byTermCount; ++t) CompareRuleValues(rule.pTerms[t].dwCompare, results[t], 1);
    for (BYTE a = 0; a < rule.byActionCount; ++a) (void)rule.pActions[a].lParam;
  }
  // The evaluator on its own, with tokens straight from the input.
  if (size >= 8) {
    std::vector<LONG> tokens((size - 4) / 4);
    for (size_t i = 0; i < tokens.size(); ++i)
      tokens[i] = static_cast<LONG>(data[4 + 4 * i] | data[5 + 4 * i] << 8 | data[6 + 4 * i] << 16 |
                                    static_cast<uint32_t>(data[7 + 4 * i]) << 24);
    ConstraintRule rule = {};
    rule.byTermCount = data[0];
    rule.lPostfixCount = static_cast<LONG>(tokens.size());
    rule.pPostfix = tokens.data();
    EvaluateRulePostfix(&rule, results);
  }
  FreeConstraintRules(&header);
  return 0;
}
