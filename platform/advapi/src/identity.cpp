// Users, tokens and SIDs. The accounts of the machine and the current user of the processes are a
// file of the host state (identity/users), so that every process sharing it acts for the same
// user; a thread can act for another account (impersonation) until it reverts.
#include <winbase.h>
#include <winreg.h>
#include <zplat/host.h>
#include <zplat/identity.h>
#include <zplat/statefile.h>
#include <zplat/system.h>

#include <pwd.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <optional>

#include "advapi_internal.h"
#include "u16.h"

namespace zplat {
namespace {

// Accounts of this machine get SIDs S-1-5-21-<machine>-<RID>, from RID 1001 on.
const char16_t kMachineSidPrefix[] = u"S-1-5-21-3623811015-3361044348-30300820-";
constexpr DWORD kFirstRid = 1001;
const char kUsersHeader[] = "zedq-users 1";

struct Identity {
  std::vector<Account> accounts;
  std::u16string current;
};

// Process-wide state is never destroyed, so that calls made while the process exits still work.
std::recursive_mutex& gLock = *new std::recursive_mutex;
Identity& gIdentity = *new Identity;
std::string& gLoadedFile = *new std::string;
struct stat gLoadedStat {};
thread_local std::optional<Account> tlsImpersonated;

std::string UsersFile() {
  return HostPath("identity/users");
}

std::u16string DefaultUserName() {
  const char* name = nullptr;
  if (passwd* pw = getpwuid(getuid())) name = pw->pw_name;
  if (!name || !*name) name = getenv("USER");
  return (name && *name) ? FromUtf8(name) : u"User";
}

std::u16string SidForRid(DWORD rid) {
  return kMachineSidPrefix + FromUtf8(std::to_string(rid));
}

Identity DefaultIdentity() {
  Identity id;
  id.accounts.push_back(Account{DefaultUserName(), SidForRid(kFirstRid), true});
  id.current = id.accounts[0].name;
  return id;
}

std::string Serialize(const Identity& id) {
  std::string out = std::string(kUsersHeader) + "\ncurrent=" + ToUtf8(id.current) + "\n";
  for (const auto& a : id.accounts)
    out += "user=" + ToUtf8(a.name) + "\t" + ToUtf8(a.sid) + "\t" + (a.administrator ? "1" : "0") + "\n";
  return out;
}

bool Parse(const std::string& text, Identity* id) {
  size_t pos = 0;
  bool header = false, current = false;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string::npos) return false;  // every line ends with a line feed
    std::string line = text.substr(pos, end - pos);
    pos = end + 1;
    if (!header) {
      if (line != kUsersHeader) return false;
      header = true;
    } else if (line.compare(0, 8, "current=") == 0) {
      id->current = FromUtf8(line.substr(8));
      current = true;
    } else if (line.compare(0, 5, "user=") == 0) {
      size_t t1 = line.find('\t', 5), t2 = t1 == std::string::npos ? t1 : line.find('\t', t1 + 1);
      if (t2 == std::string::npos) return false;
      std::string flag = line.substr(t2 + 1);
      if (flag != "0" && flag != "1") return false;
      id->accounts.push_back(
          Account{FromUtf8(line.substr(5, t1 - 5)), FromUtf8(line.substr(t1 + 1, t2 - t1 - 1)), flag == "1"});
    } else {
      return false;
    }
  }
  if (!header || !current || id->accounts.empty()) return false;
  for (const auto& a : id->accounts)
    if (U16IEqual(a.name, id->current)) return true;
  return false;
}

