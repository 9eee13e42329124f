// Page-framework helpers used at start-up: still to come.
#include "framework/pagehelpers.h"

void GetLocaleDefaultPaperKey(CHAR* pszOut, DWORD dwSize) {
  if (pszOut && dwSize) pszOut[0] = '\0';
}

void LoadSheetTabTooltips(ModelDataFile* pFile) {}
