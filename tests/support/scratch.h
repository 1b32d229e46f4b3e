// A folder of the test's own for the files a whole-program test makes (checkpoints, parts,
// inputs): emptied before each test and removed after it.
#pragma once

#include <algorithm>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "programs.h"

class Scratch : public testing::Test {
protected:
  std::string dir = testing::TempDir() + "scratch_" + std::to_string(getpid()) + "/";
  const std::string ordersearch = program_path("ordersearch");
  void SetUp() override {
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  // The names in the scratch folder.
  std::vector<std::string> listing() {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir))
      names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }
};
