// The ordered ear search of ordersearch and longsearch.
//
// How it works. The search visits exactly the graphs the straightforward search visits, in the
// same order: each start cycle of c = 3..n-1 vertices, then ears in non-decreasing attachment
// order (closed ears before open ears, by size, then by pair), keeping only minimal graphs (every
// edge lies in a 2-edge cut) and bounding open ears by a path-length table. Its count and its
// first winning graph are therefore the straightforward search's; what differs is how each step
// is decided.
//
// - Minimality per ear, not per edge. The edges of a minimally 2-edge-connected graph fall into
//   classes in which every two edges form a 2-edge cut; removing a class leaves its components
//   (beads) joined in a ring. An ear keeps the graph minimal exactly when, in every class, its
//   two ends lie in one bead or in beads that are not ring neighbours, and it splits each ring it
//   crosses into its two arcs (add_ear). So a child's minimality is a lookup in its parent's
//   classes (ring_neighbours), where the straightforward test removes every edge in turn and
//   looks for a bridge.
// - The table is read only where the order allows an ear: breadth-first layers from j reach only
//   as far as the bound maxcycle - 2 can use, and longest paths stop as soon as they reach the
//   bound (capped_longest_path), since only "entry + s < maxcycle" is asked.
// - A bound on pp values (bound.h): below a graph whose bound cannot beat the threshold, the
//   completed graphs are only counted, never valued; at the last level they are counted in bulk
//   (popcounts of the allowed pairs) without being laid. A live level also sums its packings over
//   pairs of vertices, and from those each child's pp value follows exactly (value_after_ear), so
//   a child that cannot win is known before it is laid and never valued on its own.
// - The last level is decided from the level above it. A graph with two to four vertices left
//   keeps a table of breadth-first balls, filled vertex by vertex as asked and only as far as
//   that vertex's own ears need (near_end_table); a child that leaves one vertex gets its allowed
//   last ears from that table and its own ear (last_ear_below): distances gain only the paths
//   along the ear and ring neighbours only the beads beside the merged beads of the classes the
//   ear crosses. Its classes are never laid and its distances never searched again. Below an ear
//   of three or more (with four left), which is taken this way only when it cannot win, the
//   ear's middle vertices also take last ears, in the beads of its first end (last_ears_at_new).
// - The last two levels are counted without being visited where nothing below can win and every
//   pair that may take an ear lies within maxcycle - 3 (all_pairs_near_from), so that every ear of
//   one or two vertices fits there and below (distances only shrink as ears are added). Then an old
//   pair may take an ear exactly when it is neither adjacent nor ring neighbours, and the new
//   vertices of an ear of one or two take none; so a child with two left is counted from its
//   parent's classes and the arcs of the classes its ear crosses (count_two_left): a closed-form
//   sum over rows of pairs, less the pairs each first ear splits apart. A child with one left below
//   an ear of two is counted the same way from the rows above its ear (a closed ear splits
//   nothing). A child that may win by its parent's bound is valued first, so that it is still
//   counted at once when its own value says it cannot.
// - Every vertex's ring neighbours are kept in the classes and brought up to date by each ear
//   (add_ear) by the same rule, instead of being read class by class at every level; a child
//   with one vertex left gets its ring neighbours alone (blocked_after_ear), as its last ears
//   read nothing else.
// - Everything works on 64-bit rows: a graph is at most 64 words, an ear is a few bit writes, and
//   a level's state (rows and cut classes) lives on the stack of the recursion.
//
// Cutting into tasks: the same recursion, run with a task collector, records the ear paths of the
// graphs at a chosen depth instead of searching below them; a task lays its path again (the cut
// classes are rebuilt ear by ear) and searches its subtree.
#include "ordered.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <utility>

#include "balls.h"
#include "bound.h"
#include "open_ears.h"
#include "packing.h"
#include "paths.h"

