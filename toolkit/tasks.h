// Running a search as numbered tasks: on several threads, as one part of a cluster run, with a
// checkpoint; and joining part results. Every way gives the output of the plain run.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "kernels.h"
#include "options.h"
#include "split.h"

// One program's search as the task runner sees it.
struct search_kind {
  const char* name;
  std::vector<search_task> (*tasks)(int depth, std::size_t limit);
  u128 (*run)(const search_task& task, std::uint64_t index);
  void (*prepare)(); // before a run's first task (plainsearch empties its table of counts)
};

// The outcome of one task. Graphs are kept as rows: nauty's graph6 writer keeps a buffer per
// thread, so graph6 strings are made only by the thread that writes them.
struct task_result {
  u128 count = 0;
  bool found = false;     // a winning graph ended the task
  u128 pp = 0;            // ... its pp value
  std::vector<mask> rows; // ... and the graph as the search built it
  // With --all: the canonical form of each winning class, in the order first met.
  std::vector<std::pair<u128, std::vector<mask>>> winners;
};

// Runs the search on the workspace's n as the options say (threads, part, checkpoint, progress)
// and writes its output; returns the process status.
int run_tasks(const search_kind& kind, const run_options& options);

// Joins part results and writes what the whole run writes; returns the process status.
int merge_parts(const search_kind& kind, const run_options& options);
