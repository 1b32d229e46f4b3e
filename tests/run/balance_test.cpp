// allsearch's balanced tasks: the same list on any number of threads, and a partition of the
// run (their counts with what the listing counted add up to the whole search's).
#include "balance.h"

#include <gtest/gtest.h>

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
  const std::vector<search_task> tasks = task_list(engine, settings, 2);
  search_counts sum = listed_counts(tasks);
  for (std::size_t t = 0; t < tasks.size(); t++) {
    const search_counts c = engine.run(settings, tasks[t], t);
    sum.graphs += c.graphs;
    sum.cut += c.cut;
  }
  EXPECT_EQ(sum, search_whole(engine, settings));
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

} // namespace
