// The graphs made by adding edges to a graph, for allsearch's --top over every bridgeless graph:
// adding an edge never raises the pp value (distances only shrink, so every 2-packing of the
// larger graph is one of the smaller), so the supergraphs of a graph below the floor are all
// below it too and are never made.
#pragma once

#include <functional>
#include <vector>

#include "best.h"
#include "bits.h"
#include "classes.h"

// Calls visit(pp, rows) for every graph on n vertices made by adding one or more edges to
// `rows` whose pp value still matters(pp), each edge set once: a graph's one-edge supergraphs are
// all visited before any is grown further, so that the bar rises before the deeper, lower ones
// are made. matters must never pass a value that a larger value fails.
void visit_supergraphs(const mask* rows, int n, const std::function<bool(u128 pp)>& matters,
                       const find_handler& visit);

// Calls add(pp, rows) for the winning supergraphs of `rows` class by class, breadth first: each
// one-edge supergraph of a graph whose class add found new, while its value wins. add returns
// whether the class is new; only a new class is grown further (if it still wins when its turn
// comes: wins may rise, and must never pass a value that a larger value fails), so the work grows
// with the classes that win, not with the edge sets that make them (2^33 of them above a 10-cycle).
// Every winning supergraph is reached: the graphs between it and `rows`, an edge at a time, are
// worth at least as much, so they win too.
void visit_supergraph_classes(const mask* rows, int n, const std::function<bool(u128 pp)>& wins,
                              const std::function<bool(u128 pp, const mask* rows)>& add);

// Calls visit(pp, canonical rows) for the classes of `seeds` and of their supergraphs, best first,
// each class once, while matters(pp) when its turn comes (matters must never pass a value that a
// larger value fails: the values only fall, so the first that fails ends the walk); only a class
// whose rows may_grow passes is grown further.
void visit_classes_best_first(const std::vector<graph_class>& seeds, int n,
                              const std::function<bool(u128 pp)>& matters,
                              const std::function<bool(const mask* rows)>& may_grow,
                              const std::function<void(u128, const std::vector<mask>&)>& visit);

// The K-th best pp value among the classes of the n-cycle and its supergraphs that win `rule`
// (and belong to the class `filter` names), or -1 when fewer than K do: every list of the K best
// bridgeless graphs (or blocks) of the class reaches it, so a search for that list may cut what
// cannot.
long long cycle_family_floor(int n, std::size_t k, const win_rule& rule,
                             const graph_filter& filter = {});
