// A checkpointed run stopped by a signal: what its checkpoint holds and how to resume it.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>

#include "programs.h"
#include "run_program.h"
#include "scratch.h"

namespace {

namespace fs = std::filesystem;

// A checkpointed run stopped by a signal says what its checkpoint holds and how to resume, and
// still ends as the signal ends it.
class Interrupted : public testing::TestWithParam<std::pair<const char*, int>> {};

TEST_P(Interrupted, SaysHowManyTasksAreSavedAndHowToResume) {
  const std::string ck = testing::TempDir() + "interrupted_" + GetParam().first;
  std::remove(ck.c_str());
  const std::string command = program_path("ordersearch") + " 19 --checkpoint " + ck;
  program_result r = run_shell(command + " > /dev/null & p=$!; sleep 2; kill -" + GetParam().first +
                               " $p; wait $p");
  EXPECT_EQ(r.status, GetParam().second) << r.err;
  EXPECT_NE(r.err.find("ordersearch: stopped; the checkpoint " + ck + " holds "), std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find(" of 3604 tasks; resume with: " + command + "\n"), std::string::npos)
      << r.err;
  std::remove(ck.c_str());
}

INSTANTIATE_TEST_SUITE_P(Signals, Interrupted,
                         testing::Values(std::pair{"INT", 130}, std::pair{"TERM", 143}),
                         [](const auto& info) { return std::string(info.param.first); });

// The command a stopped run prints resumes it as it was started: with n where n came on standard
// input, and with the file standard output went to, where the part result or the answer was
// written; a run stopped while --progress makes its first estimate says so too. The command is
// then run as printed, and its output (merged with the other part) is the whole run's.
struct resume_case {
  const char* name;
  const char* input; // n on standard input, or nothing
  const char* args;  // CK: the checkpoint
  bool to_file;      // standard output goes to a file, PART
  double after;      // seconds before SIGTERM
  const char* said;  // the command printed after the program, CK and PART named
  bool resume;       // run the printed command to the end
};

class ResumeCommands : public Scratch, public testing::WithParamInterface<resume_case> {};

TEST_P(ResumeCommands, ResumeTheRunAsItWasStarted) {
  const resume_case& c = GetParam();
  const std::string ck = dir + "ck", part = dir + "part.1";
  auto named = [&](std::string text) {
    for (auto [from, to] : {std::pair<std::string, std::string>{"CK", ck}, {"PART", part}})
      for (std::size_t at; (at = text.find(from)) != std::string::npos;)
        text.replace(at, from.size(), to);
    return text;
  };
  const std::string started = ordersearch + " " + named(c.args);
  program_result r =
      run_shell(std::string(*c.input ? "echo " + std::string(c.input) + " | " : "") + started +
                " > " + (c.to_file ? part : "/dev/null") + " & p=$!; sleep " +
                std::to_string(c.after) + "; kill -TERM $p; wait $p");
  EXPECT_EQ(r.status, 143) << r.err;
  std::string said = named(c.said);
  if (c.to_file) said.replace(said.find(part), part.size(), fs::canonical(part).string());
  const std::string printed = ordersearch + " " + said;
  EXPECT_NE(r.err.find("; resume with: " + printed + "\n"), std::string::npos) << r.err;
  if (!c.resume) return;
  program_result resumed = run_shell(printed);
  EXPECT_EQ(resumed.status, 0) << resumed.err;
  std::string out = resumed.out;
  if (c.to_file) {
    program_result other = run_program(ordersearch, "", "18 --part 0/2");
    std::ofstream(dir + "part.0") << other.out;
    out = run_program(ordersearch, "", "--merge " + dir + "part.0 " + part).out;
  }
  EXPECT_EQ(out, "Jednoduchy cyklus ma 28340224 pp\nMame 218323670 grafov.\n");
}

INSTANTIATE_TEST_SUITE_P(
    Signals, ResumeCommands,
    testing::Values(resume_case{"n_on_standard_input", "18", "-j 2 --checkpoint CK", false, 1,
                                "18 -j 2 --checkpoint CK", true},
                    resume_case{"part_written_to_a_file", "", "18 --part 1/2 --checkpoint CK", true,
                                1, "18 --part 1/2 --checkpoint CK > PART", true},
                    resume_case{"during_the_first_estimate", "", "24 --progress --checkpoint CK",
                                false, 0.4, "24 --progress --checkpoint CK", false}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
