// BdcSetNotifyPrint, the one entry point of the bidirectional-communication library: the stand-in
// records the job identifier and printer name it is told about and answers 1 ("result.
// BdcSetNotifyPrint" sets another answer).
#include <windows.h>

#include <type_traits>

#include "stub_support.h"
#include "zedq/export.h"
#include "zedq_partners/bdc.h"

using namespace zedq_stub;

ZEDQ_EXPORT INT WINAPI BdcSetNotifyPrint(const char* jobId, const char* printerName) {
  Log("BdcSetNotifyPrint", Quote(jobId) + ", " + Quote(printerName));
  return Result("BdcSetNotifyPrint", 1);
}

ZEDQ_EXPORT BOOL WINAPI ZedqBdcStub_Configure(const char* key, const char* value) {
  return Configure(key, value);
}

ZEDQ_EXPORT DWORD WINAPI ZedqBdcStub_Query(const char* key, char* out, DWORD size) {
  return Query(key, out, size);
}

static_assert(std::is_same_v<decltype(&BdcSetNotifyPrint), PFN_BdcSetNotifyPrint>);
static_assert(std::is_same_v<decltype(&ZedqBdcStub_Configure), PFN_ZedqBdcStub_Configure>);
static_assert(std::is_same_v<decltype(&ZedqBdcStub_Query), PFN_ZedqBdcStub_Query>);
