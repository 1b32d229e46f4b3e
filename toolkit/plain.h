// The unordered ear search of plainsearch: every admissible ear at every level, in both
// orientations, no minimality test.
#pragma once

#include <cstddef>

#include "pp2p.h"

// One call of the search, with the design's arguments: from the seeding call (next = 0) every
// start cycle of 3..n-1 vertices grown ear by ear on the workspace's n vertices. Every completed
// graph is counted in grafov; one that wins goes to found_graph.
void plain_generate(int next, int maxcycle);

// Whether a partial graph isomorphic to one already searched (with the same start cycle) takes
// the count of completed graphs found below the first one instead of being searched again: the
// search below a partial graph depends only on its isomorphism class and the start cycle, and
// the first search found no winning graph, or the run would have ended.
extern bool subtree_reuse;

// Bytes the table of counts may take; a quarter of physical memory unless set. When it is full,
// new partial graphs are searched without being stored.
extern std::size_t subtree_budget;
