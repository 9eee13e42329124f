// Time, system and version information, locale (platform/kernel).
#pragma once

#include "windef.h"
#include "winerror.h"
