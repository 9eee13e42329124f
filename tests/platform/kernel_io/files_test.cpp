// Files and folders: dispositions, sharing, delete-on-close, reading and writing, attributes,
// copy and move, folders, FindFirstFile wildcards, temporary names and the well-known folders.
#include <winbase.h>
#include <zplat/paths.h>
#include <zplat/readfile.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <set>
#include <sstream>
#include <thread>

#include "kio_fixture.h"

namespace {

// Checks compare two views of the same file. Open and W go through the Windows calls, while Write,
// Read and Exists use the C++ library on the Linux path, so a result is not judged by the calls
// that produced it.
class KernelFileTest : public FreshHost {
 protected:
  // The base class must run first, since Host() builds on the root path that it fills in.
  void SetUp() override {
    FreshHost::SetUp();
    std::filesystem::create_directories(Host("data"));
  }
  // The Windows path of a file below the host root.
  std::u16string W(const std::string& relative) const { return zplat::WindowsPathFromLinux(Host(relative)); }
  // The stream is a temporary, so the text is flushed and the file closed before the next
  // statement opens it by its Windows name. The parent folder has to exist already.
  void Write(const std::string& relative, const std::string& text) const {
    std::ofstream(Host(relative)) << text;
  }
  // A file that cannot be opened reads as an empty string, so callers compare with text that is
  // not empty.
  std::string Read(const std::string& relative) const {
    std::ifstream in(Host(relative));
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  // Takes the name exactly as spelled, which lets the tests on case tell "target" from "TARGET" on
  // a case-sensitive host.
  bool Exists(const std::string& relative) const { return std::filesystem::exists(Host(relative)); }
  // Failure gives INVALID_HANDLE_VALUE, not null, and a handle that opens belongs to the caller.
  // The flags argument carries FILE_FLAG_ and FILE_ATTRIBUTE_ bits alike.
  HANDLE Open(const std::string& relative, DWORD access, DWORD share, DWORD disposition,
              DWORD flags = 0) const {
    return CreateFileW(W(relative).c_str(), access, share, nullptr, disposition, flags, nullptr);
  }
};

// Put in the last error before an open. A row that expects ERROR_SUCCESS then passes only if the
// open itself reset the value.
constexpr DWORD kSentinel = 0xDEAD;
constexpr DWORD R = GENERIC_READ, Wr = GENERIC_WRITE, RW = GENERIC_READ | GENERIC_WRITE;
constexpr DWORD SR = FILE_SHARE_READ, SW = FILE_SHARE_WRITE, SD = FILE_SHARE_DELETE;

// Each row works on its own file, data/case0 to data/case12, so what one row leaves behind cannot
// reach the next.
TEST_F(KernelFileTest, DispositionsCreateOpenAndTruncateAsWindowsDoes) {
  // The error is checked on success too: CREATE_ALWAYS and OPEN_ALWAYS open an existing file and
  // still report ERROR_ALREADY_EXISTS. A file that exists starts with 3 bytes, so a size of 3
  // afterwards means untouched and 0 means emptied or new.
  struct Case {
    DWORD disposition;
    DWORD access;
    bool exists;
    bool opens;
    DWORD error;
    int sizeAfter;  // -1: no file
  } cases[] = {
      {CREATE_NEW, RW, true, false, ERROR_FILE_EXISTS, 3},
      {CREATE_NEW, RW, false, true, ERROR_SUCCESS, 0},
      {CREATE_ALWAYS, RW, true, true, ERROR_ALREADY_EXISTS, 0},
      {CREATE_ALWAYS, Wr, false, true, ERROR_SUCCESS, 0},
      {OPEN_EXISTING, R, true, true, ERROR_SUCCESS, 3},
      {OPEN_EXISTING, R, false, false, ERROR_FILE_NOT_FOUND, -1},
      {OPEN_ALWAYS, RW, true, true, ERROR_ALREADY_EXISTS, 3},
      {OPEN_ALWAYS, RW, false, true, ERROR_SUCCESS, 0},
      {TRUNCATE_EXISTING, Wr, true, true, ERROR_SUCCESS, 0},
      {TRUNCATE_EXISTING, Wr, false, false, ERROR_FILE_NOT_FOUND, -1},
      {TRUNCATE_EXISTING, R, true, false, ERROR_INVALID_PARAMETER, 3},  // truncating needs write access
      {0, R, true, false, ERROR_INVALID_PARAMETER, 3},
      {6, R, true, false, ERROR_INVALID_PARAMETER, 3},
  };
  int row = 0;
  for (const Case& c : cases) {
    // Must come before the increment below, so that the number in a failure message is the one in
    // the file's name.
    SCOPED_TRACE(row);
    std::string name = "data/case" + std::to_string(row++);
    if (c.exists) Write(name, "abc");
    SetLastError(kSentinel);
    HANDLE file = Open(name, c.access, 0, c.disposition);
    EXPECT_EQ(file != INVALID_HANDLE_VALUE, c.opens);
    EXPECT_EQ(GetLastError(), c.error);
    if (file != INVALID_HANDLE_VALUE) {
      EXPECT_TRUE(CloseHandle(file));
    }
    if (c.sizeAfter < 0) {
      EXPECT_FALSE(Exists(name));
    } else {
      ASSERT_TRUE(Exists(name));
      EXPECT_EQ(std::filesystem::file_size(Host(name)), uintmax_t(c.sizeAfter));
    }
  }
  // A missing folder is a missing path, also for creation.
  for (DWORD disposition : {DWORD(OPEN_EXISTING), DWORD(CREATE_NEW), DWORD(OPEN_ALWAYS)}) {
    EXPECT_EQ(Open("nofolder/x", RW, 0, disposition), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_PATH_NOT_FOUND));
  }
  // A folder opens only with backup semantics, and never for writing.
  EXPECT_EQ(Open("data", R, SR, OPEN_EXISTING), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
  HANDLE folder = Open("data", R, SR, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS);
  ASSERT_NE(folder, INVALID_HANDLE_VALUE);
  CloseHandle(folder);
}

// Sharing is checked in both directions: the second access must be allowed by the first handle's
// share mode, and the first access by the second's. With {Wr, SR, R, SR} the first handle allows
// the reading, but the second does not allow the writing already under way, so it is refused.
TEST_F(KernelFileTest, SharingModesBetweenHandles) {
  struct Case {
    DWORD access1, share1, access2, share2;
    bool second;
  } cases[] = {
      {R, SR, R, SR, true},
      {R, SR, Wr, SR | SW, false},  // the first handle does not share writing
      {R, SR | SW, Wr, SR | SW, true},
      {Wr, SR, R, SR | SW, true},
      {Wr, SR, R, SR, false},  // the second does not share the first's writing
      {R, 0, R, SR, false},
      {RW, SR | SW, RW, SR | SW, true},
      {0, 0, RW, 0, true},  // opens without data access do not take part
      {R, 0, 0, 0, true},
      {R | DELETE, SR | SW, R, SR | SW, false},  // deleting access needs FILE_SHARE_DELETE
      {R | DELETE, SR | SW, R, SR | SW | SD, true},
      {R, SR | SW, R | DELETE, SR | SW | SD, false},
  };
  // One file serves all rows, so a row has to close both handles; one left open would change the
  // result of the next row.
  Write("data/shared", "x");
  int row = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(row++);
    HANDLE first = Open("data/shared", c.access1, c.share1, OPEN_EXISTING);
    ASSERT_NE(first, INVALID_HANDLE_VALUE);
    HANDLE second = Open("data/shared", c.access2, c.share2, OPEN_EXISTING);
    EXPECT_EQ(second != INVALID_HANDLE_VALUE, c.second);
    if (second == INVALID_HANDLE_VALUE) {
      EXPECT_EQ(GetLastError(), DWORD(ERROR_SHARING_VIOLATION));
      // Repeating the same open after this close shows that the first handle alone caused the
      // refusal, and that its claim ends with it.
      EXPECT_TRUE(CloseHandle(first));
      second = Open("data/shared", c.access2, c.share2, OPEN_EXISTING);  // fine once the first is closed
      EXPECT_NE(second, INVALID_HANDLE_VALUE);
    } else {
      EXPECT_TRUE(CloseHandle(first));
    }
    EXPECT_TRUE(CloseHandle(second));
  }

