// Printer information by code, option locks and code-page conversions.
#include <cstring>
#include <string>
#include <vector>

#include <zedq/spoolerfetch.h>
#include <zedq/textfit.h>

#include "frame/printerinfo.h"
#include "rnd_test_support.h"
#include "settings/oemdev.h"

namespace {
class PrinterInfo : public RndFrameTest {};

TEST_F(PrinterInfo, CodesAnswerFromTheSpooler) {
  WCHAR text[260];
  ASSERT_TRUE(GetPrinterInfoByCode(printer_, nullptr, reinterpret_cast<BYTE*>(text), sizeof text, 14));
  EXPECT_EQ(std::u16string(text), u"QN450-3");
  WCHAR shortName[4];
  ASSERT_TRUE(
      GetPrinterInfoByCode(printer_, nullptr, reinterpret_cast<BYTE*>(shortName), sizeof shortName, 14));
  EXPECT_EQ(std::u16string(shortName), u"QN4");  // cut and terminated
  EXPECT_TRUE(GetPrinterInfoByCode(printer_, nullptr, reinterpret_cast<BYTE*>(text), sizeof text, 12));
  EXPECT_NE(text[0], 0);
  BYTE attrs[4];
  EXPECT_TRUE(GetPrinterInfoByCode(printer_, nullptr, attrs, 4, 13));
  EXPECT_FALSE(GetPrinterInfoByCode(printer_, nullptr, attrs, 3, 13));
  EXPECT_FALSE(GetPrinterInfoByCode(printer_, nullptr, attrs, 4, 99));
  EXPECT_FALSE(GetPrinterInfoByCode(nullptr, nullptr, reinterpret_cast<BYTE*>(text), sizeof text, 14));
}

TEST_F(PrinterInfo, DriverDirectoryAndDriverFiles) {
  WCHAR dir[520];
  ASSERT_TRUE(GetPrinterInfoByCode(printer_, nullptr, reinterpret_cast<BYTE*>(dir), sizeof dir, 2));
  std::u16string directory(dir);
  ASSERT_FALSE(directory.empty());
  for (DWORD code : {1u, 3u, 100u}) {
    WCHAR text[520];
    ASSERT_TRUE(GetPrinterInfoByCode(printer_, nullptr, reinterpret_cast<BYTE*>(text), sizeof text, code));
    EXPECT_EQ(std::u16string(text), directory + u"\\3") << code;
  }
  // "\3" and the terminator must fit whole: one character short answers nothing.
  const DWORD exact = DWORD(directory.size() + 3) * sizeof(WCHAR);
  EXPECT_TRUE(GetPrinterInfoByCode(printer_, nullptr, reinterpret_cast<BYTE*>(dir), exact, 1));
  EXPECT_EQ(std::u16string(dir), directory + u"\\3");
  EXPECT_FALSE(GetPrinterInfoByCode(printer_, nullptr, reinterpret_cast<BYTE*>(dir), exact - 2, 1));
  EXPECT_EQ(dir[0], 0);  // cleared

  BYTE d3buf[4096];
  DWORD needed = 0;
  ASSERT_TRUE(GetPrinterDriverW(printer_, nullptr, 3, d3buf, sizeof d3buf, &needed));
  const auto* d3 = reinterpret_cast<DRIVER_INFO_3W*>(d3buf);
  WCHAR text[520];
  ASSERT_TRUE(GetPrinterInfoByCode(printer_, nullptr, reinterpret_cast<BYTE*>(text), sizeof text, 111));
  EXPECT_EQ(std::u16string(text), std::u16string(d3->pDataFile));
  EXPECT_EQ(GetPrinterInfoByCode(printer_, nullptr, reinterpret_cast<BYTE*>(text), sizeof text, 110),
            d3->pHelpFile != nullptr);
}

// A handle that may change the printer's settings.
HANDLE OpenAdmin() {
  PRINTER_DEFAULTSW defaults{nullptr, nullptr, PRINTER_ALL_ACCESS};
  HANDLE h = nullptr;
  EXPECT_TRUE(OpenPrinterW(const_cast<LPWSTR>(u"QN450-3"), &h, &defaults));
  return h;
}

std::vector<BYTE> SmallDevMode(SHORT copies) {
  std::vector<BYTE> bytes(sizeof(DEVMODEW) + 16, 0xA5);
  DEVMODEW* dm = reinterpret_cast<DEVMODEW*>(bytes.data());
  std::memset(dm, 0, sizeof *dm);
  lstrcpyW(dm->dmDeviceName, u"QN450-3");
  dm->dmSpecVersion = 0x401;
  dm->dmSize = sizeof(DEVMODEW);
  dm->dmDriverExtra = 16;
  dm->dmFields = DM_COPIES;
  dm->dmCopies = copies;
  return bytes;
}

TEST_F(PrinterInfo, DefaultDevModeIsTheUsersOwnFirst) {
  HANDLE admin = OpenAdmin();
  std::vector<BYTE> global = SmallDevMode(2), mine = SmallDevMode(9);
  PRINTER_INFO_8W p8{reinterpret_cast<DEVMODEW*>(global.data())};
  ASSERT_TRUE(SetPrinterW(admin, 8, reinterpret_cast<BYTE*>(&p8), 0));
  std::vector<BYTE> out(8192);
  ASSERT_TRUE(GetPrinterInfoByCode(printer_, nullptr, out.data(), (DWORD)out.size(), 10));
  EXPECT_EQ(0, std::memcmp(out.data(), global.data(), global.size()));  // no per-user default yet

  PRINTER_INFO_9W p9{reinterpret_cast<DEVMODEW*>(mine.data())};
  ASSERT_TRUE(SetPrinterW(printer_, 9, reinterpret_cast<BYTE*>(&p9), 0));
  ASSERT_TRUE(GetPrinterInfoByCode(printer_, nullptr, out.data(), (DWORD)out.size(), 10));
  EXPECT_EQ(0, std::memcmp(out.data(), mine.data(), mine.size()));
  EXPECT_EQ(out[mine.size()], 0);  // only dmSize + dmDriverExtra bytes
  // A short output takes the beginning of the device mode only.
  BYTE head[16];
  ASSERT_TRUE(GetPrinterInfoByCode(printer_, nullptr, head, sizeof head, 10));
  EXPECT_EQ(0, std::memcmp(head, mine.data(), sizeof head));
  ClosePrinter(admin);
}

TEST_F(PrinterInfo, OptionLocksComeFromTheFixedSettingList) {
  EXPECT_EQ(GetOptionLocks(printer_), 0u);  // no list
  HANDLE admin = OpenAdmin();
  struct {
    const char* features[2];
    DWORD locks;
  } cases[] = {{{"OutputMethod", nullptr}, OPTION_LOCK_OUTPUT_METHOD},
               {{"selectcolor", nullptr}, OPTION_LOCK_SELECT_COLOR},
               {{"SelectColor", "OutputMethod"}, OPTION_LOCK_OUTPUT_METHOD | OPTION_LOCK_SELECT_COLOR},
               {{"Duplex", nullptr}, 0}};
  for (auto& c : cases) {
    FixSettingList list{};
    for (const char* f : c.features) {
      if (f) std::strcpy(list.Entry[list.nCount++].szFeature, f);
    }
    ASSERT_EQ(SetPrinterDataW(admin, const_cast<LPWSTR>(u"DD-FixSetting"), REG_BINARY,
                              reinterpret_cast<LPBYTE>(&list), sizeof list),
              (DWORD)ERROR_SUCCESS);
    EXPECT_EQ(GetOptionLocks(printer_), c.locks) << c.features[0];
    BYTE dst = 0, src = 5;
    EXPECT_EQ(SetOptionIfUnlocked(&dst, &src, 1, printer_), !(c.locks & OPTION_LOCK_OUTPUT_METHOD));
    EXPECT_EQ(dst, (c.locks & OPTION_LOCK_OUTPUT_METHOD) ? 0 : 5);
  }
  // A value of the wrong size is no list.
  BYTE shortValue[10] = {1};
  SetPrinterDataW(admin, const_cast<LPWSTR>(u"DD-FixSetting"), REG_BINARY, shortValue, sizeof shortValue);
  EXPECT_EQ(GetOptionLocks(printer_), 0u);
  ClosePrinter(admin);
}

TEST_F(PrinterInfo, JobUserKeyIsInTheActingUsersHive) {
  DWORD job = StartSpoolerDoc();
  HKEY key = nullptr;
  EXPECT_EQ(OpenJobUserKey(printer_, job, FALSE, u"Software\\ZedqRndTest\\OutputMethod", &key),
            (LONG)ERROR_FILE_NOT_FOUND);
  ASSERT_EQ(OpenJobUserKey(printer_, job, TRUE, u"Software\\ZedqRndTest\\OutputMethod", &key),
            (LONG)ERROR_SUCCESS);
  DWORD value = 3;
  ASSERT_EQ(RegSetValueExW(key, u"OutputMethodValue", 0, REG_DWORD, reinterpret_cast<BYTE*>(&value), 4),
            (LONG)ERROR_SUCCESS);
  RegCloseKey(key);
  EndSpoolerDoc();
  // The process's user is the current user: the value is seen there too.
  HKEY cu = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\ZedqRndTest\\OutputMethod", 0, KEY_READ, &cu),
            (LONG)ERROR_SUCCESS);
  DWORD got = 0, size = 4;
  EXPECT_EQ(
      RegQueryValueExW(cu, u"OutputMethodValue", nullptr, nullptr, reinterpret_cast<BYTE*>(&got), &size),
      (LONG)ERROR_SUCCESS);
  EXPECT_EQ(got, 3u);
  RegCloseKey(cu);
  EXPECT_EQ(OpenJobUserKey(printer_, job, TRUE, u"x", nullptr), (LONG)ERROR_INVALID_PARAMETER);
}

