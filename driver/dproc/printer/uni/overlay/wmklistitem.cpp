// Counting the shared and personal entries of the watermark list.
#include "overlay/wmklistitem.h"

#include <cstring>

namespace {

// Number of entries with a block whose shared flag is (nonzero == bShared).
LONG CountEntries(HWND hDlg, bool bShared) {
  HWND hList = GetDlgItem(hDlg, IDC_WATERMARK_LIST);
  if (!hList) return 0;
  const LRESULT n = SendMessageW(hList, LB_GETCOUNT, 0, 0);
  LONG count = 0;
  for (LRESULT i = 0; i < n; ++i) {
    const LRESULT data = SendMessageW(hList, LB_GETITEMDATA, static_cast<WPARAM>(i), 0);
    if (data == 0 || data == LB_ERR) continue;
    LONG flag;
    std::memcpy(&flag, reinterpret_cast<const BYTE*>(data) + offsetof(WatermarkListItem, bShared),
                sizeof flag);
    if ((flag != 0) == bShared) ++count;
  }
  return count;
}

}  // namespace

LONG CountSharedWatermarks(HWND hDlg) {
  return CountEntries(hDlg, true);
}

LONG CountPersonalWatermarks(HWND hDlg) {
  return CountEntries(hDlg, false);
}
