// Whole regular files of bounded size (see zplat/readfile.h).
#include <zplat/readfile.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace zplat {

namespace {

std::string LimitText(size_t limit) {
  if (limit >= (size_t(1) << 20) && limit % (size_t(1) << 20) == 0) return std::to_string(limit >> 20) + " MB";
  return std::to_string(limit) + " bytes";
}

}  // namespace

int OpenRegularFile(const std::string& path, size_t limit, std::string* why) {
  if (path.empty() || path.find('\0') != std::string::npos) {
    *why = path.empty() ? "the name is empty" : "the name holds a NUL byte";
    return -1;
  }
  // Non-blocking, so that opening a pipe with no writer does not wait.
  int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    *why = std::strerror(errno);
    return -1;
  }
  struct stat st = {};
  bool ok = fstat(fd, &st) == 0;
  if (!ok) {
    *why = std::strerror(errno);
  } else if (S_ISDIR(st.st_mode)) {
    *why = "it is a folder";
    ok = false;
  } else if (!S_ISREG(st.st_mode)) {
    *why = "it is not a regular file";
    ok = false;
  } else if (uint64_t(st.st_size) > limit) {
    *why = LargerThan(limit);
    ok = false;
  }
  if (!ok) {
    close(fd);
    return -1;
  }
  return fd;
}

std::string LargerThan(size_t limit) {
  return "it is larger than " + LimitText(limit);
}

bool ReadRegularFile(const std::string& path, size_t limit, std::vector<uint8_t>* out, std::string* why) {
  out->clear();
  int fd = OpenRegularFile(path, limit, why);
  bool ok = fd >= 0;
  // The size is read as it is, up to one byte past the limit: a file that grows while it is read
  // is refused like a file that was too large.
  while (ok) {
    size_t have = out->size();
    out->resize(std::min(limit + 1, have + 65536));
    ssize_t n = read(fd, out->data() + have, out->size() - have);
    if (n < 0 && errno == EINTR) n = 0;
    if (n < 0) {
      *why = std::strerror(errno);
      ok = false;
      out->resize(have);
    } else {
      out->resize(have + size_t(n));
      if (out->size() > limit) {
        *why = LargerThan(limit);
        ok = false;
      } else if (n == 0 && out->size() == have) {
        break;
      }
    }
  }
  if (fd >= 0) close(fd);
  if (!ok) out->clear();
  return ok;
}

}  // namespace zplat
