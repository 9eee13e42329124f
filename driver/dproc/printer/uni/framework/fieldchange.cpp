// The rules-guarded change of one settings field, and the plain show, store and fill of the check
// boxes and option-row lists the pages' tables describe.
#include "framework/fieldchange.h"

#include "framework/controlhelpers.h"
#include "framework/dimensionspin.h"
#include "framework/previewhold.h"
#include "modeldata/capability.h"
#include "modeldata/optionrows.h"
#include "settings/hintline.h"
#include "settings/oemdev.h"
#include "settings/ruleenv.h"
#include "sheetcontext/sheetaccess.h"

namespace {

// The rows of one of the capability record's option lists (the pointer slots are unaligned).
const BYTE* ListRows(size_t slot) {
  if (!g_pCmnDevCap || !slot) return nullptr;
  const BYTE* p = nullptr;
  std::memcpy(&p, reinterpret_cast<const BYTE*>(g_pCmnDevCap) + slot, sizeof p);
  return p;
}

}  // namespace

LONG ReadFieldValue(const void* pRecord, const FieldMember& m) {
  const BYTE* p = static_cast<const BYTE*>(pRecord) + m.field;
  switch (m.cbField) {
    case 2: {
      SHORT s;
      std::memcpy(&s, p, sizeof s);
      return s;  // sign-extended
    }
    case 4: {
      LONG l;
      std::memcpy(&l, p, sizeof l);
      return l;
    }
    default:
      return *p;  // zero-extended
  }
}

void WriteFieldValue(void* pRecord, const FieldMember& m, LONG lValue) {
  BYTE* p = static_cast<BYTE*>(pRecord) + m.field;
  switch (m.cbField) {
    case 2: {
      const SHORT s = static_cast<SHORT>(lValue);
      std::memcpy(p, &s, sizeof s);
      break;
    }
    case 4:
      std::memcpy(p, &lValue, sizeof lValue);
      break;
    default:
      *p = static_cast<BYTE>(lValue);
      break;
  }
}

LONG FieldRowValue(const BYTE* pRow) {
  LONG l;
  std::memcpy(&l, pRow + offsetof(OptionEntry, nValue), sizeof l);
  return l;
}

LRESULT ShowFieldMember(HWND hDlg, const void* pRecord, const FieldMember& m) {
  if (!pRecord || !HasDlgItem(hDlg, m.nId)) return 0;
  const LONG lValue = ReadFieldValue(pRecord, m);
  if (!(m.dwFlags & FIELD_LIST)) {
    const WPARAM state = (m.dwFlags & FIELD_SHOW_BOOLEAN) ? (lValue ? BST_CHECKED : BST_UNCHECKED)
                                                          : static_cast<WPARAM>(lValue);
    return SendDlgItemMessageW(hDlg, m.nId, BM_SETCHECK, state, 0);
  }
  HWND hList = GetDlgItem(hDlg, m.nId);
  const LRESULT count = SendMessageW(hList, CB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    const LRESULT data = SendMessageW(hList, CB_GETITEMDATA, i, 0);
    if (!data || data == CB_ERR) continue;
    if (FieldRowValue(reinterpret_cast<const BYTE*>(data)) == lValue)
      return SendMessageW(hList, CB_SETCURSEL, i, 0);
  }
  return SendMessageW(hList, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
}

LONG CommitFieldMember(HWND hDlg, void* pRecord, const FieldMember& m) {
  if (!pRecord || !HasDlgItem(hDlg, m.nId)) return 1;
  if (!(m.dwFlags & FIELD_LIST)) {
    const LRESULT state = SendDlgItemMessageW(hDlg, m.nId, BM_GETCHECK, 0, 0);
    WriteFieldValue(pRecord, m,
                    ((m.dwFlags & FIELD_READ_ANY_STATE) ? state != 0 : state == BST_CHECKED) ? 1 : 0);
    return 1;
  }
  HWND hList = GetDlgItem(hDlg, m.nId);
  const LRESULT i = SendMessageW(hList, CB_GETCURSEL, 0, 0);
  if (i == CB_ERR) return 0;
  const LRESULT data = SendMessageW(hList, CB_GETITEMDATA, i, 0);
  if (!data || data == CB_ERR) return 0;
  WriteFieldValue(pRecord, m, FieldRowValue(reinterpret_cast<const BYTE*>(data)));
  return 1;
}

LONG FillFieldMemberList(HWND hDlg, const FieldMember& m, UINT uItemHeight) {
  if (!HasDlgItem(hDlg, m.nId)) return 0;
  HWND hList = GetDlgItem(hDlg, m.nId);
  SendMessageW(hList, CB_RESETCONTENT, 0, 0);
  if (uItemHeight) SendMessageW(hList, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), uItemHeight);
  int i = 0;
  for (const BYTE* row = ListRows(m.listSlot); row && row[offsetof(OptionEntry, szKeyword)];
       row += m.cbRow, ++i) {
    // Rows of 272 bytes carry a 48-unit display name, the others one of 32 units (both at 48).
    WCHAR szName[OPTION_NAME_SIZE + 1] = {};
    const size_t cbName =
        (m.cbRow == int(sizeof(OptionLongTextEntry)) ? OPTION_NAME_SIZE : OPTION_SHORT_NAME_SIZE) *
        sizeof(WCHAR);
    std::memcpy(szName, row + offsetof(ShortOptionHead, szName), cbName);
    const LRESULT at = SendMessageW(hList, CB_INSERTSTRING, i, reinterpret_cast<LPARAM>(szName));
    SendMessageW(hList, CB_SETITEMDATA, at, reinterpret_cast<LPARAM>(row));
    if (uItemHeight) SendMessageW(hList, CB_SETITEMHEIGHT, at, uItemHeight);
  }
  return 0;
}

