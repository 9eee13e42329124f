// Profile (INI) files: GetPrivateProfile*, WritePrivateProfile*. A file is read as UTF-16 when
// it starts with the UTF-16 byte-order mark, as UTF-8 when it starts with the UTF-8 one and as
// ANSI (code page 1252) otherwise; a change is written back in the file's own encoding (new files
// are ANSI), under a lock and atomically, keeping every other line as it was.
#include <winbase.h>
#include <winreg.h>
#include <zplat/host.h>
#include <zplat/paths.h>
#include <zplat/statefile.h>

#include <sys/stat.h>

#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "u16.h"

namespace zplat {
namespace {

// Keeps no parsed file between calls: a lookup or change loads the whole file into a list of lines
// and scans these for section headers and entries. Reads go through Lookup or SectionLines, and
// their result is then cut to fit the caller's buffer. Writes go through Change, which loads the
// lines, lets a callback edit them and stores them only if the callback returns true. The encoding
// found while loading travels with the lines, so that storing can use it again. The ANSI entry
// points convert their strings, then call the wide form or the same helpers.
enum class Encoding { Ansi, Utf16, Utf8 };

struct IniFile {
  Encoding encoding = Encoding::Ansi;
  // Lines without their line ends, in file order; comments, blank lines and unknown text stay in
  // here, so that they survive a rewrite.
  std::vector<std::u16string> lines;
  bool exists = false;
};

// Held around reads as well as changes. It is not recursive, so Lookup, SectionLines and the
// Change callbacks must not take it themselves.
std::mutex& gLock = *new std::mutex;  // never destroyed: calls may come while the process exits

// Strips spaces and tabs only. The second loop stops at b, so a string of nothing but blanks gives
// an empty one.
std::u16string Trim(std::u16string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && (s[b] == u' ' || s[b] == u'\t')) ++b;
  while (e > b && (s[e - 1] == u' ' || s[e - 1] == u'\t')) --e;
  return std::u16string(s.substr(b, e - b));
}

// The section a line opens, if it is a section header.
bool SectionOf(const std::u16string& line, std::u16string* name) {
  std::u16string t = Trim(line);
  if (t.empty() || t[0] != u'[') return false;
  // A missing bracket is tolerated: the name is then the rest of the line. Text after the bracket
  // is ignored: in "[ab] x" close is 3, so 2 characters from index 1 give "ab".
  size_t close = t.find(u']');
  *name = Trim(
      std::u16string_view(t).substr(1, close == std::u16string::npos ? std::u16string::npos : close - 1));
  return true;
}

// The key and value of an entry line; comments and blank lines are no entries.
bool EntryOf(const std::u16string& line, std::u16string* key, std::u16string* value) {
  std::u16string t = Trim(line);
  if (t.empty() || t[0] == u';') return false;
  // The first equals sign splits the line, so "a=b=c" has the key "a" and the value "b=c". A line
  // without one is still an entry, with the whole line as key and an empty value.
  size_t eq = t.find(u'=');
  *key = Trim(std::u16string_view(t).substr(0, eq));
  *value = eq == std::u16string::npos ? std::u16string() : Trim(std::u16string_view(t).substr(eq + 1));
  return true;
}

// The Linux path of a profile file: a bare file name lies in the Windows folder.
DWORD ProfilePath(const WCHAR* fileName, std::string* path) {
  // A null name means win.ini, while an empty one is an error.
  std::u16string name = fileName ? U16(fileName) : u"win.ini";
  if (name.empty()) return ERROR_PATH_NOT_FOUND;
  if (name.find_first_of(u"\\/:") == std::u16string::npos) {
    *path = MatchExistingCase(HostPath("windows/" + Utf8FromUtf16(name)));
    return ERROR_SUCCESS;
  }
  return HostPathFromWindows(name.c_str(), path);
}

// The lock's name comes from a checksum of the path, which makes a flat file name out of any path.
// Two paths with the same checksum merely share a lock and wait for each other.
std::string LockPath(const std::string& path) {
  return HostPath("locks/profile-" + std::to_string(StateCrc32(path.data(), path.size())) + ".lock");
}

void Read(const std::string& path, IniFile* ini) {
  // When nothing can be read, bytes stays empty and the result is an ANSI file without lines; this
  // is how a new file begins in Change.
  std::string bytes;
  ini->exists = ReadStateFile(path, &bytes);
  std::u16string text;
  if (bytes.size() >= 2 && (unsigned char)bytes[0] == 0xFF && (unsigned char)bytes[1] == 0xFE) {
    ini->encoding = Encoding::Utf16;
    // Whole 16-bit units only: a file of 7 bytes has 5 after the mark, which gives 2 characters,
    // and the odd last byte is dropped.
    text.resize((bytes.size() - 2) / 2);
    std::memcpy(text.data(), bytes.data() + 2, text.size() * 2);
  } else if (bytes.size() >= 3 && bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) {
    ini->encoding = Encoding::Utf8;
    text = FromUtf8(std::string_view(bytes).substr(3));
  } else {
    ini->encoding = Encoding::Ansi;
    text = AnsiToU16(std::string_view(bytes));
  }
  ini->lines.clear();
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find(u'\n', start);
    std::u16string line =
        text.substr(start, end == std::u16string::npos ? std::u16string::npos : end - start);
    // Accepts both CR LF and bare LF as line ends; only one CR is taken off.
    if (!line.empty() && line.back() == u'\r') line.pop_back();
    ini->lines.push_back(line);
    if (end == std::u16string::npos) break;
    // When the text ends with a line feed, start now equals its size and the loop ends, so no
    // empty extra line appears that would grow the file at each rewrite.
    start = end + 1;
  }
}

