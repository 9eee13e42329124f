// The defaults of a per-page list that has never been named: its name from the model's per-page
// list row of its number and the module's default tab-paper settings.
#pragma once

#include <windows.h>

#include "settings/userstore.h"

// 1 when the list had no name and was filled: the name from the "PerPageSetting" row whose value is
// the list number (its first 16 characters; the last character of the name is left as it was), the
// tab setting data from the module's tab-paper defaults. 0, with nothing changed, when the list has
// a name or is null.
BOOL SetPerPageListDefaults(INTERSHEETLIST* pList, LONG nList);
