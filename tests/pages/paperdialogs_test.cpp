// The paper and tray detail dialogs of the Basics page on the headless printing-preferences sheet,
// opened from the page as a person opens them: changed, checked by the settings rules (the model's
// message, the value put back, greyed controls), range messages, OK and Cancel, the record the
// sheet returns, a picture of each dialog, and a job printed on the chosen paper.

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <commctrl.h>
#include <prsht.h>
#include <windows.h>
#include <winddiui.h>
#include <winspool.h>
#include <zplat/gdi_test.h>
#include <zplat/spooler.h>
#include <zplat/testkit.h>
#include <zplat/user.h>

#include <pxldump/pxl.h>
#include <vdfc/layout.h>

#include "common/driver_copy.h"
#include "common/run_program.h"
#include "common/sheet_ui.h"
#include "settings/oemdev.h"
#include "sheetcontext/sheetcontext.h"

using namespace sheetui;

namespace {

using drivercopy::InsertAfter;
using drivercopy::InsertBefore;
using drivercopy::ModelText;

namespace fs = std::filesystem;

LPWSTR Name() {
  return const_cast<LPWSTR>(ZPLAT_DEFAULT_PRINTER);
}

DOCDMODE& Doc(std::vector<BYTE>& v) {
  return *reinterpret_cast<DOCDMODE*>(v.data());
}

void Reseal(std::vector<BYTE>& v) {
  DWORD sum = 0;
  for (int i = 0; i < OEMDEV_CHECKSUM_WORDS; ++i) {
    DWORD word;
    std::memcpy(&word, reinterpret_cast<const BYTE*>(&Doc(v).oem) + 4 * i, 4);
    sum += word;
  }
  Doc(v).oem.dwCheckSum = sum;
}

// The working settings of the sheet behind a page or one of its dialogs.
OEMDEV* WorkingOf(HWND pageOrDialog) {
  auto* pPage = reinterpret_cast<PROPSHEETPAGEW*>(GetWindowLongPtrW(pageOrDialog, DWLP_USER));
  auto* context = pPage ? reinterpret_cast<SheetContext*>(pPage->lParam) : nullptr;
  return context ? &context->pWorking->oem : nullptr;
}

// The rules of these tests besides the shipped ones.
const char kTestRules[] =
    "# Transparencies do not feed from the paper trays.\n"
    "rule availability\n"
    "  target MediaType -\n"
    "  result MediaType MediaTransparency\n"
    "  term InTray InTray1 compare=eq\n"
    "  term InTray InTray2 compare=eq\n"
    "  term InTray InTrayAuto compare=eq\n"
    "  postfix 0 1 or 2 or end\n"
    "  action forbid param=206\n\n"
    "# Blue paper is not printed on at 600 dpi.\n"
    "rule availability\n"
    "  target MediaColor -\n"
    "  result MediaColor MediaColorBlue\n"
    "  term Resolution 600dpi compare=eq\n"
    "  postfix 0 end\n"
    "  action forbid param=207\n\n"
    "# Bitmap fonts are not sent at 600 dpi.\n"
    "rule availability\n"
    "  target FontDownload -\n"
    "  result FontDownload BitmapDownload\n"
    "  term Resolution 600dpi compare=eq\n"
    "  postfix 0 end\n"
    "  action forbid param=208\n\n"
    "# A user-defined output size is not printed on both sides.\n"
    "rule availability\n"
    "  target OutPaperSize -\n"
    "  result OutPaperSize UserPaper\n"
    "  term DoubleSides Duplex compare=eq\n"
    "  postfix 0 end\n"
    "  action forbid param=209\n\n";

fs::path g_driverFolder;

// A driver folder of the test program's own: the built modules with the shipped model, media
// details per tray switched on, and the test rules above.
const fs::path& DriverFolder() {
  if (!g_driverFolder.empty()) return g_driverFolder;
  std::string rules = ModelText("ZEDQ_UIC.vdfsrc"), model = ModelText("ZEDQ_DEV.vdfsrc");
  InsertBefore(rules, "# --- Follow-up checks", kTestRules);
  // The job may also be fitted onto a user-defined output size.
  InsertBefore(model, "\n# How paper figures are shown",
               "  entry UserPaper \"User Defined Size\" id=256 paper_id=256 name2=\"User Defined Size\"\n");
  InsertAfter(
      model, "section CstMessageStr",
      "  entry Cst_206 \"Transparencies are fed from the Bypass Tray or Trays 3 and 4, chosen by hand.\"\n"
      "  entry Cst_207 \"Blue paper cannot be printed on at 600 dpi.\"\n"
      "  entry Cst_208 \"Bitmap fonts cannot be sent at 600 dpi.\"\n"
      "  entry Cst_209 \"A user-defined output size cannot be printed on both sides.\"\n");
  // Media per tray: the Paper Setting and auto-tray dialogs are offered.
  drivercopy::SetFeatures(model,
              "  set MediaTypeDetail Enable\n  set PaperSourceTraySetting Enable\n");
  g_driverFolder = drivercopy::MakeDriverCopy("paperdlg", rules, model);
  return g_driverFolder;
}

void WritePicture(HWND dialog, const char* name) {
  InvalidateRect(dialog, nullptr, TRUE);
  for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
    InvalidateRect(c, nullptr, TRUE);
  zplat::PumpMessages();
  const std::string path = std::string(PAPERDLG_OUTPUT_DIR) + "/" + name;
  ASSERT_TRUE(ZPlatGdiWritePng(zplat::WindowSurface(dialog), path.c_str())) << path;
  EXPECT_GT(fs::file_size(path), 1000u) << path;
}

class PaperDialogsTest : public drivercopy::DriverCopyTest<DriverFolder, &g_driverFolder> {
 protected:
  static std::vector<BYTE> Default() {
    std::vector<BYTE> dm(DOCDMODE_SIZE, 0);
    EXPECT_EQ(IDOK, DocumentPropertiesW(nullptr, nullptr, Name(), reinterpret_cast<DEVMODEW*>(dm.data()),
                                        nullptr, DM_OUT_BUFFER));
    return dm;
  }
  // Opens the sheet on `in`, runs the steps on the page of that tab title and ends the sheet with
  // `button`. The steps open a detail dialog, whose own script is pushed by `dialog` before.
  static LONG Run(const std::vector<BYTE>& in, std::vector<BYTE>& out, std::function<void(HWND page)> steps,
                  std::function<void(HWND dialog)> dialog, int button = IDOK,
                  const std::u16string& tab = u"Basic") {
    out.assign(DOCDMODE_SIZE, 0);
    zplat::PushDialogScript([&](HWND sheet) {
      HWND page = ShowPage(sheet, tab);
      ASSERT_NE(nullptr, page);
      steps(page);
      if (button) zplat::Click(GetDlgItem(sheet, button));
    });
    if (dialog) zplat::PushDialogScript(dialog);
    return DocumentPropertiesW(nullptr, nullptr, Name(), reinterpret_cast<DEVMODEW*>(out.data()),
                               reinterpret_cast<DEVMODEW*>(const_cast<BYTE*>(in.data())),
                               DM_IN_BUFFER | DM_IN_PROMPT | DM_OUT_BUFFER);
  }
  std::pair<int, std::string> Program(std::vector<std::string> args) {
    return runprogram::Run(std::move(args), HostRoot() + "/program.err");
  }
  // Prints the sample job with the record; the decoded job.
  pxl::Document Print(std::vector<BYTE>& record, const char* name) {
    const fs::path devmode = fs::path(HostRoot()) / (std::string(name) + ".bin");
    const fs::path prn = fs::path(HostRoot()) / (std::string(name) + ".prn");
    std::ofstream(devmode, std::ios::binary)
        .write(reinterpret_cast<const char*>(record.data()), record.size());
    auto [status, err] = Program({ZEDQ_PRINT_TOOL, "--devmode", devmode.string(), "-o", prn.string(),
                                  std::string(ZEDQ_SOURCE_DIR) + "/examples/sample.job"});
    EXPECT_EQ(0, status) << err;
    return pxl::decodeFile(prn.string());
  }
};

// --- User Defined Paper -------------------------------------------------------------------------

constexpr int kUpWidth = 1336, kUpLength = 1337, kUpWidthRange = 1273, kUpLengthRange = 1411;
constexpr int kUpMm = 1240, kUpInch = 1241;

// Choosing the user-defined size opens the dialog with the model's range; the typed size, switched
// to inches, comes back in both units and prints as the custom size.
TEST_F(PaperDialogsTest, UserDefinedPaperIsTypedSwitchedToInchesAndPrinted) {
  std::vector<BYTE> in = Default(), out;
  std::u16string widthRange, lengthRange, inchWidth, inchRange;
  bool inchChecked = false;  // the defaults of this host's locale are in inches
  ASSERT_EQ(IDOK, Run(
                      in, out, [](HWND page) { Pick(page, 1000, u"User Defined Size"); },
                      [&](HWND dlg) {
                        widthRange = Text(GetDlgItem(dlg, kUpWidthRange));
                        lengthRange = Text(GetDlgItem(dlg, kUpLengthRange));
                        inchChecked = Checked(dlg, kUpInch);
                        Click(dlg, kUpMm);
                        widthRange = Text(GetDlgItem(dlg, kUpWidthRange));
                        lengthRange = Text(GetDlgItem(dlg, kUpLengthRange));
                        Type(dlg, kUpWidth, u"150.5");
                        Type(dlg, kUpLength, u"250");
                        EXPECT_EQ(1505, +WorkingOf(dlg)->sizInUserDefPaperMM.cx);  // stored as typed
                        Click(dlg, kUpInch);
                        inchWidth = Text(GetDlgItem(dlg, kUpWidth));
                        inchRange = Text(GetDlgItem(dlg, kUpWidthRange));
                        WritePicture(dlg, "user-defined-paper.png");
                        Click(dlg, IDOK);
                      }));
  EXPECT_TRUE(inchChecked);
  EXPECT_EQ(u"mm [100.0...304.8]", widthRange);
  EXPECT_EQ(u"mm [148.0...457.2]", lengthRange);
  EXPECT_EQ(u"5.925", inchWidth);  // 150.5 mm in 1/1000 inch
  EXPECT_EQ(u"inch [3.938...12.000]", inchRange);
  const OEMDEV& oem = Doc(out).oem;
  EXPECT_EQ(256, +oem.nPaperSize);
  EXPECT_EQ(1, +oem.byUnitInUserDefPaper);
  EXPECT_EQ(5925, +oem.sizInUserDefPaperIN.cx);
  EXPECT_EQ(9843, +oem.sizInUserDefPaperIN.cy);
  EXPECT_EQ(1505, +oem.sizInUserDefPaperMM.cx);
  EXPECT_EQ(2500, +oem.sizInUserDefPaperMM.cy);
  EXPECT_EQ(1505, +oem.sizPaper.cx);
  EXPECT_EQ(2500, +oem.sizPaper.cy);

  pxl::Document doc = Print(out, "userpaper");
  ASSERT_TRUE(doc.ok()) << doc.problemText();
  const pxl::Operator& begin = doc.first("BeginPage");
  EXPECT_FALSE(begin.has("MediaSize")) << pxl::formatOperator(begin);
  EXPECT_TRUE(begin.has("CustomMediaSize")) << pxl::formatOperator(begin);
}

// A size outside the range stays in the edit but is refused at OK with the range message and the
// focus on the field; Cancel then puts the paper and the size back.
TEST_F(PaperDialogsTest, UserDefinedPaperOutOfRangeIsRefusedAndCancelRestores) {
  std::vector<BYTE> in = Default(), out;
  const SHORT paper = Doc(in).oem.nPaperSize;
  const SIZE16 size = Doc(in).oem.sizInUserDefPaperMM;
  int focus = 0;
  bool open = false;
  std::u16string shownAfter;
  zplat::PushMessageBoxAnswer(IDOK);
  HWND basics = nullptr;
  ASSERT_EQ(IDOK, Run(
                      in, out,
                      [&](HWND page) {
                        basics = page;
                        Pick(page, 1000, u"User Defined Size");
                        shownAfter = Shown(page, 1000);
                      },
                      [&](HWND dlg) {
                        Click(dlg, kUpMm);
                        Type(dlg, kUpLength, u"50");
                        EXPECT_EQ(size.cy, +WorkingOf(dlg)->sizInUserDefPaperMM.cy);  // not stored
                        Click(dlg, IDOK);
                        open = IsWindow(dlg) && IsWindowVisible(dlg);
                        focus = GetDlgCtrlID(GetFocus());
                        Type(dlg, kUpWidth, u"200");
                        Click(dlg, IDCANCEL);
                      }));
  const auto& boxes = zplat::MessageBoxLog();
  ASSERT_EQ(1u, boxes.size());
  EXPECT_EQ(u"The value you entered is out of range. \nEnter a length from 148.0 to 457.2 mm.",
            boxes[0].text);
  EXPECT_TRUE(open);
  EXPECT_EQ(kUpLength, focus);
  EXPECT_NE(u"User Defined Size", shownAfter);
  EXPECT_EQ(paper, +Doc(out).oem.nPaperSize);
  EXPECT_EQ(+size.cx, +Doc(out).oem.sizInUserDefPaperMM.cx);
  EXPECT_EQ(+size.cy, +Doc(out).oem.sizInUserDefPaperMM.cy);
}

// The output paper's user size is edited when the output list chooses it; the up-down control
// steps the shown value; Default takes the default size again.
TEST_F(PaperDialogsTest, UserDefinedOutputPaperSpinAndDefault) {
  std::vector<BYTE> in = Default(), out;
  const SIZE16 inputSize = Doc(in).oem.sizInUserDefPaperMM;
  std::u16string afterSpin, afterDefault;
  ASSERT_EQ(IDOK, Run(
                      in, out, [](HWND page) { Pick(page, 1040, u"User Defined Size"); },
                      [&](HWND dlg) {
                        Click(dlg, kUpMm);
                        Type(dlg, kUpWidth, u"120");
                        NMUPDOWN nm = {};
                        nm.hdr.hwndFrom = GetDlgItem(dlg, 1338);
                        nm.hdr.idFrom = 1338;
                        nm.hdr.code = UDN_DELTAPOS;
                        nm.iPos = 1200;
                        nm.iDelta = 1;
                        SendMessageW(dlg, WM_NOTIFY, 1338, reinterpret_cast<LPARAM>(&nm));
                        afterSpin = Text(GetDlgItem(dlg, kUpWidth));
                        Click(dlg, 1032);
                        afterDefault = Text(GetDlgItem(dlg, kUpWidth));
                        Click(dlg, kUpMm);
                        Type(dlg, kUpWidth, u"180");
                        Type(dlg, kUpLength, u"260");
                        Click(dlg, IDOK);
                      }));
  EXPECT_EQ(u"120.1", afterSpin);
  EXPECT_EQ(u"8.500", afterDefault);  // the default Letter width, in the default unit
  const OEMDEV& oem = Doc(out).oem;
  EXPECT_EQ(256, +oem.nOutPaperSize);
  EXPECT_EQ(1800, +oem.sizOutUserDefPaperMM.cx);
  EXPECT_EQ(2600, +oem.sizOutUserDefPaperMM.cy);
  EXPECT_EQ(0, +oem.byUnitOutUserDefPaper);
  EXPECT_EQ(+inputSize.cx, +oem.sizInUserDefPaperMM.cx);
  EXPECT_EQ(+inputSize.cy, +oem.sizInUserDefPaperMM.cy);
}

// With the Enter key held, only every other choice of the user-defined output size opens its
// dialog. A choice that skips the dialog still keeps the size: the sheet is told of the change
// (Apply comes on) and the Easy Set no longer names the settings.
TEST_F(PaperDialogsTest, UserDefinedOutputPaperChosenWithEnterHeldSkipsEveryOtherDialog) {
  std::vector<BYTE> in = Default(), out;
  const SHORT outPaper = Doc(in).oem.nOutPaperSize;
  struct {
    size_t firstDialogs = 0, secondDialogs = 0;
    bool applyBefore = true, applyAfter = false;
    std::u16string shownBefore, shownAfter, easySetBefore, easySetAfter;
  } seen;
  ASSERT_EQ(IDOK, Run(
                      in, out,
                      [&](HWND page) {
                        HWND sheet = GetParent(page);
                        zplat::SetKeyState(VK_RETURN, true);
                        size_t before = zplat::DialogLog().size();
                        Pick(page, 1040, u"User Defined Size");  // opens the dialog, cancelled
                        seen.firstDialogs = zplat::DialogLog().size() - before;
                        seen.applyBefore = IsWindowEnabled(GetDlgItem(sheet, 0x3021));
                        seen.shownBefore = Shown(page, 1040);
                        seen.easySetBefore = Shown(page, 1132);
                        before = zplat::DialogLog().size();
                        Pick(page, 1040, u"User Defined Size");  // the dialog is skipped
                        seen.secondDialogs = zplat::DialogLog().size() - before;
                        zplat::SetKeyState(VK_RETURN, false);
                        seen.applyAfter = IsWindowEnabled(GetDlgItem(sheet, 0x3021));
                        seen.shownAfter = Shown(page, 1040);
                        seen.easySetAfter = Shown(page, 1132);
                      },
                      [](HWND dlg) { Click(dlg, IDCANCEL); }));
  EXPECT_EQ(1u, seen.firstDialogs);
  EXPECT_EQ(0u, seen.secondDialogs);
  EXPECT_FALSE(seen.applyBefore);
  EXPECT_NE(u"User Defined Size", seen.shownBefore);
  EXPECT_TRUE(seen.applyAfter);
  EXPECT_EQ(u"User Defined Size", seen.shownAfter);
  EXPECT_EQ(u"Untitled", seen.easySetAfter) << Narrow(seen.easySetBefore);
  EXPECT_NE(outPaper, +Doc(out).oem.nOutPaperSize);
  EXPECT_EQ(256, +Doc(out).oem.nOutPaperSize);
  EXPECT_EQ(3, +Doc(out).oem.nEasySetKind);  // no Easy Set names the settings
}

// A user-defined output size the rules mark as not available is tested before its dialog opens:
// the model's message, no dialog, and the output size stays as it was.
TEST_F(PaperDialogsTest, UnavailableUserDefinedOutputPaperIsRefusedBeforeTheDialog) {
  std::vector<BYTE> in = drivercopy::DevModeWith(Name(), [](OEMDEV& o) { o.nDuplex = 2; }), out;  // 2-Sided
  const SHORT outPaper = Doc(in).oem.nOutPaperSize;
  size_t dialogs = 99;
  std::u16string shown, before;
  zplat::PushMessageBoxAnswer(IDOK);
  ASSERT_EQ(IDOK, Run(
                      in, out,
                      [&](HWND page) {
                        before = Shown(page, 1040);
                        const size_t opened = zplat::DialogLog().size();
                        Pick(page, 1040, u"User Defined Size");
                        dialogs = zplat::DialogLog().size() - opened;
                        shown = Shown(page, 1040);
                      },
                      nullptr));
  EXPECT_EQ(0u, dialogs);
  const auto& boxes = zplat::MessageBoxLog();
  ASSERT_EQ(1u, boxes.size());
  EXPECT_NE(std::u16string::npos, boxes[0].text.find(u"A user-defined output size cannot be printed on both sides."))
      << Narrow(boxes[0].text);
  EXPECT_EQ(before, shown);
  EXPECT_EQ(outPaper, +Doc(out).oem.nOutPaperSize);
}

// The page's rules check after an accepted dialog: user-defined paper cannot be printed on both
// sides, so the model's message is shown and the paper goes back.
TEST_F(PaperDialogsTest, UserDefinedPaperRefusedByThePagesRulesGoesBack) {
  std::vector<BYTE> in = Default(), out;
  Doc(in).oem.nDuplex = 1;
  Reseal(in);
  const SHORT paper = Doc(in).oem.nPaperSize;
  zplat::PushMessageBoxAnswer(IDOK);
  ASSERT_EQ(IDOK, Run(
                      in, out, [](HWND page) { Pick(page, 1000, u"User Defined Size"); },
                      [](HWND dlg) {
                        Type(dlg, kUpWidth, u"200");
                        Click(dlg, IDOK);
                      }));
  const auto& boxes = zplat::MessageBoxLog();
  ASSERT_FALSE(boxes.empty());
  EXPECT_EQ(paper, +Doc(out).oem.nPaperSize);
}

// A custom paper of the printer (the record the Custom Paper Setting dialog saves) is offered in
// the Basics page's paper list by its name; the job printed with it has the paper's size.
TEST_F(PaperDialogsTest, ACustomPaperOfThePrinterIsChosenOnTheBasicsPageAndPrinted) {
  CustomPaperData record = {};
  record.nCount = 1;
  CustomPaperEntry& e = record.Entry[0];
  lstrcpynW(e.szName, u"Postcard Wide", 36);
  e.nWidth = 150000, e.nLength = 200000;
  e.nLeft = e.nTop = 4200;
  e.nRight = e.nWidth - 4200, e.nBottom = e.nLength - 4200;
  e.nCode = 512;
  {
    zplat::test::OpenedPrinter admin(PRINTER_ALL_ACCESS);
    ASSERT_EQ(DWORD(ERROR_SUCCESS), SetPrinterDataW(admin, const_cast<LPWSTR>(u"CustomPaperData"), REG_BINARY,
                                                    reinterpret_cast<BYTE*>(&record), sizeof record));
  }
  std::vector<BYTE> in = Default(), out;
  ASSERT_EQ(IDOK, Run(
                      in, out, [](HWND page) { Pick(page, 1000, u"Postcard Wide"); }, nullptr));
  EXPECT_EQ(512, +Doc(out).oem.nPaperSize);
  EXPECT_EQ(1500, +Doc(out).oem.sizPaper.cx);
  EXPECT_EQ(2000, +Doc(out).oem.sizPaper.cy);
  pxl::Document doc = Print(out, "custompaper");
  ASSERT_TRUE(doc.ok()) << doc.problemText();
  const pxl::Operator& begin = doc.first("BeginPage");
  EXPECT_EQ((std::vector<int64_t>{1500, 2000}), begin.ints("CustomMediaSize")) << pxl::formatOperator(begin);
}

// --- Paper Setting and auto tray ----------------------------------------------------------------

constexpr int kTrayList = 1848, kStatusList = 1844, kTypeBox = 1003, kColorBox = 1091, kCopy = 1899;

std::u16string Cell(HWND dlg, int list, int item, int sub) {
  WCHAR text[64] = {};
  LVITEMW it = {};
  it.iSubItem = sub;
  it.pszText = text;
  it.cchTextMax = 64;
  SendDlgItemMessageW(dlg, list, LVM_GETITEMTEXTW, item, reinterpret_cast<LPARAM>(&it));
  return text;
}
void SelectRow(HWND dlg, int item) {
  LVITEMW it = {};
  it.stateMask = it.state = LVIS_SELECTED | LVIS_FOCUSED;
  SendDlgItemMessageW(dlg, kTrayList, LVM_SETITEMSTATE, item, reinterpret_cast<LPARAM>(&it));
  zplat::PumpMessages();
}

// The tray list shows each tray's media; a tray is chosen, its type changed: a choice the rules
// forbid for that tray shows the model's message and goes back, an accepted one reaches the list
// and the returned record; the document's own tray and type are as before.
TEST_F(PaperDialogsTest, PaperSettingChangesATraysMediaUnderTheRules) {
  std::vector<BYTE> in = Default(), out;
  const SHORT source = Doc(in).oem.nDefaultSource, mediaType = Doc(in).oem.nMediaType;
  LRESULT rows = 0;
  std::u16string tray2, shownAfterRefusal, cellAfter;
  SHORT typeAfterRefusal = -1;
  zplat::PushMessageBoxAnswer(IDOK);
  ASSERT_EQ(IDOK, Run(
                      in, out, [](HWND page) { Click(page, 1287); },
                      [&](HWND dlg) {
                        rows = SendDlgItemMessageW(dlg, kTrayList, LVM_GETITEMCOUNT, 0, 0);
                        SelectRow(dlg, 1);
                        tray2 = Cell(dlg, kTrayList, 1, 0);
                        Pick(dlg, kTypeBox, u"Transparency");
                        shownAfterRefusal = Shown(dlg, kTypeBox);
                        typeAfterRefusal = WorkingOf(dlg)->PTInfoEach[1].nPaperType2;
                        Pick(dlg, kTypeBox, u"Thick 1");
                        cellAfter = Cell(dlg, kTrayList, 1, 1);
                        WritePicture(dlg, "paper-setting.png");
                        Click(dlg, IDOK);
                      }));
  EXPECT_EQ(5, rows);  // the trays without the automatic one
  EXPECT_EQ(u"Tray 2", tray2);
  const auto& boxes = zplat::MessageBoxLog();
  ASSERT_EQ(1u, boxes.size());
  EXPECT_NE(std::u16string::npos, boxes[0].text.find(u"Transparencies are fed from the Bypass Tray"))
      << Narrow(boxes[0].text);
  EXPECT_EQ(u"Plain", shownAfterRefusal);
  EXPECT_EQ(1, typeAfterRefusal);
  EXPECT_EQ(u"Thick 1", cellAfter);
  const OEMDEV& oem = Doc(out).oem;
  EXPECT_EQ(2, +oem.PTInfoEach[1].nPaperType2);
  EXPECT_EQ(source, +oem.nDefaultSource);
  EXPECT_EQ(mediaType, +oem.nMediaType);
}

// The document's tray is shown first; choosing a tray shows its media and points the rules at it;
// "DevStatus Copy" takes the media the device reports; Cancel puts every tray's media back.
TEST_F(PaperDialogsTest, PaperSettingShowsEachTrayCopiesTheDeviceAndCancelRestores) {
  std::vector<BYTE> in = Default(), out;
  Doc(in).oem.PTInfoEach[0].nPaperType2 = 5;  // Tray 1 holds transparencies
  Doc(in).oem.nDefaultSource = Doc(in).dm.dmDefaultSource = 259;
  Reseal(in);
  const std::vector<BYTE> given = in;
  SHORT sourceOnTray1 = 0;
  LONG selectedAtOpen = -1;
  std::u16string shownType;
  SHORT copied = 0;
  ASSERT_EQ(IDOK,
            Run(
                in, out, [](HWND page) { Click(page, 1287); },
                [&](HWND dlg) {
                  selectedAtOpen =
                      LONG(SendDlgItemMessageW(dlg, kTrayList, LVM_GETNEXTITEM, WPARAM(-1), LVNI_SELECTED));
                  SelectRow(dlg, 0);
                  sourceOnTray1 = WorkingOf(dlg)->nDefaultSource;
                  shownType = Shown(dlg, kTypeBox);
                  SelectRow(dlg, 3);
                  Pick(dlg, kTypeBox, u"Glossy");
                  // The device reports Thick 2 in Tray 4.
                  auto* pPage = reinterpret_cast<PROPSHEETPAGEW*>(GetWindowLongPtrW(dlg, DWLP_USER));
                  DEVOPTION& dev = reinterpret_cast<SheetContext*>(pPage->lParam)->pWorking->dev.DevOption;
                  dev.Tray[3].nPaperType = 3;
                  dev.Tray[3].nPaperWeight = dev.Tray[3].nPaperColor = -1;
                  dev.Tray[3].nPaperPrePunched = 0xFF;
                  Click(dlg, kCopy);
                  copied = WorkingOf(dlg)->PTInfoEach[3].nPaperType2;
                  Click(dlg, IDCANCEL);
                }));
  EXPECT_EQ(2, selectedAtOpen);   // Tray 3, the document's tray
  EXPECT_EQ(257, sourceOnTray1);  // the rules see the tray being edited
  EXPECT_EQ(u"Transparency", shownType);
  EXPECT_EQ(3, copied);
  const OEMDEV& oem = Doc(out).oem;
  for (int i = 0; i < OEMDEV_TRAY_COUNT; ++i)
    EXPECT_EQ(0, std::memcmp(&oem.PTInfoEach[i], &Doc(in).oem.PTInfoEach[i], sizeof(TRAYINFO))) << i;
  EXPECT_EQ(259, +oem.nDefaultSource);
}

// The auto-tray dialog: the device status list, a type the rules forbid for the automatic tray
// goes back with the model's message, accepted choices stay, Default takes the defaults of the
// four attributes again, and Cancel restores all.
TEST_F(PaperDialogsTest, AutoTrayPaperUnderTheRulesDefaultAndCancel) {
  std::vector<BYTE> in = Default(), out;
  std::u16string typeAfterRefusal, typeAfterDefault;
  LRESULT statusRows = 0;
  zplat::PushMessageBoxAnswer(IDOK);
  ASSERT_EQ(IDOK, Run(
                      in, out, [](HWND page) { Click(page, 1898); },
                      [&](HWND dlg) {
                        statusRows = SendDlgItemMessageW(dlg, kStatusList, LVM_GETITEMCOUNT, 0, 0);
                        Pick(dlg, kTypeBox, u"Transparency");
                        typeAfterRefusal = Shown(dlg, kTypeBox);
                        Pick(dlg, kColorBox, u"Yellow");
                        Pick(dlg, kTypeBox, u"Recycled");
                        WritePicture(dlg, "auto-tray-paper.png");
                        Click(dlg, IDOK);
                      }));
  EXPECT_EQ(5, statusRows);
  ASSERT_EQ(1u, zplat::MessageBoxLog().size());
  EXPECT_NE(std::u16string::npos, zplat::MessageBoxLog()[0].text.find(u"Transparencies"));
  EXPECT_EQ(u"Plain", typeAfterRefusal);
  EXPECT_EQ(2, +Doc(out).oem.PTInfoAuto.nPaperColor);
  EXPECT_EQ(7, +Doc(out).oem.PTInfoAuto.nPaperType2);

  // Default and Cancel.
  zplat::ResetUser();
  std::vector<BYTE> again = out, out2;
  ASSERT_EQ(IDOK, Run(
                      again, out2, [](HWND page) { Click(page, 1898); },
                      [&](HWND dlg) {
                        Click(dlg, 1032);
                        typeAfterDefault = Shown(dlg, kTypeBox);
                        EXPECT_EQ(0, +WorkingOf(dlg)->PTInfoAuto.nPaperColor);
                        Click(dlg, IDCANCEL);
                      }));
  EXPECT_EQ(u"Plain", typeAfterDefault);
  EXPECT_EQ(2, +Doc(out2).oem.PTInfoAuto.nPaperColor);
  EXPECT_EQ(7, +Doc(out2).oem.PTInfoAuto.nPaperType2);
}

// The device status list of both tray dialogs: every cell's text fits its column after the cell's
// icon room and indent ("Bypass Tray" is wider than its column's caption makes it), so the owner's
// drawing, which clips each text to its column, cuts none.
TEST_F(PaperDialogsTest, TheStatusListsColumnsHoldTheirCells) {
  for (int opener : {1287, 1898}) {
    SCOPED_TRACE(opener);
    std::vector<BYTE> in = Default(), out;
    int cells = 0;
    Run(
        in, out, [opener](HWND page) { Click(page, opener); },
        [&](HWND dlg) {
          HWND list = GetDlgItem(dlg, kStatusList);
          HWND header = reinterpret_cast<HWND>(SendMessageW(list, LVM_GETHEADER, 0, 0));
          const int columns = int(SendMessageW(header, HDM_GETITEMCOUNT, 0, 0));
          const int rows = int(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
          const int indent = LOWORD(GetDialogBaseUnits()) / 4;
          for (int r = 0; r < rows; ++r)
            for (int c = 0; c < columns; ++c) {
              WCHAR text[64] = {};
              LVITEMW item = {};
              item.iSubItem = c;
              item.pszText = text;
              item.cchTextMax = 64;
              SendMessageW(list, LVM_GETITEMTEXTW, r, reinterpret_cast<LPARAM>(&item));
              if (!text[0]) continue;
              ++cells;
              const int need = int(SendMessageW(list, LVM_GETSTRINGWIDTHW, 0, reinterpret_cast<LPARAM>(text))) +
                               (c == 0 || c == 2 ? 16 : 0) + indent;
              EXPECT_LE(need, int(SendMessageW(list, LVM_GETCOLUMNWIDTH, c, 0)))
                  << "row " << r << " column " << c << ": \"" << Narrow(text) << "\" is cut";
            }
          Click(dlg, IDCANCEL);
        });
    EXPECT_GE(cells, 20);
  }
}

// --- Font Setting -------------------------------------------------------------------------------

constexpr int kFontFormat = 1491, kFontSubstitute = 1492, kFontList = 1496, kFontFace = 1499,
              kPrinterFontBox = 1283;

std::u16string ListText(HWND dlg, int id, int i) {
  WCHAR text[64] = {};
  SendDlgItemMessageW(dlg, id, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text));
  return text;
}
int FindListItem(HWND dlg, int id, const std::u16string& text) {
  const int n = int(SendDlgItemMessageW(dlg, id, LB_GETCOUNT, 0, 0));
  for (int i = 0; i < n; ++i)
    if (ListText(dlg, id, i) == text) return i;
  return -1;
}

// The Quality page's Font Setting button opens the dialog: the formats offered, a format the rules
// forbid goes back with the model's message, the substitution switch, and a substitute chosen for
// a TrueType family reaches the substitution table of the returned record.
TEST_F(PaperDialogsTest, FontSettingFromTheQualityPage) {
  std::vector<BYTE> in = Default(), out;
  const BYTE format = Doc(in).oem.nFontDownLoad;
  std::vector<std::u16string> formats;
  std::u16string face, formatAfterRefusal, formatAtStart;
  LRESULT families = 0;
  zplat::PushMessageBoxAnswer(IDOK);
  ASSERT_EQ(IDOK, Run(
                      in, out, [](HWND page) { Click(page, 1301); },
                      [&](HWND dlg) {
                        formatAtStart = Shown(dlg, kFontFormat);
                        for (int i = 0, n = int(SendDlgItemMessageW(dlg, kFontFormat, CB_GETCOUNT, 0, 0));
                             i < n; ++i) {
                          WCHAR text[64] = {};
                          SendDlgItemMessageW(dlg, kFontFormat, CB_GETLBTEXT, i,
                                              reinterpret_cast<LPARAM>(text));
                          formats.push_back(text);
                        }
                        Pick(dlg, kFontFormat, u"Bitmap");
                        formatAfterRefusal = Shown(dlg, kFontFormat);
                        Pick(dlg, kFontFormat, u"Outline");
                        Click(dlg, kFontSubstitute);  // off
                        Click(dlg, kFontSubstitute);  // on again
                        families = SendDlgItemMessageW(dlg, kFontList, LB_GETCOUNT, 0, 0);
                        const int item = FindListItem(dlg, kFontList, u"Courier New") >= 0
                                             ? FindListItem(dlg, kFontList, u"Courier New")
                                             : 0;
                        zplat::ChooseListItem(GetDlgItem(dlg, kFontList), item);
                        zplat::PumpMessages();
                        face = Text(GetDlgItem(dlg, kFontFace));
                        ASSERT_GT(SendDlgItemMessageW(dlg, kPrinterFontBox, CB_GETCOUNT, 0, 0), 1);
                        zplat::ChooseComboItem(GetDlgItem(dlg, kPrinterFontBox), 1);
                        zplat::PumpMessages();
                        WritePicture(dlg, "font-setting.png");
                        Click(dlg, IDOK);
                      },
                      IDOK, u"Quality"));
  EXPECT_EQ((std::vector<std::u16string>{u"Outline", u"Bitmap"}), formats);
  // The model's default format is one the box offers, so the box shows it.
  EXPECT_EQ(1, +format);
  EXPECT_EQ(u"Outline", formatAtStart);
  ASSERT_EQ(1u, zplat::MessageBoxLog().size());
  EXPECT_NE(std::u16string::npos, zplat::MessageBoxLog()[0].text.find(u"Bitmap fonts cannot be sent"));
  EXPECT_NE(u"Bitmap", formatAfterRefusal);  // the box shows the stored format again
  EXPECT_NE(2, format);
  EXPECT_GT(families, 0);
  const OEMDEV& oem = Doc(out).oem;
  EXPECT_EQ(1, +oem.nFontDownLoad);
  EXPECT_EQ(0, +oem.nTTFont);
  // The chosen family has a substitute in the table, with its byte sum.
  const std::string ansi(face.begin(), face.end());
  bool found = false;
  for (int i = 0; i < oem.SubFontEntryNum && i < OEMDEV_FONT_PAIRS; ++i) {
    if (ansi != std::string(oem.SubTTFontName[i], strnlen(oem.SubTTFontName[i], 32))) continue;
    found = true;
    LONG sum = 0;
    for (int b = 0; b < 32; ++b) sum += static_cast<BYTE>(oem.SubTTFontName[i][b]);
    EXPECT_EQ(sum, +oem.SubTTFontNameNumber[i]);
    EXPECT_NE(0, +oem.SubPrnFontName[i][0]);
  }
  EXPECT_TRUE(found) << ansi;
}

// Default takes the switches and the substitution table of the defaults; Cancel after it puts the
// record back as it was.
TEST_F(PaperDialogsTest, FontSettingDefaultThenCancelKeepsTheRecord) {
  std::vector<BYTE> in = Default(), out;
  Doc(in).oem.nTTFont = 1;
  Doc(in).oem.nFontDownLoad = 1;
  Doc(in).oem.SubFontEntryNum = 0;
  Reseal(in);
  bool tickedAfterDefault = false;
  WORD pairsAfterDefault = 0;
  ASSERT_EQ(IDOK, Run(
                      in, out, [](HWND page) { Click(page, 1301); },
                      [&](HWND dlg) {
                        Click(dlg, 1032);
                        tickedAfterDefault = Checked(dlg, kFontSubstitute);
                        pairsAfterDefault = WorkingOf(dlg)->SubFontEntryNum;
                        Click(dlg, IDCANCEL);
                      },
                      IDOK, u"Quality"));
  EXPECT_TRUE(tickedAfterDefault);
  EXPECT_GT(pairsAfterDefault, 0);
  EXPECT_EQ(1, +Doc(out).oem.nTTFont);
  EXPECT_EQ(1, +Doc(out).oem.nFontDownLoad);
  EXPECT_EQ(0, +Doc(out).oem.SubFontEntryNum);
}

}  // namespace
