#include "packing.h"

#include <gtest/gtest.h>

#include "graphs.h"

namespace {

TEST(Packing, ValueAndMarginalsAgreeWithTheDefinition) {
  std::mt19937_64 rng(11);
  for (int round = 0; round < 120; round++) {
    int vertices = 1 + round % 12;
    edge_list e = random_edges(rng, vertices, 0.1 + 0.05 * (round % 7));
    std::vector<mask> rows = rows_of(vertices, e);
    vvi lists = lists_of(vertices, e);
    ASSERT_EQ(pack_value(rows.data(), vertices), static_cast<u128>(brute_force_pp(lists)));
    u128 marginal[64];
    ASSERT_EQ(pack_marginals(rows.data(), vertices, marginal),
              static_cast<u128>(brute_force_pp(lists)));
    for (int v = 0; v < vertices; v++)
      ASSERT_EQ(marginal[v], static_cast<u128>(brute_force_pp(lists, v))) << round;
  }
}

TEST(Packing, ValueOfLargeCycles) {
  // Above 40 vertices the sums are formed in 128 bits.
  for (auto [vertices, expected] : {std::pair{12, 92928ULL}, {45, 4275696382259494912ULL}}) {
    std::vector<mask> rows = rows_of(vertices, cycle_edges(0, vertices));
    u128 marginal[64];
    u128 pp = pack_marginals(rows.data(), vertices, marginal);
    EXPECT_EQ(pp, u128{expected});
    EXPECT_EQ(pack_value(rows.data(), vertices), pp);
    for (int v = 1; v < vertices; v++) EXPECT_EQ(marginal[v], marginal[0]);
  }
}

TEST(Packing, PathValues) {
  for (int s = 0; s <= 9; s++) {
    edge_list e;
    for (int v = 0; v + 1 < s; v++) e.emplace_back(v, v + 1);
    EXPECT_EQ(path_pp(s), static_cast<u128>(brute_force_pp(lists_of(s, e)))) << s;
  }
}

} // namespace