  // Deleting and renaming need every open handle to share deletion.
  HANDLE reader = Open("data/shared", R, SR, OPEN_EXISTING);
  EXPECT_FALSE(DeleteFileW(W("data/shared").c_str()));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_SHARING_VIOLATION));
  // Nothing is at data/moved, so the refusal can only come from the reader on the source file.
  EXPECT_FALSE(MoveFileExW(W("data/shared").c_str(), W("data/moved").c_str(), 0));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_SHARING_VIOLATION));
  CloseHandle(reader);
  // Now the reader shares deletion. The name disappears at once, although the handle stays open
  // and can still read from position 0.
  reader = Open("data/shared", R, SR | SD, OPEN_EXISTING);
  EXPECT_TRUE(DeleteFileW(W("data/shared").c_str()));
  EXPECT_FALSE(Exists("data/shared"));
  char byte = 0;
  DWORD got = 0;
  EXPECT_TRUE(ReadFile(reader, &byte, 1, &got, nullptr));  // the open handle keeps the data
  EXPECT_EQ(byte, 'x');
  CloseHandle(reader);
}

// The deletion belongs to the file rather than to the handle that asked for it. Closing that
// handle only makes the deletion pending, and closing the last one carries it out.
TEST_F(KernelFileTest, DeleteOnCloseWaitsForTheLastHandle) {
  HANDLE temp = Open("data/doc", RW, SR | SD, CREATE_NEW, FILE_FLAG_DELETE_ON_CLOSE);
  ASSERT_NE(temp, INVALID_HANDLE_VALUE);
  DWORD written = 0;
  ASSERT_TRUE(WriteFile(temp, "data", 4, &written, nullptr));
  EXPECT_EQ(Open("data/doc", R, SR, OPEN_EXISTING), INVALID_HANDLE_VALUE);  // must share deletion
  EXPECT_EQ(GetLastError(), DWORD(ERROR_SHARING_VIOLATION));
  // The first handle holds write access as well as the delete mark, so this open shares both
  // writing and deletion.
  HANDLE other = Open("data/doc", R, SR | SW | SD, OPEN_EXISTING);
  ASSERT_NE(other, INVALID_HANDLE_VALUE);

  EXPECT_TRUE(CloseHandle(temp));
  EXPECT_TRUE(Exists("data/doc"));  // still open through the other handle
  // The same arguments succeeded a moment ago. The error now is ERROR_ACCESS_DENIED rather than a
  // sharing violation, which tells a pending deletion from a conflict of modes.
  EXPECT_EQ(Open("data/doc", R, SR | SW | SD, OPEN_EXISTING), INVALID_HANDLE_VALUE);  // delete pending
  EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
  EXPECT_TRUE(CloseHandle(other));
  EXPECT_FALSE(Exists("data/doc"));

  // A file of the same name made after the doomed one was deleted by name is left alone.
  temp = Open("data/doc", RW, SR | SD, CREATE_NEW, FILE_FLAG_DELETE_ON_CLOSE);
  ASSERT_NE(temp, INVALID_HANDLE_VALUE);
  // Allowed because temp shares deletion. It frees the name while temp is still open, so the Write
  // below makes a second, unrelated file there. Closing temp must tell the two apart by more than
  // their name, or "new" would be lost.
  EXPECT_TRUE(DeleteFileW(W("data/doc").c_str()));
  Write("data/doc", "new");
  EXPECT_TRUE(CloseHandle(temp));
  EXPECT_EQ(Read("data/doc"), "new");

  // A failed open with the flag deletes nothing.
  HANDLE keeper = Open("data/doc", R, SR, OPEN_EXISTING);
  // The keeper shares reading only, so the delete access that comes with the flag is refused.
  // Existence is checked after the keeper has closed, when a delete mark wrongly left by this open
  // would take effect.
  EXPECT_EQ(Open("data/doc", R, SR | SD, OPEN_EXISTING, FILE_FLAG_DELETE_ON_CLOSE), INVALID_HANDLE_VALUE);
  CloseHandle(keeper);
  EXPECT_TRUE(Exists("data/doc"));
}

