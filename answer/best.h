// The K best isomorphism classes of completed graphs, best first, ties of pp in the order the
// search first reaches them or in a canonical order: kept per task while it runs, joined in task
// order at the end.
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

#include "bits.h"

// A class: its pp value and the rows of its canonical form.
using graph_class = std::pair<u128, std::vector<mask>>;

// The best classes met so far, best first, ties in the order met.
struct best_list {
  std::size_t keep = 0; // K
  std::vector<graph_class> met;
  // Whether the classes tied with the K-th best are kept beyond K, to be counted.
  bool ties = false;
};

// Offers a completed graph (rows on n vertices); returns whether the list changed.
bool offer(best_list& list, u128 pp, const mask* rows, int n);

// The same for a class given by its canonical rows.
bool offer_class(best_list& list, u128 pp, std::vector<mask> canonical);

// The least pp value a graph must reach to enter the list: the K-th best value once K classes
// are kept, -1 before.
long long floor_of(const best_list& list);

// The K best of lists in the order of their tasks: best first, ties in the order first met or,
// `canonical`, in the byte order of their graph6 texts (an order no way of running the search
// changes); each class once. `beyond`, when given, gets the number of further classes tied with
// the K-th.
std::vector<graph_class> join_best(const std::vector<const std::vector<graph_class>*>& lists,
                                   std::size_t keep, std::size_t* beyond = nullptr,
                                   bool canonical = false);

// Classes best first, ties in the byte order of their graph6 texts.
bool ranks_before(const graph_class& a, const graph_class& b);
