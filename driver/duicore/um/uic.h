// Module-wide state and the helpers shared by the parts of ZEDQ_UIC.
#pragma once

#include <windows.h>

#include <winddiui.h>

#include "modeldata/capability.h"
#include "settings/devoptions.h"
#include "sheetcontext/sheetcontext.h"

// --- Start-up and partner binding ----------------------------------------------------------------

// The device-communication entry points of ZEDQ_PRC bound at attach (each NULL when missing).
typedef void*(WINAPI* PFN_DLNKCom_Create)();
typedef INT(WINAPI* PFN_DLNKCom_Delete)(void* pDLNKCom);
typedef DWORD(WINAPI* PFN_Bidi_PrnterEvent_Initialize)(HANDLE hPrinter, LPCWSTR pszPrinterName, void* pDLNKCom,
                                                       OEMDEV* pOemDev, DEVOPTION* pDevOption);
struct PrcDeviceEntries {
  PFN_DLNKCom_Create DLNKCom_Create;
  PFN_DLNKCom_Delete DLNKCom_Delete;
  PFN_Bidi_PrnterEvent_Initialize Bidi_PrnterEvent_Initialize;
  FARPROC Bidi_DocumentPropertySheets_Init;
  FARPROC Bidi_DevicePropertySheets_Init;
  FARPROC Bidi_PrintStart_GetAuthCapability;
  FARPROC Bidi_PrintStart_VerifyAndEncryptKey;
  FARPROC Bidi_PrintStart_GetEncryptionKey;
  FARPROC Bidi_PrintStart_IsCommunicate;
};
extern PrcDeviceEntries g_PrcEntries;

// The model data kept for the life of the process (each NULL when it could not be read).
extern CMNDCDATA* g_pUicCmnDevCap;
extern DevOptionEntry* g_pUicDevOptionTable;
extern DEVOPTION g_UicDefaultDevOption;
extern WCHAR g_szUicVendorName[256];
extern CRITICAL_SECTION g_UicLock;

HINSTANCE GetUicInstance();
HMODULE GetPrcModule();
void FreePrcModule();
void BindPrcDeviceEntries();
// An export of ZEDQ_PRC looked up at the moment of the call; NULL when the module or the export
// is missing.
FARPROC GetPrcProc(const char* pszName);
BOOL LoadModuleModelData();
void FreeModuleModelData();
// Texts of a model-data section chosen by number: the first digits of each item's key are looked
// up in an id table (entries dwStride apart, the id dwIdWidth bytes wide at dwIdOffset); a match
// puts the item's text, cut to cchMax - 1 characters, into the matching out slot. TRUE when the
// section exists.
struct MessageIdTable {
  const void* pBase;
  DWORD dwStride;
  DWORD dwIdOffset;
  DWORD dwIdWidth;  // 1, 2 or 4
  BOOL bSigned;
};
struct MessageOutTable {
  void* pBase;
  DWORD dwStride;
  DWORD dwOffset;
};
struct ModelDataFile;
BOOL ReadSelectedMessages(ModelDataFile* pFile, LPCSTR pszSection, DWORD dwCount, const MessageIdTable* pIds,
                          const MessageOutTable* pOut, DWORD cchMax);
// Each backslash followed by "n" becomes a space and a line feed, in place.
void ExpandLineBreaks(WCHAR* pszText, DWORD cch);
// The path of a file beside this module (its own path with the file name replaced).
BOOL BuildUicSiblingPath(LPCWSTR pszFileName, WCHAR* pszOut, DWORD cchOut);

INT GetOsVersionCode();
DWORD GetHostProductVersion();
HMODULE LoadLibraryOrNull(LPCWSTR pszPath);
// Kinds 1 and 4 open with PRINTER_ALL_ACCESS, 2 and 3 with the spooler's default access.
BOOL OpenPrinterAs(LPCWSTR pszPrinterName, INT nKind, HANDLE* phPrinter);
LONG GetDevOptionSelected(const DEVOPTION* pDevOption, const DevOptionEntry* pTable, LPCSTR pszOption);
BOOL GetPrinterLevel1Name(HANDLE hPrinter, WCHAR* pszOut, DWORD cchOut);
// TRUE when the printer is a connection to a printer of another machine.
BOOL IsPrinterConnection(HANDLE hPrinter);
// The user's Excel job control for the printer, else the model's default.
DWORD GetUicExcelJobCtrl(HANDLE hPrinter);

// --- The device-mode object ----------------------------------------------------------------------

#define LDMO_MERGE 0x0008
#define LDMO_COPY_BACK 0x0002
#define LDMO_WHOLE 0x1000
// The output is known to be a whole device mode of this driver (DocumentProperties' contract): the
// private part is written into it even when neither header declares one.
#define LDMO_FULL_OUTPUT 0x10000

BOOL IsValidDevModeObject(const DEVMODEW* pDevMode);
BOOL ResetDevModeObject(DevModeObject* pObject, HANDLE hPrinter, LPCWSTR pszPrinterName);
BOOL ResetSelfDMode(DevModeObject* pObject, HANDLE hPrinter, LPCWSTR pszPrinterName);
void UpdatePublicFromPrivate(DevModeObject* pObject, HANDLE hPrinter, LPCWSTR pszPrinterName);
void MergeCallerDevMode(DevModeObject* pObject, const DEVMODEW* pCaller, HANDLE hPrinter, LPCWSTR pszPrinterName);
void NormalizeDevModeObject(DevModeObject* pObject, HANDLE hPrinter, LPCWSTR pszPrinterName);
BOOL ReadStoredDevModeObject(DevModeObject* pObject, HANDLE hPrinter, LPCWSTR pszPrinterName);
BOOL SavePrivateDevMode(const DevModeObject* pObject, HANDLE hPrinter, LPCWSTR pszPrinterName);
// cbOutput: the bytes the caller's output may take (0: as the output's own header declares).
LONG LoadDevModeObject(void* pOutput, SIZE_T cbOutput, const DEVMODEW* pCaller, HANDLE hPrinter,
                       LPCWSTR pszPrinterName, DWORD dwFlags);
BOOL EnsurePrinterDefaultDevMode(HANDLE hPrinter, DEVMODEW* pDevMode);
BOOL ConsumeEasySetFirstOEMDev(LPCWSTR pszPrinterName);
WORD QueryDriverVersion();
// The dialog-free path of DrvDocumentProperties and DrvDocumentPropertySheets.
LONG ConvertWithoutUi(DOCUMENTPROPERTYHEADER* pHeader);
BOOL GetHostAndSystemInfo(HANDLE hPrinter, BYTE* pbConnection, DWORD* pdwMajor, DWORD* pdwMinor, DWORD* pdwPlatform);
// The printer's default device mode (the user's when the spooler has one), at most cbBuffer bytes.
BOOL ReadPrinterDefaultDevMode(HANDLE hPrinter, void* pBuffer, DWORD cbBuffer);

// --- Printer set-up ------------------------------------------------------------------------------

BOOL IsPrinterInitialized(LPCWSTR pszPrinterName);
extern "C" BOOL WINAPI _UduPrinterEventInitialize(LPCWSTR pszPrinterName);
BOOL SetPrinterInitialized(LPCWSTR pszPrinterName, BOOL bFlag);
void CopyDriverApiSets(BOOL bPrintSetOnly);
BOOL CopyFileIfNotOlder(LPCWSTR pszSource, LPCWSTR pszDestination);
