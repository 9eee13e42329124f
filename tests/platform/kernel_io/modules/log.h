// A record of DllMain calls shared by the test modules and the test program.
#pragma once

#include <string>

// Appends an event ("leaf+", "leaf-" ...). C linkage: the modules' tests look it up by name.
extern "C" void KioLog(const char* event);

// The events so far, separated by spaces; starts a new record.
std::string KioTakeLog();
