// ControlInfo synchronisation, device authentication items and the DevLink login.
#include "devicelink/devlinksync.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "devicelink/cipher/credentialcipher.h"
#include "devicelink/controlinfo.h"
#include "devicelink/middleserveritems.h"
#include "devicelink/userauthstore.h"

namespace {

void Wipe(void* p, size_t n) {
  volatile BYTE* b = static_cast<volatile BYTE*>(p);
  while (n--) *b++ = 0;
}

// Values of the "Middle Server Setting" key, each read as 0 when missing.
DWORD ReadValueOr(const DevLinkEnv* pEnv, LPCWSTR pszName, DWORD dwMissing, bool* pbFound = nullptr) {
  DWORD v = dwMissing;
  bool found = ReadMiddleServerValue(pEnv->hPrinter, pEnv->pszVendor, pszName, &v);
  if (pbFound) *pbFound = found;
  return found ? v : dwMissing;
}

// Fetches a new ControlInfo into pRecord and stores it with the counters; TRUE when fetched.
bool FetchAndStoreControlInfo(DevLinkSession* pSession, const DevLinkEnv* pEnv, DWORD dwRevision,
                              BYTE* pRecord) {
  if (!EnsureDevLinkAccess(pSession) || !GetDeviceControlInfo(pSession, pEnv->pCmn, pRecord)) return false;
  DWORD dwOldRenewal = ReadValueOr(pEnv, u"RenewalFlag", 0);
  DWORD dwReset = ReadValueOr(pEnv, u"ResetFlag", 0);
  bool bCountFound = false;
  DWORD dwCount = ReadValueOr(pEnv, u"UpdateCount", 0, &bCountFound);
  SaveControlInfo(pEnv->hPrinter, pEnv->pszVendor, dwRevision, pRecord);
  WriteRenewalFlag(pEnv->hPrinter, pEnv->pszVendor, dwRevision);
  bool bChanged = false;
  if (!bCountFound || dwOldRenewal != dwRevision) {
    dwCount = dwCount + 1 >= 0x7FFFFFFFu ? 1 : dwCount + 1;
    WriteMiddleServerValue(pEnv->hPrinter, pEnv->pszVendor, u"UpdateCount", dwCount);
    bChanged = true;
  }
  if (bChanged || dwReset == 0) {
    DeleteMiddleServerValue(pEnv->hPrinter, pEnv->pszVendor, u"InterimUI");
    DeleteMiddleServerValue(pEnv->hPrinter, pEnv->pszVendor, u"InterimUITmp");
    auto pfnStore = pEnv->pfnStoreInitialInterimUI ? pEnv->pfnStoreInitialInterimUI : StoreInitialInterimUI;
    if (pfnStore(pEnv->hPrinter, pEnv->pszVendor, pRecord))
      WriteMiddleServerValue(pEnv->hPrinter, pEnv->pszVendor, u"ResetFlag", 1);
  }
  return true;
}

// Selects the value keyword of the named option; true when the selection changed.
bool SelectOptionValue(const DevOptionEntry* pTable, DEVOPTION* pDevOption, LPCSTR pszOption,
                       LPCSTR pszValue) {
  for (LONG r = 0; r < DEVOPTION_MAX_OPTIONS && pTable[r].head.szKeyword[0]; ++r) {
    if (lstrcmpiA(pTable[r].head.szKeyword, pszOption) != 0) continue;
    const OptionEntry* v = pTable[r].pValues;
    for (LONG i = 0; v && v[i].szKeyword[0]; ++i) {
      if (lstrcmpiA(v[i].szKeyword, pszValue) != 0) continue;
      if (pDevOption->anOptionValue[r] == i) return false;
      pDevOption->anOptionValue[r] = i;
      return true;
    }
    return false;
  }
  return false;
}

// UTF-16 into UTF-8 of at most cbOut - 1 bytes (cut at a whole character).
void WideToUtf8(const WCHAR* pszText, size_t cchMax, LPSTR pszOut, int cbOut) {
  std::memset(pszOut, 0, static_cast<size_t>(cbOut));
  WCHAR work[82] = {};
  size_t n = 0;
  while (n < cchMax && n < 81 && pszText[n]) {
    work[n] = pszText[n];
    ++n;
  }
  for (; n > 0; --n) {
    work[n] = 0;
    if (WideCharToMultiByte(CP_UTF8, 0, work, -1, pszOut, cbOut, nullptr, nullptr) > 0) return;
  }
  pszOut[0] = '\0';
}

// A code page 1252 text into UTF-8 of at most cbOut - 1 bytes.
void Cp1252ToUtf8(LPCSTR pszText, LPSTR pszOut, int cbOut) {
  std::memset(pszOut, 0, static_cast<size_t>(cbOut));
  WCHAR wide[82] = {};
  MultiByteToWideChar(1252, 0, pszText, -1, wide, 81);
  WideToUtf8(wide, 81, pszOut, cbOut);
  Wipe(wide, sizeof wide);
}

// Deciphers a stored password field into a terminated text.
void OpenPassword(HANDLE hPrinter, const BYTE* pField, size_t cbField, SHORT nStored, CHAR* pszOut) {
  std::memset(pszOut, 0, cbField + 1);
  std::memcpy(pszOut, pField, cbField);
  INT stored = nStored < 0 ? 0 : (nStored > static_cast<INT>(cbField) ? static_cast<INT>(cbField) : nStored);
  if (stored == 0) {
    std::memset(pszOut, 0, cbField + 1);
    return;
  }
  INT n = DecryptDriverText(hPrinter, pszOut, stored, static_cast<INT>(cbField));
  if (n <= 0) n = 0;
  std::memset(pszOut + n, 0, cbField + 1 - static_cast<size_t>(n));
}

struct Credentials {
  CHAR szUser[243];
  CHAR szPassword[243];
  CHAR szAccount[39];
  CHAR szAccountPassword[219];
  WORD wServer;
};

void PrepareCredentials(HANDLE hPrinter, const OEMDEV* pOemDev, Credentials* c) {
  std::memset(c, 0, sizeof *c);
  if (!pOemDev) return;
  CHAR work[82];
  OpenPassword(hPrinter, pOemDev->abyUserPass, sizeof pOemDev->abyUserPass, pOemDev->nUserPassLen, work);
  Cp1252ToUtf8(work, c->szPassword, sizeof c->szPassword);
  OpenPassword(hPrinter, pOemDev->abyDepartmentPass, sizeof pOemDev->abyDepartmentPass,
               pOemDev->nDepartmentPassLen, work);
  Cp1252ToUtf8(work, c->szAccountPassword, sizeof c->szAccountPassword);
  Wipe(work, sizeof work);
  WideToUtf8(pOemDev->szUserName, 81, c->szUser, sizeof c->szUser);
  WideToUtf8(pOemDev->szDepartmentName, 13, c->szAccount, sizeof c->szAccount);
  c->wServer = static_cast<WORD>(pOemDev->nServerSetting);
}

template <typename T>
T GetAt(const BYTE* p, size_t offset) {
  T v;
  std::memcpy(&v, p + offset, sizeof v);
  return v;
}

// Deciphers one value field of an interim item in place (bounded by the field).
void OpenInterimField(HANDLE hPrinter, BYTE* pItem, size_t offset, size_t cbField, size_t lengthAt) {
  INT stored = GetAt<SHORT>(pItem, lengthAt);
  if (stored < 0) stored = 0;
  if (stored > static_cast<INT>(cbField)) stored = static_cast<INT>(cbField);
  CHAR* p = reinterpret_cast<CHAR*>(pItem + offset);
  INT n = stored ? DecryptFixedKeyText(hPrinter, p, stored, static_cast<INT>(cbField)) : 0;
  if (n < 0) n = 0;
  if (n > static_cast<INT>(cbField) - 1) n = static_cast<INT>(cbField) - 1;
  std::memset(p + n, 0, cbField - static_cast<size_t>(n));
}

constexpr size_t kDateFields[7][2] = {{37, 54},   {56, 74},   {76, 94},  {96, 114},
                                      {116, 134}, {136, 154}, {156, 174}};

LPSTR DupBounded(const BYTE* p, size_t cbMax) {
  CHAR work[402] = {};
  size_t n = strnlen(reinterpret_cast<const char*>(p), cbMax);
  if (n > sizeof work - 1) n = sizeof work - 1;
  std::memcpy(work, p, n);
  return DupGlobalText(work);
}

}  // namespace

