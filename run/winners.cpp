// The winner collector shared by the run without tasks and the runner's tasks.
#include "winners.h"

#include <algorithm>

#include "canon.h"
#include "contract.h"
#include "supergraphs.h"

winner_collector collector_for(const run_options& options, int n, bool supergraphs) {
  winner_collector c;
  c.n = n;
  c.rule = win_rule{options.threshold.value_or(-1), options.ties};
  c.all = options.all;
  c.best.keep = options.top;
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
  if (c.all) {
    if (!list_class(c, pp, rows)) return false;
    if (c.with_supergraphs) c.pending.emplace_back(pp, std::vector<mask>(rows, rows + c.n));
    return true;
  }
  c.first.emplace(pp, std::vector<mask>(rows, rows + c.n));
  throw search_stopped{};
}

void finish_collecting(winner_collector& c) {
  if (c.all) {
    // Every winning supergraph of each winner in turn, each class once.
    const auto wins = [&c](u128 pp) { return c.rule.wins(pp); };
    for (const graph_class& winner : c.pending)
      visit_supergraphs(winner.second.data(), c.n, wins,
                        [&c](u128 value, const mask* grown) { list_class(c, value, grown); });
    c.pending.clear();
    return;
  }
  std::stable_sort(c.pending.begin(), c.pending.end(),
                   [](const graph_class& a, const graph_class& b) { return a.first > b.first; });
  const auto matters = [&c](u128 pp) {
    if (!c.rule.wins(pp)) return false;
    const long long own = floor_of(c.best);
    if (own >= 0 && pp <= static_cast<u128>(own)) return false;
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

std::string too_many_listed_text() {
  return "more than " + std::to_string(most_listed_supergraphs) +
         " bridgeless graphs reach the threshold, too many to hold; nothing is listed: raise "
         "--threshold (see --help)";
}
