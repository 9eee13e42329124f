// The blank-page question and the watermark installation as the printer-interface module finds
// them: by name in ZEDQ_PRC.DLL, with the module's texts from the shipped model.
#include <windows.h>
#include <zplat/gdi_test.h>
#include <zplat/paths.h>
#include <zplat/registry.h>
#include <zplat/testkit.h>
#include <zplat/user.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "overlay/blankratio.h"
#include "overlay/wmstore.h"
#include "settings/oemdev.h"

namespace {

typedef INT_PTR(WINAPI* PFN_Popup)(BlankRatioDlgContext*);
typedef BOOL(WINAPI* PFN_RegDefW)(LPCWSTR);
typedef BOOL(WINAPI* PFN_RegDefA)(LPCSTR);

std::u16string Text(HWND w) {
  WCHAR buf[512] = {};
  GetWindowTextW(w, buf, 512);
  return buf;
}

void WritePicture(HWND dialog, const char* name) {
  InvalidateRect(dialog, nullptr, TRUE);
  for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
    InvalidateRect(c, nullptr, TRUE);
  zplat::PumpMessages();
  HDC surface = zplat::WindowSurface(dialog);
  ASSERT_NE(surface, nullptr);
  const std::string path = std::string(OVERLAY_OUTPUT_DIR) + "/" + name;
  ASSERT_TRUE(ZPlatGdiWritePng(surface, path.c_str())) << path;
  EXPECT_GT(std::filesystem::file_size(path), 100u);
}

class BlankWmExportsTest : public zplat::test::HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    zplat::ResetUser();
    prc_ = LoadLibraryW(zplat::WindowsPathFromLinux(std::string(ZEDQ_BIN_DIR) + "/ZEDQ_PRC.DLL").c_str());
    ASSERT_NE(nullptr, prc_);
    popup_ =
        reinterpret_cast<PFN_Popup>(reinterpret_cast<void*>(GetProcAddress(prc_, "Popup_ChkBlankRatioDlg")));
    ASSERT_NE(nullptr, popup_);
    oem_ = std::make_unique<OEMDEV>();
    std::memset(oem_.get(), 0, sizeof(OEMDEV));
    oem_->bChkBlankRatio = 1;
    oem_->nChkBlankRatio = 50;
  }
  void TearDown() override {
    zplat::ResetUser();
    if (prc_) FreeLibrary(prc_);
    HostTest::TearDown();
  }
  HMODULE prc_ = nullptr;
  PFN_Popup popup_ = nullptr;
  std::unique_ptr<OEMDEV> oem_;
};

TEST_F(BlankWmExportsTest, BlankPageQuestionNamesPrinterRatioAndPagesAndOnlyYesOrNoCloseIt) {
  zplat::test::OpenedPrinter printer(PRINTER_ALL_ACCESS);
  HANDLE handle = printer.get();
  BlankRatioDlgContext ctx{oem_.get(), &handle, u"3, 7"};

  // No: the texts of the job, a picture, then Escape and the Close item do nothing, No answers 7.
  zplat::PushDialogScript([](HWND d) {
    EXPECT_EQ(Text(d), u"QN450-3 [Blank Page Check]");
    EXPECT_EQ(Text(GetDlgItem(d, IDC_BLANK_RATIO_STATEMENT)),
              u"Pages with a blank share of 50% or more were found:");
    EXPECT_EQ(Text(GetDlgItem(d, IDC_BLANK_RATIO_PAGES)), u"3, 7");
    EXPECT_EQ(Text(GetDlgItem(d, IDC_BLANK_RATIO_QUESTION)), u"Do you want to print the document?");
    EXPECT_EQ(Text(GetDlgItem(d, IDYES)), u"&Yes");
    EXPECT_EQ(Text(GetDlgItem(d, IDNO)), u"&No");
    EXPECT_EQ(GetFocus(), GetDlgItem(d, IDYES));
    EXPECT_TRUE(GetMenuState(GetSystemMenu(d, FALSE), SC_CLOSE, MF_BYCOMMAND) & MF_GRAYED);
    WritePicture(d, "blank_ratio_question.png");
    zplat::PressKey(VK_ESCAPE);
    SendMessageW(d, WM_CLOSE, 0, 0);
    ASSERT_TRUE(IsWindow(d));
    zplat::Click(GetDlgItem(d, IDNO));
  });
  EXPECT_EQ(popup_(&ctx), IDNO);
  ASSERT_FALSE(zplat::DialogLog().empty());
  EXPECT_FALSE(zplat::DialogLog().back().closedByPlatform);

  // Enter chooses Yes, the default button.
  zplat::PushDialogScript([](HWND d) { zplat::PressKey(VK_RETURN); });
  EXPECT_EQ(popup_(&ctx), IDYES);

  // Yes by click; the ratio 75 shows its own name.
  oem_->nChkBlankRatio = 75;
  zplat::PushDialogScript([](HWND d) {
    EXPECT_EQ(Text(GetDlgItem(d, IDC_BLANK_RATIO_STATEMENT)),
              u"Pages with a blank share of 75% or more were found:");
    zplat::Click(GetDlgItem(d, IDYES));
  });
  EXPECT_EQ(popup_(&ctx), IDYES);
}

