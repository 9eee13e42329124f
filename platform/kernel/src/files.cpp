// Files: opening with Windows' dispositions and sharing modes, reading, writing, positions, sizes
// and times; the internals the other file sources share.
#include <fcntl.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <zplat/paths.h>

#include <cerrno>
#include <climits>
#include <cstring>

#include "files_internal.h"

namespace zplat::kernel {

namespace {

// What this process knows about its files, found by FileKey instead of by name, so that different
// spellings of one file share an entry.
struct FileState {
  // Returned by FilesLock(); guards `nodes` and the list of open objects in each node.
  std::mutex lock;
  // A node is made by the first CreateFileW on a file and erased when its last FileObject goes.
  // Map entries do not move, so a pointer to one stays valid while others come and go.
  std::map<FileKey, OpenNode> nodes;
  // Attributes of files where the file system keeps no extended attributes. Its own lock, taken
  // after FilesLock() where both are needed.
  std::mutex attributesLock;
  std::map<FileKey, DWORD> attributes;
};

// Never destroyed: handles may still close while the process exits.
FileState& State() {
  static FileState* state = new FileState;
  return *state;
}

constexpr const char* kAttributeName = "user.zplat.attributes";
// The start of 1970 counted in FILETIME units, 100 ns ticks since the start of 1601.
constexpr int64_t kUnixEpochAsFileTime = 116444736000000000LL;

bool Conflicts(DWORD oldAccess, DWORD oldShare, DWORD newAccess, DWORD newShare) {
  // A handle opened with none of the rights in kShareAccess takes no part in sharing and blocks
  // nobody.
  if (!(oldAccess & kShareAccess)) return false;
  // The test runs both ways: the new access must be shared by the old handle, and the old access
  // by the new one. If the old handle reads with FILE_SHARE_READ, a new one that asks to write
  // conflicts, whatever it shares itself.
  return ((newAccess & kReadData) && !(oldShare & FILE_SHARE_READ)) ||
         ((newAccess & kWriteData) && !(oldShare & FILE_SHARE_WRITE)) ||
         ((newAccess & DELETE) && !(oldShare & FILE_SHARE_DELETE)) ||
         ((oldAccess & kReadData) && !(newShare & FILE_SHARE_READ)) ||
         ((oldAccess & kWriteData) && !(newShare & FILE_SHARE_WRITE)) ||
         ((oldAccess & DELETE) && !(newShare & FILE_SHARE_DELETE));
}

// Deletes what the path names if it is still the same file (it may have been renamed, deleted
// or replaced meanwhile).
void DeleteIfSame(const std::string& path, const FileKey& key) {
  struct stat info;
  // An empty path means the name was already deleted. lstat makes a symbolic link now at this path
  // count as a different file, so it is left alone.
  if (path.empty() || lstat(path.c_str(), &info) != 0 || !(KeyOf(info) == key)) return;
  if (S_ISDIR(info.st_mode)) {
    rmdir(path.c_str());
  } else {
    unlink(path.c_str());
  }
  ForgetAttributes(key);
}

// Null when the handle is not an open file. The shared pointer keeps the object and its descriptor
// alive for the whole call, even if another thread closes the handle meanwhile.
std::shared_ptr<FileObject> FileOf(HANDLE handle) {
  return LookUpAs<FileObject>(handle, ObjectType::File);
}

bool Fail(DWORD error) {
  SetLastError(error);
  return false;
}

// Moves the position of a file, unless the new one would lie beyond `limit`; ERROR_SUCCESS or
// the error.
DWORD Seek(const FileObject& file, int64_t distance, DWORD method, int64_t limit, int64_t* position) {
  int64_t base;
  if (method == FILE_BEGIN) {
    base = 0;
  } else if (method == FILE_CURRENT) {
    // Moving by 0 from the current position just reports it.
    base = lseek(file.fd, 0, SEEK_CUR);
  } else if (method == FILE_END) {
    struct stat info;
    // A failed fstat gives -1, the same as a failed lseek, so one test below covers both and errno
    // tells why.
    base = fstat(file.fd, &info) == 0 ? info.st_size : -1;
  } else {
    return ERROR_INVALID_PARAMETER;
  }
  if (base < 0) return ErrorFromErrno(errno);
  // `base` is not negative here, so only a positive distance can overflow; the limit is rearranged
  // so that the test itself cannot.
  if ((distance > 0 && base > INT64_MAX - distance)) return ERROR_INVALID_PARAMETER;
  int64_t wanted = base + distance;
  // Refused before the position is touched: from 10, a distance of -20 would give -10, and the
  // file stays at 10.
  if (wanted < 0) return ERROR_NEGATIVE_SEEK;
  if (wanted > limit) return ERROR_INVALID_PARAMETER;
  // A position past the end is accepted; the file grows only when something is written there or
  // SetEndOfFile is called.
  if (lseek(file.fd, wanted, SEEK_SET) < 0) return ErrorFromErrno(errno);
  *position = wanted;
  return ERROR_SUCCESS;
}

// Reads or writes the whole count (less only at the end of the file or on an error), at the
// OVERLAPPED's offset when one is given, after which the file position follows the transfer.
DWORD Transfer(const FileObject& file, char* buffer, DWORD count, LPOVERLAPPED overlapped, bool writing,
               DWORD* done) {
  // -1 stands for "no OVERLAPPED", in which case the file's own position is used. Otherwise the
  // halves are joined: high 1 and low 0x10 give 0x100000010.
  int64_t offset =
      overlapped ? static_cast<int64_t>((uint64_t(overlapped->OffsetHigh) << 32) | overlapped->Offset) : -1;
  DWORD error = ERROR_SUCCESS;
  *done = 0;
  while (*done < count) {
    char* at = buffer + *done;
    size_t rest = count - *done;
    // pread and pwrite leave the file position alone, read and write advance it, so only the
    // positional calls need `*done` added to the offset.
    ssize_t moved = writing
                        ? (offset >= 0 ? pwrite(file.fd, at, rest, offset + *done) : write(file.fd, at, rest))
                        : (offset >= 0 ? pread(file.fd, at, rest, offset + *done) : read(file.fd, at, rest));
    if (moved < 0 && errno == EINTR) continue;
    if (moved <= 0) {
      // Moving 0 bytes is the normal end of the file when reading, but an error when writing.
      if (moved < 0) error = ErrorFromErrno(errno);
      if (moved == 0 && writing) error = ERROR_DISK_FULL;
      break;
    }
    *done += static_cast<DWORD>(moved);
  }
  if (overlapped) {
    overlapped->Internal = 0;
    overlapped->InternalHigh = *done;
    // The positional calls did not move the file, so it is done here: 50 bytes at offset 100 leave
    // the position at 150.
    lseek(file.fd, offset + *done, SEEK_SET);
  }
  return error;
}

bool StoredAttributes(const std::string& path, const FileKey& key, DWORD* attributes) {
  uint32_t value = 0;
  // Only a value of exactly four bytes is accepted; anything else falls through to the table in
  // memory.
  if (getxattr(path.c_str(), kAttributeName, &value, sizeof(value)) == sizeof(value)) {
    *attributes = value;
    return true;
  }
  std::lock_guard<std::mutex> lock(State().attributesLock);
  auto found = State().attributes.find(key);
  if (found == State().attributes.end()) return false;
  *attributes = found->second;
  return true;
}

}  // namespace

FileObject::~FileObject() {
  // Not set for an open that failed before it joined a node; such an object has at most a
  // descriptor to close.
  if (registered) {
    std::lock_guard<std::mutex> lock(FilesLock());
    auto found = State().nodes.find(key);
    if (found != State().nodes.end()) {
      OpenNode& node = found->second;
      std::erase(node.opens, this);
      // Closing a delete-on-close handle only marks the file. While other handles remain,
      // CreateFileW and DeleteAllowed refuse it, and the last one to close does the deleting.
      if (deleteOnClose) node.deletePending = true;
      if (node.opens.empty()) {
        // Has to run before the erase, which destroys the node and its path.
        if (node.deletePending) DeleteIfSame(node.path, key);
        State().nodes.erase(found);
      }
    }
  }
  if (fd >= 0) close(fd);
}

std::mutex& FilesLock() {
  return State().lock;
}

// Call with FilesLock() held, and use the pointer only while it is: the node disappears when the
// last handle on the file closes. Null means that nothing is open.
OpenNode* FindNode(const FileKey& key) {
  auto found = State().nodes.find(key);
  return found == State().nodes.end() ? nullptr : &found->second;
}

bool SharingAllows(const FileKey& key, DWORD access, DWORD share) {
  OpenNode* node = FindNode(key);
  // An open that asks for none of the shared rights is let through, matching the rule Conflicts
  // applies to handles already open.
  if (node == nullptr || !(access & kShareAccess)) return true;
  for (const FileObject* open : node->opens) {
    if (Conflicts(open->access, open->share, access, share)) return false;
  }
  return true;
}

// Replaces the generic rights by the file rights they stand for, because later checks look at
// single bits such as FILE_WRITE_DATA. MAXIMUM_ALLOWED is treated as full access.
DWORD MapGenericAccess(DWORD access) {
  DWORD mapped = access & ~(GENERIC_READ | GENERIC_WRITE | GENERIC_EXECUTE | GENERIC_ALL | MAXIMUM_ALLOWED);
  if (access & GENERIC_READ) mapped |= FILE_GENERIC_READ;
  if (access & GENERIC_WRITE) mapped |= FILE_GENERIC_WRITE;
  if (access & GENERIC_EXECUTE) mapped |= FILE_GENERIC_EXECUTE;
  if (access & (GENERIC_ALL | MAXIMUM_ALLOWED)) mapped |= FILE_ALL_ACCESS;
  return mapped;
}

// The general translation. Callers that know more about the failed call replace single codes, for
// instance ERROR_PATH_NOT_FOUND for ENOENT when a file was being created.
DWORD ErrorFromErrno(int error) {
  switch (error) {
    case 0:
      return ERROR_SUCCESS;
    case ENOENT:
      return ERROR_FILE_NOT_FOUND;
    case ENOTDIR:
    case ELOOP:
      return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY:
      return ERROR_ACCESS_DENIED;
    case EEXIST:
      return ERROR_FILE_EXISTS;
    case ENOTEMPTY:
      return ERROR_DIR_NOT_EMPTY;
    case ENOSPC:
    case EDQUOT:
      return ERROR_DISK_FULL;
    case ENAMETOOLONG:
      return ERROR_FILENAME_EXCED_RANGE;
    case EMFILE:
    case ENFILE:
      return ERROR_TOO_MANY_OPEN_FILES;
    case EXDEV:
      return ERROR_NOT_SAME_DEVICE;
    case EBADF:
      return ERROR_INVALID_HANDLE;
    case EINVAL:
      return ERROR_INVALID_PARAMETER;
    case ENOMEM:
      return ERROR_NOT_ENOUGH_MEMORY;
    case EBUSY:
      return ERROR_BUSY;
    default:
      return ERROR_GEN_FAILURE;
  }
}

// For a name that was not found: if its parent is a directory only the file is absent, otherwise
// the path is. For "/a/b/c" the answer depends on "/a/b".
DWORD NotFoundError(const std::string& path) {
  // Trailing slashes are cut first; otherwise the parent of "/a/b/" would come out as "/a/b"
  // itself.
  std::string folder = path;
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  size_t slash = folder.rfind('/');
  folder = slash == std::string::npos ? "." : slash == 0 ? "/" : folder.substr(0, slash);
  struct stat info;
  return stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) ? ERROR_FILE_NOT_FOUND
                                                                   : ERROR_PATH_NOT_FOUND;
}

