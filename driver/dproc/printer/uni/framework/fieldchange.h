// One way for a page or dialog to change a setting. A page describes its controls in a table of
// FieldMember rows (the control, the settings field it stands for, the control id the settings rules
// are told, how the control shows and stores the field); RunFieldChange runs the change of one row:
// the field is kept, the control stored into it, DoConstraints asked about it, and when the rules
// refuse, the kept value goes back into the field and the control. Handlers that store more than one
// field or skip the rules in some states use GuardFieldChange, the same steps with the page's own
// store and show.
// Include as "framework/fieldchange.h"; library zedq_prc_core.
#pragma once

#include <windows.h>
#include <prsht.h>

#include <cstddef>
#include <cstring>

#include "settings/engine.h"

// How a row's control shows and stores its field.
enum : DWORD {
  // A combo whose items carry option rows as their data: the chosen row's value is stored. Without
  // it the control is a check box storing 1 when checked and 0 otherwise.
  FIELD_LIST = 0x1,
  // A check box shown checked for any non-zero value (otherwise the value is the check state).
  FIELD_SHOW_BOOLEAN = 0x2,
  // A check box stored as 1 for any state but unchecked (otherwise 1 only when checked).
  FIELD_READ_ANY_STATE = 0x4,
  // The rules are asked only when the store stored a value (a list with a selection).
  FIELD_ASK_WHEN_STORED = 0x8,
};

// Where the value before the change is held while the rules ask the person about it, so that the
// previews show it (framework/previewhold.h): none, a flag-and-byte slot of the hold table, or an
// entry of the hold entries.
enum FieldHold : BYTE { FIELD_HOLD_NONE, FIELD_HOLD_TABLE, FIELD_HOLD_ENTRY };

struct FieldMember {
  int nId;          // the control
  size_t field;     // offset of the settings field in OEMDEV
  BYTE cbField;     // 1: an unsigned byte; 2: a signed 16-bit number; 4: a 32-bit number
  DWORD dwFlags;    // FIELD_*
  size_t listSlot;  // a list of the capability record: offset of its rows' pointer (0: the page fills it)
  int cbRow;        // the size of that list's rows
  FieldHold hold;
  size_t holdOffset;  // the hold slot's offset in its block
  WORD wRule;         // the control id the rules are told; 0: the control's own
  // Stores the control into the record (0: a list without a selection, nothing stored); null: the
  // plain check box or list store.
  LONG (*pfnCommit)(HWND hDlg, LPPROPSHEETPAGEW pPage, int nId);
  // Shows the record's value in the control; null: the plain check box or list show.
  LRESULT (*pfnShow)(HWND hDlg, LPPROPSHEETPAGEW pPage, int nId);
  size_t cbSpan;  // the bytes from the field on that the store writes, kept and put back; 0: cbField
};

// The row of a control, null when the table has none.
template <size_t N>
const FieldMember* FindFieldMember(const FieldMember (&table)[N], int nId) {
  for (const FieldMember& m : table)
    if (m.nId == nId) return &m;
  return nullptr;
}

// The bytes a row's change keeps and puts back.
inline size_t FieldSpan(const FieldMember& m) {
  return m.cbSpan ? m.cbSpan : m.cbField;
}
// The field's value (a 16-bit field sign-extended) and a value written into it.
LONG ReadFieldValue(const void* pRecord, const FieldMember& m);
void WriteFieldValue(void* pRecord, const FieldMember& m, LONG lValue);
// The value of an option row (its nValue).
LONG FieldRowValue(const BYTE* pRow);
// The plain show and store of a check box or option-row list; nothing when the control is missing.
// The store returns 0 for a list without a selection (the field stays), 1 otherwise.
LRESULT ShowFieldMember(HWND hDlg, const void* pRecord, const FieldMember& m);
LONG CommitFieldMember(HWND hDlg, void* pRecord, const FieldMember& m);
// A list of the capability record into the combo, each item's data its row; uItemHeight, when not 0,
// for the selection field and every item. 0.
LONG FillFieldMemberList(HWND hDlg, const FieldMember& m, UINT uItemHeight);
// A hold slot set (the value before the change) or cleared.
void SetFieldHold(LPPROPSHEETPAGEW pPage, FieldHold hold, size_t holdOffset, BOOL bActive, LONG lValue);

