// Overlay forms: a recorded page kept in a form file ("QFM1" header, then PCL XL) and printed under
// or over the pages of later jobs as the PCL XL stream "O<list position>".
#pragma once

#include "frame/pagestore.h"
#include "frame/rndpdev.h"

#define FORM_HEADER_MAGIC "QFM1"
#define FORM_HEADER_V1_SIZE 96
#define FORM_HEADER_V2_SIZE 224
#define FORM_PATH_CHARS 260

// What the job does with forms, from its settings and the model's overlay kind.
BOOL IsPrintingWithForm(RenderPdev* pdev);
BOOL IsCreatingForm(RenderPdev* pdev);

// Escape 0x40001: takes over the handle of the form file being created. Only a file that starts
// with a form header and whose position is right after it is accepted; a second handle is refused.
ULONG AcceptFormFileHandle(RenderPdev* pdev, HANDLE file);

// Job end of a form-creation job: the first recorded page becomes the form's data. The form is
// written to a temporary file beside the form file and renamed over it only when complete; a
// discarded or failed creation removes the header-only form file. The handle is closed either way.
BOOL WriteOverlayForm(RenderPdev* pdev, const PageSegment* segments, DWORD count);
BOOL WriteFormData(RenderPdev* pdev, const PageSegment* seg);
// Closes a form handle that was never written (the form file then holds no form).
void DiscardFormFile(RenderPdev* pdev);

// "Software\<vendor>\<driver name>\<printer key name>" for a printer name; FALSE when the driver
// name cannot be had or the path does not fit `capacity` characters.
BOOL BuildFormListKeyPath(LPCWSTR printerName, WCHAR* out, DWORD capacity);
BOOL GetPrinterDriverName(LPCWSTR printerName, WCHAR* out, DWORD capacity);
BOOL FindFormFile(HANDLE hPrinter, DWORD jobId, LPCWSTR vendor, LPCWSTR printerName, LONG number, WCHAR* path,
                  DWORD capacity);
BOOL IsFormHeader(const BYTE* header);
BOOL ReadFormHeader(LPCWSTR path, BYTE* header);
BOOL LoadFormData(LPCWSTR path, DWORD headerSize, PageStore* store);
BOOL LoadOverlayForm(RenderPdev* pdev, PageStore* store, LONG listPosition);

// Replay: defines the job's form streams; puts a form on the current page at moment 0 (right after
// BeginPage) or 1 (after the page content), as the settings say.
void DefineOverlayStreams(RenderPdev* pdev);
void ExecOverlayStream(RenderPdev* pdev, LONG listPosition);
void ApplyOverlay(RenderPdev* pdev);
void ApplyOverlayAt(RenderPdev* pdev, LONG moment);

// Puts the overlay forms and the separator page into the replay's hook table.
void RegisterFormAndSeparatorHooks();