DWORD AttributesOf(const std::string& path, const struct stat& info) {
  DWORD stored = 0;
  bool directory = S_ISDIR(info.st_mode);
  // A file without stored attributes counts as ARCHIVE, a directory as having none.
  if (!StoredAttributes(path, KeyOf(info), &stored)) stored = directory ? 0 : FILE_ATTRIBUTE_ARCHIVE;
  DWORD attributes = stored & kKeptAttributes;
  if (directory) attributes |= FILE_ATTRIBUTE_DIRECTORY;
  // A mode without write bits, such as 0444, reads as read-only even if nothing was ever stored.
  // For directories the mode is not consulted.
  if (!directory && (info.st_mode & 0222) == 0) attributes |= FILE_ATTRIBUTE_READONLY;
  // Never returns 0: NORMAL stands for the absence of other attributes, and callers turn it back
  // into 0 before they add bits.
  return attributes == 0 ? FILE_ATTRIBUTE_NORMAL : attributes;
}

bool StoreAttributes(const std::string& path, const struct stat& info, DWORD attributes) {
  uint32_t value = attributes & kKeptAttributes;
  // A directory's mode is left alone, since without write permission no entries could be created
  // in it.
  if (!S_ISDIR(info.st_mode)) {
    mode_t mode = info.st_mode & 07777;
    // READONLY takes away all write bits, so 0644 becomes 0444. Without it a mode that has a write
    // bit stays as it is, and one that has none gets the owner's back: 0444 becomes 0644.
    mode_t wanted = (value & FILE_ATTRIBUTE_READONLY) ? mode & ~0222 : (mode & 0222) ? mode : mode | S_IWUSR;
    if (wanted != mode && chmod(path.c_str(), wanted) != 0) return false;
  }
  if (setxattr(path.c_str(), kAttributeName, &value, sizeof(value), 0) == 0) return true;
  // These two mean that user attributes cannot be kept on this file. The value then goes into the
  // table in memory and lasts only as long as the process.
  if (errno != ENOTSUP && errno != EPERM) return false;
  std::lock_guard<std::mutex> lock(State().attributesLock);
  State().attributes[KeyOf(info)] = value;
  return true;
}

