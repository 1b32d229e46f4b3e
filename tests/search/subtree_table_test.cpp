// The table of subtree counts: what a lookup answers after a store, a claim or a release, with
// and without task stamps.
#include <gtest/gtest.h>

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

std::string name_of(const table_case& c) {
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

} // namespace
