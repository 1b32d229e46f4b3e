// What a run is asked on its command line, once read: the options of a run as one plain struct,
// what each option changes, and the questions the layers above ask of them. The command line
// itself, the table that reads it, lives with the programs' driver.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace CLI {
class Option;
} // namespace CLI

// The forms of a found graph and of listed classes. `json` is no --format: --json sets it, to hand
// reports and lists to the JSON document.
enum class report_format { matrix, graph6, dot, json };

struct run_options {
  std::optional<int> vertices;        // n given as an argument
  bool ties = false;                  // a graph wins with a value equal to the threshold
  std::optional<long long> threshold; // compare with this instead of the cycle's value
  // --threshold P%: P times `share_scale` as a whole number, the threshold then being that share
  // of the cycle's value (resolved by resolve_threshold).
  std::optional<unsigned long long> share;
  unsigned long long share_scale = 1;
  bool all = false;          // list every winning graph's class instead of stopping
  std::size_t top = 0;       // list the K best classes instead of stopping; 0: no list
  bool quiet_header = false; // the fixed lines to standard error, bare graph6 lines on stdout
  std::optional<report_format> format;      // the form of reports and lists
  bool json = false;                        // the answer as one JSON document
  bool describe = false;                    // each graph's shape after it (answer/describe.h)
  bool progress = false;                    // progress and a summary on standard error
  bool estimate = false;                    // estimate the run instead of running it
  std::optional<double> estimate_time;      // seconds the estimate may take
  std::optional<double> part_time;          // seconds a part may take, for the suggested M
  std::optional<int> threads;               // worker threads; 0 for every core
  std::optional<std::pair<int, int>> part;  // run part I of M and write its part result
  std::vector<std::string> merge;           // part results to merge
  std::string checkpoint;                   // file that records finished tasks
  std::string plan;                         // file of the run's tasks, read or written
  bool checkpoint_repair = false;           // drop damaged lines of the checkpoint
  bool reference = false;                   // run the straightforward search
  bool reuse = true;                        // plainsearch: reuse counts of isomorphic subtrees
  std::optional<std::size_t> memory;        // plainsearch: bytes for those counts
  bool blocks = false;                      // allsearch: minimally 2-connected graphs
  bool exhaustive = false;                  // allsearch: value every graph, cut no subtree
  bool minimal = false;                     // allsearch: only the family's own graphs
  std::optional<int> min_degree;            // allsearch: only graphs of this minimum degree
  std::optional<std::pair<int, int>> edges; // allsearch: only graphs of A to B edges (B -1: any)
};

// What an option changes.
enum class option_role {
  search, // what is searched and found: part of the key that part results and checkpoints carry
  run,    // how the search runs: the output stays the same
  output, // the form of the output, or the merge itself: --merge takes these
};

// One option of a program's table: a line of it, made by the builders of the command line.
struct option_row {
  const char* names; // as the command line takes them: "--ties", "-j,--threads"
  const char* value; // the value's name in --help; nullptr for a flag
  const char* help;
  option_role role;
  // Reads the option's value ("" for a flag; once per value for one that takes several) into the
  // options; returns a complaint, or "" when the value reads.
  std::function<std::string(const std::string& value, run_options& options)> read;
  // Search options: the option's value as the key records it, under the option's long name.
  std::function<std::string(const run_options& options)> key = nullptr;
  // A value that differs from the default ("" for a flag), for the tests of the key.
  const char* sample = "";
  // Further checks of the value by the command-line parser, or null.
  void (*check)(CLI::Option& option) = nullptr;
  bool many = false; // takes one or more values
};

// A rule between the options of a command line, checked once every option is read: when `option`
// is given (the argument N is named "N"), it refuses each of `others` (excludes), needs one of them
// (needs), refuses every given option of `roles` but `others` (excludes_roles: the complaint then
// names them), or is refused outright (refused: a program without what the option asks for).
enum class rule_kind { excludes, needs, excludes_roles, refused };
struct option_rule {
  rule_kind kind;
  std::string option;
  std::vector<std::string> others;
  std::vector<option_role> roles;
  std::string complaint;
};

// The search options of `rows` as part results and checkpoints record them, as (long name,
// value) pairs in table order: ties 0, threshold 92928, all 0.
std::vector<std::pair<std::string, std::string>> search_key(const std::vector<option_row>& rows,
                                                            const run_options& options);

// Sets the threshold from --threshold P% and the cycle's value: the largest value a graph must
// exceed (or, with ties, the least it must reach) to beat P% of it, exact in integers. Returns a
// complaint when it does not fit 63 bits, or "".
std::string resolve_threshold(run_options& options, long long cycle);

// Whether the run lists classes (--all or --top) instead of stopping at a winner.
bool lists_classes(const run_options& options);

// Whether the run goes through tasks: threads, parts, checkpoints, plans or progress.
bool uses_tasks(const run_options& options);
