// Time, the Windows version, system information, computer and user name, environment.
#include <winbase.h>
#include <winnls.h>
#include <winver.h>
#include <zplat/paths.h>
#include <zplat/shares.h>
#include <zplat/system.h>

#include <pwd.h>
#include <time.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

#include "core_internal.h"

// Answers Win32 queries for time, Windows version, names and environment from Linux calls plus a
// small settable state. Most time functions meet in a signed 64-bit count of 100 ns ticks since
// 1601, which SystemTimeFromTicks splits into calendar fields through the civil-date helpers.
// Version and names live in gState, written by the ZPlatSet functions and read under gStateLock; a
// user name set for one thread lies outside that lock and takes precedence. Names that are not set
// are worked out from the host at query time. The A name functions narrow the wide result first
// and then apply the same buffer rules as their W twins.
extern char** environ;

namespace {

// ---- Time -------------------------------------------------------------------------------------

constexpr int64_t kTicksPerSecond = 10000000;                   // FILETIME units
// 1601-01-01 to 1970-01-01 is 134774 days, or 11644473600 seconds, times 10000000 ticks.
constexpr int64_t kUnixEpochAsFileTime = 116444736000000000LL;  // 1970-01-01 in FILETIME
// Larger FILETIME values have the top bit set and come out of ToInt as negative numbers, which the
// conversions refuse.
constexpr int64_t kMaxFileTime = 0x7FFFFFFFFFFFFFFFLL;

// Days since 1970-01-01 of a civil date and back (proleptic Gregorian calendar).
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
  // Years are counted from March, so January and February belong to the year before and a leap day
  // is the last day of its year.
  y -= m <= 2;
  // Rounds down for negative years too; plain division would round toward zero and make yoe wrap.
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = unsigned(y - era * 400);
  // (153 * n + 2) / 5 is the number of days before the n-th month after March: 0, 31, 61, 92 and
  // so on. January is month 10, so 1 January is day 306.
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // 400 years have 146097 days, and 719468 moves day 0 from 0000-03-01 to 1970-01-01. For
  // 1970-01-01, era is 4 and doe is 135080, so 584388 + 135080 - 719468 = 0.
  return era * 146097 + int64_t(doe) - 719468;
}

void CivilFromDays(int64_t z, int64_t* y, unsigned* m, unsigned* d) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = unsigned(z - era * 146097);
  // Removes the leap days already passed before dividing by 365, so the last day of a leap year
  // does not spill into the next one. Day 135080 gives (135080 - 92 + 3 - 0) / 365 = 369.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  // Inverts the month formula of DaysFromCivil: day 306 gives 1532 / 153 = 10, which is January,
  // and the year then goes up by one.
  const unsigned mp = (5 * doy + 2) / 153;
  *d = doy - (153 * mp + 2) / 5 + 1;
  *m = mp < 10 ? mp + 3 : mp - 9;
  *y = int64_t(yoe) + era * 400 + (*m <= 2);
}

// A set top bit makes the result negative; callers that take a FILETIME from outside test for
// that.
int64_t ToInt(const FILETIME& ft) {
  return int64_t((uint64_t(ft.dwHighDateTime) << 32) | ft.dwLowDateTime);
}

FILETIME ToFileTime(int64_t v) {
  return FILETIME{DWORD(uint64_t(v) & 0xFFFFFFFF), DWORD(uint64_t(v) >> 32)};
}

// ticks must not be negative, because / and % round toward zero and the time fields would wrap
// when cast to WORD.
void SystemTimeFromTicks(int64_t ticks, SYSTEMTIME* st) {
  int64_t days = ticks / (kTicksPerSecond * 86400);
  int64_t rest = ticks % (kTicksPerSecond * 86400);
  // DaysFromCivil(1601, 1, 1) is -134774, so day 134774 of the FILETIME count becomes day 0 of the
  // Unix count.
  int64_t unixDays = days + DaysFromCivil(1601, 1, 1);  // days since 1970
  int64_t y;
  unsigned m, d;
  CivilFromDays(unixDays, &y, &m, &d);
  st->wYear = WORD(y);
  st->wMonth = WORD(m);
  st->wDay = WORD(d);
  // SYSTEMTIME counts Sunday as 0, so day 0 must give 1.
  st->wDayOfWeek = WORD((days + 1) % 7);  // 1601-01-01 was a Monday
  st->wHour = WORD(rest / (kTicksPerSecond * 3600));
  st->wMinute = WORD(rest / (kTicksPerSecond * 60) % 60);
  st->wSecond = WORD(rest / kTicksPerSecond % 60);
  // A millisecond is 10000 ticks; finer parts are cut off, not rounded.
  st->wMilliseconds = WORD(rest / 10000 % 1000);
}

