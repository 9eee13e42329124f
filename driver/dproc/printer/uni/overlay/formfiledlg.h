// The form-file dialogs: where a new overlay form file is written (create mode, Save As with a
// form-name field) or which form file is imported (import mode, Open showing the file's form name),
// the folder each user last used for a printer ("FormInitialDir") and the shared overlay folder
// that new forms must stay in when the job asks for it.
#pragma once

#include <windows.h>

#include <cstddef>

#define FORM_FILE_CHILD_TEMPLATE_ID 108
#define IDC_FORM_FILE_NAME_LABEL 1282
#define IDC_FORM_FILE_NAME_EDIT 1281
#define FORM_FILE_NAME_LIMIT 31
#define FORM_FILE_MSG_CAPTION 8
#define FORM_FILE_MSG_LEAVE_SHARED 440

#pragma pack(push, 1)
struct FormFileNameRequest {
  LONG bImport;               // nonzero: import an existing file; 0: create a new one
  LPCWSTR pszVendor;          // registry vendor name of the per-user key
  LPCWSTR pszPrinter;         // printer name
  LPCWSTR pszDriver;          // driver name
  HWND hwndOwner;             // owner of the dialog, or null
  WCHAR szFilePath[260];      // in: a path whose folder is shown first, or empty; out: the chosen path
  WCHAR szOvlFormName[64];    // out (create mode): the form name typed (at most 31 characters)
  LONG bSharedMode;           // in: 1 keeps a new form in the shared folder; out: 0 when the user left it
  WCHAR szSharedFolder[260];  // the shared overlay folder
};
#pragma pack(pop)
static_assert(sizeof(FormFileNameRequest) == 1208);
static_assert(offsetof(FormFileNameRequest, pszVendor) == 4);
static_assert(offsetof(FormFileNameRequest, hwndOwner) == 28);
static_assert(offsetof(FormFileNameRequest, szFilePath) == 36);
static_assert(offsetof(FormFileNameRequest, szOvlFormName) == 556);
static_assert(offsetof(FormFileNameRequest, bSharedMode) == 684);
static_assert(offsetof(FormFileNameRequest, szSharedFolder) == 688);

// Nonzero when the user chose a file (its path in szFilePath); 0 for a null request or a cancel.
BOOL GetFormFileNameImpl(FormFileNameRequest* pRequest);
UINT_PTR CALLBACK FormFileDlgHookProc(HWND hChild, UINT uMsg, WPARAM wParam, LPARAM lParam);
// WM_SHOWWINDOW of a file dialog's hook: a dialog without owner that is being shown is taken out of
// the topmost band and brought to the foreground. 0.
INT_PTR RaiseFileDialog(HWND hChild, WPARAM wParam, LPARAM lParam);

// The folder the next form-file dialog shows first (per user and printer: the per-user key, or on
// Windows NT 4.0 the printer's section of VEFORM.INI); the root of the Windows folder's drive when
// none is stored.
void ReadFormInitialDir(LPCWSTR pszVendor, LPCWSTR pszPrinter, LPCWSTR pszDriver, LPWSTR pszOut,
                        DWORD cchOut);
BOOL WriteFormInitialDir(LPCWSTR pszVendor, LPCWSTR pszPrinter, LPCWSTR pszDriver, LPCWSTR pszFolder);
