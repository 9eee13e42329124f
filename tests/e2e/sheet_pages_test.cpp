// The printing preferences of the shipped driver as an application opens them: DocumentPropertiesW
// with a prompt on the headless sheet, a person's changes on the Basics, Layout and Quality pages,
// OK, and the returned device mode printed by zedq-print: the job header and the page operators
// carry every change. Cancel gives the caller's device mode back untouched.

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <commctrl.h>
#include <prsht.h>
#include <windows.h>
#include <winspool.h>
#include <zplat/spooler.h>
#include <zplat/testkit.h>
#include <zplat/user.h>

#include <pxldump/pxl.h>

#include "common/sheet_ui.h"
#include "common/run_program.h"
#include "settings/oemdev.h"

using namespace sheetui;

namespace {

namespace fs = std::filesystem;

LPWSTR Name() {
  return const_cast<LPWSTR>(ZPLAT_DEFAULT_PRINTER);
}

// What a person does on each page: landscape, Tray 2 and three copies on the Basics page; two-sided
// printing on the Layout page; black and white at 1200 dpi on the Quality page.
void ChangeEveryPage(HWND sheet) {
  HWND basics = ShowPage(sheet, u"Basic");
  ASSERT_NE(nullptr, basics);
  Click(basics, 1023);
  Pick(basics, 1006, u"Tray 2");
  Type(basics, 1011, u"3");
  HWND layout = ShowPage(sheet, u"Layout");
  ASSERT_NE(nullptr, layout);
  Pick(layout, 1286, u"2-Sided");
  HWND quality = ShowPage(sheet, u"Quality");
  ASSERT_NE(nullptr, quality);
  Pick(quality, 1833, u"Black and White");
  Pick(quality, 1013, u"1200 dpi");
}

class SheetPagesTest : public zplat::test::HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    zplat::ResetUser();
  }
  void TearDown() override {
    zplat::ResetUser();
    HostTest::TearDown();
  }
  static std::vector<BYTE> Default() {
    std::vector<BYTE> dm(DOCDMODE_SIZE, 0);
    EXPECT_EQ(IDOK, DocumentPropertiesW(nullptr, nullptr, Name(), reinterpret_cast<DEVMODEW*>(dm.data()),
                                        nullptr, DM_OUT_BUFFER));
    return dm;
  }
  // The sheet opened on `in` with the changes of every page, ended with the button.
  static LONG Prompt(std::vector<BYTE>& in, std::vector<BYTE>& out, int button) {
    zplat::PushDialogScript([&](HWND sheet) {
      ChangeEveryPage(sheet);
      zplat::Click(GetDlgItem(sheet, button));
    });
    return DocumentPropertiesW(nullptr, nullptr, Name(), reinterpret_cast<DEVMODEW*>(out.data()),
                               reinterpret_cast<DEVMODEW*>(in.data()),
                               DM_IN_BUFFER | DM_IN_PROMPT | DM_OUT_BUFFER);
  }
  // zedq-print's job for the device mode, decoded.
  pxl::Document Print(const std::vector<BYTE>& devmode) {
    const fs::path file = fs::path(HostRoot()) / "prompted.bin", prn = fs::path(HostRoot()) / "prompted.prn";
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(devmode.data()), devmode.size());
    std::vector<std::string> args = {ZEDQ_PRINT_TOOL, "--devmode",
                                     file.string(),   "-o",
                                     prn.string(),    std::string(ZEDQ_SOURCE_DIR) + "/examples/sample.job"};
    auto [status, err] = runprogram::Run(std::move(args), HostRoot() + "/print.err");
    EXPECT_EQ(0, status) << err;
    return pxl::decodeFile(prn.string());
  }
};

TEST_F(SheetPagesTest, ChangesOnEveryPageReachThePrintedJob) {
  std::vector<BYTE> in = Default(), out(DOCDMODE_SIZE, 0);
  ASSERT_EQ(IDOK, Prompt(in, out, IDOK));
  pxl::Document doc = Print(out);
  ASSERT_TRUE(doc.ok()) << doc.problemText();
  // The job header.
  EXPECT_EQ(std::optional<std::string>("LANDSCAPE"), doc.pjlSet("ORIENTATION"));
  EXPECT_EQ(std::optional<std::string>("TRAY2"), doc.pjlSet("MEDIASOURCE"));
  EXPECT_NE(std::optional<std::string>("OFF"), doc.pjlSet("DUPLEX"));
  EXPECT_TRUE(doc.pjlSet("DUPLEX").has_value());
  EXPECT_EQ(std::optional<std::string>("1200"), doc.pjlSet("RESOLUTION"));
  EXPECT_EQ(std::optional<std::string>("BLACK"), doc.pjlSet("COLORMODE"));
  // The page operators.
  const pxl::Operator& begin = doc.first("BeginPage");
  EXPECT_EQ(1, begin.integer("Orientation")) << pxl::formatOperator(begin);  // landscape
  EXPECT_TRUE(begin.has("DuplexPageMode")) << pxl::formatOperator(begin);
  ASSERT_FALSE(doc.all("EndPage").empty());
  for (const pxl::Operator* end : doc.all("EndPage")) EXPECT_EQ(3, end->integer("PageCopies"));
}

TEST_F(SheetPagesTest, CancelGivesTheInputBackUnchanged) {
  std::vector<BYTE> in = Default();
  const std::vector<BYTE> given = in;
  std::vector<BYTE> out(DOCDMODE_SIZE, 0xAB);
  ASSERT_EQ(IDCANCEL, Prompt(in, out, IDCANCEL));
  EXPECT_EQ(given, in);
  EXPECT_EQ(std::vector<BYTE>(DOCDMODE_SIZE, 0xAB), out);
  // The same buffer in and out: the application's device mode stays as it was.
  std::vector<BYTE> same = given;
  ASSERT_EQ(IDCANCEL, Prompt(same, same, IDCANCEL));
  EXPECT_EQ(given, same);
}

}  // namespace
