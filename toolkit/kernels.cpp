#include "kernels.h"

#include "evaluate.h"

#include <algorithm>
#include <array>

namespace {

// Sum of 2^(shift - |S|) over the sets S of vertices of `open` that extend the chosen set to a
// 2-packing; with `marginal`, also adds to marginal[v] the part of the sum whose S contains v.
template <class T> T packing_sum(const mask* close, mask open, int shift, T* marginal) {
  T total = T{1} << shift;
  for (; open; open &= open - 1) {
    int v = lowest(open);
    // Vertices below v are decided (skipped) on this branch, so only later ones stay open.
    T with_v = packing_sum(close, open & ~close[v] & ~(bit(v) - 1), shift - 1, marginal);
    if (marginal) marginal[v] += with_v;
    total += with_v;
  }
  return total;
}

// Closed distance-2 neighbourhoods of the vertices 0..m-1.
void close_rows(const mask* rows, int m, mask* close) {
  mask placed = low_bits(m);
  for (int v = 0; v < m; v++) {
    mask c = rows[v] | bit(v);
    for (mask nb = rows[v] & placed; nb; nb &= nb - 1) c |= rows[lowest(nb)];
    close[v] = c & placed;
  }
}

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

u128 pack_value(const mask* rows, int m) {
  mask close[64];
  close_rows(rows, m, close);
  // A graph on at most 40 vertices has a pp value below 3^40 < 2^64.
  if (m <= 40) return packing_sum<std::uint64_t>(close, low_bits(m), m, nullptr);
  return packing_sum<u128>(close, low_bits(m), m, nullptr);
}

u128 pack_marginals(const mask* rows, int m, u128* marginal) {
  mask close[64];
  close_rows(rows, m, close);
  std::fill(marginal, marginal + m, u128{0});
  if (m > 40) return packing_sum<u128>(close, low_bits(m), m, marginal);
  std::uint64_t narrow[64] = {};
  u128 total = packing_sum<std::uint64_t>(close, low_bits(m), m, narrow);
  std::copy(narrow, narrow + m, marginal);
  return total;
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

u128 ear_value_bound(int s, u128 pp, u128 avoid_e, u128 avoid_near_e) {
  // Weight 2^(s - |X|) of the path packings X that hold the ear's first vertex, and of those
  // that hold its second.
  u128 first = s == 1 ? 1 : s == 2 ? 2 : 4 * path_pp(s - 3);
  u128 second = s == 1 ? 0 : s == 2 ? 2 : s == 3 ? 4 : 8 * path_pp(s - 4);
  return pp * (path_pp(s) - first - second) + avoid_near_e * first + avoid_e * second;
}

bool value_level(const mask* adj, int next, int left, ear_bounds& b) {
  // An ear of s new vertices multiplies the pp sum (every packing weighted by the final n) by at
  // most path_pp(s) / 2^s, the factor of a lone path: 3/2 for one vertex, 2 for two, 5/2 for
  // three; unweighted, a graph after an ear of s vertices and `left - s` more vertices has a pp
  // value of at most pp * path_pp(s) * 3^(left - s).
  b.open = false;
  b.left = left;
  b.pp = pack_marginals(adj, next, b.avoid);
  bool any = false;
  for (int s = 1; s <= left; s++)
    any |= b.live_size[s] = wins(b.pp * path_pp(s) * power_of_three(left - s));
  if (!any) return false;
  // avoid[v] holds the part of pp from packings that contain v; a packing holds at most one
  // vertex of a closed neighbourhood, so those parts add up over it.
  for (int v = 0; v < next; v++) {
    u128 near = 0;
    for (mask nb = adj[v] | bit(v); nb; nb &= nb - 1) near += b.avoid[lowest(nb)];
    b.avoid_near[v] = b.pp - near;
  }
  for (int v = 0; v < next; v++) b.avoid[v] = b.pp - b.avoid[v];
  return true;
}

void open_bounds(int left, ear_bounds& b) {
  b.open = true;
  b.left = left;
  for (int s = 1; s <= left; s++) b.live_size[s] = true;
}

bool ear_may_win(const ear_bounds& b, int s, int j, int k) {
  if (b.open) return true;
  if (!b.live_size[s]) return false;
  u128 after = std::min(ear_value_bound(s, b.pp, b.avoid[j], b.avoid_near[j]),
                        ear_value_bound(s, b.pp, b.avoid[k], b.avoid_near[k]));
  return wins(after * power_of_three(b.left - s));
}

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
