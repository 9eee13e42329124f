// The job side of the printer-interface module: the document events of a printer device context
// and the private escapes with which they hand the job's data to the rendering core on the same
// device context.
#pragma once

#include <windows.h>

#include "uic.h"

// Document events (low 16 bits of the event code).
#define UIC_EVENT_RESETDCPRE 3
#define UIC_EVENT_RESETDCPOST 4
#define UIC_EVENT_STARTDOC 5
#define UIC_EVENT_STARTPAGE 6
#define UIC_EVENT_ENDPAGE 7
#define UIC_EVENT_ENDDOC 8
#define UIC_EVENT_ABORTDOC 9
#define UIC_EVENT_ENDDOCPOST 12
#define UIC_EVENT_STARTDOCPOST 13

// The rendering core's device context as its escape 0x10001 hands it out (a fixed byte image).
#define UIC_PDEV_IMAGE_SIZE 36464
#define UIC_IMG_DEVMODE_OBJECT 8
#define UIC_IMG_STARTDOC_JOB_ID 14944
#define UIC_IMG_PRINT_WIDTH 14972  // printable width of the first surface geometry, in dots
#define UIC_IMG_PRINT_HEIGHT 14976
#define UIC_IMG_PAGES_STARTED 16528
#define UIC_IMG_PAGE_ORDINAL 16532
#define UIC_IMG_SHEET_PAGE 28104  // pages placed on the current sheet (16 bits)
#define UIC_IMG_STORED_PAGES 28352
#define UIC_IMG_LAST_JOB_ID 28408
#define UIC_IMG_FORM_FILE 28520

#define UIC_PAGE_ENTRY_SIZE 544
#define UIC_JOB_ID_BYTES 27

// One copy of the rendering core's device context, read through escape 0x10001.
class PdevCopy {
 public:
  explicit PdevCopy(HDC hdc);
  ~PdevCopy();
  PdevCopy(const PdevCopy&) = delete;
  PdevCopy& operator=(const PdevCopy&) = delete;
  bool ok() const { return m_pImage != nullptr; }
  BYTE* bytes() const { return m_pImage; }
  DevModeObject* object() const {
    return reinterpret_cast<DevModeObject*>(m_pImage + UIC_IMG_DEVMODE_OBJECT);
  }
  OEMDEV* oem() const { return &object()->oem; }
  DEVOPTION* devOption() const { return &object()->dev.DevOption; }
  DWORD Dword(DWORD offset) const;
  WORD Word(DWORD offset) const;
  ULONGLONG Qword(DWORD offset) const;

 private:
  BYTE* m_pImage = nullptr;
};

// ExtEscape on the application's device context; > 0 when the core took the escape.
INT SendRenderEscape(HDC hdc, INT code, INT cbIn, const void* pIn, INT cbOut = 0, void* pOut = nullptr);

INT ProcessDocumentEvent(HANDLE hPrinter, HDC hdc, INT iEvent, ULONG cbIn, PVOID pvIn);
void CancelPrintJob(HANDLE hPrinter, DWORD dwJobId);
BOOL IsPrinterKeyMissing(HANDLE hPrinter);
BOOL IsJobFromOtherMachine(HANDLE hPrinter, HDC hdc);
INT DisableAuthForRemoteJob(HANDLE hPrinter, HDC hdc);
INT DropCopyProtectForRemoteJob(HANDLE hPrinter, HDC hdc);
// The job registers an overlay form (settings of the copy's OEMDEV).
BOOL IsFormRegistrationSettings(const OEMDEV* pOem);
BOOL IsFormRegistrationJob(HANDLE hPrinter, HDC hdc);
INT CheckJobFormFile(HANDLE hPrinter, HDC hdc);
INT CheckBlankPages(HANDLE hPrinter, HDC hdc);
INT ConfirmBlankPages(HANDLE hPrinter, OEMDEV* pOem, HMODULE hPrc, LPCWSTR pszPages);
INT FreeJobFeatures(HANDLE hPrinter, HDC hdc);

