// Internal interfaces between the parts of the advapi family.
#pragma once

#include <windef.h>

#include <string>
#include <vector>

#include <zplat/identity.h>

namespace zplat {}  // namespace zplat
