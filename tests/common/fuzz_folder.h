// A temporary folder of a fuzzer process (host state, job and image files), removed again when the
// process ends, so that fuzz runs leave nothing behind in /tmp.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace fuzzsupport {

// Makes the folder /tmp/<prefix>_XXXXXX once per process; empty when it cannot be made.
inline std::string ProcessFolder(const char* prefix) {
  static std::string folder;
  if (!folder.empty()) return folder;
  std::string pattern = std::string("/tmp/") + prefix + "_XXXXXX";
  if (!mkdtemp(pattern.data())) return "";
  folder = pattern;
  atexit([] {
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  });
  return folder;
}

}  // namespace fuzzsupport
