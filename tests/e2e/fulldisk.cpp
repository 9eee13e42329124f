// Disk faults for one run of a program, loaded with LD_PRELOAD. Every write to a file whose path
// holds the text of ZEDQ_FULL_DISK fails with ENOSPC, as on a disk without free space. Writes to
// a file whose path holds the text of ZEDQ_LOSSY_DISK are reported written but kept only up to
// ZEDQ_LOSSY_DISK_KEEP bytes of the file, as by a device that loses data. Other writes go through
// unchanged.
#include <errno.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <unistd.h>

namespace {

bool PathHolds(int fd, const char* variable) {
  const char* part = getenv(variable);
  if (!part || !*part || fd <= 2) return false;
  char link[64], path[PATH_MAX];
  snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  ssize_t n = readlink(link, path, sizeof path - 1);
  if (n <= 0) return false;
  path[n] = 0;
  return strstr(path, part) != nullptr;
}

// How much of `length` bytes at the file's position may really be written on a lossy disk.
size_t LossyPart(int fd, size_t length) {
  const char* keep = getenv("ZEDQ_LOSSY_DISK_KEEP");
  off_t limit = keep ? off_t(atoll(keep)) : 0;
  off_t at = lseek(fd, 0, SEEK_CUR);
  if (at < 0 || at >= limit) return 0;
  return size_t(limit - at) < length ? size_t(limit - at) : length;
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) ssize_t write(int fd, const void* data, size_t length) {
  if (length && PathHolds(fd, "ZEDQ_FULL_DISK")) {
    errno = ENOSPC;
    return -1;
  }
  if (length && PathHolds(fd, "ZEDQ_LOSSY_DISK")) {
    size_t part = LossyPart(fd, length);
    if (part && syscall(SYS_write, fd, data, part) < 0) return -1;
    return ssize_t(length);
  }
  return syscall(SYS_write, fd, data, length);
}

__attribute__((visibility("default"))) ssize_t writev(int fd, const struct iovec* iov, int count) {
  if (count > 0 && (PathHolds(fd, "ZEDQ_FULL_DISK") || PathHolds(fd, "ZEDQ_LOSSY_DISK"))) {
    // Written as single writes, so that the rules above apply to every part.
    ssize_t done = 0;
    for (int i = 0; i < count; ++i) {
      ssize_t n = write(fd, iov[i].iov_base, iov[i].iov_len);
      if (n < 0) return done ? done : -1;
      done += n;
    }
    return done;
  }
  return syscall(SYS_writev, fd, iov, count);
}

}  // extern "C"
