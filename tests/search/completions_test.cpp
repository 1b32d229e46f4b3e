// The bound on every graph that ears make from a graph: its table of trees against every tree by
// the definition, and the bound against every graph below each node of the construction trees
// and against random ears on random graphs.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "completions.h"
#include "contract.h"
#include "graph6.h"
#include "graphs.h"
#include "minimal_family.h"
#include "packing.h"
#include "run_program.h"

namespace {

using rows_t = std::vector<std::uint64_t>;

// The packing weights of a tree by the definition, with x joined to a vertex outside it in each
// state: every set of vertices pairwise at distance 3 or more weighs 2^(t - size).
tree_weights weights_by_definition(const rows_t& tree, int x) {
  const int t = static_cast<int>(tree.size());
  std::vector<std::vector<int>> dist;
  for (int v = 0; v < t; v++) {
    vvi lists(tree.size());
    for (int u = 0; u < t; u++)
      for (int w = 0; w < t; w++)
        if (tree[u] >> w & 1U) lists[u].push_back(w);
    dist.push_back(bfs_distances(lists, v));
  }
  tree_weights w{0, 0, 0};
  std::vector<int> chosen;
  auto walk = [&](auto& self, int from) -> void {
    const u128 weight = u128{1} << (t - static_cast<int>(chosen.size()));
    w.free += weight;
    bool holds_x = false, holds_near_x = false;
    for (int v : chosen) holds_x |= v == x, holds_near_x |= dist[x][v] <= 1;
    if (!holds_x) w.beside += weight;
    if (!holds_near_x) w.in += weight;
    for (int v = from; v < t; v++) {
      bool far = true;
      for (int u : chosen) far &= dist[u][v] >= 3;
      if (!far) continue;
      chosen.push_back(v);
      self(self, v + 1);
      chosen.pop_back();
    }
  };
  walk(walk, 0);
  return w;
}

// The table's rows are the most over every tree (nauty's gentreeg) and every choice of x.
TEST(TreeWeights, AreTheMostOverEveryTreeUpTo13Vertices) {
  if (run_program("command -v nauty-gentreeg", "").status != 0)
    GTEST_SKIP() << "nauty-gentreeg is not installed";
  for (int t = 1; t <= 13; t++) {
    program_result trees = run_program("nauty-gentreeg -q " + std::to_string(t), "");
    ASSERT_EQ(trees.status, 0) << trees.err;
    tree_weights most{0, 0, 0};
    int count = 0;
    for (const std::string& line : lines_of(trees.out)) {
      graph_line g;
      ASSERT_TRUE(read_graph_line(line, g)) << line << ": " << g.problem;
      const rows_t tree(g.rows, g.rows + g.vertices);
      count++;
      for (int x = 0; x < g.vertices; x++) {
        const tree_weights w = weights_by_definition(tree, x);
        most.free = std::max(most.free, w.free);
        most.beside = std::max(most.beside, w.beside);
        most.in = std::max(most.in, w.in);
      }
    }
    ASSERT_GT(count, 0) << t;
    EXPECT_EQ(most.free, tree_weight(t).free) << t << " vertices";
    EXPECT_EQ(most.beside, tree_weight(t).beside) << t << " vertices";
    EXPECT_EQ(most.in, tree_weight(t).in) << t << " vertices";
  }
}

// Beyond the table a vertex at most triples each weight.
TEST(TreeWeights, TripleBeyondTheTable) {
  const tree_weights last = tree_weight(tree_table_size);
  const tree_weights next = tree_weight(tree_table_size + 2);
  EXPECT_EQ(next.free, 9 * last.free);
  EXPECT_EQ(next.beside, 9 * last.beside);
  EXPECT_EQ(next.in, 9 * last.in);
}

// The bound of the graph on m vertices that `left` more make, and, as a check of its own, never
// above the restriction argument's pp * 3^left.
double bound_of(const rows_t& rows, int left) {
  const int m = static_cast<int>(rows.size());
  u128 holding[64], avoid[64], avoid_near[64];
  const u128 pp = pack_marginals(rows.data(), m, holding);
  for (int v = 0; v < m; v++) {
    u128 near = holding[v];
    for (int u = 0; u < m; u++)
      if (rows[v] >> u & 1U) near += holding[u];
    avoid[v] = pp - holding[v];
    avoid_near[v] = pp - near;
  }
  const double bound = completion_bound(packing_parts{pp, avoid, avoid_near, m}, left);
  EXPECT_LE(bound, static_cast<double>(pp * power_of_three(left)) * (1 + 1e-9));
  return bound;
}

u128 best_below = 0;

// For every node of the construction tree of both families to 12 vertices: the bound is at
// least the largest pp value of the graphs below the node, found by valuing every one of them.
TEST(CompletionBound, HoldsBelowEveryNodeOfTheTrees) {
  for (const search_engine* engine : {&minimal_bridgeless_engine, &minimal_block_engine}) {
    for (int n = 5; n <= 12; n++) {
      search_settings settings;
      settings.n = n;
      settings.rule = win_rule{-1, false};
      settings.exhaustive = true;
      settings.on_find = [](u128 pp, const mask*) { best_below = std::max(best_below, pp); };
      int nodes = 0;
      for (int depth = 0; depth < n - 2; depth++) {
        for (const search_task& task : engine->tasks(settings, depth, std::size_t{1} << 24)) {
          rows_t rows(64, 0);
          lay_cycle_rows(rows.data(), task.cycle);
          int m = task.cycle;
          for (ear_step e : task.ears) {
            lay_ear_rows(rows.data(), m, e.s, e.j, e.k, true);
            m += e.s;
          }
          if (m == n || static_cast<int>(task.ears.size()) != depth) continue;
          rows.resize(static_cast<std::size_t>(m));
          best_below = 0;
          engine->run(settings, task, 0);
          nodes++;
          EXPECT_GE(bound_of(rows, n - m), static_cast<double>(best_below))
              << "n " << n << " node on " << m << " vertices: " << graph6_of(rows.data(), m);
        }
      }
      EXPECT_GT(nodes, 0) << n;
    }
  }
}

// The bound needs neither a minimal graph nor a minimal result: random ears, open or closed, on
// random connected graphs.
TEST(CompletionBound, HoldsForRandomEarsOnRandomGraphs) {
  std::mt19937_64 rng(29);
  for (int trial = 0; trial < 400; trial++) {
    const int m = std::uniform_int_distribution<int>(3, 10)(rng);
    const edge_list edges = random_connected_edges(rng, m, 0.15);
    const rows_t start = rows_of(m, edges);
    const int left = std::uniform_int_distribution<int>(1, 8)(rng);
    rows_t rows = start;
    rows.resize(64, 0);
    int placed = m;
    while (placed < m + left) {
      const int s = std::uniform_int_distribution<int>(1, m + left - placed)(rng);
      const int j = std::uniform_int_distribution<int>(0, placed - 1)(rng);
      const int k = std::uniform_int_distribution<int>(0, placed - 1)(rng);
      lay_ear_rows(rows.data(), placed, s, j, k, true);
      placed += s;
    }
    const u128 pp = pack_value(rows.data(), placed);
    EXPECT_GE(bound_of(start, left), static_cast<double>(pp))
        << graph6_of(start.data(), m) << " grown by " << left << " to "
        << graph6_of(rows.data(), placed);
  }
}

// The bound cuts only where the rule cannot be met, and with nothing to place it is the rule.
TEST(CompletionBound, DecidesByTheRule) {
  rows_t cycle(64, 0);
  lay_cycle_rows(cycle.data(), 12);
  const u128 pp = pack_value(cycle.data(), 12);
  EXPECT_TRUE(completions_may_win(cycle.data(), 12, 0, win_rule{static_cast<long long>(pp), true}));
  EXPECT_FALSE(
      completions_may_win(cycle.data(), 12, 0, win_rule{static_cast<long long>(pp), false}));
  EXPECT_TRUE(completions_may_win(cycle.data(), 12, 3, win_rule{-1, false}));
  cycle.resize(12);
  const double bound = bound_of(cycle, 3);
  EXPECT_TRUE(
      completions_may_win(cycle.data(), 12, 3, win_rule{static_cast<long long>(bound) - 1, false}));
  EXPECT_FALSE(
      completions_may_win(cycle.data(), 12, 3, win_rule{static_cast<long long>(bound) + 1, true}));
}

} // namespace
