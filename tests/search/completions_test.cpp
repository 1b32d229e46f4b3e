// The bound on every graph that ears make from a graph: its table of forests against every rooted
// tree by the definition, the shares free at two vertices against the packings themselves, and
// the bound, from the vertices' shares alone and with the sums over pairs, against every graph
// below each node of the construction trees and against random ears on random graphs.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <random>
#include <vector>

#include "bound.h"
#include "completions.h"
#include "contract.h"
#include "graph6.h"
#include "graphs.h"
#include "minimal_family.h"
#include "names.h"
#include "packing.h"
#include "run_program.h"
#include "tree_nodes.h"

namespace {

using rows_t = std::vector<std::uint64_t>;

// All-pairs distances of a small graph.
std::vector<std::vector<int>> distances_of(const rows_t& rows) {
  const int m = static_cast<int>(rows.size());
  vvi lists(rows.size());
  for (int u = 0; u < m; u++)
    for (int w = 0; w < m; w++)
      if (rows[u] >> w & 1U) lists[u].push_back(w);
  std::vector<std::vector<int>> dist;
  for (int v = 0; v < m; v++) dist.push_back(bfs_distances(lists, v));
  return dist;
}

// Every 2-packing of a small graph, by the definition: sets of vertices pairwise at distance 3
// or more.
std::vector<std::vector<int>> packings_of(const rows_t& rows) {
  const auto dist = distances_of(rows);
  const int m = static_cast<int>(rows.size());
  std::vector<std::vector<int>> all;
  std::vector<int> chosen;
  auto walk = [&](auto& self, int from) -> void {
    all.push_back(chosen);
    for (int v = from; v < m; v++) {
      bool far = true;
      for (int u : chosen) far &= dist[u][v] >= 3;
      if (!far) continue;
      chosen.push_back(v);
      self(self, v + 1);
      chosen.pop_back();
    }
  };
  walk(walk, 0);
  return all;
}

// The packing weights of the forest that a tree less its vertex a is, hanging from a, by the
// definition: each packing of the tree without a weighs 2^(t - size), t the forest's vertices,
// and is counted with a free always, with a beside when it holds no neighbour of a, with a in
// when it holds no vertex within distance 2 of a.
forest_weights weights_by_definition(const rows_t& tree, int a) {
  const auto dist = distances_of(tree);
  const int t = static_cast<int>(tree.size()) - 1;
  forest_weights w{0, 0, 0};
  for (const std::vector<int>& packing : packings_of(tree)) {
    if (std::find(packing.begin(), packing.end(), a) != packing.end()) continue;
    const u128 weight = u128{1} << (t - static_cast<int>(packing.size()));
    int nearest = 3;
    for (int v : packing) nearest = std::min(nearest, dist[a][v]);
    w.free += weight;
    if (nearest >= 2) w.beside += weight;
    if (nearest >= 3) w.in += weight;
  }
  return w;
}

// The table's rows are the most over every tree (nauty's gentreeg) and every choice of a.
TEST(ForestWeights, AreTheMostOverEveryRootedTreeUpTo13Vertices) {
  if (run_program("command -v nauty-gentreeg", "").status != 0)
    GTEST_SKIP() << "nauty-gentreeg is not installed";
  for (int t = 1; t <= 12; t++) {
    program_result trees = run_program("nauty-gentreeg -q " + std::to_string(t + 1), "");
    ASSERT_EQ(trees.status, 0) << trees.err;
    forest_weights most{0, 0, 0};
    int count = 0;
    for (const std::string& line : lines_of(trees.out)) {
      graph_line g;
      ASSERT_TRUE(read_graph_line(line, g)) << line << ": " << g.problem;
      const rows_t tree(g.rows, g.rows + g.vertices);
      count++;
      for (int a = 0; a < g.vertices; a++) {
        const forest_weights w = weights_by_definition(tree, a);
        most.free = std::max(most.free, w.free);
        most.beside = std::max(most.beside, w.beside);
        most.in = std::max(most.in, w.in);
      }
    }
    ASSERT_GT(count, 0) << t;
    EXPECT_EQ(most.free, forest_weight(t).free) << t << " vertices";
    EXPECT_EQ(most.beside, forest_weight(t).beside) << t << " vertices";
    EXPECT_EQ(most.in, forest_weight(t).in) << t << " vertices";
  }
}

// The table of a first ear's tree: the most over every tree of t vertices (nauty's gentreeg) and
// every two of its vertices x, y (x for j, y for k) with s vertices on the path between them, by
// the definition: j beside bars x, j in bars x and its neighbours, and so for k and y.
TEST(EarForestWeights, AreTheMostOverEveryTreeUpTo10Vertices) {
  if (run_program("command -v nauty-gentreeg", "").status != 0)
    GTEST_SKIP() << "nauty-gentreeg is not installed";
  constexpr int pair_of[3][3] = {{0, 1, 2}, {1, 3, 4}, {2, 4, 5}};
  for (int t = 1; t <= 10; t++) {
    std::vector<rows_t> trees{rows_t{0}};
    if (t > 1) {
      trees.clear();
      program_result out = run_program("nauty-gentreeg -q " + std::to_string(t), "");
      ASSERT_EQ(out.status, 0) << out.err;
      for (const std::string& line : lines_of(out.out)) {
        graph_line g;
        ASSERT_TRUE(read_graph_line(line, g)) << line << ": " << g.problem;
        trees.emplace_back(g.rows, g.rows + g.vertices);
      }
    }
    std::vector<ear_forest_weights> most(static_cast<std::size_t>(t) + 1, ear_forest_weights{});
    for (const rows_t& tree : trees) {
      const auto dist = distances_of(tree);
      const auto packings = packings_of(tree);
      for (int x = 0; x < t; x++)
        for (int y = 0; y < t; y++) {
          // What each state of an end bars: nothing, its vertex, its vertex and neighbours.
          auto bars = [&](int end, int state) {
            return state == 0 ? mask{0} : state == 1 ? bit(end) : bit(end) | tree[end];
          };
          for (int a = 0; a < 3; a++)
            for (int b = 0; b < 3; b++) {
              const mask barred = bars(x, a) | bars(y, b);
              std::uint64_t weight = 0;
              for (const std::vector<int>& packing : packings) {
                bool ok = true;
                for (int v : packing) ok &= (barred >> v & 1U) == 0;
                if (ok) weight += std::uint64_t{1} << (t - static_cast<int>(packing.size()));
              }
              std::uint64_t& best = most[dist[x][y] + 1].of[pair_of[a][b]];
              best = std::max(best, weight);
            }
        }
    }
    for (int s = 1; s <= t; s++)
      for (int pair = 0; pair < 6; pair++)
        EXPECT_EQ(most[s].of[pair], ear_forest_weight(s, t).of[pair])
            << "s " << s << " t " << t << " pair " << pair;
  }
}

// Beyond the table a vertex at most triples each weight.
TEST(ForestWeights, TripleBeyondTheTable) {
  const forest_weights last = forest_weight(forest_table_size);
  const forest_weights next = forest_weight(forest_table_size + 2);
  EXPECT_EQ(next.free, 9 * last.free);
  EXPECT_EQ(next.beside, 9 * last.beside);
  EXPECT_EQ(next.in, 9 * last.in);
}

// The parts of a graph's packings that the bound reads, with the sums over pairs or without.
struct counted_parts {
  u128 pp;
  u128 avoid[64], avoid_near[64];
  double both_free[64];
  packing_parts parts(int m, bool pairs) const {
    return packing_parts{pp, avoid, avoid_near, m, pairs ? both_free : nullptr};
  }
};

counted_parts count_parts(const rows_t& rows) {
  const int m = static_cast<int>(rows.size());
  counted_parts c;
  u128 holding[64];
  std::vector<std::uint64_t> both(static_cast<std::size_t>(m * m));
  c.pp = pack_pairs(rows.data(), m, holding, both.data());
  for (int v = 0; v < m; v++) {
    u128 near = holding[v];
    for (int u = 0; u < m; u++)
      if (rows[v] >> u & 1U) near += holding[u];
    c.avoid[v] = c.pp - holding[v];
    c.avoid_near[v] = c.pp - near;
  }
  pair_free_shares(rows.data(), m, c.pp, c.avoid_near, both.data(), c.both_free);
  return c;
}

// both_free[v] by the definition: the largest weight, over w != v, of the packings that hold no
// vertex of v's closed neighbourhood nor of w's, over pp.
TEST(PairFreeShares, AreTheLargestShareFreeAtTwoVertices) {
  std::mt19937_64 rng(17);
  for (int trial = 0; trial < 200; trial++) {
    const int m = std::uniform_int_distribution<int>(3, 12)(rng);
    const rows_t rows = rows_of(m, random_connected_edges(rng, m, 0.2));
    const counted_parts c = count_parts(rows);
    const auto packings = packings_of(rows);
    for (int v = 0; v < m; v++) {
      u128 most = 0;
      for (int w = 0; w < m; w++) {
        if (w == v) continue;
        const mask near = rows[v] | rows[w] | bit(v) | bit(w);
        u128 free = 0;
        for (const std::vector<int>& packing : packings) {
          bool hits = false;
          for (int u : packing) hits |= (near >> u & 1U) != 0;
          if (!hits) free += u128{1} << (m - static_cast<int>(packing.size()));
        }
        most = std::max(most, free);
      }
      EXPECT_DOUBLE_EQ(c.both_free[v], static_cast<double>(most) / static_cast<double>(c.pp))
          << graph6_of(rows.data(), m) << " vertex " << v;
    }
  }
}

// The bound of the graph that `left` more vertices complete, from its vertices' shares or with
// the sums over pairs; as a check of its own, never above the restriction argument's pp 3^left.
double bound_of(const rows_t& rows, int left, bool pairs) {
  const int m = static_cast<int>(rows.size());
  const counted_parts c = count_parts(rows);
  const double bound = completion_bound(c.parts(m, pairs), left);
  EXPECT_LE(bound, static_cast<double>(c.pp * power_of_three(left)) * (1 + 1e-9));
  return bound;
}

struct family_case {
  const search_engine* engine;
  const char* name;
};

class CompletionBoundTrees : public testing::TestWithParam<family_case> {};

// For every node of the construction tree to 14 vertices: each bound is at least the largest pp
// value of the graphs below the node, found by valuing every one of them; the bound with the
// sums over pairs is no larger than the one without, and the rows' own bound is the latter.
TEST_P(CompletionBoundTrees, HoldBelowEveryNode) {
  const family_case f = GetParam();
  for (int n = 5; n <= 14; n++) {
    int nodes = 0;
    every_tree_node(*f.engine, n, [&](const tree_node& node) {
      nodes++;
      const rows_t rows(node.rows.begin(), node.rows.end());
      const double shares = bound_of(rows, node.left, false);
      const double pairs = bound_of(rows, node.left, true);
      const auto best = static_cast<double>(node.best_below);
      EXPECT_GE(pairs, best) << "n " << n << " node " << graph6_of(rows.data(), node.m);
      EXPECT_LE(pairs, shares) << "n " << n << " node " << graph6_of(rows.data(), node.m);
      EXPECT_EQ(completion_bound(rows.data(), node.m, node.left), shares);
    });
    EXPECT_GT(nodes, 0) << n;
  }
}

INSTANTIATE_TEST_SUITE_P(Families, CompletionBoundTrees,
                         testing::Values(family_case{&minimal_bridgeless_engine, "bridgeless"},
                                         family_case{&minimal_block_engine, "blocks"}),
                         [](const auto& info) { return test_name(info.param.name); });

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
      int k = std::uniform_int_distribution<int>(0, placed - 1)(rng);
      if (s == 1 && k == j) k = (j + 1) % placed; // a closed ear has two vertices at least
      lay_ear_rows(rows.data(), placed, s, j, k, true);
      placed += s;
    }
    const u128 pp = pack_value(rows.data(), placed);
    for (bool pairs : {false, true})
      EXPECT_GE(bound_of(start, left, pairs), static_cast<double>(pp))
          << graph6_of(start.data(), m) << " grown by " << left << " to "
          << graph6_of(rows.data(), placed) << (pairs ? " with" : " without") << " pairs";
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
  const double bound = bound_of(cycle, 3, false);
  EXPECT_TRUE(
      completions_may_win(cycle.data(), 12, 3, win_rule{static_cast<long long>(bound) - 1, false}));
  EXPECT_FALSE(
      completions_may_win(cycle.data(), 12, 3, win_rule{static_cast<long long>(bound) + 1, true}));
}

