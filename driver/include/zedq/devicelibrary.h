// ZEDQ_DEV.DLL, the device-information library of the driver family: the function types of its 29
// entry points and the two records typed in them. The library defines each entry point with exactly
// this type and the driver calls each through the same type (a call through another type is
// undefined, even where the two pass their arguments alike). Every other record crossing the
// boundary passes untyped: each side reads it by its byte layout.
#pragma once

#include <windows.h>

extern "C" {

#pragma pack(push, 1)
// One option of an option request: the option's name and the device's answer (neither need be
// terminated).
struct OptionRequestRow {
  CHAR szName[32];
  CHAR szValue[32];
};

// One input tray of a tray request: the tray keyword and the library's six answers.
struct TrayRequestRow {
  CHAR szTray[32];
  CHAR aszAnswer[6][32];  // in TrayAnswer order
  BYTE abUnused[4];
};
#pragma pack(pop)
static_assert(sizeof(OptionRequestRow) == 64);
static_assert(sizeof(TrayRequestRow) == 228);

enum TrayAnswer {
  TRAY_ANSWER_PAPER_SIZE,
  TRAY_ANSWER_ORIENTATION,
  TRAY_ANSWER_MEDIA_TYPE,
  TRAY_ANSWER_WEIGHT,
  TRAY_ANSWER_COLOUR,
  TRAY_ANSWER_PRE_PUNCHED
};

typedef BOOL(WINAPI* PFN_DrawPrinterView)(HDC hdc, const RECT* rect, const void* printerViewRequest);
typedef BOOL(WINAPI* PFN_MIB_IsAccessOK)(const char* address);
typedef BOOL(WINAPI* PFN_MIB_IsModelOK)(const char* address);
typedef BOOL(WINAPI* PFN_MIB_OptionRequest)(const char* address, DWORD count, OptionRequestRow* rows);
// The consumable rows.
typedef BOOL(WINAPI* PFN_MIB_MrkSupRequest)(const char* address, DWORD count, void* rows);
// The overlay answer, given back through MIB_FreeOverlayInfo.
typedef void*(WINAPI* PFN_MIB_OverlayRequest)(const char* address, DWORD kind);
typedef void(WINAPI* PFN_MIB_FreeOverlayInfo)(void* answer);
// The profile answer, given back through MIB_FreeProfileInfo.
typedef void*(WINAPI* PFN_MIB_ProfileRequest)(const char* address);
typedef void(WINAPI* PFN_MIB_FreeProfileInfo)(void* info);
// The supplies item list.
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
                                                    OptionRequestRow* options);
typedef BOOL(WINAPI* PFN_DDProc_GetPrinterInfo_MIB2)(DWORD requestKind, DWORD requestFlag,
                                                     const char* address, INT* answered, DWORD optionCount,
                                                     OptionRequestRow* options, DWORD trayCount,
                                                     TrayRequestRow* trays);
typedef HANDLE(WINAPI* PFN_DDProc_GetPrinterStatus_USB)(HANDLE printer);
typedef void(WINAPI* PFN_DDProc_DeletePrinterStatus_USB)(HANDLE status);
typedef BOOL(WINAPI* PFN_DDProc_IsSupportModel_USB)(HANDLE printer, HANDLE status);
typedef BOOL(WINAPI* PFN_DDProc_OptionRequest_USB)(HANDLE printer, HANDLE status, DWORD count,
                                                   OptionRequestRow* rows);
typedef BOOL(WINAPI* PFN_DDProc_InputTrayStatus_USB)(HANDLE printer, HANDLE status, DWORD count,
                                                     TrayRequestRow* rows);
// Paper codes are the sheet's 16-bit paper size and output paper size.
typedef INT(WINAPI* PFN_DDProc_Chk_ChangeMessage_Staple)(void* page, WORD controlId, WORD paperSize,
                                                         WORD outPaperSize, INT selectedTrayRow);
typedef INT(WINAPI* PFN_DDProc_Chk_ChangeMessage_Punch)(void* page, WORD controlId, WORD paperSize,
                                                        WORD outPaperSize);
typedef INT(WINAPI* PFN_DDProc_Chk_AvailablePunch)(void* page, BYTE bindingEdge, WORD paperSize,
                                                   WORD outPaperSize, WORD controlId,
                                                   const void* devOptionTable);
typedef INT(WINAPI* PFN_DDProc_Chk_AvailableStaple)(void* page, WORD controlId, WORD paperSize,
                                                    WORD outPaperSize);

}  // extern "C"
