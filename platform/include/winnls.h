// Code pages and locale information (platform/kernel).
#pragma once

#include "windef.h"
#include "winerror.h"
#include "winbase.h"