// The steps share one file and one position, so their order matters: the file is written with 11
// bytes, cut to 5, then extended to 4 GiB and 5 bytes.
TEST_F(KernelFileTest, ReadWritePositionsAndSizes) {
  HANDLE file = Open("data/rw", RW, 0, CREATE_NEW);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  DWORD done = 0;
  ASSERT_TRUE(WriteFile(file, "hello world", 11, &done, nullptr));
  EXPECT_EQ(done, 11u);
  // The write left the position at 11. From 6 there are 11 - 6 = 5 bytes left, so the request for
  // 32 returns just "world".
  EXPECT_EQ(SetFilePointer(file, 6, nullptr, FILE_BEGIN), 6u);
  char buffer[32] = {};
  ASSERT_TRUE(ReadFile(file, buffer, sizeof(buffer), &done, nullptr));
  EXPECT_EQ(std::string(buffer, done), "world");
  ASSERT_TRUE(ReadFile(file, buffer, sizeof(buffer), &done, nullptr));  // at the end: success, nothing read
  EXPECT_EQ(done, 0u);

  OVERLAPPED at = {};
  // The offset in the structure takes the place of the handle's position, which stood at 11.
  // Reading 3 bytes from 2 leaves the position at 2 + 3 = 5.
  at.Offset = 2;
  ASSERT_TRUE(ReadFile(file, buffer, 3, &done, &at));
  EXPECT_EQ(std::string(buffer, done), "llo");
  EXPECT_EQ(SetFilePointer(file, 0, nullptr, FILE_CURRENT), 5u);  // the position follows the transfer
  // Offset 11 is exactly the end. The plain read above succeeded there with 0 bytes, but a read
  // with an OVERLAPPED fails with ERROR_HANDLE_EOF.
  at.Offset = 11;
  EXPECT_FALSE(ReadFile(file, buffer, 3, &done, &at));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_HANDLE_EOF));

  // 11 - 20 would lie before the start, so the move is refused. 11 - 6 = 5 is valid, and
  // SetEndOfFile then cuts the file at that position.
  EXPECT_EQ(SetFilePointer(file, -20, nullptr, FILE_END), INVALID_SET_FILE_POINTER);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_NEGATIVE_SEEK));
  EXPECT_EQ(SetFilePointer(file, -6, nullptr, FILE_END), 5u);
  EXPECT_TRUE(SetEndOfFile(file));
  EXPECT_EQ(GetFileSize(file, nullptr), 5u);

  // Beyond 4 GiB: the high parts.
  LARGE_INTEGER far, position;
  // High half 1, low half 5. Moving past the end does not change the size by itself; SetEndOfFile
  // does.
  far.QuadPart = 0x100000005LL;
  ASSERT_TRUE(SetFilePointerEx(file, far, &position, FILE_BEGIN));
  EXPECT_EQ(position.QuadPart, far.QuadPart);
  ASSERT_TRUE(SetEndOfFile(file));
  DWORD high = 0;
  // The low half is 5, the same as before the file grew, so only the high half shows the
  // difference.
  EXPECT_EQ(GetFileSize(file, &high), 5u);
  EXPECT_EQ(high, 1u);
  LARGE_INTEGER size;
  ASSERT_TRUE(GetFileSizeEx(file, &size));
  EXPECT_EQ(size.QuadPart, far.QuadPart);
  // Passed in as the high half of the distance and passed back as the high half of the new
  // position, both 0 here.
  LONG moveHigh = 0;
  EXPECT_EQ(SetFilePointer(file, 7, &moveHigh, FILE_BEGIN), 7u);
  EXPECT_EQ(moveHigh, 0);
  // Without a pointer for the high half, the end at 0x100000005 cannot be returned. The failed
  // call must not move the position either, which is why 7 is expected below.
  EXPECT_EQ(SetFilePointer(file, 0, nullptr, FILE_END), INVALID_SET_FILE_POINTER);  // does not fit 32 bits
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(SetFilePointer(file, 0, nullptr, FILE_CURRENT), 7u);
  EXPECT_TRUE(FlushFileBuffers(file));

  FILETIME created, accessed, writtenAt, now;
  ASSERT_TRUE(GetFileTime(file, &created, &accessed, &writtenAt));
  // Read after the file times, so the write time cannot be later than this.
  GetSystemTimeAsFileTime(&now);
  // Joins the halves into one count of 100-nanosecond units. There are 10000000 of them in a
  // second, so the lower bound below is ten minutes.
  auto ticks = [](FILETIME t) { return (uint64_t(t.dwHighDateTime) << 32) | t.dwLowDateTime; };
  EXPECT_LE(ticks(writtenAt), ticks(now));
  EXPECT_GT(ticks(writtenAt), ticks(now) - 600ull * 10000000ull);
  EXPECT_TRUE(CloseHandle(file));

  // Access rights of the handle are enforced; closed handles are refused.
  file = Open("data/rw", R, SR, OPEN_EXISTING);
  EXPECT_FALSE(WriteFile(file, "x", 1, &done, nullptr));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
  EXPECT_FALSE(SetEndOfFile(file));
  CloseHandle(file);
  file = Open("data/rw", Wr, SR, OPEN_EXISTING);
  EXPECT_FALSE(ReadFile(file, buffer, 1, &done, nullptr));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
  EXPECT_TRUE(CloseHandle(file));
  // Uses the closed value on purpose. Nothing is opened between the close and these calls, so no
  // new handle can have taken that value.
  EXPECT_FALSE(ReadFile(file, buffer, 1, &done, nullptr));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
  EXPECT_FALSE(CloseHandle(file));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
}

