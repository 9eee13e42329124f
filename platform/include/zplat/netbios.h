// The network library's Netbios function answers for one network adapter when a test gives it an
// address; without one the machine has no adapter (NCBENUM lists none). Internal to the platform
// and its tests; driver code never calls this.
#pragma once

#include "../windef.h"

// The adapter's six-byte address, or NULL for none (the default).
ZPLAT_API void ZPlatSetNetbiosAdapter(const BYTE* address);
