// Spooler: printers, printer data, drivers, forms, jobs, ports (platform/spooler).
#pragma once

#include "windef.h"
#include "winerror.h"
#include "wingdi.h"
#include "winreg.h"

// ---- Access rights ----
#define SERVER_ACCESS_ADMINISTER 0x00000001
// Server, printer and job rights share one run of bits without overlap (0x1 and 0x2 server, 0x4,
// 0x8 and 0x40 printer, 0x10 and 0x20 job), so a new right needs a bit that none of the three
// groups uses.
#define SERVER_ACCESS_ENUMERATE 0x00000002
#define PRINTER_ACCESS_ADMINISTER 0x00000004
#define PRINTER_ACCESS_USE 0x00000008
#define PRINTER_ACCESS_MANAGE_LIMITED 0x00000040
#define JOB_ACCESS_ADMINISTER 0x00000010
#define JOB_ACCESS_READ 0x00000020
#define SERVER_ALL_ACCESS (STANDARD_RIGHTS_REQUIRED | SERVER_ACCESS_ADMINISTER | SERVER_ACCESS_ENUMERATE)
#define SERVER_READ (STANDARD_RIGHTS_READ | SERVER_ACCESS_ENUMERATE)
// The specific part is 0x4 | 0x8 = 0xC. PRINTER_ACCESS_MANAGE_LIMITED (0x40) is not part of it, so
// a caller that needs that right must ask for it by itself.
#define PRINTER_ALL_ACCESS (STANDARD_RIGHTS_REQUIRED | PRINTER_ACCESS_ADMINISTER | PRINTER_ACCESS_USE)
#define PRINTER_READ (STANDARD_RIGHTS_READ | PRINTER_ACCESS_USE)
#define PRINTER_WRITE (STANDARD_RIGHTS_WRITE | PRINTER_ACCESS_USE)
#define PRINTER_EXECUTE (STANDARD_RIGHTS_EXECUTE | PRINTER_ACCESS_USE)

// ---- Printer attributes and status ----
#define PRINTER_ATTRIBUTE_QUEUED 0x00000001
#define PRINTER_ATTRIBUTE_DIRECT 0x00000002
#define PRINTER_ATTRIBUTE_DEFAULT 0x00000004
#define PRINTER_ATTRIBUTE_SHARED 0x00000008
#define PRINTER_ATTRIBUTE_NETWORK 0x00000010
#define PRINTER_ATTRIBUTE_HIDDEN 0x00000020
#define PRINTER_ATTRIBUTE_LOCAL 0x00000040
#define PRINTER_ATTRIBUTE_ENABLE_DEVQ 0x00000080
#define PRINTER_ATTRIBUTE_KEEPPRINTEDJOBS 0x00000100
#define PRINTER_ATTRIBUTE_DO_COMPLETE_FIRST 0x00000200
#define PRINTER_ATTRIBUTE_WORK_OFFLINE 0x00000400
#define PRINTER_ATTRIBUTE_ENABLE_BIDI 0x00000800
#define PRINTER_ATTRIBUTE_RAW_ONLY 0x00001000
#define PRINTER_ATTRIBUTE_PUBLISHED 0x00002000

// Bits that may be set together: a paused printer that is also out of paper reads 0x11. Test
// single bits with &, not the whole value with ==.
#define PRINTER_STATUS_PAUSED 0x00000001
#define PRINTER_STATUS_ERROR 0x00000002
#define PRINTER_STATUS_PENDING_DELETION 0x00000004
#define PRINTER_STATUS_PAPER_JAM 0x00000008
#define PRINTER_STATUS_PAPER_OUT 0x00000010
#define PRINTER_STATUS_OFFLINE 0x00000080
#define PRINTER_STATUS_BUSY 0x00000200
#define PRINTER_STATUS_PRINTING 0x00000400

#define PRINTER_ENUM_DEFAULT 0x00000001
#define PRINTER_ENUM_LOCAL 0x00000002
#define PRINTER_ENUM_CONNECTIONS 0x00000004
#define PRINTER_ENUM_NAME 0x00000008

