// The Overlay Information dialog of the shipped driver, opened from the Watermarks/Forms page's
// information button as a person opens it: form files imported (one that is not a form file is
// refused), what their headers say, a form deleted after the question (and kept on No), Cancel
// after an import, and the forms the user keeps read back by the next sheet; a picture of the
// dialog.
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <commctrl.h>
#include <prsht.h>
#include <windows.h>
#include <winspool.h>
#include <winddiui.h>
#include <zplat/gdi_test.h>
#include <zplat/paths.h>
#include <zplat/spooler.h>
#include <zplat/testkit.h>
#include <zplat/user.h>

#include "common/sheet_ui.h"
#include "overlay/formfile.h"
#include "settings/oemdev.h"
#include "sheetcontext/sheetcontext.h"

using namespace sheetui;

namespace {

namespace fs = std::filesystem;

constexpr int kOverlay = 1205, kPageFormList = 1326, kInfo = 1279;
constexpr int kFormList = 1326, kImport = 1277, kDelete = 1278, kInfoEdit = 1436, kPages = 1272,
              kPlacement = 1275;
const char16_t kPageTitle[] = u"Watermarks/Forms";

LPWSTR Name() {
  return const_cast<LPWSTR>(ZPLAT_DEFAULT_PRINTER);
}

SheetContext* ContextOf(HWND page) {
  auto* pPage = reinterpret_cast<PROPSHEETPAGEW*>(GetWindowLongPtrW(page, DWLP_USER));
  return pPage ? reinterpret_cast<SheetContext*>(pPage->lParam) : nullptr;
}
OEMDEV WorkingOf(HWND page) {
  OEMDEV oem;
  std::memcpy(&oem, &ContextOf(page)->pWorking->oem, sizeof oem);
  return oem;
}

std::vector<std::u16string> Rows(HWND window, int id) {
  std::vector<std::u16string> out;
  HWND list = GetDlgItem(window, id);
  for (int i = 0, n = int(SendMessageW(list, LB_GETCOUNT, 0, 0)); i < n; ++i) {
    WCHAR text[300] = {};
    SendMessageW(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text));
    out.push_back(text);
  }
  return out;
}
int Selected(HWND window, int id) {
  return int(SendDlgItemMessageW(window, id, LB_GETCURSEL, 0, 0));
}
bool Enabled(HWND window, int id) {
  return IsWindowEnabled(GetDlgItem(window, id)) != FALSE;
}

// The dialog's pixels in the build folder.
void WritePicture(HWND window, const std::string& name) {
  InvalidateRect(window, nullptr, TRUE);
  EnumChildWindows(
      window, [](HWND child, LPARAM) { return InvalidateRect(child, nullptr, TRUE); }, 0);
  zplat::PumpMessages();
  const std::string path = std::string(OVERLAY_OUTPUT_DIR) + "/" + name;
  ASSERT_TRUE(ZPlatGdiWritePng(zplat::WindowSurface(window), path.c_str()));
  EXPECT_GT(fs::file_size(path), 1000u);
}

// A form file as a "create" job writes it: the header and some page data.
void WriteForm(const fs::path& file, WORD version, const char* name, LONG width, LONG length, WORD colour,
               WORD orientation, WORD dpi) {
  FormFileHeader h;
  std::memset(&h, 0, sizeof h);
  std::memcpy(&h.dwMagic, "QFM1", 4);
  h.wVersion = version;
  h.wHeaderSize = version == 1 ? 96 : 224;
  lstrcpynA(h.szFormName, name, 64);
  h.lWidth = width;
  h.lLength = length;
  h.wColor = colour;
  h.wOrientation = orientation;
  h.wResolution = dpi;
  std::ofstream out(file, std::ios::binary);
  out.write(reinterpret_cast<const char*>(&h), version == 1 ? 96 : 224);
  out << std::string(64, 'P');
}

