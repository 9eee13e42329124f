// The repertoire of the printer's resident double-byte fonts: a pure membership test of one UTF-16
// code unit, by bisection over the sorted runs of the repertoire.
#include "text/textfont.h"

namespace {
struct RepertoireRun {
  WORD first;
  WORD count;
};

#include "text/repertoire_runs.inc"

template <size_t N>
DWORD InRuns(const RepertoireRun (&runs)[N], WORD unit) {
  size_t lo = 0, hi = N;
  while (lo < hi) {  // first run that starts after the unit
    size_t mid = (lo + hi) / 2;
    if (runs[mid].first <= unit)
      lo = mid + 1;
    else
      hi = mid;
  }
  if (lo == 0) return 0;
  const RepertoireRun& r = runs[lo - 1];
  return (DWORD)unit - r.first < r.count ? 1 : 0;
}
}  // namespace

DWORD ResidentRepertoireTestLow(WORD unit) {
  return unit < 0x8000 ? InRuns(kRunsLow, unit) : 0;
}

DWORD ResidentRepertoireTest(WORD unit) {
  if (unit < 0x8000) return ResidentRepertoireTestLow(unit);
  return InRuns(kRunsHigh, unit);
}
