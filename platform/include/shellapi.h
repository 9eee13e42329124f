// Shell: ShellExecuteW, folder browser (platform/user).
#pragma once

#include "windef.h"
#include "winerror.h"
