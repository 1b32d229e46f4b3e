#include "graph6.h"

#include "nauty.h"

std::string graph6_of(const std::uint64_t* rows, int m) {
  graph g[MAXN];
  to_nauty(rows, m, g);
  std::string text = ntog6(g, 1, m);
  if (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

std::optional<std::vector<std::uint64_t>> rows_of_graph6(const std::string& text) {
  // N(n) as one character n + 63 for n <= 62, then the upper triangle column by column, six
  // bits to a character, each plus 63. Checked here, since the text may come from a damaged
  // file.
  if (text.empty() || text[0] < 63 || text[0] > 63 + 62) return std::nullopt;
  int vertices = text[0] - 63;
  std::size_t bits = static_cast<std::size_t>(vertices) * (vertices - 1) / 2;
  if (text.size() != 1 + (bits + 5) / 6) return std::nullopt;
  std::vector<std::uint64_t> rows(vertices, 0);
  std::size_t at = 0;
  for (int j = 1; j < vertices; j++)
    for (int i = 0; i < j; i++, at++) {
      int c = text[1 + at / 6] - 63;
      if (c < 0 || c > 63) return std::nullopt;
      if ((c >> (5 - at % 6)) & 1)
        rows[i] |= std::uint64_t{1} << j, rows[j] |= std::uint64_t{1} << i;
    }
  return rows;
}
