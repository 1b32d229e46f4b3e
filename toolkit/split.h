// How a search is cut into tasks and stopped: the contract between the searches and the task
// runner.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

// One ear of a path from a start cycle: s new vertices joined to j and k (j == k: closed).
struct ear_step {
  std::int8_t s, j, k;
  bool operator==(const ear_step&) const = default;
};

// A piece of a search: the subtree below the graph that the start cycle and these ears build.
struct search_task {
  int cycle;
  std::vector<ear_step> ears;
  bool operator==(const search_task&) const = default;
};

// Thrown out of a search whose task is called off.
struct search_stopped {};

// Where a search being cut into tasks puts them: the ears from the start cycle to the current
// level, and the tasks so far, at most `limit` of them.
struct task_collector {
  std::vector<search_task>* tasks = nullptr;
  std::size_t limit = 0;
  int depth = -1; // the split depth
  search_task path;
};

// Thrown when a cut would give more than the collector's limit of tasks.
struct too_many_tasks {};

// Whether the child reached by `step` from the collector's path becomes a task (a completed
// graph, or a graph at the split depth), and if so, records it.
inline bool take_task(task_collector& c, bool completed, ear_step step) {
  if (!completed && static_cast<int>(c.path.ears.size()) + 1 < c.depth) return false;
  if (c.tasks->size() >= c.limit) throw too_many_tasks{};
  c.tasks->push_back(c.path);
  c.tasks->back().ears.push_back(step);
  return true;
}

// Set by the task runner for the thread's current task; a search polls it at every level.
extern thread_local const std::atomic<bool>* stop_signal;

inline void poll_stop() {
  if (stop_signal && stop_signal->load(std::memory_order_relaxed)) [[unlikely]]
    throw search_stopped{};
}

// The tasks of a search on `vertices` vertices: for each start cycle c in turn, the task of the
// cycle itself at depth 0, otherwise those that grow_below(c, collector) collects below it.
template <class grow_below_cycle>
std::vector<search_task> collect_tasks(int vertices, int depth, std::size_t limit,
                                       grow_below_cycle grow_below) {
  std::vector<search_task> tasks;
  task_collector collector{&tasks, limit, depth, {}};
  for (int c = 3; c < vertices; c++) {
    collector.path.cycle = c;
    if (depth > 0) {
      grow_below(c, collector);
    } else {
      if (tasks.size() >= limit) throw too_many_tasks{};
      tasks.push_back(search_task{c, {}});
    }
  }
  return tasks;
}
