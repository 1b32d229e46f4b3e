// What a program is: its name and help, its fast search engine, the straightforward search it
// is checked against, and the options it adds. Each program file under programs/ defines one.
#pragma once

#include <vector>

#include "contract.h"
#include "run_options.h"

struct program_description {
  const char* name;
  const char* summary;  // one line for --help
  const char* examples; // the Examples section of --help, one example per line
  const char* notes;    // a closing paragraph for --help, or ""
  // What the closing line's count is, in --help's words after "the number of": allsearch counts
  // the graphs it valued after its cut, which is no fixed number of graphs.
  const char* counted = "completed graphs evaluated";
  const search_engine* engine;
  // The seeding call of its straightforward search (reference/generate.h), which
  // straightforward_search runs; null for a program without one (--reference is refused).
  void (*reference)();
  std::vector<option_row> options = {}; // the options it adds to the common ones
  // --top ranks every graph made by adding edges to a winning graph too (allsearch: its minimal
  // graphs stand for every bridgeless graph).
  bool top_over_supergraphs = false;
  // --all without --threshold or --ties lists every graph the engine makes (allsearch is a
  // generator), not only those that beat the cycle.
  bool all_lists_every_graph = false;
  // Its lists (--top, and --all with a threshold or ties) rank classes of equal pp by their
  // graph6 texts, not in the order met: allsearch, whose cut changes the order in which classes
  // are met.
  bool canonical_lists = false;
  // When set: the engine as the options choose it (allsearch's --family), else `engine`.
  const search_engine* (*engine_for)(const run_options& options) = nullptr;
  // Rules between its own options, checked after the common ones.
  std::vector<option_rule> rules = {};
};

// The engine the run uses.
inline const search_engine& engine_of(const program_description& program,
                                      const run_options& options) {
  return program.engine_for ? *program.engine_for(options) : *program.engine;
}
