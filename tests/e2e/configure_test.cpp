// The printer's installed options end to end: zedq-sheet plays an administrator on the printer
// sheet's Configure page (options set by hand, or taken from the simulated printer of a device
// script), then zedq-print prints with them and pxldump reads the job's PJL back. Pictures of the
// Configure page and the Consumables dialog go to this test's build folder.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <zplat/testkit.h>

#include <pxldump/pxl.h>
#include "common/run_program.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

using ToolRun = runprogram::Captured;

class ConfigureTest : public ::testing::Test {
 protected:
  void SetUp() override { setenv("ZEDQ_HOST_ROOT", root_.Path().c_str(), 1); }
  void TearDown() override {
    unsetenv("ZEDQ_DEVICE_SCRIPT");
    unsetenv("ZEDQ_HOST_ROOT");
  }
  fs::path Dir() const { return root_.Path(); }
  ToolRun Run(std::vector<std::string> all) { return runprogram::RunCapturing(std::move(all), root_.Path()); }
  // zedq-sheet on the printer sheet with the script's text; its output folder `name`.
  ToolRun PrinterSheet(const std::string& script, const std::string& name) {
    const fs::path file = Dir() / (name + ".txt");
    std::ofstream(file) << script;
    return Run({ZEDQ_SHEET_TOOL, "--printer-sheet", "-o", (Dir() / name).string(), file.string()});
  }
  // A stapled job (two staples on the left) printed with the printer's settings; its PJL lines.
  std::string PrintStapled(const std::string& name, ToolRun* run) {
    const fs::path prn = Dir() / (name + ".prn");
    *run = Run({ZEDQ_PRINT_TOOL, "--set", "bStaple=1", "--set", "nStapleMode=5", "-o", prn.string(),
                ZEDQ_SAMPLE_JOB});
    EXPECT_EQ(run->status, 0) << run->err;
    const pxl::Document doc = pxl::decodeFile(prn.string());
    std::string lines;
    for (const std::string& line : doc.pjlLines()) lines += line + "\n";
    return lines;
  }
  // The picture keeps its name in the test's build folder.
  void KeepPicture(const fs::path& from, const char* name) {
    ASSERT_TRUE(fs::exists(from)) << from;
    EXPECT_GT(fs::file_size(from), 100u);
    fs::copy_file(from, fs::path(E2E_OUTPUT_DIR) / name, fs::copy_options::overwrite_existing);
  }
  void UseDevice(const std::string& script) {
    const fs::path file = Dir() / "device.ini";
    std::ofstream(file) << script;
    setenv("ZEDQ_DEVICE_SCRIPT", file.c_str(), 1);
  }
  zplat::test::FreshHostRoot root_;
};

std::string SetStapler(const char* value) {
  return std::string("page Configure\npick 1078 \"Stapler Unit\"\npick Setting \"") + value +
         "\"\npicture configure\nok\n";
}

// Without the Stapler Unit the stapled job prints without staples (zedq-print says why); after
// the administrator installs it on the Configure page the same job is stapled.
TEST_F(ConfigureTest, StaplingFollowsTheStaplerUnitSetByHand) {
  ToolRun r = PrinterSheet(SetStapler("Not Installed"), "remove");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("printer properties: OK"), std::string::npos) << r.out;
  ToolRun print;
  std::string pjl = PrintStapled("without", &print);
  EXPECT_NE(pjl.find("@PJL SET STAPLE=NONE"), std::string::npos) << pjl;
  EXPECT_NE(print.err.find("--set bStaple=1 did not reach the job"), std::string::npos) << print.err;

  r = PrinterSheet(SetStapler("Installed"), "install");
  ASSERT_EQ(r.status, 0) << r.err;
  KeepPicture(Dir() / "install" / "configure.png", "configure-page.png");
  pjl = PrintStapled("with", &print);
  EXPECT_NE(pjl.find("@PJL SET STAPLE=LEFT2"), std::string::npos) << pjl;
  EXPECT_EQ(print.err.find("did not reach the job"), std::string::npos) << print.err;

  // The printer sheet opened again shows the stored choice; Cancel changes nothing.
  r = PrinterSheet("page Configure\npick 1078 \"Stapler Unit\"\npick Setting \"Not Installed\"\ncancel\n",
                   "cancelled");
  ASSERT_EQ(r.status, 0) << r.err;
  pjl = PrintStapled("after-cancel", &print);
  EXPECT_NE(pjl.find("@PJL SET STAPLE=LEFT2"), std::string::npos) << pjl;
}

