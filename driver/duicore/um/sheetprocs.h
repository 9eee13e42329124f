// The property-sheet procedures and the page trampolines of the document and printer sheets.
#pragma once

#include <windows.h>

#include <compstui.h>
#include <winddiui.h>

#include "sheetcontext/sheetcontext.h"

// Runs its scope inside ZEDQ_UIC's own activation context (its manifest, resource 2), so that the
// common controls and the property-sheet library it creates take the versions the module asks for.
class UicActivationScope {
 public:
  UicActivationScope();
  ~UicActivationScope();
  UicActivationScope(const UicActivationScope&) = delete;
  UicActivationScope& operator=(const UicActivationScope&) = delete;

 private:
  HANDLE hContext_ = INVALID_HANDLE_VALUE;
  ULONG_PTR cookie_ = 0;
  bool active_ = false;
};

// The trampoline of a page row's template (the ZEDQ_UIC dialog procedure that passes every message
// to the page's procedure in ZEDQ_PRC), NULL for another template.
DLGPROC GetPageTrampoline(DWORD dwTemplateId);
// Passes one message of a page to the ZEDQ_PRC export of that name and adds the host's duties: the
// page record kept in DWLP_USER, the public fields re-derived when a page is left, OK reported to
// the sheet when a page is applied. TRUE without doing anything when the export is missing.
INT_PTR CallPrcPageProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam, const char* pszName);
// Adds one page per page row to the sheet through the library's callback; FALSE when the library
// refuses one.
BOOL RegisterSheetPages(SheetContext* pContext);

extern "C" LONG WINAPI DrvDocumentPropertySheets(PPROPSHEETUI_INFO pInfo, LPARAM lParam);
extern "C" LONG WINAPI DrvDevicePropertySheets(PPROPSHEETUI_INFO pInfo, LPARAM lParam);
