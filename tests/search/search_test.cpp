// The fast searches against the straightforward search: the same
// completed graphs in the same order, found at every lowered threshold;
// and what the engines share of laying their tasks and trying their ears.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <set>

#include "contract.h"
#include "generate.h"
#include "minimal_family.h"
#include "names.h"
#include "open_ears.h"
#include "ordered.h"
#include "packing.h"
#include "plain.h"
#include "programs.h"
#include "reference.h"
#include "workspace.h"

namespace {

using reference::completed;
using reference::first_of_each_class;

std::vector<completed> finds;
int vertices_searched = 0;
struct stop_search {};

void record(u128 pp, const mask* rows) {
  finds.push_back(
      {static_cast<ll>(pp), std::vector<std::uint64_t>(rows, rows + vertices_searched)});
}

void record_and_stop(u128 pp, const mask* rows) {
  record(pp, rows);
  throw stop_search{};
}

struct search_case {
  const char* program; // whose straightforward search is the reference
  const search_engine* engine;
  int n;
  bool reuse = true;                         // plainsearch: counts of isomorphic subtrees reused
  std::size_t budget = std::size_t{1} << 30; // plainsearch: bytes for those counts
};

std::string name_of(const search_case& c) {
  std::string name = case_name(c.program, std::to_string(c.n));
  if (!c.reuse) name += "_searched_again";
  if (c.budget != std::size_t{1} << 30) name += "_table_of_" + std::to_string(c.budget) + "_bytes";
  return name;
}

struct fast_result {
  std::vector<completed> finds;
  std::optional<u128> count; // none when a find stopped the search
};

// Runs the fast search of the case against `against`: with `all`, every winner is recorded and
// the search goes on, otherwise the first winner stops it.
fast_result fast_run(const search_case& c, ll against, bool with_ties, bool all) {
  search_settings settings;
  settings.n = c.n;
  settings.rule = win_rule{against, with_ties};
  settings.on_find = all ? record : record_and_stop;
  settings.reuse = c.reuse;
  settings.table_bytes = c.budget;
  settings.order_matters = all;
  vertices_searched = c.n;
  finds.clear();
  fast_result r;
  try {
    r.count = search_whole(*c.engine, settings).graphs;
  } catch (const stop_search&) {
  }
  r.finds = finds;
  return r;
}

class FastSearch : public testing::TestWithParam<search_case> {};

TEST_P(FastSearch, CountsEveryCompletedGraph) {
  search_case c = GetParam();
  std::vector<completed> expected = reference::run(description_of(c.program), c.n);
  fast_result r = fast_run(c, 1LL << 62, false, true);
  ASSERT_TRUE(r.count.has_value());
  EXPECT_EQ(static_cast<ll>(*r.count), static_cast<ll>(expected.size()));
  EXPECT_TRUE(r.finds.empty());
}

TEST_P(FastSearch, FindsTheFirstWinnerAtEveryThreshold) {
  search_case c = GetParam();
  std::vector<completed> expected = reference::run(description_of(c.program), c.n);
  std::set<ll> values;
  for (const completed& g : expected) values.insert(g.pp);
  for (ll v : values)
    for (bool with_ties : {false, true}) {
      auto first = std::find_if(expected.begin(), expected.end(), [&](const completed& g) {
        return with_ties ? g.pp >= v : g.pp > v;
      });
      fast_result r = fast_run(c, v, with_ties, false);
      if (first == expected.end()) {
        EXPECT_TRUE(r.finds.empty()) << "threshold " << v;
        ASSERT_TRUE(r.count.has_value()) << "threshold " << v;
        EXPECT_EQ(static_cast<ll>(*r.count), static_cast<ll>(expected.size()));
      } else {
        ASSERT_EQ(r.finds.size(), 1U) << "threshold " << v;
        EXPECT_EQ(r.finds[0], *first) << "threshold " << v << (with_ties ? " with ties" : "");
      }
    }
}

TEST_P(FastSearch, ListsEveryWinnerInOrder) {
  search_case c = GetParam();
  std::vector<completed> expected = reference::run(description_of(c.program), c.n);
  std::set<ll> values;
  for (const completed& g : expected) values.insert(g.pp);
  // A threshold below the middle value lets about half of the graphs through.
  ll middle = *std::next(values.begin(), static_cast<long>(values.size() / 2));
  std::vector<completed> winners;
  for (const completed& g : expected)
    if (g.pp >= middle) winners.push_back(g);
  fast_result r = fast_run(c, middle, true, true);
  ASSERT_TRUE(r.count.has_value());
  EXPECT_EQ(static_cast<ll>(*r.count), static_cast<ll>(expected.size()));
  // A reused subtree is not searched again, so its graphs are not met again: compare the first
  // graph of each isomorphism class.
  EXPECT_EQ(first_of_each_class(r.finds), first_of_each_class(winners));
  if (c.engine != &plain_engine || !c.reuse) {
    EXPECT_EQ(r.finds, winners);
  }
}

INSTANTIATE_TEST_SUITE_P(Programs, FastSearch,
                         testing::Values(search_case{"plainsearch", &plain_engine, 5},
                                         search_case{"plainsearch", &plain_engine, 6},
                                         search_case{"plainsearch", &plain_engine, 7},
                                         search_case{"plainsearch", &plain_engine, 8},
                                         search_case{"plainsearch", &plain_engine, 7, false},
                                         search_case{"plainsearch", &plain_engine, 8, true, 20000},
                                         // Two and three vertices left at the start cycle:
                                         // the last ears are decided from the cycle's table.
                                         search_case{"ordersearch", &ordered_shortest_engine, 5},
                                         search_case{"ordersearch", &ordered_shortest_engine, 6},
                                         search_case{"ordersearch", &ordered_shortest_engine, 7},
                                         search_case{"ordersearch", &ordered_shortest_engine, 8},
                                         search_case{"ordersearch", &ordered_shortest_engine, 10},
                                         search_case{"longsearch", &ordered_longest_engine, 5},
                                         search_case{"longsearch", &ordered_longest_engine, 6},
                                         search_case{"longsearch", &ordered_longest_engine, 7},
                                         search_case{"longsearch", &ordered_longest_engine, 8},
                                         search_case{"longsearch", &ordered_longest_engine, 9},
                                         search_case{"longsearch", &ordered_longest_engine, 10}),
                         [](const auto& info) { return name_of(info.param); });

struct subtree_case {
  const char* program;
  const search_engine* engine;
  void (*generate)(int next, int maxcycle, pii minadd);
  int n;
  int deepest;                // tasks cut at 1..deepest ears
  int fewest_left, most_left; // only the tasks with this many vertices left
};

int placed_by(const search_task& task) {
  int next = task.cycle;
  for (ear_step e : task.ears) next += e.s;
  return next;
}

// The straightforward search's count of the completed graphs below a task's graph, which is laid
// on the workspace as the search lays it.
ll reference_count_below(const subtree_case& c, const search_task& task) {
  return static_cast<ll>(straightforward_search(c.n, win_rule{1LL << 62, false}, nullptr, [&] {
    lay_cycle(task.cycle);
    int next = task.cycle;
    pii minadd(-1, -1);
    for (ear_step e : task.ears) {
      lay_path(next, e.s);
      set_edge(e.j, next, true);
      set_edge(e.k, next + e.s - 1, true);
      next += e.s;
      minadd = pii(e.j, e.k);
    }
    c.generate(next, task.cycle, minadd);
  }));
}

class Subtrees : public testing::TestWithParam<subtree_case> {};

// Every graph that the fast search cuts the search at has below it the count of the
// straightforward search: so the counts the fast search makes without laying the last graphs (two
// left, or one left below an ear of two) hold for each graph where they apply, with nothing
// winning and with a share of the graphs winning (those the bounds cannot rule out are valued).
// Rows of more than three pairs that may take an ear, which the counts add up in closed form,
// first occur at n = 12. With four left, the last ears below an ear of three that cannot win
// include those at its middle vertex.
TEST_P(Subtrees, CountsBelowEveryTaskAgree) {
  const subtree_case c = GetParam();
  // 60 % of the cycle's value, which a good share of the graphs reach.
  const auto share = static_cast<ll>(cycle_pp(c.n) * 3 / 5);
  for (int depth = 1; depth <= c.deepest; depth++) {
    search_settings settings;
    settings.n = c.n;
    settings.on_find = record;
    vertices_searched = c.n;
    std::vector<search_task> tasks = c.engine->tasks(settings, depth, 1U << 20);
    for (std::size_t i = 0; i < tasks.size(); i++) {
      const int left = c.n - placed_by(tasks[i]);
      if (left < c.fewest_left || left > c.most_left) continue;
      ll expected = reference_count_below(c, tasks[i]);
      for (ll against : {1LL << 62, share}) {
        settings.rule = win_rule{against, true};
        finds.clear();
        ASSERT_EQ(static_cast<ll>(c.engine->run(settings, tasks[i], i).graphs), expected)
            << "depth " << depth << " task " << i << " against " << against;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Programs, Subtrees,
    testing::Values(
        subtree_case{"ordersearch", &ordered_shortest_engine, ordersearch::generate, 9, 4, 0, 9},
        subtree_case{"ordersearch", &ordered_shortest_engine, ordersearch::generate, 11, 4, 0, 11},
        subtree_case{"ordersearch", &ordered_shortest_engine, ordersearch::generate, 12, 8, 2, 3},
        subtree_case{"ordersearch", &ordered_shortest_engine, ordersearch::generate, 13, 8, 4, 4},
        subtree_case{"longsearch", &ordered_longest_engine, longsearch::generate, 9, 4, 0, 9},
        subtree_case{"longsearch", &ordered_longest_engine, longsearch::generate, 11, 4, 0, 11},
        subtree_case{"longsearch", &ordered_longest_engine, longsearch::generate, 12, 8, 2, 3},
        subtree_case{"longsearch", &ordered_longest_engine, longsearch::generate, 13, 8, 4, 4}),
    [](const auto& info) { return case_name(info.param.program, std::to_string(info.param.n)); });

struct replay_case {
  const char* name;
  const search_engine* engine;
  int n;
};

class TaskReplay : public testing::TestWithParam<replay_case> {};

// Every task an engine cuts its search into, one to three ears deep, is laid by lay_task_rows as
// the straightforward search's workspace lays the same cycle and ears, on no other rows; the
// engine hears of each ear in order with the vertices placed before it.
TEST_P(TaskReplay, LaysEachTaskAsTheWorkspaceDoes) {
  const replay_case c = GetParam();
  search_settings settings;
  settings.n = c.n;
  settings.rule = win_rule{1LL << 62, false};
  settings.on_find = record;
  settings.exhaustive = true;
  for (int depth = 1; depth <= 3; depth++) {
    const std::vector<search_task> tasks = c.engine->tasks(settings, depth, 1U << 20);
    ASSERT_FALSE(tasks.empty());
    for (const search_task& task : tasks) {
      size_workspace(c.n);
      lay_cycle(task.cycle);
      int placed = task.cycle;
      for (ear_step e : task.ears) {
        lay_path(placed, e.s);
        set_edge(e.j, placed, true);
        set_edge(e.k, placed + e.s - 1, true);
        placed += e.s;
      }
      mask rows[64] = {};
      std::vector<std::pair<ear_step, int>> heard;
      const int next =
          lay_task_rows(rows, task, [&](ear_step e, int before) { heard.emplace_back(e, before); });
      EXPECT_EQ(next, placed);
      EXPECT_EQ(std::vector<mask>(rows, rows + c.n), adjmatrix);
      EXPECT_TRUE(std::all_of(rows + c.n, rows + 64, [](mask row) { return row == 0; }));
      ASSERT_EQ(heard.size(), task.ears.size());
      int before = task.cycle;
      for (std::size_t i = 0; i < heard.size(); i++) {
        EXPECT_EQ(heard[i].first, task.ears[i]);
        EXPECT_EQ(heard[i].second, before);
        before += task.ears[i].s;
      }
      mask plain_rows[64] = {};
      EXPECT_EQ(lay_task_rows(plain_rows, task), placed);
      EXPECT_TRUE(std::equal(rows, rows + 64, plain_rows));
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Engines, TaskReplay,
                         testing::Values(replay_case{"plainsearch", &plain_engine, 8},
                                         replay_case{"ordersearch", &ordered_shortest_engine, 10},
                                         replay_case{"longsearch", &ordered_longest_engine, 10},
                                         replay_case{"bridgeless", &minimal_bridgeless_engine, 10},
                                         replay_case{"blocks", &minimal_block_engine, 10}),
                         [](const auto& info) {
                           return case_name(info.param.name, std::to_string(info.param.n));
                         });

struct open_ears_case {
  const char* name;
  std::vector<open_pair> pairs;
  int left, most;
  std::vector<ear_step> tried; // (s, j, k), in order
};

class OpenEars : public testing::TestWithParam<open_ears_case> {};

// try_open_ears tries the listed pairs by size, then in the list's order, where entry + s is at
// most `most`, up to `left` vertices; what it tries is written out by hand.
TEST_P(OpenEars, TriesThePairsBySizeThenInOrder) {
  const open_ears_case c = GetParam();
  std::vector<ear_step> tried;
  try_open_ears(c.pairs.data(), static_cast<int>(c.pairs.size()), c.left, c.most,
                [&](int s, int j, int k) { tried.push_back(ear_step_of(s, j, k)); });
  EXPECT_EQ(tried, c.tried);
}

open_pair pair_at(int j, int k, int entry) {
  open_pair p;
  put_open_pair(p, j, k, entry);
  return p;
}

INSTANTIATE_TEST_SUITE_P(
    Lists, OpenEars,
    testing::Values(
        open_ears_case{"every size that fits",
                       {pair_at(1, 0, 1), pair_at(2, 0, 2), pair_at(2, 1, 1)},
                       3,
                       3,
                       {{1, 1, 0}, {1, 2, 0}, {1, 2, 1}, {2, 1, 0}, {2, 2, 1}}},
        open_ears_case{"no more vertices than are left",
                       {pair_at(1, 0, 1), pair_at(2, 0, 2), pair_at(2, 1, 1)},
                       1,
                       3,
                       {{1, 1, 0}, {1, 2, 0}, {1, 2, 1}}},
        open_ears_case{"a far pair first",
                       {pair_at(5, 1, 3), pair_at(4, 0, 1)},
                       5,
                       4,
                       {{1, 5, 1}, {1, 4, 0}, {2, 4, 0}, {3, 4, 0}}},
        open_ears_case{
            "the largest vertices", {pair_at(63, 62, 1)}, 61, 3, {{1, 63, 62}, {2, 63, 62}}},
        open_ears_case{"none that fits", {pair_at(1, 0, 3), pair_at(3, 2, 2)}, 4, 2, {}},
        open_ears_case{"no pairs", {}, 4, 9, {}}),
    [](const auto& info) { return test_name(info.param.name); });

// start_state gives any engine's state what every engine starts a search with, whatever the last
// search left there, and leaves the rest to the engine.
TEST(EngineStates, StartEmptyWithTheThreadsSignal) {
  struct state {
    int n = 3;
    const search_settings* settings = nullptr;
    mask adj[64];
    task_signal* signal = nullptr;
    task_collector* tasks = nullptr;
    int own = 7; // what only the engine sets
  } st;
  std::fill(std::begin(st.adj), std::end(st.adj), ~mask{0});
  task_collector collector;
  st.tasks = &collector;
  search_settings settings;
  settings.n = 12;
  task_signal signal;
  current_task_signal = &signal;
  start_state(st, settings);
  current_task_signal = nullptr;
  EXPECT_EQ(st.n, 12);
  EXPECT_EQ(st.settings, &settings);
  EXPECT_TRUE(std::all_of(std::begin(st.adj), std::end(st.adj), [](mask row) { return row == 0; }));
  EXPECT_EQ(st.signal, &signal);
  EXPECT_EQ(st.tasks, nullptr);
  EXPECT_EQ(st.own, 7);
}

// Each program runs the engine its fast search is checked with above.
TEST(Engines, EachProgramRunsItsOwn) {
  EXPECT_EQ(description_of("plainsearch").engine, &plain_engine);
  EXPECT_EQ(description_of("ordersearch").engine, &ordered_shortest_engine);
  EXPECT_EQ(description_of("longsearch").engine, &ordered_longest_engine);
}

// Under a runner's signal a task shows how far it has counted, never more than its count, and a
// signal set before it starts calls it off.
TEST(Engines, ShowTheirCountAndStopWhenSignalled) {
  for (const char* program : {"plainsearch", "ordersearch", "longsearch"}) {
    const search_engine& engine = *description_of(program).engine;
    search_settings settings;
    settings.n = 11;
    settings.rule = win_rule{1LL << 62, true};
    settings.on_find = record;
    settings.table_bytes = std::size_t{1} << 24;
    if (engine.prepare) engine.prepare(settings);
    const search_task whole{4, {}};
    task_signal signal;
    current_task_signal = &signal;
    const u128 count = engine.run(settings, whole, 0).graphs;
    EXPECT_GT(signal.counted.load(), 0U) << program;
    EXPECT_LE(signal.counted.load(), count) << program;
    signal.stop = true;
    EXPECT_THROW(engine.run(settings, whole, 1), search_stopped) << program;
    current_task_signal = nullptr;
  }
}

// With no room for counts the plain search still counts exactly.
TEST(Engines, PlainSearchWithoutRoomForCounts) {
  search_case c{"plainsearch", &plain_engine, 8, true, 0};
  fast_result r = fast_run(c, 1LL << 62, false, true);
  ASSERT_TRUE(r.count.has_value());
  EXPECT_EQ(static_cast<ll>(*r.count), 28226);
}

} // namespace
