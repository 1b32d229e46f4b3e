/*
 * Turns the command line into run_options and tells which runs go through tasks. parse_options
 * declares the options to CLI11, parses, converts what was taken as text (N, the format, the part,
 * the memory size) and last checks what --merge may be combined with. Refusals go through reject,
 * one line on standard error and status 2, except a bad N, which goes to reject_vertex_count.
 * program_name must be set before the call, since the help text and the messages are built from
 * it.
 */
#include "options.h"

#include <CLI/CLI.hpp>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "workspace.h"

#ifndef EARSEARCH_VERSION
#define EARSEARCH_VERSION "unknown"
#endif

namespace {

[[noreturn]] void reject(const std::string& what) {
  std::fprintf(stderr, "%s: %s (see --help)\n", program_name, what.c_str());
  std::exit(2);
}

// "2G", "512M", "64k" or a plain number of bytes.
std::optional<std::size_t> parse_size(const std::string& text) {
  std::size_t digits = 0;
  while (digits < text.size() && std::isdigit(static_cast<unsigned char>(text[digits]))) digits++;
  // At most 15 digits keeps the number within stoull's range, so the call cannot throw here.
  if (digits == 0 || digits > 15) return std::nullopt;
  std::size_t value = std::stoull(text.substr(0, digits));
  std::string unit = text.substr(digits);
  if (unit.empty() || unit == "B") return value;
  const std::string units = "KMGT";
  // The longest unit has three characters, as in KiB. Case is ignored only for the first letter,
  // so 64k passes and 4gb does not.
  if (unit.size() > 3 || units.find(static_cast<char>(std::toupper(unit[0]))) == std::string::npos)
    return std::nullopt;
  if (unit.size() > 1 && unit.substr(1) != "B" && unit.substr(1) != "iB") return std::nullopt;
  // Multiplies once for each place in KMGT up to the unit's own: M is at index 1, so 512M takes
  // two rounds and gives 536870912.
  for (std::size_t i = 0; i <= units.find(static_cast<char>(std::toupper(unit[0]))); i++)
    value *= 1024;
  return value;
}

std::string footer(bool plain) {
  std::string text = R"(
Input:
  n is the vertex count, 2 <= n <= 45: the argument N, or else the first integer on standard
  input (leading white space skipped, anything after it ignored).

Output (standard output):
  "Jednoduchy cyklus ma <pp of the n-cycle> pp", then either "Mame <count> grafov." (the number of
  completed graphs evaluated) or, when a completed graph beats the threshold, its pp value and the
  graph in the --format form, and the search stops. With --all the search does not stop: each
  winning graph's isomorphism class is listed once, "<pp> <graph6>", before the count line.

Exit status:
  0  the search ended, or a graph was reported; also --help and --version
  1  internal failure (asymmetric matrix, loop) or an output or file error
  2  bad command line or bad n, or part results that do not belong together

Examples:
  )" + std::string(program_name) +
                     R"( 12                          search n = 12
  echo 12 | )" + std::string(program_name) +
                     R"(                   the same, n on standard input
  )" + std::string(program_name) +
                     R"( 12 --threshold 82943 --format graph6
  )" + std::string(program_name) +
                     R"( 10 --all --ties | awk 'NF == 2 {print $2}' | showg
  )" + std::string(program_name) +
                     R"( 17 -j 0 --progress         every core, progress on standard error
  )" + std::string(program_name) +
                     R"( 18 --part 3/8 > part3.txt  one part of a cluster run; --merge joins them
)";
  if (plain)
    text += R"(
plainsearch counts the completed graphs below a partial graph once per isomorphism class and start
cycle, with nauty, and reuses the count for every later graph of that class (--no-reuse turns this
off; the output is the same).
)";
  return text;
}

} // namespace

