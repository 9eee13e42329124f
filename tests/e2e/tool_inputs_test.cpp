// What the tools are given from outside: files that are no files (a folder, a device without end, a
// pipe without writer), text with control characters and a damaged driver folder. Every case ends
// at once with a line that says what is wrong.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <zplat/testkit.h>

extern char** environ;

namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

struct ToolRun {
  int status = -1;  // -2: still running after the time limit (killed)
  std::string err;
};

class ToolInputs : public ::testing::Test {
 protected:
  void TearDown() override { unsetenv("ZEDQ_DRIVER_DIR"); }
  fs::path Dir() const { return root_.Path(); }
  // Runs a tool with at most 20 seconds to end.
  ToolRun Run(std::vector<std::string> all) {
    ToolRun r;
    const std::string errPath = (Dir() / "stderr").string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<char*> argv;
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    EXPECT_EQ(posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > end) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        r.status = -2;
        r.err = ReadAll(errPath);
        return r;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.err = ReadAll(errPath);
    return r;
  }
  std::string Script(const std::string& name, const std::string& text) {
    const std::string path = (Dir() / name).string();
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  zplat::test::FreshHostRoot root_;
};

const std::string kJob = std::string(ZEDQ_SOURCE_DIR) + "/examples/sample.job";

// Neither tool hangs, grows without end or aborts on a file that is no file: each says so.
TEST_F(ToolInputs, FilesThatAreNoFilesAreRefusedAtOnce) {
  const std::string folder = (Dir() / "folder").string(), pipe = (Dir() / "pipe").string();
  fs::create_directories(folder);
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  const std::string ok = Script("ok.txt", "ok\n");
  const std::string out = (Dir() / "out").string(), prn = (Dir() / "out.prn").string();
  struct Case {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{ZEDQ_PRINT_TOOL, "--devmode", folder, "-o", prn, kJob}, "--devmode " + folder + ": cannot read the file: it is a folder"},
      {{ZEDQ_PRINT_TOOL, "--devmode", "/dev/zero", "-o", prn, kJob}, "--devmode /dev/zero: cannot read the file: it is not a regular file"},
      {{ZEDQ_PRINT_TOOL, "--devmode", pipe, "-o", prn, kJob}, "it is not a regular file"},
      {{ZEDQ_PRINT_TOOL, "--settings", pipe, "-o", prn, kJob}, "--settings " + pipe + ": the file cannot be read"},
      {{ZEDQ_PRINT_TOOL, "--settings", "/dev/zero", "-o", prn, kJob}, "--settings /dev/zero: the file cannot be read"},
      {{ZEDQ_SHEET_TOOL, "-o", out, "/dev/zero"}, "cannot read the script /dev/zero: it is not a regular file"},
      {{ZEDQ_SHEET_TOOL, "-o", out, pipe}, "cannot read the script " + pipe + ": it is not a regular file"},
      {{ZEDQ_SHEET_TOOL, "-o", out, folder}, "cannot read the script " + folder + ": it is a folder"},
      {{ZEDQ_SHEET_TOOL, "--devmode", "/dev/zero", "-o", out, ok}, "cannot read the device mode /dev/zero: it is not a regular file"},
      {{ZEDQ_SHEET_TOOL, "--devmode", pipe, "-o", out, ok}, "it is not a regular file"},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.args[1] + " " + c.args[2]);
    ToolRun r = Run(c.args);
    EXPECT_EQ(r.status, 2) << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  }
}

