// The winner collector shared by the run without tasks and the runner's tasks.
#include "winners.h"

#include <algorithm>
#include <iterator>
#include <optional>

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
  c.filter = filter_of(options);
  c.with_supergraphs =
      supergraphs && grows(c.filter) && (options.top || lists_supergraphs(options, supergraphs));
  return c;
}

bool lists_supergraphs(const run_options& options, bool supergraphs) {
  const graph_filter f = filter_of(options);
  return supergraphs && options.all && !options.top &&
         (options.threshold.value_or(-1) >= 0 || (names_class(f) && grows(f)));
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

// The question over a class: the first winning supergraph of a winner outside it that is inside
// it, breadth first, class by class. A class met before (c.seen) is not grown again: its winning
// supergraphs were searched then and none was in the class, or the search would have ended.
std::optional<graph_class> winning_in_class(winner_collector& c, const mask* rows) {
  std::optional<graph_class> found;
  const auto wins = [&](u128 pp) { return !found && c.rule.wins(pp); };
  visit_supergraph_classes(rows, c.n, wins, [&](u128 pp, const mask* grown) {
    if (in_class(c.filter, grown, c.n)) {
      found.emplace(pp, std::vector<mask>(grown, grown + c.n));
      return false;
    }
    if (!may_grow_into(c.filter, grown, c.n)) return false;
    std::vector<mask> canonical(static_cast<std::size_t>(c.n));
    canonical_rows(grown, c.n, canonical.data());
    return c.seen.insert(std::move(canonical)).second;
  });
  return found;
}

// --top over a class: the supergraphs of the winners best first, each class once, as long as
// they matter. Values only fall along the way, so a class that does not matter when its turn
// comes ends the ranking; every graph of the class that matters is reached through graphs worth
// at least as much (classes.h).
void rank_in_class(winner_collector& c, const std::function<bool(u128)>& matters) {
  visit_classes_best_first(
      c.pending, c.n, matters,
      [&c](const mask* rows) { return may_grow_into(c.filter, rows, c.n); },
      [&c](u128 pp, const std::vector<mask>& canonical) {
        if (in_class(c.filter, canonical.data(), c.n)) offer_class(c.best, pp, canonical);
      });
}

} // namespace

bool collect(winner_collector& c, u128 pp, const mask* rows) {
  const bool kept = in_class(c.filter, rows, c.n);
  if (c.best.keep) {
    const bool changed = kept && offer(c.best, pp, rows, c.n);
    if (c.with_supergraphs && may_grow_into(c.filter, rows, c.n))
      c.pending.emplace_back(pp, std::vector<mask>(rows, rows + c.n));
    return changed;
  }
  // A list of supergraphs keeps every winner to grow; the class is taken when it is printed.
  if (c.all) return (kept || c.with_supergraphs) && list_class(c, pp, rows);
  if (kept) {
    c.first.emplace(pp, std::vector<mask>(rows, rows + c.n));
    throw search_stopped{};
  }
  if (!may_grow_into(c.filter, rows, c.n)) return false;
  if (std::optional<graph_class> found = winning_in_class(c, rows)) {
    c.first = std::move(found);
    throw search_stopped{};
  }
  return false;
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
  if (names_class(c.filter)) {
    rank_in_class(c, matters);
    c.pending.clear();
    return;
  }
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
                             const win_rule& rule, const graph_filter& filter) {
  if (!grows(filter)) return;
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
      return may_grow_into(filter, rows, n);
    };
    for (std::size_t i : fresh)
      if (may_grow_into(filter, (*list)[i].second.data(), n))
        visit_supergraph_classes((*list)[i].second.data(), n, wins, add);
    list->insert(list->end(), std::make_move_iterator(grown.begin()),
                 std::make_move_iterator(grown.end()));
  }
}

std::string too_many_listed_text() {
  // A class's --all without a threshold lists every graph of the class, and counts towards
  // the limit the graphs grown on the way to it.
  return "more than " + std::to_string(most_listed_supergraphs) +
         " bridgeless graphs are to be listed, too many to hold; nothing is listed: raise "
         "--threshold or narrow the class (see --help)";
}