void SetFieldHold(LPPROPSHEETPAGEW pPage, FieldHold hold, size_t holdOffset, BOOL bActive, LONG lValue) {
  if (hold == FIELD_HOLD_NONE) return;
  PreviewHoldArea* pArea = GetPreviewHoldArea(pPage);
  if (!pArea) return;
  if (hold == FIELD_HOLD_TABLE) {
    BYTE* p = reinterpret_cast<BYTE*>(&pArea->Table) + holdOffset;
    p[0] = bActive ? 1 : 0;
    p[1] = bActive ? static_cast<BYTE>(lValue) : 0;
    return;
  }
  BYTE* p = reinterpret_cast<BYTE*>(&pArea->Entries) + holdOffset;
  const PreviewHoldEntry entry = {static_cast<BYTE>(bActive ? 1 : 0), bActive ? lValue : 0};
  std::memcpy(p, &entry, sizeof entry);
}

BOOL TakeRulesEditFlag(LPPROPSHEETPAGEW pPage) {
  return TakeSheetEditFlag(pPage, static_cast<DWORD>(SHEET_EDIT_FROM_RULES));
}

BOOL RunFieldChange(HWND hDlg, LPPROPSHEETPAGEW pPage, const FieldPage& page, const FieldMember& m) {
  OEMDEV* pOem = GetSheetOemDev(pPage);
  const size_t cbSpan = FieldSpan(m);
  if (!pOem || cbSpan > kFieldSpanMax) return FALSE;
  BYTE* pSpan = reinterpret_cast<BYTE*>(pOem) + m.field;
  BYTE abKept[kFieldSpanMax];
  std::memcpy(abKept, pSpan, cbSpan);
  SetFieldHold(pPage, m.hold, m.holdOffset, TRUE, ReadFieldValue(pOem, m));
  GuardFieldChange(
      hDlg, page.pfnTip ? page.pfnTip(hDlg, pPage) : nullptr, static_cast<WORD>(m.wRule ? m.wRule : m.nId),
      pSpan, cbSpan,
      [&] {
        // A list without a selection stores nothing; unless the row says otherwise the rules still
        // see the page.
        const LONG lStored = m.pfnCommit ? m.pfnCommit(hDlg, pPage, m.nId) : CommitFieldMember(hDlg, pOem, m);
        return lStored || !(m.dwFlags & FIELD_ASK_WHEN_STORED);
      },
      [&] {
        if (m.pfnShow)
          m.pfnShow(hDlg, pPage, m.nId);
        else
          ShowFieldMember(hDlg, pOem, m);
      },
      [&](LONG) {
        if (page.pfnAfterRules) page.pfnAfterRules(hDlg, pPage);
      });
  SetFieldHold(pPage, m.hold, m.holdOffset, FALSE, 0);
  if (page.lPageId) BuildHintTexts(hDlg, pPage, page.lPageId, 1);
  return std::memcmp(pSpan, abKept, cbSpan) != 0;
}
