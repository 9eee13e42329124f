// Property sheet pages and notifications (platform/comctl).
#pragma once

#include "windef.h"
#include "winerror.h"
