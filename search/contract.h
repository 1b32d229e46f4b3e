// The contract between the search engines and the runner that drives them: what a search is told
// (its settings), how it is cut into tasks, and how it is stopped; and what the engines do alike
// on their side of it: name an ear's step, lay a task's graph again, start a search's state.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iterator>
#include <vector>

#include "bits.h"

// Everything a search is told: it reads no globals of the layers above it.
struct search_settings {
  int n = 0;
  win_rule rule; // what a completed graph must beat
  // Winning graphs go here; it runs on winners only, never in the search loops.
  find_handler on_find;
  // When set (a list of the best graphs is kept): the least pp value a completed graph must
  // reach to matter now, or -1; it only rises as the run finds better graphs, and a search skips
  // only what falls below it. Asked once per level.
  std::function<long long()> floor;
  // plainsearch: reuse the count of completed graphs below a partial graph for every later graph
  // of its isomorphism class, in a table of at most table_bytes (default_table_budget() is
  // three quarters of the memory the process may use); when it is full, new counts replace old
  // ones (subtree_table.h), and on_table_full, when set, is told so once, from a search thread.
  bool reuse = true;
  std::size_t table_bytes = 0;
  void (*on_table_full)(std::size_t budget) = nullptr;
  // Set when the order in which winning graphs are first met matters (every winning graph is
  // listed): a count stored by a later task is then not reused.
  bool order_matters = false;
  // allsearch: value every graph of the family, cutting no subtree that cannot win.
  bool exhaustive = false;
  // allsearch: with a list of the best graphs, a value that the list's last graph is known to
  // reach before the run starts, or -1; subtrees that cannot reach it are cut (unless
  // exhaustive). Fixed for the run, so that what is cut, and counted, does not depend on which
  // task finishes first.
  long long cut_floor = -1;
};

// What a search counts: the completed graphs it valued, and the subtrees it cut because no graph
// in them could win.
struct search_counts {
  u128 graphs = 0;
  u128 cut = 0;
  bool operator==(const search_counts&) const = default;
  search_counts& operator+=(const search_counts& more) {
    graphs += more.graphs;
    cut += more.cut;
    return *this;
  }
};

// One ear of a path from a start cycle: s new vertices joined to j and k (j == k: closed).
struct ear_step {
  std::int8_t s, j, k;
  bool operator==(const ear_step&) const = default;
};

// The step of an ear of s new vertices from j to k, as an engine's loops hold them (every number
// is below 64).
constexpr ear_step ear_step_of(int s, int j, int k) {
  return ear_step{static_cast<std::int8_t>(s), static_cast<std::int8_t>(j),
                  static_cast<std::int8_t>(k)};
}

// A piece of a search: the subtree below the graph that the start cycle and these ears build.
struct search_task {
  int cycle;
  std::vector<ear_step> ears;
  // What the walk that cut the search into tasks counted on its way from the task before to this
  // one (a search that cuts values and cuts children there): part of the run's counts, which
  // then do not depend on where the search was cut, but not of the task's own, which are what its
  // run returns.
  search_counts before{};
  // The engine's guess of the task's size against its siblings', or 0 for none: what the walks
  // that balance the run's tasks choose by (a larger guess, a likelier choice). Once balanced,
  // the walks' estimate of what the task's run counts, which --progress starts from.
  double weight = 0;
  bool operator==(const search_task&) const = default;
};

// Lays the graph of a task on empty rows: its start cycle, then its ears in order, calling
// laid(step, placed) after each ear with the count of vertices placed before it (an engine that
// keeps more of a graph than its rows builds that ear by ear). Returns the graph's vertex count.
template <class after_ear> int lay_task_rows(mask* rows, const search_task& task, after_ear laid) {
  lay_cycle_rows(rows, task.cycle);
  int next = task.cycle;
  for (ear_step e : task.ears) {
    lay_ear_rows(rows, next, e.s, e.j, e.k, true);
    laid(e, next);
    next += e.s;
  }
  return next;
}