class OverlayInfoTest : public zplat::test::HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    zplat::ResetUser();
    ASSERT_TRUE(ZPlatSendPrinterEvent(Name(), PRINTER_EVENT_INITIALIZE, 0));
    folder_ = fs::path(HostRoot()) / "Forms";
    fs::create_directories(folder_);
    WriteForm(folder_ / "Inv.QFM", 2, "Invoice", 2100, 2970, 2, 1, 600);
    WriteForm(folder_ / "Memo.QFM", 1, "Memo", 2159, 2794, 1, 2, 300);
    std::ofstream(folder_ / "notes.QFM") << "not a form";
    winFolder_ = zplat::WindowsPathFromLinux(folder_.string());
  }
  void TearDown() override {
    zplat::ResetUser();
    HostTest::TearDown();
  }
  std::u16string WinPath(const char16_t* file) const { return winFolder_ + u"\\" + file; }

  static std::vector<BYTE> Default() {
    std::vector<BYTE> dm(DOCDMODE_SIZE, 0);
    EXPECT_EQ(IDOK, DocumentPropertiesW(nullptr, nullptr, Name(), reinterpret_cast<DEVMODEW*>(dm.data()),
                                        nullptr, DM_OUT_BUFFER));
    return dm;
  }
  // The sheet opened on the default settings, the page's steps run, ended with OK.
  static void OnPage(std::function<void(HWND page)> steps) {
    std::vector<BYTE> in = Default(), out(DOCDMODE_SIZE, 0);
    zplat::PushDialogScript([&](HWND sheet) {
      HWND page = ShowPage(sheet, kPageTitle);
      ASSERT_NE(nullptr, page);
      steps(page);
      zplat::Click(GetDlgItem(sheet, IDOK));
    });
    ASSERT_EQ(IDOK, DocumentPropertiesW(nullptr, nullptr, Name(), reinterpret_cast<DEVMODEW*>(out.data()),
                                        reinterpret_cast<DEVMODEW*>(in.data()),
                                        DM_IN_BUFFER | DM_IN_PROMPT | DM_OUT_BUFFER));
  }
  // Import in the dialog with the file dialog answered by the path.
  void Import(HWND dialog, const std::u16string& path) {
    zplat::FileDialogAnswer answer;
    answer.path = path;
    zplat::PushFileDialogAnswer(answer);
    Click(dialog, kImport);
  }
  // The result the information dialog ended with (the last one of the log).
  static INT_PTR InfoResult() {
    for (auto it = zplat::DialogLog().rbegin(); it != zplat::DialogLog().rend(); ++it)
      if (it->title == u"Overlay Information") return it->result;
    return -99;
  }

  fs::path folder_;
  std::u16string winFolder_;
};