// A single file goes through hidden, read-only and normal before it is deleted, so each step
// starts from the attributes the one before it set.
TEST_F(KernelFileTest, AttributesAreKept) {
  HANDLE file = Open("data/hidden", Wr, 0, CREATE_NEW, FILE_ATTRIBUTE_HIDDEN);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  CloseHandle(file);
  // Only the hidden attribute was asked for; creating the file adds the archive attribute.
  EXPECT_EQ(GetFileAttributesW(W("data/hidden").c_str()),
            DWORD(FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE));
  // CREATE_ALWAYS does not overwrite a hidden file unless told it is hidden.
  EXPECT_EQ(Open("data/hidden", Wr, 0, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
  file = Open("data/hidden", Wr, 0, CREATE_ALWAYS, FILE_ATTRIBUTE_HIDDEN);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_ALREADY_EXISTS));
  CloseHandle(file);

  // Read-only: no writing, truncating or deleting until the attribute goes.
  ASSERT_TRUE(SetFileAttributesW(W("data/hidden").c_str(), FILE_ATTRIBUTE_READONLY));
  // Setting attributes replaces the whole set, so hidden and archive are both gone.
  EXPECT_EQ(GetFileAttributesW(W("data/hidden").c_str()), DWORD(FILE_ATTRIBUTE_READONLY));
  EXPECT_EQ(Open("data/hidden", Wr, 0, OPEN_EXISTING), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
  EXPECT_FALSE(DeleteFileW(W("data/hidden").c_str()));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
  file = Open("data/hidden", R, SR, OPEN_EXISTING);
  EXPECT_NE(file, INVALID_HANDLE_VALUE);
  CloseHandle(file);
  ASSERT_TRUE(SetFileAttributesW(W("data/hidden").c_str(), FILE_ATTRIBUTE_NORMAL));
  // FILE_ATTRIBUTE_NORMAL means that no other attribute is set, so it is reported alone and
  // archive does not return.
  EXPECT_EQ(GetFileAttributesW(W("data/hidden").c_str()), DWORD(FILE_ATTRIBUTE_NORMAL));
  EXPECT_TRUE(DeleteFileW(W("data/hidden").c_str()));

  // Files made outside the platform, folders, and what is not there.
  Write("data/plain", "12345");
  EXPECT_EQ(GetFileAttributesW(W("data/plain").c_str()), DWORD(FILE_ATTRIBUTE_ARCHIVE));
  EXPECT_EQ(GetFileAttributesW(W("data").c_str()), DWORD(FILE_ATTRIBUTE_DIRECTORY));
  WIN32_FILE_ATTRIBUTE_DATA data;
  ASSERT_TRUE(GetFileAttributesExW(W("data/plain").c_str(), GetFileExInfoStandard, &data));
  EXPECT_EQ(data.nFileSizeLow, 5u);
  EXPECT_EQ(GetFileAttributesW(W("data/none").c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_NOT_FOUND));
  // Here the folder is missing too, and that alone turns "file not found" into "path not found".
  EXPECT_EQ(GetFileAttributesW(W("none/none").c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_PATH_NOT_FOUND));
  EXPECT_FALSE(DeleteFileW(W("data/none").c_str()));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_NOT_FOUND));
  EXPECT_FALSE(DeleteFileW(W("data").c_str()));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));

  // A symbolic link, to a file or a folder, is a reparse point.
  std::filesystem::create_symlink(Host("data/plain"), Host("data/link"));
  std::filesystem::create_directory_symlink(Host("data"), Host("folderlink"));
  // The link reports the kind of its target with the reparse flag added: archive for the file,
  // directory for the folder below.
  EXPECT_EQ(GetFileAttributesW(W("data/link").c_str()),
            DWORD(FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_REPARSE_POINT));
  EXPECT_EQ(GetFileAttributesW(W("folderlink").c_str()),
            DWORD(FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT));
}

