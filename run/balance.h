// Tasks of even size: a search's tasks split where one would hold much of the run, by sizes that
// random walks down each task's subtree estimate (Knuth's estimator), drawn the same way every
// time so that the tasks depend only on the program, n and the search options.
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

#include "contract.h"

// A task's estimated size: the completed graphs valued below it, and the graphs grown there (the
// search's work).
struct task_size {
  double graphs = 0, nodes = 0;
};

// The size of the subtree of `task` as `walks` random walks down it estimate (walks first,
// first + 1, ...), each choosing among the children of every graph it reaches by the engine's
// guesses; walk w of a task draws the same every time. `expanded` counts the graphs the walks grew.
task_size estimate_size(const search_engine& engine, const search_settings& settings,
                        const search_task& task, int walks, double& expanded, int first = 0);

// How far tasks are split.
struct balance_limits {
  double share = 0.0025; // a task estimated above this share of the run is split
  int walks = 2;         // walks per task
  int most_walks = 16;   // walks per task that may pass `share`
  // The walks and splits may grow this share of the run's graphs, and at most `most_spent`:
  // every process that runs a part lists the tasks, and a large run is balanced long before.
  double spend = 0.05;
  double most_spent = 5000;
  // The most tasks for a run that grows `nodes` graphs: a task costs less than a graph grown
  // (the writing thread takes finished tasks in batches; at n = 20, 5400 tasks cost no more
  // instructions than the whole search in one piece), so a task holds two on average; never
  // fewer than a hundred tasks.
  std::size_t most_tasks(double nodes) const {
    return static_cast<std::size_t>(std::clamp(nodes / 2, 100.0, 50000.0));
  }
};

// `tasks` (in visiting order) with the task of the largest estimated share of the run replaced
// by the tasks one ear below it, again and again, within the limits; the counts each task
// carries follow it. The walks run on up to `threads` threads; the tasks are the same for any
// number. The engine must split.
std::vector<search_task> balanced(const search_engine& engine, const search_settings& settings,
                                  std::vector<search_task> tasks, const balance_limits& limits,
                                  int threads);
