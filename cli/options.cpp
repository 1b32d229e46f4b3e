// The option table of the programs, its rows, and the command line read through it.
#include "options.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string_view>
#include <type_traits>

#include "exits.h"
#include "help.h"
#include "lines.h"
#include "option_rules.h"
#include "program.h"
#include "version.h"

namespace {

// Complaints from end_parse, read_rows and the rule check in parse_options end here. Being
// noreturn, it lets callers go on as if the value were good.
[[noreturn]] void reject(const std::string& what) {
  exit_with(exit_usage, what + " (see --help)");
}

// Most worker threads: far beyond any machine's cores, few enough that their stacks fit.
constexpr long long most_threads = 1024;
// Most classes --top lists.
constexpr long long most_listed = 10000;

// A value as a complaint shows it: at most 40 characters of it.
std::string shown(const std::string& value) {
  // Nothing marks the cut; a caller that wants "..." after a shortened value adds it itself.
  return value.substr(0, 40);
}

// The long name of an option, "--threads" of "-j,--threads".
std::string long_name(const char* names) {
  // Takes the text from the last "--" on, so the long name must come last in `names`: in
  // "-j,--threads" the search finds position 3. Names without "--" would make substr throw.
  const std::string all = names;
  return all.substr(all.rfind("--"));
}

// --threshold P%: decimal digits with at most six after a point, then '%'.
std::string read_share(const std::string& v, run_options& o) {
  // The caller has seen the final '%', so size() - 1 cannot wrap. A lone "%" leaves an empty
  // number, refused below because it has no digits.
  const std::string number = v.substr(0, v.size() - 1);
  std::size_t point = number.find('.');
  std::string digits = number, decimals;
  if (point != std::string::npos)
    digits = number.substr(0, point), decimals = number.substr(point + 1);
  // The two sides of the point are read as separate integers, so no share is ever rounded through
  // floating point: "99.5" gives whole 99 and fraction 5.
  long long whole = 0, fraction = 0;
  // "95.%" fails for its empty decimals and ".5%" for its empty digits. In "1.2.3%" the second
  // point stays in the decimals, where read_number refuses it. The complaints of read_number are
  // dropped in favour of one that shows the whole share.
  if (digits.empty() || decimals.size() > 6 || (point != std::string::npos && decimals.empty()) ||
      !read_number("--threshold", digits, 1000000, "1000000", whole).empty() ||
      (!decimals.empty() &&
       !read_number("--threshold", decimals, 999999, "999999", fraction).empty()))
    return "--threshold: \"" + shown(v) +
           "\" is not a share such as 95% or 99.5% (at most 1000000%, six decimals)";
  // The scale is ten to the number of decimals written, which keeps leading zeros meaningful:
  // "99.05" reads fraction 5 with scale 100, hence share 9905, while "99.5" gives 995 with scale
  // 10.
  unsigned long long scale = 1;
  for (std::size_t i = 0; i < decimals.size(); i++) scale *= 10;
  // The percentage is share / share_scale and both fields must be used together. With six decimals
  // at most the product stays near 10^12, far inside 64 bits. o.threshold is not touched here.
  o.share =
      static_cast<unsigned long long>(whole) * scale + static_cast<unsigned long long>(fraction);
  o.share_scale = scale;
  return std::string();
}

// --threshold PP or P%.
std::string read_threshold(const std::string& v, run_options& o) {
  // The empty test must come first, since back() on an empty string is undefined; an empty value
  // then goes on to read_number, which refuses it.
  if (!v.empty() && v.back() == '%') return read_share(v, o);
  long long value = 0;
  std::string complaint = read_number("--threshold", v, INT64_MAX, "2^63 - 1", value);
  if (complaint.empty()) o.threshold = value;
  return complaint;
}

// An unset threshold is recorded as 0. As read_share does not set o.threshold, a share shows in
// the key only once the number it stands for has been stored there.
std::string threshold_key(const run_options& o) {
  return std::to_string(o.threshold.value_or(0));
}

// --part I/M.
std::string read_part(const std::string& v, run_options& o) {
  // Starting values that fail the range test below, so nothing passes by default.
  int i = -1, m = -1;
  char slash = 0, extra = 0;
  std::istringstream in(v);
  // Decimal digits only: stream extraction alone would take a sign or white space.
  bool digits = v.find_first_not_of("0123456789/") == std::string::npos;
  // Extraction must yield number, character, number and then nothing: "12" stops at the missing
  // slash, "1/2/3" leaves a character for `extra`, and a number too large for int fails the
  // stream. Of well-formed texts "2/3" passes and "3/3" does not, as parts count from 0.
  if (!digits || !(in >> i >> slash >> m) || slash != '/' || in >> extra || m < 1 || i < 0 ||
      i >= m)
    return "--part needs I/M, two whole numbers with 0 <= I < M <= 2147483647 (M at most the "
           "run's task count), got \"" +
           shown(v) + "\"";
  o.part = std::pair(i, m);
  return std::string();
}

// --describe: after --format, --quiet-header and --json in the table, so that it reads them.
// The bare graph6 lines of --quiet-header are for nauty's tools and stay bare.
std::string read_describe(const std::string&, run_options& o) {
  // read_rows goes through the table in row order, not in the order typed, so the fields tested
  // here are already final wherever --describe stands on the command line.
  o.describe = true;
  // An unset format counts as graph6 here, the default of the lists. So --quiet-header with
  // --describe alone is refused, while adding --format dot or --json lets it pass.
  if (o.quiet_header && !o.json &&
      o.format.value_or(report_format::graph6) == report_format::graph6)
    return "--describe: the graph6 lines of --quiet-header stay bare for nauty's tools; give "
           "--format dot or matrix, or leave out --quiet-header";
  return std::string();
}

// The order of the rows is the order of reading as well as of --help: a reader that looks at
// another option's field must stand below that option's row. The table is built during static
// initialisation, so static initialisers of other source files must not depend on it.
const std::vector<option_row> common_rows = {
    flag_row("--ties", "stop at the first completed graph whose pp value is at least the threshold",
             option_role::search, &run_options::ties),
    {"--threshold", "PP",
     "compare with PP instead of the n-cycle's pp value (strictly larger wins); PP may be a "
     "share of the cycle's value such as 95% or 99.5%",
     option_role::search, read_threshold, threshold_key, "5"},
    flag_row("--all",
             "do not stop: list every winning graph, each isomorphism class once, as \"<pp> "
             "<graph6>\"",
             option_role::search, &run_options::all),
    top_row("do not stop: list the K best isomorphism classes (1 <= K <= 10000), best first, as "
            "\"<pp> <share of the cycle's pp>% <graph6>\""),
    choice_row("--format", "FORM",
               "form of a found graph's report: matrix (one entry per line, the default), graph6 "
               "or dot; of the lists of --all and --top: graph6 (the default), dot or matrix (a "
               "line with the pp value, then the n rows)",
               option_role::output, &run_options::format,
               {{"matrix", report_format::matrix},
                {"graph6", report_format::graph6},
                {"dot", report_format::dot}},
               "graph6"),
    flag_row("--quiet-header",
             "the first and the closing line go to standard error, so that standard output holds "
             "the graphs alone: the lists of --all and --top in graph6 form as bare graph6 lines, "
             "as nauty's tools read them",
             option_role::output, &run_options::quiet_header),
    flag_row("--json",
             "write the answer as one JSON document instead of the usual lines: program, version, "
             "commit, n, cycle_pp, threshold, ties, top, all, family and class (allsearch), count, "
             "cut "
             "(allsearch: the subtrees cut), found (pp, percent, graph6, start_cycle, ears, "
             "shape) or null, list (pp, percent, graph6, shape), tied_beyond_list (with --top: the "
             "classes tied with the last listed that the list leaves out), elapsed_seconds, "
             "threads; shape as --describe gives it: text, name, edges, degrees, minimal, "
             "components, bridges, cut_vertices, blocks (text, vertices, edges, branch_vertices, "
             "paths)",
             option_role::output, &run_options::json),
    {"--describe", nullptr,
     "after each graph listed or reported, its shape in words, the same for every isomorphic "
     "graph: \"NAME; E edges; deg D^count ...; minimal, not minimal, B bridges or C components\" "
     "with NAME such as C12, theta(1,2,10), C3.C10, K4 or net[...] (README: The shape of a "
     "graph); on the line of a graph6 list after two spaces, as a line after a report or a "
     "matrix, in the label in dot form. With --quiet-header only in --format dot or matrix (its "
     "graph6 lines stay bare for nauty's tools); --json always has it",
     option_role::output, read_describe},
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
     "run only part I of the run's tasks cut into M parts (the tasks numbered I modulo M; "
     "allsearch's shared out by their estimated sizes) and write this part's result, to be "
     "joined by --merge",
     option_role::run, read_part, nullptr, "0/2"},
    files_row("--merge", "join the part results in these files and write what the whole run writes",
              option_role::output, &run_options::merge, "part0"),
    file_row("--checkpoint",
             "record finished tasks in FILE; a run started again with it goes on from there (one "
             "stopped by SIGINT or SIGTERM prints the command that does)",
             &run_options::checkpoint, "run.checkpoint"),
    file_row("--plan",
             "take the run's tasks from FILE, written by an earlier run of the same program, "
             "build, n and search options (every part of a cluster run, --merge and --estimate "
             "read it); where FILE does not exist yet, list the tasks and write it first",
             &run_options::plan, "run.plan"),
    flag_row("--checkpoint-repair",
             "with --checkpoint: drop the damaged lines of the checkpoint instead of refusing it "
             "(their tasks run again)",
             option_role::run, &run_options::checkpoint_repair),
    flag_row("--reference",
             "run the straightforward search instead of the fast one (same output; one thread)",
             option_role::run, &run_options::reference),
};

