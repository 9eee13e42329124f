// The platform stand-in's umbrella header, as driver code includes it.
#pragma once

#include "windef.h"
#include "winerror.h"
#include "winbase.h"
#include "winnls.h"
#include "winver.h"
#include "winreg.h"
#include "wingdi.h"
#include "winuser.h"
#include "winspool.h"
