// The settings rules of ZEDQ_UIC.VDF: the file header kept for the life of the process and the
// rule set read from the file at attach.
#pragma once

#include <windows.h>

#include <cstddef>

#include "modeldata/modelfile.h"

#pragma pack(push, 1)
struct RuleFileHeader {
  LONG lRuleCount;
  DWORD dwRuleOffset;
  DWORD dwChecksum;  // RuleFileChecksum of the file, 0 when it carries none
  LONG lTermCount;
  DWORD dwTermOffset;
  DWORD dwReserved20;
  LONG lTokenCount;
  DWORD dwTokenOffset;
  DWORD dwReserved32;
  LONG lActionCount;
  DWORD dwActionOffset;
  DWORD dwReserved44;
  CHAR szVersionKey[64];    // "Ver_Cst"
  CHAR szVersionText[128];  // ANSI
};
static_assert(sizeof(RuleFileHeader) == 240);
static_assert(offsetof(RuleFileHeader, lTermCount) == 12);
static_assert(offsetof(RuleFileHeader, lTokenCount) == 24);
static_assert(offsetof(RuleFileHeader, lActionCount) == 36);
static_assert(offsetof(RuleFileHeader, szVersionKey) == 48);
static_assert(offsetof(RuleFileHeader, szVersionText) == 112);


// A condition, and the target and result blocks of a rule: the same on file and in memory.
struct RuleTerm {
  WCHAR szFeature[32];
  WCHAR szOption[32];
  DWORD dwCompare;
};
static_assert(sizeof(RuleTerm) == 132);
static_assert(offsetof(RuleTerm, szOption) == 64);
static_assert(offsetof(RuleTerm, dwCompare) == 128);

struct RuleAction {
  DWORD dwCode;
  LONG lParam;
};
static_assert(sizeof(RuleAction) == 8);

// A rule record as stored in the file: the in-memory rule with 4-byte pointer slots.
struct RuleFileRecord {
  DWORD dwKind;
  BYTE byTermCount;
  BYTE abPad5[3];
  DWORD dwTermsSlot;
  LONG lPostfixCount;
  DWORD dwPostfixSlot;
  RuleTerm target;
  RuleTerm result;
  BYTE byActionCount;
  BYTE abPad285[3];
  DWORD dwActionsSlot;
};
static_assert(sizeof(RuleFileRecord) == 292);
static_assert(offsetof(RuleFileRecord, byTermCount) == 4);
static_assert(offsetof(RuleFileRecord, lPostfixCount) == 12);
static_assert(offsetof(RuleFileRecord, target) == 20);
static_assert(offsetof(RuleFileRecord, result) == 152);
static_assert(offsetof(RuleFileRecord, byActionCount) == 284);
#pragma pack(pop)

// Rule kinds, comparisons, postfix operators and action codes of the rules file.
enum : DWORD {
  RULE_KIND_DEPENDENT = 1022,
  RULE_KIND_AVAILABILITY = 1023,
  RULE_KIND_FOLLOWUP = 1024,
  RULE_KIND_NEVER = 1025,
  RULE_CMP_EQUAL = 1005,
  RULE_CMP_NOT_EQUAL = 1006,
  RULE_CMP_LESS = 1009,
  RULE_CMP_GREATER = 1010,
  RULE_CMP_LESS_EQUAL = 1011,
  RULE_CMP_GREATER_EQUAL = 1013,
  RULE_TOKEN_AND = 1003,
  RULE_TOKEN_OR = 1004,
  RULE_TOKEN_END = 1017,
  RULE_ACTION_GREY = 1028,
  RULE_ACTION_CHANGE_MESSAGE = 1029,
  RULE_ACTION_FORBID = 1030,
  RULE_ACTION_INFO_ICON = 1031,
  RULE_ACTION_RECHECK = 1032,
};

#define RULE_POSTFIX_STACK_DEPTH 20
#define RULE_GROUP_COUNT 4

struct ConstraintRule {
  DWORD dwKind;
  BYTE byTermCount;
  RuleTerm* pTerms;
  LONG lPostfixCount;
  LONG* pPostfix;
  RuleTerm target;
  RuleTerm result;
  BYTE byActionCount;
  RuleAction* pActions;
};

// Rules of one kind stand together: where they start in the rule array and how many there are.
struct RuleGroup {
  DWORD dwKind;
  LONG lStart;
  LONG lCount;
};