// Every part of the path below data is spelled in another case than on disk, and so is data
// itself. The platform has to match each part, since a Linux file system normally treats these as
// different names.
TEST_F(KernelFileTest, NamesDifferingInCaseOpenTheExistingFile) {
  std::filesystem::create_directories(Host("data/Folder"));
  Write("data/Folder/Report.TXT", "report");
  HANDLE file = Open("DATA/folder/report.txt", R, SR, OPEN_EXISTING);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  char buffer[16];
  DWORD done = 0;
  ASSERT_TRUE(ReadFile(file, buffer, sizeof(buffer), &done, nullptr));
  EXPECT_EQ(std::string(buffer, done), "report");
  CloseHandle(file);
  // Creation must look for the other spelling as well; otherwise a second file differing only in
  // case would appear beside Report.TXT.
  EXPECT_EQ(Open("data/FOLDER/REPORT.txt", RW, 0, CREATE_NEW), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_EXISTS));
  file = Open("data/folder/New.txt", RW, 0, CREATE_NEW);  // created in the existing folder
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  CloseHandle(file);
  EXPECT_TRUE(Exists("data/Folder/New.txt"));
}

TEST_F(KernelFileTest, AnsiNamesAreInTheAnsiCodePage) {
  // The folder part is converted to UTF-8 but read back as code page 1252, so the host root must
  // be plain ASCII for this name to be right.
  std::string name = zplat::Utf8FromUtf16(W("data")) + "\\caf\xe9.txt";  // e acute in code page 1252
  HANDLE file = CreateFileA(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  CloseHandle(file);
  // The single byte E9 stands for U+00E9, which is the two bytes C3 A9 in the UTF-8 name on the
  // host.
  EXPECT_TRUE(Exists("data/caf\xc3\xa9.txt"));
  EXPECT_EQ(GetFileAttributesA(name.c_str()), DWORD(FILE_ATTRIBUTE_ARCHIVE));
  EXPECT_TRUE(DeleteFileA(name.c_str()));
  EXPECT_FALSE(Exists("data/caf\xc3\xa9.txt"));
}

// Each file starts with its own name as its text, so Read shows whose contents have ended up under
// a name.
TEST_F(KernelFileTest, CopyAndMove) {
  Write("data/source", "source");
  Write("data/target", "target");
  // The last argument is the "fail if it exists" switch: TRUE protects the target, FALSE
  // overwrites it.
  EXPECT_FALSE(CopyFileW(W("data/source").c_str(), W("data/target").c_str(), TRUE));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_EXISTS));
  EXPECT_EQ(Read("data/target"), "target");
  EXPECT_TRUE(CopyFileW(W("data/source").c_str(), W("data/target").c_str(), FALSE));
  EXPECT_EQ(Read("data/target"), "source");
  EXPECT_TRUE(CopyFileW(W("data/source").c_str(), W("data/fresh").c_str(), TRUE));
  EXPECT_EQ(Read("data/fresh"), "source");
  EXPECT_EQ(std::filesystem::last_write_time(Host("data/fresh")),
            std::filesystem::last_write_time(Host("data/source")));
  EXPECT_FALSE(CopyFileW(W("data/none").c_str(), W("data/x").c_str(), FALSE));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_NOT_FOUND));
  EXPECT_FALSE(CopyFileW(W("data/source").c_str(), W("none/x").c_str(), FALSE));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_PATH_NOT_FOUND));
  SetFileAttributesW(W("data/target").c_str(), FILE_ATTRIBUTE_READONLY);
  EXPECT_FALSE(CopyFileW(W("data/source").c_str(), W("data/target").c_str(), FALSE));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
  SetFileAttributesW(W("data/target").c_str(), FILE_ATTRIBUTE_NORMAL);
  // Reading is all this handle shares, while the copy has to write to the target. It is closed
  // again before the moves, which replace the same file.
  HANDLE locked = Open("data/target", R, SR, OPEN_EXISTING);
  EXPECT_FALSE(CopyFileW(W("data/source").c_str(), W("data/target").c_str(), FALSE));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_SHARING_VIOLATION));
  CloseHandle(locked);

  // An existing target gives ERROR_ALREADY_EXISTS here, while CopyFileW reports ERROR_FILE_EXISTS
  // for the same situation.
  EXPECT_FALSE(MoveFileExW(W("data/source").c_str(), W("data/target").c_str(), 0));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_ALREADY_EXISTS));
  EXPECT_TRUE(MoveFileExW(W("data/source").c_str(), W("data/target").c_str(), MOVEFILE_REPLACE_EXISTING));
  EXPECT_FALSE(Exists("data/source"));
  EXPECT_EQ(Read("data/target"), "source");
  // Without regard to case the target exists already, but it is the source itself, so the move
  // must succeed without MOVEFILE_REPLACE_EXISTING.
  EXPECT_TRUE(MoveFileExW(W("data/target").c_str(), W("data/TARGET").c_str(), 0));  // a change of case
  EXPECT_TRUE(Exists("data/TARGET"));
  EXPECT_FALSE(Exists("data/target"));
  EXPECT_FALSE(MoveFileExW(W("data/none").c_str(), W("data/x").c_str(), 0));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_NOT_FOUND));

  // No half-made copies are left behind.
  std::set<std::string> names;
  // Lists the folder through the C++ library and into a set, as the iterator promises no order.
  // Any leftover from the refused copies and moves above would be an extra name.
  for (const auto& entry : std::filesystem::directory_iterator(Host("data")))
    names.insert(entry.path().filename());
  EXPECT_EQ(names, (std::set<std::string>{"TARGET", "fresh"}));
}

