// Whole files and folders by name: attributes, delete, copy, move, folders, find, the well-known
// folders, temporary names, full paths and the current directory.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <zplat/host.h>
#include <zplat/paths.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "files_internal.h"

using namespace zplat::kernel;

namespace {

// Returning false lets a caller write `return Fail(error)`: the value becomes FALSE in the BOOL
// functions and 0 in those that return UINT or DWORD.
bool Fail(DWORD error) {
  SetLastError(error);
  return false;
}

// Translates a name and looks the file up; ERROR_SUCCESS or why it is not there.
DWORD Existing(LPCWSTR name, std::string* path, struct stat* info) {
  DWORD error = zplat::HostPathFromWindows(name, path);
  if (error != ERROR_SUCCESS) return error;
  // stat follows symbolic links, so `info` describes the target, and a link whose target is gone
  // counts as not found.
  if (stat(path->c_str(), info) == 0) return ERROR_SUCCESS;
  // ENOENT does not tell a missing file from a missing folder, so NotFoundError looks at the
  // parent to choose between the two Windows codes.
  return errno == ENOENT ? NotFoundError(*path) : ErrorFromErrno(errno);
}

// Whether every handle open on the file lets it be deleted or renamed (FilesLock held).
DWORD DeleteAllowed(const FileKey& key) {
  OpenNode* node = FindNode(key);
  // A node exists only while this process has handles open on the file; without one nobody can
  // object.
  if (node == nullptr) return ERROR_SUCCESS;
  if (node->deletePending) return ERROR_ACCESS_DENIED;
  // Asking for DELETE while offering every share mode leaves just one question: whether each open
  // handle was opened with FILE_SHARE_DELETE.
  return SharingAllows(key, DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE)
             ? ERROR_SUCCESS
             : ERROR_SHARING_VIOLATION;
}

// Works on the text alone: "/a/b" gives "/a", "/a" gives "/", and "a" gives ".".
std::string FolderOf(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

// Windows' wildcard match of a whole name: * any run, ? one character, case ignored.
bool Matches(std::u16string_view pattern, std::u16string_view name) {
  // starP and starN remember the latest star in the pattern and where in the name its run began,
  // which is all the backtracking needs.
  size_t p = 0, n = 0, starP = std::u16string_view::npos, starN = 0;
  while (n < name.size()) {
    // The star is tested first because a Linux name may itself contain '*', and the pattern's star
    // must still act as a wildcard there.
    if (p < pattern.size() && pattern[p] == u'*') {
      starP = p++;
      starN = n;
    } else if (p < pattern.size() &&
               (pattern[p] == u'?' || zplat::FoldCase(pattern[p]) == zplat::FoldCase(name[n]))) {
      ++p;
      ++n;
    } else if (starP != std::u16string_view::npos) {
      // On a mismatch the latest star takes one character more and matching resumes behind it.
      // With "*ab" against "aab", the star first takes nothing, 'a' matches, then 'b' fails on the
      // second 'a'; the star takes the first 'a', and "ab" matches the rest.
      p = starP + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == u'*') ++p;
  // The name is used up, so what is left of the pattern may only have been stars: "a*" matches
  // "a", "a?" does not.
  return p == pattern.size();
}

// A search in progress. The names are a snapshot taken by FindFirstFileW, so files added later do
// not appear, while the data of each name is read from the disk when it is handed out.
struct FindObject : Object {
  FindObject() : Object(ObjectType::Find) {}
  // Host path without a trailing slash, except for the root itself; FillFindData relies on that
  // when it joins a name to it.
  std::string folder;
  std::vector<std::string> names;
  // Index in `names` of the entry the next FindNextFileW call returns.
  size_t next = 0;
};

void FillFindData(const std::string& folder, const std::string& name, WIN32_FIND_DATAW* data) {
  std::string path = folder == "/" ? "/" + name : folder + "/" + name;
  // Starts at zero because the name may have vanished since it was listed, and then neither call
  // below fills it in.
  struct stat info = {};
  // Links are described by their target; one that leads nowhere is described by itself, so it
  // still shows up in the listing.
  if (stat(path.c_str(), &info) != 0) lstat(path.c_str(), &info);
  *data = WIN32_FIND_DATAW{};
  data->dwFileAttributes = AttributesOf(path, info);
  TimesOf(path, -1, info, &data->ftCreationTime, &data->ftLastAccessTime, &data->ftLastWriteTime);
  // For a directory both size fields keep the zero from the reset above.
  if (!S_ISDIR(info.st_mode)) {
    // The 64-bit size is split in halves: 5 GiB is 0x140000000, which gives high 1 and low
    // 0x40000000.
    data->nFileSizeHigh = static_cast<DWORD>(static_cast<uint64_t>(info.st_size) >> 32);
    data->nFileSizeLow = static_cast<DWORD>(info.st_size & 0xFFFFFFFF);
  }
  std::u16string wide = zplat::Utf16FromUtf8(name);
  // A longer name is cut to leave one unit of cFileName for the terminator, which is already there
  // from the reset of the structure.
  size_t length = std::min<size_t>(wide.size(), MAX_PATH - 1);
  std::copy(wide.begin(), wide.begin() + length, data->cFileName);
}

UINT FolderPath(const char* relative, LPWSTR buffer, UINT size, bool trailingSeparator) {
  std::u16string path = zplat::WindowsPathFromLinux(zplat::HostPath(relative));
  // Only the temporary folder asks for the separator, because callers of GetTempPathW append a
  // file name directly to the result.
  if (trailingSeparator && path.back() != u'\\') path += u'\\';
  return zplat::CopyStringOut(path, buffer, size);
}

}  // namespace

ZPLAT_API DWORD WINAPI GetFileAttributesW(LPCWSTR lpFileName) {
  std::string path;
  struct stat info;
  DWORD error = Existing(lpFileName, &path, &info);
  if (error != ERROR_SUCCESS) {
    SetLastError(error);
    return INVALID_FILE_ATTRIBUTES;
  }
  DWORD attributes = AttributesOf(path, info);
  // A symbolic link is a reparse point, as on Windows.
  struct stat link;
  // Existing followed the link, so the bits so far describe its target; lstat looks at the name
  // itself. NORMAL is taken out because it is valid only when it stands alone.
  if (lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode))
    attributes = (attributes & ~FILE_ATTRIBUTE_NORMAL) | FILE_ATTRIBUTE_REPARSE_POINT;
  return attributes;
}

ZPLAT_API BOOL WINAPI GetFileAttributesExW(LPCWSTR lpFileName, GET_FILEEX_INFO_LEVELS fInfoLevelId,
                                           LPVOID lpFileInformation) {
  // Checked before the lookup, so that the caller's structure is written only once the file is
  // known to exist.
  if (fInfoLevelId != GetFileExInfoStandard || lpFileInformation == nullptr)
    return Fail(ERROR_INVALID_PARAMETER);
  std::string path;
  struct stat info;
  DWORD error = Existing(lpFileName, &path, &info);
  if (error != ERROR_SUCCESS) return Fail(error);
  auto* data = static_cast<WIN32_FILE_ATTRIBUTE_DATA*>(lpFileInformation);
  data->dwFileAttributes = AttributesOf(path, info);
  TimesOf(path, -1, info, &data->ftCreationTime, &data->ftLastAccessTime, &data->ftLastWriteTime);
  // Linux gives directories a size of their own, which Windows callers do not expect; they get 0.
  uint64_t size = S_ISDIR(info.st_mode) ? 0 : static_cast<uint64_t>(info.st_size);
  data->nFileSizeHigh = static_cast<DWORD>(size >> 32);
  data->nFileSizeLow = static_cast<DWORD>(size & 0xFFFFFFFF);
  return TRUE;
}

ZPLAT_API BOOL WINAPI SetFileAttributesW(LPCWSTR lpFileName, DWORD dwFileAttributes) {
  std::string path;
  struct stat info;
  DWORD error = Existing(lpFileName, &path, &info);
  if (error != ERROR_SUCCESS) return Fail(error);
  // errno still holds the reason from the chmod or setxattr that failed inside StoreAttributes, so
  // no other call may come between.
  if (!StoreAttributes(path, info, dwFileAttributes)) return Fail(ErrorFromErrno(errno));
  return TRUE;
}

ZPLAT_API BOOL WINAPI DeleteFileW(LPCWSTR lpFileName) {
  std::string path;
  struct stat info;
  // Existing is not used here because it follows links: the delete must act on the link itself,
  // even on one whose target is gone.
  DWORD error = zplat::HostPathFromWindows(lpFileName, &path);
  if (error != ERROR_SUCCESS) return Fail(error);
  // Held from the check to the cleanup, so that CreateFileW, which takes the same lock, cannot
  // open the file between the sharing check and the unlink.
  std::lock_guard<std::mutex> lock(FilesLock());
  if (lstat(path.c_str(), &info) != 0)
    return Fail(errno == ENOENT ? NotFoundError(path) : ErrorFromErrno(errno));
  // unlink asks for rights on the folder and ignores the file's own mode, so the Windows rule that
  // a read-only file cannot be deleted has to be enforced here.
  if (S_ISDIR(info.st_mode) || (AttributesOf(path, info) & FILE_ATTRIBUTE_READONLY))
    return Fail(ERROR_ACCESS_DENIED);
  FileKey key = KeyOf(info);
  error = DeleteAllowed(key);
  if (error != ERROR_SUCCESS) return Fail(error);
  // The name goes at once; handles that are still open (all sharing delete) keep the data.
  if (unlink(path.c_str()) != 0) return Fail(ErrorFromErrno(errno));
  if (OpenNode* node = FindNode(key)) {
    // An empty path tells DeleteIfSame, which may run when the last handle closes, that there is
    // no name left to remove.
    node->path.clear();
  } else {
    // Attributes kept in memory are found by key; a later file that gets the same key would
    // otherwise inherit them.
    ForgetAttributes(key);
  }
  return TRUE;
}

// Copies into a temporary file beside the target and renames it at the end, so the target name
// shows either its old state or the complete copy, never a half-written file.
DWORD zplat::kernel::CopyRegularFile(const std::string& source, const std::string& target, bool replace) {
  int in = open(source.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return ErrorFromErrno(errno);
  struct stat info;
  fstat(in, &info);
  // It must lie in the target's own folder, because rename cannot move a file to another file
  // system.
  std::string temporary = FolderOf(target) + "/.zplat-copy-XXXXXX";
  // mkostemp writes the name it chose over the X characters, so `temporary` holds the real name
  // from here on.
  int out = mkostemp(temporary.data(), O_CLOEXEC);
  if (out < 0) {
    close(in);
    return errno == ENOENT ? ERROR_PATH_NOT_FOUND : ErrorFromErrno(errno);
  }
  DWORD error = ERROR_SUCCESS;
  char buffer[65536];
  for (;;) {
    ssize_t got = read(in, buffer, sizeof(buffer));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      if (got < 0) error = ErrorFromErrno(errno);
      break;
    }
    // write may take fewer bytes than offered. If 40000 of 65536 go out, the next round starts at
    // buffer + 40000 with the remaining 25536.
    for (ssize_t done = 0; done < got && error == ERROR_SUCCESS;) {
      ssize_t put = write(out, buffer + done, static_cast<size_t>(got - done));
      if (put < 0 && errno == EINTR) continue;
      // A write that moves nothing is reported as a full disk; without this case the loop would
      // never end.
      if (put <= 0)
        error = put == 0 ? ERROR_DISK_FULL : ErrorFromErrno(errno);
      else
        done += put;
    }
    if (error != ERROR_SUCCESS) break;
  }
  close(in);
  if (error == ERROR_SUCCESS) {
    // These times were read before the copying began and are set after the last write, since each
    // write would move the modification time again.
    struct timespec times[2] = {info.st_atim, info.st_mtim};
    futimens(out, times);
    // Owner write is forced on for now, and StoreAttributes takes the write bits away again if the
    // source is read-only: 0444 becomes 0644 here and 0444 there.
    fchmod(out, (info.st_mode & 07777) | S_IWUSR);
  }
  // Some file systems report a failed write only at close, so its result counts too, unless an
  // earlier error is already recorded.
  if (close(out) != 0 && error == ERROR_SUCCESS) error = ErrorFromErrno(errno);
  if (error == ERROR_SUCCESS) {
    // StoreAttributes needs the mode and key of the temporary file, not those of the source in
    // `info`.
    struct stat copied;
    stat(temporary.c_str(), &copied);
    DWORD attributes = AttributesOf(source, info);
    // NORMAL stands for "no attributes" and is turned back into 0 before ARCHIVE, which each copy
    // receives, is added.
    StoreAttributes(temporary, copied,
                    (attributes == FILE_ATTRIBUTE_NORMAL ? 0 : attributes) | FILE_ATTRIBUTE_ARCHIVE);
    // RENAME_NOREPLACE joins the existence test and the rename into one step: a target created
    // after the caller's own check gives EEXIST instead of being overwritten.
    int result = replace ? rename(temporary.c_str(), target.c_str())
                         : renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE);
    if (result != 0) error = ErrorFromErrno(errno);
  }
  // Reached by any failure after the temporary file was made, a failed rename included, so no
  // partial copy stays behind.
  if (error != ERROR_SUCCESS) unlink(temporary.c_str());
  return error;
}