namespace {

// Attachment pairs (j, k), compared first by j, then by k.
using pii = std::pair<int, int>;

enum class ear_bound {
  shortest, // shortest distances at every level
  longest,  // longest-path entries while three or more vertices remain to be placed
};

// The 2-edge cuts of the partial graph, which is minimally 2-edge-connected: its edges fall into
// classes in which every two edges form a 2-edge cut, and removing a class of m edges leaves m
// components (beads) joined in a ring by the class's edges. A new ear from j to k keeps the graph
// minimal exactly when, in every class, j and k lie in one bead or in beads that are not
// neighbours on the ring; the ear then splits each ring it crosses into its two arcs.
struct cut_classes {
  int count;
  // Class c's m beads, in ring order, are ring[start[c] + 1 .. start[c] + m], with a copy of the
  // last bead before them and of the first after them, so that the ring neighbours of bead i lie
  // at start[c] + i and start[c] + i + 2.
  int start[64];
  int size[64];
  mask ring[256];             // a minimal graph on n vertices has at most 2n - 3 edges
  std::uint8_t where[64][64]; // where[v][c]: the bead of class c that holds vertex v; 0 for
                              // every c from count on
  mask blocked[64]; // ring_neighbours(v), kept up to date ear by ear; of the bits above v, only
                    // those of vertices placed with v or before it are meant
};

// What the children with one vertex left read of a graph with two to four vertices left, filled
// vertex by vertex as they ask: with it a child is decided from its ear alone (last_ear_below).
struct near_end_table {
  mask ready;       // the vertices whose balls are filled as far as their own ears ask
  mask whole;       // the vertices whose balls are filled for every vertex
  bool beads_ready; // whether `before` is filled
  // reach: maxcycle - 2, how far apart an open ear's ends may lie. The balls of a vertex that is
  // only ready are exact on the vertices its own ears may reach.
  distance_balls balls;
  mask before[64][65]; // before[c][i]: the vertices of class c's beads 0..i-1
};

constexpr int pair_levels = 16;

struct search_state {
  int n;
  ear_bound bound;
  const search_settings* settings;
  mask adj[64];
  u128 count;
  task_signal* signal;        // the runner's, for this thread; null outside a run of tasks
  task_collector* tasks;      // set while the search is cut into tasks
  near_end_table near_end[3]; // for the graphs on the current path with two, three and four left
  // The classes that the ear to a counted graph with two left crosses, split in two rings each
  // (count_two_left): bead i at arc_ring[a][i + 1], laid out as in cut_classes, arc_before[a][i]
  // the vertices of beads 0..i-1.
  mask arc_ring[128][66];
  mask arc_before[128][66];
  // The sums over pairs of the live graphs on the current path with 2..pair_levels + 1 left (see
  // pair_space).
  std::uint64_t pair_sums[pair_levels][40 * 40];
};

// Where a live graph with `left` vertices to place keeps its sums over pairs, or null where it
// keeps none: they judge each child by its own value, not by a bound, so that a child that
// cannot win is counted at once instead of being valued first. Far from the end no child fails
// and the graphs are small, so the levels kept there hardly cost anything.
std::uint64_t* pair_space(search_state& st, int left) {
  return left >= 2 && left < pair_levels + 2 ? st.pair_sums[left - 2] : nullptr;
}

const mask* beads_of(const cut_classes& cc, int c) {
  return cc.ring + cc.start[c] + 1;
}

// Vertices that may not be joined to j by an ear: the ring neighbours of j's bead in every class.
mask ring_neighbours(const cut_classes& cc, int j) {
  mask nb = 0;
  const std::uint8_t* at = cc.where[j];
  for (int c = 0; c < cc.count; c++) {
    const mask* around = cc.ring + cc.start[c] + at[c];
    nb |= around[0] | around[2];
  }
  return nb;
}

// Where an ear splits a class, old vertices are ring neighbours in the child where they were in
// the parent, and also where one lies in the merged bead and the other in a bead beside it.
void join_beside(mask* blocked, mask merged, mask beside) {
  for (mask f = merged; f; f &= f - 1) blocked[lowest(f)] |= beside;
  for (mask f = beside; f; f &= f - 1) blocked[lowest(f)] |= merged;
}

// The ring neighbours of the new vertices, given those of the classes the ear does not make
// (`others`): the ear's own class is the old graph, then each new vertex alone, in ring order.
void own_class_neighbours(mask* blocked, int placed, mask fresh, mask others) {
  for (mask f = fresh; f; f &= f - 1) {
    int v = lowest(f);
    mask before = v == placed ? low_bits(placed) : bit(v - 1);
    mask after = f & (f - 1) ? bit(v + 1) : low_bits(placed);
    blocked[v] = others | before | after;
  }
}

// The ring neighbours alone after an ear (see add_ear), for a graph that then has one vertex
// left: its last ears read nothing else of the classes.
void blocked_after_ear(const cut_classes& from, mask* blocked, int j, int k, int placed,
                       mask fresh) {
  std::copy(from.blocked, from.blocked + placed, blocked);
  mask fresh_blocked = 0;
  for (int c = 0; c < from.count; c++) {
    const mask* ring = from.ring + from.start[c]; // bead i at ring[i + 1]
    int m = from.size[c];
    int a = from.where[j][c];
    int b = from.where[k][c];
    if (a == b) {
      fresh_blocked |= ring[a] | ring[a + 2];
      continue;
    }
    for (int pass = 0; pass < 2; pass++) {
      int from_bead = pass == 0 ? a : b;
      int to_bead = pass == 0 ? b : a;
      mask merged = 0;
      for (int i = to_bead;; i = i + 1 == m ? 0 : i + 1) {
        merged |= ring[i + 1];
        if (i == from_bead) break;
      }
      mask beside = ring[from_bead + 2] | ring[to_bead];
      join_beside(blocked, merged, beside);
      fresh_blocked |= beside;
    }
  }
  own_class_neighbours(blocked, placed, fresh, fresh_blocked);
}

// The classes after an ear of the vertices `fresh` from j to k (j == k for a closed ear) on a
// graph of the vertices 0..placed-1. A class the ear does not cross keeps its index, a crossed
// class keeps one arc under its index, and the other arc and the ear's own class come last.
void add_ear(const cut_classes& from, cut_classes& to, int j, int k, int placed, mask fresh) {
  to.count = from.count;
  int pos = from.start[from.count - 1] + from.size[from.count - 1] + 2;
  std::copy(from.start, from.start + from.count, to.start);
  std::copy(from.size, from.size + from.count, to.size);
  std::copy(from.ring, from.ring + pos, to.ring);
  std::memcpy(to.where, from.where, sizeof to.where[0] * static_cast<std::size_t>(placed));
  std::copy(from.blocked, from.blocked + placed, to.blocked);
  // The new vertices join j's bead in every class the ear does not cross, and the merged bead
  // (index 0) in the two it splits a crossed class into; they are ring neighbours of the beads
  // beside those.
  for (mask f = fresh; f; f &= f - 1)
    std::memcpy(to.where[lowest(f)], from.where[j], sizeof to.where[0]);
  mask fresh_blocked = 0;
  // Writes the beads given in ring order as class d at ring position `at`, with its copies of
  // the first and last bead, and records where the vertices of beads `indexed`.. lie (those
  // before it are in bead 0 and need no entry).
  auto put_class = [&](int d, int at, const mask* beads, int m, int indexed) {
    to.start[d] = at;
    to.size[d] = m;
    to.ring[at] = beads[m - 1];
    std::copy(beads, beads + m, to.ring + at + 1);
    to.ring[at + m + 1] = beads[0];
    for (int i = indexed; i < m; i++)
      for (mask f = beads[i]; f; f &= f - 1) to.where[lowest(f)][d] = static_cast<std::uint8_t>(i);
  };
  for (int c = 0; c < from.count; c++) {
    const mask* beads = beads_of(from, c);
    int m = from.size[c];
    int a = from.where[j][c];
    int b = from.where[k][c];
    if (a == b) {
      mask* grown = to.ring + to.start[c];
      fresh_blocked |= grown[a] | grown[a + 2];
      grown[a + 1] |= fresh;
      if (a == 0) grown[m + 1] |= fresh;
      if (a == m - 1) grown[0] |= fresh;
      continue;
    }
    // The edges from bead a round to bead b become one class, the rest another; in each, the
    // beads off that arc merge with the ear into one.
    auto after = [m](int i) { return i + 1 == m ? 0 : i + 1; };
    for (int pass = 0; pass < 2; pass++) {
      int from_bead = pass == 0 ? a : b;
      int to_bead = pass == 0 ? b : a;
      mask arc[128];
      int len = 0;
      arc[len++] = fresh;
      for (int i = to_bead;; i = after(i)) {
        arc[0] |= beads[i];
        if (i == from_bead) break;
      }
      for (int i = after(from_bead); i != to_bead; i = after(i)) arc[len++] = beads[i];
      if (len > 1) {
        join_beside(to.blocked, arc[0] & ~fresh, arc[1] | arc[len - 1]);
        fresh_blocked |= arc[1] | arc[len - 1];
      }
      if (pass == 0) {
        put_class(c, from.start[c], arc, len, 0);
      } else {
        // A new index: its entries are still 0, the merged bead's index.
        put_class(to.count++, pos, arc, len, 1);
        pos += len + 2;
      }
    }
  }
  // The ear's own edges: the old graph and each new vertex alone.
  mask own[65];
  int len = 0;
  own[len++] = low_bits(placed);
  for (mask f = fresh; f; f &= f - 1) own[len++] = bit(lowest(f));
  put_class(to.count++, pos, own, len, 1);
  own_class_neighbours(to.blocked, placed, fresh, fresh_blocked);
}

void grow(search_state& st, const cut_classes* cc, const mask* blocked, int next, int maxcycle,
          pii minadd, bool live, const ear_bounds* known = nullptr);

void value_completed(search_state& st, bool live) {
  st.count++;
  if (live) ::value_completed(*st.settings, st.adj);
}

// The helpers of the last levels (fill_vertex, split_ring, for_crossed, ear_splits,
// split_neighbours, pairs_split) are always inlined: called for nearly every ear there, with
// many arguments, their calls cost more than their work.

// Fills the rows of x in t, for the graph on 0..next-1 with the classes cc.
[[gnu::always_inline]] inline void fill_vertex(const search_state& st, near_end_table& t,
                                               const cut_classes& cc, int next, int x,
                                               bool whole = false) {
  if ((whole ? t.whole : t.ready) & bit(x)) return;
  t.ready |= bit(x);
  const mask placed = low_bits(next);
  // Breadth-first from x, until the balls stop growing or, unless whole, every vertex that may
  // take an ear from x (lower, not adjacent, not a ring neighbour) is reached.
  mask wanted = placed;
  if (whole)
    t.whole |= bit(x);
  else
    wanted = low_bits(x) & ~st.adj[x] & ~cc.blocked[x];
  fill_balls(t.balls, st.adj, placed, x, wanted);
}

void fill_beads(near_end_table& t, const cut_classes& cc) {
  if (t.beads_ready) return;
  t.beads_ready = true;
  for (int c = 0; c < cc.count; c++) {
    const mask* beads = beads_of(cc, c);
    t.before[c][0] = 0;
    for (int i = 0; i < cc.size[c]; i++) t.before[c][i + 1] = t.before[c][i] | beads[i];
  }
}

// Where an ear crosses a class and splits it: the vertices of a merged bead and those of the two
// beads beside it, which become ring neighbours (two of these for each class crossed).
struct merged_beads {
  mask merged, beside;
};

// The two merged beads of an ear from bead a to bead b != a of a ring of beads laid out as a
// class's (bead i at ring[i + 1], its neighbours either side; before[i]: the vertices of beads
// 0..i-1) on the vertices `old`. The ring splits into the ring of the beads from b round to a
// merged with the ear, followed by the beads after a up to before b, and the ring of the beads
// from a round to b merged with the ear, followed by the rest.
[[gnu::always_inline]] inline void split_ring(const mask* ring, const mask* before, mask old, int a,
                                              int b, merged_beads* out) {
  mask a_to_b = a <= b ? before[b + 1] & ~before[a] : old & ~(before[a] & ~before[b + 1]);
  mask ends = ring[a + 1] | ring[b + 1];
  out[0] = merged_beads{(old & ~a_to_b) | ends, ring[a + 2] | ring[b]};
  out[1] = merged_beads{a_to_b, ring[b + 2] | ring[a]};
}

// Calls crossed(c) for each class c in which j and k lie in different beads.
template <class each_class>
[[gnu::always_inline]] inline void for_crossed(const cut_classes& cc, int j, int k,
                                               each_class crossed) {
  // Eight classes at a time: a byte that differs is a class where they do (the entries from
  // count on are all 0).
  for (int w = 0; w < cc.count; w += 8) {
    std::uint64_t at_j, at_k;
    std::memcpy(&at_j, cc.where[j] + w, 8);
    std::memcpy(&at_k, cc.where[k] + w, 8);
    for (std::uint64_t differ = at_j ^ at_k; differ;) {
      const int byte = std::countr_zero(differ) / 8;
      differ &= ~(std::uint64_t{0xFF} << (8 * byte));
      crossed(w + byte);
    }
  }
}

// The merged beads of an ear from j0 to k0 on the graph of the vertices `old` with classes cc
// (t's `before` filled as needed), in every class but those of `skip` (bit c for class c);
// returns how many.
[[gnu::always_inline]] inline int ear_splits(near_end_table& t, const cut_classes& cc, mask old,
                                             int j0, int k0, merged_beads* splits,
                                             std::uint64_t skip = 0) {
  int nsplits = 0;
  for_crossed(cc, j0, k0, [&](int c) {
    if ((skip >> c) & 1U) return;
    fill_beads(t, cc);
    split_ring(cc.ring + cc.start[c], t.before[c], old, cc.where[j0][c], cc.where[k0][c],
               splits + nsplits);
    nsplits += 2;
  });
  return nsplits;
}

// The vertices that the splits make ring neighbours of j.
[[gnu::always_inline]] inline mask split_neighbours(const merged_beads* splits, int nsplits,
                                                    int j) {
  mask nb = 0;
  for (int i = 0; i < nsplits; i++) {
    if ((splits[i].merged >> j) & 1U) nb |= splits[i].beside;
    if ((splits[i].beside >> j) & 1U) nb |= splits[i].merged;
  }
  return nb;
}

// The last ears at the new vertices x1..xs of an ear of s >= 3 vertices from j0 to k0 that leaves
// one vertex to place (none for s <= 2), with the splits of its crossed classes. The ear's own
// class makes x1 and xs ring neighbours of the old graph, but a middle vertex xi (1 < i < s) lies
// in j0's bead of every other class, merged bead and all: it takes a last ear to each old vertex
// that is not a ring neighbour of j0 after the ear and lies within reach of it along the ear
// (i + d(j0, k) or s + 1 - i + d(k0, k)). Two new vertices that are not neighbours on the ear take
// one too: they lie within s - 1 of each other, and an ear that fits has s - 1 <= reach.
std::uint64_t last_ears_at_new(const search_state& st, near_end_table& t, const cut_classes& cc,
                               int next, int s, int j0, int k0, const merged_beads* splits,
                               int nsplits) {
  if (s < 3) return 0;
  fill_vertex(st, t, cc, next, j0, true);
  fill_vertex(st, t, cc, next, k0, true);
  const mask open =
      low_bits(next) & ~ring_neighbours(cc, j0) & ~split_neighbours(splits, nsplits, j0);
  auto count = static_cast<std::uint64_t>((s - 1) * (s - 2) / 2);
  for (int i = 2; i < s; i++)
    count += static_cast<std::uint64_t>(
        std::popcount(open & (ball_around_or_none(t.balls, j0, t.balls.reach - i) |
                              ball_around_or_none(t.balls, k0, t.balls.reach - (s + 1 - i)))));
  return count;
}

// An ear of s vertices from j0 to k0 that leaves one vertex to place, and the last ears below it,
// decided from the parent's table without laying the child's classes or searching its distances
// again: an ear of one or two vertices, or of more when it cannot win (last_ears_at_new). The
// ear's own class (the old graph, then each new vertex alone) makes every new vertex of an ear of
// one or two a ring neighbour of the old graph and of the other, so only pairs of old vertices
// take the last ear, and for those the child differs from the parent only by
//  - the paths along the ear: d'(j, k) = min(d(j, k), d(j, j0) + s + 1 + d(k0, k), the same
//    with j0 and k0 swapped);
//  - the classes the ear crosses (j0 in bead a, k0 in bead b != a): each splits into the ring of
//    the beads from b round to a merged with the ear, followed by the beads after a up to before
//    b, and the ring of the beads from a round to b merged with the ear, followed by the rest.
//    Besides the ring neighbours the parent had, each merged bead becomes a ring neighbour of the
//    two beads either side of it. A class the ear does not cross changes nothing between old
//    vertices.
void last_ear_below(search_state& st, near_end_table& t, const cut_classes& cc, int next, int s,
                    int j0, int k0, bool live) {
  merged_beads splits[128];
  const int nsplits = ear_splits(t, cc, low_bits(next), j0, k0, splits);
  ear_bounds bounds;
  if (live) {
    lay_ear_rows(st.adj, next, s, j0, k0, true);
    live = value_level(st.adj, next + s, 1, rule_now(*st.settings), bounds);
    if (!live) lay_ear_rows(st.adj, next, s, j0, k0, false);
  }
  const int reach = t.balls.reach;
  bool ends_whole = false;
  for (int j = std::max(1, j0); j < next; j++) {
    mask ks = low_bits(j) & ~st.adj[j] & ~cc.blocked[j];
    if (j == j0) ks &= ~low_bits(k0);
    for (int i = 0; i < nsplits && ks; i++) {
      if ((splits[i].merged >> j) & 1U) ks &= ~splits[i].beside;
      if ((splits[i].beside >> j) & 1U) ks &= ~splits[i].merged;
    }
    if (!ks) continue;
    fill_vertex(st, t, cc, next, j);
    mask near = ball_around(t.balls, j, reach);
    if (ks & ~near) {
      // Paths along the ear, from the whole balls of its ends.
      if (!ends_whole) {
        fill_vertex(st, t, cc, next, j0, true);
        fill_vertex(st, t, cc, next, k0, true);
        ends_whole = true;
      }
      int via = distance_or_far(t.balls, j0, j) + s + 1;
      if (via <= reach) near |= ball_around(t.balls, k0, reach - via);
      via = distance_or_far(t.balls, k0, j) + s + 1;
      if (via <= reach) near |= ball_around(t.balls, j0, reach - via);
    }
    ks &= near;
    if (!live) {
      st.count += static_cast<u128>(std::popcount(ks));
      continue;
    }
    for (; ks; ks &= ks - 1) {
      int k = lowest(ks);
      if (!ear_may_win(bounds, 1, j, k)) {
        st.count++;
        continue;
      }
      lay_ear_rows(st.adj, next + s, 1, j, k, true);
      value_completed(st, true);
      lay_ear_rows(st.adj, next + s, 1, j, k, false);
    }
  }
  if (live) lay_ear_rows(st.adj, next, s, j0, k0, false);
  // Below an ear of three or more, which comes here only when it cannot win.
  st.count += last_ears_at_new(st, t, cc, next, s, j0, k0, splits, nsplits);
}

// The largest j of the graph on 0..next-1 with a pair (j, k), k < j, neither adjacent nor ring
// neighbours, that lies farther apart than `reach`; -1 if there is none.
// With a table t of the graph (classes cc), its balls serve and are kept.
int last_row_with_far_pair(const search_state& st, const mask* blocked, int next, int reach,
                           near_end_table* t, const cut_classes* cc) {
  mask layer[64];
  for (int j = next - 1; j >= 1; j--) {
    mask ks = low_bits(j) & ~st.adj[j] & ~blocked[j];
    if (!ks) continue;
    mask near = 0;
    if (t) {
      fill_vertex(st, *t, *cc, next, j);
      near = ball_around(t->balls, j, reach);
    } else {
      near = ball_of(layer, layers_up_to(st.adj, low_bits(next), j, reach, ks, layer));
    }
    if (ks & ~near) return j;
  }
  return -1;
}

// For the graph on 0..next-1 with ring neighbours `blocked`, from row low on: pairs[j], the k < j
// that may take an open ear with j but for its length, and after[j], the pairs of rows j and above.
void fill_pairs(const search_state& st, const mask* blocked, int next, int low, mask* pairs,
                std::uint64_t* after) {
  after[next] = 0;
  for (int j = next - 1; j >= low; j--) {
    pairs[j] = low_bits(j) & ~st.adj[j] & ~blocked[j];
    after[j] = after[j + 1] + static_cast<std::uint64_t>(std::popcount(pairs[j]));
  }
}

// How many pairs from (j0, k0) on (of `pairs` as fill_pairs leaves them) the splits make ring
// neighbours.
[[gnu::always_inline]] inline std::uint64_t pairs_split(const mask* pairs, int next, int j0, int k0,
                                                        const merged_beads* splits, int nsplits) {
  std::uint64_t count = 0;
  for (int j = j0; j < next && nsplits; j++) {
    mask ks = pairs[j] & split_neighbours(splits, nsplits, j);
    if (j == j0) ks &= ~low_bits(k0);
    count += static_cast<std::uint64_t>(std::popcount(ks));
  }
  return count;
}

// The completed graphs below a graph that cannot win, with two vertices left, counted without
// laying it or them: the graph after an ear of one or two vertices from (j1, k1) on the graph on
// 0..next-1 with classes cc (t's `before` filled as needed), on which every pair from j1 on that
// may take an ear lies close enough for every ear below it (distances only shrink as ears are
// added). Its new vertices are ring neighbours of every other vertex, and so are those of the
// ears below, so only its old pairs take open ears, and a pair may take one exactly when it is
// neither adjacent nor ring neighbours. The completed graphs are then
//  - a closed ear of two vertices at each j from j1;
//  - an open ear of two vertices at each pair (j, k) from (j1, k1);
//  - an ear of one vertex at such a pair (j0, k0) and another at a pair from (j0, k0) that the
//    first does not make ring neighbours (ear_splits): r pairs in row j0 give r (r + 1) / 2 such
//    second ears in that row and r times the pairs of the rows above it, less the pairs that
//    the first ear splits apart.
// The graph's classes are those of cc, but that each class the ear crosses (j1 in bead a, k1 in
// bead b != a) is two rings: the beads from b round to a merged, then the beads after a up to
// before b; and the beads from a round to b merged, then the rest (see add_ear).
std::uint64_t count_two_left(search_state& st, near_end_table& t, const cut_classes& cc, int next,
                             int s, int j1, int k1) {
  const mask old = low_bits(next);
  // The ring neighbours of old vertices (the new ones are ring neighbours of all, see
  // own_class_neighbours, and take no ear): the parent's, and those of the merged beads.
  mask blocked[64];
  std::copy(cc.blocked, cc.blocked + next, blocked);
  // The rings of the crossed classes: ring r is of class arc_class[r], its bead i is bead
  // arc_first[r] + i of that class for 0 < i < arc_size[r].
  int arcs = 0;
  int arc_class[128], arc_first[128], arc_size[128];
  std::uint64_t crossed = 0;
  for_crossed(cc, j1, k1, [&](int c) {
    const int a = cc.where[j1][c];
    const int b = cc.where[k1][c];
    crossed |= std::uint64_t{1} << c;
    const mask* beads = beads_of(cc, c);
    const int m = cc.size[c];
    for (int pass = 0; pass < 2; pass++) {
      const int from_bead = pass == 0 ? a : b;
      const int to_bead = pass == 0 ? b : a;
      const int size = (to_bead - from_bead + m) % m;
      mask* ring = st.arc_ring[arcs];
      mask* before = st.arc_before[arcs];
      ring[1] = 0;
      for (int i = to_bead;; i = i + 1 == m ? 0 : i + 1) {
        ring[1] |= beads[i];
        if (i == from_bead) break;
      }
      for (int i = 1; i < size; i++) ring[i + 1] = beads[(from_bead + i) % m];
      ring[0] = ring[size];
      ring[size + 1] = ring[1];
      before[0] = 0;
      for (int i = 0; i < size; i++) before[i + 1] = before[i] | ring[i + 1];
      join_beside(blocked, ring[1], ring[2] | ring[size]);
      arc_class[arcs] = c;
      arc_first[arcs] = from_bead;
      arc_size[arcs++] = size;
    }
  });
  const int low = std::max(1, j1);
  mask pairs[64];
  std::uint64_t after[65];
  fill_pairs(st, blocked, next, low, pairs, after);
  auto count = static_cast<std::uint64_t>(next + s - std::max(0, j1));
  for (int j0 = low; j0 < next; j0++) {
    mask first = pairs[j0];
    if (j0 == j1) first &= ~low_bits(k1);
    const auto r = static_cast<std::uint64_t>(std::popcount(first));
    count += r + r * (r + 1) / 2 + r * after[j0 + 1];
    for (; first; first &= first - 1) {
      const int k0 = lowest(first);
      merged_beads splits[128];
      int nsplits = ear_splits(t, cc, old, j0, k0, splits, crossed);
      for (int arc = 0; arc < arcs; arc++) {
        const int c = arc_class[arc];
        const int m = cc.size[c];
        auto bead = [&](int v) {
          int i = (cc.where[v][c] - arc_first[arc] + m) % m;
          return i < arc_size[arc] ? i : 0;
        };
        const int a = bead(j0);
        const int b = bead(k0);
        if (a == b) continue;
        split_ring(st.arc_ring[arc], st.arc_before[arc], old, a, b, splits + nsplits);
        nsplits += 2;
      }
      count -= pairs_split(pairs, next, j0, k0, splits, nsplits);
    }
  }
  return count;
}

// Lays the ear, then values the completed graph or grows the partial one, and takes it away.
// While tasks are collected, a completed graph or a graph at the split depth becomes a task.
// cc: the classes of the graph, which may be null when the ear completes it; known: the bounds of
// the graph after the ear when they are already known (it is live).
void child(search_state& st, const cut_classes* cc, int next, int maxcycle, int s, int j, int k,
           bool live, const ear_bounds* known = nullptr) {
  if (st.tasks && take_task(*st.tasks, next + s == st.n, ear_step_of(s, j, k))) return;
  lay_ear_rows(st.adj, next, s, j, k, true);
  if (next + s == st.n) {
    value_completed(st, live);
  } else {
    const mask fresh = low_bits(next + s) & ~low_bits(next);
    if (st.tasks) st.tasks->path.ears.push_back(ear_step_of(s, j, k));
    if (next + s == st.n - 1) {
      mask blocked[64];
      blocked_after_ear(*cc, blocked, j, k, next, fresh);
      grow(st, nullptr, blocked, next + s, maxcycle, pii(j, k), live);
    } else {
      cut_classes grown;
      add_ear(*cc, grown, j, k, next, fresh);
      grow(st, &grown, grown.blocked, next + s, maxcycle, pii(j, k), live, known);
    }
    if (st.tasks) st.tasks->path.ears.pop_back();
  }
  lay_ear_rows(st.adj, next, s, j, k, false);
}

// A child with two left on which every pair that may take an ear lies close enough (see
// count_two_left): one that may win by its parent's bound is valued first, so that it is counted
// at once when its own value says it cannot. Out of line: inlined, it slows grow's ear loop.
[[gnu::noinline]] void two_left_child(search_state& st, const cut_classes& cc, int next,
                                      int maxcycle, int s, int j, int k, bool live) {
  ear_bounds bounds;
  if (live) {
    lay_ear_rows(st.adj, next, s, j, k, true);
    live = value_level(st.adj, next + s, 2, rule_now(*st.settings), bounds, pair_space(st, 2));
    lay_ear_rows(st.adj, next, s, j, k, false);
  }
  if (live)
    child(st, &cc, next, maxcycle, s, j, k, true, &bounds);
  else
    st.count += count_two_left(st, st.near_end[st.n - next - 2], cc, next, s, j, k);
}

// The table of a level with two to four vertices left, emptied for its graph, or none (more or
// fewer left, or tasks being collected). With it, a child with one left is decided from the
// table (with four, one that cannot win), and one with two left counted from its `before`
// (count_two_left).
near_end_table* fresh_near_end(search_state& st, int left, int maxcycle) {
  if (left < 2 || left > 4 || st.tasks) return nullptr;
  near_end_table* t = &st.near_end[left - 2];
  t->beads_ready = false;
  t->balls.reach = maxcycle - 2;
  t->ready = 0;
  t->whole = 0;
  return t;
}

// The pairs of a level that may take a last ear but for its length (fill_pairs), filled when a
// child with one left first asks. Apart from the level: the calls that read them take their
// address, which would keep every field of the level in memory.
struct last_pairs {
  bool ready = false;
  mask row[64];            // row[j]: the k < j of such pairs
  std::uint64_t after[65]; // after[j]: the pairs of rows j and above
};

// One inner level as its ears are decided (see grow): the graph on 0..next-1, the bounds of its
// children, and what it finds out about its last two levels when its ears first ask.
struct level {
  search_state& st;
  const cut_classes* cc; // null when one vertex is left
  const mask* blocked;   // the ring neighbours
  int n, next, maxcycle, left;
  pii minadd;
  bool live;
  const ear_bounds& bounds;
  near_end_table* table;
  // Children with two left that cannot win are counted at once where every pair that may take an
  // ear lies within maxcycle - 3, the bound of an open ear of two. Whether every pair from row j
  // on does, from the last row that has a far pair, found when first asked (none counted at
  // once with other than three or four left).
  int last_far;
  // The same for children with one left, whose last ears are then the pairs from the ear's own
  // pair on, less those the ear splits apart (a closed ear splits none).
  last_pairs& pairs;

