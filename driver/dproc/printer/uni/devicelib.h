// The device-information library ZEDQ_DEV: an outside library of the driver family, bound by name
// at attach and freed at detach. Every caller skips an entry point that is not bound.
#pragma once

#include <windows.h>
#include <zedq/devicelibrary.h>

// The 29 entry points, in the order they are looked up (their types are in zedq/devicelibrary.h).
enum DeviceLibraryEntry {
  DEVLIB_DrawPrinterView,
  DEVLIB_MIB_IsAccessOK,
  DEVLIB_MIB_IsModelOK,
  DEVLIB_MIB_OptionRequest,
  DEVLIB_MIB_MrkSupRequest,
  DEVLIB_MIB_OverlayRequest,
  DEVLIB_MIB_FreeOverlayInfo,
  DEVLIB_MIB_ProfileRequest,
  DEVLIB_MIB_FreeProfileInfo,
  DEVLIB_GET_MrkSupItemList,
  DEVLIB_DrawLogoImage,
  DEVLIB_DrawLogoVersionTab,
  DEVLIB_DDProc_DeviceCapabilities,
  DEVLIB_DDProc_DlgProc,
  DEVLIB_DDProc_FeatureNameItemTable,
  DEVLIB_DDProc_FeatureNameValuePtr,
  DEVLIB_DDProc_GetPrinterIPAddress,
  DEVLIB_DDProc_IsEnableBdcLib,
  DEVLIB_DDProc_GetPrinterInfo_MIB,
  DEVLIB_DDProc_GetPrinterInfo_MIB2,
  DEVLIB_DDProc_GetPrinterStatus_USB,
  DEVLIB_DDProc_DeletePrinterStatus_USB,
  DEVLIB_DDProc_IsSupportModel_USB,
  DEVLIB_DDProc_OptionRequest_USB,
  DEVLIB_DDProc_InputTrayStatus_USB,
  DEVLIB_DDProc_Chk_ChangeMessage_Staple,
  DEVLIB_DDProc_Chk_ChangeMessage_Punch,
  DEVLIB_DDProc_Chk_AvailablePunch,
  DEVLIB_DDProc_Chk_AvailableStaple,
  DEVLIB_ENTRY_COUNT
};

// The names looked up, in DeviceLibraryEntry order.
extern const CHAR* const g_apszDeviceLibraryEntryNames[DEVLIB_ENTRY_COUNT];

// When no library is bound: loads ZEDQ_DEV.DLL from the folder of hInstance (its own path with the
// last 12 characters replaced) and looks up the 29 entry points; a missing name stays null, a
// library that does not load leaves everything null. An already bound library stays as it is.
void BindDeviceLibrary(HINSTANCE hInstance);
// When bound: frees the library and clears the handle and every entry point.
void UnbindDeviceLibrary();
// The library's module handle, or null.
HMODULE GetDeviceLibrary();
// An entry point, or null when it is not bound (or the index is out of range).
FARPROC GetDeviceLibraryEntry(DeviceLibraryEntry entry);
