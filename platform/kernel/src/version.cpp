// File-version information: GetFileVersionInfoSizeW, GetFileVersionInfoW, VerQueryValueW.
//
// Linux files carry no version resource, so the version of a file comes from a table (see
// zplat/system.h): entries set by tests and the print host, the driver version for our module
// files (ZEDQ_*.DLL) and a version for the running program. From it a genuine VS_VERSIONINFO block
// is built (fixed information, a U.S. English / Unicode string table and the translation list),
// which VerQueryValueW walks as Windows does.
#include <winbase.h>
#include <winnls.h>
#include <winver.h>
#include <zplat/paths.h>
#include <zplat/system.h>

#include <limits.h>
#include <stdlib.h>
#include <unistd.h>

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "core_internal.h"

namespace {

// Turns a file name into a version, writes that version as a tree of nodes in memory, and reads
// such trees back by key path. LookUp picks the version or the error, and BuildBlock serialises
// it. GetFileVersionInfoSizeW and GetFileVersionInfoW both repeat these two steps, so changing a
// version between the calls can change the size needed. VerQueryValueW works on the caller's copy
// alone and takes no lock. The setters and LookUp share gVersions under gVersionLock.
constexpr DWORD kDriverVersionMS = 0x00010002;  // 1.2.6.0
constexpr DWORD kDriverVersionLS = 0x00060000;
constexpr DWORD kProgramVersionMS = 0x00010000;  // 1.0.0.0
constexpr DWORD kProgramVersionLS = 0x00000000;
// In memory the low word, the language, comes first, as readers of the translation list expect.
constexpr DWORD kTranslation = 0x04B00409;  // language 0x0409, code page 1200 (Unicode)
// Must spell the same language and code page as kTranslation, because callers build the string
// table's key from the translation entry.
const char16_t kStringTable[] = u"040904b0";

struct VersionState {
  // Keys have the form HostPath returns; ZPlatSetFileVersion and LookUp both convert through it.
  std::map<std::string, std::pair<DWORD, DWORD>> files;  // Linux path -> (MS, LS)
  DWORD programMS = kProgramVersionMS, programLS = kProgramVersionLS;
};

std::mutex gVersionLock;
VersionState gVersions;

// The Linux path of a Windows or Linux path, with "." and ".." resolved; empty when it cannot be
// translated.
std::string HostPath(const std::u16string& path) {
  std::string linuxPath;
  if (zplat::HostPathFromWindows(path.c_str(), &linuxPath) != ERROR_SUCCESS) return {};
  return linuxPath;
}

// Follows symbolic links. The result is empty when the file does not exist or cannot be resolved,
// which LookUp takes as file not found.
std::string RealPath(const std::string& path) {
  char resolved[PATH_MAX];
  return realpath(path.c_str(), resolved) ? std::string(resolved) : std::string();
}

std::string FileNameOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool IsDriverModuleName(const std::string& name) {
  std::string upper;
  for (char c : name) upper += char(c >= 'a' && c <= 'z' ? c - 32 : c);
  // More than 9 characters means at least one between prefix and extension: "zedq_a.dll" passes,
  // "ZEDQ_.DLL" does not.
  return upper.size() > 9 && upper.compare(0, 5, "ZEDQ_") == 0 &&
         upper.compare(upper.size() - 4, 4, ".DLL") == 0;
}

struct FileVersion {
  // ms packs the first two numbers of the version and ls the last two, 16 bits each.
  DWORD ms, ls;
  DWORD fileType;
  std::string fileName;
};

// The version of a file, or the error GetFileVersionInfoSizeW reports.
DWORD LookUp(LPCWSTR windowsPath, FileVersion* version) {
  if (!windowsPath || !*windowsPath) return ERROR_INVALID_PARAMETER;
  std::string path = HostPath(windowsPath);
  if (path.empty()) return ERROR_PATH_NOT_FOUND;
  version->fileName = FileNameOf(path);
  version->fileType = IsDriverModuleName(version->fileName) ? VFT_DLL : VFT_APP;
  std::string real = RealPath(path);
  std::lock_guard<std::mutex> lock(gVersionLock);
  auto it = gVersions.files.find(path);
  // The path as given is tried first, so an entry for a link wins over one for its target.
  if (it == gVersions.files.end() && !real.empty()) it = gVersions.files.find(real);
  // Table entries are honoured before the existence check, so a version can be set for a file that
  // is not on disk.
  if (it != gVersions.files.end()) {
    version->ms = it->second.first;
    version->ls = it->second.second;
    std::string upper = version->fileName;
    for (char& c : upper) c = char(c >= 'a' && c <= 'z' ? c - 32 : c);
    // For table entries the extension decides: .EXE in any case is an application, anything else a
    // DLL.
    version->fileType =
        upper.size() > 4 && upper.compare(upper.size() - 4, 4, ".EXE") == 0 ? VFT_APP : VFT_DLL;
    return ERROR_SUCCESS;
  }
  if (real.empty()) return ERROR_FILE_NOT_FOUND;
  // Both sides are resolved, so the running program is recognised through a link as well.
  if (real == RealPath("/proc/self/exe")) {
    version->ms = gVersions.programMS;
    version->ls = gVersions.programLS;
    version->fileType = VFT_APP;
    return ERROR_SUCCESS;
  }
  // Judged by the name the caller used, not the name of a link's target. The file is known to
  // exist at this point.
  if (IsDriverModuleName(version->fileName)) {
    version->ms = kDriverVersionMS;
    version->ls = kDriverVersionLS;
    version->fileType = VFT_DLL;
    return ERROR_SUCCESS;
  }
  return ERROR_RESOURCE_TYPE_NOT_FOUND;
}

// ---- Building the VS_VERSIONINFO block ------------------------------------------------------

void PutWord(std::vector<BYTE>& out, size_t at, WORD v) {
  out[at] = BYTE(v & 0xFF);
  out[at + 1] = BYTE(v >> 8);
}

void Align4(std::vector<BYTE>& out) {
  while (out.size() % 4) out.push_back(0);
}

void AppendText(std::vector<BYTE>& out, std::u16string_view text) {
  for (char16_t c : text) out.push_back(BYTE(c & 0xFF)), out.push_back(BYTE(c >> 8));
  out.push_back(0), out.push_back(0);
}

// One node: wLength, wValueLength (characters for text, bytes for binary), wType (1 text, 0
// binary), the key, the value and the children, each part on a 4-byte boundary.
template <typename Children>
void AppendNode(std::vector<BYTE>& out, std::u16string_view key, WORD type, const void* value,
                size_t valueBytes, Children children) {
  // Padding goes in before start is taken, so it counts toward the parent's length and not this
  // node's.
  Align4(out);
  size_t start = out.size();
  // Reserves the three header words. wLength is filled in last, once the children have been
  // appended.
  out.resize(start + 6);
  PutWord(out, start + 2, WORD(type == 1 ? valueBytes / 2 : valueBytes));
  PutWord(out, start + 4, type);
  AppendText(out, key);
  Align4(out);
  const BYTE* v = static_cast<const BYTE*>(value);
  out.insert(out.end(), v, v + valueBytes);
  // Children append to the same vector, so their alignment is measured from the start of the whole
  // block.
  children(out);
  PutWord(out, start, WORD(out.size() - start));
}

void AppendString(std::vector<BYTE>& out, std::u16string_view key, const std::u16string& value) {
  AppendNode(out, key, 1, value.c_str(), (value.size() + 1) * sizeof(WCHAR), [](std::vector<BYTE>&) {});
}

std::u16string VersionText(DWORD ms, DWORD ls) {
  std::string text = std::to_string(HIWORD(ms)) + "." + std::to_string(LOWORD(ms)) + "." +
                     std::to_string(HIWORD(ls)) + "." + std::to_string(LOWORD(ls));
  return zplat::Utf16FromUtf8(text);
}

std::vector<BYTE> BuildBlock(const FileVersion& v) {
  VS_FIXEDFILEINFO fixed = {};
  fixed.dwSignature = VS_FFI_SIGNATURE;
  fixed.dwStrucVersion = VS_FFI_STRUCVERSION;
  fixed.dwFileVersionMS = fixed.dwProductVersionMS = v.ms;
  fixed.dwFileVersionLS = fixed.dwProductVersionLS = v.ls;
  fixed.dwFileFlagsMask = VS_FFI_FILEFLAGSMASK;
  fixed.dwFileOS = VOS_NT_WINDOWS32;
  fixed.dwFileType = v.fileType;
  std::u16string versionText = VersionText(v.ms, v.ls);
  std::u16string fileName = zplat::Utf16FromUtf8(v.fileName);
  // Drops the extension: "ZEDQ_A.DLL" gives "ZEDQ_A". Without a dot, find_last_of returns npos and
  // the whole name is kept.
  std::u16string internalName = fileName.substr(0, fileName.find_last_of(u'.'));
  std::vector<BYTE> out;
  // The header and key take 6 + 32 = 38 bytes, padded to 40; the fixed information takes 52, so
  // the first child starts at 92.
  AppendNode(out, u"VS_VERSION_INFO", 0, &fixed, sizeof fixed, [&](std::vector<BYTE>& o) {
    AppendNode(o, u"StringFileInfo", 1, nullptr, 0, [&](std::vector<BYTE>& o2) {
      AppendNode(o2, kStringTable, 1, nullptr, 0, [&](std::vector<BYTE>& o3) {
        AppendString(o3, u"FileVersion", versionText);
        AppendString(o3, u"InternalName", internalName);
        AppendString(o3, u"OriginalFilename", fileName);
        AppendString(o3, u"ProductVersion", versionText);
      });
    });
    AppendNode(o, u"VarFileInfo", 1, nullptr, 0, [&](std::vector<BYTE>& o2) {
      AppendNode(o2, u"Translation", 0, &kTranslation, sizeof kTranslation, [](std::vector<BYTE>&) {});
    });
  });
  return out;
}

// ---- Walking a block --------------------------------------------------------------------------

struct Node {
  // Points into the block being read, so a Node is valid as long as that block. The offsets below
  // are relative to base.
  const BYTE* base;
  size_t length;      // wLength
  size_t valueUnits;  // wValueLength
  WORD type;
  const WCHAR* key;
  size_t keyLength;
  size_t valueOffset;
  size_t childrenOffset;
};

WORD ReadWord(const BYTE* p) {
  return WORD(p[0] | (p[1] << 8));
}

// Reads the node at base, which must lie within limit bytes; false when it is malformed.
bool ReadNode(const BYTE* base, size_t limit, Node* node) {
  if (limit < 6) return false;
  node->base = base;
  node->length = ReadWord(base);
  node->valueUnits = ReadWord(base + 2);
  node->type = ReadWord(base + 4);
  // A node shorter than its header is refused, which also guarantees that FindChild moves forward
  // at each step.
  if (node->length < 6 || node->length > limit) return false;
  size_t pos = 6, keyLength = 0;
  while (pos + 1 < node->length && ReadWord(base + pos)) pos += 2, ++keyLength;
  // The key's terminator has to lie inside the node.
  if (pos + 1 >= node->length) return false;
  node->key = reinterpret_cast<const WCHAR*>(base + 6);
  node->keyLength = keyLength;
  // Skips the terminator and rounds up to 4 bytes: for the root, 36 becomes 40, matching
  // AppendNode.
  pos = (pos + 2 + 3) & ~size_t(3);
  node->valueOffset = pos;
  size_t valueBytes = node->type == 1 ? node->valueUnits * 2 : node->valueUnits;
  if (pos + valueBytes > node->length) return false;
  // May lie past the end of a node without children; FindChild's loop then does not run.
  node->childrenOffset = (pos + valueBytes + 3) & ~size_t(3);
  return true;
}

bool FindChild(const Node& parent, std::u16string_view key, Node* child) {
  for (size_t at = parent.childrenOffset; at + 6 <= parent.length;) {
    // A malformed child ends the search, since its length cannot be used to reach the next
    // sibling.
    if (!ReadNode(parent.base + at, parent.length - at, child)) return false;
    if (zplat::EqualNoCase(
            std::u16string_view(reinterpret_cast<const char16_t*>(child->key), child->keyLength), key))
      return true;
    // wLength leaves out the padding after a node, so the next sibling starts at the rounded
    // offset: 92 + 46 = 138 becomes 140.
    at = (at + child->length + 3) & ~size_t(3);
  }
  return false;
}

}  // namespace

