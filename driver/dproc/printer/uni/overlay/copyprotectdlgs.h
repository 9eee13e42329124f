// The small copy-protect dialogs: the share-number start dialog (also opened by the header/footer
// dialogs for their numbering), the string and pattern dialog of the models that set only those
// two, and the colour dialogs of the copy-protect and the stamp pattern. Each is opened modally
// with the page context and ends with 1 (OK) or 2 (Cancel); Cancel puts the settings back as they
// were when the dialog opened.
#pragma once

#include <windows.h>

#include <prsht.h>

#define SHARE_NUMBER_DLG_ID 183
#define COPY_PROTECT_STRING_DLG_ID 198
#define UCOPY_CADJUST_DLG_ID 2090
#define PSP_CADJUST_DLG_ID 2103
#define SHARE_NUMBER_TARGET_COPY_PROTECT 1  // SheetWorkArea::ShareNumberDlgTarget
#define SHARE_NUMBER_TARGET_HEADER_FOOTER 2
#define SHARE_NUMBER_MIN 1
#define SHARE_NUMBER_MAX 99999999

// Dialog 183: edits dwStartNumber and bDigit when the work area's ShareNumberDlgTarget is 1, else
// dwHFE_StartNumber and bHFE_Digit. The caller sets the target first.
INT_PTR OpenShareNumberDlg(HWND hOwner, LPPROPSHEETPAGEW pPage);
INT_PTR CALLBACK ShareNumberDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);
// The preview of a share number: "%ld" when bDigits is nonzero, else eight digits with leading
// zeros. pszOut: at least 12 characters.
void FormatShareNumber(LONG bDigits, LPWSTR pszOut, LONG lNumber);

// Dialog 198: the copy-protect string and background pattern.
INT_PTR OpenCopyProtectStringDlg(HWND hOwner, LPPROPSHEETPAGEW pPage);
INT_PTR CALLBACK CopyProtectStringDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);

// Dialog 2090: colour, density and contrast of the copy-protect composition; dialog 2103: colour
// and density of the stamp composition.
INT_PTR OpenUCopyCAdjustDlg(HWND hOwner, LPPROPSHEETPAGEW pPage);
INT_PTR OpenPspCAdjustDlg(HWND hOwner, LPPROPSHEETPAGEW pPage);
INT_PTR CALLBACK UCopyCAdjustDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK PspCAdjustDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);
// Owner drawing of a colour item (item data: an OptionEntry row): the row's icon place (its icon
// when the rules mark it), the colour's 16 x 16 swatch and the text.
void DrawUCopyColorItem(HWND hDlg, const DRAWITEMSTRUCT* pItem);