// Actions for PRINTER_INFO_7W::dwAction. DSPRINT_PENDING is the top bit, so it can accompany an
// action: an update still under way reads 0x80000002. Mask it off before comparing the action.
#define DSPRINT_PUBLISH 0x00000001
#define DSPRINT_UPDATE 0x00000002
#define DSPRINT_UNPUBLISH 0x00000004
#define DSPRINT_REPUBLISH 0x00000008
#define DSPRINT_PENDING 0x80000000

// ---- Printer information ----
typedef struct _PRINTER_DEFAULTSW {
  LPWSTR pDatatype;
  LPDEVMODEW pDevMode;
  ACCESS_MASK DesiredAccess;
} PRINTER_DEFAULTSW, *PPRINTER_DEFAULTSW, *LPPRINTER_DEFAULTSW;
// Two 8-byte pointers and a 4-byte mask make 20 bytes, padded to 24 for pointer alignment. The
// assertion stops a build with 4-byte pointers.
static_assert(sizeof(PRINTER_DEFAULTSW) == 24);

typedef struct _PRINTER_DEFAULTSA {
  LPSTR pDatatype;
  LPDEVMODEW pDevMode;  // the device mode of the A form is not used by this platform's callers
  ACCESS_MASK DesiredAccess;
} PRINTER_DEFAULTSA, *PPRINTER_DEFAULTSA, *LPPRINTER_DEFAULTSA;

typedef struct _PRINTER_INFO_1W {
  DWORD Flags;
  LPWSTR pDescription;
  LPWSTR pName;
  LPWSTR pComment;
} PRINTER_INFO_1W, *PPRINTER_INFO_1W, *LPPRINTER_INFO_1W;
// Flags takes 4 bytes and 4 of padding follow, so the pointers lie at 8, 16 and 24. Callers reach
// this record through an LPBYTE, so a shifted member would raise no type error; the assertion
// catches it here.
static_assert(sizeof(PRINTER_INFO_1W) == 32 && offsetof(PRINTER_INFO_1W, pName) == 16);

typedef struct _PRINTER_INFO_1A {
  DWORD Flags;
  LPSTR pDescription;
  LPSTR pName;
  LPSTR pComment;
} PRINTER_INFO_1A, *PPRINTER_INFO_1A, *LPPRINTER_INFO_1A;
// Same size as the W record because only the type the pointers refer to differs. Reading one form
// as the other therefore passes every size check and garbles the text.
static_assert(sizeof(PRINTER_INFO_1A) == 32);

typedef struct _PRINTER_INFO_2W {
  LPWSTR pServerName;
  LPWSTR pPrinterName;
  LPWSTR pShareName;
  LPWSTR pPortName;
  LPWSTR pDriverName;
  LPWSTR pComment;
  LPWSTR pLocation;
  LPDEVMODEW pDevMode;
  LPWSTR pSepFile;
  LPWSTR pPrintProcessor;
  LPWSTR pDatatype;
  LPWSTR pParameters;
  PSECURITY_DESCRIPTOR pSecurityDescriptor;
  DWORD Attributes;
  DWORD Priority;
  DWORD DefaultPriority;
  // Minutes after midnight UTC, as is UntilTime: 08:30 is 8 * 60 + 30 = 510.
  DWORD StartTime;
  DWORD UntilTime;
  DWORD Status;
  DWORD cJobs;
  DWORD AveragePPM;
} PRINTER_INFO_2W, *PPRINTER_INFO_2W, *LPPRINTER_INFO_2W;
// Thirteen pointers fill bytes 0 to 103 and eight DWORDs the next 32, giving 136. pDevMode is the
// eighth pointer (7 * 8 = 56) and Status the sixth DWORD (104 + 5 * 4 = 124).
static_assert(sizeof(PRINTER_INFO_2W) == 136 && offsetof(PRINTER_INFO_2W, pDevMode) == 56 &&
              offsetof(PRINTER_INFO_2W, Attributes) == 104 && offsetof(PRINTER_INFO_2W, Status) == 124);

typedef struct _PRINTER_INFO_4W {
  LPWSTR pPrinterName;
  LPWSTR pServerName;
  DWORD Attributes;
} PRINTER_INFO_4W, *PPRINTER_INFO_4W, *LPPRINTER_INFO_4W;
static_assert(sizeof(PRINTER_INFO_4W) == 24);

