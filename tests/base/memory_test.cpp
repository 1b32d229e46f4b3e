// The memory limit of a control group, read from a hierarchy laid out in a scratch folder as
// cgroup v1 and v2 lay theirs; the room an address-space limit leaves, computed and read under a
// limit set in a child process; sizes named as --memory reads them.
#include "memory.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/resource.h>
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

constexpr std::size_t MiB = std::size_t{1} << 20;

struct room_case {
  const char* name;
  std::size_t limit, mapped;
  int threads;
  std::size_t stack, expected;
};

class AddressSpaceRoom : public testing::TestWithParam<room_case> {};

// The limit less what is mapped, the stacks of the threads to start and the 4 MiB kept for the
// rest of the process; none when that is all or more.
TEST_P(AddressSpaceRoom, LeavesTheLimitLessWhatTheProcessKeeps) {
  const room_case& c = GetParam();
  EXPECT_EQ(address_space_room(c.limit, c.mapped, c.threads, c.stack), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Limits, AddressSpaceRoom,
    testing::Values(room_case{"no_threads", 100 * MiB, 10 * MiB, 0, 8 * MiB, 86 * MiB},
                    room_case{"two_threads", 100 * MiB, 10 * MiB, 2, 8 * MiB, 70 * MiB},
                    room_case{"one_byte_left", 30 * MiB + 1, 10 * MiB, 2, 8 * MiB, 1},
                    room_case{"nothing_left", 30 * MiB, 10 * MiB, 2, 8 * MiB, 0},
                    room_case{"stacks_beyond_the_limit", 20 * MiB, 10 * MiB, 2, 8 * MiB, 0},
                    room_case{"mapped_beyond_the_limit", 10 * MiB, 20 * MiB, 0, 8 * MiB, 0},
                    room_case{"largest_limit", ~std::size_t{0}, 10 * MiB, 1, 8 * MiB,
                              ~std::size_t{0} - 22 * MiB}),
    [](const auto& info) { return std::string(info.param.name); });

// Run in a child process: sets an address-space limit of 256 MiB above what the process maps now
// and ends with 0 when the room read under it is right, or with the number of the check failed.
[[noreturn]] void check_room_under_a_limit() {
  std::ifstream statm("/proc/self/statm");
  std::size_t pages = 0;
  statm >> pages;
  const std::size_t mapped = pages * static_cast<std::size_t>(sysconf(_SC_PAGE_SIZE));
  const rlimit limit{mapped + 256 * MiB, mapped + 256 * MiB};
  if (setrlimit(RLIMIT_AS, &limit) != 0) std::_Exit(3);
  const std::optional<std::size_t> none = address_space_left(0);
  const std::optional<std::size_t> two = address_space_left(2);
  if (!none || !two) std::_Exit(4);
  // What is mapped moves a little between the reads.
  if (*none > 252 * MiB || *none < 250 * MiB) std::_Exit(5);
  if (*two >= *none || (*none - *two) % 2 != 0 || *none - *two < 2 * 64 * 1024) std::_Exit(6);
  if (memory_limit(2) > *two) std::_Exit(7);
  std::_Exit(0);
}

// Under a limit that the child process sets itself: the room is the limit less what it maps now
// and the margin, each thread to start takes its stack from it, and memory_limit is no more.
// (AddressSanitizer maps far more than such a limit allows, so its build skips this.)
TEST(AddressSpaceLeft, FollowsTheProcessLimit) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer needs more address space than the limit leaves";
#endif
  rlimit now{};
  ASSERT_EQ(getrlimit(RLIMIT_AS, &now), 0);
  if (now.rlim_cur == RLIM_INFINITY) {
    EXPECT_EQ(address_space_left(4), std::nullopt);
  }
  EXPECT_EXIT(check_room_under_a_limit(), testing::ExitedWithCode(0), "");
}

struct size_case {
  const char* name;
  std::size_t bytes;
  const char* expected;
};

class SizeArgument : public testing::TestWithParam<size_case> {};

TEST_P(SizeArgument, IsTheLargestMemoryValueNotAbove) {
  EXPECT_EQ(size_argument(GetParam().bytes), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, SizeArgument,
    testing::Values(size_case{"nothing", 0, "0K"}, size_case{"below_a_kibibyte", 1023, "0K"},
                    size_case{"a_kibibyte", 1024, "1K"},
                    size_case{"below_a_mebibyte", MiB - 1, "1023K"},
                    size_case{"a_mebibyte", MiB, "1M"},
                    size_case{"between_mebibytes", 48 * MiB + 900 * 1024, "48M"},
                    size_case{"gibibytes", 3 * 1024 * MiB, "3072M"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
