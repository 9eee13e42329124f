// Registry, security tokens and SIDs, profile (INI) files (platform/advapi).
#pragma once

#include "windef.h"
#include "winerror.h"