void ForgetAttributes(const FileKey& key) {
  std::lock_guard<std::mutex> lock(State().attributesLock);
  State().attributes.erase(key);
}

FILETIME FileTimeOf(const struct timespec& time) {
  // One second is 10,000,000 ticks, so Unix time 1 becomes 116444736010000000.
  int64_t ticks = static_cast<int64_t>(time.tv_sec) * 10000000 + time.tv_nsec / 100 + kUnixEpochAsFileTime;
  // Times before 1601 cannot be expressed in a FILETIME and become its zero.
  if (ticks < 0) ticks = 0;
  return {static_cast<DWORD>(ticks & 0xFFFFFFFF), static_cast<DWORD>(static_cast<uint64_t>(ticks) >> 32)};
}

void TimesOf(const std::string& path, int fd, const struct stat& info, FILETIME* creation, FILETIME* access,
             FILETIME* write) {
  if (creation) {
    struct statx extended;
    // With a descriptor the path is not used, which is why GetFileTime can pass an empty one and
    // still be right after a rename.
    int result = fd >= 0 ? statx(fd, "", AT_EMPTY_PATH, STATX_BTIME, &extended)
                         : statx(AT_FDCWD, path.c_str(), 0, STATX_BTIME, &extended);
    // The mask tells whether the file system records a birth time at all; if not, the time of the
    // last status change stands in.
    if (result == 0 && (extended.stx_mask & STATX_BTIME)) {
      struct timespec birth = {static_cast<time_t>(extended.stx_btime.tv_sec),
                               static_cast<long>(extended.stx_btime.tv_nsec)};
      *creation = FileTimeOf(birth);
    } else {
      *creation = FileTimeOf(info.st_ctim);
    }
  }
  if (access) *access = FileTimeOf(info.st_atim);
  if (write) *write = FileTimeOf(info.st_mtim);
}

}  // namespace zplat::kernel

