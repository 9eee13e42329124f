// The files of the printer's driver, checked before a job as a spooler checks a driver
// installation: every file the driver names is there, and each model data file reads back as the
// data it was compiled from.
#pragma once

#include <windows.h>

#include <string>

namespace zprint {

// On a missing or damaged file *error names it and what is wrong.
bool CheckDriverFiles(HANDLE printer, std::string* error);

}  // namespace zprint
