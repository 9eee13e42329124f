// Errors of the model-data compiler: every one names the source file, the line and what is wrong.
#pragma once

#include <stdexcept>
#include <string>

namespace vdfc {

class Error : public std::runtime_error {
 public:
  Error(std::string file, int line, const std::string& message)
      : std::runtime_error(format(file, line, message)), file_(std::move(file)), line_(line), message_(message) {}

  const std::string& file() const { return file_; }
  int line() const { return line_; }               // 0 when the error has no source line
  const std::string& message() const { return message_; }

 private:
  static std::string format(const std::string& file, int line, const std::string& message) {
    return line > 0 ? file + ":" + std::to_string(line) + ": " + message : file + ": " + message;
  }
  std::string file_;
  int line_;
  std::string message_;
};

}  // namespace vdfc
