// The printer binding-edge option lists of models with their own binding-edge feature: the
// portrait list ("BindingEdge_PRN_Portrait") and the landscape list ("BindingEdge_PRN_Landscape"),
// five 144-byte rows each, ended by an empty keyword.
#pragma once

#include <windows.h>

#include "modeldata/optionrows.h"

#define BINDING_EDGE_TABLE_ROWS 5

// The live list of the section's feature (portrait or landscape), or null for another name.
OptionEntry* GetBindingEdgeTable(LPCSTR pszSection);
// The built-in row of that list whose keyword equals pszKeyword (ASCII case ignored), or null.
const OptionEntry* FindBuiltInBindingEdge(LPCSTR pszSection, LPCSTR pszKeyword);
// Both lists back to their built-in rows.
void ResetBindingEdgeTables();