// The identity as the file holds it now; a missing file is set up with the default user.
Identity& Load(bool lockHeld = false) {
  std::string file = UsersFile();
  struct stat st;
  if (stat(file.c_str(), &st) == 0 && file == gLoadedFile && st.st_ino == gLoadedStat.st_ino &&
      st.st_size == gLoadedStat.st_size && st.st_mtim.tv_sec == gLoadedStat.st_mtim.tv_sec &&
      st.st_mtim.tv_nsec == gLoadedStat.st_mtim.tv_nsec)
    return gIdentity;
  std::string text;
  Identity id;
  bool ok = false;
  auto parse = [&id](const std::string& bytes) -> const char* {
    id = Identity();
    return Parse(bytes, &id) ? nullptr : "not a list of users";
  };
  ok = ReadKeptStateFile(file, &text, parse);
  if (!ok) {
    std::unique_ptr<StateLock> lock;
    if (!lockHeld) lock = std::make_unique<StateLock>(file + ".lock");
    if (ReadStateFile(file, &text) && Parse(text, &id)) {
      ok = true;
    } else {
      id = DefaultIdentity();
      WriteKeptStateFile(file, Serialize(id));
    }
  }
  gIdentity = id;
  gLoadedFile = file;
  // Callers bind some security calls at run time from ADVAPI32.DLL in the system folder.
  LinkSystemModule("ADVAPI32.DLL", reinterpret_cast<const void*>(&ConvertSidToStringSidW));
  ZPlatSetUserName(id.current.c_str());  // GetUserNameW answers the current user
  if (stat(file.c_str(), &gLoadedStat) != 0) gLoadedFile.clear();
  return gIdentity;
}

// Changes the identity file under its lock.
template <typename F>
bool Modify(F&& change) {
  std::string file = UsersFile();
  Load();
  StateLock lock(file + ".lock");
  gLoadedFile.clear();
  Identity& id = Load(true);
  if (!change(id)) return false;
  bool written = WriteKeptStateFile(file, Serialize(id));
  gLoadedFile.clear();
  Load(true);
  return written;
}

const Account* FindByName(const Identity& id, std::u16string_view name) {
  for (const auto& a : id.accounts)
    if (U16IEqual(a.name, name)) return &a;
  return nullptr;
}

Account* AddAccount(Identity& id, std::u16string_view name, bool admin) {
  for (auto& a : id.accounts)
    if (U16IEqual(a.name, name)) return &a;
  DWORD rid = kFirstRid;
  for (const auto& a : id.accounts) {
    size_t dash = a.sid.rfind(u'-');
    DWORD r = DWORD(std::strtoul(ToUtf8(a.sid.substr(dash + 1)).c_str(), nullptr, 10));
    if (r >= rid) rid = r + 1;
  }
  id.accounts.push_back(Account{std::u16string(name), SidForRid(rid), admin});
  return &id.accounts.back();
}

bool ValidAccountName(std::u16string_view name) {
  if (name.empty() || name.size() > 20) return false;
  for (char16_t c : name)
    if (c < 0x20 || std::u16string_view(u"\"/\\[]:;|=,+*?<>\t").find(c) != std::u16string_view::npos)
      return false;
  return true;
}

// ---- SIDs ----

bool SidFromText(const std::u16string& text, std::string* bytes) {
  std::string s = ToUtf8(text);
  if (s.size() < 4 || (s[0] != 'S' && s[0] != 's') || s[1] != '-') return false;
  std::vector<uint64_t> parts;
  size_t pos = 2;
  while (pos <= s.size()) {
    size_t end = s.find('-', pos);
    if (end == std::string::npos) end = s.size();
    if (end == pos) return false;
    uint64_t v = 0;
    for (size_t i = pos; i < end; ++i) {
      if (s[i] < '0' || s[i] > '9') return false;
      v = v * 10 + uint64_t(s[i] - '0');
      if (v > 0xFFFFFFFFFFFFull) return false;
    }
    parts.push_back(v);
    pos = end + 1;
  }
  if (parts.size() < 2 || parts[0] != 1 || parts.size() - 2 > SID_MAX_SUB_AUTHORITIES) return false;
  bytes->assign(8 + 4 * (parts.size() - 2), '\0');
  (*bytes)[0] = 1;
  (*bytes)[1] = char(parts.size() - 2);
  for (int i = 0; i < 6; ++i) (*bytes)[2 + i] = char((parts[1] >> (8 * (5 - i))) & 0xFF);
  for (size_t i = 2; i < parts.size(); ++i) {
    if (parts[i] > 0xFFFFFFFFu) return false;
    DWORD d = DWORD(parts[i]);
    std::memcpy(&(*bytes)[8 + 4 * (i - 2)], &d, 4);
  }
  return true;
}

