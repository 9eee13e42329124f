// The sections of a settings text and the transfer record that carries them.
//
// Two kinds of text exist. An Easy Set text holds DriverInfo, EasySetName, OEMDEV (Easy Set form),
// InterSheet1 to InterSheet10, Overlay, Watermark_Private, Watermark_Public and Watermark_Order.
// A whole-settings file (the installer interface's export and import) holds DriverInfo,
// EasySetName, OEMDEV (whole form), ExcelJobCtrl, the InterSheet sections, Overlay, the watermark
// sections, DeviceOption, SourceTraySetting, AcquistionSetting, InitialSetting, TrailMark and
// CustomPaper. Each section has one function for both directions (1 write: record to text; 0
// read: text to record). A key is read only when the text holds it with a value, so what the
// record holds before a read is the default of every missing key. Numbered keys count from 1.
#pragma once

#include <windows.h>

#include "easyset/easysetlist.h"
#include "easyset/inidoc.h"
#include "easyset/oemdevsection.h"
#include "settings/oemdev.h"
#include "settings/userstore.h"

#define SETTINGS_INTERSHEET_LISTS 10
// The most rows a list of a settings text may announce (pages of a per-page list, forms,
// watermarks, order entries): a larger count fails its section instead of allocating for it.
#define SETTINGS_LIST_MAX_ROWS 9999

#pragma pack(push, 1)
// One overlay form of the form table: by the running model's overlay kind either a host form
// file (path) or a form registered on the device (key, name, location).
struct FormTableRow {
  WCHAR szPath[520];
  CHAR szFname[41];
  CHAR szFormName[64];
  DWORD dwSrcType;
};
// One entry of the watermark order (100 bytes, as the order is stored per user).
struct WmkOrderRecord {
  CHAR szKey[32];
  LONG bPublic;
  WCHAR szName[32];
};
#pragma pack(pop)
static_assert(sizeof(WmkOrderRecord) == 100);

// What a settings text carries, in memory. Lists hanging off it are GlobalAlloc blocks: in the
// reading direction the section functions allocate them and FreeTransferLists frees them.
struct SettingFileHeader {
  EasySetHeader header;
  OEMDEV* pOemDev;  // not owned
  INTERSHEETLIST* pInterSheet[SETTINGS_INTERSHEET_LISTS];
  FormTableRow* pForms;
  DWORD nForms;
  WMKINFO* pSharedWmk;
  DWORD nSharedWmk;
  WMKINFO* pPersonalWmk;
  DWORD nPersonalWmk;
  WmkOrderRecord* pWmkOrder;
  DWORD nWmkOrder;
  BYTE* pRgbSourceProfiles;  // carried for the Easy Set constructor; no section reads them
  DWORD nRgbSourceProfiles;
  BYTE* pSimulationProfiles;
  DWORD nSimulationProfiles;
  BYTE* pDestinationProfiles;
  DWORD nDestinationProfiles;
  DEVOPTION devOption;
  CustomPaperData customPaper;
  DWORD dwExcelJobCtrl;
  // The printer's driver user password record ("DevLinkDrvUserPass", enciphered) as a text gave it;
  // a reader stores it with StoreTransferDrvUserPass once it has accepted the text.
  BOOL bHasDrvUserPass;
  BYTE abDrvUserPass[76];
};

#define SETTINGS_WRITE 1
#define SETTINGS_READ 0

// --- Sections (1 when every key was transferred; else 0 with the last error of the latest
// failing key, the other keys still handled; a failed list allocation ends the section) ------
BOOL ExcelJobCtrlSection(BOOL bWrite, IniDoc* pDoc, SettingFileHeader* pRecord);
BOOL InterSheetSections(BOOL bWrite, IniDoc* pDoc, SettingFileHeader* pRecord, const BYTE* pRestore);
BOOL OverlaySection(BOOL bWrite, IniDoc* pDoc, SettingFileHeader* pRecord, const BYTE* pRestore);
BOOL WatermarkSection(BOOL bShared, BOOL bWrite, IniDoc* pDoc, SettingFileHeader* pRecord,
                      const BYTE* pRestore);