int64_t NowAsFileTime() {
  timespec ts;
  clock_gettime(CLOCK_REALTIME, &ts);
  return kUnixEpochAsFileTime + int64_t(ts.tv_sec) * kTicksPerSecond + ts.tv_nsec / 100;
}

// The current offset of local time from UTC in FILETIME units (Windows applies the current
// bias, not the one in force at the converted time).
int64_t LocalBias() {
  time_t now = time(nullptr);
  tm local;
  localtime_r(&now, &local);
  // tm_gmtoff is positive east of UTC and includes summer time. UTC+1 gives 36000000000, which is
  // added to UTC to get local time.
  return int64_t(local.tm_gmtoff) * kTicksPerSecond;
}

// ---- Version, names -------------------------------------------------------------------------

struct SystemState {
  DWORD major = 10, minor = 0, build = 19045, platform = VER_PLATFORM_WIN32_NT;
  std::u16string csd;
  // Separate flags let an empty name that was set differ from no name set.
  bool computerNameSet = false, userNameSet = false;
  std::u16string computerName, userName;
};

// Guards gState. The mutex is not recursive, so code that runs while it is held must not lock it
// again.
std::mutex gStateLock;
SystemState gState;

std::u16string DefaultComputerName() {
  char host[256] = {};
  // The buffer starts zeroed and its last byte is not offered, so the name is terminated even when
  // it is cut.
  if (gethostname(host, sizeof host - 1) != 0 || !host[0]) strcpy(host, "localhost");
  std::u16string name;
  // Takes the first label of the host name, cut to the Windows length limit: "node7.example.org"
  // becomes "NODE7".
  for (const char* p = host; *p && *p != '.' && name.size() < MAX_COMPUTERNAME_LENGTH; ++p)
    name += char16_t(*p >= 'a' && *p <= 'z' ? *p - 32 : *p);
  return name;
}

std::u16string DefaultUserName() {
  passwd pw, *result = nullptr;
  char buffer[4096];
  // getpwuid_r returns 0 with a null result when the user has no entry, so both are tested.
  // pw_name points into buffer and has to be widened before this function returns.
  if (getpwuid_r(getuid(), &pw, buffer, sizeof buffer, &result) == 0 && result && result->pw_name)
    return zplat::core::Widen(result->pw_name, CP_UTF8);
  const char* user = getenv("USER");
  return zplat::core::Widen(user && *user ? user : "user", CP_UTF8);
}

std::u16string ComputerName() {
  std::lock_guard<std::mutex> lock(gStateLock);
  // The default is not stored, so a changed host name shows at the next call.
  return gState.computerNameSet ? gState.computerName : DefaultComputerName();
}

thread_local bool tlsThreadUserSet = false;
thread_local std::u16string tlsThreadUser;

std::u16string UserName() {
  // Thread-local data needs no lock, and this override wins even over a name set for the whole
  // process.
  if (tlsThreadUserSet) return tlsThreadUser;
  std::lock_guard<std::mutex> lock(gStateLock);
  return gState.userNameSet ? gState.userName : DefaultUserName();
}

// GetComputerName's rule: *size is the buffer in characters; on success the length without the
// terminator, on ERROR_BUFFER_OVERFLOW the size needed with it.
template <typename C>
BOOL ReturnComputerName(const std::basic_string<C>& name, C* buffer, LPDWORD size) {
  if (!size) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // A null buffer serves as a size query. For "HOST", *size 4 fails and becomes 5; with 5 the call
  // succeeds and *size becomes 4.
  if (!buffer || *size < name.size() + 1) {
    *size = DWORD(name.size() + 1);
    SetLastError(ERROR_BUFFER_OVERFLOW);
    return FALSE;
  }
  memcpy(buffer, name.c_str(), (name.size() + 1) * sizeof(C));
  *size = DWORD(name.size());
  return TRUE;
}

