// The platform's test kit (see zplat/testkit.h).
#include <zplat/testkit.h>

#include <winbase.h>
#include <zplat/host.h>
#include <zplat/identity.h>

#include <cstdlib>
#include <filesystem>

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
}

void HostTest::TearDown() {
  ZPlatImpersonateUser(nullptr);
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

}  // namespace zplat::test
