// The user name of the job header.
#include "pjl/pjlsources.h"

#include <winspool.h>

#include <cstdlib>
#include <cstring>

#include "pjl/pjltemplate.h"

#define PJL_USER_NAME_CHARS 260

BOOL GetJobOwnerName(HANDLE hPrinter, DWORD dwJobId, WCHAR* pszOut, DWORD nChars) {
  if (!pszOut || nChars == 0) return FALSE;
  pszOut[0] = 0;
  DWORD needed = 0;
  GetJobW(hPrinter, dwJobId, 2, nullptr, 0, &needed);
  if (needed < sizeof(JOB_INFO_2W)) return FALSE;
  BYTE* buffer = static_cast<BYTE*>(std::calloc(needed, 1));
  if (!buffer) return FALSE;
  BOOL found = FALSE;
  if (GetJobW(hPrinter, dwJobId, 2, buffer, needed, &needed)) {
    const JOB_INFO_2W* info = reinterpret_cast<const JOB_INFO_2W*>(buffer);
    if (info->pUserName && info->pUserName[0]) {
      lstrcpynW(pszOut, info->pUserName, static_cast<int>(nChars));
      found = TRUE;
    }
  }
  std::free(buffer);
  return found;
}

INT GetPjlUserName(HANDLE hPrinter, CHAR* pOut, INT nLimit, INT nForm, DWORD dwJobId) {
  if (!pOut || nLimit <= 0) return 1;  // no room: an empty value
  WCHAR name[PJL_USER_NAME_CHARS] = {};
  DWORD chars = PJL_USER_NAME_CHARS;
  if (!GetUserNameW(name, &chars)) name[0] = 0;
  // A job rendered by the spooler's own account carries the name of the user who printed it.
  if (!name[0] || lstrcmpW(name, u"system") == 0 || lstrcmpW(name, u"SYSTEM") == 0)
    GetJobOwnerName(hPrinter, dwJobId, name, PJL_USER_NAME_CHARS - 1);
  if (name[0]) {
    if (nForm == PJL_FORM_UTF8) PjlWideToUtf8(name, lstrlenW(name), pOut, nLimit);
    else PjlWideToCodePage(name, lstrlenW(name), pOut, nLimit, CP_ACP);
  }
  pOut[nLimit - 1] = 0;
  return 1;
}
