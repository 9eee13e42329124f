// The rules file ZEDQ_UIC.VDF: the vdfc layout and its round trip, the shipped rules, the checks
// that refuse a damaged file (the empty rule set is used then), the rule groups and the postfix
// evaluation.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "settings/rules.h"
#include "vdfc/layout.h"
#include "common/model_override.h"

namespace {

std::vector<uint8_t> Compile(const std::string& body) { return modeloverride::CompileEdited("layout rules\n" + body); }

std::vector<uint8_t> ShippedFile() { return vdfc::readWholeFile(std::string(ZEDQ_BIN_DIR) + "/ZEDQ_UIC.VDF"); }

BOOL Parse(const std::vector<uint8_t>& bytes) {
  return ParseRuleFile(bytes.data(), static_cast<DWORD>(bytes.size()), &g_RuleFileHeader);
}

void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v) { std::memcpy(&b[at], &v, 4); }

std::u16string Wide(const WCHAR* p) { return std::u16string(reinterpret_cast<const char16_t*>(p)); }

class RulesFileTest : public ::testing::Test {
 protected:
  void TearDown() override { FreeConstraintRules(&g_RuleFileHeader); }
  static void ExpectEmptyRuleSet() {
    EXPECT_EQ(g_RuleFileHeader.lRuleCount, 0);
    ASSERT_NE(g_pConstraintRules, nullptr);
    EXPECT_EQ(g_pConstraintRules->pTerms, g_pRuleTerms);
    EXPECT_EQ(g_pConstraintRules->byTermCount, 0);
    for (const RuleGroup& g : g_RuleGroupTable) EXPECT_EQ(g.lCount, 0);
  }
};

TEST_F(RulesFileTest, ShippedRulesCompileDumpAndCompileToTheSameBytes) {
  std::vector<uint8_t> shipped = ShippedFile();
  std::vector<uint8_t> source = vdfc::readWholeFile(std::string(ZEDQ_SOURCE_DIR) + "/model/QN450-3/ZEDQ_UIC.vdfsrc");
  EXPECT_EQ(modeloverride::CompileEdited(std::string(source.begin(), source.end())), shipped);
  std::string dump = vdfc::dumpBytes(shipped, "ZEDQ_UIC.VDF");
  EXPECT_EQ(dump.rfind("layout rules\n", 0), 0u);
  EXPECT_EQ(dump.find("# "), std::string::npos) << dump;
  EXPECT_EQ(modeloverride::CompileEdited(dump), shipped);
}

TEST_F(RulesFileTest, ShippedRulesLoadIntoGroupsWithTheirItemsByRunningSums) {
  ASSERT_TRUE(Parse(ShippedFile()));
  EXPECT_STREQ(g_RuleFileHeader.szVersionKey, "Ver_Cst");
  EXPECT_STREQ(g_RuleFileHeader.szVersionText, "1.0.0");
  const LONG n = g_RuleFileHeader.lRuleCount;
  ASSERT_EQ(n, 23);
  struct {
    DWORD kind;
    LONG start, count;
  } groups[] = {{1022, 0, 13}, {1023, 13, 7}, {1024, 20, 2}, {1025, 22, 1}};
  for (const auto& g : groups) {
    const RuleGroup* found = FindRuleGroup(g.kind);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->lStart, g.start) << g.kind;
    EXPECT_EQ(found->lCount, g.count) << g.kind;
  }
  // Every rule's items follow the previous rule's, and every rule is sound.
  const RuleTerm* terms = g_pRuleTerms;
  const LONG* tokens = g_pRuleTokens;
  const RuleAction* actions = g_pRuleActions;
  for (LONG i = 0; i < n; ++i) {
    const ConstraintRule& r = g_pConstraintRules[i];
    EXPECT_EQ(r.pTerms, terms);
    EXPECT_EQ(r.pPostfix, tokens);
    EXPECT_EQ(r.pActions, actions);
    EXPECT_GT(r.byTermCount, 0);
    EXPECT_EQ(r.pPostfix[r.lPostfixCount - 1], 1017);
    terms += r.byTermCount;
    tokens += r.lPostfixCount;
    actions += r.byActionCount;
  }
  EXPECT_EQ(terms - g_pRuleTerms, g_RuleFileHeader.lTermCount);
  EXPECT_EQ(tokens - g_pRuleTokens, g_RuleFileHeader.lTokenCount);
  EXPECT_EQ(actions - g_pRuleActions, g_RuleFileHeader.lActionCount);
  const ConstraintRule& first = g_pConstraintRules[0];
  EXPECT_EQ(Wide(first.target.szFeature), u"OutputTray");
  EXPECT_EQ(Wide(first.result.szOption), u"OutputTrayFinisher1");
  EXPECT_EQ(Wide(first.pTerms[0].szFeature), u"Staple");
  EXPECT_EQ(first.pTerms[0].dwCompare, 1005u);
  EXPECT_EQ(first.pActions[0].dwCode, 1029u);
  EXPECT_EQ(first.pActions[0].lParam, 201);
}

