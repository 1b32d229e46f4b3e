// The generators of two whole families, each graph once up to isomorphism, in a fixed order:
// every minimally 2-edge-connected graph on n vertices (M2EC: connected, no bridge, and without
// any one edge it has a bridge) and every minimally 2-connected one (M2C: without any one edge it
// has a cut vertex). The method is McKay's canonical construction path ("Isomorph-free
// exhaustive generation", J. Algorithms 26, 1998), growing graphs by ears.
//
// Chains. A chain of a graph that is not a cycle is a maximal path whose inner vertices all have
// degree 2: its ends have degree 3 or more, or it is closed, from a vertex back to itself.
// Removing a chain deletes its inner vertices and its edges. A chain is removable when it has an
// inner vertex and the graph without it is still 2-edge-connected (M2C: 2-connected).
//
// Every graph but a cycle has a parent. Let G be M2EC and not a cycle. Suppressing its vertices of
// degree 2 leaves a multigraph H (loops and parallel edges allowed) of minimum degree 3 that is
// 2-edge-connected, so by Robbins' theorem (1939) it has an ear decomposition, closed ears
// allowed. Its last ear has no inner vertex (that vertex would have degree 2 in H), so it is one
// edge f of H with H - f 2-edge-connected: f is a chain of G, and G without it, a subdivision of
// H - f, is 2-edge-connected. The chain has an inner vertex, since a single edge whose removal
// leaves G 2-edge-connected contradicts minimality. So G has a removable chain. And G without any
// removable chain is M2EC: were (G - chain) - e 2-edge-connected, so would be G - e, which is it
// plus an ear. It is simple and has three vertices or more (one vertex alone would make G a
// cycle). For M2C the same holds with Whitney's open ear decompositions (1932): H is 2-connected,
// the last ear of an open ear decomposition of H is one edge, "cut vertex" stands for "bridge",
// and every chain is open.
//
// The tree. Its roots are the cycles on 3..n vertices. The children of a graph P on m vertices are
// P plus an ear of s >= 1 new vertices m..m+s-1, open between j != k or (M2EC only) closed at j
// with s >= 2, kept when the child is minimal and the ear lies in the orbit, under the child's
// automorphisms, of its canonical removable chain. The ear is a chain of the child (its inner
// vertices have degree 2, j and k now 3 or more) and P is the child without it, so McKay's
// argument gives each graph once: its parent's class is fixed by the canonical chain, and two
// ears of P give isomorphic kept children only if an automorphism of P maps the one's ends and
// size to the other's. So only the least pair {j, k} of each orbit of Aut(P) on pairs takes ears
// (nauty's generators joined by union-find), with every s.
//
// The canonical chain, chosen without regard to labels: of the removable chains, those with the
// largest key (inner vertices, closed before open, end degrees, then around each end the vertices
// within distance 2 and the sum of its neighbours' squared degrees); of those, the one holding the
// inner vertex that comes first in nauty's canonical labelling. nauty is asked only when chains
// tie with the ear and some of them do not join the ear's own ends: chains of one size between the
// same ends are swapped by an automorphism. An ear with a removable chain of larger key is dropped
// when that chain is met.
//
// What is decided before an ear is laid, once per parent:
// - Minimality. P + ear - e is 2-edge-connected exactly when the ear's ends lie in the two
//   2-edge-connected components at the ends of the path that the bridges of P - e form (M2C: in
//   the two end blocks of P - e, away from their cut vertices). Those pairs are forbidden, found by
//   one walk per chain (P without the chain is P - e with a hanging path, for its end edges e).
// - Length. A removable chain of P that neither end of the ear lies inside stays a removable chain
//   of the child, of the same size: a shorter ear is never canonical. The ear's ends lie inside
//   two chains at most, so the three longest removable chains of P bound every pair.
// - Orbits. Many graphs keep no child, so nauty is asked for the orbits on pairs only when the
//   first child is kept; the pairs tried before then are tried in order anyway.
//
// Only graphs on exactly n vertices are counted and valued. The tasks are the tree's nodes a
// number of ears below the roots, listed in the order the whole run visits them; the n-cycle, a
// root with no ears, is the last task. Each thread keeps its own state (and nauty its own).
//
// Cutting what cannot win. Below a node P on m vertices every graph keeps P as its graph on
// 0..m-1 and adds n - m vertices in ears, so completions.cpp bounds the pp value of every graph
// below P. Unless every graph wins (a list of them all) or --exhaustive asks for every graph, the
// walk cuts (grow_cutting): it values P's packings once (value_level, with the sums over pairs)
// and gives up P when the bound cannot reach the rule; otherwise it values each child before it
// is laid, exactly, from those sums (value_after_ear). A completed child is counted there, and
// only one that wins is laid and checked for being canonical; a child with vertices still to
// place is given up when its value times 3 per vertex left cannot win (the restriction
// argument) or when the bound that keeps its ear whole, from P's sums (completions.cpp, step 7),
// cannot; else it is laid, checked, bounded by its own packings (one walk), and only a child that
// passes is valued with its own sums over pairs, bounded by them, and grown. The
// children that stay are those of the whole tree, in its order, so every winner comes as it would
// without the cut; what changes is what is counted: each completed child valued, which may be one
// class more than once (by its parent's sums, once for each parent and pair that reaches it). The
// rule to reach is the run's, raised by a cut floor a list of the best graphs fixes before the run.
// The walk that cuts the tree into tasks cuts and counts as the tasks do, and hands what it
// counted to the next task it makes, so the counts do not depend on where the tasks begin.
#include "minimal_family.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

