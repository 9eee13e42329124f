// Custom papers in the printer data, the server-form filter and the public paper list, on a fresh
// host state per test.
#include <gtest/gtest.h>
#include <windows.h>
#include <winreg.h>
#include <winspool.h>
#include <zplat/paths.h>
#include <zplat/testkit.h>

#include <cstring>
#include <string>
#include <vector>

#include "fixture.h"
#include "settings/devcaps.h"
#include "settings/paperlists.h"

using settings_test::BuiltIn;
using settings_test::Custom;
using settings_test::ModelFixture;

namespace {

class PaperListTest : public zplat::test::HostTest {};

DWORD StoreRaw(HANDLE h, const void* data, DWORD size, DWORD type = REG_BINARY) {
  return SetPrinterDataW(h, const_cast<LPWSTR>(u"CustomPaperData"), type,
                         reinterpret_cast<LPBYTE>(const_cast<void*>(data)), size);
}

TEST_F(PaperListTest, CustomPaperStorageKeepsGoodDataAndRefusesBadData) {
  zplat::test::OpenedPrinter printer(PRINTER_ACCESS_ADMINISTER);
  CustomPaperData good;
  memset(&good, 0, sizeof good);
  good.nCount = 2;
  good.Entry[0] = Custom(u"Postcard wide", 512, 200000, 148000);
  good.Entry[1] = Custom(u"Banner", 513, 210000, 900000);
  ASSERT_TRUE(WriteCustomPaperData(printer, &good));
  CustomPaperData read;
  ASSERT_TRUE(ReadCustomPaperData(printer, &read));
  EXPECT_EQ(0, memcmp(&good, &read, sizeof good));

  // A bad buffer is refused, and the stored data stays as it was.
  CustomPaperData bad = good;
  bad.nCount = 11;
  EXPECT_FALSE(WriteCustomPaperData(printer, &bad));
  bad = good;
  bad.Entry[1].nCode = 600;
  EXPECT_FALSE(WriteCustomPaperData(printer, &bad));
  bad = good;
  bad.Entry[0].nWidth = 0;
  EXPECT_FALSE(WriteCustomPaperData(printer, &bad));
  ASSERT_TRUE(ReadCustomPaperData(printer, &read));
  EXPECT_EQ(0, memcmp(&good, &read, sizeof good));
}

TEST_F(PaperListTest, StoredValuesOfTheWrongSizeOrContentReadAsNoOrFewerPapers) {
  zplat::test::OpenedPrinter printer(PRINTER_ACCESS_ADMINISTER);
  CustomPaperData data;
  memset(&data, 0, sizeof data);
  data.Entry[0] = Custom(u"First", 512, 100000, 200000);
  data.Entry[1] = Custom(u"Second", 513, 100000, 200000);
  data.Entry[2] = Custom(u"Third", 514, 100000, 200000);
  struct Case {
    const char* name;
    SHORT count;
    DWORD size;
    DWORD type;
    BOOL read;
    SHORT expected;
  } cases[] = {
      {"whole", 3, sizeof data, REG_BINARY, TRUE, 3},
      {"count above ten is clamped", 40, sizeof data, REG_BINARY, TRUE, 3},
      {"negative count", -2, sizeof data, REG_BINARY, TRUE, 0},
      {"one byte short", 3, sizeof data - 1, REG_BINARY, FALSE, 0},
      {"not binary", 3, sizeof data, REG_SZ, FALSE, 0},
  };
  for (const Case& c : cases) {
    data.nCount = c.count;
    ASSERT_EQ(static_cast<DWORD>(ERROR_SUCCESS), StoreRaw(printer, &data, c.size, c.type)) << c.name;
    CustomPaperData read;
    EXPECT_EQ(c.read, ReadCustomPaperData(printer, &read)) << c.name;
    EXPECT_EQ(c.expected, read.nCount) << c.name;
  }
  // Unusable entries are dropped, the others close up.
  data.nCount = 3;
  data.Entry[1].nCode = 77;
  data.Entry[2].szName[35] = u'x';
  for (WCHAR& ch : data.Entry[2].szName) ch = u'x';
  StoreRaw(printer, &data, sizeof data);
  CustomPaperData read;
  ASSERT_TRUE(ReadCustomPaperData(printer, &read));
  EXPECT_EQ(1, read.nCount);
  EXPECT_EQ(512, read.Entry[0].nCode);
}

TEST(ServerFormFilter, Cases) {
  ModelFixture m;
  m.cmn.UseLongLengthPaper = 1;
  m.cmn.sLongPaperWidthMin = 2100;
  m.cmn.sLongPaperWidthMax = 2970;
  m.cmn.sLongPaperLengthMin = 12001;
  m.cmn.sLongPaperLengthMax = 13000;
  CustomPaperData custom;
  memset(&custom, 0, sizeof custom);
  custom.nCount = 1;
  custom.Entry[0] = Custom(u"My Paper", 512, 100000, 200000);
  struct Case {
    const char* name;
    const char16_t* form;
    LONG w, l;
    BOOL usable;
    LONG fits;
  } cases[] = {
      {"in the custom range", u"Form 1", 150000, 200000, TRUE, 1},
      {"named like a model paper", u"A4", 150000, 200000, FALSE, 0},
      {"model paper name in another case", u"a4", 150000, 200000, TRUE, 1},
      {"named like a custom paper", u"My Paper", 150000, 200000, FALSE, 0},
      {"in the long-length range", u"Long", 250000, 1250000, TRUE, 1},
      {"outside every range", u"Tiny", 40000, 40000, FALSE, 0},
      {"A5 size inside the custom range", u"Half A4", 148500, 210000, TRUE, 1},
      {"too narrow and no model size", u"Mini", 80000, 100000, FALSE, 0},
  };
  for (const Case& c : cases) {
    FORM_INFO_1W form{FORM_USER, const_cast<LPWSTR>(c.form), {c.w, c.l}, {0, 0, c.w, c.l}};
    LONG fits = -1;
    EXPECT_EQ(c.usable, IsUsableServerForm(&m.cmn, nullptr, &custom, &form, &fits, nullptr)) << c.name;
    EXPECT_EQ(c.fits, fits) << c.name;
  }
  // A model size outside every custom range is offered, without the fits flag.
  m.cmn.sUserPaperWidthMin = 2200;
  FORM_INFO_1W exactA4{FORM_USER, const_cast<LPWSTR>(u"Form A4"), {210000, 297000}, {0, 0, 210000, 297000}};
  LONG fits = -1;
  EXPECT_TRUE(IsUsableServerForm(&m.cmn, nullptr, &custom, &exactA4, &fits, nullptr));
  EXPECT_EQ(0, fits);
  // Wider than long is refused on models that require portrait papers.
  m.cmn.Paper_L_LargerThan_W = 1;
  FORM_INFO_1W wide{FORM_USER, const_cast<LPWSTR>(u"Wide"), {297000, 210000}, {0, 0, 297000, 210000}};
  EXPECT_FALSE(IsUsableServerForm(&m.cmn, nullptr, &custom, &wide, nullptr, nullptr));
}

TEST_F(PaperListTest, PublicListOrderCodesSizesAndForms) {
  ModelFixture m;
  zplat::test::OpenedPrinter printer(PRINTER_ACCESS_ADMINISTER);
  CustomPaperData custom;
  memset(&custom, 0, sizeof custom);
  custom.nCount = 3;
  custom.Entry[0] = Custom(u"One", 512, 210001, 297049);
  custom.Entry[1] = Custom(u"Long one", 513, 210000, 1300000);  // longer than the custom maximum
  custom.Entry[2] = Custom(u"Three", 514, 100000, 150000);
  ASSERT_TRUE(WriteCustomPaperData(printer, &custom));
  OEMDEV r = BuiltIn();
  r.hPrinter = reinterpret_cast<uintptr_t>(printer.get());
  r.sizInUserDefPaperMM = {1234, 2345};
  DEVOPTION opt;
  InitBuiltInDevOption(&opt);
  PaperListContext ctx = {&m.cmn, nullptr, &r, &opt, nullptr};
  LONG models = 5;
  EXPECT_EQ(models + 3, GetPublicPaperCount(ctx));  // no length filter in the public list
  EXPECT_EQ(9, GetPublicPaperCode(ctx, 0));
  EXPECT_EQ(512, GetPublicPaperCode(ctx, models));
  EXPECT_EQ(514, GetPublicPaperCode(ctx, models + 2));
  EXPECT_EQ(+r.nPaperSize, GetPublicPaperCode(ctx, 999));
  LONG w, l;
  ASSERT_TRUE(GetPublicPaperSize(ctx, models, &w, &l));
  EXPECT_EQ(2100, w);  // (210001 + 50) / 100
  EXPECT_EQ(2970, l);
  ASSERT_TRUE(GetPublicPaperSize(ctx, FindPublicPaperIndex(ctx, 256), &w, &l));
  EXPECT_EQ(1234, w);
  WCHAR name[64];
  ASSERT_TRUE(GetPublicPaperName(ctx, models + 1, name, 64));
  EXPECT_EQ(std::u16string(u"Long one"), std::u16string(name));
  EXPECT_EQ(-1, FindPublicPaperIndex(ctx, 0x1001));

  // With the server-forms switch the usable forms follow, coded by their place in the form list.
  opt.nUseServerForm = 1;
  FORM_INFO_1W form{FORM_USER, const_cast<LPWSTR>(u"Zedq Form"), {150000, 250000}, {0, 0, 150000, 250000}};
  ASSERT_TRUE(AddFormW(printer, 1, reinterpret_cast<BYTE*>(&form)));
  DWORD needed = 0, count = 0;
  EnumFormsW(printer, 1, nullptr, 0, &needed, &count);
  std::vector<BYTE> buf(needed);
  ASSERT_TRUE(EnumFormsW(printer, 1, buf.data(), needed, &needed, &count));
  LONG position = -1;
  const auto* forms = reinterpret_cast<const FORM_INFO_1W*>(buf.data());
  for (DWORD i = 0; i < count; ++i)
    if (std::u16string(forms[i].pName) == u"Zedq Form") position = static_cast<LONG>(i) + 1;
  ASSERT_GT(position, 0);
  LONG index = FindPublicPaperIndex(ctx, 0x1000 + position);
  ASSERT_GE(index, models + 3);
  ASSERT_TRUE(GetPublicPaperName(ctx, index, name, 64));
  EXPECT_EQ(std::u16string(u"Zedq Form"), std::u16string(name));
  // Forms named like a model paper never appear.
  for (LONG i = models + 3; i < GetPublicPaperCount(ctx); ++i) {
    GetPublicPaperName(ctx, i, name, 64);
    EXPECT_NE(std::u16string(u"A4"), std::u16string(name));
  }
}

TEST_F(PaperListTest, SheetListsFilterCustomLengthsAndCarryFittingForms) {
  ModelFixture m;
  zplat::test::OpenedPrinter printer(PRINTER_ACCESS_ADMINISTER);
  CustomPaperData custom;
  memset(&custom, 0, sizeof custom);
  custom.nCount = 3;
  custom.Entry[0] = Custom(u"One", 512, 210000, 297000);
  custom.Entry[1] = Custom(u"Too long", 513, 210000, 1300000);
  custom.Entry[2] = Custom(u"Three", 514, 100000, 150000);
  FORM_INFO_1W fine{FORM_USER, const_cast<LPWSTR>(u"Fine Form"), {210001, 250000}, {0, 0, 210001, 250000}};
  FORM_INFO_1W a4size{FORM_USER, const_cast<LPWSTR>(u"A4 copy"), {210000, 297000}, {0, 0, 210000, 297000}};
  ASSERT_TRUE(AddFormW(printer, 1, reinterpret_cast<BYTE*>(&fine)));
  ASSERT_TRUE(AddFormW(printer, 1, reinterpret_cast<BYTE*>(&a4size)));
  m.cmn.sUserPaperWidthMax = 2100;  // A4 copy: 2100 wide fits, the fine form (2100.01) does not
  m.cmn.sUserPaperWidthMax = 2101;
  PaperListEntry* list = nullptr;
  LONG n = BuildPaperList(&m.cmn, nullptr, u"QN450-3", &custom, TRUE, &list, nullptr);
  ASSERT_NE(nullptr, list);
  EXPECT_EQ(0u, list[n].dwSize);
  LONG customs = 0;
  const PaperListEntry* fineRow = nullptr;
  for (LONG i = 0; i < n; ++i) {
    EXPECT_EQ(188u, list[i].dwSize);
    if (list[i].nCode >= 512 && list[i].nCode <= 522) ++customs;
    if (std::u16string(list[i].szName) == u"Fine Form") fineRow = &list[i];
    if (list[i].nCode & 0x1000) {
      EXPECT_NE(std::u16string(u"A4"), std::u16string(list[i].szName)) << "a form named like a model paper";
    }
  }
  EXPECT_EQ(2, customs);
  ASSERT_NE(nullptr, fineRow);
  EXPECT_EQ(2101, fineRow->nWidth);  // rounded up in the sheet lists
  EXPECT_EQ(210001, fineRow->nWidthFine);
  EXPECT_STREQ("OutServerPaper", fineRow->szKeyword);
  EXPECT_EQ(1, fineRow->bFitsUserRange);
  EXPECT_EQ(OPTION_ICON_DEFAULT, fineRow->wIconId);
  // The custom row's margins come from its printable area.
  EXPECT_EQ(42, list[5].alMargin[0]);
  EXPECT_EQ(42, list[5].alMargin[3]);
  EXPECT_STREQ("CustomPaper", list[5].szKeyword);

  PaperListEntry* out = nullptr;
  LONG nOut = BuildOutPaperList(&m.cmn, nullptr, &custom, list, &out, nullptr);
  ASSERT_NE(nullptr, out);
  LONG outForms = 0, inFitting = 0;
  for (LONG i = 0; i < n; ++i) inFitting += (list[i].nCode & 0x1000) && list[i].bFitsUserRange == 1;
  for (LONG i = 0; i < nOut; ++i) {
    if (out[i].nCode & 0x1000) {
      ++outForms;
      EXPECT_EQ(1, out[i].bFitsUserRange);
    }
  }
  EXPECT_EQ(inFitting, outForms);
  EXPECT_STREQ("OutCustomPaper", out[0].szKeyword);
  LocalFree(out);
  LocalFree(list);
  // Without forms asked the list has only model and custom papers.
  n = BuildPaperList(&m.cmn, nullptr, u"QN450-3", &custom, FALSE, &list, nullptr);
  EXPECT_EQ(5 + 2, n);
  LocalFree(list);
}

TEST_F(PaperListTest, FixedSettingsAndForcedSecurePrinting) {
  zplat::test::OpenedPrinter printer(PRINTER_ACCESS_ADMINISTER);
  FixSettingList list;
  memset(&list, 0, sizeof list);
  list.nCount = 9;  // more than the list holds
  strcpy(list.Entry[0].szFeature, "SelectColor");
  strcpy(list.Entry[1].szFeature, "outputmethod");
  ASSERT_EQ(static_cast<DWORD>(ERROR_SUCCESS),
            SetPrinterDataW(printer, const_cast<LPWSTR>(u"DD-FixSetting"), REG_BINARY,
                            reinterpret_cast<LPBYTE>(&list), sizeof list));
  FixSettingList read;
  ASSERT_TRUE(ReadFixSettingList(printer, &read));
  EXPECT_EQ(7, read.nCount);
  EXPECT_TRUE(IsInFixSettingList(&read, "OutputMethod"));
  EXPECT_FALSE(IsInFixSettingList(&read, "Staple"));
  EXPECT_FALSE(IsInFixSettingList(nullptr, "OutputMethod"));

  ModelFixture m;
  DEVOPTION opt;
  InitBuiltInDevOption(&opt);
  m.cmn.FixSecurePrintKind = 1;
  opt.nSecurePrintStatus = 1;
  EXPECT_TRUE(IsFixSecurePrint(&m.cmn, &opt, nullptr));
  // The installer fixed the output method: secure printing is not forced on top of it.
  EXPECT_FALSE(IsFixSecurePrintForPrinter(&m.cmn, &opt, nullptr, printer));
  SetPrinterDataW(printer, const_cast<LPWSTR>(u"DD-FixSetting"), REG_BINARY, reinterpret_cast<LPBYTE>(&list),
                  400);
  EXPECT_FALSE(ReadFixSettingList(printer, &read));
  EXPECT_EQ(0, read.nCount);
  EXPECT_TRUE(IsFixSecurePrintForPrinter(&m.cmn, &opt, nullptr, printer));
  m.cmn.FixSecurePrintKind = 0;
  EXPECT_FALSE(IsFixSecurePrint(&m.cmn, &opt, nullptr));
}

TEST_F(PaperListTest, MonochromeDriversByName) {
  struct Case {
    const char16_t* driver;
    BOOL mono;
  } cases[] = {{u"QN450-3 Mono", TRUE}, {u"QN450-3 mono", FALSE}, {u"QN450-3", FALSE}};
  int k = 0;
  for (const Case& c : cases) {
    std::u16string name = u"Printer " + std::u16string(1, static_cast<char16_t>(u'A' + k++));
    // The driver is installed under its name, then a printer made with it.
    HKEY key;
    std::u16string driverKey =
        u"System\\CurrentControlSet\\Control\\Print\\Environments\\Windows x64\\Drivers\\Version-3\\" +
        std::u16string(c.driver);
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_LOCAL_MACHINE, driverKey.c_str(), 0, nullptr, 0,
                                             KEY_ALL_ACCESS, nullptr, &key, nullptr));
    RegCloseKey(key);
    zplat::test::PrinterSetup setup;
    setup.driver = c.driver;
    zplat::test::MakePrinter(name, setup);
    EXPECT_EQ(c.mono, IsMonoDriver(nullptr, name.c_str())) << zplat::Utf8FromUtf16(c.driver);
    OEMDEV r = BuiltIn();
    EXPECT_EQ(c.mono, ForceMonoSettings(&r, nullptr, name.c_str()));
    if (c.mono) {
      EXPECT_EQ(1, +r.nColorMode);
      EXPECT_EQ(1, +r.nCPE_CP_Color);
      EXPECT_EQ(1, +r.nHFE_TextColor);
      EXPECT_EQ(2, +r.DevOvlInfo.DevOvlSurface.nDevOvlColor);
      EXPECT_EQ(2, +r.DevOvlInfo.DevOvlBack.nDevOvlColor);
    }
  }
  EXPECT_FALSE(IsMonoDriver(nullptr, u"No such printer"));
}

