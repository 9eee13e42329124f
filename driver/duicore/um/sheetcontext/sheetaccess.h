// How ZEDQ_PRC's pages, dialogs and previews reach the state of their property sheet: through the
// sheet page (the PROPSHEETPAGEW whose lParam names the SheetContext), never the context itself.
// Include as "sheetcontext/sheetaccess.h"; library zedq_sheetcontext.
#pragma once

#include "sheetcontext/sheetcontext.h"

// The page kept in the dialog's DWLP_USER slot; a process-wide fallback page (whose context reads
// as empty) while the dialog holds none yet.
LPPROPSHEETPAGEW GetDlgSheetPage(HWND hDlg);

BOOL IsUICoreSheet(LPPROPSHEETPAGEW pPage);
BYTE GetSheetKind(LPPROPSHEETPAGEW pPage);  // 1 printer sheet, 0 document sheet
INT IsDeviceSheet(LPPROPSHEETPAGEW pPage);
BOOL IsAppDocumentSheet(LPPROPSHEETPAGEW pPage);  // sheet kinds 0 and 1

OEMDEV* GetSheetOemDev(LPPROPSHEETPAGEW pPage);
DEVMODEW* GetSheetPublicDM(LPPROPSHEETPAGEW pPage);
DEVOPTION* GetSheetDevOption(LPPROPSHEETPAGEW pPage);
CHAR* GetSheetUserNameBuf(LPPROPSHEETPAGEW pPage);    // 81 bytes
HANDLE GetSheetPrinter(LPPROPSHEETPAGEW pPage);       // INVALID_HANDLE_VALUE without a context
LPCWSTR GetSheetPrinterName(LPPROPSHEETPAGEW pPage);  // null without a context
BOOL CanEditDocSettings(LPPROPSHEETPAGEW pPage);
BOOL CanEditDevSettings(LPPROPSHEETPAGEW pPage);

SheetWorkArea* GetSheetWorkArea(LPPROPSHEETPAGEW pPage);
OEMDEV* GetSheetOemDevSnapshot(LPPROPSHEETPAGEW pPage);
void SetSheetChanged(LPPROPSHEETPAGEW pPage);
BidiResultBlock* GetSheetBidiResult(LPPROPSHEETPAGEW pPage);
OEMDEV* GetSheetPreviewOemDev(LPPROPSHEETPAGEW pPage);
void SetSheetSubDialogOpen(LPPROPSHEETPAGEW pPage, DWORD dwOpen);
DWORD IsSheetSubDialogOpen(LPPROPSHEETPAGEW pPage);
void FreezeSheetPreviewOemDev(LPPROPSHEETPAGEW pPage);

// The sheet's default device options: the printer data "DefaultDevOption" when it has exactly
// 1504 bytes, else the model default the caller passes (the process's model-default block).
DEVOPTION* GetSheetDefaultDevOptionFrom(LPPROPSHEETPAGEW pPage, const DEVOPTION* pModelDefault);
// The sheet's default settings: the printer data "DefaultOEMDEV" when it has exactly 7664 bytes,
// else the process default the caller passes with the colour settings of a monochrome driver
// forced; pfnPrepare(pPrepareContext), when given, runs just before that process default is taken (the
// caller brings its locale paper in). Read again on every call.
OEMDEV* GetSheetDefaultOemDevFrom(LPPROPSHEETPAGEW pPage, const OEMDEV* pProcessDefault,
                                  void (*pfnPrepare)(void*) = nullptr, void* pPrepareContext = nullptr);