TEST_F(PrinterInfo, LockedKindsAreNotCopied) {
  struct {
    DWORD kind, locks;
    BOOL copied;
  } cases[] = {{1, 0, TRUE}, {1, 1, FALSE}, {1, 2, TRUE}, {2, 2, FALSE}, {2, 1, TRUE}, {3, 0, FALSE}};
  for (auto& c : cases) {
    BYTE dst = 0, src = 7;
    EXPECT_EQ(SetLockedByte(&dst, &src, c.kind, c.locks), c.copied) << c.kind << "/" << c.locks;
    EXPECT_EQ(dst, c.copied ? 7 : 0);
  }
  BYTE src = 1;
  EXPECT_FALSE(SetLockedByte(nullptr, &src, 1, 0));
}

TEST_F(PrinterInfo, ConversionsStayInsideTheirOutput) {
  std::string many(300, 'a');
  WCHAR wide[128];
  EXPECT_EQ(CodePageToWide(many.c_str(), -1, wide, sizeof wide, -1), 127);
  EXPECT_EQ(wide[127], 0);
  CHAR narrow[8];
  EXPECT_EQ(WideToCodePage(u"abcdefghij", -1, narrow, sizeof narrow, 1252), 7);
  EXPECT_STREQ(narrow, "abcdefg");
  // A double-byte character that would lose its second byte is left out whole.
  EXPECT_EQ(WideToCodePage(u"abcdef\u3042", -1, narrow, sizeof narrow, 932), 6);
  EXPECT_STREQ(narrow, "abcdef");
  EXPECT_EQ(WideToCodePage(u"abcde\u3042", -1, narrow, sizeof narrow, 932), 7);
  EXPECT_STREQ(narrow, "abcde\x82\xA0");
}