BOOL SyncControlInfo(DevLinkSession* pSession, DLNKCom* pCom, const DevLinkEnv* pEnv) {
  if (!pSession || !pEnv) return FALSE;
  const DWORD dwUpdateFlag = ReadValueOr(pEnv, u"UpdateFlag", UPDATE_FLAG_NORMAL);
  BOOL bResult = FetchAuthCapability(pCom, pSession);
  bool bSynced = false;
  if (bResult && pEnv->pCmn && pEnv->pCmn->InterimAuthenticSetting && dwUpdateFlag != 0 &&
      DLNK_GetAuthType(pSession) == DLNK_AUTH_MIDDLE_SERVER) {
    auto* pRecord = static_cast<BYTE*>(LocalAlloc(LPTR, CONTROL_INFO_SIZE));
    if (!pRecord) {
      bResult = FALSE;
    } else {
      const DWORD dwRevision = GetControlInfoRevision(pSession);
      DWORD dwRenewal = 0;
      if (LoadControlInfo(pEnv->hPrinter, pEnv->pszVendor, nullptr) &&
          ReadMiddleServerValue(pEnv->hPrinter, pEnv->pszVendor, u"RenewalFlag", &dwRenewal) &&
          dwRenewal == dwRevision)
        bSynced = true;
      else
        bSynced = FetchAndStoreControlInfo(pSession, pEnv, dwRevision, pRecord);
      LocalFree(pRecord);
    }
  }
  if (dwUpdateFlag == UPDATE_FLAG_PRINT_START && !bSynced) DeleteControlInfo(pEnv->hPrinter, pEnv->pszVendor);
  return bResult;
}

