#include "plain.h"

#include <algorithm>

#include "canon.h"
#include "evaluate.h"
#include "kernels.h"
#include "subtree_table.h"
#include "workspace.h"

bool subtree_reuse = true;
std::size_t subtree_budget = default_table_budget();

namespace {

struct search_state {
  int n;
  mask adj[64];
  u128 count;
  subtree_table* table; // null when subtrees are not reused
};

void edit(search_state& st, int u, int v, bool on) {
  if (on) {
    st.adj[u] |= bit(v);
    st.adj[v] |= bit(u);
  } else {
    st.adj[u] &= ~bit(v);
    st.adj[v] &= ~bit(u);
  }
}

void lay_ear(search_state& st, int next, int s, int j, int k, bool on) {
  int last = next + s - 1;
  for (int v = next; v < last; v++) edit(st, v, v + 1, on);
  edit(st, j, next, on);
  edit(st, k, last, on);
}

void grow(search_state& st, int next, int maxcycle, bool live);

void child(search_state& st, int next, int maxcycle, int s, int j, int k, bool live) {
  lay_ear(st, next, s, j, k, true);
  if (next + s == st.n) {
    st.count++;
    if (live) {
      u128 pp = pack_value(st.adj, st.n);
      if (wins(pp)) found_graph(pp, st.adj);
    }
  } else {
    grow(st, next + s, maxcycle, live);
  }
  lay_ear(st, next, s, j, k, false);
}

// One inner level on the connected graph 0..next-1. A level that is not live cannot lead to a
// winning graph, so its completed graphs are only counted.
void grow(search_state& st, int next, int maxcycle, bool live) {
  const int n = st.n;
  const int left = n - next;
  // With one vertex left a level counts its completed graphs faster than it finds its class.
  mask canonical[64];
  const bool keyed = st.table && left >= 2;
  const u128 before = st.count;
  if (keyed) {
    canonical_rows(st.adj, next, canonical);
    u128 below;
    if (find_count(*st.table, next, maxcycle, canonical, below)) {
      st.count += below;
      return;
    }
  }
  ear_bounds bounds;
  if (live) live = value_level(st.adj, next, left, bounds);
  auto try_ear = [&](int s, int j, int k) {
    bool child_live = live && ear_may_win(bounds, s, j, k);
    if (next + s == n && !child_live)
      st.count++;
    else
      child(st, next, maxcycle, s, j, k, child_live);
  };

  if (left > 1) {
    for (int s = 2; s <= std::min(maxcycle, left); s++) {
      if (next + s == n && !(live && bounds.live_size[s])) {
        st.count += static_cast<u128>(next);
        continue;
      }
      for (int j = 0; j < next; j++) try_ear(s, j, j);
    }
  }

  // Open ears: ordered pairs of distinct, non-adjacent vertices at distance d with d + 1 <=
  // maxcycle, in (j, k) order with their distances.
  struct candidate {
    std::int8_t j, k, entry;
  };
  candidate cands[64 * 63];
  int ncands = 0;
  const bool count_only = left == 1 && !live;
  const mask placed = low_bits(next);
  mask layer[64];
  for (int j = 0; j < next; j++) {
    // Counting needs each pair once: distances are symmetric and both orientations count.
    mask ks = (count_only ? low_bits(j) : placed & ~bit(j)) & ~st.adj[j];
    if (!ks) continue;
    int layers = layers_up_to(st.adj, placed, j, maxcycle - 1, ks, layer);
    ks &= ball_of(layer, layers);
    if (count_only) {
      st.count += 2 * static_cast<u128>(std::popcount(ks));
      continue;
    }
    for (; ks; ks &= ks - 1) {
      int k = lowest(ks);
      cands[ncands++] = candidate{static_cast<std::int8_t>(j), static_cast<std::int8_t>(k),
                                  static_cast<std::int8_t>(layer_of(layer, k))};
    }
  }
  for (int s = 1; s <= left; s++) {
    bool any = false;
    for (int i = 0; i < ncands; i++) {
      if (cands[i].entry + s > maxcycle) continue;
      any = true;
      try_ear(s, cands[i].j, cands[i].k);
    }
    if (!any) break;
  }
  if (keyed) store_count(*st.table, next, maxcycle, canonical, st.count - before);
}

} // namespace

void plain_generate(int next, int maxcycle) {
  // Entered at the seeding call: every start cycle in turn.
  (void)next;
  (void)maxcycle;
  static search_state st;
  static subtree_table table;
  st = search_state{};
  st.n = n;
  if (subtree_reuse) {
    reset_table(table, subtree_budget);
    st.table = &table;
  }
  for (int c = 3; c < n; c++) {
    for (int v = 0; v < c; v++) edit(st, v, (v + 1) % c, true);
    grow(st, c, c, true);
    for (int v = 0; v < c; v++) edit(st, v, (v + 1) % c, false);
  }
  grafov += st.count;
  if (subtree_reuse) reset_table(table, 0);
}
