// The devices present on the machine, as the device installation functions (<setupapi.h>) see
// them. They are host state: the file "devices.ini" in the host state folder, which tests, tools
// and people write. Internal to the platform, its tests and tools; driver code never calls these.
//
// The file has one section per device, named by its instance id, with "key = value" lines:
//   [USB\VID_1F2E&PID_0451\QN4503]
//   Enumerator = USBPRINT          the enumerator name (SPDRP_ENUMERATOR_NAME)
//   Class = Printer                the setup class (SPDRP_CLASS; Printer, USB, Ports and Net have
//                                  their class GUIDs, others none)
//   Description = QN450-3 PCL XL   the device description (optional)
//   HardwareId = USBPRINT\QN450-3  the hardware id (optional)
//   Param.PortName = USB001        a REG_SZ value of the device's hardware key
// Lines beginning with ';' or '#' are comments. Text is UTF-8.
#pragma once

#include "../windef.h"

// Adds a device (or replaces the one with the same instance id, case ignored). className and
// description may be null. FALSE for an empty instance id or enumerator.
ZPLAT_API BOOL ZPlatAddDevice(const WCHAR* instanceId, const WCHAR* enumerator, const WCHAR* className,
                              const WCHAR* description);
// Sets a REG_SZ value of a device's hardware key ("PortName" for a USB printer); a null value
// removes it. FALSE when the device is not in the list.
ZPLAT_API BOOL ZPlatSetDeviceParameter(const WCHAR* instanceId, const WCHAR* name, const WCHAR* value);
// A USB printer device of the enumerator USBPRINT whose hardware key names the port.
ZPLAT_API BOOL ZPlatAddUsbPrinterDevice(const WCHAR* instanceId, const WCHAR* portName);
ZPLAT_API BOOL ZPlatRemoveDevice(const WCHAR* instanceId);
ZPLAT_API void ZPlatClearDevices(void);
