// Time, version, locale, names, system information and environment.
#include <gtest/gtest.h>
#include <winbase.h>
#include <winnls.h>
#include <zplat/system.h>

#include <cstdlib>
#include <chrono>
#include <string>
#include <thread>

namespace {

// Checks time conversion, clocks, reported Windows version, locale data, computer and user names,
// processor data and environment variables. The version, locale and name settings are shared by
// the whole process, so tests that change them or rely on their defaults use this fixture, which
// resets them before and after. Those tests follow one path: read a default or call a ZPlatSet
// function, then read the result back through the Windows calls. The remaining tests use plain
// TEST, as they touch none of these settings.
class SystemState : public ::testing::Test {
 protected:
  void SetUp() override { ZPlatResetSystemState(); }
  void TearDown() override { ZPlatResetSystemState(); }
};

// Joins the two halves into one count of 100-nanosecond units since 1601. The cast must come
// before the shift, since shifting a 32-bit value by 32 is undefined.
uint64_t Ticks(const FILETIME& ft) {
  return (uint64_t(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
}

// The marker for a failed call differs from the expected texts, so a failure can't pass for an
// empty value.
std::u16string LocaleText(LCID lcid, LCTYPE type) {
  WCHAR buf[64];
  int n = GetLocaleInfoW(lcid, type, buf, 64);
  return n ? std::u16string(buf) : u"<failed>";
}

}  // namespace

TEST(Time, SystemTimeAndFileTimeConversions) {
  // The fields of st run year, month, day of the week, day, then the time. The weekday must be
  // right in each row, because the way back computes it and the comparison below includes it.
  struct Case {
    SYSTEMTIME st;
    uint64_t ticks;
  } cases[] = {
      {{1601, 1, 1, 1, 0, 0, 0, 0}, 0},
      {{2000, 1, 6, 1, 0, 0, 0, 0}, 125911584000000000ULL},  // a Saturday
      {{2024, 2, 4, 29, 23, 59, 59, 999}, 133537247999990000ULL},
  };
  for (const auto& c : cases) {
    FILETIME ft;
    ASSERT_TRUE(SystemTimeToFileTime(&c.st, &ft));
    EXPECT_EQ(Ticks(ft), c.ticks);
    SYSTEMTIME back;
    ASSERT_TRUE(FileTimeToSystemTime(&ft, &back));
    // SYSTEMTIME is eight WORDs without padding, so a byte comparison covers exactly its fields.
    EXPECT_EQ(memcmp(&back, &c.st, sizeof back), 0) << c.st.wYear;
  }
  SYSTEMTIME bad = {2023, 2, 0, 29, 0, 0, 0, 0};  // not a leap year
  FILETIME ft;
  EXPECT_FALSE(SystemTimeToFileTime(&bad, &ft));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
  // FILETIME counts from the start of 1601, so the day before has no value.
  bad = {1600, 12, 0, 31, 0, 0, 0, 0};
  EXPECT_FALSE(SystemTimeToFileTime(&bad, &ft));
  // The low half comes first, so this sets the top bit of the 64-bit count, which is negative when
  // read as signed.
  FILETIME negative = {0, 0x80000000u};
  SYSTEMTIME st;
  EXPECT_FALSE(FileTimeToSystemTime(&negative, &st));
}

TEST(Time, ClocksAgree) {
  FILETIME now;
  GetSystemTimeAsFileTime(&now);
  SYSTEMTIME utc;
  GetSystemTime(&utc);
  FILETIME fromUtc;
  ASSERT_TRUE(SystemTimeToFileTime(&utc, &fromUtc));
  // GetSystemTime keeps only milliseconds, so fromUtc can be slightly below now and the unsigned
  // difference wraps. The cast to int64_t turns it back into a small negative number. 20000000
  // units of 100 ns are two seconds.
  EXPECT_LT(std::llabs(int64_t(Ticks(fromUtc) - Ticks(now))), 20000000);  // within two seconds
  EXPECT_GE(utc.wYear, 2024);

  SYSTEMTIME local;
  GetLocalTime(&local);
  FILETIME localNow, fromLocal;
  ASSERT_TRUE(FileTimeToLocalFileTime(&now, &localNow));
  ASSERT_TRUE(SystemTimeToFileTime(&local, &fromLocal));
  EXPECT_LT(std::llabs(int64_t(Ticks(fromLocal) - Ticks(localNow))), 20000000);
  FILETIME roundTrip;
  ASSERT_TRUE(LocalFileTimeToFileTime(&localNow, &roundTrip));
  EXPECT_EQ(Ticks(roundTrip), Ticks(now));

  ULONGLONG t1 = GetTickCount64();
  LARGE_INTEGER f, c1, c2;
  ASSERT_TRUE(QueryPerformanceFrequency(&f));
  EXPECT_EQ(f.QuadPart, 10000000);
  QueryPerformanceCounter(&c1);
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  QueryPerformanceCounter(&c2);
  // Only lower bounds are tested, as a busy machine may sleep far longer than 20 ms. 15 leaves
  // room for a coarse tick, and 150000 counts at 10 MHz are the same 15 ms.
  EXPECT_GE(GetTickCount64() - t1, 15u);
  EXPECT_GE(c2.QuadPart - c1.QuadPart, 150000);
}

TEST_F(SystemState, GetVersionExDefaultsAndSetter) {
  OSVERSIONINFOW info = {};
  info.dwOSVersionInfoSize = sizeof info;
  ASSERT_TRUE(GetVersionExW(&info));
  EXPECT_EQ(info.dwMajorVersion, 10u);
  EXPECT_EQ(info.dwMinorVersion, 0u);
  EXPECT_EQ(info.dwBuildNumber, 19045u);
  EXPECT_EQ(info.dwPlatformId, (DWORD)VER_PLATFORM_WIN32_NT);
  EXPECT_EQ(info.szCSDVersion[0], 0);

  OSVERSIONINFOEXW ex = {};
  // The size field tells the call which structure it was given; with this size it also fills the
  // extended fields such as wProductType.
  ex.dwOSVersionInfoSize = sizeof ex;
  ASSERT_TRUE(GetVersionExW(reinterpret_cast<LPOSVERSIONINFOW>(&ex)));
  EXPECT_EQ(ex.wProductType, VER_NT_WORKSTATION);

  // 100 matches neither the plain nor the extended structure.
  info.dwOSVersionInfoSize = 100;
  EXPECT_FALSE(GetVersionExW(&info));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INSUFFICIENT_BUFFER);

  ZPlatSetWindowsVersion(5, 1, 2600, VER_PLATFORM_WIN32_NT, u"Service Pack 3");
  // info still holds the bad size from the failed call, so it has to be set again.
  info.dwOSVersionInfoSize = sizeof info;
  ASSERT_TRUE(GetVersionExW(&info));
  EXPECT_EQ(info.dwMajorVersion, 5u);
  EXPECT_EQ(info.dwBuildNumber, 2600u);
  EXPECT_EQ(std::u16string(info.szCSDVersion), u"Service Pack 3");
  OSVERSIONINFOA ansi = {};
  ansi.dwOSVersionInfoSize = sizeof ansi;
  ASSERT_TRUE(GetVersionExA(&ansi));
  EXPECT_EQ(ansi.dwMinorVersion, 1u);
  EXPECT_STREQ(ansi.szCSDVersion, "Service Pack 3");
}

TEST_F(SystemState, LocaleInformationByLocale) {
  struct Case {
    LCID lcid;
    LCTYPE type;
    const char16_t* expected;
  } cases[] = {
      {0x0409, LOCALE_SISO639LANGNAME, u"en"},
      {0x0409, LOCALE_SISO3166CTRYNAME, u"US"},
      {0x0409, LOCALE_IDEFAULTANSICODEPAGE, u"1252"},
      {0x0409, LOCALE_IMEASURE, u"1"},
      {0x0409, LOCALE_ICOUNTRY, u"1"},
      {0x0409, LOCALE_IPAPERSIZE, u"1"},
      {0x0409, LOCALE_SDECIMAL, u"."},
      {0x0409, LOCALE_SLANGUAGE, u"English (United States)"},
      {0x0409, LOCALE_SENGLANGUAGE, u"English"},
      {0x0809, LOCALE_IMEASURE, u"0"},
      {0x0809, LOCALE_IPAPERSIZE, u"9"},
      {0x0809, LOCALE_ICOUNTRY, u"44"},
      {0x0407, LOCALE_SDECIMAL, u","},
      {0x0407, LOCALE_ICOUNTRY, u"49"},
      {0x040C, LOCALE_SISO639LANGNAME, u"fr"},
      {0x040C, LOCALE_SENGLANGUAGE, u"French"},
      {0x0411, LOCALE_ICOUNTRY, u"81"},
      {0x0411, LOCALE_IDEFAULTANSICODEPAGE, u"932"},
      {0x0411, LOCALE_SISO3166CTRYNAME, u"JP"},
      {0x0007, LOCALE_SISO3166CTRYNAME, u"DE"},
  };
  // The last row, 0x0007, is German without a country; it is expected to resolve to DE, as 0x0407
  // would.
  for (const auto& c : cases)
    EXPECT_EQ(LocaleText(c.lcid, c.type), c.expected) << std::hex << c.lcid << " " << c.type;

  // LOCALE_RETURN_NUMBER stores a DWORD in the text buffer, while sizes still count WCHARs: four
  // bytes are 2, both passed and returned. The decimal separator has no numeric form, so the same
  // flag fails for it.
  DWORD number = 0;
  EXPECT_EQ(
      GetLocaleInfoW(0x0411, LOCALE_ICOUNTRY | LOCALE_RETURN_NUMBER, reinterpret_cast<LPWSTR>(&number), 2),
      2);
  EXPECT_EQ(number, 81u);
  EXPECT_EQ(
      GetLocaleInfoW(0x0409, LOCALE_SDECIMAL | LOCALE_RETURN_NUMBER, reinterpret_cast<LPWSTR>(&number), 2),
      0);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_FLAGS);

