// The family's second model end to end: its printer "QN650-3" on a fresh host state, its
// production features used as a person uses them (zedq-sheet scripts on the printer's printing
// preferences and printer properties), the job printed on it with zedq-print and its printer file
// read back: the job header and the pages carry each feature.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <zplat/identity.h>
#include <zplat/spooler.h>
#include <zplat/testkit.h>

#include <pxldump/pxl.h>
#include "common/run_program.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

const char kPrinter[] = "QN650-3";

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

using ToolRun = runprogram::Captured;

class SecondModelTest : public ::testing::Test {
 protected:
  fs::path Dir() const { return root_.Path(); }
  ToolRun Run(std::vector<std::string> all) { return runprogram::RunCapturing(std::move(all), root_.Path()); }
  // zedq-sheet on the second printer (or on `printer`) with the script's text, its output folder
  // `name`.
  ToolRun Sheet(const std::string& script, const std::string& name, bool printerSheet = false,
                const char* printer = kPrinter) {
    const fs::path file = Dir() / (name + ".txt");
    std::ofstream(file) << script;
    std::vector<std::string> all = {ZEDQ_SHEET_TOOL, "--printer", printer, "-o", (Dir() / name).string()};
    if (printerSheet) all.push_back("--printer-sheet");
    all.push_back(file.string());
    return Run(all);
  }
  // The sample job printed on the second printer with the device mode the script `name` gave.
  pxl::Document Print(const std::string& name, const char* printer = kPrinter) {
    const std::string prn = (Dir() / (name + ".prn")).string();
    ToolRun p = Run({ZEDQ_PRINT_TOOL, "--printer", printer, "--devmode", (Dir() / name / "devmode.bin").string(), "-o",
                     prn, std::string(ZEDQ_SOURCE_DIR) + "/examples/sample.job"});
    EXPECT_EQ(p.status, 0) << name << ": " << p.err;
    return pxl::decodeFile(prn);
  }
  zplat::test::FreshHostRoot root_;
};

std::string PjlText(const pxl::Document& doc) {
  std::string pjl;
  for (const std::string& line : doc.pjlLines()) pjl += line + "\n";
  return pjl;
}

// Dots at 600 dpi of a length in millimetres.
double Dots(double mm) {
  return mm * 600 / 25.4;
}

