// Windows paths on Linux (see zplat/paths.h).
#include <winbase.h>
#include <zplat/host.h>
#include <zplat/paths.h>
#include <zplat/shares.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <vector>

#include "core_internal.h"

namespace zplat {

namespace {

// Translates between Windows and Linux paths and converts the UTF-16 and UTF-8 text they are made
// of. A Windows path first goes through FullWindowsPath, which makes it absolute and resolves its
// dots; LinuxPathFromWindows then swaps the drive for a Linux root, and HostPathFromWindows also
// fits the result to the case of names on disk. In the other direction WindowsPathFromLinux puts
// its result on drive Z. The table of mapped shares is shared state, so g_shareLock must be held
// wherever it is read or changed.
constexpr char16_t kReplacement = 0xFFFD;

bool IsSeparator(char16_t c) {
  return c == u'\\' || c == u'/';
}

std::string LinuxCurrentDirectory() {
  std::vector<char> buffer(4096);
  // Doubles the buffer as long as getcwd reports ERANGE, so a long folder name is not cut; any
  // other failure falls back to the root.
  while (getcwd(buffer.data(), buffer.size()) == nullptr) {
    if (errno != ERANGE) return "/";
    buffer.resize(buffer.size() * 2);
  }
  return buffer.data();
}

// Splits at separators, dropping empty and "." components and resolving "..".
void AppendComponents(std::u16string_view text, std::vector<std::u16string>* parts) {
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = start;
    while (end < text.size() && !IsSeparator(text[end])) ++end;
    std::u16string_view part = text.substr(start, end - start);
    if (part == u"..") {
      // This also pops components the caller had already put in, such as those of the current
      // directory. At the root it does nothing: "\a\..\..\b" leaves just "b".
      if (!parts->empty()) parts->pop_back();
    } else if (!part.empty() && part != u".") {
      parts->emplace_back(part);
    }
    start = end + 1;
  }
}

bool IsInvalidNameChar(char16_t c) {
  return c < 32 || c == u'<' || c == u'>' || c == u'"' || c == u'|' || c == u'?' || c == u'*' || c == u':';
}

// Network shares a test or the print host made reachable: "\\server\share" -> a local folder.
std::mutex g_shareLock;
// No two names are equal when case is ignored, because ZPlatMapNetworkShare drops the old entry
// before adding one. MapSharePath takes the first match in order of registration.
std::vector<std::pair<std::u16string, std::u16string>> g_shares;

// The local form of a path on a mapped share ("\\srv\ovl\a.QFM" -> "<folder>\a.QFM"); false for
// any other path.
bool MapSharePath(std::u16string_view text, std::u16string* local) {
  std::lock_guard<std::mutex> lock(g_shareLock);
  for (const auto& [share, folder] : g_shares) {
    if (text.size() < share.size()) continue;
    if (!EqualNoCase(text.substr(0, share.size()), share)) continue;
    // The share name must end at a component boundary, or "\\srv\ovl2\a" would match the share
    // "\\srv\ovl".
    if (text.size() > share.size() && !IsSeparator(text[share.size()])) continue;
    // ".." stops at the share's root, as on a server.
    std::vector<std::u16string> parts;
    AppendComponents(text.substr(share.size()), &parts);
    *local = folder;
    for (const std::u16string& part : parts) *local += u"\\" + part;
    // AppendComponents loses a trailing separator, so it is put back for FullWindowsPath to see.
    if (IsSeparator(text.back()) && !parts.empty()) *local += u'\\';
    return true;
  }
  return false;
}

std::string DriveCRoot() {
  std::string root = HostPath("drive_c");
  // Runs on each call; if the folder already exists, mkdir fails and changes nothing.
  mkdir(root.c_str(), 0755);
  return root;
}

}  // namespace

// Joins surrogate pairs before encoding: D83D DE00 becomes 0x10000 + (0x3D << 10) + 0x200 =
// 0x1F600, written as F0 9F 98 80. A surrogate without its partner becomes U+FFFD, so the output
// is well-formed UTF-8.
std::string Utf8FromUtf16(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    uint32_t c = text[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = kReplacement;
    }
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

std::u16string Utf16FromUtf8(std::string_view text) {
  std::u16string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    uint8_t lead = static_cast<uint8_t>(text[i]);
    // Number of continuation bytes the lead byte calls for; -1 marks a byte that cannot start a
    // sequence.
    int extra = lead < 0x80             ? 0
                : (lead & 0xE0) == 0xC0 ? 1
                : (lead & 0xF0) == 0xE0 ? 2
                : (lead & 0xF8) == 0xF0 ? 3
                                        : -1;
    uint32_t c = extra == 0 ? lead : extra == 1 ? (lead & 0x1F) : extra == 2 ? (lead & 0x0F) : (lead & 0x07);
    bool ok = extra >= 0 && i + extra < text.size();
    for (int k = 1; ok && k <= extra; ++k) {
      uint8_t next = static_cast<uint8_t>(text[i + k]);
      if ((next & 0xC0) != 0x80) ok = false;
      c = (c << 6) | (next & 0x3F);
    }
    static constexpr uint32_t kMinimum[] = {0, 0x80, 0x800, 0x10000};
    // Rejects overlong forms, values beyond Unicode and encoded surrogates. The test of ok must
    // come first, since extra may be -1 and would index before the table.
    if (ok && (c < kMinimum[extra] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))) ok = false;
    if (!ok) {
      out += kReplacement;
      // Skips one byte only, so decoding resumes at the very next one: C0 80 gives two replacement
      // characters, and a valid character after a broken lead byte survives.
      ++i;
      continue;
    }
    if (c >= 0x10000) {
      c -= 0x10000;
      out += static_cast<char16_t>(0xD800 + (c >> 10));
      out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
    } else {
      out += static_cast<char16_t>(c);
    }
    i += extra + 1;
  }
  return out;
}

