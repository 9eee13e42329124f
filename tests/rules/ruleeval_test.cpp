// The shipped rules evaluated against settings held in bound fields: for each scenario, which
// rules hold. The option lists carry the model's keywords with their positions as values.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "settings/featurecontrol.h"
#include "settings/optionlookup.h"
#include "settings/ruleeval.h"
#include "vdfc/layout.h"

namespace {

struct Feature {
  const char16_t* name;
  LONG kind;
  std::vector<const char*> options;
};

const std::vector<Feature> kFeatures = {
    {u"OutputTray", 1, {"OutputTrayAuto", "OutputTrayInner", "OutputTrayFinisher1", "OutputTrayFinisher2"}},
    {u"Staple_op", 1, {"StapleOff", "OneStapleLeftTop", "OneStapleRightTop", "TwoStaplesLeft", "TwoStaplesRight", "TwoStaplesTop", "TwoStaplesCenter"}},
    {u"HolePunch_op", 1, {"HolePunchOff", "TwoHolesLeft", "ThreeHolesLeft", "FourHolesLeft"}},
    {u"Folding_op", 1, {"FoldOff", "FoldHalf", "FoldLetter"}},
    {u"DoubleSides", 1, {"DoubleSidesOff", "DoubleSidesLongEdge", "DoubleSidesShortEdge"}},
    {u"MediaType", 1, {"MediaPlain", "MediaThick1", "MediaThick2", "MediaThin", "MediaTransparency", "MediaEnvelope", "MediaRecycled", "MediaLabels", "MediaGlossy"}},
    {u"Combination_op", 1, {"CombinationOff", "CombinationOn"}},
    {u"Nup_op", 1, {"2up", "4up", "6up", "9up", "16up"}},
    {u"SelectColor", 1, {"SelectColorAuto", "SelectColorFull", "SelectColorMono", "2Color"}},
    {u"PaperSize", 1, {"A3", "A4", "A5", "B4", "B5", "Ledger", "Legal", "Letter", "Statement", "Executive"}},
    {u"UserPaper_Width", FEATURE_KIND_EDIT, {}},
};

class ShippedRuleEvalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::vector<uint8_t> bytes = vdfc::readWholeFile(std::string(ZEDQ_BIN_DIR) + "/ZEDQ_UIC.VDF");
    ASSERT_TRUE(ParseRuleFile(bytes.data(), static_cast<DWORD>(bytes.size()), &g_RuleFileHeader));
    lists_.resize(kFeatures.size());
    table_.resize(kFeatures.size() + 1);
    values_.assign(kFeatures.size(), 0);
    for (size_t i = 0; i < kFeatures.size(); ++i) {
      const Feature& f = kFeatures[i];
      FeatureControlRow& row = table_[i];
      std::memcpy(row.szFeature, f.name, std::char_traits<char16_t>::length(f.name) * 2);
      row.lKind = f.kind;
      row.lControlId = 1000 + static_cast<LONG>(i);
      row.pBoundField = &values_[i];
      row.lFieldType = 1;
      row.lPendingValue = -1;
      if (!f.options.empty()) {
        lists_[i].assign(144 * (f.options.size() + 1), 0);
        for (size_t k = 0; k < f.options.size(); ++k) {
          BYTE* r = &lists_[i][144 * k];
          DWORD size = 144;
          LONG value = static_cast<LONG>(k);
          std::memcpy(r, &size, 4);
          std::memcpy(r + 4, f.options[k], std::strlen(f.options[k]));
          std::memcpy(r + 36, &value, 4);
        }
        row.pOptionList = lists_[i].data();
      }
      index_[f.name] = i;
    }
    saved_ = g_pFeatureControlTable;
    g_pFeatureControlTable = table_.data();
    std::vector<uint8_t> cap(sizeof(CMNDCDATA), 0);
    ASSERT_TRUE(BuildRuleIndexMaps(g_pConstraintRules, g_RuleFileHeader.lRuleCount, table_.data(),
                                   reinterpret_cast<CMNDCDATA*>(cap.data())));
  }
  void TearDown() override {
    g_pFeatureControlTable = saved_;
    FreeRuleIndexMaps();
    FreeConstraintRules(&g_RuleFileHeader);
  }
  void Set(const char16_t* feature, const char* option) {
    size_t i = index_.at(feature);
    const auto& opts = kFeatures[i].options;
    for (size_t k = 0; k < opts.size(); ++k)
      if (std::strcmp(opts[k], option) == 0) values_[i] = static_cast<LONG>(k);
  }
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

  std::vector<std::vector<BYTE>> lists_;
  std::vector<FeatureControlRow> table_;
  std::vector<LONG> values_;
  std::map<std::u16string, size_t> index_;
  FeatureControlRow* saved_ = nullptr;
};

TEST_F(ShippedRuleEvalTest, ScenariosHoldTheirRules) {
  struct Case {
    std::vector<std::pair<const char16_t*, const char*>> settings;
    std::set<LONG> holding;
  } cases[] = {
      // Plain A3 defaults: nothing holds.
      {{}, {}},
      // A4 (not foldable paper) gives the half-fold availability rule.
      {{{u"PaperSize", "A4"}}, {13}},
      {{{u"Staple_op", "TwoStaplesLeft"}, {u"OutputTray", "OutputTrayInner"}}, {0}},
      {{{u"Staple_op", "TwoStaplesLeft"}, {u"OutputTray", "OutputTrayFinisher1"}}, {}},
      {{{u"HolePunch_op", "TwoHolesLeft"}, {u"OutputTray", "OutputTrayInner"}}, {1}},
      {{{u"Folding_op", "FoldHalf"}}, {2}},
      {{{u"MediaType", "MediaTransparency"}}, {3, 12}},
      {{{u"MediaType", "MediaEnvelope"}}, {3, 4, 5}},
      {{{u"MediaType", "MediaLabels"}}, {4, 5}},
      {{{u"Combination_op", "CombinationOn"}}, {6}},
      {{{u"Combination_op", "CombinationOn"}, {u"DoubleSides", "DoubleSidesShortEdge"}}, {}},
      {{{u"Nup_op", "16up"}}, {7}},
      {{{u"Nup_op", "16up"}, {u"SelectColor", "SelectColorMono"}}, {}},
      {{{u"PaperSize", "A5"}}, {11, 13}},
      {{{u"PaperSize", "Ledger"}}, {}},
      {{{u"MediaType", "MediaThick2"}, {u"DoubleSides", "DoubleSidesLongEdge"}}, {14}},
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
