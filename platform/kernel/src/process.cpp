// Processes: CreateProcessW over fork and execv of the host file a Windows path names. The child
// is watched by a reaper thread that records its exit status and signals its handles.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <thread>
#include <vector>

#include <zplat/paths.h>

#include "objects.h"

namespace zplat::kernel {

namespace {

struct Process : Waitable {
  Process() : Waitable(ObjectType::Process) {}
  bool Signalled(DWORD) const override { return ended; }
  bool Acquire(DWORD) override { return false; }
  // Guarded by the dispatcher lock.
  bool ended = false;
  DWORD exitCode = STILL_ACTIVE;
};

bool IsBlank(char16_t c) {
  return c == u' ' || c == u'\t';
}

// The program token of a command line: up to the first blank outside quotes, quotes removed.
std::u16string ProgramToken(std::u16string_view line, size_t* end) {
  std::u16string out;
  bool quoted = false;
  size_t i = 0;
  for (; i < line.size(); ++i) {
    if (line[i] == u'"') {
      quoted = !quoted;
      continue;
    }
    if (!quoted && IsBlank(line[i])) break;
    out += line[i];
  }
  *end = i;
  return out;
}

// The arguments after the program token, split by the Windows rules: blanks separate outside
// quotes, 2n backslashes before a quote give n and toggle quoting, 2n+1 give n and a quote.
std::vector<std::u16string> SplitArguments(std::u16string_view line) {
  std::vector<std::u16string> out;
  size_t i = 0;
  while (true) {
    while (i < line.size() && IsBlank(line[i])) ++i;
    if (i >= line.size()) break;
    std::u16string arg;
    bool quoted = false;
    while (i < line.size() && (quoted || !IsBlank(line[i]))) {
      size_t slashes = 0;
      while (i < line.size() && line[i] == u'\\') ++slashes, ++i;
      if (i < line.size() && line[i] == u'"') {
        arg.append(slashes / 2, u'\\');
        if (slashes % 2) {
          arg += u'"';
        } else if (quoted && i + 1 < line.size() && line[i + 1] == u'"') {
          arg += u'"';  // "" inside quotes is a literal quote
          ++i;
        } else {
          quoted = !quoted;
        }
        ++i;
      } else {
        arg.append(slashes, u'\\');
        if (i < line.size() && (quoted || !IsBlank(line[i]))) arg += line[i++];
      }
    }
    out.push_back(std::move(arg));
  }
  return out;
}

DWORD ErrorFromErrno(int error) {
  switch (error) {
    case ENOENT:
      return ERROR_FILE_NOT_FOUND;
    case ENOTDIR:
      return ERROR_PATH_NOT_FOUND;
    case ENOEXEC:
      return ERROR_BAD_EXE_FORMAT;
    case ENOMEM:
      return ERROR_NOT_ENOUGH_MEMORY;
    default:
      return ERROR_ACCESS_DENIED;
  }
}

// Closes every descriptor above the standard streams except `keep` (in the child, before exec).
void CloseDescriptorsBut(int keep) {
  long limit = sysconf(_SC_OPEN_MAX);
  if (limit <= 0 || limit > 65536) limit = 65536;
  for (int fd = 3; fd < limit; ++fd)
    if (fd != keep) close(fd);
}

}  // namespace

}  // namespace zplat::kernel

using namespace zplat::kernel;