// A device mode of the driver with one changed byte in its settings no longer matches its
// checksum: the driver would replace it by its defaults without a word, so both tools refuse it and
// say so. The device mode as written is taken by both.
TEST_F(ToolInputs, ADamagedDeviceModeIsRefusedNotPrintedWithTheDefaults) {
  const std::string out = (Dir() / "out").string(), prn = (Dir() / "out.prn").string();
  ASSERT_EQ(Run({ZEDQ_SHEET_TOOL, "-o", out, Script("ok.txt", "ok\n")}).status, 0);
  const std::string good = out + "/devmode.bin", bad = (Dir() / "bad.bin").string();
  std::string bytes = ReadAll(good);
  ASSERT_GT(bytes.size(), 224u + 7664u);
  bytes[224 + 2000] ^= 0x10;  // inside the private settings, before their checksum
  std::ofstream(bad, std::ios::binary) << bytes;
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string message;
  } cases[] = {
      {{ZEDQ_PRINT_TOOL, "--devmode", good, "-o", prn, kJob}, 0, ""},
      {{ZEDQ_PRINT_TOOL, "--devmode", bad, "-o", prn, kJob}, 2,
       "--devmode " + bad + ": the device mode is damaged (its settings do not match their checksum)"},
      {{ZEDQ_SHEET_TOOL, "--devmode", good, "-o", out + "2", Script("ok.txt", "ok\n")}, 0, ""},
      {{ZEDQ_SHEET_TOOL, "--devmode", bad, "-o", out + "3", Script("ok.txt", "ok\n")}, 2,
       bad + " is damaged (its settings do not match their checksum)"},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + c.args[2]);
    ToolRun r = Run(c.args);
    EXPECT_EQ(r.status, c.status) << r.err;
    if (!c.message.empty()) EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  }
}

// Control characters of a script reach the terminal and the messages escaped, as zedq-print
// shows them.
TEST_F(ToolInputs, ControlCharactersOfAScriptAreShownEscaped) {
  const std::string script = Script("evil.txt", "page Basic\nclick \"Paper\x1b[2J\x07 Size\"\n");
  ToolRun r = Run({ZEDQ_SHEET_TOOL, "-o", (Dir() / "evil").string(), script});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err.find('\x1b'), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find('\x07'), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("Paper\\x1B[2J\\x07 Size"), std::string::npos) << r.err;
}

// Steps after the sheet has closed are not passed over in silence.
TEST_F(ToolInputs, StepsAfterTheSheetClosedAreAnErrorNotIgnored) {
  const std::string script = Script("late.txt", "ok\nok\n");
  ToolRun r = Run({ZEDQ_SHEET_TOOL, "-o", (Dir() / "late").string(), script});
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("late.txt:2: the sheet is already closed: this step and those after it were not played (ok)"),
            std::string::npos)
      << r.err;
}

// A damaged module or data file is named before the sheet opens, as zedq-print names it, instead
// of a sheet without its controls, a sheet whose settings go unchecked, or no word at all.
TEST_F(ToolInputs, TheSheetNamesADamagedDriverFile) {
  const std::string ok = Script("ok.txt", "ok\n");
  struct Case {
    const char* file;
    const char* message;
  } cases[] = {
      {"ZEDQ_DLG.DLL", "ZEDQ_DLG.DLL: it is not a whole module (cut short or overwritten)"},
      {"ZEDQ_DEV.DLL", "ZEDQ_DEV.DLL: it is not a whole module (cut short or overwritten)"},
      // One bit of the first rule term's option name: the file still reads as rules, other ones.
      {"ZEDQ_UIC.VDF", "ZEDQ_UIC.VDF: its data are damaged (they do not match their checksum)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const fs::path driver = Dir() / (std::string("driver-") + c.file);
    fs::create_directories(driver);
    for (const auto& e : fs::directory_iterator(ZEDQ_BIN_DIR))
      if (e.is_regular_file()) fs::copy_file(e.path(), driver / e.path().filename());
    if (std::string(c.file).ends_with(".DLL")) {
      fs::resize_file(driver / c.file, fs::file_size(driver / c.file) / 2);
    } else {
      std::string bytes = ReadAll(driver / c.file);
      ASSERT_GT(bytes.size(), 20u);
      const size_t terms = uint8_t(bytes[16]) | uint8_t(bytes[17]) << 8 | uint8_t(bytes[18]) << 16;
      ASSERT_LT(terms + 64, bytes.size());
      bytes[terms + 64] ^= 1;
      std::ofstream(driver / c.file, std::ios::binary | std::ios::trunc) << bytes;
    }
    setenv("ZEDQ_DRIVER_DIR", driver.c_str(), 1);
    ToolRun r = Run({ZEDQ_SHEET_TOOL, "-o", (Dir() / "out").string(), ok});
    unsetenv("ZEDQ_DRIVER_DIR");
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find("the driver installation is damaged: "), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  }
}

}  // namespace