TEST_F(BlankWmExportsTest, BlankPageQuestionWithoutSettingsOrRatioRowShowsTheTemplateTexts) {
  zplat::test::OpenedPrinter printer(PRINTER_ALL_ACCESS);
  HANDLE handle = printer.get();
  // A ratio no row has: the statement stays empty, the rest is filled.
  oem_->nChkBlankRatio = 33;
  BlankRatioDlgContext ctx{oem_.get(), &handle, u"1"};
  zplat::PushDialogScript([](HWND d) {
    EXPECT_EQ(Text(GetDlgItem(d, IDC_BLANK_RATIO_STATEMENT)), u"");
    EXPECT_EQ(Text(GetDlgItem(d, IDC_BLANK_RATIO_PAGES)), u"1");
    zplat::Click(GetDlgItem(d, IDNO));
  });
  EXPECT_EQ(popup_(&ctx), IDNO);

  // No settings: the section's caption and the template's statement, no pages; Yes still works.
  BlankRatioDlgContext bare{nullptr, &handle, u"1"};
  zplat::PushDialogScript([](HWND d) {
    EXPECT_EQ(Text(d), u"Blank Pages");
    EXPECT_EQ(Text(GetDlgItem(d, IDC_BLANK_RATIO_STATEMENT)), u"Find Blank Page");
    EXPECT_EQ(Text(GetDlgItem(d, IDC_BLANK_RATIO_PAGES)), u"");
    WritePicture(d, "blank_ratio_bare.png");
    zplat::Click(GetDlgItem(d, IDYES));
  });
  EXPECT_EQ(popup_(&bare), IDYES);

  // Without any context nothing could close it: nothing is shown.
  const size_t shown = zplat::DialogLog().size();
  EXPECT_EQ(popup_(nullptr), -1);
  EXPECT_EQ(zplat::DialogLog().size(), shown);
}

DWORD SharedCount(HANDLE printer) {
  DWORD count = 0, type = 0, needed = 0;
  if (GetPrinterDataW(printer, const_cast<LPWSTR>(u"WMInfoCnt"), &type, reinterpret_cast<BYTE*>(&count),
                      sizeof count, &needed) != ERROR_SUCCESS)
    return 0xFFFFFFFF;
  return count;
}

// The keys of the stored shared list, read as the loaders read it: every counted record whole, or
// no list at all.
std::vector<std::string> StoredKeys(HANDLE printer) {
  std::vector<std::string> keys;
  const DWORD count = SharedCount(printer);
  if (count == 0xFFFFFFFF) return keys;
  for (DWORD i = 1; i <= count; ++i) {
    WatermarkRecord r{};
    WCHAR name[32];
    wsprintfW(name, u"WaterMark%d", int(i));
    DWORD type = 0, needed = 0;
    if (GetPrinterDataW(printer, name, &type, reinterpret_cast<BYTE*>(&r), sizeof r, &needed) !=
            ERROR_SUCCESS ||
        needed != sizeof r)
      return {};
    keys.push_back(std::string(r.szKey, strnlen(r.szKey, sizeof r.szKey)));
  }
  return keys;
}

