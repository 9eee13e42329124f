// DevLink sessions: opening, the two cached answers, the getters and closing.
#include "devicelink/devlinksession.h"

#include <cstring>

#include "devicelink/controlinfo.h"
#include "modeldata/versions.h"

namespace {

// Copies a text of at most cbMax bytes (it need not be terminated) into a zero-filled field.
void CopyBounded(LPSTR pszOut, size_t cbOut, LPCSTR pszText, size_t cbMax) {
  if (!pszOut || !cbOut) return;
  std::memset(pszOut, 0, cbOut);
  if (!pszText) return;
  size_t n = strnlen(pszText, cbMax);
  if (n > cbOut - 1) n = cbOut - 1;
  std::memcpy(pszOut, pszText, n);
}

// An answer's text field equals the given text exactly.
bool FieldEquals(const BYTE* pAnswer, size_t offset, size_t cbField, const char* pszText) {
  const char* field = reinterpret_cast<const char*>(pAnswer + offset);
  size_t n = strnlen(field, cbField);
  return n < cbField && n == std::strlen(pszText) && std::memcmp(field, pszText, n) == 0;
}

WORD MapAnswerText(const BYTE* pAnswer, size_t offset, size_t cbField, const char* const* names, WORD count) {
  for (WORD i = 0; i < count; ++i)
    if (FieldEquals(pAnswer, offset, cbField, names[i])) return static_cast<WORD>(i + 1);
  return 0;
}

template <typename T>
T ReadAt(const BYTE* p, size_t offset) {
  T v;
  std::memcpy(&v, p + offset, sizeof v);
  return v;
}

void TakeConfigAnswer(DevLinkSession* pSession) {
  pSession->wPort = ReadAt<WORD>(pSession->abConfigAnswer, DLNK_CONFIG_PORT);
  pSession->bySsl = pSession->abConfigAnswer[DLNK_CONFIG_SSL];
}

DLNKFileInfoRequest FileInfoRequest(DWORD dwMax) {
  DLNKFileInfoRequest r = {};
  r.adwWords[1] = 1;
  r.adwWords[2] = dwMax;
  return r;
}

bool Usable(const DevLinkSession* pSession, const void* pOut) {
  return pSession && pSession->hLibrary && pOut;
}

BOOL FileInfo(DevLinkSession* pSession, DWORD dwKind, DWORD dwMax, BYTE* pList) {
  if (!Usable(pSession, pList)) return FALSE;
  DLNKFileInfoRequest request = FileInfoRequest(dwMax);
  return NoteDevLinkResult(pSession, DLNKWrap_GetFileInfo(pSession->hLibrary, dwKind, &request, pList));
}

BOOL FileInfoForDriver(DevLinkSession* pSession, LPCSTR pszPassword, DWORD dwKind, DWORD dwMax, BYTE* pList) {
  if (!pList || !EnsureDevLinkAccess(pSession)) return FALSE;
  DLNKFileInfoRequest request = FileInfoRequest(dwMax);
  return NoteDevLinkResult(
      pSession, DLNKWrap_GetFileInfoForDriver(pSession->hLibrary, pszPassword ? pszPassword : "", dwKind,
                                              &request, pList));
}

// The DevLink language tokens, in the order the device expects them to be listed.
const char* const kLanguageTokens[] = {
    "Ja",    "En",    "De", "Fr", "It", "Nl", "Es", "Da", "Cs", "Pt", "Sv", "No", "Fi",   "Hu", "El", "Tr",
    "Zh_Tw", "Zh_Cn", "Ko", "Ru", "Hr", "Uk", "Ro", "Sl", "Ar", "Th", "Ms", "Pl", "aa",   "ab", "af", "am",
    "as",    "ay",    "az", "ba", "be", "bg", "bh", "bi", "bn", "bo", "br", "ca", "co",   "cy", "dz", "eo",
    "et",    "eu",    "fa", "fj", "fo", "fy", "ga", "gd", "gl", "gn", "gu", "ha", "he",   "hi", "hy", "ia",
    "id",    "ie",    "ik", "is", "iu", "jw", "ka", "kk", "kl", "km", "kn", "ks", "ku",   "ky", "la", "ln",
    "lo",    "lt",    "lv", "mg", "mi", "mk", "ml", "mn", "mo", "mr", "mt", "my", "na",   "ne", "oc", "om",
    "or",    "pa",    "ps", "qu", "rm", "rn", "rw", "sa", "sd", "sg", "sh", "si", "sk",   "sm", "sn", "so",
    "sq",    "sr",    "ss", "st", "su", "sw", "ta", "te", "tg", "ti", "tk", "tl", "tn",   "to", "ts", "tt",
    "tw",    "ug",    "ur", "uz", "vi", "vo", "wo", "xh", "yi", "yo", "za", "zu", "Other"};
static_assert(sizeof kLanguageTokens / sizeof kLanguageTokens[0] == 141);

// Clears memory that held answers and texts of the device before it is freed.
void WipeBytes(void* p, size_t n) {
  volatile BYTE* b = static_cast<volatile BYTE*>(p);
  while (n--) *b++ = 0;
}

}  // namespace

