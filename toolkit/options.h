// The command line shared by the three programs. Without options a program reads n from standard
// input and writes exactly its usual output.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "output.h"
#include "pp2p.h"

struct run_options {
  std::optional<int> vertices; // n given as an argument
  bool ties = false;           // a graph wins with a value equal to the threshold
  std::optional<ll> threshold; // compare with this instead of the cycle's value
  bool all = false;            // list every winning graph's class instead of stopping
  report_format format = report_format::matrix;
  bool progress = false;                   // progress and a summary on standard error
  std::optional<int> threads;              // worker threads; 0 for every core
  std::optional<std::pair<int, int>> part; // run part I of M and write its part result
  std::vector<std::string> merge;          // part results to merge
  std::string checkpoint;                  // file that records finished tasks
  bool reuse = true;                       // plainsearch: reuse counts of isomorphic subtrees
  std::optional<std::size_t> memory;       // plainsearch: bytes for those counts
};

// Parses the command line of `program` (plainsearch takes two more options). --help and
// --version write to standard output and end the run with status 0; a bad command line writes
// one line to standard error and ends it with status 2.
run_options parse_options(int argc, char** argv, bool plain);

// Whether the run goes through tasks: threads, parts, checkpoints or progress.
bool uses_tasks(const run_options& options);
