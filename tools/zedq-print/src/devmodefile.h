// The device mode file of --devmode (as zedq-sheet writes it): read, checked as a device mode, and
// merged by the driver over its own device mode as an application's device mode would be.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace zprint {

// Reads the file at path into *given; false when it cannot be read (not a regular file, too large
// or unreadable: *unreadable says why) or does not hold a public device mode of the standard size
// followed by the driver bytes its header declares (*unreadable is then empty).
bool ReadDevmodeFile(const std::string& path, std::vector<BYTE>* given, std::string* unreadable);

// The driver's merge of given over *devmode (the driver's own device mode, whose size it keeps);
// false when the driver does not take it (*devmode is then unchanged).
bool MergeDevmode(HANDLE printer, LPWSTR printerName, const std::vector<BYTE>& given, std::vector<BYTE>* devmode);

}  // namespace zprint