BOOL NoteDevLinkResult(DevLinkSession* pSession, INT nResult) {
  if (!pSession) return FALSE;
  pSession->nLastResult = nResult;
  if (nResult == 0) return TRUE;
  std::memset(pSession->szError, 0, sizeof pSession->szError);
  if (nResult == 4) {
    LPCSTR pszDetail = DLNKWrap_GetErrorDetail(pSession->hLibrary);
    CopyBounded(pSession->szError, sizeof pSession->szError, pszDetail, sizeof pSession->szError - 1);
  }
  return FALSE;
}

DevLinkSession* OpenDevLinkSession(double dVersion, DLNKCom* pCom, LPCSTR pszHost) {
  const DLNKEntryTable* pEntries = GetDevLinkEntries();
  if (!pEntries->hModule) return nullptr;
  auto* pSession = static_cast<DevLinkSession*>(LocalAlloc(LPTR, sizeof(DevLinkSession)));
  if (!pSession) return nullptr;
  pSession->hModule = pEntries->hModule;
  pSession->dVersion = dVersion;
  if (!CheckDeviceConfiguration(pCom, pSession, pszHost)) {
    DLNK_Cleanup(pSession);
    return nullptr;
  }
  return pSession;
}

BOOL CheckDeviceConfiguration(DLNKCom* pCom, DevLinkSession* pSession, LPCSTR pszHost) {
  if (!pSession) return FALSE;
  CopyBounded(pSession->szHost, sizeof pSession->szHost, pszHost, sizeof pSession->szHost - 1);
  if (pCom && pCom->bConfigCached) {
    std::memcpy(pSession->abConfigAnswer, pCom->abConfigAnswer, DLNK_CONFIG_ANSWER_SIZE);
    TakeConfigAnswer(pSession);
    return TRUE;
  }
  INT nResult = DLNKWrap_ConfigurationCheck(pSession->dVersion, DLNK_CLIENT_VERSION, pSession->szHost,
                                            pSession->abConfigAnswer);
  if (!NoteDevLinkResult(pSession, nResult)) return FALSE;
  TakeConfigAnswer(pSession);
  if (pSession->abConfigAnswer[DLNK_CONFIG_REFUSED]) return FALSE;
  if (pCom) {
    std::memcpy(pCom->abConfigAnswer, pSession->abConfigAnswer, DLNK_CONFIG_ANSWER_SIZE);
    pCom->bConfigCached = TRUE;
  }
  return TRUE;
}

BOOL EnsureDevLinkAccess(DevLinkSession* pSession) {
  if (!pSession) return FALSE;
  if (pSession->hLibrary) return TRUE;
  pSession->hLibrary =
      DLNKWrap_AccessInit(pSession->dVersion, pSession->szHost, pSession->wPort, pSession->bySsl);
  if (pSession->hLibrary) return TRUE;
  // The failed open has no session of its own: its detail text is the library's last one.
  if (pSession->nLastResult == 0) pSession->nLastResult = 1;
  NoteDevLinkResult(pSession, pSession->nLastResult);
  if (LPCSTR pszDetail = DLNKWrap_GetErrorDetail(nullptr))
    CopyBounded(pSession->szError, sizeof pSession->szError, pszDetail, sizeof pSession->szError - 1);
  return FALSE;
}