// A whole number row into a field of either type.
template <class field_type>
option_row whole_number_row(const char* names, const char* value, const char* help,
                            option_role role, field_type run_options::*field, long long least,
                            long long most, const char* sample) {
  // Made into a string of its own because the reader below outlives this call and keeps a copy of
  // everything it uses.
  const std::string option = long_name(names);
  auto read = [=](const std::string& v, run_options& o) {
    long long number = 0;
    const std::string most_text = std::to_string(most);
    // read_number checks only 0 to `most`; the lower end is checked afterwards.
    std::string complaint = read_number(option.c_str(), v, most, most_text.c_str(), number);
    // Tells the two kinds of failure apart. Text that is not digits keeps read_number's complaint;
    // digits outside the range get one with the row's own limits. For --top, 0 passes read_number
    // but is below 1, and 10001 fails in it, yet both are told "1 to 10000".
    const bool digits = !v.empty() && v.find_first_not_of("0123456789") == std::string::npos;
    // The range as the row states it, whichever end the number missed.
    if (digits && (!complaint.empty() || number < least))
      return option + ": " + (v.size() > 40 ? shown(v) + "..." : v) + " is out of range (" +
             std::to_string(least) + " to " + most_text + ")";
    // The number passes through int even when the field is a size_t, so a row's `most` must fit in
    // an int.
    if (complaint.empty()) o.*field = static_cast<int>(number);
    return complaint;
  };
  option_row row{names, value, help, role, read, nullptr, sample};
  // Only search options enter the key. Run and output options get no key function, so a different
  // thread count, for one, does not change what is recorded.
  if (role == option_role::search)
    row.key = [field](const run_options& o) {
      // The branch must be chosen at compile time, since value_or does not exist for a plain
      // size_t. An unset optional is recorded as 0, which for --top cannot be mistaken for a given
      // value, as its range starts at 1.
      if constexpr (std::is_same_v<field_type, std::optional<int>>)
        return std::to_string((o.*field).value_or(0));
      else
        return std::to_string(o.*field);
    };
  return row;
}

