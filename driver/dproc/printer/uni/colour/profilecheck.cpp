// The uniqueness check of the edited colour-profile entry.
#include "colour/profilecheck.h"

#include <commctrl.h>

namespace {

// Longer than any column text the pages put into a row.
constexpr int kCellTextSize = MAX_PATH + 1;

void GetCellText(HWND hList, int iRow, int iColumn, LPWSTR pszOut, int cchOut) {
  pszOut[0] = 0;
  LVITEMW item = {};
  item.iSubItem = iColumn;
  item.pszText = pszOut;
  item.cchTextMax = cchOut;
  SendMessageW(hList, LVM_GETITEMTEXTW, static_cast<WPARAM>(iRow), reinterpret_cast<LPARAM>(&item));
  pszOut[cchOut - 1] = 0;
}

// TRUE when a row of the list other than iSkipRow has that file name and location text.
BOOL ListHasEntry(HWND hList, int iSkipRow, LPCWSTR pszFileName, LPCWSTR pszLocation) {
  if (!hList) return FALSE;
  const int nRows = static_cast<int>(SendMessageW(hList, LVM_GETITEMCOUNT, 0, 0));
  WCHAR szCell[kCellTextSize];
  for (int i = 0; i < nRows; ++i) {
    if (i == iSkipRow) continue;
    GetCellText(hList, i, PROFILE_COLUMN_FILE_NAME, szCell, kCellTextSize);
    if (lstrcmpiW(szCell, pszFileName) != 0) continue;
    GetCellText(hList, i, PROFILE_COLUMN_LOCATION, szCell, kCellTextSize);
    if (lstrcmpiW(szCell, pszLocation) == 0) return TRUE;
  }
  return FALSE;
}

}  // namespace

BOOL IsUniqueProfileEntry(HWND hPage) {
  HWND hDriverList = GetDlgItem(hPage, IDC_PROFILE_DRIVER_LIST);
  if (!hDriverList) return TRUE;
  const int iSelected =
      static_cast<int>(SendMessageW(hDriverList, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
  if (iSelected < 0) return TRUE;
  WCHAR szFileName[PROFILE_FILE_NAME_LIMIT + 1];
  szFileName[0] = 0;
  GetDlgItemTextW(hPage, IDC_PROFILE_FILE_NAME, szFileName, PROFILE_FILE_NAME_LIMIT + 1);
  WCHAR szLocation[kCellTextSize];
  GetCellText(hDriverList, iSelected, PROFILE_COLUMN_LOCATION, szLocation, kCellTextSize);
  return !ListHasEntry(hDriverList, iSelected, szFileName, szLocation) &&
         !ListHasEntry(GetDlgItem(hPage, IDC_PROFILE_AVAILABLE_LIST), -1, szFileName, szLocation);
}