TEST_F(RulesFileTest, EmptyRulesAndRulesWithoutItems) {
  ASSERT_TRUE(Parse(Compile("version \"2\"\n")));
  EXPECT_EQ(g_RuleFileHeader.lRuleCount, 0);
  ASSERT_TRUE(Parse(Compile(
      "rule dependent\n term A a compare=eq\n postfix 0 end\n"
      "rule dependent\n"  // no terms, no tokens, no actions
      "rule availability\n term B b compare=ne\n term C c compare=eq\n postfix 0 1 or end\n action forbid param=3\n")));
  ASSERT_EQ(g_RuleFileHeader.lRuleCount, 3);
  EXPECT_EQ(g_pConstraintRules[1].pTerms, g_pRuleTerms + 1);
  EXPECT_EQ(g_pConstraintRules[2].pTerms, g_pRuleTerms + 1);
  EXPECT_EQ(g_pConstraintRules[2].pPostfix, g_pRuleTokens + 2);
  EXPECT_EQ(Wide(g_pConstraintRules[2].pTerms[1].szFeature), u"C");
  EXPECT_EQ(g_pConstraintRules[2].pActions[0].lParam, 3);
}

TEST_F(RulesFileTest, GroupsFollowRunsOfKinds) {
  struct Case {
    std::vector<DWORD> kinds;
    LONG expected[4][2];  // start, count of 1022..1025
  } cases[] = {
      {{1022, 1022, 1023, 1025, 1025}, {{0, 2}, {2, 1}, {0, 0}, {3, 2}}},
      {{1022, 1019, 1023}, {{0, 1}, {0, 0}, {0, 0}, {0, 0}}},         // an unknown kind ends the walk
      {{1023, 1022, 1023, 1023}, {{1, 1}, {2, 2}, {0, 0}, {0, 0}}},   // the later run replaces
      {{2000}, {{0, 0}, {0, 0}, {0, 0}, {0, 0}}},
  };
  for (const Case& c : cases) {
    std::vector<ConstraintRule> rules(c.kinds.size());
    for (size_t i = 0; i < rules.size(); ++i) rules[i].dwKind = c.kinds[i];
    BuildRuleGroupTable(rules.data(), static_cast<LONG>(rules.size()));
    for (int g = 0; g < 4; ++g) {
      EXPECT_EQ(g_RuleGroupTable[g].lStart, c.expected[g][0]) << g;
      EXPECT_EQ(g_RuleGroupTable[g].lCount, c.expected[g][1]) << g;
    }
  }
}

// Rules written apart (as when a file's rules are extended at its end) are compiled into one run
// per kind, so that the driver keeps all of them: kinds in the order they first appear, each kind's
// rules in the order written.
TEST_F(RulesFileTest, CompiledRulesStandTogetherByKind) {
  ASSERT_TRUE(Parse(Compile("rule availability\n action forbid param=1\n"
                            "rule dependent\n action change param=2\n"
                            "rule never\n action grey param=3\n"
                            "rule availability\n action forbid param=4\n"
                            "rule dependent\n action change param=5\n")));
  ASSERT_EQ(g_RuleFileHeader.lRuleCount, 5);
  const auto group = [](DWORD kind) { return *FindRuleGroup(kind); };
  EXPECT_EQ(group(RULE_KIND_AVAILABILITY).lStart, 0);
  EXPECT_EQ(group(RULE_KIND_AVAILABILITY).lCount, 2);
  EXPECT_EQ(group(RULE_KIND_DEPENDENT).lStart, 2);
  EXPECT_EQ(group(RULE_KIND_DEPENDENT).lCount, 2);
  EXPECT_EQ(group(RULE_KIND_NEVER).lStart, 4);
  EXPECT_EQ(group(RULE_KIND_NEVER).lCount, 1);
  std::vector<LONG> params;
  for (LONG i = 0; i < g_RuleFileHeader.lRuleCount; ++i) params.push_back(g_pConstraintRules[i].pActions[0].lParam);
  EXPECT_EQ(params, (std::vector<LONG>{1, 4, 2, 5, 3}));
}