ZPLAT_API BOOL WINAPI CopyFileW(LPCWSTR lpExistingFileName, LPCWSTR lpNewFileName, BOOL bFailIfExists) {
  std::string source, target;
  struct stat info, targetInfo;
  DWORD error = Existing(lpExistingFileName, &source, &info);
  if (error != ERROR_SUCCESS) return Fail(error);
  if (S_ISDIR(info.st_mode)) return Fail(ERROR_ACCESS_DENIED);
  error = zplat::HostPathFromWindows(lpNewFileName, &target);
  if (error != ERROR_SUCCESS) return Fail(error);
  // Held for the whole copy; opens, deletes and moves in other threads of the process wait until
  // it ends.
  std::lock_guard<std::mutex> lock(FilesLock());
  // The copy reads the source without a handle of its own, so it asks as a reader that shares
  // everything: just a handle opened without FILE_SHARE_READ refuses it.
  if (!SharingAllows(KeyOf(info), FILE_READ_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE)) {
    return Fail(ERROR_SHARING_VIOLATION);
  }
  if (stat(target.c_str(), &targetInfo) == 0) {
    if (bFailIfExists) return Fail(ERROR_FILE_EXISTS);
    // Comparing keys instead of paths also catches a file copied onto itself under another
    // spelling or through a link.
    if (KeyOf(targetInfo) == KeyOf(info)) return Fail(ERROR_SHARING_VIOLATION);
    if (S_ISDIR(targetInfo.st_mode) ||
        (AttributesOf(target, targetInfo) & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN))) {
      return Fail(ERROR_ACCESS_DENIED);
    }
    // The finished copy takes the name by rename, which unlinks the old file, so its open handles
    // must share deletion as well as writing.
    error = DeleteAllowed(KeyOf(targetInfo));
    if (error != ERROR_SUCCESS || !SharingAllows(KeyOf(targetInfo), FILE_WRITE_DATA,
                                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE)) {
      return Fail(ERROR_SHARING_VIOLATION);
    }
  }
  error = CopyRegularFile(source, target, !bFailIfExists);
  if (error == ERROR_FILE_EXISTS && bFailIfExists) return Fail(ERROR_FILE_EXISTS);
  return error == ERROR_SUCCESS ? TRUE : Fail(error);
}

