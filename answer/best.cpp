// The K best classes of --top, kept per task and joined in task order.
#include "best.h"

#include <algorithm>
#include <cstdint>
#include <set>

#include "canon.h"
#include "graph6.h"

namespace {

// Sorts classes best first, keeping the order met among equal values (or ranking them
// `canonical`ly), drops later copies of a class, and keeps the first `keep`; returns how many
// more classes tie with the last kept.
std::size_t rank(std::vector<graph_class>& classes, std::size_t keep, bool canonical) {
  if (canonical)
    std::stable_sort(classes.begin(), classes.end(), ranks_before);
  else
    std::stable_sort(classes.begin(), classes.end(),
                     [](const graph_class& a, const graph_class& b) { return a.first > b.first; });
  std::set<std::vector<mask>> seen;
  std::vector<graph_class> ranked;
  std::size_t beyond = 0;
  for (graph_class& c : classes) {
    if (ranked.size() == keep && c.first < ranked.back().first) break;
    if (!seen.insert(c.second).second) continue;
    if (ranked.size() < keep)
      ranked.push_back(std::move(c));
    else
      beyond++;
  }
  classes = std::move(ranked);
  return beyond;
}

} // namespace

bool offer(best_list& list, u128 pp, const mask* rows, int n) {
  if (list.met.size() >= list.keep && pp < list.met[list.keep - 1].first) return false;
  std::vector<mask> canonical(static_cast<std::size_t>(n));
  canonical_rows(rows, n, canonical.data());
  return offer_class(list, pp, std::move(canonical));
}

bool offer_class(best_list& list, u128 pp, std::vector<mask> canonical) {
  if (list.met.size() >= list.keep && pp < list.met[list.keep - 1].first) return false;
  for (const graph_class& c : list.met)
    if (c.second == canonical) return false;
  // Inserted after every class of at least its value: best first, ties in the order met.
  auto at = std::upper_bound(list.met.begin(), list.met.end(), pp,
                             [](u128 value, const graph_class& c) { return value > c.first; });
  list.met.insert(at, graph_class{pp, std::move(canonical)});
  // Past K: only classes tied with the K-th, and those only where they are counted.
  while (list.met.size() > list.keep &&
         (!list.ties || list.met.back().first < list.met[list.keep - 1].first))
    list.met.pop_back();
  return true;
}

long long floor_of(const best_list& list) {
  if (list.keep == 0 || list.met.size() < list.keep) return -1;
  // Past 63 bits the floor says less than it could, never more.
  u128 value = list.met[list.keep - 1].first;
  return value > static_cast<u128>(INT64_MAX) ? INT64_MAX : static_cast<long long>(value);
}

std::vector<graph_class> join_best(const std::vector<const std::vector<graph_class>*>& lists,
                                   std::size_t keep, std::size_t* beyond, bool canonical) {
  std::vector<graph_class> all;
  for (const auto* list : lists) all.insert(all.end(), list->begin(), list->end());
  const std::size_t tied = rank(all, keep, canonical);
  if (beyond) *beyond = tied;
  return all;
}

bool ranks_before(const graph_class& a, const graph_class& b) {
  if (a.first != b.first) return a.first > b.first;
  return graph6_before(a.second.data(), b.second.data(), static_cast<int>(a.second.size()));
}
