// ppvalue: the pp value of every graph in a stream of nauty's graph6 or sparse6 lines, so that
// any graph can be checked against the cycle, not only those the ear searches grow.
#include <CLI/CLI.hpp>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <new>
#include <string>
#include <vector>

#include "exits.h"
#include "options.h"
#include "output.h"
#include "value_stream.h"
#include "version.h"

namespace {

// The text opens and closes with a newline of the raw string itself, so the help shows a blank
// line before "Input:". It is plain text that no code checks: a changed limit, default or order of
// filters has to be changed here by hand too. The value in the examples can be worked out from the
// formula: in the 5-cycle no two vertices are 3 apart, so the packings are the empty set and 5
// single vertices, and pp = 1 * 2^5 + 5 * 2^4 = 32 + 80 = 112.
const char* const footer = R"(
Input:
  One graph a line, graph6 or sparse6 as nauty's tools write them (a line may open with the
  header >>graph6<< or >>sparse6<<), from the files named or standard input ("-" too), at most
  64 vertices. sparse6 loops are dropped and repeated edges count once. A line that is not such a
  graph (an empty line, a damaged string, more than 64 vertices, a last line without its newline)
  ends the run with one message naming the line, after every line before it, status 2;
  --skip-bad skips and counts such lines instead.

Output (standard output), one line a graph, in input order at any -j:
  <pp> <share>% <graph as read>
  pp is the sum over the 2-packings S of the graph (vertex sets pairwise at distance 3 or more,
  the empty set included) of 2^(n - |S|); the graph is its string as read, without a header;
  share is pp as a percentage of the pp value of the cycle on the same n vertices, rounded down
  to two decimals (100.00 means at least the cycle's), or "-" in place of "<share>%" when n < 3
  and there is no cycle. --counts adds the packing counts p(0) p(1) ... up to the largest
  packing; --describe then two spaces and the graph's shape (below); --format dot puts the
  graph after each line in the dot form of the searches' reports, for Graphviz. A graph is
  valued component by component, paths and cycles by their closed forms; any other component
  takes time that grows with its number of 2-packings, so large sparse connected graphs are
  slow.

Shape (--describe), one text per isomorphism class:
  NAME; E edges; deg D^count ...; STATUS[; blocks ...]
  NAME is K0, K1, K2, P<k> (a path on k vertices), C<k> (a cycle), K<k> (complete, k >= 4),
  theta(a,b,c,...) (two vertices joined by paths of a <= b <= c ... edges), C<a>.C<b>... (cycles
  through one vertex), or net[u-v u-v:L ...]: the graph as a multigraph on its vertices of
  degree other than 2, numbered canonically, each entry a path of L edges (":L" left out for 1);
  components joined by " + ", m equal ones as mNAME. deg is the degree sequence as
  degree^vertices; STATUS is minimal (connected, no bridge, removing any edge leaves a bridge),
  not minimal, B bridges, or C components; blocks lists every block when a net has several.

Filters, applied in this order:
  --bridgeless skips (does not value) a graph that is not connected or has a bridge; the graph
  on no vertices counts as not connected, one vertex alone passes. --beats-cycle keeps the
  graphs whose pp value is larger than the cycle's on the same n, --ties (alone or with it)
  those whose value is at least the cycle's; no graph of fewer than 3 vertices passes either.
  --top K then writes, after the whole stream, the K best that passed, best first, ties in
  input order.

Summary (standard error, at the end): graphs read, valued, skipped by --bridgeless, passing
  the cycle filter, bad lines skipped; the best pp value of every graph valued (the first of
  equals), its share and its string; the wall time and the rate in graphs read per second.

Exit status:
  0  every line was read (with --skip-bad: every line that is a graph)
  1  standard output could not be written
  2  bad command line, an input that cannot be opened or read, or a bad line (without --skip-bad)

Examples:
  nauty-geng -c -d2 10 | ppvalue --bridgeless --top 5    # the best bridgeless graphs on 10
  nauty-geng -c -d2 8 | ppvalue --bridgeless --ties      # those at least as good as the 8-cycle
  echo Dhc | ppvalue --counts                            # the 5-cycle: 112 100.00% Dhc 1 5
  echo Dhc | ppvalue --describe                          # 112 100.00% Dhc  C5; 5 edges; ...
  ppvalue -j 2 graphs.g6 > values.txt
)";

} // namespace

