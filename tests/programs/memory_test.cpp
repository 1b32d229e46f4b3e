// plainsearch within a small --memory: its table of counts fills and replaces counts, and the run
// still writes the bytes of the default run and of the straightforward search, at every budget
// and thread count, with one warning on standard error.
#include <gtest/gtest.h>

#include <map>
#include <regex>

#include "names.h"
#include "programs.h"
#include "run_program.h"

namespace {

// The output of a run without options that change it, once per command line.
const program_result& run_once(const std::string& args) {
  static std::map<std::string, program_result> runs;
  auto found = runs.find(args);
  if (found == runs.end())
    found = runs.emplace(args, run_program(program_path("plainsearch"), "", args)).first;
  return found->second;
}

const std::regex tie_line("plainsearch: [0-9]+ more class(es tie| ties) with the last listed, pp "
                          "[0-9]+ \\(--top [0-9]+ lists them all\\)\n");

const std::regex warning("plainsearch: the table of subtree counts reached its budget of [^\n]+ "
                         "\\(--memory\\); [^\n]+\n");

struct budget_case {
  const char* args;    // n and the options that change the output
  const char* budget;  // --memory
  bool warns;          // whether the search reaches the budget
  bool with_reference; // the straightforward search is quick enough to compare with
};

class SmallBudget : public testing::TestWithParam<budget_case> {};

TEST_P(SmallBudget, WritesTheDefaultRunsBytesAndWarnsOnce) {
  const budget_case& c = GetParam();
  const program_result& whole = run_once(c.args);
  ASSERT_EQ(whole.status, 0);
  // With --top, the line on classes tied with the last listed, or nothing.
  EXPECT_TRUE(whole.err.empty() || std::regex_match(whole.err, tie_line)) << whole.err;
  if (c.with_reference) {
    EXPECT_EQ(run_once(std::string(c.args) + " --reference").out, whole.out);
  }
  for (const char* threads : {"", " -j 1", " -j 2"}) {
    program_result r = run_program(program_path("plainsearch"), "",
                                   std::string(c.args) + " --memory " + c.budget + threads);
    EXPECT_EQ(r.status, 0) << threads;
    EXPECT_EQ(r.out, whole.out) << threads;
    // Standard error holds the warning alone, once, or nothing, then what the whole run said.
    const std::string err =
        r.err.substr(0, r.err.size() - std::min(r.err.size(), whole.err.size()));
    EXPECT_EQ(r.err.substr(err.size()), whole.err) << threads;
    if (c.warns) {
      EXPECT_TRUE(std::regex_match(err, warning)) << threads << ": " << r.err;
    } else {
      EXPECT_EQ(err, "") << threads;
    }
  }
}

// 16K is the smallest budget that helps up to n = 12 (24K where counts carry their task): at
// n = 11 it is less than a table of every level in every stripe; the larger budgets hold a good
// part of what the search needs, or all of it. With --all and --top the counts carry the task
// that stored them; with a threshold the search ends at a winning graph. Smaller budgets are
// refused (bad_command_line_test.cpp).
INSTANTIATE_TEST_SUITE_P(
    Budgets, SmallBudget,
    testing::Values(budget_case{"9", "16K", false, true}, budget_case{"10", "16K", false, false},
                    budget_case{"11", "16K", true, false}, budget_case{"11", "24K", true, false},
                    budget_case{"11", "32K", true, false}, budget_case{"11", "64K", false, false},
                    budget_case{"12", "32K", true, false},
                    budget_case{"11 --threshold 32511", "16K", true, false},
                    budget_case{"9 --all --threshold 4000", "24K", false, true},
                    budget_case{"11 --all --threshold 32000", "24K", true, false},
                    budget_case{"11 --all --ties --threshold 32000", "24K", true, false},
                    budget_case{"9 --top 12", "24K", false, true},
                    budget_case{"11 --top 12", "24K", true, false},
                    budget_case{"11 --top 5 --format dot", "24K", true, false}),
    [](const auto& info) { return case_name(info.param.args, info.param.budget); });

// The default budget gives no warning.
TEST(SmallBudget, NoWarningWithTheDefaultBudget) {
  for (const char* args : {"9", "10 -j 2", "11", "11 -j 2", "12 -j 2"}) {
    program_result r = run_program(program_path("plainsearch"), "", args);
    EXPECT_EQ(r.status, 0) << args;
    EXPECT_EQ(r.err, "") << args;
  }
}

} // namespace
