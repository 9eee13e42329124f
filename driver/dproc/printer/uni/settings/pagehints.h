// The per-dialog hint table: one row per page or dialog that shows information icons and a hint
// line, with the two work blocks the rules fill while a property sheet is open.
#pragma once

#include <windows.h>

#define PAGE_HINT_LIST_BYTES 400   // 100 32-bit HintStr entry numbers
#define PAGE_HINT_LAYOUT_BYTES 36  // measured flag, icon place, text place

struct PageHintEntry {
  DWORD dwDialogId;  // 0 ends the table
  DWORD dwActive;    // hints were collected for this dialog in the last evaluation
  HGLOBAL hHintList;
  DWORD dwCount;
  HGLOBAL hLayout;
};

// 29 rows and the end row; process-wide.
extern PageHintEntry PageHintTable[30];

// Allocates a zero-filled movable hint list and layout block for every row up to the end row.
// A block that cannot be allocated stays null; the row then shows no hints.
void AllocInfoIconBlocks();
// Frees each block that exists and clears its handle.
void FreeInfoIconBlocks();

// Destroys the tooltip windows of the information icons (process detach), through the function
// that the icons' code registers when it makes the first of them.
void DestroyInfoIconTips();
void SetInfoIconTipDestroyer(void (*pfnDestroy)());
