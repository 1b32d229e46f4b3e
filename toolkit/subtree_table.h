// Counts of completed graphs below partial graphs, keyed by isomorphism class and start-cycle
// length, within a memory budget; safe to share between threads.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "kernels.h"

// The keys are spread over stripes, each with its own lock and one open-addressing table per
// number of placed vertices. A slot holds the key (the start cycle's length in the low byte, then
// the upper triangle of the canonical adjacency matrix), the number of the task that stored it,
// and the count; a zero first word marks an empty slot.
struct subtree_table {
  static constexpr int stripe_count = 64;
  struct stripe {
    std::mutex lock;
    std::vector<std::uint64_t> slots[65];
    std::size_t used[65] = {};
  };
  std::unique_ptr<stripe[]> stripes = std::make_unique<stripe[]>(stripe_count);
  std::size_t budget = 0;             // bytes the tables may take together
  std::atomic<std::size_t> bytes = 0; // bytes they take
};

// Empties the table and sets its budget.
void reset_table(subtree_table& table, std::size_t budget);

// The count stored for the graph whose canonical rows on m vertices are given, if one was stored
// by a task numbered `limit` or lower.
bool find_count(subtree_table& table, int m, int maxcycle, const mask* canonical,
                std::uint64_t limit, u128& count);

// Stores a count found by task `task`; does nothing when the budget leaves no room.
void store_count(subtree_table& table, int m, int maxcycle, const mask* canonical,
                 std::uint64_t task, u128 count);

// A quarter of the machine's physical memory.
std::size_t default_table_budget();
