// The supergraphs of a winning graph, as far as their pp values reach the floor.
#include "supergraphs.h"

#include <deque>
#include <queue>
#include <set>
#include <unordered_set>
#include <utility>
#include <vector>

#include "best.h"
#include "canon.h"
#include "packing.h"

namespace {

struct edge_pair {
  int u, v;
};

struct rows_hash {
  std::size_t operator()(const std::vector<mask>& rows) const {
    std::size_t h = rows.size();
    for (mask row : rows) h = (h ^ row) * 0x9E3779B97F4A7C15ULL + (h >> 29);
    return h;
  }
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

void visit_supergraph_classes(const mask* rows, int n, const std::function<bool(u128 pp)>& wins,
                              const std::function<bool(u128 pp, const mask* rows)>& add) {
  std::deque<std::pair<u128, std::vector<mask>>> waiting;
  waiting.emplace_back(0, std::vector<mask>(rows, rows + n));
  bool first = true;
  while (!waiting.empty()) {
    auto [value, graph] = std::move(waiting.front());
    waiting.pop_front();
    // A bar that rose meanwhile leaves a class waiting below it, and so its supergraphs.
    if (!first && !wins(value)) continue;
    first = false;
    for (int u = 0; u < n; u++)
      for (int v = u + 1; v < n; v++) {
        if ((graph[u] >> v) & 1U) continue;
        set_row_edge(graph.data(), u, v, true);
        const u128 pp = pack_value(graph.data(), n);
        if (wins(pp) && add(pp, graph.data())) waiting.emplace_back(pp, graph);
        set_row_edge(graph.data(), u, v, false);
      }
  }
}

void visit_classes_best_first(const std::vector<graph_class>& seeds, int n,
                              const std::function<bool(u128 pp)>& matters,
                              const std::function<bool(const mask* rows)>& may_grow,
                              const std::function<void(u128, const std::vector<mask>&)>& visit) {
  // Best first; among equal values the larger rows first, an order of the classes alone.
  std::priority_queue<graph_class> waiting;
  // Hashed: the ordered set of the classes met took a third of a ranking's time.
  std::unordered_set<std::vector<mask>, rows_hash> seen;
  const auto meet = [&](u128 pp, const mask* rows) {
    std::vector<mask> canonical(static_cast<std::size_t>(n));
    canonical_rows(rows, n, canonical.data());
    if (seen.insert(canonical).second) waiting.emplace(pp, std::move(canonical));
  };
  for (const graph_class& seed : seeds)
    if (matters(seed.first)) meet(seed.first, seed.second.data());
  while (!waiting.empty()) {
    graph_class next = waiting.top();
    waiting.pop();
    if (!matters(next.first)) break; // the rest are worth no more
    visit(next.first, next.second);
    if (!may_grow(next.second.data())) continue;
    std::vector<mask>& graph = next.second;
    for (int u = 0; u < n; u++)
      for (int v = u + 1; v < n; v++) {
        if ((graph[u] >> v) & 1U) continue;
        set_row_edge(graph.data(), u, v, true);
        const u128 pp = pack_value(graph.data(), n);
        if (matters(pp)) meet(pp, graph.data());
        set_row_edge(graph.data(), u, v, false);
      }
  }
}

namespace {

// cycle_family_floor within a class: the cycle and its supergraphs best first, only the class's
// graphs entering the list.
long long cycle_floor_in_class(const std::vector<mask>& cycle, u128 pp, std::size_t k,
                               const win_rule& rule, const graph_filter& filter) {
  const int n = static_cast<int>(cycle.size());
  best_list best;
  best.keep = k;
  const auto matters = [&](u128 value) {
    const long long floor = floor_of(best);
    return rule.wins(value) && (floor < 0 || value >= static_cast<u128>(floor));
  };
  visit_classes_best_first(
      {graph_class{pp, cycle}}, n, matters,
      [&](const mask* rows) { return may_grow_into(filter, rows, n); },
      [&](u128 value, const std::vector<mask>& canonical) {
        if (in_class(filter, canonical.data(), n)) offer_class(best, value, canonical);
      });
  return floor_of(best);
}

} // namespace

long long cycle_family_floor(int n, std::size_t k, const win_rule& rule,
                             const graph_filter& filter) {
  if (n < 3) return -1;
  std::vector<mask> cycle(static_cast<std::size_t>(n), 0);
  lay_cycle_rows(cycle.data(), n);
  best_list best;
  best.keep = k;
  const u128 pp = pack_value(cycle.data(), n);
  if (!rule.wins(pp)) return -1;
  if (names_class(filter)) return cycle_floor_in_class(cycle, pp, k, rule, filter);
  offer(best, pp, cycle.data(), n);
  // A supergraph below the K-th best so far cannot enter the list, nor can its own supergraphs.
  // Class by class: the cycle's n(n - 3)/2 chords make n/2 - 1 classes.
  const auto matters = [&](u128 value) {
    const long long floor = floor_of(best);
    return rule.wins(value) && (floor < 0 || value >= static_cast<u128>(floor));
  };
  std::set<std::vector<mask>> seen;
  visit_supergraph_classes(cycle.data(), n, matters, [&](u128 value, const mask* rows) {
    std::vector<mask> canonical(static_cast<std::size_t>(n));
    canonical_rows(rows, n, canonical.data());
    if (!seen.insert(canonical).second) return false;
    offer_class(best, value, std::move(canonical));
    return true;
  });
  return floor_of(best);
}
