// Counts of completed graphs below partial graphs, keyed by isomorphism class and start-cycle
// length, within a memory budget.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "kernels.h"

// One open-addressing table per number of placed vertices. A slot holds the key (the start
// cycle's length in the low byte, then the upper triangle of the canonical adjacency matrix)
// followed by the count; a zero first word marks an empty slot.
struct subtree_table {
  std::size_t budget = 0; // bytes the tables may take together
  std::size_t bytes = 0;  // bytes they take
  std::vector<std::uint64_t> slots[65];
  std::size_t used[65] = {};
  std::size_t lookups = 0, hits = 0;
};

// Empties the table and sets its budget.
void reset_table(subtree_table& table, std::size_t budget);

// The count stored for the graph whose canonical rows on m vertices are given, if any.
bool find_count(subtree_table& table, int m, int maxcycle, const mask* canonical, u128& count);

// Stores a count; does nothing when the budget leaves no room.
void store_count(subtree_table& table, int m, int maxcycle, const mask* canonical, u128 count);

// A quarter of the machine's physical memory.
std::size_t default_table_budget();
