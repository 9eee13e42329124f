// The option tables' part of the start-up pass: display names from the model's sections, tables
// rewritten into a section's order and subset, the overlay-switch and blank-page-check tables, the
// copy-protect tables of the model's copy-protect kind, and the numeric ranges of the spin and edit
// controls.
#pragma once

#include <windows.h>

#include "modeldata/cmndcdata.h"
#include "modeldata/modelfile.h"

// Each item of the section whose key equals a row's keyword (case ignored, whole) gives the first
// such row its text as display name (an empty text leaves the name). FALSE when the section is
// missing.
BOOL LoadOptionTableNames(ModelDataFile* pFile, LPCSTR pszSection, void* pTable, DWORD dwRowSize);
// Rewrites the table into the order and subset of the section's entries, with their display
// names. FALSE, with the table unchanged, when the section is missing, or when bFilterOnly is set
// and the section may not shorten the list (flag 0x100 clear).
BOOL ReorderOptionTable(ModelDataFile* pFile, LPCSTR pszSection, void* pTable, DWORD dwRowSize,
                        BOOL bFilterOnly);
// The section's range record: minimum and maximum; FALSE when the section is missing (both 0 when
// the record cannot be read).
BOOL ReadRangeSection(ModelDataFile* pFile, LPCSTR pszSection, LONG* pMinimum, LONG* pMaximum);

// A keyword the pass knows for a list built from a section's entries, with its value.
struct OptionKeyword {
  const char* pszKeyword;
  LONG lValue;
};
// Fills rows (dwRowSize bytes each, already emptied) from the section's entries in file order:
// only entries whose keyword is one of the known ones (case ignored) make a row, with that
// keyword, its value, row size 144, the default icon and the entry's text; at most dwMaxRows.
// FALSE when the section is missing.
BOOL BuildKeywordRows(ModelDataFile* pFile, LPCSTR pszSection, void* pRows, DWORD dwRowSize,
                      const OptionKeyword* pKnown, int nKnown, DWORD dwMaxRows);

// The option-name, order and range sections of the pass, in its order.
void LoadOptionNameSections(ModelDataFile* pFile, const CMNDCDATA* pCmn);

// A range of the pass by its section ("BindShift_Front" ...): the model's or the built-in pair;
// FALSE for a section the pass does not read.
BOOL GetStartRange(LPCSTR pszSection, LONG* pMinimum, LONG* pMaximum);
// The built-in ranges back (detach, tests).
void ResetStartRanges();
