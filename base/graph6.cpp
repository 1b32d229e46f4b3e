// graph6 out, and graph6 or sparse6 lines in, checked and read by nauty's own readers.
#include "graph6.h"

#include <bit>
#include <utility>

#include "nauty.h"

std::string graph6_of(const std::uint64_t* rows, int m) {
  graph g[MAXN];
  to_nauty(rows, m, g);
  std::string text = ntog6(g, 1, m);
  if (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

bool graph6_before(const std::uint64_t* a, const std::uint64_t* b, int m) {
  // graph6 gives the bits of the upper triangle column by column, row 0 first, six to a byte
  // with the first bit highest: byte order is the order of the first bit that differs.
  for (int j = 1; j < m; j++) {
    const std::uint64_t above = (std::uint64_t{1} << j) - 1;
    const std::uint64_t differ = (a[j] ^ b[j]) & above;
    if (differ) return !(a[j] >> std::countr_zero(differ) & 1U);
  }
  return false;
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

namespace {

constexpr char graph6_header[] = ">>graph6<<";
constexpr char sparse6_header[] = ">>sparse6<<";

bool fail(graph_line& into, std::string problem) {
  into.problem = std::move(problem);
  return false;
}

std::string shown_byte(char c) {
  unsigned char u = static_cast<unsigned char>(c);
  if (u >= 33 && u <= 126) return std::string("'") + c + "'";
  const char* digits = "0123456789abcdef";
  return std::string("byte 0x") + digits[u >> 4] + digits[u & 15];
}

// nauty numbers the bits of a setword from the high end; rows number them from the low end.
std::uint64_t reversed(std::uint64_t w) {
  w = ((w >> 1) & 0x5555555555555555ULL) | ((w & 0x5555555555555555ULL) << 1);
  w = ((w >> 2) & 0x3333333333333333ULL) | ((w & 0x3333333333333333ULL) << 2);
  w = ((w >> 4) & 0x0f0f0f0f0f0f0f0fULL) | ((w & 0x0f0f0f0f0f0f0f0fULL) << 4);
  return __builtin_bswap64(w);
}

} // namespace

bool read_graph_line(std::string_view line, graph_line& into) {
  into.problem.clear();
  if (line.empty()) return fail(into, "empty line");
  std::string_view text = line;
  bool want_sparse = false, headed = false;
  if (text.starts_with(">>")) {
    if (text.starts_with(graph6_header)) {
      text.remove_prefix(sizeof graph6_header - 1);
    } else if (text.starts_with(sparse6_header)) {
      text.remove_prefix(sizeof sparse6_header - 1);
      want_sparse = true;
    } else {
      return fail(into, "a header other than >>graph6<< or >>sparse6<<");
    }
    headed = true;
    if (text.empty()) return fail(into, "a header without a graph after it");
  }
  into.start = line.size() - text.size();
  if (text[0] == ';') return fail(into, "incremental sparse6 (';'), which needs the graph before");
  if (text[0] == '&') return fail(into, "digraph6 ('&'): directed graphs are not served");
  bool sparse = text[0] == ':';
  if (headed && sparse != want_sparse)
    return fail(into, std::string(want_sparse ? sparse6_header : graph6_header) +
                          " header before a " + (sparse ? "sparse6" : "graph6") + " string");
  std::string_view body = text.substr(sparse ? 1 : 0);
  // Every character of the string carries six bits plus 63, so lies in 63..126.
  for (std::size_t i = 0; i < body.size(); i++)
    if (body[i] < 63 || body[i] > 126)
      return fail(into, "illegal character " + shown_byte(body[i]) + " at column " +
                            std::to_string(line.size() - body.size() + i + 1));
  if (body.empty()) return fail(into, "no vertex count after ':'");
  std::size_t size_length = body[0] != 126 ? 1 : body.size() > 1 && body[1] == 126 ? 8 : 4;
  if (body.size() < size_length) return fail(into, "truncated vertex count");
  // nauty's graphsize returns an int, too narrow for the 36 bits of the longest form.
  std::uint64_t declared = size_length == 1 ? body[0] - 63 : 0;
  for (std::size_t i = size_length == 1 ? 1 : size_length - (size_length == 8 ? 6 : 3);
       i < size_length; i++)
    declared = declared << 6 | static_cast<std::uint64_t>(body[i] - 63);
  if (declared > 64)
    return fail(into, std::to_string(declared) + " vertices, more than the 64 served");
  // nauty's readers take a string ended by a newline. Every graph6 string of at
  // most 64 vertices fits the stack; a long sparse6 string goes to the heap.
  char small[512];
  std::string large;
  char* terminated = small;
  if (text.size() + 2 <= sizeof small) {
    text.copy(small, text.size());
    small[text.size()] = '\n';
    small[text.size() + 1] = '\0';
  } else {
    large = text;
    large += '\n';
    terminated = large.data();
  }
  int vertices = graphsize(terminated);
  if (!sparse) {
    std::size_t expected = G6BODYLEN(vertices);
    std::size_t given = body.size() - size_length;
    if (given != expected)
      return fail(into, std::string(given < expected ? "truncated" : "overlong") +
                            " graph6 string: " + std::to_string(given) +
                            " characters after the vertex count, " + std::to_string(vertices) +
                            " vertices take " + std::to_string(expected));
  }
  graph g[MAXN];
  stringtograph(terminated, g, 1);
  into.vertices = static_cast<int>(vertices);
  for (int v = 0; v < into.vertices; v++) into.rows[v] = reversed(g[v]) & ~(std::uint64_t{1} << v);
  return true;
}
