// A driver folder of a test's own: a temporary folder with the module files, partner modules and
// data files the test picks, so that the modules find (or miss) their partners by their own path.
#pragma once

#include <windows.h>
#include <zplat/modules.h>
#include <zplat/paths.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace prctest {

namespace fs = std::filesystem;

class DriverFolder {
 public:
  DriverFolder() {
    std::string pattern = (fs::temp_directory_path() / "zedq-prc-XXXXXX").string();
    path_ = mkdtemp(pattern.data());
  }
  ~DriverFolder() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  DriverFolder(const DriverFolder&) = delete;
  DriverFolder& operator=(const DriverFolder&) = delete;

  // A file of the build's driver folder.
  DriverFolder& Copy(const char* name) {
    fs::copy_file(fs::path(ZEDQ_BIN_DIR) / name, path_ / name, fs::copy_options::overwrite_existing);
    return *this;
  }
  // A fake module of this test area under its module file name.
  DriverFolder& CopyFake(const char* fake, const char* name) {
    fs::copy_file(fs::path(ZEDQ_PRC_FAKES_DIR) / fake / name, path_ / name,
                  fs::copy_options::overwrite_existing);
    return *this;
  }
  DriverFolder& Write(const char* name, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path_ / name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return *this;
  }

  std::u16string WinPath(const char* name) const {
    return zplat::WindowsPathFromLinux((path_ / name).string());
  }
  const fs::path& Path() const { return path_; }

  // The modules loaded from this folder, in load order, with their reference counts.
  std::vector<std::pair<std::string, LONG>> Loaded() const {
    std::vector<std::pair<std::string, LONG>> result;
    for (const zplat::ModuleInfo& m : zplat::LoadedModules()) {
      fs::path p(m.linuxPath);
      if (p.parent_path() == path_) result.emplace_back(p.filename().string(), m.references);
    }
    return result;
  }

 private:
  fs::path path_;
};

using LoadedList = std::vector<std::pair<std::string, LONG>>;

inline std::vector<uint8_t> ReadFileBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace prctest