BOOL ApplyDeviceAuthItems(const DevLinkSession* pSession, const DevLinkEnv* pEnv, DEVOPTION* pDevOption,
                          BOOL* pbChanged) {
  if (!pSession) return FALSE;
  LPCSTR pszAuth = nullptr;
  switch (DLNK_GetAuthType(pSession)) {
    case 1:
      pszAuth = "DevUserAuthentic_Dis";
      break;
    case 2:
      pszAuth = "DevUserAuthentic_GeneralSV";
      break;
    case 3:
      pszAuth = "DevUserAuthentic_Engin";
      break;
    case 4:
      pszAuth = pEnv && pEnv->pCmn && pEnv->pCmn->InterimAuthenticSetting ? "DevUserAuthentic_InterSV"
                                                                          : "DevUserAuthentic_Dis";
      break;
    default:
      break;
  }
  const WORD wTrack = GetAccountTrackType(pSession);
  LPCSTR pszTrack =
      wTrack == 1 ? "DevAccountTrack_Dis" : (wTrack >= 2 && wTrack <= 4 ? "DevAccountTrack_Ena" : nullptr);
  if (!pszAuth && !pszTrack) return FALSE;
  bool bChanged = false;
  if (pEnv && pEnv->pTable && pDevOption) {
    if (pszAuth) bChanged |= SelectOptionValue(pEnv->pTable, pDevOption, "DevUserAuthentication", pszAuth);
    if (pszTrack) bChanged |= SelectOptionValue(pEnv->pTable, pDevOption, "DevAccountTrack", pszTrack);
  }
  if (pbChanged) *pbChanged = bChanged ? TRUE : FALSE;
  return TRUE;
}

void BlankLoginFields(BOOL bClearUser, BOOL bUserAuthOn, BOOL bAccountOn, BOOL bServerAuthOn, LPSTR pszUser,
                      LPSTR pszPassword, LPSTR pszAccount, LPSTR pszAccountPassword, WORD* pwServer) {
  if (bClearUser || !bUserAuthOn) {
    if (pszUser) pszUser[0] = '\0';
    if (pszPassword) Wipe(pszPassword, strlen(pszPassword));
  }
  if (!bAccountOn) {
    if (pszAccount) pszAccount[0] = '\0';
    if (pszAccountPassword) Wipe(pszAccountPassword, strlen(pszAccountPassword));
  }
  if (!bServerAuthOn && pwServer) *pwServer = 0;
}

