// Every node of a construction tree with vertices still to place, and the best pp value among
// the completed graphs below it, by descending through the whole tree (an exhaustive search cut
// into tasks one ear at a time): what a bound on the completions of a node must reach.
#pragma once

#include <algorithm>
#include <functional>
#include <vector>

#include "contract.h"
#include "packing.h"

// A node's child: the ear that makes it and the largest pp value of a completed graph below it
// (its own when it is completed).
struct tree_child {
  ear_step ear;
  u128 best_below;
};

// A node: its graph's rows (vertices 0..m-1), the vertices left to place, the largest pp value of
// a completed graph below it (0 when none is), and its children.
struct tree_node {
  std::vector<mask> rows;
  int m;
  int left;
  u128 best_below;
  std::vector<tree_child> children;
};

// The graph of a task laid on rows; returns its vertex count.
inline int lay_task_rows(const search_task& task, mask* rows) {
  std::fill(rows, rows + 64, mask{0});
  lay_cycle_rows(rows, task.cycle);
  int m = task.cycle;
  for (const ear_step& e : task.ears) {
    lay_ear_rows(rows, m, e.s, e.j, e.k, true);
    m += e.s;
  }
  return m;
}

// The largest pp value of a completed graph below the task's graph (its own when completed);
// each node with vertices left goes to `visit` once its subtree is known.
inline u128 descend(const search_engine& engine, const search_settings& settings,
                    const search_task& task, const std::function<void(const tree_node&)>& visit) {
  mask rows[64];
  const int m = lay_task_rows(task, rows);
  if (m == settings.n) return pack_value(rows, m);
  search_counts after;
  tree_node node{std::vector<mask>(rows, rows + m), m, settings.n - m, 0, {}};
  for (const search_task& child : engine.split(settings, task, after)) {
    const u128 below = descend(engine, settings, child, visit);
    node.children.push_back(tree_child{child.ears.back(), below});
    node.best_below = std::max(node.best_below, below);
  }
  visit(node);
  return node.best_below;
}

// Every node of the engine's tree for graphs on n vertices, children before their parent.
inline void every_tree_node(const search_engine& engine, int n,
                            const std::function<void(const tree_node&)>& visit) {
  search_settings settings;
  settings.n = n;
  settings.rule = win_rule{-1, false};
  settings.exhaustive = true;
  settings.on_find = [](u128, const mask*) {};
  for (const search_task& root : engine.tasks(settings, 0, std::size_t{1} << 20))
    descend(engine, settings, root, visit);
}
