// The ordered ear search shared by ordersearch and longsearch: ears in non-decreasing
// attachment order, minimal graphs only, open ears bounded by a path-length table.
#pragma once

#include "pp2p.h"

enum class ear_bound {
  shortest, // shortest distances at every level
  longest,  // longest-path entries while three or more vertices remain to be placed
};

// One call of the ordered search, with the design's arguments: from the seeding call (next = 0)
// every start cycle of 3..n-1 vertices, otherwise the connected graph on the workspace's vertices
// 0..next-1 grown ear by ear. Every minimal completed graph is counted in grafov; one that wins
// ends the run through found_graph.
void ordered_generate(int next, int maxcycle, pii minadd, ear_bound bound);
