#include "bridges.h"

#include <gtest/gtest.h>

#include "graphs.h"

namespace {

// Connected, and removing any one edge leaves it connected: the definition, edge by edge.
bool bridgeless_by_definition(int vertices, const edge_list& edges) {
  if (vertices == 0) return false;
  auto connected = [&](const edge_list& e) {
    std::vector<int> dist = bfs_distances(lists_of(vertices, e), 0);
    for (int d : dist)
      if (d < 0) return false;
    return true;
  };
  if (!connected(edges)) return false;
  for (std::size_t i = 0; i < edges.size(); i++) {
    edge_list without = edges;
    without.erase(without.begin() + static_cast<long>(i));
    if (!connected(without)) return false;
  }
  return true;
}

TEST(Bridges, AgreeWithTheDefinitionOnRandomGraphs) {
  std::mt19937_64 rng(5);
  int bridgeless_seen = 0;
  for (int round = 0; round < 600; round++) {
    int vertices = 1 + round % 16;
    double p = 0.05 + 0.04 * (round % 10);
    edge_list e =
        round % 2 ? random_connected_edges(rng, vertices, p) : random_edges(rng, vertices, p);
    bool expected = bridgeless_by_definition(vertices, e);
    bridgeless_seen += expected;
    std::vector<mask> rows = rows_of(vertices, e);
    ASSERT_EQ(bridgeless(rows.data(), vertices), expected) << round;
  }
  EXPECT_GT(bridgeless_seen, 100); // both answers are exercised
}

TEST(Bridges, SmallAndLargeCases) {
  std::vector<mask> none(64, 0);
  EXPECT_FALSE(bridgeless(none.data(), 0));
  EXPECT_TRUE(bridgeless(none.data(), 1));
  EXPECT_FALSE(bridgeless(none.data(), 2));
  std::vector<mask> edge = rows_of(2, {{0, 1}});
  EXPECT_FALSE(bridgeless(edge.data(), 2));
  std::vector<mask> cycle = rows_of(64, cycle_edges(0, 64));
  EXPECT_TRUE(bridgeless(cycle.data(), 64));
  // Two 32-cycles joined by one edge: that edge is a bridge.
  std::vector<mask> barbell =
      rows_of(64, join(join(cycle_edges(0, 32), cycle_edges(32, 32)), {{31, 63}}));
  EXPECT_FALSE(bridgeless(barbell.data(), 64));
  // The bowtie: two triangles sharing a vertex, no bridge though a cut vertex.
  std::vector<mask> bowtie = rows_of(5, join(cycle_edges(0, 3), {{0, 3}, {3, 4}, {4, 0}}));
  EXPECT_TRUE(bridgeless(bowtie.data(), 5));
}

} // namespace