// A choice row into a field of either type.
template <class field_type, class value_type>
option_row choice_of(const char* names, const char* value, const char* help, option_role role,
                     field_type run_options::*field,
                     std::vector<std::pair<const char*, value_type>> choices, const char* sample) {
  const std::string option = long_name(names);
  // The names as the complaint lists them, joined once when the row is made: three choices read
  // "matrix, graph6 or dot", two read "a or b".
  std::string list;
  for (std::size_t i = 0; i < choices.size(); i++)
    list += std::string(i == 0 ? "" : i + 1 == choices.size() ? " or " : ", ") + choices[i].first;
  // The reader owns copies of the choices and the list. Names must match exactly, case included,
  // and the first match is stored.
  auto read = [=](const std::string& v, run_options& o) {
    for (const auto& [name, chosen] : choices)
      if (v == name) return o.*field = chosen, std::string();
    return option + " takes " + list + ", got \"" + shown(v) + "\"";
  };
  option_row row{names, value, help, role, read, nullptr, sample};
  // The key goes back from the stored value to its name. An optional that was never set equals no
  // choice and is recorded as an empty string; if two names stood for one value, the first in the
  // list would be recorded.
  if (role == option_role::search)
    row.key = [field, choices](const run_options& o) {
      for (const auto& [name, chosen] : choices)
        if (o.*field == chosen) return std::string(name);
      return std::string();
    };
  return row;
}

