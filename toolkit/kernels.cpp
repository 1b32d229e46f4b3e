#include "kernels.h"

#include <array>

namespace {

// Counts the 2-packings that extend the chosen set by vertices of `open`, by size.
void count_packings(const mask* close, mask open, int size, std::uint64_t* hist) {
  hist[size] += 1;
  for (; open; open &= open - 1) {
    int v = lowest(open);
    // Vertices below v are decided (skipped) on this branch, so only later ones stay open.
    count_packings(close, open & ~close[v] & ~(bit(v) - 1), size + 1, hist);
  }
}

bool walk(const mask* rows, mask allowed, int v, int g, mask visited, int len, int cap,
          int& best) {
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

u128 pack_value(const mask* rows, int m) {
  mask placed = low_bits(m);
  mask close[64];
  for (int v = 0; v < m; v++) {
    mask c = rows[v] | bit(v);
    for (mask nb = rows[v] & placed; nb; nb &= nb - 1) c |= rows[lowest(nb)];
    close[v] = c & placed;
  }
  std::uint64_t hist[65] = {};
  count_packings(close, placed, 0, hist);
  u128 value = 0;
  for (int k = 0; k <= m; k++) value += u128{hist[k]} << (m - k);
  return value;
}

void capped_distances(const mask* rows, int m, int src, int cap, std::uint8_t* out) {
  mask placed = low_bits(m);
  for (int v = 0; v < m; v++) out[v] = static_cast<std::uint8_t>(cap);
  out[src] = 0;
  mask seen = bit(src);
  mask frontier = seen;
  for (int d = 1; d < cap && frontier; d++) {
    mask reached = 0;
    for (mask f = frontier; f; f &= f - 1) reached |= rows[lowest(f)];
    frontier = reached & placed & ~seen;
    seen |= frontier;
    for (mask f = frontier; f; f &= f - 1) out[lowest(f)] = static_cast<std::uint8_t>(d);
  }
}

int capped_longest_path(const mask* rows, int m, int s, int g, int cap) {
  int best = 0;
  if (cap <= 0) return 0;
  walk(rows, low_bits(m), s, g, bit(s), 0, cap, best);
  return best;
}

u128 power_of_three(int r) {
  static const auto table = [] {
    std::array<u128, 64> t{};
    t[0] = 1;
    for (int i = 1; i < 64; i++) t[i] = t[i - 1] * 3;
    return t;
  }();
  return table[r];
}

u128 path_pp(int s) {
  // Either the first vertex is not in the packing (the rest weighs twice), or it is and its
  // next two vertices are not.
  static const auto table = [] {
    std::array<u128, 64> t{};
    t[0] = 1, t[1] = 3, t[2] = 8;
    for (int i = 3; i < 64; i++) t[i] = 2 * t[i - 1] + 4 * t[i - 3];
    return t;
  }();
  return table[s];
}

const char* to_decimal(u128 value, char (&buffer)[48]) {
  char* p = buffer + sizeof buffer;
  *--p = '\0';
  do {
    *--p = static_cast<char>('0' + static_cast<int>(value % 10));
    value /= 10;
  } while (value != 0);
  return p;
}