typedef struct _PRINTER_INFO_5W {
  LPWSTR pPrinterName;
  LPWSTR pPortName;
  DWORD Attributes;
  DWORD DeviceNotSelectedTimeout;
  DWORD TransmissionRetryTimeout;
} PRINTER_INFO_5W, *PPRINTER_INFO_5W, *LPPRINTER_INFO_5W;
// 16 bytes of pointers and 12 of DWORDs make 28; the last 4 are tail padding, which counts in the
// stride of an array of these records.
static_assert(sizeof(PRINTER_INFO_5W) == 32);

typedef struct _PRINTER_INFO_7W {
  LPWSTR pszObjectGUID;
  DWORD dwAction;
} PRINTER_INFO_7W, *PPRINTER_INFO_7W, *LPPRINTER_INFO_7W;
static_assert(sizeof(PRINTER_INFO_7W) == 16);

typedef struct _PRINTER_INFO_8W {
  LPDEVMODEW pDevMode;
} PRINTER_INFO_8W, *PPRINTER_INFO_8W, *LPPRINTER_INFO_8W;
// Identical in layout to PRINTER_INFO_8W; only the Level passed with the record tells them apart.
// Level 8 is the printer's global default device mode, level 9 the per-user one.
typedef struct _PRINTER_INFO_9W {
  LPDEVMODEW pDevMode;
} PRINTER_INFO_9W, *PPRINTER_INFO_9W, *LPPRINTER_INFO_9W;

// ---- Drivers ----
typedef struct _DRIVER_INFO_1W {
  LPWSTR pName;
} DRIVER_INFO_1W, *PDRIVER_INFO_1W, *LPDRIVER_INFO_1W;

typedef struct _DRIVER_INFO_2W {
  DWORD cVersion;
  LPWSTR pName;
  LPWSTR pEnvironment;
  LPWSTR pDriverPath;
  LPWSTR pDataFile;
  LPWSTR pConfigFile;
} DRIVER_INFO_2W, *PDRIVER_INFO_2W, *LPDRIVER_INFO_2W;
static_assert(sizeof(DRIVER_INFO_2W) == 48 && offsetof(DRIVER_INFO_2W, pDriverPath) == 24);

// Begins with the same members as DRIVER_INFO_2W, so the first 48 bytes of both levels agree and
// pHelpFile starts where level 2 ends. Keep the two in step when changing either.
typedef struct _DRIVER_INFO_3W {
  DWORD cVersion;
  LPWSTR pName;
  LPWSTR pEnvironment;
  LPWSTR pDriverPath;
  LPWSTR pDataFile;
  LPWSTR pConfigFile;
  LPWSTR pHelpFile;
  // A list, not a single string: each name ends with a null and one more null ends the list, so
  // wcslen sees only the first name.
  LPWSTR pDependentFiles;
  LPWSTR pMonitorName;
  LPWSTR pDefaultDataType;
} DRIVER_INFO_3W, *PDRIVER_INFO_3W, *LPDRIVER_INFO_3W;
static_assert(sizeof(DRIVER_INFO_3W) == 80 && offsetof(DRIVER_INFO_3W, pHelpFile) == 48);

// ---- Forms ----
#define FORM_USER 0x00000000
// FORM_USER is 0, so a user form is recognised by comparing Flags for equality; a test with &
// would never find it.
#define FORM_BUILTIN 0x00000001
#define FORM_PRINTER 0x00000002

typedef struct _FORM_INFO_1W {
  DWORD Flags;
  LPWSTR pName;
  // In thousandths of a millimetre, like ImageableArea: A4 is 210000 by 297000.
  SIZEL Size;
  RECTL ImageableArea;
} FORM_INFO_1W, *PFORM_INFO_1W, *LPFORM_INFO_1W;
// The offsets hold only while SIZEL is 8 bytes and RECTL 16, which means a 32-bit LONG. A 64-bit
// LONG, as long is on many non-Windows hosts, would fail here.
static_assert(sizeof(FORM_INFO_1W) == 40 && offsetof(FORM_INFO_1W, Size) == 16 &&
              offsetof(FORM_INFO_1W, ImageableArea) == 24);

