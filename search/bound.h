// The bound that lets a search skip valuing graphs that cannot win: from the packings of a
// partial graph, an upper bound for the pp value of every completed graph an ear leads to.
#pragma once

#include "bits.h"

// Bound for the pp value of a graph after an ear of s new vertices whose first vertex is joined
// to vertex e, from the graph's pp value and the parts of it from packings that avoid e and that
// avoid e's closed neighbourhood: a packing of the new graph is an old packing together with a
// 2-packing of the ear's path, and a new vertex at distance 1 (or 2) from e admits only old
// packings that avoid e's neighbourhood (or e).
u128 ear_value_bound(int s, u128 pp, u128 avoid_e, u128 avoid_near_e);

// What a level of a search knows about the packings of its graph on vertices 0..next-1, for
// bounding the pp values of the completed graphs an ear leads to.
struct ear_bounds {
  bool open;           // every ear counts as one that may win
  int left;            // vertices still to place
  win_rule rule;       // what a completed graph must beat
  bool live_size[64];  // whether an ear of s vertices may lead to a winning graph
  u128 pp;             // pp value of the graph
  u128 avoid[64];      // the part of pp from packings that avoid v
  u128 avoid_near[64]; // the part from packings that avoid v and its neighbours
  // With the sums over pairs (value_level's pair_space): the part of pp from packings that
  // contain u and v at both[v * next + u], u <= v; then an ear is judged by the value of the graph
  // after it (value_after_ear). Null without them.
  const std::uint64_t* both;
  // Near the end few children get that far, so there the sums are made a row at a time as they
  // ask: the part from packings that contain u and v at lazy_rows[u * next + v], for the u in
  // `made`, and `both` is lazy_rows. Null otherwise.
  std::uint64_t* lazy_rows;
  mutable mask made;
  mask close[64];   // the closed distance-2 neighbourhoods, with lazy_rows
  const mask* rows; // the graph's rows, unchanged on 0..next-1 while `both` is read
  int next;
  bool narrow; // whether the completed graphs have at most 40 vertices: then all in 64 bits
};

// Values the graph on 0..next-1 for a search that places `left` more vertices; returns false
// when no completed graph below it can beat `rule`. With pair_space (next * next entries) and
// next <= 40, also the sums over pairs.
bool value_level(const mask* adj, int next, int left, const win_rule& rule, ear_bounds& b,
                 std::uint64_t* pair_space = nullptr);

// Whether value_level, given pair_space, makes every sum over pairs for a graph on `next`
// vertices with `left` to place (else some or none, as its children ask).
bool level_makes_pairs(int next, int left);

// The pp value of the graph after an ear of s new vertices from j to k (j == k for a closed
// ear), from the sums of value_level with pair_space.
u128 value_after_ear(const ear_bounds& b, int s, int j, int k);

// What the graph's packings hold of the closed neighbourhoods of j and k, from the sums over
// pairs of value_level with pair_space: w[at_j][at_k], the part of pp from packings that hold
// nothing (0), a neighbour (1) or the vertex itself (2) of each; for j == k (a closed ear's
// ends) the diagonal. The same for ears of every size from j to k.
struct ear_ends {
  std::uint64_t w[3][3];
  int j, k;
};
void ear_ends_of(const ear_bounds& b, int j, int k, ear_ends& ends);

// value_after_ear from the ends' parts.
u128 value_after_ear(const ear_bounds& b, const ear_ends& ends, int s);

// The ends' parts as shares of pp.
void ear_end_shares(const ear_bounds& b, const ear_ends& ends, double (&shares)[3][3]);

// Bounds under which every ear may lead to a winning graph.
void open_bounds(int left, ear_bounds& b);

// Whether an ear of s new vertices from j to k (j == k for a closed ear) may lead to a winning
// completed graph, by the bound (or, with the sums over pairs, the value) of the graph after the
// ear times 3 per vertex left after it.
bool ear_may_win(const ear_bounds& b, int s, int j, int k);