// The production features a person sets on the printing preferences of the second printer, each
// in the job header and, where the driver makes the feature itself, in the pages.
TEST_F(SecondModelTest, ProductionFeaturesSetOnThePagesReachThePrintedJob) {
  struct Case {
    const char* name;
    const char* script;
    std::vector<std::pair<const char*, const char*>> header;  // PJL SET values
    std::function<void(const pxl::Document&)> pages;
  } cases[] = {
      {"finishing",
       "page Finishing\nclick \"Center Erase\"\nclick Trim\nclick \"Upper Load Permission\"\n"
       "click \"Tandem Mode\"\nclick \"Division Finish\"\ntype \"Division Credit\" 5\nclick \"Perfect Binding\"\nok\n",
       {{"CENTERERASE", "ON"},
        {"TRIM", "ON"},
        {"PILEMODE", "ON"},
        {"TANDEM", "ON"},
        {"DIVIDEFINISH", "5"},
        {"PERFECTBIND", "BLANK"}},
       nullptr},
      // The driver lays the booklet out itself: the three pages go on the two sides of one sheet,
      // turned a quarter, and the device only prints both sides.
      {"booklet", "page Layout\npick 1286 Booklet\nok\n",
       {{"DUPLEX", "ON"}, {"LAYOUT", "NORMAL"}},
       [](const pxl::Document& doc) {
         ASSERT_EQ(doc.count("BeginPage"), 2u);
         for (const pxl::Operator* page : doc.all("BeginPage"))
           EXPECT_EQ(page->integer("Orientation"), 1) << pxl::formatOperator(*page);
       }},
      // A binding margin of 10 mm and an image shift of 5 mm right and 3 mm down, both made by the
      // driver: the page's origin moves by them (from 100, 100 without them).
      {"shifts",
       "page Layout\npick 1286 2-Sided\nclick \"Binding Margin\"\nclick \"Margin Setting...\"\nclick mm\n"
       "type \"Front Side\" 10\nok\nclick \"Image Shift\"\nclick \"Shift Setting...\"\nclick mm\ntype 1258 5\n"
       "type 1269 -3\nok\nclick \"Tab Image Shift\"\nok\n",
       {{"DUPLEX", "ON"}, {"TABSHIFT", "ON"}},
       [](const pxl::Document& doc) {
         const pxl::Operator& origin = doc.first("SetPageOrigin");
         const std::vector<int64_t> xy = origin.find("PageOrigin")->value.ints();
         ASSERT_EQ(xy.size(), 2u);
         EXPECT_NEAR(double(xy[0]), 100 + Dots(15), 3) << pxl::formatOperator(origin);
         EXPECT_NEAR(double(xy[1]), 100 + Dots(3), 3) << pxl::formatOperator(origin);
       }},
      // Printed transparency interleaves from the bypass tray, made by the driver: a sheet from the
      // manual feed behind each page, and nothing asked of the device.
      {"interleave",
       "page \"Cover Page\"\nclick \"OHP Interleave\"\npick 1320 \"Printed Interleave\"\npick 1322 \"Bypass Tray\"\nok\n",
       {{"OHPINTERLEAVE", "OFF"}},
       [](const pxl::Document& doc) {
         const std::vector<const pxl::Operator*> pages = doc.all("BeginPage");
         ASSERT_EQ(pages.size(), 6u);
         for (size_t i = 1; i < pages.size(); i += 2) {
           ASSERT_TRUE(pages[i]->has("MediaSource")) << pxl::formatOperator(*pages[i]);
           EXPECT_EQ(pages[i]->integer("MediaSource"), 2) << pxl::formatOperator(*pages[i]);  // eManualFeed
         }
       }},
      // Long paper: 297 x 1200 mm, beyond the ordinary user sizes.
      {"long-paper",
       "page Basic\npick \"Paper Size\" \"User Defined Size\"\nclick mm\ntype Width 297\ntype Length 1200\nok\nok\n",
       {{"PAPER", "CUSTOM"}, {"CUSTOMWIDTHMM", "2970"}, {"CUSTOMLENGTHMM", "12000"}},
       [](const pxl::Document& doc) {
         const pxl::Operator& page = doc.first("BeginPage");
         ASSERT_TRUE(page.has("CustomMediaSize")) << pxl::formatOperator(page);
         EXPECT_EQ(page.find("CustomMediaSize")->value.ints(), (std::vector<int64_t>{2970, 12000}));
       }},
      // The copy-protect pattern made by the driver: drawn on every page from one stream.
      {"copy-protect", "page Watermarks/Forms\nclick \"Copy Protect\"\nok\n",
       {{"COPYPROTECT", "ON"}},
       [](const pxl::Document& doc) {
         EXPECT_EQ(doc.count("BeginStream"), 1u);
         EXPECT_GE(doc.count("ExecStream"), doc.count("BeginPage"));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ToolRun sheet = Sheet(c.script, c.name);
    ASSERT_EQ(sheet.status, 0) << sheet.err << sheet.out;
    EXPECT_NE(sheet.out.find("printing preferences: OK"), std::string::npos) << sheet.out;
    const pxl::Document doc = Print(c.name);
    ASSERT_TRUE(doc.ok()) << doc.problemText();
    for (const auto& [key, value] : c.header)
      EXPECT_EQ(doc.pjlSet(key), std::optional<std::string>(value)) << key << "\n" << PjlText(doc);
    if (c.pages) c.pages(doc);
  }
}

// A user-defined paper size is the paper of every page of the job on both models, not of the
// first page alone.
TEST_F(SecondModelTest, UserDefinedSizeIsThePaperOfEveryPage) {
  for (const char* printer : {kPrinter, "QN450-3"}) {
    SCOPED_TRACE(printer);
    const std::string name = std::string("user-size-") + printer;
    ToolRun sheet = Sheet(
        "page Basic\npick \"Paper Size\" \"User Defined Size\"\nclick mm\ntype Width 200\ntype Length 250\nok\nok\n",
        name, false, printer);
    ASSERT_EQ(sheet.status, 0) << sheet.err << sheet.out;
    const pxl::Document doc = Print(name, printer);
    ASSERT_TRUE(doc.ok()) << doc.problemText();
    const std::vector<const pxl::Operator*> pages = doc.all("BeginPage");
    ASSERT_EQ(pages.size(), 3u);
    for (const pxl::Operator* page : pages) {
      EXPECT_FALSE(page->has("MediaSize")) << pxl::formatOperator(*page);
      ASSERT_TRUE(page->has("CustomMediaSize")) << pxl::formatOperator(*page);
      EXPECT_EQ(page->find("CustomMediaSize")->value.ints(), (std::vector<int64_t>{2000, 2500}))
          << pxl::formatOperator(*page);
    }
  }
}

// A printer whose users sign in at an authentication server and count their departments (set on
// its Configure page): the user, the server and the department set on the Initialize page reach the
// job, the passwords only enciphered.
TEST_F(SecondModelTest, ServerAuthenticationAndDepartmentReachThePrintedJob) {
  ToolRun setup = Sheet(
      "page Configure\npick 1078 \"User Authentication\"\npick Setting \"By a Server\"\n"
      "pick 1078 \"Account Track\"\npick Setting \"On\"\nok\n",
      "printer", true);
  ASSERT_EQ(setup.status, 0) << setup.err << setup.out;
  ToolRun run = Sheet(
      "add-page Initialize\npage Initialize\nclick Attestation\nclick \"User Attestation Setting...\"\n"
      "click \"Record User\"\ntype \"User Name\" alice\ntype Password s3cret\nok\n"
      "click \"Department Administration\"\ntype \"Access Number\" 0042\n"
      "click \"Department Administrator Setting...\"\ntype \"Department Name\" Sales\ntype Password 4321\nok\nok\n",
      "initialize");
  ASSERT_EQ(run.status, 0) << run.err << run.out;
  const pxl::Document doc = Print("initialize");
  ASSERT_TRUE(doc.ok()) << doc.problemText();
  const std::string pjl = PjlText(doc);
  EXPECT_EQ(doc.pjlSet("USERAUTH"), std::optional<std::string>("ON")) << pjl;
  EXPECT_EQ(doc.pjlSet("AUTHUSER"), std::optional<std::string>("alice")) << pjl;
  EXPECT_EQ(doc.pjlSet("AUTHSERVER"), std::optional<std::string>("NUMBER")) << pjl;
  EXPECT_EQ(doc.pjlSet("AUTHSERVERSETTING"), std::optional<std::string>("1")) << pjl;
  EXPECT_EQ(doc.pjlSet("ACCOUNT"), std::optional<std::string>("Sales")) << pjl;
  EXPECT_TRUE(doc.pjlSet("AUTHPASSWORD").has_value()) << pjl;
  EXPECT_EQ(pjl.find("s3cret"), std::string::npos) << pjl;
  EXPECT_EQ(pjl.find("4321"), std::string::npos) << pjl;
}

// The user and the department set with the Basic page's Authentication/Department... dialog reach
// the job on both models (the printer checks its users and counts their departments): the job is
// the registered user's, not the public user's.
TEST_F(SecondModelTest, TheBasicPageAuthenticationDialogsUserReachesThePrintedJob) {
  for (const char* printer : {kPrinter, "QN450-3"}) {
    SCOPED_TRACE(printer);
    const std::string name = std::string("basic-auth-") + printer;
    ToolRun setup = Sheet(
        "page Configure\npick 1078 \"User Authentication\"\npick Setting \"By the Device\"\n"
        "pick 1078 \"Account Track\"\npick Setting \"On\"\nok\n",
        name + "-printer", true, printer);
    ASSERT_EQ(setup.status, 0) << setup.err << setup.out;
    // 2028 and 2029 are the user's and the department's password fields.
    ToolRun run = Sheet(
        "page Basic\nclick \"Authentication/Department...\"\nclick \"Record User\"\n"
        "type \"User Name\" alice\ntype 2028 s3cret\ntype \"Department Name\" Sales\ntype 2029 4321\nok\nok\n",
        name, false, printer);
    ASSERT_EQ(run.status, 0) << run.err << run.out;
    const pxl::Document doc = Print(name, printer);
    ASSERT_TRUE(doc.ok()) << doc.problemText();
    const std::string pjl = PjlText(doc);
    EXPECT_EQ(doc.pjlSet("USERAUTH"), std::optional<std::string>("ON")) << pjl;
    EXPECT_EQ(doc.pjlSet("AUTHUSER"), std::optional<std::string>("alice")) << pjl;
    EXPECT_TRUE(doc.pjlSet("AUTHPASSWORD").has_value()) << pjl;
    EXPECT_EQ(doc.pjlSet("ACCOUNT"), std::optional<std::string>("Sales")) << pjl;
    EXPECT_EQ(pjl.find("s3cret"), std::string::npos) << pjl;
    EXPECT_EQ(pjl.find("4321"), std::string::npos) << pjl;
  }
}

// A printer whose users log in through a middle server (the simulated device of
// examples/devices/middle-server.ini): OK in the middle-server dialog that the Basic page's
// Authentication/Department... button opens closes it (the dialog shows itself again as it is
// ended), so the next step presses the sheet's OK, and the job carries the answers given.
TEST_F(SecondModelTest, OkInTheMiddleServerDialogClosesItAndTheJobCarriesItsAnswers) {
  setenv("ZEDQ_DEVICE_SCRIPT", (std::string(ZEDQ_SOURCE_DIR) + "/examples/devices/middle-server.ini").c_str(), 1);
  struct Unset {
    ~Unset() { unsetenv("ZEDQ_DEVICE_SCRIPT"); }
  } unset;
  // The printer's properties, opened, take the device's installed options: its users log in
  // through the middle server.
  ToolRun setup = Sheet("page Configure\ncancel\n", "middle-server-printer", true);
  ASSERT_EQ(setup.status, 0) << setup.err << setup.out;
  // 1500 and 1501 are the entries of the device's first two login items (User ID, Password).
  ToolRun run = Sheet(
      "page Basic\nclick \"Authentication/Department...\"\nclick \"Public user\"\ntype 1500 alice\n"
      "type 1501 pw-1\nok\nok\n",
      "middle-server");
  ASSERT_EQ(run.status, 0) << run.err << run.out;
  EXPECT_NE(run.out.find("printing preferences: OK"), std::string::npos) << run.out;
  const std::string messages = ReadAll(Dir() / "middle-server" / "messages.txt");
  EXPECT_EQ(messages.find("open: it is cancelled"), std::string::npos) << messages;
  // The job carries the answers given in the dialog, which the sheet's OK stored.
  const pxl::Document doc = Print("middle-server");
  ASSERT_TRUE(doc.ok()) << doc.problemText();
  const std::string pjl = PjlText(doc);
  EXPECT_EQ(doc.pjlSet("USERAUTH"), std::optional<std::string>("ON")) << pjl;
  EXPECT_EQ(doc.pjlSet("AUTHSERVER"), std::optional<std::string>("INTERIM")) << pjl;
  EXPECT_EQ(doc.pjlSet("INTERIMID1"), std::optional<std::string>("userid")) << pjl;
  EXPECT_EQ(doc.pjlSet("INTERIMVALUE1"), std::optional<std::string>("alice")) << pjl;
  // The password, typed into the device's masked entry, goes only enciphered (hexadecimal cipher
  // text), like every other password of the job.
  const std::optional<std::string> password = doc.pjlSet("INTERIMVALUE2");
  ASSERT_TRUE(password.has_value()) << pjl;
  EXPECT_EQ(pjl.find("pw-1"), std::string::npos) << pjl;
  EXPECT_GE(password->size(), 32u) << *password;
  EXPECT_EQ(password->find_first_not_of("0123456789ABCDEFabcdef"), std::string::npos) << *password;
}

// A printer just set up prints with what its device answered when it was set up, before anyone
// opened its properties: a device whose users log in through a middle server gives a job for the
// public user of the middle-server login; without a device the model's own setting (user
// authentication off) stands. The printer's properties then show the same and, without a device
// to answer for it, let the administrator change it.
TEST_F(SecondModelTest, AFreshPrinterPrintsWithTheAuthenticationItsDeviceAnsweredAtSetUp) {
  const struct {
    const char* name;
    const char* device;  // a device script of examples/devices, or none
    std::optional<std::string> userAuth, authServer;
  } cases[] = {
      {"middle-server", "middle-server.ini", "PUBLIC", "NONE"},
      {"no-device", nullptr, "OFF", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    zplat::test::FreshHostRoot host;  // this case's own fresh host state, set up by the first run
    if (c.device) setenv("ZEDQ_DEVICE_SCRIPT", (std::string(ZEDQ_SOURCE_DIR) + "/examples/devices/" + c.device).c_str(), 1);
    struct Unset {
      ~Unset() { unsetenv("ZEDQ_DEVICE_SCRIPT"); }
    } unset;
    const std::string prn = (Dir() / (std::string(c.name) + ".prn")).string();
    ToolRun p = Run({ZEDQ_PRINT_TOOL, "--printer", kPrinter, "-o", prn, std::string(ZEDQ_SOURCE_DIR) + "/examples/sample.job"});
    ASSERT_EQ(p.status, 0) << p.err;
    const pxl::Document doc = pxl::decodeFile(prn);
    ASSERT_TRUE(doc.ok()) << doc.problemText();
    EXPECT_EQ(doc.pjlSet("USERAUTH"), c.userAuth) << PjlText(doc);
    EXPECT_EQ(doc.pjlSet("AUTHSERVER"), c.authServer) << PjlText(doc);
    // The Configure page: the device's answer is shown and stays greyed while the device answers
    // for it; without a device the setting can be chosen.
    ToolRun sheet = Sheet("page Configure\npick 1078 \"User Authentication\"\npick Setting \"By the Device\"\ncancel\n",
                          std::string(c.name) + "-printer", true);
    if (c.device) {
      EXPECT_EQ(sheet.status, 2) << sheet.err << sheet.out;
      EXPECT_NE(sheet.err.find("\"Setting\" is greyed out"), std::string::npos) << sheet.err;
    } else {
      EXPECT_EQ(sheet.status, 0) << sheet.err << sheet.out;
    }
  }
}

// On both models a sheet closed with OK writes a watermark's details into the settings only when
// the watermark is switched on: opening the sheet, or the Watermarks/Forms page, and pressing OK
// changes nothing; ticking Watermark takes the selected watermark, which the job then carries.
TEST_F(SecondModelTest, AWatermarksDetailsAreWrittenOnlyWhenTheWatermarkIsOn) {
  for (const char* printer : {kPrinter, "QN450-3"}) {
    SCOPED_TRACE(printer);
    const struct {
      const char* name;
      const char* script;
      bool on;
    } cases[] = {
        {"ok", "ok\n", false},
        {"page-ok", "page Watermarks/Forms\nok\n", false},
        {"on", "page Watermarks/Forms\nclick Watermark\nok\n", true},
    };
    std::optional<size_t> offTexts;  // turned texts of the job without a watermark
    for (const auto& c : cases) {
      SCOPED_TRACE(c.name);
      const std::string name = std::string("wmk-") + c.name + "-" + printer;
      ToolRun sheet = Sheet(c.script, name, false, printer);
      ASSERT_EQ(sheet.status, 0) << sheet.err << sheet.out;
      EXPECT_NE(sheet.out.find("printing preferences: OK"), std::string::npos) << sheet.out;
      const std::string settings = ReadAll(Dir() / name / "settings.txt");
      EXPECT_EQ(sheet.out.find("WmkInfo.szWmkStr") != std::string::npos, c.on) << sheet.out;
      const bool confidential = settings.find("WmkInfo.szWmkStr=CONFIDENTIAL\n") != std::string::npos;
      EXPECT_EQ(confidential, c.on) << settings;
      // The watermark's text, turned by its angle, is drawn on the pages only when it is on.
      const pxl::Document doc = Print(name, printer);
      ASSERT_TRUE(doc.ok()) << doc.problemText();
      if (!offTexts) offTexts = doc.count("SetCharAngle");
      EXPECT_EQ(doc.count("SetCharAngle") > *offTexts, c.on) << doc.count("SetCharAngle") << " " << *offTexts;
    }
  }
}

// The second printer's overlays come from one list (3104, "Overlay") on the Watermarks/Forms page: a
// form of the computer made by a form-creation job and then printed on every page, or an overlay
// stored in the device, chosen with the device's overlay list. Printing a form while there is
// none keeps the page with the model's message.
TEST_F(SecondModelTest, TheOverlayListPrintsAFormOrChoosesAnOverlayOfTheDevice) {
  // No form yet: the page says so and stays, so the sheet's OK does not close it.
  ToolRun none = Sheet("page Watermarks/Forms\npick 3104 \"Print a Form\"\nok\n", "overlay-none");
  ASSERT_EQ(none.status, 0) << none.err << none.out;
  EXPECT_NE(none.out.find("printing preferences: cancelled"), std::string::npos) << none.out;
  const std::string said = ReadAll(Dir() / "overlay-none" / "messages.txt");
  EXPECT_NE(said.find("No overlay form is registered."), std::string::npos) << said;

  // A form-creation job (the list's "Create a Form") puts nothing on paper and saves its page as
  // a form of the user's list.
  const fs::path form = Dir() / "letterhead.qfm";
  const std::string created = (Dir() / "form.prn").string();
  ToolRun make = Run({ZEDQ_PRINT_TOOL, "--printer", kPrinter, "--set", "nOverlay_Switch_op=1", "--form-file",
                      form.string(), "--form-name", "Letterhead", "-o", created,
                      std::string(ZEDQ_SOURCE_DIR) + "/examples/sample.job"});
  ASSERT_EQ(make.status, 0) << make.err;
  EXPECT_TRUE(fs::exists(form));
  EXPECT_EQ(pxl::decodeFile(created).count("BeginPage"), 0u);

  // Printed with the form: its stream is defined once and run on each page.
  ToolRun host = Sheet(
      "page Watermarks/Forms\npick 3104 \"Print a Form\"\npick 1326 \"letterhead.qfm (Letterhead)\"\n"
      "picture overlay-form\nok\n",
      "overlay-form");
  ASSERT_EQ(host.status, 0) << host.err << host.out;
  std::string settings = ReadAll(Dir() / "overlay-form" / "settings.txt");
  for (const char* key : {"\nnOverlay_Switch_op=2\n", "\nnFormListPos=0\n"})
    EXPECT_NE(settings.find(key), std::string::npos) << key << settings;
  pxl::Document doc = Print("overlay-form");
  ASSERT_TRUE(doc.ok()) << doc.problemText();
  ASSERT_EQ(doc.count("BeginStream"), 1u) << pxl::format(doc);
  const std::string stream = doc.first("BeginStream").text("StreamName");
  EXPECT_EQ(doc.count("ExecStream"), doc.count("BeginPage"));
  for (const pxl::Operator* op : doc.all("ExecStream")) EXPECT_EQ(op->text("StreamName"), stream);

  // A device with two stored overlays: choosing "Device Overlay" reads them, and the Overlay
  // Information dialog takes number 7 for the front (the back follows the front) at 80 %. The
  // device prints its own overlay: the job carries no form.
  const fs::path device = Dir() / "overlay-device.ini";
  std::ofstream(device) << "[dev]\nnetwork = 1\nbidi = 1\naddress = 192.0.2.41\n[oap]\nreachable = 1\n"
                           "credentialfree = 1\ndevoverlays = 1|1|Letterhead|A4|Lef|FullColor|2025|04|01|Dpi600x600;"
                           "7|1|Invoice|A3|Sef|Black|2025|11|20|Dpi600x600\n";
  setenv("ZEDQ_DEVICE_SCRIPT", device.c_str(), 1);
  struct Unset {
    ~Unset() { unsetenv("ZEDQ_DEVICE_SCRIPT"); }
  } unset;
  ToolRun dev = Sheet(
      "page Watermarks/Forms\npick 3104 \"Device Overlay\"\nclick \"Overlay Information\"\n"
      "pick 3116 \"Printer Overlay 7\"\ntype 3121 80\npicture device-overlay-dialog\nok\n"
      "picture device-overlay-page\nok\n",
      "overlay-device");
  ASSERT_EQ(dev.status, 0) << dev.err << dev.out;
  EXPECT_EQ(ReadAll(Dir() / "overlay-device" / "messages.txt"), "");
  settings = ReadAll(Dir() / "overlay-device" / "settings.txt");
  for (const char* key : {"\nnOverlay_Switch_op=3\n", "\nDevOvlInfo.bDevOvlSurfacePrint=1\n",
                          "\nDevOvlInfo.DevOvlSurface.nDevOvlNo=7\n", "\nDevOvlInfo.DevOvlSurface.nDevOvlDensity=80\n",
                          "\nDevOvlInfo.DevOvlBack.nDevOvlNo=7\n"})
    EXPECT_NE(settings.find(key), std::string::npos) << key << settings;
  doc = Print("overlay-device");
  ASSERT_TRUE(doc.ok()) << doc.problemText();
  EXPECT_EQ(doc.count("BeginPage"), 3u);
  EXPECT_EQ(doc.count("BeginStream"), 0u);
  EXPECT_EQ(doc.count("ExecStream"), 0u);
}

// The shared overlay folder (a network folder, here one the tools map to a folder of this
// machine): the administrator sets it on the printer's Settings page, a user creates a shared form
// in it ("Create a Shared Form"), and another user finds it in the list and prints with it.
TEST_F(SecondModelTest, AFormCreatedInTheSharedFolderIsPrintedByAnotherUser) {
  const fs::path folder = Dir() / "shared-forms";
  fs::create_directories(folder);
  const std::string share = "\\\\srv\\ovl=" + folder.string();
  auto sheet = [&](const std::string& script, const std::string& name, bool printerSheet = false) {
    const fs::path file = Dir() / (name + ".txt");
    std::ofstream(file) << script;
    std::vector<std::string> all = {ZEDQ_SHEET_TOOL, "--share", share, "--printer", kPrinter, "-o", (Dir() / name).string()};
    if (printerSheet) all.push_back("--printer-sheet");
    all.push_back(file.string());
    return Run(all);
  };
  ToolRun setup = sheet("page Settings\nclick \"Use the Shared Overlay Folder\"\ntype 3291 \\\\srv\\ovl\nok\nok\n",
                        "shared-settings", true);
  ASSERT_EQ(setup.status, 0) << setup.err << setup.out;
  EXPECT_EQ(ReadAll(Dir() / "shared-settings" / "messages.txt"), "");

  ToolRun create = sheet("page Watermarks/Forms\npick 3104 \"Create a Shared Form\"\nok\n", "shared-create");
  ASSERT_EQ(create.status, 0) << create.err << create.out;
  EXPECT_NE(ReadAll(Dir() / "shared-create" / "settings.txt").find("\nnOverlay_Switch_op=4\n"), std::string::npos);
  const std::string made = (Dir() / "shared-create.prn").string();
  ToolRun make = Run({ZEDQ_PRINT_TOOL, "--share", share, "--printer", kPrinter, "--devmode",
                      (Dir() / "shared-create" / "devmode.bin").string(), "--form-file", "\\\\srv\\ovl\\team.qfm",
                      "--form-name", "Team", "-o", made, std::string(ZEDQ_SOURCE_DIR) + "/examples/sample.job"});
  ASSERT_EQ(make.status, 0) << make.err;
  EXPECT_TRUE(fs::exists(folder / "team.qfm"));

  // Another user: the form is in the list, taken as soon as printing a form is chosen.
  ASSERT_TRUE(ZPlatSetCurrentUser(u"carol"));
  ToolRun use = sheet("page Watermarks/Forms\npick 3104 \"Print a Form\"\npicture shared-form\nok\n", "shared-use");
  ASSERT_EQ(use.status, 0) << use.err << use.out;
  const std::string settings = ReadAll(Dir() / "shared-use" / "settings.txt");
  for (const char* key : {"\nnOverlay_Switch_op=2\n", "\nnFormListPos=0\n"})
    EXPECT_NE(settings.find(key), std::string::npos) << key << settings;
  const std::string printed = (Dir() / "shared-use.prn").string();
  ToolRun print = Run({ZEDQ_PRINT_TOOL, "--share", share, "--printer", kPrinter, "--devmode",
                       (Dir() / "shared-use" / "devmode.bin").string(), "-o", printed,
                       std::string(ZEDQ_SOURCE_DIR) + "/examples/sample.job"});
  ASSERT_EQ(print.status, 0) << print.err;
  const pxl::Document doc = pxl::decodeFile(printed);
  ASSERT_TRUE(doc.ok()) << doc.problemText();
  EXPECT_EQ(doc.count("BeginStream"), 1u);
  EXPECT_EQ(doc.count("ExecStream"), doc.count("BeginPage"));
}

// A paper of 297 x 1300 mm given to zedq-print: longer than the long paper the model takes as it
// is (up to 1200 mm), it is a large custom paper, printed on the output paper chosen for it. Without
// one the job goes on the default paper and the tool says so, naming the setting; with one (A3) the
// job is on it.
TEST_F(SecondModelTest, ALargeCustomPaperWithoutAnOutputPaperIsSaid) {
  const struct {
    const char* name;
    std::vector<std::string> extra;
    int64_t mediaSize;  // MediaSize of the first page
    bool said;
  } cases[] = {{"no-output-paper", {}, 0 /* eLetterPaper */, true},
               {"a3-output-paper", {"--set", "nOutPaperSize=8"}, 5 /* eA3Paper */, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string prn = (Dir() / (std::string(c.name) + ".prn")).string();
    std::vector<std::string> all = {ZEDQ_PRINT_TOOL, "--printer",         kPrinter,         "--set",
                                    "nPaperSize=256", "--set",             "sizPaper.cx=2970", "--set",
                                    "sizPaper.cy=13000"};
    all.insert(all.end(), c.extra.begin(), c.extra.end());
    for (const char* a : {"-o", prn.c_str()}) all.push_back(a);
    all.push_back(std::string(ZEDQ_SOURCE_DIR) + "/examples/sample.job");
    ToolRun p = Run(all);
    ASSERT_EQ(p.status, 0) << p.err;
    const pxl::Document doc = pxl::decodeFile(prn);
    ASSERT_TRUE(doc.ok()) << doc.problemText();
    const pxl::Operator& page = doc.first("BeginPage");
    EXPECT_EQ(page.integer("MediaSize"), c.mediaSize) << pxl::formatOperator(page);
    const bool said = p.err.find("297.0 x 1300.0 mm is a large custom paper") != std::string::npos &&
                      p.err.find("set nOutPaperSize to the paper to print on") != std::string::npos;
    EXPECT_EQ(said, c.said) << p.err;
  }
}

// My Tab is offered to the users of the second printer who do not administer it; the first model
// offers it to its administrators only.
TEST_F(SecondModelTest, MyTabIsOfferedToUsersWhoAreNotAdministrators) {
  ASSERT_TRUE(ZPlatSetCurrentUser(u"carol"));  // an account without administrator rights
  const struct {
    const char* printer;
    bool offered;
  } cases[] = {{kPrinter, true}, {"QN450-3", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.printer);
    ToolRun run = Sheet("page \"My Tab\"\npicture mytab\n", std::string("mytab-") + c.printer, false, c.printer);
    if (c.offered) {
      EXPECT_EQ(run.status, 0) << run.err << run.out;
    } else {
      EXPECT_EQ(run.status, 2) << run.err << run.out;
      EXPECT_NE(run.err.find("there is no page \"My Tab\""), std::string::npos) << run.err;
    }
  }
}

}  // namespace
