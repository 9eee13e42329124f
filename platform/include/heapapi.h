// Memory: Global*, Local*, Heap*, VirtualQuery (platform/kernel).
#pragma once

#include "windef.h"
#include "winerror.h"
