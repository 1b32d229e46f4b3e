// The option table of the programs, its rows, and the command line read through it.
#include "options.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <deque>
#include <iostream>
#include <sstream>
#include <string_view>
#include <type_traits>

#include "exits.h"
#include "lines.h"
#include "program.h"
#include "version.h"

namespace {

[[noreturn]] void reject(const std::string& what) {
  exit_with(exit_usage, what + " (see --help)");
}

// Most worker threads: far beyond any machine's cores, few enough that their stacks fit.
constexpr long long most_threads = 1024;
// Most classes --top lists.
constexpr long long most_listed = 10000;

// --threshold P%: decimal digits with at most six after a point, then '%'.
std::string read_share(const std::string& v, run_options& o) {
  const std::string number = v.substr(0, v.size() - 1);
  std::size_t point = number.find('.');
  std::string digits = number, decimals;
  if (point != std::string::npos)
    digits = number.substr(0, point), decimals = number.substr(point + 1);
  long long whole = 0, fraction = 0;
  if (digits.empty() || decimals.size() > 6 || (point != std::string::npos && decimals.empty()) ||
      !read_number("--threshold", digits, 1000000, "1000000", whole).empty() ||
      (!decimals.empty() &&
       !read_number("--threshold", decimals, 999999, "999999", fraction).empty()))
    return "--threshold: \"" + v.substr(0, 40) +
           "\" is not a share such as 95% or 99.5% (at most 1000000%, six decimals)";
  unsigned long long scale = 1;
  for (std::size_t i = 0; i < decimals.size(); i++) scale *= 10;
  o.share =
      static_cast<unsigned long long>(whole) * scale + static_cast<unsigned long long>(fraction);
  o.share_scale = scale;
  return std::string();
}

// A flag of the output or run roles.
std::string set_flag(bool run_options::*field, run_options& o) {
  o.*field = true;
  return std::string();
}

const std::vector<option_row> common_rows = {
    flag_row("--ties", "stop at the first completed graph whose pp value is at least the threshold",
             option_role::search, &run_options::ties),
    {"--threshold", "PP",
     "compare with PP instead of the n-cycle's pp value (strictly larger wins); PP may be a "
     "share of the cycle's value such as 95% or 99.5%",
     option_role::search,
     [](const std::string& v, run_options& o) {
       if (!v.empty() && v.back() == '%') return read_share(v, o);
       long long value = 0;
       std::string complaint = read_number("--threshold", v, INT64_MAX, "2^63 - 1", value);
       if (complaint.empty()) o.threshold = value;
       return complaint;
     },
     [](const run_options& o) { return std::to_string(o.threshold.value_or(0)); }, "5"},
    flag_row("--all",
             "do not stop: list every winning graph, each isomorphism class once, as \"<pp> "
             "<graph6>\"",
             option_role::search, &run_options::all),
    top_row("do not stop: list the K best isomorphism classes (1 <= K <= 10000), best first, as "
            "\"<pp> <share of the cycle's pp>% <graph6>\""),
    {"--format", "FORM",
     "form of a found graph's report: matrix (one entry per line, the default), graph6 or dot; "
     "of the lists of --all and --top: graph6 (the default), dot or matrix (a line with the pp "
     "value, then the n rows)",
     option_role::output,
     [](const std::string& v, run_options& o) {
       for (auto [name, form] : {std::pair{"matrix", report_format::matrix},
                                 {"graph6", report_format::graph6},
                                 {"dot", report_format::dot}})
         if (v == name) return o.format = form, std::string();
       return "--format takes matrix, graph6 or dot, got \"" + v + "\"";
     },
     nullptr, "graph6"},
    flag_row("--quiet-header",
             "the first and the closing line go to standard error, so that standard output holds "
             "the graphs alone: the lists of --all and --top in graph6 form as bare graph6 lines, "
             "as nauty's tools read them",
             option_role::output, &run_options::quiet_header),
    flag_row("--json",
             "write the answer as one JSON document instead of the usual lines: program, version, "
             "commit, n, cycle_pp, threshold, ties, top, all, family (allsearch), count, cut "
             "(allsearch: the subtrees cut), found (pp, percent, graph6, start_cycle, ears) or "
             "null, list, tied_beyond_list (with --top: the classes tied with the last listed that "
             "the list leaves out), elapsed_seconds, threads",
             option_role::output, &run_options::json),
    flag_row("--progress",
             "progress on standard error: a line at once, then at most one a second (graphs "
             "counted, share done and time left, from a quick estimate of the run made first), and "
             "a summary at the end",
             option_role::run, &run_options::progress),
    flag_row("--estimate",
             "do not search: estimate the run's completed graphs and its time on one thread from a "
             "random sample of small tasks (in at most 10 s), and suggest M for --part (on "
             "standard error, or as JSON with --json)",
             option_role::run, &run_options::estimate),
    time_row("--estimate-time",
             "with --estimate: the time it may take, such as 90s, 10m or 1h (default 10s); more "
             "time gives a larger sample",
             &run_options::estimate_time, "30s"),
    time_row("--part-time",
             "with --estimate: the time each part may take, such as 30m or 2h (default 1h), for "
             "the M it suggests; with -j N, each part on N threads",
             &run_options::part_time, "2h"),
    threads_row("worker threads, 0 for every core the process may use (default 1, at most 1024)"),
    {"--part", "I/M",
     "run only the tasks numbered I modulo M and write this part's result, to be joined by "
     "--merge",
     option_role::run,
     [](const std::string& v, run_options& o) {
       int i = -1, m = -1;
       char slash = 0, extra = 0;
       std::istringstream in(v);
       // Decimal digits only: stream extraction alone would take a sign or white space.
       bool digits = v.find_first_not_of("0123456789/") == std::string::npos;
       if (!digits || !(in >> i >> slash >> m) || slash != '/' || in >> extra || m < 1 || i < 0 ||
           i >= m)
         return "--part needs I/M, two whole numbers with 0 <= I < M <= 2147483647 (M at most "
                "the run's task count), got \"" +
                v.substr(0, 40) + "\"";
       o.part = std::pair(i, m);
       return std::string();
     },
     nullptr, "0/2"},
    {"--merge", "FILE", "join the part results in these files and write what the whole run writes",
     option_role::output,
     [](const std::string& v, run_options& o) {
       o.merge.push_back(v);
       return std::string();
     },
     nullptr, "part0", nullptr, true},
    {"--checkpoint", "FILE",
     "record finished tasks in FILE; a run started again with it goes on from there (one "
     "stopped by SIGINT or SIGTERM prints the command that does)",
     option_role::run,
     [](const std::string& v, run_options& o) {
       o.checkpoint = v;
       return v.empty() ? std::string("--checkpoint needs a file name") : std::string();
     },
     nullptr, "run.checkpoint"},
    flag_row("--checkpoint-repair",
             "drop the damaged lines of the checkpoint instead of refusing it (their tasks run "
             "again)",
             option_role::run, &run_options::checkpoint_repair),
    flag_row("--reference",
             "run the straightforward search instead of the fast one (same output; one thread)",
             option_role::run, &run_options::reference),
};

std::string footer(const program_description& program) {
  std::string text = R"(
Input:
  n is the vertex count, 2 <= n <= 45: the argument N, or else the first integer on standard
  input (leading white space skipped, anything after it ignored).

Output (standard output):
  "Jednoduchy cyklus ma <pp of the n-cycle> pp", then either "Mame <count> grafov." (the number of
  completed graphs evaluated) or, when a completed graph beats the threshold, its pp value and the
  graph in the --format form, and the search stops. With --all the search does not stop: each
  winning graph's isomorphism class is listed once, "<pp> <graph6>", before the count line; with
  --top K the K best classes are listed, best first, "<pp> <share of the cycle's pp>% <graph6>"
  (classes tied with the K-th that the list leaves out are counted in one line on standard
  error). With --json all of it is one JSON document instead.

Exit status:
  0  the search ended, or a graph was reported; also --help and --version
  1  internal failure (asymmetric matrix, loop), memory refused, or an output or file error
  2  bad command line or bad n, or part results that do not belong together

Examples:
)" + std::string(program.examples);
  if (*program.notes) text += "\n" + std::string(program.notes);
  return text;
}

