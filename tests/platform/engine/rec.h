// The recording test driver (recdriver.dll) as the engine's tests load and configure it.
#pragma once

#include <libloaderapi.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

std::u16string WinPath(const std::string& p) {
  std::u16string w = u"Z:";
  for (char c : p) w += c == '/' ? u'\\' : (char16_t)c;
  return w;
}

constexpr ULONG kAllHooks = 0x225FB;

// The recording driver module and its test controls.
class Rec {
 public:
  explicit Rec(const char* file = "recdriver.dll") : path_(std::string(ZEDQ_TEST_MODULES) + "/" + file) {
    mod_ = LoadLibraryW(WinPath(path_).c_str());
    if (!mod_) return;
    configure_ = reinterpret_cast<void (*)(int, ULONG, int, const char*)>(
        reinterpret_cast<void (*)()>(GetProcAddress(mod_, "RecConfigure")));
    log_ = reinterpret_cast<const char* (*)()>(reinterpret_cast<void (*)()>(GetProcAddress(mod_, "RecLog")));
    pixel_ = reinterpret_cast<ULONG (*)(int, LONG, LONG)>(
        reinterpret_cast<void (*)()>(GetProcAddress(mod_, "RecPixel")));
    pages_ = reinterpret_cast<int (*)()>(reinterpret_cast<void (*)()>(GetProcAddress(mod_, "RecPageCount")));
  }
  ~Rec() {
    if (mod_) FreeLibrary(mod_);
  }
  bool ok() const { return mod_ && configure_ && log_ && pixel_ && pages_; }
  std::u16string path() const { return WinPath(path_); }
  void Configure(bool device, ULONG hooks = kAllHooks, int bands = 0, const char* fail = "") {
    configure_(device, hooks, bands, fail);
  }
  std::string log() const { return log_(); }
  std::vector<std::string> Lines() const {
    std::vector<std::string> out;
    std::istringstream in(log());
    std::string l;
    while (std::getline(in, l)) out.push_back(l);
    return out;
  }
  // The hook name of each line, in order.
  std::vector<std::string> Hooks() const {
    std::vector<std::string> out;
    for (const std::string& l : Lines()) out.push_back(l.substr(0, l.find(' ')));
    return out;
  }
  std::string Find(const std::string& prefix) const {
    for (const std::string& l : Lines())
      if (l.compare(0, prefix.size(), prefix) == 0) return l;
    return "";
  }
  ULONG Pixel(int page, LONG x, LONG y) const { return pixel_(page, x, y); }
  int Pages() const { return pages_(); }

 private:
  std::string path_;
  HMODULE mod_ = nullptr;
  void (*configure_)(int, ULONG, int, const char*) = nullptr;
  const char* (*log_)() = nullptr;
  ULONG (*pixel_)(int, LONG, LONG) = nullptr;
  int (*pages_)() = nullptr;
};

}  // namespace
