// The table of subtree counts: what a lookup answers after a store, a claim or a release, with
// and without task stamps; and, within a small budget, that replacing counts keeps every answer
// right, every claim in place and the shallower levels' counts first.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "names.h"
#include "subtree_table.h"

namespace {

// The 5-cycle as rows; its key is the same for every lookup below.
const mask five_cycle[5] = {0b10010, 0b00101, 0b01010, 0b10100, 0b01001};

struct table_case {
  const char* name;
  bool stamps;
  u128 stored;           // the count task 3 stores
  std::uint64_t limit;   // the reuse limit of task 7's lookup
  table_answer expected; // what task 7's lookup answers
};

// A case's name from its own name and whether counts carry their task's stamp.
template <class stamped_case> std::string name_of(const stamped_case& c) {
  return case_name(c.name, c.stamps ? "stamped" : "unstamped");
}

class SubtreeTable : public testing::TestWithParam<table_case> {};

TEST_P(SubtreeTable, AnswersAfterAStore) {
  const table_case& c = GetParam();
  subtree_table table;
  reset_table(table, std::size_t{1} << 20, c.stamps);
  u128 count = 0;
  ASSERT_EQ(find_or_claim(table, 5, 5, five_cycle, 3, ~std::uint64_t{0}, false, count),
            table_answer::claimed);
  store_count(table, 5, 5, five_cycle, 3, c.stored);
  count = 0;
  EXPECT_EQ(find_or_claim(table, 5, 5, five_cycle, 7, c.limit, false, count), c.expected);
  if (c.expected == table_answer::counted) {
    EXPECT_EQ(count, c.stored);
  }
}

const u128 large = u128{1} << 63;

INSTANTIATE_TEST_SUITE_P(
    Counts, SubtreeTable,
    testing::Values(
        table_case{"reused", false, 12345, ~std::uint64_t{0}, table_answer::counted},
        table_case{"reused", true, 12345, ~std::uint64_t{0}, table_answer::counted},
        table_case{"largest_word", false, large - 1, ~std::uint64_t{0}, table_answer::counted},
        // Too large for the count word: searched again, so claimed anew.
        table_case{"too_large", false, large, ~std::uint64_t{0}, table_answer::claimed},
        table_case{"too_large", true, large * 5, ~std::uint64_t{0}, table_answer::claimed},
        // Stored by a task above the limit: not reused.
        table_case{"later_task", true, 12345, 2, table_answer::free},
        table_case{"earlier_task", true, 12345, 3, table_answer::counted}),
    [](const auto& info) { return name_of(info.param); });

// A claim given up is taken over by the next lookup; a count stored after that is found.
TEST(SubtreeTableClaims, ReleasedClaimIsTakenOver) {
  subtree_table table;
  reset_table(table, std::size_t{1} << 20, false);
  u128 count = 0;
  ASSERT_EQ(find_or_claim(table, 5, 5, five_cycle, 1, ~std::uint64_t{0}, false, count),
            table_answer::claimed);
  EXPECT_EQ(find_or_claim(table, 5, 5, five_cycle, 2, ~std::uint64_t{0}, false, count),
            table_answer::busy);
  release_claim(table, 5, 5, five_cycle);
  EXPECT_EQ(find_or_claim(table, 5, 5, five_cycle, 2, ~std::uint64_t{0}, false, count),
            table_answer::claimed);
  store_count(table, 5, 5, five_cycle, 2, 99);
  EXPECT_EQ(find_or_claim(table, 5, 5, five_cycle, 4, ~std::uint64_t{0}, false, count),
            table_answer::counted);
  EXPECT_EQ(count, 99U);
}

// With no room nothing is claimed or stored.
TEST(SubtreeTableClaims, NoRoomLeavesEveryClassFree) {
  subtree_table table;
  reset_table(table, 0, false);
  u128 count = 0;
  EXPECT_EQ(find_or_claim(table, 5, 5, five_cycle, 1, ~std::uint64_t{0}, false, count),
            table_answer::free);
  store_count(table, 5, 5, five_cycle, 1, 7);
  EXPECT_EQ(find_or_claim(table, 5, 5, five_cycle, 1, ~std::uint64_t{0}, false, count),
            table_answer::free);
}

// Rows on m vertices whose upper triangle, pair by pair in the order of the key (0-1, 0-2, ...,
// 1-2, ...), spells i: distinct i give distinct keys. The table takes any rows as canonical.
std::vector<mask> key_rows(int m, std::uint64_t i) {
  std::vector<mask> rows(static_cast<std::size_t>(m), 0);
  int at = 0;
  for (int u = 0; u < m; u++)
    for (int v = u + 1; v < m; v++, at++)
      if (at < 64 && ((i >> at) & 1U)) set_row_edge(rows.data(), u, v, true);
  return rows;
}

// The count stored for key i, and the task that stores it.
u128 count_of(std::uint64_t i) {
  return 1000 + 7 * static_cast<u128>(i);
}
std::uint64_t task_of(std::uint64_t i) {
  return i % 7;
}

// Stores the counts of keys first..last-1 at level m as a search does: a lookup, then the store.
void fill(subtree_table& table, int m, std::uint64_t first, std::uint64_t last) {
  for (std::uint64_t i = first; i < last; i++) {
    std::vector<mask> rows = key_rows(m, i);
    u128 count = 0;
    if (find_or_claim(table, m, 5, rows.data(), task_of(i), ~std::uint64_t{0}, false, count) !=
        table_answer::counted)
      store_count(table, m, 5, rows.data(), task_of(i), count_of(i));
  }
}

// The keys held at level m, read from the slots themselves (the layout subtree_table.h gives: the
// start cycle in the low byte, then the upper triangle, for m = 8 all in the first word), with
// their count words; checks that each stripe's number of used slots is right.
std::map<std::uint64_t, std::uint64_t> held_keys(subtree_table& table, int m) {
  EXPECT_EQ(m, 8) << "the keys are read for one word of triangle";
  std::map<std::uint64_t, std::uint64_t> held;
  const std::size_t stride = table.stamps ? 3 : 2;
  for (int s = 0; s < subtree_table::stripe_count; s++) {
    const std::vector<std::uint64_t>& slots = table.stripes[s].slots[m];
    std::size_t used = 0;
    for (std::size_t at = 0; at < slots.size(); at += stride)
      if (slots[at] != 0) {
        used++;
        held[slots[at] >> 8] = slots[at + 1];
      }
    EXPECT_EQ(used, table.stripes[s].used[m]) << "stripe " << s;
  }
  return held;
}

int full_reports = 0;
void count_full_report(std::size_t) {
  full_reports++;
}

struct budget_case {
  const char* name;
  std::size_t budget;
  bool stamps;
  std::uint64_t keys; // stored at level 8, in order
  bool fills;         // whether the budget is reached
};

class SubtreeTableBudget : public testing::TestWithParam<budget_case> {};

// After many stores within the budget: the table never takes more than its budget, every key it
// still holds is found with its own count (so replacing never loses a key in the probing), a
// count is reused only within its stamp's limit, the last key stored is held whenever every
// stripe has room for a table, and a full budget is reported exactly once.
TEST_P(SubtreeTableBudget, KeepsEveryAnswerRight) {
  const budget_case& c = GetParam();
  subtree_table table;
  full_reports = 0;
  reset_table(table, c.budget, c.stamps, count_full_report);
  for (std::uint64_t first = 0; first < c.keys; first += 97) {
    fill(table, 8, first, std::min(first + 97, c.keys));
    ASSERT_LE(table.bytes.load(), c.budget);
  }
  EXPECT_EQ(full_reports, c.fills ? 1 : 0);
  std::map<std::uint64_t, std::uint64_t> held = held_keys(table, 8);
  if (!c.fills) {
    EXPECT_EQ(held.size(), c.keys);
  } else { // the budget holds keys: at least half its bytes are slots in use
    EXPECT_GE(2 * held.size() * (c.stamps ? 3 : 2) * sizeof(std::uint64_t), c.budget);
  }
  if (c.budget >= 64 * 1024) {
    EXPECT_TRUE(held.count(c.keys - 1));
  }
  for (const auto& [i, word] : held) {
    ASSERT_LT(i, c.keys);
    EXPECT_EQ(word, static_cast<std::uint64_t>(count_of(i))) << "key " << i;
    std::vector<mask> rows = key_rows(8, i);
    u128 count = 0;
    EXPECT_EQ(find_or_claim(table, 8, 5, rows.data(), 6, ~std::uint64_t{0}, false, count),
              table_answer::counted)
        << "key " << i;
    EXPECT_EQ(count, count_of(i));
    if (c.stamps) { // task 3 may not reuse the counts of tasks 4 to 6
      EXPECT_EQ(find_or_claim(table, 8, 5, rows.data(), 3, 3, false, count),
                task_of(i) <= 3 ? table_answer::counted : table_answer::free);
    }
  }
  EXPECT_EQ(full_reports, c.fills ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Replacing, SubtreeTableBudget,
    testing::Values(budget_case{"roomy", std::size_t{1} << 22, false, 20000, false},
                    budget_case{"roomy", std::size_t{1} << 22, true, 20000, false},
                    budget_case{"small", 64 * 1024, false, 20000, true},
                    budget_case{"small", 64 * 1024, true, 20000, true},
                    // Less than a table in every stripe.
                    budget_case{"tiny", 4096, false, 5000, true},
                    budget_case{"tiny", 4096, true, 5000, true},
                    budget_case{"none", 0, false, 100, true}),
    [](const auto& info) { return name_of(info.param); });

// A claim stays while other keys flood its level and a shallower one takes its level's room.
TEST(SubtreeTableBudget, NeverDropsAClaim) {
  subtree_table table;
  reset_table(table, 64 * 1024, false);
  std::vector<std::vector<mask>> claimed;
  for (std::uint64_t i = 0; i < 64; i++) {
    claimed.push_back(key_rows(8, 1000000 + i));
    u128 count = 0;
    ASSERT_EQ(find_or_claim(table, 8, 5, claimed.back().data(), 1, ~std::uint64_t{0}, false, count),
              table_answer::claimed);
  }
  fill(table, 8, 0, 20000);
  fill(table, 6, 0, 2000);
  fill(table, 8, 20000, 40000);
  for (std::size_t i = 0; i < claimed.size(); i++) {
    u128 count = 0;
    EXPECT_EQ(find_or_claim(table, 8, 5, claimed[i].data(), 2, ~std::uint64_t{0}, false, count),
              table_answer::busy)
        << "claim " << i;
    store_count(table, 8, 5, claimed[i].data(), 1, 77 + i);
    EXPECT_EQ(find_or_claim(table, 8, 5, claimed[i].data(), 2, ~std::uint64_t{0}, false, count),
              table_answer::counted);
    EXPECT_EQ(count, 77 + i);
  }
}

// The counts of a shallower level keep their room while a deeper level floods the table, and take
// room from it when they need more.
TEST(SubtreeTableBudget, KeepsShallowerLevelsFirst) {
  subtree_table table;
  reset_table(table, 64 * 1024, false);
  fill(table, 8, 0, 20000);
  fill(table, 5, 0, 200);
  fill(table, 8, 20000, 40000);
  for (std::uint64_t i = 0; i < 200; i++) {
    std::vector<mask> rows = key_rows(5, i);
    u128 count = 0;
    EXPECT_EQ(find_or_claim(table, 5, 5, rows.data(), 6, ~std::uint64_t{0}, false, count),
              table_answer::counted)
        << "key " << i;
    EXPECT_EQ(count, count_of(i));
  }
  EXPECT_LE(table.bytes.load(), 64U * 1024);
}

// Threads that look up, claim and store overlapping keys in a tiny table: every count found is
// the key's own, and the budget is reported once.
TEST(SubtreeTableBudget, ThreadsShareATinyTable) {
  subtree_table table;
  full_reports = 0;
  reset_table(table, 8192, true, count_full_report);
  std::vector<int> wrong(4, 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; t++)
    threads.emplace_back([&, t] {
      for (std::uint64_t round = 0; round < 3; round++)
        for (std::uint64_t i = 0; i < 3000; i++) {
          std::uint64_t key = (i * 7 + static_cast<std::uint64_t>(t) * 11 + round) % 2500;
          std::vector<mask> rows = key_rows(8, key);
          u128 count = 0;
          switch (find_or_claim(table, 8, 5, rows.data(), task_of(key), ~std::uint64_t{0}, false,
                                count)) {
          case table_answer::counted:
            wrong[t] += count != count_of(key);
            break;
          case table_answer::claimed:
            if (i % 5 == 0)
              release_claim(table, 8, 5, rows.data());
            else
              store_count(table, 8, 5, rows.data(), task_of(key), count_of(key));
            break;
          case table_answer::free:
            store_count(table, 8, 5, rows.data(), task_of(key), count_of(key));
            break;
          case table_answer::busy:
            break;
          }
        }
    });
  for (std::thread& t : threads) t.join();
  for (int t = 0; t < 4; t++) EXPECT_EQ(wrong[t], 0) << "thread " << t;
  EXPECT_EQ(full_reports, 1);
  EXPECT_LE(table.bytes.load(), 8192U);
}

std::size_t reported_budget = 0;
void note_full_report(std::size_t budget) {
  full_reports++;
  reported_budget = budget;
}

// Run in a child process: fills a table whose budget is far above an address-space limit of
// 16 MiB over what the process maps now, and ends with 0 when its refused growth became its
// budget, said once with that size, and every count found is still the key's own; else with the
// number of the check failed.
[[noreturn]] void fill_beyond_a_limit() {
  static subtree_table table;
  full_reports = 0;
  reset_table(table, std::size_t{1} << 30, false, note_full_report);
  std::ifstream statm("/proc/self/statm");
  std::size_t pages = 0;
  statm >> pages;
  const std::size_t limit = pages * static_cast<std::size_t>(sysconf(_SC_PAGE_SIZE)) + (16 << 20);
  const rlimit as{limit, limit};
  if (setrlimit(RLIMIT_AS, &as) != 0) std::_Exit(3);
  std::uint64_t keys = 0;
  for (; keys < 4000000 && full_reports == 0; keys += 100) fill(table, 8, keys, keys + 100);
  if (full_reports != 1) std::_Exit(4);
  // Heap freed by earlier tests may hold part of the table: the budget is below the one set.
  if (reported_budget == 0 || reported_budget >= (std::size_t{1} << 30) ||
      table.budget.load() != reported_budget)
    std::_Exit(5);
  fill(table, 8, keys, keys + 20000);
  keys += 20000;
  if (table.bytes.load() > reported_budget || full_reports != 1) std::_Exit(6);
  std::uint64_t found = 0;
  for (std::uint64_t i = 0; i < keys; i++) {
    std::vector<mask> rows = key_rows(8, i);
    u128 count = 0;
    if (find_or_claim(table, 8, 5, rows.data(), 6, ~std::uint64_t{0}, false, count) ==
        table_answer::counted) {
      if (count != count_of(i)) std::_Exit(7);
      found++;
    } else {
      release_claim(table, 8, 5, rows.data());
    }
  }
  if (found < keys / 4) std::_Exit(8);
  std::_Exit(0);
}

// Growth that the system refuses (an address-space limit) is the table's budget from then on.
// (AddressSanitizer maps far more than such a limit allows, so its build skips this.)
TEST(SubtreeTableBudget, TakesARefusedGrowthAsItsBudget) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer needs more address space than the limit leaves";
#endif
  EXPECT_EXIT(fill_beyond_a_limit(), testing::ExitedWithCode(0), "");
}

} // namespace
