// The edit-field rules of the pages (limits and units of the numeric edit fields), read from the
// model data by the start-up pass.
#pragma once

#include <windows.h>

#include "modeldata/modelfile.h"

// Reads the edit-field rules of the open model file. Not built yet: the built-in rules stay.
void LoadEditFieldRules(ModelDataFile* pFile);
void FreeEditFieldRules();
