// The printer-interface contract between the spooler, applications and a printer driver's
// interface module: DrvConvertDevMode modes, the document- and device-property headers, printer
// and driver events, driver upgrades and print queries.
#pragma once

#include "windef.h"
#include "wingdi.h"

// DrvConvertDevMode modes.
#define CDM_CONVERT 0x01
#define CDM_CONVERT351 0x02
#define CDM_DRIVER_DEFAULT 0x04

// DocumentProperties modes beyond the DM_ buffer flags.
#ifndef DM_ADVANCED
#define DM_ADVANCED 0x10
#define DM_NOPERMISSION 0x20
#define DM_USER_DEFAULT 0x40
#endif

// Device-property header flags.
#define DPS_NOPERMISSION 0x0001

typedef struct _DOCUMENTPROPERTYHEADER {
  WORD cbSize;
  WORD Reserved;
  HANDLE hPrinter;
  LPWSTR pszPrinterName;
  PDEVMODEW pdmIn;
  PDEVMODEW pdmOut;
  DWORD cbOut;
  DWORD fMode;
} DOCUMENTPROPERTYHEADER, *PDOCUMENTPROPERTYHEADER;
static_assert(sizeof(DOCUMENTPROPERTYHEADER) == 48);

typedef struct _DEVICEPROPERTYHEADER {
  WORD cbSize;
  WORD Flags;
  HANDLE hPrinter;
  LPWSTR pszPrinterName;
} DEVICEPROPERTYHEADER, *PDEVICEPROPERTYHEADER;
static_assert(sizeof(DEVICEPROPERTYHEADER) == 24);

// Printer events (DrvPrinterEvent).
#define PRINTER_EVENT_ADD_CONNECTION 1
#define PRINTER_EVENT_DELETE_CONNECTION 2
#define PRINTER_EVENT_INITIALIZE 3
#define PRINTER_EVENT_DELETE 4
#define PRINTER_EVENT_CACHE_REFRESH 5
#define PRINTER_EVENT_CACHE_DELETE 6
#define PRINTER_EVENT_ATTRIBUTES_CHANGED 7
#define PRINTER_EVENT_FLAG_NO_UI 0x00000001

// Driver events (DrvDriverEvent).
#define DRIVER_EVENT_INITIALIZE 0x00000001
#define DRIVER_EVENT_DELETE 0x00000002

typedef struct _DRIVER_UPGRADE_INFO_1 {
  LPWSTR pPrinterName;
  LPWSTR pOldDriverDirectory;
} DRIVER_UPGRADE_INFO_1, *PDRIVER_UPGRADE_INFO_1;

typedef struct _DEVQUERYPRINT_INFO {
  WORD cbSize;
  WORD Level;
  HANDLE hPrinter;
  DEVMODEW* pDevMode;
  LPWSTR pszErrorStr;
  DWORD cchErrorStr;
  DWORD cchNeeded;
} DEVQUERYPRINT_INFO, *PDEVQUERYPRINT_INFO;

// Document events (DrvDocumentEvent): GDI raises them around the calls on a printer DC. Only the
// low 16 bits name the event; DOCUMENTEVENT_SPOOLED marks an event of a job being spooled.
#define DOCUMENTEVENT_FIRST 1
#define DOCUMENTEVENT_CREATEDCPRE 1
#define DOCUMENTEVENT_CREATEDCPOST 2
#define DOCUMENTEVENT_RESETDCPRE 3
#define DOCUMENTEVENT_RESETDCPOST 4
#define DOCUMENTEVENT_STARTDOC 5
#define DOCUMENTEVENT_STARTDOCPRE 5
#define DOCUMENTEVENT_STARTPAGE 6
#define DOCUMENTEVENT_ENDPAGE 7
#define DOCUMENTEVENT_ENDDOC 8
#define DOCUMENTEVENT_ENDDOCPRE 8
#define DOCUMENTEVENT_ABORTDOC 9
#define DOCUMENTEVENT_DELETEDC 10
#define DOCUMENTEVENT_ESCAPE 11
#define DOCUMENTEVENT_ENDDOCPOST 12
#define DOCUMENTEVENT_STARTDOCPOST 13
#define DOCUMENTEVENT_QUERYFILTER 14
#define DOCUMENTEVENT_XPS_ADDFIXEDDOCUMENTSEQUENCEPRE 15
#define DOCUMENTEVENT_XPS_ADDFIXEDDOCUMENTPRE 16
#define DOCUMENTEVENT_XPS_ADDFIXEDPAGEEPRE 17
#define DOCUMENTEVENT_XPS_ADDFIXEDPAGEPOST 18
#define DOCUMENTEVENT_XPS_ADDFIXEDDOCUMENTPOST 19
#define DOCUMENTEVENT_XPS_CANCELJOB 20
#define DOCUMENTEVENT_XPS_ADDFIXEDDOCUMENTSEQUENCEPRINTTICKETPRE 21
#define DOCUMENTEVENT_XPS_ADDFIXEDDOCUMENTPRINTTICKETPRE 22
#define DOCUMENTEVENT_XPS_ADDFIXEDPAGEPRINTTICKETPRE 23
#define DOCUMENTEVENT_XPS_ADDFIXEDPAGEPRINTTICKETPOST 24
#define DOCUMENTEVENT_XPS_ADDFIXEDDOCUMENTPRINTTICKETPOST 25
#define DOCUMENTEVENT_XPS_ADDFIXEDDOCUMENTSEQUENCEPRINTTICKETPOST 26
#define DOCUMENTEVENT_LAST 27
#define DOCUMENTEVENT_SPOOLED 0x10000

