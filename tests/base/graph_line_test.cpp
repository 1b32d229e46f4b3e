#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "graph6.h"
#include "graphs.h"
#include "names.h"

namespace {

using rows_t = std::vector<std::uint64_t>;

// sparse6 written from the format's description alone: ':' and the vertex count, then for each
// edge (u, v), u <= v, in order of v, one bit (1: the current vertex moves on by one) and u or v
// in k bits, k the bit length of n - 1; padded with 1-bits, except one 0-bit first where
// 1-bits alone would read as an edge of the last vertex.
std::string independent_sparse6(const rows_t& rows) {
  int n = static_cast<int>(rows.size());
  int k = 0;
  while ((1 << k) < n) k++;
  std::vector<int> bits;
  auto put = [&](int b, int x) {
    bits.push_back(b);
    for (int i = k - 1; i >= 0; i--) bits.push_back(x >> i & 1);
  };
  int current = 0;
  for (int v = 0; v < n; v++)
    for (int u = 0; u <= v; u++) {
      if (!(rows[u] >> v & 1)) continue;
      if (v == current) {
        put(0, u);
      } else if (v == current + 1) {
        put(1, u);
      } else {
        put(1, v);
        put(0, u);
      }
      current = v;
    }
  int pad = (6 - bits.size() % 6) % 6;
  if (k < 6 && n == (1 << k) && current == n - 2 && pad >= k + 1) bits.push_back(0), pad--;
  for (int i = 0; i < pad; i++) bits.push_back(1);
  std::string text(1, ':');
  text += static_cast<char>(n + 63);
  for (std::size_t i = 0; i < bits.size(); i += 6) {
    int group = 0;
    for (std::size_t j = i; j < i + 6; j++) group = group << 1 | bits[j];
    text += static_cast<char>(group + 63);
  }
  return text;
}

rows_t read_rows(const std::string& line) {
  graph_line g;
  EXPECT_TRUE(read_graph_line(line, g)) << line << ": " << g.problem;
  return rows_t(g.rows, g.rows + g.vertices);
}

TEST(GraphLine, RandomGraphsInBothFormsUpToSixtyFourVertices) {
  std::mt19937_64 rng(64);
  for (int round = 0; round < 400; round++) {
    int vertices = round % 65;
    rows_t rows = rows_of(vertices, random_edges(rng, vertices, 0.02 + 0.03 * (round % 9)));
    std::string g6 = graph6_of(rows.data(), vertices);
    ASSERT_EQ(read_rows(g6), rows) << g6;
    if (vertices <= 62) {
      ASSERT_EQ(read_rows(independent_sparse6(rows)), rows);
    }
    ASSERT_EQ(read_rows(std::string(">>graph6<<").append(g6)), rows);
  }
}

TEST(GraphLine, KnownStrings) {
  // The 5-cycle 0-1-2-3-4-0 in graph6, and a triangle with a pendant vertex in sparse6.
  EXPECT_EQ(read_rows("Dhc"), rows_of(5, cycle_edges(0, 5)));
  graph_line g;
  ASSERT_TRUE(read_graph_line(">>sparse6<<:CcM", g));
  EXPECT_EQ(rows_t(g.rows, g.rows + g.vertices), rows_of(4, {{0, 1}, {0, 2}, {1, 2}, {2, 3}}));
  EXPECT_EQ(g.start, 11u);
  EXPECT_EQ(independent_sparse6(rows_of(4, {{0, 1}, {0, 2}, {1, 2}, {2, 3}})), ":CcM");
  EXPECT_EQ(read_rows("?"), rows_t{});
  EXPECT_EQ(read_rows(":@"), rows_t{0});
}

TEST(GraphLine, SparseLoopsAreDroppedAndRepeatedEdgesCountOnce) {
  // Items by hand, n = 3, k = 2: loop at 0, edge 0-1 twice, loop at 1, then 1-padding.
  // bits: 0 00 | 1 00 | 0 00 | 0 01 | 1 11 + 1 -> 000100 000001 111111
  graph_line g;
  ASSERT_TRUE(read_graph_line(":BC@~", g)) << g.problem;
  EXPECT_EQ(rows_t(g.rows, g.rows + 3), rows_of(3, {{0, 1}}));
}

struct bad_text {
  const char* name;
  std::string text;
  const char* problem; // a part of the complaint
};

class GraphLineRefused : public testing::TestWithParam<bad_text> {};

TEST_P(GraphLineRefused, SaysWhy) {
  graph_line g;
  EXPECT_FALSE(read_graph_line(GetParam().text, g));
  EXPECT_NE(g.problem.find(GetParam().problem), std::string::npos) << g.problem;
}

INSTANTIATE_TEST_SUITE_P(
    Lines, GraphLineRefused,
    testing::Values(
        bad_text{"empty", "", "empty line"},
        bad_text{"truncated_graph6", "Dh", "truncated graph6 string: 1 characters"},
        bad_text{"overlong_graph6", "Dhcc", "overlong graph6 string"},
        bad_text{"illegal_character", "Dh c", "illegal character byte 0x20 at column 3"},
        bad_text{"carriage_return", "Dhc\r", "illegal character byte 0x0d at column 4"},
        bad_text{"binary", std::string("\x01\xff\x00\x80", 4), "illegal character byte 0x01"},
        bad_text{"unknown_header", ">>sparse7<<:Cdv", "a header other than"},
        bad_text{"sparse6_header_before_graph6", ">>sparse6<<Dhc",
                 ">>sparse6<< header before a graph6 string"},
        bad_text{"graph6_header_before_sparse6", ">>graph6<<:Cdv",
                 ">>graph6<< header before a sparse6 string"},
        bad_text{"header_alone", ">>graph6<<", "a header without a graph"},
        bad_text{"sparse6_without_size", ":", "no vertex count"},
        bad_text{"truncated_size", "~?@", "truncated vertex count"},
        bad_text{"incremental_sparse6", ";Cdv", "incremental sparse6"},
        bad_text{"digraph6", "&Cdv", "digraph6"},
        bad_text{"graph6_65_vertices", std::string(347, '?').insert(0, "~?@@"), "65 vertices"},
        bad_text{"sparse6_65_vertices", ":~?@@", "65 vertices"},
        bad_text{"longest_size_form", "~~~~~~~~", "68719476735 vertices"}),
    [](const auto& info) { return test_name(info.param.name); });

} // namespace
