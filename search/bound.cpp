#include "bound.h"

#include <algorithm>

#include "packing.h"

u128 ear_value_bound(int s, u128 pp, u128 avoid_e, u128 avoid_near_e) {
  // Weight 2^(s - |X|) of the path packings X that hold the ear's first vertex, and of those
  // that hold its second.
  u128 first = s == 1 ? 1 : s == 2 ? 2 : 4 * path_pp(s - 3);
  u128 second = s == 1 ? 0 : s == 2 ? 2 : s == 3 ? 4 : 8 * path_pp(s - 4);
  return pp * (path_pp(s) - first - second) + avoid_near_e * first + avoid_e * second;
}

bool value_level(const mask* adj, int next, int left, const win_rule& rule, ear_bounds& b) {
  // An ear of s new vertices multiplies the pp sum (every packing weighted by the final n) by at
  // most path_pp(s) / 2^s, the factor of a lone path: 3/2 for one vertex, 2 for two, 5/2 for
  // three; unweighted, a graph after an ear of s vertices and `left - s` more vertices has a pp
  // value of at most pp * path_pp(s) * 3^(left - s).
  b.open = false;
  b.left = left;
  b.rule = rule;
  b.pp = pack_marginals(adj, next, b.avoid);
  bool any = false;
  for (int s = 1; s <= left; s++)
    any |= b.live_size[s] = rule.wins(b.pp * path_pp(s) * power_of_three(left - s));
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
  return b.rule.wins(after * power_of_three(b.left - s));
}
