// Running a search as numbered tasks: on several threads, as one part of a cluster run, with a
// checkpoint. Every way gives the output of the plain run.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "balance.h"
#include "best.h"
#include "contract.h"
#include "options.h"
#include "part_file.h"
#include "run_state.h"

struct program_description;

// Runs the search on the run's n as its options say (threads, part, checkpoint, progress) and
// writes its output; returns the process status.
int run_tasks(const program_description& program, const search_settings& settings, run_state& run);

// What the search of a run is told, as the options (their threshold resolved) say: n, the rule,
// whether it lists, and for allsearch whether it cuts and against what.
search_settings settings_of(const program_description& program, const run_options& options, int n);

// What the walk that made the task list counted on its way, which no task counts.
search_counts listed_counts(const std::vector<search_task>& tasks);

// The run's task list: the graphs at the smallest depth below the start cycles that gives about a
// thousand tasks, or for an engine that splits, tasks of even size. It depends only on the
// engine, n and the search options; `threads` only share the work of listing them.
// `splits`, when given, gets the graphs that listing them split (see run_split).
std::vector<search_task> task_list(const search_engine& engine, const search_settings& settings,
                                   int threads = 1, split_graphs* splits = nullptr);

// The header of the run's part results and checkpoint.
part_header header_of(const program_description& program, const run_state& run, std::size_t tasks);

// Prints the winners of a run's tasks in task order, each class once, as tasks finish.
struct winner_printer {
  std::set<std::string> seen;
  std::size_t printed = 0; // tasks printed so far, a prefix
};
void print_winners(winner_printer& printer, const std::vector<std::optional<task_result>>& results,
                   int n, const list_style& style);

// --all of allsearch with a threshold: the winning supergraphs of the tasks' winners added to
// their lists (add_winning_supergraphs), or the run refused when they are too many to hold.
void grow_listed(std::vector<std::optional<task_result>>& results, int n, const win_rule& rule);

// Writes the first or the closing line: on standard output, or on standard error with
// --quiet-header.
void write_fixed_line(const std::string& line, const run_options& options);

// What ends a run without a winner to report: with --top its best classes, then the closing
// line with the run's count.
// `tied`: the classes tied with the last listed that the list leaves out, said on standard error.
int finish_listing(const run_state& run, const std::vector<graph_class>& best,
                   std::size_t tied = 0);

// The same for a run of tasks: the count and the best classes of all the tasks.
int finish_with_counts(run_state& run, const std::vector<std::optional<task_result>>& results);

// The cores this process may run on (a job scheduler may grant fewer than the machine has): what
// -j 0 uses.
int usable_cores();

// The threads -j asks for: 1 without it, every usable core for 0.
int threads_asked(const run_options& options);
