#include "driver.h"

#include <csignal>
#include <cstdlib>
#include <set>

#include "canon.h"
#include "evaluate.h"
#include "exits.h"
#include "graph6.h"
#include "merge.h"
#include "output.h"
#include "program.h"
#include "runner.h"
#include "subtree_table.h"
#include "workspace.h"

namespace {

report_format chosen_format = report_format::matrix;

void report_in_format(u128 pp, const mask* rows) {
  write_graph_report(pp, rows, n, chosen_format);
  std::exit(exit_ok);
}

// With --all and no tasks: each winning graph's class is listed when the search first meets it.
std::set<std::string> listed;

void list_winner(u128 pp, const mask* rows) {
  mask canonical[64];
  canonical_rows(rows, n, canonical);
  std::string text = graph6_of(canonical, n);
  if (listed.insert(text).second) write_out(winner_line(pp, text));
}

int run(int argc, char** argv, const program_description& program) {
  run_options options = parse_options(argc, argv, program);
  if (!options.merge.empty()) return merge_parts(program, options);

  const int vertices = options.vertices ? *options.vertices : vertex_count_from_stdin();
  // Task runs write the first line once their checkpoint is checked; a part result is all a
  // part writes.
  if (uses_tasks(options))
    size_workspace(vertices);
  else
    start_run(vertices);
  // The value to beat is the cycle's unless the command line names another.
  options.threshold = options.threshold.value_or(cyclepp);
  chosen_format = options.format;
  const find_handler on_winner = options.all ? list_winner : report_in_format;

  if (options.reference) {
    to_beat = win_rule{*options.threshold, options.ties};
    on_find = on_winner;
    program.reference();
    return finish_run();
  }
  search_settings settings;
  settings.n = vertices;
  settings.rule = win_rule{*options.threshold, options.ties};
  settings.on_find = on_winner;
  settings.reuse = options.reuse;
  settings.table_bytes = options.memory.value_or(default_table_budget());
  settings.order_matters = options.all;
  if (uses_tasks(options)) return run_tasks(program, settings, options);
  grafov = search_whole(*program.engine, settings);
  return finish_run();
}

} // namespace

int run_program(int argc, char** argv, const program_description& program) {
  program_name = program.name;
  guard_standard_streams();
  // A closed pipe on standard output is a write error to report, not a silent end.
  std::signal(SIGPIPE, SIG_IGN);
  try {
    return run(argc, argv, program);
  } catch (const std::exception& e) {
    exit_with(exit_failure, std::string("cannot go on: ") + e.what());
  }
}