// The vendor name as ZEDQ_PRC reports it; FALSE when the module or its export is missing.
BOOL ReadPrcCompanyName(WCHAR* pszOut, DWORD cch);
// Opens (or creates) "Software\<vendor>\<driver>\<printer key name>" in the hive of the user the
// job is printed for; the registry's error code.
LONG OpenJobPrinterKey(HANDLE hPrinter, DWORD dwJobId, LPCWSTR pszVendor, LPCWSTR pszPrinter,
                       LPCWSTR pszDriver, BOOL bFallbackToName, HKEY* phKey);

// --- Job identifier and per-job records --------------------------------------------------------
BOOL MakeJobIdentifier(WCHAR* pszOut, DWORD cch);
INT SendJobIdentifier(HANDLE hPrinter, HDC hdc);
INT SendJobDate(HANDLE hPrinter, HDC hdc);
INT NotifyBidiPrint(HANDLE hPrinter);
INT SendUserAuthInfo(HANDLE hPrinter, HDC hdc);
LONG SaveJobAuthSnapshot(HANDLE hPrinter, HDC hdc);
INT RestoreJobAuthSnapshot(HANDLE hPrinter, HDC hdc);
// At the end of a document: the job's snapshot (enciphered credentials included) leaves the user's
// key, unless this device context wrote it for a job the spooler still renders from its spooled
// pages; that rendering's own end removes it then.
void ForgetJobAuthSnapshot(HANDLE hPrinter, HDC hdc);
// The current job identifier of the process (26 characters and a zero).
void GetCurrentJobIdentifier(CHAR* pszOut);

// --- Print-time authentication -------------------------------------------------------------------
// 1 authenticated or nothing to do, 2 refused or cancelled, 5 ZEDQ_PRC cannot be loaded, -1 no
// memory or no device-context copy. The job's OEMDEV (when authenticated), middle-server entries
// and DEVOPTION go to the rendering core.
INT RunPrintAuthentication(HANDLE hPrinter, HDC hdc, void* pCom, LPSTR pszHost, DWORD cbHost);
// Tells the user the job was not printed (the authentication caption and its "not printed" text).
void ShowJobNotPrinted();
// 1 go on, 2 stop.
INT AuthenticateForPrint(void* pCom, const CMNDCDATA* pCmn, DEVOPTION* pDevOption,
                         const DevOptionEntry* pTable, HMODULE hPrc, HANDLE hPrinter, LPCWSTR pszVendor,
                         OEMDEV* pOemDev);
// The popup's result (1 OK, 2 cancelled or failed, 5 out of memory); 2 when the export is missing.
INT ShowAuthPopup(HANDLE hPrinter, OEMDEV* pOemDev, DEVOPTION* pDevOption, HMODULE hPrc, BOOL bMiddleServer,
                  void* pCom);
// The printer's network address as ANSI text (the port's, or the manual one); empty when none.
void GetPrinterAddressAnsi(HANDLE hPrinter, const DEVOPTION* pDevOption, LPSTR pszOut, DWORD cbOut);
SHORT IsVerifyBeforePrint(const DEVOPTION* pDevOption);
SHORT IsPopupAuthAtPrint(const DEVOPTION* pDevOption);

// --- Per-job feature block -----------------------------------------------------------------------
INT ConfirmJobFeatures(HANDLE hPrinter, HDC hdc);
INT ResendJobFeaturesOnReset(HANDLE hPrinter, HDC hdc, PVOID pvIn);
INT ResendJobFeatures(HANDLE hPrinter, HDC hdc);

// --- Watermark -----------------------------------------------------------------------------------
INT StampPageWatermark(HANDLE hPrinter, HDC hdc);
INT SwapNt4Watermark(HANDLE hPrinter, HDC hdc);
BOOL StampWatermark(HDC hdc, const OEMDEV* pOem, LONG lWidth, LONG lHeight);

// --- Overlay form capture ------------------------------------------------------------------------
void CaptureFormFile(HANDLE hPrinter, HDC hdc, DWORD dwJobId);
void HandOverFormFile(HANDLE hPrinter, HDC hdc);
BOOL IsInFormFolder(const DEVOPTION* pDevOption, LPCWSTR pszPath);
LONG InsertSharedFormEntry(HKEY hKey, DWORD n, DWORD s, LPCWSTR pszPath);
