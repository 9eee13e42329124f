// Spooler: printers, printer data, drivers, forms, jobs, ports (platform/spooler).
#pragma once

#include "windef.h"
#include "winerror.h"
