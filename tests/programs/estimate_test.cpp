// --estimate: exact where it runs every task, near the truth where it samples, and no search
// output.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <regex>

#include <nlohmann/json.hpp>

#include "names.h"
#include "programs.h"
#include "run_program.h"

namespace {

using nlohmann::json;

struct estimate_case {
  const char* program;
  int n;
  double largest_error; // relative, against the plain run's count
};

class Estimate : public testing::TestWithParam<estimate_case> {};

TEST_P(Estimate, ComesNearTheCount) {
  const estimate_case c = GetParam();
  const std::string program = program_path(c.program);
  const std::string n = std::to_string(c.n);
  std::vector<std::string> lines = lines_of(run_program(program, "", n).out);
  const double truth = std::stod(lines.back().substr(5));

  program_result r = run_program(program, "", n + " --estimate --json");
  ASSERT_EQ(r.status, 0) << r.err;
  json d = json::parse(r.out);
  EXPECT_EQ(d["program"], c.program);
  EXPECT_EQ(d["n"], c.n);
  const json& e = d["estimate"];
  const double count = e["count"];
  EXPECT_LE(std::abs(count - truth), c.largest_error * truth) << count << " against " << truth;
  if (c.largest_error == 0) {
    EXPECT_EQ(e["count_error"], 0.0);
    EXPECT_EQ(e["timed_on_tasks"], d["tasks"]);
  }
  EXPECT_GE(e["seconds"].get<double>(), 0.0);
  EXPECT_GE(d["parts_for_an_hour_each"].get<int>(), 1);
  EXPECT_GT(d["tasks"].get<int>(), 0);

  // Without --json the estimate goes to standard error alone.
  program_result text = run_program(program, "", n + " --estimate");
  EXPECT_EQ(text.status, 0);
  EXPECT_EQ(text.out, "");
  EXPECT_NE(text.err.find(std::string(c.program) + " " + n + ": "), std::string::npos) << text.err;
  EXPECT_NE(text.err.find("--part I/"), std::string::npos) << text.err;
}

INSTANTIATE_TEST_SUITE_P(
    Runs, Estimate,
    // Small runs time every task and so count exactly; ordersearch 16 counts on a sample.
    testing::Values(estimate_case{"ordersearch", 12, 0}, estimate_case{"longsearch", 13, 0},
                    estimate_case{"plainsearch", 10, 0}, estimate_case{"ordersearch", 16, 0.3}),
    [](const auto& info) { return case_name(info.param.program, std::to_string(info.param.n)); });

class EstimateRefusals : public testing::TestWithParam<const char*> {};

TEST_P(EstimateRefusals, RunOptionsAreRefused) {
  program_result r = run_program(program_path("ordersearch"), "", GetParam());
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, "");
}

INSTANTIATE_TEST_SUITE_P(
    Options, EstimateRefusals,
    testing::Values("12 --estimate --part 0/2", "12 --estimate --checkpoint ck",
                    "12 --estimate --progress", "12 --estimate --reference",
                    "--estimate --merge none", "12 --part-time 2h", "12 -j 2 --estimate-time 5s",
                    "12 --estimate --part-time 0", "12 --estimate --part-time 2x",
                    "12 --estimate --part-time -1h", "12 --estimate --part-time 1.5.h",
                    "12 --estimate --estimate-time 10001d", "12 --estimate --part-time .5h"),
    [](const auto& info) { return test_name(info.param); });

// The parts it suggests are for the time per part and the threads of each part it is given:
// M is the estimated one-thread time over their product, rounded up, at least 1 and at most
// the task count.
struct parts_case {
  const char* args;
  double per_part;
  int threads;
  const char* said; // how the text names them
};

class EstimateParts : public testing::TestWithParam<parts_case> {};

TEST_P(EstimateParts, SuggestsMForTheTimeAndThreadsOfAPart) {
  const parts_case c = GetParam();
  const std::string program = program_path("ordersearch");
  program_result r = run_program(program, "", std::string("17 --estimate --json ") + c.args);
  ASSERT_EQ(r.status, 0) << r.err;
  json d = json::parse(r.out);
  const double seconds = d["estimate"]["seconds"];
  const double expected =
      std::clamp(std::ceil(seconds / (c.per_part * c.threads)), 1.0, d["tasks"].get<double>());
  EXPECT_EQ(d["parts"]["count"].get<double>(), expected) << seconds;
  EXPECT_EQ(d["parts"]["seconds_each"].get<double>(), c.per_part);
  EXPECT_EQ(d["parts"]["threads_each"].get<int>(), c.threads);

  program_result text = run_program(program, "", std::string("17 --estimate ") + c.args);
  ASSERT_EQ(text.status, 0) << text.err;
  EXPECT_TRUE(std::regex_search(
      text.err, std::regex(std::string("for parts of at most ") + c.said + ": --part I/[0-9]+\n")))
      << text.err;
}

