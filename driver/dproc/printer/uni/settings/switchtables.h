// The option tables of the switch, radio-button and two-sided features of the feature option map:
// check boxes offer "...OFF" 0 and "...ON" 1, radio groups their buttons' keywords with the values
// the settings store, the two-sided table the print-sides list's rows. The model data names none
// of them; rules name their options by these keywords.
#pragma once

#include <windows.h>

#pragma pack(push, 1)
// The 48-byte row of the switch and radio tables: the head of an option row without display name.
struct SwitchOptionRow {
  DWORD dwSize;
  CHAR szKeyword[32];
  LONG nValue;
  LONG bRuleDisabled;
  WORD wIconId;
  WORD wPad;
};
// The 53-byte row of the two-sided table: behind the head, the number of the print-sides list
// item that shows the row and whether the row can be chosen there.
struct DoubleSidesOptionRow {
  SwitchOptionRow head;
  LONG lItem;
  BYTE bSelectable;
};
#pragma pack(pop)
static_assert(sizeof(SwitchOptionRow) == 48);
static_assert(sizeof(DoubleSidesOptionRow) == 53);

// The rows of the table whose first row has the keyword (compared exactly), null when none.
BYTE* FindSwitchOptionTable(const char* pszFirstKeyword);
// The two-sided table ("Simplex", "Duplex", "Booklet", "Booklet_Noreduction").
DoubleSidesOptionRow* GetDoubleSidesOptionTable();
// Clears every row's rule-disabled flag (process detach, tests).
void ResetSwitchOptionTables();
