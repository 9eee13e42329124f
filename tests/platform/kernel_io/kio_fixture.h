// A fresh host state folder per test, and the current directory restored afterwards.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

class FreshHost : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/kio-host-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root_ = pattern;
    setenv("ZEDQ_HOST_ROOT", root_.c_str(), 1);
    previous_ = std::filesystem::current_path();
  }
  void TearDown() override {
    std::filesystem::current_path(previous_);
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
    unsetenv("ZEDQ_HOST_ROOT");
  }
  // A Linux path below the host root.
  std::string Host(const std::string& relative) const { return root_ + "/" + relative; }

  std::string root_;
  std::filesystem::path previous_;
};
