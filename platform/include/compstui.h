// Common property sheet UI: CommonPropertySheetUIW and its callback (platform/comctl).
#pragma once

#include "windef.h"
#include "winerror.h"
