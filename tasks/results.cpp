// The finished tasks' winners, supergraphs, counts and best classes.
#include "results.h"

#include "best.h"
#include "closing.h"
#include "exits.h"
#include "graph6.h"
#include "output.h"
#include "winners.h"

// Stops at the first unfinished task to keep task order: with tasks 0, 1 and 3 done it prints 0
// and 1, and a later call prints 2 and 3 once 2 is done.
void print_winners(winner_printer& printer, const std::vector<std::optional<task_result>>& results,
                   int n, const list_style& style) {
  std::string text;
  while (printer.printed < results.size() && results[printer.printed]) {
    for (const auto& [pp, rows] : results[printer.printed]->winners) {
      std::string g6 = graph6_of(rows.data(), n);
      // The rows are a class's canonical form, so a class met in two tasks gives the same text and
      // is listed once.
      if (printer.seen.insert(g6).second) list_class(text, pp, rows.data(), n, style);
    }
    printer.printed++;
  }
  if (!text.empty()) {
    write_out(text);
    flush_out();
  }
}

void print_listed(const std::vector<std::optional<task_result>>& results, const run_state& run,
                  const list_style& style, winner_printer* printer) {
  if (!run.canonical_lists) {
    winner_printer fresh;
    // Without a caller's printer a fresh one starts at task 0; with one, what it already printed
    // is not repeated.
    print_winners(printer ? *printer : fresh, results, run.n, style);
    return;
  }
  std::vector<const std::vector<graph_class>*> lists;
  for (const auto& r : results)
    if (r) lists.push_back(&r->winners);
  // The lists hold every winner and its winning supergraphs; a class takes its own.
  const graph_filter filter = filter_of(run.options);
  std::string text;
  // SIZE_MAX keeps every class, where finish_with_counts passes the K of --top.
  for (const graph_class& c : join_best(lists, SIZE_MAX, nullptr, true))
    if (in_class(filter, c.second.data(), run.n))
      list_class(text, c.first, c.second.data(), run.n, style);
  if (!text.empty()) {
    write_out(text);
    flush_out();
  }
}

void grow_listed(std::vector<std::optional<task_result>>& results, int n, const win_rule& rule,
                 const graph_filter& filter) {
  // Pointers into `results`, so the supergraphs land in the tasks' own winners; print_listed must
  // run after this to show them.
  std::vector<std::vector<graph_class>*> lists;
  for (auto& r : results)
    if (r) lists.push_back(&r->winners);
  try {
    add_winning_supergraphs(lists, n, rule, filter);
  } catch (const too_many_listed&) {
    exit_with(exit_usage, too_many_listed_text());
  }
}

int finish_with_counts(run_state& run, const std::vector<std::optional<task_result>>& results) {
  // Starts from what listing the tasks counted, which no result holds: 10 listed and tasks of 5
  // and 7 make 22.
  run.graphs = run.listed.graphs;
  run.cut = run.listed.cut;
  // Every result must be present here: they are read unchecked, unlike in grow_listed.
  for (const auto& r : results) run.graphs += r->count, run.cut += r->cut;
  std::vector<graph_class> best;
  std::size_t tied = 0;
  if (run.options.top) {
    std::vector<const std::vector<graph_class>*> lists;
    for (const auto& r : results) lists.push_back(&r->winners);
    best = join_best(lists, run.options.top, &tied, run.canonical_lists);
  }
  return finish_listing(run, best, tied);
}
