// The My Tab policy of the model combined with the printer's own My Tab Setting. The policy bytes
// start at the connection-kind byte of CMNDCDATA; the printer's choices are the four My Tab bytes
// of its DEVOPTION. Include as "sheetcontext/mytabpolicy.h"; library zedq_sheetcontext.
#pragma once

#include "modeldata/cmndcdata.h"
#include "settings/oemdev.h"

// Rewrites the open and edit bytes of the policy from the printer's My Tab Setting: with My Tab
// management on, each open byte whose saved model value is "on" takes the printer's show choice; a
// shared My Tab gives the user and connection open bytes the show choice and lets only the
// administrator edit (as the printer's edit byte says); otherwise all three edit bytes take the
// printer's edit byte. The saved model values never change. Nothing when a pointer is null.
void ApplyMyTabSetting(CMNDCDATA* pCmn, const DEVOPTION* pDevOption);
