// zedq-sheet run as a program: scripts played on the stand-in pages of the fake interface module
// (a Basics page with orientation, collate and copies, a Layout page), the script errors it stops
// on, and the shipped driver's sheet feeding zedq-print through --devmode.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <windows.h>
#include <zplat/spooler.h>
#include <zplat/testkit.h>

#include <pxldump/pxl.h>

#include "settings/oemdev.h"
#include "common/run_program.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

using ToolRun = runprogram::Captured;

class SheetToolTest : public ::testing::Test {
 protected:
  void TearDown() override { unsetenv("ZEDQ_DRIVER_DIR"); }
  fs::path Dir() const { return root_.Path(); }
  ToolRun Run(std::vector<std::string> all) { return runprogram::RunCapturing(std::move(all), root_.Path()); }
  // zedq-sheet with the script's text, its output folder `name`.
  ToolRun Sheet(const std::string& script, const std::string& name, std::vector<std::string> extra = {}) {
    fs::path file = Dir() / (name + ".txt");
    std::ofstream(file) << script;
    std::vector<std::string> all = {ZEDQ_SHEET_TOOL, "-o", (Dir() / name).string()};
    all.insert(all.end(), extra.begin(), extra.end());
    all.push_back(file.string());
    return Run(all);
  }
  // The driver folder of the stand-in pages (set up before the first run of a test).
  void UseFakePages() {
    fs::path folder = Dir() / "driver";
    fs::create_directories(folder);
    fs::copy_file(fs::path(ZEDQ_BIN_DIR) / "ZEDQ_UIC.DLL", folder / "ZEDQ_UIC.DLL");
    fs::copy_file(fs::path(ZEDQ_BIN_DIR) / "ZEDQ_DEV.VDF", folder / "ZEDQ_DEV.VDF");
    fs::copy_file(fs::path(ZEDQ_UIC_FAKES_DIR) / "ZEDQ_PRC.DLL", folder / "ZEDQ_PRC.DLL");
    fs::copy_file(fs::path(ZEDQ_UIC_FAKES_DIR) / "ZEDQ_DLG.DLL", folder / "ZEDQ_DLG.DLL");
    setenv("ZEDQ_DRIVER_DIR", folder.c_str(), 1);
  }
  zplat::test::FreshHostRoot root_;
};

const char kChanges[] =
    "# what a person does on the stand-in pages\n"
    "page Basics\n"
    "pick Orientation Landscape\n"
    "click Collate\n"
    "type Copies 1000\n"
    "answer OK\n"
    "type Copies 3\n"
    "page Layout\n"
    "click \"2-Sided Printing\"\n"
    "pick 1041 \"2 pages\"\n";

TEST_F(SheetToolTest, AScriptOnThePagesGivesPicturesMessagesAndTheSettings) {
  UseFakePages();
  ToolRun r = Sheet(std::string(kChanges) + "ok\n", "run");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("printing preferences: OK"), std::string::npos) << r.out;
  for (const char* change :
       {"nCopies: 1 -> 3", "nOrientation: 1 -> 2", "bCollate: 0 -> 1", "nDuplex: 0 -> 1", "nNup: 0 -> 2"})
    EXPECT_NE(r.out.find(change), std::string::npos) << change << "\n" << r.out;
  // One picture as the sheet opened and one after each step up to OK.
  for (int i = 0; i <= 8; ++i) {
    char name[32];
    snprintf(name, sizeof name, "step-%02d.png", i);
    EXPECT_GT(fs::file_size(Dir() / "run" / name), 100u) << name;
  }
  EXPECT_EQ(ReadAll(Dir() / "run" / "messages.txt"),
            "line 5: message box \"Basics\": Copies: enter a number from 1 to 999. [answered OK, line 6]\n");
  std::string settings = ReadAll(Dir() / "run" / "settings.txt");
  EXPECT_NE(settings.find("\nnCopies=3\n"), std::string::npos);
  EXPECT_NE(settings.find("\nnDuplex=1\n"), std::string::npos);
  std::string devmode = ReadAll(Dir() / "run" / "devmode.bin");
  ASSERT_EQ(devmode.size(), size_t(DOCDMODE_SIZE));
  const auto* dm = reinterpret_cast<const DOCDMODE*>(devmode.data());
  EXPECT_EQ(dm->oem.nCopies, 3);
  EXPECT_EQ(dm->dm.dmOrientation, DMORIENT_LANDSCAPE);

  // Started again from that device mode and cancelled: the same settings come back.
  r = Sheet(std::string(kChanges) + "cancel\n", "again",
            {"--devmode", (Dir() / "run" / "devmode.bin").string()});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("printing preferences: cancelled"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("->"), std::string::npos) << r.out;
  std::string again = ReadAll(Dir() / "again" / "devmode.bin");
  ASSERT_EQ(again.size(), devmode.size());
  const auto* back = reinterpret_cast<const DOCDMODE*>(again.data());
  EXPECT_EQ(back->oem.nCopies, 3);
  EXPECT_EQ(back->oem.nDuplex, 1);
  EXPECT_EQ(back->oem.nNup, 2);
  EXPECT_EQ(back->dm.dmOrientation, DMORIENT_LANDSCAPE);
}