namespace zplat::core {

void ResetFileVersionState() {
  std::lock_guard<std::mutex> lock(gVersionLock);
  // Removes the entries and also puts the program version back to its default.
  gVersions = VersionState();
}

}  // namespace zplat::core

ZPLAT_API void ZPlatSetFileVersion(const char* path, DWORD ms, DWORD ls) {
  if (!path) return;
  std::string linuxPath = HostPath(zplat::Utf16FromUtf8(path));
  // A path that cannot be translated is ignored without an error.
  if (linuxPath.empty()) return;
  std::lock_guard<std::mutex> lock(gVersionLock);
  if (ms == 0 && ls == 0)
    gVersions.files.erase(linuxPath);
  else
    gVersions.files[linuxPath] = {ms, ls};
}

ZPLAT_API void ZPlatSetProgramVersion(DWORD ms, DWORD ls) {
  std::lock_guard<std::mutex> lock(gVersionLock);
  // A table entry for the program's own path still takes precedence in LookUp.
  gVersions.programMS = ms;
  gVersions.programLS = ls;
}

ZPLAT_API DWORD WINAPI GetFileVersionInfoSizeW(LPCWSTR lptstrFilename, LPDWORD lpdwHandle) {
  if (lpdwHandle) *lpdwHandle = 0;
  FileVersion version;
  if (DWORD error = LookUp(lptstrFilename, &version)) {
    SetLastError(error);
    return 0;
  }
  return DWORD(BuildBlock(version).size());
}