// Each damaged file is refused as a whole: the empty rule set is used and nothing is read past
// the file's end.
TEST_F(RulesFileTest, DamagedFilesAreRefused) {
  const std::vector<uint8_t> good = Compile(
      "rule dependent\n term A a compare=eq\n term B b compare=eq\n postfix 0 1 and end\n action change param=1\n");
  ASSERT_TRUE(Parse(good));
  // Offsets of the good file: header 240, one rule at 240, terms at 532, tokens at 796, actions
  // at 812.
  ASSERT_EQ(good.size(), 820u);
  std::string deep = "rule dependent\n term A a compare=eq\n postfix";
  for (int i = 0; i < 21; ++i) deep += " 0";
  for (int i = 0; i < 20; ++i) deep += " and";
  deep += " end\n";
  std::string deep20 = "rule dependent\n term A a compare=eq\n postfix";
  for (int i = 0; i < 20; ++i) deep20 += " 0";
  for (int i = 0; i < 19; ++i) deep20 += " and";
  deep20 += " end\n";
  ASSERT_TRUE(Parse(Compile(deep20)));  // exactly 20 entries deep is allowed

  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  };
  // Each structural check on its own: the patched files carry no checksum (0), which would refuse
  // them first.
  auto patched = [&](size_t at, uint32_t v) {
    std::vector<uint8_t> b = good;
    Put32(b, at, v);
    Put32(b, 8, 0);
    return b;
  };
  std::vector<uint8_t> cutActions(good.begin(), good.end() - 4);
  Put32(cutActions, 8, 0);
  std::vector<Case> cases = {
      {"shorter than the header", std::vector<uint8_t>(good.begin(), good.begin() + 200)},
      {"negative rule count", patched(0, 0xFFFFFFFF)},
      {"rules past the end", patched(0, 3)},
      {"rule offset past the end", patched(4, 0xFFFFFF00)},
      {"term block past the end", patched(12, 10)},
      {"token offset wraps", patched(28, 0xFFFFFFFC)},
      {"action count negative", patched(36, 0x80000000)},
      {"rule counts more terms than the block", patched(240 + 4, 3)},
      {"negative postfix count", patched(240 + 12, 0xFFFFFFFF)},
      {"rule counts more tokens than the block", patched(240 + 12, 5)},
      {"token names a term the rule lacks", patched(796, 2)},
      {"negative token", patched(796, 0xFFFFFFF0)},
      {"operator with one entry on the stack", patched(800, 1003)},
      {"no end token", patched(808, 1004)},
      {"end on an empty stack", Compile("rule dependent\n term A a compare=eq\n postfix end\n")},
      {"stack deeper than 20", Compile(deep)},
      {"cut inside the actions", cutActions},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(Parse(c.bytes)) << c.what;
    ExpectEmptyRuleSet();
  }
  EXPECT_FALSE(ParseRuleFile(nullptr, 0, &g_RuleFileHeader));
  ExpectEmptyRuleSet();
}

// The shipped file carries its checksum: one changed bit anywhere, also one that still reads as a
// rule (an option's name, a comparison), refuses the file, so that no forbidden combination of
// settings goes through unchecked. The same bytes without a checksum still load, as files the
// compiler wrote before did; the dump names a checksum that does not match.
TEST_F(RulesFileTest, AChangedBitAnywhereInTheShippedRulesIsRefused) {
  const std::vector<uint8_t> shipped = ShippedFile();
  ASSERT_TRUE(Parse(shipped));
  EXPECT_EQ(g_RuleFileHeader.dwChecksum, RuleFileChecksum(shipped.data(), static_cast<DWORD>(shipped.size())));
  EXPECT_EQ(g_RuleFileHeader.dwChecksum, vdfc::rulesChecksum(shipped));
  for (size_t at = 0; at < shipped.size(); at += 29) {
    for (int bit : {0, 6}) {
      std::vector<uint8_t> b = shipped;
      b[at] ^= static_cast<uint8_t>(1 << bit);
      EXPECT_FALSE(Parse(b)) << "byte " << at << " bit " << bit;
      ExpectEmptyRuleSet();
    }
  }
  // The first term's option name changed by one bit: a rule still, but another one.
  std::vector<uint8_t> flipped = shipped;
  const size_t termAt = shipped[16] | shipped[17] << 8 | shipped[18] << 16;
  flipped[termAt + 64] ^= 1;
  EXPECT_FALSE(Parse(flipped));
  const std::string dump = vdfc::dumpBytes(flipped, "ZEDQ_UIC.VDF");
  EXPECT_NE(dump.find("# the checksum in the header does not match the file: it is damaged\n"), std::string::npos);
  EXPECT_EQ(modeloverride::CompileEdited(dump), flipped);
  Put32(flipped, 8, 0);
  EXPECT_TRUE(Parse(flipped));
  EXPECT_EQ(modeloverride::CompileEdited(vdfc::dumpBytes(flipped, "ZEDQ_UIC.VDF")), flipped);
}

