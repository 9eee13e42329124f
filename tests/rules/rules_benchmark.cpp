// The cost of one change on the shipped rules: every rule evaluated against the bound settings,
// with the option cache of one evaluation, as the engine's passes do for each click.
#include <benchmark/benchmark.h>

#include "settings/ruleeval.h"
#include "shipped_rules.h"

namespace {

void BM_EvaluateShippedRulesForOneChange(benchmark::State& state) {
  rulestest::ShippedRules rules;
  if (!rules.Load()) {
    state.SkipWithError("the shipped rules do not load");
    return;
  }
  rules.Set(u"MediaType", "MediaEnvelope");
  LONG held = 0;
  for (auto _ : state) {
    BeginOptionLookupCache();
    for (LONG r = 0; r < g_RuleFileHeader.lRuleCount; ++r) {
      LONG truth = 0;
      EvaluateRuleTerms(r, 255, nullptr, &truth);
      held += truth;
    }
    EndOptionLookupCache();
  }
  benchmark::DoNotOptimize(held);
  rules.Unload();
}
BENCHMARK(BM_EvaluateShippedRulesForOneChange)->Repetitions(9)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
