// The command line of the programs, driven by one table of options. Without options a program
// reads n from standard input and writes exactly its usual output.
#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "forms.h"

namespace CLI {
class App;
class Option;
class ParseError;
} // namespace CLI

struct program_description;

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
  std::optional<report_format> format;     // the form of reports and lists
  bool json = false;                       // the answer as one JSON document
  bool progress = false;                   // progress and a summary on standard error
  bool estimate = false;                   // estimate the run instead of running it
  std::optional<double> estimate_time;     // seconds the estimate may take
  std::optional<double> part_time;         // seconds a part may take, for the suggested M
  std::optional<int> threads;              // worker threads; 0 for every core
  std::optional<std::pair<int, int>> part; // run part I of M and write its part result
  std::vector<std::string> merge;          // part results to merge
  std::string checkpoint;                  // file that records finished tasks
  bool checkpoint_repair = false;          // drop damaged lines of the checkpoint
  bool reference = false;                  // run the straightforward search
  bool reuse = true;                       // plainsearch: reuse counts of isomorphic subtrees
  std::optional<std::size_t> memory;       // plainsearch: bytes for those counts
  bool blocks = false;                     // allsearch: minimally 2-connected graphs
  bool exhaustive = false;                 // allsearch: value every graph, cut no subtree
};

// What an option changes.
enum class option_role {
  search, // what is searched and found: part of the key that part results and checkpoints carry
  run,    // how the search runs: the output stays the same
  output, // the form of the output, or the merge itself: --merge takes these
};

// One option of the table.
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

// Ends a run whose command line the parser did not take to the end: --help and --version are
// written (a failed write is status 1) and end with status 0; anything else is the parser's
// complaint on one line, status 2.
[[noreturn]] void end_parse(CLI::App& app, const CLI::ParseError& e);

// Reads `text` as a whole decimal number from 0 to `most` (named `most_text` in the complaint)
// into `value`; returns a complaint naming `option`, or "" when it reads. Decimal digits only: no
// sign, no octal or hexadecimal prefix, no exponent.
std::string read_number(const char* option, const std::string& text, long long most,
                        const char* most_text, long long& value);

// Rows of the common shapes, each a line of a table. A flag sets a field; a search flag records
// it in the key as 1 or 0.
option_row flag_row(const char* names, const char* help, option_role role,
                    bool run_options::*field);
// A whole number from `least` to `most` into a field; a search option records it in the key.
option_row number_row(const char* names, const char* value, const char* help, option_role role,
                      std::optional<int> run_options::*field, long long least, long long most,
                      const char* sample);
option_row number_row(const char* names, const char* value, const char* help, option_role role,
                      std::size_t run_options::*field, long long least, long long most,
                      const char* sample);

// The rows that ppvalue shares with the searches, with its own help text: worker threads
// (0 for every core, at most 1024) and the K of --top (1 to 10000).
option_row threads_row(const char* help);
option_row top_row(const char* help);

// "2G", "512M", "64k", "16KiB" or a plain number of bytes, the unit (K, M, G, T, alone or with B
// or iB after it, or B alone) in any case; nullopt when it is none of these or does not fit.
std::optional<std::size_t> read_size(const std::string& text);

// A time: a positive decimal number with an optional unit s, m, h or d ("90s", "1.5h", "600"
// seconds), at most `most_seconds`; nullopt when it is none of these.
constexpr double most_seconds = 10000.0 * 86400;
std::optional<double> read_duration(const std::string& text);
// A run option that takes such a time into a field.
option_row time_row(const char* name, const char* help, std::optional<double> run_options::*field,
                    const char* sample);

// Rows on a command line: add_row before the parse, read_rows after it, which reads every given
// option into `options` (a complaint ends the run with status 2).
struct given_rows {
  std::deque<std::vector<std::string>> values; // stable addresses for the parser
  std::vector<CLI::Option*> parsed;
};
void add_row(CLI::App& app, const option_row& row, given_rows& given);
void read_rows(const std::vector<option_row>& rows, const given_rows& given, run_options& options);

// The options of every program, in the order --help lists them; a program adds its own.
const std::vector<option_row>& common_options();

// The options of `program`: the common ones, then its own.
std::vector<option_row> options_of(const program_description& program);

// Parses the command line of `program`. --help and --version write to standard output and end
// the run with status 0; a bad command line writes one line to standard error and ends it with
// status 2.
run_options parse_options(int argc, char** argv, const program_description& program);

// The search options as part results and checkpoints record them, as (long name, value) pairs
// in table order: ties 0, threshold 92928, all 0.
std::vector<std::pair<std::string, std::string>> search_key(const program_description& program,
                                                            const run_options& options);

// allsearch's family as its key records it, or "" for a program without one.
std::string family_of(const program_description& program, const run_options& options);

// Sets the threshold from --threshold P% and the cycle's value: the largest value a graph must
// exceed (or, with ties, the least it must reach) to beat P% of it, exact in integers. Returns a
// complaint when it does not fit 63 bits, or "".
std::string resolve_threshold(run_options& options, long long cycle);

// Whether the run lists classes (--all or --top) instead of stopping at a winner.
bool lists_classes(const run_options& options);

// The form of a found graph's report (matrix unless --format says otherwise) and of the lists
// (graph6 unless --format says otherwise).
report_format report_form(const run_options& options);
list_style style_of(const run_options& options, u128 cycle);

// Whether the run goes through tasks: threads, parts, checkpoints or progress.
bool uses_tasks(const run_options& options);
