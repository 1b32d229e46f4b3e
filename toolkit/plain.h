// The unordered ear search of plainsearch: every admissible ear at every level, in both
// orientations, no minimality test.
#pragma once

#include "pp2p.h"

// One call of the search, with the design's arguments: from the seeding call (next = 0) every
// start cycle of 3..n-1 vertices grown ear by ear on the workspace's n vertices. Every completed
// graph is counted in grafov; one that wins goes to found_graph.
void plain_generate(int next, int maxcycle);