// The given options of `role` among the rows, as "--a, --b".
std::string given_of_role(const std::vector<option_row>& rows,
                          const std::vector<CLI::Option*>& parsed, option_role role,
                          std::initializer_list<std::string_view> except) {
  std::string list;
  for (std::size_t i = 0; i < rows.size(); i++)
    if (rows[i].role == role && parsed[i]->count() &&
        std::find(except.begin(), except.end(), parsed[i]->get_name()) == except.end())
      list += (list.empty() ? "" : ", ") + parsed[i]->get_name();
  return list;
}

} // namespace

void end_parse(CLI::App& app, const CLI::ParseError& e) {
  if (e.get_exit_code() == 0) {
    // --help and --version: their text must reach standard output like any other.
    app.exit(e);
    std::cout.flush();
    if (!std::cout) exit_with(exit_failure, "cannot write standard output");
    std::exit(exit_ok);
  }
  std::string message = e.what();
  while (!message.empty() && message.back() == '\n') message.pop_back();
  for (char& c : message)
    if (c == '\n') c = ' ';
  reject(message);
}

std::string read_number(const char* option, const std::string& text, long long most,
                        const char* most_text, long long& value) {
  if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos)
    return std::string(option) + ": \"" + text.substr(0, 40) +
           "\" is not a whole number (decimal digits only)";
  value = 0;
  for (char c : text) {
    if (value > (most - (c - '0')) / 10)
      return std::string(option) + ": " + (text.size() > 40 ? text.substr(0, 40) + "..." : text) +
             " is out of range (0 to " + most_text + ")";
    value = value * 10 + (c - '0');
  }
  return "";
}

