// A fresh host state folder per test (the platform's test kit), and the current directory
// restored afterwards.
#pragma once

#include <gtest/gtest.h>
#include <zplat/testkit.h>

#include <filesystem>
#include <memory>
#include <string>

class FreshHost : public ::testing::Test {
 protected:
  void SetUp() override {
    host_ = std::make_unique<zplat::test::FreshHostRoot>();
    root_ = host_->Path();
    previous_ = std::filesystem::current_path();
  }
  void TearDown() override {
    std::filesystem::current_path(previous_);
    host_.reset();
  }
  // A Linux path below the host root.
  std::string Host(const std::string& relative) const { return root_ + "/" + relative; }

  std::unique_ptr<zplat::test::FreshHostRoot> host_;
  std::string root_;
  std::filesystem::path previous_;
};