// GetUserName's rule: the size with the terminator, on success and on ERROR_INSUFFICIENT_BUFFER.
template <typename C>
BOOL ReturnUserName(const std::basic_string<C>& name, C* buffer, LPDWORD size) {
  if (!size) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // Unlike the computer name, "user" reports 5 on success as well as on failure.
  DWORD needed = DWORD(name.size() + 1);
  if (!buffer || *size < needed) {
    *size = needed;
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  memcpy(buffer, name.c_str(), needed * sizeof(C));
  *size = needed;
  return TRUE;
}

// ---- Environment ----------------------------------------------------------------------------

// The value of a variable; Windows names compare without regard to case, so an exact match is
// preferred and any case is accepted.
bool FindVariable(const std::u16string& name, std::u16string* value) {
  std::string utf8 = zplat::core::Narrow(name, CP_UTF8);
  // Entries have the form NAME=value, so a name that is empty or contains = cannot match one.
  if (utf8.empty() || utf8.find('=') != std::string::npos) return false;
  if (const char* v = getenv(utf8.c_str())) {
    *value = zplat::core::Widen(v, CP_UTF8);
    return true;
  }
  for (char** e = environ; e && *e; ++e) {
    const char* eq = strchr(*e, '=');
    // The lengths must agree before the text is compared; otherwise PATH would also match
    // PATHEXT=. The first match in environ order wins.
    if (!eq || size_t(eq - *e) != utf8.size() || strncasecmp(*e, utf8.c_str(), utf8.size()) != 0) continue;
    *value = zplat::core::Widen(eq + 1, CP_UTF8);
    return true;
  }
  return false;
}

}  // namespace

// ---- Setters ----------------------------------------------------------------------------------

ZPLAT_API void ZPlatSetWindowsVersion(DWORD major, DWORD minor, DWORD build, DWORD platformId,
                                      const WCHAR* csdVersion) {
  // All five fields change under one lock, so GetVersionExW cannot report a mix of two versions.
  std::lock_guard<std::mutex> lock(gStateLock);
  gState.major = major;
  gState.minor = minor;
  gState.build = build;
  gState.platform = platformId;
  // szCSDVersion holds 128 characters; the cut leaves room for the terminator, and GetVersionExW
  // copies the text relying on it.
  gState.csd = csdVersion ? std::u16string(csdVersion).substr(0, 127) : std::u16string();
}

ZPLAT_API void ZPlatSetComputerName(const WCHAR* name) {
  std::lock_guard<std::mutex> lock(gStateLock);
  // Null goes back to the name derived from the host, while an empty string is kept as the name.
  gState.computerNameSet = name != nullptr;
  gState.computerName = name ? name : u"";
}

ZPLAT_API void ZPlatSetUserName(const WCHAR* name) {
  std::lock_guard<std::mutex> lock(gStateLock);
  gState.userNameSet = name != nullptr;
  gState.userName = name ? name : u"";
}

ZPLAT_API void ZPlatSetThreadUserName(const WCHAR* name) {
  tlsThreadUserSet = name != nullptr;
  tlsThreadUser = name ? name : u"";
}

ZPLAT_API void ZPlatResetSystemState(void) {
  {
    // The inner scope releases gStateLock before the other resets run; ResetFileVersionState takes
    // a lock of its own.
    std::lock_guard<std::mutex> lock(gStateLock);
    gState = SystemState();
  }
  zplat::core::ResetLocaleState();
  zplat::core::ResetFileVersionState();
  ZPlatUnmapNetworkShares();
}

// ---- Time -------------------------------------------------------------------------------------

ZPLAT_API void WINAPI GetSystemTimeAsFileTime(LPFILETIME lpSystemTimeAsFileTime) {
  *lpSystemTimeAsFileTime = ToFileTime(NowAsFileTime());
}

ZPLAT_API void WINAPI GetSystemTime(LPSYSTEMTIME lpSystemTime) {
  SystemTimeFromTicks(NowAsFileTime(), lpSystemTime);
}