// Whether the rules wrote an edit's text themselves (the work area's edit flag), cleared as it is
// read: that edit's change notification then asks the rules nothing.
BOOL TakeRulesEditFlag(LPPROPSHEETPAGEW pPage);

// What every change of one page or dialog shares.
struct FieldPage {
  LONG lPageId;  // the page or dialog whose hint line follows the change; 0: none is rebuilt
  HWND (*pfnTip)(HWND hDlg, LPPROPSHEETPAGEW pPage);  // the tooltip window of its information icons
  // Run right after the rules answer, before a refused change is undone; may be null.
  void (*pfnAfterRules)(HWND hDlg, LPPROPSHEETPAGEW pPage);
};

// The change of one row on the sheet's working record: the span kept (and the hold slot set), the
// control stored (the row's store, or the plain one), the rules asked with the row's rule id, the
// page's after-rules step, a refused change put back and shown, the hold cleared, the hint line
// rebuilt. TRUE when the span differs from the kept one (the page then reports the change).
BOOL RunFieldChange(HWND hDlg, LPPROPSHEETPAGEW pPage, const FieldPage& page, const FieldMember& m);

// The bytes of a record a change keeps; a span larger than this is not changed.
constexpr size_t kFieldSpanMax = 64;

// The steps of a change for handlers whose store is their own: the span [pSpan, pSpan + cbSpan)
// kept; store() run (FALSE: nothing to ask, the rules are not run); the rules asked about wRule;
// afterRules(lResult) run; when they refuse, the span put back and show() run. TRUE when the
// change was refused and undone.
template <class Store, class Show, class AfterRules>
BOOL GuardFieldChange(HWND hDlg, HWND hTip, WORD wRule, void* pSpan, size_t cbSpan, Store&& store,
                      Show&& show, AfterRules&& afterRules) {
  if (!pSpan || cbSpan > kFieldSpanMax) return FALSE;
  BYTE abKept[kFieldSpanMax];
  std::memcpy(abKept, pSpan, cbSpan);
  if (!store()) return FALSE;
  const LONG lRules = CheckPageRules(hDlg, hTip, wRule);
  afterRules(lRules);
  if (!RulesRefused(lRules)) return FALSE;
  std::memcpy(pSpan, abKept, cbSpan);
  show();
  return TRUE;
}
template <class Store, class Show>
BOOL GuardFieldChange(HWND hDlg, HWND hTip, WORD wRule, void* pSpan, size_t cbSpan, Store&& store,
                      Show&& show) {
  return GuardFieldChange(hDlg, hTip, wRule, pSpan, cbSpan, store, show, [](LONG) {});
}
// The same for one field of the record.
template <class T, class Store, class Show>
BOOL GuardFieldChange(HWND hDlg, HWND hTip, WORD wRule, T* pField, Store&& store, Show&& show) {
  return GuardFieldChange(hDlg, hTip, wRule, pField, sizeof(T), store, show, [](LONG) {});
}

// A page's store or show of one control that needs no control id, as a row's pfnCommit or pfnShow.
template <LONG (*Fn)(HWND, LPPROPSHEETPAGEW)>
LONG FieldCommitOf(HWND hDlg, LPPROPSHEETPAGEW pPage, int) {
  return Fn(hDlg, pPage);
}
template <LONG (*Fn)(HWND, LPPROPSHEETPAGEW)>
LRESULT FieldShowOf(HWND hDlg, LPPROPSHEETPAGEW pPage, int) {
  return Fn(hDlg, pPage);
}
