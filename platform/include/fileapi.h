// Files, folders and Windows paths (platform/kernel).
#pragma once

#include "windef.h"
#include "winerror.h"
