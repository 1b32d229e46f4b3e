// The ordered ear search shared by ordersearch and longsearch: ears in non-decreasing
// attachment order, minimal graphs only, open ears bounded by a path-length table.
#pragma once

#include <vector>

#include "pp2p.h"
#include "split.h"

enum class ear_bound {
  shortest, // shortest distances at every level
  longest,  // longest-path entries while three or more vertices remain to be placed
};

// One call of the ordered search, with generate's arguments: from the seeding call (next = 0)
// every start cycle of 3..n-1 vertices, otherwise the connected graph on the workspace's vertices
// 0..next-1 grown ear by ear. Every minimal completed graph is counted in grafov; one that wins
// ends the run through found_graph.
void ordered_generate(int next, int maxcycle, pii minadd, ear_bound bound);

// The search's tasks in visiting order: the graphs `depth` ears below each start cycle, and the
// completed graphs reached with fewer ears; throws too_many_tasks beyond `limit` of them.
std::vector<search_task> ordered_tasks(ear_bound bound, int depth, std::size_t limit);

// Searches below one task's graph and returns the number of completed graphs counted there;
// winning graphs go to found_graph.
u128 ordered_task(ear_bound bound, const search_task& task);