TEST_F(SheetToolTest, BadScriptsStopWithTheirLineAndChangeNothing) {
  UseFakePages();
  struct Case {
    std::string script;
    std::string error;
  } cases[] = {
      {"page Basics\nchoose Copies\n", "2: unknown step \"choose\""},
      {"click\n", "1: \"click\" takes a control (0 words given)"},
      {"page \"Basics\n", "1: a quoted word has no closing quote"},
      {"answer Maybe\n", "1: \"Maybe\" is not a message-box button"},
      {"# nothing\n\n", "2: the script has no steps"},
      {"page Nowhere\nok\n", "1: there is no page \"Nowhere\" (the pages: "},
      {"page Basics\npick Orientation Sideways\nok\n",
       "2: \"Orientation\" has no item \"Sideways\" (its items: \"Portrait\", \"Landscape\")"},
      {"page Basics\ntype Copies 2\nclick 9999\nok\n", "3: there is no control 9999 on "},
      {"page Basics\nclick Staple\nok\n", "2: there is no control labelled \"Staple\""},
      {"page Basics\nanswer OK\nok\n", "2: no message box is shown to answer"},
      {"page Basics\ntype Collate 3\nok\n", "2: \"Collate\" is not a text field"},
  };
  int n = 0;
  for (const Case& c : cases) {
    std::string name = "bad" + std::to_string(++n);
    ToolRun r = Sheet(c.script, name);
    EXPECT_EQ(r.status, 2) << c.script;
    EXPECT_NE(r.err.find(name + ".txt:" + c.error), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(Dir() / name / "devmode.bin")) << c.script;
  }
}

// A step that types into a field and fails names the field, never the text typed: that may be a
// password, and the error goes to the terminal and into logs.
TEST_F(SheetToolTest, AFailedTypeStepDoesNotShowThePassword) {
  UseFakePages();
  ToolRun r = Sheet("page Basics\ntype Collate Dpw55512\nok\n", "secret");
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("secret.txt:2: \"Collate\" is not a text field (type Collate <text not shown>)"),
            std::string::npos)
      << r.err;
  EXPECT_EQ(r.err.find("Dpw55512"), std::string::npos) << r.err;
  EXPECT_EQ(r.out.find("Dpw55512"), std::string::npos) << r.out;
}

