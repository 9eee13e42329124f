// Device installation functions of the platform stand-in (platform/advapi): the list of devices
// present on the machine, walked by class and read by registry property, and each device's
// hardware key. The device list is host state ("devices.ini" in the host state folder, see
// <zplat/devices.h>); a device's hardware key is the registry key
// HKEY_LOCAL_MACHINE\SYSTEM\CurrentControlSet\Enum\<instance id>\Device Parameters, filled from
// the device's values in that file when it is opened.
#pragma once

#include "windef.h"
#include "winreg.h"

typedef void* HDEVINFO;

// SetupDiGetClassDevsW flags.
#define DIGCF_DEFAULT 0x00000001
#define DIGCF_PRESENT 0x00000002
#define DIGCF_ALLCLASSES 0x00000004
#define DIGCF_PROFILE 0x00000008
#define DIGCF_DEVICEINTERFACE 0x00000010

// Registry properties of a device (SetupDiGetDeviceRegistryPropertyW).
#define SPDRP_DEVICEDESC 0x00000000
#define SPDRP_HARDWAREID 0x00000001
#define SPDRP_CLASS 0x00000007
#define SPDRP_ENUMERATOR_NAME 0x00000016

// SetupDiOpenDevRegKey scopes and key kinds.
#define DICS_FLAG_GLOBAL 0x00000001
#define DICS_FLAG_CONFIGSPECIFIC 0x00000002
#define DIREG_DEV 0x00000001
#define DIREG_DRV 0x00000002

#define ERROR_INVALID_FLAGS 1004L
#define ERROR_INVALID_REG_PROPERTY 0xE0000209L
#define ERROR_NO_SUCH_DEVINST 0xE000020BL
#define ERROR_INVALID_DEVINST_NAME 0xE0000205L

typedef struct _SP_DEVINFO_DATA {
  DWORD cbSize;  // sizeof(SP_DEVINFO_DATA), set by the caller
  GUID ClassGuid;
  DWORD DevInst;
  ULONG_PTR Reserved;
} SP_DEVINFO_DATA, *PSP_DEVINFO_DATA;

// A set of the present devices: with DIGCF_ALLCLASSES every device, else those whose class GUID
// is *ClassGuid (a null ClassGuid without DIGCF_ALLCLASSES: ERROR_INVALID_PARAMETER). Enumerator
// (may be null) keeps only the devices of that enumerator (case ignored). The set is a copy of
// the list as it is at the call. INVALID_HANDLE_VALUE with the last error on failure.
ZPLAT_API HDEVINFO WINAPI SetupDiGetClassDevsW(const GUID* ClassGuid, LPCWSTR Enumerator, HWND hwndParent,
                                               DWORD Flags);
// The MemberIndex-th device of the set; FALSE with ERROR_NO_MORE_ITEMS past the last one,
// ERROR_INVALID_USER_BUFFER when DeviceInfoData's cbSize is wrong.
ZPLAT_API BOOL WINAPI SetupDiEnumDeviceInfo(HDEVINFO DeviceInfoSet, DWORD MemberIndex,
                                            PSP_DEVINFO_DATA DeviceInfoData);
// A property as Windows stores it: SPDRP_ENUMERATOR_NAME, SPDRP_CLASS and SPDRP_DEVICEDESC as
// REG_SZ, SPDRP_HARDWAREID as REG_MULTI_SZ. RequiredSize (may be null) gets the bytes needed;
// a buffer too small: FALSE with ERROR_INSUFFICIENT_BUFFER. A property the device lacks: FALSE
// with ERROR_INVALID_DATA.
ZPLAT_API BOOL WINAPI SetupDiGetDeviceRegistryPropertyW(HDEVINFO DeviceInfoSet,
                                                        PSP_DEVINFO_DATA DeviceInfoData, DWORD Property,
                                                        PDWORD PropertyRegDataType, PBYTE PropertyBuffer,
                                                        DWORD PropertyBufferSize, PDWORD RequiredSize);
// The device's hardware key (DIREG_DEV, DICS_FLAG_GLOBAL) opened with samDesired; the software
// key (DIREG_DRV) is not kept by the stand-in (ERROR_INVALID_FLAGS). INVALID_HANDLE_VALUE with the
// last error on failure; the caller closes the key with RegCloseKey.
ZPLAT_API HKEY WINAPI SetupDiOpenDevRegKey(HDEVINFO DeviceInfoSet, PSP_DEVINFO_DATA DeviceInfoData,
                                           DWORD Scope, DWORD HwProfile, DWORD KeyType, REGSAM samDesired);
ZPLAT_API BOOL WINAPI SetupDiDestroyDeviceInfoList(HDEVINFO DeviceInfoSet);
