// The settings rules of ZEDQ_UIC.VDF: the file header kept for the life of the process and the
// rule set read from the file at attach.
#pragma once

#include <windows.h>

#include <cstddef>

#pragma pack(push, 1)
struct RuleFileHeader {
  LONG lRuleCount;
  DWORD dwRuleOffset;
  DWORD dwReserved8;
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
#pragma pack(pop)
static_assert(sizeof(RuleFileHeader) == 240);
static_assert(offsetof(RuleFileHeader, lTermCount) == 12);
static_assert(offsetof(RuleFileHeader, lTokenCount) == 24);
static_assert(offsetof(RuleFileHeader, lActionCount) == 36);
static_assert(offsetof(RuleFileHeader, szVersionKey) == 48);
static_assert(offsetof(RuleFileHeader, szVersionText) == 112);

// The process's rules file header and its rule array (null while no rules are loaded).
struct ConstraintRule;
extern RuleFileHeader g_RuleFileHeader;
extern ConstraintRule* g_pConstraintRules;

// Reads the rules file beside the module into the header and the rule set. Not built yet: the
// header stays zero and the rule set empty.
void LoadConstraintRules(HINSTANCE hInstance, RuleFileHeader* pHeader);
// Frees the rule set and zeroes the header.
void FreeConstraintRules(RuleFileHeader* pHeader);

// Sets the rule engine's process values back to their start (attach).
void ResetRuleEngineState();