TEST(SheetPaperSizes, MicrometresOfAListEntry) {
  ModelFixture m;
  PaperListEntry list[3];
  memset(list, 0, sizeof list);
  list[0].dwSize = list[1].dwSize = sizeof(PaperListEntry);
  list[0].nCode = 512;
  list[0].nWidth = 2101;
  list[0].nWidthFine = 210001;
  list[0].nLength = 2970;
  list[1].nCode = 0x1002;
  list[1].nWidth = 1000;
  list[1].nLength = 1500;
  OEMDEV r = BuiltIn();
  LONG w = -1, l = -1;
  EXPECT_FALSE(GetListPaperSize(&m.cmn, nullptr, 0, &r, 9, FALSE, &w, &l));
  ASSERT_TRUE(GetListPaperSize(&m.cmn, list, 2, &r, 512, FALSE, &w, &l));
  EXPECT_EQ(210001, w);
  EXPECT_EQ(297000, l);  // no fine length: the 0.1 mm value times 100
  ASSERT_TRUE(GetListPaperSize(&m.cmn, list, 2, &r, 0x1002, FALSE, &w, &l));
  EXPECT_EQ(100000, w);
  w = l = -1;
  EXPECT_TRUE(GetListPaperSize(&m.cmn, list, 2, &r, 0x1005, FALSE, &w, &l));  // not listed
  EXPECT_EQ(-1, w);
  // The user size from its inch value when that leads back to the stored 0.1 mm value.
  r.sizInUserDefPaperMM = {2100, 2970};
  r.sizInUserDefPaperIN = {8268, 11693};
  ASSERT_TRUE(GetListPaperSize(&m.cmn, list, 2, &r, 256, FALSE, &w, &l));
  EXPECT_EQ(210007, w);
  EXPECT_EQ(297002, l);
  r.sizInUserDefPaperIN = {827, 1169};  // hundredths: they do not lead back
  ASSERT_TRUE(GetListPaperSize(&m.cmn, list, 2, &r, 256, FALSE, &w, &l));
  EXPECT_EQ(210000, w);
  EXPECT_EQ(297000, l);
  ASSERT_TRUE(GetListPaperSize(&m.cmn, list, 2, &r, 8, FALSE, &w, &l));
  EXPECT_EQ(297000, w);
  EXPECT_FALSE(GetListPaperSize(&m.cmn, list, 2, &r, 77, FALSE, &w, &l));
}

}  // namespace
