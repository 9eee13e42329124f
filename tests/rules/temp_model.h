// A data file built in memory, written to a temporary file for the duration of a test and opened
// with the model-data reader.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "modeldata/modelfile.h"

namespace rulestest {

class TempDataFile {
 public:
  explicit TempDataFile(const std::vector<uint8_t>& bytes) {
    static int counter = 0;
    path_ = (std::filesystem::temp_directory_path() /
             ("rules_test_" + std::to_string(getpid()) + "_" + std::to_string(counter++) + ".vdf"))
                .string();
    std::ofstream out(path_, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  ~TempDataFile() { std::filesystem::remove(path_); }
  std::u16string WidePath() const { return std::u16string(path_.begin(), path_.end()); }
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

struct CloseFile {
  void operator()(ModelDataFile* f) const { CloseModelFile(f); }
};
using FilePtr = std::unique_ptr<ModelDataFile, CloseFile>;

inline FilePtr Open(const TempDataFile& f) {
  std::u16string path = f.WidePath();
  return FilePtr(OpenModelFile(reinterpret_cast<LPCWSTR>(path.c_str())));
}

}  // namespace rulestest
