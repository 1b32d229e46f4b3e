// --progress: counts that move while tasks run, a share done and a time left from an estimate of
// the run, and a summary that says how far that estimate was from the count.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <regex>
#include <sstream>

#include "names.h"
#include "programs.h"
#include "run_program.h"

namespace {

// The count of the closing line, "Mame N grafov.".
std::string closing_count(const std::string& out) {
  std::smatch m;
  std::regex_search(out, m, std::regex("Mame ([0-9]+) grafov\\."));
  return m.size() > 1 ? m[1].str() : "";
}

struct summary {
  bool read = false;
  std::string graphs;
  double estimate = 0; // 0: none made
  double off = 0;      // percent, positive when the estimate was high
};

// The last line of standard error: "P: done in T s, N graphs, R graphs/s[; the estimate of E
// graphs (+-S%), made in U s, was X% high|low]".
summary summary_of(const std::string& program, const std::string& err) {
  const std::vector<std::string> lines = lines_of(err);
  summary s;
  std::smatch m;
  if (lines.empty() ||
      !std::regex_match(lines.back(), m,
                        std::regex(program + ": done in [0-9.]+ s, ([0-9]+) graphs, [^;]* "
                                             "graphs/s(; the estimate of ([^ ]+) graphs "
                                             "\\((?:\\+-[0-9]+%|error unknown)\\), made in [0-9.]+ "
                                             "s, was ([0-9.]+)% (high|low))?")))
    return s;
  s.read = true;
  s.graphs = m[1].str();
  if (m[2].matched) {
    s.estimate = std::stod(m[3].str());
    s.off = std::stod(m[4].str()) * (m[5].str() == "high" ? 1 : -1);
  }
  return s;
}

// The stated error agrees with the estimate and the count it is measured against (the estimate
// is shown to three digits: up to half a percent of it).
void expect_off_by(const summary& s, double counted) {
  ASSERT_GT(s.estimate, 0);
  EXPECT_NEAR(s.off, 100 * (s.estimate - counted) / counted, 0.1 + 0.5 * s.estimate / counted);
}

struct progress_case {
  const char* program;
  const char* args;
};

class Summary : public testing::TestWithParam<progress_case> {};

TEST_P(Summary, ComparesTheEstimateWithTheCount) {
  const progress_case c = GetParam();
  const std::string path = program_path(c.program);
  program_result plain = run_program(path, "", c.args);
  program_result r = run_program(path, "", std::string(c.args) + " --progress");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, plain.out);
  const summary s = summary_of(c.program, r.err);
  ASSERT_TRUE(s.read) << r.err;
  EXPECT_EQ(s.graphs, closing_count(plain.out));
  expect_off_by(s, std::stod(s.graphs));
}

INSTANTIATE_TEST_SUITE_P(Runs, Summary,
                         testing::Values(progress_case{"ordersearch", "14"},
                                         progress_case{"ordersearch", "15 -j 2"},
                                         progress_case{"longsearch", "15 -j 3"},
                                         progress_case{"plainsearch", "11 -j 2"}),
                         [](const auto& info) {
                           return case_name(info.param.program, info.param.args);
                         });

// allsearch's estimate comes from the walks that balanced its tasks, listed by the run or read
// from its plan: made at once, of unknown error, and near the count (within 4.4 % at n = 22 to
// 26; the walks are random, hence 15 %), the same either way.
TEST(Progress, AllsearchEstimatesByItsWalks) {
  const std::string path = program_path("allsearch");
  const std::string plan = testing::TempDir() + "progress_plan_" + std::to_string(getpid());
  std::remove(plan.c_str());
  std::string estimate;
  for (const char* from : {"listed and planned", "read from the plan"}) {
    program_result r = run_program(path, "", "22 -j 2 --progress --plan " + plan);
    ASSERT_EQ(r.status, 0) << from << r.err;
    const summary s = summary_of("allsearch", r.err);
    ASSERT_TRUE(s.read) << from << r.err;
    EXPECT_EQ(s.graphs, closing_count(r.out)) << from;
    const std::size_t at = r.err.find("(error unknown), made in 0.0 s");
    EXPECT_NE(at, std::string::npos) << from << r.err;
    EXPECT_LT(std::fabs(s.off), 15) << from << r.err;
    const std::string said = r.err.substr(r.err.rfind("the estimate of "));
    if (estimate.empty()) estimate = said;
    EXPECT_EQ(said, estimate) << from;
  }
  std::remove(plan.c_str());
}

