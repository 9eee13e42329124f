// Text-fit diagnostic: with left Shift, left Ctrl and left Alt held while help is asked for, and the
// printer data "ClipTest" nonzero, a page or dialog writes to the debugger output whether the text
// of each of its controls (or list entries) fits, framed by a start and a finish line.
#pragma once

#include <windows.h>

// Kinds of control the callers pass; each has its own margin in pixels.
enum ClipTestKind : LONG {
  CLIPTEST_PUSHBUTTON = 1,  // margin 10
  CLIPTEST_STATIC = 2,      // margin 0
  CLIPTEST_CHECKBOX = 3,    // margin 18
  CLIPTEST_RADIO = 4,       // margin 18
  CLIPTEST_GROUPBOX = 5,    // margin 18
  CLIPTEST_COMBOITEM = 6,   // margin 23
  CLIPTEST_LISTITEM = 7,    // margin 23
};

// The report level: 0 unless left Shift, left Ctrl and left Alt are all down; then the 32-bit printer
// data "ClipTest" when it can be read, else 0.
LONG IsClipTestOn(HWND hDlg, HANDLE hPrinter);
void ClipTestBanner(LPCWSTR pszName, BOOL bStart);
LONG ClipTestKindMargin(LONG lKind);
// One line for the control's own text (mnemonic marks removed); hidden controls are skipped.
void ClipTestControl(HWND hDlg, int nId, LONG lKind, LONG lExtraMargin, LONG lLevel);
// One line per item of a combo box or a list box, measured against the box's own width.
void ClipTestComboItems(HWND hDlg, int nId, LPCWSTR pszName, LONG lExtraMargin, LONG lLevel);
void ClipTestListItems(HWND hDlg, int nId, LPCWSTR pszName, LONG lExtraMargin, LONG lLevel);
// The fit test of the report and its line; returns TRUE when the text fits.
BOOL ClipTestReport(LONG lKind, LPCWSTR pszName, LONG lCtrlWidth, LONG lTextWidth, LONG lMargin,
                    LONG lExtraMargin, LPCWSTR pszText, LONG lLevel);
BOOL IsControlHidden(HWND hDlg, int nId);
// Nonzero when the item text fits the open list of the combo box (always for other than the few
// long-item combo boxes 1053, 1144, 1179, 1350 and 2180, for an invisible one, and without a text).
LONG ClipTestDrawnItem(HWND hCombo, HWND hList, LPCWSTR pszText);
// The fit rule of the combo-box item tooltips (the kind is not used); 1 when the text fits.
LONG ClipTestFits(LONG lKind, LONG lWidth, LONG lTextWidth, LONG lMargin, LONG lExtraMargin);
