// The feature control table (one row per bound feature of the pages) and the rule index maps that
// tie each rule to its rows; built at attach after the device library is bound.
#pragma once

#include <windows.h>

#include "modeldata/cmndcdata.h"
#include "settings/rules.h"

struct OEMDEV;  // the private settings record

#define FEATURE_CONTROL_IDS 10
#define FEATURE_BINDING_EDGE_CONTROL 1046

// One row of the feature control table. The table ends at the first row whose feature is empty.
struct FeatureControlRow {
  LONG lControlId;
  LONG alCompanionIds[FEATURE_CONTROL_IDS];
  LONG lInfoIconId;
  LONG alDialogIds[FEATURE_CONTROL_IDS];
  LONG lKind;  // 1 combo, 2 list, 3 radio, 4 edit, 5 check, 6 button
  WCHAR szFeature[32];
  WCHAR szOption[32];
  LONG bInstallable;
  LONG bFromDeviceLibrary;
  void* pBoundField;  // set by the field binding before every evaluation
  LONG lFieldType;
  LONG lPendingValue;  // -1 for none
  LONG bRuleGreyed;
  LONG bDeviceSheet;
  BYTE* pOptionList;  // the first option row of the feature's list, not owned
};

// The process's table, or null.
extern FeatureControlRow* g_pFeatureControlTable;

struct ControlBindingEntry;
struct DevOptionEntry;

// Rows the engine and the pages find directly (indexes into the table; 0 before the build).
extern LONG g_lPaperSizeRow, g_lOutPaperSizeRow, g_lResolutionRow, g_lStapleOpRow, g_lHolePunchOpRow;
extern LONG g_lUserPaperWidthRow, g_lUserPaperLengthRow, g_lOutUserPaperWidthRow, g_lOutUserPaperLengthRow;
extern LONG g_lColAdjSmoothingRow, g_lHeaderFooterRow;
// The model's output paper list has a "PaperSizeTwice" row.
extern LONG g_bHasPaperSizeTwice;

// Builds the table from the control binding table (ended by an empty feature) and the
// device-option table (null: none): one row per kept binding row, the "OptionSetting" row once per
// device option. Null when memory runs out. Reads the process's capability record.
FeatureControlRow* BuildFeatureControlTable(ControlBindingEntry* pBinding, const DevOptionEntry* pDevOptions);
// Frees the process's table and forgets it.
void FreeFeatureControlTable();
// Counts the builds and frees of feature control tables: what is kept about a table's rows is
// valid while the count stays the same.
extern DWORD g_dwFeatureTableBuilds;
void FreeGlobalMem(void* pBlock);

// Names the binding-edge control's feature for the model and the settings' paper orientation, in
// the control binding table and, once built, the process's feature control table. 0 without
// settings, else 1.
LONG SelectBindingEdgeFeature(CMNDCDATA* pCmnDevCap, OEMDEV* pOemDev);
// 1 when the name is one of the three binding-edge names (then written, with the matching option
// list), else 0.
LONG RenameBindingEdgeRow(FeatureControlRow* pTable, LPCSTR pszName);

// Index of the first row with the control id (16 bits compared), -1 when none; the second form
// answers 0 when none.
LONG FindFeatureByControl(const FeatureControlRow* pTable, LONG lControlId);
LONG FindFeatureRowForControl(const FeatureControlRow* pTable, LONG lControlId);
// The binding row's icon id, 0 when the model switch of its feature is off.
LONG GetBindingIconId(const ControlBindingEntry* pRow);
// The option table the feature option map gives for a feature (case ignored), null when the map
// does not list it or names no table.
BYTE* FindMappedOptionTable(const char* pszFeature);
// Nonzero when the binding row gets no row on this model.
BOOL IsBindingRowExcluded(const ControlBindingEntry* pRow);

// The row of a rule's feature: the first row whose feature equals (32 characters, case-sensitive)
// and, when both options are given, whose option equals too; on models with the binding-edge
// switch the binding-edge row also answers to the printer binding-edge names. -1 when none.
LONG FindRuleFeatureRow(const FeatureControlRow* pTable, LPCWSTR pszFeature, LPCWSTR pszOption,
                        const CMNDCDATA* pCmnDevCap);
// Whether a rule involves a user-defined paper size (its terms, or its target and chosen option).
BOOL RuleInvolvesUserPaper(const ConstraintRule* pRule);

// Builds one index map per rule and the rule groups; 1 when built, 0 when there are no rules or no
// table, or memory runs out (no maps then).
BOOL BuildRuleIndexMaps(ConstraintRule* pRules, LONG lRuleCount, FeatureControlRow* pTable,
                        CMNDCDATA* pCmnDevCap);
void FreeRuleIndexMaps();
// The row of a rule's term; -1 without maps, for an index out of range or a term without a row.
LONG GetRuleTermFeature(LONG lRule, LONG lTerm);
// The row of a rule's target; -1 as above, or when deviceOnly is set and the row is not one of the
// printer's pages.
LONG GetRuleTargetFeature(const FeatureControlRow* pTable, BOOL bDeviceOnly, LONG lRule);
// Whether the rule involves a user-defined paper size; 0 without maps or out of range.
BOOL IsUserPaperRule(LONG lRule);