BOOL DevLinkLogin(DevLinkSession* pSession, BOOL bCredentialFree, INT nUserKind, LPCSTR pszUser,
                  LPCSTR pszPassword, LPCSTR pszAccount, LPCSTR pszAccountPassword, WORD wServer,
                  const void* pInterimEntries, const DLNKLoginItemList* pItems) {
  if (!pSession || !pSession->hLibrary) return FALSE;
  static const CHAR kEmpty[] = "";
  DLNKLoginRequest request = {};
  const bool bSendRequest = !(bCredentialFree && AllowsCredentialFreeLogin(pSession));
  if (bSendRequest) {
    request.dwUserKind = nUserKind == 1 ? 0 : 2;
    request.pszUserName = pszUser ? pszUser : kEmpty;
    request.pszUserPassword = pszPassword ? pszPassword : kEmpty;
    request.pszAccountName = pszAccount ? pszAccount : kEmpty;
    request.pszAccountPassword = pszAccountPassword ? pszAccountPassword : kEmpty;
    request.wServerNumber = wServer;
    request.pszEmpty = kEmpty;
  }
  INT nResult;
  if (pItems && !bCredentialFree)
    nResult = DLNKWrap_Login(pSession->hLibrary, nullptr, pInterimEntries, pItems);
  else
    nResult = DLNKWrap_Login(pSession->hLibrary, bSendRequest ? &request : nullptr, nullptr, nullptr);
  Wipe(&request, sizeof request);
  if (!NoteDevLinkResult(pSession, nResult)) return FALSE;
  pSession->bLoggedIn = TRUE;
  return TRUE;
}

BOOL DevLinkLoginCredentialFree(DevLinkSession* pSession) {
  return DevLinkLogin(pSession, TRUE, 0, "", "", "", "", 0, nullptr, nullptr);
}

BOOL LoginDevLinkUser(INT nMode, DevLinkSession* pSession, const DevLinkEnv* pEnv, const OEMDEV* pOemDev,
                      const DEVOPTION* pDevOption, BOOL bUseInterim) {
  if (!pSession || !pEnv) return FALSE;
  Credentials c;
  PrepareCredentials(pEnv->hPrinter, pOemDev, &c);
  BYTE* pInterim = nullptr;
  DLNKLoginItemList* pItems = nullptr;
  const BYTE nUserKind = pOemDev ? pOemDev->nUserType : 0;
  BOOL bOk = FALSE;
  bool bFailed = false;
  if (bUseInterim && nUserKind == 1) {
    pInterim = static_cast<BYTE*>(LocalAlloc(LPTR, INTERIM_UI_RECORD_SIZE));
    if (!pInterim || !ReadInterimUITmp(pEnv->hPrinter, pEnv->pszVendor, pInterim))
      bFailed = true;
    else
      pItems = BuildLoginItemList(pEnv->hPrinter, pInterim);
  }
  BOOL bUserAuthOn = FALSE, bAccountOn = FALSE, bServerAuthOn = FALSE;
  if (pDevOption) {
    bUserAuthOn = IsUserAuthOn(pEnv->pCmn, pDevOption, pEnv->pTable);
    bAccountOn = IsAccountTrackOn(pEnv->pCmn, pDevOption, pEnv->pTable);
    if (pEnv->pCmn && pEnv->pCmn->AuthenticationServerSetting)
      bServerAuthOn = MatchDevOptionValue(pDevOption, pEnv->pTable, "DevUserAuthentication",
                                          "DevUserAuthentic_InterSV") ||
                      MatchDevOptionValue(pDevOption, pEnv->pTable, "DevUserAuthentication",
                                          "DevUserAuthentic_GeneralSV");
  }
  const void* pEntries = pInterim ? pInterim + 4 : nullptr;
  if (!bFailed && nMode == DEVLINK_LOGIN_JOB) {
    INT nKind = nUserKind;
    if (!bUserAuthOn && bAccountOn) nKind = 1;
    BlankLoginFields(nKind == 0, bUserAuthOn, bAccountOn, bServerAuthOn, c.szUser, c.szPassword, c.szAccount,
                     c.szAccountPassword, &c.wServer);
    if (EnsureDevLinkAccess(pSession))
      bOk = DevLinkLogin(pSession, FALSE, nKind, c.szUser, c.szPassword, c.szAccount, c.szAccountPassword,
                         c.wServer, pEntries, pItems);
  } else if (!bFailed) {
    if (AllowsCredentialFreeLogin(pSession)) {
      BlankLoginFields(TRUE, bUserAuthOn, bAccountOn, bServerAuthOn, c.szUser, c.szPassword, c.szAccount,
                       c.szAccountPassword, &c.wServer);
      if (EnsureDevLinkAccess(pSession)) bOk = DevLinkLoginCredentialFree(pSession);
    } else {
      BlankLoginFields(FALSE, bUserAuthOn, bAccountOn, bServerAuthOn, c.szUser, c.szPassword, c.szAccount,
                       c.szAccountPassword, &c.wServer);
      if (nUserKind == 1 && EnsureDevLinkAccess(pSession))
        bOk = DevLinkLogin(pSession, FALSE, 1, c.szUser, c.szPassword, c.szAccount, c.szAccountPassword,
                           c.wServer, pEntries, pItems);
    }
  }
  Wipe(&c, sizeof c);
  if (pInterim) {
    Wipe(pInterim, INTERIM_UI_RECORD_SIZE);
    LocalFree(pInterim);
  }
  FreeLoginItemList(pItems);
  return bOk;
}

