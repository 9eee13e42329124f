// The items of the Easy Set editing dialog's list (control 1907): each holds its own working copy
// of a set, so that the user can edit, reorder and share sets before OK stores them.
#pragma once

#include <windows.h>

#include <cstddef>

#include "easyset/easysetlist.h"
#include "settings/oemdev.h"

#define IDC_EASYSET_EDIT_LIST 1907

struct EasySetEditItem {
  EasySetEntry* entry;    // the item's own copy of the set
  LONG current;           // 1 for the set that was current when the dialog opened
  void* settingRecord;    // the settings the set would give
  OEMDEV oemDev;          // the sheet's settings when the item was made
};
static_assert(offsetof(EasySetEditItem, entry) == 0);
static_assert(offsetof(EasySetEditItem, settingRecord) == 16);

// The set of the list item at the index; null for no item, an item without data or without a set.
inline const EasySetEntry* EasySetEditItemSet(HWND hDlg, LRESULT index) {
  HWND hList = GetDlgItem(hDlg, IDC_EASYSET_EDIT_LIST);
  if (!hList || index < 0) return nullptr;
  const LRESULT data = SendMessageW(hList, LB_GETITEMDATA, static_cast<WPARAM>(index), 0);
  if (data == 0 || data == LB_ERR) return nullptr;
  return reinterpret_cast<const EasySetEditItem*>(data)->entry;
}

// The listed sets of a kind (EASYSET_KIND_SHARED or EASYSET_KIND_PERSONAL).
inline LONG CountEasySetEditItems(HWND hDlg, LONG kind) {
  HWND hList = GetDlgItem(hDlg, IDC_EASYSET_EDIT_LIST);
  const LRESULT n = hList ? SendMessageW(hList, LB_GETCOUNT, 0, 0) : 0;
  LONG count = 0;
  for (LRESULT i = 0; i < n; ++i)
    if (const EasySetEntry* e = EasySetEditItemSet(hDlg, i); e && e->kind == kind) ++count;
  return count;
}