bool Write(const std::string& path, const IniFile& ini) {
  // Read took the line ends off, so CR LF is put after each line here, the last one included.
  std::u16string text;
  for (const auto& line : ini.lines) text += line + u"\r\n";
  std::string bytes;
  switch (ini.encoding) {
    case Encoding::Utf16:
      bytes = "\xFF\xFE";
      bytes.append(reinterpret_cast<const char*>(text.data()), text.size() * 2);
      break;
    case Encoding::Utf8:
      bytes = "\xEF\xBB\xBF" + ToUtf8(text);
      break;
    case Encoding::Ansi:
      bytes = U16ToAnsi(text);
      break;
  }
  return WriteStateFile(path, bytes);
}

// Index range [first, end) of the lines of a section (after its header); false when missing.
bool FindSection(const IniFile& ini, std::u16string_view app, size_t* header, size_t* end) {
  std::u16string name;
  for (size_t i = 0; i < ini.lines.size(); ++i) {
    if (SectionOf(ini.lines[i], &name) && U16IEqual(name, app)) {
      *header = i;
      // The first header that matches wins; a later section of the same name is not looked at. The
      // range runs up to the next header of whatever name, or to the end of the file. header and
      // end are set only when true is returned.
      size_t j = i + 1;
      while (j < ini.lines.size() && !SectionOf(ini.lines[j], &name)) ++j;
      *end = j;
      return true;
    }
  }
  return false;
}

// Copies strings, each ended by a zero, into a buffer of nSize characters with a final zero; when
// they do not fit, the list is cut and ends with two zeros, and nSize - 2 is returned, as Windows
// does. Works for the wide and the ANSI forms.
template <typename Char>
DWORD CopyList(const std::basic_string<Char>& joined, Char* out, DWORD nSize) {
  if (nSize == 0) return 0;
  if (nSize == 1) {
    out[0] = 0;
    return 0;
  }
  // The joined text already holds the zero of each string, so one more is needed for the list. "a"
  // and "bc" join to 5 characters: a buffer of 6 takes them and 5 is returned.
  if (joined.size() + 1 <= nSize) {
    std::memcpy(out, joined.data(), joined.size() * sizeof(Char));
    out[joined.size()] = 0;
    // An empty list has no string zero of its own, so the second zero is added here; nSize is at
    // least 2 at this point.
    if (joined.empty()) out[1] = 0;
    return DWORD(joined.size());
  }
  // With the same 5 characters and nSize 5, 3 are copied ("a", zero, "b"), places 3 and 4 become
  // zero and 3 is returned.
  std::memcpy(out, joined.data(), (nSize - 2) * sizeof(Char));
  out[nSize - 2] = out[nSize - 1] = 0;
  return nSize - 2;
}

std::u16string JoinList(const std::vector<std::u16string>& items) {
  std::u16string all;
  for (const auto& s : items) all += s + u'\0';
  return all;
}

