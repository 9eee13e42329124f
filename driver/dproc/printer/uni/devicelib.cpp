// Binding ZEDQ_DEV.
#include "devicelib.h"

#include "devicelink/devlinkbind.h"

namespace {

// Keeps one process-wide module handle and a table of its entry points, which BindDeviceLibrary
// fills and UnbindDeviceLibrary clears together. Callers get an untyped pointer from
// GetDeviceLibraryEntry and must cast it to the type that belongs to that entry. No lock is taken,
// so binding and unbinding must not overlap with lookups.
HMODULE g_hDeviceLibrary = nullptr;
FARPROC g_apfnDeviceLibrary[DEVLIB_ENTRY_COUNT] = {};

}  // namespace

// Position alone ties a name to its DeviceLibraryEntry value: a name out of place would put
// another function under that index.
const CHAR* const g_apszDeviceLibraryEntryNames[DEVLIB_ENTRY_COUNT] = {
    "DrawPrinterView",
    "MIB_IsAccessOK",
    "MIB_IsModelOK",
    "MIB_OptionRequest",
    "MIB_MrkSupRequest",
    "MIB_OverlayRequest",
    "MIB_FreeOverlayInfo",
    "MIB_ProfileRequest",
    "MIB_FreeProfileInfo",
    "GET_MrkSupItemList",
    "DrawLogoImage",
    "DrawLogoVersionTab",
    "DDProc_DeviceCapabilities",
    "DDProc_DlgProc",
    "DDProc_FeatureNameItemTable",
    "DDProc_FeatureNameValuePtr",
    "DDProc_GetPrinterIPAddress",
    "DDProc_IsEnableBdcLib",
    "DDProc_GetPrinterInfo_MIB",
    "DDProc_GetPrinterInfo_MIB2",
    "DDProc_GetPrinterStatus_USB",
    "DDProc_DeletePrinterStatus_USB",
    "DDProc_IsSupportModel_USB",
    "DDProc_OptionRequest_USB",
    "DDProc_InputTrayStatus_USB",
    "DDProc_Chk_ChangeMessage_Staple",
    "DDProc_Chk_ChangeMessage_Punch",
    "DDProc_Chk_AvailablePunch",
    "DDProc_Chk_AvailableStaple",
};

void BindDeviceLibrary(HINSTANCE hInstance) {
  if (g_hDeviceLibrary) return;
  WCHAR szPath[MAX_PATH];
  if (!BuildPartnerModulePath(hInstance, u"ZEDQ_DEV.DLL", szPath)) return;
  HMODULE hModule = LoadLibraryW(szPath);
  if (!hModule) return;
  g_hDeviceLibrary = hModule;
  for (int i = 0; i < DEVLIB_ENTRY_COUNT; ++i)
    g_apfnDeviceLibrary[i] = GetProcAddress(hModule, g_apszDeviceLibraryEntryNames[i]);
}

void UnbindDeviceLibrary() {
  if (!g_hDeviceLibrary) return;
  FreeLibrary(g_hDeviceLibrary);
  g_hDeviceLibrary = nullptr;
  // Once the library is freed these addresses are stale, and so is a copy a caller has kept.
  for (FARPROC& pfn : g_apfnDeviceLibrary) pfn = nullptr;
}

HMODULE GetDeviceLibrary() {
  return g_hDeviceLibrary;
}

FARPROC GetDeviceLibraryEntry(DeviceLibraryEntry entry) {
  return entry >= 0 && entry < DEVLIB_ENTRY_COUNT ? g_apfnDeviceLibrary[entry] : nullptr;
}
