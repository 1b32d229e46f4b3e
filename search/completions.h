// An upper bound on the pp value of every graph that ears make from a given graph: what lets a
// search cut a subtree in which no graph can win.
#pragma once

#include <cstdint>
#include <optional>

#include "bits.h"

// The packings of a graph on m vertices as the bound reads them: their whole sum pp, and per
// vertex v the parts from packings that avoid v (avoid[v]) and that avoid v and its neighbours
// (avoid_near[v]), as ear_bounds keeps them. Where the sums over pairs are known, both_free[v]
// is the largest share of pp, over the vertices w other than v, from packings that avoid the
// closed neighbourhoods of v and w alike (pair_free_shares); null otherwise.
struct packing_parts {
  u128 pp;
  const u128* avoid;
  const u128* avoid_near;
  int m;
  const double* both_free = nullptr;
};

// The largest pp value that a forest of t vertices can give its packings when it hangs from a
// vertex a outside it (the forest's roots joined to a): with a free (nothing of a's closed
// neighbourhood taken), beside (a neighbour of a taken: no root may be) and in (a taken: no root
// nor a vertex beside a root may be). 1 <= t <= forest_table_size; beyond it each vertex at most
// triples them.
struct forest_weights {
  u128 free, beside, in;
};
constexpr int forest_table_size = 22;
forest_weights forest_weight(int t);

// The largest pp value that a tree of t vertices can give its packings when two of its vertices
// x and y, with s vertices on the path between them (x == y for s = 1), are joined to vertices j
// and k outside it: by the states of j and k (free, beside, in, as above), the same both ways
// round: FF, FB, FI, BB, BI, II. 1 <= s <= t <= ear_forest_table_most.
struct ear_forest_weights {
  std::uint64_t of[6];
};
constexpr int ear_forest_table_most = 16;
ear_forest_weights ear_forest_weight(int s, int t);

// both_free of packing_parts for the graph on 0..m-1 of rows, from pack_pairs' sums over pairs
// (both[v * m + u], u <= v, the part of pp from packings that hold u and v) and avoid_near; m <=
// 40, so that every part fits 64 bits.
void pair_free_shares(const mask* rows, int m, u128 pp, const u128* avoid_near,
                      const std::uint64_t* both, double* both_free);

// An upper bound on the pp value of every graph made from the graph of `parts` by ears of `left`
// vertices in all (left >= 1): each ear a path of new vertices whose ends are joined to vertices
// placed before it. Real-valued, rounded up by far more than its rounding error.
double completion_bound(const packing_parts& parts, int left);

// The same for the graph on 0..m-1 of rows, its packings counted here (without the sums over
// pairs).
double completion_bound(const mask* rows, int m, int left);

// completion_bound where some graph below may win under `rule` by it (may_win), else nothing:
// where it cannot, every term of the bound is compared with what would win, and no roots are
// taken. The search decides by this.
std::optional<double> winning_bound(const packing_parts& parts, int left, const win_rule& rule);
std::optional<double> winning_bound(const mask* rows, int m, int left, const win_rule& rule);

// Whether a graph of pp value at most `bound` may win under `rule`.
bool may_win(double bound, const win_rule& rule);

// Whether some graph that `left` more vertices in ears make from the graph may win under `rule`,
// by completion_bound; with left = 0, whether the graph itself does.
bool completions_may_win(const packing_parts& parts, int left, const win_rule& rule);

// The same for the graph on 0..m-1 of rows, its packings counted here. It stops at the first
// term that reaches the rule: cheaper than winning_bound where it does not cut.
bool completions_may_win(const mask* rows, int m, int left, const win_rule& rule);

// What a graph's level keeps to judge its children before they are laid (first_ear_may_win), for
// a graph with left <= 16 vertices to place.
struct first_ear_terms {
  int left;
  bool open; // every child may win: nothing is judged
  // need[t][k]: what the mean of the k-th power of the first ear's part (t vertices, over 3^t)
  // must reach, with k - 1 parts more holding the rest, for the bound to reach the rule; and
  // hopeful[s]: the sizes t it may reach for an ear of s vertices, bit t.
  double need[17][18];
  std::uint32_t hopeful[17];
};
void first_ear_terms_of(const packing_parts& parts, int left, const win_rule& rule,
                        first_ear_terms& out);

// Whether some graph below the child that an ear of s < left vertices from j to k makes of the
// graph may win, by the bound that keeps that ear whole, from its ends' joint states:
// ends[at_j][at_k] the share of packings that hold j and k free (0), beside (1) or in (2), the
// diagonal for a closed ear (ear_end_shares).
bool first_ear_may_win(const first_ear_terms& terms, int s, const double (&ends)[3][3]);
