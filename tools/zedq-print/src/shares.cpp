#include "shares.h"

#include <filesystem>
#include <system_error>

#include <windows.h>
#include <zplat/paths.h>
#include <zplat/shares.h>

namespace zprint {

bool MapShare(const std::string& value, std::string* error) {
  const size_t equals = value.find('=');
  if (equals == std::string::npos || equals == 0 || equals + 1 == value.size()) {
    *error = "--share " + value + ": give the network folder and a folder of this machine (\\\\SERVER\\SHARE=FOLDER)";
    return false;
  }
  const std::string share = value.substr(0, equals), folder = value.substr(equals + 1);
  std::error_code ec;
  if (!std::filesystem::is_directory(folder, ec)) {
    *error = "--share " + value + ": " + folder + " is not a folder";
    return false;
  }
  const std::u16string windowsFolder = zplat::WindowsPathFromLinux(std::filesystem::absolute(folder, ec).string());
  if (!ZPlatMapNetworkShare(zplat::Utf16FromUtf8(share).c_str(), windowsFolder.c_str())) {
    *error = "--share " + value + ": " + share + " is not a network folder (\\\\SERVER\\SHARE)";
    return false;
  }
  return true;
}

}  // namespace zprint
