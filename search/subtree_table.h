// Counts of completed graphs below partial graphs, keyed by isomorphism class and start-cycle
// length, within a memory budget; safe to share between threads.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "bits.h"

// The keys are spread over stripes, each with its own lock and one open-addressing table per
// number of placed vertices. A slot holds the key (the start cycle's length in the low byte, then
// the upper triangle of the canonical adjacency matrix), one word for the count or the claim of
// the task searching it, and, only where the order of tasks matters, the number of the task that
// stored the count; a zero first word marks an empty slot. A count of 2^63 or more is not stored
// (such a subtree is searched again: exact, and rare enough not to cost).
//
// When the budget is reached, counts are replaced rather than refused, so that a small budget
// costs time gradually instead of all at once:
// - A level that needs room takes it from the deeper levels of its stripe, deepest first, by
//   halving their tables. A count saves the search of its subtree, which is the larger the fewer
//   vertices are placed: measured at n = 13 and 14, a byte of the level with three vertices left
//   saves 45 to 50 times as much work as one with two left, and one with four left 6 to 22 times
//   as much again (README, "Small memory budgets").
// - A level that can take no more room puts a new key in the place of an entry near the key's
//   home slot: one of an earlier start cycle first (the start cycles are searched in order, so
//   such a count is not looked up again once its cycle's tasks are done), else the one with the
//   smallest count (the cheapest subtree to search again).
// An entry being searched (claimed) is never dropped. Dropping a count never makes one wrong: the
// class is searched again, and a count is still reused only within its stamp's limit.
//
// A table whose growth the system refuses (an address-space limit, `ulimit -v`) takes the bytes
// it holds as its budget from then on, and goes on replacing counts as above.
struct subtree_table {
  static constexpr int stripe_count = 64;
  struct stripe {
    std::mutex lock;
    std::vector<std::uint64_t> slots[65];
    std::size_t used[65] = {};
    // Bit m: level m's table is larger than the smallest, so halving it gives room back. A full
    // budget asks for room at nearly every lookup; this keeps the deeper levels that have none
    // to give from being looked at each time.
    std::uint64_t halvable = 0;
  };
  std::unique_ptr<stripe[]> stripes = std::make_unique<stripe[]>(stripe_count);
  std::atomic<std::size_t> budget = 0; // bytes the tables may take together
  bool stamps = false;                 // whether slots record the task that stored the count
  std::atomic<std::size_t> bytes = 0;  // bytes they take
  std::atomic<bool> full = false;      // whether the budget has refused room
  std::atomic<bool> refused = false;   // whether the system has refused memory
  void (*on_full)(std::size_t budget) = nullptr; // told when the budget first refuses room
};

// Empties the table and sets its budget; with `stamps`, counts are stamped with their task, for
// callers that pass a reuse limit below the last task. `on_full`, when set, is called once, from
// whichever thread first finds the budget reached, with the budget; and once more, with the bytes
// held (the budget from then on, below the one set), if the system refuses the table memory. It
// runs under a stripe's lock: it must not use the table.
void reset_table(subtree_table& table, std::size_t budget, bool stamps,
                 void (*on_full)(std::size_t budget) = nullptr);

enum class table_answer {
  counted, // the count is known
  claimed, // unknown; the caller searches the graph and stores or releases the claim
  free,    // unknown and not claimed (no room, or another thread's claim the caller may not use)
  busy,    // another thread is searching it and the caller would not wait
};

// Looks up the graph whose canonical rows on m vertices are given, for task `task`, which may use
// counts stored by tasks numbered `limit` or lower. When another thread is searching the same
// class for such a task, waits for its count (if `may_wait`) rather than searching the class
// twice; a thread that waits only ever waits for a graph with more vertices than any it has
// claimed, so no two threads wait for each other.
table_answer find_or_claim(subtree_table& table, int m, int maxcycle, const mask* canonical,
                           std::uint64_t task, std::uint64_t limit, bool may_wait, u128& count);

// Stores the count found by task `task`; when the budget leaves no room, in the place of another
// count (see above), or not at all when every entry near its slot is being searched.
void store_count(subtree_table& table, int m, int maxcycle, const mask* canonical,
                 std::uint64_t task, u128 count);

// Gives up a claim whose search did not finish (a find or a stop ended it).
void release_claim(subtree_table& table, int m, int maxcycle, const mask* canonical);

// Three quarters of the memory the process may use (physical memory, or its control group's
// limit when that is lower, as a Slurm job's --mem, or what its address-space limit leaves when
// `threads` threads start): the table grows only as far as the search needs, and plainsearch 16
// needs about 12 GB of it (README).
std::size_t default_table_budget(int threads);

// The smallest budget worth a table for plainsearch n: 16 KiB (24 KiB with stamps) up to n = 12,
// doubled for each vertex more. Below what the shallow levels need, most lookups find no room in
// their stripe, so they pay for a canonical form and save nothing, and the search is slower than
// without a table: at 1 KiB n = 10 to 12 take 1.5 times the work of --no-reuse. The budget where
// the table pays for itself was about 7 KiB at n = 10 and 11 and 8 KiB at 12, and 16 KiB saved
// three quarters of the time; where the table's time stops falling steeply grew by a factor of
// 1.4 to 1.8 for each vertex (about 20, 28 and 50 KiB at n = 11, 12 and 13), so doubling keeps
// ahead of it.
std::size_t smallest_useful_budget(int n, bool stamps);
