// Helpers the pages share with the start-up pass: the tab tooltips.
#pragma once

#include <windows.h>

#include "modeldata/modelfile.h"

// Reads the tooltips of the property sheet's tabs from the open model file (filled with the pages'
// hook chain; until then the tabs keep their captions without tooltips).
void LoadSheetTabTooltips(ModelDataFile* pFile);
