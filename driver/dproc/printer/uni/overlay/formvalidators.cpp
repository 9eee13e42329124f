// The file-name and uniqueness checks of the Overlay Form file Management dialog.
#include "overlay/formvalidators.h"

#include <cstring>

#include "framework/listviewcheck.h"

namespace {

bool IsForbidden83Char(CHAR c) {
  return c != 0 && std::strchr("\"*+,/:;<=>?[\\]|", c) != nullptr;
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
  return IsUniqueListViewEntry(hDlg, IDC_OVLFORM_DRIVER_LIST, IDC_OVLFORM_AVAILABLE_LIST, IDC_OVLFORM_FILENAME_EDIT,
                               MAX_PATH - 1);
}
