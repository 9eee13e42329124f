// The shipped rules evaluated against settings held in bound fields: for each scenario, which
// rules hold. The option lists carry the model's keywords with their positions as values.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "settings/ruleeval.h"
#include "shipped_rules.h"

namespace {

class ShippedRuleEvalTest : public ::testing::Test, protected rulestest::ShippedRules {
 protected:
  void SetUp() override { ASSERT_TRUE(Load()); }
  void TearDown() override { Unload(); }
  std::set<LONG> Holding() {
    std::set<LONG> held;
    for (LONG r = 0; r < g_RuleFileHeader.lRuleCount; ++r) {
      if (g_pConstraintRules[r].dwKind == RULE_KIND_NEVER) continue;
      LONG truth = 0;
      EXPECT_EQ(EvaluateRuleTerms(r, 255, nullptr, &truth), static_cast<DWORD>(RULE_STATUS_EVALUATED)) << r;
      if (truth) held.insert(r);
    }
    return held;
  }
};

TEST_F(ShippedRuleEvalTest, ScenariosHoldTheirRules) {
  struct Case {
    std::vector<std::pair<const char16_t*, const char*>> settings;
    std::set<LONG> holding;
  } cases[] = {
      // Plain A3 defaults: nothing holds.
      {{}, {}},
      // A4 (not foldable paper) gives the half-fold availability rule.
      {{{u"PaperSize", "A4"}}, {14}},
      {{{u"Staple_op", "TwoStaplesLeft"}, {u"OutputTray", "OutputTrayInner"}}, {0, 8}},
      {{{u"Staple_op", "TwoStaplesLeft"}, {u"OutputTray", "OutputTrayFinisher1"}}, {8}},
      {{{u"Staple_op", "TwoStaplesLeft"}, {u"Collate", "CollateOn"}}, {}},
      {{{u"HolePunch_op", "TwoHolesLeft"}, {u"OutputTray", "OutputTrayInner"}}, {1}},
      {{{u"Folding_op", "FoldHalf"}}, {2}},
      {{{u"MediaType", "MediaTransparency"}}, {3, 13}},
      {{{u"MediaType", "MediaEnvelope"}}, {3, 4, 5}},
      {{{u"MediaType", "MediaLabels"}}, {4, 5}},
      {{{u"Combination_op", "CombinationOn"}}, {6}},
      {{{u"Combination_op", "CombinationOn"}, {u"DoubleSides", "DoubleSidesShortEdge"}}, {}},
      {{{u"Nup_op", "16up"}}, {7}},
      {{{u"Nup_op", "16up"}, {u"SelectColor", "SelectColorMono"}}, {}},
      {{{u"PaperSize", "A5"}}, {12, 14}},
      {{{u"PaperSize", "Ledger"}}, {}},
      {{{u"MediaType", "MediaThick2"}, {u"DoubleSides", "DoubleSidesLongEdge"}}, {15}},
  };
  for (const Case& c : cases) {
    std::fill(values_.begin(), values_.end(), 0);
    for (const auto& [feature, option] : c.settings) Set(feature, option);
    EXPECT_EQ(Holding(), c.holding) << (c.settings.empty() ? "defaults" : c.settings[0].second);
  }
}

TEST_F(ShippedRuleEvalTest, UnresolvableTermsAndUnboundFields) {
  LONG first = -1, truth = 5;
  EXPECT_EQ(EvaluateRuleTerms(0, 255, &first, &truth), static_cast<DWORD>(RULE_STATUS_EVALUATED));
  EXPECT_EQ(first, static_cast<LONG>(index_[u"Staple_op"]));
  // An unbound field makes its term false.
  Set(u"Staple_op", "TwoStaplesLeft");
  Set(u"OutputTray", "OutputTrayInner");
  table_[index_[u"OutputTray"]].pBoundField = nullptr;
  EXPECT_EQ(EvaluateRuleTerms(0, 255, nullptr, &truth), static_cast<DWORD>(RULE_STATUS_EVALUATED));
  EXPECT_EQ(truth, 0);
  // A feature that has no row: unresolved.
  FreeRuleIndexMaps();
  EXPECT_EQ(EvaluateRuleTerms(0, 255, nullptr, &truth), static_cast<DWORD>(RULE_STATUS_UNRESOLVED));
  EXPECT_EQ(EvaluateRuleTerms(99, 255, nullptr, &truth), static_cast<DWORD>(RULE_STATUS_UNRESOLVED));
}

}  // namespace