std::u16string SidToText(const BYTE* sid) {
  uint64_t authority = 0;
  for (int i = 0; i < 6; ++i) authority = (authority << 8) | sid[2 + i];
  std::string s = "S-" + std::to_string(sid[0]) + "-";
  if (sid[2] || sid[3]) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "0x%02X%02X%02X%02X%02X%02X", sid[2], sid[3], sid[4], sid[5], sid[6],
                  sid[7]);
    s += buf;
  } else {
    s += std::to_string(authority);
  }
  for (int i = 0; i < sid[1]; ++i) {
    DWORD d;
    std::memcpy(&d, sid + 8 + 4 * i, 4);
    s += "-" + std::to_string(d);
  }
  return FromUtf8(s);
}

bool SidValid(PSID p) {
  auto* b = static_cast<const BYTE*>(p);
  return b && b[0] == SID_REVISION && b[1] <= SID_MAX_SUB_AUTHORITIES;
}

// ---- Tokens ----

constexpr uint32_t kTokenMagic = 0x4E4B4F54;  // "TOKN"

struct Token {
  uint32_t magic = kTokenMagic;
  Account account;
};

// One token object per account and kind, kept for the life of the process: closing a token
// handle therefore never invalidates another holder's copy.
auto& gTokens = *new std::map<std::u16string, std::unique_ptr<Token>>;

HANDLE TokenFor(const Account& a) {
  auto& slot = gTokens[U16Upper(a.sid)];
  if (!slot) slot = std::make_unique<Token>();
  slot->account = a;
  return slot.get();
}

Token* FindToken(HANDLE h) {
  for (auto& [sid, t] : gTokens)
    if (t.get() == h) return t.get();
  return nullptr;
}

// The calling thread acts for an account; GetUserNameW on the thread answers its name.
void Impersonate(const Account& a) {
  tlsImpersonated = a;
  ZPlatSetThreadUserName(a.name.c_str());
}

}  // namespace

std::vector<Account> AllAccounts() {
  std::lock_guard<std::recursive_mutex> guard(gLock);
  return Load().accounts;
}

Account ProcessAccount() {
  std::lock_guard<std::recursive_mutex> guard(gLock);
  Identity& id = Load();
  const Account* a = FindByName(id, id.current);
  return a ? *a : id.accounts[0];
}

Account ActingAccount() {
  if (tlsImpersonated) return *tlsImpersonated;
  return ProcessAccount();
}

std::u16string AccountDomain() {
  WCHAR name[MAX_PATH];
  DWORD size = MAX_PATH;
  if (!GetComputerNameW(name, &size)) return u"LOCALHOST";
  return std::u16string(name, size);
}

unsigned long long FileTimeNow() {
  timespec ts;
  clock_gettime(CLOCK_REALTIME, &ts);
  return uint64_t(ts.tv_sec) * 10000000ull + uint64_t(ts.tv_nsec) / 100 + 116444736000000000ull;
}

}  // namespace zplat

using namespace zplat;