  // Size query, short buffer, unknown locale.
  EXPECT_EQ(GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SENGLANGUAGE, nullptr, 0), 8);
  WCHAR small[4];
  EXPECT_EQ(GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SENGLANGUAGE, small, 4), 0);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INSUFFICIENT_BUFFER);
  EXPECT_EQ(GetLocaleInfoW(0x0413, LOCALE_ICOUNTRY, small, 4), 0);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);

  char ansi[8];
  EXPECT_EQ(GetLocaleInfoA(0x0409, LOCALE_SISO639LANGNAME, ansi, 8), 3);
  EXPECT_STREQ(ansi, "en");
}

TEST_F(SystemState, DefaultLocaleAndLanguageFollowTheSetters) {
  EXPECT_EQ(GetUserDefaultLCID(), 0x0409u);
  EXPECT_EQ(GetUserDefaultLangID(), 0x0409);
  EXPECT_EQ(GetUserDefaultUILanguage(), 0x0409);
  EXPECT_EQ(LocaleText(LOCALE_USER_DEFAULT, LOCALE_ICOUNTRY), u"1");

  ASSERT_TRUE(ZPlatSetLocale(0x0411));
  EXPECT_EQ(GetUserDefaultLangID(), 0x0411);
  EXPECT_EQ(GetSystemDefaultLangID(), 0x0411);
  EXPECT_EQ(GetSystemDefaultUILanguage(), 0x0411);
  EXPECT_EQ(GetThreadLocale(), 0x0411u);
  EXPECT_EQ(LocaleText(LOCALE_USER_DEFAULT, LOCALE_ICOUNTRY), u"81");

  // Changes the user's locale alone. German and Japanese differ in the decimal separator, so the
  // next lines show which of the two each default reads.
  ASSERT_TRUE(ZPlatSetUserLocale(0x0407));
  EXPECT_EQ(GetUserDefaultLCID(), 0x0407u);
  EXPECT_EQ(GetSystemDefaultLCID(), 0x0411u);
  EXPECT_EQ(LocaleText(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL), u",");
  EXPECT_EQ(LocaleText(LOCALE_SYSTEM_DEFAULT, LOCALE_SDECIMAL), u".");
  ZPlatSetUILanguage(0x0809);
  EXPECT_EQ(GetUserDefaultUILanguage(), 0x0809);
  EXPECT_FALSE(ZPlatSetLocale(0x0413));  // not a known locale
}