BOOL FetchAuthCapability(DLNKCom* pCom, DevLinkSession* pSession) {
  if (!pSession) return FALSE;
  if (pCom && pCom->bAuthCached) {
    std::memcpy(pSession->abAuthAnswer, pCom->abAuthAnswer, DLNK_AUTH_ANSWER_SIZE);
    return TRUE;
  }
  if (!EnsureDevLinkAccess(pSession)) return FALSE;
  if (!NoteDevLinkResult(pSession, DLNKWrap_GetAuthCapability(pSession->hLibrary, pSession->abAuthAnswer)))
    return FALSE;
  if (pCom) {
    std::memcpy(pCom->abAuthAnswer, pSession->abAuthAnswer, DLNK_AUTH_ANSWER_SIZE);
    pCom->bAuthCached = TRUE;
  }
  return TRUE;
}

WORD DLNK_GetAuthType(const DevLinkSession* pSession) {
  if (!pSession) return 0;
  static const char* const kNames[] = {"None", "Server", "Device", "MiddleServer"};
  return MapAnswerText(pSession->abAuthAnswer, DLNK_AUTH_TYPE, DLNK_AUTH_ACCOUNT_TRACK - DLNK_AUTH_TYPE,
                       kNames, 4);
}

WORD GetAccountTrackType(const DevLinkSession* pSession) {
  if (!pSession) return 0;
  static const char* const kNames[] = {"None", "AccountPassword", "Password", "OnWithUserAuthentication"};
  return MapAnswerText(pSession->abAuthAnswer, DLNK_AUTH_ACCOUNT_TRACK,
                       DLNK_AUTH_CREDENTIAL_FREE - DLNK_AUTH_ACCOUNT_TRACK, kNames, 4);
}

DWORD GetControlInfoRevision(const DevLinkSession* pSession) {
  return pSession ? ReadAt<DWORD>(pSession->abAuthAnswer, DLNK_AUTH_REVISION) : 0;
}

BOOL AllowsCredentialFreeLogin(const DevLinkSession* pSession) {
  return pSession && pSession->abAuthAnswer[DLNK_AUTH_CREDENTIAL_FREE] != 0;
}

DWORD GetDriverPasswordFlag(const DevLinkSession* pSession) {
  return pSession ? ReadAt<DWORD>(pSession->abConfigAnswer, DLNK_CONFIG_DRIVER_PASSWORD) : 0;
}

BOOL GetDevicePrinterEncryption(DevLinkSession* pSession, BYTE* pBlock) {
  if (!Usable(pSession, pBlock)) return FALSE;
  return NoteDevLinkResult(pSession, DLNKWrap_GetPrinterEncryptionSetting(pSession->hLibrary, pBlock));
}

BOOL GetDevicePermanentSettings(DevLinkSession* pSession, BYTE* pBlock) {
  if (!Usable(pSession, pBlock)) return FALSE;
  return NoteDevLinkResult(pSession, DLNKWrap_GetDevicePermanentSetting(pSession->hLibrary, 5, pBlock));
}

BOOL GetDeviceCopyProtectList(DevLinkSession* pSession, BYTE* pList) {
  return FileInfo(pSession, DLNK_FILEINFO_COPYPROTECT, 8, pList);
}

BOOL GetDeviceProfileList(DevLinkSession* pSession, BYTE* pList) {
  return FileInfo(pSession, DLNK_FILEINFO_PROFILES, 20, pList);
}

BOOL GetDeviceOverlayList(DevLinkSession* pSession, BYTE* pList) {
  return FileInfo(pSession, DLNK_FILEINFO_OVERLAYS, 100, pList);
}