namespace {

// Checks an account name and applies a change of the user list made with it.
template <typename F>
BOOL ChangeAccounts(const WCHAR* name, F&& change) {
  std::u16string n = U16(name);
  if (!ValidAccountName(n)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::lock_guard<std::recursive_mutex> guard(gLock);
  return Modify([&](Identity& id) { return change(id, n); });
}

}  // namespace

ZPLAT_API BOOL ZPlatAddUser(const WCHAR* name, BOOL administrator) {
  return ChangeAccounts(name, [&](Identity& id, const std::u16string& n) {
    AddAccount(id, n, administrator != FALSE)->administrator = administrator != FALSE;
    return true;
  });
}

ZPLAT_API BOOL ZPlatSetCurrentUser(const WCHAR* name) {
  return ChangeAccounts(name, [&](Identity& id, const std::u16string& n) {
    id.current = AddAccount(id, n, false)->name;
    return true;
  });
}

ZPLAT_API BOOL ZPlatImpersonateUser(const WCHAR* name) {
  if (!name) return RevertToSelf();
  std::lock_guard<std::recursive_mutex> guard(gLock);
  const Account* a = FindByName(Load(), U16(name));
  if (!a) {
    SetLastError(ERROR_NONE_MAPPED);
    return FALSE;
  }
  Impersonate(*a);
  return TRUE;
}

ZPLAT_API BOOL WINAPI OpenProcessToken(HANDLE ProcessHandle, DWORD DesiredAccess, PHANDLE TokenHandle) {
  if (!TokenHandle) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::lock_guard<std::recursive_mutex> guard(gLock);
  *TokenHandle = TokenFor(ProcessAccount());
  return TRUE;
}

ZPLAT_API BOOL WINAPI OpenThreadToken(HANDLE ThreadHandle, DWORD DesiredAccess, BOOL OpenAsSelf,
                                      PHANDLE TokenHandle) {
  if (!TokenHandle) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  *TokenHandle = nullptr;
  if (!tlsImpersonated) {
    SetLastError(ERROR_NO_TOKEN);
    return FALSE;
  }
  std::lock_guard<std::recursive_mutex> guard(gLock);
  *TokenHandle = TokenFor(*tlsImpersonated);
  return TRUE;
}

ZPLAT_API BOOL WINAPI ImpersonateLoggedOnUser(HANDLE hToken) {
  std::lock_guard<std::recursive_mutex> guard(gLock);
  Token* t = FindToken(hToken);
  if (!t) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  Impersonate(t->account);
  return TRUE;
}

ZPLAT_API BOOL WINAPI RevertToSelf(void) {
  tlsImpersonated.reset();
  ZPlatSetThreadUserName(nullptr);
  return TRUE;
}

ZPLAT_API BOOL WINAPI GetTokenInformation(HANDLE TokenHandle, TOKEN_INFORMATION_CLASS TokenInformationClass,
                                          LPVOID TokenInformation, DWORD TokenInformationLength,
                                          PDWORD ReturnLength) {
  std::lock_guard<std::recursive_mutex> guard(gLock);
  Token* t = FindToken(TokenHandle);
  if (!t) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (TokenInformationClass != TokenUser || !ReturnLength) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::string sid;
  if (!SidFromText(t->account.sid, &sid)) {
    SetLastError(ERROR_INVALID_SID);
    return FALSE;
  }
  DWORD needed = DWORD(sizeof(TOKEN_USER) + sid.size());
  *ReturnLength = needed;
  if (!TokenInformation || TokenInformationLength < needed) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  auto* user = static_cast<TOKEN_USER*>(TokenInformation);
  BYTE* sidBytes = static_cast<BYTE*>(TokenInformation) + sizeof(TOKEN_USER);
  std::memcpy(sidBytes, sid.data(), sid.size());
  user->User.Sid = sidBytes;
  user->User.Attributes = 0;
  return TRUE;
}

ZPLAT_API BOOL WINAPI IsValidSid(PSID pSid) {
  return SidValid(pSid) ? TRUE : FALSE;
}

ZPLAT_API DWORD WINAPI GetLengthSid(PSID pSid) {
  if (!SidValid(pSid)) return 0;
  return 8 + 4 * static_cast<BYTE*>(pSid)[1];
}

ZPLAT_API BOOL WINAPI EqualSid(PSID pSid1, PSID pSid2) {
  if (!SidValid(pSid1) || !SidValid(pSid2)) {
    SetLastError(ERROR_INVALID_SID);
    return FALSE;
  }
  DWORD n = GetLengthSid(pSid1);
  SetLastError(ERROR_SUCCESS);
  return n == GetLengthSid(pSid2) && std::memcmp(pSid1, pSid2, n) == 0;
}

ZPLAT_API PSID_IDENTIFIER_AUTHORITY WINAPI GetSidIdentifierAuthority(PSID pSid) {
  if (!pSid) {
    SetLastError(ERROR_INVALID_SID);
    return nullptr;
  }
  SetLastError(ERROR_SUCCESS);
  return reinterpret_cast<PSID_IDENTIFIER_AUTHORITY>(static_cast<BYTE*>(pSid) + 2);
}

ZPLAT_API PUCHAR WINAPI GetSidSubAuthorityCount(PSID pSid) {
  if (!pSid) {
    SetLastError(ERROR_INVALID_SID);
    return nullptr;
  }
  SetLastError(ERROR_SUCCESS);
  return static_cast<BYTE*>(pSid) + 1;
}

ZPLAT_API PDWORD WINAPI GetSidSubAuthority(PSID pSid, DWORD nSubAuthority) {
  if (!SidValid(pSid) || nSubAuthority >= static_cast<BYTE*>(pSid)[1]) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  SetLastError(ERROR_SUCCESS);
  return reinterpret_cast<PDWORD>(static_cast<BYTE*>(pSid) + 8 + 4 * nSubAuthority);
}

ZPLAT_API BOOL WINAPI ConvertSidToStringSidW(PSID Sid, LPWSTR* StringSid) {
  if (!StringSid) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (!SidValid(Sid)) {
    SetLastError(ERROR_INVALID_SID);
    return FALSE;
  }
  std::u16string text = SidToText(static_cast<const BYTE*>(Sid));
  auto* out = static_cast<WCHAR*>(LocalAlloc(LMEM_FIXED, (text.size() + 1) * sizeof(WCHAR)));
  if (!out) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
  std::memcpy(out, text.c_str(), (text.size() + 1) * sizeof(WCHAR));
  *StringSid = out;
  return TRUE;
}

ZPLAT_API BOOL WINAPI LookupAccountNameW(LPCWSTR lpSystemName, LPCWSTR lpAccountName, PSID Sid, LPDWORD cbSid,
                                         LPWSTR ReferencedDomainName, LPDWORD cchReferencedDomainName,
                                         PSID_NAME_USE peUse) {
  if (!lpAccountName || !cbSid || !cchReferencedDomainName) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::u16string name = U16(lpAccountName), domain = AccountDomain();
  size_t slash = name.find(u'\\');
  if (slash != std::u16string::npos) {
    if (!U16IEqual(name.substr(0, slash), domain)) {
      SetLastError(ERROR_NONE_MAPPED);
      return FALSE;
    }
    name = name.substr(slash + 1);
  }
  std::string sid;
  {
    std::lock_guard<std::recursive_mutex> guard(gLock);
    const Account* a = FindByName(Load(), name);
    if (!a || !SidFromText(a->sid, &sid)) {
      SetLastError(ERROR_NONE_MAPPED);
      return FALSE;
    }
  }
  if (!Sid || *cbSid < sid.size() || !ReferencedDomainName || *cchReferencedDomainName <= domain.size()) {
    *cbSid = DWORD(sid.size());
    *cchReferencedDomainName = DWORD(domain.size() + 1);
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  std::memcpy(Sid, sid.data(), sid.size());
  std::memcpy(ReferencedDomainName, domain.c_str(), (domain.size() + 1) * sizeof(WCHAR));
  *cbSid = DWORD(sid.size());
  *cchReferencedDomainName = DWORD(domain.size());
  if (peUse) *peUse = SidTypeUser;
  return TRUE;
}
