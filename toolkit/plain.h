// The unordered ear search of plainsearch: every admissible ear at every level, in both
// orientations, no minimality test.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "pp2p.h"
#include "split.h"

// One call of the search, with generate's arguments: from the seeding call (next = 0) every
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

// Set when the order in which winning graphs are first met matters (every winning graph is
// listed): a count stored by a later task is then not reused, since that task's graphs come
// after this one's.
extern bool subtree_order_matters;

// Empties the table of counts for a new run, with subtree_budget bytes.
void reset_subtree_table();

// The search's tasks in visiting order: the graphs `depth` ears below each start cycle, and the
// completed graphs reached with fewer ears; throws too_many_tasks beyond `limit` of them.
std::vector<search_task> plain_tasks(int depth, std::size_t limit);

// Searches below the graph of the task numbered `index` and returns the number of completed
// graphs counted there; winning graphs go to found_graph.
u128 plain_task(const search_task& task, std::uint64_t index);