// winning_bound, which takes no roots where it cuts, decides as may_win on completion_bound, and
// gives that bound where it does not cut: rules just below, at and above the bound, on random
// graphs with and without the sums over pairs; and completions_may_win on the rows alike.
TEST(CompletionBound, WinningBoundDecidesAsTheBound) {
  std::mt19937_64 rng(5);
  for (int trial = 0; trial < 300; trial++) {
    const int m = std::uniform_int_distribution<int>(3, 14)(rng);
    const rows_t rows = rows_of(m, random_connected_edges(rng, m, 0.15));
    const int left = std::uniform_int_distribution<int>(1, 18)(rng);
    const counted_parts c = count_parts(rows);
    for (bool pairs : {false, true}) {
      const packing_parts parts = c.parts(m, pairs);
      const double bound = completion_bound(parts, left);
      const auto whole = static_cast<long long>(bound);
      for (long long threshold : {whole - 1, whole, whole + 1})
        for (bool ties : {false, true}) {
          const win_rule rule{threshold, ties};
          const std::optional<double> found = winning_bound(parts, left, rule);
          ASSERT_EQ(found.has_value(), may_win(bound, rule))
              << graph6_of(rows.data(), m) << " left " << left << " threshold " << threshold;
          if (found) {
            EXPECT_EQ(*found, bound);
          }
        }
    }
    EXPECT_EQ(winning_bound(rows.data(), m, left, win_rule{0, false}),
              std::optional<double>(completion_bound(rows.data(), m, left)));
    // completions_may_win, which stops at the first term that reaches, decides alike.
    const double bound = completion_bound(rows.data(), m, left);
    const auto whole = static_cast<long long>(bound);
    for (long long threshold : {whole - 1, whole + 1})
      EXPECT_EQ(completions_may_win(rows.data(), m, left, win_rule{threshold, false}),
                may_win(bound, win_rule{threshold, false}))
          << graph6_of(rows.data(), m) << " left " << left << " threshold " << threshold;
  }
}

