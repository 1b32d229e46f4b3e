// The generators of whole families against nauty's generator filtered by the definitions written
// here: the same isomorphism classes, each once, in the same order however the run is cut into
// tasks, each valued as the pp value's definition says.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "canon.h"
#include "contract.h"
#include "graph6.h"
#include "graphs.h"
#include "minimal_family.h"
#include "names.h"
#include "packing.h"

namespace {

using rows_t = std::vector<std::uint64_t>;

// The definitions, by plain search: connectivity by a walk, with every edge or vertex taken away
// in turn.

bool connected(const rows_t& g, std::uint64_t vertices) {
  if (!vertices) return true;
  std::uint64_t seen = vertices & -vertices;
  for (std::uint64_t frontier = seen; frontier;) {
    std::uint64_t reached = 0;
    for (int v = 0; v < static_cast<int>(g.size()); v++)
      if (frontier >> v & 1U) reached |= g[v];
    frontier = reached & vertices & ~seen;
    seen |= frontier;
  }
  return seen == vertices;
}

std::uint64_t all_of(const rows_t& g) {
  return (std::uint64_t{1} << g.size()) - 1;
}

void toggle(rows_t& g, int u, int v) {
  g[u] ^= std::uint64_t{1} << v;
  g[v] ^= std::uint64_t{1} << u;
}

// Calls f(u, v) for every edge u < v; stops at the first f that returns true and returns true.
template <class each_edge> bool any_edge(const rows_t& g, each_edge f) {
  for (int u = 0; u < static_cast<int>(g.size()); u++)
    for (int v = u + 1; v < static_cast<int>(g.size()); v++)
      if ((g[u] >> v & 1U) && f(u, v)) return true;
  return false;
}

bool has_bridge(rows_t g) {
  return any_edge(g, [&](int u, int v) {
    toggle(g, u, v);
    bool cut = !connected(g, all_of(g));
    toggle(g, u, v);
    return cut;
  });
}

bool has_cut_vertex(const rows_t& g) {
  for (int w = 0; w < static_cast<int>(g.size()); w++)
    if (!connected(g, all_of(g) & ~(std::uint64_t{1} << w))) return true;
  return false;
}

// Minimal: the property holds, and without any one edge it fails.
bool minimally(const rows_t& g, bool (*fails)(const rows_t&)) {
  if (!connected(g, all_of(g)) || fails(g)) return false;
  rows_t less = g;
  return !any_edge(g, [&](int u, int v) {
    toggle(less, u, v);
    bool still = connected(less, all_of(less)) && !fails(less);
    toggle(less, u, v);
    return still;
  });
}

bool minimally_bridgeless(const rows_t& g) {
  return minimally(g, [](const rows_t& h) { return has_bridge(h); });
}

bool minimally_two_connected(const rows_t& g) {
  return g.size() >= 3 && minimally(g, has_cut_vertex);
}

struct family_case {
  const char* family; // "bridgeless" or "blocks"
  int n;
};

std::string name_of(const family_case& c) {
  return case_name(c.family, std::to_string(c.n));
}

bool blocks(const family_case& c) {
  return std::string(c.family) == "blocks";
}

const search_engine& engine_of(const family_case& c) {
  return blocks(c) ? minimal_block_engine : minimal_bridgeless_engine;
}

bool in_family(const family_case& c, const rows_t& g) {
  return blocks(c) ? minimally_two_connected(g) : minimally_bridgeless(g);
}

// nauty's candidates: connected graphs of minimum degree 2 and at most 2n - 2 edges (Mader: a
// minimally k-edge-connected graph has at most k(n - 1)), or 2-connected graphs. These number 9.7
// million at 10 vertices, so there only those of at most 2n - 3 edges are taken (Dirac: a
// minimally 2-connected graph on n >= 4 vertices has at most 2n - 4).
std::string geng_command(const family_case& c) {
  const std::string n = std::to_string(c.n);
  const std::string most = std::to_string(2 * c.n - (blocks(c) ? 3 : 2));
  if (!blocks(c)) return "nauty-geng -q -c -d2 " + n + " 0:" + most;
  return "nauty-geng -q -C " + n + (c.n >= 10 ? " 0:" + most : "");
}

bool geng_installed() {
  return std::system("command -v nauty-geng >/dev/null 2>&1") == 0;
}

// The canonical forms of nauty's candidates that meet the definition.
std::set<rows_t> classes_by_definition(const family_case& c) {
  std::set<rows_t> classes;
  FILE* pipe = popen(geng_command(c).c_str(), "r");
  EXPECT_NE(pipe, nullptr);
  if (!pipe) return classes;
  char line[256];
  while (std::fgets(line, sizeof line, pipe)) {
    std::string text(line);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    auto g = rows_of_graph6(text);
    EXPECT_TRUE(g.has_value()) << text;
    if (!g || !in_family(c, *g)) continue;
    rows_t canonical(g->size());
    canonical_rows(g->data(), c.n, canonical.data());
    classes.insert(canonical);
  }
  EXPECT_EQ(pclose(pipe), 0);
  return classes;
}

struct generated {
  std::vector<rows_t> graphs;
  std::vector<u128> values;
};

generated found;
int vertices_found = 0;
long long floor_value = -1;

void record(u128 pp, const mask* rows) {
  found.graphs.emplace_back(rows, rows + vertices_found);
  found.values.push_back(pp);
}

search_settings settings_for(const family_case& c, win_rule rule = win_rule{-1, false}) {
  search_settings settings;
  settings.n = c.n;
  settings.rule = rule;
  settings.on_find = record;
  return settings;
}

// Runs every task of a cut at `depth` in order: what they find, and what they count in all.
generated run_cut(const family_case& c, const search_settings& settings, int depth,
                  search_counts& counts) {
  found = {};
  vertices_found = c.n;
  counts = {};
  const search_engine& engine = engine_of(c);
  std::vector<search_task> tasks = engine.tasks(settings, depth, std::size_t{1} << 24);
  for (std::size_t i = 0; i < tasks.size(); i++) {
    // What the walk that listed the tasks counted, and what the task counts itself.
    const search_counts task = engine.run(settings, tasks[i], i);
    counts.graphs += tasks[i].before.graphs + task.graphs;
    counts.cut += tasks[i].before.cut + task.cut;
  }
  return found;
}

generated run_cut(const family_case& c, const search_settings& settings, int depth, u128& count) {
  search_counts counts;
  generated g = run_cut(c, settings, depth, counts);
  count = counts.graphs;
  return g;
}

class Families : public testing::TestWithParam<family_case> {};

// The same classes as nauty's candidates filtered by the definition, each once, each in the
// family.
TEST_P(Families, GiveEveryClassOnce) {
  const family_case c = GetParam();
  if (!geng_installed()) GTEST_SKIP() << "nauty-geng not installed";
  u128 count = 0;
  generated g = run_cut(c, settings_for(c), 0, count);
  ASSERT_EQ(count, g.graphs.size());
  std::set<rows_t> classes;
  for (const rows_t& rows : g.graphs) {
    EXPECT_TRUE(in_family(c, rows)) << graph6_of(rows.data(), c.n);
    rows_t canonical(rows.size());
    canonical_rows(rows.data(), c.n, canonical.data());
    EXPECT_TRUE(classes.insert(canonical).second) << "twice: " << graph6_of(rows.data(), c.n);
  }
  EXPECT_EQ(classes, classes_by_definition(c));
}

// Every graph's value is its pp value by definition; a rule lets through exactly the graphs that
// beat it, whether the search cuts what cannot win or values every graph, which it then counts.
TEST_P(Families, ValueEveryGraph) {
  const family_case c = GetParam();
  if (c.n > 9) GTEST_SKIP() << "the definition walks every vertex set";
  u128 count = 0;
  generated all = run_cut(c, settings_for(c), 0, count);
  std::set<u128> values;
  for (std::size_t i = 0; i < all.graphs.size(); i++) {
    const rows_t& rows = all.graphs[i];
    vvi lists(rows.size());
    for (std::size_t u = 0; u < rows.size(); u++)
      for (std::size_t v = 0; v < rows.size(); v++)
        if (rows[u] >> v & 1U) lists[u].push_back(static_cast<ll>(v));
    EXPECT_EQ(static_cast<ll>(all.values[i]), brute_force_pp(lists));
    values.insert(all.values[i]);
  }
  const u128 middle = *std::next(values.begin(), static_cast<long>(values.size() / 2));
  for (bool ties : {false, true}) {
    std::vector<rows_t> winners;
    for (std::size_t i = 0; i < all.graphs.size(); i++)
      if (ties ? all.values[i] >= middle : all.values[i] > middle) winners.push_back(all.graphs[i]);
    u128 counted = 0;
    search_settings rule = settings_for(c, win_rule{static_cast<long long>(middle), ties});
    EXPECT_EQ(run_cut(c, rule, 0, counted).graphs, winners)
        << (ties ? "with ties" : "without ties");
    rule.exhaustive = true;
    EXPECT_EQ(run_cut(c, rule, 0, counted).graphs, winners) << "exhaustive";
    EXPECT_EQ(counted, count);
    if (!ties) continue;
    // A floor (a list of the best graphs is kept) raises the rule to it, ties included.
    search_settings floored = settings_for(c);
    floor_value = static_cast<long long>(middle);
    floored.floor = [] { return floor_value; };
    EXPECT_EQ(run_cut(c, floored, 0, counted).graphs, winners) << "with a floor";
  }
}

// The tasks of every cut, run in order, give the whole run's graphs in the whole run's order.
TEST_P(Families, CutIntoTasksInOrder) {
  const family_case c = GetParam();
  u128 count = 0;
  const search_settings settings = settings_for(c);
  const generated whole = run_cut(c, settings, 0, count);
  // Unsplit, the tasks are the start cycles, the n-cycle last as a completed graph.
  std::vector<search_task> cycles;
  for (int length = 3; length <= c.n; length++) cycles.push_back(search_task{length, {}});
  EXPECT_EQ(engine_of(c).tasks(settings, 0, 64), cycles);
  for (int depth = 1; depth <= 4; depth++) {
    u128 counted = 0;
    generated cut = run_cut(c, settings, depth, counted);
    EXPECT_EQ(counted, count) << "depth " << depth;
    EXPECT_EQ(cut.graphs, whole.graphs) << "depth " << depth;
  }
}

// A search that cuts what cannot win, cut into tasks at any depth, finds the same graphs in the
// same order, and counts the same graphs valued and subtrees cut: what the walk above the tasks
// counts, the tasks carry.
TEST_P(Families, CutsTheSameWhereverTheTasksBegin) {
  const family_case c = GetParam();
  if (c.n < 5) GTEST_SKIP() << "no graph but the cycle";
  for (const long long share : {80, 92, 100}) {
    const long long against = static_cast<long long>(cycle_pp(c.n)) * share / 100;
    const search_settings settings = settings_for(c, win_rule{against, true});
    search_counts whole_counts;
    const generated whole = run_cut(c, settings, 0, whole_counts);
    if (c.n >= 8) {
      EXPECT_GT(whole_counts.cut, 0U) << share << "%";
    }
    for (int depth = 1; depth <= 5; depth++) {
      search_counts counts;
      EXPECT_EQ(run_cut(c, settings, depth, counts).graphs, whole.graphs)
          << share << "% depth " << depth;
      EXPECT_EQ(counts, whole_counts) << share << "% depth " << depth;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Sizes, Families,
                         testing::Values(family_case{"bridgeless", 3}, family_case{"bridgeless", 4},
                                         family_case{"bridgeless", 5}, family_case{"bridgeless", 6},
                                         family_case{"bridgeless", 7}, family_case{"bridgeless", 8},
                                         family_case{"bridgeless", 9},
                                         family_case{"bridgeless", 10}, family_case{"blocks", 3},
                                         family_case{"blocks", 4}, family_case{"blocks", 5},
                                         family_case{"blocks", 6}, family_case{"blocks", 7},
                                         family_case{"blocks", 8}, family_case{"blocks", 9},
                                         family_case{"blocks", 10}),
                         [](const auto& info) { return name_of(info.param); });

// The published counts of minimally 2-edge-connected graphs, to 11 vertices.
TEST(Families, BridgelessCountsAsPublished) {
  const int counts[] = {3, 4, 11, 23, 63, 159, 459};
  for (int n = 5; n <= 11; n++) {
    u128 count = 0;
    run_cut(family_case{"bridgeless", n}, settings_for(family_case{"bridgeless", n}), 0, count);
    EXPECT_EQ(count, static_cast<u128>(counts[n - 5])) << n << " vertices";
  }
}

// Where the task running on this thread puts its finds.
thread_local std::vector<rows_t>* task_finds = nullptr;

void record_in_task(u128, const mask* rows) {
  task_finds->emplace_back(rows, rows + vertices_found);
}

// Two threads running the tasks at once (each with its own state and nauty's) find, task by task,
// what one thread finds.
TEST(Families, TasksOnTwoThreadsAsOnOne) {
  for (const char* family : {"bridgeless", "blocks"}) {
    const family_case c{family, 12};
    const search_engine& engine = engine_of(c);
    u128 count = 0;
    const generated whole = run_cut(c, settings_for(c), 0, count);
    search_settings settings = settings_for(c);
    settings.on_find = record_in_task;
    const std::vector<search_task> tasks = engine.tasks(settings, 3, std::size_t{1} << 20);
    std::vector<std::vector<rows_t>> finds(tasks.size());
    std::vector<u128> counts(tasks.size());
    auto run_every_other = [&](std::size_t first) {
      for (std::size_t i = first; i < tasks.size(); i += 2) {
        task_finds = &finds[i];
        counts[i] = engine.run(settings, tasks[i], i).graphs;
      }
    };
    std::thread other(run_every_other, 1);
    run_every_other(0);
    other.join();
    std::vector<rows_t> joined;
    u128 counted = 0;
    for (std::size_t i = 0; i < tasks.size(); i++) {
      joined.insert(joined.end(), finds[i].begin(), finds[i].end());
      counted += counts[i];
    }
    EXPECT_EQ(counted, count) << family;
    EXPECT_EQ(joined, whole.graphs) << family;
  }
}

// Under a runner's signal a task shows how far it has counted, never more than its count, and a
// signal set before it starts calls it off.
TEST(Families, ShowTheirCountAndStopWhenSignalled) {
  for (const char* family : {"bridgeless", "blocks"}) {
    const family_case c{family, 11};
    const search_engine& engine = engine_of(c);
    search_settings settings = settings_for(c, win_rule{1LL << 62, true});
    settings.exhaustive = true; // a search that cuts would cut it all
    const search_task whole{4, {}};
    task_signal signal;
    current_task_signal = &signal;
    const u128 count = engine.run(settings, whole, 0).graphs;
    EXPECT_GT(signal.counted.load(), 0U) << family;
    EXPECT_LE(signal.counted.load(), count) << family;
    signal.stop = true;
    EXPECT_THROW(engine.run(settings, whole, 1), search_stopped) << family;
    current_task_signal = nullptr;
  }
}

} // namespace
