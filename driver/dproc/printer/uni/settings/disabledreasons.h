// The reasons shown in the tooltips of the information icons beside controls that a setting,
// the model or the printing path disables or limits: a fixed table of checks, one group per icon,
// run after every evaluation of the rules.
#pragma once

#include <windows.h>

#include "settings/infoicons.h"

// 1 while OHP interleaving may be offered on the Cover Page page.
extern LONG OhpInterleaveAllowed;

// Appends the reasons that apply now to the text of every icon row whose control is on the page,
// showing the icon when it adds anything. Always 1.
LONG BuildDisabledReasons(HWND hPage, InfoIconEntry* pTable);
// 1 when the Configure page's selected device option (list 1078) is the user authentication or
// account tracking option.
LONG IsAuthOptionSelected(HWND hPage, const void* pDevOptionTable);
