// --merge: part results read, checked to belong together, and joined into the run's output.
#include "merge.h"

#include <algorithm>
#include <map>
#include <set>
#include <unistd.h>

#include "classes.h"
#include "closing.h"
#include "decimal.h"
#include "exits.h"
#include "forms.h"
#include "graph6.h"
#include "json_answer.h"
#include "lines.h"
#include "packing.h"
#include "part_file.h"
#include "part_share.h"
#include "plan.h"
#include "program.h"
#include "results.h"
#include "run_state.h"
#include "runner.h"
#include "version.h"
#include "winners.h"
#include "workspace.h"

namespace {

// allsearch's class as the parts recorded it (their search key): what the merge lists.
void read_class(const part_header& header, run_options& options) {
  options.minimal = key_value(header, "minimal") == "1";
  const std::optional<u128> degree = parse_decimal(key_value(header, "min-degree"));
  if (degree && *degree <= 64) options.min_degree = static_cast<int>(*degree);
  const std::string edges = key_value(header, "edges");
  const std::size_t colon = edges.find(':');
  if (colon == std::string::npos) return;
  const std::optional<u128> least = parse_decimal(edges.substr(0, colon));
  const std::optional<u128> most = parse_decimal(edges.substr(colon + 1));
  options.edges = std::pair(least && *least <= 990 ? static_cast<int>(*least) : 0,
                            most && *most <= 990 ? static_cast<int>(*most) : -1);
}

// The merge's own options (--format, --quiet-header) with the listing the parts were run with.
run_options listing_of(const part_header& header, run_options options) {
  options.all = key_value(header, "all") == "1";
  options.ties = key_value(header, "ties") == "1";
  const std::string threshold = key_value(header, "threshold");
  std::optional<u128> value = parse_decimal(threshold);
  options.threshold = value && *value <= INT64_MAX ? static_cast<long long>(*value) : -1;
  std::optional<u128> top = parse_decimal(key_value(header, "top"));
  options.top = top && *top <= 10000 ? static_cast<std::size_t>(*top) : 0;
  options.blocks = key_value(header, "family") == "blocks";
  options.exhaustive = key_value(header, "exhaustive") == "1";
  read_class(header, options);
  return options;
}

struct part_file {
  std::string path;
  part_header header; // without the part
  int index = -1, of = -1;
  std::map<std::uint64_t, task_result> records;
};

// Refuses a task line whose graphs are not worth what it says: the seal catches accidents, not
// edits, and the graphs a merge may print (a find, the lists) are few, so each is valued again.
void check_values(const std::string& path, std::size_t line, const task_result& r, int n) {
  auto check = [&](u128 pp, const std::vector<mask>& rows) {
    const u128 value = pack_value(rows.data(), n);
    if (value == pp) return;
    char said[48], is[48];
    exit_with(exit_usage, "the part result " + path + " is not what the search wrote: line " +
                              std::to_string(line) + " gives " + graph6_of(rows.data(), n) +
                              " pp " + to_decimal(pp, said) + ", but its pp is " +
                              to_decimal(value, is));
  };
  if (r.found) check(r.pp, r.rows);
  for (const auto& [pp, rows] : r.winners) check(pp, rows);
}

// Reads and checks one part result: sealed lines, a header with a part, the closing count, the
// value of every graph.
part_file read_part(const std::string& path) {
  std::string problem;
  int fd = open_regular(path, problem);
  if (fd < 0) exit_with(exit_usage, "cannot read the part result " + path + ": " + problem);
  // The header first: a part holds at most one line per task of the run besides its header and
  // closing line, so a file far larger than a part can be is refused without being read.
  file_lines read = read_lines(fd, 1);
  std::optional<std::string> first = read.lines.empty() ? std::nullopt : unsealed(read.lines[0]);
  std::optional<part_header> named = first ? parse_header(*first) : std::nullopt;
  if (named) read = read_lines(fd, named->tasks + 2);
  ::close(fd);
  // Without a header of its own a file is no part result, whatever follows its first line.
  if (!read.problem.empty() && (named || read.lines.empty()))
    exit_with(exit_usage, "cannot read the part result " + path + ": " + read.problem);
  const std::vector<std::string>& lines = read.lines;
  auto damaged = [&](const std::string& why) {
    exit_with(exit_usage, "the part result " + path + " is damaged or incomplete: " + why);
  };
  if (lines.empty() || !read.complete) damaged("it does not end with a complete line");
  std::optional<std::string> head = unsealed(lines[0]);
  std::optional<part_header> header = head ? parse_header(*head) : std::nullopt;
  if (head && earlier_format(*head))
    exit_with(exit_usage, "the part result " + path +
                              " was written by release 1.8.0 or earlier, in a format this "
                              "release does not read: merge it with the build that wrote it");
  if (!header || !header->part || header->plan)
    exit_with(exit_usage, path + " is not a part result (written by --part)");
  part_file p;
  p.path = path;
  p.header = *header;
  std::tie(p.index, p.of) = *p.header.part;
  p.header.part.reset();
  if (p.header.n < min_vertices || p.header.n > max_vertices) damaged("its header names no n");
  std::optional<std::string> end = unsealed(lines.back());
  if (lines.size() < 2 || !end || end->rfind("end ", 0) != 0 ||
      end->substr(4) != std::to_string(lines.size() - 2))
    damaged("its closing line is missing or does not match");
  const bool all = lists_classes(listing_of(p.header, run_options{}));
  for (std::size_t i = 1; i + 1 < lines.size(); i++) {
    std::optional<std::string> text = unsealed(lines[i]);
    std::uint64_t t = 0;
    task_result r;
    if (!text || !parse_task_line(*text, all, p.header.n, t, r))
      damaged("line " + std::to_string(i + 1) + " does not read");
    check_values(path, i + 1, r, p.header.n);
    if (!p.records.emplace(t, std::move(r)).second)
      damaged("line " + std::to_string(i + 1) + " holds a task twice");
  }
  return p;
}

// Refuses parts that are given twice or missing.
void check_complete(const std::vector<part_file>& parts) {
  const int of = parts[0].of;
  std::vector<bool> present(static_cast<std::size_t>(of), false);
  for (const part_file& p : parts) {
    if (p.of != of)
      exit_with(exit_usage, "the part results were cut into different numbers of parts");
    if (present[static_cast<std::size_t>(p.index)])
      exit_with(exit_usage,
                "part " + std::to_string(p.index) + "/" + std::to_string(of) + " is given twice");
    present[static_cast<std::size_t>(p.index)] = true;
  }
  // A few of the missing parts by name, and how many in all: the message stays one short line.
  constexpr int named = 5;
  std::string missing;
  int absent = 0;
  for (int i = 0; i < of; i++)
    if (!present[static_cast<std::size_t>(i)] && absent++ < named)
      missing += (missing.empty() ? "" : ", ") + std::to_string(i) + "/" + std::to_string(of);
  if (absent == 1) exit_with(exit_usage, "part " + missing + " is missing");
  if (absent > named)
    exit_with(exit_usage, "parts " + missing + " and " + std::to_string(absent - named) +
                              " more are missing (" + std::to_string(absent) + " in all)");
  if (absent > 1) exit_with(exit_usage, "parts " + missing + " are missing");
}

// Reads the part results named, refusing them unless they share one header.
std::vector<part_file> read_parts(const std::vector<std::string>& paths) {
  std::vector<part_file> parts;
  std::string common;
  for (const std::string& path : paths) {
    parts.push_back(read_part(path));
    std::string text = header_text(parts.back().header);
    if (common.empty()) common = text;
    if (text != common)
      exit_with(exit_usage, "the part results do not belong together: " + path + " holds \"" +
                                text + "\", another holds \"" + common + "\"");
  }
  return parts;
}

// Refuses parts that this program and build did not write: another build may cut the search
// into other tasks or count differently, so parts are joined only by the build that wrote them.
void check_origin(const program_description& program, const part_header& header) {
  if (header.program != program.name)
    exit_with(exit_usage,
              "the part results were written by " + header.program + ", not by " + program.name);
  if (header.version != release_version)
    exit_with(exit_usage, "the part results were written by version " + header.version + " of " +
                              header.program + ", this is version " + release_version +
                              ": merge them with the build that wrote them");
  if (header.commit != build_commit)
    exit_with(exit_usage, "the part results were written by the build of commit " + header.commit +
                              ", this is the build of commit " + build_commit +
                              ": merge them with the build that wrote them");
  std::vector<std::pair<std::string, std::string>> key = search_key(program, run_options{});
  bool same_names = key.size() == header.key.size();
  for (std::size_t i = 0; same_names && i < key.size(); i++)
    same_names = key[i].first == header.key[i].first;
  if (!same_names)
    exit_with(exit_usage, "the part results name search options this build does not know");
}

// Refuses parts given twice or missing. A part count above the task count names parts without a
// task: no run writes them (but the one part of a search without tasks).
void check_parts(const std::vector<part_file>& parts, const part_header& header) {
  if (static_cast<std::size_t>(parts[0].of) > std::max<std::size_t>(header.tasks, 1))
    exit_with(exit_usage, "the part results are cut into " + std::to_string(parts[0].of) +
                              " parts, more than their " + std::to_string(header.tasks) + " tasks");
  check_complete(parts);
}

// The run's tasks, refused unless the header names as many: the task list is a function of the
// program and n, so a header whose count differs was not written for that n by this build.
// With --plan the tasks come from the plan, which must be the parts' run's.
std::vector<search_task> tasks_of_header(const program_description& program,
                                         const part_header& header, const run_options& listing) {
  const auto listed = [&] {
    return task_list(engine_of(program, listing), settings_of(program, listing, header.n), 1,
                     nullptr, nullptr, true);
  };
  std::vector<search_task> tasks =
      listing.plan.empty() ? listed() : planned_tasks(listing.plan, header, listed);
  if (tasks.size() != header.tasks)
    exit_with(exit_usage, "the part results name " + std::to_string(header.tasks) +
                              " tasks, but this build cuts " + program.name + " n = " +
                              std::to_string(header.n) + " into " + std::to_string(tasks.size()));
  return tasks;
}

// The tasks' results from every part, by task; `owner` gives each task's part.
std::vector<std::optional<task_result>> gather(std::vector<part_file>& parts,
                                               const std::vector<int>& owner) {
  std::vector<std::optional<task_result>> results(owner.size());
  for (part_file& p : parts)
    for (auto& [t, r] : p.records) {
      if (t >= owner.size())
        exit_with(exit_usage, "a part result holds a task beyond the task count");
      if (owner[t] != p.index)
        exit_with(exit_usage, "the part result " + p.path +
                                  " is damaged or incomplete: it holds task " + std::to_string(t) +
                                  ", which part " + std::to_string(owner[t]) + "/" +
                                  std::to_string(p.of) + " runs");
      results[t] = std::move(r);
    }
  return results;
}

// The first task with a find, which decides (no_task for none, and with a list); every task
// before it must be there, and without one, every task.
std::uint64_t first_find(const std::vector<std::optional<task_result>>& results, bool all,
                         const std::vector<int>& owner, int of) {
  std::uint64_t first = no_task;
  for (std::uint64_t t = 0; t < results.size(); t++) {
    if (!results[t]) {
      if (first == no_task || t < first)
        exit_with(exit_usage, "task " + std::to_string(t) + " is missing from part " +
                                  std::to_string(owner[t]) + "/" + std::to_string(of) +
                                  " (the part stopped early?)");
      continue;
    }
    if (!all && results[t]->found && first == no_task) first = t;
  }
  return first;
}

// Refuses what a run of all the parts would have refused: a count beyond 128 bits, a list of
// supergraphs too long to hold.
void check_totals(const std::vector<std::optional<task_result>>& results, bool capped) {
  u128 total = 0;
  std::set<std::vector<mask>> listed;
  for (const auto& r : results) {
    if (r && (total += r->count) < r->count)
      exit_with(exit_usage, "the part results count more graphs than 128 bits hold");
    if (r && capped && classes_listed(listed, r->winners) > most_listed_supergraphs)
      exit_with(exit_usage, too_many_listed_text());
  }
}

} // namespace