ZPLAT_API BOOL WINAPI MoveFileExW(LPCWSTR lpExistingFileName, LPCWSTR lpNewFileName, DWORD dwFlags) {
  // A move put off until the next restart is refused, and so is the null target that Windows
  // accepts only together with that flag.
  if (lpNewFileName == nullptr || (dwFlags & MOVEFILE_DELAY_UNTIL_REBOOT))
    return Fail(ERROR_INVALID_PARAMETER);
  std::string source, target;
  struct stat info, targetInfo;
  DWORD error = Existing(lpExistingFileName, &source, &info);
  if (error != ERROR_SUCCESS) return Fail(error);
  error = zplat::HostPathFromWindows(lpNewFileName, &target);
  if (error != ERROR_SUCCESS) return Fail(error);
  bool replace = (dwFlags & MOVEFILE_REPLACE_EXISTING) != 0;
  std::lock_guard<std::mutex> lock(FilesLock());
  // A rename takes the old name away, so the handles open on the source must share deletion, just
  // as for a delete.
  error = DeleteAllowed(KeyOf(info));
  if (error != ERROR_SUCCESS) return Fail(error);
  if (stat(target.c_str(), &targetInfo) == 0) {
    if (KeyOf(targetInfo) == KeyOf(info)) {
      // The same file: a change of case only. Rename to the spelling asked for.
      std::string asked;
      zplat::LinuxPathFromWindows(lpNewFileName, &asked);
      // Only the folder is matched to the names on disk; the last part keeps the caller's letters,
      // since matching it as well would lead back to the old name.
      target = zplat::MatchExistingCase(FolderOf(asked)) + asked.substr(asked.rfind('/'));
    } else {
      if (!replace) return Fail(ERROR_ALREADY_EXISTS);
      // Replacing works between files only: a folder neither overwrites something nor is
      // overwritten.
      if (S_ISDIR(targetInfo.st_mode) || S_ISDIR(info.st_mode) ||
          (AttributesOf(target, targetInfo) & FILE_ATTRIBUTE_READONLY)) {
        return Fail(ERROR_ACCESS_DENIED);
      }
      error = DeleteAllowed(KeyOf(targetInfo));
      if (error != ERROR_SUCCESS) return Fail(error);
    }
  }
  int result = replace ? rename(source.c_str(), target.c_str())
                       : renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE);
  // rename cannot cross file systems. A regular file is then copied if the caller allowed it; a
  // folder gets the error.
  if (result != 0 && errno == EXDEV && (dwFlags & MOVEFILE_COPY_ALLOWED) && S_ISREG(info.st_mode)) {
    error = CopyRegularFile(source, target, replace);
    // Removed only after the copy succeeded, so a failure leaves the source in place.
    if (error == ERROR_SUCCESS) unlink(source.c_str());
    result = error == ERROR_SUCCESS ? 0 : -1;
  } else if (result != 0) {
    // Two codes differ from ErrorFromErrno: a taken name is ERROR_ALREADY_EXISTS for a move, and
    // as the source was found above, ENOENT points at the target's folder.
    error = errno == EEXIST   ? ERROR_ALREADY_EXISTS
            : errno == ENOENT ? ERROR_PATH_NOT_FOUND
                              : ErrorFromErrno(errno);
  }
  if (result != 0) return Fail(error);
  // The node's path is what a pending delete removes at the last close, so it has to follow the
  // rename.
  if (OpenNode* node = FindNode(KeyOf(info))) node->path = target;
  return TRUE;
}

