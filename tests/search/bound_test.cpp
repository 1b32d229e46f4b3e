#include "bound.h"

#include <gtest/gtest.h>

#include "graphs.h"
#include "packing.h"

namespace {

TEST(Bound, EarBoundHoldsForEveryEarOnRandomGraphs) {
  std::mt19937_64 rng(3);
  for (int round = 0; round < 150; round++) {
    int vertices = 2 + round % 8;
    edge_list e = random_connected_edges(rng, vertices, 0.2);
    std::vector<mask> rows = rows_of(vertices, e);
    u128 marginal[64];
    u128 pp = pack_marginals(rows.data(), vertices, marginal);
    int s = 1 + static_cast<int>(rng() % 4);
    int j = static_cast<int>(rng() % vertices);
    int k = static_cast<int>(rng() % vertices);
    if (s == 1 && j == k) s = 2;
    edge_list grown = e;
    for (int t = 0; t + 1 < s; t++) grown.emplace_back(vertices + t, vertices + t + 1);
    grown.emplace_back(j, vertices);
    grown.emplace_back(k, vertices + s - 1);
    u128 after = static_cast<u128>(brute_force_pp(lists_of(vertices + s, grown)));
    for (int end : {j, k}) {
      u128 near = 0;
      for (mask nb = rows[end] | bit(end); nb; nb &= nb - 1) near += marginal[lowest(nb)];
      ASSERT_LE(after, ear_value_bound(s, pp, pp - marginal[end], pp - near))
          << "round " << round << " s " << s << " end " << end;
    }
    ASSERT_LE(after, pp * path_pp(s));
  }
}

// An ear that completes the graph, of a graph that beats the threshold, must be let through:
// the bound may be loose but never below the value it bounds.
TEST(Bound, EveryWinningCompletionIsLetThrough) {
  std::mt19937_64 rng(41);
  for (int round = 0; round < 150; round++) {
    int vertices = 3 + round % 7;
    edge_list e = random_connected_edges(rng, vertices, 0.25);
    std::vector<mask> rows = rows_of(vertices, e);
    int s = 1 + static_cast<int>(rng() % 3);
    int j = static_cast<int>(rng() % vertices);
    int k = static_cast<int>(rng() % vertices);
    if (s == 1 && j == k) s = 2;
    edge_list grown = e;
    for (int t = 0; t + 1 < s; t++) grown.emplace_back(vertices + t, vertices + t + 1);
    grown.emplace_back(j, vertices);
    grown.emplace_back(k, vertices + s - 1);
    ll after = brute_force_pp(lists_of(vertices + s, grown));
    for (win_rule rule : {win_rule{after - 1, false}, win_rule{after, true}}) {
      ear_bounds b;
      ASSERT_TRUE(value_level(rows.data(), vertices, s, rule, b)) << "round " << round;
      EXPECT_TRUE(b.live_size[s]) << "round " << round;
      EXPECT_TRUE(ear_may_win(b, s, j, k)) << "round " << round << " s " << s;
    }
  }
}

// The graph after an ear of s new vertices from j to k.
edge_list with_ear(edge_list e, int vertices, int s, int j, int k) {
  for (int t = 0; t + 1 < s; t++) e.emplace_back(vertices + t, vertices + t + 1);
  e.emplace_back(j, vertices);
  e.emplace_back(k, vertices + s - 1);
  return e;
}

enum class ends { apart, adjacent, one };

struct ear_case {
  const char* name;
  ends kind;
  int smallest, largest; // the ear sizes
};

void PrintTo(const ear_case& c, std::ostream* out) {
  *out << c.name;
}

class ValueAfterEar : public testing::TestWithParam<ear_case> {};

// With the sums over pairs, the value after every ear is exact, and so ear_may_win lets an ear
// through exactly when the graph after it, times 3 per vertex left, beats the rule. With few
// vertices left the sums are made a row at a time as the ears ask, with many all at once: the
// vertices left run over both.
TEST_P(ValueAfterEar, IsTheValueOfTheGrownGraph) {
  const ear_case c = GetParam();
  std::mt19937_64 rng(7);
  std::uint64_t pair_space[40 * 40];
  int ears = 0;
  for (int round = 0; round < 40; round++) {
    int vertices = 2 + round % 8;
    edge_list e = random_connected_edges(rng, vertices, 0.15 + 0.05 * (round % 4));
    std::vector<mask> rows = rows_of(vertices, e);
    for (int s = c.smallest; s <= c.largest; s++) {
      ear_bounds b;
      ASSERT_TRUE(
          value_level(rows.data(), vertices, s + round % 3, win_rule{-1, false}, b, pair_space));
      ASSERT_NE(b.both, nullptr);
      for (int j = 0; j < vertices; j++)
        for (int k = 0; k <= j; k++) {
          bool adjacent = (rows[j] >> k) & 1U;
          if ((c.kind == ends::one) != (j == k) || (c.kind == ends::adjacent) != adjacent) continue;
          edge_list grown = with_ear(e, vertices, s, j, k);
          std::vector<mask> grown_rows = rows_of(vertices + s, grown);
          u128 after = pack_value(grown_rows.data(), vertices + s);
          if (ears++ % 16 == 0) {
            ASSERT_EQ(after, static_cast<u128>(brute_force_pp(lists_of(vertices + s, grown))));
          }
          ASSERT_EQ(value_after_ear(b, s, j, k), after)
              << "round " << round << " s " << s << " j " << j << " k " << k;
          const u128 rest = power_of_three(b.left - s);
          const auto at = static_cast<long long>(after * rest);
          b.rule = win_rule{at - 1, false};
          EXPECT_TRUE(ear_may_win(b, s, j, k)) << "round " << round << " s " << s;
          b.rule = win_rule{at, false};
          EXPECT_FALSE(ear_may_win(b, s, j, k)) << "round " << round << " s " << s;
          b.rule = win_rule{at, true};
          EXPECT_TRUE(ear_may_win(b, s, j, k)) << "round " << round << " s " << s;
        }
    }
  }
  EXPECT_GT(ears, 20);
}

// Closed ears from four vertices on have ends that may not be taken together.
INSTANTIATE_TEST_SUITE_P(Bound, ValueAfterEar,
                         testing::Values(ear_case{"OpenFarEnds", ends::apart, 1, 5},
                                         ear_case{"OpenAdjacentEnds", ends::adjacent, 1, 4},
                                         ear_case{"ClosedEar", ends::one, 2, 7}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Bound, SumsOverPairsUpToFortyVertices) {
  // Cycles of 39 and 40 take them, 41 is bounded by its ends alone; with them the ear from 0 to 2
  // of one vertex is let through exactly when the graph after it wins, without them whenever it
  // does. Up to 40 vertices in all the bound works in 64 bits, above that in 128.
  std::uint64_t pair_space[40 * 40];
  for (int c : {39, 40, 41}) {
    std::vector<mask> rows = rows_of(c, cycle_edges(0, c));
    ear_bounds b;
    ASSERT_TRUE(value_level(rows.data(), c, 1, win_rule{-1, false}, b, pair_space));
    EXPECT_EQ(b.both != nullptr, c <= 40) << c;
    EXPECT_EQ(b.narrow, c + 1 <= 40) << c;
    std::vector<mask> grown = rows_of(c + 1, with_ear(cycle_edges(0, c), c, 1, 0, 2));
    const u128 after = pack_value(grown.data(), c + 1);
    if (c <= 40) {
      EXPECT_EQ(value_after_ear(b, 1, 0, 2), after) << c;
    }
    b.rule = win_rule{static_cast<long long>(after) - 1, false};
    EXPECT_TRUE(ear_may_win(b, 1, 0, 2)) << c;
    b.rule = win_rule{static_cast<long long>(after), false};
    EXPECT_EQ(ear_may_win(b, 1, 0, 2), c > 40) << c;
  }
}

TEST(Bound, OpenBoundsLetEveryEarThrough) {
  ear_bounds b;
  open_bounds(5, b);
  for (int s = 1; s <= 5; s++) EXPECT_TRUE(ear_may_win(b, s, 0, 1));
}

TEST(Bound, NothingBeyondTheLargestValueCanWin) {
  // No graph on 6 vertices has a pp value above 3^6 = 729, the edgeless graph's: below the
  // 5-cycle with one vertex to place, nothing beats 729.
  std::vector<mask> rows = rows_of(5, cycle_edges(0, 5));
  ear_bounds b;
  EXPECT_FALSE(value_level(rows.data(), 5, 1, win_rule{729, false}, b));
  EXPECT_TRUE(value_level(rows.data(), 5, 1, win_rule{-1, false}, b));
}

} // namespace