// A graph's level as the search values it (with the sums over pairs), and its terms for judging
// its children before they are laid, against `rule`.
struct judged_level {
  ear_bounds b;
  std::vector<std::uint64_t> pairs;
  first_ear_terms ahead;
};

void judge_level(rows_t& rows, int m, int left, const win_rule& rule, judged_level& level) {
  rows.resize(64, 0);
  level.pairs.assign(static_cast<std::size_t>(m * m), 0);
  value_level(rows.data(), m, left, win_rule{-1, false}, level.b, level.pairs.data());
  double both_free[64];
  packing_parts parts{level.b.pp, level.b.avoid, level.b.avoid_near, m};
  if (!level.b.lazy_rows) {
    pair_free_shares(rows.data(), m, level.b.pp, level.b.avoid_near, level.b.both, both_free);
    parts.both_free = both_free;
  }
  first_ear_terms_of(parts, left, rule, level.ahead);
}

// A child of a node (in the tree) with a completed graph below it of pp value v is never judged
// hopeless before it is laid against the rule that v just beats: for every node of both families'
// trees to 14 vertices and every child with vertices left to place.
TEST_P(CompletionBoundTrees, LetThroughEveryChildWithAWinnerBelow) {
  const family_case f = GetParam();
  for (int n = 5; n <= 14; n++) {
    int judged = 0;
    every_tree_node(*f.engine, n, [&](const tree_node& node) {
      for (const tree_child& child : node.children) {
        if (child.ear.s >= node.left || child.best_below == 0) continue;
        rows_t rows(node.rows.begin(), node.rows.end());
        judged_level level;
        const win_rule rule{static_cast<long long>(child.best_below) - 1, false};
        judge_level(rows, node.m, node.left, rule, level);
        ear_ends at_ends;
        ear_ends_of(level.b, child.ear.j, child.ear.k, at_ends);
        double ends[3][3];
        ear_end_shares(level.b, at_ends, ends);
        judged++;
        EXPECT_TRUE(first_ear_may_win(level.ahead, child.ear.s, ends))
            << "n " << n << " node " << graph6_of(rows.data(), node.m) << " ear "
            << int{child.ear.s} << " " << int{child.ear.j} << "-" << int{child.ear.k};
      }
    });
    if (n >= 7) {
      EXPECT_GT(judged, 0) << n;
    }
  }
}

