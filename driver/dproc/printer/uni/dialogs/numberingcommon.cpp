/*
 * Fills combos from the built-in option tables and moves numbers between LONG and settings fields
 * of 1, 2 or 4 bytes. The fields are copied with memcpy because they may be unaligned.
 */
#include "dialogs/numberingcommon.h"

#include <cstring>

#include "framework/controlhelpers.h"
#include "modeldata/optiontables.h"
#include "settings/engine.h"

namespace numberingdlg {

void FillOptionCombo(HWND hDlg, int nId, const char* pszTable) {
  if (!GetDlgItem(hDlg, nId)) return;
  ComboResetContent(hDlg, nId);
  const BuiltInOptionTable* t = FindBuiltInOptionTable(pszTable);
  // The combo is already emptied here, so an unknown table leaves it without rows.
  if (!t) return;
  for (DWORD i = 0, n = CountOptionRows(t); i < n; ++i) {
    OptionEntry* row = OptionTableRow(t, i);
    WCHAR name[OPTION_NAME_SIZE];
    std::memcpy(name, row->szName, sizeof name);
    name[OPTION_NAME_SIZE - 1] = 0;
    const LRESULT at = ComboInsertString(hDlg, nId, static_cast<LONG>(i), name);
    if (at < 0) break;
    // The item data points at the table's row itself, so the table must outlive the combo's use.
    ComboSetItemData(hDlg, nId, static_cast<LONG>(at), reinterpret_cast<LONG_PTR>(row));
  }
}

// One byte reads as unsigned (0xFF gives 255), two bytes as signed (0xFFFF gives -1). Any other
// size reads four bytes.
LONG ReadField(const void* pField, size_t cb) {
  switch (cb) {
    case 1: {
      BYTE v;
      std::memcpy(&v, pField, 1);
      return v;
    }
    case 2: {
      SHORT v;
      std::memcpy(&v, pField, 2);
      return v;
    }
    default: {
      LONG v;
      std::memcpy(&v, pField, 4);
      return v;
    }
  }
}

// Only the low bytes are kept: 70000 in a 2-byte field becomes 4464, so callers check the range
// first.
void WriteField(void* pField, size_t cb, LONG lValue) {
  switch (cb) {
    case 1: {
      const BYTE v = static_cast<BYTE>(lValue);
      std::memcpy(pField, &v, 1);
      break;
    }
    case 2: {
      const SHORT v = static_cast<SHORT>(lValue);
      std::memcpy(pField, &v, 2);
      break;
    }
    default:
      std::memcpy(pField, &lValue, 4);
      break;
  }
}

}  // namespace numberingdlg
