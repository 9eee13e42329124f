// A partner stand-in loaded from the driver folder, with its entry points bound by name and its
// test controls at hand. Every fixture starts from the neutral configuration.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>
#include <zplat/paths.h>

#include <string>

namespace partnertest {

class PartnerModule {
 public:
  explicit PartnerModule(const char* fileName, const char* controlPrefix) : prefix_(controlPrefix) {
    module_ = LoadLibraryW(zplat::WindowsPathFromLinux(std::string(ZEDQ_BIN_DIR) + "/" + fileName).c_str());
  }
  ~PartnerModule() {
    if (module_) FreeLibrary(module_);
  }
  PartnerModule(const PartnerModule&) = delete;
  PartnerModule& operator=(const PartnerModule&) = delete;

  HMODULE Handle() const { return module_; }

  template <typename F>
  F Bind(const char* name) const {
    return reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(module_, name)));
  }

  // Configure(key, value); a null value removes the key.
  bool Set(const char* key, const char* value) const {
    auto configure = Bind<BOOL (*)(const char*, const char*)>((prefix_ + "_Configure").c_str());
    return configure && configure(key, value);
  }
  void Reset() const { Set("reset", ""); }

  std::string Query(const char* key) const {
    auto query = Bind<DWORD (*)(const char*, char*, DWORD)>((prefix_ + "_Query").c_str());
    if (!query) return "(no Query export)";
    DWORD needed = query(key, nullptr, 0);
    std::string text(needed, '\0');
    if (needed) query(key, text.data(), needed);
    if (!text.empty()) text.pop_back();
    return text;
  }
  std::string Log() const { return Query("log"); }
  int Calls(const std::string& name) const { return std::stoi(Query(("calls." + name).c_str())); }
  int Open() const { return std::stoi(Query("open")); }

 private:
  HMODULE module_ = nullptr;
  std::string prefix_;
};

}  // namespace partnertest