using namespace zplat::kernel;

ZPLAT_API HANDLE WINAPI CreateFileW(LPCWSTR lpFileName, DWORD dwDesiredAccess, DWORD dwShareMode,
                                    LPSECURITY_ATTRIBUTES lpSecurityAttributes, DWORD dwCreationDisposition,
                                    DWORD dwFlagsAndAttributes, HANDLE hTemplateFile) {
  DWORD access = MapGenericAccess(dwDesiredAccess);
  // Deletion at close has to pass the same sharing and read-only checks as an explicit request for
  // DELETE.
  if (dwFlagsAndAttributes & FILE_FLAG_DELETE_ON_CLOSE) access |= DELETE;
  // TRUNCATE_EXISTING needs the right to write data; the right to append alone is not enough.
  if (dwCreationDisposition < CREATE_NEW || dwCreationDisposition > TRUNCATE_EXISTING ||
      (dwCreationDisposition == TRUNCATE_EXISTING && !(access & FILE_WRITE_DATA)) ||
      (dwShareMode & ~(FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE))) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  std::string path;
  DWORD error = zplat::HostPathFromWindows(lpFileName, &path);
  if (error != ERROR_SUCCESS) {
    SetLastError(error);
    return INVALID_HANDLE_VALUE;
  }
  bool readable = access & kReadData;
  bool writable = access & kWriteData;
  int flags = O_CLOEXEC | (readable && writable ? O_RDWR : writable ? O_WRONLY : O_RDONLY);
  // With append rights only, O_APPEND makes the kernel put each write at the end of the file,
  // wherever the position is.
  if (writable && !(access & FILE_WRITE_DATA)) flags |= O_APPEND;
  DWORD requested = dwFlagsAndAttributes & kKeptAttributes;

  auto file = std::make_shared<FileObject>();
  file->access = access;
  file->share = dwShareMode;
  file->deleteOnClose = (dwFlagsAndAttributes & FILE_FLAG_DELETE_ON_CLOSE) != 0;

  // Held until the handle is registered in its node, so that the sharing check and the entry that
  // later checks will see form one step.
  std::lock_guard<std::mutex> lock(FilesLock());
  struct stat info;
  bool existed = stat(path.c_str(), &info) == 0;
  if (existed) {
    if (dwCreationDisposition == CREATE_NEW) {
      SetLastError(ERROR_FILE_EXISTS);
      return INVALID_HANDLE_VALUE;
    }
    file->key = KeyOf(info);
    file->directory = S_ISDIR(info.st_mode);
    OpenNode* node = FindNode(file->key);
    DWORD attributes = AttributesOf(path, info);
    bool truncate = dwCreationDisposition == CREATE_ALWAYS || dwCreationDisposition == TRUNCATE_EXISTING;
    // A directory opens only with FILE_FLAG_BACKUP_SEMANTICS and neither for writing nor for
    // truncation; it skips the sharing check.
    if (file->directory) {
      error = (dwFlagsAndAttributes & FILE_FLAG_BACKUP_SEMANTICS) && !truncate && !writable
                  ? ERROR_SUCCESS
                  : ERROR_ACCESS_DENIED;
    } else if (node && node->deletePending) {
      error = ERROR_ACCESS_DENIED;
    } else if (!SharingAllows(file->key, access, dwShareMode)) {
      error = ERROR_SHARING_VIOLATION;
    } else if ((attributes & FILE_ATTRIBUTE_READONLY) && (writable || truncate || (access & DELETE))) {
      error = ERROR_ACCESS_DENIED;
    } else if (dwCreationDisposition == CREATE_ALWAYS &&
               (attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM) & ~requested)) {
      // Windows does not overwrite a hidden or system file unless the caller says it is one.
      error = ERROR_ACCESS_DENIED;
    }
    if (error != ERROR_SUCCESS) {
      SetLastError(error);
      return INVALID_HANDLE_VALUE;
    }
    // Opening a pipe never waits for its other end, as on Windows.
    file->fd = open(path.c_str(), flags | (file->directory ? O_DIRECTORY : 0) | (S_ISFIFO(info.st_mode) ? O_NONBLOCK : 0));
    // O_PATH needs no permission on the file itself, so a caller that wants neither to read nor to
    // write, just to ask for size or times, still gets a handle.
    if (file->fd < 0 && errno == EACCES && !readable && !writable)
      file->fd = open(path.c_str(), O_PATH | O_CLOEXEC);
    if (file->fd < 0) {
      SetLastError(ErrorFromErrno(errno));
      return INVALID_HANDLE_VALUE;
    }
    if (truncate) {
      // CREATE_ALWAYS is allowed without write access; ftruncate then fails on the read-only
      // descriptor and the file is cut by its path.
      if (ftruncate(file->fd, 0) != 0 && truncate64(path.c_str(), 0) != 0) {
        SetLastError(ErrorFromErrno(errno));
        return INVALID_HANDLE_VALUE;
      }
      DWORD stored = attributes == FILE_ATTRIBUTE_NORMAL ? 0 : attributes;
      StoreAttributes(path, info, stored | requested | FILE_ATTRIBUTE_ARCHIVE);
    }
    // The call succeeds either way; ERROR_ALREADY_EXISTS tells the caller that the file was there
    // before.
    SetLastError(dwCreationDisposition == CREATE_ALWAYS || dwCreationDisposition == OPEN_ALWAYS
                     ? ERROR_ALREADY_EXISTS
                     : ERROR_SUCCESS);
  } else {
    if (dwCreationDisposition == OPEN_EXISTING || dwCreationDisposition == TRUNCATE_EXISTING) {
      // errno is still the one from the stat that set `existed`; nothing in between may change it.
      SetLastError(errno == ENOENT ? NotFoundError(path) : ErrorFromErrno(errno));
      return INVALID_HANDLE_VALUE;
    }
    // A trailing slash names a folder, and this call creates only files.
    if (!path.empty() && path.back() == '/') {
      SetLastError(ERROR_INVALID_NAME);
      return INVALID_HANDLE_VALUE;
    }
    // Created writable even for a read-only file: the creating handle may write it.
    file->fd =
        open(path.c_str(), (flags & ~O_ACCMODE) | (readable ? O_RDWR : O_WRONLY) | O_CREAT | O_EXCL, 0644);
    if (file->fd < 0) {
      SetLastError(errno == ENOENT ? ERROR_PATH_NOT_FOUND : ErrorFromErrno(errno));
      return INVALID_HANDLE_VALUE;
    }
    if (!writable) {
      // Reopen with the access asked for, so that the handle cannot write.
      int reopened = open(path.c_str(), flags);
      // If reopening fails the writable descriptor stays, and the checks of file->access in
      // WriteFile and SetEndOfFile still keep the caller from writing.
      if (reopened >= 0) {
        close(file->fd);
        file->fd = reopened;
      }
    }
    // The stat above found nothing, so key and mode are read from the new file. This must come
    // before StoreAttributes, which uses both.
    fstat(file->fd, &info);
    file->key = KeyOf(info);
    StoreAttributes(path, info, requested | FILE_ATTRIBUTE_ARCHIVE);
    SetLastError(ERROR_SUCCESS);
  }
  // Creates the node if this is the first handle on the file.
  OpenNode& node = State().nodes[file->key];
  node.opens.push_back(file.get());
  // From here on the destructor has to take the object out of the node again.
  file->registered = true;
  node.path = path;
  // The code set above is part of the result, so it is saved in case AddHandle changes it.
  DWORD lastError = GetLastError();
  HANDLE handle = AddHandle(std::move(file));
  SetLastError(lastError);
  return handle;
}

