#include "workspace.h"

#include <gtest/gtest.h>

#include <string>

#include "graphs.h"

namespace {

int edge_bits() {
  int bits = 0;
  for (auto row : adjmatrix) bits += __builtin_popcountll(row);
  return bits;
}

TEST(Edits, TriangleSetsExactlySixBits) {
  load_graph(6, {});
  lay_cycle(3);
  EXPECT_EQ(edge_bits(), 6);
  for (auto [u, v] : edge_list{{0, 1}, {1, 2}, {2, 0}}) {
    EXPECT_TRUE(has_edge(u, v));
    EXPECT_TRUE(has_edge(v, u));
  }
}

struct edit_case {
  const char* name;
  void (*lay)(int, int);
  void (*clear)(int, int);
  int first, count, bits;
};

class LayThenClear : public testing::TestWithParam<edit_case> {};

TEST_P(LayThenClear, LeavesEmptyMatrix) {
  edit_case c = GetParam();
  load_graph(9, {});
  c.lay(c.first, c.count);
  EXPECT_EQ(edge_bits(), c.bits);
  c.clear(c.first, c.count);
  EXPECT_EQ(edge_bits(), 0);
}

void lay_cycle2(int, int count) {
  lay_cycle(count);
}
void clear_cycle2(int, int count) {
  clear_cycle(count);
}

INSTANTIATE_TEST_SUITE_P(Edits, LayThenClear,
                         testing::Values(edit_case{"path1", lay_path, clear_path, 4, 1, 0},
                                         edit_case{"path2", lay_path, clear_path, 4, 2, 2},
                                         edit_case{"path5", lay_path, clear_path, 4, 5, 8},
                                         edit_case{"cycle3", lay_cycle2, clear_cycle2, 0, 3, 6},
                                         edit_case{"cycle8", lay_cycle2, clear_cycle2, 0, 8, 16}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Sizing, EmptyMatrixAndTheCyclesValue) {
  load_graph(5, cycle_edges(0, 5));
  size_workspace(12);
  EXPECT_EQ(n, 12);
  EXPECT_EQ(cyclepp, 92928);
  EXPECT_EQ(adjmatrix, std::vector<std::uint64_t>(12, 0));
}

} // namespace
