// The device's header/footer programs.
#include "preview/hfprograms.h"

// Static storage starts zeroed, so a lookup before any load yields inactive, empty programs.
HeaderFooterProgram g_HeaderFooterPrograms[HF_PROGRAM_COUNT];

const HeaderFooterProgram* GetHeaderFooterProgram(LONG lNumber) {
  return lNumber >= 1 && lNumber <= HF_PROGRAM_COUNT ? &g_HeaderFooterPrograms[lNumber - 1] : nullptr;
}