#include "bound.h"
#include "completions.h"
#include "orbits.h"
#include "packing.h"

namespace {

enum class family {
  bridgeless, // minimally 2-edge-connected
  blocks,     // minimally 2-connected
};

// A chain with at least one inner vertex: its inner vertices and its ends (a == b when closed).
struct chain {
  mask inner;
  int a, b;
};

struct search_state {
  int n;
  family kind;
  const search_settings* settings;
  mask adj[64];
  search_counts counts;
  // Whether the search cuts subtrees that cannot win (below), and against what.
  bool cutting;
  win_rule cut_rule;
  // value_level's sums over pairs, a block for each graph size on the way down.
  std::vector<std::uint64_t> pairs;
  task_signal* signal;   // the runner's, for this thread; null outside a run of tasks
  task_collector* tasks; // set while the search is cut into tasks
  search_counts carried; // while cut into tasks: what the walk counted since the last task
};

thread_local search_state state;

int degree(const mask* rows, int v) {
  return std::popcount(rows[v]);
}

// One depth-first walk (Tarjan's low points) over the graph on `verts` from `root`: the vertices
// reached, the cut vertices among them and, at each, the other ends of its bridges.
struct low_points {
  mask reached;
  mask cut;
  bool bridged;
  mask bridge_nb[64];
};

void walk(const mask* rows, mask verts, int root, low_points& w) {
  int discovered[64], low[64], parent[64], stack[64];
  int clock = 0, depth = 0, root_children = 0;
  w.reached = bit(root);
  w.cut = 0;
  w.bridged = false;
  for (mask f = verts; f; f &= f - 1) w.bridge_nb[lowest(f)] = 0;
  discovered[root] = low[root] = clock++;
  parent[root] = -1;
  stack[depth++] = root;
  while (depth > 0) {
    int v = stack[depth - 1];
    if (mask fresh = rows[v] & verts & ~w.reached) {
      int c = lowest(fresh);
      w.reached |= bit(c);
      parent[c] = v;
      discovered[c] = low[c] = clock++;
      // Every neighbour seen before c, but its parent, is an ancestor of c (bridges.cpp).
      for (mask back = rows[c] & w.reached & ~bit(v) & ~bit(c); back; back &= back - 1)
        low[c] = std::min(low[c], discovered[lowest(back)]);
      stack[depth++] = c;
    } else {
      depth--;
      int p = parent[v];
      if (p < 0) continue;
      if (low[v] > discovered[p]) {
        w.bridged = true;
        w.bridge_nb[v] |= bit(p);
        w.bridge_nb[p] |= bit(v);
      }
      if (parent[p] < 0)
        root_children++;
      else if (low[v] >= discovered[p])
        w.cut |= bit(p);
      low[p] = std::min(low[p], low[v]);
    }
  }
  if (root_children > 1) w.cut |= bit(root);
}

// Whether the graph on `verts` is 2-edge-connected (M2EC) or 2-connected (M2C).
bool still_connected(family kind, const mask* rows, mask verts) {
  low_points w;
  walk(rows, verts, lowest(verts), w);
  if (w.reached != verts) return false;
  return kind == family::blocks ? w.cut == 0 : !w.bridged;
}

// The chains with an inner vertex of the graph on m vertices, which is not a cycle; returns how
// many.
int chains_of(const mask* rows, int m, chain* out) {
  mask two = 0;
  for (int v = 0; v < m; v++)
    if (degree(rows, v) == 2) two |= bit(v);
  mask done = 0;
  int count = 0;
  for (mask ends = low_bits(m) & ~two; ends; ends &= ends - 1) {
    const int a = lowest(ends);
    for (mask first = rows[a] & two; first; first &= first - 1) {
      int cur = lowest(first);
      if (done >> cur & 1U) continue; // a closed chain, met from its other side
      int prev = a;
      mask inner = 0;
      while (two >> cur & 1U) {
        inner |= bit(cur);
        int next = lowest(rows[cur] & ~bit(prev));
        prev = cur;
        cur = next;
      }
      done |= inner;
      out[count++] = chain{inner, a, cur};
    }
  }
  return count;
}

// After a walk: the vertices joined to `from` by paths without a bridge.
mask bridge_free_part(const mask* rows, const low_points& w, mask verts, int from) {
  mask seen = bit(from);
  for (mask frontier = seen; frontier;) {
    mask reached = 0;
    for (mask f = frontier; f; f &= f - 1) reached |= rows[lowest(f)] & ~w.bridge_nb[lowest(f)];
    frontier = reached & verts & ~seen;
    seen |= frontier;
  }
  return seen;
}

// The vertices joined to `from` by paths within `allowed`.
mask part_within(const mask* rows, mask allowed, int from) {
  mask seen = bit(from);
  for (mask frontier = seen; frontier;) {
    mask reached = 0;
    for (mask f = frontier; f; f &= f - 1) reached |= rows[lowest(f)];
    frontier = reached & allowed & ~seen;
    seen |= frontier;
  }
  return seen;
}

// What the children of a graph P on m vertices are judged by before they are laid.
struct parent_view {
  // forbidden[x]: the vertices y such that an open ear from x to y leaves the child, less some
  // edge e of P, 2-edge-connected (2-connected): the child is not minimal. P - e is a path of
  // 2-edge-connected components (of blocks) with e's ends in its end parts, and the ear closes it
  // up exactly when its ends lie in those two parts (away from the cut vertices). Neighbours are
  // always forbidden; an edge between two inner vertices of a chain forbids nothing more.
  mask forbidden[64];
  // The longest removable chains of P, at most three, longest first. They stay removable chains
  // of a child whose ear does not end inside them, so such an ear must be at least as long: an
  // ear's two ends lie inside two chains at most.
  int longest = 0;
  int length[3];
  mask inner[3];
};

void forbid(parent_view& p, mask side, mask other) {
  for (mask f = side; f; f &= f - 1) p.forbidden[lowest(f)] |= other;
  for (mask f = other; f; f &= f - 1) p.forbidden[lowest(f)] |= side;
}

void keep_if_longer(parent_view& p, const chain& c) {
  const int length = std::popcount(c.inner);
  int at = p.longest < 3 ? p.longest++ : 3;
  while (at > 0 && p.length[at - 1] < length) {
    if (at < 3) p.length[at] = p.length[at - 1], p.inner[at] = p.inner[at - 1];
    at--;
  }
  if (at < 3) p.length[at] = length, p.inner[at] = c.inner;
}

// The least size of an ear from j to k that can be canonical: the longest removable chain of
// P that neither end lies inside.
int shortest_ear(const parent_view& p, int j, int k) {
  const mask ends = bit(j) | bit(k);
  for (int i = 0; i < p.longest; i++)
    if (!(p.inner[i] & ends)) return p.length[i];
  return 0;
}

// One walk per chain: for an edge between vertices of degree 3 or more, of P - e; for a chain
// with inner vertices, of P without it (Q), which shows whether it is removable and, as
// P - e for its end edges e is Q with a hanging path, which ears those edges forbid.
void view_parent(const search_state& st, int m, parent_view& p) {
  const mask verts = low_bits(m);
  const bool blocks = st.kind == family::blocks;
  mask rows[64];
  mask big = 0;
  for (int v = 0; v < m; v++) {
    rows[v] = st.adj[v];
    p.forbidden[v] = st.adj[v];
    if (degree(st.adj, v) > 2) big |= bit(v);
  }
  p.longest = 0;
  low_points w;
  for (mask ends = big; ends; ends &= ends - 1) {
    const int u = lowest(ends);
    for (mask higher = st.adj[u] & big & ~low_bits(u + 1); higher; higher &= higher - 1) {
      const int v = lowest(higher);
      set_row_edge(rows, u, v, false);
      walk(rows, verts, u, w);
      if (blocks)
        forbid(p, part_within(rows, verts & ~w.cut, u), part_within(rows, verts & ~w.cut, v));
      else
        forbid(p, bridge_free_part(rows, w, verts, u), bridge_free_part(rows, w, verts, v));
      set_row_edge(rows, u, v, true);
    }
  }
  chain chains[64];
  const int count = chains_of(st.adj, m, chains);
  for (int i = 0; i < count; i++) {
    const chain& c = chains[i];
    const mask rest = verts & ~c.inner;
    walk(st.adj, rest, c.a, w);
    if (w.reached == rest && (blocks ? !w.cut : !w.bridged)) keep_if_longer(p, c);
    // Without the edge from a to the chain, the chain hangs from b, which makes b a cut vertex.
    const mask at_a = st.adj[c.a] & c.inner, at_b = st.adj[c.b] & c.inner;
    if (blocks) {
      forbid(p, part_within(st.adj, rest & ~w.cut & ~bit(c.b), c.a), at_a);
      forbid(p, part_within(st.adj, rest & ~w.cut & ~bit(c.a), c.b), at_b);
    } else {
      forbid(p, bridge_free_part(st.adj, w, rest, c.a), at_a);
      forbid(p, bridge_free_part(st.adj, w, rest, c.b), at_b);
    }
  }
}

// What decides first which removable chain is canonical, larger first: inner vertices, closed
// before open, then the ends' degrees.
std::uint32_t key_of(const mask* rows, const chain& c) {
  const auto s = static_cast<std::uint32_t>(std::popcount(c.inner));
  const auto da = static_cast<std::uint32_t>(degree(rows, c.a));
  const auto db = static_cast<std::uint32_t>(degree(rows, c.b));
  return s << 16 | std::uint32_t{c.a == c.b} << 15 | std::max(da, db) << 8 | std::min(da, db);
}

// What decides between removable chains of equal key, larger first: for each end, the vertices
// within distance 2 and the sum of its neighbours' squared degrees.
std::uint64_t ends_key(const mask* rows, const chain& c) {
  auto of = [rows](int v) {
    mask near = rows[v] | bit(v);
    std::uint64_t squares = 0;
    for (mask f = rows[v]; f; f &= f - 1) {
      const int u = lowest(f);
      near |= rows[u];
      squares += static_cast<std::uint64_t>(degree(rows, u) * degree(rows, u));
    }
    return static_cast<std::uint64_t>(std::popcount(near)) << 20 | squares;
  };
  const std::uint64_t a = of(c.a), b = of(c.b);
  return std::max(a, b) << 32 | std::min(a, b);
}

// Whether the ear just laid (vertices m..m+s-1, ends j and k) is the canonical removable chain of
// the graph it completes, up to its automorphisms.
bool canonical_ear(const search_state& st, int m, int s, int j, int k) {
  const int size = m + s;
  const mask verts = low_bits(size);
  const chain ear{verts & ~low_bits(m), j, k};
  chain chains[64];
  const int count = chains_of(st.adj, size, chains);
  const std::uint32_t own = key_of(st.adj, ear);
  std::uint64_t own_ends = 0; // ends_key of the ear, once a chain of equal key asks for it
  mask ties = 0;
  bool parallel = true; // whether every chain tied with the ear joins the same ends
  for (int i = 0; i < count; i++) {
    const chain& c = chains[i];
    if (c.inner == ear.inner) continue;
    const std::uint32_t key = key_of(st.adj, c);
    if (key < own) continue;
    if (key == own) {
      if (!own_ends) own_ends = ends_key(st.adj, ear);
      const std::uint64_t ends = ends_key(st.adj, c);
      if (ends < own_ends || !still_connected(st.kind, st.adj, verts & ~c.inner)) continue;
      if (ends > own_ends) return false;
      ties |= c.inner;
      parallel &= (c.a == j && c.b == k) || (c.a == k && c.b == j);
    } else if (still_connected(st.kind, st.adj, verts & ~c.inner)) {
      return false;
    }
  }
  // Chains of one size between the same ends are swapped by an automorphism: a tie among them
  // only is no tie.
  return !ties || parallel || in_orbit_of_first(st.adj, size, ties | ear.inner, ear.inner);
}

void grow(search_state& st, int m);
struct valued_level;
void grow_cutting(search_state& st, int m, bool bounded, valued_level* valued = nullptr);

// Graphs with at most this many vertices to place are not split (taken_as_task).
constexpr int whole_task_left = 3;

// Takes the child reached by `step` as a task when the search is being cut into tasks and the
// child is completed or at the split depth; the task carries what the walk counted before it.
bool taken_as_task(search_state& st, bool completed, ear_step step, double weight = 0) {
  if (!st.tasks) return false;
  // Below a graph with few vertices to place most graphs are completed ones, which the walk that
  // cuts the run into tasks would value on its way: it is a task of its own instead.
  int placed = st.tasks->path.cycle + step.s;
  for (const ear_step& e : st.tasks->path.ears) placed += e.s;
  if (st.cutting && !completed && st.n - placed <= whole_task_left) {
    if (st.tasks->tasks->size() >= st.tasks->limit) throw too_many_tasks{};
    st.tasks->tasks->push_back(st.tasks->path);
    st.tasks->tasks->back().ears.push_back(step);
  } else if (!take_task(*st.tasks, completed, step)) {
    return false;
  }
  st.tasks->tasks->back().before = st.carried;
  st.tasks->tasks->back().weight = weight;
  st.carried = search_counts{};
  return true;
}

// The orbits of a graph's automorphisms on pairs, by their least pairs: only those take ears.
struct pair_orbits {
  mask leaders[64];
  bool known = false;
};

// Whether the pair (j, k) of the graph on m vertices leads its orbit; the orbits are asked of
// nauty when the graph's first child is kept, since many graphs keep none.
bool pair_leads(search_state& st, int m, pair_orbits& orbits, int j, int k) {
  if (!orbits.known) {
    pair_orbit_leaders(st.adj, m, orbits.leaders); // reads the vertices below m only
    orbits.known = true;
  }
  return orbits.leaders[j] >> k & 1U;
}

// The kept child reached by the ear `step` (laid): valued when complete, grown otherwise. While
// tasks are collected, a completed graph or a graph at the split depth becomes a task.
void child(search_state& st, int m, ear_step step) {
  const bool completed = m + step.s == st.n;
  // The whole family grows about 3.5 times a vertex, the blocks about 2.9 times.
  const double growth = st.kind == family::bridgeless ? 3.5 : 2.9;
  if (taken_as_task(st, completed, step, std::pow(growth, st.n - m - step.s))) return;
  if (completed) {
    st.counts.graphs++;
    value_completed(*st.settings, st.adj);
    return;
  }
  if (st.tasks) st.tasks->path.ears.push_back(step);
  grow(st, m + step.s);
  if (st.tasks) st.tasks->path.ears.pop_back();
}

// Every kept child of the graph on m < n vertices, in order: by pair, then by ear size. Only
// the least pair of each orbit of the graph's automorphisms on pairs takes ears; the orbits are
// asked of nauty when the first child is kept, since many graphs keep none.
void grow(search_state& st, int m) {
  if (st.cutting) return grow_cutting(st, m, false);
  poll_task(st.signal, st.counts.graphs);
  const bool closed = st.kind == family::bridgeless;
  const int room = st.n - m;
  parent_view p;
  view_parent(st, m, p);
  pair_orbits orbits;
  for (int j = 0; j < m; j++) {
    const mask ks = (closed ? bit(j) : 0) | (low_bits(m) & ~low_bits(j + 1) & ~p.forbidden[j]);
    for (mask each = ks; each; each &= each - 1) {
      const int k = lowest(each);
      if (orbits.known && !(orbits.leaders[j] >> k & 1U)) continue;
      for (int s = std::max(j == k ? 2 : 1, shortest_ear(p, j, k)); s <= room; s++) {
        lay_ear_rows(st.adj, m, s, j, k, true);
        bool keep = canonical_ear(st, m, s, j, k);
        if (keep && !pair_leads(st, m, orbits, j, k)) {
          lay_ear_rows(st.adj, m, s, j, k, false);
          break;
        }
        if (keep) child(st, m, ear_step_of(s, j, k));
        lay_ear_rows(st.adj, m, s, j, k, false);
      }
    }
  }
  poll_task(st.signal,
            st.counts.graphs); // the graphs just valued show before the level above goes on
}

// A guess of the size of the subtree below a graph with `left` vertices to place whose bound is
// `bound`, for balancing tasks only: subtrees shrink fast as the bound nears what must be beaten.
double size_guess(double bound, const win_rule& rule, int left) {
  const double ratio = bound / std::max(1.0, static_cast<double>(rule.threshold));
  return std::pow(ratio, 3) * std::pow(1.5, left);
}

// The pp value of the graph after the ear (s vertices from j to k) that the graph on m vertices
// would take: from value_level's sums (what its packings hold of j and k, `ends`), or by laying
// it where the graph is too large for them.
u128 child_value(search_state& st, const ear_bounds& b, const ear_ends& ends, int m, int s) {
  if (b.both) return value_after_ear(b, ends, s);
  lay_ear_rows(st.adj, m, s, ends.j, ends.k, true);
  const u128 pp = pack_value(st.adj, m + s);
  lay_ear_rows(st.adj, m, s, ends.j, ends.k, false);
  return pp;
}

// A level as valued: value_level's bounds and, once the completion bound has read the sums over
// pairs, the shares free at two vertices (pair_free_shares), which the children's judging reads
// again.
struct valued_level {
  ear_bounds b;
  double both_free[64];
  bool paired = false;
};

// The packings of the level's graph on m vertices as the completion bound reads them: with the
// sums over pairs where the level has them all.
packing_parts parts_of(valued_level& level, int m) {
  const ear_bounds& b = level.b;
  packing_parts parts{b.pp, b.avoid, b.avoid_near, m};
  if (!b.both || b.lazy_rows) return parts;
  if (!level.paired) pair_free_shares(b.rows, m, b.pp, b.avoid_near, b.both, level.both_free);
  level.paired = true;
  parts.both_free = level.both_free;
  return parts;
}

// Whether some graph below the level's graph on m vertices may win by the completion bound;
// `bound` gets the bound if so.
bool level_bound_wins(const search_state& st, valued_level& level, int m, double& bound) {
  const std::optional<double> found = winning_bound(parts_of(level, m), st.n - m, st.cut_rule);
  if (found) bound = *found;
  return found.has_value();
}

// Values the level of the graph on m vertices (value_level, into the graph size's block of sums
// over pairs); false when no graph below it can win, by value_level or by its completion bound
// (unless `bounded`). `bound`: that bound, where it was asked and may win.
bool level_may_win(search_state& st, int m, bool bounded, valued_level& level, double& bound) {
  std::uint64_t* pairs = m <= 40 ? st.pairs.data() + m * 40 * 40 : nullptr;
  level.paired = false;
  if (!value_level(st.adj, m, st.n - m, st.cut_rule, level.b, pairs)) return false;
  return bounded || level_bound_wins(st, level, m, bound);
}

// Whether the kept child just laid, on m vertices, may lead to a winning graph, and if so its
// bound (for the task weights). Most children are cut by the bound from their vertices' shares
// alone, which one walk over the packings gives; a child that passes it is valued as its level
// will be (with the sums over pairs that the sharper bound reads), into `level`, and `valued` is
// set.
bool child_may_win(search_state& st, int m, valued_level& level, bool& valued, double& bound) {
  valued = false;
  const int left = st.n - m;
  if (level_makes_pairs(m, left)) {
    // The sharper bound gives the weight: this one only decides.
    if (!completions_may_win(st.adj, m, left, st.cut_rule)) return false;
  } else {
    const std::optional<double> found = winning_bound(st.adj, m, left, st.cut_rule);
    if (!found) return false;
    bound = *found;
  }
  if (!level_may_win(st, m, true, level, bound)) return false;
  valued = true;
  // Without the sums over pairs the bound would be the one just asked.
  return !level.b.both || level.b.lazy_rows || level_bound_wins(st, level, m, bound);
}

// grow for a search that cuts (see the opening comment): the same children in the same order,
// less those below which no graph can win. `bounded`: the graph has passed completions_may_win;
// `valued`: and its level has been valued (child_may_win).
void grow_cutting(search_state& st, int m, bool bounded, valued_level* valued) {
  poll_task(st.signal, st.counts.graphs);
  const bool closed = st.kind == family::bridgeless;
  const int room = st.n - m;
  const win_rule& rule = st.cut_rule;
  // The counts of the walk: the task's own, or, while cut into tasks, what the next task carries.
  search_counts& counts = st.tasks ? st.carried : st.counts;
  valued_level own;
  valued_level& here = valued ? *valued : own;
  const ear_bounds& b = here.b;
  double bound = 0;
  if (!valued && !level_may_win(st, m, bounded, here, bound)) {
    counts.cut++;
    return;
  }
  valued_level level; // a kept child's, valued by child_may_win
  // The children are judged before they are laid where the sums over pairs are at hand.
  first_ear_terms ahead;
  ahead.open = true;
  if (b.both && room <= 16) first_ear_terms_of(parts_of(here, m), room, rule, ahead);
  parent_view p;
  view_parent(st, m, p);
  pair_orbits orbits;
  for (int j = 0; j < m; j++) {
    const mask ks = (closed ? bit(j) : 0) | (low_bits(m) & ~low_bits(j + 1) & ~p.forbidden[j]);
    for (mask each = ks; each; each &= each - 1) {
      const int k = lowest(each);
      if (orbits.known && !(orbits.leaders[j] >> k & 1U)) continue;
      // What P's packings hold of j and k decides the value after an ear of every size.
      ear_ends ends{{}, j, k};
      if (b.both) ear_ends_of(b, j, k, ends);
      double end_shares[3][3];
      bool shared = false;
      for (int s = std::max(j == k ? 2 : 1, shortest_ear(p, j, k)); s <= room; s++) {
        // Valued before it is laid: most children cannot win and are never made.
        const u128 value = child_value(st, b, ends, m, s);
        const bool completed = s == room;
        // Only what is fixed for the run decides what is laid: which child is first kept decides
        // when the orbits are asked, and so which pairs are valued and counted.
        if (completed) {
          counts.graphs++;
          if (!rule.wins(value)) continue;
        } else if (!rule.wins(value * power_of_three(room - s))) {
          counts.cut++;
          continue;
        } else if (!ahead.open) {
          if (!shared) ear_end_shares(b, ends, end_shares), shared = true;
          if (!first_ear_may_win(ahead, s, end_shares)) {
            counts.cut++;
            continue;
          }
        }
        lay_ear_rows(st.adj, m, s, j, k, true);
        bool keep = canonical_ear(st, m, s, j, k);
        if (keep && !pair_leads(st, m, orbits, j, k)) {
          lay_ear_rows(st.adj, m, s, j, k, false);
          break;
        }
        // The bound of a kept child by its own packings: their count grows with its size, the
        // check of the chains hardly, so this comes after.
        double weight = 0;
        bool level_valued = false;
        if (keep && !completed) {
          if (!child_may_win(st, m + s, level, level_valued, bound)) {
            counts.cut++;
            keep = false;
          }
          weight = size_guess(bound, rule, room - s);
        }
        const ear_step step = ear_step_of(s, j, k);
        if (keep && !taken_as_task(st, completed, step, weight)) {
          if (completed) {
            if (rule_now(*st.settings).wins(value)) st.settings->on_find(value, st.adj);
          } else {
            if (st.tasks) st.tasks->path.ears.push_back(step);
            grow_cutting(st, m + s, true, level_valued ? &level : nullptr);
            if (st.tasks) st.tasks->path.ears.pop_back();
          }
        }
        lay_ear_rows(st.adj, m, s, j, k, false);
      }
    }
  }
  poll_task(st.signal, st.counts.graphs);
}

// What the search cuts against: the settings' rule, raised to the cut floor where that is more.
win_rule cut_rule_of(const search_settings& settings) {
  const win_rule& rule = settings.rule;
  if (settings.cut_floor < 0) return rule;
  const bool higher = rule.threshold < 0 || settings.cut_floor > rule.threshold ||
                      (settings.cut_floor == rule.threshold && rule.ties);
  return higher ? win_rule{settings.cut_floor, true} : rule;
}

search_state& fresh_state(const search_settings& settings, family kind) {
  search_state& st = state;
  start_state(st, settings);
  st.kind = kind;
  st.counts = search_counts{};
  st.cut_rule = cut_rule_of(settings);
  // Where every graph wins (a list of every graph), nothing can be cut.
  st.cutting = !settings.exhaustive && st.cut_rule.threshold >= 0;
  if (st.cutting && st.pairs.empty()) st.pairs.resize(41 * 40 * 40);
  st.carried = search_counts{};
  return st;
}

template <family kind>
std::vector<search_task> tasks_of(const search_settings& settings, int depth, std::size_t limit) {
  const int n = settings.n;
  // Cycles up to n: the n-cycle is a completed graph with no ears.
  search_counts carried;
  return collect_tasks(n + 1, depth, limit, [&](int c, task_collector& collector) {
    // The n-cycle is a completed graph with no ears; a cycle with few vertices to place, in a
    // search that cuts, a task of its own (see taken_as_task).
    if (c == n || (n - c <= whole_task_left && !settings.exhaustive &&
                   cut_rule_of(settings).threshold >= 0)) {
      if (collector.tasks->size() >= collector.limit) throw too_many_tasks{};
      collector.tasks->push_back(search_task{c, {}, carried});
      carried = search_counts{};
      return;
    }
    search_state& st = fresh_state(settings, kind);
    st.tasks = &collector;
    st.carried = carried;
    lay_cycle_rows(st.adj, c);
    grow(st, c);
    carried = st.carried;
  });
}

template <family kind>
search_counts run_task(const search_settings& settings, const search_task& task, std::uint64_t) {
  search_state& st = fresh_state(settings, kind);
  const int next = lay_task_rows(st.adj, task);
  if (next < st.n) {
    // A graph reached by ears has passed the checks of its parent's walk.
    if (st.cutting)
      grow_cutting(st, next, !task.ears.empty());
    else
      grow(st, next);
  } else if (st.cutting && !task.ears.empty()) {
    // Its parent counted it when it valued it, and handed it on because it wins.
    value_completed(settings, st.adj);
  } else {
    st.counts.graphs++;
    value_completed(settings, st.adj);
  }
  return st.counts;
}

template <family kind>
std::vector<search_task> split_task(const search_settings& settings, const search_task& task,
                                    search_counts& after) {
  std::vector<search_task> tasks;
  after = search_counts{};
  task_collector collector{&tasks, ~std::size_t{0}, static_cast<int>(task.ears.size()) + 1, task};
  collector.path.before = search_counts{};
  search_state& st = fresh_state(settings, kind);
  st.tasks = &collector;
  const int next = lay_task_rows(st.adj, task);
  // A graph with few vertices to place stays one task (see taken_as_task).
  if (next == st.n || (st.cutting && st.n - next <= whole_task_left)) return tasks;
  if (st.cutting)
    grow_cutting(st, next, !task.ears.empty());
  else
    grow(st, next);
  after = st.carried;
  return tasks;
}

} // namespace

const search_engine minimal_bridgeless_engine{tasks_of<family::bridgeless>,
                                              run_task<family::bridgeless>, nullptr,
                                              split_task<family::bridgeless>};
const search_engine minimal_block_engine{tasks_of<family::blocks>, run_task<family::blocks>,
                                         nullptr, split_task<family::blocks>};
