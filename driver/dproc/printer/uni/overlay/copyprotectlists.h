// Copy protect: the process-wide item lists the copy-protect dialogs fill their combos from (the
// built-in and device-registered strings, the background patterns, the copy-protect kinds and the
// detail lists), the fill, select and commit rules of the string, pattern and kind combos, the
// owner drawing of the kind combo, and the deciphering of the stored copy-protect password for
// display.
#pragma once

#include <windows.h>

#include <prsht.h>

#include <cstddef>

#include "modeldata/optionrows.h"
#include "settings/oemdev.h"

#define COPYPROTECT_STRING_COMBO 2129
#define COPYPROTECT_PATTERN_COMBO 2155
#define COPYPROTECT_ITEM_ROW_SIZE 146
#define COPYPROTECT_STRING_ROWS 17  // 16 rows and the end row
#define COPYPROTECT_KIND_IMAGE 11142
#define COPYPROTECT_KIND_MASK 11143
#define COPYPROTECT_FIXED_STAMP_CUSTOM 100  // the own text of driver-made copy protection

#pragma pack(push, 1)
// An option row with the two bytes of a copy-protect item: the row stands for a string slot of the
// device, and the device reported a string in that slot (the display text is then its name).
struct CopyProtectItemEntry {
  OptionEntry head;
  BYTE bDeviceSlot;
  BYTE bRegistered;
};
#pragma pack(pop)
static_assert(sizeof(CopyProtectItemEntry) == COPYPROTECT_ITEM_ROW_SIZE);
static_assert(offsetof(CopyProtectItemEntry, bDeviceSlot) == 144);

// The live lists (first row; each ends at its first row with an empty keyword), null when the
// module has no such table.
CopyProtectItemEntry* GetCopyProtectStringList();
CopyProtectItemEntry* GetCopyProtectPatternList();
CopyProtectItemEntry* GetCseStringList();
OptionEntry* GetCopyProtectKindList();
// The copies of the two string lists taken right after the model data was loaded (17 rows).
const CopyProtectItemEntry* GetCopyProtectStringTemplate();
const CopyProtectItemEntry* GetCseStringTemplate();
// A detail list by the model section that names it ("CPE_TextSize", "CPE_TextAngle",
// "CPE_CP_Effect", "CPE_CP_Placement", "CPE_CP_Color", "CPE_SS_Placement", "CPE_SS_Color",
// "CSE_..."); rows of 144 bytes. Null for an unknown name or a list of another row size.
OptionEntry* GetCopyProtectOptionList(LPCSTR pszSection);

// The item text a string or pattern row gets in a combo: a registered device row "*" and its name
// (cut to 46 characters), any other row its display text (cut to 47). FALSE for a registered device
// row without a name, which is left out of the combo. cchText: at least 48.
BOOL GetCopyProtectItemText(const CopyProtectItemEntry* pRow, LPWSTR pszText, int cchText);

// Combo 2129 from the string list and combo 2155 from the pattern list; item data = row. 0.
LRESULT FillCopyProtectStringCombo(HWND hDlg, LPPROPSHEETPAGEW pPage);
LRESULT FillCopyProtectPatternCombo(HWND hDlg, LPPROPSHEETPAGEW pPage);
// Selects the item of the settings' string (nStampType 1: the device row of nRecordStamp; 0: the
// built-in row of nFixedStamp) or pattern (the device row of nBackPattern); no selection when no
// item matches. The combo's answer to CB_SETCURSEL.
LRESULT SelectCopyProtectStringCombo(HWND hDlg, LPPROPSHEETPAGEW pPage);
LRESULT SelectCopyProtectPatternCombo(HWND hDlg, LPPROPSHEETPAGEW pPage);
// Writes the selected item into the settings: 1, or 0 (nothing changed) without a selection.
BOOL CommitCopyProtectStringCombo(HWND hDlg, LPPROPSHEETPAGEW pPage);
BOOL CommitCopyProtectPatternCombo(HWND hDlg, LPPROPSHEETPAGEW pPage);

// The copy-protect kind combo of a dialog: filled from the kind list (list item height 32), the
// kind of nCSE_CopyProtectOp selected, the selected kind written (1 when the dialog has no such
// combo, 0 without a selection, else 1).
LRESULT FillCopyProtectCombo(HWND hDlg, LPPROPSHEETPAGEW pIgnored, int nComboId);
LRESULT SelectCopyProtectCombo(HWND hDlg, LPPROPSHEETPAGEW pPage, int nComboId);
BOOL CommitCopyProtectCombo(HWND hDlg, LPPROPSHEETPAGEW pPage, int nComboId);
// WM_DRAWITEM of a kind combo: the kind's 32 x 32 picture (cells 4 to 7 for a row the rules mark)
// and its text.
void DrawCopyProtectItem(HWND hDlg, const DRAWITEMSTRUCT* pItem);
// The picture cell of a kind row: 0 to 3 by id 1 to 4 (0 for any other id), plus 4 when marked.
LONG CopyProtectKindImageIndex(const OptionEntry* pRow);

// The stored, enciphered copy-protect password as text: n stored bytes deciphered with the driver
// cipher and converted from code page 1252 into pOut (n UTF-16 units). When memory is short pOut
// keeps what the caller put there.
void DecryptToWide(HANDLE hPrinter, const BYTE* pStored, WORD wCipherLen, int n, LPWSTR pOut);
