// Tasks of even size: a search's tasks split where one would hold much of the run, by sizes that
// random walks down each task's subtree estimate (Knuth's estimator), drawn the same way every
// time so that the tasks depend only on the program, n and the search options.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "contract.h"

// A task's estimated size: the completed graphs valued below it, and the graphs grown there (the
// search's work).
struct task_size {
  double graphs = 0, nodes = 0;
};

// What the engine's split of one graph gave: the tasks one ear below it, and what it counted
// after the last of them.
struct split_graph {
  std::vector<search_task> below;
  search_counts after;
};

// The graphs the listing split, by their paths from the start cycle; `made` counts them.
struct split_graphs {
  std::unordered_map<std::string, split_graph> known;
  double made = 0;
};

// How far tasks are split.
struct balance_limits {
  double share = 0.001; // a task estimated above this share of the run is split
  int walks = 4;        // walks per task
  int most_walks = 16;  // walks per task that may pass `share`
  // Whether every task is walked, not only those the walks' budget reached: the weights that
  // share a run out into parts are worth a longer listing, which a plan makes once.
  bool walk_every_task = false;
  // The walks may split this share of the graphs the run grows, at least `least_spent` (a
  // listing of a few hundredths of a second is not worth sparing) and at most `most_spent`:
  // every process that runs a part lists the tasks, and a large run is balanced long before.
  double spend = 0.025;
  double least_spent = 2000;
  double most_spent = 20000;
  double budget(double nodes) const {
    return std::min(std::max(spend * nodes, least_spent), most_spent);
  }
  // The most tasks for a run that grows `nodes` graphs: a task costs less than a graph grown
  // (the writing thread takes finished tasks in batches; at n = 20, 5400 tasks cost no more
  // instructions than the whole search in one piece); never fewer than a hundred tasks.
  std::size_t most_tasks(double nodes) const {
    return static_cast<std::size_t>(std::clamp(nodes, 100.0, 50000.0));
  }
  // The most graphs a listing splits for such a run: the walks' budget, and when every task is
  // walked, the last round's walks at about one graph each.
  double most_split(double nodes) const {
    return budget(nodes) + (walk_every_task ? walks * static_cast<double>(most_tasks(nodes)) : 0);
  }
};

// How far a listing got, read where it is called off (--estimate's time is up): after each
// round, the walks' estimate of the run and the graphs they split; as they go, the graphs split
// so far, against how many the listing splits in all (balance_limits::most_split; for any run
// before the first round's estimate): what the time it needs is judged by.
struct listing_reach {
  task_size total{};
  double made = 0;
  std::atomic<std::uint64_t> splitting{0};
  double goal = 0;
};

// `tasks` (in visiting order) with the task of the largest estimated share of the run replaced
// by the tasks one ear below it, again and again, within the limits; the counts each task
// carries follow it, and each task's weight becomes its estimated count. The walks run on up to
// `threads` threads; the tasks are the same for any number. The engine must split. `splits`, when
// given, gets every graph the listing split; `reach`, how far it got.
std::vector<search_task> balanced(const search_engine& engine, const search_settings& settings,
                                  std::vector<search_task> tasks, const balance_limits& limits,
                                  int threads, split_graphs* splits = nullptr,
                                  listing_reach* reach = nullptr);

// What engine.run(task) counts, with the same winners in the same order, but for graphs in
// `splits`: those go on from their split instead of being grown again, so that what the listing
// walked is not grown twice.
search_counts run_split(const search_engine& engine, const search_settings& settings,
                        const search_task& task, std::uint64_t index, const split_graphs& splits);
