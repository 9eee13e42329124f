// The acting user's hive: code running in the spooler while it impersonates a client reaches the
// client's hive, code in an application the hive of the process's user.
#include "frame/userhive.h"

#include "frame/rndpdev.h"

namespace {
// The token user's SID as text in a new block (LocalFree); null when it cannot be read.
LPWSTR TokenUserSidText(HANDLE token) {
  DWORD needed = 0;
  if (GetTokenInformation(token, TokenUser, nullptr, 0, &needed) ||
      GetLastError() != ERROR_INSUFFICIENT_BUFFER || !needed) {
    return nullptr;
  }
  BYTE* info = static_cast<BYTE*>(GlobalAllocZero(needed, 0));
  if (!info) return nullptr;
  LPWSTR text = nullptr;
  if (GetTokenInformation(token, TokenUser, info, needed, &needed)) {
    PSID sid = reinterpret_cast<TOKEN_USER*>(info)->User.Sid;
    if (!IsValidSid(sid) || !ConvertSidToStringSidW(sid, &text)) text = nullptr;
  }
  GlobalFreeMem(info);
  return text;
}
}  // namespace

LONG OpenUserHive(LPCWSTR, BOOL create, LPCWSTR subKey, HKEY* key) {
  if (!key) return ERROR_INVALID_PARAMETER;
  *key = nullptr;
  HANDLE token = nullptr;
  if (!OpenThreadToken(GetCurrentThread(), TOKEN_QUERY, FALSE, &token)) {
    token = nullptr;
    if (GetLastError() == ERROR_NO_TOKEN && !OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token))
      token = nullptr;
  }
  LPWSTR sid = nullptr;
  if (token) {
    sid = TokenUserSidText(token);
    CloseHandle(token);
  }
  HKEY root = HKEY_CURRENT_USER;
  LPCWSTR path = subKey ? subKey : u"";
  LPWSTR joined = nullptr;
  if (sid) {
    int sidLen = lstrlenW(sid), subLen = lstrlenW(path);
    joined = static_cast<LPWSTR>(GlobalAllocZero(((size_t)sidLen + subLen + 2) * sizeof(WCHAR), 0));
    if (!joined) {
      LocalFree(sid);
      return ERROR_NOT_ENOUGH_MEMORY;
    }
    lstrcpyW(joined, sid);
    if (subLen) {
      joined[sidLen] = u'\\';
      lstrcpyW(joined + sidLen + 1, path);
    }
    LocalFree(sid);
    root = HKEY_USERS;
    path = joined;
  }
  LONG rc = create ? RegCreateKeyExW(root, path, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr,
                                     key, nullptr)
                   : RegOpenKeyExW(root, path, 0, KEY_ALL_ACCESS, key);
  GlobalFreeMem(joined);
  return rc;
}
