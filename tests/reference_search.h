// The searches written step by step in their simplest form, recording every completed graph they
// evaluate in order: the reference the fast searches and the programs are checked against.
#pragma once

#include <algorithm>
#include <set>
#include <vector>

#include "canon.h"
#include "distances.h"
#include "minimality.h"
#include "workspace.h"

namespace reference {

enum class program { plain, order, longest };

struct completed {
  ll pp;
  std::vector<std::uint64_t> rows;
  bool operator==(const completed&) const = default;
};

// The straightforward search, recording every completed graph it evaluates, in order.
inline void search(program p, int next, int maxcycle, pii minadd, std::vector<completed>& out) {
  const bool ordered = p != program::plain;
  if (next == n) {
    if (ordered && !minimallyconnected(n)) return;
    vvi lists(n);
    for (int i = 0; i < n; i++)
      for (int j = 0; j < n; j++)
        if (has_edge(i, j)) lists[i].push_back(j);
    out.push_back({count_pp(lists), adjmatrix});
    return;
  }
  if (next == 0) {
    for (int c = 3; c < n; c++) {
      lay_cycle(c);
      search(p, c, c, minadd, out);
      clear_cycle(c);
    }
    return;
  }
  if (ordered && !minimallyconnected(next)) return;
  vvi dists(next, vi(next, -1));
  if (p == program::longest && n - next > 2)
    compute_maxdists(dists);
  else
    compute_mindists(dists, next, 1023456789);
  const int closed_max = ordered ? maxcycle - 1 : maxcycle;
  if (n - next > 1)
    for (int s = 2; s <= std::min(closed_max, n - next); s++) {
      lay_path(next, s);
      for (int j = 0; j < next; j++) {
        if (ordered && pii(j, j) < minadd) continue;
        set_edge(j, next, true);
        set_edge(j, next + s - 1, true);
        search(p, next + s, maxcycle, pii(j, j), out);
        set_edge(j, next, false);
        set_edge(j, next + s - 1, false);
      }
      clear_path(next, s);
    }
  for (int s = 1; s <= n - next; s++) {
    lay_path(next, s);
    for (int j = 0; j < next; j++)
      for (int k = 0; k < (ordered ? j : next); k++) {
        if (k == j || has_edge(j, k)) continue;
        if (ordered && (pii(j, k) < minadd || dists[j][k] + s >= maxcycle)) continue;
        if (!ordered && dists[j][k] + s > maxcycle) continue;
        set_edge(j, next, true);
        set_edge(k, next + s - 1, true);
        search(p, next + s, maxcycle, pii(j, k), out);
        set_edge(j, next, false);
        set_edge(k, next + s - 1, false);
      }
    clear_path(next, s);
  }
}

inline std::vector<completed> run(program p, int vertices) {
  n = vertices;
  adjmatrix.assign(n, 0);
  std::vector<completed> out;
  search(p, 0, -1, pii(-1, -1), out);
  return out;
}

// The first graph of each isomorphism class, in order.
inline std::vector<completed> first_of_each_class(const std::vector<completed>& graphs) {
  std::set<std::vector<std::uint64_t>> seen;
  std::vector<completed> first;
  for (const completed& g : graphs) {
    std::vector<std::uint64_t> canonical(g.rows.size());
    canonical_rows(g.rows.data(), static_cast<int>(g.rows.size()), canonical.data());
    if (seen.insert(canonical).second) first.push_back(g);
  }
  return first;
}

} // namespace reference
