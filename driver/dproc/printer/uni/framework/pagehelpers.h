// Helpers the pages share with the start-up pass: the locale's default paper and the tab tooltips.
#pragma once

#include <windows.h>

#include "modeldata/modelfile.h"

// The keyword of the default paper of the user's locale into pszOut (dwSize bytes, zeroed first).
// Not built yet: an empty keyword.
void GetLocaleDefaultPaperKey(CHAR* pszOut, DWORD dwSize);
// Reads the tooltips of the property sheet's tabs from the open model file. Not built yet.
void LoadSheetTabTooltips(ModelDataFile* pFile);
