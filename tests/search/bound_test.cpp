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
