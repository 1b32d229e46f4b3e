#include "driver.h"

#include <csignal>
#include <set>

#include "canon.h"
#include "evaluate.h"
#include "plain.h"
#include "workspace.h"

namespace {

report_format chosen_format = report_format::matrix;

void report_in_format(u128 pp, const mask* rows) {
  write_graph_report(pp, rows, n, chosen_format);
  std::exit(0);
}

// With --all and no tasks: each winning graph's class is listed when the search first meets it.
std::set<std::string> listed;

void list_winner(u128 pp, const mask* rows) {
  mask canonical[64];
  canonical_rows(rows, n, canonical);
  std::string text = graph6_of(canonical, n);
  if (listed.insert(text).second) write_out(winner_line(pp, text));
}

} // namespace

int run_program(int argc, char** argv, const search_kind& kind, bool plain,
                void (*generate_all)()) {
  program_name = kind.name;
  // A closed pipe on standard output is a write error to report, not a silent end.
  std::signal(SIGPIPE, SIG_IGN);
  run_options options = parse_options(argc, argv, plain);
  if (!options.merge.empty()) return merge_parts(kind, options);

  const int vertices = options.vertices ? *options.vertices : vertex_count_from_stdin(program_name);
  ties = options.ties;
  chosen_format = options.format;
  if (plain) {
    subtree_reuse = options.reuse;
    if (options.memory) subtree_budget = *options.memory;
    subtree_order_matters = options.all;
  }
  // A part result is all a part writes.
  if (options.part)
    size_workspace(vertices);
  else
    start_run(vertices);
  if (options.threshold) threshold = *options.threshold;
  if (uses_tasks(options)) return run_tasks(kind, options);
  on_find = options.all ? list_winner : report_in_format;
  generate_all();
  return finish_run();
}