// A run stopped at a winning graph has no count to hold the estimate against.
TEST(Progress, AStopAtAWinnerMakesNoComparison) {
  program_result r = run_program(program_path("ordersearch"), "", "12 --threshold 0 --progress");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("completed before the stop at a winning graph"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("estimate"), std::string::npos) << r.err;
}

// A resumed run estimates only the tasks its checkpoint does not hold; its summary, as its lines,
// counts the whole run, and holds the estimate with the graphs recorded against that count.
TEST(Progress, AResumedRunEstimatesWhatIsLeft) {
  const std::string path = program_path("ordersearch");
  const std::string checkpoint = testing::TempDir() + "progress_resume_" + std::to_string(getpid());
  std::remove(checkpoint.c_str());
  program_result whole = run_program(path, "", "14 --checkpoint " + checkpoint);
  ASSERT_EQ(whole.status, 0) << whole.err;
  // Keep the header and the first third of the task lines ("t index count winners #seal").
  std::vector<std::string> lines = lines_of(slurp(checkpoint));
  const std::size_t kept = 1 + (lines.size() - 1) / 3;
  double recorded = 0;
  std::string text;
  for (std::size_t i = 0; i < kept; i++) {
    text += lines[i] + "\n";
    if (i > 0) {
      std::istringstream fields(lines[i]);
      std::string t, index;
      double count = 0;
      fields >> t >> index >> count;
      recorded += count;
    }
  }
  std::ofstream(checkpoint, std::ios::trunc) << text;
  ASSERT_GT(recorded, 0);

  program_result r = run_program(path, "", "14 --progress --checkpoint " + checkpoint);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, whole.out);
  const summary s = summary_of("ordersearch", r.err);
  ASSERT_TRUE(s.read) << r.err;
  EXPECT_EQ(s.graphs, closing_count(whole.out));
  expect_off_by(s, std::stod(s.graphs));
  // The estimate of what was left, near the count of what was left: the recorded graphs add no
  // error of their own.
  EXPECT_NEAR(s.estimate - recorded, std::stod(s.graphs) - recorded,
              0.3 * (std::stod(s.graphs) - recorded));

  // With every task recorded there is nothing to estimate.
  program_result again = run_program(path, "", "14 --progress --checkpoint " + checkpoint);
  EXPECT_EQ(again.out, whole.out);
  const summary none = summary_of("ordersearch", again.err);
  ASSERT_TRUE(none.read) << again.err;
  EXPECT_EQ(none.estimate, 0) << again.err;
  std::remove(checkpoint.c_str());
}

// A run of a few seconds reports while its tasks run: every line has its fields, the count
// never falls (allsearch's tasks go on from the listing's splits, in pieces), and the share done
// comes from the estimate.
struct long_run {
  const char* program;
  const char* arguments;
};

class LongRun : public testing::TestWithParam<long_run> {};

TEST_P(LongRun, ReportsLinesWhileTheRunGoesOn) {
  const std::string program = GetParam().program;
  program_result r = run_program(program_path(program), "", GetParam().arguments);
  ASSERT_EQ(r.status, 0) << r.err;
  std::vector<std::string> lines = lines_of(r.err);
  ASSERT_GE(lines.size(), 2U) << r.err;
  const std::regex line(
      program +
      ": [0-9]+ s, ([0-9]+) graphs, [^ ]+ graphs/s(, about [0-9.]+% done, ([0-9.]+ "
      "(s|min|h) left|estimating the time left)|, estimating|, past the estimate of [^ ]+ "
      "graphs), start cycle [0-9]+, [0-9]+ of [0-9]+ tasks");
  double last = 0;
  for (std::size_t i = 0; i + 1 < lines.size(); i++) {
    std::smatch m;
    ASSERT_TRUE(std::regex_match(lines[i], m, line)) << lines[i];
    const double graphs = std::stod(m[1].str());
    EXPECT_GE(graphs, last) << lines[i];
    last = graphs;
  }
  EXPECT_TRUE(summary_of(program, r.err).read) << r.err;
}