// The process's rules file header and its rule set (four zeroed blocks; null while none is
// loaded). The header's rule count is the number of rules the engine walks.
extern RuleFileHeader g_RuleFileHeader;
extern ConstraintRule* g_pConstraintRules;
extern RuleTerm* g_pRuleTerms;
extern LONG* g_pRuleTokens;
extern RuleAction* g_pRuleActions;
extern RuleGroup g_RuleGroupTable[RULE_GROUP_COUNT];

// Reads ZEDQ_UIC.VDF beside the module into the header and the rule set. A file that cannot be
// opened or read, or that fails any check of ParseRuleFile, leaves the empty rule set; a file that
// is there but cannot be read or is refused is said in the debug output (the driver must be
// installed again).
void LoadConstraintRules(HINSTANCE hInstance, RuleFileHeader* pHeader);
// The checksum a rules file carries in the third word of its header: the CRC-32 of the whole file
// with that word taken as zero. A word of 0 means the file carries none.
DWORD RuleFileChecksum(const BYTE* pData, DWORD cbData);
// ZEDQ_UIC.VDF from the module's own folder, or null.
ModelDataFile* OpenRulesFile(HINSTANCE hInstance);
// Checks a whole rules file image and, when every check passes, builds the rule set from it and
// fills the header; TRUE then. Otherwise the empty rule set, a zero header and FALSE. Checked:
// the checksum when the file carries one (a changed rule would otherwise still read), counts not
// negative, every block inside the file, the per-rule counts within the blocks, and
// every rule's postfix expression (tokens are 1003, 1004, 1017 or a term index of the rule; no pop
// from an empty stack; at most RULE_POSTFIX_STACK_DEPTH entries; it ends with 1017 when it has
// tokens).
BOOL ParseRuleFile(const BYTE* pData, DWORD cbData, RuleFileHeader* pHeader);
// Frees the rule set and zeroes the header.
void FreeConstraintRules(RuleFileHeader* pHeader);
// One zeroed rule, term, token and action with a rule count of 0.
void LoadEmptyRuleSet(RuleFileHeader* pHeader);

// Fills g_RuleGroupTable from the kinds of the rules, in file order: a kind outside 1022..1025
// ends the walk; a later run of a kind replaces an earlier one.
void BuildRuleGroupTable(const ConstraintRule* pRules, LONG lRuleCount);
const RuleGroup* FindRuleGroup(DWORD dwKind);

// The value of a rule's postfix expression over its term results (0 or 1 each, termCount of
// them). Bounded whatever the rule holds: a token that is no operator and no term index of the
// rule, a pop from an empty stack or a stack deeper than RULE_POSTFIX_STACK_DEPTH makes the value
// 0; without a 1017 token the value is 0.
LONG EvaluateRulePostfix(const ConstraintRule* pRule, const BYTE* pTermResults);
// Whether a term's comparison holds for the current value against the option's value.
BOOL CompareRuleValues(DWORD dwCompare, LONG lCurrent, LONG lValue);

// The option rows whose rule-disabled flag a rule set during the current evaluation: a list of
// nodes that it owns; the rows are not owned. One process-wide object, emptied when the module is
// unloaded.
class RuleMarkedOptionList {
 public:
  struct Node {
    void* pItem;
    Node* pNext;
  };
  RuleMarkedOptionList() = default;
  RuleMarkedOptionList(const RuleMarkedOptionList&) = delete;
  RuleMarkedOptionList& operator=(const RuleMarkedOptionList&) = delete;
  virtual ~RuleMarkedOptionList() { Clear(); }

  // Deletes every node.
  void Clear();
  // The item's node; an item already listed is not added twice; a new item goes to the tail. Null
  // when a node cannot be allocated.
  Node* Add(void* pItem);
  Node* Find(const void* pItem) const;

 private:
  Node* pHead_ = nullptr;
  Node* pTail_ = nullptr;
};

extern RuleMarkedOptionList g_RuleMarkedOptions;
void ClearMarkedOptions();
RuleMarkedOptionList::Node* AddMarkedOption(void* pItem);
RuleMarkedOptionList::Node* FindMarkedOption(const void* pItem);

// Sets the rule engine's process values back to their start (attach).
void ResetRuleEngineState();