INSTANTIATE_TEST_SUITE_P(
    Parts, EstimateParts,
    testing::Values(parts_case{"", 3600, 1, "an hour on one thread"},
                    parts_case{"--part-time 2h -j 8", 7200, 8, "2 h on 8 threads"},
                    parts_case{"--part-time 0.01s", 0.01, 1, "0.01 s on one thread"},
                    parts_case{"--part-time 90m --threads 3", 5400, 3, "1.5 h on 3 threads"},
                    parts_case{"--part-time 1.5d", 129600, 1, "36 h on one thread"}),
    [](const auto& info) { return test_name(info.param.args); });

// Far beyond what one machine runs, the estimate still ends in its time: the sampled task that
// is running when the time is up is called off, and the estimate says it is too coarse (or, where
// not even the run's tasks can be listed in the time, so), and that more time would help. (The
// timeout only catches a run that would otherwise go on for hours.)
struct budget_case {
  const char* program;
  int n;
};

class EstimateBudget : public testing::TestWithParam<budget_case> {};

TEST_P(EstimateBudget, EndsInItsTimeAndSaysWhenTooCoarse) {
  const budget_case c = GetParam();
  const std::string program = "timeout 300 " + program_path(c.program);
  const std::string args = std::to_string(c.n) + " --estimate --estimate-time 1";
  program_result r = run_program(program, "", args + " --json");
  ASSERT_EQ(r.status, 0) << r.err;
  json d = json::parse(r.out);
  EXPECT_TRUE(d["estimate"]["cut_short"].get<bool>()) << r.out;
  EXPECT_TRUE(d["estimate"]["too_coarse"].get<bool>()) << r.out;

  program_result text = run_program(program, "", args);
  ASSERT_EQ(text.status, 0) << text.err;
  EXPECT_TRUE(text.err.find("too coarse to plan by") != std::string::npos ||
              text.err.find("could be listed in") != std::string::npos ||
              text.err.find("listing the tasks takes up to about") != std::string::npos)
      << text.err;
  EXPECT_NE(text.err.find("--estimate-time "), std::string::npos) << text.err;
}

INSTANTIATE_TEST_SUITE_P(
    LargeRuns, EstimateBudget,
    testing::Values(budget_case{"ordersearch", 30}, budget_case{"longsearch", 40},
                    budget_case{"plainsearch", 20}, budget_case{"allsearch", 40}),
    [](const auto& info) { return case_name(info.param.program, std::to_string(info.param.n)); });

// A listing called off says what its walks had found, where they had gone over every task of the
// coarse cut: near the count of a run that can be checked (n = 24 counts 1.85 million graphs
// with this bound; the walks are random, hence the wide margin).
TEST(EstimateListing, CalledOffSaysWhatItsWalksFound) {
  const std::string allsearch = program_path("allsearch");
  const std::string n = "24 --estimate --estimate-time 0.8";
  program_result r = run_program(allsearch, "", n + " --json");
  ASSERT_EQ(r.status, 0) << r.err;
  const json d = json::parse(r.out);
  const json& e = d["estimate"];
  if (d["tasks"] != 0 || !e["from_first_walks"].get<bool>()) GTEST_SKIP() << r.out;
  EXPECT_GT(e["count"].get<double>(), 0.5e6) << r.out;
  EXPECT_LT(e["count"].get<double>(), 8e6) << r.out;

  program_result text = run_program(allsearch, "", n);
  EXPECT_TRUE(std::regex_search(
      text.err, std::regex("^allsearch 24: (about [0-9.e+]+ completed graphs by the listing's "
                           "first walks, a rough figure: the run's tasks were not listed in "
                           "[0-9.]+ s|not even the run's tasks could be listed in)")))
      << text.err;
}