int merge_parts(const program_description& program, const run_options& options) {
  std::vector<part_file> parts = read_parts(options.merge);
  const part_header& header = parts[0].header;
  check_origin(program, header);
  const run_options shown = listing_of(header, options);
  check_parts(parts, header);
  const std::vector<search_task> tasks = tasks_of_header(program, header, shown);
  const std::vector<int> owner = part_of_tasks(tasks, parts[0].of);
  std::vector<std::optional<task_result>> results = gather(parts, owner);
  const std::uint64_t first = first_find(results, lists_classes(shown), owner, parts[0].of);
  const bool capped = lists_supergraphs(shown, program.top_over_supergraphs);
  check_totals(results, capped);

  run_state run;
  run.options = shown;
  run.canonical_lists = program.canonical_lists;
  run.n = header.n;
  run.cyclepp = cycle_value(header.n);
  run.listed = listed_counts(tasks);
  if (shown.json)
    json_start(program.name, run.n, run.cyclepp, *shown.threshold, shown.ties, shown.top, shown.all,
               std::nullopt, family_of(program, shown), class_text(shown));
  write_fixed_line(first_line(run.cyclepp), shown);
  if (first != no_task) {
    write_graph_report(results[first]->pp, results[first]->rows.data(), run.n, report_form(shown));
    return exit_ok;
  }
  if (shown.all) {
    if (capped)
      grow_listed(results, run.n, win_rule{*shown.threshold, shown.ties}, filter_of(shown));
    print_listed(results, run, style_of(shown, static_cast<u128>(run.cyclepp)));
  }
  return finish_with_counts(run, results);
}
