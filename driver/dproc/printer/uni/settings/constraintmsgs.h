// The boxes of the constraint engine: the change question, the conflict warning and the
// information box of the built-in changes. Each replaces the backslash-n escapes of its text in
// place before showing it, with the active window as owner.
#pragma once

#include <windows.h>

// Yes/No question with the caption ChgMessageStr entry 0; 0 only when the answer is No.
BOOL AskApplyChanges(HWND hPage, LPWSTR pszText);
// Warning with the caption CstMessageStr entry 0.
void ShowConstraintWarning(LPWSTR pszText);
// Information box with the caption ChgMessageStr entry 0.
void ShowChgInfoMessage(HWND hIgnored, LPWSTR pszText);
