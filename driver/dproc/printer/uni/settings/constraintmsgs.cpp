// Change question, conflict warning and change information boxes.
#include "settings/constraintmsgs.h"

#include "messagetables.h"

namespace {

// A null text shows an empty box. The result is the id of the button pressed, or 0 when
// MessageBoxW could not open the box.
int ShowBox(MessageTableId captionTable, LPWSTR pszText, UINT uStyle) {
  WCHAR szCaption[MESSAGE_ENTRY_LENGTH];
  GetTableMessageText(captionTable, 0, szCaption, MESSAGE_ENTRY_LENGTH);
  ReplaceNewlineEscape(pszText);
  return MessageBoxW(GetActiveWindow(), pszText ? pszText : u"", szCaption, uStyle);
}

}  // namespace

BOOL AskApplyChanges(HWND hPage, LPWSTR pszText) {
  // Tested against No, not for Yes: a box that could not open (0) therefore counts as consent.
  return ShowBox(MESSAGE_TABLE_CHGMESSAGESTR, pszText, MB_YESNO | MB_ICONQUESTION) != IDNO;
}

void ShowConstraintWarning(LPWSTR pszText) {
  ShowBox(MESSAGE_TABLE_CSTMESSAGESTR, pszText, MB_ICONWARNING);
}

void ShowChgInfoMessage(HWND hIgnored, LPWSTR pszText) {
  ShowBox(MESSAGE_TABLE_CHGMESSAGESTR, pszText, MB_ICONINFORMATION);
}
