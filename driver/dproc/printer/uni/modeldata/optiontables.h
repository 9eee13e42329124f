// The built-in option tables: for every option list the pages offer, the keywords and settings
// values the module knows. The model data later supplies display names, order and subset; a table
// the model does not mention keeps its built-in rows. Also the colour tables that are rebuilt from
// the model file entry by entry.
#pragma once

#include <windows.h>

#include <cstddef>

#include "modeldata/modelfile.h"
#include "modeldata/optionrows.h"

#pragma pack(push, 1)
// Row variants that carry a few bytes for their owners behind the 144-byte row.
struct OptionEntry145 {
  OptionEntry head;
  BYTE abExtra[1];
};
struct OptionEntry146 {
  OptionEntry head;
  BYTE abExtra[2];
};
struct OptionEntry241 {
  OptionEntry head;
  BYTE abExtra[97];
};
// A column of the per-page lists: the value is the column's list kind, pList its option list.
struct PerPageListEntry {
  OptionEntry head;
  void* pList;
};
#pragma pack(pop)
static_assert(sizeof(OptionEntry145) == 145);
static_assert(sizeof(OptionEntry146) == 146);
static_assert(sizeof(OptionEntry241) == 241);
static_assert(sizeof(PerPageListEntry) == 152);
static_assert(offsetof(PerPageListEntry, pList) == 144);

// One built-in table. Rows are dwRowSize bytes; the table holds dwCapacity rows including the end
// row; the first dwBuiltInRows rows are the built-in options.
struct BuiltInOptionTable {
  const char* pszSections;  // the sections that name or order it, separated by '|'
  DWORD dwRowSize;
  DWORD dwCapacity;
  DWORD dwBuiltInRows;
  void* pRows;              // the live table
  const void* pBuiltIn;     // its built-in contents (dwCapacity rows)
  const void* pDriverRows;  // the rows of the driver-made copy-protect variant, or null
};

// In the order the start-up pass fills them (a section filling two tables appears twice), ended by
// a row without sections.
extern BuiltInOptionTable g_BuiltInOptionTables[];

// The n-th table (0 for the first) that the section names (case ignored), or null.
BuiltInOptionTable* FindBuiltInOptionTable(LPCSTR pszSection, int nOccurrence = 0);
// The first table whose built-in rows start with the keyword (case counts), or null.
BuiltInOptionTable* FindBuiltInOptionTableByFirstKeyword(LPCSTR pszKeyword);
// The row at index i of a table (any row size).
OptionEntry* OptionTableRow(const BuiltInOptionTable* pTable, DWORD i);
// Rows before the first empty keyword.
DWORD CountOptionRows(const BuiltInOptionTable* pTable);
// Every table back to its built-in rows (process detach, tests).
void ResetBuiltInOptionTables();
// Replaces the copy-protect tables' rows by their driver-made variant (copy protection made by the
// driver instead of the device).
void UseDriverCopyProtectRows();

// --- Colour tables rebuilt from the model file ---------------------------------------------------

// ColorSetting, RGBProf, the text, image and graphics profile, colour-matching, gray and halftone
// tables, SimulationProf, DestinationProf, Simu_CMYKGray, PrintWithBlack_op, BlackOverPrint_op and
// ColAdj_PureBlack. A missing section leaves its table as built.
void LoadColourOptionTables(ModelDataFile* pFile);
// The destination table of one object (1 text, 2 images, 4 graphics; other kinds do nothing).
void LoadDestinationProfiles(ModelDataFile* pFile, int nKind);