// ---- Jobs ----
#define JOB_CONTROL_PAUSE 1
// The JOB_CONTROL values are consecutive commands for SetJobW, not bits: PAUSE | RESUME would be
// 3, which is CANCEL.
#define JOB_CONTROL_RESUME 2
#define JOB_CONTROL_CANCEL 3
#define JOB_CONTROL_RESTART 4
#define JOB_CONTROL_DELETE 5
#define JOB_CONTROL_SENT_TO_PRINTER 6
#define JOB_CONTROL_LAST_PAGE_EJECTED 7

// Unlike the commands above, these are bits and combine: a job that is spooling while it prints
// reads 0x18.
#define JOB_STATUS_PAUSED 0x00000001
#define JOB_STATUS_ERROR 0x00000002
#define JOB_STATUS_DELETING 0x00000004
#define JOB_STATUS_SPOOLING 0x00000008
#define JOB_STATUS_PRINTING 0x00000010
#define JOB_STATUS_OFFLINE 0x00000020
#define JOB_STATUS_PAPEROUT 0x00000040
#define JOB_STATUS_PRINTED 0x00000080
#define JOB_STATUS_DELETED 0x00000100
#define JOB_STATUS_BLOCKED_DEVQ 0x00000200
#define JOB_STATUS_USER_INTERVENTION 0x00000400
#define JOB_STATUS_RESTART 0x00000800
#define JOB_STATUS_COMPLETE 0x00001000

#define NO_PRIORITY 0
// Valid priorities run from 1 to 99, a larger number being more urgent. The default equals the
// minimum, and 0 lies outside the range to mean that no priority is given.
#define MAX_PRIORITY 99
#define MIN_PRIORITY 1
#define DEF_PRIORITY 1

typedef struct _JOB_INFO_1W {
  DWORD JobId;
  LPWSTR pPrinterName;
  LPWSTR pMachineName;
  LPWSTR pUserName;
  LPWSTR pDocument;
  LPWSTR pDatatype;
  // Optional status text. When it is null the state has to be read from the Status bits.
  LPWSTR pStatus;
  DWORD Status;
  DWORD Priority;
  DWORD Position;
  DWORD TotalPages;
  DWORD PagesPrinted;
  SYSTEMTIME Submitted;
} JOB_INFO_1W, *PJOB_INFO_1W, *LPJOB_INFO_1W;
// JobId with its padding takes 8 bytes and six pointers 48, so Status is at 56. Five DWORDs lead
// to Submitted at 76; its 16 bytes end at 92, rounded up to 96.
static_assert(sizeof(JOB_INFO_1W) == 96 && offsetof(JOB_INFO_1W, Status) == 56 &&
              offsetof(JOB_INFO_1W, Submitted) == 76);

typedef struct _JOB_INFO_2W {
  DWORD JobId;
  LPWSTR pPrinterName;
  LPWSTR pMachineName;
  LPWSTR pUserName;
  LPWSTR pDocument;
  LPWSTR pNotifyName;
  LPWSTR pDatatype;
  LPWSTR pPrintProcessor;
  LPWSTR pParameters;
  LPWSTR pDriverName;
  LPDEVMODEW pDevMode;
  LPWSTR pStatus;
  PSECURITY_DESCRIPTOR pSecurityDescriptor;
  DWORD Status;
  DWORD Priority;
  DWORD Position;
  DWORD StartTime;
  DWORD UntilTime;
  DWORD TotalPages;
  DWORD Size;
  SYSTEMTIME Submitted;
  DWORD Time;
  DWORD PagesPrinted;
} JOB_INFO_2W, *PJOB_INFO_2W, *LPJOB_INFO_2W;
// 8 bytes for JobId and twelve pointers put Status at 104. Seven DWORDs later comes Submitted at
// 132, then Time at 148 and PagesPrinted at 152, which ends at 156 and is padded to 160.
static_assert(sizeof(JOB_INFO_2W) == 160 && offsetof(JOB_INFO_2W, Status) == 104 &&
              offsetof(JOB_INFO_2W, Submitted) == 132 && offsetof(JOB_INFO_2W, PagesPrinted) == 152);

