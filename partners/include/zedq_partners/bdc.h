// ZEDQ_BDC.DLL, the bidirectional-communication library of the driver family: its one entry point
// as the printer-interface module binds it per job, and the test-control exports of the stand-in
// (partners/README.md).
#pragma once

#include <windows.h>

extern "C" {

// Tells the library that the job with this identifier (26 characters, ANSI) starts on the printer
// (ANSI name). The result is the library's own; the driver only passes it on.
typedef INT(WINAPI* PFN_BdcSetNotifyPrint)(const char* jobId, const char* printerName);

typedef BOOL(WINAPI* PFN_ZedqBdcStub_Configure)(const char* key, const char* value);
typedef DWORD(WINAPI* PFN_ZedqBdcStub_Query)(const char* key, char* out, DWORD size);

}  // extern "C"
