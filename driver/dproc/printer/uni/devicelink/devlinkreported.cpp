// The reported-machine lookup on the process's own model data. Built into ZEDQ_PRC's start-up
// library, which owns the device-option table; the other modules that share the device
// communication code have no such table.
#include "devicelink/devlinkversion.h"
#include "startpass.h"

double GetReportedDLNKVersion(LONG nRows, const OptionRequestRow* pRows) {
  return GetReportedDLNKVersionFrom(g_pCmnDevCap, static_cast<const DevOptionEntry*>(GetDevOptionTable()),
                                    nRows, pRows);
}
