// The files of the printer's driver, checked before a job as a spooler checks a driver
// installation: every file the driver names is there, and each model data file reads back as the
// data it was compiled from.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

namespace zprint {

// On a missing or damaged file *error names it and what is wrong. A host that needs only some of
// the files (the property sheet needs no rendering core) checks the files that are there:
// missingIsDamage false passes over a missing file.
bool CheckDriverFiles(HANDLE printer, std::string* error, bool missingIsDamage = true);

// The text a model data file reads back as (vdfc's dump), worked out once per process for the
// same file and bytes: the model's values and the file check both read the model file. A file
// that does not read back throws vdfc's error, naming the file as `name`.
const std::string& DataFileText(const std::string& path, const std::vector<uint8_t>& bytes,
                                const std::string& name);

}  // namespace zprint
