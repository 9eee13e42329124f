// SID text conversion (platform/advapi); declared with the other security calls in winreg.h.
#pragma once

#include "winreg.h"
