// The winner collector shared by the run without tasks and the runner's tasks.
#include "winners.h"

#include <algorithm>
#include <iterator>

#include "canon.h"
#include "contract.h"
#include "supergraphs.h"

winner_collector collector_for(const run_options& options, int n, bool supergraphs) {
  winner_collector c;
  c.n = n;
  c.rule = win_rule{options.threshold.value_or(-1), options.ties};
  c.all = options.all;
  c.best.keep = options.top;
  c.best.ties = true;
  c.with_supergraphs = supergraphs && (options.top || lists_supergraphs(options, supergraphs));
  return c;
}

bool lists_supergraphs(const run_options& options, bool supergraphs) {
  return supergraphs && options.all && !options.top && options.threshold.value_or(-1) >= 0;
}

namespace {

// Lists a class with --all, once; returns whether it is new.
bool list_class(winner_collector& c, u128 pp, const mask* rows) {
  std::vector<mask> canonical(static_cast<std::size_t>(c.n));
  canonical_rows(rows, c.n, canonical.data());
  if (!c.seen.insert(canonical).second) return false;
  if (c.with_supergraphs && c.listed.size() >= most_listed_supergraphs) throw too_many_listed{};
  c.listed.emplace_back(pp, std::move(canonical));
  return true;
}

} // namespace

bool collect(winner_collector& c, u128 pp, const mask* rows) {
  if (c.best.keep) {
    bool changed = offer(c.best, pp, rows, c.n);
    if (c.with_supergraphs) c.pending.emplace_back(pp, std::vector<mask>(rows, rows + c.n));
    return changed;
  }
  if (c.all) return list_class(c, pp, rows);
  c.first.emplace(pp, std::vector<mask>(rows, rows + c.n));
  throw search_stopped{};
}

void finish_collecting(winner_collector& c) {
  if (c.all) return;
  std::stable_sort(c.pending.begin(), c.pending.end(),
                   [](const graph_class& a, const graph_class& b) { return a.first > b.first; });
  const auto matters = [&c](u128 pp) {
    if (!c.rule.wins(pp)) return false;
    // Classes tied with the K-th are counted, if not listed.
    const long long own = floor_of(c.best);
    if (own >= 0 && pp < static_cast<u128>(own)) return false;
    const long long outside = c.outside_floor ? c.outside_floor() : -1;
    return outside < 0 || pp >= static_cast<u128>(outside);
  };
  for (const graph_class& winner : c.pending) {
    if (!matters(winner.first)) break; // the rest are lower
    visit_supergraphs(winner.second.data(), c.n, matters,
                      [&c](u128 value, const mask* grown) { offer(c.best, value, grown, c.n); });
  }
  c.pending.clear();
}

long long floor_of(const winner_collector& c) {
  return c.best.keep ? floor_of(c.best) : -1;
}

std::size_t classes_listed(std::set<std::vector<mask>>& seen,
                           const std::vector<graph_class>& list) {
  for (const graph_class& c : list) seen.insert(c.second);
  return seen.size();
}

void add_winning_supergraphs(const std::vector<std::vector<graph_class>*>& lists, int n,
                             const win_rule& rule) {
  std::set<std::vector<mask>> seen;
  const auto wins = [&rule](u128 pp) { return rule.wins(pp); };
  for (std::vector<graph_class>* list : lists) {
    // A winner already listed, or grown from an earlier one, has had its supergraphs grown.
    std::vector<std::size_t> fresh;
    for (std::size_t i = 0; i < list->size(); i++)
      if (seen.insert((*list)[i].second).second) fresh.push_back(i);
    if (seen.size() > most_listed_supergraphs) throw too_many_listed{};
    std::vector<graph_class> grown;
    const auto add = [&](u128 pp, const mask* rows) {
      std::vector<mask> canonical(static_cast<std::size_t>(n));
      canonical_rows(rows, n, canonical.data());
      if (!seen.insert(canonical).second) return false;
      if (seen.size() > most_listed_supergraphs) throw too_many_listed{};
      grown.emplace_back(pp, std::move(canonical));
      return true;
    };
    for (std::size_t i : fresh) visit_supergraph_classes((*list)[i].second.data(), n, wins, add);
    list->insert(list->end(), std::make_move_iterator(grown.begin()),
                 std::make_move_iterator(grown.end()));
  }
}

std::string too_many_listed_text() {
  return "more than " + std::to_string(most_listed_supergraphs) +
         " bridgeless graphs reach the threshold, too many to hold; nothing is listed: raise "
         "--threshold (see --help)";
}
