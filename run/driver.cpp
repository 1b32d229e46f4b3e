#include "driver.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <unistd.h>

#include "best.h"
#include "canon.h"
#include "estimate.h"
#include "evaluate.h"
#include "exits.h"
#include "graph6.h"
#include "json_answer.h"
#include "merge.h"
#include "output.h"
#include "program.h"
#include "runner.h"
#include "subtree_table.h"
#include "workspace.h"

namespace {

// Seconds --estimate spends on its sample: enough for a few hundred tasks of the larger runs.
constexpr double estimate_budget = 10;

run_options chosen;           // the options of the run, for the handlers below
list_style listing;           // how listed classes are printed
best_list best;               // with --top and no tasks: the best classes so far
std::set<std::string> listed; // with --all and no tasks: the classes listed so far

void report_in_format(u128 pp, const mask* rows) {
  write_graph_report(pp, rows, n, report_form(chosen));
  std::exit(exit_ok);
}

// With --all and no tasks: each winning graph's class is listed when the search first meets it.
void list_winner(u128 pp, const mask* rows) {
  mask canonical[64];
  canonical_rows(rows, n, canonical);
  if (listed.insert(graph6_of(canonical, n)).second) {
    std::string text;
    list_class(text, pp, canonical, n, listing);
    write_out(text);
  }
}

void keep_best(u128 pp, const mask* rows) {
  offer(best, pp, rows, n);
}

long long best_floor() {
  return floor_of(best);
}

// A size in the largest binary unit it reaches, as --memory reads units: "2 MiB", "1.5 GiB".
std::string size_text(std::size_t bytes) {
  const char* units[] = {"bytes", "KiB", "MiB", "GiB", "TiB"};
  int unit = 0;
  double value = static_cast<double>(bytes);
  while (unit < 4 && value >= 1024) value /= 1024, unit++;
  char text[32];
  if (value == static_cast<double>(static_cast<std::size_t>(value)))
    std::snprintf(text, sizeof text, "%zu %s", static_cast<std::size_t>(value), units[unit]);
  else
    std::snprintf(text, sizeof text, "%.1f %s", value, units[unit]);
  return text;
}

// plainsearch's table tells this once, from a search thread, when its budget is first reached.
void warn_table_full(std::size_t budget) {
  // On a terminal a progress line may be open: the warning takes a line of its own.
  const std::string line = std::string(isatty(STDERR_FILENO) ? "\r\033[K" : "") + program_name +
                           ": the table of subtree counts reached its budget of " +
                           size_text(budget) +
                           " (--memory); from now on counts are replaced, which keeps the search "
                           "exact but costs time\n";
  std::fputs(line.c_str(), stderr);
  std::fflush(stderr);
}

int run(int argc, char** argv, const program_description& program) {
  run_options options = parse_options(argc, argv, program);
  if (!options.merge.empty()) return merge_parts(program, options);

  const int vertices = options.vertices ? *options.vertices : vertex_count_from_stdin();
  size_workspace(vertices);
  if (std::string complaint = resolve_threshold(options, cyclepp); !complaint.empty())
    exit_with(exit_usage, complaint + " (see --help)");
  // The value to beat is the cycle's unless the command line names another; a list of the best
  // classes ranks every completed graph.
  options.threshold = options.threshold.value_or(options.top ? -1 : cyclepp);
  if (options.json) {
    int threads = options.threads.value_or(1);
    json_start(program.name, *options.threshold, options.ties,
               threads == 0 ? usable_cores() : threads);
  }
  chosen = options;
  listing = style_of(options, static_cast<u128>(cyclepp));
  best.keep = options.top;
  const find_handler on_winner = options.top   ? keep_best
                                 : options.all ? list_winner
                                               : report_in_format;
  search_settings settings;
  settings.n = vertices;
  settings.rule = win_rule{*options.threshold, options.ties};
  settings.on_find = on_winner;
  if (options.top) settings.floor = best_floor;
  settings.reuse = options.reuse;
  settings.table_bytes = options.memory.value_or(default_table_budget());
  settings.on_table_full = warn_table_full;
  settings.order_matters = lists_classes(options);
  if (options.estimate) {
    const estimate e = estimate_run(*program.engine, settings, task_list(*program.engine, settings),
                                    estimate_budget);
    if (options.json)
      json_write_estimate(e);
    else
      write_estimate(e, program.name, vertices);
    return exit_ok;
  }

  // Task runs write the first line once their checkpoint is checked; a part result is all a
  // part writes.
  if (!uses_tasks(options)) write_fixed_line(first_line(), options);

  if (options.reference) {
    to_beat = win_rule{*options.threshold, options.ties};
    on_find = on_winner;
    program.reference();
    return finish_listing(best.met, options);
  }
  if (uses_tasks(options)) return run_tasks(program, settings, options);
  grafov = search_whole(*program.engine, settings);
  return finish_listing(best.met, options);
}

} // namespace

int run_program(int argc, char** argv, const program_description& program) {
  program_name = program.name;
  guard_standard_streams();
  // A closed pipe shows as a failed write, which ends the run at a point of the program's
  // choosing (see write_out), not in the middle of another thread's work.
  std::signal(SIGPIPE, SIG_IGN);
  try {
    return run(argc, argv, program);
  } catch (const std::exception& e) {
    exit_with(exit_failure, std::string("cannot go on: ") + e.what());
  }
}