TEST_F(OverlayInfoTest, FormsImportedAndDeletedThereReachThePageAndTheUsersList) {
  std::vector<std::u16string> pageRows;
  OEMDEV working{};
  std::u16string invInfo, memoInfo;
  std::vector<std::u16string> rowsAfterImports, rowsAfterNo, rowsAfterYes;
  bool deleteOffWhenEmpty = false;
  OnPage([&](HWND page) {
    Click(page, kOverlay);
    ASSERT_TRUE(IsWindowVisible(GetDlgItem(page, kInfo)));
    ASSERT_TRUE(Enabled(page, kInfo));
    zplat::PushDialogScript([&](HWND dialog) {
      deleteOffWhenEmpty = Rows(dialog, kFormList).empty() && !Enabled(dialog, kDelete);
      Import(dialog, WinPath(u"Inv.QFM"));
      invInfo = Text(GetDlgItem(dialog, kInfoEdit));
      Import(dialog, WinPath(u"notes.QFM"));  // not a form file: nothing is added
      Import(dialog, WinPath(u"Memo.QFM"));
      memoInfo = Text(GetDlgItem(dialog, kInfoEdit));
      rowsAfterImports = Rows(dialog, kFormList);
      EXPECT_EQ(1, Selected(dialog, kFormList));
      EXPECT_TRUE(Enabled(dialog, kDelete));
      WritePicture(dialog, "overlay-info.png");
      zplat::PushMessageBoxAnswer(IDNO);
      Click(dialog, kDelete);
      rowsAfterNo = Rows(dialog, kFormList);
      zplat::PushMessageBoxAnswer(IDYES);
      Click(dialog, kDelete);
      rowsAfterYes = Rows(dialog, kFormList);
      EXPECT_EQ(0, Selected(dialog, kFormList));
      zplat::Click(GetDlgItem(dialog, IDOK));
    });
    Click(page, kInfo);
    pageRows = Rows(page, kPageFormList);
    // With no form at the start the overlay stays off; now it can print the form.
    if (!Checked(page, kOverlay)) Click(page, kOverlay);
    working = WorkingOf(page);
  });
  EXPECT_TRUE(deleteOffWhenEmpty);
  EXPECT_EQ(1, InfoResult());
  const std::u16string folderLine = u"Folder:\t" + winFolder_ + u"\r\n\r\n";
  EXPECT_EQ(u"Overlay Name:\tInvoice\r\nFile Name:\tInv.QFM\r\n" + folderLine +
                u"Paper Size:\tA4\r\nOrientation:\tPortrait\r\nColor:\tColor\r\nResolution:\t600 dpi\r\n",
            invInfo);
  EXPECT_EQ(
      u"Overlay Name:\tMemo\r\nFile Name:\tMemo.QFM\r\n" + folderLine +
          u"Paper Size:\tLetter\r\nOrientation:\tLandscape\r\nColor:\tGrayscale\r\nResolution:\t300 dpi\r\n",
      memoInfo);
  EXPECT_EQ(rowsAfterImports, (std::vector<std::u16string>{u"Inv.QFM (Invoice)", u"Memo.QFM (Memo)"}));
  EXPECT_EQ(rowsAfterNo, rowsAfterImports);
  EXPECT_EQ(rowsAfterYes, std::vector<std::u16string>{u"Inv.QFM (Invoice)"});
  // The question named the form.
  bool asked = false;
  for (const zplat::MessageBoxRecord& m : zplat::MessageBoxLog())
    if (m.text.find(u"Memo.QFM") != std::u16string::npos && m.text.find(u"Memo") != std::u16string::npos &&
        (m.type & MB_YESNO))
      asked = true;
  EXPECT_TRUE(asked);
  // The page shows what the dialog left, with the form chosen.
  EXPECT_EQ(pageRows, std::vector<std::u16string>{u"Inv.QFM (Invoice)"});
  EXPECT_EQ(0, +working.nFormListPos);
  EXPECT_EQ(1, working.bOverlay);
  // Deleting takes the form off the list, never the file off the disk.
  for (const char* f : {"Inv.QFM", "Memo.QFM", "notes.QFM"}) EXPECT_TRUE(fs::exists(folder_ / f)) << f;
  // The next sheet reads the user's list back.
  std::vector<std::u16string> nextRows;
  OnPage([&](HWND page) {
    Click(page, kOverlay);
    nextRows = Rows(page, kPageFormList);
  });
  EXPECT_EQ(nextRows, std::vector<std::u16string>{u"Inv.QFM (Invoice)"});
}

TEST_F(OverlayInfoTest, CancelAfterAnImportKeepsTheFormAndPutsPagesAndPlacementBack) {
  OEMDEV before{}, after{};
  std::vector<std::u16string> pageRows;
  std::u16string pagesShown;
  OnPage([&](HWND page) {
    Click(page, kOverlay);
    before = WorkingOf(page);
    zplat::PushDialogScript([&](HWND dialog) {
      Import(dialog, WinPath(u"Inv.QFM"));
      // Another pages choice and placement, then Cancel.
      const int pages = int(SendDlgItemMessageW(dialog, kPages, CB_GETCOUNT, 0, 0));
      EXPECT_EQ(4, pages) << "the first-page-only row is never listed";
      WCHAR text[80] = {};
      SendDlgItemMessageW(dialog, kPages, CB_GETLBTEXT, 2, reinterpret_cast<LPARAM>(text));
      pagesShown = text;
      ASSERT_TRUE(Pick(dialog, kPages, text));
      SendDlgItemMessageW(dialog, kPlacement, CB_GETLBTEXT, 1, reinterpret_cast<LPARAM>(text));
      ASSERT_TRUE(Pick(dialog, kPlacement, text));
      EXPECT_EQ(4, +WorkingOf(page).nOverlay);
      EXPECT_EQ(1, +WorkingOf(page).nFormLaying);
      zplat::Click(GetDlgItem(dialog, IDCANCEL));
    });
    Click(page, kInfo);
    after = WorkingOf(page);
    pageRows = Rows(page, kPageFormList);
  });
  EXPECT_EQ(u"Even Pages", pagesShown);
  EXPECT_EQ(1, InfoResult()) << "the page rebuilds its lists after an import";
  EXPECT_EQ(pageRows, std::vector<std::u16string>{u"Inv.QFM (Invoice)"});
  EXPECT_EQ(0, +after.nFormListPos);
  EXPECT_EQ(before.nOverlay, after.nOverlay);
  EXPECT_EQ(before.nFormLaying, after.nFormLaying);
}

}  // namespace
