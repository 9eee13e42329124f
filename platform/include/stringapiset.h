// Strings and code pages: lstr*, Char*, wsprintf*, MultiByteToWideChar, WideCharToMultiByte (platform/kernel).
#pragma once

#include "windef.h"
#include "winerror.h"