typedef struct _DOC_INFO_1W {
  LPWSTR pDocName;
  // Null for normal output to the printer's port; a name sends the document to that file.
  LPWSTR pOutputFile;
  LPWSTR pDatatype;
} DOC_INFO_1W, *PDOC_INFO_1W, *LPDOC_INFO_1W;

// ---- Ports ----
#define PORT_TYPE_WRITE 0x0001
// Port types are bits: a port that can be both written and read has 0x0003.
#define PORT_TYPE_READ 0x0002
#define PORT_TYPE_REDIRECTED 0x0004
#define PORT_TYPE_NET_ATTACHED 0x0008

typedef struct _PORT_INFO_1W {
  LPWSTR pName;
} PORT_INFO_1W, *PPORT_INFO_1W, *LPPORT_INFO_1W;

typedef struct _PORT_INFO_2W {
  LPWSTR pPortName;
  LPWSTR pMonitorName;
  LPWSTR pDescription;
  DWORD fPortType;
  DWORD Reserved;
} PORT_INFO_2W, *PPORT_INFO_2W, *LPPORT_INFO_2W;
static_assert(sizeof(PORT_INFO_2W) == 32);

// ---- Calls ----
ZPLAT_API BOOL WINAPI OpenPrinterW(LPWSTR pPrinterName, LPHANDLE phPrinter, LPPRINTER_DEFAULTSW pDefault);
ZPLAT_API BOOL WINAPI OpenPrinterA(LPSTR pPrinterName, LPHANDLE phPrinter, LPPRINTER_DEFAULTSA pDefault);
ZPLAT_API BOOL WINAPI ClosePrinter(HANDLE hPrinter);
// Returns an open printer handle, null on failure, which the caller must release with ClosePrinter
// just like one from OpenPrinterW.
ZPLAT_API HANDLE WINAPI AddPrinterW(LPWSTR pName, DWORD Level, LPBYTE pPrinter);
ZPLAT_API BOOL WINAPI DeletePrinter(HANDLE hPrinter);
// Level selects the PRINTER_INFO record written to pPrinter. The strings go into the same buffer,
// so level 2 usually needs more than its 136 bytes: call once with cbBuf 0 to learn the size from
// *pcbNeeded, then again with that much. The record's pointers are valid only as long as the
// buffer.
ZPLAT_API BOOL WINAPI GetPrinterW(HANDLE hPrinter, DWORD Level, LPBYTE pPrinter, DWORD cbBuf,
                                  LPDWORD pcbNeeded);
ZPLAT_API BOOL WINAPI GetPrinterA(HANDLE hPrinter, DWORD Level, LPBYTE pPrinter, DWORD cbBuf,
                                  LPDWORD pcbNeeded);
// Level 0 takes a command and no record: PRINTER_CONTROL_PAUSE and PRINTER_CONTROL_RESUME set and
// clear PRINTER_STATUS_PAUSED (administrators only); other commands ERROR_INVALID_PARAMETER.
#define PRINTER_CONTROL_PAUSE 1
#define PRINTER_CONTROL_RESUME 2
ZPLAT_API BOOL WINAPI SetPrinterW(HANDLE hPrinter, DWORD Level, LPBYTE pPrinter, DWORD Command);

// The printer-data calls return an error code, not a BOOL: ERROR_SUCCESS is 0, so a nonzero result
// means failure, the reverse of GetPrinterW.
ZPLAT_API DWORD WINAPI GetPrinterDataW(HANDLE hPrinter, LPWSTR pValueName, LPDWORD pType, LPBYTE pData,
                                       DWORD nSize, LPDWORD pcbNeeded);
ZPLAT_API DWORD WINAPI SetPrinterDataW(HANDLE hPrinter, LPWSTR pValueName, DWORD Type, LPBYTE pData,
                                       DWORD cbData);
ZPLAT_API DWORD WINAPI GetPrinterDataExW(HANDLE hPrinter, LPCWSTR pKeyName, LPCWSTR pValueName, LPDWORD pType,
                                         LPBYTE pData, DWORD nSize, LPDWORD pcbNeeded);
