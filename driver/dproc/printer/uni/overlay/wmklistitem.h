// The entries of the watermark list (list box 1681) of the Watermark Setting dialog: each entry's
// item data is a WatermarkListItem with its own copy of the watermark; and the counts of shared and
// personal watermarks that the dialog's enabling rules and the settings rules' explanations use.
#pragma once

#include <windows.h>

#include <cstddef>

#include "settings/oemdev.h"

#define IDC_WATERMARK_LIST 1681

// The stored watermark record (449 bytes) is the job's WMKINFO.
using WatermarkRecord = WMKINFO;

#pragma pack(push, 1)
struct WatermarkListItem {
  LONG bShared;         // 1 shared, 0 personal
  WatermarkRecord rec;  // the entry's own copy of the watermark
};
#pragma pack(pop)
static_assert(offsetof(WatermarkListItem, bShared) == 0);
static_assert(offsetof(WatermarkListItem, rec) == 4);
static_assert(sizeof(WatermarkListItem) == 4 + 449);

// Entries of list 1681 of the dialog whose block has bShared nonzero, respectively zero; entries
// without a block count for neither. 0 when the dialog has no such list.
LONG CountSharedWatermarks(HWND hDlg);
LONG CountPersonalWatermarks(HWND hDlg);
