// The ordered ear search of ordersearch and longsearch: ears in non-decreasing attachment order,
// minimal graphs only, open ears bounded by a path-length table.
#pragma once

#include "contract.h"

// Open ears bounded by shortest distances at every level (ordersearch).
extern const search_engine ordered_shortest_engine;

// Open ears bounded by longest-path entries while three or more vertices remain to be placed,
// by shortest distances after that (longsearch).
extern const search_engine ordered_longest_engine;
