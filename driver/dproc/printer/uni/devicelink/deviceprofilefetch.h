// The device's colour-profile list read through its web service from an open property sheet: the
// sheet's own thread runs the whole session under the wait window.
#pragma once

#include <windows.h>

#include "devicelink/dlnkcom.h"
#include "settings/devoptions.h"
#include "settings/oemdev.h"

// Message numbers of an authentication failure (under caption 8).
#define DEVICE_READ_CAPTION 8
#define DEVICE_READ_LOGIN_FAILED 441
#define DEVICE_READ_PASSWORD_MISMATCH 447

// Reads the device's profile list (at most 20 entries) into pList, DLNK_SIZEOF_PROFILELIST bytes that
// the caller zeroed; TRUE when read. The device is found at the printer's address and spoken to in
// the model's version of the web service; it is asked with the stored driver user password when the
// model and the device use one, otherwise after the driver's login with the sheet's user data. A
// failed login (or a refused driver password) is reported to the user; other failures are not. The
// session is always ended and the wait window hidden before this returns. pCom (the sheet's cache)
// may be null.
BOOL FetchDeviceProfileList(HWND hWnd, HANDLE hPrinter, DLNKCom* pCom, const DEVOPTION* pDevOption,
                            const OEMDEV* pOemDev, BYTE* pList);