option_row flag_row(const char* names, const char* help, option_role role,
                    bool run_options::*field) {
  option_row row{names, nullptr, help, role,
                 [field](const std::string&, run_options& o) { return set_flag(field, o); }};
  if (role == option_role::search)
    row.key = [field](const run_options& o) { return std::string(o.*field ? "1" : "0"); };
  return row;
}

namespace {

// A whole number row whose value `store` keeps and `shown` gives back for the key.
template <class field_type>
option_row whole_number_row(const char* names, const char* value, const char* help,
                            option_role role, field_type run_options::*field, long long least,
                            long long most, const char* sample) {
  std::string option = names;
  option = option.substr(option.rfind("--"));
  option_row row{names,
                 value,
                 help,
                 role,
                 [=](const std::string& v, run_options& o) {
                   long long number = 0;
                   const std::string most_text = std::to_string(most);
                   std::string complaint =
                       read_number(option.c_str(), v, most, most_text.c_str(), number);
                   const bool digits =
                       !v.empty() && v.find_first_not_of("0123456789") == std::string::npos;
                   // The range as the row states it, whichever end the number missed.
                   if (digits && (!complaint.empty() || number < least))
                     return option + ": " + (v.size() > 40 ? v.substr(0, 40) + "..." : v) +
                            " is out of range (" + std::to_string(least) + " to " + most_text + ")";
                   if (complaint.empty()) o.*field = static_cast<int>(number);
                   return complaint;
                 },
                 nullptr,
                 sample};
  if (role == option_role::search)
    row.key = [field](const run_options& o) {
      if constexpr (std::is_same_v<field_type, std::optional<int>>)
        return std::to_string((o.*field).value_or(0));
      else
        return std::to_string(o.*field);
    };
  return row;
}

} // namespace

option_row number_row(const char* names, const char* value, const char* help, option_role role,
                      std::optional<int> run_options::*field, long long least, long long most,
                      const char* sample) {
  return whole_number_row(names, value, help, role, field, least, most, sample);
}

