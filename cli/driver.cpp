// The run driver: options, n and the cycle's value, then the search the options ask for.
#include "driver.h"

#include <cstdio>
#include <new>
#include <string>
#include <unistd.h>

#include "classes.h"
#include "closing.h"
#include "estimate.h"
#include "estimate_report.h"
#include "exits.h"
#include "forms.h"
#include "generate.h"
#include "interrupt.h"
#include "json_answer.h"
#include "lines.h"
#include "memory.h"
#include "merge.h"
#include "options.h"
#include "output.h"
#include "packing.h"
#include "plain.h"
#include "plan.h"
#include "program.h"
#include "results.h"
#include "runner.h"
#include "subtree_table.h"
#include "threads.h"
#include "winners.h"
#include "workspace.h"

namespace {

// Seconds --estimate spends on its sample by default: enough for a few hundred tasks of the
// larger runs. Parts of an hour each on one thread are what it suggests M for by default.
constexpr double estimate_budget = 10;
constexpr double default_part_time = 3600;

// A size in the largest binary unit it reaches, as --memory reads units: "2 MiB", "1.5 GiB".
std::string size_text(std::size_t bytes) {
  if (bytes == 1) return "1 byte";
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

// The budget plainsearch's table is given; a smaller one that it reports is what the system let
// it have.
std::size_t table_budget = 0;

// plainsearch's table tells this once, from a search thread, when its budget is first reached,
// and once when the system refuses it memory.
void warn_table_full(std::size_t budget) {
  const std::string what = budget < table_budget
                               ? "could not grow past " + size_text(budget) +
                                     " (the system refused more memory; --memory " +
                                     size_argument(budget) + " fits)"
                               : "reached its budget of " + size_text(budget) + " (--memory)";
  // On a terminal a progress line may be open: the warning takes a line of its own.
  const std::string line = std::string(isatty(STDERR_FILENO) ? "\r\033[K" : "") + program_name +
                           ": the table of subtree counts " + what +
                           "; from now on counts are replaced, which keeps the search exact but "
                           "costs time\n";
  std::fputs(line.c_str(), stderr);
  std::fflush(stderr);
}

// plainsearch's table budget: --memory, refused (status 2) where the address-space limit leaves
// no room for it or where it is too small to help; otherwise three quarters of what the process
// may use, or no table (0) when that is too small to help.
std::size_t table_budget_of(const search_engine& engine, const run_options& options, int n,
                            bool stamps) {
  if (&engine != &plain_engine || !options.reuse || options.reference) return 0;
  const int threads = uses_tasks(options) ? threads_asked(options) : 0;
  const std::size_t smallest = smallest_useful_budget(n, stamps);
  const std::optional<std::size_t> room = address_space_left(threads);
  if (options.memory && room && *options.memory > *room)
    exit_with(exit_usage, "--memory " + size_text(*options.memory) +
                              " is more than the address-space limit (ulimit -v) leaves: at most " +
                              size_argument(*room) + (*room < smallest ? " (use --no-reuse)" : "") +
                              " fits");
  if (options.memory && *options.memory < smallest)
    exit_with(exit_usage, "--memory " + size_text(*options.memory) +
                              " is too small to help (slower than --no-reuse): at least " +
                              size_argument(smallest) + " (see --help)");
  const std::size_t budget = options.memory.value_or(default_table_budget(threads));
  if (budget >= smallest) return budget;
  std::fputs((std::string(program_name) + ": the memory the process may use leaves no room for a "
                                          "useful table of subtree counts; searching without "
                                          "one, as --no-reuse\n")
                 .c_str(),
             stderr);
  return 0;
}

// The search in one thread without tasks, the fast one or the straightforward one, with one
// collector for the whole search: --all writes each class as the search first meets it, and the
// first winner of a run that lists nothing ends the search and is reported.
int run_whole(const program_description& program, search_settings settings, run_state& run) {
  winner_collector winners = collector_for(run.options, run.n, program.top_over_supergraphs);
  const list_style listing = style_of(run.options, static_cast<u128>(run.cyclepp));
  settings.on_find = [&](u128 pp, const mask* rows) {
    if (collect(winners, pp, rows) && winners.all) {
      std::string text;
      list_class(text, pp, winners.listed.back().second.data(), run.n, listing);
      write_out(text);
    }
  };
  if (winners.best.keep) settings.floor = [&winners] { return floor_of(winners); };
  try {
    if (run.options.reference) {
      run.graphs =
          straightforward_search(run.n, settings.rule, settings.on_find, program.reference);
    } else {
      const search_counts counts = search_whole(engine_of(program, run.options), settings);
      run.graphs = counts.graphs;
      run.cut = counts.cut;
    }
    finish_collecting(winners);
  } catch (const search_stopped&) {
    if (!winners.first) throw;
    write_graph_report(winners.first->first, winners.first->second.data(), run.n,
                       report_form(run.options));
    return exit_ok;
  }
  std::size_t tied = 0;
  const std::vector<graph_class> best =
      join_best({&winners.best.met}, winners.best.keep, &tied, run.canonical_lists);
  return finish_listing(run, best, tied);
}

// The run's tasks for --estimate: from --plan (written first where it is not there yet), or
// listed.
std::vector<search_task> tasks_to_estimate(const program_description& program,
                                           const search_settings& settings, const run_state& run,
                                           listing_reach& reach) {
  const search_engine& engine = engine_of(program, run.options);
  const auto listed = [&] {
    return task_list(engine, settings, threads_asked(run.options), nullptr, &reach,
                     weighs_parts(run.options));
  };
  if (run.options.plan.empty()) return listed();
  return planned_tasks(run.options.plan, header_of(program, run, 0), listed);
}

// The command line as a shell takes it back, with n as its first argument where it came on
// standard input: run again, the command finds no n there.
std::string command_of(int argc, char** argv, const run_options& options, int n) {
  // Appended piece by piece: g++ 12 warns (-Wrestrict, wrongly) on " " + a temporary string.
  std::string command = shell_word(argv[0]);
  if (!options.vertices) command.append(" ").append(std::to_string(n));
  for (int i = 1; i < argc; i++) command.append(" ").append(shell_word(argv[i]));
  return command;
}

int run(int argc, char** argv, const program_description& program) {
  run_state run;
  run.options = parse_options(argc, argv, program);
  run.canonical_lists = program.canonical_lists;
  run_options& options = run.options;
  if (!options.merge.empty()) return merge_parts(program, options);

  run.n = options.vertices ? *options.vertices : vertex_count_from_stdin();
  run.command = command_of(argc, argv, options, run.n);
  // The closed form: the straightforward count takes seconds at n = 45. Two vertices have no
  // cycle; the count of the doubled edge is what the first line has always said for them.
  run.cyclepp = run.n >= 3 ? static_cast<long long>(cycle_pp(run.n)) : cycle_value(run.n);
  if (std::string complaint = resolve_threshold(options, run.cyclepp); !complaint.empty())
    exit_with(exit_usage, complaint + " (see --help)");
  // The value to beat is the cycle's unless the command line names another; a list of the best
  // classes ranks every completed graph.
  const bool every_graph =
      options.top || (program.all_lists_every_graph && options.all && !options.ties);
  options.threshold = options.threshold.value_or(every_graph ? -1 : run.cyclepp);
  run.key = search_key(program, options);
  if (options.json)
    json_start(program.name, run.n, run.cyclepp, *options.threshold, options.ties, options.top,
               options.all, threads_asked(options), family_of(program, options),
               class_text(options));
  const std::size_t budget =
      table_budget_of(engine_of(program, options), options, run.n, lists_classes(options));
  // The first line reaches its file before anything slow (allsearch's floor for --top, the task
  // list), so that a run killed later still shows what it was; a checkpoint is checked first.
  const bool first_now = !options.estimate && !options.part && options.checkpoint.empty();
  if (first_now) {
    write_fixed_line(first_line(run.cyclepp), options);
    flush_out();
  }
  search_settings settings = settings_of(program, options, run.n);
  settings.table_bytes = table_budget = budget;
  settings.reuse = settings.table_bytes > 0;
  settings.on_table_full = warn_table_full;
  if (options.estimate) {
    const search_engine& engine = engine_of(program, options);
    listing_reach reach;
    const estimate e = estimate_run(
        engine, settings, [&] { return tasks_to_estimate(program, settings, run, reach); },
        options.estimate_time.value_or(estimate_budget), &reach);
    const double per_part = options.part_time.value_or(default_part_time);
    const int threads = threads_asked(options);
    if (options.json)
      json_write_estimate(e, program.name, run.n, per_part, threads);
    else
      write_estimate(e, program.name, run.n, per_part, threads);
    return exit_ok;
  }
  // allsearch's lists take in the supergraphs of each task's winners at the task's end: the run
  // goes by the same tasks however it is run, so that it lists the same.
  if (uses_tasks(options) ||
      (program.top_over_supergraphs && (options.top || lists_supergraphs(options, true))))
    return run_tasks(program, settings, run);
  return run_whole(program, settings, run);
}

} // namespace

int run_program(int argc, char** argv, const program_description& program) {
  program_name = program.name;
  guard_standard_streams();
  hold_write_signals();
  try {
    return run(argc, argv, program);
  } catch (const std::bad_alloc&) {
    exit_with(exit_failure, "cannot go on: out of memory");
  } catch (const std::exception& e) {
    exit_with(exit_failure, std::string("cannot go on: ") + e.what());
  }
}