// Works in three stages: the command line is parsed into `settings` and `inputs`, value_stream
// does all the reading and valuing from these two, and the totals it returns become the summary.
// Settings that depend on several options are settled between parsing and streaming, since flags
// may come in any order on the command line.
int main(int argc, char** argv) {
  // start_threads opens its message with this name, so it is set before any other call.
  program_name = "ppvalue";
  // Seen before the guard puts /dev/null in its place: a closed standard input is no stream.
  const bool input_closed = ::fcntl(0, F_GETFD) == -1 && errno == EBADF;
  // From here on descriptor 0 no longer tells whether the caller closed it; `input_closed` is the
  // only record.
  guard_standard_streams();
  hold_write_signals();
  stream_settings settings;
  std::vector<std::string> inputs;
  std::string form = "line";
  std::size_t top = 0;

  CLI::App app{"ppvalue: the pp value of every graph of a stream of graph6 or sparse6 lines, and "
               "its share of the cycle's",
               "ppvalue"};
  app.set_version_flag("--version", std::string("ppvalue ") + version_text);
  app.footer(footer);
  // A name without dashes makes this a positional argument, and the vector lets it take several
  // files. The empty type name keeps the value's type out of --help.
  app.add_option("FILE", inputs, "files of graphs, one a line (default: standard input)")
      ->type_name("");
  app.add_flag("--counts", settings.counts, "add the packing counts p(0) p(1) ... to each line");
  app.add_flag("--describe", settings.describe,
               "add each graph's shape in words to its line, after two spaces (in dot form also "
               "the graph's label): \"NAME; E edges; deg D^count ...; STATUS\", the same for "
               "every isomorphic graph (below)");
  // The parser refuses any other word, so the code after parsing needs to test for "dot" only.
  app.add_option("--format", form, "line (default) or dot: each line followed by the graph")
      ->type_name("FORM")
      ->check(CLI::IsMember({"line", "dot"}));
  app.add_flag("--beats-cycle", settings.beats_cycle,
               "only graphs whose pp value is larger than the cycle's on their vertex count");
  app.add_flag("--ties", settings.ties,
               "only graphs whose pp value is at least the cycle's (--beats-cycle with ties)");
  app.add_flag("--bridgeless", settings.bridgeless,
               "skip graphs that are not connected or have a bridge (not valued)");
  // --top and -j as the searches read them: the same rows, the same limits.
  const std::vector<option_row> shared = {
      top_row("only the K best graphs by pp value (1 <= K <= 10000), at the end (ties in input "
              "order)"),
      threads_row("threads valuing graphs, 0 for every core (default 1, at most 1024)")};
  // `given` links the two halves of the shared rows: add_row registers a row with the parser, and
  // read_rows later turns what was given into run_options. It must therefore live past the parse.
  given_rows given;
  add_row(app, shared[0], given);
  app.add_flag("--skip-bad", settings.skip_bad,
               "skip lines that are not graphs, count them in the summary");
  // Added apart from the --top row because --help lists options in the order they are added: this
  // puts --skip-bad between --top and -j.
  add_row(app, shared[1], given);
  try {
    // --help and --version also arrive as a ParseError, so the handler serves requests for text as
    // well as bad command lines.
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    end_parse(app, e);
  }
  run_options read;
  // Of this run_options only `top` and `threads` are used, the two fields that the shared rows
  // fill.
  read_rows(shared, given, read);
  top = read.top;
  // Without -j the default in `settings` stands. A given 0 is passed on as 0, not resolved to a
  // number of cores here.
  if (read.threads) settings.threads = *read.threads;
  // Checked after parsing because it depends on the inputs: with standard input closed, "ppvalue
  // a.g6" still runs, while "ppvalue" and "ppvalue a.g6 -" are refused.
  if (input_closed && (inputs.empty() || std::count(inputs.begin(), inputs.end(), "-") > 0))
    exit_with(exit_usage, "standard input is closed; give the graphs on it or name their files "
                          "(see --help)");
  if (form == "dot") settings.form = value_form::dot;
  // Makes --ties alone the same as both flags together. The 5-cycle, at exactly the cycle's 112,
  // passes with --ties but not with --beats-cycle alone.
  if (settings.ties) settings.beats_cycle = true;
  if (top > 0) settings.top = top;

  auto start = std::chrono::steady_clock::now();
  stream_totals totals;
  // The handler for bad_alloc has to stand first: it derives from std::exception, and handlers are
  // tried in order.
  try {
    totals = value_stream(inputs, settings);
  } catch (const std::bad_alloc&) {
    exit_with(exit_failure, "cannot go on: out of memory");
  } catch (const std::exception& e) {
    exit_with(exit_failure, std::string("cannot go on: ") + e.what());
  }
  // Taken before the final flush, so the time and the rate leave out that flush as well as the
  // parsing.
  std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;
  flush_out();
  std::string summary = "ppvalue: " + stream_summary(totals, settings, seconds.count()) + "\n";
  // The summary goes to standard error, which leaves only graph output for a program reading the
  // pipe.
  std::fputs(summary.c_str(), stderr);
  return exit_ok;
}
