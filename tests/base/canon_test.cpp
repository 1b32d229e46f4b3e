/*
 * Checks that the canonical form depends on a graph's structure and not on its labels. Random
 * graphs are relabelled by a random permutation and both labellings must give identical rows.
 * Fixed pairs of non-isomorphic graphs must give different rows, since a form that kept only the
 * vertex and edge counts would pass the first test.
 */
#include "canon.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <numeric>

#include "bits.h"
#include "graphs.h"

namespace {

std::vector<mask> canonical(const std::vector<mask>& rows) {
  std::vector<mask> out(rows.size());
  canonical_rows(rows.data(), static_cast<int>(rows.size()), out.data());
  return out;
}

TEST(Canonical, RelabelledGraphsShareTheirForm) {
  std::mt19937_64 rng(31);
  for (int round = 0; round < 200; round++) {
    int vertices = 1 + round % 45;
    edge_list e = random_edges(rng, vertices, 0.1 + 0.02 * (round % 10));
    std::vector<int> perm(vertices);
    std::iota(perm.begin(), perm.end(), 0);
    std::shuffle(perm.begin(), perm.end(), rng);
    edge_list relabelled;
    for (auto [u, v] : e) relabelled.emplace_back(perm[u], perm[v]);
    std::vector<mask> form = canonical(rows_of(vertices, e));
    ASSERT_EQ(form, canonical(rows_of(vertices, relabelled))) << "round " << round;
    // The form is a graph with as many edges.
    int edges = 0;
    // Each edge sets one bit in the rows of both its ends, so the bits sum to twice the edge
    // count: a triangle gives 6.
    for (mask row : form) edges += std::popcount(row);
    ASSERT_EQ(edges, 2 * static_cast<int>(e.size()));
  }
}

TEST(Canonical, TellsApartGraphsThatDiffer) {
  // The 6-cycle and two triangles: same degrees, not isomorphic.
  EXPECT_NE(canonical(rows_of(6, cycle_edges(0, 6))),
            canonical(rows_of(6, join(cycle_edges(0, 3), cycle_edges(3, 3)))));
  // The bowtie and the 5-cycle with a chord.
  EXPECT_NE(canonical(rows_of(5, join(cycle_edges(0, 3), {{0, 3}, {3, 4}, {4, 0}}))),
            canonical(rows_of(5, join(cycle_edges(0, 5), {{0, 2}}))));
}

} // namespace
