// A search cut into parts that GNU parallel runs, joined with --merge, against the plain run.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "programs.h"
#include "run_program.h"

namespace {

// Each program's plain run is the reference for the same search split into four parts and merged.
// GNU parallel runs the parts, two at a time, each writing its own file in a fresh temporary
// directory. The merge reads those files back, and its output must equal the plain output byte for
// byte.
struct parted_search {
  const char* program;
  int n;
};

TEST(Parallel, PartsRunByGnuParallelMergeToThePlainOutput) {
  ASSERT_EQ(run_program("command -v parallel", "").status, 0)
      << "GNU parallel is not on PATH; install the Debian package parallel";

  for (parted_search s : std::vector<parted_search>{{"ordersearch", 12}, {"plainsearch", 9}}) {
    std::string program = program_path(s.program);
    std::string n = std::to_string(s.n);
    SCOPED_TRACE(std::string(s.program) + " " + n);

    std::string pattern = testing::TempDir() + "cluster_XXXXXX";
    ASSERT_NE(mkdtemp(pattern.data()), nullptr)
        << "cannot create a directory under " << testing::TempDir();
    const std::string dir = pattern;

    // The quoted '>' reaches parallel as an argument, so each job redirects its own output;
    // unquoted, the shell would send all the jobs' output to one file. For input 2 the job runs
    // --part 2/4 into part2.txt.
    program_result parts = run_program("parallel -j 2 " + program + " " + n + " --part {}/4 '>' " +
                                           dir + "/part{}.txt ::: 0 1 2 3",
                                       "");
    EXPECT_EQ(parts.status, 0) << parts.err;
    for (int i = 0; i < 4; i++)
      EXPECT_TRUE(std::filesystem::exists(dir + "/part" + std::to_string(i) + ".txt")) << i;

    program_result merged = run_program(program, "", "--merge " + dir + "/part*.txt");
    program_result plain = run_program(program, "", n);
    EXPECT_EQ(plain.status, 0);
    // Without this, two outputs that both lack a result could still compare equal.
    EXPECT_NE(plain.out.find("\nMame "), std::string::npos) << plain.out;
    EXPECT_EQ(merged.status, 0) << merged.err;
    EXPECT_EQ(merged.err, "");
    EXPECT_EQ(merged.out, plain.out);

    std::filesystem::remove_all(dir);
  }
}

} // namespace
