// GDI: device contexts, objects, drawing, fonts, DEVMODEW (platform/gdi).
#pragma once

#include "windef.h"
#include "winerror.h"