BOOL GetDeviceControlInfo(DevLinkSession* pSession, const CMNDCDATA* pCmn, BYTE* pControlInfo) {
  if (!Usable(pSession, pControlInfo)) return FALSE;
  CHAR szLanguage[DEVLINK_LANGUAGE_CODE_SIZE];
  GetDevLinkLanguageCode(pCmn, szLanguage, sizeof szLanguage);
  return NoteDevLinkResult(pSession,
                           DLNKWrap_GetMiddleServerSetting(pSession->hLibrary, szLanguage, pControlInfo));
}

BOOL FetchPrinterEncryptionForDriver(DevLinkSession* pSession, LPCSTR pszPassword, BYTE* pBlock) {
  if (!pBlock || !EnsureDevLinkAccess(pSession)) return FALSE;
  return NoteDevLinkResult(pSession, DLNKWrap_GetPrinterEncryptionSettingForDriver(
                                         pSession->hLibrary, pszPassword ? pszPassword : "", pBlock));
}

BOOL FetchPermanentSettingsForDriver(DevLinkSession* pSession, LPCSTR pszPassword, BYTE* pBlock) {
  if (!pBlock || !EnsureDevLinkAccess(pSession)) return FALSE;
  return NoteDevLinkResult(pSession, DLNKWrap_GetDevicePermanentSettingForDriver(
                                         pSession->hLibrary, pszPassword ? pszPassword : "", 5, pBlock));
}

BOOL FetchCopyProtectListForDriver(DevLinkSession* pSession, LPCSTR pszPassword, BYTE* pList) {
  return FileInfoForDriver(pSession, pszPassword, DLNK_FILEINFO_COPYPROTECT, 8, pList);
}

BOOL FetchProfileListForDriver(DevLinkSession* pSession, LPCSTR pszPassword, BYTE* pList) {
  return FileInfoForDriver(pSession, pszPassword, DLNK_FILEINFO_PROFILES, 20, pList);
}

BOOL FetchOverlayListForDriver(DevLinkSession* pSession, LPCSTR pszPassword, BYTE* pList) {
  return FileInfoForDriver(pSession, pszPassword, DLNK_FILEINFO_OVERLAYS, 100, pList);
}

void MapDevLinkLanguageCode(LPCSTR pszCode, LPSTR pszOut, DWORD cbOut) {
  if (!pszOut || !cbOut) return;
  std::memset(pszOut, 0, cbOut);
  if (!pszCode) return;
  LPCSTR pszToken = pszCode;
  if (lstrcmpiA(pszCode, "ZH-TW") == 0) {
    pszToken = "Zh_Tw";
  } else if (lstrcmpiA(pszCode, "ZH-CN") == 0) {
    pszToken = "Zh_Cn";
  } else {
    for (const char* token : kLanguageTokens)
      if (lstrcmpiA(pszCode, token) == 0) {
        pszToken = token;
        break;
      }
  }
  CopyBounded(pszOut, cbOut, pszToken, cbOut - 1);
}

void GetDevLinkLanguageCode(const CMNDCDATA* pCmn, LPSTR pszOut, DWORD cbOut) {
  if (!pszOut || !cbOut) return;
  CHAR szCode[260] = {};
  WideCharToMultiByte(CP_ACP, 0, GetUILanguageCode(pCmn), -1, szCode, sizeof szCode - 1, nullptr, nullptr);
  CharUpperA(szCode);
  MapDevLinkLanguageCode(szCode, pszOut, cbOut);
}

void DevLinkLogout(DevLinkSession* pSession) {
  if (!pSession || !pSession->bLoggedIn) return;
  DLNKWrap_Logout(pSession->hLibrary);
  pSession->bLoggedIn = FALSE;
}

void DLNK_Cleanup(DevLinkSession* pSession) {
  if (!pSession) return;
  DevLinkLogout(pSession);
  if (pSession->hLibrary) DLNKWrap_AccessEnd(pSession->hLibrary);
  pSession->hLibrary = nullptr;
  WipeBytes(pSession, sizeof *pSession);
  LocalFree(pSession);
}

void CopyDevLinkError(const DevLinkSession* pSession, LPSTR pszOut, DWORD cbOut) {
  if (!pszOut || !cbOut) return;
  CopyBounded(pszOut, cbOut, pSession ? pSession->szError : "", DEVLINK_ERROR_TEXT_SIZE);
}