TEST_F(SystemState, ComputerAndUserName) {
  ZPlatSetComputerName(u"PRINTSRV01");
  ZPlatSetUserName(u"J\u00FCrgen");
  WCHAR buf[32];
  DWORD size = 32;
  ASSERT_TRUE(GetComputerNameW(buf, &size));
  EXPECT_EQ(size, 10u);  // without the terminator
  EXPECT_EQ(std::u16string(buf), u"PRINTSRV01");
  // size is both input and output, so it is set before each call. On failure it receives the room
  // needed with the terminator, 10 + 1 = 11, though success reported 10.
  size = 5;
  EXPECT_FALSE(GetComputerNameW(buf, &size));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_BUFFER_OVERFLOW);
  EXPECT_EQ(size, 11u);

  size = 32;
  ASSERT_TRUE(GetUserNameW(buf, &size));
  // Unlike the computer name, the user name counts its terminator on success too: 6 + 1 = 7.
  EXPECT_EQ(size, 7u);  // with the terminator
  EXPECT_EQ(std::u16string(buf), u"J\u00FCrgen");
  size = 3;
  EXPECT_FALSE(GetUserNameW(buf, &size));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INSUFFICIENT_BUFFER);
  EXPECT_EQ(size, 7u);
  char ansi[32];
  size = 32;
  ASSERT_TRUE(GetUserNameA(ansi, &size));
  EXPECT_STREQ(ansi, "J\xFCrgen");

  // A thread acting for another user sees that user; other threads keep the process's.
  ZPlatSetThreadUserName(u"guest");
  size = 32;
  ASSERT_TRUE(GetUserNameW(buf, &size));
  EXPECT_EQ(std::u16string(buf), u"guest");
  // The join comes before the thread name is cleared, so the other thread reads while guest is
  // still in force here.
  std::thread([] {
    WCHAR other[32];
    DWORD otherSize = 32;
    ASSERT_TRUE(GetUserNameW(other, &otherSize));
    EXPECT_EQ(std::u16string(other), u"J\u00FCrgen");
  }).join();
  ZPlatSetThreadUserName(nullptr);
  size = 32;
  ASSERT_TRUE(GetUserNameW(buf, &size));
  EXPECT_EQ(std::u16string(buf), u"J\u00FCrgen");

  ZPlatResetSystemState();  // back to the machine's own names
  size = 32;
  ASSERT_TRUE(GetComputerNameW(buf, &size));
  EXPECT_GT(size, 0u);
  // The size leaves out the terminator, so it may equal the limit but not exceed it.
  EXPECT_LE(size, (DWORD)MAX_COMPUTERNAME_LENGTH);
  size = 32;
  EXPECT_TRUE(GetUserNameW(buf, &size));
}

