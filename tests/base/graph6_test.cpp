#include "graph6.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <numeric>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "canon.h"
#include "graphs.h"

namespace {

using rows_t = std::vector<std::uint64_t>;

std::string graph6(const rows_t& rows) {
  return graph6_of(rows.data(), static_cast<int>(rows.size()));
}

rows_t canonical(const rows_t& rows) {
  rows_t out(rows.size());
  canonical_rows(rows.data(), static_cast<int>(rows.size()), out.data());
  return out;
}

// Reference coder, written from the format's description alone so that it shares nothing with
// nauty: size byte n + 63, then the upper triangle column by column, six bits a byte, high bit
// first, zero padded.
std::string independent_encode(const rows_t& rows) {
  int n = static_cast<int>(rows.size());
  std::string text(1, static_cast<char>(n + 63));
  int group = 0, filled = 0;
  for (int v = 1; v < n; v++)
    for (int u = 0; u < v; u++) {
      group = group << 1 | static_cast<int>(rows[u] >> v & 1);
      if (++filled == 6) text += static_cast<char>(group + 63), group = 0, filled = 0;
    }
  if (filled > 0) text += static_cast<char>((group << (6 - filled)) + 63);
  return text;
}

// Strict: rejects a wrong length, bytes outside 63..126 and non-zero padding, so a writer that
// gets the padding or the byte count wrong cannot round-trip.
std::optional<rows_t> independent_decode(const std::string& text) {
  if (text.empty() || text[0] < 63 || text[0] > 63 + 62) return std::nullopt;
  int n = text[0] - 63;
  int bits = n * (n - 1) / 2;
  if (static_cast<int>(text.size()) != 1 + (bits + 5) / 6) return std::nullopt;
  for (std::size_t i = 1; i < text.size(); i++)
    if (text[i] < 63 || text[i] > 126) return std::nullopt;
  auto bit_at = [&](int k) { return (text[1 + k / 6] - 63) >> (5 - k % 6) & 1; };
  rows_t rows(n, 0);
  int k = 0;
  for (int v = 1; v < n; v++)
    for (int u = 0; u < v; u++, k++)
      if (bit_at(k)) {
        rows[u] |= std::uint64_t{1} << v;
        rows[v] |= std::uint64_t{1} << u;
      }
  for (; k < 6 * (static_cast<int>(text.size()) - 1); k++)
    if (bit_at(k)) return std::nullopt;
  return rows;
}

std::vector<int> sorted_degrees(const rows_t& rows) {
  std::vector<int> degrees;
  for (std::uint64_t row : rows) degrees.push_back(std::popcount(row));
  std::sort(degrees.begin(), degrees.end());
  return degrees;
}

struct KnownGraph {
  const char* name;
  int vertices;
  edge_list edges;
  const char* text;
};

void PrintTo(const KnownGraph& g, std::ostream* os) {
  *os << g.name;
}

class Graph6Known : public ::testing::TestWithParam<KnownGraph> {};

// Worked by hand from the format: e.g. the 5-cycle gives size byte 'D' (5 + 63), then the bits
// x01..x34 = 101001 1001(00) -> 41 + 63 = 'h', 36 + 63 = 'c'.
INSTANTIATE_TEST_SUITE_P(
    Small, Graph6Known,
    ::testing::Values(KnownGraph{"EmptyOnOneVertex", 1, {}, "@"},
                      KnownGraph{"K2", 2, {{0, 1}}, "A_"},
                      KnownGraph{"Triangle", 3, cycle_edges(0, 3), "Bw"},
                      KnownGraph{"K4", 4, {{0, 1}, {0, 2}, {0, 3}, {1, 2}, {1, 3}, {2, 3}}, "C~"},
                      KnownGraph{"Path4", 4, {{0, 1}, {1, 2}, {2, 3}}, "Ch"},
                      KnownGraph{"Cycle5", 5, cycle_edges(0, 5), "Dhc"}),
    [](const ::testing::TestParamInfo<KnownGraph>& info) { return std::string(info.param.name); });

TEST_P(Graph6Known, MatchesHandEncodedString) {
  const KnownGraph& g = GetParam();
  rows_t rows = rows_of(g.vertices, g.edges);
  EXPECT_EQ(graph6(rows), g.text);
  // The reference coder must agree with the hand encoding too, or the random tests prove nothing.
  EXPECT_EQ(independent_encode(rows), g.text);
  EXPECT_EQ(independent_decode(g.text), rows);
  EXPECT_EQ(rows_of_graph6(g.text), rows);
}

TEST(Graph6, RandomGraphsAgreeWithIndependentCoder) {
  std::mt19937_64 rng(61);
  // Empty and complete graphs give all-'?' and all-'~' bodies; the rest mix the bits.
  for (double p : {0.0, 0.1, 0.5, 0.9, 1.0})
    for (int vertices = 1; vertices <= 45; vertices++) {
      SCOPED_TRACE(::testing::Message() << vertices << " vertices, p = " << p);
      rows_t rows = rows_of(vertices, random_edges(rng, vertices, p));
      std::string text = graph6(rows);
      ASSERT_EQ(independent_encode(rows), text);
      ASSERT_EQ(independent_decode(text), rows);
      ASSERT_EQ(rows_of_graph6(text), rows);
    }
}

// Lists rank equal values by their graph6 texts, compared on the rows without making them: the
// order must be the texts' byte order, also between graphs that differ in one edge only.
TEST(Graph6, OrderOfRowsIsTheOrderOfTheirTexts) {
  std::mt19937_64 rng(62);
  for (int vertices = 2; vertices <= 45; vertices += 1 + vertices / 8)
    for (int pair = 0; pair < 200; pair++) {
      rows_t a = rows_of(vertices, random_edges(rng, vertices, 0.3));
      rows_t b = a;
      if (pair % 2) {
        b = rows_of(vertices, random_edges(rng, vertices, 0.3));
      } else {
        const int u = static_cast<int>(rng() % static_cast<unsigned>(vertices));
        const int v =
            (u + 1 + static_cast<int>(rng() % static_cast<unsigned>(vertices - 1))) % vertices;
        b[u] ^= std::uint64_t{1} << v, b[v] ^= std::uint64_t{1} << u;
      }
      const std::string ta = graph6(a), tb = graph6(b);
      ASSERT_EQ(graph6_before(a.data(), b.data(), vertices), ta < tb) << ta << " " << tb;
      ASSERT_EQ(graph6_before(b.data(), a.data(), vertices), tb < ta) << ta << " " << tb;
    }
}

struct not_graph6 {
  const char* name;
  std::string text;
};

class Graph6Refused : public ::testing::TestWithParam<not_graph6> {};

// Part results and checkpoints hold graph6 strings that may be damaged: the reader must say so
// rather than return some graph.
TEST_P(Graph6Refused, ReaderReturnsNothing) {
  EXPECT_FALSE(rows_of_graph6(GetParam().text).has_value());
}

INSTANTIATE_TEST_SUITE_P(
    Damaged, Graph6Refused,
    ::testing::Values(not_graph6{"Empty", ""}, not_graph6{"CutShort", "Dh"},
                      not_graph6{"TooLong", "Dhcc"}, not_graph6{"ByteBelow63", "Dh "},
                      not_graph6{"ByteAbove126", "Dh\x7f"}, not_graph6{"SizeByteBelow63", ">"},
                      not_graph6{"SixtyThreeVertices", std::string("~") + std::string(326, '?')}),
    [](const ::testing::TestParamInfo<not_graph6>& info) { return std::string(info.param.name); });

TEST(Graph6, CanonicalFormsOfRelabelledGraphsShareTheirString) {
  std::mt19937_64 rng(62);
  for (double p : {0.1, 0.3, 0.6})
    for (int vertices = 1; vertices <= 45; vertices++) {
      SCOPED_TRACE(::testing::Message() << vertices << " vertices, p = " << p);
      edge_list edges = random_edges(rng, vertices, p);
      std::vector<int> perm(vertices);
      std::iota(perm.begin(), perm.end(), 0);
      std::shuffle(perm.begin(), perm.end(), rng);
      edge_list relabelled;
      for (auto [u, v] : edges) relabelled.emplace_back(perm[u], perm[v]);
      rows_t rows = rows_of(vertices, edges);

      std::string text = graph6(canonical(rows));
      ASSERT_EQ(graph6(canonical(rows_of(vertices, relabelled))), text);
      // The string must describe a relabelling of the original, not just any shared graph.
      std::optional<rows_t> form = independent_decode(text);
      ASSERT_TRUE(form.has_value());
      ASSERT_EQ(sorted_degrees(*form), sorted_degrees(rows));
      int edge_ends = 0;
      for (std::uint64_t row : *form) edge_ends += std::popcount(row);
      ASSERT_EQ(edge_ends, 2 * static_cast<int>(edges.size()));
    }
}

} // namespace
