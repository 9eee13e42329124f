// Start-up and shut-down of ZEDQ_PRC. At process attach the module finds its resource modules,
// binds the outside libraries, reads the model data into process-wide tables and builds the rule
// structures, so that every later call only reads prepared tables; at detach it frees all of it.
// Attach succeeds in every case: missing data files or partner modules only leave built-in
// defaults or switch features off.
#pragma once

#include <windows.h>

// Reason DLL_PROCESS_ATTACH runs the attach sequence, DLL_PROCESS_DETACH the detach sequence,
// any other reason nothing. Always TRUE.
BOOL ProcessAttachDetach(HINSTANCE hInstance, DWORD dwReason, LPVOID lpReserved);

void SetModuleInst(HINSTANCE hInstance);
HINSTANCE GetModuleInst();
// ZEDQ_DLG, the dialog-template module (null when it could not be loaded).
void SetDlgResInst(HINSTANCE hInstance);
HINSTANCE GetDlgResInst();
// ZEDQ_IMG, the bitmap, icon and string-table module (null when it could not be loaded).
void SetImgResInst(HINSTANCE hInstance);
HINSTANCE GetImgResInstance();
