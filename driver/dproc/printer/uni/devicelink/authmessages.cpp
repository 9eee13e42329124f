// The authentication message table and its loader.
#include "devicelink/authmessages.h"

#include "modeldata/itemchain.h"

#include "textmatch.h"

namespace {

// The message whose text stands in when the matching row has none.
constexpr DWORD kFallbackMessage = 424;

}  // namespace

// Order matters, as GetAuthErrorMessage takes the first match: code 1 with the key
// "AuthServerBusy" stops at the second row and gives 424, not 433. The 422 row has no flags and so
// matches anything; the rows after it are reached only by message number.
AuthMessageRow AuthMessageTable[AUTH_MESSAGE_ROWS] = {
    {AUTH_MATCH_CODE, 0, nullptr, 420, nullptr},
    {AUTH_MATCH_CODE, 1, nullptr, 424, nullptr},
    {AUTH_MATCH_CODE, 6, nullptr, 424, nullptr},
    {AUTH_MATCH_KEY, 0, "AuthIllegalAccount", 425, nullptr},
    {AUTH_MATCH_KEY, 0, "AuthAccessDenied", 426, nullptr},
    {AUTH_MATCH_KEY, 0, "AuthIllegalPassword", 427, nullptr},
    {AUTH_MATCH_KEY, 0, "AuthServerSettingError", 428, nullptr},
    {AUTH_MATCH_KEY, 0, "AuthDnsServerError", 429, nullptr},
    {AUTH_MATCH_KEY, 0, "AuthServerNotFound", 430, nullptr},
    {AUTH_MATCH_KEY, 0, "AuthServerAuthFailure", 431, nullptr},
    {AUTH_MATCH_KEY, 0, "AuthServerBusy", 433, nullptr},
    {AUTH_MATCH_KEY, 0, "AuthServerError", 431, nullptr},
    {AUTH_MATCH_KEY, 0, "AuthNotAllowedAuthSetting", 434, nullptr},
    {AUTH_MATCH_KEY, 0, "AuthNotFoundTrack", 435, nullptr},
    {AUTH_MATCH_KEY, 0, "AuthAccessDeniedTrack", 436, nullptr},
    {AUTH_MATCH_KEY, 0, "AuthIllegalPasswordTrack", 437, nullptr},
    {AUTH_MATCH_KEY, 0, "AuthNotAllowedFunctionTrack", 424, nullptr},
    {AUTH_MATCH_KEY, 0, "AuthServerErrorTrack", 424, nullptr},
    {0, 0, nullptr, 422, nullptr},
    {0, 0, nullptr, 8, nullptr},
    {0, 0, nullptr, 442, nullptr},
    {0, 0, nullptr, 350, nullptr},
};

void FreeAuthMessages() {
  for (AuthMessageRow& row : AuthMessageTable) {
    if (row.pszText) HeapFree(GetProcessHeap(), 0, row.pszText);
    // Clearing the pointer lets a later call pass over the row instead of freeing it twice.
    row.pszText = nullptr;
  }
}

BOOL LoadAuthMessages(ModelDataFile* pFile) {
  bool outOfMemory = false;
  BOOL found = WalkSectionItems(pFile, "MessageStr", [&](const ModelItem& item) {
    CHAR szKey[MODEL_STRING_SIZE];
    if (item.dwKey == 0 || !ReadModelString(pFile, item.dwKey, szKey)) return true;
    LONG lNumber = ParseFirstNumber(szKey);
    // The loop goes on after a hit because several rows share a number, such as 424 and 431. Each
    // gets its own copy, so FreeAuthMessages can free row by row.
    for (AuthMessageRow& row : AuthMessageTable) {
      if (lNumber < 0 || static_cast<DWORD>(lNumber) != row.dwMessage) continue;
      auto* pszText = static_cast<WCHAR*>(
          HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, AUTH_MESSAGE_TEXT_SIZE * sizeof(WCHAR)));
      if (!pszText) {
        outOfMemory = true;
        return false;
      }
      // Without a text the zeroed buffer stays as an empty string, not null, so the lookup returns
      // it and does not turn to message 424.
      if (item.dwWText != 0) ReadBoundedWString(pFile, item.dwWText, pszText, AUTH_MESSAGE_TEXT_SIZE);
      // Two units replace two, so the length stays the same and nothing has to be moved.
      for (WCHAR* p = pszText; p[0] && p[1]; ++p) {
        if (p[0] == u'\\' && p[1] == u'n') {
          p[0] = u' ';
          p[1] = u'\n';
        }
      }
      // A later item of the same number replaces the text of an earlier one.
      if (row.pszText) HeapFree(GetProcessHeap(), 0, row.pszText);
      row.pszText = pszText;
    }
    return true;
  });
  if (outOfMemory || !found) {
    FreeAuthMessages();
    return FALSE;
  }
  return TRUE;
}

LPCWSTR GetAuthErrorMessageById(DWORD dwMessage) {
  for (const AuthMessageRow& row : AuthMessageTable) {
    if (row.dwMessage == dwMessage) return row.pszText;
  }
  return nullptr;
}

LPCWSTR GetAuthErrorMessage(DWORD dwCode, LPCSTR pszKey) {
  for (const AuthMessageRow& row : AuthMessageTable) {
    bool bCode = !(row.dwFlags & AUTH_MATCH_CODE) || row.dwCode == dwCode;
    // A null key fails every key row, so code 5 without a key runs down to the 422 row.
    bool bKey =
        !(row.dwFlags & AUTH_MATCH_KEY) || (row.pszKey && pszKey && EqualNoCaseAscii(row.pszKey, pszKey));
    if (bCode && bKey) {
      if (row.pszText) return row.pszText;
      // The first match settles the search even without a text; going on would reach the 422 row
      // instead of the fallback.
      break;
    }
  }
  return GetAuthErrorMessageById(kFallbackMessage);
}
