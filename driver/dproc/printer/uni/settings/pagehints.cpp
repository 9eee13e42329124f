// The hint table's rows and their work blocks.
#include "settings/pagehints.h"

PageHintEntry PageHintTable[30] = {
    {200, 0, nullptr, 0, nullptr}, {201, 0, nullptr, 0, nullptr},  {202, 0, nullptr, 0, nullptr},
    {203, 0, nullptr, 0, nullptr}, {204, 0, nullptr, 0, nullptr},  {205, 0, nullptr, 0, nullptr},
    {206, 0, nullptr, 0, nullptr}, {207, 0, nullptr, 0, nullptr},  {208, 0, nullptr, 0, nullptr},
    {100, 0, nullptr, 0, nullptr}, {101, 0, nullptr, 0, nullptr},  {110, 0, nullptr, 0, nullptr},
    {112, 0, nullptr, 0, nullptr}, {104, 0, nullptr, 0, nullptr},  {105, 0, nullptr, 0, nullptr},
    {161, 0, nullptr, 0, nullptr}, {102, 0, nullptr, 0, nullptr},  {107, 0, nullptr, 0, nullptr},
    {131, 0, nullptr, 0, nullptr}, {2171, 0, nullptr, 0, nullptr}, {163, 0, nullptr, 0, nullptr},
    {127, 0, nullptr, 0, nullptr}, {158, 0, nullptr, 0, nullptr},  {160, 0, nullptr, 0, nullptr},
    {159, 0, nullptr, 0, nullptr}, {115, 0, nullptr, 0, nullptr},  {168, 0, nullptr, 0, nullptr},
    {187, 0, nullptr, 0, nullptr}, {151, 0, nullptr, 0, nullptr},  {0, 0, nullptr, 0, nullptr},
};

void AllocInfoIconBlocks() {
  for (PageHintEntry* row = PageHintTable; row->dwDialogId != 0; ++row) {
    if (!row->hHintList) row->hHintList = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, PAGE_HINT_LIST_BYTES);
    if (!row->hLayout) row->hLayout = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, PAGE_HINT_LAYOUT_BYTES);
  }
}

void FreeInfoIconBlocks() {
  for (PageHintEntry* row = PageHintTable; row->dwDialogId != 0; ++row) {
    if (row->hHintList) GlobalFree(row->hHintList);
    if (row->hLayout) GlobalFree(row->hLayout);
    row->hHintList = nullptr;
    row->hLayout = nullptr;
    row->dwActive = 0;
    row->dwCount = 0;
  }
}

namespace {
void (*g_pfnDestroyInfoIconTips)() = nullptr;
}

void SetInfoIconTipDestroyer(void (*pfnDestroy)()) {
  g_pfnDestroyInfoIconTips = pfnDestroy;
}

void DestroyInfoIconTips() {
  if (g_pfnDestroyInfoIconTips) g_pfnDestroyInfoIconTips();
}
