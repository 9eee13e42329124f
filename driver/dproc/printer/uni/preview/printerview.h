// The request block the preview pane hands to the device library's DrawPrinterView: which view of
// the printer to draw, where the installed options are, and the trays and finishing the document's
// settings choose.
#pragma once

#include <windows.h>
#include <prsht.h>

#include <cstddef>

#define PRINTER_VIEW_DEVICE 0    // the installed options only
#define PRINTER_VIEW_DOCUMENT 1  // with the job's trays and finishing
#define PRINTER_VIEW_OUT_TRAYS 12
#define PRINTER_VIEW_FOLD_MODES 15

#pragma pack(push, 1)
// 177 bytes, packed, little-endian; every flag is a 32-bit 1 or 0. At most one output-tray flag
// and one folding-mode flag is set.
struct PrinterViewRequest {
  BYTE byKind;
  const void* pDevOptionTable;               // the process device-option table
  const void* pDevOption;                    // the sheet's DEVOPTION
  CHAR szInTray[32];                         // keyword of the selected input tray, empty when none matches
  DWORD adwOutTray[PRINTER_VIEW_OUT_TRAYS];  // output trays 258, 271, 272, 274, 276, 273, 275, 277-281
  DWORD dwCenterStaple;
  DWORD adwReserved[2];
  DWORD dwFoldCenterIn;   // mode 3
  DWORD dwFoldHalfOut;    // mode 4
  DWORD dwFoldLetterIn;   // mode 5
  DWORD dwFoldLetterOut;  // mode 6
  DWORD dwTrim;
  DWORD dwFoldMultiHalf;       // mode 15
  DWORD dwFoldMultiLetterIn;   // mode 13
  DWORD dwFoldMultiLetterOut;  // mode 14
  DWORD dwFoldZ1;              // mode 1
  DWORD dwFoldZ2;              // mode 2
  DWORD dwFoldZigzagIn;        // mode 7
  DWORD dwFoldZigzagOut;       // mode 8
  DWORD dwFoldDoubleIn;        // mode 9
  DWORD dwFoldDoubleOut;       // mode 10
  DWORD dwFoldGateIn;          // mode 11
  DWORD dwFoldGateOut;         // mode 12
  DWORD dwFolding;             // the folding setting (0 or its 8-bit value)
};
#pragma pack(pop)
static_assert(sizeof(PrinterViewRequest) == 177);
static_assert(offsetof(PrinterViewRequest, pDevOptionTable) == 1);
static_assert(offsetof(PrinterViewRequest, pDevOption) == 9);
static_assert(offsetof(PrinterViewRequest, szInTray) == 17);
static_assert(offsetof(PrinterViewRequest, adwOutTray) == 49);
static_assert(offsetof(PrinterViewRequest, dwCenterStaple) == 97);
static_assert(offsetof(PrinterViewRequest, dwFoldCenterIn) == 109);
static_assert(offsetof(PrinterViewRequest, dwTrim) == 125);
static_assert(offsetof(PrinterViewRequest, dwFoldMultiHalf) == 129);
static_assert(offsetof(PrinterViewRequest, dwFoldZ1) == 141);
static_assert(offsetof(PrinterViewRequest, dwFoldGateOut) == 169);
static_assert(offsetof(PrinterViewRequest, dwFolding) == 173);

// Fills a cleared request for the sheet of the page: a page without device options leaves it all
// zero; a device view (kind 0) stops after the two pointers. lIgnored is not used.
void FillPrinterViewRequest(BYTE byKind, LPPROPSHEETPAGEW pPage, PrinterViewRequest* pRequest, LONG lIgnored);

// The byte offset of the flag of an output tray or folding mode, 0 when it has none.
DWORD PrinterViewOutTrayOffset(LONG lTray);
DWORD PrinterViewFoldModeOffset(LONG lMode);
