// The 19 entry points of the device web-service client, answered by a simulated device that
// tests script through ZedqOapStub_Configure (partners/README.md). Unconfigured, the device cannot
// be reached: the configuration check fails with result 4 and no library session opens, which is
// how the driver sees a printer without the web service.
#include <windows.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <type_traits>
#include <vector>

#include "stub_support.h"
#include "zedq/export.h"
#include "zedq_partners/oap.h"

using namespace zedq_stub;

namespace {

std::string Fmt(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Fmt(const char* format, ...) {
  char text[512];
  va_list args;
  va_start(args, format);
  vsnprintf(text, sizeof text, format, args);
  va_end(args);
  return text;
}

constexpr uint32_t kSessionMagic = 0x4F415053;
constexpr INT kOk = 0;
constexpr INT kFailWithText = 4;
constexpr INT kFail = 1;

struct Session {
  uint32_t magic;
  bool loggedIn;
  bool dropped;      // the device closed the connection: every later call fails
  char detail[256];  // detail text of the session's last failure
};

// The longest a simulated time-out keeps a call waiting.
constexpr int kMaxTimeoutMs = 10000;

// Detail text of the last failure outside a session (configuration check, failed access).
char gLastDetail[256];

void ReleaseSession(void* p) {
  delete static_cast<Session*>(p);
}

Session* FindSession(void* handle) {
  return IsTracked(handle) ? static_cast<Session*>(handle) : nullptr;
}

bool Reachable() {
  return GetFlag("reachable", false);
}

// The outcome of a call: "result.<name>" overrides the simulated device's own code; result 4
// carries the text "detail.<name>" or the device's own text, kept for DLNKGetErrorDetail.
INT Outcome(const char* name, Session* session, INT code, const char* detail) {
  code = Result(name, code);
  if (code == kFailWithText) {
    std::string text;
    if (!Get(std::string("detail.") + name, &text)) text = detail ? detail : "";
    CopyText(session ? session->detail : gLastDetail, sizeof gLastDetail, text);
  } else if (code != kOk) {
    CopyText(session ? session->detail : gLastDetail, sizeof gLastDetail, "");
  }
  return code;
}

std::string Setting(const char* key, const char* fallback) {
  std::string v;
  return Get(key, &v) ? v : std::string(fallback);
}

// A device that does not answer or drops the connection: "timeout.<name>" makes the call wait
// that many milliseconds (at most kMaxTimeoutMs) and fail with 4 "Timeout", as the client does
// when its own time-out runs out; "drop.<name>" closes the connection at that call, which fails
// with 4 "ConnectionDropped" like every later call of the session. kOk when neither applies.
INT Interrupted(const char* name, Session* session) {
  if (session && session->dropped) return Outcome(name, session, kFailWithText, "ConnectionDropped");
  int waitMs = GetInt(std::string("timeout.") + name, -1);
  if (waitMs >= 0) {
    Sleep(static_cast<DWORD>(waitMs < kMaxTimeoutMs ? waitMs : kMaxTimeoutMs));
    return Outcome(name, session, kFailWithText, "Timeout");
  }
  if (GetFlag(std::string("drop.") + name, false)) {
    if (session) session->dropped = true;
    return Outcome(name, session, kFailWithText, "ConnectionDropped");
  }
  return kOk;
}

// A getter's common checks: a known session, a connection that answers, and a login when the
// device demands one.
INT CheckSession(const char* name, Session* session, bool needsLogin) {
  if (!session) return Outcome(name, nullptr, kFail, nullptr);
  if (INT code = Interrupted(name, session); code != kOk) return code;
  if (needsLogin && GetFlag("login.required", false) && !session->loggedIn)
    return Outcome(name, session, kFailWithText, "NotLoggedIn");
  return kOk;
}

// The driver user password of the ForDriver getters: checked against "driverpassword.value".
INT CheckDriverPassword(const char* name, Session* session, const char* password) {
  std::string expected;
  if (Get("driverpassword.value", &expected) && (!password || expected != password))
    return Outcome(name, session, kFailWithText, "GeneralPasswordMismatch");
  return kOk;
}

void FillEncryption(void* block) {
  memset(block, 0, kOapEncryptionBlockSize);
  auto* bytes = static_cast<uint8_t*>(block);
  CopyText(bytes, 32, Setting("encryption.type", ""));
  CopyText(bytes + 32, 32, Setting("encryption.passphrase", ""));
  ApplyBlob("encryption", block, kOapEncryptionBlockSize);
}

size_t FileInfoSize(DWORD kind) {
  switch (kind) {
    case 6:
      return kOapCopyProtectListSize;
    case 8:
      return kOapProfileListSize;
    case 9:
      return kOapOverlayListSize;
    default:
      return 0;
  }
}

void FillFileInfo(DWORD kind, const DWORD* request, void* list) {
  size_t size = FileInfoSize(kind);
  memset(list, 0, size);
  auto* bytes = static_cast<uint8_t*>(list);
  DWORD wanted = request ? request[2] : 0xFFFFFFFFu;
  std::string value;
  if (kind == 6 && Get("copyprotect", &value)) {
    // "number:registered:name;..." into the 8 entries of 48 bytes.
    uint16_t count = 0;
    for (const std::string& row : Split(value, ';')) {
      if (count >= 8 || count >= wanted) break;
      std::vector<std::string> f = Split(row, ':');
      uint8_t* e = bytes + 4 + count * 48;
      Put32(e, 0, static_cast<uint32_t>(ParseInt(f.size() > 0 ? f[0] : "", 0)));
      e[4] = static_cast<uint8_t>(ParseInt(f.size() > 1 ? f[1] : "", 0));
      CopyText(e + 5, 43, f.size() > 2 ? f[2] : "");
      ++count;
    }
    Put16(bytes, 0, count);
  } else if (kind == 8 && Get("profiles", &value)) {
    // "state|name|file|location|class|colour space;..." into the 20 entries of 268 bytes.
    uint16_t count = 0;
    for (const std::string& row : Split(value, ';')) {
      if (count >= 20 || count >= wanted) break;
      std::vector<std::string> f = Split(row, '|');
      uint8_t* e = bytes + 4 + count * 268;
      static constexpr size_t kPlace[6][2] = {{4, 32}, {36, 64}, {100, 64}, {164, 32}, {196, 32}, {228, 40}};
      for (size_t i = 0; i < 6 && i < f.size(); ++i) CopyText(e + kPlace[i][0], kPlace[i][1], f[i]);
      ++count;
    }
    Put16(bytes, 0, count);
  } else if (kind == 9 && Get("devoverlays", &value)) {
    // "number|registered|name|paper|orientation|colour|year|month|day|resolution;..." into the
    // 100 records of 184 bytes.
    uint16_t count = 0;
    for (const std::string& row : Split(value, ';')) {
      if (count >= 100 || count >= wanted) break;
      std::vector<std::string> f = Split(row, '|');
      f.resize(10);
      uint8_t* e = bytes + 4 + count * 184;
      Put32(e, 0, static_cast<uint32_t>(ParseInt(f[0], 0)));
      e[4] = static_cast<uint8_t>(ParseInt(f[1], 0));
      static constexpr size_t kText[4][2] = {{5, 32}, {37, 32}, {69, 32}, {101, 32}};
      for (size_t i = 0; i < 4; ++i) CopyText(e + kText[i][0], kText[i][1], f[2 + i]);
      Put16(e, 134, static_cast<uint16_t>(ParseInt(f[6], 0)));
      CopyText(e + 136, 8, f[7]);
      CopyText(e + 144, 8, f[8]);
      CopyText(e + 152, 32, f[9]);
      ++count;
    }
    Put16(bytes, 0, count);
  }
  ApplyBlob("fileinfo." + std::to_string(kind), list, size);
}

// The header/footer programs from "hfprogram.<n>" (n 0 to 19) =
// "state|name|date|time|header|user|datetime|serial|job|footer|user|datetime|serial|job" and
// "hfprograms.count" (default: one more than the highest program given), then the raw bytes of
// "headerfooter".
void FillHeaderFooter(void* block) {
  memset(block, 0, kOapHeaderFooterSize);
  auto* bytes = static_cast<uint8_t*>(block);
  int count = 0;
  for (auto& [index, value] : WithPrefix("hfprogram.")) {
    int n = ParseInt(index, -1);
    if (n < 0 || n >= 20) continue;
    if (n + 1 > count) count = n + 1;
    std::vector<std::string> f = Split(value, '|');
    f.resize(14);
    uint8_t* r = bytes + 4 + static_cast<size_t>(n) * 1000;
    static constexpr size_t kPlace[14][2] = {{0, 34},   {34, 326}, {360, 32}, {392, 32}, {424, 160},
                                             {584, 32}, {616, 32}, {648, 32}, {680, 32}, {712, 160},
                                             {872, 32}, {904, 32}, {936, 32}, {968, 32}};
    for (size_t i = 0; i < 14; ++i) CopyText(r + kPlace[i][0], kPlace[i][1], f[i]);
  }
  std::string given;
  if (Get("hfprograms.count", &given)) count = ParseInt(given, count);
  Put16(bytes, 0, static_cast<uint16_t>(count));
  ApplyBlob("headerfooter", block, kOapHeaderFooterSize);
}

// The ControlInfo record from "controlinfo.name", "controlinfo.screen", "controlinfo.count" and
// "controlinfo.item.<n>" = "kind|caption|identifier|inputmode|default|extra1|extra2", then the
// raw bytes of "controlinfo".
void FillControlInfo(uint8_t* record) {
  memset(record, 0, kOapControlInfoSize);
  constexpr size_t kItems = 36, kItemSize = 9028, kTrailer = 902836;
  CopyText(record, 32, Setting("controlinfo.name", ""));
  CopyText(record + kTrailer, 32, Setting("controlinfo.screen", ""));
  int count = 0;
  for (auto& [index, value] : WithPrefix("controlinfo.item.")) {
    int n = ParseInt(index, -1);
    if (n < 0 || n >= 100) continue;
    if (n + 1 > count) count = n + 1;
    std::vector<std::string> f = Split(value, '|');
    f.resize(8);
    uint8_t* item = record + kItems + static_cast<size_t>(n) * kItemSize;
    int kind = ParseInt(f[0], 0);
    item[363] = static_cast<uint8_t>(kind);
    CopyText(item + 1, 64, f[1]);
    CopyText(item + 321, 32, f[2]);
    item[354] = static_cast<uint8_t>(ParseInt(f[3], 1));
    item[353] = 1;  // shown
    switch (kind) {
      case 1:
        CopyText(item + 364, 256, f[4]);
        item[364 + 256] = static_cast<uint8_t>(ParseInt(f[5], 1));
        item[364 + 257] = static_cast<uint8_t>(ParseInt(f[6], 0));
        item[364 + 258] = static_cast<uint8_t>(ParseInt(f[7], 0));
        break;
      case 2:
        Put32(item + 624, 0, static_cast<uint32_t>(ParseInt(f[4], 0)));
        Put32(item + 624, 8, static_cast<uint32_t>(ParseInt(f[5], 0)));
        Put32(item + 624, 12, static_cast<uint32_t>(ParseInt(f[6], 0)));
        item[624 + 4] = static_cast<uint8_t>(ParseInt(f[7], 1));
        break;
      case 4: {
        // "YYYY-MM-DD hh:mm zh:zm" (parts may be left out from the end); extra1 the format.
        std::vector<std::string> parts;
        std::string part;
        for (char c : f[4] + " ") {
          if (c == '-' && part.empty() && parts.size() == 5) {
            part += c;  // the sign of the zone hours
          } else if (c == '-' || c == ' ' || c == ':') {
            if (!part.empty()) parts.push_back(part);
            part.clear();
          } else {
            part += c;
          }
        }
        parts.resize(7);
        uint8_t* data = item + 706;
        Put16(data, 0, static_cast<uint16_t>(ParseInt(parts[0], 0)));
        for (int k = 1; k < 7; ++k) CopyText(data + 2 + (k - 1) * 8, 8, parts[k]);
        data[50] = static_cast<uint8_t>(ParseInt(f[5], 1));
        break;
      }
      case 3:
        item[640] = static_cast<uint8_t>(ParseInt(f[4], 0));
        CopyText(item + 641, 32, f[5]);
        CopyText(item + 673, 32, f[6]);
        break;
      case 5:
        CopyText(item + 758, 256, f[4]);
        break;
      case 6: {
        CopyText(item + 1014, 32, f[4]);
        uint8_t choices = 0;
        for (const std::string& c : Split(f[5], ',')) {
          if (choices >= 20 || c.empty()) break;
          size_t eq = c.find('=');
          uint8_t* row = item + 1014 + 34 + choices * 168;
          CopyText(row, 32, c.substr(0, eq));
          CopyText(row + 32, 128, eq == std::string::npos ? c : c.substr(eq + 1));
          ++choices;
        }
        item[1014 + 33] = choices;
        break;
      }
      case 9:
      case 10: {
        uint8_t* data = item + (kind == 9 ? 8411 : 8719);
        CopyText(data, 256, f[4]);
        data[305] = static_cast<uint8_t>(ParseInt(f[5], 0));
        data[306] = static_cast<uint8_t>(ParseInt(f[6], 0));
        break;
      }
      default:
        break;
    }
  }
  Put16(record, 32, static_cast<uint16_t>(GetInt("controlinfo.count", count)));
  ApplyBlob("controlinfo", record, kOapControlInfoSize);
}

// A login succeeds unless the device expects other credentials ("login.user", "login.password",
// "login.account", "login.accountpassword", "login.item.<name>") or a result is forced.
bool CredentialsMatch(const OapLoginRequest* request, const OapLoginItemList* items) {
  struct Expectation {
    const char* key;
    const char* given;
  } checks[] = {
      {"login.user", request ? request->userName : nullptr},
      {"login.password", request ? request->userPassword : nullptr},
      {"login.account", request ? request->accountName : nullptr},
      {"login.accountpassword", request ? request->accountPassword : nullptr},
  };
  for (const Expectation& c : checks) {
    std::string expected;
    if (Get(c.key, &expected) && (!c.given || expected != c.given)) return false;
  }
  for (auto& [name, expected] : WithPrefix("login.item.")) {
    bool found = false;
    for (uint16_t i = 0; items && i < items->count && i < 10; ++i) {
      const OapLoginItem& item = items->items[i];
      if (item.name && name == item.name)
        found = item.valueCount > 0 && item.values[0] && expected == item.values[0];
    }
    if (!found) return false;
  }
  return true;
}

}  // namespace

ZEDQ_EXPORT INT WINAPI DLNKConfigurationCheck(double deviceVersion, double clientVersion, const char* host,
                                              void* answer) {
  Log("DLNKConfigurationCheck",
      Fmt("version=%g client=%g host=%s", deviceVersion, clientVersion, Quote(host).c_str()));
  INT code = Interrupted("DLNKConfigurationCheck", nullptr);
  if (code == kOk)
    code = Outcome("DLNKConfigurationCheck", nullptr, Reachable() && host && *host ? kOk : kFailWithText,
                   "DeviceNotReachable");
  if (code != kOk || !answer) return code;
  memset(answer, 0, kOapConfigAnswerSize);
  Put16(answer, kOapConfigPort, static_cast<uint16_t>(GetInt("port", 80)));
  static_cast<uint8_t*>(answer)[kOapConfigSsl] = static_cast<uint8_t>(GetInt("ssl", 0));
  static_cast<uint8_t*>(answer)[kOapConfigRefused] = static_cast<uint8_t>(GetInt("refuse", 0));
  Put32(answer, kOapConfigDriverPassword, static_cast<uint32_t>(GetInt("driverpassword", 0)));
  ApplyBlob("configanswer", answer, kOapConfigAnswerSize);
  return code;
}

ZEDQ_EXPORT void WINAPI DLNKAccessWarmUp(void) {
  Log("DLNKAccessWarmUp", "");
}

ZEDQ_EXPORT void* WINAPI DLNKAccessInit(double deviceVersion, void* reserved1, void* reserved2,
                                        const char* host, WORD port, BYTE ssl) {
  Log("DLNKAccessInit",
      Fmt("version=%g host=%s port=%u ssl=%u", deviceVersion, Quote(host).c_str(), port, ssl));
  if (Interrupted("DLNKAccessInit", nullptr) != kOk ||
      Outcome("DLNKAccessInit", nullptr, Reachable() && host && *host ? kOk : kFailWithText,
              "DeviceNotReachable") != kOk)
    return nullptr;
  auto* session = new (std::nothrow) Session{kSessionMagic, false, false, {}};
  Track(session, ReleaseSession);
  return session;
}

ZEDQ_EXPORT void WINAPI DLNKAccessEnd(void* handle) {
  bool known = Untrack(handle);
  Log("DLNKAccessEnd", handle ? (known ? "session" : "unknown") : "(null)");
  if (known) ReleaseSession(handle);
}

ZEDQ_EXPORT const char* WINAPI DLNKGetErrorDetail(void* handle) {
  Session* session = FindSession(handle);
  Log("DLNKGetErrorDetail", session ? "session" : "no session");
  return session ? session->detail : gLastDetail;
}

ZEDQ_EXPORT INT WINAPI DLNKGetAuthCapability(void* handle, void* answer) {
  Session* session = FindSession(handle);
  Log("DLNKGetAuthCapability", session ? "session" : "no session");
  INT code = CheckSession("DLNKGetAuthCapability", session, false);
  if (code == kOk) code = Outcome("DLNKGetAuthCapability", session, kOk, nullptr);
  if (code != kOk || !answer) return code;
  auto* bytes = static_cast<uint8_t*>(answer);
  memset(answer, 0, kOapAuthAnswerSize);
  CopyText(bytes + kOapAuthType, 64, Setting("auth", "None"));
  CopyText(bytes + kOapAuthAccountTrack, 32, Setting("accounttrack", "None"));
  bytes[kOapAuthCredentialFree] = static_cast<uint8_t>(GetInt("credentialfree", 0));
  Put32(answer, kOapAuthRevision, static_cast<uint32_t>(GetInt("revision", 0)));
  ApplyBlob("authanswer", answer, kOapAuthAnswerSize);
  return code;
}

ZEDQ_EXPORT INT WINAPI DLNKLogin(void* handle, const void* requestRecord, const void* interimEntries,
                                 const void* itemsRecord) {
  const auto* request = static_cast<const OapLoginRequest*>(requestRecord);
  const auto* items = static_cast<const OapLoginItemList*>(itemsRecord);
  Session* session = FindSession(handle);
  // Passwords are never written to the log: only whether one was given.
  std::string args = session ? "session" : "no session";
  if (request)
    args += Fmt(
        " kind=%u user=%s password=%s account=%s accountpassword=%s server=%u", request->userKind,
        Quote(request->userName).c_str(), request->userPassword && *request->userPassword ? "given" : "empty",
        Quote(request->accountName).c_str(),
        request->accountPassword && *request->accountPassword ? "given" : "empty", request->serverNumber);
  if (items) {
    args += Fmt(" list=%s items=%u", Quote(items->name).c_str(), items->count);
    for (uint16_t i = 0; i < items->count && i < 10; ++i) args += " " + Quote(items->items[i].name);
  }
  if (!request && !items) args += " credential-free";
  Log("DLNKLogin", args);
  INT code = CheckSession("DLNKLogin", session, false);
  if (code != kOk) return code;
  // A device that allows the credential-free login accepts one without user data.
  bool accepted =
      (!request && !items && GetFlag("credentialfree", false)) || CredentialsMatch(request, items);
  code = Outcome("DLNKLogin", session, accepted ? kOk : kFailWithText, "UserAuthenticationFailed");
  if (code == kOk) session->loggedIn = true;
  return code;
}

ZEDQ_EXPORT void WINAPI DLNKLogout(void* handle) {
  Session* session = FindSession(handle);
  Log("DLNKLogout", session ? (session->loggedIn ? "logged in" : "not logged in") : "no session");
  if (session) session->loggedIn = false;
}

// Bound but never called by the driver: they answer "failure without text".
ZEDQ_EXPORT INT WINAPI DLNKGetDeviceInfo(void* handle, void* out) {
  Log("DLNKGetDeviceInfo", "");
  return Result("DLNKGetDeviceInfo", kFail);
}

ZEDQ_EXPORT INT WINAPI DLNKGetDeviceInfoDetail(void* handle, void* out) {
  Log("DLNKGetDeviceInfoDetail", "");
  return Result("DLNKGetDeviceInfoDetail", kFail);
}

ZEDQ_EXPORT INT WINAPI DLNKGetAbbrConfiguration(void* handle, void* out) {
  Log("DLNKGetAbbrConfiguration", "");
  return Result("DLNKGetAbbrConfiguration", kFail);
}

ZEDQ_EXPORT INT WINAPI DLNKGetAbbr(void* handle, void* out) {
  Log("DLNKGetAbbr", "");
  return Result("DLNKGetAbbr", kFail);
}

ZEDQ_EXPORT INT WINAPI DLNKGetPrinterEncryptionSetting(void* handle, void* block) {
  Session* session = FindSession(handle);
  Log("DLNKGetPrinterEncryptionSetting", session ? "session" : "no session");
  INT code = CheckSession("DLNKGetPrinterEncryptionSetting", session, true);
  if (code == kOk) code = Outcome("DLNKGetPrinterEncryptionSetting", session, kOk, nullptr);
  if (code == kOk && block) FillEncryption(block);
  return code;
}

ZEDQ_EXPORT INT WINAPI DLNKGetDevicePermanentSetting(void* handle, DWORD kind, void* block) {
  Session* session = FindSession(handle);
  Log("DLNKGetDevicePermanentSetting", Fmt("kind=%u", kind));
  INT code = CheckSession("DLNKGetDevicePermanentSetting", session, true);
  if (code == kOk) code = Outcome("DLNKGetDevicePermanentSetting", session, kind == 5 ? kOk : kFail, nullptr);
  if (code == kOk && block) {
    FillHeaderFooter(block);
  }
  return code;
}

ZEDQ_EXPORT INT WINAPI DLNKGetFileInfo(void* handle, DWORD kind, const void* requestWords, void* list) {
  const auto* request = static_cast<const DWORD*>(requestWords);
  Session* session = FindSession(handle);
  Log("DLNKGetFileInfo", Fmt("kind=%u max=%u", kind, request ? request[2] : 0));
  INT code = CheckSession("DLNKGetFileInfo", session, true);
  if (code == kOk) code = Outcome("DLNKGetFileInfo", session, FileInfoSize(kind) ? kOk : kFail, nullptr);
  if (code == kOk && list) FillFileInfo(kind, request, list);
  return code;
}

ZEDQ_EXPORT INT WINAPI DLNKGetMiddleServerSetting(void* handle, const char* language, void* controlInfo) {
  Session* session = FindSession(handle);
  Log("DLNKGetMiddleServerSetting", Fmt("language=%s", Quote(language).c_str()));
  INT code = CheckSession("DLNKGetMiddleServerSetting", session, false);
  if (code == kOk) code = Outcome("DLNKGetMiddleServerSetting", session, kOk, nullptr);
  if (code == kOk && controlInfo) FillControlInfo(static_cast<uint8_t*>(controlInfo));
  return code;
}

ZEDQ_EXPORT INT WINAPI DLNKGetPrinterEncryptionSettingForDriver(void* handle, const char* driverPassword,
                                                                void* block) {
  Session* session = FindSession(handle);
  Log("DLNKGetPrinterEncryptionSettingForDriver", session ? "session" : "no session");
  const char* name = "DLNKGetPrinterEncryptionSettingForDriver";
  INT code = CheckSession(name, session, false);
  if (code == kOk) code = CheckDriverPassword(name, session, driverPassword);
  if (code == kOk) code = Outcome(name, session, kOk, nullptr);
  if (code == kOk && block) FillEncryption(block);
  return code;
}

ZEDQ_EXPORT INT WINAPI DLNKGetDevicePermanentSettingForDriver(void* handle, const char* driverPassword,
                                                              DWORD kind, void* block) {
  Session* session = FindSession(handle);
  Log("DLNKGetDevicePermanentSettingForDriver", Fmt("kind=%u", kind));
  const char* name = "DLNKGetDevicePermanentSettingForDriver";
  INT code = CheckSession(name, session, false);
  if (code == kOk) code = CheckDriverPassword(name, session, driverPassword);
  if (code == kOk) code = Outcome(name, session, kind == 5 ? kOk : kFail, nullptr);
  if (code == kOk && block) {
    FillHeaderFooter(block);
  }
  return code;
}

ZEDQ_EXPORT INT WINAPI DLNKGetFileInfoForDriver(void* handle, const char* driverPassword, DWORD kind,
                                                const void* requestWords, void* list) {
  const auto* request = static_cast<const DWORD*>(requestWords);
  Session* session = FindSession(handle);
  Log("DLNKGetFileInfoForDriver", Fmt("kind=%u max=%u", kind, request ? request[2] : 0));
  const char* name = "DLNKGetFileInfoForDriver";
  INT code = CheckSession(name, session, false);
  if (code == kOk) code = CheckDriverPassword(name, session, driverPassword);
  if (code == kOk) code = Outcome(name, session, FileInfoSize(kind) ? kOk : kFail, nullptr);
  if (code == kOk && list) FillFileInfo(kind, request, list);
  return code;
}

ZEDQ_EXPORT BOOL WINAPI ZedqOapStub_Configure(const char* key, const char* value) {
  if (key && strcmp(key, "reset") == 0) gLastDetail[0] = '\0';
  return Configure(key, value);
}

ZEDQ_EXPORT DWORD WINAPI ZedqOapStub_Query(const char* key, char* out, DWORD size) {
  return Query(key, out, size);
}

#define ZEDQ_SAME_SIGNATURE(name) static_assert(std::is_same_v<decltype(&name), PFN_##name>, #name)
ZEDQ_SAME_SIGNATURE(DLNKConfigurationCheck);
ZEDQ_SAME_SIGNATURE(DLNKAccessWarmUp);
ZEDQ_SAME_SIGNATURE(DLNKAccessInit);
ZEDQ_SAME_SIGNATURE(DLNKAccessEnd);
ZEDQ_SAME_SIGNATURE(DLNKGetErrorDetail);
ZEDQ_SAME_SIGNATURE(DLNKGetAuthCapability);
ZEDQ_SAME_SIGNATURE(DLNKLogin);
ZEDQ_SAME_SIGNATURE(DLNKLogout);
ZEDQ_SAME_SIGNATURE(DLNKGetDeviceInfo);
ZEDQ_SAME_SIGNATURE(DLNKGetDeviceInfoDetail);
ZEDQ_SAME_SIGNATURE(DLNKGetPrinterEncryptionSetting);
ZEDQ_SAME_SIGNATURE(DLNKGetDevicePermanentSetting);
ZEDQ_SAME_SIGNATURE(DLNKGetFileInfo);
ZEDQ_SAME_SIGNATURE(DLNKGetMiddleServerSetting);
ZEDQ_SAME_SIGNATURE(DLNKGetAbbrConfiguration);
ZEDQ_SAME_SIGNATURE(DLNKGetAbbr);
ZEDQ_SAME_SIGNATURE(DLNKGetPrinterEncryptionSettingForDriver);
ZEDQ_SAME_SIGNATURE(DLNKGetDevicePermanentSettingForDriver);
ZEDQ_SAME_SIGNATURE(DLNKGetFileInfoForDriver);
ZEDQ_SAME_SIGNATURE(ZedqOapStub_Configure);
ZEDQ_SAME_SIGNATURE(ZedqOapStub_Query);
