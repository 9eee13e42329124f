// Operations on the settings records that every module needs: the built-in contents, the
// checksum, the search for the private record inside a device mode and the device-record reset.
#pragma once

#include <windows.h>

#include "settings/oemdev.h"

// The built-in private settings record, before any model data is applied.
void InitBuiltInOemDev(OEMDEV* pOemDev);
// The built-in device-option record, before any model data is applied.
void InitBuiltInDevOption(DEVOPTION* pDevOption);

// The wrapping 32-bit sum of the record's first 1915 little-endian 32-bit words; 0 for null.
DWORD CalcOemDevChecksum(const OEMDEV* pOemDev);
// Stores that sum in dwCheckSum; null is ignored.
void SetOemDevChecksum(OEMDEV* pOemDev);

// The private record inside a device mode: the first position of its driver-extra bytes where the
// words 7664, "SPLX" and 1 begin and the whole 7664-byte record still lies inside the driver extra.
// cbBuffer is the size of the caller's buffer when known (0: trust dmSize + dmDriverExtra); the
// driver extra is cut to what the buffer holds. Null device mode: ERROR_INVALID_PARAMETER; no
// record: ERROR_INVALID_DATA; a driver extra shorter than 12 bytes: null, last error unchanged.
OEMDEV* FindOEMDevPtrBounded(DEVMODEW* pDevMode, SIZE_T cbBuffer);

// TRUE when the record has this driver's header (sizes, tag, version, model and language names)
// and a matching checksum.
BOOL IsValidOemDev(const OEMDEV* pOemDev);

// The default halftone block of the device record.
void SetDefaultHalftone(DEVHTINFO* pInfo);
// The device record from scratch: zeros, the default halftone block and the given device options.
void ResetDevDModeFrom(DEVDMODE* pDevDMode, const DEVOPTION* pDefaultDevOption);
