// ZEDQ_DEV.DLL, the device-information library of the driver family: the signatures of its 29
// entry points as the driver binds them by name, the records that cross its boundary, and the
// test-control exports of the stand-in (see partners/README.md).
#pragma once

#include <windows.h>

#include <cstdint>

extern "C" {

// Option and tray request rows of the device-option acquisition.
struct DevOptionRequestRow {
  char name[32];    // option name
  char answer[32];  // keyword of the option's current value, written by the library
};
static_assert(sizeof(DevOptionRequestRow) == 64);

struct DevTrayRequestRow {
  char keyword[32];
  char paperSize[32];
  char orientation[32];
  char mediaType[32];
  char weight[32];
  char colour[32];
  char prePunched[32];
  uint8_t unused[4];
};
static_assert(sizeof(DevTrayRequestRow) == 228);

// One row of the consumables request (twelve per request).
#pragma pack(push, 1)
struct DevConsumableRow {
  char name[32];    // "Consumable1" ... "Consumable12"
  int32_t kind;     // 0 not shown, 1 level, 2 status, 3 not fitted
  int32_t level;    // percent (kind 1) or status number (kind 2)
  uint32_t colour;  // COLORREF of the bar (kind 1)
};
#pragma pack(pop)
static_assert(sizeof(DevConsumableRow) == 44);
static_assert(offsetof(DevConsumableRow, kind) == 32 && offsetof(DevConsumableRow, colour) == 40);

// One row of the supplies item list of GET_MrkSupItemList (80 bytes); the list ends with a row
// whose kind is not 0 to 3.
struct DevSupplyItemRow {
  char key[32];
  int32_t kind;
  int32_t indent;
  uint8_t reserved[40];
};
static_assert(sizeof(DevSupplyItemRow) == 80);
static_assert(offsetof(DevSupplyItemRow, kind) == 32 && offsetof(DevSupplyItemRow, indent) == 36);

// The overlay answer of MIB_OverlayRequest.
struct DevOverlayRecord {
  char formName[128];
  char name[128];
  char location[32];
};
static_assert(sizeof(DevOverlayRecord) == 288);
struct DevOverlayAnswer {
  uint32_t count;
  DevOverlayRecord* records;
};
static_assert(sizeof(DevOverlayAnswer) == 16 && offsetof(DevOverlayAnswer, records) == 8);

// The profile answer of MIB_ProfileRequest.
struct DevProfileEntry {
  char name[128];
  char fileName[128];
  char location[32];
  uint32_t profileClass;  // 6 RGB source profile, 10 printer profile
};
static_assert(sizeof(DevProfileEntry) == 292);
struct DevProfileInfo {
  uint32_t rgbCount;
  DevProfileEntry* rgb;
  uint32_t simulationCount;
  DevProfileEntry* simulation;
  uint32_t destinationCount;
  DevProfileEntry* destination;
};
static_assert(sizeof(DevProfileInfo) == 48);
static_assert(offsetof(DevProfileInfo, simulationCount) == 16 && offsetof(DevProfileInfo, destination) == 40);

// The printer figure request block the driver passes to DrawPrinterView (packed, little-endian).
constexpr size_t kPrinterViewRequestSize = 177;
// Its fields, by byte offset: the view kind (1 document, 0 device), the device-option table and
// record, the chosen input tray's keyword, the output-tray flags (12, from 49), centre staple,
// trim, the folding-mode flags (from 109) and folding on; every flag is 32 bits.
constexpr size_t kPrinterViewKind = 0, kPrinterViewOptionTable = 1, kPrinterViewDevOption = 9,
                 kPrinterViewInputTray = 17, kPrinterViewOutputTrays = 49, kPrinterViewCentreStaple = 97,
                 kPrinterViewTrim = 125, kPrinterViewFoldingOn = 173;
// The device-option table the request points to: rows of 152 bytes (keyword of 32 characters at 4,
// pointer to the value rows at 144), ended by a row with an empty keyword; value rows of 144 bytes
// (keyword at 4) ended the same way. The record keeps the chosen value's index of row i as a
// 32-bit number at 696 + 4 i (64 rows at most).
constexpr size_t kDevOptionRowSize = 152, kDevOptionRowValues = 144, kDevOptionValueRowSize = 144,
                 kDevOptionKeyword = 4, kDevOptionKeywordSize = 32, kDevOptionChosenValues = 696,
                 kDevOptionMaxRows = 64;
typedef BOOL(WINAPI* PFN_DrawPrinterView)(HDC hdc, const RECT* rect, const void* printerViewRequest);
typedef BOOL(WINAPI* PFN_MIB_IsAccessOK)(const char* address);
typedef BOOL(WINAPI* PFN_MIB_IsModelOK)(const char* address);
typedef BOOL(WINAPI* PFN_MIB_OptionRequest)(const char* address, DWORD count, DevOptionRequestRow* rows);
// The records the driver reads by their layout (DevConsumableRow, DevOverlayAnswer, DevProfileInfo,
// DevSupplyItemRow) pass untyped: the driver calls these through its own view of the records.
typedef BOOL(WINAPI* PFN_MIB_MrkSupRequest)(const char* address, DWORD count, void* rows);
typedef void*(WINAPI* PFN_MIB_OverlayRequest)(const char* address, DWORD kind);
typedef void(WINAPI* PFN_MIB_FreeOverlayInfo)(void* answer);
typedef void*(WINAPI* PFN_MIB_ProfileRequest)(const char* address);
typedef void(WINAPI* PFN_MIB_FreeProfileInfo)(void* info);
typedef const void*(WINAPI* PFN_GET_MrkSupItemList)(void);
typedef BOOL(WINAPI* PFN_DrawLogoImage)(HDC hdc, HWND window, const RECT* clientRect, WORD kind);
typedef BOOL(WINAPI* PFN_DrawLogoVersionTab)(HDC hdc, HWND window, INT x, INT y);
// Nonzero: the library answered (*answer, preset to -1 by the caller); zero: the driver answers.
typedef BOOL(WINAPI* PFN_DDProc_DeviceCapabilities)(const void* cmndcData, const void* devOptionTable,
                                                    const void* privateSettings, const void* devOption,
                                                    WORD index, void* output, INT* answer);
// *handled (preset to 0) nonzero: the caller returns the result, sign-extended, at once.
typedef INT(WINAPI* PFN_DDProc_DlgProc)(INT dialogId, HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                        INT* handled);
typedef const void*(WINAPI* PFN_DDProc_FeatureNameItemTable)(LPCWSTR feature);
typedef void*(WINAPI* PFN_DDProc_FeatureNameValuePtr)(LPCWSTR feature, void* oemDev, void* devOption,
                                                      DWORD* fieldType);
typedef BOOL(WINAPI* PFN_DDProc_GetPrinterIPAddress)(LPCWSTR printerName, const void* devOption, char* buffer,
                                                     DWORD size, DWORD* length);
typedef BOOL(WINAPI* PFN_DDProc_IsEnableBdcLib)(void);
typedef BOOL(WINAPI* PFN_DDProc_GetPrinterInfo_MIB)(DWORD requestKind, DWORD requestFlag, const char* address,
                                                    INT* answered, DWORD optionCount,
                                                    DevOptionRequestRow* options);
typedef BOOL(WINAPI* PFN_DDProc_GetPrinterInfo_MIB2)(DWORD requestKind, DWORD requestFlag,
                                                     const char* address, INT* answered, DWORD optionCount,
                                                     DevOptionRequestRow* options, DWORD trayCount,
                                                     DevTrayRequestRow* trays);
typedef HANDLE(WINAPI* PFN_DDProc_GetPrinterStatus_USB)(HANDLE printer);
typedef void(WINAPI* PFN_DDProc_DeletePrinterStatus_USB)(HANDLE status);
typedef BOOL(WINAPI* PFN_DDProc_IsSupportModel_USB)(HANDLE printer, HANDLE status);
typedef BOOL(WINAPI* PFN_DDProc_OptionRequest_USB)(HANDLE printer, HANDLE status, DWORD count,
                                                   DevOptionRequestRow* rows);
typedef BOOL(WINAPI* PFN_DDProc_InputTrayStatus_USB)(HANDLE printer, HANDLE status, DWORD count,
                                                     DevTrayRequestRow* rows);
typedef INT(WINAPI* PFN_DDProc_Chk_ChangeMessage_Staple)(void* page, WORD controlId, WORD paperSize,
                                                         WORD outPaperSize, INT selectedTrayRow);
typedef INT(WINAPI* PFN_DDProc_Chk_ChangeMessage_Punch)(void* page, WORD controlId, WORD paperSize,
                                                        WORD outPaperSize);
typedef INT(WINAPI* PFN_DDProc_Chk_AvailablePunch)(void* page, BYTE bindingEdge, WORD paperSize,
                                                   WORD outPaperSize, WORD controlId,
                                                   const void* devOptionTable);
typedef INT(WINAPI* PFN_DDProc_Chk_AvailableStaple)(void* page, WORD controlId, WORD paperSize,
                                                    WORD outPaperSize);

// Test control of the stand-in (partners/README.md).
typedef BOOL(WINAPI* PFN_ZedqDevStub_Configure)(const char* key, const char* value);
typedef DWORD(WINAPI* PFN_ZedqDevStub_Query)(const char* key, char* out, DWORD size);

}  // extern "C"