TEST_F(BlankWmExportsTest, PrinterSetUpInstallsTheBuiltInWatermarksOnce) {
  auto regW =
      reinterpret_cast<PFN_RegDefW>(reinterpret_cast<void*>(GetProcAddress(prc_, "Prc_RegDefWMarkW")));
  auto regA =
      reinterpret_cast<PFN_RegDefA>(reinterpret_cast<void*>(GetProcAddress(prc_, "Prc_RegDefWMarkA")));
  ASSERT_NE(nullptr, regW);
  ASSERT_NE(nullptr, regA);
  EXPECT_FALSE(regW(u"No Such Printer"));
  EXPECT_FALSE(regW(nullptr));
  {
    // The list the printer's set-up stored goes, so that the call below installs it again.
    zplat::test::OpenedPrinter printer(PRINTER_ALL_ACCESS);
    EXPECT_EQ(SharedCount(printer), 4u);
    DeletePrinterDataW(printer, const_cast<LPWSTR>(u"WMInfoCnt"));
    EXPECT_EQ(SharedCount(printer), 0xFFFFFFFFu);
  }
  ASSERT_TRUE(regW(u"QN450-3"));
  zplat::test::OpenedPrinter printer(PRINTER_ALL_ACCESS);
  // The shipped model's "Watermark" section replaces the built-in table: its four entries other
  // than "WM_None", in order.
  ASSERT_EQ(SharedCount(printer), 4u);
  const char* keys[] = {"WM_Confidential", "WM_Draft", "WM_Copy", "WM_DoNotCopy"};
  for (int i = 0; i < 4; ++i) {
    WatermarkRecord r{};
    WCHAR name[32];
    wsprintfW(name, u"WaterMark%d", i + 1);
    DWORD type = 0, needed = 0;
    ASSERT_EQ(GetPrinterDataW(printer, name, &type, reinterpret_cast<BYTE*>(&r), sizeof r, &needed),
              ERROR_SUCCESS);
    EXPECT_EQ(type, (DWORD)REG_BINARY);
    EXPECT_EQ(needed, 449u);
    EXPECT_STREQ(r.szKey, keys[i]);
  }
  // The administrator's list of three (an own watermark in place of the first built-in): setting
  // the printer up again keeps all three where they are and adds the two built-ins it lacks.
  DWORD three = 3;
  WatermarkRecord mine{};
  std::strcpy(mine.szKey, "MINE");
  mine.szWmkTitle[0] = u'M';
  SetPrinterDataW(printer, const_cast<LPWSTR>(u"WaterMark1"), REG_BINARY, reinterpret_cast<BYTE*>(&mine),
                  sizeof mine);
  SetPrinterDataW(printer, const_cast<LPWSTR>(u"WMInfoCnt"), REG_DWORD, reinterpret_cast<BYTE*>(&three), 4);
  ASSERT_TRUE(regA("QN450-3"));
  EXPECT_EQ(StoredKeys(printer),
            (std::vector<std::string>{"MINE", "WM_Draft", "WM_Copy", "WM_Confidential", "WM_DoNotCopy"}));
  // A list at least as long as the table is left alone.
  ASSERT_TRUE(regW(u"QN450-3"));
  EXPECT_EQ(SharedCount(printer), 5u);
  WatermarkRecord r{};
  DWORD type = 0, needed = 0;
  GetPrinterDataW(printer, const_cast<LPWSTR>(u"WaterMark1"), &type, reinterpret_cast<BYTE*>(&r), sizeof r,
                  &needed);
  EXPECT_STREQ(r.szKey, "MINE");
}

