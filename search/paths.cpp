#include "paths.h"

#include <bit>

namespace {

bool walk(const mask* rows, mask allowed, int v, int g, mask visited, int len, int cap, int& best) {
  if (len > best) {
    best = len;
    if (best >= cap) return true;
  }
  if (v == g) return false;
  mask left = allowed & ~visited;
  // No path from here can beat the best one found: it has at most popcount(left) more edges.
  if (len + std::popcount(left) <= best) return false;
  for (mask open = rows[v] & left; open; open &= open - 1) {
    int u = lowest(open);
    if (walk(rows, allowed, u, g, visited | bit(u), len + 1, cap, best)) return true;
  }
  return false;
}

} // namespace

int layers_up_to(const mask* rows, mask allowed, int src, int max_d, mask wanted, mask* layer) {
  mask seen = bit(src);
  layer[0] = seen;
  int d = 0;
  while (d < max_d && layer[d] && (wanted & ~seen)) {
    mask reached = 0;
    for (mask f = layer[d]; f; f &= f - 1) reached |= rows[lowest(f)];
    layer[++d] = reached & allowed & ~seen;
    seen |= layer[d];
  }
  return d + 1;
}

int capped_longest_path(const mask* rows, int m, int s, int g, int cap) {
  int best = 0;
  if (cap <= 0) return 0;
  walk(rows, low_bits(m), s, g, bit(s), 0, cap, best);
  return best;
}