TEST_F(RulesFileTest, PostfixEvaluationAndComparisons) {
  RuleTerm terms[3] = {};
  struct Case {
    std::vector<LONG> tokens;
    BYTE results[3];
    LONG expected;
  } cases[] = {
      {{0, 1, 1003, 1017}, {1, 1, 0}, 1},
      {{0, 1, 1003, 1017}, {1, 0, 0}, 0},
      {{0, 1, 1004, 2, 1003, 1017}, {0, 1, 1}, 1},
      {{0, 1, 1004, 2, 1003, 1017}, {0, 1, 0}, 0},
      {{0, 1}, {1, 1, 1}, 0},           // no end: 0
      {{1017}, {1, 1, 1}, 0},           // end on an empty stack
      {{1003, 1017}, {1, 1, 1}, 0},     // operator without operands
      {{3, 1017}, {1, 1, 1}, 0},        // a term the rule lacks
      {{0, 1017, 1, 1003}, {1, 0, 0}, 1},  // tokens after the end are not read
  };
  for (const Case& c : cases) {
    std::vector<LONG> tokens = c.tokens;
    ConstraintRule rule = {};
    rule.byTermCount = 3;
    rule.pTerms = terms;
    rule.lPostfixCount = static_cast<LONG>(tokens.size());
    rule.pPostfix = tokens.data();
    EXPECT_EQ(EvaluateRulePostfix(&rule, c.results), c.expected);
  }
  std::vector<LONG> deep(25, 0);
  ConstraintRule rule = {};
  rule.byTermCount = 1;
  rule.lPostfixCount = 25;
  rule.pPostfix = deep.data();
  const BYTE one[1] = {1};
  EXPECT_EQ(EvaluateRulePostfix(&rule, one), 0);  // stack bounded at 20

  struct Cmp {
    DWORD code;
    LONG current, value;
    BOOL holds;
  } cmps[] = {{1005, 3, 3, 1}, {1005, 3, 4, 0}, {1006, 3, 4, 1}, {1007, 3, 3, 0}, {1008, 3, 3, 0},
              {1009, -1, 0, 1}, {1009, 0, 0, 0}, {1010, 1, 0, 1}, {1011, 0, 0, 1}, {1012, 1, 0, 0},
              {1013, 0, 0, 1}, {1014, -1, 0, 0}, {1015, 0, 0, 0}};
  for (const Cmp& c : cmps) EXPECT_EQ(CompareRuleValues(c.code, c.current, c.value), c.holds) << c.code;
}

TEST(RulesLayoutTest, SourceFaultsNameTheLine) {
  struct Case {
    const char* source;
    const char* message;
  } cases[] = {
      {"term A a compare=eq\n", "must follow a \"rule\" line"},
      {"rule dependent\n term A a\n", "needs compare="},
      {"rule dependent\n term ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456 a compare=eq\n", "longer than 31"},
      {"rule dependent\n action grey colour=1\n", "has no field"},
      {"frobnicate\n", "unknown statement"},
  };
  for (const Case& c : cases) {
    try {
      Compile(c.source);
      ADD_FAILURE() << c.source;
    } catch (const std::exception& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find("<text>:"), std::string::npos) << e.what();
    }
  }
  // A damaged file dumps without failing and says what is wrong.
  std::vector<uint8_t> bytes = Compile("rule dependent\n term A a compare=eq\n postfix 0 end\n");
  Put32(bytes, 12, 50);
  EXPECT_NE(vdfc::dumpBytes(bytes, "ZEDQ_UIC.VDF").find("lies outside the file"), std::string::npos);
}

}  // namespace
