// Rule index maps: each rule's terms and target resolved to feature control rows (case-sensitive
// names, options only when both sides have one, the binding-edge aliases), the user-paper
// marking, the accessors' bounds, and the list of rule-marked option rows.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "settings/featurecontrol.h"
#include "settings/rules.h"
#include "vdfc/layout.h"
#include "common/model_override.h"

namespace {

FeatureControlRow Row(LONG control, const char16_t* feature, const char16_t* option = u"", LONG deviceSheet = 0) {
  FeatureControlRow r = {};
  r.lControlId = control;
  std::memcpy(r.szFeature, feature, std::char_traits<char16_t>::length(feature) * 2);
  std::memcpy(r.szOption, option, std::char_traits<char16_t>::length(option) * 2);
  r.lPendingValue = -1;
  r.bDeviceSheet = deviceSheet;
  return r;
}

std::vector<FeatureControlRow> Table() {
  return {Row(1000, u"PaperSize"),         Row(1020, u"Orientation", u"Portrait"),
          Row(1023, u"Orientation", u"Landscape"), Row(1046, u"BindingEdge_MFP"),
          Row(1047, u"Staple_op"),         Row(1336, u"UserPaper_Width"),
          Row(1081, u"OpFinisher", u"", 1), FeatureControlRow{}};
}

class RuleIndexTest : public ::testing::Test {
 protected:
  void TearDown() override {
    FreeRuleIndexMaps();
    FreeConstraintRules(&g_RuleFileHeader);
  }
  void Load(const std::string& body) {
    std::vector<uint8_t> bytes = modeloverride::CompileEdited("layout rules\n" + body);
    ASSERT_TRUE(ParseRuleFile(bytes.data(), static_cast<DWORD>(bytes.size()), &g_RuleFileHeader));
  }
};

TEST_F(RuleIndexTest, TermsAndTargetsResolveToRows) {
  Load(
      "rule dependent\n target Orientation Landscape\n term PaperSize A4 compare=eq\n"
      " term orientation Portrait compare=eq\n term Orientation Landscape compare=eq\n term - - compare=eq\n"
      " postfix 0 end\n"
      "rule dependent\n target BindingEdge_PRN_Portrait -\n term Staple_op StapleOff compare=ne\n postfix 0 end\n"
      "rule availability\n target OpFinisher -\n result OpFinisher Finisher2\n term UserPaper_Width 2970 compare=gt\n postfix 0 end\n"
      "rule availability\n target PaperSize -\n result PaperSize UserPaper\n term Orientation - compare=eq\n postfix 0 end\n");
  std::vector<FeatureControlRow> table = Table();
  std::vector<uint8_t> cap(sizeof(CMNDCDATA), 0);
  auto* pCap = reinterpret_cast<CMNDCDATA*>(cap.data());
  ASSERT_TRUE(BuildRuleIndexMaps(g_pConstraintRules, g_RuleFileHeader.lRuleCount, table.data(), pCap));
  EXPECT_EQ(GetRuleTermFeature(0, 0), 0);   // PaperSize: the row has no option
  EXPECT_EQ(GetRuleTermFeature(0, 1), -1);  // case-sensitive feature
  EXPECT_EQ(GetRuleTermFeature(0, 2), 2);   // option chooses the radio row
  EXPECT_EQ(GetRuleTermFeature(0, 3), -1);  // empty feature
  EXPECT_EQ(GetRuleTargetFeature(table.data(), FALSE, 0), 2);
  EXPECT_EQ(GetRuleTermFeature(1, 0), 4);
  EXPECT_EQ(GetRuleTargetFeature(table.data(), FALSE, 1), -1);  // no alias without the switch
  EXPECT_EQ(GetRuleTermFeature(3, 0), 1);  // no option in the term: the first row
  EXPECT_EQ(GetRuleTargetFeature(table.data(), TRUE, 2), 6);   // a Configure page row
  EXPECT_EQ(GetRuleTargetFeature(table.data(), TRUE, 0), -1);  // not a printer-page row
  EXPECT_FALSE(IsUserPaperRule(0));
  EXPECT_FALSE(IsUserPaperRule(1));
  EXPECT_TRUE(IsUserPaperRule(2));  // a user-paper dimension term
  EXPECT_TRUE(IsUserPaperRule(3));  // availability rule choosing UserPaper for PaperSize
  for (auto [rule, term] : {std::pair{-1, 0}, {4, 0}, {0, 4}, {0, -1}}) EXPECT_EQ(GetRuleTermFeature(rule, term), -1);
  EXPECT_EQ(GetRuleTargetFeature(table.data(), FALSE, 4), -1);
  EXPECT_FALSE(IsUserPaperRule(-1));

  pCap->BindingEdge = 1;  // the printer binding-edge names reach the binding-edge row
  ASSERT_TRUE(BuildRuleIndexMaps(g_pConstraintRules, g_RuleFileHeader.lRuleCount, table.data(), pCap));
  EXPECT_EQ(GetRuleTargetFeature(table.data(), FALSE, 1), 3);

  EXPECT_FALSE(BuildRuleIndexMaps(g_pConstraintRules, g_RuleFileHeader.lRuleCount, nullptr, pCap));
  EXPECT_FALSE(BuildRuleIndexMaps(g_pConstraintRules, 0, table.data(), pCap));
  FreeRuleIndexMaps();
  EXPECT_EQ(GetRuleTermFeature(0, 0), -1);
  EXPECT_EQ(GetRuleTargetFeature(table.data(), FALSE, 0), -1);
}

TEST(RuleMarkedOptionsTest, ItemsAreListedOnceAndClearingIsHarmless) {
  int a = 0, b = 0;
  ClearMarkedOptions();
  ClearMarkedOptions();
  EXPECT_EQ(FindMarkedOption(&a), nullptr);
  auto* first = AddMarkedOption(&a);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(AddMarkedOption(&a), first);
  auto* second = AddMarkedOption(&b);
  EXPECT_EQ(first->pNext, second);
  EXPECT_EQ(FindMarkedOption(&b), second);
  ClearMarkedOptions();
  EXPECT_EQ(FindMarkedOption(&a), nullptr);
}

}  // namespace
