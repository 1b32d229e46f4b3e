#include "evaluate.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <utility>
#include <vector>

#include "graphs.h"
#include "lines.h"
#include "output.h"

namespace {

std::string read_file(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class Evaluation : public testing::Test {
protected:
  void SetUp() override {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    grafov = 0;
    to_beat.reset();
    on_find = nullptr;
  }
  void TearDown() override {
    to_beat.reset();
    on_find = nullptr;
  }
  // Fixed per test: the death-test child runs in a process of its own.
  std::string out_path = testing::TempDir() + "evaluate_out_" +
                         testing::UnitTest::GetInstance()->current_test_info()->name();
};

TEST_F(Evaluation, EqualValueIsCountedNotReported) {
  // Unset, the value to beat is the cycle's.
  load_graph(5, cycle_edges(0, 5));
  cyclepp = 112;
  evaluate_graph();
  to_beat = win_rule{112, false};
  evaluate_graph();
  EXPECT_EQ(static_cast<ll>(grafov), 2);
}

std::vector<std::pair<ll, std::vector<std::uint64_t>>> handed;

void hand_over(u128 pp, const mask* rows) {
  handed.emplace_back(static_cast<ll>(pp), std::vector<std::uint64_t>(rows, rows + n));
}

TEST_F(Evaluation, WinnersGoToTheHandlerWhichMayLetTheSearchGoOn) {
  handed.clear();
  on_find = hand_over;
  load_graph(5, cycle_edges(0, 5));
  cyclepp = 0;
  to_beat = win_rule{112, true}; // an equal value wins with ties
  evaluate_graph();
  to_beat = win_rule{112, false};
  evaluate_graph();
  to_beat = win_rule{-1, false}; // every graph wins
  load_graph(5, join(cycle_edges(0, 5), {{0, 2}}));
  evaluate_graph();
  EXPECT_EQ(static_cast<ll>(grafov), 3);
  ASSERT_EQ(handed.size(), 2U);
  EXPECT_EQ(handed[0].first, 112);
  EXPECT_EQ(handed[0].second, rows_of(5, cycle_edges(0, 5)));
  vvi chorded = lists_of(5, join(cycle_edges(0, 5), {{0, 2}}));
  EXPECT_EQ(handed[1].first, count_pp(chorded));
  EXPECT_EQ(handed[1].second, rows_of(5, join(cycle_edges(0, 5), {{0, 2}})));
}

TEST_F(Evaluation, BetterGraphIsReportedLineByLine) {
  // The 5-cycle with a chord against a lowered value: the driver's first line and all 1 + 25
  // report lines reach the file although nothing is flushed by hand.
  edge_list graph = join(cycle_edges(0, 5), {{0, 2}});
  const win_rule lowered{10, false};
  EXPECT_EXIT(
      {
        std::freopen(out_path.c_str(), "w", stdout);
        size_workspace(5);
        write_out(first_line(cyclepp));
        load_graph(5, graph);
        to_beat = lowered;
        // As the programs end at a report: the report, then the process ends unflushed.
        on_find = [](u128 pp, const mask* rows) {
          write_report(pp, rows, n);
          std::_Exit(0);
        };
        evaluate_graph();
      },
      testing::ExitedWithCode(0), "");
  std::string expected = "Jednoduchy cyklus ma 112 pp\n";
  vvi lists = lists_of(5, graph);
  expected += std::to_string(count_pp(lists)) + "\n";
  for (int i = 0; i < 5; i++)
    for (int j = 0; j < 5; j++) {
      bool edge = false;
      for (auto [u, v] : graph) edge |= (u == i && v == j) || (u == j && v == i);
      expected += edge ? "1\n" : "0\n";
    }
  EXPECT_EQ(read_file(out_path), expected);
  std::remove(out_path.c_str());
}

TEST_F(Evaluation, AsymmetricMatrixFailsWithStatusOne) {
  load_graph(5, cycle_edges(0, 5));
  adjmatrix[1] |= std::uint64_t{1} << 3;
  to_beat = win_rule{0, false};
  EXPECT_EXIT(
      {
        std::freopen(out_path.c_str(), "w", stdout);
        evaluate_graph();
      },
      testing::ExitedWithCode(1), "^Nesymetricka matica susednosti!\n$");
  EXPECT_EQ(read_file(out_path), "");
  std::remove(out_path.c_str());
}

} // namespace
