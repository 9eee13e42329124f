// Resetting the settings records to the model's defaults.
#pragma once

#include <windows.h>

// Applies the locale's default paper to the default private settings record again (end of the
// start-up pass). Not built yet: nothing changes.
void RefreshDefaultPaper();