// The folder is created, filled, emptied and removed in turn. The file inside must be deleted
// before the folder can go.
TEST_F(KernelFileTest, Folders) {
  EXPECT_TRUE(CreateDirectoryW(W("data/sub").c_str(), nullptr));
  EXPECT_FALSE(CreateDirectoryW(W("data/sub").c_str(), nullptr));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_ALREADY_EXISTS));
  EXPECT_FALSE(CreateDirectoryW(W("none/sub").c_str(), nullptr));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_PATH_NOT_FOUND));
  Write("data/sub/file", "x");
  EXPECT_FALSE(RemoveDirectoryW(W("data/sub").c_str()));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_DIR_NOT_EMPTY));
  EXPECT_FALSE(RemoveDirectoryW(W("data/sub/file").c_str()));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_DIRECTORY));
  EXPECT_TRUE(DeleteFileW(W("data/sub/file").c_str()));
  EXPECT_TRUE(RemoveDirectoryW(W("data/sub").c_str()));
  // The parent, data, still exists, so a second removal reports a missing file and not a missing
  // path.
  EXPECT_FALSE(RemoveDirectoryW(W("data/sub").c_str()));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_NOT_FOUND));
}

TEST_F(KernelFileTest, FindFirstFileMatchesWildcards) {
  for (const char* name : {"alpha.txt", "Beta.TXT", "gamma.dat", "a.b.c", "noext"})
    Write(std::string("data/") + name, "1234");
  std::filesystem::create_directories(Host("data/sub"));
  // The names are compared in order, and the order ignores case: Beta.TXT comes after alpha.txt,
  // though by byte value it would come first. "*.*" also matches names without a dot, such as
  // noext. "*.?" finds "..", with nothing for the star, the first dot for the dot and the second
  // for the question mark.
  struct Case {
    const char* pattern;
    std::vector<std::string> found;
  } cases[] = {
      {"*", {".", "..", "a.b.c", "alpha.txt", "Beta.TXT", "gamma.dat", "noext", "sub"}},
      {"*.*", {".", "..", "a.b.c", "alpha.txt", "Beta.TXT", "gamma.dat", "noext", "sub"}},
      {"*.txt", {"alpha.txt", "Beta.TXT"}},
      {"?????.txt", {"alpha.txt"}},
      {"????.TXT", {"Beta.TXT"}},
      {"a*", {"a.b.c", "alpha.txt"}},
      {"*.?", {"..", "a.b.c"}},
      {"*a*a*", {"alpha.txt", "gamma.dat"}},
      {"NOEXT", {"noext"}},
      {"zzz*", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pattern);
    WIN32_FIND_DATAW data;
    // The wildcard is added after the path conversion, so it reaches FindFirstFileW just as the
    // table has it.
    std::u16string pattern = W("data") + u"\\" + zplat::Utf16FromUtf8(c.pattern);
    HANDLE find = FindFirstFileW(pattern.c_str(), &data);
    std::vector<std::string> found;
    // With no match the list stays empty and is still compared below, so a pattern that wrongly
    // finds nothing fails there.
    if (find == INVALID_HANDLE_VALUE) {
      EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_NOT_FOUND));
    } else {
      // FindFirstFileW has already filled in the first entry, so the body runs before the first
      // FindNextFileW.
      do {
        found.push_back(zplat::Utf8FromUtf16(data.cFileName));
        if (found.back() == "sub") {
          EXPECT_EQ(data.dwFileAttributes, DWORD(FILE_ATTRIBUTE_DIRECTORY));
        }
        if (found.back() == "noext") {
          EXPECT_EQ(data.nFileSizeLow, 4u);
        }
      } while (FindNextFileW(find, &data));
      EXPECT_EQ(GetLastError(), DWORD(ERROR_NO_MORE_FILES));
      EXPECT_FALSE(CloseHandle(find));  // find handles close with FindClose only
      EXPECT_TRUE(FindClose(find));
      EXPECT_FALSE(FindClose(find));
      EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
    }
    EXPECT_EQ(found, c.found);
  }
  // A missing folder gives a different error from a folder in which nothing matches.
  WIN32_FIND_DATAW data;
  EXPECT_EQ(FindFirstFileW((W("none") + u"\\*").c_str(), &data), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_PATH_NOT_FOUND));
}

