#include "packing.h"

#include <gtest/gtest.h>

#include "contract.h"
#include "graphs.h"
#include "pp2p.h"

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

// The pair sums by their definition: every packing adds 2^(vertices - size) to each pair of its
// members and to each member alone.
std::vector<std::uint64_t> brute_force_pairs(const vvi& lists) {
  int vertices = static_cast<int>(lists.size());
  std::vector<std::vector<int>> dist;
  for (int v = 0; v < vertices; v++) dist.push_back(bfs_distances(lists, v));
  std::vector<std::uint64_t> both(static_cast<std::size_t>(vertices * vertices), 0);
  for (std::uint64_t subset = 0; subset < (std::uint64_t{1} << vertices); subset++) {
    bool packing = true;
    for (int u = 0; u < vertices; u++)
      for (int v = u + 1; v < vertices; v++)
        if ((subset >> u & 1) && (subset >> v & 1) && dist[u][v] >= 0 && dist[u][v] < 3)
          packing = false;
    if (!packing) continue;
    std::uint64_t weight = std::uint64_t{1} << (vertices - std::popcount(subset));
    for (int v = 0; v < vertices; v++)
      for (int u = 0; u <= v; u++)
        if ((subset >> u & 1) && (subset >> v & 1)) both[v * vertices + u] += weight;
  }
  return both;
}

TEST(Packing, PairSumsAgreeWithTheDefinition) {
  std::mt19937_64 rng(29);
  for (int round = 0; round < 120; round++) {
    int vertices = 1 + round % 12;
    edge_list e = random_edges(rng, vertices, 0.1 + 0.05 * (round % 7));
    std::vector<mask> rows = rows_of(vertices, e);
    vvi lists = lists_of(vertices, e);
    u128 marginal[64];
    std::vector<std::uint64_t> both(static_cast<std::size_t>(vertices * vertices), 7);
    ASSERT_EQ(pack_pairs(rows.data(), vertices, marginal, both.data()),
              static_cast<u128>(brute_force_pp(lists)));
    ASSERT_EQ(both, brute_force_pairs(lists)) << round;
    for (int v = 0; v < vertices; v++)
      ASSERT_EQ(marginal[v], static_cast<u128>(brute_force_pp(lists, v))) << round;
    // The same sums a row at a time, from the 64-bit marginals' neighbourhoods.
    std::uint64_t narrow[64];
    mask close[64];
    ASSERT_EQ(pack_marginals_narrow(rows.data(), vertices, narrow, close),
              static_cast<std::uint64_t>(brute_force_pp(lists)));
    for (int u = 0; u < vertices; u++) {
      ASSERT_EQ(narrow[u], marginal[u]) << round;
      std::vector<std::uint64_t> row(static_cast<std::size_t>(vertices), 7);
      pack_row(close, vertices, u, row.data());
      for (int v = 0; v < vertices; v++)
        ASSERT_EQ(row[v], both[std::max(u, v) * vertices + std::min(u, v)])
            << "round " << round << " u " << u << " v " << v;
    }
  }
}

