// CreateProcessW: the program a Windows path names runs as a child with the command line split by
// the Windows rules, in the folder asked for, without the caller's descriptors unless inherited.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>
#include <windows.h>
#include <zplat/paths.h>
#include <zplat/testkit.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

class ProcessTest : public zplat::test::HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    dir_ = HostRoot() + "/proc";
    std::filesystem::create_directories(dir_ + "/work");
    // The child writes its arguments (a script's own name is its host path, so it is left out), its folder
    // and whether descriptor 99 is open.
    script_ = dir_ + "/child.sh";
    std::ofstream(script_) << "#!/bin/sh\n"
                              "out=\""
                           << dir_
                           << "/out.txt\"\n"
                              ": > \"$out\"\n"
                              "for a in \"$@\"; do echo \"arg=$a\" >> \"$out\"; done\n"
                              "echo \"cwd=$(pwd)\" >> \"$out\"\n"
                              "if [ -e /proc/$$/fd/99 ]; then echo fd99=open >> \"$out\"; else echo "
                              "fd99=closed >> \"$out\"; fi\n"
                              "exit 7\n";
    std::filesystem::permissions(script_, std::filesystem::perms::owner_all);
  }
  std::u16string Win(const std::string& host) const { return zplat::WindowsPathFromLinux(host); }
  // Runs and waits; the lines the child wrote.
  std::vector<std::string> Run(const std::u16string& app, const std::u16string* line,
                               const std::u16string* folder, BOOL inherit) {
    STARTUPINFOW si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    std::u16string buffer = line ? *line : u"";
    EXPECT_TRUE(CreateProcessW(app.empty() ? nullptr : app.c_str(), line ? buffer.data() : nullptr, nullptr,
                               nullptr, inherit, 0, nullptr, folder ? folder->c_str() : nullptr, &si, &pi));
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(pi.hProcess, 10000));
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(pi.hThread, 0));
    DWORD code = 0;
    EXPECT_TRUE(GetExitCodeProcess(pi.hProcess, &code));
    EXPECT_EQ(7u, code);
    EXPECT_TRUE(CloseHandle(pi.hThread));
    EXPECT_TRUE(CloseHandle(pi.hProcess));
    EXPECT_FALSE(CloseHandle(pi.hProcess));
    std::vector<std::string> lines;
    std::ifstream in(dir_ + "/out.txt");
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
  }
  std::string dir_, script_;
};

TEST_F(ProcessTest, CommandLineFolderAndHandles) {
  const std::u16string prog = Win(script_);
  const std::u16string quotedLine = u"\"" + prog + u"\" one \"two three\" a\\\"b c\\\\\"d e\"";
  const std::u16string work = Win(dir_ + "/work");
  char cwd[4096];
  ASSERT_NE(nullptr, getcwd(cwd, sizeof cwd));
  struct Case {
    const char* what;
    std::u16string app;
    const std::u16string* line;
    const std::u16string* folder;
    BOOL inherit;
    std::vector<std::string> expected;
  } cases[] = {
      {"program alone", prog, nullptr, nullptr, FALSE, {std::string("cwd=") + cwd, "fd99=closed"}},
      {"program named by the command line, arguments split",
       u"",
       &quotedLine,
       &work,
       FALSE,
       {"arg=one", "arg=two three", "arg=a\"b", "arg=c\\d e", "cwd=" + dir_ + "/work", "fd99=closed"}},
      {"application name and command line",
       prog,
       &quotedLine,
       nullptr,
       TRUE,
       {"arg=one", "arg=two three", "arg=a\"b", "arg=c\\d e", std::string("cwd=") + cwd, "fd99=open"}},
  };
  // A descriptor of the caller that only an inheriting child keeps.
  const int fd = open((dir_ + "/held").c_str(), O_CREAT | O_WRONLY, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(99, dup2(fd, 99));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.expected, Run(c.app, c.line, c.folder, c.inherit));
  }
  close(99);
  close(fd);
}

TEST_F(ProcessTest, FailuresStartNothing) {
  std::ofstream(dir_ + "/plain.txt") << "not a program";
  const std::u16string missingFolder = Win(dir_ + "/nowhere");
  struct Case {
    const char* what;
    std::u16string app;
    const std::u16string* folder;
    DWORD error;
  } cases[] = {
      {"no such file", Win(dir_ + "/missing.exe"), nullptr, ERROR_FILE_NOT_FOUND},
      {"a folder", Win(dir_ + "/work"), nullptr, ERROR_ACCESS_DENIED},
      {"a file that may not be run", Win(dir_ + "/plain.txt"), nullptr, ERROR_ACCESS_DENIED},
      {"no such current folder", Win(script_), &missingFolder, ERROR_DIRECTORY},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    STARTUPINFOW si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    SetLastError(0);
    EXPECT_FALSE(CreateProcessW(c.app.c_str(), nullptr, nullptr, nullptr, FALSE, 0, nullptr,
                                c.folder ? c.folder->c_str() : nullptr, &si, &pi));
    EXPECT_EQ(c.error, GetLastError());
    EXPECT_EQ(nullptr, pi.hProcess);
  }
  EXPECT_FALSE(std::filesystem::exists(dir_ + "/out.txt"));
  PROCESS_INFORMATION pi = {};
  EXPECT_FALSE(CreateProcessW(Win(script_).c_str(), nullptr, nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                              nullptr, &pi));
  EXPECT_EQ(DWORD(ERROR_INVALID_PARAMETER), GetLastError());
}

}  // namespace