// A printer that reports no Stapler Unit: the Configure page takes its options when it is shown
// (automatic acquisition) and the job is not stapled; Refresh after the unit was fitted takes it
// again and the job is stapled. The Consumables dialog shows the device's supplies.
TEST_F(ConfigureTest, OptionsAcquiredFromTheDeviceRuleStapling) {
  auto device = [](const char* stapler) {
    return std::string(
               "[dev]\nnetwork = 1\nbidi = 1\naddress = 192.0.2.40\noption.OpMachine = QN450-3\n"
               "option.OpStaplerUnit = ") +
           stapler +
           "\nsupplies.1 = 1,35,16776960\nsupplies.2 = 2,5,0\nsupplies.12 = 3,0,0\n[oap]\nreachable = 1\n";
  };
  UseDevice(device("DisOpStaplerUnit"));
  ToolRun r = PrinterSheet(
      "page Configure\npicture acquired\nclick Consumables...\npicture consumables\nclick Close\nok\n",
      "acquire");
  ASSERT_EQ(r.status, 0) << r.err;
  KeepPicture(Dir() / "acquire" / "acquired.png", "configure-acquired.png");
  KeepPicture(Dir() / "acquire" / "consumables.png", "consumables-dialog.png");
  ToolRun print;
  std::string pjl = PrintStapled("acquired-without", &print);
  EXPECT_NE(pjl.find("@PJL SET STAPLE=NONE"), std::string::npos) << pjl;

  // The unit is fitted; Refresh (answered Yes) takes the options again.
  UseDevice(device("EnaOpStaplerUnit"));
  r = PrinterSheet("page Configure\nclick \"Refresh(G)\"\nanswer Yes\nok\n", "refresh");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(
      ReadAll(Dir() / "refresh" / "messages.txt")
          .find("message box \"Information\": Do you want to take the installed options and the paper in "
                "the trays from the device?"),
      std::string::npos);
  pjl = PrintStapled("acquired-with", &print);
  EXPECT_NE(pjl.find("@PJL SET STAPLE=LEFT2"), std::string::npos) << pjl;
}

// The device's user authentication and account track are the administrator's to set on the
// Configure page: off as the printer leaves the factory (the job asks for no user), by the device
// (the job names the public user), and account track on (the job carries the department's credentials).
TEST_F(ConfigureTest, UserAuthenticationAndAccountTrackFollowTheConfigurePage) {
  auto print = [&](const std::string& name) {
    const fs::path prn = Dir() / (name + ".prn");
    const ToolRun run = Run({ZEDQ_PRINT_TOOL, "-o", prn.string(), ZEDQ_SAMPLE_JOB});
    EXPECT_EQ(run.status, 0) << run.err;
    const pxl::Document doc = pxl::decodeFile(prn.string());
    std::string lines;
    for (const std::string& line : doc.pjlLines()) lines += line + "\n";
    return lines;
  };
  std::string pjl = print("factory");
  EXPECT_NE(pjl.find("@PJL SET USERAUTH=OFF\n"), std::string::npos) << pjl;
  EXPECT_EQ(pjl.find("AUTHUSER"), std::string::npos) << pjl;
  EXPECT_EQ(pjl.find("@PJL SET ACCOUNT"), std::string::npos) << pjl;

  ToolRun r = PrinterSheet(
      "page Configure\npick 1078 \"User Authentication\"\npick Setting \"By the Device\"\nok\n", "device");
  ASSERT_EQ(r.status, 0) << r.err;
  pjl = print("device");
  EXPECT_NE(pjl.find("@PJL SET USERAUTH=PUBLIC\n@PJL SET AUTHUSER=\"Public\"\n"), std::string::npos) << pjl;
  EXPECT_NE(pjl.find("@PJL SET AUTHSERVER=NONE\n"), std::string::npos) << pjl;
  EXPECT_EQ(pjl.find("@PJL SET ACCOUNT"), std::string::npos) << pjl;

  r = PrinterSheet(
      "page Configure\npick 1078 \"User Authentication\"\npick Setting \"Off\"\n"
      "pick 1078 \"Account Track\"\npick Setting \"On\"\nok\n",
      "account");
  ASSERT_EQ(r.status, 0) << r.err;
  pjl = print("account");
  EXPECT_NE(pjl.find("@PJL SET USERAUTH=OFF\n"), std::string::npos) << pjl;
  EXPECT_NE(pjl.find("@PJL SET ACCOUNTPASSWORD="), std::string::npos) << pjl;  // no department set yet
}

// Refresh answered No asks the device nothing: the stored options stay (the unit set by hand).
TEST_F(ConfigureTest, RefreshAnsweredNoChangesNothing) {
  // Automatic acquisition off, so that showing the page does not ask the device.
  ToolRun r = PrinterSheet(
      "page Configure\nclick \"Acquisition Setting...\"\nclick \"Auto Acquisition\"\nok\n"
      "pick 1078 \"Stapler Unit\"\npick Setting Installed\nok\n",
      "install");
  ASSERT_EQ(r.status, 0) << r.err;
  UseDevice("[dev]\nnetwork = 1\nbidi = 1\naddress = 192.0.2.40\noption.OpStaplerUnit = DisOpStaplerUnit\n");
  r = PrinterSheet("page Configure\nclick \"Refresh(G)\"\nanswer No\nok\n", "no");
  ASSERT_EQ(r.status, 0) << r.err;
  ToolRun print;
  const std::string pjl = PrintStapled("kept", &print);
  EXPECT_NE(pjl.find("@PJL SET STAPLE=LEFT2"), std::string::npos) << pjl;
}

}  // namespace