ZPLAT_API DWORD WINAPI SetPrinterDataExW(HANDLE hPrinter, LPCWSTR pKeyName, LPCWSTR pValueName, DWORD Type,
                                         LPBYTE pData, DWORD cbData);
// Count dwIndex up from 0 until ERROR_NO_MORE_ITEMS. cbValueName is in bytes, so a buffer of 32
// WCHARs is passed as 64.
ZPLAT_API DWORD WINAPI EnumPrinterDataW(HANDLE hPrinter, DWORD dwIndex, LPWSTR pValueName, DWORD cbValueName,
                                        LPDWORD pcbValueName, LPDWORD pType, LPBYTE pData, DWORD cbData,
                                        LPDWORD pcbData);
ZPLAT_API DWORD WINAPI DeletePrinterDataW(HANDLE hPrinter, LPWSTR pValueName);

ZPLAT_API BOOL WINAPI GetPrinterDriverW(HANDLE hPrinter, LPWSTR pEnvironment, DWORD Level, LPBYTE pDriverInfo,
                                        DWORD cbBuf, LPDWORD pcbNeeded);
ZPLAT_API BOOL WINAPI GetPrinterDriverDirectoryW(LPWSTR pName, LPWSTR pEnvironment, DWORD Level,
                                                 LPBYTE pDriverDirectory, DWORD cbBuf, LPDWORD pcbNeeded);

ZPLAT_API BOOL WINAPI AddFormW(HANDLE hPrinter, DWORD Level, LPBYTE pForm);
ZPLAT_API BOOL WINAPI DeleteFormW(HANDLE hPrinter, LPWSTR pFormName);
ZPLAT_API BOOL WINAPI GetFormW(HANDLE hPrinter, LPWSTR pFormName, DWORD Level, LPBYTE pForm, DWORD cbBuf,
                               LPDWORD pcbNeeded);
ZPLAT_API BOOL WINAPI SetFormW(HANDLE hPrinter, LPWSTR pFormName, DWORD Level, LPBYTE pForm);
// *pcReturned counts records while *pcbNeeded counts bytes. The records form an array at the start
// of the buffer, 40 bytes apart, and their names lie in the same buffer.
ZPLAT_API BOOL WINAPI EnumFormsW(HANDLE hPrinter, DWORD Level, LPBYTE pForm, DWORD cbBuf, LPDWORD pcbNeeded,
                                 LPDWORD pcReturned);

// Returns the job id, or 0 on failure. The handle then carries the document: StartPagePrinter,
// WritePrinter and EndPagePrinter for each page, and EndDocPrinter to finish the job.
ZPLAT_API DWORD WINAPI StartDocPrinterW(HANDLE hPrinter, DWORD Level, LPBYTE pDocInfo);
ZPLAT_API BOOL WINAPI StartPagePrinter(HANDLE hPrinter);
ZPLAT_API BOOL WINAPI WritePrinter(HANDLE hPrinter, LPVOID pBuf, DWORD cbBuf, LPDWORD pcWritten);
ZPLAT_API BOOL WINAPI EndPagePrinter(HANDLE hPrinter);
ZPLAT_API BOOL WINAPI EndDocPrinter(HANDLE hPrinter);
ZPLAT_API BOOL WINAPI GetJobW(HANDLE hPrinter, DWORD JobId, DWORD Level, LPBYTE pJob, DWORD cbBuf,
                              LPDWORD pcbNeeded);
ZPLAT_API BOOL WINAPI SetJobW(HANDLE hPrinter, DWORD JobId, DWORD Level, LPBYTE pJob, DWORD Command);
// FirstJob is a zero-based position in the queue, not a job id, and NoJobs caps how many jobs are
// returned.
ZPLAT_API BOOL WINAPI EnumJobsW(HANDLE hPrinter, DWORD FirstJob, DWORD NoJobs, DWORD Level, LPBYTE pJob,
                                DWORD cbBuf, LPDWORD pcbNeeded, LPDWORD pcReturned);

