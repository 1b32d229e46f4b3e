// Which part runs each task: the ear searches' tasks (no estimates) in turn, allsearch's by their
// estimated sizes, largest first to the emptiest part; every task in exactly one part.
#include "part_share.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {

std::vector<search_task> weighted(const std::vector<double>& weights) {
  std::vector<search_task> tasks(weights.size());
  for (std::size_t t = 0; t < weights.size(); t++) tasks[t].weight = weights[t];
  return tasks;
}

struct share_case {
  const char* name;
  std::vector<double> weights;
  int parts;
  std::vector<int> expected;
};

class Shares : public testing::TestWithParam<share_case> {};

TEST_P(Shares, GoToTheEmptiestPartLargestFirst) {
  EXPECT_EQ(part_of_tasks(weighted(GetParam().weights), GetParam().parts), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Tasks, Shares,
    testing::Values(
        share_case{"without_estimates_in_turn", {0, 0, 0, 0, 0, 0, 0}, 3, {0, 1, 2, 0, 1, 2, 0}},
        share_case{"equal_estimates_in_turn", {5, 5, 5, 5, 5}, 2, {0, 1, 0, 1, 0}},
        share_case{"one_part", {3, 0, 7}, 1, {0, 0, 0}},
        share_case{"largest_first", {1, 3, 2}, 2, {1, 0, 1}},
        // The large task has a part of its own while the small ones fill the other.
        share_case{"one_large_task",
                   {10, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1},
                   2,
                   {0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
        // Equal loads: the part with fewer tasks, then the lower number.
        share_case{"ties_by_count_then_number", {2, 1, 1, 0}, 2, {0, 1, 1, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

// Random estimates with a heavy tail, as the walks give: the parts partition the tasks, none is
// empty, and the fullest holds at most the mean and the largest task (the greedy's guarantee).
TEST(PartShares, PartitionTheTasksAndStayWithinTheLargestTaskOfTheMean) {
  std::mt19937_64 random(7);
  std::lognormal_distribution<double> size(0.0, 2.0);
  for (int round = 0; round < 20; round++) {
    const int parts = 1 + static_cast<int>(random() % 64);
    std::vector<double> weights(static_cast<std::size_t>(parts) + random() % 2000);
    for (double& w : weights) w = std::round(size(random));
    const std::vector<search_task> tasks = weighted(weights);
    std::vector<double> load(static_cast<std::size_t>(parts), 0);
    std::vector<std::uint64_t> all;
    for (int p = 0; p < parts; p++) {
      const std::vector<std::uint64_t> mine = tasks_of_part(tasks, p, parts);
      EXPECT_FALSE(mine.empty()) << parts << " parts";
      EXPECT_TRUE(std::is_sorted(mine.begin(), mine.end()));
      for (std::uint64_t t : mine) load[static_cast<std::size_t>(p)] += weights[t];
      all.insert(all.end(), mine.begin(), mine.end());
    }
    std::sort(all.begin(), all.end());
    ASSERT_EQ(all.size(), weights.size());
    for (std::size_t t = 0; t < all.size(); t++) EXPECT_EQ(all[t], t);
    double total = 0;
    for (double w : weights) total += w;
    const double largest = *std::max_element(weights.begin(), weights.end());
    EXPECT_LE(*std::max_element(load.begin(), load.end()), total / parts + largest + 1e-9);
  }
}

} // namespace
