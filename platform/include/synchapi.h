// Threads and synchronisation: critical sections, events, waits, threads, Interlocked* (platform/kernel).
#pragma once

#include "windef.h"
#include "winerror.h"
