// ppvalue's input under strain: a stream stalled before a signal, more files than may be open.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "run_program.h"
#include "scratch.h"

namespace {

// A hundred graphs of a few kinds, one a line.
std::string hundred_graphs() {
  const char* kinds[] = {"Dhc\n", "FhCKG\n", "DhC\n", "Bw\n", "D~{\n"};
  std::string text;
  for (int i = 0; i < 100; i++) text += kinds[i % 5];
  return text;
}

// A stream that stalls after a hundred graphs, then a signal: every graph read by then was
// valued, and its line reached the file.
struct stalled_stream {
  const char* name;
  const char* args;
  const char* signal;
};

class PpvalueStalls : public Scratch, public testing::WithParamInterface<stalled_stream> {};

TEST_P(PpvalueStalls, LinesBeforeASignalReachTheFile) {
  std::ofstream(dir + "graphs", std::ios::binary) << hundred_graphs();
  program_result whole = run_program(PPVALUE_PATH, hundred_graphs(), GetParam().args);
  ASSERT_EQ(whole.status, 0) << whole.err;
  program_result r =
      run_shell("(cat " + dir + "graphs; sleep 2) | timeout -s " + GetParam().signal + " 1 " +
                PPVALUE_PATH + " " + GetParam().args + " > " + dir + "out");
  EXPECT_NE(r.status, 0);
  EXPECT_EQ(slurp(dir + "out"), whole.out);
}

INSTANTIATE_TEST_SUITE_P(Signals, PpvalueStalls,
                         testing::Values(stalled_stream{"interrupt_one_thread", "-j 1", "INT"},
                                         stalled_stream{"terminate_two_threads", "-j 2", "TERM"},
                                         stalled_stream{"hang_up_with_counts_on_two_threads",
                                                        "-j 2 --counts", "HUP"}),
                         [](const auto& info) { return std::string(info.param.name); });

// More input files than the run may hold open: each is opened as its turn comes.
struct many_files {
  const char* name;
  const char* args;
};

class PpvalueManyFiles : public Scratch, public testing::WithParamInterface<many_files> {};

TEST_P(PpvalueManyFiles, AreReadBeyondTheDescriptorLimit) {
  const std::string graphs = hundred_graphs();
  std::string names;
  for (int i = 0; i < 200; i++) {
    const std::string name = dir + "g" + std::to_string(i);
    std::ofstream(name) << lines_of(graphs)[i % 100] << "\n";
    names += " " + name;
  }
  program_result r =
      run_shell("ulimit -n 64; " + std::string(PPVALUE_PATH) + " " + GetParam().args + names);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, run_program(PPVALUE_PATH, graphs + graphs).out);
  EXPECT_NE(r.err.find("read 200 graphs"), std::string::npos) << r.err;
}

INSTANTIATE_TEST_SUITE_P(Inputs, PpvalueManyFiles,
                         testing::Values(many_files{"one_thread", "-j 1"},
                                         many_files{"two_threads", "-j 2"}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
