// The Edit Easy Set dialog (template 168 of ZEDQ_DLG): the editor of the sheet's list of sets.
// Every set of the list is copied into an item of list box 1907 (EasySetEditItem); the user
// reorders, renames, re-comments, changes icon, sharing and restore items, deletes, imports and
// exports on the copies, sees the selected set's page preview and, on demand, its setting list.
// OK rebuilds the sheet's list from the copies and stores the personal store, the shared store and
// the order; Cancel drops the copies. The sheet's settings are restored either way.
#pragma once

#include <windows.h>
#include <prsht.h>

#include "easyset/easyseteditem.h"
#include "easyset/easysetui.h"
#include "easyset/settingsfile.h"

#define IDC_EASYSET_EDIT_HEADING 1917
#define IDC_EASYSET_EDIT_REMAINING 1918
#define IDC_EASYSET_EDIT_UP 1908
#define IDC_EASYSET_EDIT_DOWN 1909
#define IDC_EASYSET_EDIT_DELETE 1910
#define IDC_EASYSET_EDIT_IMPORT 1911
#define IDC_EASYSET_EDIT_EXPORT 1912
#define IDC_EASYSET_EDIT_NAME_LABEL 1900
#define IDC_EASYSET_EDIT_NAME 1901
#define IDC_EASYSET_EDIT_ICON_ON 1902
#define IDC_EASYSET_EDIT_ICON 1903
#define IDC_EASYSET_EDIT_SHARING 1904
#define IDC_EASYSET_EDIT_COMMENT_LABEL 1905
#define IDC_EASYSET_EDIT_COMMENT 1906
#define IDC_EASYSET_EDIT_OPTION 1913
#define IDC_EASYSET_EDIT_PREVIEW 1235
#define IDC_EASYSET_EDIT_SETTINGS 1914
#define IDC_EASYSET_EDIT_TABS 1915
#define IDC_EASYSET_EDIT_SETTING_LIST 1916
#define IDC_EASYSET_EDIT_FOCUS 1199

#define EASYSET_EDIT_NAME_LIMIT 30
#define EASYSET_EDIT_COMMENT_LIMIT 255
#define EASYSET_EDIT_HELP_TOPIC 9645
// Posted by the list box's drawing when another item became selected.
#define WM_EASYSET_EDIT_SELCHANGE 0x700

// Messages (MessageStr entries).
#define EASYSET_EDIT_MSG_CAPTION 1
#define EASYSET_EDIT_MSG_DUPLICATE 4
#define EASYSET_EDIT_MSG_DUPLICATE_EXTRA 161
#define EASYSET_EDIT_MSG_DELETE_CAPTION 5
#define EASYSET_EDIT_MSG_DELETE 6
#define EASYSET_EDIT_MSG_DELETE_EXTRA 300
#define EASYSET_EDIT_MSG_IMPORT_FAILED 242
#define EASYSET_EDIT_MSG_EXPORT_FAILED 243
#define EASYSET_EDIT_MSG_STORE_FAILED 245  // the stores could not be written

// The setting record of an item (its settings with every restore item on), or null.
inline SettingFileHeader* EasySetEditItemRecord(const EasySetEditItem* pItem) {
  return pItem ? static_cast<SettingFileHeader*>(pItem->settingRecord) : nullptr;
}

// The Setting List button: collapses the dialog (tab and list hidden) when it is expanded, else
// expands it.
void ToggleEasySetSettingList(HWND hDlg);