ZPLAT_API BOOL WINAPI ReadFile(HANDLE hFile, LPVOID lpBuffer, DWORD nNumberOfBytesToRead,
                               LPDWORD lpNumberOfBytesRead, LPOVERLAPPED lpOverlapped) {
  // Cleared first, so that each early failure reports 0 bytes.
  if (lpNumberOfBytesRead) *lpNumberOfBytesRead = 0;
  auto file = FileOf(hFile);
  if (file == nullptr) return Fail(ERROR_INVALID_HANDLE);
  if (!(file->access & FILE_READ_DATA) || file->directory) return Fail(ERROR_ACCESS_DENIED);
  if (lpBuffer == nullptr && nNumberOfBytesToRead > 0) return Fail(ERROR_NOACCESS);
  DWORD done = 0;
  DWORD error =
      Transfer(*file, static_cast<char*>(lpBuffer), nNumberOfBytesToRead, lpOverlapped, false, &done);
  if (lpNumberOfBytesRead) *lpNumberOfBytesRead = done;
  // At the end of the file the two forms differ: with an OVERLAPPED the read fails with
  // ERROR_HANDLE_EOF, without one it succeeds with 0 bytes. A request for 0 bytes is not treated
  // as the end.
  if (error == ERROR_SUCCESS && lpOverlapped && done == 0 && nNumberOfBytesToRead > 0)
    error = ERROR_HANDLE_EOF;
  return error == ERROR_SUCCESS ? TRUE : Fail(error);
}

