#include "bits.h"

#include <gtest/gtest.h>

#include <vector>

#include "graphs.h"

namespace {

struct rule_case {
  const char* name;
  win_rule rule;
  u128 pp;
  bool wins;
};

class WinRule : public testing::TestWithParam<rule_case> {};

TEST_P(WinRule, StrictlyLargerOrAtLeastWithTies) {
  EXPECT_EQ(GetParam().rule.wins(GetParam().pp), GetParam().wins);
}

INSTANTIATE_TEST_SUITE_P(
    Rules, WinRule,
    testing::Values(rule_case{"below", {112, false}, 111, false},
                    rule_case{"equal", {112, false}, 112, false},
                    rule_case{"above", {112, false}, 113, true},
                    rule_case{"below_with_ties", {112, true}, 111, false},
                    rule_case{"equal_with_ties", {112, true}, 112, true},
                    rule_case{"above_with_ties", {112, true}, 113, true},
                    rule_case{"zero_against_zero", {0, false}, 0, false},
                    rule_case{"zero_against_zero_with_ties", {0, true}, 0, true},
                    // Counts beyond 64 bits are compared in full, not cut to 64 bits.
                    rule_case{"beyond_64_bits", {1, false}, u128{1} << 64, true},
                    // A negative threshold lets every graph win.
                    rule_case{"negative_threshold", {-1, false}, 0, true},
                    rule_case{"negative_threshold_with_ties", {-1, true}, 0, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Masks, LowBitsAndLowest) {
  EXPECT_EQ(low_bits(0), mask{0});
  EXPECT_EQ(low_bits(5), mask{0x1f});
  EXPECT_EQ(low_bits(63), ~mask{0} >> 1);
  EXPECT_EQ(low_bits(64), ~mask{0});
  EXPECT_EQ(lowest(bit(0) | bit(7)), 0);
  EXPECT_EQ(lowest(bit(63)), 63);
}

TEST(RowEdits, EarsAndCyclesMatchTheirEdgeLists) {
  std::vector<mask> rows(9, 0);
  lay_cycle_rows(rows.data(), 4);
  EXPECT_EQ(rows, rows_of(9, cycle_edges(0, 4)));
  // An open ear of three vertices from 1 to 3, then a closed ear of two at 0.
  lay_ear_rows(rows.data(), 4, 3, 1, 3, true);
  lay_ear_rows(rows.data(), 7, 2, 0, 0, true);
  EXPECT_EQ(rows, rows_of(9, join(cycle_edges(0, 4),
                                  {{1, 4}, {4, 5}, {5, 6}, {6, 3}, {0, 7}, {7, 8}, {8, 0}})));
  // Taking the ears away in any order leaves the cycle.
  lay_ear_rows(rows.data(), 4, 3, 1, 3, false);
  lay_ear_rows(rows.data(), 7, 2, 0, 0, false);
  EXPECT_EQ(rows, rows_of(9, cycle_edges(0, 4)));
  // A single new vertex joined to both ends.
  lay_ear_rows(rows.data(), 4, 1, 0, 2, true);
  EXPECT_EQ(rows, rows_of(9, join(cycle_edges(0, 4), {{0, 4}, {4, 2}})));
  set_row_edge(rows.data(), 4, 2, false);
  EXPECT_EQ(rows, rows_of(9, join(cycle_edges(0, 4), {{0, 4}})));
}

} // namespace
