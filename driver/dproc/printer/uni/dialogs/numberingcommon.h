// What the numbering and page-number dialogs share: their option lists filled from the built-in
// tables and the rule check of one changed field.
#pragma once

#include <windows.h>

#include <cstddef>

namespace numberingdlg {

// The combo filled with the rows of the built-in option table, each row at its own index with the
// row as its item data (the model's display names); nothing when the combo or table is missing.
void FillOptionCombo(HWND hDlg, int nId, const char* pszTable);

// The field (cb bytes, possibly unaligned) as a signed number, and a number written into it.
LONG ReadField(const void* pField, size_t cb);
void WriteField(void* pField, size_t cb, LONG lValue);

}  // namespace numberingdlg
