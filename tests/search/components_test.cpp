// The value and the packing counts from the components, and the closed forms of paths and cycles,
// against the definition on small graphs and against values worked out apart for 64 vertices.
#include "components.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

#include "decimal.h"
#include "graphs.h"
#include "names.h"
#include "packing.h"
#include "pp2p.h"

namespace {

edge_list path_edges(int first, int length) {
  edge_list e;
  for (int i = 0; i + 1 < length; i++) e.emplace_back(first + i, first + i + 1);
  return e;
}

std::vector<std::uint64_t> counts_of(int (*form)(int, std::uint64_t*), int vertices) {
  std::vector<std::uint64_t> counts(static_cast<std::size_t>(vertices) + 1, 7);
  counts.resize(static_cast<std::size_t>(form(vertices, counts.data())) + 1);
  return counts;
}

std::vector<std::uint64_t> brute_force_counts(int vertices, const edge_list& e) {
  vvi lists = lists_of(vertices, e);
  vi counts = count_2pack(lists);
  return std::vector<std::uint64_t>(counts.begin(), counts.end());
}

// The two closed forms, each with its graphs and the smallest size it takes.
struct closed_form {
  const char* name;
  int (*counts)(int, std::uint64_t*);
  u128 (*pp)(int);
  edge_list (*edges)(int first, int length);
  int smallest;
};

const closed_form closed_forms[] = {{"path", path_counts, path_pp, path_edges, 1},
                                    {"cycle", cycle_counts, cycle_pp, cycle_edges, 3}};

TEST(ClosedForms, PathsAndCyclesAgreeWithTheDefinition) {
  EXPECT_EQ(counts_of(path_counts, 0), std::vector<std::uint64_t>{1});
  for (const closed_form& f : closed_forms)
    for (int m = f.smallest; m <= 18; m++) {
      EXPECT_EQ(counts_of(f.counts, m), brute_force_counts(m, f.edges(0, m))) << f.name << m;
      std::vector<mask> rows = rows_of(m, f.edges(0, m));
      EXPECT_EQ(value_by_components(rows.data(), m),
                static_cast<u128>(brute_force_pp(lists_of(m, f.edges(0, m)))))
          << f.name << m;
    }
}

TEST(ClosedForms, PathsAndCyclesAgreeWithTheWalkToThirtySix) {
  for (const closed_form& f : closed_forms)
    for (int m = f.smallest; m <= 36; m++) {
      std::vector<mask> rows = rows_of(m, f.edges(0, m));
      std::vector<std::uint64_t> walked(static_cast<std::size_t>(m) + 1);
      walked.resize(static_cast<std::size_t>(pack_counts(rows.data(), m, walked.data())) + 1);
      EXPECT_EQ(counts_of(f.counts, m), walked) << f.name << m;
      EXPECT_EQ(value_by_components(rows.data(), m), f.pp(m)) << f.name << m;
    }
}

// Graphs of 64 vertices whose walk would visit up to 2^64 packings; the values were worked out
// apart, by a sum over the bit strings of the ring or the line with no two ones within distance
// 2 (a transfer over the last two bits), and as powers of three.
struct large_case {
  const char* name;
  edge_list edges;
  const char* value;
};

class LargeSparse : public testing::TestWithParam<large_case> {};

TEST_P(LargeSparse, ValueBeyondSixtyFourBits) {
  std::vector<mask> rows = rows_of(64, GetParam().edges);
  EXPECT_EQ(decimal(value_by_components(rows.data(), 64)), GetParam().value);
}

INSTANTIATE_TEST_SUITE_P(
    SixtyFourVertices, LargeSparse,
    testing::Values(
        large_case{"no_edges", {}, "3433683820292512484657849089281"},
        large_case{"cycle", cycle_edges(0, 64), "314363399307224387785064448"},
        large_case{"path", path_edges(0, 64), "362751957664798718340104192"},
        large_case{"two_cycles_of_32", join(cycle_edges(0, 32), cycle_edges(32, 32)),
                   "314363399315950112063094784"},
        large_case{"cycle_of_40_and_24_alone", cycle_edges(0, 40), "10275550511478133695990202368"},
        large_case{"path_of_20_and_cycle_of_44", join(path_edges(0, 20), cycle_edges(20, 44)),
                   "362751959402022692179673088"}),
    [](const auto& info) { return test_name(info.param.name); });

TEST(LargeSparse, CountsOfSixtyFourAloneAreTheBinomials) {
  mask rows[64] = {};
  std::uint64_t counts[65];
  ASSERT_EQ(counts_by_components(rows, 64, counts), 64);
  std::uint64_t binomial = 1; // C(64, k)
  for (int k = 0; k <= 64; k++) {
    EXPECT_EQ(counts[k], binomial) << k;
    binomial = k < 64 ? static_cast<std::uint64_t>(u128{binomial} * (64 - k) / (k + 1)) : 0;
  }
}

// A graph made of random parts (paths, cycles, vertices alone, random graphs and trees) under a
// random numbering, so that components interleave.
struct parted {
  int vertices = 0;
  edge_list edges;
};

parted random_parts(std::mt19937_64& rng, int most) {
  parted g;
  std::uniform_int_distribution<int> kind(0, 4), size(1, 9);
  while (g.vertices < most) {
    int s = std::min(size(rng), most - g.vertices);
    edge_list part;
    switch (kind(rng)) {
    case 0:
      part = path_edges(0, s);
      break;
    case 1:
      part = s >= 3 ? cycle_edges(0, s) : path_edges(0, s);
      break;
    case 2:
      s = 1;
      break;
    case 3:
      part = random_connected_edges(rng, s, 0.0);
      break;
    default:
      part = random_connected_edges(rng, s, 0.3);
      break;
    }
    for (auto& [u, v] : part) u += g.vertices, v += g.vertices;
    g.edges = join(g.edges, part);
    g.vertices += s;
  }
  std::vector<int> label(static_cast<std::size_t>(g.vertices));
  std::iota(label.begin(), label.end(), 0);
  std::shuffle(label.begin(), label.end(), rng);
  for (auto& [u, v] : g.edges) u = label[u], v = label[v];
  return g;
}

TEST(Components, ValueAndCountsAgreeWithTheDefinition) {
  std::mt19937_64 rng(404);
  for (int round = 0; round < 150; round++) {
    parted g = random_parts(rng, 1 + round % 18);
    std::vector<mask> rows = rows_of(g.vertices, g.edges);
    ASSERT_EQ(value_by_components(rows.data(), g.vertices),
              static_cast<u128>(brute_force_pp(lists_of(g.vertices, g.edges))))
        << round;
    std::vector<std::uint64_t> counts(static_cast<std::size_t>(g.vertices) + 1);
    counts.resize(
        static_cast<std::size_t>(counts_by_components(rows.data(), g.vertices, counts.data())) + 1);
    ASSERT_EQ(counts, brute_force_counts(g.vertices, g.edges)) << round;
  }
}

TEST(Components, ValueAndCountsAgreeWithTheWalkOnLargerGraphs) {
  std::mt19937_64 rng(505);
  for (int round = 0; round < 60; round++) {
    parted g = random_parts(rng, 19 + round % 8);
    std::vector<mask> rows = rows_of(g.vertices, g.edges);
    // Bits above the graph are ignored, as by the walk.
    for (mask& row : rows) row |= ~low_bits(g.vertices);
    ASSERT_EQ(value_by_components(rows.data(), g.vertices), pack_value(rows.data(), g.vertices))
        << round;
    std::uint64_t counts[65], walked[65];
    const int largest = counts_by_components(rows.data(), g.vertices, counts);
    ASSERT_EQ(largest, pack_counts(rows.data(), g.vertices, walked)) << round;
    ASSERT_TRUE(std::equal(counts, counts + largest + 1, walked)) << round;
  }
}

// A component of more than 40 vertices, walked apart in 128 bits, beside a path, a cycle and
// vertices alone, all interleaved.
TEST(Components, ALargeComponentBesideOthersAgreesWithTheWalk) {
  std::mt19937_64 rng(606);
  for (int round = 0; round < 3; round++) {
    edge_list e = random_connected_edges(rng, 45, 0.3);
    for (auto [u, v] : path_edges(45, 6)) e.emplace_back(u, v);
    for (auto [u, v] : cycle_edges(51, 8)) e.emplace_back(u, v);
    std::vector<int> label(62);
    std::iota(label.begin(), label.end(), 0);
    std::shuffle(label.begin(), label.end(), rng);
    for (auto& [u, v] : e) u = label[u], v = label[v];
    std::vector<mask> rows = rows_of(62, e);
    ASSERT_EQ(value_by_components(rows.data(), 62), pack_value(rows.data(), 62)) << round;
    std::uint64_t counts[65], walked[65];
    const int largest = counts_by_components(rows.data(), 62, counts);
    ASSERT_EQ(largest, pack_counts(rows.data(), 62, walked)) << round;
    ASSERT_TRUE(std::equal(counts, counts + largest + 1, walked)) << round;
  }
}

TEST(Components, NoVerticesIsOneEmptyPacking) {
  std::uint64_t counts[1] = {7};
  EXPECT_EQ(value_by_components(nullptr, 0), u128{1});
  EXPECT_EQ(counts_by_components(nullptr, 0, counts), 0);
  EXPECT_EQ(counts[0], 1u);
}

} // namespace