option_row number_row(const char* names, const char* value, const char* help, option_role role,
                      std::size_t run_options::*field, long long least, long long most,
                      const char* sample) {
  return whole_number_row(names, value, help, role, field, least, most, sample);
}

option_row threads_row(const char* help) {
  return number_row("-j,--threads", "N", help, option_role::run, &run_options::threads, 0,
                    most_threads, "2");
}

option_row top_row(const char* help) {
  return number_row("--top", "K", help, option_role::search, &run_options::top, 1, most_listed,
                    "10");
}

std::optional<std::size_t> read_size(const std::string& text) {
  // At most 2^63 - 1 bytes, whatever the unit: the same limit for every way of writing it.
  constexpr u128 most = (u128{1} << 63) - 1;
  std::size_t digits = 0;
  u128 value = 0;
  while (digits < text.size() && std::isdigit(static_cast<unsigned char>(text[digits]))) {
    value = value * 10 + static_cast<unsigned>(text[digits++] - '0');
    if (value > most) return std::nullopt;
  }
  if (digits == 0) return std::nullopt;
  // The unit in any case: 16k, 16K, 16KB, 16KiB and 16kib are the same.
  std::string unit = text.substr(digits);
  for (char& c : unit) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (!unit.empty() && unit != "b") {
    const std::string units = "kmgt";
    const std::size_t power = unit.size() > 3 ? std::string::npos : units.find(unit[0]);
    if (power == std::string::npos) return std::nullopt;
    if (unit.size() > 1 && unit.substr(1) != "b" && unit.substr(1) != "ib") return std::nullopt;
    for (std::size_t i = 0; i <= power; i++)
      if ((value *= 1024) > most) return std::nullopt;
  }
  return static_cast<std::size_t>(value);
}

std::optional<double> read_duration(const std::string& text) {
  std::size_t digits = text.find_first_not_of("0123456789.");
  if (digits == 0 || std::count(text.begin(), text.end(), '.') > 1 || text.front() == '.' ||
      text.size() > 20)
    return std::nullopt;
  const std::string number = text.substr(0, digits);
  const std::string unit = digits == std::string::npos ? "" : text.substr(digits);
  double scale = 0;
  for (auto [name, seconds] :
       {std::pair{"", 1.0}, {"s", 1.0}, {"m", 60.0}, {"h", 3600.0}, {"d", 86400.0}})
    if (unit == name) scale = seconds;
  const double seconds = std::strtod(number.c_str(), nullptr) * scale;
  if (!(seconds > 0) || seconds > most_seconds) return std::nullopt;
  return seconds;
}

namespace {

std::string duration_complaint(const std::string& option, const std::string& text) {
  return option +
         " needs a time such as 90s, 10m, 2h or 1.5d (a positive decimal number of seconds, "
         "minutes, hours or days, at most 10000 days), got \"" +
         text.substr(0, 40) + "\"";
}

} // namespace

option_row time_row(const char* name, const char* help, std::optional<double> run_options::*field,
                    const char* sample) {
  const std::string option = name;
  return {name,
          "TIME",
          help,
          option_role::run,
          [=](const std::string& v, run_options& o) {
            o.*field = read_duration(v);
            return o.*field ? std::string() : duration_complaint(option, v);
          },
          nullptr,
          sample};
}

void add_row(CLI::App& app, const option_row& row, given_rows& given) {
  given.values.emplace_back();
  CLI::Option* option = nullptr;
  if (!row.value) {
    option = app.add_flag(row.names, row.help);
  } else {
    option = app.add_option(row.names, given.values.back(), row.help)->type_name(row.value);
    option->expected(1, row.many ? -1 : 1);
    // One value: the words after it are the program's own arguments (ppvalue's files).
    if (!row.many) option->allow_extra_args(false);
  }
  if (row.check) row.check(*option);
  given.parsed.push_back(option);
}

