/*
 * Checks the path and layer helpers, which work on rows of bits, against a full table and plain
 * breadth-first distances, over random graphs whose fixed seeds repeat on each run.
 */
#include "paths.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "distances.h"
#include "graphs.h"

namespace {

TEST(Paths, CappedLongestPathAgreesWithTheTable) {
  std::mt19937_64 rng(17);
  for (int round = 0; round < 60; round++) {
    // Sizes 3 to 14, five rounds of each.
    int vertices = 3 + round % 12;
    edge_list e = random_connected_edges(rng, vertices, 0.15);
    // compute_maxdists is handed only the table, so the graph must be loaded first; adjmatrix
    // below is read from the same load.
    load_graph(vertices, e);
    vvi table(vertices, vi(vertices, -1));
    compute_maxdists(table);
    for (int g = 0; g < vertices; g++)
      for (int s = 0; s < g; s++)
        for (int cap : {1, 2, 3, vertices - 1, vertices})
          ASSERT_EQ(capped_longest_path(adjmatrix.data(), vertices, s, g, cap),
                    std::min<ll>(table[s][g], cap));
  }
}

TEST(Paths, LayersAreBreadthFirstDistances) {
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
      // A negative distance marks a vertex out of reach of src; without the first test it would
      // pass as at most 3.
      bool within = dist[v] >= 0 && dist[v] <= 3;
      ASSERT_EQ(((ball >> v) & 1U) != 0, within);
      if (within) {
        ASSERT_EQ(layer_of(layer, v), dist[v]);
      }
    }
  }
}

} // namespace