ZPLAT_API BOOL WINAPI CreateProcessW(LPCWSTR lpApplicationName, LPWSTR lpCommandLine, LPSECURITY_ATTRIBUTES,
                                     LPSECURITY_ATTRIBUTES, BOOL bInheritHandles, DWORD dwCreationFlags,
                                     LPVOID lpEnvironment, LPCWSTR lpCurrentDirectory,
                                     LPSTARTUPINFOW lpStartupInfo,
                                     LPPROCESS_INFORMATION lpProcessInformation) {
  if (!lpStartupInfo || !lpProcessInformation) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (lpEnvironment || (dwCreationFlags & ~DWORD(CREATE_UNICODE_ENVIRONMENT))) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return FALSE;
  }
  // The program and the command line the child sees.
  std::u16string line = lpCommandLine ? std::u16string(lpCommandLine) : std::u16string();
  std::u16string program;
  std::u16string argv0;
  std::vector<std::u16string> args;
  size_t end = 0;
  if (lpApplicationName && lpApplicationName[0]) {
    program = lpApplicationName;
    if (line.empty()) {
      argv0 = program;
    } else {
      argv0 = ProgramToken(line, &end);
      args = SplitArguments(std::u16string_view(line).substr(end));
    }
  } else {
    program = ProgramToken(line, &end);
    argv0 = program;
    args = SplitArguments(std::u16string_view(line).substr(end));
  }
  if (program.empty()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::string hostProgram;
  DWORD error = zplat::HostPathFromWindows(program.c_str(), &hostProgram);
  if (error != ERROR_SUCCESS) {
    SetLastError(error);
    return FALSE;
  }
  struct stat info;
  if (stat(hostProgram.c_str(), &info) != 0) {
    SetLastError(ErrorFromErrno(errno));
    return FALSE;
  }
  if (S_ISDIR(info.st_mode)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  std::string hostFolder;
  if (lpCurrentDirectory) {
    if (zplat::HostPathFromWindows(lpCurrentDirectory, &hostFolder) != ERROR_SUCCESS ||
        stat(hostFolder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
      SetLastError(ERROR_DIRECTORY);
      return FALSE;
    }
  }

  // Everything the child needs is prepared before the fork: it only changes folder, closes
  // descriptors and runs the program.
  std::vector<std::string> argStrings;
  argStrings.push_back(zplat::Utf8FromUtf16(argv0));
  for (const std::u16string& a : args) argStrings.push_back(zplat::Utf8FromUtf16(a));
  std::vector<char*> argvHost;
  for (std::string& a : argStrings) argvHost.push_back(a.data());
  argvHost.push_back(nullptr);

  // The child reports a failed exec through this pipe; a clean close means it started.
  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
  const pid_t pid = fork();
  if (pid < 0) {
    close(report[0]);
    close(report[1]);
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
  if (pid == 0) {
    int childError = 0;
    if (!hostFolder.empty() && chdir(hostFolder.c_str()) != 0) childError = errno;
    if (!childError) {
      if (!bInheritHandles) CloseDescriptorsBut(report[1]);
      execv(hostProgram.c_str(), argvHost.data());
      childError = errno;
    }
    ssize_t written = write(report[1], &childError, sizeof childError);
    (void)written;
    _exit(127);
  }
  close(report[1]);
  int childError = 0;
  ssize_t got;
  do {
    got = read(report[0], &childError, sizeof childError);
  } while (got < 0 && errno == EINTR);
  close(report[0]);

  auto process = std::make_shared<Process>();
  std::thread([process, pid] {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    std::lock_guard<std::mutex> lock(DispatcherLock());
    process->exitCode = WIFEXITED(status) ? static_cast<DWORD>(WEXITSTATUS(status)) : DWORD(3);
    process->ended = true;
    WakeWaiters();
  }).detach();
  if (got == static_cast<ssize_t>(sizeof childError) && childError != 0) {
    SetLastError(ErrorFromErrno(childError));
    return FALSE;
  }
  HANDLE hProcess = AddHandle(process);
  HANDLE hThread = hProcess ? AddHandle(process) : nullptr;
  if (!hThread) {
    if (hProcess) RemoveAnyHandle(hProcess);
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
  lpProcessInformation->hProcess = hProcess;
  lpProcessInformation->hThread = hThread;
  lpProcessInformation->dwProcessId = static_cast<DWORD>(pid);
  lpProcessInformation->dwThreadId = static_cast<DWORD>(pid);
  SetLastError(ERROR_SUCCESS);
  return TRUE;
}

ZPLAT_API BOOL WINAPI GetExitCodeProcess(HANDLE hProcess, LPDWORD lpExitCode) {
  auto process = LookUpAs<Process>(hProcess, ObjectType::Process);
  if (!process || !lpExitCode) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  std::lock_guard<std::mutex> lock(DispatcherLock());
  *lpExitCode = process->exitCode;
  return TRUE;
}