// DrvDocumentEvent results.
#define DOCUMENTEVENT_SUCCESS 1
#define DOCUMENTEVENT_UNSUPPORTED 0
#define DOCUMENTEVENT_FAILURE (-1)

// The input of DOCUMENTEVENT_CREATEDCPRE: CreateDC's driver, device, device mode and whether an
// information context is made.
typedef struct _DOCEVENT_CREATEDCPRE {
  PWSTR pszDriver;
  PWSTR pszDevice;
  PDEVMODEW pdm;
  BOOL bIC;
} DOCEVENT_CREATEDCPRE, *PDOCEVENT_CREATEDCPRE;
static_assert(sizeof(DOCEVENT_CREATEDCPRE) == 32);

// The input of DOCUMENTEVENT_ESCAPE: the ExtEscape call about to be made.
typedef struct _DOCEVENT_ESCAPE {
  int iEscape;
  int cjInput;
  PVOID pvInData;
} DOCEVENT_ESCAPE, *PDOCEVENT_ESCAPE;
static_assert(sizeof(DOCEVENT_ESCAPE) == 16);

// The output of DOCUMENTEVENT_QUERYFILTER: the events the driver wants to see. The caller sets
// cElementsAllocated to DOCUMENTEVENT_LAST - 1 and both counts to 0xFFFFFFFF; a driver that leaves
// them so gets every event.
typedef struct _DOCEVENT_FILTER {
  UINT cbSize;
  UINT cElementsAllocated;
  UINT cElementsNeeded;
  UINT cElementsReturned;
  DWORD aDocEventCall[1];
} DOCEVENT_FILTER, *PDOCEVENT_FILTER;
static_assert(sizeof(DOCEVENT_FILTER) == 20);

// The exports of an interface module, as the spooler and applications call them.
typedef BOOL(WINAPI* PFN_DrvConvertDevMode)(LPWSTR pPrinterName, PDEVMODEW pdmIn, PDEVMODEW pdmOut,
                                            PLONG pcbNeeded, DWORD fMode);
typedef DWORD(WINAPI* PFN_DrvDeviceCapabilities)(HANDLE hPrinter, PWSTR pDeviceName, WORD iDevCap, PVOID pvOutput,
                                                 PDEVMODEW pDevMode);
typedef LONG(WINAPI* PFN_DrvDocumentProperties)(HWND hwnd, HANDLE hPrinter, PWSTR pszDeviceName, PDEVMODEW pdmOutput,
                                                PDEVMODEW pdmInput, DWORD fMode);
typedef LONG(WINAPI* PFN_DrvDocumentPropertySheets)(void* pPSUIInfo, LPARAM lParam);
typedef BOOL(WINAPI* PFN_DrvPrinterEvent)(LPWSTR pPrinterName, INT DriverEvent, DWORD Flags, LPARAM lParam);
typedef BOOL(WINAPI* PFN_DrvDriverEvent)(DWORD dwDriverEvent, DWORD dwLevel, LPBYTE pDriverInfo, LPARAM lParam);
typedef BOOL(WINAPI* PFN_DrvUpgradePrinter)(DWORD Level, LPBYTE pDriverUpgradeInfo);
typedef BOOL(WINAPI* PFN_DevQueryPrintEx)(PDEVQUERYPRINT_INFO pDQPInfo);
