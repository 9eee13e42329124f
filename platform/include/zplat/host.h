// The host state folder: where the platform keeps what Windows keeps outside the process
// (registry hives, printers and their data, forms, jobs, the temporary, system and Windows
// folders). It is ZEDQ_HOST_ROOT when that is set, else ~/.zedq-host. Internal to the platform and
// its tests; driver code never calls these.
#pragma once

#include <string>

#include "../windef.h"

// The Linux path of the host state folder (no trailing slash), created on first use together with
// its standard subfolders: temp, windows, windows/system32, spool.
ZPLAT_API const char* ZPlatHostRoot(void);

namespace zplat {
inline std::string HostPath(const std::string& relative) { return std::string(ZPlatHostRoot()) + "/" + relative; }
}  // namespace zplat