// What GetPrivateProfileString reads, as strings before the copy into the caller's buffer.
// kind: 0 a value (result[0]), 1 the section names, 2 the key names of a section.
bool Lookup(const WCHAR* app, const WCHAR* key, const WCHAR* fileName, std::vector<std::u16string>* result,
            int* kind) {
  std::string path;
  IniFile ini;
  // A path that cannot be resolved is not reported: the lookup goes on with no lines, as for an
  // empty file.
  if (ProfilePath(fileName, &path) == ERROR_SUCCESS) Read(path, &ini);
  std::u16string name, k, v;
  if (!app) {
    *kind = 1;
    for (const auto& line : ini.lines)
      if (SectionOf(line, &name)) result->push_back(name);
    return true;
  }
  // Left unset when the section is missing, so they may be used only behind a check of found.
  size_t header, end;
  bool found = FindSection(ini, U16(app), &header, &end);
  if (!key) {
    *kind = 2;
    if (found)
      for (size_t i = header + 1; i < end; ++i)
        if (EntryOf(ini.lines[i], &k, &v)) result->push_back(k);
    return found;
  }
  *kind = 0;
  if (found)
    for (size_t i = header + 1; i < end; ++i)
      if (EntryOf(ini.lines[i], &k, &v) && U16IEqual(k, U16(key))) {
        // One pair of matching quotes is taken off, which lets a value keep blanks at its ends.
        // The size check matters: a lone quote is its own first and last character, and size - 2
        // would wrap around.
        if (v.size() >= 2 && (v[0] == u'"' || v[0] == u'\'') && v.back() == v[0])
          v = v.substr(1, v.size() - 2);
        result->push_back(v);
        return true;
      }
  return false;
}

// Unlike Lookup, gives whole entry lines, trimmed at the ends but with quotes and the blanks
// around the equals sign kept. Comments and blank lines are left out.
bool SectionLines(const WCHAR* app, const WCHAR* fileName, std::vector<std::u16string>* result) {
  std::string path;
  IniFile ini;
  if (ProfilePath(fileName, &path) == ERROR_SUCCESS) Read(path, &ini);
  size_t header, end;
  if (!FindSection(ini, U16(app), &header, &end)) return false;
  std::u16string k, v;
  for (size_t i = header + 1; i < end; ++i)
    if (EntryOf(ini.lines[i], &k, &v)) result->push_back(Trim(ini.lines[i]));
  return true;
}

// Changes a profile file under its lock.
BOOL Change(const WCHAR* fileName, const std::function<bool(IniFile&)>& change) {
  std::string path;
  DWORD rc = ProfilePath(fileName, &path);
  if (rc != ERROR_SUCCESS) {
    SetLastError(rc);
    return FALSE;
  }
  size_t slash = path.rfind('/');
  struct stat st;
  // The folder must already exist, as it is not created here. A slash at index 0 means the root
  // folder, which needs no check.
  if (slash != std::string::npos && slash > 0 && stat(path.substr(0, slash).c_str(), &st) != 0) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return FALSE;
  }
  // Both locks are taken before the file is read and held until it is written: the mutex for
  // threads of this process, the lock file for other processes. Reading earlier would let a change
  // made in between be overwritten.
  std::lock_guard<std::mutex> guard(gLock);
  StateLock lock(LockPath(path));
  IniFile ini;
  Read(path, &ini);
  // The callback returns false when there was nothing to delete; the call still succeeds and the
  // file is not touched.
  if (!change(ini)) return TRUE;  // nothing to change
  if (!Write(path, ini)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  return TRUE;
}

// Takes the header line too, along with comments and blank lines up to the next header.
void DeleteSection(IniFile& ini, size_t header, size_t end) {
  ini.lines.erase(ini.lines.begin() + header, ini.lines.begin() + end);
}

// Index just after the section's last line that is not blank; comment lines count as well. With
// the header at 0, an entry at 1, a blank line at 2 and the next header at 3 it gives 2. A section
// without such lines gives header + 1.
size_t LastEntryLine(const IniFile& ini, size_t header, size_t end) {
  size_t at = header + 1;
  for (size_t i = header + 1; i < end; ++i)
    if (!Trim(ini.lines[i]).empty()) at = i + 1;
  return at;
}

// Reads strings laid end to end until an empty one: "a=1", "b=2" and a final zero give two items,
// the pointer moving 4 characters each time. A null list gives no items.
std::vector<std::u16string> SplitList(const WCHAR* list) {
  std::vector<std::u16string> items;
  while (list && *list) {
    std::u16string s = U16(list);
    items.push_back(s);
    list += s.size() + 1;
  }
  return items;
}

}  // namespace
}  // namespace zplat

using namespace zplat;

