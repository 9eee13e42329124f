// The overlays and header/footer programs stored on the printer: the sheet's table of the 100
// device overlay numbers with what the device reports for each, the conversion of the device's
// answers into that table and into the header/footer program table, and the two device reads that
// the Overlay page and the device overlay and header/footer dialogs call.
#pragma once

#include <windows.h>
#include <prsht.h>

#include "dispstrings.h"
#include "preview/hfprograms.h"

#define DEVOVL_COUNT 100
#define DEVOVL_TEXT 48

// The device's overlay answer (little-endian): a signed 16-bit count, 2 reserved bytes and 100
// records of 184 bytes.
#define DEVOVL_LIST_SIZE 18404
#define DEVOVL_RECORD_SIZE 184
// The device's header/footer answer: a signed 16-bit count, 2 unused bytes, 20 records of 1000.
#define DEVHF_LIST_SIZE 20004
#define DEVHF_RECORD_SIZE 1000

#pragma pack(push, 1)
// What the sheet knows of one device overlay number.
struct DeviceOverlaySlot {
  LONG bFilled;  // 1 when the entry comes from the device's answer
  WCHAR szName[DEVOVL_TEXT];
  WCHAR szPaper[DEVOVL_TEXT];
  WCHAR szOrientation[DEVOVL_TEXT];
  WCHAR szColour[DEVOVL_TEXT];
  WCHAR szDate[DEVOVL_TEXT];
  WCHAR szResolution[DEVOVL_TEXT];
};
#pragma pack(pop)
static_assert(sizeof(DeviceOverlaySlot) == 580);

// The sheet's table (DEVOVL_COUNT slots, slot n - 1 for number n), allocated on first use and
// freed with the sheet; null without a sheet or memory.
DeviceOverlaySlot* GetDeviceOverlayTable(LPPROPSHEETPAGEW pPage);
// The slot of a number 1..100, null outside.
const DeviceOverlaySlot* GetDeviceOverlaySlot(LPPROPSHEETPAGEW pPage, int nNumber);

// Every slot to its model state: the model's name of the number and the "unknown" texts.
void ResetDeviceOverlayTable(HWND hWnd, LPPROPSHEETPAGEW pPage);
// The kept device answer into the table (not reset first); 100.
LONG BuildDeviceOverlayTable(HWND hWnd, LPPROPSHEETPAGEW pPage);
// The table from an answer given by the caller (the conversion itself, for tests and the fuzzer);
// cbList below the answer's size converts nothing.
void ConvertDeviceOverlayList(const BYTE* pList, DWORD cbList, DeviceOverlaySlot* pTable);
// Resets the table, reads the device's overlays (bReport: every failure is reported, else only the
// login messages) and converts them: 1, or 0 when the buffer is missing or the read failed.
BOOL FetchDeviceOverlays(HWND hWnd, LPPROPSHEETPAGEW pPage, BOOL bReport);
// Reads the device's header/footer programs and converts them: 1, or 0.
BOOL LoadDeviceHeaderFooter(HWND hWnd, LPPROPSHEETPAGEW pPage, BOOL bReport);

// The sheet's header/footer answer into the program table, and the program list rows renamed to
// the programs' names; nothing unless a device read filled the answer (DevHeaderFooterFetched).
// Sets the work area's DevHFProgramsNone and DevHFProgramsKnown.
void LoadDeviceHeaderFooterPrograms(HWND hWnd, LPPROPSHEETPAGEW pPage);
// The conversion of an answer given by the caller (tests, fuzzer): returns the "no program" flag.
BOOL ConvertDeviceHeaderFooterList(const BYTE* pList, DWORD cbList);
// One device record (DEVHF_RECORD_SIZE bytes) into one program.
void DecodeHeaderFooterProgram(const BYTE* pRecord, HeaderFooterProgram* pEntry);
// "<date format> <time format>" from the model's DateFormat and TimeFormat rows (delimiters cut);
// out (at least 64 units) unchanged when a row is missing.
void BuildDateTimeFormatText(LPWSTR pszOut, SHORT nDateId, SHORT nTimeId);

// The text of the first row whose key equals pszKey without regard to case (at most cchOut - 1
// units); the output cleared first, empty when no row matches.
void CopyDispStringByKey(const DispStringRow* pRows, LPCSTR pszKey, LPWSTR pszOut, DWORD cchOut);
