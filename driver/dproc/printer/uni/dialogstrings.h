// The display-string tables of the pages, detail dialogs, menus and progress windows: which model
// section fills each table and which item key names which control. The start-up pass names the
// file their texts come from; a table is filled when it is first read, and a page or dialog writes
// its table into its window when it opens.
#pragma once

#include <windows.h>

#include <memory>

#include "dispstrings.h"
#include "modeldata/cmndcdata.h"
#include "modeldata/modelfile.h"

// When a table is filled.
enum DialogStringsCondition : LONG {
  DIALOG_STRINGS_ALWAYS = 0,
  DIALOG_STRINGS_DATETIME_TYPE1,  // DateTimePage_DlgType 1
  DIALOG_STRINGS_DATETIME_TYPE4,  // DateTimePage_DlgType 4
  DIALOG_STRINGS_DATETIME_OTHER,  // any other DateTimePage_DlgType
  DIALOG_STRINGS_COLOR_ADJUST,    // Dlg_ColorAdjust not 0
  // The copy-protect edit table: with the driver's rows and its first section alone when the
  // driver makes the copy protection (CopyProtect 256), its second section alone otherwise.
  DIALOG_STRINGS_COPY_PROTECT_EDIT,
  DIALOG_STRINGS_COPY_PROTECT_DEVICE,  // CopyProtect not 256
  DIALOG_STRINGS_COPY_PROTECT_SECURE,  // CopyProtect 2
};

struct DialogDispStrings {
  const char* pszSection;        // the section that fills the table
  const char* pszSecondSection;  // a second section loaded into the same table afterwards, or null
  DispStringRow* pRows;          // row 0: the template or menu id and the section or page name
  LONG lTemplateId;              // row 0's first id
  LONG lCondition;               // DialogStringsCondition
};

#define DIALOG_DISP_STRING_TABLES 89

// Fills every table whose condition the capability record meets (null: the unconditional ones),
// from its section and then its second section, at once, after clearing every text.
void LoadDialogDispStrings(ModelDataFile* pFile, const CMNDCDATA* pCmn);
// The same, with each table cleared and filled from the file the first time it is read (the
// conditions are taken now); the file is kept until then. A file not held whole in memory is
// read at once.
void LoadDialogDispStringsOnFirstUse(const SharedModelFile& file, const CMNDCDATA* pCmn);
// Every text back to empty (detach, before a new pass); loads still owed are dropped.
void ResetDialogDispStrings();

// Readers: each returns the table with every clear and load it owes done, on whichever thread
// asks first (the others wait for it).
//
// Table nIndex (0 to DIALOG_DISP_STRING_TABLES - 1, in the order of the pass), null past them.
const DialogDispStrings* GetDialogDispStrings(int nIndex);
// The table of a template or menu id (the first whose row 0 names it), null when none.
DispStringRow* FindDialogDispStrings(LONG lTemplateId);
// The nOccurrence-th table a section fills (its first section, case-sensitive), null when none.
DispStringRow* FindDialogDispStringsBySection(LPCSTR pszSection, int nOccurrence = 0);
// Notes the text of that key of a table as missing, named by the table's section (textmisses.h).
void NoteMissingDispString(const DispStringRow* pTable, LPCSTR pszKey);
