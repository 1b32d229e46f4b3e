// An upper bound on the pp value of every graph that ears make from a given graph.
//
// The setting. A graph P on vertices 0..m-1 grows by ears until r more vertices are placed: each
// ear is a path of new vertices whose first and last vertices are joined to vertices placed before
// it (both to one vertex for a closed ear). G is the graph at the end. An ear adds edges at new
// vertices only, so G on 0..m-1 is P. The restriction argument alone gives pp(G) <= pp(P) 3^r: a
// 2-packing of G is one of P with some of the r new vertices, each of which weighs 2 out of it or 1
// in. The bound here keeps what P's packings say about where the new vertices can join.
//
// 1. Fewer edges. Taking edges away never lowers the pp value (distances only grow, so every
//    2-packing stays one). Keep of each ear its path and one edge at one end: at an end among the
//    new vertices if it has one, else at its first end, in P. Each ear then hangs by one edge from
//    a vertex placed before it, so the new vertices form trees T_1..T_k of t_1 + ... + t_k = r
//    vertices, T_i hanging by one edge from x_i (the first vertex of an ear with both ends in P)
//    to a_i in P; k >= 1, as the first ear is one. Call this graph H: pp(G) <= pp(H).
//
// 2. The packings of H. A 2-packing X of H is Y = X in P, a 2-packing of P, with Z_i = X in T_i,
//    a 2-packing of the tree T_i. What Y asks of Z_i depends only on a_i's closed neighbourhood,
//    of which a packing holds at most one vertex: if Y holds a_i ("in"), Z_i avoids x_i and its
//    neighbours (at distances 1 and 2 from a_i); if it holds a neighbour of a_i ("beside"), Z_i
//    avoids x_i; otherwise ("free") nothing, as a vertex of Y two steps from a_i is three from x_i.
//    Dropping what the trees ask of each other only adds packings, so
//      pp(H) <= sum over Y of 2^(m - |Y|) prod_i T_i(state of a_i under Y),
//    where T_i(state) sums 2^(t_i - |Z|) over the packings Z of T_i that the state allows.
//
// 3. Trees. T_i(state) <= tau(t_i, state), the largest such sum over all trees of t_i vertices
//    and all choices of x: the table below, found by trying every tree of up to 22 vertices
//    (nauty's gentreeg; the tests try those up to 13 again by the definition). The path is not
//    the largest: from 7 vertices on, spiders of legs of two vertices around one centre or two are.
//    Beyond 22, each vertex at most triples the sum (a packing of a tree restricts to one of the
//    tree less a leaf other than x).
//
// 4. Hoelder. Read the sum over Y as pp(P) times the mean over packings Y of P drawn with weight
//    2^(m - |Y|). For non-negative f_1..f_k, mean(prod f_i) <= prod mean(f_i^k)^(1/k) (Hoelder's
//    inequality with k exponents k), and the power mean mean(f^k)^(1/k) grows with k <= r, so
//      pp(G) <= pp(P) prod_i phi(t_i),
//      phi(t) = max over vertices a of P of (sum over states of share(a, state) tau(t,
//      state)^r)^(1/r),
//    where share(a, state) is the part of pp(P) from packings in that state at a, over pp(P):
//    avoid_near[a], avoid[a] - avoid_near[a] and pp - avoid[a]. Neither k nor the t_i are known,
//    so the bound is the largest product over all ways of writing r as a sum of t's.
//
// Growth. Trees grow about 2.64 times a vertex, a lone vertex 3 times, and the largest product is
// mostly that of lone vertices: (f 3^r + (1 - f) 2^r) with f the largest share of packings that
// leave a closed neighbourhood free. Where f is about a half, as in graphs near the cycle, that is
// 2.55 times a vertex for one vertex to place and about 2.7 for six, against 3 for the restriction
// argument. The cycle grows 2.59 times a vertex, and a subtree is cut where its graph's share of
// the cycle's value, at its size, falls below about (2.59 / g)^r for a growth g: g = 2.7 instead
// of 3 raises that share from 0.42 to 0.78 at six vertices to place.
#include "completions.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "packing.h"

