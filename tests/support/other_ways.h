// The ways of running one command line that must print what its plain run prints: on two
// threads, in three parts merged, and resumed from a checkpoint holding the first half of its
// lines, as a run stopped half way leaves it.
#pragma once

#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "run_program.h"

// `dir` takes the parts and the checkpoint; `merge_args` go to the merge (output options).
inline void expect_other_ways_print(const std::string& program, const std::string& args,
                                    const program_result& plain, const std::string& dir,
                                    const std::string& merge_args = "") {
  program_result threads = run_program(program, "", args + " -j 2");
  EXPECT_EQ(threads.status, 0) << threads.err;
  EXPECT_EQ(threads.out, plain.out) << "-j 2";
  EXPECT_EQ(threads.err, plain.err) << "-j 2";

  std::string files;
  for (int i = 0; i < 3; i++) {
    const std::string file = dir + "part" + std::to_string(i);
    program_result part = run_program(program, "", args + " --part " + std::to_string(i) + "/3");
    ASSERT_EQ(part.status, 0) << part.err;
    std::ofstream(file, std::ios::binary) << part.out;
    files += " " + file;
  }
  program_result merged = run_program(program, "", "--merge" + files + merge_args);
  EXPECT_EQ(merged.status, 0) << merged.err;
  EXPECT_EQ(merged.out, plain.out) << "merged parts";
  EXPECT_EQ(merged.err, plain.err) << "merged parts";

  const std::string checkpoint = dir + "checkpoint";
  ASSERT_EQ(run_program(program, "", args + " -j 2 --checkpoint " + checkpoint).status, 0);
  // (A found graph ends the run at its task: then that task may be the only one recorded.)
  const std::vector<std::string> lines = lines_of(slurp(checkpoint));
  ASSERT_GE(lines.size(), 2U);
  {
    std::ofstream half(checkpoint, std::ios::binary | std::ios::trunc);
    for (std::size_t i = 0; i <= lines.size() / 2; i++) half << lines[i] << "\n";
  }
  program_result resumed = run_program(program, "", args + " --checkpoint " + checkpoint);
  EXPECT_EQ(resumed.status, 0) << resumed.err;
  EXPECT_EQ(resumed.out, plain.out) << "resumed";
}
