// Fix-ups of the private settings record: when orientation, N-up, duplex or binding change, the
// fields whose valid values depend on them (binding edge, N-up page order, staple and punch
// positions, booklet order, combination kind) move to the value of the same meaning that fits.
// Each returns 1 when it wrote its field, 0 when the field already fitted.
#pragma once

#include <windows.h>

#include "modeldata/capability.h"
#include "settings/oemdev.h"

BOOL FixBinding(const CMNDCDATA* pCmn, OEMDEV* pOemDev);
BOOL FixPageLayout(OEMDEV* pOemDev);
BOOL FixStapleMode(const CMNDCDATA* pCmn, OEMDEV* pOemDev);
BOOL FixPunchMode(const CMNDCDATA* pCmn, OEMDEV* pOemDev);
BOOL FixBookletOrder(OEMDEV* pOemDev);
BOOL FixLayoutMode(const CMNDCDATA* pCmn, OEMDEV* pOemDev);

// The whole record after a favourite or an import: binding (on models with the four binding
// positions), page order, staple and punch positions, booklet order and combination kind.
BOOL RevalidateOemDevRecord(const CMNDCDATA* pCmn, OEMDEV* pOemDev);
