// The commands of README.md and tools/zedq-sheet/README.md run as written: each command of their
// shell code blocks (and each inline `build/tools/...` command of their text) is run in order, from
// the folder of a fresh clone (the source tree, with a build folder that holds only the built tools,
// driver and libraries) on a fresh host state. The commands come from the READMEs themselves, so a
// changed README is tested as it stands. Commands that build or install are mapped to what they run
// with the tools already built.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

extern char** environ;

namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

bool StartsWith(const std::string& s, const std::string& prefix) {
  return s.rfind(prefix, 0) == 0;
}

std::string Trim(const std::string& s) {
  size_t b = s.find_first_not_of(" \t\r"), e = s.find_last_not_of(" \t\r");
  return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

// A command is one that starts with a built tool or a script of the repository, after any
// VAR=value words.
bool IsCommand(const std::string& line) {
  std::istringstream words(line);
  std::string w;
  while (words >> w && w.find('=') != std::string::npos && !StartsWith(w, "-")) {
  }
  return StartsWith(w, "build/tools/") || StartsWith(w, "scripts/");
}

// The commands of a README, in order: every line of its ```sh blocks, and every inline code span
// that is a command with arguments.
std::vector<std::string> Commands(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream lines(text);
  std::string line;
  bool inBlock = false, shell = false;
  while (std::getline(lines, line)) {
    const std::string t = Trim(line);
    if (StartsWith(t, "```")) {
      if (!inBlock) shell = Trim(t.substr(3)) == "sh";
      inBlock = !inBlock;
      continue;
    }
    if (inBlock) {
      if (shell && !t.empty() && t[0] != '#') out.push_back(t);
      continue;
    }
    for (size_t open = line.find('`'); open != std::string::npos; open = line.find('`', open)) {
      size_t close = line.find('`', open + 1);
      if (close == std::string::npos) break;
      const std::string span = line.substr(open + 1, close - open - 1);
      if (IsCommand(span) && span.find(' ') != std::string::npos && !StartsWith(span, "scripts/"))
        out.push_back(span);
      open = close + 1;
    }
  }
  return out;
}

// Commands that build, install or run the whole suite, mapped to what they run with the tools built
// ("" for one that is not run here).
std::string Mapped(const std::string& command) {
  struct Mapping {
    const char* prefix;
    const char* command;
  } const kMappings[] = {
      // Builds the driver and tools, then prints the sample job and checks the printer file.
      {"scripts/print-sample.sh",
       "build/tools/zedq-print -o build/sample.prn examples/sample.job && build/tools/pxldump "
       "build/sample.prn "
       ">build/sample.txt"},
      // Builds and runs this suite.
      {"scripts/test.sh", ""},
  };
  for (const Mapping& m : kMappings)
    if (StartsWith(command, m.prefix)) return m.command;
  return command;
}

class ReadmeTest : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    std::string readme = GetParam();
    for (char& c : readme)
      if (c == '/' || c == '.') c = '_';
    work_ = fs::temp_directory_path() / ("zedq-readme-" + std::to_string(getpid()) + "-" + readme);
    fs::remove_all(work_);
    clone_ = work_ / "clone";
    host_ = work_ / "host";
    fs::create_directories(clone_ / "build");
    fs::create_directories(host_);
    // A fresh clone: the source tree without its build folders.
    for (const fs::directory_entry& e : fs::directory_iterator(ZEDQ_SOURCE_DIR)) {
      const std::string name = e.path().filename().string();
      if (StartsWith(name, "build") || name == ".git") continue;
      fs::create_directory_symlink(e.path(), clone_ / name);
    }
    // Its build folder as the build makes it: the tools, the driver folder and the libraries.
    for (const char* part : {"tools", "bin", "lib"})
      fs::create_directory_symlink(fs::path(ZEDQ_BUILD_DIR) / part, clone_ / "build" / part);
  }
  void TearDown() override {
    if (!HasFailure()) fs::remove_all(work_);
  }

  // Runs a command with bash from the clone's folder on the host state; its status and output.
  int RunShell(const std::string& command, std::string* output) {
    const std::string log = (work_ / "output").string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    posix_spawn_file_actions_addchdir_np(&actions, clone_.c_str());
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
      const std::string var = *e;
      if (StartsWith(var, "ZEDQ_")) continue;  // as a person's shell has them: none
      env.push_back(var);
    }
    env.push_back("ZEDQ_HOST_ROOT=" + host_.string());
    std::vector<char*> envp;
    for (std::string& v : env) envp.push_back(v.data());
    envp.push_back(nullptr);
    std::string script = "set -o pipefail\n" + command + "\n";
    std::vector<std::string> args = {"/bin/bash", "-c", script};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    *output = ReadAll(log);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  fs::path work_, clone_, host_;
};

TEST_P(ReadmeTest, EveryCommandRunsAsWrittenOnAFreshCloneAndHostState) {
  const std::vector<std::string> commands = Commands(ReadAll(fs::path(ZEDQ_SOURCE_DIR) / GetParam()));
  ASSERT_FALSE(commands.empty()) << GetParam() << " names no command";
  for (const std::string& written : commands) {
    const std::string command = Mapped(written);
    if (command.empty()) continue;
    std::string output;
    const int status = RunShell(command, &output);
    EXPECT_EQ(status, 0) << GetParam() << ": " << written
                         << (command != written ? "\n(run as: " + command + ")" : "") << "\n"
                         << output;
  }
}

INSTANTIATE_TEST_SUITE_P(Readmes, ReadmeTest, ::testing::Values("README.md", "tools/zedq-sheet/README.md"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           return std::string(info.index == 0 ? "Main" : "ZedqSheet");
                         });

}  // namespace
