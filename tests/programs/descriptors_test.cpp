// Standard descriptors closed or unwritable: a status and one line, and no checkpoint through them.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "programs.h"
#include "run_program.h"
#include "scratch.h"

namespace {

namespace fs = std::filesystem;

using Descriptors = Scratch;

// A newly opened file gets the lowest free descriptor, so with 1 closed the checkpoint could
// become descriptor 1 and receive the search's output. Hence the file must not exist after the
// run, besides the status being 1.
TEST_F(Descriptors, AClosedStandardOutputIsStatusOneAndTakesNoFile) {
  program_result r = run_shell(ordersearch + " 9 --checkpoint " + dir + "c >&-");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("standard output is closed"), std::string::npos) << r.err;
  EXPECT_FALSE(fs::exists(dir + "c"));
  program_result help = run_shell(ordersearch + " --help >&-");
  EXPECT_EQ(help.status, 1);
}

// Here descriptor 2 is the free one, so a checkpoint opened as 2 would collect the progress lines.
// Unlike a closed standard output, this is no error: the run ends with status 0 and its results
// match the plain run's.
TEST_F(Descriptors, AClosedStandardErrorTakesNoFile) {
  program_result r = run_shell(ordersearch + " 9 --progress --checkpoint " + dir + "c 2>&-");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, run_program(ordersearch, "", "9").out);
  std::string text = slurp(dir + "c");
  EXPECT_EQ(text.find("ordersearch:"), std::string::npos) << "progress went into the checkpoint";
}

// Opening /dev/full succeeds and writing to it fails with no space left, so the error shows only
// if the program checks its writes, including the flush of buffered text.
TEST(Output, HelpThatCannotBeWrittenIsAnError) {
  program_result r = run_shell(program_path("ordersearch") + " --help > /dev/full");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("cannot write standard output"), std::string::npos) << r.err;
}

TEST(Output, PpvalueHelpThatCannotBeWrittenIsAnError) {
  EXPECT_EQ(run_shell(std::string(PPVALUE_PATH) + " --help > /dev/full").status, 1);
}

// Standard input closed (not open at all) is no stream of graphs, where it is to be read; an
// empty one is an empty stream.
struct closed_input {
  const char* name;
  const char* args; // FILE: a file of one graph
  // A shell redirection, put at the end of the command line.
  const char* input;
  int status;
  const char* out;
  // Text that standard error must contain, not the whole message.
  const char* said;
};

// Scratch already brings the gtest fixture base, so only WithParamInterface is added;
// TestWithParam would bring in a second testing::Test.
class PpvalueStandardInput : public Scratch, public testing::WithParamInterface<closed_input> {};

TEST_P(PpvalueStandardInput, ClosedIsAUsageErrorWhereItIsRead) {
  std::ofstream(dir + "one.g6") << "Dhc\n";
  std::string args = GetParam().args;
  // Only the first FILE is replaced, so a case can name the graph file once.
  if (args.find("FILE") != std::string::npos) args.replace(args.find("FILE"), 4, dir + "one.g6");
  program_result r = run_shell(std::string(PPVALUE_PATH) + " " + args + " " + GetParam().input);
  EXPECT_EQ(r.status, GetParam().status) << r.err;
  EXPECT_EQ(r.out, GetParam().out);
  // Exactly one line is expected in every case, be it the error or the count of graphs read.
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  EXPECT_NE(r.err.find(GetParam().said), std::string::npos) << r.err;
}

INSTANTIATE_TEST_SUITE_P(
    Descriptors, PpvalueStandardInput,
    testing::Values(
        closed_input{"closed", "", "<&-", 2, "", "ppvalue: standard input is closed"},
        closed_input{"closed_and_named", "FILE -", "<&-", 2, "", "standard input is closed"},
        closed_input{"closed_but_not_read", "FILE", "<&-", 0, "112 100.00% Dhc\n", "read 1 graphs"},
        closed_input{"empty", "", "< /dev/null", 0, "", "read 0 graphs"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