TEST_F(KernelFileTest, TemporaryNamesAreUniqueAndExclusive) {
  WCHAR temp[MAX_PATH];
  DWORD length = GetTempPathW(MAX_PATH, temp);
  std::u16string expected = zplat::WindowsPathFromLinux(Host("temp")) + u"\\";
  // On success the length leaves out the terminator. When the buffer is too small, the size
  // returned counts it, hence the + 1 below. The rest of the test goes on using temp, so that
  // refused call must leave its text alone.
  EXPECT_EQ(length, expected.size());
  EXPECT_EQ(std::u16string(temp), expected);
  EXPECT_EQ(GetTempPathW(3, temp), expected.size() + 1);  // too small: the size needed

  // Many callers at once: every name different, every file made.
  std::vector<std::u16string> names(200);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    // The index is captured by value because the loop changes it while the threads run. Everything
    // else is captured by reference and outlives them, as they are joined below.
    threads.emplace_back([&, t] {
      for (int i = t; i < 200; i += 4) {
        WCHAR name[MAX_PATH];
        // A failed call leaves its slot empty, and the check of the prefix below then fails on it.
        if (GetTempFileNameW(temp, u"kiotest", 0, name) != 0) names[i] = name;
      }
    });
  }
  for (auto& thread : threads) thread.join();
  std::set<std::u16string> distinct(names.begin(), names.end());
  EXPECT_EQ(distinct.size(), names.size());
  for (const auto& name : names) {
    // Only the first three characters of the prefix "kiotest" go into the name.
    ASSERT_EQ(name.substr(0, expected.size() + 3), expected + u"kio");
    EXPECT_EQ(name.substr(name.size() - 4), u".TMP");
    EXPECT_EQ(GetFileAttributesW(name.c_str()), DWORD(FILE_ATTRIBUTE_ARCHIVE));
  }

  // Numbers whose file exists already are skipped: the next two numbers are taken by files made
  // beforehand, so the call after them gets the third.
  WCHAR name[MAX_PATH];
  UINT first = GetTempFileNameW(temp, u"ex", 0, name);
  ASSERT_NE(first, 0u);
  // Rebuilds the file name from a number: upper-case hexadecimal without leading zeros, so 0x2A
  // gives "ex2A.TMP".
  auto hexName = [&](UINT number) {
    char text[16];
    snprintf(text, sizeof(text), "ex%X.TMP", number & 0xFFFF);
    return std::string(text);
  };
  // Numbers run from 1 to 0xFFFF and wrap past 0, which as an argument asks the call to choose. If
  // first is 0xFFFE, next is 0xFFFF and afterNext is 1.
  UINT next = first + 1 == 0x10000 ? 1 : first + 1;
  UINT afterNext = next + 1 == 0x10000 ? 1 : next + 1;
  Write("temp/" + hexName(next), "taken");
  Write("temp/" + hexName(afterNext), "taken");
  UINT third = GetTempFileNameW(temp, u"ex", 0, name);
  EXPECT_NE(third, next);
  EXPECT_NE(third, afterNext);
  EXPECT_EQ(Read("temp/" + hexName(next)), "taken");
  EXPECT_EQ(Read("temp/" + hexName(afterNext)), "taken");
  // The size of 0 shows that the call made a new file; those made beforehand hold the 5 bytes of
  // "taken".
  EXPECT_EQ(std::filesystem::file_size(Host("temp/" + hexName(third))), 0u);

  // With a number given, the name is only made.
  EXPECT_EQ(GetTempFileNameW(temp, u"ab", 0x1A2B, name), 0x1A2Bu);
  EXPECT_EQ(std::u16string(name), expected + u"ab1A2B.TMP");
  EXPECT_EQ(GetFileAttributesW(name), INVALID_FILE_ATTRIBUTES);  // only named, not made
  EXPECT_EQ(GetTempFileNameW(W("none").c_str(), u"x", 0, name), 0u);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_DIRECTORY));
}

TEST_F(KernelFileTest, WellKnownFoldersAndFullPaths) {
  WCHAR buffer[MAX_PATH];
  EXPECT_EQ(GetWindowsDirectoryW(buffer, MAX_PATH), W("windows").size());
  EXPECT_EQ(std::u16string(buffer), W("windows"));
  EXPECT_EQ(GetSystemDirectoryW(buffer, MAX_PATH), W("windows/system32").size());
  EXPECT_EQ(std::u16string(buffer), W("windows/system32"));
  // The buffer still holds the system folder's path from the call above, so this shows that the
  // folder really exists.
  EXPECT_EQ(GetFileAttributesW(buffer), DWORD(FILE_ATTRIBUTE_DIRECTORY));

  // This setting belongs to the whole process, so FreshHost restores it in TearDown. The relative
  // names below start from here.
  ASSERT_TRUE(SetCurrentDirectoryW(W("data").c_str()));
  EXPECT_EQ(GetCurrentDirectoryW(MAX_PATH, buffer), W("data").size());
  EXPECT_EQ(std::u16string(buffer), W("data"));
  // A refused change must leave the current folder as it was; relative.txt being created in data
  // below confirms it.
  EXPECT_FALSE(SetCurrentDirectoryW(W("none").c_str()));
  HANDLE file = CreateFileW(u"relative.txt", GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  CloseHandle(file);
  EXPECT_TRUE(Exists("data/relative.txt"));

  LPWSTR part = nullptr;
  // There is no folder named sub: the ".." cancels it in the text alone, without looking at the
  // disk. The part pointer ends up inside the buffer, at the last name.
  DWORD length = GetFullPathNameW(u"sub/../x.txt", MAX_PATH, buffer, &part);
  std::u16string full = W("data") + u"\\x.txt";
  EXPECT_EQ(length, full.size());
  EXPECT_EQ(std::u16string(buffer), full);
  ASSERT_NE(part, nullptr);
  EXPECT_EQ(std::u16string(part), u"x.txt");
  // Seven characters, and the closing backslash means there is no file name, so the part pointer
  // is set to null.
  EXPECT_EQ(GetFullPathNameW(u"Z:\\a\\b\\", MAX_PATH, buffer, &part), 7u);
  EXPECT_EQ(part, nullptr);
  // The path has 6 characters, and the size needed counts the terminator: 7.
  EXPECT_EQ(GetFullPathNameW(u"Z:\\a\\b", 3, buffer, &part), 7u);  // too small: size needed
}

}  // namespace