LPSTR DupGlobalText(LPCSTR pszText) {
  if (!pszText) return nullptr;
  size_t n = std::strlen(pszText);
  auto* p = static_cast<LPSTR>(GlobalAlloc(GPTR, n + 2));
  if (p) std::memcpy(p, pszText, n);
  return p;
}

void FreeLoginItemList(DLNKLoginItemList* pList) {
  if (!pList) return;
  auto release = [](LPSTR p) {
    if (!p) return;
    Wipe(p, std::strlen(p));
    GlobalFree(p);
  };
  release(pList->pszName);
  for (DLNKLoginItem& item : pList->aItems) {
    release(item.pszName);
    for (LPSTR& v : item.apszValues) release(v);
  }
  GlobalFree(pList);
}

void FormatDateTimeValue(const BYTE* pItem, LPSTR pszOut, size_t cbOut) {
  if (!pszOut || !cbOut) return;
  std::memset(pszOut, 0, cbOut);
  if (!pItem) return;
  int value[7], width[7];
  bool negativeText[7];
  for (int i = 0; i < 7; ++i) {
    const char* text = reinterpret_cast<const char*>(pItem + kDateFields[i][0]);
    CHAR field[18] = {};
    std::memcpy(field, text, strnlen(text, 16));
    value[i] = std::atoi(field);
    width[i] = field[0] ? (i == 0 ? 4 : 2) : 0;
    negativeText[i] = field[0] == '-';
  }
  const int y = value[0], mo = value[1], d = value[2], h = value[3], mi = value[4], zh = value[5],
            zm = value[6];
  const int wy = width[0], wmo = width[1], wd = width[2], wh = width[3], wmi = width[4], wzh = width[5],
            wzm = width[6];
  switch (pItem[36]) {
    case 1:
      std::snprintf(pszOut, cbOut, "%*.*d,%*.*d,%*.*d,%*.*d,%*.*d,,", wy, wy, y, wmo, wmo, mo, wd, wd, d, wh,
                    wh, h, wmi, wmi, mi);
      break;
    case 2:
      std::snprintf(pszOut, cbOut, "%*.*d,%*.*d,%*.*d,,,,", wy, wy, y, wmo, wmo, mo, wd, wd, d);
      break;
    case 3:
      std::snprintf(pszOut, cbOut, ",,,%*.*d,%*.*d,,", wh, wh, h, wmi, wmi, mi);
      break;
    case 4:
      if (zh >= 0) {
        if (zh == 0 && negativeText[5] && zm != 0)
          std::snprintf(pszOut, cbOut, "%*.*d,%*.*d,%*.*d,%*.*d,%*.*d,%*.*d,-%*.*d", wy, wy, y, wmo, wmo, mo,
                        wd, wd, d, wh, wh, h, wmi, wmi, mi, wzh, wzh, zh, wzm, wzm, zm < 0 ? -zm : zm);
        else
          std::snprintf(pszOut, cbOut, "%*.*d,%*.*d,%*.*d,%*.*d,%*.*d,%*.*d,%*.*d", wy, wy, y, wmo, wmo, mo,
                        wd, wd, d, wh, wh, h, wmi, wmi, mi, wzh, wzh, zh, wzm, wzm, zm);
      } else if (zm != 0) {
        std::snprintf(pszOut, cbOut, "%*.*d,%*.*d,%*.*d,%*.*d,%*.*d,-%*.*d,-%*.*d", wy, wy, y, wmo, wmo, mo,
                      wd, wd, d, wh, wh, h, wmi, wmi, mi, wzh, wzh, -zh, wzm, wzm, zm < 0 ? -zm : zm);
      } else {
        std::snprintf(pszOut, cbOut, "%*.*d,%*.*d,%*.*d,%*.*d,%*.*d,-%*.*d,%*.*d", wy, wy, y, wmo, wmo, mo,
                      wd, wd, d, wh, wh, h, wmi, wmi, mi, wzh, wzh, -zh, wzm, wzm, zm);
      }
      break;
    default:
      break;
  }
}