ZPLAT_API BOOL WINAPI CreateDirectoryW(LPCWSTR lpPathName, LPSECURITY_ATTRIBUTES lpSecurityAttributes) {
  std::string path;
  DWORD error = zplat::HostPathFromWindows(lpPathName, &path);
  if (error != ERROR_SUCCESS) return Fail(error);
  // mkdir makes one level only, so ENOENT means that a parent folder does not exist.
  if (mkdir(path.c_str(), 0755) != 0) {
    return Fail(errno == EEXIST   ? ERROR_ALREADY_EXISTS
                : errno == ENOENT ? ERROR_PATH_NOT_FOUND
                                  : ErrorFromErrno(errno));
  }
  return TRUE;
}

ZPLAT_API BOOL WINAPI RemoveDirectoryW(LPCWSTR lpPathName) {
  std::string path;
  struct stat info;
  DWORD error = zplat::HostPathFromWindows(lpPathName, &path);
  if (error != ERROR_SUCCESS) return Fail(error);
  // lstat, so that a symbolic link to a folder is refused as not being a directory instead of
  // being taken for its target.
  if (lstat(path.c_str(), &info) != 0)
    return Fail(errno == ENOENT ? NotFoundError(path) : ErrorFromErrno(errno));
  if (!S_ISDIR(info.st_mode)) return Fail(ERROR_DIRECTORY);
  // A folder with entries may be reported as EEXIST or ENOTEMPTY. ErrorFromErrno knows the second,
  // but would turn the first into ERROR_FILE_EXISTS.
  if (rmdir(path.c_str()) != 0) return Fail(errno == EEXIST ? ERROR_DIR_NOT_EMPTY : ErrorFromErrno(errno));
  ForgetAttributes(KeyOf(info));
  return TRUE;
}

