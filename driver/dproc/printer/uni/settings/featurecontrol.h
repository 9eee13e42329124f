// The feature control table (one row per bound feature of the pages) and the rule index maps that
// tie each rule to its rows; built at attach after the device library is bound.
#pragma once

#include <windows.h>

#include "modeldata/cmndcdata.h"
#include "settings/rules.h"

struct FeatureControlRow;  // rows of the table
struct OEMDEV;             // the private settings record

// The process's table, or null.
extern FeatureControlRow* g_pFeatureControlTable;

// Builds the table from the control binding table and the device-option table. Not built yet:
// null.
FeatureControlRow* BuildFeatureControlTable();
void FreeFeatureControlTable();

// Chooses the binding-edge feature row for the model and the default settings.
void SelectBindingEdgeFeature(CMNDCDATA* pCmnDevCap, OEMDEV* pDefaultOemDev);

// Builds one index map per rule; 1 when built, 0 otherwise. Not built yet: 0.
BOOL BuildRuleIndexMaps(ConstraintRule* pRules, LONG lRuleCount, FeatureControlRow* pTable,
                        CMNDCDATA* pCmnDevCap);
void FreeRuleIndexMaps();
