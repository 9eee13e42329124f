// The files of the printer's driver, checked before a job as a spooler checks a driver
// installation: every file the driver names is there, and each model data file reads back as the
// data it was compiled from.
#pragma once

#include <windows.h>

#include <string>

namespace zprint {

// On a missing or damaged file *error names it and what is wrong. A host that needs only some of
// the files (the property sheet needs no rendering core) checks the files that are there:
// missingIsDamage false passes over a missing file.
bool CheckDriverFiles(HANDLE printer, std::string* error, bool missingIsDamage = true);

}  // namespace zprint