ZPLAT_API HANDLE WINAPI FindFirstFileW(LPCWSTR lpFileName, LPWIN32_FIND_DATAW lpFindFileData) {
  if (lpFileName == nullptr || lpFindFileData == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  std::u16string full;
  DWORD error = zplat::FullWindowsPath(lpFileName, &full);
  if (error != ERROR_SUCCESS) {
    SetLastError(error);
    return INVALID_HANDLE_VALUE;
  }
  // Splits at the last backslash, which stays with the folder: "C:\dir\*.txt" gives "C:\dir\" and
  // "*.txt". Wildcards therefore work in the last part only.
  size_t cut = full.rfind(u'\\');
  std::u16string folderName = full.substr(0, cut + 1);
  std::u16string pattern = full.substr(cut + 1);
  if (pattern.empty()) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  // On Windows "*.*" also finds names without a dot, while Matches would insist on one.
  if (pattern == u"*.*") pattern = u"*";
  auto find = std::make_shared<FindObject>();
  struct stat info;
  error = zplat::HostPathFromWindows(folderName.c_str(), &find->folder);
  if (error == ERROR_SUCCESS && (stat(find->folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))) {
    error = ERROR_PATH_NOT_FOUND;
  }
  DIR* dir = error == ERROR_SUCCESS ? opendir(find->folder.c_str()) : nullptr;
  if (dir == nullptr) {
    SetLastError(error != ERROR_SUCCESS ? error : ErrorFromErrno(errno));
    return INVALID_HANDLE_VALUE;
  }
  while (find->folder.size() > 1 && find->folder.back() == '/') find->folder.pop_back();
  // Three units, as in "C:\", mean the root of a drive, where Windows lists neither "." nor "..".
  bool driveRoot = folderName.size() == 3;
  while (dirent* entry = readdir(dir)) {
    std::string name = entry->d_name;
    if (driveRoot && (name == "." || name == "..")) continue;
    // All names are collected now because sorting needs the full list; it also lets the directory
    // be closed here, so an open search holds no descriptor.
    if (Matches(pattern, zplat::Utf16FromUtf8(name))) find->names.push_back(name);
  }
  closedir(dir);
  if (find->names.empty()) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  // Name order without regard to case, as Windows file systems list.
  std::sort(find->names.begin(), find->names.end(), [](const std::string& a, const std::string& b) {
    std::u16string wa = zplat::Utf16FromUtf8(a), wb = zplat::Utf16FromUtf8(b);
    for (auto& c : wa) c = zplat::FoldCase(c);
    for (auto& c : wb) c = zplat::FoldCase(c);
    // Linux allows names that differ only in case. They compare equal once folded, so the raw
    // bytes decide and the order stays definite.
    return wa != wb ? wa < wb : a < b;
  });
  FillFindData(find->folder, find->names[0], lpFindFileData);
  find->next = 1;
  return AddHandle(find);
}

ZPLAT_API BOOL WINAPI FindNextFileW(HANDLE hFindFile, LPWIN32_FIND_DATAW lpFindFileData) {
  auto find = LookUpAs<FindObject>(hFindFile, ObjectType::Find);
  if (find == nullptr) return Fail(ERROR_INVALID_HANDLE);
  if (lpFindFileData == nullptr) return Fail(ERROR_INVALID_PARAMETER);
  // `next` is not moved past the end, so repeated calls keep giving ERROR_NO_MORE_FILES.
  if (find->next >= find->names.size()) return Fail(ERROR_NO_MORE_FILES);
  FillFindData(find->folder, find->names[find->next++], lpFindFileData);
  return TRUE;
}

ZPLAT_API BOOL WINAPI FindClose(HANDLE hFindFile) {
  if (!RemoveHandle(hFindFile, ObjectType::Find)) return Fail(ERROR_INVALID_HANDLE);
  return TRUE;
}

ZPLAT_API DWORD WINAPI GetTempPathW(DWORD nBufferLength, LPWSTR lpBuffer) {
  return FolderPath("temp", lpBuffer, nBufferLength, true);
}

ZPLAT_API UINT WINAPI GetWindowsDirectoryW(LPWSTR lpBuffer, UINT uSize) {
  return FolderPath("windows", lpBuffer, uSize, false);
}

ZPLAT_API UINT WINAPI GetSystemDirectoryW(LPWSTR lpBuffer, UINT uSize) {
  return FolderPath("windows/system32", lpBuffer, uSize, false);
}

ZPLAT_API UINT WINAPI GetTempFileNameW(LPCWSTR lpPathName, LPCWSTR lpPrefixString, UINT uUnique,
                                       LPWSTR lpTempFileName) {
  if (lpPathName == nullptr || lpTempFileName == nullptr) return Fail(ERROR_INVALID_PARAMETER);
  std::u16string folder;
  std::string linuxFolder;
  struct stat info;
  DWORD error = zplat::FullWindowsPath(lpPathName, &folder);
  if (error == ERROR_SUCCESS) error = zplat::HostPathFromWindows(folder.c_str(), &linuxFolder);
  // The error is tested first, so stat sees only a path that was translated successfully.
  if (error != ERROR_SUCCESS || stat(linuxFolder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
    return Fail(ERROR_DIRECTORY);
  }
  if (folder.back() != u'\\') folder += u'\\';
  if (linuxFolder.back() != '/') linuxFolder += '/';
  std::u16string prefix;
  // Takes at most three characters, and none when the prefix is null.
  for (int i = 0; lpPrefixString && i < 3 && lpPrefixString[i]; ++i) prefix += lpPrefixString[i];

  // Puts the low 16 bits in upper-case hex between prefix and extension: "abc" with 0x1F gives
  // "abc1F.TMP", and 0x12345 is cut to 2345.
  auto nameOf = [&](UINT number) {
    char hex[8];
    snprintf(hex, sizeof(hex), "%X", number & 0xFFFF);
    return prefix + zplat::Utf16FromUtf8(hex) + u".TMP";
  };
  auto copyOut = [&](const std::u16string& name) {
    std::u16string full = folder + name;
    // The caller's buffer is taken to hold MAX_PATH units, so the path must be shorter than that
    // to leave room for the terminator.
    if (full.size() >= MAX_PATH) return false;
    std::copy(full.begin(), full.end(), lpTempFileName);
    lpTempFileName[full.size()] = 0;
    return true;
  };
  // With a number from the caller the name is only put together: no file is created, and an
  // existing one is not noticed.
  if (uUnique != 0) {
    if (!copyOut(nameOf(uUnique))) return Fail(ERROR_BUFFER_OVERFLOW);
    return uUnique;
  }
  // Numbers from a process-wide counter started at a time-dependent point; each candidate is
  // created exclusively, so two callers (or processes) never get the same file.
  static std::atomic<UINT> counter{static_cast<UINT>(time(nullptr) ^ (getpid() << 4))};
  for (UINT attempt = 0; attempt < 0xFFFF; ++attempt) {
    UINT number = counter.fetch_add(1) & 0xFFFF;
    // Zero is passed over because a return value of 0 means failure.
    if (number == 0) continue;
    std::u16string name = nameOf(number);
    // Tested before the file is created, so that a path too long leaves no file behind and the
    // copyOut below cannot fail.
    if (folder.size() + name.size() >= MAX_PATH) return Fail(ERROR_BUFFER_OVERFLOW);
    std::string path = linuxFolder + zplat::Utf8FromUtf16(name);
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0 && errno == EEXIST) continue;
    if (fd < 0) return Fail(ErrorFromErrno(errno));
    close(fd);
    copyOut(name);
    return number;
  }
  return Fail(ERROR_FILE_EXISTS);
}

ZPLAT_API DWORD WINAPI GetFullPathNameW(LPCWSTR lpFileName, DWORD nBufferLength, LPWSTR lpBuffer,
                                        LPWSTR* lpFilePart) {
  std::u16string full;
  DWORD error = zplat::FullWindowsPath(lpFileName, &full);
  if (error != ERROR_SUCCESS) return Fail(error);
  DWORD result = zplat::CopyStringOut(full, lpBuffer, nBufferLength);
  if (lpFilePart && result < nBufferLength) {
    // Points at the last part inside the caller's buffer: for "C:\dir\a.txt" the last backslash is
    // at 6, so the result is lpBuffer + 7. A path that ends in a backslash has no file part and
    // gives null. If the buffer was too small, *lpFilePart is left alone.
    size_t cut = full.rfind(u'\\');
    *lpFilePart = cut + 1 < full.size() ? lpBuffer + cut + 1 : nullptr;
  }
  return result;
}

ZPLAT_API DWORD WINAPI GetCurrentDirectoryW(DWORD nBufferLength, LPWSTR lpBuffer) {
  return zplat::CopyStringOut(zplat::CurrentWindowsDirectory(), lpBuffer, nBufferLength);
}

ZPLAT_API BOOL WINAPI SetCurrentDirectoryW(LPCWSTR lpPathName) {
  std::string path;
  struct stat info;
  DWORD error = Existing(lpPathName, &path, &info);
  if (error != ERROR_SUCCESS) return Fail(error);
  if (!S_ISDIR(info.st_mode)) return Fail(ERROR_DIRECTORY);
  // The working directory belongs to the whole process, so this changes how relative names resolve
  // in each of its threads.
  if (chdir(path.c_str()) != 0) return Fail(ErrorFromErrno(errno));
  return TRUE;
}