INSTANTIATE_TEST_SUITE_P(Progress, LongRun,
                         testing::Values(long_run{"ordersearch", "18 -j 2 --progress"},
                                         long_run{"allsearch", "23 -j 2 --progress"}),
                         [](const auto& info) { return std::string(info.param.program); });

// The first line comes at once, before the first estimate, which takes up to a second: it says
// that the run is estimating, with nothing counted yet (a resumed run counts its checkpoint's
// graphs).
struct opening_case {
  const char* program;
  int n;
};

class FirstLine : public testing::TestWithParam<opening_case> {};

TEST_P(FirstLine, SaysEstimatingBeforeAnythingIsCounted) {
  const opening_case& c = GetParam();
  program_result r = run_program(program_path(c.program), "", std::to_string(c.n) + " --progress");
  ASSERT_EQ(r.status, 0) << r.err;
  const std::vector<std::string> lines = lines_of(r.err);
  ASSERT_GE(lines.size(), 2U) << r.err;
  // allsearch has valued some graphs while it listed its tasks.
  EXPECT_TRUE(std::regex_match(lines.front(),
                               std::regex(std::string(c.program) +
                                          ": 0 s, [0-9]+ graphs, 0 graphs/s, estimating, start "
                                          "cycle 3, 0 of [0-9]+ tasks")))
      << r.err;
  EXPECT_TRUE(summary_of(c.program, r.err).read) << r.err;
}

INSTANTIATE_TEST_SUITE_P(
    Programs, FirstLine,
    testing::Values(opening_case{"ordersearch", 13}, opening_case{"longsearch", 13},
                    opening_case{"plainsearch", 9}, opening_case{"allsearch", 12}),
    [](const auto& info) { return case_name(info.param.program, std::to_string(info.param.n)); });

// The first line reaches its file before the search starts: a run killed while its output goes
// to a file still leaves the line that says what it was (the rest waits in the buffer).
class KilledRun : public testing::TestWithParam<const char*> {};

TEST_P(KilledRun, LeavesTheFirstLineInItsFile) {
  const std::string command = GetParam();
  const std::string program = command.substr(0, command.find(' '));
  program_result r = run_program("timeout --foreground -s KILL 0.5 " + program_path(program) +
                                     command.substr(program.size()),
                                 "");
  EXPECT_NE(r.status, 0) << command << " ended within half a second";
  EXPECT_TRUE(std::regex_match(r.out, std::regex("Jednoduchy cyklus ma [0-9]+ pp\n")))
      << command << ": " << r.out;
}

INSTANTIATE_TEST_SUITE_P(Programs, KilledRun,
                         testing::Values("ordersearch 30", "ordersearch 30 -j 2 --top 3",
                                         "longsearch 45 --all --threshold 95%", "plainsearch 26",
                                         "plainsearch 26 -j 2", "allsearch 30 -j 2",
                                         "allsearch 36 --top 10", "allsearch 30 --progress"),
                         [](const auto& info) { return test_name(info.param); });

// Far beyond a few seconds, the first line still comes within about two: the first estimate
// keeps to its second (a sampled task is called off), and until the run has counted enough to
// give a time left it says it is estimating. (The run itself is stopped.)
TEST(Progress, TheFirstLineComesPromptlyAtLargeN) {
  program_result r =
      run_program("timeout -s INT 6 " + program_path("ordersearch"), "", "24 --progress");
  const std::vector<std::string> lines = lines_of(r.err);
  ASSERT_FALSE(lines.empty()) << r.err;
  EXPECT_TRUE(std::regex_match(lines.front(), std::regex("ordersearch: [0-9] s, [0-9]+ graphs, "
                                                         "[^ ]+ graphs/s, estimating, .*")))
      << r.err;
}

} // namespace
