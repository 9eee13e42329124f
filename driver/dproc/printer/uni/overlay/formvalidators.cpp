// The file-name and uniqueness checks of the Overlay Form file Management dialog.
#include "overlay/formvalidators.h"

#include <commctrl.h>

#include <cstring>

namespace {

bool IsForbidden83Char(CHAR c) {
  return c != 0 && std::strchr("\"*+,/:;<=>?[\\]|", c) != nullptr;
}

// Text of a list-view cell, at most cch - 1 characters.
void GetCellText(HWND hList, int iItem, int iSubItem, LPWSTR pszOut, int cch) {
  pszOut[0] = 0;
  LVITEMW item;
  std::memset(&item, 0, sizeof item);
  item.iSubItem = iSubItem;
  item.pszText = pszOut;
  item.cchTextMax = cch;
  SendMessageW(hList, LVM_GETITEMTEXTW, static_cast<WPARAM>(iItem), reinterpret_cast<LPARAM>(&item));
  pszOut[cch - 1] = 0;
}

// A row of the list other than iSkip with that name (column 0) and location text (column 2).
bool HasRow(HWND hList, int iSkip, LPCWSTR pszName, LPCWSTR pszLocation) {
  if (!hList) return false;
  const int n = static_cast<int>(SendMessageW(hList, LVM_GETITEMCOUNT, 0, 0));
  for (int i = 0; i < n; ++i) {
    if (i == iSkip) continue;
    WCHAR name[260], location[260];
    GetCellText(hList, i, 0, name, 260);
    GetCellText(hList, i, 2, location, 260);
    if (lstrcmpiW(name, pszName) == 0 && lstrcmpiW(location, pszLocation) == 0) return true;
  }
  return false;
}

}  // namespace

BOOL IsValid83FileName(LPCWSTR pszText) {
  if (!pszText || !pszText[0]) return FALSE;
  // At most 259 bytes take part; a longer text is far from 8.3 anyway.
  CHAR sz[260] = {};
  if (!WideCharToMultiByte(CP_ACP, 0, pszText, -1, sz, sizeof sz, nullptr, nullptr)) return FALSE;
  sz[sizeof sz - 1] = 0;
  DWORD cbName = 0, cbExt = 0;
  bool inExt = false;
  for (const CHAR* p = sz; *p; ++p) {
    DWORD& part = inExt ? cbExt : cbName;
    if (IsDBCSLeadByte(static_cast<BYTE>(*p))) {
      part += 2;
      if (!p[1]) break;  // a lead byte at the end has no trail byte to skip
      ++p;
      continue;
    }
    if (IsForbidden83Char(*p)) return FALSE;
    if (*p == '.') {
      if (inExt) return FALSE;
      inExt = true;
      continue;
    }
    ++part;
  }
  return inExt && cbName >= 1 && cbName <= 8 && cbExt >= 1 && cbExt <= 3;
}

BOOL IsUniqueOvlFormEntry(HWND hDlg) {
  HWND hDriver = GetDlgItem(hDlg, IDC_OVLFORM_DRIVER_LIST);
  if (!hDriver) return TRUE;
  const int iSel =
      static_cast<int>(SendMessageW(hDriver, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
  if (iSel < 0) return TRUE;
  WCHAR name[260] = {}, location[260];
  GetDlgItemTextW(hDlg, IDC_OVLFORM_FILENAME_EDIT, name, 260);
  GetCellText(hDriver, iSel, 2, location, 260);
  if (HasRow(hDriver, iSel, name, location)) return FALSE;
  if (HasRow(GetDlgItem(hDlg, IDC_OVLFORM_AVAILABLE_LIST), -1, name, location)) return FALSE;
  return TRUE;
}
