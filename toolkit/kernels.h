// Bit-parallel kernels the searches run on: rows of the adjacency matrix as 64-bit words.
#pragma once

#include <bit>
#include <cstdint>

#include "pp2p.h"

using mask = std::uint64_t;

constexpr mask bit(int v) {
  return mask{1} << v;
}
constexpr mask low_bits(int count) {
  return count >= 64 ? ~mask{0} : bit(count) - 1;
}
inline int lowest(mask m) {
  return std::countr_zero(m);
}

// Sets or clears the edge u-v in both rows.
inline void set_row_edge(mask* rows, int u, int v, bool on) {
  if (on) {
    rows[u] |= bit(v);
    rows[v] |= bit(u);
  } else {
    rows[u] &= ~bit(v);
    rows[v] &= ~bit(u);
  }
}

// Lays (or takes away) an ear of s new vertices next..next+s-1, the first joined to j and the last
// to k.
inline void lay_ear_rows(mask* rows, int next, int s, int j, int k, bool on) {
  int last = next + s - 1;
  for (int v = next; v < last; v++) set_row_edge(rows, v, v + 1, on);
  set_row_edge(rows, j, next, on);
  set_row_edge(rows, k, last, on);
}

// Lays the cycle 0-1-...-(c-1)-0.
inline void lay_cycle_rows(mask* rows, int c) {
  for (int v = 0; v < c; v++) set_row_edge(rows, v, (v + 1) % c, true);
}

// pp value of the graph on vertices 0..m-1 (bits of rows at m and above are ignored).
u128 pack_value(const mask* rows, int m);

// The same, and marginal[v] = the part of the sum from packings that contain v.
u128 pack_marginals(const mask* rows, int m, u128* marginal);

// min(longest-path entry of the pair, cap): the longest simple path over vertices below m that
// starts at s and never goes on from g. Stops as soon as a path of cap edges is found.
int capped_longest_path(const mask* rows, int m, int s, int g, int cap);

// 3^r for r <= 63.
u128 power_of_three(int r);

// pp value of the path on s vertices.
u128 path_pp(int s);

// Bound for the pp value of a graph after an ear of s new vertices whose first vertex is joined
// to vertex e, from the graph's pp value and the parts of it from packings that avoid e and that
// avoid e's closed neighbourhood: a packing of the new graph is an old packing together with a
// 2-packing of the ear's path, and a new vertex at distance 1 (or 2) from e admits only old
// packings that avoid e's neighbourhood (or e).
u128 ear_value_bound(int s, u128 pp, u128 avoid_e, u128 avoid_near_e);

// Decimal digits of a 128-bit count.
const char* to_decimal(u128 value, char (&buffer)[48]);

// What a level of a search knows about the packings of its graph on vertices 0..next-1, for
// bounding the pp values of the completed graphs an ear leads to.
struct ear_bounds {
  bool open;           // every ear counts as one that may win
  int left;            // vertices still to place
  bool live_size[64];  // whether an ear of s vertices may lead to a winning graph
  u128 pp;             // pp value of the graph
  u128 avoid[64];      // the part of pp from packings that avoid v
  u128 avoid_near[64]; // the part from packings that avoid v and its neighbours
};

// Values the graph on 0..next-1 for a search that places `left` more vertices; returns false
// when no completed graph below it can win (wins() of evaluate.h decides).
bool value_level(const mask* adj, int next, int left, ear_bounds& b);

// Bounds under which every ear may lead to a winning graph.
void open_bounds(int left, ear_bounds& b);

// Whether an ear of s new vertices from j to k (j == k for a closed ear) may lead to a winning
// completed graph, by the bound of the graph after the ear times 3 per vertex left after it.
bool ear_may_win(const ear_bounds& b, int s, int j, int k);

// Breadth-first search from src over the vertices in `allowed`, up to distance max_d or until
// every vertex of `wanted` is reached; layer[d] receives the vertices at distance d. Returns the
// number of layers written.
int layers_up_to(const mask* rows, mask allowed, int src, int max_d, mask wanted, mask* layer);

// The vertices of the first `count` layers.
inline mask ball_of(const mask* layer, int count) {
  mask ball = 0;
  for (int d = 0; d < count; d++) ball |= layer[d];
  return ball;
}

// The layer that holds v.
inline int layer_of(const mask* layer, int v) {
  int d = 0;
  while (!((layer[d] >> v) & 1U)) d++;
  return d;
}