// The one fit rule: the longest leading part whose bytes fit, never a part of a character.
TEST(TextFit, KeepsWholeCharactersOnly) {
  struct Case {
    const char* text;
    int maxBytes;
    UINT cp;
    int fits;
  } cases[] = {
      {"abcdef", 4, 1252, 4},
      {"ab\x82\xA0" "cd", 3, 932, 2},  // the lead byte would stand alone
      {"ab\x82\xA0" "cd", 4, 932, 4},
      {"ab\x82", 8, 932, 3},                  // a lead byte at the end counts alone
      {"a\xC3\xA9" "b", 2, CP_UTF8, 1},          // two-byte sequence
      {"a\xE3\x81\x82", 3, CP_UTF8, 1},       // three-byte sequence
      {"a\xF0\x9F\x98\x80" "b", 5, CP_UTF8, 5},  // four-byte sequence
      {"", 4, 932, 0},
      {"abc", 0, 932, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(zedq::FitBytes(c.text, -1, c.maxBytes, c.cp), c.fits) << c.text << "/" << c.maxBytes;
  // UTF-16: the surrogate pair stays together; a character's code-page form decides.
  EXPECT_EQ(zedq::FitChars(u"a\U0001F600b", -1, 4, CP_UTF8), 1);
  EXPECT_EQ(zedq::FitChars(u"a\U0001F600b", -1, 5, CP_UTF8), 3);
  EXPECT_EQ(zedq::FitChars(u"ab\u3042c", -1, 3, 932), 2);
  EXPECT_EQ(zedq::FitChars(u"ab\u3042c", -1, 4, 932), 3);
  CHAR out[4];
  EXPECT_EQ(zedq::CopyFitted(out, sizeof out, "a\x82\xA0\x82\xA2", -1, 932), 3);
  EXPECT_STREQ(out, "a\x82\xA0");
}

// The spooler's two-step fetch: the size first, then the data; again when the size grew between
// the two calls; the reason of a failure in the last error.
TEST(SpoolerFetch, AsksForTheSizeThenFetches) {
  std::vector<DWORD> sizesAsked;
  DWORD available = 40;
  auto growing = [&](BYTE* data, DWORD size, DWORD* needed) -> DWORD {
    sizesAsked.push_back(size);
    *needed = available;
    if (size == 0) available += 8;  // another process writes a longer value after the first call
    if (size < *needed) return ERROR_MORE_DATA;
    std::memset(data, 'x', available);
    return ERROR_SUCCESS;
  };
  std::vector<BYTE> block = zedq::FetchSpoolerBlock(growing);
  EXPECT_EQ(block.size(), 48u);
  EXPECT_EQ(sizesAsked, (std::vector<DWORD>{0, 40, 48}));

  auto missing = [](BYTE*, DWORD, DWORD* needed) -> DWORD {
    *needed = 0;
    return ERROR_FILE_NOT_FOUND;
  };
  SetLastError(0);
  EXPECT_TRUE(zedq::FetchSpoolerBlock(missing).empty());
  EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_NOT_FOUND));

  auto empty = [](BYTE*, DWORD, DWORD* needed) -> DWORD {
    *needed = 0;
    return ERROR_SUCCESS;
  };
  EXPECT_TRUE(zedq::FetchSpoolerBlock(empty).empty());
  EXPECT_EQ(GetLastError(), DWORD(ERROR_SUCCESS));

  auto small = [](BYTE* data, DWORD size, DWORD* needed) -> DWORD {
    *needed = 4;
    if (size < 4) return ERROR_INSUFFICIENT_BUFFER;
    std::memset(data, 1, 4);
    return ERROR_SUCCESS;
  };
  EXPECT_TRUE(zedq::FetchSpoolerBlock(small, 8).empty());  // shorter than the record asked for
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_DATA));

  // A size that never settles gives up after three calls.
  DWORD calls = 0;
  auto restless = [&](BYTE*, DWORD size, DWORD* needed) -> DWORD {
    ++calls;
    *needed = size + 16;
    return ERROR_INSUFFICIENT_BUFFER;
  };
  EXPECT_TRUE(zedq::FetchSpoolerBlock(restless).empty());
  EXPECT_EQ(calls, 3u);
}

