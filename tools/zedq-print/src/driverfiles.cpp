#include "driverfiles.h"

#include <sys/stat.h>
#include <vdfc/error.h>
#include <vdfc/layout.h>
#include <libloaderapi.h>
#include <winspool.h>
#include <zplat/paths.h>

#include <deque>
#include <vector>

namespace zprint {

namespace {

// The Linux paths of the driver file, its configuration and data files and its dependent files.
bool DriverFilePaths(HANDLE printer, std::vector<std::string>* paths, std::string* error) {
  DWORD cb = 0;
  GetPrinterDriverW(printer, nullptr, 3, nullptr, 0, &cb);
  std::vector<BYTE> buf(cb ? cb : 1);
  if (!cb || !GetPrinterDriverW(printer, nullptr, 3, buf.data(), cb, &cb)) {
    *error = "the printer's driver is not known (error " + std::to_string(GetLastError()) + ")";
    return false;
  }
  const auto* info = reinterpret_cast<const DRIVER_INFO_3W*>(buf.data());
  std::vector<LPCWSTR> names = {info->pDriverPath, info->pConfigFile, info->pDataFile};
  for (LPCWSTR f = info->pDependentFiles; f && *f; f += std::char_traits<char16_t>::length(f) + 1)
    names.push_back(f);
  for (LPCWSTR name : names) {
    if (!name || !*name) continue;
    std::string path;
    if (zplat::HostPathFromWindows(name, &path) != ERROR_SUCCESS) {
      *error =
          "the driver installation is damaged: the path " + zplat::Utf8FromUtf16(name) + " cannot be read";
      return false;
    }
    paths->push_back(path);
  }
  return true;
}

bool EndsWith(const std::string& s, const char* tail) {
  std::string t = tail;
  if (s.size() < t.size()) return false;
  for (size_t i = 0; i < t.size(); ++i)
    if (std::toupper((unsigned char)s[s.size() - t.size() + i]) != t[i]) return false;
  return true;
}

std::string FileName(const std::string& path) {
  return path.substr(path.rfind('/') + 1);
}

// A model data file is whole when the text it reads back as compiles to the same bytes: a file
// cut short or overwritten does not. The command, model and rules data carry a checksum of every
// byte as compiled (the rules file in its header's third word): when it matches, the file is those
// bytes, and reading it back proves nothing more; when it does not, a changed byte that still reads
// as data is found by it.
bool DataFileIsWhole(const std::string& path, std::string* why) {
  try {
    std::vector<uint8_t> bytes = vdfc::readWholeFile(path);
    const bool rules = EndsWith(path, "ZEDQ_UIC.VDF");
    const size_t at = rules ? 8 : 0;
    const bool carriesChecksum = (rules || EndsWith(path, "ZEDQ_CMD.VDF") || EndsWith(path, "ZEDQ_DEV.VDF") ||
                                  EndsWith(path, "ZEDQ_BAS.VDF")) &&
                                 bytes.size() >= at + 4;
    const uint32_t word =
        carriesChecksum ? bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | uint32_t(bytes[at + 3]) << 24 : 0;
    const bool matches = word != 0 && word == (rules ? vdfc::rulesChecksum(bytes) : vdfc::commandChecksum(bytes));
    if (matches) return true;
    const std::string& text = DataFileText(path, bytes, FileName(path));
    if (vdfc::compileText(text, path) != bytes) {
      *why = "its data are damaged (cut short or overwritten)";
      return false;
    }
    if (word != 0) {
      *why = "its data are damaged (they do not match their checksum)";
      return false;
    }
  } catch (const std::exception& e) {
    *why = std::string("its data are damaged: ") + e.what();
    return false;
  }
  return true;
}

// A module file is whole when the loader takes it by its own headers (loaded as a data file: its
// entry point is not run). A file cut short or overwritten is refused with ERROR_BAD_EXE_FORMAT.
bool ModuleFileIsWhole(const std::string& path, std::string* why) {
  HMODULE module =
      LoadLibraryExW(zplat::WindowsPathFromLinux(path).c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  if (!module) {
    DWORD error = GetLastError();
    *why = error == ERROR_BAD_EXE_FORMAT ? "it is not a whole module (cut short or overwritten)"
                                         : "it cannot be loaded (error " + std::to_string(error) + ")";
    return false;
  }
  FreeLibrary(module);
  return true;
}

}  // namespace

const std::string& DataFileText(const std::string& path, const std::vector<uint8_t>& bytes,
                                const std::string& name) {
  struct Known {
    std::string path;
    std::vector<uint8_t> bytes;
    std::string text;
  };
  static std::deque<Known> known;  // what was handed out stays where it is
  for (const Known& k : known)
    if (k.path == path && k.bytes == bytes) return k.text;
  std::string text = vdfc::dumpBytes(bytes, name);
  known.push_back({path, bytes, std::move(text)});
  return known.back().text;
}

bool CheckDriverFiles(HANDLE printer, std::string* error, bool missingIsDamage) {
  std::vector<std::string> paths;
  if (!DriverFilePaths(printer, &paths, error)) return false;
  const std::string advice = "; install the printer's driver again";
  for (const std::string& path : paths) {
    struct stat st = {};
    const bool exists = stat(path.c_str(), &st) == 0;
    if (!exists && !missingIsDamage) continue;
    if (!exists || !S_ISREG(st.st_mode)) {
      *error =
          "the driver installation is damaged: " + FileName(path) + " is missing (" + path + ")" + advice;
      return false;
    }
    std::string why;
    if (EndsWith(path, ".DLL") && !ModuleFileIsWhole(path, &why)) {
      *error = "the driver installation is damaged: " + FileName(path) + ": " + why + advice;
      return false;
    }
    if (EndsWith(path, ".VDF") && !DataFileIsWhole(path, &why)) {
      *error = "the driver installation is damaged: " + FileName(path) + ": " + why + advice;
      return false;
    }
  }
  return true;
}

}  // namespace zprint
