// The Version dialog (template 186, opened by the Other page's Version... button) and the Version
// page (template 106, page id 106, export Prc_DocVersionProc): the model's logo, the printer's
// driver name, the driver version, the core, sub-module and model-data versions and three notices.
#pragma once

#include <windows.h>
#include <prsht.h>

#define VERSION_DIALOG_ID 186
#define VERSION_PAGE_ID 106

INT_PTR CALLBACK VersionDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);
// The page procedure behind the export Prc_DocVersionProc.
INT_PTR VersionPageProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);
// Controls 1225, 1170, 2227, 1171, 1172 and 1174 of a window whose DWLP_USER holds the page, from
// the dialog's or the page's display-string table.
void BuildVersionDlgText(HWND hDlg);
void BuildVersionPageText(HWND hDlg);
// The Version dialog, modal, with the page as its context; its end code.
INT_PTR OpenVersionDlg(HWND hParent, LPPROPSHEETPAGEW pPage);
// EndDialog with IDOK; 0.
INT_PTR EndDialogOk(HWND hDlg);
// The last step of WM_INITDIALOG of the page framework's dialogs: nothing to do.
void FinishDialogInit(HWND hDlg, void* pContext);
