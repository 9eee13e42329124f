// Network shares. The platform has no network, so "\\server\share" paths fail with
// ERROR_BAD_NETPATH unless the share is mapped here to a local Windows folder; a path on a mapped
// share then reaches that folder ("\\srv\ovl\a.QFM" is "<folder>\a.QFM"; the share's name is
// matched without regard to case, and ".." stops at the share's root). Internal to the platform,
// its tests and tools; driver code never calls these.
#pragma once

#include "../windef.h"

// A null or empty folder removes the share. FALSE for a name that is not "\\server[\share]" or a
// folder that is itself a network path. ZPlatResetSystemState removes every share.
ZPLAT_API BOOL ZPlatMapNetworkShare(const WCHAR* share, const WCHAR* folder);
ZPLAT_API void ZPlatUnmapNetworkShares(void);
