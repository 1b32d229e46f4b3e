// The estimates --estimate and --progress make: each small task of the fine cut they sample is
// credited to the one task of the run it lies below, and an estimate of some of the run's tasks
// is near the sum of their counts.
#include "estimate.h"
#include "estimate_report.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "names.h"
#include "program.h"
#include "programs.h"
#include "runner.h"

namespace {

struct sampling_case {
  const char* program;
  int n;
};

void ignore(u128, const mask*) {}

// Counting only: nothing wins.
search_settings counting(int n) {
  search_settings settings;
  settings.n = n;
  settings.rule = win_rule{1LL << 62, true};
  settings.on_find = ignore;
  settings.table_bytes = std::size_t{1} << 24;
  return settings;
}

class Sampling : public testing::TestWithParam<sampling_case> {
protected:
  const search_engine& engine = *description_of(GetParam().program).engine;
  const search_settings settings = counting(GetParam().n);

  u128 run(const search_task& task, std::size_t index) const {
    return engine.run(settings, task, index).graphs;
  }
};

TEST_P(Sampling, EachSmallTaskLiesBelowTheRunTaskThatHoldsItsGraphs) {
  if (engine.prepare) engine.prepare(settings);
  const std::vector<search_task> tasks = task_list(engine, settings);
  const std::vector<search_task> cut = cut_search(engine, settings, 50 * tasks.size(), 1000000);
  ASSERT_GT(cut.size(), tasks.size()) << "the cut is no finer than the run's";
  const std::vector<std::size_t> above = tasks_above(tasks, cut);
  ASSERT_EQ(above.size(), cut.size());
  std::vector<u128> below(tasks.size(), 0);
  for (std::size_t i = 0; i < cut.size(); i++) below[above[i]] += run(cut[i], i);
  for (std::size_t t = 0; t < tasks.size(); t++)
    ASSERT_EQ(below[t], run(tasks[t], t)) << "task " << t;
}

TEST_P(Sampling, AnEstimateOfSomeTasksIsNearTheirCount) {
  if (engine.prepare) engine.prepare(settings);
  const std::vector<search_task> tasks = task_list(engine, settings);
  std::vector<bool> wanted(tasks.size(), false);
  double truth = 0;
  for (std::size_t t = 0; t < tasks.size(); t += 3) {
    wanted[t] = true;
    truth += static_cast<double>(run(tasks[t], t));
  }
  const count_estimate c = graphs_below(engine, settings, tasks, wanted, 10);
  ASSERT_EQ(c.per_task.size(), tasks.size());
  double sum = 0;
  for (std::size_t t = 0; t < tasks.size(); t++) {
    if (!wanted[t]) {
      EXPECT_EQ(c.per_task[t], 0) << "task " << t << " was not asked for";
    }
    sum += c.per_task[t];
  }
  EXPECT_NEAR(sum, c.graphs, 1e-9 * c.graphs);
  EXPECT_GE(c.sampled, std::min<std::size_t>(c.cut, 30));
  // A quick estimate (a twentieth of the time counting takes): within three of its own standard
  // errors.
  EXPECT_NEAR(c.graphs, truth, std::max(3 * c.error, 1e-9) * truth);
}

INSTANTIATE_TEST_SUITE_P(
    Programs, Sampling,
    testing::Values(sampling_case{"ordersearch", 12}, sampling_case{"ordersearch", 14},
                    sampling_case{"longsearch", 13}, sampling_case{"plainsearch", 9}),
    [](const auto& info) { return case_name(info.param.program, std::to_string(info.param.n)); });

// With no small task counted in its time, a count is no measurement: its error is unknown
// (null in the JSON document, "error unknown" in the text), never the 0 of an exact count.
TEST(EmptySample, HasAnUnknownError) {
  const search_engine& engine = *description_of("ordersearch").engine;
  const search_settings settings = counting(18);
  const std::vector<search_task> tasks = task_list(engine, settings);
  const count_estimate none =
      graphs_below(engine, settings, tasks, std::vector<bool>(tasks.size(), true), 0);
  EXPECT_EQ(none.sampled, 0U);
  EXPECT_EQ(none.graphs, 0);
  EXPECT_EQ(none.error, unknown_error);

  // The run's tasks listed so slowly that half the time, the count's share, is gone: the count
  // has no sample, and the time measured on a few of the run's tasks has no count to scale.
  const double budget = 0.2;
  const estimate e = estimate_run(
      engine, settings,
      [&] {
        std::this_thread::sleep_for(std::chrono::duration<double>(0.6 * budget));
        return tasks;
      },
      budget);
  EXPECT_EQ(e.tasks, tasks.size());
  EXPECT_EQ(e.sampled, 0U);
  ASSERT_LT(e.timed, tasks.size()) << "every task was timed: the count is exact";
  EXPECT_EQ(e.graphs_error, unknown_error);
  EXPECT_EQ(e.seconds_error, unknown_error);
  EXPECT_TRUE(too_coarse(e));
}

} // namespace