// The same for random ears on random connected graphs, open or closed, the first ear judged: and
// the shares of its ends' states are those of the packings themselves.
TEST(FirstEar, LetsThroughEveryRandomCompletionThatWins) {
  std::mt19937_64 rng(71);
  for (int trial = 0; trial < 400; trial++) {
    const int m = std::uniform_int_distribution<int>(3, 10)(rng);
    const rows_t start = rows_of(m, random_connected_edges(rng, m, 0.15));
    const int left = std::uniform_int_distribution<int>(2, 9)(rng);
    rows_t rows = start;
    rows.resize(64, 0);
    int placed = m;
    int first_s = 0, first_j = 0, first_k = 0;
    while (placed < m + left) {
      const int most = m + left - placed - (placed == m ? 1 : 0);
      const int s = std::uniform_int_distribution<int>(1, most)(rng);
      const int j = std::uniform_int_distribution<int>(0, placed - 1)(rng);
      int k = std::uniform_int_distribution<int>(0, placed - 1)(rng);
      if (s == 1 && k == j) k = (j + 1) % placed;
      if (placed == m) first_s = s, first_j = j, first_k = k;
      lay_ear_rows(rows.data(), placed, s, j, k, true);
      placed += s;
    }
    const u128 pp = pack_value(rows.data(), placed);
    rows_t level_rows = start;
    judged_level level;
    judge_level(level_rows, m, left, win_rule{static_cast<long long>(pp) - 1, false}, level);
    ear_ends at_ends;
    ear_ends_of(level.b, first_j, first_k, at_ends);
    double ends[3][3];
    ear_end_shares(level.b, at_ends, ends);
    EXPECT_TRUE(first_ear_may_win(level.ahead, first_s, ends))
        << graph6_of(start.data(), m) << " grown to " << graph6_of(rows.data(), placed);
    // The ends' shares by the definition.
    double by_definition[3][3] = {};
    for (const std::vector<int>& packing : packings_of(start)) {
      auto state = [&](int v) {
        int held = 0;
        for (int u : packing) held = std::max(held, u == v ? 2 : (start[v] >> u & 1U) ? 1 : 0);
        return held;
      };
      by_definition[state(first_j)][state(first_k)] +=
          static_cast<double>(u128{1} << (m - static_cast<int>(packing.size())));
    }
    for (int a = 0; a < 3; a++)
      for (int b = 0; b < 3; b++)
        EXPECT_NEAR(ends[a][b],
                    first_j == first_k && a != b
                        ? 0.0
                        : (first_j == first_k ? by_definition[a][a] : by_definition[a][b]) /
                              static_cast<double>(level.b.pp),
                    1e-12)
            << graph6_of(start.data(), m) << " ends " << first_j << "-" << first_k;
  }
}

} // namespace