// One dialog alone: the print-time authentication dialog of the stand-in module.
TEST_F(SheetToolTest, OneDialogAlone) {
  UseFakePages();
  ToolRun r = Sheet("type \"User Name\" alice\nok\n", "dialog", {"--dialog", "Popup_UserAuthenticDlg"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("Popup_UserAuthenticDlg: OK"), std::string::npos) << r.out;
  std::string devmode = ReadAll(Dir() / "dialog" / "devmode.bin");
  ASSERT_EQ(devmode.size(), size_t(DOCDMODE_SIZE));
  const auto* dm = reinterpret_cast<const DOCDMODE*>(devmode.data());
  EXPECT_EQ(std::u16string(dm->oem.szUserName), u"alice");
  EXPECT_TRUE(fs::exists(Dir() / "dialog" / "step-01.png"));
  // A dialog the driver does not have.
  r = Sheet("ok\n", "missing", {"--dialog", "Popup_MiddleServerAuthenticDlg"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("has no dialog Popup_MiddleServerAuthenticDlg"), std::string::npos) << r.err;
}

// The shipped driver: its sheet opens, takes the device mode given and gives it back, and
// zedq-print prints with the result.
TEST_F(SheetToolTest, TheShippedSheetFeedsTheMainJob) {
  // The starting device mode: the driver's own with two-sided printing and three copies.
  std::vector<BYTE> start(DOCDMODE_SIZE, 0);
  ASSERT_EQ(IDOK, DocumentPropertiesW(nullptr, nullptr, const_cast<LPWSTR>(ZPLAT_DEFAULT_PRINTER),
                                      reinterpret_cast<DEVMODEW*>(start.data()), nullptr, DM_OUT_BUFFER));
  auto* dm = reinterpret_cast<DOCDMODE*>(start.data());
  dm->oem.nDuplex = 2;
  dm->oem.nCopies = 3;
  dm->oem.bCollate = 0;
  // The public fields would be merged over the private ones: they are left out, as zedq-print does.
  dm->dm.dmFields &= ~DWORD(DM_COPIES | DM_DUPLEX | DM_COLLATE);
  DWORD sum = 0;
  for (int i = 0; i < OEMDEV_CHECKSUM_WORDS; ++i) {
    DWORD word;
    memcpy(&word, reinterpret_cast<const BYTE*>(&dm->oem) + 4 * i, 4);
    sum += word;
  }
  dm->oem.dwCheckSum = sum;
  std::ofstream(Dir() / "start.bin", std::ios::binary)
      .write(reinterpret_cast<const char*>(start.data()), start.size());

  ToolRun r = Sheet(ReadAll(fs::path(ZEDQ_SOURCE_DIR) / "examples" / "sheet.txt"), "shipped",
                    {"--devmode", (Dir() / "start.bin").string()});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(fs::exists(Dir() / "shipped" / "first-page.png"));
  EXPECT_TRUE(fs::exists(Dir() / "shipped" / "second-page.png"));
  const std::string settings = ReadAll(Dir() / "shipped" / "settings.txt");
  EXPECT_NE(settings.find("\nnCopies=3\n"), std::string::npos);
  // The example's changes on the Basics page: A4, landscape, Tray 2.
  for (const char* key : {"\nnPaperSize=9\n", "\nnOrientation=2\n", "\nnDefaultSource=258\n"})
    EXPECT_NE(settings.find(key), std::string::npos) << key;

  std::string prn = (Dir() / "out.prn").string();
  ToolRun p = Run({ZEDQ_PRINT_TOOL, "--devmode", (Dir() / "shipped" / "devmode.bin").string(), "-o", prn,
                   std::string(ZEDQ_SOURCE_DIR) + "/examples/sample.job"});
  ASSERT_EQ(p.status, 0) << p.err;
  pxl::Document doc = pxl::decodeFile(prn);
  ASSERT_TRUE(doc.ok()) << doc.problemText();
  EXPECT_TRUE(doc.first("BeginPage").has("DuplexPageMode"));
  EXPECT_EQ(doc.pjlSet("PAPER"), std::optional<std::string>("A4"));
  EXPECT_EQ(doc.pjlSet("ORIENTATION"), std::optional<std::string>("LANDSCAPE"));
  EXPECT_EQ(doc.pjlSet("MEDIASOURCE"), std::optional<std::string>("TRAY2"));
  std::vector<int64_t> copies;
  for (const pxl::Operator* o : doc.all("EndPage"))
    if (const pxl::Attribute* a = o->find("PageCopies")) copies.push_back(a->value.integer());
  EXPECT_EQ(copies, std::vector<int64_t>(3, 3));

  // A file that is not a device mode is refused.
  std::ofstream(Dir() / "junk.bin") << "not a device mode";
  p = Run({ZEDQ_PRINT_TOOL, "--devmode", (Dir() / "junk.bin").string(), "-o", prn,
           std::string(ZEDQ_SOURCE_DIR) + "/examples/sample.job"});
  EXPECT_EQ(p.status, 2);
  EXPECT_NE(p.err.find("not a device mode file"), std::string::npos) << p.err;
}

// The Easy Set examples: a set saved on the Basics page and exported in the Edit dialog, then on a
// fresh run imported under another name and chosen; the job printed with it carries its settings.
// A "file" step with no file dialog before it stops the run.
// The My Tab example: Layout groups put on My Tab in the Edit My Tab dialog and chosen there.
TEST_F(SheetToolTest, MyTabExampleHostsLayoutGroupsAndTheirChoicesArePrinted) {
  ToolRun run = Sheet(ReadAll(fs::path(ZEDQ_SOURCE_DIR) / "examples" / "mytab.txt"), "mytab");
  ASSERT_EQ(run.status, 0) << run.err << run.out;
  EXPECT_TRUE(fs::exists(Dir() / "mytab" / "my-tab.png"));
  EXPECT_TRUE(fs::exists(Dir() / "mytab" / "edit-my-tab.png"));
  const std::string settings = ReadAll(Dir() / "mytab" / "settings.txt");
  EXPECT_NE(settings.find("\nnNup=2\n"), std::string::npos) << settings;
  EXPECT_NE(settings.find("\nnDuplex=2\n"), std::string::npos) << settings;
  std::string prn = (Dir() / "mytab.prn").string();
  ToolRun p = Run({ZEDQ_PRINT_TOOL, "--devmode", (Dir() / "mytab" / "devmode.bin").string(), "-o", prn,
                   std::string(ZEDQ_SOURCE_DIR) + "/examples/sample.job"});
  ASSERT_EQ(p.status, 0) << p.err;
  pxl::Document doc = pxl::decodeFile(prn);
  ASSERT_TRUE(doc.ok()) << doc.problemText();
  EXPECT_EQ(doc.pjlSet("NUP"), std::optional<std::string>("4"));
}

TEST_F(SheetToolTest, EasySetExamplesSaveExportImportAndChooseASet) {
  const std::string exported = (Dir() / "office.QES").string();
  auto example = [&](const char* name) {
    std::string text = ReadAll(fs::path(ZEDQ_SOURCE_DIR) / "examples" / name);
    const size_t at = text.find("build/office.QES");
    EXPECT_NE(at, std::string::npos);
    if (at != std::string::npos) text.replace(at, 16, exported);
    return text;
  };
  ToolRun save = Sheet(example("easyset-save.txt"), "save");
  ASSERT_EQ(save.status, 0) << save.err << save.out;
  ASSERT_TRUE(fs::exists(exported));
  EXPECT_NE(ReadAll(exported).find("Office B/W"), std::string::npos);
  ToolRun apply = Sheet(example("easyset-apply.txt"), "apply");
  ASSERT_EQ(apply.status, 0) << apply.err << apply.out;
  const std::string settings = ReadAll(Dir() / "apply" / "settings.txt");
  EXPECT_NE(settings.find("\nnDefaultSource=258\n"), std::string::npos);
  EXPECT_NE(settings.find("\nnColorMode=1\n"), std::string::npos);

  std::string prn = (Dir() / "easyset.prn").string();
  ToolRun p = Run({ZEDQ_PRINT_TOOL, "--devmode", (Dir() / "apply" / "devmode.bin").string(), "-o", prn,
                   std::string(ZEDQ_SOURCE_DIR) + "/examples/sample.job"});
  ASSERT_EQ(p.status, 0) << p.err;
  pxl::Document doc = pxl::decodeFile(prn);
  ASSERT_TRUE(doc.ok()) << doc.problemText();
  EXPECT_EQ(doc.pjlSet("MEDIASOURCE"), std::optional<std::string>("TRAY2"));
  EXPECT_EQ(doc.pjlSet("COLORMODE"), std::optional<std::string>("BLACK"));

  ToolRun stray = Sheet("page Basic\nclick 1134\nfile x.QES\n", "stray");
  EXPECT_EQ(stray.status, 2);
  EXPECT_NE(stray.err.find("3: no file dialog is shown to answer"), std::string::npos) << stray.err;
}

// The Edit dialog driven through its own controls: two sets saved on the Basics page, the first
// of them moved up and renamed in the Edit dialog and exported; on a fresh sheet the stored set is
// deleted, imported again from the file under its new name and chosen; the job printed with it
// carries its settings.
TEST_F(SheetToolTest, EasySetEditExampleReordersRenamesExportsImportsAndApplies) {
  const std::string exported = (Dir() / "office-mono.QES").string();
  auto example = [&](const char* name) {
    std::string text = ReadAll(fs::path(ZEDQ_SOURCE_DIR) / "examples" / name);
    const std::string path = "build/office-mono.QES";
    const size_t at = text.find(path);
    EXPECT_NE(at, std::string::npos);
    if (at != std::string::npos) text.replace(at, path.size(), exported);
    return text;
  };
  ToolRun edit = Sheet(example("easyset-edit.txt"), "edit");
  ASSERT_EQ(edit.status, 0) << edit.err << edit.out;
  ASSERT_TRUE(fs::exists(exported));
  const std::string file = ReadAll(exported);
  EXPECT_NE(file.find("Office Mono"), std::string::npos);
  EXPECT_EQ(file.find("Draft B/W"), std::string::npos);

  // A fresh sheet lists the sets in the order the Edit dialog left them, under the new name (a
  // pick of an item that is not there lists the items).
  ToolRun order = Sheet("page Basic\npick \"Easy Set\" \"?\"\n", "order");
  EXPECT_EQ(order.status, 2);
  EXPECT_NE(order.err.find("(its items: \"Office Mono\", \"Default\", \"Tray 1 B/W\")"), std::string::npos)
      << order.err;

  ToolRun apply = Sheet(example("easyset-edit-apply.txt"), "apply");
  ASSERT_EQ(apply.status, 0) << apply.err << apply.out;
  const std::string settings = ReadAll(Dir() / "apply" / "settings.txt");
  EXPECT_NE(settings.find("\nnDefaultSource=258\n"), std::string::npos);
  EXPECT_NE(settings.find("\nnColorMode=1\n"), std::string::npos);
  // The set came back through the file: it is now the last one.
  order = Sheet("page Basic\npick \"Easy Set\" \"?\"\n", "order2");
  EXPECT_NE(order.err.find("(its items: \"Default\", \"Tray 1 B/W\", \"Office Mono\")"), std::string::npos)
      << order.err;

  const std::string prn = (Dir() / "easyset-edit.prn").string();
  ToolRun p = Run({ZEDQ_PRINT_TOOL, "--devmode", (Dir() / "apply" / "devmode.bin").string(), "-o", prn,
                   std::string(ZEDQ_SOURCE_DIR) + "/examples/sample.job"});
  ASSERT_EQ(p.status, 0) << p.err;
  pxl::Document doc = pxl::decodeFile(prn);
  ASSERT_TRUE(doc.ok()) << doc.problemText();
  EXPECT_EQ(doc.pjlSet("MEDIASOURCE"), std::optional<std::string>("TRAY2"));
  EXPECT_EQ(doc.pjlSet("COLORMODE"), std::optional<std::string>("BLACK"));
}

// The finishing example: choices on the Finishing and Cover Page pages reach the job header and the
// page sequence (a separator page and a printed front cover in front of the document).
TEST_F(SheetToolTest, FinishingExampleStaplesPunchesAndAddsCoverSheets) {
  ToolRun run = Sheet(ReadAll(fs::path(ZEDQ_SOURCE_DIR) / "examples" / "finishing.txt"), "finishing");
  ASSERT_EQ(run.status, 0) << run.err << run.out;
  EXPECT_TRUE(fs::exists(Dir() / "finishing" / "finishing-page.png"));
  EXPECT_TRUE(fs::exists(Dir() / "finishing" / "cover-page.png"));
  std::string prn = (Dir() / "finishing.prn").string();
  ToolRun p = Run({ZEDQ_PRINT_TOOL, "--devmode", (Dir() / "finishing" / "devmode.bin").string(), "-o", prn,
                   std::string(ZEDQ_SOURCE_DIR) + "/examples/sample.job"});
  ASSERT_EQ(p.status, 0) << p.err;
  pxl::Document doc = pxl::decodeFile(prn);
  ASSERT_TRUE(doc.ok()) << doc.problemText();
  EXPECT_EQ(doc.pjlSet("STAPLE"), std::optional<std::string>("LEFT2"));
  EXPECT_EQ(doc.pjlSet("PUNCH"), std::optional<std::string>("3"));
  EXPECT_EQ(doc.pjlSet("OUTBIN"), std::optional<std::string>("FINISHERTRAY2"));
  // The sample job's pages, the separator page before them, the first one on the cover from Tray 2.
  const auto begins = doc.all("BeginPage");
  ASSERT_EQ(begins.size(), 4u);
  EXPECT_EQ(begins[1]->integer("MediaSource"), 5);  // eLowerCassette: Tray 2
}

// The Color Adjust dialog, opened by name over the Quality page: the example's choices on three
// tabs reach the device mode's settings; a dialog the sheet cannot open by name is refused.
TEST_F(SheetToolTest, ColorAdjustExampleSetsTheColourAdjustmentBlock) {
  ToolRun run = Sheet(ReadAll(fs::path(ZEDQ_SOURCE_DIR) / "examples" / "color-adjust.txt"), "coladj");
  ASSERT_EQ(run.status, 0) << run.err << run.out;
  for (const char* picture :
       {"color-adjust-matching.png", "color-adjust-balance.png", "color-adjust-others.png"})
    EXPECT_TRUE(fs::exists(Dir() / "coladj" / picture)) << picture;
  const std::string settings = ReadAll(Dir() / "coladj" / "settings.txt");
  for (const char* line : {"ColorAdjustMFP.nMatchSettings=0\n", "ColorAdjustMFP.MatchAll.nBrightness=3\n",
                           "ColorAdjustMFP.MatchAll.nContrast=-2\n", "ColorAdjustMFP.BalanceAll.nCyan=4\n",
                           "ColorAdjustMFP.OthersAll.nPureBlack=2\n"})
    EXPECT_NE(settings.find(line), std::string::npos) << line << settings;
  ToolRun bad = Sheet("page Quality\nopen-dialog Nothing\n", "coladj-bad");
  EXPECT_EQ(bad.status, 2);
  EXPECT_NE(bad.err.find("not a dialog the sheet can open by name"), std::string::npos) << bad.err;
}

// The example of the Other and Initialize pages: the Initialize page added by name, its dialogs
// answered, and what they set in the printed job; a page name the sheet cannot add is refused.
TEST_F(SheetToolTest, OtherAndInitializeExamplePrintsTheUserAndTheDepartment) {
  // The printer checks its users and counts their departments (set on its Configure page).
  ToolRun setup = Sheet(
      "page Configure\npick 1078 \"User Authentication\"\npick Setting \"By the Device\"\n"
      "pick 1078 \"Account Track\"\npick Setting \"On\"\nok\n",
      "printer", {"--printer-sheet"});
  ASSERT_EQ(setup.status, 0) << setup.err << setup.out;
  ToolRun run = Sheet(ReadAll(fs::path(ZEDQ_SOURCE_DIR) / "examples" / "other-initialize.txt"), "other");
  ASSERT_EQ(run.status, 0) << run.err << run.out;
  EXPECT_TRUE(fs::exists(Dir() / "other" / "version.png"));
  EXPECT_TRUE(fs::exists(Dir() / "other" / "initialize.png"));
  std::string prn = (Dir() / "other.prn").string();
  ToolRun p = Run({ZEDQ_PRINT_TOOL, "--devmode", (Dir() / "other" / "devmode.bin").string(), "-o", prn,
                   std::string(ZEDQ_SOURCE_DIR) + "/examples/sample.job"});
  ASSERT_EQ(p.status, 0) << p.err;
  pxl::Document doc = pxl::decodeFile(prn);
  ASSERT_TRUE(doc.ok()) << doc.problemText();
  EXPECT_EQ(doc.pjlSet("RECTOUT"), std::optional<std::string>("OFF"));
  EXPECT_EQ(doc.pjlSet("USERAUTH"), std::optional<std::string>("ON"));
  EXPECT_EQ(doc.pjlSet("AUTHUSER"), std::optional<std::string>("alice"));
  EXPECT_EQ(doc.pjlSet("ACCOUNT"), std::optional<std::string>("Sales"));
  std::string pjl;
  for (const std::string& line : doc.pjlLines()) pjl += line + "\n";
  EXPECT_EQ(pjl.find("s3cret"), std::string::npos) << pjl;

  ToolRun wrong = Sheet("add-page Finishing\n", "wrong");
  EXPECT_EQ(wrong.status, 2);
  EXPECT_NE(wrong.err.find("1: \"Finishing\" is not a page the sheet can add"), std::string::npos)
      << wrong.err;
}

// The office features of the shipped model, reached as a person reaches them: a script on the
// printing preferences, OK, the device mode printed; the job header carries what was chosen.
TEST_F(SheetToolTest, OfficeFeaturesOfTheShippedModelReachTheJobHeader) {
  struct Case {
    const char* name;
    std::string script;
    std::vector<std::pair<const char*, const char*>> sent;  // PJL SET variable and value
  } cases[] = {
      // The README's example: the stamps and the running number in the Date/Time Setting dialog, the
      // printer's second stored header and footer with the footer only, in blue.
      {"office-marks", ReadAll(fs::path(ZEDQ_SOURCE_DIR) / "examples" / "office-marks.txt"),
       {{"DPEDATETIME", "ON"}, {"DPEDATEPOSITION", "BOTTOMRIGHT"}, {"DPEPAGESTARTNUMBER", "3"},
        {"DPEPAGEPOSITION", "TOP"}, {"DPENUMBERING", "ON"}, {"DPENUMBERINGSTART", "25"},
        {"DPENUMBERINGSIZE", "LARGE"}, {"HEADERFOOTER", "ON"}, {"HFSETTING", "2"}, {"HEADERNUMBER", "OFF"},
        {"FOOTERNUMBER", "NUMBERONLY"}, {"HFCOLOR", "BLUE"}}},
      // The running number the printer prints, switched on with the page's own Numbering box and
      // set in the Date/Time Setting dialog that the box makes available: start number, density
      // (light, the printer's density level 1 of 3) and size reach the job; the numbering of the
      // header and footer stays off.
      {"numbering-from-the-page",
       "page Watermarks/Forms\nclick Numbering\nclick \"Date/Time Setting\"\ntype 1714 7\npick 2605 Light\n"
       "pick 2607 Small\nok\nok\n",
       {{"DPENUMBERING", "ON"}, {"DPENUMBERINGSTART", "7"}, {"DPENUMBERINGDENSITY", "1"},
        {"DPENUMBERINGSIZE", "SMALL"}, {"NUMBERING", "OFF"}, {"DPEDATETIME", "OFF"}}},
      {"header-footer-positions",
       "page Watermarks/Forms\nclick \"Header / Footer\"\nclick \"Header / Footer Setting\"\n"
       "pick 2565 Right\npick 2567 Left\nok\nok\n",
       {{"HEADERFOOTER", "ON"}, {"HFSETTING", "1"}, {"HEADERNUMBER", "NUMBERONLY"}, {"HEADERPOSITION", "RIGHT"},
        {"FOOTERPOSITION", "LEFT"}}},
      // Centre staple (stapled and folded in the middle, no corner staple) and the reverse output
      // order of the finisher.
      {"centre-staple-output-order", "page Finishing\nclick \"Center Staple\"\npick \"Output Order\" Reverse\nok\n",
       {{"STAPLE", "NONE"}, {"FINISH", "CENTER"}, {"FOLD", "FOLDCNTRFOLDIN"}, {"OUTPUTORDER", "FACEDOWNN1"}}},
      {"defaults-of-those", "ok\n",
       {{"FINISH", "NONE"}, {"FOLD", "OFF"}, {"OUTPUTORDER", "FACEDOWN1N"}, {"JOBOFFSET", "OFF"},
        {"NOTIFY", "OFF"}, {"GLOSSY", "OFF"}, {"COLORSEPARATION", "OFF"}}},
      // Jobs offset from one another, and a mail to the person when the job has printed.
      {"offset-and-mail",
       "page Basic\nclick Offset\npage Other\nclick \"Email Notification\"\ntype 1880 someone@example.com\nok\n",
       {{"JOBOFFSET", "ON"}, {"NOTIFY", "someone@example.com"}}},
      // Media per tray: the paper of the tray the job is printed from, set in the tray paper dialog
      // beside the paper source, and the paper of the automatic tray in its own dialog.
      {"tray-paper",
       "page Basic\npick \"Paper Source\" \"Tray 2\"\nclick \"Paper Setting...\"\npick \"Paper Type\" \"Thick 1\"\n"
       "pick \"Paper Color\" Blue\npick Pre-punched On\nok\nok\n",
       {{"MEDIASOURCE", "TRAY2"}, {"MEDIATYPE", "THICK1"}, {"PAPERTYPE", "THICK1"}, {"MEDIACOLOR", "BLUE"},
        {"PREPUNCHED", "ON"}}},
      {"auto-tray-paper", "page Basic\nclick \"Auto Paper Setting...\"\npick \"Paper Type\" Recycled\nok\nok\n",
       {{"MEDIASOURCE", "AUTO"}, {"MEDIATYPE", "RECYCLED"}, {"PAPERTYPE", "RECYCLED"}, {"PREPUNCHED", "OFF"}}},
      // The quality options of the Quality page.
      {"luster-and-separation", "page Quality\nclick \"Luster Mode\"\nclick \"Color Separation\"\nok\n",
       {{"GLOSSY", "ON"}, {"COLORSEPARATION", "ON"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string name = c.name;
    ToolRun run = Sheet(c.script, name);
    ASSERT_EQ(run.status, 0) << run.err << run.out;
    const std::string prn = (Dir() / (name + ".prn")).string();
    ToolRun p = Run({ZEDQ_PRINT_TOOL, "--devmode", (Dir() / name / "devmode.bin").string(), "-o", prn,
                     std::string(ZEDQ_SOURCE_DIR) + "/examples/sample.job"});
    ASSERT_EQ(p.status, 0) << p.err;
    pxl::Document doc = pxl::decodeFile(prn);
    ASSERT_TRUE(doc.ok()) << doc.problemText();
    for (const auto& [variable, value] : c.sent)
      EXPECT_EQ(doc.pjlSet(variable), std::optional<std::string>(value)) << variable;
  }
}

// The memory card, an installable option on the Configure page: without a hard disk the printer
// collates a job's copies only with the card installed; otherwise the driver sends the copies.
TEST_F(SheetToolTest, AMemoryCardSetOnTheConfigurePageLetsThePrinterCollate) {
  struct Case {
    const char* card;
    const char* sent;  // the PJL SET variable that carries the 2 copies
  } cases[] = {{"Installed", "QTY"}, {"Not Installed", "COPIES"}};
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.card);
    const std::string name = "card" + std::to_string(++n);
    ToolRun setup = Sheet(std::string("page Configure\npick 1078 \"Hard Disk\"\npick Setting \"Not Installed\"\n"
                                      "pick 1078 \"Memory Card\"\npick Setting \"") +
                              c.card + "\"\nok\n",
                          name, {"--printer-sheet"});
    ASSERT_EQ(setup.status, 0) << setup.err << setup.out;
    const std::string prn = (Dir() / (name + ".prn")).string();
    ToolRun p = Run({ZEDQ_PRINT_TOOL, "--set", "bCollate=1", "--set", "nCopies=2", "-o", prn,
                     std::string(ZEDQ_SOURCE_DIR) + "/examples/sample.job"});
    ASSERT_EQ(p.status, 0) << p.err;
    pxl::Document doc = pxl::decodeFile(prn);
    ASSERT_TRUE(doc.ok()) << doc.problemText();
    EXPECT_EQ(doc.pjlSet(c.sent), std::optional<std::string>("2"));
  }
}

// Print Black on the Quality page: a black-and-white job prints its grey text with black toner only.
TEST_F(SheetToolTest, PrintBlackOnTheQualityPagePrintsGreyTextInBlack) {
  const fs::path job = Dir() / "text.job";
  std::ofstream(job) << "document \"Text\"\npage\n  font \"Arial\" size=14\n  textcolor #1F4E79\n"
                        "  text 420 580 \"Quarterly Report\"\nend\n";
  struct Case {
    const char* name;
    const char* steps;
    int64_t grey;  // the text's brush
  } cases[] = {{"grey", "", 68}, {"black", "click \"Print Black\"\npick 2356 Text\n", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ToolRun run = Sheet(std::string("page Quality\npick \"Select Color\" \"Black and White\"\n") + c.steps + "ok\n",
                        c.name);
    ASSERT_EQ(run.status, 0) << run.err << run.out;
    const std::string prn = (Dir() / (std::string(c.name) + ".prn")).string();
    ToolRun p = Run({ZEDQ_PRINT_TOOL, "--devmode", (Dir() / c.name / "devmode.bin").string(), "-o", prn, job.string()});
    ASSERT_EQ(p.status, 0) << p.err;
    pxl::Document doc = pxl::decodeFile(prn);
    ASSERT_TRUE(doc.ok()) << doc.problemText();
    ASSERT_EQ(doc.count("SetBrushSource"), 1u) << doc.opNames();
    EXPECT_EQ(doc.first("SetBrushSource").integer("GrayLevel"), c.grey);
  }
}

// The machine phase, an installed option on the Configure page: the first phase's device service
// takes no password for the device information, so the Acquisition Setting dialog greys its field;
// on the second phase the password is taken and stored enciphered with the printer.
TEST_F(SheetToolTest, TheMachinePhaseDecidesWhetherTheDeviceInformationPasswordCanBeSet) {
  const auto script = [](const char* phase) {
    return std::string("page Configure\npick 1078 \"Machine Phase\"\npick Setting \"") + phase +
           "\"\nclick \"Acquisition Setting...\"\ntype \"Device Information Password\" s3cret\nok\nok\n";
  };
  ToolRun first = Sheet(script("Phase 1"), "phase1", {"--printer-sheet"});
  EXPECT_EQ(first.status, 2);
  EXPECT_NE(first.err.find("phase1.txt:5: \"Device Information Password\" is greyed out"), std::string::npos)
      << first.err;

  ToolRun second = Sheet(script("Phase 2"), "phase2", {"--printer-sheet"});
  ASSERT_EQ(second.status, 0) << second.err << second.out;
  HANDLE printer = nullptr;
  ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(u"QN450-3"), &printer, nullptr));
  BYTE record[76] = {};
  DWORD type = 0, needed = 0;
  EXPECT_EQ(GetPrinterDataW(printer, const_cast<LPWSTR>(u"DevLinkDrvUserPass"), &type, record, sizeof record, &needed),
            DWORD(ERROR_SUCCESS));
  ClosePrinter(printer);
  WORD length = 0;
  std::memcpy(&length, record + 74, sizeof length);  // the cipher's length behind the 73 bytes
  EXPECT_GT(length, 0);
  const std::string stored(reinterpret_cast<const char*>(record), sizeof record);
  EXPECT_EQ(stored.find("s3cret"), std::string::npos);
}

// A 24-bit BMP of the given size, stored bottom row first as an application's DIB usually is, in a
// colour ramp so that its rows differ.
void WriteBmp(const fs::path& file, int width, int height) {
  const int stride = (width * 3 + 3) / 4 * 4;
  std::string bytes(54 + size_t(stride) * height, '\0');
  auto put32 = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = char((v >> (8 * i)) & 0xFF);
  };
  bytes[0] = 'B';
  bytes[1] = 'M';
  put32(2, uint32_t(bytes.size()));
  put32(10, 54);
  put32(14, 40);
  put32(18, uint32_t(width));
  put32(22, uint32_t(height));
  bytes[26] = 1;
  bytes[28] = 24;
  put32(34, uint32_t(stride) * height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      char* px = &bytes[54 + size_t(y) * stride + size_t(x) * 3];
      px[0] = char(x * 255 / width);
      px[1] = char(y * 255 / height);
      px[2] = char((x + y) & 0xFF);
    }
  std::ofstream(file, std::ios::binary) << bytes;
}

// The image compression chosen on the Quality page codes the job's photographs: with "JPEG" a
// colour photograph at least 1280 pixels wide goes to the printer as JPEG and a narrower one in
// delta rows; with "Delta Row" both go in delta rows. Each image's CompressMode is read back from
// the printed stream (2 JPEG, 3 delta row).
TEST_F(SheetToolTest, TheImageCompressionChosenOnTheQualityPageCodesThePhotographs) {
  WriteBmp(Dir() / "wide.bmp", 1280, 32);
  WriteBmp(Dir() / "narrow.bmp", 400, 32);
  std::ofstream(Dir() / "photos.job") << "document \"Photographs\"\npage\n"
                                         "image wide.bmp 100 100 2560 64\nimage narrow.bmp 100 400 800 64\nend\n";
  const struct {
    const char* choice;
    int64_t wide, narrow;  // CompressMode of the two images
  } cases[] = {{"JPEG", 2, 3}, {"Delta Row", 3, 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.choice);
    const std::string name = std::string("compression-") + (c.wide == 2 ? "jpeg" : "delta");
    ToolRun run = Sheet(std::string("page Quality\npick \"Image Compression\" \"") + c.choice + "\"\nok\n", name);
    ASSERT_EQ(run.status, 0) << run.err << run.out;
    const std::string prn = (Dir() / (name + ".prn")).string();
    ToolRun print = Run({ZEDQ_PRINT_TOOL, "--devmode", (Dir() / name / "devmode.bin").string(), "-o", prn,
                         (Dir() / "photos.job").string()});
    ASSERT_EQ(print.status, 0) << print.err;
    const pxl::Document doc = pxl::decodeFile(prn);
    ASSERT_TRUE(doc.ok()) << doc.problemText();
    // The CompressMode of each image's data, by the image's source width.
    std::vector<std::pair<int64_t, std::vector<int64_t>>> images;
    for (const pxl::Operator* op : doc.ops()) {
      if (op->name == "BeginImage") images.push_back({op->integer("SourceWidth"), {}});
      if (op->name == "ReadImage" && !images.empty()) images.back().second.push_back(op->integer("CompressMode"));
    }
    ASSERT_EQ(images.size(), 2u) << pxl::format(doc);
    EXPECT_EQ(images[0].first, 1280);
    EXPECT_EQ(images[1].first, 400);
    for (int64_t mode : images[0].second) EXPECT_EQ(mode, c.wide);
    for (int64_t mode : images[1].second) EXPECT_EQ(mode, c.narrow);
    EXPECT_FALSE(images[0].second.empty());
    EXPECT_FALSE(images[1].second.empty());
  }
}

// The default printer of a fresh host state is installed as AddPrinterW installs one: its driver
// has set it up, so the printing preferences list the printer's built-in watermarks although its
// printer sheet was never opened.
TEST_F(SheetToolTest, AFreshHostStateListsTheBuiltInWatermarks) {
  ToolRun run = Sheet("page Watermarks/Forms\nclick 1208\npick 1280 Draft\nok\n", "watermarks");
  ASSERT_EQ(run.status, 0) << run.err << run.out;
  const std::string settings = ReadAll(Dir() / "watermarks" / "settings.txt");
  EXPECT_NE(settings.find("WmkInfo.szWmkTitle=Draft\n"), std::string::npos) << settings;
}

// A person cannot use a control that is not shown: a step on a hidden control stops with a clear
// message (the Edit Easy Set dialog's tab control is shown only with its setting list), and of two
// controls with the same text the one shown is taken.
TEST_F(SheetToolTest, HiddenControlsCannotBeUsed) {
  struct Case {
    const char* script;
    const char* error;  // "" when the script runs
  } cases[] = {
      {"page Basic\nclick 1134\npick 1915 Layout\n",
       "3: \"1915\" is hidden: it is not shown on \"Edit Easy Set\", so it cannot be used"},
      {"page Basic\nclick 1134\nclick \"Show Setting List >>\"\npick 1915 Layout\nok\n", ""},
      {"page Watermarks/Forms\nclick \"Overlay Information\"\ncancel\n", ""},
  };
  int n = 0;
  for (const Case& c : cases) {
    const std::string name = "hidden" + std::to_string(++n);
    ToolRun r = Sheet(c.script, name);
    if (*c.error) {
      EXPECT_EQ(r.status, 2) << c.script;
      EXPECT_NE(r.err.find(name + ".txt:" + c.error), std::string::npos) << r.err;
      EXPECT_FALSE(fs::exists(Dir() / name / "devmode.bin")) << c.script;
    } else {
      EXPECT_EQ(r.status, 0) << c.script << r.err;
    }
  }
}

}  // namespace
