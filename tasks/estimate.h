// --estimate: the size and the one-thread time of a run, from a random sample of the small tasks
// of a deep cut of its search, without running the whole search.
#pragma once

#include <cstddef>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "balance.h"
#include "bits.h"
#include "contract.h"

// The relative error of a figure drawn from fewer than two sampled tasks.
constexpr double unknown_error = std::numeric_limits<double>::infinity();

struct estimate {
  std::size_t tasks = 0;   // the run's task count (what --part divides)
  std::size_t cut = 0;     // small tasks in the deep cut the sample is drawn from
  std::size_t sampled = 0; // of them, run
  double graphs = 0;       // estimated completed graphs
  double graphs_error = 0; // its standard error, relative
  double seconds = 0;      // estimated one-thread time of the whole search
  double seconds_error = 0;
  std::size_t timed = 0; // the run's own tasks run to measure the time per graph
  // A sampled task was called off when the time was up; it is left out of the sample (what it
  // reached would make the figures err low).
  bool cut_short = false;
  double spent = 0; // seconds the estimate took
  // The tasks could not be listed in the time, but the listing's first walks gave `graphs`.
  bool from_walks = false;
  // Where the tasks could not be listed in the time: the seconds listing them takes, judged by
  // how far it got (0: unknown). The first graphs split cost the most, so it errs high: twice to
  // four times at n = 32 and 34.
  double listing_needs = 0;
};

// Counts on tasks of a deep cut drawn at random (the same draw every time) and times the run's
// own tasks, which `list_tasks` lists, drawn likewise, in at most `budget` seconds (half for
// each, less where a few hundred small tasks and a few dozen of the run's take less): a listing
// or a sampled task still going on when its share of the time is up is called off. A run whose
// tasks cannot be listed in a quarter of the time has no task count (0) and no figures but,
// where `reach` is the listing's, the count its first walks had found and how long listing takes
// (listing_needs).
estimate estimate_run(const search_engine& engine, const search_settings& settings,
                      const std::function<std::vector<search_task>()>& list_tasks, double budget,
                      const listing_reach* reach = nullptr);

// For each task of a finer cut of the same search, the task of the run that it lies below.
std::vector<std::size_t> tasks_above(const std::vector<search_task>& run_tasks,
                                     const std::vector<search_task>& cut);

// An estimate of the completed graphs below some of a run's tasks: in all, relative standard
// error, the small tasks it was drawn from and how many of them were counted, and for each task
// of the run its share of the estimate (0 for the tasks left out, and for most tasks that no
// small task drawn lies below: the sum is what is unbiased, not each task's share).
struct count_estimate {
  double graphs = 0, error = 0;
  std::size_t cut = 0, sampled = 0;
  bool cut_short = false; // a sampled task was called off at the time limit, and left out
  std::vector<double> per_task;
};

// The completed graphs below the run's tasks marked in `wanted`, estimated the same way in
// `budget` seconds at most, and a twentieth of the time counting them all would take (more
// where thirty small tasks take less than `budget`). A search that keeps counts between tasks
// is left to be prepared again.
count_estimate graphs_below(const search_engine& engine, const search_settings& settings,
                            const std::vector<search_task>& run_tasks,
                            const std::vector<bool>& wanted, double budget);

// The same from the walks that balanced the tasks (their weights): no time spent, and at large n
// nearer than a second's sample (allsearch 28: 6 % low, 32: ten times low); its error is unknown.
count_estimate walked_below(const std::vector<search_task>& run_tasks,
                            const std::vector<bool>& wanted);