ZPLAT_API BOOL WINAPI WriteFile(HANDLE hFile, LPCVOID lpBuffer, DWORD nNumberOfBytesToWrite,
                                LPDWORD lpNumberOfBytesWritten, LPOVERLAPPED lpOverlapped) {
  if (lpNumberOfBytesWritten) *lpNumberOfBytesWritten = 0;
  auto file = FileOf(hFile);
  if (file == nullptr) return Fail(ERROR_INVALID_HANDLE);
  if (!(file->access & kWriteData) || file->directory) return Fail(ERROR_ACCESS_DENIED);
  if (lpBuffer == nullptr && nNumberOfBytesToWrite > 0) return Fail(ERROR_NOACCESS);
  DWORD done = 0;
  // The const is cast away only because Transfer serves both directions; when writing it just
  // reads the buffer.
  DWORD error = Transfer(*file, static_cast<char*>(const_cast<void*>(lpBuffer)), nNumberOfBytesToWrite,
                         lpOverlapped, true, &done);
  if (lpNumberOfBytesWritten) *lpNumberOfBytesWritten = done;
  return error == ERROR_SUCCESS ? TRUE : Fail(error);
}

ZPLAT_API DWORD WINAPI SetFilePointer(HANDLE hFile, LONG lDistanceToMove, PLONG lpDistanceToMoveHigh,
                                      DWORD dwMoveMethod) {
  auto file = FileOf(hFile);
  if (file == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return INVALID_SET_FILE_POINTER;
  }
  // With a high part the low one is taken as unsigned, the sign coming from the high: -1 and
  // 0xFFFFFFF6 make -10. Without it the LONG carries its own sign.
  int64_t distance = lpDistanceToMoveHigh
                         ? static_cast<int64_t>((uint64_t(uint32_t(*lpDistanceToMoveHigh)) << 32) |
                                                uint32_t(lDistanceToMove))
                         : lDistanceToMove;
  int64_t position = 0;
  // Without a high part the result must fit 32 bits (and differ from INVALID_SET_FILE_POINTER).
  DWORD error =
      Seek(*file, distance, dwMoveMethod, lpDistanceToMoveHigh ? INT64_MAX : 0xFFFFFFFELL, &position);
  if (error != ERROR_SUCCESS) {
    SetLastError(error);
    return INVALID_SET_FILE_POINTER;
  }
  if (lpDistanceToMoveHigh) *lpDistanceToMoveHigh = static_cast<LONG>(position >> 32);
  // The low half of a valid position can equal INVALID_SET_FILE_POINTER; a cleared last error
  // tells the caller it was no failure.
  SetLastError(ERROR_SUCCESS);
  return static_cast<DWORD>(position & 0xFFFFFFFF);
}

