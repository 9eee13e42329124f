// Reaching the device before anything is asked of it, and its installed options and input-tray
// media read into the printer's DEVOPTION through the device-information library (ZEDQ_DEV, whose
// entry points are looked up by name at each call). Nothing is shown here; callers turn the result
// codes into messages.
//
// The library writes its answers into fixed fields that need not be terminated; every answer is
// copied into a terminated buffer of its field's size before it is looked up.
#pragma once

#include <windows.h>
#include <zedq/devicelibrary.h>

#include "devicelink/devlinksession.h"
#include "devicelink/devlinkversion.h"
#include "modeldata/mediaindex.h"

#define DEVICE_ADDRESS_SIZE 64
#define DEVICE_TRAY_ROWS 10
#define AUTO_TRAY_ID 7

// QueryDeviceAddress results.
#define ADDRESS_OK 0
#define ADDRESS_BAD_ARGUMENT 1
#define ADDRESS_NO_ENTRY 2
#define ADDRESS_NO_PRINTER 3
#define ADDRESS_NOT_FOUND 4

// AcquireDeviceOptions results.
#define ACQUIRE_OK 0
#define ACQUIRE_BAD_ARGUMENT 1
#define ACQUIRE_NO_ENTRY 2
#define ACQUIRE_NO_PRINTER 3
#define ACQUIRE_NOT_SUPPORTED 9
#define ACQUIRE_NO_BIDI 10
#define ACQUIRE_UNREACHABLE 11
#define ACQUIRE_NO_MEMORY 12
#define ACQUIRE_USB_OPTIONS 13
#define ACQUIRE_USB_TRAYS 14

#define ADDRESS_USB_NO_BIDI 5
#define ADDRESS_USB_OFFLINE 6
#define ADDRESS_USB_PAUSED 7
#define ADDRESS_USB_JOBS_WAITING 8

// How the device is reached: its network address as the library finds it, into cbOut bytes (cut,
// zero-filled), *pbIsUsb (may be null) 0; or, with bUseUsb on Windows Vista or later when the
// library finds no address, a queue on a USB printer port in a state fit for a conversation
// (*pbIsUsb 1, the library's text, as a rule empty). Failures leave the outs unwritten: a USB
// queue without bidirectional support, offline, paused or with jobs waiting gives
// ADDRESS_USB_NO_BIDI, _OFFLINE, _PAUSED or _JOBS_WAITING; neither address nor USB queue
// ADDRESS_NOT_FOUND.
LONG QueryDeviceAddress(BOOL bUseUsb, HMODULE hDevLib, LPCWSTR pszPrinterName, const DEVOPTION* pDevOption,
                        BOOL* pbIsUsb, LPSTR pszOut, DWORD cbOut);

// Asks the device (over USB when bIsUsb, else at pszAddress) for its installed options and the
// media in its trays and stores the answers in *pDevOption; on any failure the DEVOPTION is left
// as it was. *pbOptionsChanged and *pbTraysChanged (may be null) tell what was stored.
LONG AcquireDeviceOptions(DWORD dwRequestKind, DWORD dwRequestFlag, BOOL bIsUsb, LPCSTR pszAddress,
                          HMODULE hDevLib, LPCWSTR pszPrinterName, BOOL bWithOptions, BOOL bWithTrays,
                          const CMNDCDATA* pCmn, const DevOptionEntry* pTable, const MediaTypeIndex* pMedia,
                          DEVOPTION* pDevOption, BOOL* pbOptionsChanged, BOOL* pbTraysChanged);

// The value of the first row whose keyword equals the text (case ignored); FALSE for an empty
// text or no such row.
BOOL FindKeywordValue(const OptionEntry* pList, LPCSTR pszText, LONG* pValue);

// One acquisition of the device's configuration: option and tray request rows the device answers,
// whether it answered, and its printer-encryption block (type name at 0, passphrase at 32). A
// caller clears the record before its first use; BuildDeviceAcquireRequest fills it and
// FreeDeviceAcquireResult gives everything back.
#define DEVICE_ENCRYPTION_BLOCK_SIZE 64
struct DeviceAcquireResult {
  DWORD nOptionCount;
  OptionRequestRow* pOptions;  // zero-filled global memory
  DWORD nTrayCount;
  TrayRequestRow* pTrays;     // zero-filled global memory
  DWORD bAcquired;            // the device's authentication items were taken
  DWORD bEncryptionAnswered;  // pEncryption holds the device's answer
  BYTE* pEncryption;          // 64 zero-filled bytes
};
// Option rows for every row of the device-option table, tray rows for the model's input trays
// except the automatic one (at most ten; the DEVOPTION's tray rows get their keyword and tray id),
// and the encryption block when the record has none yet. FALSE when an allocation fails (what was
// allocated stays for FreeDeviceAcquireResult).
BOOL BuildDeviceAcquireRequest(DeviceAcquireResult* pResult, DEVOPTION* pDevOption, const CMNDCDATA* pCmn,
                               const DevOptionEntry* pTable);
void FreeDeviceAcquireResult(DeviceAcquireResult* pResult);

// The copy-protect string list of the library boundary: a 16-bit count in a 4-byte field, then 8
// entries of 48 bytes (string number 1-based, registered flag, UTF-8 name in 43 bytes).
#pragma pack(push, 1)
struct CopyProtectListEntry {
  DWORD dwNumber;
  BYTE bRegistered;
  CHAR szName[43];
};
struct CopyProtectList {
  SHORT nCount;
  BYTE abyReserved[2];
  CopyProtectListEntry aEntry[DLNK_COPYPROTECT_MAX];
};
#pragma pack(pop)
static_assert(sizeof(CopyProtectList) == DLNK_SIZEOF_COPYPROTECTLIST);

// TRUE when the record has no option rows or the DEVOPTION selects no machine; FALSE when a row
// named "OpMachine" answers another machine than the selected one (first 31 characters, case
// ignored).
BOOL DeviceMachineMatches(const DEVOPTION* pDevOption, const DevOptionEntry* pTable,
                          const DeviceAcquireResult* pResult);

// One list (rows of 146 bytes: option row, device-row flag, available flag; 17 at most, ending at
// the first empty keyword) restored from its built-in copy, then the registered device strings
// written into its device rows (entry number n: the n-th device row). The list is the device's
// answer: its count and names are bounded before use.
void MergeCopyProtectList(BYTE* pRows, const BYTE* pBuiltIn, DWORD nRows, const CopyProtectList* pList);
