// Common controls: up-down, trackbar, tooltips, list view, tab, progress, image lists (platform/comctl).
#pragma once

#include "windef.h"
#include "winerror.h"