ZPLAT_API BOOL WINAPI SetFilePointerEx(HANDLE hFile, LARGE_INTEGER liDistanceToMove,
                                       PLARGE_INTEGER lpNewFilePointer, DWORD dwMoveMethod) {
  auto file = FileOf(hFile);
  if (file == nullptr) return Fail(ERROR_INVALID_HANDLE);
  int64_t position = 0;
  DWORD error = Seek(*file, liDistanceToMove.QuadPart, dwMoveMethod, INT64_MAX, &position);
  if (error != ERROR_SUCCESS) return Fail(error);
  if (lpNewFilePointer) lpNewFilePointer->QuadPart = position;
  return TRUE;
}

ZPLAT_API BOOL WINAPI SetEndOfFile(HANDLE hFile) {
  auto file = FileOf(hFile);
  if (file == nullptr) return Fail(ERROR_INVALID_HANDLE);
  // The right to append does not suffice, since this can also cut data off.
  if (!(file->access & FILE_WRITE_DATA) || file->directory) return Fail(ERROR_ACCESS_DENIED);
  off_t position = lseek(file->fd, 0, SEEK_CUR);
  // The current position becomes the length: at 100, a file of 250 bytes is cut to 100, and one of
  // 40 is extended with zeros.
  if (position < 0 || ftruncate(file->fd, position) != 0) return Fail(ErrorFromErrno(errno));
  return TRUE;
}

ZPLAT_API BOOL WINAPI FlushFileBuffers(HANDLE hFile) {
  auto file = FileOf(hFile);
  if (file == nullptr) return Fail(ERROR_INVALID_HANDLE);
  if (!(file->access & kWriteData)) return Fail(ERROR_ACCESS_DENIED);
  if (fsync(file->fd) != 0) return Fail(ErrorFromErrno(errno));
  return TRUE;
}

ZPLAT_API BOOL WINAPI GetFileSizeEx(HANDLE hFile, PLARGE_INTEGER lpFileSize) {
  auto file = FileOf(hFile);
  if (file == nullptr) return Fail(ERROR_INVALID_HANDLE);
  struct stat info;
  if (fstat(file->fd, &info) != 0) return Fail(ErrorFromErrno(errno));
  if (lpFileSize) lpFileSize->QuadPart = file->directory ? 0 : info.st_size;
  return TRUE;
}

ZPLAT_API DWORD WINAPI GetFileSize(HANDLE hFile, LPDWORD lpFileSizeHigh) {
  LARGE_INTEGER size;
  if (!GetFileSizeEx(hFile, &size)) return INVALID_FILE_SIZE;
  if (lpFileSizeHigh) *lpFileSizeHigh = static_cast<DWORD>(size.QuadPart >> 32);
  SetLastError(ERROR_SUCCESS);  // so that a size whose low part is 0xFFFFFFFF is told from failure
  return static_cast<DWORD>(size.QuadPart & 0xFFFFFFFF);
}

ZPLAT_API BOOL WINAPI GetFileTime(HANDLE hFile, LPFILETIME lpCreationTime, LPFILETIME lpLastAccessTime,
                                  LPFILETIME lpLastWriteTime) {
  auto file = FileOf(hFile);
  if (file == nullptr) return Fail(ERROR_INVALID_HANDLE);
  struct stat info;
  if (fstat(file->fd, &info) != 0) return Fail(ErrorFromErrno(errno));
  TimesOf("", file->fd, info, lpCreationTime, lpLastAccessTime, lpLastWriteTime);
  return TRUE;
}