WCHAR FoldCase(WCHAR c) {
  return core::ToUpper(c);
}

bool EqualNoCase(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (FoldCase(a[i]) != FoldCase(b[i])) return false;
  }
  return true;
}

std::u16string CurrentWindowsDirectory() {
  return WindowsPathFromLinux(LinuxCurrentDirectory());
}

// Returns an error code and writes *full only on success. The result has an upper-case drive
// letter, a colon and a backslash, then the components joined by single backslashes, so it is at
// least three characters long; LinuxPathFromWindows relies on that.
DWORD FullWindowsPath(const WCHAR* path, std::u16string* full) {
  if (path == nullptr || path[0] == 0) return ERROR_PATH_NOT_FOUND;
  std::u16string_view text(path);
  if (text.size() >= 4 && IsSeparator(text[0]) && IsSeparator(text[1]) && text[2] == u'?' &&
      IsSeparator(text[3])) {
    text.remove_prefix(4);
    if (text.size() >= 4 && (text[0] == u'U' || text[0] == u'u') && (text[1] == u'N' || text[1] == u'n') &&
        (text[2] == u'C' || text[2] == u'c') && IsSeparator(text[3])) {
      // The "\\?\UNC\" form is refused outright, without consulting the share table.
      return ERROR_BAD_NETPATH;
    }
  }
  if (text.size() >= 2 && IsSeparator(text[0]) && IsSeparator(text[1])) {
    std::u16string local;
    if (!MapSharePath(text, &local)) return ERROR_BAD_NETPATH;
    // The local path goes through the whole routine again, which resolves a relative folder and
    // collapses doubled separators. MapSharePath has released the lock by now.
    return FullWindowsPath(local.c_str(), full);
  }

  char16_t drive;
  std::vector<std::u16string> parts;
  bool hasDrive = text.size() >= 2 && text[1] == u':' &&
                  ((text[0] >= u'A' && text[0] <= u'Z') || (text[0] >= u'a' && text[0] <= u'z'));
  if (hasDrive) {
    drive = FoldCase(text[0]);
    text.remove_prefix(2);
    if (text.empty() || !IsSeparator(text[0])) {
      // Drive-relative ("Z:name"): below the current directory when that lies on this drive.
      std::u16string current = CurrentWindowsDirectory();
      if (current[0] == drive) AppendComponents(std::u16string_view(current).substr(2), &parts);
    }
  } else if (!text.empty() && IsSeparator(text[0])) {
    drive = CurrentWindowsDirectory()[0];
  } else {
    std::u16string current = CurrentWindowsDirectory();
    drive = current[0];
    AppendComponents(std::u16string_view(current).substr(2), &parts);
  }
  bool trailingSeparator = !text.empty() && IsSeparator(text.back());
  AppendComponents(text, &parts);

  std::u16string out;
  out += drive;
  out += u":\\";
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) out += u'\\';
    out += parts[i];
  }
  // A trailing separator is kept except at a drive root, which already ends in one.
  if (trailingSeparator && !parts.empty()) out += u'\\';
  *full = std::move(out);
  return ERROR_SUCCESS;
}

DWORD LinuxPathFromWindows(const WCHAR* path, std::string* linuxPath) {
  std::u16string full;
  DWORD error = FullWindowsPath(path, &full);
  if (error != ERROR_SUCCESS) return error;
  // Starts behind the drive prefix, whose colon would otherwise count as an invalid character.
  for (size_t i = 3; i < full.size(); ++i) {
    if (IsInvalidNameChar(full[i])) return ERROR_INVALID_NAME;
  }
  std::string root;
  if (full[0] == u'Z') {
    root = "";
  } else if (full[0] == u'C') {
    root = DriveCRoot();
  } else {
    return ERROR_PATH_NOT_FOUND;
  }
  std::u16string rest = full.substr(2);
  std::replace(rest.begin(), rest.end(), u'\\', u'/');
  *linuxPath = root + Utf8FromUtf16(rest);
  // Only a drive root has a full path of three characters. For C the slash after the root folder
  // is dropped; for Z the lone "/" has to stay.
  if (linuxPath->size() > 1 && linuxPath->back() == '/' && full.size() == 3) linuxPath->pop_back();
  return ERROR_SUCCESS;
}