  level(search_state& st, const cut_classes* cc, const mask* blocked, int next, int maxcycle,
        pii minadd, bool live, const ear_bounds& bounds, last_pairs& pairs)
      : st(st), cc(cc), blocked(blocked), n(st.n), next(next), maxcycle(maxcycle), left(n - next),
        minadd(minadd), live(live), bounds(bounds), table(fresh_near_end(st, left, maxcycle)),
        last_far(left == 3 || left == 4 ? -2 : next), pairs(pairs) {}

  // Whether every pair from row j on that may take an ear lies within maxcycle - 3.
  bool all_pairs_near_from(int j) {
    if (last_far == -2)
      last_far = last_row_with_far_pair(st, blocked, next, maxcycle - 3, table, cc);
    return j > last_far;
  }

  // Whether the child by an ear of s at j, with two left, is counted at once (two_left_child).
  bool counted_at_once(int s, int j) {
    return s <= 2 && next + s == n - 2 && !st.tasks && all_pairs_near_from(j);
  }

  // Counts the last ears below the child by an ear of s from j0 to k0, which leaves one vertex
  // and cannot win, from the level's pairs; false, counting nothing, where a pair may lie too far.
  bool last_ears_at_once(int s, int j0, int k0) {
    if (st.tasks || !all_pairs_near_from(j0)) return false;
    if (!pairs.ready) {
      fill_pairs(st, blocked, next, std::max(1, minadd.first), pairs.row, pairs.after);
      pairs.ready = true;
    }
    std::uint64_t count = pairs.after[j0 + 1];
    merged_beads splits[128];
    int nsplits = 0;
    if (j0 != k0) {
      count += static_cast<std::uint64_t>(std::popcount(pairs.row[j0] & ~low_bits(k0)));
      nsplits = ear_splits(*table, *cc, low_bits(next), j0, k0, splits);
      count -= pairs_split(pairs.row, next, j0, k0, splits, nsplits);
    }
    st.count += count + last_ears_at_new(st, *table, *cc, next, s, j0, k0, splits, nsplits);
    return true;
  }

