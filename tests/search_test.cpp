// The fast searches against the straightforward search: the same
// completed graphs in the same order, found at every lowered threshold.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "evaluate.h"
#include "ordered.h"
#include "plain.h"
#include "subtree_table.h"
#include "workspace.h"

#include "reference_search.h"

namespace {

using reference::completed;
using reference::first_of_each_class;
using reference::program;

// Filled by record while a search runs and cleared by fast_run before the next one, which is why
// fast_run returns a copy.
std::vector<completed> finds;
// Carries no data: the graph is already in finds when this is thrown, and fast_run catches it.
struct stop_search {};

// Copies as many rows as the global n says, so n must still be the size fast_run set for this
// search.
void record(u128 pp, const mask* rows) {
  finds.push_back({static_cast<ll>(pp), std::vector<std::uint64_t>(rows, rows + n)});
}

void record_and_stop(u128 pp, const mask* rows) {
  record(pp, rows);
  throw stop_search{};
}

// Runs the fast search of p on n vertices against `against`; returns the finds.
std::vector<completed> fast_run(program p, int vertices, ll against, bool with_ties, bool all) {
  // The searches read their input from globals, so each run sets them all again; the last one may
  // have been cut short by stop_search.
  n = vertices;
  adjmatrix.assign(n, 0);
  threshold = against;
  ties = with_ties;
  grafov = 0;
  finds.clear();
  on_find = all ? record : record_and_stop;
  try {
    if (p == program::plain)
      plain_generate(0, -1);
    else
      ordered_generate(0, -1, pii(-1, -1),
                       p == program::order ? ear_bound::shortest : ear_bound::longest);
  } catch (const stop_search&) {
  }
  // Reached after a full search and after stop_search alike, so the recording callbacks never
  // outlive the run.
  on_find = report_and_exit;
  return finds;
}

struct search_case {
  const char* name;
  program p;
  int n;
  bool reuse = true;                         // plainsearch: counts of isomorphic subtrees reused
  std::size_t budget = std::size_t{1} << 30; // plainsearch: bytes for those counts
};

class FastSearch : public testing::TestWithParam<search_case> {
protected:
  void SetUp() override {
    subtree_reuse = GetParam().reuse;
    subtree_budget = GetParam().budget;
  }
  // The settings are global, so they are put back for whatever test runs next in the same process.
  void TearDown() override {
    subtree_reuse = true;
    subtree_budget = default_table_budget();
  }
};

TEST_P(FastSearch, CountsEveryCompletedGraph) {
  search_case c = GetParam();
  std::vector<completed> expected = reference::run(c.p, c.n);
  // Only grafov matters here, so the finds are ignored. It must equal the full number of graphs
  // even when plainsearch reuses counts instead of searching a subtree again.
  fast_run(c.p, c.n, 1LL << 62, false, true);
  EXPECT_EQ(static_cast<ll>(grafov), static_cast<ll>(expected.size()));
}

TEST_P(FastSearch, FindsTheFirstWinnerAtEveryThreshold) {
  search_case c = GetParam();
  std::vector<completed> expected = reference::run(c.p, c.n);
  std::set<ll> values;
  for (const completed& g : expected) values.insert(g.pp);
  for (ll v : values)
    for (bool with_ties : {false, true}) {
      // The first match in search order, not the best one. With values 5, 9, 12, 9 in that order
      // and v = 9, ties give the first 9 and no ties give 12; at v = 12 without ties nothing
      // qualifies and the run must find nothing.
      auto first = std::find_if(expected.begin(), expected.end(), [&](const completed& g) {
        return with_ties ? g.pp >= v : g.pp > v;
      });
      std::vector<completed> got = fast_run(c.p, c.n, v, with_ties, false);
      if (first == expected.end()) {
        EXPECT_TRUE(got.empty()) << "threshold " << v;
      } else {
        // Must end the test on failure, since got[0] is read next.
        ASSERT_EQ(got.size(), 1U) << "threshold " << v;
        EXPECT_EQ(got[0], *first) << "threshold " << v << (with_ties ? " with ties" : "");
      }
    }
}

TEST_P(FastSearch, ListsEveryWinnerInOrder) {
  search_case c = GetParam();
  std::vector<completed> expected = reference::run(c.p, c.n);
  // Sorted and without duplicates, so the middle is taken among distinct values: for 3, 5, 8, 9 it
  // is index 2, which is 8.
  std::set<ll> values;
  for (const completed& g : expected) values.insert(g.pp);
  // A threshold below the middle value lets about half of the graphs through.
  ll middle = *std::next(values.begin(), static_cast<long>(values.size() / 2));
  std::vector<completed> winners;
  for (const completed& g : expected)
    if (g.pp >= middle) winners.push_back(g);
  std::vector<completed> got = fast_run(c.p, c.n, middle, true, true);
  EXPECT_EQ(static_cast<ll>(grafov), static_cast<ll>(expected.size()));
  // A reused subtree is not searched again, so its graphs are not met again: compare the first
  // graph of each isomorphism class.
  EXPECT_EQ(first_of_each_class(got), first_of_each_class(winners));
  // Without reuse every graph is met, so the whole list must agree, isomorphic repeats and order
  // included.
  if (c.p != program::plain || !c.reuse) {
    EXPECT_EQ(got, winners);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Programs, FastSearch,
    testing::Values(
        search_case{"plain5", program::plain, 5}, search_case{"plain6", program::plain, 6},
        search_case{"plain7", program::plain, 7}, search_case{"plain8", program::plain, 8},
        search_case{"plain7_searched_again", program::plain, 7, false},
        search_case{"plain8_tiny_budget", program::plain, 8, true, 20000},
        search_case{"order6", program::order, 6}, search_case{"order8", program::order, 8},
        search_case{"order10", program::order, 10}, search_case{"long7", program::longest, 7},
        search_case{"long9", program::longest, 9}, search_case{"long10", program::longest, 10}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