// Setting the printer up again while the printer data cannot take a record: the administrator's
// list stays loadable as it was, and the export reports the failure.
TEST_F(BlankWmExportsTest, PrinterSetUpThatCannotWriteKeepsTheAdministratorsWatermarks) {
  auto regW =
      reinterpret_cast<PFN_RegDefW>(reinterpret_cast<void*>(GetProcAddress(prc_, "Prc_RegDefWMarkW")));
  ASSERT_NE(nullptr, regW);
  zplat::test::OpenedPrinter printer(PRINTER_ALL_ACCESS);
  WatermarkRecord mine[2] = {};
  std::strcpy(mine[0].szKey, "MINE");
  std::strcpy(mine[1].szKey, "OURS");
  mine[0].szWmkTitle[0] = mine[1].szWmkTitle[0] = u'M';
  DWORD two = 2;
  for (int i = 0; i < 2; ++i) {
    WCHAR name[32];
    wsprintfW(name, u"WaterMark%d", i + 1);
    ASSERT_EQ(SetPrinterDataW(printer, name, REG_BINARY, reinterpret_cast<BYTE*>(&mine[i]), sizeof mine[i]),
              DWORD(ERROR_SUCCESS));
  }
  SetPrinterDataW(printer, const_cast<LPWSTR>(u"WMInfoCnt"), REG_DWORD, reinterpret_cast<BYTE*>(&two), 4);
  struct Case {
    const char16_t* failing;
    bool installs;
  };
  // The first record to be added, the last one, the count; nothing failing last.
  for (const Case& c : {Case{u"WaterMark3", false}, Case{u"WaterMark6", false}, Case{u"WMInfoCnt", false},
                        Case{nullptr, true}}) {
    SCOPED_TRACE(c.failing ? std::string(c.failing, c.failing + std::char_traits<char16_t>::length(c.failing))
                           : std::string("nothing"));
    ZPlatFailRegistryValueWrites(c.failing, ERROR_CANTWRITE);
    EXPECT_EQ(regW(u"QN450-3") != FALSE, c.installs);
    ZPlatFailRegistryValueWrites(nullptr, 0);
    const std::vector<std::string> keys = StoredKeys(printer);
    ASSERT_EQ(keys.size(), c.installs ? 6u : 2u);
    EXPECT_EQ(keys[0], "MINE");
    EXPECT_EQ(keys[1], "OURS");
    if (c.installs) EXPECT_EQ(keys[5], "WM_DoNotCopy");
  }
}

// The printer-interface module finds the job's current watermark through these four exports.
TEST_F(BlankWmExportsTest, TheWatermarkStoresAreReachedByName) {
  typedef DWORD(WINAPI * PFN_Shared)(HANDLE, WatermarkRecord**);
  typedef DWORD(WINAPI * PFN_Personal)(LPCWSTR, LPCWSTR, LPCWSTR, WatermarkRecord**);
  typedef DWORD(WINAPI * PFN_Order)(LPCWSTR, LPCWSTR, LPCWSTR, DWORD, const WatermarkRecord*, DWORD,
                                    const WatermarkRecord*, WatermarkOrderEntry**);
  typedef BOOL(WINAPI * PFN_Same)(const WatermarkOrderEntry*, const WatermarkRecord*);
  auto shared =
      reinterpret_cast<PFN_Shared>(reinterpret_cast<void*>(GetProcAddress(prc_, "LoadSharedWatermarks")));
  auto personal =
      reinterpret_cast<PFN_Personal>(reinterpret_cast<void*>(GetProcAddress(prc_, "LoadPersonalWatermarks")));
  auto order =
      reinterpret_cast<PFN_Order>(reinterpret_cast<void*>(GetProcAddress(prc_, "LoadWatermarkOrder")));
  auto same = reinterpret_cast<PFN_Same>(reinterpret_cast<void*>(GetProcAddress(prc_, "IsSameWatermark")));
  ASSERT_NE(nullptr, shared);
  ASSERT_NE(nullptr, personal);
  ASSERT_NE(nullptr, order);
  ASSERT_NE(nullptr, same);
  auto regW =
      reinterpret_cast<PFN_RegDefW>(reinterpret_cast<void*>(GetProcAddress(prc_, "Prc_RegDefWMarkW")));
  ASSERT_TRUE(regW(u"QN450-3"));
  zplat::test::OpenedPrinter printer(PRINTER_ALL_ACCESS);
  WatermarkRecord* list = nullptr;
  ASSERT_EQ(shared(printer, &list), 4u);
  ASSERT_NE(nullptr, list);
  EXPECT_STREQ(list[1].szKey, "WM_Draft");
  WatermarkRecord* mine = nullptr;
  EXPECT_EQ(personal(u"VALMORE ESTRIX", u"QN450-3", u"QN450-3", &mine), 0u);
  WatermarkOrderEntry* entries = nullptr;
  // Without a stored order the shared watermarks come in their list order.
  ASSERT_EQ(order(u"VALMORE ESTRIX", u"QN450-3", u"QN450-3", 4, list, 0, nullptr, &entries), 4u);
  EXPECT_TRUE(same(&entries[1], &list[1]));
  EXPECT_FALSE(same(&entries[1], &list[2]));
  EXPECT_EQ(entries[1].bPublic, 1);
  // The lists are the caller's, freed as the printer-interface module frees them.
  GlobalFree(list);
  GlobalFree(entries);
  if (mine) GlobalFree(mine);
}

}  // namespace