// A listing called off says how long it takes at most, from how far it got, and the --estimate-time
// that gives it the time (a quarter of the estimate's time goes to listing). At n = 34 the
// listing takes minutes: four seconds of estimate do not reach its end.
TEST(EstimateListing, CalledOffSaysHowLongListingTakes) {
  const std::string allsearch = program_path("allsearch");
  const std::string args = "34 -j 2 --estimate --estimate-time 4";
  program_result r = run_program(allsearch, "", args + " --json");
  ASSERT_EQ(r.status, 0) << r.err;
  const json d = json::parse(r.out);
  ASSERT_EQ(d["tasks"], 0) << r.out;
  const double needs = d["estimate"]["listing_needs_seconds"].get<double>();
  EXPECT_GT(needs, d["estimate"]["spent_seconds"].get<double>()) << r.out;
  EXPECT_LT(needs, 86400.0) << r.out;

  program_result text = run_program(allsearch, "", args);
  ASSERT_EQ(text.status, 0) << text.err;
  EXPECT_EQ(one_line(text.err), "") << text.err;
  std::smatch asked;
  ASSERT_TRUE(
      std::regex_search(text.err, asked,
                        std::regex("\\(listing them takes up to about ([0-9.]+) (s|min|h)\\); "
                                   "--estimate-time ([0-9]+)(s|m) gives it the time")))
      << text.err;
  auto seconds = [](const std::string& number, const std::string& unit) {
    return std::stod(number) * (unit == "h" ? 3600 : unit == "min" || unit == "m" ? 60 : 1);
  };
  // Four times the listing, rounded up (the listing's figure is itself rounded to a tenth).
  EXPECT_GE(seconds(asked[3], asked[4]), 4 * seconds(asked[1], asked[2]) * 0.9) << text.err;
}

// A listing for parts walks every task besides splitting: called off as early, it says it needs
// far longer than the run's own listing (the plan is not written).
TEST(EstimateListing, ForPartsCountsTheWalksOfEveryTask) {
  const std::string allsearch = program_path("allsearch");
  const std::string plan = testing::TempDir() + "estimate_listing_" + std::to_string(getpid());
  auto needs = [&](const std::string& more) {
    program_result r =
        run_program(allsearch, "", "34 -j 2 --estimate --estimate-time 4 --json" + more);
    EXPECT_EQ(r.status, 0) << r.err;
    return json::parse(r.out)["estimate"]["listing_needs_seconds"].get<double>();
  };
  const double own = needs(""), for_parts = needs(" --plan " + plan);
  EXPECT_GT(for_parts, 3 * own);
  EXPECT_FALSE(std::ifstream(plan).good());
}

// Where the system starts no thread for the timer (a process limit, `ulimit -u 1`), the estimate
// keeps its time all the same: --estimate ends and says how coarse it is, and --progress ends
// its estimate, then runs the tasks on the one thread it has, to the end. Root is not held to
// that limit,
// so a test run as root runs the program as nobody. The timeout only catches a run that goes on
// for minutes, as these did without the timer. (The sanitizers start threads of their own.)
struct no_thread_case {
  const char* name;
  const char* args;
  int status;
  const char* said; // in the last line of standard error
};

class NoTimerThread : public testing::TestWithParam<no_thread_case> {};

TEST_P(NoTimerThread, StillKeepsTheTime) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizers need threads of their own";
#endif
  const no_thread_case& c = GetParam();
  const std::string limited =
      "bash -c \"ulimit -u 1; exec " + program_path("ordersearch") + " " + c.args + "\"";
  std::string command = "timeout 60 " + limited;
  if (geteuid() == 0) {
    if (run_program("command -v setpriv", "").status != 0) GTEST_SKIP() << "no setpriv";
    command = "timeout 60 setpriv --reuid=65534 --regid=65534 --clear-groups " + limited;
  }
  program_result r = run_program(command, "");
  EXPECT_EQ(r.status, c.status) << r.err;
  const std::vector<std::string> lines = lines_of(r.err);
  ASSERT_FALSE(lines.empty());
  EXPECT_NE(lines.back().find(c.said), std::string::npos) << r.err;
}

INSTANTIATE_TEST_SUITE_P(LargeRuns, NoTimerThread,
                         testing::Values(no_thread_case{"estimate",
                                                        "30 --estimate --estimate-time 2s", 0,
                                                        "too coarse to plan by"},
                                         no_thread_case{"progress", "16 --progress", 0, "done in"}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
