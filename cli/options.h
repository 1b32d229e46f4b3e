// The command line of the programs, driven by one table of options, one row a line, and one
// table of the rules between them. Without options a program reads n from standard input and
// writes exactly its usual output.
#pragma once

#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "run_options.h"

namespace CLI {
class App;
class ParseError;
} // namespace CLI

struct program_description;

// Ends a run whose command line the parser did not take to the end: --help and --version are
// written (a failed write is status 1) and end with status 0; anything else is the parser's
// complaint on one line, status 2.
[[noreturn]] void end_parse(CLI::App& app, const CLI::ParseError& e);

// Reads `text` as a whole decimal number from 0 to `most` (named `most_text` in the complaint)
// into `value`; returns a complaint naming `option`, or "" when it reads. Decimal digits only: no
// sign, no octal or hexadecimal prefix, no exponent.
std::string read_number(const char* option, const std::string& text, long long most,
                        const char* most_text, long long& value);

// "2G", "512M", "64k", "16KiB" or a plain number of bytes, the unit (K, M, G, T, alone or with B
// or iB after it, or B alone) in any case; nullopt when it is none of these or does not fit.
std::optional<std::size_t> read_size(const std::string& text);

// A time: a positive decimal number with an optional unit s, m, h or d ("90s", "1.5h", "600"
// seconds), at most `most_seconds`; nullopt when it is none of these.
constexpr double most_seconds = 10000.0 * 86400;
std::optional<double> read_duration(const std::string& text);

// Rows of the common shapes of value, each a line of a table. A search option records its value
// in the key under its long name.
//
// A flag: sets the field to `set_to` (a search flag records it as 1 or 0).
option_row flag_row(const char* names, const char* help, option_role role, bool run_options::*field,
                    bool set_to = true);
// A whole number from `least` to `most` into a field.
option_row number_row(const char* names, const char* value, const char* help, option_role role,
                      std::optional<int> run_options::*field, long long least, long long most,
                      const char* sample);
option_row number_row(const char* names, const char* value, const char* help, option_role role,
                      std::size_t run_options::*field, long long least, long long most,
                      const char* sample);
// A size in bytes (read_size) into a run option's field.
option_row size_row(const char* names, const char* help,
                    std::optional<std::size_t> run_options::*field, const char* sample);
// A time (read_duration) into a run option's field.
option_row time_row(const char* name, const char* help, std::optional<double> run_options::*field,
                    const char* sample);
// One of a few names, each standing for a value of the field; a search option records the name.
option_row choice_row(const char* names, const char* value, const char* help, option_role role,
                      std::optional<report_format> run_options::*field,
                      std::vector<std::pair<const char*, report_format>> choices,
                      const char* sample);
option_row choice_row(const char* names, const char* value, const char* help, option_role role,
                      bool run_options::*field, std::vector<std::pair<const char*, bool>> choices,
                      const char* sample);
// A file name, not empty, into a run option's field; or one or more of them.
option_row file_row(const char* names, const char* help, std::string run_options::*field,
                    const char* sample);
option_row files_row(const char* names, const char* help, option_role role,
                     std::vector<std::string> run_options::*field, const char* sample);

// The rows that ppvalue shares with the searches, with its own help text: worker threads
// (0 for every core, at most 1024) and the K of --top (1 to 10000).
option_row threads_row(const char* help);
option_row top_row(const char* help);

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

// The search options of `program` as part results and checkpoints record them (search_key of its
// rows).
std::vector<std::pair<std::string, std::string>> search_key(const program_description& program,
                                                            const run_options& options);

// allsearch's family as its key records it, or "" for a program without one.
std::string family_of(const program_description& program, const run_options& options);
