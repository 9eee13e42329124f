// What the kernel's file sources share: open files by identity (for sharing modes and
// delete-on-close), kept attributes, times and error codes.
#pragma once

#include <sys/stat.h>

#include <map>
#include <string>
#include <vector>

#include "objects.h"

namespace zplat::kernel {

// A file's identity, whatever name it was opened by.
struct FileKey {
  dev_t device;
  ino_t inode;
  bool operator<(const FileKey& other) const {
    return device != other.device ? device < other.device : inode < other.inode;
  }
  bool operator==(const FileKey& other) const { return device == other.device && inode == other.inode; }
};
inline FileKey KeyOf(const struct stat& info) {
  return {info.st_dev, info.st_ino};
}

// Access that counts for sharing: reading, writing and deleting.
constexpr DWORD kReadData = FILE_READ_DATA | FILE_EXECUTE;
constexpr DWORD kWriteData = FILE_WRITE_DATA | FILE_APPEND_DATA;
constexpr DWORD kShareAccess = kReadData | kWriteData | DELETE;

struct FileObject;

// The handles open on one file. Guarded by FilesLock().
struct OpenNode {
  std::vector<FileObject*> opens;
  bool deletePending = false;  // a delete-on-close handle has closed; the last close deletes
  std::string path;            // where the file was last seen (empty once deleted)
};

struct FileObject : Object {
  FileObject() : Object(ObjectType::File) {}
  ~FileObject() override;
  int fd = -1;
  DWORD access = 0;  // specific rights (generic ones mapped)
  DWORD share = 0;
  bool deleteOnClose = false;
  bool directory = false;
  bool registered = false;  // counted in its OpenNode
  FileKey key = {};
};

std::mutex& FilesLock();
// The node of an open file, or NULL (lock held).
OpenNode* FindNode(const FileKey& key);
// Whether an open with these rights and share mode fits the handles open on the file (lock held).
bool SharingAllows(const FileKey& key, DWORD access, DWORD share);

// Generic rights (GENERIC_READ ...) as specific file rights.
DWORD MapGenericAccess(DWORD access);

// Error codes.
DWORD ErrorFromErrno(int error);
// ERROR_FILE_NOT_FOUND when the folder of the path exists, else ERROR_PATH_NOT_FOUND.
DWORD NotFoundError(const std::string& path);

// Attributes as Windows reports them (FILE_ATTRIBUTE_NORMAL when none is set).
constexpr DWORD kKeptAttributes = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                                  FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_TEMPORARY | FILE_ATTRIBUTE_OFFLINE |
                                  FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
DWORD AttributesOf(const std::string& path, const struct stat& info);
// Keeps the attributes (the kept ones; READONLY also in the permissions). False on failure.
bool StoreAttributes(const std::string& path, const struct stat& info, DWORD attributes);
void ForgetAttributes(const FileKey& key);

FILETIME FileTimeOf(const struct timespec& time);
// Creation (birth time where the file system keeps one, else the last change), last access and
// last write times.
void TimesOf(const std::string& path, int fd, const struct stat& info, FILETIME* creation, FILETIME* access,
             FILETIME* write);

// Copies a regular file into a new file beside `target` and renames it into place (replacing
// `target` only if `replace`). Keeps the attributes and the last write time. ERROR_SUCCESS or the
// error code; nothing is left behind on failure.
DWORD CopyRegularFile(const std::string& source, const std::string& target, bool replace);

}  // namespace zplat::kernel