// Port-monitor conversations: OpenPrinterW on ",XcvPort <port>" or ",XcvMonitor <monitor>".
ZPLAT_API BOOL WINAPI XcvDataW(HANDLE hXcv, LPCWSTR pszDataName, PBYTE pInputData, DWORD cbInputData,
                               PBYTE pOutputData, DWORD cbOutputData, PDWORD pcbOutputNeeded,
                               PDWORD pdwStatus);

// Calls of the spooler service for the drivers it loads: act as the spooler itself (the token of
// the client returned, NULL when the thread acts for nobody) and act for the client again.
ZPLAT_API HANDLE WINAPI RevertToPrinterSelf(void);
// Takes the token RevertToPrinterSelf returned. Pair the two on every path, error returns
// included, or the thread goes on acting as the spooler.
ZPLAT_API BOOL WINAPI ImpersonatePrinterClient(HANDLE hToken);

ZPLAT_API BOOL WINAPI EnumPortsW(LPWSTR pName, DWORD Level, LPBYTE pPort, DWORD cbBuf, LPDWORD pcbNeeded,
                                 LPDWORD pcReturned);

// ---- Calls that reach the printer's interface module ----

// DeviceCapabilitiesW indexes.
#ifndef DC_FIELDS
#define DC_FIELDS 1
// These are indexes, asked one at a time, not bits. The guard tests DC_FIELDS alone, so a header
// that defined it earlier must supply the whole block, DCTT_ values included.
#define DC_PAPERS 2
#define DC_PAPERSIZE 3
#define DC_MINEXTENT 4
#define DC_MAXEXTENT 5
#define DC_BINS 6
#define DC_DUPLEX 7
#define DC_SIZE 8
#define DC_EXTRA 9
#define DC_VERSION 10
#define DC_DRIVER 11
#define DC_BINNAMES 12
#define DC_ENUMRESOLUTIONS 13
#define DC_FILEDEPENDENCIES 14
#define DC_TRUETYPE 15
// Names come as fixed fields of 64 WCHARs, with no terminator when a name fills its field. Call
// with a null pOutput for the count: 3 papers need 3 * 64 = 192 WCHARs. DC_BINNAMES uses fields of
// 24.
#define DC_PAPERNAMES 16
#define DC_ORIENTATION 17
#define DC_COPIES 18
#define DC_BINADJUST 19
#define DC_EMF_COMPLIANT 20
#define DC_DATATYPE_PRODUCED 21
#define DC_COLLATE 22
#define DC_MANUFACTURER 23
#define DC_MODEL 24
#define DC_PERSONALITY 25
#define DC_PRINTRATE 26
#define DC_PRINTRATEUNIT 27
#define DC_PRINTERMEM 28
#define DC_MEDIAREADY 29
#define DC_STAPLE 30
#define DC_PRINTRATEPPM 31
#define DC_COLORDEVICE 32
#define DC_NUP 33
#define DC_MEDIATYPENAMES 34
#define DC_MEDIATYPES 35
// Bits of the DC_TRUETYPE answer, which may be combined: a driver that can both print TrueType
// fonts as graphics and download them returns 3.
#define DCTT_BITMAP 0x0000001L
#define DCTT_DOWNLOAD 0x0000002L
#define DCTT_SUBDEV 0x0000004L
#endif

// The driver's document properties: with fMode 0 the size of its device mode; DM_OUT_BUFFER
// fills pDevModeOutput (DM_IN_BUFFER merges pDevModeInput first); DM_IN_PROMPT shows its sheet.
// Without a printer handle the printer pDeviceName is opened for the call. -1 on failure.
ZPLAT_API LONG WINAPI DocumentPropertiesW(HWND hWnd, HANDLE hPrinter, LPWSTR pDeviceName, PDEVMODEW pDevModeOutput,
                                          PDEVMODEW pDevModeInput, DWORD fMode);
// The driver's answer for one capability of the printer pDevice; -1 when there is none.
ZPLAT_API int WINAPI DeviceCapabilitiesW(LPCWSTR pDevice, LPCWSTR pPort, WORD fwCapability, LPWSTR pOutput,
                                         const DEVMODEW* pDevMode);
