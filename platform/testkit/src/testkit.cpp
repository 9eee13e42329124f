// The platform's test kit (see zplat/testkit.h).
#include <zplat/testkit.h>

#include <winbase.h>
#include <zplat/host.h>
#include <winspool.h>
#include <zplat/identity.h>
#include <zplat/registry.h>
#include <zplat/spooler.h>
#include <zplat/system.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace zplat::test {

FreshHostRoot::FreshHostRoot() {
  if (const char* old = std::getenv("ZEDQ_HOST_ROOT")) {
    previous_ = old;
    hadPrevious_ = true;
  }
  std::string pattern = (std::filesystem::temp_directory_path() / "zedq-host-XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary host root");
  path_ = pattern;
  setenv("ZEDQ_HOST_ROOT", path_.c_str(), 1);
  ZPlatHostRoot();
}

FreshHostRoot::~FreshHostRoot() {
  if (hadPrevious_)
    setenv("ZEDQ_HOST_ROOT", previous_.c_str(), 1);
  else
    unsetenv("ZEDQ_HOST_ROOT");
  if (!std::getenv("ZEDQ_KEEP_HOST_ROOT")) {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
}

void HostTest::SetUp() {
  root_ = new FreshHostRoot();
  ZPlatImpersonateUser(nullptr);
  ZPlatResetSpoolerFaults();
  ZPlatFailRegistryValueWrites(nullptr, 0);
  ZPlatResetSystemState();
}

void HostTest::TearDown() {
  ZPlatImpersonateUser(nullptr);
  ZPlatResetSpoolerFaults();
  ZPlatFailRegistryValueWrites(nullptr, 0);
  ZPlatResetSystemState();
  delete root_;
  root_ = nullptr;
}

void SetUser(const std::u16string& name, bool administrator) {
  ASSERT_TRUE(ZPlatAddUser(name.c_str(), administrator));
  ASSERT_TRUE(ZPlatSetCurrentUser(name.c_str()));
}

void ImpersonateUser(const std::u16string& name, bool administrator) {
  if (name.empty()) {
    ZPlatImpersonateUser(nullptr);
    return;
  }
  ASSERT_TRUE(ZPlatAddUser(name.c_str(), administrator));
  ASSERT_TRUE(ZPlatImpersonateUser(name.c_str()));
}

void SetLocale(LCID lcid) {
  ASSERT_TRUE(ZPlatSetLocale(lcid)) << "unknown locale " << lcid;
}

void SetWindowsVersion(DWORD major, DWORD minor, DWORD build) {
  ZPlatSetWindowsVersion(major, minor, build, 2 /* VER_PLATFORM_WIN32_NT */, nullptr);
}

void MakePrinter(const std::u16string& name, const PrinterSetup& setup) {
  ASSERT_TRUE(ZPlatAddPrinter(name.c_str(), setup.driver.empty() ? nullptr : setup.driver.c_str(),
                              setup.port.empty() ? nullptr : setup.port.c_str(), setup.attributes))
      << "cannot make printer, error " << GetLastError();
}

OpenedPrinter::OpenedPrinter(ACCESS_MASK access, const std::u16string& name) {
  PRINTER_DEFAULTSW defaults{nullptr, nullptr, access};
  std::u16string copy = name;
  if (!OpenPrinterW(copy.data(), &handle_, &defaults)) {
    ADD_FAILURE() << "cannot open the printer, error " << GetLastError();
    handle_ = nullptr;
  }
}

OpenedPrinter::~OpenedPrinter() {
  if (handle_) ClosePrinter(handle_);
}

std::string JobBytes(DWORD jobId) {
  std::ifstream in(zplat::JobDataPath(jobId), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace zplat::test