  // The ear of s vertices from j to k (j == k: closed), and what lies below it.
  void try_ear(int s, int j, int k) {
    bool child_live = live && ear_may_win(bounds, s, j, k);
    if (next + s == n && !child_live) {
      st.count++;
    } else if (table && next + s == n - 1 && (s <= 2 || !child_live)) {
      if (child_live || !last_ears_at_once(s, j, k))
        last_ear_below(st, *table, *cc, next, s, j, k, child_live);
    } else if (counted_at_once(s, j)) {
      two_left_child(st, *cc, next, maxcycle, s, j, k, child_live);
    } else {
      child(st, cc, next, maxcycle, s, j, k, child_live);
    }
  }

  // The closed ears, by size, then by vertex from minadd on; a size that completes the graph
  // and cannot win is counted at once.
  [[gnu::always_inline]] void try_closed_ears() {
    const int first_j = std::max(0, minadd.first);
    if (left <= 1) return;
    for (int s = 2; s <= std::min(maxcycle - 1, left); s++) {
      if (next + s == n && !(live && bounds.live_size[s])) {
        st.count += static_cast<u128>(next - first_j);
        continue;
      }
      for (int j = first_j; j < next; j++) try_ear(s, j, j);
    }
  }

  // The pairs that may take open ears: k < j, not below minadd, not adjacent, with table entry
  // + 1 < maxcycle, that keep the graph minimal; listed in (j, k) order with their entries, or
  // counted at once where they are the last ears and cannot win. Returns how many are listed.
  [[gnu::always_inline]] int list_open_pairs(open_pair* cands) {
    int ncands = 0;
    const bool longest = st.bound == ear_bound::longest && left > 2;
    const bool count_only = left == 1 && !live;
    const mask placed = low_bits(next);
    mask layer[64];
    for (int j = std::max(1, minadd.first); j < next; j++) {
      mask ks = low_bits(j) & ~st.adj[j];
      if (j == minadd.first) ks &= ~low_bits(minadd.second);
      if (!ks) continue;
      const bool from_table = table && !longest;
      if (from_table) {
        fill_vertex(st, *table, *cc, next, j);
        ks &= ~blocked[j] & ball_around(table->balls, j, table->balls.reach);
      } else {
        ks &= ~blocked[j];
        if (ks && !longest) {
          int layers = layers_up_to(st.adj, placed, j, maxcycle - 2, ks, layer);
          ks &= ball_of(layer, layers);
        }
      }
      if (!ks) continue;
      if (count_only) {
        st.count += static_cast<u128>(std::popcount(ks));
        continue;
      }
      for (; ks; ks &= ks - 1) {
        int k = lowest(ks);
        int entry = 0;
        if (from_table)
          entry = distance(table->balls, j, k);
        else if (longest)
          entry = capped_longest_path(st.adj, next, k, j, maxcycle - 1);
        else
          entry = layer_of(layer, k);
        if (entry + 1 < maxcycle) put_open_pair(cands[ncands++], j, k, entry);
      }
    }
    return ncands;
  }
};

// One inner level: the graph on 0..next-1 is minimal, with the ring neighbours `blocked`, and the
// classes cc, which are null when one vertex is left. A level that is not live cannot lead to a
// winning graph, so its completed graphs are only counted.
void grow(search_state& st, const cut_classes* cc, const mask* blocked, int next, int maxcycle,
          pii minadd, bool live, const ear_bounds* known) {
  const int left = st.n - next;
  poll_task(st.signal, st.count);
  ear_bounds own_bounds;
  if (st.tasks)
    open_bounds(left, own_bounds); // collecting tasks counts nothing: every ear is taken
  else if (live && !known)
    live =
        value_level(st.adj, next, left, rule_now(*st.settings), own_bounds, pair_space(st, left));
  last_pairs pairs;
  level lv(st, cc, blocked, next, maxcycle, minadd, live, known ? *known : own_bounds, pairs);
  lv.try_closed_ears();
  open_pair cands[64 * 63 / 2];
  const int ncands = lv.list_open_pairs(cands);
  // An open ear fits where entry + s < maxcycle.
  try_open_ears(cands, ncands, left, maxcycle - 1,
                [&](int s, int j, int k) { lv.try_ear(s, j, k); });
}

// The classes of the start cycle on 0..c-1: one class, each vertex its own bead.
void start_classes(int c, cut_classes& cycle) {
  cycle = cut_classes{};
  cycle.count = 1;
  cycle.start[0] = 0;
  cycle.size[0] = c;
  for (int v = 0; v < c; v++) {
    cycle.ring[v + 1] = bit(v);
    cycle.where[v][0] = static_cast<std::uint8_t>(v);
  }
  cycle.ring[0] = bit(c - 1);
  cycle.ring[c + 1] = bit(0);
  for (int v = 0; v < c; v++) cycle.blocked[v] = ring_neighbours(cycle, v);
}

thread_local search_state state;

search_state& fresh_state(const search_settings& settings, ear_bound bound) {
  search_state& st = state;
  start_state(st, settings);
  st.bound = bound;
  st.count = 0;
  return st;
}

template <ear_bound bound>
std::vector<search_task> tasks_of(const search_settings& settings, int depth, std::size_t limit) {
  return collect_tasks(settings.n, depth, limit, [&](int c, task_collector& collector) {
    search_state& st = fresh_state(settings, bound);
    st.tasks = &collector;
    auto cycle = std::make_unique<cut_classes>();
    lay_cycle_rows(st.adj, c);
    start_classes(c, *cycle);
    grow(st, cycle.get(), cycle->blocked, c, c, pii(-1, -1), true);
  });
}

template <ear_bound bound>
search_counts run_task(const search_settings& settings, const search_task& task, std::uint64_t) {
  search_state& st = fresh_state(settings, bound);
  const int n = settings.n;
  // The classes after each ear: a completed graph needs none.
  std::vector<cut_classes> classes(task.ears.size() + 1);
  start_classes(task.cycle, classes[0]);
  std::size_t laid = 0;
  const int next = lay_task_rows(st.adj, task, [&](ear_step e, int placed) {
    if (placed + e.s < n)
      add_ear(classes[laid], classes[laid + 1], e.j, e.k, placed,
              low_bits(placed + e.s) & ~low_bits(placed));
    laid++;
  });
  if (next == n) {
    value_completed(st, true);
  } else {
    const pii minadd =
        task.ears.empty() ? pii(-1, -1) : pii(task.ears.back().j, task.ears.back().k);
    grow(st, &classes[laid], classes[laid].blocked, next, task.cycle, minadd, true);
  }
  return {st.count, 0};
}

} // namespace

const search_engine ordered_shortest_engine{tasks_of<ear_bound::shortest>,
                                            run_task<ear_bound::shortest>, nullptr};
const search_engine ordered_longest_engine{tasks_of<ear_bound::longest>,
                                           run_task<ear_bound::longest>, nullptr};
