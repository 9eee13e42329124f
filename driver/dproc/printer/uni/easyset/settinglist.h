// The read-only list of what an Easy Set would set, shown by the Edit Easy Set dialog: a tab per
// document page (control 1915) over a three-column list view (control 1916) of label, value and an
// optional extra value. The row labels come from the model's "Easy_ShowSetting" section, tab and
// column titles from display-string tables, values from option lists.
#pragma once

#include <windows.h>
#include <commctrl.h>
#include <prsht.h>

#include "dispstrings.h"
#include "easyset/easysetlist.h"
#include "easyset/settingsfile.h"
#include "settings/oemdev.h"

#define SETTING_LIST_TAB_COUNT 7
#define SETTING_LABEL_CHARS 260
#define SETTING_LIST_TEXT_CHARS 260

// Tab numbers (the item parameter of each tab).
enum SettingListTab {
  SETTING_TAB_BASIC = 1,
  SETTING_TAB_LAYOUT = 2,
  SETTING_TAB_FINISHING = 3,
  SETTING_TAB_COVER = 4,
  SETTING_TAB_WATERMARKS = 5,
  SETTING_TAB_QUALITY = 6,
  SETTING_TAB_OTHER = 7,
};

// Row kinds (the item parameter of each row).
#define SETTING_ROW_SETTING 0
#define SETTING_ROW_SEPARATOR 1

struct SettingLabel {
  CHAR key[SETTING_LABEL_CHARS];
  WCHAR text[SETTING_LABEL_CHARS];
};
struct SettingLabelTable {
  LONG count;
  SettingLabel* rows;  // GlobalAlloc'd and locked
};
// One per process; only the Edit Easy Set dialog uses it, on its thread.
extern SettingLabelTable g_SettingLabels;

// (Re)fills the label table from the model file beside this module; empty when the file or its
// section is missing or memory runs out.
// A 32-bit field of the model's capability record (packed, so read bytewise); 0 without a model.
LONG SettingCapValue(LONG CMNDCDATA::*field);

void LoadSettingLabels();
void FreeSettingLabels();
// The label of a key (case ignored; the first row wins) into cchOut characters, always terminated;
// empty when not found.
void GetSettingLabel(LPCSTR pszKey, LPWSTR pszOut, DWORD cchOut);
// The text of the row with the key (case ignored) in a display-string table, each "&" that is
// followed by a character dropped (so "&&" gives "&"), cut to cchOut - 1 characters.
void GetTabTitleText(const DispStringRow* pTable, LPCSTR pszKey, LPWSTR pszOut, DWORD cchOut);

void InitSettingListTabs(HWND hTab);
void InitSettingListColumns(HWND hList);

// A set's whole settings read over pOemDev (a copy of the sheet's settings made by the caller) with
// every restore item on; the record points at pOemDev. Null when the text cannot be read. Free it
// with FreeSettingFileHeader.
SettingFileHeader* LoadEasySetForList(HANDLE hPrinter, const EasySetEntry* pEntry, OEMDEV* pOemDev);

// The fillers: replace the rows by those of one tab for the set. The record must not be null.
void FillBasicTab(LPPROPSHEETPAGEW pPage, HWND hList, const SettingFileHeader* pRecord);
void FillLayoutTab(LPPROPSHEETPAGEW pPage, HWND hList, const SettingFileHeader* pRecord);
void FillFinishingTab(LPPROPSHEETPAGEW pPage, HWND hList, const SettingFileHeader* pRecord);
void FillCoverPageTab(LPPROPSHEETPAGEW pPage, HWND hList, const SettingFileHeader* pRecord);
void FillWatermarksFormsTab(LPPROPSHEETPAGEW pPage, HWND hList, const SettingFileHeader* pRecord);
void FillQualityTab(LPPROPSHEETPAGEW pPage, HWND hList, const SettingFileHeader* pRecord);
void FillOtherTab(LPPROPSHEETPAGEW pPage, HWND hList, const SettingFileHeader* pRecord);
// The filler of a tab number (1 to 7); FALSE for another number or a null record.
BOOL FillSettingListTab(LONG lTab, LPPROPSHEETPAGEW pPage, HWND hList, const SettingFileHeader* pRecord);
// The filler of the tab control's selected tab; FALSE when no tab is selected or its item cannot
// be read, or the record is null.
BOOL FillSelectedSettingTab(HWND hTab, LPPROPSHEETPAGEW pPage, HWND hList, const SettingFileHeader* pRecord);

// Row primitives.
void AddSettingRow(HWND hList, LPCSTR pszKey, int nIndent, BOOL bOnOff, BOOL bOn, int nRow);
void AddSeparatorRow(HWND hList, int nRow);
void FillSeparatorRows(HWND hList);
LONG CountListColumns(HWND hList);
void AutoSizeListColumns(HWND hList);

// The two paper texts of the Basic tab (input and output paper with the size of custom papers).
void GetEasySetPaperNames(LPPROPSHEETPAGEW pPage, const OEMDEV* pOemDev, LPWSTR pszIn, DWORD cchIn,
                          LPWSTR pszOut, DWORD cchOut);

// --- Used by the fillers -----------------------------------------------------------------------

// Adds rows at consecutive indices and sets their values.
class SettingRowWriter {
 public:
  explicit SettingRowWriter(HWND hList) : hList_(hList) {}
  // A plain row; the row index it got.
  int Row(LPCSTR pszKey, int nIndent);
  // An on/off row.
  int Check(LPCSTR pszKey, int nIndent, LONG lOn);
  // A row whose label is given as it stands (no key lookup).
  int RowWithLabel(LPCWSTR pszLabel, int nIndent, LONG lImage);
  void Separator();
  // Values of the row just added.
  void Value(LPCWSTR pszText);
  void Value2(LPCWSTR pszText);
  void Number(LONG lValue);
  void Tenths(LONG lValue);
  void Hundredths(LONG lValue);
  // The label of a key as the value (empty key: empty value).
  void LabelValue(LPCSTR pszKey);
  void LabelValue2(LPCSTR pszKey);
  // The display name of the first row of the option list (model list or built-in table named by
  // the section) whose id is the value; nothing when none.
  void Option(LPCSTR pszSection, LONG lValue);
  // The same in a given table of rows (stride bytes each, ended by an empty keyword).
  void OptionIn(const void* pRows, DWORD dwStride, LONG lValue);
  int Current() const { return row_ - 1; }
  HWND List() const { return hList_; }

 private:
  HWND hList_;
  int row_ = 0;
};

// The option list a section names: the model's list of that section when the capability record
// has one, else the built-in table the section names. Null when neither; *pStride gets the row size.
const BYTE* FindSettingOptionList(LPCSTR pszSection, DWORD* pStride);
// The display name of the row whose id is the value; null when none.
LPCWSTR FindOptionName(const void* pRows, DWORD dwStride, LONG lValue);
// wsprintfW into a bounded buffer: the result cut to cchOut - 1 characters (arguments are
// the lists' own bounded texts and numbers).
void FormatSettingText(LPWSTR pszOut, DWORD cchOut, LPCWSTR pszFormat, ...);
// Sets column 1 or 2 of a row.
void SetSettingRowText(HWND hList, int nRow, int nColumn, LPCWSTR pszText);