inline int lay_task_rows(mask* rows, const search_task& task) {
  return lay_task_rows(rows, task, [](ear_step, int) {});
}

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

// What a search thread shares with the runner while it runs a task: the flag that calls the
// task off, and the completed graphs counted in it so far (at most 2^64 - 1), which the
// progress line reads: `counted` by the search running, `earlier` by the pieces of the task
// run before it (a task run in pieces). The runner sets the thread's signal; a search reads it
// once per task.
// constinit: every unit reads the variable itself, with no call to a thread-local initialiser.
struct task_signal {
  std::atomic<bool> stop{false};
  std::atomic<std::uint64_t> counted{0};
  std::atomic<std::uint64_t> earlier{0};
};
extern constinit thread_local task_signal* current_task_signal;

// What every engine's search state starts a search with, on the thread that runs it: the vertex
// count and settings, no edges, the thread's task signal, and no task collector. The engines'
// states differ in the rest, which each one's fresh_state sets.
template <class engine_state> void start_state(engine_state& st, const search_settings& settings) {
  st.n = settings.n;
  st.settings = &settings;
  std::fill(std::begin(st.adj), std::end(st.adj), mask{0});
  st.signal = current_task_signal;
  st.tasks = nullptr;
}

// At every level: ends a task that is called off, and shows how far it has counted. A plain
// store, not an increment: only this thread writes the count.
inline void poll_task(task_signal* signal, u128 counted) {
  if (!signal) return;
  if (signal->stop.load(std::memory_order_relaxed)) [[unlikely]]
    throw search_stopped{};
  signal->counted.store(counted >> 64 ? ~std::uint64_t{0} : static_cast<std::uint64_t>(counted),
                        std::memory_order_relaxed);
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

// The rule a completed graph must meet now: the settings' rule, raised to the floor when there
// is one (a graph that reaches the floor also beats the rule).
inline win_rule rule_now(const search_settings& settings) {
  if (!settings.floor) return settings.rule;
  long long floor = settings.floor();
  return floor >= 0 ? win_rule{floor, true} : settings.rule;
}

// A search engine as the runner sees it.
struct search_engine {
  // The tasks in visiting order: the graphs `depth` ears below each start cycle, and the
  // completed graphs reached with fewer ears; throws too_many_tasks beyond `limit` of them.
  std::vector<search_task> (*tasks)(const search_settings&, int depth, std::size_t limit);
  // Searches below the graph of the task numbered `index` and returns what it counted there;
  // winning graphs go to the settings' on_find.
  search_counts (*run)(const search_settings&, const search_task& task, std::uint64_t index);
  // Before a run's first task (plainsearch empties its table of counts); may be null.
  void (*prepare)(const search_settings&);
  // The tasks one ear below the graph of `task`, which together search what it searches: each
  // carries what the walk counted at that graph since the one before (not what `task` itself
  // carries), and `after` gets what it counted after the last (or all of it, where there are
  // none). None where the task is not to be split (a completed graph, or as the engine
  // decides). May be null: the engine's tasks are not split.
  std::vector<search_task> (*split)(const search_settings&, const search_task& task,
                                    search_counts& after) = nullptr;
};

// The whole search in one thread, start cycle by start cycle (the engine's tasks at depth 0);
// returns what it counted.
search_counts search_whole(const search_engine& engine, const search_settings& settings);

// Values a completed graph on settings.n vertices and hands it to on_find when it wins now.
void value_completed(const search_settings& settings, const mask* rows);

// The graphs at the smallest depth below the start cycles that gives at least `wanted` tasks,
// or the deepest within `most` (a level of fewer than a hundred takes the next whatever its size).
std::vector<search_task> cut_search(const search_engine& engine, const search_settings& settings,
                                    std::size_t wanted, std::size_t most);