ZPLAT_API void WINAPI GetLocalTime(LPSYSTEMTIME lpSystemTime) {
  SystemTimeFromTicks(NowAsFileTime() + LocalBias(), lpSystemTime);
}

ZPLAT_API BOOL WINAPI FileTimeToSystemTime(const FILETIME* lpFileTime, LPSYSTEMTIME lpSystemTime) {
  if (!lpFileTime || !lpSystemTime || ToInt(*lpFileTime) < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  SystemTimeFromTicks(ToInt(*lpFileTime), lpSystemTime);
  return TRUE;
}

// wDayOfWeek is ignored; every other field must be in range (year 1601 to 30827).
ZPLAT_API BOOL WINAPI SystemTimeToFileTime(const SYSTEMTIME* lpSystemTime, LPFILETIME lpFileTime) {
  static const unsigned kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (!lpSystemTime || !lpFileTime) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const SYSTEMTIME& st = *lpSystemTime;
  bool leap = (st.wYear % 4 == 0 && st.wYear % 100 != 0) || st.wYear % 400 == 0;
  // The month is checked before it indexes kDays, and || stops at the first failure. February
  // allows 29 days in 2000 but 28 in 1900.
  if (st.wYear < 1601 || st.wYear > 30827 || st.wMonth < 1 || st.wMonth > 12 || st.wDay < 1 ||
      st.wDay > kDays[st.wMonth - 1] + (st.wMonth == 2 && leap ? 1 : 0) || st.wHour > 23 || st.wMinute > 59 ||
      st.wSecond > 59 || st.wMilliseconds > 999) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // For 1970-01-01 this is 0 - (-134774) = 134774 days, which ends up as kUnixEpochAsFileTime.
  int64_t days = DaysFromCivil(st.wYear, st.wMonth, st.wDay) - DaysFromCivil(1601, 1, 1);
  int64_t seconds = days * 86400 + st.wHour * 3600 + st.wMinute * 60 + st.wSecond;
  *lpFileTime = ToFileTime(seconds * kTicksPerSecond + int64_t(st.wMilliseconds) * 10000);
  return TRUE;
}

ZPLAT_API BOOL WINAPI FileTimeToLocalFileTime(const FILETIME* lpFileTime, LPFILETIME lpLocalFileTime) {
  if (!lpFileTime || !lpLocalFileTime) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  int64_t v = ToInt(*lpFileTime), bias = LocalBias();
  // The upper limit is tested by subtraction because v + bias could overflow a signed integer.
  // West of UTC, times within the first hours of 1601 would turn negative and are refused.
  if (v < 0 || (bias > 0 && v > kMaxFileTime - bias) || v + bias < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  *lpLocalFileTime = ToFileTime(v + bias);
  return TRUE;
}

ZPLAT_API BOOL WINAPI LocalFileTimeToFileTime(const FILETIME* lpLocalFileTime, LPFILETIME lpFileTime) {
  if (!lpLocalFileTime || !lpFileTime) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  int64_t v = ToInt(*lpLocalFileTime), bias = LocalBias();
  // The mirror case: subtracting a negative bias raises v, so the overflow test applies west of
  // UTC and the negative test east of it.
  if (v < 0 || (bias < 0 && v > kMaxFileTime + bias) || v - bias < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  *lpFileTime = ToFileTime(v - bias);
  return TRUE;
}

ZPLAT_API ULONGLONG WINAPI GetTickCount64(void) {
  timespec ts;
  // The monotonic clock does not jump when the wall clock is set, so differences between two calls
  // stay meaningful.
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return ULONGLONG(ts.tv_sec) * 1000 + ULONGLONG(ts.tv_nsec) / 1000000;
}

ZPLAT_API DWORD WINAPI GetTickCount(void) {
  // Keeps the low 32 bits, which wrap to 0 after 4294967296 ms, about 49.7 days. Unsigned
  // subtraction still gives the right interval across one wrap.
  return DWORD(GetTickCount64());
}

// 10 MHz, as on current Windows.
ZPLAT_API BOOL WINAPI QueryPerformanceFrequency(LARGE_INTEGER* lpFrequency) {
  // Must match the unit QueryPerformanceCounter counts in, since callers divide one by the other.
  lpFrequency->QuadPart = kTicksPerSecond;
  return TRUE;
}

ZPLAT_API BOOL WINAPI QueryPerformanceCounter(LARGE_INTEGER* lpPerformanceCount) {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  lpPerformanceCount->QuadPart = LONGLONG(ts.tv_sec) * kTicksPerSecond + ts.tv_nsec / 100;
  return TRUE;
}

// ---- Version and system -----------------------------------------------------------------------

// Accepts OSVERSIONINFOW (276 bytes) and OSVERSIONINFOEXW (284); another size fails with
// ERROR_INSUFFICIENT_BUFFER.
ZPLAT_API BOOL WINAPI GetVersionExW(LPOSVERSIONINFOW lpVersionInformation) {
  if (!lpVersionInformation) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  DWORD size = lpVersionInformation->dwOSVersionInfoSize;
  if (size != sizeof(OSVERSIONINFOW) && size != sizeof(OSVERSIONINFOEXW)) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  std::lock_guard<std::mutex> lock(gStateLock);
  lpVersionInformation->dwMajorVersion = gState.major;
  lpVersionInformation->dwMinorVersion = gState.minor;
  lpVersionInformation->dwBuildNumber = gState.build;
  lpVersionInformation->dwPlatformId = gState.platform;
  memset(lpVersionInformation->szCSDVersion, 0, sizeof lpVersionInformation->szCSDVersion);
  memcpy(lpVersionInformation->szCSDVersion, gState.csd.data(), gState.csd.size() * sizeof(WCHAR));
  // The extra fields lie past the end of the smaller structure, so they are written just when the
  // caller declared the larger one.
  if (size == sizeof(OSVERSIONINFOEXW)) {
    auto* ex = reinterpret_cast<LPOSVERSIONINFOEXW>(lpVersionInformation);
    ex->wServicePackMajor = 0;
    ex->wServicePackMinor = 0;
    ex->wSuiteMask = VER_SUITE_SINGLEUSERTS;
    ex->wProductType = VER_NT_WORKSTATION;
    ex->wReserved = 0;
  }
  return TRUE;
}

ZPLAT_API BOOL WINAPI GetVersionExA(LPOSVERSIONINFOA lpVersionInformation) {
  if (!lpVersionInformation) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  DWORD size = lpVersionInformation->dwOSVersionInfoSize;
  if (size != sizeof(OSVERSIONINFOA) && size != sizeof(OSVERSIONINFOEXA)) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  OSVERSIONINFOEXW wide = {};
  wide.dwOSVersionInfoSize = sizeof wide;
  // The result needs no check: the pointer is valid and the size is one GetVersionExW accepts.
  GetVersionExW(reinterpret_cast<LPOSVERSIONINFOW>(&wide));
  lpVersionInformation->dwMajorVersion = wide.dwMajorVersion;
  lpVersionInformation->dwMinorVersion = wide.dwMinorVersion;
  lpVersionInformation->dwBuildNumber = wide.dwBuildNumber;
  lpVersionInformation->dwPlatformId = wide.dwPlatformId;
  // Cut after narrowing, because one wide character can become several bytes.
  std::string csd = zplat::core::Narrow(wide.szCSDVersion, CP_ACP).substr(0, 127);
  memset(lpVersionInformation->szCSDVersion, 0, sizeof lpVersionInformation->szCSDVersion);
  memcpy(lpVersionInformation->szCSDVersion, csd.data(), csd.size());
  if (size == sizeof(OSVERSIONINFOEXA)) {
    auto* ex = reinterpret_cast<LPOSVERSIONINFOEXA>(lpVersionInformation);
    ex->wServicePackMajor = wide.wServicePackMajor;
    ex->wServicePackMinor = wide.wServicePackMinor;
    ex->wSuiteMask = wide.wSuiteMask;
    ex->wProductType = wide.wProductType;
    ex->wReserved = 0;
  }
  return TRUE;
}

ZPLAT_API void WINAPI GetSystemInfo(LPSYSTEM_INFO lpSystemInfo) {
  memset(lpSystemInfo, 0, sizeof *lpSystemInfo);
  long processors = sysconf(_SC_NPROCESSORS_ONLN);
  // sysconf returns -1 on failure.
  if (processors < 1) processors = 1;
  if (processors > 64) processors = 64;
  lpSystemInfo->wProcessorArchitecture = PROCESSOR_ARCHITECTURE_AMD64;
  lpSystemInfo->dwPageSize = DWORD(sysconf(_SC_PAGESIZE));
  lpSystemInfo->lpMinimumApplicationAddress = reinterpret_cast<LPVOID>(0x10000);
  lpSystemInfo->lpMaximumApplicationAddress = reinterpret_cast<LPVOID>(0x7FFFFFFEFFFFULL);
  // 4 processors give 0xF. 64 is handled apart because shifting a 64-bit value by 64 is undefined.
  lpSystemInfo->dwActiveProcessorMask = processors == 64 ? ~DWORD_PTR(0) : (DWORD_PTR(1) << processors) - 1;
  lpSystemInfo->dwNumberOfProcessors = DWORD(processors);
  lpSystemInfo->dwProcessorType = PROCESSOR_AMD_X8664;
  lpSystemInfo->dwAllocationGranularity = 0x10000;
  lpSystemInfo->wProcessorLevel = 6;
}

ZPLAT_API BOOL WINAPI GetComputerNameW(LPWSTR lpBuffer, LPDWORD nSize) {
  return ReturnComputerName(ComputerName(), lpBuffer, nSize);
}

ZPLAT_API BOOL WINAPI GetComputerNameA(LPSTR lpBuffer, LPDWORD nSize) {
  // Narrowed before the size check, so sizes are bytes of the ANSI text.
  return ReturnComputerName(zplat::core::Narrow(ComputerName(), CP_ACP), lpBuffer, nSize);
}

ZPLAT_API BOOL WINAPI GetUserNameW(LPWSTR lpBuffer, LPDWORD pcbBuffer) {
  return ReturnUserName(UserName(), lpBuffer, pcbBuffer);
}

ZPLAT_API BOOL WINAPI GetUserNameA(LPSTR lpBuffer, LPDWORD pcbBuffer) {
  return ReturnUserName(zplat::core::Narrow(UserName(), CP_ACP), lpBuffer, pcbBuffer);
}

// ---- Environment ------------------------------------------------------------------------------

ZPLAT_API DWORD WINAPI GetEnvironmentVariableW(LPCWSTR lpName, LPWSTR lpBuffer, DWORD nSize) {
  std::u16string value;
  // A variable with an empty value counts as found and does not set ERROR_ENVVAR_NOT_FOUND here.
  if (!lpName || !FindVariable(lpName, &value)) {
    SetLastError(ERROR_ENVVAR_NOT_FOUND);
    return 0;
  }
  return zplat::CopyStringOut(value, lpBuffer, nSize);
}

// %NAME% is replaced by the variable's value; an unknown name and a lone % stay as they are. The
// result is the size in characters with the terminator, also when the buffer is too small (then
// nothing is written).
ZPLAT_API DWORD WINAPI ExpandEnvironmentStringsW(LPCWSTR lpSrc, LPWSTR lpDst, DWORD nSize) {
  if (!lpSrc) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::u16string out;
  for (const WCHAR* p = lpSrc; *p;) {
    const WCHAR* end = *p == '%' ? p + 1 : nullptr;
    while (end && *end && *end != '%') ++end;
    std::u16string value;
    if (end && *end == '%' && end > p + 1 && FindVariable(std::u16string(p + 1, end), &value)) {
      // The value is appended without being scanned again, so a %NAME% inside it stays as text.
      out += value;
      p = end + 1;
    } else if (end && *end == '%') {
      // With A unknown and B set to x, "%A%B%" first yields "%A" and then reads "%B%", giving
      // "%Ax".
      out.append(p, end);  // the closing % may open the next name
      p = end;
    } else {
      // Reached for ordinary characters and for a % with no other % after it.
      out += *p++;
    }
  }
  if (lpDst && nSize >= out.size() + 1) {
    memcpy(lpDst, out.c_str(), (out.size() + 1) * sizeof(WCHAR));
  }
  return DWORD(out.size() + 1);
}