void read_rows(const std::vector<option_row>& rows, const given_rows& given, run_options& options) {
  for (std::size_t i = 0; i < rows.size(); i++) {
    if (!given.parsed[i]->count()) continue;
    std::vector<std::string> values =
        rows[i].value ? given.values[i] : std::vector<std::string>{""};
    for (const std::string& v : values)
      if (std::string complaint = rows[i].read(v, options); !complaint.empty()) reject(complaint);
  }
}

const std::vector<option_row>& common_options() {
  return common_rows;
}

std::vector<option_row> options_of(const program_description& program) {
  std::vector<option_row> rows = common_rows;
  // A program without a straightforward search does not offer --reference; given, it is refused
  // with the reason.
  if (!program.reference)
    for (option_row& row : rows)
      if (std::string_view(row.names) == "--reference")
        row.check = [](CLI::Option& option) { option.group(""); };
  rows.insert(rows.end(), program.options.begin(), program.options.end());
  return rows;
}

run_options parse_options(int argc, char** argv, const program_description& program) {
  const std::vector<option_row> rows = options_of(program);
  run_options options;
  CLI::App app{std::string(program.name) + ": " + program.summary +
                   " for graphs whose pp value beats the n-cycle's",
               program.name};
  app.set_version_flag("--version", std::string(program.name) + " " + version_text);
  app.footer(footer(program));

  std::string vertices;
  CLI::Option* vertices_option =
      app.add_option("N", vertices, "vertex count (default: read from standard input)")
          ->type_name("");
  given_rows given;
  for (const option_row& row : rows) add_row(app, row, given);
  const std::vector<CLI::Option*>& parsed = given.parsed;

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    end_parse(app, e);
  }

  if (vertices_option->count()) {
    std::istringstream in(vertices);
    int value = 0;
    std::string shown;
    // Decimal digits only, as every number given as an argument; n on standard input keeps
    // the reading of formatted extraction.
    if (vertices.find_first_not_of("0123456789") != std::string::npos ||
        !read_vertex_count(in, value, shown) || in.peek() != std::char_traits<char>::eof())
      exit_with(exit_usage, bad_vertex_count(vertices, "the command line"));
    options.vertices = value;
  }
  read_rows(rows, given, options);

  if (!options.merge.empty()) {
    if (options.vertices) reject("--merge takes n from the part results, not as an argument");
    std::string given = given_of_role(rows, parsed, option_role::search, {}) +
                        given_of_role(rows, parsed, option_role::run, {});
    if (!given.empty())
      reject("--merge does not search: it takes only --format besides the files (the search's "
             "options come from the part results)");
  }
  if (options.json && (options.format || options.quiet_header || options.part))
    reject(options.part ? "--json gives the answer of a whole run: a part writes its part result; "
                          "give --json to --merge"
                        : "--json gives the graphs in graph6 inside the document: it takes no "
                          "--format or --quiet-header");
  if (options.estimate) {
    std::string given =
        given_of_role(rows, parsed, option_role::run,
                      {"--estimate", "--threads", "--estimate-time", "--part-time"});
    if (!given.empty()) reject("--estimate runs a sample in one thread: it takes no " + given);
  } else if (options.estimate_time || options.part_time) {
    reject(std::string(options.part_time ? "--part-time" : "--estimate-time") +
           " goes with --estimate");
  }
  if (options.all && options.top)
    reject("--all lists every winning class and --top the best ones: give one of them");
  if (options.reference && !program.reference)
    reject(std::string("--reference: ") + program.name + " has no straightforward search");
  if (options.reference) {
    std::string given = given_of_role(rows, parsed, option_role::run, {"--reference"});
    if (!given.empty())
      reject("--reference runs the straightforward search alone, in one thread: it takes no " +
             given);
  }
  return options;
}

std::vector<std::pair<std::string, std::string>> search_key(const program_description& program,
                                                            const run_options& options) {
  return search_key(options_of(program), options);
}

std::string family_of(const program_description& program, const run_options& options) {
  for (const auto& [name, value] : search_key(program, options))
    if (name == "family") return value;
  return "";
}
