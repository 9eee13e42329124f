// Option tables that the start-up pass derives from other tables once these are named: the copies
// of the N-up table and the page-order tables of the N-up groups, the columns of the per-page lists
// with their option lists, the spare copies the dialogs restore their working tables from, and the
// tab paper's default settings for new per-page lists.
#pragma once

#include <windows.h>

#include "modeldata/cmndcdata.h"
#include "modeldata/optiontables.h"

#define NUP_TABLE_COPIES 3
#define NUP_ORDER_GROUPS 3
#define TAB_PAPER_DEFAULT_VALUES 9

// --- N-up ----------------------------------------------------------------------------------------

// The N-up table named by the model ("2up" 1 ... "4x4" 9).
OptionEntry146* GetNupOptionTable();
// Its copies (0 to 2): the first holds every row, the second and third start with "4up"; null for
// another number.
OptionEntry146* GetNupOptionCopy(int nCopy);
// The page orders of an N-up group (0: two pages on a portrait sheet, 1: on a landscape sheet,
// 2: four or more pages); null for another group.
OptionEntry* GetNupOrderTable(int nGroup);
// Refreshes the copies from the N-up table, each for as many rows as it has: the first takes row i
// at row i, the second and third take row i + 1 at row i.
void RefreshNupCopies();
// Each row of the page-order tables whose keyword equals (case counts) a row of the NupStyle table
// takes that row's display name.
void NameNupOrderTables();

// --- Per-page lists ------------------------------------------------------------------------------

// The columns of the per-page lists, ended by a row with an empty keyword.
PerPageListEntry* GetPerPageListTable();
// The column of a list kind (1 print type, 2 paper source, 3 staple, 4 finishing staple, 5 hole
// punch, 6 tab paper, 8 caption, 9 inserted page), or null.
const PerPageListEntry* FindPerPageListColumn(LONG nKind);
// The print-type, staple and paper-source columns take the capability record's lists (null when
// the record or the list is missing); the others keep theirs.
void AttachPerPageCapabilityLists(const CMNDCDATA* pCmn);
// Points those three columns at no list again (the capability record is freed).
void DetachPerPageCapabilityLists();
// A display-string key equal (case counts) to a column's keyword gives that column its display
// name (47 characters); an empty text leaves it.
void SetPerPageListName(LPCSTR pszKey, LPCWSTR pszText);

// --- Spare copies --------------------------------------------------------------------------------

// The spare copy of the header/footer device-setting table (rows of 145 bytes).
OptionEntry145* GetHeaderFooterDevSettingSpare();
void SaveHeaderFooterDevSettingSpare();
// The spare copies of the copy-protect string tables (0: the copy-protect strings, 1: the
// secure-stamp strings; rows of 146 bytes); null for another number.
OptionEntry146* GetCopyProtectStringSpare(int nTable);
void SaveCopyProtectStringSpares();

// --- Tab paper -----------------------------------------------------------------------------------

// The tab-paper settings a new per-page list starts with, in the order of a list's tab setting
// data: paper id, the paper's three size values, the number of tabs, three spacing values and 0.
struct TabPaperDefaults {
  LONG alValues[TAB_PAPER_DEFAULT_VALUES];
};
const TabPaperDefaults* GetTabPaperDefaults();
// The first row of the capability record's tab-paper list whose paper id equals nPaperId sets the
// defaults: that id, the row's three values, 5, then 15, 15, 5 for Letter (id 1) and 34, 34, 10
// otherwise, and 0. Without such a row the defaults stay as they are.
void SetTabPaperDefaultsFor(const CMNDCDATA* pCmn, LONG nPaperId);
// The built-in defaults (A4): 9, 2100, 2970, 1860, 5, 34, 34, 10, 0.
void ResetTabPaperDefaults();
