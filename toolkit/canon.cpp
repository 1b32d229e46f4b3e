#include "canon.h"

// One setword per row: graphs of up to 64 vertices.
#define WORDSIZE 64
// The library is built thread-safe, and its headers name C's spelling of thread_local.
#define _Thread_local thread_local
#define MAXN WORDSIZE
#include <gtools.h>
#include <nauty.h>

namespace {

// nauty numbers the bits of a setword from the high end.
void to_nauty(const std::uint64_t* rows, int m, graph* g) {
  std::uint64_t placed = m >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << m) - 1;
  for (int v = 0; v < m; v++) {
    setword w = 0;
    for (std::uint64_t nb = rows[v] & placed; nb; nb &= nb - 1) w |= bit[__builtin_ctzll(nb)];
    g[v] = w;
  }
}

} // namespace

void canonical_rows(const std::uint64_t* rows, int m, std::uint64_t* canonical) {
  graph g[MAXN];
  graph cg[MAXN];
  int lab[MAXN], ptn[MAXN], orbits[MAXN];
  DEFAULTOPTIONS_GRAPH(options);
  options.getcanon = TRUE;
  statsblk stats;
  to_nauty(rows, m, g);
  densenauty(g, lab, ptn, orbits, &options, &stats, 1, m, cg);
  for (int v = 0; v < m; v++) {
    std::uint64_t row = 0;
    for (setword w = cg[v]; w; w &= w - 1) row |= std::uint64_t{1} << (63 - __builtin_ctzll(w));
    canonical[v] = row;
  }
}

std::string graph6_of(const std::uint64_t* rows, int m) {
  graph g[MAXN];
  to_nauty(rows, m, g);
  std::string text = ntog6(g, 1, m);
  if (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}
