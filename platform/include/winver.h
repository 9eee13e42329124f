// File-version information (platform/kernel).
#pragma once

#include "windef.h"
#include "winerror.h"
