// Windows paths on Linux. Internal to the platform and its tests; driver code uses the file
// functions, which translate through these.
//
// Drives:
//   Z:  the Linux root: Z:\work\build\bin\ZEDQ_PRC.DLL is /work/build/bin/ZEDQ_PRC.DLL.
//   C:  the folder drive_c of the host state folder (ZPlatHostRoot()/drive_c), created on first
//       use, so that a path a program hard-codes on C: stays inside the host state.
//   Other drive letters do not exist (ERROR_PATH_NOT_FOUND), UNC paths neither (ERROR_BAD_NETPATH).
// Both separators are accepted, a leading "\\?\" is ignored, "." and ".." are resolved lexically.
// The current directory is the process's Linux one, on drive Z:; a path without drive ("\x")
// lies on Z:, a relative path below the current directory.
//
// Case: Linux names are case-sensitive, Windows ones are not. Names that the platform or the
// driver builds itself are used as they are; when a name does not exist exactly, the file
// functions look for a name that differs only in case (the platform's simple case mapping of
// Latin, Greek, Cyrillic and full-width letters) in the same folder and use that one
// (MatchExistingCase). Where several match, the first in byte order wins.
#pragma once

#include <string>
#include <string_view>

#include "../windef.h"

#define ZPLAT_CXX_API __attribute__((visibility("default")))

namespace zplat {

// UTF-16 <-> UTF-8. Unpaired surrogates and malformed bytes become U+FFFD.
ZPLAT_CXX_API std::string Utf8FromUtf16(std::u16string_view text);
ZPLAT_CXX_API std::u16string Utf16FromUtf8(std::string_view text);

// Simple case folding of one UTF-16 unit (see above) and case-insensitive equality.
ZPLAT_CXX_API WCHAR FoldCase(WCHAR c);
ZPLAT_CXX_API bool EqualNoCase(std::u16string_view a, std::u16string_view b);

// The absolute, canonical Windows form of a path ("Z:\a\b", drive letter in capitals, trailing
// separator kept). Returns ERROR_SUCCESS or ERROR_PATH_NOT_FOUND (NULL or empty path),
// ERROR_BAD_NETPATH (UNC). Wildcards are left alone.
ZPLAT_CXX_API DWORD FullWindowsPath(const WCHAR* path, std::u16string* full);

// The Linux path of a Windows path, lexically (no file system access besides creating drive C:'s
// folder). Fails also with ERROR_INVALID_NAME for characters Windows forbids in names
// (< > " | ? * and control characters, ':' after the drive) and ERROR_PATH_NOT_FOUND for a drive
// that does not exist.
ZPLAT_CXX_API DWORD LinuxPathFromWindows(const WCHAR* path, std::string* linuxPath);

// The Windows path (Z:\...) of a Linux path; a relative one is taken from the current directory.
ZPLAT_CXX_API std::u16string WindowsPathFromLinux(std::string_view linuxPath);

// The path itself when it exists; else the same path with each component that does not exist
// exactly replaced by an existing name differing only in case, as far as such names exist (the
// rest stays as given, so the result also serves to create a file).
ZPLAT_CXX_API std::string MatchExistingCase(const std::string& linuxPath);

// What the file functions use: LinuxPathFromWindows followed by MatchExistingCase.
ZPLAT_CXX_API DWORD HostPathFromWindows(const WCHAR* path, std::string* linuxPath);

// The Windows current directory (no trailing separator except at a drive root).
ZPLAT_CXX_API std::u16string CurrentWindowsDirectory();

// Windows' rule for returning a string into a caller's buffer of `size` characters: when it fits
// (with its terminator) it is copied and its length returned; else nothing is copied and the size
// needed, terminator included, is returned.
ZPLAT_CXX_API DWORD CopyStringOut(std::u16string_view text, WCHAR* buffer, DWORD size);

}  // namespace zplat