// A buffer smaller than the block fails with ERROR_INSUFFICIENT_BUFFER and is left alone, so
// that VerQueryValueW never walks a cut block.
ZPLAT_API BOOL WINAPI GetFileVersionInfoW(LPCWSTR lptstrFilename, DWORD dwHandle, DWORD dwLen,
                                          LPVOID lpData) {
  FileVersion version;
  // Lookup errors are reported ahead of a null lpData.
  if (DWORD error = LookUp(lptstrFilename, &version)) {
    SetLastError(error);
    return FALSE;
  }
  if (!lpData) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::vector<BYTE> block = BuildBlock(version);
  if (dwLen < block.size()) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  memcpy(lpData, block.data(), block.size());
  return TRUE;
}

ZPLAT_API BOOL WINAPI VerQueryValueW(LPCVOID pBlock, LPCWSTR lpSubBlock, LPVOID* lplpBuffer, PUINT puLen) {
  if (!pBlock || !lpSubBlock || !lplpBuffer) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const BYTE* base = static_cast<const BYTE*>(pBlock);
  Node node;
  // No buffer size is passed in, so the root's own wLength is the limit. The caller must supply a
  // complete block.
  if (!ReadNode(base, ReadWord(base), &node)) {
    SetLastError(ERROR_INVALID_DATA);
    return FALSE;
  }
  std::u16string_view rest(reinterpret_cast<const char16_t*>(lpSubBlock));
  // Follows one key per round from the root, for example StringFileInfo, 040904b0, FileVersion. An
  // empty path or a lone separator stays at the root and yields the fixed information.
  while (!rest.empty()) {
    // Both slashes separate keys, and repeated ones count as one.
    size_t start = rest.find_first_not_of(u"\\/");
    if (start == std::u16string_view::npos) break;
    rest.remove_prefix(start);
    size_t end = rest.find_first_of(u"\\/");
    std::u16string_view key = rest.substr(0, end);
    rest.remove_prefix(end == std::u16string_view::npos ? rest.size() : end);
    Node child;
    if (!FindChild(node, key, &child)) {
      SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
      return FALSE;
    }
    node = child;
  }
  *lplpBuffer = const_cast<BYTE*>(node.base + node.valueOffset);
  if (puLen) *puLen = UINT(node.valueUnits);
  return TRUE;
}
