// Device-mode reset: still to come.
#include "settings/devmodereset.h"

void RefreshDefaultPaper() {}
