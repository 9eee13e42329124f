// What every document page runs when it becomes active (the rule passes, the hint line and the
// fix-ups of dependent settings), the marks of the staple and punch positions that the binding
// edge excludes, and the mark that the sheet's settings no longer match a stored Easy Set.
// Library zedq_pages; include as "pages/pagerefresh.h".
#pragma once

#include <windows.h>
#include <prsht.h>

#include "settings/oemdev.h"

// The fix-ups a page asks PageSetActiveRefresh for (fixMask bits).
#define PAGE_FIX_NUP_SPOOL 0x01      // accepted; nothing to fix on the sheets of this system
#define PAGE_FIX_BOOKLET_SPOOL 0x02  // accepted; nothing to fix on the sheets of this system
#define PAGE_FIX_BINDING 0x04
#define PAGE_FIX_PAGE_LAYOUT 0x08
#define PAGE_FIX_BOOKLET_ORDER 0x10
#define PAGE_FIX_LAYOUT_MODE 0x20
#define PAGE_FIX_STAPLE 0x40
#define PAGE_FIX_PUNCH 0x80

// The Easy Set area of the pages: the combo of the stored sets and its Save and Edit buttons.
#define EASYSET_COMBO_ID 1132
#define EASYSET_SAVE_ID 1133
#define EASYSET_EDIT_ID 1134

// The refresh at PSN_SETACTIVE (hPageWnd is the page's dialog, or the My Tab child window that
// hosts its controls). Returns at once while the My Tab child refreshes for all its hosted pages.
// Otherwise: clears the marks of the staple and punch options, runs the rules over the page with
// the page window's refresh tooltip window (made at its first refresh, then kept), refreshes the hint line first when bHintFirst is set, runs the fix-ups of
// fixMask (binding, page layout, booklet order, layout mode, then staple and punch), reporting each
// change to the sheet and marking the Easy Set selection as changed (for staple and punch only
// when the selected set restores the paper size), runs the rules and the hint line again when
// bRecheck is set, and marks the staple and punch positions of the binding edge. Always 1.
LONG PageSetActiveRefresh(HWND hPageWnd, LPPROPSHEETPAGEW pPage, LONG lPageId, LONG bHintFirst, LONG bRecheck,
                          DWORD dwFixMask);

// Marks the staple positions (control id 0, 1026 or 1047) and the punch kinds (0, 1029 or 1050)
// that the effective binding edge of the sheet's settings excludes, by setting the options' marks
// (never clearing one); nothing on models with the four binding positions. Then repaints the
// window (not on those models). Always 1.
LONG MarkStaplePunchByBinding(HWND hWnd, LPPROPSHEETPAGEW pPage, LONG lControlId);

// After a committed change: the settings record (the sheet's, or the one a dialog edits) no longer
// names an Easy Set, the sheet's Easy Set list has no current set, and the Easy Set combo and Save
// button show that (on the My Tab page while it hosts the page's controls). Nothing without a
// sheet behind the window. Sends no PSM_CHANGED.
void MarkEasySetModified(HWND hWnd, OEMDEV* pOemDev);

// The Easy Set combo of the window selects the item of the list's current set; without one it
// selects the "Untitled" item (item data 0), appended when the combo has none. Nothing without
// the combo.
void SelectCurrentEasySetInCombo(HWND hWnd, LPPROPSHEETPAGEW pPage);
// Save is enabled only while the selected combo item is "Untitled" and there is room for one more
// set (50 sets in all with printer administration rights, else 20 personal sets); on a document
// sheet of a printer connection Save and Edit are disabled.
void UpdateEasySetSaveButton(HWND hWnd, LPPROPSHEETPAGEW pPage);