DLNKLoginItemList* BuildLoginItemList(HANDLE hPrinter, const BYTE* pRecord) {
  if (!pRecord) return nullptr;
  auto* pList = static_cast<DLNKLoginItemList*>(GlobalAlloc(GPTR, sizeof(DLNKLoginItemList)));
  auto* pWork = static_cast<BYTE*>(LocalAlloc(LPTR, INTERIM_UI_RECORD_SIZE));
  if (!pList || !pWork) {
    if (pList) GlobalFree(pList);
    if (pWork) LocalFree(pWork);
    return nullptr;
  }
  std::memcpy(pWork, pRecord, INTERIM_UI_RECORD_SIZE);
  INT16 nCount = GetAt<INT16>(pWork, INTERIM_COUNT);
  LONG n = nCount < 0 ? 0 : (nCount > INTERIM_MAX_ITEMS ? INTERIM_MAX_ITEMS : nCount);
  bool bFailed = false;
  pList->pszName = DupBounded(pWork + INTERIM_LIST_NAME, 32);
  if (!pList->pszName) bFailed = true;
  pList->wCount = static_cast<WORD>(n);
  for (LONG i = 0; i < n && !bFailed; ++i) {
    BYTE* item = pWork + INTERIM_ITEMS + i * INTERIM_ITEM_SIZE;
    DLNKLoginItem& out = pList->aItems[i];
    out.pszName = DupBounded(item, 32);
    const BYTE kind = item[32];
    CHAR value[402] = {};
    bool hasValue = true;
    switch (kind) {
      case 1:
      case 5:
      case 9:
      case 10:
        OpenInterimField(hPrinter, item, 36, 401, 438);
        std::memcpy(value, item + 36, strnlen(reinterpret_cast<const char*>(item + 36), 400));
        break;
      case 2:
        OpenInterimField(hPrinter, item, 36, 17, 54);
        std::snprintf(value, sizeof value, "%ld", std::atol(reinterpret_cast<const char*>(item + 36)));
        break;
      case 3:
        OpenInterimField(hPrinter, item, 36, 17, 54);
        std::snprintf(value, sizeof value, "%s",
                      std::atoi(reinterpret_cast<const char*>(item + 36)) != 0 ? "true" : "false");
        break;
      case 4:
        for (const auto& f : kDateFields) OpenInterimField(hPrinter, item, f[0], 17, f[1]);
        FormatDateTimeValue(item, value, sizeof value);
        break;
      case 6:
        OpenInterimField(hPrinter, item, 36, 33, 70);
        std::memcpy(value, item + 36, strnlen(reinterpret_cast<const char*>(item + 36), 32));
        break;
      default:
        hasValue = false;  // kinds 7, 8 and unknown kinds send the name only
        break;
    }
    if (hasValue) {
      out.apszValues[0] = DupGlobalText(value);
      if (!out.apszValues[0]) bFailed = true;
      out.wValueCount = 1;
    }
    Wipe(value, sizeof value);
  }
  Wipe(pWork, INTERIM_UI_RECORD_SIZE);
  LocalFree(pWork);
  if (bFailed) {
    FreeLoginItemList(pList);
    return nullptr;
  }
  return pList;
}
