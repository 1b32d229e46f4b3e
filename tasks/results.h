// What the finished tasks of a run add up to, for the run that ran them and for the merge of its
// parts alike: the listed winners in task order, each class once, the winning supergraphs grown
// once for the whole run, and the count and the best classes that end it.
#pragma once

#include <cstddef>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "classes.h"
#include "forms.h"
#include "part_file.h"
#include "run_state.h"

// Prints the winners of a run's tasks in task order, each class once, as tasks finish.
struct winner_printer {
  std::set<std::string> seen;
  std::size_t printed = 0; // tasks printed so far, a prefix
};
void print_winners(winner_printer& printer, const std::vector<std::optional<task_result>>& results,
                   int n, const list_style& style);

// --all that waits for the end of the run (allsearch with a threshold or ties: the list may prove
// too long to hold): every class listed, each once, in task order after those `printer` printed,
// or for a run with canonical lists all at once, best first, ties in the byte order of their
// graph6 texts, so that no way of running the search changes the order.
void print_listed(const std::vector<std::optional<task_result>>& results, const run_state& run,
                  const list_style& style, winner_printer* printer = nullptr);

// --all of allsearch with a threshold: the winning supergraphs of the tasks' winners added to
// their lists (add_winning_supergraphs), or the run refused when they are too many to hold.
void grow_listed(std::vector<std::optional<task_result>>& results, int n, const win_rule& rule,
                 const graph_filter& filter);

// What ends a run of tasks without a winner to report (finish_listing): the count and the best
// classes of all the tasks.
int finish_with_counts(run_state& run, const std::vector<std::optional<task_result>>& results);