// The given options of a parsed command line, by long name and role.
std::vector<given_option> given_options(const std::vector<option_row>& rows,
                                        const given_rows& given, bool vertices) {
  // rows[i] and given.parsed[i] must belong together, so `rows` has to be the same list, in the
  // same order, that was passed to add_row.
  std::vector<given_option> list;
  // The vertex count is a positional argument without a row, so it is added by hand. Its search
  // role makes rules that exclude search options cover it too.
  if (vertices) list.push_back({"N", option_role::search});
  for (std::size_t i = 0; i < rows.size(); i++)
    if (given.parsed[i]->count()) list.push_back({long_name(rows[i].names), rows[i].role});
  return list;
}

// n as an argument: decimal digits only, as every number given as an argument; n on standard
// input keeps the reading of formatted extraction.
int read_vertices_argument(const std::string& text) {
  // The digit test keeps out signs and white space that extraction would accept, and the peek for
  // end of file makes sure that no part of the argument is left unread.
  std::istringstream in(text);
  int value = 0;
  std::string read;
  if (text.find_first_not_of("0123456789") != std::string::npos ||
      !read_vertex_count(in, value, read) || in.peek() != std::char_traits<char>::eof())
    exit_with(exit_usage, bad_vertex_count(text, "the command line"));
  return value;
}

} // namespace

