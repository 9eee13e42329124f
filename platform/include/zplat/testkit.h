// Test kit of the platform (library zplat_testkit, for tests only): a fresh host state for every
// test, and helpers to set the locale, the Windows version and the user and to make printers.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "../windef.h"

namespace zplat::test {

// Points ZEDQ_HOST_ROOT at a new empty temporary folder for its lifetime and removes the folder
// afterwards (kept when ZEDQ_KEEP_HOST_ROOT is set). The previous value is restored.
class FreshHostRoot {
 public:
  FreshHostRoot();
  ~FreshHostRoot();
  FreshHostRoot(const FreshHostRoot&) = delete;
  FreshHostRoot& operator=(const FreshHostRoot&) = delete;
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
  std::string previous_;
  bool hadPrevious_ = false;
};

// Fixture: every test runs on its own fresh host state, with the platform's process-wide
// settings (user, impersonation, locale, version, forced spooler failures) reset.
class HostTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  const std::string& HostRoot() const { return root_->Path(); }

 private:
  FreshHostRoot* root_ = nullptr;
};

// Makes `name` the current user (added when missing) with or without administrator rights.
void SetUser(const std::u16string& name, bool administrator);
// Lets the calling thread act for `name` (added when missing); an empty name reverts.
void ImpersonateUser(const std::u16string& name, bool administrator = false);

}  // namespace zplat::test
