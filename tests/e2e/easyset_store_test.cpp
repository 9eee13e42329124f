// The stored Easy Sets under sheets that run at the same time, a disk that takes no more writes and
// files that are not what they claim: zedq-sheet run as programs on one host state.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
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
  int status = -1;
  std::string out, err, messages;
};

class EasySetStoreTest : public ::testing::Test {
 protected:
  fs::path Dir() const { return root_.Path(); }

  // Starts zedq-sheet on a script (output folder `name`) with extra environment; the run's pid.
  pid_t Start(const std::string& script, const std::string& name, const std::vector<std::string>& env = {}) {
    fs::path file = Dir() / (name + ".txt");
    std::ofstream(file) << script;
    std::string outPath = (Dir() / (name + ".stdout")).string(), errPath = (Dir() / (name + ".stderr")).string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<std::string> args = {ZEDQ_SHEET_TOOL, "-o", (Dir() / name).string(), file.string()};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> envText;
    for (char** e = environ; *e; ++e) envText.push_back(*e);
    envText.insert(envText.end(), env.begin(), env.end());
    std::vector<char*> envp;
    for (std::string& e : envText) envp.push_back(e.data());
    envp.push_back(nullptr);
    pid_t pid = 0;
    EXPECT_EQ(posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()), 0);
    posix_spawn_file_actions_destroy(&actions);
    return pid;
  }
  ToolRun Wait(pid_t pid, const std::string& name) {
    ToolRun r;
    int status = 0;
    waitpid(pid, &status, 0);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = ReadAll(Dir() / (name + ".stdout"));
    r.err = ReadAll(Dir() / (name + ".stderr"));
    r.messages = ReadAll(Dir() / name / "messages.txt");
    return r;
  }
  ToolRun Sheet(const std::string& script, const std::string& name, const std::vector<std::string>& env = {}) {
    return Wait(Start(script, name, env), name);
  }
  // The names the Easy Set box of a fresh sheet lists.
  std::string ListedSets() {
    ToolRun r = Sheet("page Basic\npick \"Easy Set\" \"?\"\n", "list" + std::to_string(++lists_));
    const size_t at = r.err.find("(its items: ");
    return at == std::string::npos ? r.err : r.err.substr(at);
  }
  static std::string SaveScript(const std::string& set) {
    return "page Basic\npick \"Paper Source\" \"Tray 2\"\nclick 1133\ntype Name \"" + set + "\"\nok\nok\n";
  }

  zplat::test::FreshHostRoot root_;
  int lists_ = 0;
};

// Sheets that save a set at the same moment each keep their set: none overwrites the list another
// one stored meanwhile.
TEST_F(EasySetStoreTest, SheetsSavingAtTheSameTimeLoseNoSet) {
  ASSERT_EQ(Sheet(SaveScript("Office B/W"), "first").status, 0);
  std::vector<std::string> saved = {"Office B/W"};
  for (int together : {2, 4}) {
    std::vector<std::pair<pid_t, std::string>> runs;
    for (int i = 0; i < together; ++i) {
      std::string set = "Set " + std::to_string(together) + char('A' + i);
      runs.push_back({Start(SaveScript(set), "save" + std::to_string(together) + std::to_string(i)), set});
      saved.push_back(set);
    }
    for (size_t i = 0; i < runs.size(); ++i) {
      ToolRun r = Wait(runs[i].first, "save" + std::to_string(together) + std::to_string(i));
      EXPECT_EQ(r.status, 0) << r.err;
      EXPECT_NE(r.out.find("printing preferences: OK"), std::string::npos) << r.out;
    }
    const std::string listed = ListedSets();
    for (const std::string& set : saved) EXPECT_NE(listed.find("\"" + set + "\""), std::string::npos) << set << ": " << listed;
  }
}

// A save that the disk does not take says so and leaves the stored sets as they were; the set is
// not shown as saved.
TEST_F(EasySetStoreTest, ASaveOnAFullDiskIsReportedAndChangesNothing) {
  ASSERT_EQ(Sheet(SaveScript("Office B/W"), "first").status, 0);
  const std::string before = ListedSets();
  ASSERT_NE(before.find("\"Office B/W\""), std::string::npos) << before;
  // Every write of the registry's hives fails as on a full disk: the Save dialog stays open with
  // the message, and is then cancelled.
  ToolRun full = Sheet("page Basic\npick \"Paper Source\" \"Tray 2\"\nclick 1133\ntype Name \"Set A\"\nok\ncancel\nok\n",
                       "full", {"LD_PRELOAD=" ZEDQ_FULL_DISK_LIBRARY, "ZEDQ_FULL_DISK=" + (Dir() / "registry").string()});
  EXPECT_NE(full.messages.find("The Easy Set could not be saved"), std::string::npos) << full.messages << full.err;
  EXPECT_EQ(ListedSets(), before);
}

}  // namespace