// CLI11 reports --help and --version as exceptions too, told from real errors by their exit code
// of 0.
void end_parse(CLI::App& app, const CLI::ParseError& e) {
  if (e.get_exit_code() == 0) {
    // --help and --version: their text must reach standard output like any other.
    app.exit(e);
    // Buffered output may fail only when it is flushed, so the stream is tested after the flush;
    // otherwise a full disk could still end in status 0.
    std::cout.flush();
    if (!std::cout) exit_with(exit_failure, "cannot write standard output");
    std::exit(exit_ok);
  }
  // Trailing newlines are removed before the inner ones become spaces, so that the message does
  // not end in blanks before reject adds its hint.
  std::string message = e.what();
  while (!message.empty() && message.back() == '\n') message.pop_back();
  for (char& c : message)
    if (c == '\n') c = ' ';
  reject(message);
}
std::string read_number(const char* option, const std::string& text, long long most,
                        const char* most_text, long long& value) {
  // The empty text needs its own test, because a search for a non-digit finds nothing in it
  // either.
  if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos)
    return std::string(option) + ": \"" + text.substr(0, 40) +
           "\" is not a whole number (decimal digits only)";
  // Set only once the text is known to be digits. After a range complaint it holds just the
  // leading digits that fitted, so callers must not use it unless the complaint is empty.
  value = 0;
  for (char c : text) {
    // Tests before multiplying, so that even a `most` of 2^63 - 1 cannot overflow. With most 1024,
    // "1025" reaches value 102 and digit 5: (1024 - 5) / 10 is 101, so it is refused; for "1024"
    // the bound is 102 and it passes. The test relies on `most` being at least 9, so that the
    // difference is not negative.
    if (value > (most - (c - '0')) / 10)
      return std::string(option) + ": " + (text.size() > 40 ? text.substr(0, 40) + "..." : text) +
             " is out of range (0 to " + most_text + ")";
    value = value * 10 + (c - '0');
  }
  return "";
}
std::optional<std::size_t> read_size(const std::string& text) {
  // At most 2^63 - 1 bytes, whatever the unit: the same limit for every way of writing it.
  constexpr u128 most = (u128{1} << 63) - 1;
  std::size_t digits = 0;
  u128 value = 0;
  while (digits < text.size() && std::isdigit(static_cast<unsigned char>(text[digits]))) {
    // The value was at most 2^63 - 1 before this step, so ten times it fits easily in 128 bits and
    // can be compared after the fact.
    value = value * 10 + static_cast<unsigned>(text[digits++] - '0');
    if (value > most) return std::nullopt;
  }
  // A unit without a number, such as "K", is not a size.
  if (digits == 0) return std::nullopt;
  // The unit in any case: 16k, 16K, 16KB, 16KiB and 16kib are the same.
  std::string unit = text.substr(digits);
  // The cast to unsigned char is needed because tolower is undefined for negative char values
  // other than EOF.
  for (char& c : unit) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (!unit.empty() && unit != "b") {
    // The position of the letter is its power less one: k at 0 multiplies by 1024 once, t at 3
    // four times. Units are always binary, so "1KB" is 1024 bytes.
    const std::string units = "kmgt";
    // The longest unit has three characters, as "kib". What follows the first letter must be
    // nothing, "b" or "ib".
    const std::size_t power = unit.size() > 3 ? std::string::npos : units.find(unit[0]);
    if (power == std::string::npos) return std::nullopt;
    if (unit.size() > 1 && unit.substr(1) != "b" && unit.substr(1) != "ib") return std::nullopt;
    // The limit is tested at each step. 8388607T passes, while 8388608T is 2^23 times 2^40,
    // exactly 2^63, and is refused.
    for (std::size_t i = 0; i <= power; i++)
      if ((value *= 1024) > most) return std::nullopt;
  }
  return static_cast<std::size_t>(value);
}
std::optional<double> read_duration(const std::string& text) {
  // The end of the number; npos means that no unit follows and the whole text is the number.
  std::size_t digits = text.find_first_not_of("0123456789.");
  // With digits, one point at most and never at the front, strtod below cannot meet a sign, an
  // exponent, "inf" or a hexadecimal number. "1e5" splits into 1 and the unknown unit "e5".
  if (digits == 0 || std::count(text.begin(), text.end(), '.') > 1 || text.front() == '.' ||
      text.size() > 20)
    return std::nullopt;
  const std::string number = text.substr(0, digits);
  const std::string unit = digits == std::string::npos ? "" : text.substr(digits);
  // Stays 0 when no unit matches, which makes the product 0 and has the range test below refuse
  // it. Units are lower case only, so "2H" fails; "1.5h" gives 1.5 * 3600 = 5400.
  double scale = 0;
  for (auto [name, seconds] :
       {std::pair{"", 1.0}, {"s", 1.0}, {"m", 60.0}, {"h", 3600.0}, {"d", 86400.0}})
    if (unit == name) scale = seconds;
  const double seconds = std::strtod(number.c_str(), nullptr) * scale;
  // Zero is refused along with unknown units; exactly 10000 days still passes.
  if (!(seconds > 0) || seconds > most_seconds) return std::nullopt;
  return seconds;
}
void add_row(CLI::App& app, const option_row& row, given_rows& given) {
  // Flags get a slot too, though they leave it empty, so that values[i], parsed[i] and rows[i]
  // stay in step. The parser keeps a reference to the slot, so `given` must live until parsing is
  // over.
  given.values.emplace_back();
  CLI::Option* option = nullptr;
  if (!row.value) {
    option = app.add_flag(row.names, row.help);
  } else {
    option = app.add_option(row.names, given.values.back(), row.help)->type_name(row.value);
    // A negative maximum means no upper limit to CLI11, so a row with `many` takes a whole list of
    // words after its name.
    option->expected(1, row.many ? -1 : 1);
    // One value: the words after it are the program's own arguments (ppvalue's files).
    if (!row.many) option->allow_extra_args(false);
  }
  // Runs last, when the option is fully set up, so a row can adjust it through CLI11 itself.
  if (row.check) row.check(*option);
  given.parsed.push_back(option);
}
// Needs the rows that add_row was given and a finished parse. It stops at the first complaint in
// table order, which may not be the first mistake typed.
void read_rows(const std::vector<option_row>& rows, const given_rows& given, run_options& options) {
  for (std::size_t i = 0; i < rows.size(); i++) {
    if (!given.parsed[i]->count()) continue;
    // A flag has no value, but its reader must still run once, so it is handed a single empty
    // string.
    std::vector<std::string> values =
        rows[i].value ? given.values[i] : std::vector<std::string>{""};
    for (const std::string& v : values)
      if (std::string complaint = rows[i].read(v, options); !complaint.empty()) reject(complaint);
  }
}

