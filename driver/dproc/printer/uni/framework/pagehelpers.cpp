// Page-framework helpers used at start-up.
#include "framework/pagehelpers.h"

void LoadSheetTabTooltips(ModelDataFile* pFile) {}
