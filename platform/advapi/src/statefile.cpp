// Locked, atomic state files (see zplat/statefile.h).
#include <zplat/statefile.h>

#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <dlfcn.h>
#include <signal.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <vector>

#include <zplat/host.h>

namespace zplat {

StateLock::StateLock(const std::string& lockPath, bool exclusive) {
  size_t slash = lockPath.rfind('/');
  if (slash != std::string::npos) MakeStateDirs(lockPath.substr(0, slash));
  fd_ = open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd_ < 0) return;
  while (flock(fd_, exclusive ? LOCK_EX : LOCK_SH) != 0) {
    if (errno != EINTR) {
      close(fd_);
      fd_ = -1;
      return;
    }
  }
}

StateLock::~StateLock() {
  if (fd_ >= 0) {
    flock(fd_, LOCK_UN);
    close(fd_);
  }
}

bool ReadStateFile(const std::string& path, std::string* data) {
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  data->clear();
  char buf[65536];
  for (;;) {
    ssize_t n = read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      close(fd);
      return false;
    }
    if (n == 0) break;
    data->append(buf, size_t(n));
  }
  close(fd);
  return true;
}

bool WriteStateFile(const std::string& path, const std::string& data) {
  static std::atomic<unsigned> counter{0};
  size_t slash = path.rfind('/');
  if (slash != std::string::npos) MakeStateDirs(path.substr(0, slash));
  std::string tmp = path + ".new." + std::to_string(getpid()) + "." + std::to_string(counter++);
  int fd = open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  size_t done = 0;
  while (done < data.size()) {
    ssize_t n = write(fd, data.data() + done, data.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      close(fd);
      unlink(tmp.c_str());
      return false;
    }
    done += size_t(n);
  }
  // No fsync: the rename is what makes the change atomic for other processes, and the host state
  // need not survive a power failure.
  if (close(fd) != 0) {
    unlink(tmp.c_str());
    return false;
  }
  if (rename(tmp.c_str(), path.c_str()) != 0) {
    unlink(tmp.c_str());
    return false;
  }
  return true;
}

void MakeStateDirs(const std::string& path) {
  std::string partial;
  for (size_t i = 0; i <= path.size(); ++i) {
    if ((i == path.size() || path[i] == '/') && !partial.empty()) mkdir(partial.c_str(), 0755);
    if (i < path.size()) partial += path[i];
  }
}

void SetAsideDamagedFile(const std::string& path, const char* reason) {
  std::fprintf(stderr, "zplat: state file %s cannot be read (%s); it is kept as %s.damaged and replaced\n",
               path.c_str(), reason, path.c_str());
  rename(path.c_str(), (path + ".damaged").c_str());
}

namespace {
std::string GoodCopyPath(const std::string& path) {
  return path + ".good";
}
}  // namespace

bool WriteKeptStateFile(const std::string& path, const std::string& data) {
  // The file first: a copy older than the file is still a good one, never the other way round.
  // The change is stored once the file is written; a copy that cannot be written (a full disk)
  // leaves the previous copy, which is still a good one.
  if (!WriteStateFile(path, data)) return false;
  WriteStateFile(GoodCopyPath(path), data);
  return true;
}

bool ReadKeptStateFile(const std::string& path, std::string* data, const StateCheck& check) {
  if (!ReadStateFile(path, data)) return false;
  const char* why = check(*data);
  if (why == nullptr) return true;
  std::string copy;
  if (!ReadStateFile(GoodCopyPath(path), &copy) || check(copy) != nullptr) {
    SetAsideDamagedFile(path, why);
    data->clear();
    return false;
  }
  std::fprintf(stderr,
               "zplat: state file %s is damaged (%s); it is kept as %s.damaged and recovered from its last "
               "good copy\n",
               path.c_str(), why, path.c_str());
  rename(path.c_str(), (path + ".damaged").c_str());
  WriteStateFile(path, copy);
  *data = std::move(copy);
  return true;
}

void RemoveAbandonedStateFiles(const std::string& folder) {
  DIR* dir = opendir(folder.c_str());
  if (!dir) return;
  std::vector<std::string> abandoned;
  while (dirent* e = readdir(dir)) {
    std::string name = e->d_name;
    size_t mark = name.find(".new.");
    if (mark == std::string::npos) continue;
    char* end = nullptr;
    long pid = std::strtol(name.c_str() + mark + 5, &end, 10);
    if (pid <= 0 || *end != '.') continue;
    if (kill(pid_t(pid), 0) != 0 && errno == ESRCH) abandoned.push_back(name);
  }
  closedir(dir);
  for (const std::string& name : abandoned) unlink((folder + "/" + name).c_str());
}

void RemoveKeptStateFile(const std::string& path) {
  unlink(path.c_str());
  unlink(GoodCopyPath(path).c_str());
}

void LinkSystemModule(const char* fileName, const void* address) {
  std::string link = HostPath(std::string("windows/system32/") + fileName);
  struct stat st;
  if (lstat(link.c_str(), &st) == 0) return;
  Dl_info info{};
  if (!dladdr(address, &info) || !info.dli_fname) return;
  char resolved[4096];
  if (!realpath(info.dli_fname, resolved)) return;
  MakeStateDirs(HostPath("windows/system32"));
  symlink(resolved, link.c_str());
}

unsigned int StateCrc32(const void* data, size_t size) {
  static unsigned int table[256];
  static bool ready = [] {
    for (unsigned int i = 0; i < 256; ++i) {
      unsigned int c = i;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      table[i] = c;
    }
    return true;
  }();
  (void)ready;
  unsigned int crc = 0xFFFFFFFFu;
  const unsigned char* p = static_cast<const unsigned char*>(data);
  for (size_t i = 0; i < size; ++i) crc = table[(crc ^ p[i]) & 0xFF] ^ (crc >> 8);
  return crc ^ 0xFFFFFFFFu;
}

}  // namespace zplat
