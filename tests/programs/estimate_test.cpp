// --estimate: exact where it runs every task, near the truth where it samples, and no search
// output.
#include <gtest/gtest.h>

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

INSTANTIATE_TEST_SUITE_P(Options, EstimateRefusals,
                         testing::Values("12 --estimate -j 2", "12 --estimate --part 0/2",
                                         "12 --estimate --checkpoint ck",
                                         "12 --estimate --progress", "12 --estimate --reference",
                                         "--estimate --merge none"),
                         [](const auto& info) { return test_name(info.param); });

} // namespace
