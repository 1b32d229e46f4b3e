// The memory limit of a control group, read from a hierarchy laid out in a scratch folder as
// cgroup v1 and v2 lay theirs.
#include "memory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

class CgroupLimit : public testing::Test {
protected:
  std::string root = testing::TempDir() + "cgroup_" + std::to_string(getpid());
  void SetUp() override { fs::remove_all(root); }
  void TearDown() override { fs::remove_all(root); }
  void write(const std::string& path, const std::string& text) {
    fs::create_directories(fs::path(root + path).parent_path());
    std::ofstream(root + path) << text;
  }
};

TEST_F(CgroupLimit, VersionTwoTakesTheSmallestOnTheWayUp) {
  write("/job/step/memory.max", "max\n");
  write("/job/memory.max", "4294967296\n");
  write("/memory.max", "8589934592\n");
  EXPECT_EQ(cgroup_memory_limit("0::/job/step\n", root), std::size_t{4294967296});
}

TEST_F(CgroupLimit, VersionOneReadsTheMemoryController) {
  write("/memory/slurm/job_7/memory.limit_in_bytes", "2147483648\n");
  write("/cpu/slurm/job_7/cpu.shares", "1024\n");
  EXPECT_EQ(cgroup_memory_limit("5:cpu,cpuacct:/slurm/job_7\n4:memory:/slurm/job_7\n", root),
            std::size_t{2147483648});
}

TEST_F(CgroupLimit, NoneWhereNothingIsSet) {
  write("/job/memory.max", "max\n");
  EXPECT_EQ(cgroup_memory_limit("0::/job\n", root), std::nullopt);
  EXPECT_EQ(cgroup_memory_limit("", root), std::nullopt);
  EXPECT_EQ(cgroup_memory_limit("0::/elsewhere\n", root), std::nullopt);
  write("/broken/memory.max", "lots\n");
  EXPECT_EQ(cgroup_memory_limit("0::/broken\n", root), std::nullopt);
}

TEST(MemoryLimit, IsAtMostPhysicalMemory) {
  const long pages = sysconf(_SC_PHYS_PAGES), page = sysconf(_SC_PAGE_SIZE);
  ASSERT_GT(pages, 0);
  EXPECT_LE(memory_limit(), static_cast<std::size_t>(pages) * static_cast<std::size_t>(page));
  EXPECT_GT(memory_limit(), 0U);
}

} // namespace