TEST_F(PrinterInfo, SpoolerFetchReadsTheRealSpooler) {
  std::vector<BYTE> info = zedq::FetchPrinter(printer_, 2, sizeof(PRINTER_INFO_2W));
  const PRINTER_INFO_2W* p2 = zedq::BlockRecord<PRINTER_INFO_2W>(info);
  ASSERT_NE(p2, nullptr);
  EXPECT_EQ(std::u16string(p2->pPrinterName), u"QN450-3");
  std::vector<BYTE> driver = zedq::FetchPrinterDriver(printer_, 1);
  ASSERT_NE(zedq::BlockRecord<DRIVER_INFO_1W>(driver), nullptr);

  const char value[] = "stored value";
  zplat::test::SetUser(u"Admin", true);  // printer data needs an administrator
  zplat::test::OpenedPrinter admin(PRINTER_ALL_ACCESS);
  ASSERT_EQ(SetPrinterDataW(admin, const_cast<LPWSTR>(u"FetchProbe"), REG_BINARY,
                            reinterpret_cast<BYTE*>(const_cast<char*>(value)), sizeof value),
            DWORD(ERROR_SUCCESS));
  DWORD type = 0;
  std::vector<BYTE> data = zedq::FetchPrinterData(admin, u"FetchProbe", &type);
  EXPECT_EQ(std::string(data.begin(), data.end()), std::string(value, sizeof value));
  EXPECT_EQ(type, DWORD(REG_BINARY));
  EXPECT_TRUE(zedq::FetchPrinterData(admin, u"NoSuchValue").empty());
  EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_NOT_FOUND));
}
}  // namespace
