// Modules: LoadLibrary*, GetProcAddress, FreeLibrary, GetModuleFileName*, activation contexts (platform/kernel).
#pragma once

#include "windef.h"
#include "winerror.h"
