// Feature control table and rule index maps: their builders are still to come. Until then attach
// keeps no table and no maps, and detach has nothing to free.
#include "settings/featurecontrol.h"

FeatureControlRow* g_pFeatureControlTable = nullptr;

FeatureControlRow* BuildFeatureControlTable() {
  return nullptr;
}

void FreeFeatureControlTable() {
  g_pFeatureControlTable = nullptr;
}

void SelectBindingEdgeFeature(CMNDCDATA* pCmnDevCap, OEMDEV* pDefaultOemDev) {}

BOOL BuildRuleIndexMaps(ConstraintRule* pRules, LONG lRuleCount, FeatureControlRow* pTable,
                        CMNDCDATA* pCmnDevCap) {
  return FALSE;
}

void FreeRuleIndexMaps() {}
