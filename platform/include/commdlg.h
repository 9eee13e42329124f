// Common dialogs: file open and save, colour (platform/user).
#pragma once

#include "windef.h"
#include "winerror.h"