TEST(Packing, PairSumsOfTheLargestCycleInSixtyFourBits) {
  // 40 vertices, the most pack_pairs takes: a packing of the cycle holding 0 and v (5 <= v <=
  // 35) bars the eight vertices beside them and leaves two paths, of v - 5 and 35 - v vertices.
  std::vector<mask> rows = rows_of(40, cycle_edges(0, 40));
  u128 marginal[64];
  std::vector<std::uint64_t> both(40 * 40);
  EXPECT_EQ(pack_pairs(rows.data(), 40, marginal, both.data()), cycle_pp(40));
  for (int v = 5; v <= 35; v++)
    EXPECT_EQ(both[v * 40], 256 * path_pp(v - 5) * path_pp(35 - v)) << v;
  EXPECT_EQ(both[2 * 40], 0U);
  EXPECT_EQ(marginal[0], 16 * path_pp(35));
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

// Above 40 vertices one walk can take longer than the whole time of an estimate: a task called
// off while it runs leaves the walk, as it leaves the search levels; a task that runs on, and a
// thread without a task (ppvalue), get the value.
TEST(Packing, ACalledOffTaskLeavesAWalkAboveFortyVertices) {
  std::vector<mask> rows = rows_of(41, cycle_edges(0, 41));
  u128 marginal[64];
  task_signal signal;
  current_task_signal = &signal;
  EXPECT_EQ(pack_value(rows.data(), 41), cycle_pp(41));
  signal.stop = true;
  EXPECT_THROW(pack_value(rows.data(), 41), search_stopped);
  EXPECT_THROW(pack_marginals(rows.data(), 41, marginal), search_stopped);
  current_task_signal = nullptr;
  EXPECT_EQ(pack_marginals(rows.data(), 41, marginal), cycle_pp(41));
}

TEST(Packing, CountsBySizeAgreeWithTheCounterAndTheDefinition) {
  std::mt19937_64 rng(23);
  for (int round = 0; round < 150; round++) {
    int vertices = 1 + round % 14;
    edge_list e = random_edges(rng, vertices, 0.05 + 0.05 * (round % 8));
    std::vector<mask> rows = rows_of(vertices, e);
    vvi lists = lists_of(vertices, e);
    std::uint64_t counts[65];
    int largest = pack_counts(rows.data(), vertices, counts);
    vi expected = count_2pack(lists);
    ASSERT_EQ(largest + 1, static_cast<int>(expected.size())) << round;
    u128 pp = 0;
    for (int k = 0; k <= largest; k++) {
      ASSERT_EQ(counts[k], static_cast<std::uint64_t>(expected[k])) << round << " size " << k;
      pp += static_cast<u128>(counts[k]) << (vertices - k);
    }
    ASSERT_EQ(pp, static_cast<u128>(brute_force_pp(lists))) << round;
  }
}

TEST(Packing, CountsOfTheGraphsWithoutEdges) {
  // Every set packs: p(k) is m choose k.
  for (int m : {0, 1, 5, 20}) {
    std::vector<mask> rows(64, 0);
    std::uint64_t counts[65];
    ASSERT_EQ(pack_counts(rows.data(), m, counts), m);
    std::uint64_t binomial = 1;
    for (int k = 0; k <= m; k++) {
      EXPECT_EQ(counts[k], binomial) << m << " choose " << k;
      binomial = k < m ? static_cast<std::uint64_t>(static_cast<u128>(binomial) * (m - k) / (k + 1))
                       : binomial;
    }
  }
}

TEST(Packing, CycleValuesAgreeWithTheCounter) {
  // The straightforward counter up to 34 vertices, the packing walk beyond (it is checked
  // against the counter itself), both in the time the suite allows.
  for (int c = 3; c <= 45; c++) {
    if (c <= 34) {
      vvi lists = lists_of(c, cycle_edges(0, c));
      EXPECT_EQ(cycle_pp(c), static_cast<u128>(count_pp(lists))) << c;
    } else {
      std::vector<mask> rows = rows_of(c, cycle_edges(0, c));
      EXPECT_EQ(cycle_pp(c), pack_value(rows.data(), c)) << c;
    }
  }
  EXPECT_EQ(cycle_pp(45), u128{4275696382259494912ULL});
}

// The cycle's pp value from its definition as a ring of in/out choices: a packing of the cycle
// is a ring where two members are at least three steps apart. Independent of the packing walk,
// so it also covers 46..64, beyond the 64-bit counter.
u128 ring_pp(int c) {
  u128 total = 0;
  for (int start = 0; start < 4; start++) { // the choices at vertices 0 and 1
    // weight[s]: the sum so far, s the choices at the last two vertices (bit 0 the last).
    u128 weight[4] = {};
    if (start == 3) continue;
    weight[start] = (start & 2 ? 1 : 2) * (start & 1 ? 1 : 2);
    for (int v = 2; v < c; v++) {
      u128 next[4] = {};
      for (int s = 0; s < 4; s++) {
        next[(s << 1) & 3] += 2 * weight[s];
        if (s == 0) next[1] += weight[s];
      }
      std::copy(next, next + 4, weight);
    }
    for (int s = 0; s < 4; s++) {
      // The last two vertices against vertices 0 and 1, across the wrap.
      bool last = s & 1, before_last = s & 2, first = start & 2, second = start & 1;
      if ((last && (first || second)) || (before_last && first)) continue;
      total += weight[s];
    }
  }
  return total;
}

TEST(Packing, CycleValuesUpToSixtyFourVertices) {
  for (int c = 7; c <= 64; c++) EXPECT_EQ(cycle_pp(c), ring_pp(c)) << c;
}

TEST(Packing, PathValues) {
  for (int s = 0; s <= 9; s++) {
    edge_list e;
    for (int v = 0; v + 1 < s; v++) e.emplace_back(v, v + 1);
    EXPECT_EQ(path_pp(s), static_cast<u128>(brute_force_pp(lists_of(s, e)))) << s;
  }
}

} // namespace