ZPLAT_API DWORD WINAPI GetPrivateProfileStringW(LPCWSTR lpAppName, LPCWSTR lpKeyName, LPCWSTR lpDefault,
                                                LPWSTR lpReturnedString, DWORD nSize, LPCWSTR lpFileName) {
  // A size of zero must be turned away here, since nSize - 1 below would wrap around.
  if (!lpReturnedString || nSize == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::vector<std::u16string> result;
  int kind = 0;
  bool found;
  {
    std::lock_guard<std::mutex> guard(gLock);
    found = Lookup(lpAppName, lpKeyName, lpFileName, &result, &kind);
  }
  // A null section or key name asked for a list, which is copied with its double zero and never
  // falls back to lpDefault.
  if (kind != 0) {
    SetLastError(found ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND);
    return CopyList(JoinList(result), lpReturnedString, nSize);
  }
  std::u16string value;
  if (found) {
    value = result[0];
  } else {
    // Only the default loses its trailing spaces here; a value from the file was trimmed when its
    // line was split.
    value = U16(lpDefault);
    while (!value.empty() && value.back() == u' ') value.pop_back();
    SetLastError(ERROR_FILE_NOT_FOUND);
  }
  // Leaves room for the zero: "abcdef" with nSize 5 is stored as "abcd" and 4 is returned.
  size_t n = value.size() < nSize - 1 ? value.size() : nSize - 1;
  std::memcpy(lpReturnedString, value.data(), n * 2);
  lpReturnedString[n] = 0;
  if (found) SetLastError(n < value.size() ? ERROR_MORE_DATA : ERROR_SUCCESS);
  return DWORD(n);
}

ZPLAT_API DWORD WINAPI GetPrivateProfileStringA(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpDefault,
                                                LPSTR lpReturnedString, DWORD nSize, LPCSTR lpFileName) {
  if (!lpReturnedString || nSize == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::u16string app = AnsiToU16(lpAppName), key = AnsiToU16(lpKeyName), def = AnsiToU16(lpDefault),
                 file = AnsiToU16(lpFileName);
  // The wide call fills this buffer and not one of the caller's size, because the cut must be made
  // on ANSI bytes. No lock is taken here: the wide function takes gLock, and a second lock on the
  // same thread would deadlock.
  std::vector<WCHAR> wide(65536);
  DWORD n = GetPrivateProfileStringW(lpAppName ? app.c_str() : nullptr, lpKeyName ? key.c_str() : nullptr,
                                     def.c_str(), wide.data(), DWORD(wide.size()),
                                     lpFileName ? file.c_str() : nullptr);
  // Kept because the conversion and copying that follow might change the last error; it is set
  // again before returning.
  DWORD error = GetLastError();
  bool list = !lpAppName || !lpKeyName;
  std::string bytes = U16ToAnsi(std::u16string_view(wide.data(), n));
  if (list) {
    DWORD count = CopyList(bytes, lpReturnedString, nSize);
    SetLastError(error);
    return count;
  }
  size_t m = bytes.size() < nSize - 1 ? bytes.size() : nSize - 1;
  std::memcpy(lpReturnedString, bytes.data(), m);
  lpReturnedString[m] = 0;
  SetLastError(error);
  return DWORD(m);
}

ZPLAT_API UINT WINAPI GetPrivateProfileIntW(LPCWSTR lpAppName, LPCWSTR lpKeyName, INT nDefault,
                                            LPCWSTR lpFileName) {
  // A missing name would make Lookup return a list, for which result[0] need not exist.
  if (!lpAppName || !lpKeyName) return UINT(nDefault);
  std::vector<std::u16string> result;
  int kind = 0;
  {
    std::lock_guard<std::mutex> guard(gLock);
    if (!Lookup(lpAppName, lpKeyName, lpFileName, &result, &kind)) return UINT(nDefault);
  }
  const std::u16string& v = result[0];
  size_t i = 0;
  bool negative = false;
  // At most one sign is taken, and the index moves past it.
  if (i < v.size() && (v[i] == u'-' || v[i] == u'+')) negative = v[i++] == u'-';
  uint32_t n = 0;
  // Stops at the first character that is no digit, so "12abc" gives 12 and "abc" gives 0, not
  // nDefault. Large numbers wrap modulo 2^32.
  for (; i < v.size() && v[i] >= u'0' && v[i] <= u'9'; ++i) n = n * 10 + uint32_t(v[i] - u'0');
  // Subtracting from zero in unsigned arithmetic gives the bit pattern of the negative number:
  // "-5" returns 4294967291, which is -5 when taken as INT.
  return negative ? UINT(0u - n) : UINT(n);
}

ZPLAT_API DWORD WINAPI GetPrivateProfileSectionW(LPCWSTR lpAppName, LPWSTR lpReturnedString, DWORD nSize,
                                                 LPCWSTR lpFileName) {
  if (!lpAppName || !lpReturnedString) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::vector<std::u16string> lines;
  {
    std::lock_guard<std::mutex> guard(gLock);
    // The result is not checked: a missing section leaves the list empty, and the caller gets two
    // zeros and a length of 0.
    SectionLines(lpAppName, lpFileName, &lines);
  }
  return CopyList(JoinList(lines), lpReturnedString, nSize);
}

ZPLAT_API DWORD WINAPI GetPrivateProfileSectionA(LPCSTR lpAppName, LPSTR lpReturnedString, DWORD nSize,
                                                 LPCSTR lpFileName) {
  if (!lpAppName || !lpReturnedString) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::vector<std::u16string> lines;
  {
    std::lock_guard<std::mutex> guard(gLock);
    std::u16string app = AnsiToU16(lpAppName), file = AnsiToU16(lpFileName);
    SectionLines(app.c_str(), lpFileName ? file.c_str() : nullptr, &lines);
  }
  // Converted before the copy, so that nSize and the returned count are in bytes.
  return CopyList(U16ToAnsi(JoinList(lines)), lpReturnedString, nSize);
}

ZPLAT_API BOOL WINAPI WritePrivateProfileStringW(LPCWSTR lpAppName, LPCWSTR lpKeyName, LPCWSTR lpString,
                                                 LPCWSTR lpFileName) {
  if (!lpAppName) {
    if (!lpKeyName && !lpString) return TRUE;  // the flush request: files are always written at once
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::u16string app = U16(lpAppName), key = U16(lpKeyName), value = U16(lpString);
  return Change(lpFileName, [&](IniFile& ini) {
    size_t header, end;
    bool found = FindSection(ini, app, &header, &end);
    // A null key deletes the whole section, whatever lpString holds.
    if (!lpKeyName) {
      if (!found) return false;
      DeleteSection(ini, header, end);
      return true;
    }
    std::u16string k, v;
    if (found)
      for (size_t i = header + 1; i < end; ++i)
        if (EntryOf(ini.lines[i], &k, &v) && U16IEqual(k, key)) {
          // A null string deletes the entry. Returning right after the edit matters, since the
          // erase makes end out of date. A replaced line takes the caller's spelling of the key.
          if (!lpString)
            ini.lines.erase(ini.lines.begin() + i);
          else
            ini.lines[i] = key + u"=" + value;
          return true;
        }
    if (!lpString) return false;
    if (!found) {
      ini.lines.push_back(u"[" + app + u"]");
      ini.lines.push_back(key + u"=" + value);
      return true;
    }
    // The new entry goes after the last line that is not blank, so that blank lines before the
    // next section still separate the two.
    ini.lines.insert(ini.lines.begin() + LastEntryLine(ini, header, end), key + u"=" + value);
    return true;
  });
}

ZPLAT_API BOOL WINAPI WritePrivateProfileStringA(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpString,
                                                 LPCSTR lpFileName) {
  std::u16string app = AnsiToU16(lpAppName), key = AnsiToU16(lpKeyName), value = AnsiToU16(lpString),
                 file = AnsiToU16(lpFileName);
  // Null arguments are passed on as null, not as empty strings, because null is what asks for a
  // deletion or for the default file.
  return WritePrivateProfileStringW(lpAppName ? app.c_str() : nullptr, lpKeyName ? key.c_str() : nullptr,
                                    lpString ? value.c_str() : nullptr, lpFileName ? file.c_str() : nullptr);
}

ZPLAT_API BOOL WINAPI WritePrivateProfileSectionW(LPCWSTR lpAppName, LPCWSTR lpString, LPCWSTR lpFileName) {
  if (!lpAppName) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::u16string app = U16(lpAppName);
  std::vector<std::u16string> entries = SplitList(lpString);
  return Change(lpFileName, [&](IniFile& ini) {
    size_t header, end;
    bool found = FindSection(ini, app, &header, &end);
    // Null deletes the section with its header, while an empty list keeps the header, or adds it,
    // and leaves no entries.
    if (!lpString) {
      if (!found) return false;
      DeleteSection(ini, header, end);
      return true;
    }
    if (!found) {
      ini.lines.push_back(u"[" + app + u"]");
      ini.lines.insert(ini.lines.end(), entries.begin(), entries.end());
      return true;
    }
    // Replace the section's entries and comments; blank lines before the next section stay.
    size_t last = LastEntryLine(ini, header, end);
    ini.lines.erase(ini.lines.begin() + header + 1, ini.lines.begin() + last);
    ini.lines.insert(ini.lines.begin() + header + 1, entries.begin(), entries.end());
    return true;
  });
}
