// The checks of the Overlay Form file Management dialog that the hint line and the colour-profile
// dialogs share: the 8.3 file name and the uniqueness of the edited form.
#pragma once

#include <windows.h>

#define IDC_OVLFORM_AVAILABLE_LIST 1563
#define IDC_OVLFORM_DRIVER_LIST 1568
#define IDC_OVLFORM_FILENAME_EDIT 1572

// Nonzero when the text, in the ANSI code page, is a valid 8.3 file name: 1 to 8 bytes, one dot,
// 1 to 3 bytes (a double-byte character counts 2; blanks allowed; none of " * + , / : ; < = > ? [
// \ ] |). 0 for a null or empty text.
BOOL IsValid83FileName(LPCWSTR pszText);
// 1 when the driver list 1568 has no selected row, or when no other row of 1568 and no row of the
// available list 1563 has both the name of edit 1572 and the selected row's location text (both
// compared without regard to case); else 0.
BOOL IsUniqueOvlFormEntry(HWND hDlg);
