// The held previous values of the features whose change the settings rules are asking the user
// about, kept in the sheet's work area: while a slot's flag is set, the previews show the held value
// instead of the working one. The pages set a slot (flag 1 and the value before the change) while
// they test a change with the rules and clear it (flag and value 0) afterwards.
// Include as "framework/previewhold.h"; library zedq_prc_core.
#pragma once

#include <windows.h>
#include <prsht.h>

#include <cstddef>

#include "sheetcontext/sheetcontext.h"

#pragma pack(push, 1)
struct PreviewHoldEntry {  // 5 bytes: flag, 32-bit value
  BYTE bActive;
  LONG lValue;
};
// Read by the printer figure request: the two trays as 16 bits, the others as 8 bits.
struct PreviewHoldEntries {
  PreviewHoldEntry InTray;  // written by the Basics page
  PreviewHoldEntry OutTray;
  PreviewHoldEntry CenterStaple;
  PreviewHoldEntry Folding;
  PreviewHoldEntry FoldingMode;
};
// 18 slots, each a flag and a value of the width of the settings field it stands for.
struct PreviewHoldTable {
  BYTE bOrientation, nOrientation;
  BYTE bPaperSize;
  SHORT nPaperSize;
  BYTE bOutPaperSize;
  SHORT nOutPaperSize;
  BYTE bNupOn, bNup;
  BYTE bNupKind, nNup;
  BYTE bLayoutOn, bLayout;
  BYTE bLayoutMode, nLayoutMode;
  BYTE bDuplex, nDuplex;
  BYTE bBinding, nBinding;
  BYTE bStapleOn, bStaple;
  BYTE bStapleMode, nStapleMode;
  BYTE bPunchOn, bPunch;
  BYTE bPunchNum, nPunchNum;
  BYTE bInUserDefPaperMM;
  SIZE16 sizInUserDefPaperMM;
  BYTE bInUserDefPaperIN;
  SIZE32 sizInUserDefPaperIN;
  BYTE bOutUserDefPaperMM;
  SIZE16 sizOutUserDefPaperMM;
  BYTE bOutUserDefPaperIN;
  SIZE32 sizOutUserDefPaperIN;
  BYTE bPageLayout, nPageLayout;
};
// The two blocks, the entries before the table, at the start of the work area's reserved tail
// (offset 4000).
struct PreviewHoldArea {
  PreviewHoldEntries Entries;
  PreviewHoldTable Table;
};
#pragma pack(pop)
static_assert(sizeof(PreviewHoldEntries) == 25);
static_assert(sizeof(PreviewHoldTable) == 58);
static_assert(offsetof(SheetWorkArea, abyReserved4000) == 4000);
static_assert(sizeof(PreviewHoldArea) <= sizeof(SheetWorkArea::abyReserved4000));

// The hold blocks of the page's sheet, null when the sheet has no work area.
PreviewHoldArea* GetPreviewHoldArea(LPPROPSHEETPAGEW pPage);
// Writes the value of every active slot of the table into its field of the record.
void ApplyPreviewHoldTable(const PreviewHoldTable* pTable, OEMDEV* pOemDev);
