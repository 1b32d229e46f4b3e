/*
 * Compares the bit-mask kernels with slower ways to the same numbers. The graph tests make an edge
 * list, turn it into mask rows for the kernel and mostly into adjacency lists for the brute-force
 * or breadth-first reference, and require equal results, or for the ear bounds a result that is
 * not exceeded. The longest-path test instead goes through the graph set by load_graph, which has
 * to run before either side is computed. A last group checks the decimal printing of 128-bit
 * values.
 */
#include "kernels.h"

#include <gtest/gtest.h>

#include "distances.h"
#include "graphs.h"

namespace {

TEST(Kernels, PackValueAndMarginalsAgreeWithTheDefinition) {
  // The fixed seed repeats the same graphs on each run, so a round number in a failure message is
  // enough to find its graph again.
  std::mt19937_64 rng(11);
  for (int round = 0; round < 120; round++) {
    // Sizes cycle through 1 to 12 and the last argument of random_edges through seven values from
    // 0.1 to 0.4. As 12 and 7 share no factor, the first 84 rounds already pair each size with
    // each value.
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

TEST(Kernels, PackValueOfLargeCycles) {
  // Above 40 vertices the sums are formed in 128 bits.
  for (auto [vertices, expected] : {std::pair{12, 92928ULL}, {45, 4275696382259494912ULL}}) {
    std::vector<mask> rows = rows_of(vertices, cycle_edges(0, vertices));
    u128 marginal[64];
    u128 pp = pack_marginals(rows.data(), vertices, marginal);
    EXPECT_EQ(pp, u128{expected});
    EXPECT_EQ(pack_value(rows.data(), vertices), pp);
    // Every vertex of a cycle looks like every other, so the marginals must all be equal; this
    // checks them at 45 vertices without a brute-force run.
    for (int v = 1; v < vertices; v++) EXPECT_EQ(marginal[v], marginal[0]);
  }
}

TEST(Kernels, PathValues) {
  // Lengths 0 and 1 add no edges and so cover the empty graph and a single vertex.
  for (int s = 0; s <= 9; s++) {
    edge_list e;
    for (int v = 0; v + 1 < s; v++) e.emplace_back(v, v + 1);
    EXPECT_EQ(path_pp(s), static_cast<u128>(brute_force_pp(lists_of(s, e)))) << s;
  }
}

TEST(Kernels, EarBoundHoldsForEveryEarOnRandomGraphs) {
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
    // With one new vertex and equal ends the same edge would be added twice, so the ear gets a
    // second vertex and closes a triangle.
    if (s == 1 && j == k) s = 2;
    edge_list grown = e;
    // The new vertices are numbered from `vertices` on. With 5 old vertices and s = 3 this adds
    // 5-6 and 6-7, and then j is joined to 5 and k to 7.
    for (int t = 0; t + 1 < s; t++) grown.emplace_back(vertices + t, vertices + t + 1);
    grown.emplace_back(j, vertices);
    grown.emplace_back(k, vertices + s - 1);
    u128 after = static_cast<u128>(brute_force_pp(lists_of(vertices + s, grown)));
    for (int end : {j, k}) {
      u128 near = 0;
      // Sums the marginals over the end and its neighbours; nb &= nb - 1 drops the lowest set bit,
      // so each vertex is added once.
      for (mask nb = rows[end] | bit(end); nb; nb &= nb - 1) near += marginal[lowest(nb)];
      // The bound looks at one end of the ear at a time, so it has to hold from j and from k
      // separately.
      ASSERT_LE(after, ear_value_bound(s, pp, pp - marginal[end], pp - near))
          << "round " << round << " s " << s << " end " << end;
    }
    ASSERT_LE(after, pp * path_pp(s));
  }
}

TEST(Kernels, CappedLongestPathAgreesWithTheTable) {
  std::mt19937_64 rng(17);
  for (int round = 0; round < 60; round++) {
    int vertices = 3 + round % 12;
    edge_list e = random_connected_edges(rng, vertices, 0.15);
    // compute_maxdists is given no graph, only the table to fill, so the graph must be loaded
    // first; adjmatrix below is that same graph.
    load_graph(vertices, e);
    vvi table(vertices, vi(vertices, -1));
    compute_maxdists(table);
    // A path has no more than `vertices` vertices, so the largest cap cuts nothing and compares
    // full lengths, while 1 and 3 test the early stop.
    for (int g = 0; g < vertices; g++)
      for (int s = 0; s < g; s++)
        for (int cap : {1, 3, vertices})
          ASSERT_EQ(capped_longest_path(adjmatrix.data(), vertices, s, g, cap),
                    std::min<ll>(table[s][g], cap));
  }
}

TEST(Kernels, LayersAreBreadthFirstDistances) {
  std::mt19937_64 rng(23);
  for (int round = 0; round < 60; round++) {
    int vertices = 2 + round % 20;
    edge_list e = random_edges(rng, vertices, 0.15);
    std::vector<mask> rows = rows_of(vertices, e);
    vvi lists = lists_of(vertices, e);
    int src = static_cast<int>(rng() % vertices);
    std::vector<int> dist = bfs_distances(lists, src);
    mask layer[64];
    int count = layers_up_to(rows.data(), low_bits(vertices), src, 3, low_bits(vertices), layer);
    mask ball = ball_of(layer, count);
    for (int v = 0; v < vertices; v++) {
      // A negative distance marks an unreachable vertex, which must stay out of the ball just like
      // one more than 3 steps away.
      bool within = dist[v] >= 0 && dist[v] <= 3;
      ASSERT_EQ(((ball >> v) & 1U) != 0, within);
      // layer_of is asked only about vertices inside the ball, since the others are in none of the
      // layers.
      if (within) {
        ASSERT_EQ(layer_of(layer, v), dist[v]);
      }
    }
  }
}

} // namespace

namespace {

struct decimal_case {
  u128 value;
  const char* text;
};

class Decimal : public testing::TestWithParam<decimal_case> {};

TEST_P(Decimal, PrintsEveryDigit) {
  // The largest value has 39 digits, so with the terminator it needs 40 characters.
  char buffer[48];
  EXPECT_STREQ(to_decimal(GetParam().value, buffer), GetParam().text);
}

// The values around 2^63 and 2^64 catch a conversion that passes through 64 bits: 2^64 + 1 cut to
// its low half would print as 1.
INSTANTIATE_TEST_SUITE_P(Counts, Decimal,
                         testing::Values(decimal_case{0, "0"}, decimal_case{7, "7"},
                                         decimal_case{(u128{1} << 63) - 1, "9223372036854775807"},
                                         decimal_case{u128{1} << 63, "9223372036854775808"},
                                         decimal_case{(u128{1} << 64) - 1, "18446744073709551615"},
                                         decimal_case{u128{1} << 64, "18446744073709551616"},
                                         decimal_case{(u128{1} << 64) + 1, "18446744073709551617"},
                                         decimal_case{~u128{0},
                                                      "340282366920938463463374607431768211455"}));

} // namespace
