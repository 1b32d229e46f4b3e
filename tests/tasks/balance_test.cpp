// allsearch's balanced tasks: the same list on any number of threads, a partition of the run
// (their counts with what the listing counted add up to the whole search's), and the same
// search when a task goes on from the graphs the listing split.
#include "balance.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "names.h"
#include "packing.h"
#include "program.h"
#include "programs.h"
#include "runner.h"

namespace {

struct listing_case {
  int n;
  bool blocks;
  bool exhaustive;
};

class Listing : public testing::TestWithParam<listing_case> {
protected:
  run_options options = [] {
    run_options o;
    o.blocks = GetParam().blocks;
    o.exhaustive = GetParam().exhaustive;
    o.threshold = static_cast<long long>(cycle_pp(GetParam().n));
    return o;
  }();
  const program_description& program = description_of("allsearch");
  const search_engine& engine = engine_of(program, options);
  search_settings settings = [this] {
    search_settings s = settings_of(program, options, GetParam().n);
    s.on_find = [](u128, const mask*) {};
    return s;
  }();
};

TEST_P(Listing, TheTasksDoNotDependOnTheThreadsThatListThem) {
  const std::vector<search_task> one = task_list(engine, settings, 1);
  ASSERT_GT(one.size(), 1U);
  for (int threads : {2, 3, 8}) EXPECT_EQ(task_list(engine, settings, threads), one) << threads;
}

TEST_P(Listing, TheTasksAndTheListingCountTheWholeSearch) {
  split_graphs splits;
  const std::vector<search_task> tasks = task_list(engine, settings, 2, &splits);
  ASSERT_FALSE(splits.known.empty());
  search_counts sum = listed_counts(tasks), reused = sum;
  for (std::size_t t = 0; t < tasks.size(); t++) {
    sum += engine.run(settings, tasks[t], t);
    reused += run_split(engine, settings, tasks[t], t, splits);
  }
  const search_counts whole = search_whole(engine, settings);
  EXPECT_EQ(sum, whole);
  EXPECT_EQ(reused, whole);
}

// What a task finds, in order, run as the engine runs it and through the listing's splits.
TEST_P(Listing, ATaskFindsTheSameThroughTheListingsSplits) {
  // A threshold a little under the cycle's value: many graphs win, in every part of the tree.
  settings.rule = win_rule{static_cast<long long>(cycle_pp(GetParam().n)) * 9 / 10, true};
  settings.exhaustive = GetParam().exhaustive;
  split_graphs splits;
  const std::vector<search_task> tasks = task_list(engine, settings, 2, &splits);
  std::vector<std::vector<mask>> found;
  settings.on_find = [&found](u128, const mask* rows) {
    found.emplace_back(rows, rows + GetParam().n);
  };
  std::size_t winners = 0;
  for (std::size_t t = 0; t < tasks.size(); t++) {
    found.clear();
    const search_counts grown = engine.run(settings, tasks[t], t);
    const std::vector<std::vector<mask>> by_engine = found;
    found.clear();
    EXPECT_EQ(run_split(engine, settings, tasks[t], t, splits), grown) << "task " << t;
    EXPECT_EQ(found, by_engine) << "task " << t;
    winners += by_engine.size();
  }
  EXPECT_GT(winners, 0U);
}

// A listing called off (when --estimate's time is up) ends as called off on any number of threads.
TEST_P(Listing, ACalledOffListingEndsCalledOff) {
  task_signal signal;
  signal.stop = true;
  task_signal* const outer = current_task_signal;
  current_task_signal = &signal;
  for (int threads : {1, 4}) EXPECT_THROW(task_list(engine, settings, threads), search_stopped);
  current_task_signal = outer;
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, Listing,
    testing::Values(listing_case{12, false, false}, listing_case{15, false, false},
                    listing_case{15, true, false}, listing_case{12, false, true},
                    listing_case{12, true, true}),
    [](const auto& info) {
      return case_name(info.param.blocks ? "blocks" : "bridgeless",
                       std::to_string(info.param.n) + (info.param.exhaustive ? "_exhaustive" : ""));
    });

// The tasks that share a run out into parts are weighed by walks down every one of them: the
// tasks are those of the plain listing, on any number of threads alike, and their weights stand
// nearer the counts the tasks turn out to hold than those shared out by the engine's guesses.
class EveryTaskWeighed : public Listing {};

// A task's weight against its count, as the factor between them.
double log_error(const search_task& task, const search_counts& counts) {
  return std::abs(std::log((task.weight + 1) / (static_cast<double>(counts.graphs) + 1)));
}

TEST_P(EveryTaskWeighed, TheTasksStayAndTheWeightsComeNearerTheCounts) {
  const std::vector<search_task> guessed = task_list(engine, settings, 2);
  const std::vector<search_task> walked = task_list(engine, settings, 1, nullptr, nullptr, true);
  ASSERT_EQ(walked.size(), guessed.size());
  double guessed_error = 0, walked_error = 0;
  std::size_t reweighed = 0;
  for (std::size_t t = 0; t < walked.size(); t++) {
    search_task same = walked[t];
    same.weight = guessed[t].weight;
    ASSERT_EQ(same, guessed[t]) << "task " << t;
    if (walked[t].weight == guessed[t].weight) continue;
    reweighed++;
    const search_counts counts = engine.run(settings, walked[t], t);
    guessed_error += log_error(guessed[t], counts);
    walked_error += log_error(walked[t], counts);
  }
  EXPECT_GT(reweighed, 0U);
  EXPECT_LT(walked_error, guessed_error / 2);
  for (int threads : {2, 3})
    EXPECT_EQ(task_list(engine, settings, threads, nullptr, nullptr, true), walked) << threads;
}

INSTANTIATE_TEST_SUITE_P(Sizes, EveryTaskWeighed,
                         testing::Values(listing_case{16, false, false},
                                         listing_case{18, false, false},
                                         listing_case{20, true, false}),
                         [](const auto& info) {
                           return case_name(info.param.blocks ? "blocks" : "bridgeless",
                                            std::to_string(info.param.n));
                         });

} // namespace
