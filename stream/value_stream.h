// The valuation of a stream of graphs: lines of nauty's graph6 or sparse6 in, each graph's pp
// value and its share of the cycle's out, in input order, valued in batches on threads; filters,
// the K best and the totals for a summary.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bits.h"
#include "graph6.h"

enum class value_form { line, dot };

struct stream_settings {
  int threads = 1;
  bool counts = false;                // the packing counts p(0), p(1), ... after each line
  value_form form = value_form::line; // dot: each line followed by the graph for Graphviz
  bool describe = false;              // each graph's shape (answer/describe.h) after its line
  bool beats_cycle = false;           // only graphs whose pp is larger than their cycle's
  bool ties = false;                  // with beats_cycle: or equal to it
  bool bridgeless = false;            // skip graphs that are not connected or have a bridge
  std::optional<std::size_t> top;     // only the K best by pp (ties in input order), at the end
  bool skip_bad = false;              // skip and count bad lines instead of stopping
};

struct stream_totals {
  std::uint64_t read = 0;    // lines that are graphs
  std::uint64_t bad = 0;     // lines skipped as not graphs (skip_bad)
  std::uint64_t skipped = 0; // graphs not valued: not connected or with a bridge (bridgeless)
  std::uint64_t valued = 0;  // graphs valued
  std::uint64_t shown = 0;   // valued graphs that pass the cycle filter
  bool any = false;          // whether any graph was valued; then the first with the best pp:
  u128 best_pp = 0;
  int best_vertices = 0;
  std::string best_graph; // its string as read
};

// The share of the cycle's pp value on the same vertex count, in percent with two decimals,
// rounded down: "100.00" means at least the cycle's. "-" below 3 vertices, where there is no
// cycle.
std::string share_of_cycle(u128 pp, int vertices);

// Whether pp is larger than the cycle's on `vertices` (at least as large with ties); never below
// 3 vertices.
bool beats_cycle(u128 pp, int vertices, bool ties);

// Appends the report of one valued graph: "<pp> <share>% <graph as read>" (share "-" without a
// cycle), with counts the packing counts p(0) p(1) ... up to the largest packing, with describe
// two spaces and the graph's shape, and with the dot form the graph for Graphviz after the line
// (its shape as its label).
void append_report(std::string& out, const graph_line& graph, std::string_view text, u128 pp,
                   const stream_settings& settings);

// Values the graphs of the inputs in order ("-" is standard input; none: standard input) and
// writes their reports to standard output in input order, or with top only the K best at the
// end. A named file that is missing or unreadable ends the run before any output, status 2;
// each is opened only as its turn comes, so that any number of them may be named. A bad line
// (not a graph of at most 64 vertices, an empty line, a last line without its newline) ends it
// with one message naming the input and the line, status 2, after every line before it,
// unless skip_bad. Reports are flushed batch by batch, and an input that stalls has the lines
// read so far valued and written before the run waits on it, so a run stopped by a signal has
// written every graph it was given until then.
stream_totals value_stream(const std::vector<std::string>& inputs, const stream_settings& settings);

// The closing summary: graphs read, valued, skipped, shown, bad lines, the best pp value with
// its share and graph, the time and the rate.
std::string stream_summary(const stream_totals& totals, const stream_settings& settings,
                           double seconds);
