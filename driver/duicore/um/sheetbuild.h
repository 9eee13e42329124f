// Construction and teardown of the sheet context of a document or printer property sheet.
#pragma once

#include <windows.h>

#include <winddiui.h>

#include "sheetcontext/sheetcontext.h"

// The new context in a private heap of its own, NULL when memory fails or both headers are NULL.
SheetContext* BuildSheetContext(const DOCUMENTPROPERTYHEADER* pDocument, const DEVICEPROPERTYHEADER* pDevice);
// TRUE when the path is the Windows folder's "explorer.exe" (letter case ignored); IsExplorerHost
// asks it of the running program.
BOOL IsExplorerPath(LPCWSTR pszPath);
BOOL IsExplorerHost();
// Frees the context's buffers and heaps (the record goes with its heap).
void FreeSheetContext(SheetContext* pContext);
void BuildPageTable(SheetContext* pContext, LPCWSTR pszPrinterName, DWORD dwKind);
BOOL LoadPageTitles(SheetPage* pRows, DWORD dwCount);
void InitSheetUiData(SheetContext* pContext, DWORD dwKind, BOOL bCreate);
BOOL ResolveHelpPath(SheetContext* pContext);
// Every page row takes its template from hModule (flag SHEET_PAGE_MODULE); FALSE for no module.
BOOL SetPagesModule(SheetContext* pContext, HMODULE hModule);
HMODULE GetPagesModule(const SheetContext* pContext);
void EnsureUserPrinterKey(HANDLE hPrinter, LPCWSTR pszVendor);
// The ZEDQ_PRC page procedure of a page row's template, NULL for another template.
const char* GetPageProcName(DWORD dwTemplateId);