namespace {

// Exclusive range locks hold between two handles of one process and between processes, wait
// while held, and go with the handle or the process that held them.
TEST_F(KernelFileTest, RangeLocksHoldBetweenHandlesAndProcesses) {
  Write("data/lock", "");
  HANDLE a = Open("data/lock", RW, SR | SW, OPEN_EXISTING);
  HANDLE b = Open("data/lock", RW, SR | SW, OPEN_EXISTING);
  ASSERT_NE(a, INVALID_HANDLE_VALUE);
  ASSERT_NE(b, INVALID_HANDLE_VALUE);
  // Offset 0 with a length of 1 names the first byte. The file is empty, so the locked range lies
  // past its end, which is allowed.
  OVERLAPPED at = {};
  ASSERT_TRUE(LockFileEx(a, LOCKFILE_EXCLUSIVE_LOCK, 0, 1, 0, &at));
  EXPECT_FALSE(LockFileEx(b, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_LOCK_VIOLATION));
  // Another process waits for the range until this one lets it go.
  int done[2];
  ASSERT_EQ(pipe(done), 0);
  pid_t child = fork();
  if (child == 0) {
    // The child opens a handle of its own instead of using the inherited ones, so the conflict is
    // between two processes.
    HANDLE c = CreateFileW(W("data/lock").c_str(), RW, SR | SW, nullptr, OPEN_EXISTING, 0, nullptr);
    OVERLAPPED o = {};
    // The first try must fail because the parent still holds the range; the second then waits for
    // it. Only both together report 'y'.
    bool busy = !LockFileEx(c, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &o);
    bool waited = LockFileEx(c, LOCKFILE_EXCLUSIVE_LOCK, 0, 1, 0, &o);
    char r = busy && waited ? 'y' : 'n';
    if (write(done[1], &r, 1) != 1) _exit(2);
    // Leaves at once, so the child does not run the rest of the test or the fixture's clean-up,
    // which belong to the parent.
    _exit(0);
  }
  // With the parent's copy of the write end closed, the read below ends even if the child dies
  // without reporting.
  close(done[1]);
  // Gives the child time to make its first try while the range is still locked. If the unlock came
  // sooner, that try would succeed and the child would report 'n'.
  usleep(200 * 1000);
  ASSERT_TRUE(UnlockFileEx(a, 0, 1, 0, &at));
  char r = 0;
  EXPECT_EQ(read(done[0], &r, 1), 1);
  EXPECT_EQ(r, 'y') << "the other process did not wait for the lock and then get it";
  int status = 0;
  // Must come before the next lock, since the child's lock is only sure to be gone once the child
  // has ended.
  waitpid(child, &status, 0);
  close(done[0]);
  // The child has ended: its lock went with it.
  EXPECT_TRUE(LockFileEx(b, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at));
  CloseHandle(b);
  EXPECT_TRUE(LockFileEx(a, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at));
  CloseHandle(a);
}

// A pipe opens without waiting for a writer; GetFileType tells files, devices and pipes apart.
TEST_F(KernelFileTest, FileTypesAndPipesThatDoNotBlock) {
  Write("data/plain", "x");
  // Nothing ever opens this pipe for writing, so an ordinary blocking open for reading would hang
  // the test here.
  ASSERT_EQ(mkfifo(Host("data/pipe").c_str(), 0600), 0);
  struct Case {
    std::u16string path;
    DWORD flags;
    DWORD type;
  } cases[] = {
      {W("data/plain"), 0, FILE_TYPE_DISK},
      {W("data"), FILE_FLAG_BACKUP_SEMANTICS, FILE_TYPE_DISK},
      {u"Z:\\dev\\zero", 0, FILE_TYPE_CHAR},
      {W("data/pipe"), 0, FILE_TYPE_PIPE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(zplat::Utf8FromUtf16(c.path));
    HANDLE h = CreateFileW(c.path.c_str(), GENERIC_READ, SR, nullptr, OPEN_EXISTING, c.flags, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetFileType(h), c.type);
    CloseHandle(h);
  }
  EXPECT_EQ(GetFileType(INVALID_HANDLE_VALUE), DWORD(FILE_TYPE_UNKNOWN));
}

// The shared reader of whole input files refuses what is not a regular file, and every file past
// its limit, at once.
TEST_F(KernelFileTest, WholeFileReaderRefusesFoldersDevicesPipesAndOversizedFiles) {
  // Five bytes, so the limits of 5 and 4 in the table show that a file exactly as large as the
  // limit is still read.
  Write("data/plain", "hello");
  ASSERT_EQ(mkfifo(Host("data/pipe").c_str(), 0600), 0);
  struct Case {
    std::string path;
    size_t limit;
    const char* why;  // null: read
  } cases[] = {
      {Host("data/plain"), 5, nullptr},
      {Host("data/plain"), 4, "it is larger than 4 bytes"},
      {Host("data"), 100, "it is a folder"},
      {"/dev/zero", 100, "it is not a regular file"},
      {Host("data/pipe"), 100, "it is not a regular file"},
      {Host("data/none"), 100, "No such file or directory"},
      {"", 100, "the name is empty"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    // Starts with one byte in it, so the checks show that a refusal empties the vector and that a
    // successful read replaces its contents instead of adding to them.
    std::vector<uint8_t> bytes = {1};
    std::string why;
    bool ok = zplat::ReadRegularFile(c.path, c.limit, &bytes, &why);
    EXPECT_EQ(ok, c.why == nullptr) << why;
    if (c.why) {
      EXPECT_EQ(why, c.why);
      EXPECT_TRUE(bytes.empty());
    } else {
      EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "hello");
    }
  }
}

}  // namespace