TEST(SystemInfo, ProcessorsAndPages) {
  SYSTEM_INFO info;
  GetSystemInfo(&info);
  EXPECT_EQ(info.wProcessorArchitecture, PROCESSOR_ARCHITECTURE_AMD64);
  EXPECT_EQ(info.dwPageSize, 4096u);
  EXPECT_EQ(info.dwAllocationGranularity, 65536u);
  EXPECT_GE(info.dwNumberOfProcessors, 1u);
}

TEST(Environment, VariablesAndExpansion) {
  // Set through the C library and read through the Windows call, so both must see the same
  // environment.
  setenv("ZEDQ_TEST_VAR", "value", 1);
  WCHAR buf[64];
  EXPECT_EQ(GetEnvironmentVariableW(u"ZEDQ_TEST_VAR", buf, 64), 5u);
  EXPECT_EQ(std::u16string(buf), u"value");
  EXPECT_EQ(GetEnvironmentVariableW(u"zedq_test_var", buf, 64), 5u);  // names ignore case
  // A short buffer returns the size with the terminator, 6, where success returned 5 without it.
  EXPECT_EQ(GetEnvironmentVariableW(u"ZEDQ_TEST_VAR", buf, 3), 6u);   // size needed
  EXPECT_EQ(GetEnvironmentVariableW(u"ZEDQ_NO_SUCH_VAR", buf, 64), 0u);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_ENVVAR_NOT_FOUND);

  // An undefined name and a lone percent sign stay as written. The result has 24 characters, and
  // this call counts the terminator even on success, hence 25.
  EXPECT_EQ(ExpandEnvironmentStringsW(u"a%ZEDQ_TEST_VAR%b %NOPE_ZEDQ% 100%", buf, 64), 25u);
  EXPECT_EQ(std::u16string(buf), u"avalueb %NOPE_ZEDQ% 100%");
  EXPECT_EQ(ExpandEnvironmentStringsW(u"%ZEDQ_TEST_VAR%", buf, 3), 6u);
  // No fixture cleans the environment, so the variable is removed here.
  unsetenv("ZEDQ_TEST_VAR");
}
