// The supergraphs of a winning graph, as far as their pp values reach the floor.
#include "supergraphs.h"

#include <utility>
#include <vector>

#include "best.h"
#include "packing.h"

namespace {

struct edge_pair {
  int u, v;
};

// The supergraphs of `rows` that add the edges numbered `from` on, in order.
void grow(mask* rows, int n, const std::vector<edge_pair>& absent, std::size_t from,
          const std::function<bool(u128)>& matters, const find_handler& visit) {
  std::vector<std::pair<std::size_t, u128>> kept;
  for (std::size_t i = from; i < absent.size(); i++) {
    set_row_edge(rows, absent[i].u, absent[i].v, true);
    const u128 pp = pack_value(rows, n);
    if (matters(pp)) {
      visit(pp, rows);
      kept.emplace_back(i, pp);
    }
    set_row_edge(rows, absent[i].u, absent[i].v, false);
  }
  for (auto [i, pp] : kept) {
    if (!matters(pp)) continue; // the bar rose meanwhile
    set_row_edge(rows, absent[i].u, absent[i].v, true);
    grow(rows, n, absent, i + 1, matters, visit);
    set_row_edge(rows, absent[i].u, absent[i].v, false);
  }
}

} // namespace

void visit_supergraphs(const mask* rows, int n, const std::function<bool(u128)>& matters,
                       const find_handler& visit) {
  std::vector<mask> graph(rows, rows + n);
  std::vector<edge_pair> absent;
  for (int u = 0; u < n; u++)
    for (int v = u + 1; v < n; v++)
      if (!((graph[u] >> v) & 1U)) absent.push_back({u, v});
  grow(graph.data(), n, absent, 0, matters, visit);
}

long long cycle_family_floor(int n, std::size_t k, const win_rule& rule) {
  if (n < 3) return -1;
  std::vector<mask> cycle(static_cast<std::size_t>(n), 0);
  lay_cycle_rows(cycle.data(), n);
  best_list best;
  best.keep = k;
  const u128 pp = pack_value(cycle.data(), n);
  if (!rule.wins(pp)) return -1;
  offer(best, pp, cycle.data(), n);
  // A supergraph below the K-th best so far cannot enter the list, nor can its own supergraphs.
  const auto matters = [&](u128 value) {
    const long long floor = floor_of(best);
    return rule.wins(value) && (floor < 0 || value >= static_cast<u128>(floor));
  };
  visit_supergraphs(cycle.data(), n, matters,
                    [&](u128 value, const mask* rows) { offer(best, value, rows, n); });
  return floor_of(best);
}
