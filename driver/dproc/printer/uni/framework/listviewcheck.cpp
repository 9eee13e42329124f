// The uniqueness test of an edited list-view entry.
#include "framework/listviewcheck.h"

#include <commctrl.h>

namespace {

constexpr int kCellChars = MAX_PATH + 1;  // longer than any column text the dialogs put into a row
constexpr int kNameColumn = 0;
constexpr int kLocationColumn = 2;

// A row of the list other than iSkip with that file name and location text.
bool HasRow(HWND hList, int iSkip, LPCWSTR pszName, LPCWSTR pszLocation) {
  if (!hList) return false;
  const int n = static_cast<int>(SendMessageW(hList, LVM_GETITEMCOUNT, 0, 0));
  WCHAR szCell[kCellChars];
  for (int i = 0; i < n; ++i) {
    if (i == iSkip) continue;
    GetListViewCellText(hList, i, kNameColumn, szCell, kCellChars);
    if (lstrcmpiW(szCell, pszName) != 0) continue;
    GetListViewCellText(hList, i, kLocationColumn, szCell, kCellChars);
    if (lstrcmpiW(szCell, pszLocation) == 0) return true;
  }
  return false;
}

}  // namespace

void GetListViewCellText(HWND hList, int iItem, int iSubItem, LPWSTR pszOut, int cch) {
  if (!pszOut || cch <= 0) return;
  pszOut[0] = 0;
  LVITEMW item = {};
  item.iSubItem = iSubItem;
  item.pszText = pszOut;
  item.cchTextMax = cch;
  SendMessageW(hList, LVM_GETITEMTEXTW, static_cast<WPARAM>(iItem), reinterpret_cast<LPARAM>(&item));
  pszOut[cch - 1] = 0;
}

BOOL IsUniqueListViewEntry(HWND hDlg, LONG lDriverListId, LONG lPrinterListId, LONG lNameEditId, int cchName) {
  HWND hDriver = GetDlgItem(hDlg, lDriverListId);
  if (!hDriver) return TRUE;
  const int iSelected =
      static_cast<int>(SendMessageW(hDriver, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
  if (iSelected < 0) return TRUE;
  WCHAR szName[kCellChars] = {};
  if (cchName + 1 > kCellChars) cchName = kCellChars - 1;
  GetDlgItemTextW(hDlg, lNameEditId, szName, cchName + 1);
  WCHAR szLocation[kCellChars];
  GetListViewCellText(hDriver, iSelected, kLocationColumn, szLocation, kCellChars);
  return !HasRow(hDriver, iSelected, szName, szLocation) &&
         !HasRow(GetDlgItem(hDlg, lPrinterListId), -1, szName, szLocation);
}
