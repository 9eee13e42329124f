// Graphics-driver interface: DDI records, engine objects and Eng* services (platform/engine).
#pragma once

#include "windef.h"
#include "winerror.h"
