// ppvalue's stream: the share of the cycle's value in hundredths rounded down, the comparison
// with the cycle, a graph's report line and the summary on standard error.
#include "value_stream.h"

#include <gtest/gtest.h>

#include <string>

#include "graph6.h"
#include "graphs.h"
#include "names.h"

namespace {

struct share_case {
  u128 pp;
  int vertices;
  const char* share;
};

class Share : public testing::TestWithParam<share_case> {};

TEST_P(Share, HundredthsRoundedDown) {
  EXPECT_EQ(share_of_cycle(GetParam().pp, GetParam().vertices), GetParam().share);
}

// The cycles' values: 5: 112, 7: 800, 10: 13824, 45: 4275696382259494912 (the counter's).
INSTANTIATE_TEST_SUITE_P(
    Values, Share,
    testing::Values(share_case{112, 5, "100.00"}, share_case{111, 5, "99.10"},
                    share_case{113, 5, "100.89"}, share_case{1, 5, "0.89"},
                    share_case{0, 5, "0.00"}, share_case{14848, 10, "107.40"},
                    share_case{13823, 10, "99.99"}, share_case{800 * 3, 7, "300.00"},
                    share_case{u128{4275696382259494912ULL}, 45, "100.00"},
                    share_case{u128{4275696382259494911ULL}, 45, "99.99"},
                    // 3^64, the largest pp value of 64 vertices: beyond 64-bit arithmetic.
                    share_case{u128{3433683820292512484ULL} * 1000000000000ULL + 657849089281ULL,
                               64, "1092265.77"},
                    share_case{3, 1, "-"}, share_case{8, 2, "-"}, share_case{1, 0, "-"}),
    [](const auto& info) {
      return case_name(std::to_string(info.param.vertices),
                       info.param.share == std::string("-") ? "none" : info.param.share);
    });

TEST(Share, BeatsTheCycleStrictlyOrWithTies) {
  EXPECT_FALSE(beats_cycle(112, 5, false));
  EXPECT_TRUE(beats_cycle(112, 5, true));
  EXPECT_TRUE(beats_cycle(113, 5, false));
  EXPECT_FALSE(beats_cycle(111, 5, true));
  // No cycle below 3 vertices: nothing beats it.
  EXPECT_FALSE(beats_cycle(9, 2, true));
  EXPECT_FALSE(beats_cycle(1, 0, true));
}

TEST(Report, LineCountsAndDot) {
  graph_line g;
  ASSERT_TRUE(read_graph_line("Dhc", g));
  stream_settings settings;
  std::string out;
  append_report(out, g, "Dhc", 112, settings);
  EXPECT_EQ(out, "112 100.00% Dhc\n");
  settings.counts = true;
  out.clear();
  append_report(out, g, "Dhc", 112, settings);
  EXPECT_EQ(out, "112 100.00% Dhc 1 5\n");
  settings.counts = false;
  settings.form = value_form::dot;
  out.clear();
  append_report(out, g, "Dhc", 112, settings);
  EXPECT_EQ(out, "112 100.00% Dhc\ngraph G {\n  0;\n  1;\n  2;\n  3;\n  4;\n  0 -- 1;\n  0 -- 4;\n"
                 "  1 -- 2;\n  2 -- 3;\n  3 -- 4;\n}\n");
  // The path on two vertices: no cycle, no share.
  ASSERT_TRUE(read_graph_line("A_", g));
  out.clear();
  settings = {};
  settings.counts = true;
  append_report(out, g, "A_", 8, settings);
  EXPECT_EQ(out, "8 - A_ 1 2\n");
}

TEST(Summary, NamesTheCountsTheBestAndTheRate) {
  stream_totals t;
  t.read = 10, t.valued = 8, t.skipped = 2, t.shown = 1, t.bad = 3;
  t.any = true, t.best_pp = 112, t.best_vertices = 5, t.best_graph = "Dhc";
  stream_settings settings;
  settings.bridgeless = settings.beats_cycle = settings.ties = settings.skip_bad = true;
  EXPECT_EQ(stream_summary(t, settings, 2.0),
            "read 10 graphs, valued 8, skipped 2 with a bridge or not connected, 1 at least the "
            "cycle, skipped 3 bad lines; best pp 112 (100.00% of the 5-cycle's) by Dhc; "
            "2.000 s, 5 graphs/s");
  EXPECT_EQ(stream_summary(stream_totals{}, stream_settings{}, 0.5),
            "read 0 graphs, valued 0; 0.500 s, 0 graphs/s");
}

} // namespace
