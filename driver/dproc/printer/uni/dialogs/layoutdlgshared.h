// What the Layout page's detail dialogs share: the page of the dialog, its working settings, the
// start of every dialog (texts, the dialog's own id for the settings rules) and the masked pictures.
#pragma once

#include <windows.h>
#include <prsht.h>

#include "settings/oemdev.h"

namespace layoutdlg {

LPPROPSHEETPAGEW Page(HWND hDlg);
OEMDEV* Oem(HWND hDlg);
// The page into the dialog's user data, the dialog's id where the settings rules look for it, the
// common button texts and the dialog's own texts from the model.
void Begin(HWND hDlg, LPPROPSHEETPAGEW pPage, LONG lDialogId);
// A new tooltip window of the dialog with the information icons' tips rebuilt.
HWND CreateToolWnd(HWND hDlg);
void RunRules(HWND hDlg, HWND hTipWnd);
void Hints(HWND hDlg, LONG lDialogId);
// The spin echo of the sheet's edit flags: TRUE (and cleared) when the up-down control just wrote
// the edit.
BOOL TakeSpinEcho(HWND hDlg);
// Image and mask of ZEDQ_IMG at the item's top-left corner (mask SRCAND, image SRCINVERT); nothing
// when one cannot be loaded. With bPlainColours the DC draws black on white meanwhile.
void DrawMaskedPicture(const DRAWITEMSTRUCT* pItem, WORD wImage, WORD wMask, BOOL bPlainColours);
// The control's check state is BST_CHECKED.
BOOL Checked(HWND hDlg, int nId);
void Check(HWND hDlg, int nId, BOOL bOn);
// Cancel: the whole working settings record back from the snapshot and the dialog ended with 2;
// 1.
INT_PTR RestoreOemDevAndCancel(HWND hDlg, LPPROPSHEETPAGEW pPage);

}  // namespace layoutdlg