option_row flag_row(const char* names, const char* help, option_role role, bool run_options::*field,
                    bool set_to) {
  // The reader ignores its text; being called at all means that the flag was given.
  option_row row{names, nullptr, help, role, [field, set_to](const std::string&, run_options& o) {
                   o.*field = set_to;
                   return std::string();
                 }};
  // Records the state of the field, not whether the flag was given: a flag with `set_to` false
  // records 0 when used.
  if (role == option_role::search)
    row.key = [field](const run_options& o) { return std::string(o.*field ? "1" : "0"); };
  return row;
}

// This overload and the next differ only in the field's type; both leave the work to
// whole_number_row, which is local to this source file.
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

option_row size_row(const char* names, const char* help,
                    std::optional<std::size_t> run_options::*field, const char* sample) {
  const std::string option = long_name(names);
  return {names,
          "SIZE",
          help,
          option_role::run,
          [=](const std::string& v, run_options& o) {
            // The field is assigned before it is tested, so a bad size leaves it unset; read_rows
            // then ends the run on the complaint.
            o.*field = read_size(v);
            return o.*field ? std::string()
                            : option +
                                  " needs a size such as 512M or 4G (decimal digits and an "
                                  "optional K, M, G or T in any case, at most 8388607T), "
                                  "got \"" +
                                  shown(v) + "\"";
          },
          nullptr,
          sample};
}

option_row time_row(const char* name, const char* help, std::optional<double> run_options::*field,
                    const char* sample) {
  // Used as it stands, without long_name, so a time row must be given its long name alone.
  const std::string option = name;
  return {name,
          "TIME",
          help,
          option_role::run,
          [=](const std::string& v, run_options& o) {
            // Stored in seconds, whatever unit was written.
            o.*field = read_duration(v);
            return o.*field ? std::string()
                            : option +
                                  " needs a time such as 90s, 10m, 2h or 1.5d (a positive "
                                  "decimal number of seconds, minutes, hours or days, at "
                                  "most 10000 days), got \"" +
                                  shown(v) + "\"";
          },
          nullptr,
          sample};
}

option_row choice_row(const char* names, const char* value, const char* help, option_role role,
                      std::optional<report_format> run_options::*field,
                      std::vector<std::pair<const char*, report_format>> choices,
                      const char* sample) {
  return choice_of(names, value, help, role, field, std::move(choices), sample);
}

option_row choice_row(const char* names, const char* value, const char* help, option_role role,
                      bool run_options::*field, std::vector<std::pair<const char*, bool>> choices,
                      const char* sample) {
  return choice_of(names, value, help, role, field, std::move(choices), sample);
}