namespace {

// tau(t, state) for t = 1..22: the most over trees of t vertices and their vertex x.
constexpr std::array<tree_weights, tree_table_size> tree_table{{
    {3, 2, 2},
    {8, 6, 4},
    {20, 16, 12},
    {52, 44, 32},
    {136, 120, 88},
    {352, 312, 240},
    {928, 864, 624},
    {2400, 2208, 1728},
    {6304, 6048, 4416},
    {16704, 15552, 12096},
    {43008, 41472, 31104},
    {115200, 110592, 82944},
    {297216, 286848, 221184},
    {801792, 774144, 573696},
    {2087424, 2004480, 1548288},
    {5501952, 5391360, 4008960},
    {14487552, 14100480, 10782720},
    {37905408, 37241856, 28200960},
    {100859904, 98869248, 74483712},
    {263098368, 257126400, 197738496},
    {704692224, 692748288, 514252800},
    {1834057728, 1798225920, 1385496576},
}};

// The bound is computed in double precision: its relative error stays below 1e-13, so a margin of
// 1e-9 keeps it an upper bound.
constexpr double margin = 1 + 1e-9;

// A vertex's shares of the packings by state: free and beside (in is the rest).
struct shares {
  double free, beside;
};

// tau(t, beside) / tau(t, free) and tau(t, in) / tau(t, free) to the power r, for r up to 64 and
// t up to the table's size (beyond it the ratios stay those of its last row).
struct ratio_powers {
  double beside[65][tree_table_size + 1], in[65][tree_table_size + 1];
};
const ratio_powers& powers() {
  static const ratio_powers table = [] {
    ratio_powers p{};
    for (int t = 1; t <= tree_table_size; t++) {
      const tree_weights& w = tree_table[static_cast<std::size_t>(t - 1)];
      const double free = static_cast<double>(w.free);
      for (int r = 1; r <= 64; r++) {
        p.beside[r][t] = std::pow(static_cast<double>(w.beside) / free, r);
        p.in[r][t] = std::pow(static_cast<double>(w.in) / free, r);
      }
    }
    return p;
  }();
  return table;
}

// A part of the packings, as a double: most fit 64 bits, whose conversion is one instruction.
double real(u128 x) {
  return x >> 64 ? static_cast<double>(x) : static_cast<double>(static_cast<std::uint64_t>(x));
}

} // namespace

tree_weights tree_weight(int t) {
  if (t <= tree_table_size) return tree_table[static_cast<std::size_t>(t - 1)];
  const u128 more = power_of_three(t - tree_table_size);
  const tree_weights& last = tree_table.back();
  return {last.free * more, last.beside * more, last.in * more};
}

double completion_bound(const packing_parts& parts, int left) {
  const double pp = real(parts.pp);
  // Only vertices that no other beats in both shares can give phi its maximum: the sum in phi
  // grows with the free and the beside share alike (tau is largest free, then beside).
  shares front[64];
  int size = 0;
  for (int a = 0; a < parts.m; a++) {
    const shares s{real(parts.avoid_near[a]) / pp, real(parts.avoid[a] - parts.avoid_near[a]) / pp};
    bool beaten = false;
    for (int i = 0; i < size && !beaten; i++)
      beaten = front[i].free >= s.free && front[i].beside >= s.beside;
    if (beaten) continue;
    int kept = 0;
    for (int i = 0; i < size; i++)
      if (!(s.free >= front[i].free && s.beside >= front[i].beside)) front[kept++] = front[i];
    front[kept++] = s;
    size = kept;
  }
  const double r = left;
  const ratio_powers& p = powers();
  double phi[65], best[65];
  for (int t = 1; t <= left; t++) {
    const int row = std::min(t, tree_table_size);
    const double free = real(tree_weight(t).free);
    const double beside = p.beside[left][row], in = p.in[left][row];
    double mean = 0;
    for (int i = 0; i < size; i++)
      mean = std::max(mean, front[i].free + front[i].beside * beside +
                                (1 - front[i].free - front[i].beside) * in);
    phi[t] = free * std::pow(mean, 1 / r);
  }
  best[0] = 1;
  for (int s = 1; s <= left; s++) {
    best[s] = 0;
    for (int t = 1; t <= s; t++) best[s] = std::max(best[s], best[s - t] * phi[t]);
  }
  return pp * best[left] * margin;
}

bool may_win(double bound, const win_rule& rule) {
  if (rule.threshold < 0) return true;
  // Every graph below has a whole pp value of at most the bound.
  if (bound >= 0x1p126) return true;
  return rule.wins(static_cast<u128>(bound));
}

bool completions_may_win(const packing_parts& parts, int left, const win_rule& rule) {
  if (left == 0) return rule.wins(parts.pp);
  if (rule.threshold < 0) return true;
  return may_win(completion_bound(parts, left), rule);
}

double completion_bound(const mask* rows, int m, int left) {
  u128 holding[64], avoid[64], avoid_near[64];
  const u128 pp = pack_marginals(rows, m, holding);
  // A packing holds at most one vertex of a closed neighbourhood: the parts add up over it.
  for (int v = 0; v < m; v++) {
    u128 near = holding[v];
    for (mask nb = rows[v] & low_bits(m); nb; nb &= nb - 1) near += holding[lowest(nb)];
    avoid[v] = pp - holding[v];
    avoid_near[v] = pp - near;
  }
  return completion_bound(packing_parts{pp, avoid, avoid_near, m}, left);
}

bool completions_may_win(const mask* rows, int m, int left, const win_rule& rule) {
  if (left == 0) return rule.wins(pack_value(rows, m));
  if (rule.threshold < 0) return true;
  return may_win(completion_bound(rows, m, left), rule);
}
