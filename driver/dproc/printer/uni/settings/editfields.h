// The rules of the pages' edit fields: how long a text may be (characters, ANSI or UTF-8 bytes),
// which characters it may hold, its numeric range and the messages that report a violation; read
// from the model data at attach. Values are stored in 0.1 mm and shown in the unit a dialog
// chooses.
#pragma once

#include <windows.h>
#include <prsht.h>

#include "modeldata/capability.h"
#include "modeldata/modelfile.h"

// Units.
enum {
  EDIT_UNIT_NONE = 0,
  EDIT_UNIT_MM = 1,
  EDIT_UNIT_TENTH_MM = 2,
  EDIT_UNIT_HUNDREDTH_INCH = 3,
  EDIT_UNIT_THOUSANDTH_INCH = 4,
};
// Bound kinds of a conversion.
enum { EDIT_BOUND_NONE = 0, EDIT_BOUND_LOWER = 1, EDIT_BOUND_UPPER = 2 };

#define EDIT_NO_BOUND LONG(0x80000000)
#define EDIT_TEXT_CHARS 101
#define EDIT_TEXT_ANSI 102
#define EDIT_TEXT_UTF8 103
#define EDIT_TEXT_UNLIMITED 104
#define EDIT_CLASS_ALLOW 107
#define EDIT_CLASS_FORBID 108
#define EDIT_CHECK_TYPING 112
#define EDIT_CHECK_LEAVING 113
#define EDIT_LENGTH_CHECK 114
#define EDIT_CHECK_NONE 115

struct EditFieldClassBlock {
  LONG lKind;    // EDIT_CLASS_ALLOW, EDIT_CLASS_FORBID, anything else: no test
  LONG lCount;   // characters (block 2: UTF-16 characters; block 3: bytes)
  BYTE* pChars;  // own allocation; null when the count is 0
};

struct EditFieldRule {
  LONG alLength1[3];  // not consulted
  LONG alLength2[3];  // not consulted
  LONG lTextKind;     // EDIT_TEXT_*
  LONG lMinLength;
  LONG lMaxLength;
  LONG lMinValue;  // stored unit; EDIT_NO_BOUND: none
  LONG lMaxValue;
  LONG lDefaultValue;
  EditFieldClassBlock aClass[4];  // letters, digits, other below 256, 256 and above
  LONG lCheckKind;                // EDIT_CHECK_*
  LONG lCaptionMsg;
  LONG lTextMsg;
  LONG lRangeFormatMsg;      // millimetre and plain fields
  LONG lInchRangeFormatMsg;  // inch fields
  LONG lLengthCheckKind;     // EDIT_LENGTH_CHECK: the length is tested when the field is left
  LONG lLengthCaptionMsg;
  LONG lLengthTextMsg;
  LONG lLengthFormatMsg;
  LONG lLengthSpare;
};
static_assert(sizeof(EditFieldRule) == 152);

// Reads the rule of every known field whose section the model has (custom paper width and length
// take the model's custom paper range); the other fields keep no rule.
void LoadEditFieldRules(ModelDataFile* pFile, const CMNDCDATA* pCmn);
void FreeEditFieldRules();
EditFieldRule* FindEditFieldRule(LONG lControlId);

// EM_LIMITTEXT from the rule, or the default limit (when above 0) for a field without one.
void LimitEditFieldText(HWND hDlg, int nControlId, LONG lDefaultLimit);
// While the user types: filters and cuts the text of fields checked while typing. 1 acceptable.
BOOL CheckEditFieldOnChange(HWND hDlg, int nControlId, BOOL bNumeric, LONG lStoredUnit, LONG lShownUnit,
                            LONG lMaxLength);
// When the field loses the focus: 0 when the user was told and the focus is back in the field.
BOOL CheckEditFieldOnKillFocus(HWND hDlg, int nControlId, BOOL bNumeric, LONG lStoredUnit, LONG lShownUnit,
                               LONG lMaxLength);
// The text limit, spin range and range label of a custom paper size field.
void SetEditFieldRangeText(HWND hDlg, LPPROPSHEETPAGEW pPage, int nEditId, int nSpinId, int nLabelId,
                           LONG lStoredUnit, LONG lShownUnit);
// The rule's range message (with the range when asked), then the focus back to the field. 0.
BOOL ShowEditFieldRangeError(HWND hDlg, int nControlId, BOOL bWithRange, LONG lStoredUnit, LONG lShownUnit,
                             const EditFieldRule* pRule);
// A text from elsewhere (an imported setting) against the rule named by the keyword (a prefix
// of either matches): 1 when acceptable or no rule applies.
BOOL CheckTextByKeyword(LPCSTR pszKeyword, LPCWSTR pszText, LONG lMaxLength);

// Value conversions (results saturate at the 32-bit limits).
void ConvertEditValue(LONG lFrom, LONG lTo, LONG lBoundKind, LONG* pValue);
LONG ParseEditValue(LPCWSTR pszText, LONG lShownUnit);
BOOL FormatEditValue(LONG lValue, LONG lStoredUnit, LONG lShownUnit, LPWSTR pszOut, DWORD cchOut);
BOOL IsNotBelowMinimum(LPCWSTR pszText, LONG lStoredUnit, LONG lShownUnit, LONG lMinimum);
BOOL IsNotAboveMaximum(LPCWSTR pszText, LONG lStoredUnit, LONG lShownUnit, LONG lMaximum);
BOOL IsWithinRange(LPCWSTR pszText, LONG lStoredUnit, LONG lShownUnit, LONG lMinimum, LONG lMaximum);

// Counting and filtering, shared by the checks (exposed for their tests).
DWORD EditTextAnsiLength(LPCWSTR pszText);
DWORD EditTextUtf8Length(LPCWSTR pszText);
// Removes the characters the rule's class blocks refuse; the number removed.
DWORD FilterEditFieldText(const EditFieldRule* pRule, LPWSTR pszText);