option_row file_row(const char* names, const char* help, std::string run_options::*field,
                    const char* sample) {
  const std::string option = long_name(names);
  return {names,
          "FILE",
          help,
          option_role::run,
          [=](const std::string& v, run_options& o) {
            // An explicitly empty argument can reach this reader, so it is refused here rather
            // than when the file is opened.
            o.*field = v;
            return v.empty() ? option + " needs a file name" : std::string();
          },
          nullptr,
          sample};
}

option_row files_row(const char* names, const char* help, option_role role,
                     std::vector<std::string> run_options::*field, const char* sample) {
  // read_rows calls the reader once for each file, so the names are appended in the order given.
  // The closing `true` is the row's `many`, which lets add_row accept more than one value.
  return {names,
          "FILE",
          help,
          role,
          [field](const std::string& v, run_options& o) {
            (o.*field).push_back(v);
            return std::string();
          },
          nullptr,
          sample,
          nullptr,
          true};
}

option_row threads_row(const char* help) {
  // The range starts at 0, and 0 is stored as given; turning it into a number of cores is left to
  // the code that uses the field.
  return number_row("-j,--threads", "N", help, option_role::run, &run_options::threads, 0,
                    most_threads, "2");
}

option_row top_row(const char* help) {
  return number_row("--top", "K", help, option_role::search, &run_options::top, 1, most_listed,
                    "10");
}

const std::vector<option_row>& common_options() {
  return common_rows;
}

std::vector<option_row> options_of(const program_description& program) {
  // A copy, so that hiding --reference for one program leaves the shared table as it is. An empty
  // group name removes an option from CLI11's help but keeps it parsed.
  std::vector<option_row> rows = common_rows;
  // A program without a straightforward search does not offer --reference; given, it is refused
  // with the reason.
  if (!program.reference)
    for (option_row& row : rows)
      if (std::string_view(row.names) == "--reference")
        row.check = [](CLI::Option& option) { option.group(""); };
  // The program's own rows come last, so their readers can rely on the fields that the common rows
  // have set.
  rows.insert(rows.end(), program.options.begin(), program.options.end());
  return rows;
}

run_options parse_options(int argc, char** argv, const program_description& program) {
  // This one list serves add_row, read_rows and given_options, which match rows to parsed options
  // by position; it must not be changed or rebuilt between them.
  const std::vector<option_row> rows = options_of(program);
  CLI::App app{std::string(program.name) + ": " + program.summary +
                   " for graphs whose pp value beats the n-cycle's",
               program.name};
  app.set_version_flag("--version", std::string(program.name) + " " + version_text);
  app.footer(help_footer(program));
  // Kept as text, so that read_vertices_argument and not CLI11's own conversion decides what
  // counts as a number.
  std::string vertices;
  CLI::Option* vertices_option =
      app.add_option("N", vertices, "vertex count (default: read from standard input)")
          ->type_name("");
  given_rows given;
  for (const option_row& row : rows) add_row(app, row, given);
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // Does not return, so everything below sees a command line that was parsed to its end.
    end_parse(app, e);
  }

  run_options options;
  // Without the argument options.vertices is left alone, which tells the caller that n is still to
  // be read from standard input.
  if (vertices_option->count()) options.vertices = read_vertices_argument(vertices);
  // Values are read before the rules are applied, so a malformed value is complained of ahead of a
  // forbidden combination of options.
  read_rows(rows, given, options);
  const std::string complaint =
      broken_rule(rules_of(program), given_options(rows, given, vertices_option->count() > 0));
  if (!complaint.empty()) reject(complaint);
  return options;
}

std::vector<std::pair<std::string, std::string>> search_key(const program_description& program,
                                                            const run_options& options) {
  // The rows are built again from `program`, so the key covers its own search options as well as
  // the common ones.
  return search_key(options_of(program), options);
}

std::string family_of(const program_description& program, const run_options& options) {
  // Looks through the finished key rather than at a field, so the result is the same text that
  // part results and checkpoints hold.
  for (const auto& [name, value] : search_key(program, options))
    if (name == "family") return value;
  return "";
}