run_options parse_options(int argc, char** argv, bool plain) {
  run_options options;
  CLI::App app{std::string(program_name) + ": " +
                   (plain ? "unordered ear search"
                    : std::string(program_name) == "ordersearch"
                        ? "ordered ear search, minimal graphs, shortest-distance bound"
                        : "ordered ear search, minimal graphs, longest-path bound") +
                   " for graphs whose pp value beats the n-cycle's",
               program_name};
  app.set_version_flag("--version", std::string(program_name) + " " + EARSEARCH_VERSION);
  app.footer(footer(plain));

  // Taken as text so that read_vertex_count, not CLI11, decides what a valid n is.
  std::string vertices;
  app.add_option("N", vertices, "vertex count (default: read from standard input)")->type_name("");
  app.add_flag("--ties", options.ties,
               "stop at the first completed graph whose pp value is at least the threshold");
  // A holder for CLI11 to fill: options.threshold is set from it only when the option was given,
  // so --threshold 0 stays different from no option.
  ll threshold = 0;
  auto* threshold_option =
      app.add_option("--threshold", threshold,
                     "compare with PP instead of the n-cycle's pp value (strictly larger wins)")
          ->type_name("PP")
          ->check(CLI::NonNegativeNumber);
  app.add_flag("--all", options.all,
               "do not stop: list every winning graph, each isomorphism class once, as "
               "\"<pp> <graph6>\"");
  std::string format = "matrix";
  app.add_option("--format", format,
                 "form of a found graph's report: matrix (one entry per line), graph6 or dot")
      ->check(CLI::IsMember({"matrix", "graph6", "dot"}));
  app.add_flag("--progress", options.progress,
               "progress on standard error at most once a second, and a summary at the end");
  int threads = 1;
  auto* threads_option =
      app.add_option("-j,--threads", threads, "worker threads, 0 for every core (default 1)")
          ->check(CLI::NonNegativeNumber);
  std::string part;
  app.add_option("--part", part,
                 "run only the tasks numbered I modulo M and write this part's result, to be "
                 "joined by --merge")
      ->type_name("I/M");
  app.add_option("--merge", options.merge,
                 "join the part results in these files and write what the whole run writes")
      ->type_name("FILE")
      ->expected(1, -1);
  app.add_option("--checkpoint", options.checkpoint,
                 "record finished tasks in FILE; a run started again with it goes on from there")
      ->type_name("FILE");
  std::string memory;
  bool no_reuse = false;
  // Declared for plainsearch alone; to the other programs these two are unknown options and end in
  // status 2.
  if (plain) {
    app.add_flag("--no-reuse", no_reuse, "search every partial graph, isomorphic ones too");
    app.add_option("--memory", memory,
                   "bytes for the counts of searched partial graphs, e.g. 512M or 4G (default: "
                   "a quarter of physical memory)")
        ->type_name("SIZE");
  }

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // CLI11 reports --help and --version as exceptions with exit code 0, and app.exit prints their
    // text. Real errors go on to reject, so they end in status 2 instead of CLI11's own codes.
    if (e.get_exit_code() == 0) std::exit(app.exit(e));
    std::string message = e.what();
    while (!message.empty() && message.back() == '\n') message.pop_back();
    // Newlines inside the message become spaces, which keeps the report on one line.
    for (char& c : message)
      if (c == '\n') c = ' ';
    reject(message);
  }

  if (!vertices.empty()) {
    std::istringstream in(vertices);
    int value = 0;
    std::string shown;
    // The whole argument must be the number: 12x leaves x unread and is refused, while on standard
    // input the rest is ignored.
    if (!read_vertex_count(in, value, shown) || in.peek() != std::char_traits<char>::eof())
      reject_vertex_count(program_name, vertices, "the command line");
    options.vertices = value;
  }
  if (threshold_option->count()) options.threshold = threshold;
  // IsMember has let only three texts through, so the last branch means matrix.
  options.format = format == "graph6" ? report_format::graph6
                   : format == "dot"  ? report_format::dot
                                      : report_format::matrix;
  // A -j 1 given outright is recorded although 1 is the default, and uses_tasks then chooses the
  // task path.
  if (threads_option->count()) options.threads = threads;
  if (!part.empty()) {
    int i = -1, m = -1;
    char slash = 0, extra = 0;
    std::istringstream in(part);
    // For 3/8 this reads 3, the slash and 8, and the read of extra must fail because nothing is
    // left. 3/8x is refused by that read, and 8/8 by i >= m, as parts count from 0.
    if (!(in >> i >> slash >> m) || slash != '/' || in >> extra || m < 1 || i < 0 || i >= m)
      reject("--part needs I/M with 0 <= I < M, got \"" + part + "\"");
    options.part = std::pair(i, m);
  }
  if (plain) {
    options.reuse = !no_reuse;
    if (!memory.empty()) {
      options.memory = parse_size(memory);
      if (!options.memory)
        reject("--memory needs a size such as 512M or 4G, got \"" + memory + "\"");
    }
  }
  // Stands after the conversions above because it looks at their results: --merge with -j 1 is
  // refused only since options.threads is already set.
  if (!options.merge.empty()) {
    if (options.vertices) reject("--merge takes n from the part results, not as an argument");
    if (options.part || options.threads || !options.checkpoint.empty() || options.progress ||
        options.ties || options.threshold || options.all || !options.reuse || options.memory)
      reject("--merge does not search: it takes only --format besides the files (the search's "
             "options come from the part results)");
  }
  return options;
}

bool uses_tasks(const run_options& options) {
  // Progress alone is enough to choose run_tasks; with none of these set, run_program calls
  // generate_all directly.
  return options.threads || options.part || !options.checkpoint.empty() || options.progress;
}
