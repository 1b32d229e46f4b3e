// An upper bound on the pp value of every graph that ears make from a given graph: what lets a
// search cut a subtree in which no graph can win.
#pragma once

#include "bits.h"

// The packings of a graph on m vertices as the bound reads them: their whole sum pp, and per
// vertex v the parts from packings that avoid v (avoid[v]) and that avoid v and its neighbours
// (avoid_near[v]), as ear_bounds keeps them.
struct packing_parts {
  u128 pp;
  const u128* avoid;
  const u128* avoid_near;
  int m;
};

// The largest pp value that a tree of t vertices can give its packings when one of its vertices,
// x, is joined to a vertex a outside it: with a free (nothing of a's closed neighbourhood taken),
// beside (a neighbour of a taken: x may not be) and in (a taken: neither x nor its neighbours may
// be). 1 <= t <= tree_table_size; beyond it each vertex at most triples them.
struct tree_weights {
  u128 free, beside, in;
};
constexpr int tree_table_size = 22;
tree_weights tree_weight(int t);

// An upper bound on the pp value of every graph made from the graph of `parts` by ears of `left`
// vertices in all (left >= 1): each ear a path of new vertices whose ends are joined to vertices
// placed before it. Real-valued, rounded up by far more than its rounding error.
double completion_bound(const packing_parts& parts, int left);

// The same for the graph on 0..m-1 of rows, its packings counted here.
double completion_bound(const mask* rows, int m, int left);

// Whether a graph of pp value at most `bound` may win under `rule`.
bool may_win(double bound, const win_rule& rule);

// Whether some graph that `left` more vertices in ears make from the graph may win under `rule`,
// by completion_bound; with left = 0, whether the graph itself does.
bool completions_may_win(const packing_parts& parts, int left, const win_rule& rule);

// The same for the graph on 0..m-1 of rows, its packings counted here.
bool completions_may_win(const mask* rows, int m, int left, const win_rule& rule);
