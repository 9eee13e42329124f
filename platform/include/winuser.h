// Window system: windows, messages, dialogs, controls, resources, message boxes (platform/user).
#pragma once

#include "windef.h"
#include "winerror.h"