// A relative path is taken from the current directory, and dots are resolved on the text alone,
// without following symbolic links. A trailing slash is lost.
std::u16string WindowsPathFromLinux(std::string_view linuxPath) {
  std::string absolute;
  if (linuxPath.empty() || linuxPath[0] != '/') {
    absolute = LinuxCurrentDirectory();
    absolute += '/';
  }
  absolute += linuxPath;
  std::vector<std::u16string> parts;
  AppendComponents(Utf16FromUtf8(absolute), &parts);
  std::u16string out = u"Z:\\";
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) out += u'\\';
    out += parts[i];
  }
  return out;
}

// Walks the path from the left and replaces each component that does not exist as spelled by an
// entry that differs only in case. With a folder "Docs" on disk, "/u/DOCS/new.txt" becomes
// "/u/Docs/new.txt".
std::string MatchExistingCase(const std::string& linuxPath) {
  struct stat info;
  // An exact match wins at once and saves reading folders. lstat also accepts a symbolic link
  // whose target is gone.
  if (linuxPath.empty() || lstat(linuxPath.c_str(), &info) == 0) return linuxPath;
  std::string result;
  size_t start = 0;
  if (linuxPath[0] == '/') {
    result = "/";
    start = 1;
  }
  while (start < linuxPath.size()) {
    size_t end = linuxPath.find('/', start);
    if (end == std::string::npos) end = linuxPath.size();
    std::string part = linuxPath.substr(start, end - start);
    std::string folder = result.empty() ? "." : result;
    std::string candidate = result + part;
    if (!part.empty() && lstat(candidate.c_str(), &info) != 0) {
      std::u16string wanted = Utf16FromUtf8(part);
      std::string best;
      if (DIR* dir = opendir(folder.c_str())) {
        while (dirent* entry = readdir(dir)) {
          // Among several matches the smallest name in byte order is taken, so the result does not
          // depend on the order readdir returns.
          if (EqualNoCase(Utf16FromUtf8(entry->d_name), wanted) && (best.empty() || best > entry->d_name)) {
            best = entry->d_name;
          }
        }
        closedir(dir);
      }
      // Nothing matches, so the rest stays as the caller spelled it; this lets a new file be
      // created under its given name.
      if (best.empty()) return result + linuxPath.substr(start);
      part = best;
    }
    result += part;
    if (end < linuxPath.size()) result += '/';
    start = end + 1;
  }
  return result;
}

DWORD HostPathFromWindows(const WCHAR* path, std::string* linuxPath) {
  DWORD error = LinuxPathFromWindows(path, linuxPath);
  if (error == ERROR_SUCCESS) *linuxPath = MatchExistingCase(*linuxPath);
  return error;
}

// Returns the length without the terminator on success, but the size needed including it when the
// buffer is null or too small. For "C:\a", size 5 copies and returns 4, while size 4 returns 5 and
// leaves the buffer untouched.
DWORD CopyStringOut(std::u16string_view text, WCHAR* buffer, DWORD size) {
  if (buffer == nullptr || size <= text.size()) return static_cast<DWORD>(text.size() + 1);
  std::copy(text.begin(), text.end(), buffer);
  buffer[text.size()] = 0;
  return static_cast<DWORD>(text.size());
}

}  // namespace zplat

// Adds or replaces a mapping; a null or empty folder only removes it. TRUE is returned even if
// there was nothing to remove.
ZPLAT_API BOOL ZPlatMapNetworkShare(const WCHAR* share, const WCHAR* folder) {
  if (!share || share[0] != u'\\' || share[1] != u'\\' || !share[2]) return FALSE;
  if (folder && (folder[0] == u'\\' || folder[0] == u'/') && (folder[1] == u'\\' || folder[1] == u'/'))
    return FALSE;  // a share stands for a local folder, never for another share
  std::u16string name(share);
  while (name.size() > 2 && (name.back() == u'\\' || name.back() == u'/')) name.pop_back();
  std::lock_guard<std::mutex> lock(zplat::g_shareLock);
  auto& shares = zplat::g_shares;
  shares.erase(std::remove_if(shares.begin(), shares.end(),
                              [&](const auto& s) { return zplat::EqualNoCase(s.first, name); }),
               shares.end());
  if (folder && folder[0]) shares.emplace_back(name, folder);
  return TRUE;
}

ZPLAT_API void ZPlatUnmapNetworkShares(void) {
  std::lock_guard<std::mutex> lock(zplat::g_shareLock);
  zplat::g_shares.clear();
}