namespace {

// An open-file-description lock over the range of the OVERLAPPED: owned by the handle's own open,
// so that two handles of one process exclude each other as two processes do.
BOOL FileRangeLock(HANDLE hFile, short type, bool wait, DWORD cbLow, DWORD cbHigh, LPOVERLAPPED lpOverlapped) {
  auto file = FileOf(hFile);
  if (file == nullptr || file->fd < 0) return Fail(ERROR_INVALID_HANDLE);
  if (lpOverlapped == nullptr) return Fail(ERROR_INVALID_PARAMETER);
  const uint64_t start = (uint64_t(lpOverlapped->OffsetHigh) << 32) | lpOverlapped->Offset;
  const uint64_t length = (uint64_t(cbHigh) << 32) | cbLow;
  // Zero is refused because fcntl takes a length of 0 as "to the end of the file", however far it
  // grows. The other tests keep start and end within a signed 64-bit offset.
  if (length == 0 || start > uint64_t(INT64_MAX) || length > uint64_t(INT64_MAX) - start)
    return Fail(ERROR_INVALID_PARAMETER);
  // Zeroed because these locks require l_pid to be 0.
  struct flock lock {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = off_t(start);
  lock.l_len = off_t(length);
  int rc;
  do {
    rc = fcntl(file->fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &lock);
  } while (rc != 0 && errno == EINTR);
  if (rc == 0) return TRUE;
  // EAGAIN and EACCES both mean that someone else holds a conflicting lock on part of the range.
  if (errno == EAGAIN || errno == EACCES) return Fail(type == F_UNLCK ? ERROR_NOT_LOCKED : ERROR_LOCK_VIOLATION);
  return Fail(ErrorFromErrno(errno));
}

}  // namespace

ZPLAT_API BOOL WINAPI LockFileEx(HANDLE hFile, DWORD dwFlags, DWORD dwReserved, DWORD nNumberOfBytesToLockLow,
                                 DWORD nNumberOfBytesToLockHigh, LPOVERLAPPED lpOverlapped) {
  if (dwReserved != 0 || (dwFlags & ~DWORD(LOCKFILE_FAIL_IMMEDIATELY | LOCKFILE_EXCLUSIVE_LOCK)))
    return Fail(ERROR_INVALID_PARAMETER);
  // Without the exclusive flag the lock is shared: others may hold shared locks on the range too,
  // but no exclusive one.
  const short type = (dwFlags & LOCKFILE_EXCLUSIVE_LOCK) ? F_WRLCK : F_RDLCK;
  return FileRangeLock(hFile, type, !(dwFlags & LOCKFILE_FAIL_IMMEDIATELY), nNumberOfBytesToLockLow,
                       nNumberOfBytesToLockHigh, lpOverlapped);
}

ZPLAT_API BOOL WINAPI UnlockFileEx(HANDLE hFile, DWORD dwReserved, DWORD nNumberOfBytesToUnlockLow,
                                   DWORD nNumberOfBytesToUnlockHigh, LPOVERLAPPED lpOverlapped) {
  if (dwReserved != 0) return Fail(ERROR_INVALID_PARAMETER);
  return FileRangeLock(hFile, F_UNLCK, false, nNumberOfBytesToUnlockLow, nNumberOfBytesToUnlockHigh, lpOverlapped);
}

ZPLAT_API DWORD WINAPI GetFileType(HANDLE hFile) {
  auto file = FileOf(hFile);
  struct stat info;
  if (file == nullptr || file->fd < 0 || fstat(file->fd, &info) != 0) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FILE_TYPE_UNKNOWN;
  }
  // FILE_TYPE_UNKNOWN is also a valid answer, for a block device for example, so the cleared last
  // error is what sets it apart from a failure.
  SetLastError(ERROR_SUCCESS);
  if (S_ISREG(info.st_mode) || S_ISDIR(info.st_mode)) return FILE_TYPE_DISK;
  if (S_ISCHR(info.st_mode)) return FILE_TYPE_CHAR;
  if (S_ISFIFO(info.st_mode) || S_ISSOCK(info.st_mode)) return FILE_TYPE_PIPE;
  return FILE_TYPE_UNKNOWN;
}
