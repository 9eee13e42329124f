// The watermark lists of the rendering side: the printer's shared watermarks, the user's own and
// the user's display order, read as the property sheet builds its list, so that the job's
// watermark is the stored definition its list position names.
#pragma once

#include "frame/rndpdev.h"


#pragma pack(push, 1)
struct WatermarkOrderEntry {
  CHAR key[32];
  DWORD shared;
  WCHAR title[32];
};
static_assert(sizeof(WatermarkOrderEntry) == WATERMARK_ORDER_ENTRY_SIZE);

// One list in the job block: its count and its array.
struct WatermarkList {
  DWORD count;
  BYTE* items;
};
// The three lists at job-block bytes 1388 to 1423.
struct WatermarkLists {
  WatermarkList shared;  // WatermarkRecord x 30
  WatermarkList user;    // WatermarkRecord x 20
  WatermarkList order;   // WatermarkOrderEntry x 50
};
#pragma pack(pop)
static_assert(sizeof(WatermarkLists) == 36);
WatermarkLists* GetWatermarkLists(RenderPdev* pdev);

void LoadWatermarkLists(RenderPdev* pdev);
void FreeWatermarkLists(RenderPdev* pdev);
// The record the job's list position names (the position is set to 0 when beyond the order).
BOOL SelectJobWatermark(RenderPdev* pdev, BYTE* devModeObject, BYTE* record);
// At enable: the lists, then the job's watermark replaced by the stored one when its title or text
// differ.
void RefreshJobWatermark(RenderPdev* pdev);

// Each answers the number of records and hands out a newly allocated array (count + 1 records),
// or 0 with nothing allocated.
DWORD LoadSharedWatermarkList(HANDLE hPrinter, BYTE** list);
DWORD LoadUserWatermarkList(LPCWSTR vendor, LPCWSTR printerName, LPCWSTR driverName, BYTE** list);
DWORD BuildWatermarkOrder(LPCWSTR vendor, LPCWSTR printerName, LPCWSTR driverName, DWORD sharedCount,
                          const BYTE* shared, DWORD userCount, const BYTE* user, WatermarkOrderEntry** list);
BOOL WatermarkMatchesOrder(const WatermarkOrderEntry* entry, const BYTE* record);
void SetWatermarkOrderEntry(WatermarkOrderEntry* entry, const BYTE* record, DWORD shared);