BOOL WatermarkOrderSection(BOOL bWrite, IniDoc* pDoc, SettingFileHeader* pRecord, const BYTE* pRestore);
BOOL DeviceOptionSection(BOOL bWrite, IniDoc* pDoc, SettingFileHeader* pRecord);
BOOL SourceTraySection(BOOL bWrite, IniDoc* pDoc, SettingFileHeader* pRecord);
// Also moves the printer's stored driver user password ("DevLinkDrvUserPass"), enciphered, as
// hexadecimal text: written from the printer's data; read into the record's abDrvUserPass, which
// StoreTransferDrvUserPass then writes to the printer (so that a text that is refused after its
// sections were read stores nothing).
BOOL AcquisitionSection(BOOL bWrite, IniDoc* pDoc, HANDLE hPrinter, SettingFileHeader* pRecord);
// Writes the password record a text gave (nothing when it had none); the result of the write is
// not reported.
void StoreTransferDrvUserPass(HANDLE hPrinter, const SettingFileHeader* pRecord);
BOOL InitialSettingSection(BOOL bWrite, IniDoc* pDoc, SettingFileHeader* pRecord);
BOOL TrailMarkSection(BOOL bWrite, IniDoc* pDoc, SettingFileHeader* pRecord);
BOOL CustomPaperSection(BOOL bWrite, IniDoc* pDoc, SettingFileHeader* pRecord);

// Two upper-case hexadecimal digits per byte and a terminator; 0 when the output holds fewer than
// 2 x count + 1 characters or an argument is null.
BOOL BytesToHexText(const BYTE* pBytes, DWORD cb, LPWSTR pszOut, DWORD cchOut);
// The bytes of a hexadecimal text (either case); 0 for a character that is not a digit, an odd
// number of digits, more bytes than the output holds or a null argument.
DWORD HexTextToBytes(LPCWSTR pszText, BYTE* pOut, DWORD cbOut);

// --- Dispatchers -------------------------------------------------------------------------------
// Every section of a whole-settings file; reading sets the record's bPPTRmvWhiteBkg to 0.
BOOL AllSettingSections(BOOL bWrite, IniDoc* pDoc, HANDLE hPrinter, SettingFileHeader* pRecord);
// The sections of an Easy Set text; reading takes a list section only when the header's restore
// items ask for it.
BOOL EasySetSections(BOOL bWrite, IniDoc* pDoc, HANDLE hPrinter, SettingFileHeader* pRecord);
BOOL WriteEasySetSections(IniDoc* pDoc, HANDLE hPrinter, SettingFileHeader* pRecord);

// --- Easy Set entry points ----------------------------------------------------------------------
// The header points at an EasySetHeader followed by the pointer to its text (an EasySetEntry from
// its header on). A new record read over the given OEMDEV (monochrome settings forced for a
// monochrome driver), or null when memory runs out, the text cannot be parsed or a section fails.
SettingFileHeader* ReadEasySetTransfer(HANDLE hPrinter, const EasySetHeader* pHeader, OEMDEV* pOemDev);
// Frees every list the record points to; the record and its pointers stay.
void FreeTransferLists(SettingFileHeader* pRecord);
void FreeSettingFileHeader(SettingFileHeader* pRecord);
// Stamps "VEES" into the header and reads DriverInfo and EasySetName into it.
BOOL ReadEasySetHeaderText(IniDoc* pDoc, const EasySetPresetRow* pPreset, EasySetHeader* pHeader,
                           LONG* pFallback);
BOOL WriteEasySetHeaderText(IniDoc* pDoc, EasySetHeader* pHeader);
BOOL ReadEasySetOemDev(IniDoc* pDoc, OEMDEV* pOemDev, const BYTE* pRestore, const FixSettingList* pFixList);
BOOL WriteEasySetOemDev(IniDoc* pDoc, OEMDEV* pOemDev);
