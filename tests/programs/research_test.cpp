// The research options: the K best classes (--top), thresholds as shares of the cycle's value,
// list forms and --quiet-header, against the straightforward search's full list of completed
// graphs.
#include <gtest/gtest.h>

#include <algorithm>

#include "canon.h"
#include "graph6.h"
#include "names.h"
#include "programs.h"
#include "reference.h"
#include "run_program.h"
#include "workspace.h"

namespace {

// pp as hundredths of a percent of the cycle's value, rounded down, written out by hand.
std::string share(long long pp, long long cycle) {
  long long hundredths = pp * 10000 / cycle;
  char text[32];
  std::snprintf(text, sizeof text, "%lld.%02lld%%", hundredths / 100, hundredths % 100);
  return text;
}

struct top_case {
  const char* program;
  int n;
  int k;
};

class Top : public testing::TestWithParam<top_case> {};

// The K best classes of every completed graph: sorted by pp, ties in the order first reached,
// each class once, as the straightforward search reaches them.
TEST_P(Top, ListsTheBestClassesOfTheStraightforwardSearch) {
  const top_case c = GetParam();
  std::vector<reference::completed> graphs = reference::run(description_of(c.program), c.n);
  const long long cycle = cycle_value(c.n);
  std::vector<reference::completed> ranked = reference::first_of_each_class(graphs);
  std::stable_sort(ranked.begin(), ranked.end(),
                   [](const auto& a, const auto& b) { return a.pp > b.pp; });
  if (ranked.size() > static_cast<std::size_t>(c.k)) ranked.resize(static_cast<std::size_t>(c.k));
  std::string expected = "Jednoduchy cyklus ma " + std::to_string(cycle) + " pp\n";
  for (const auto& g : ranked) {
    std::vector<std::uint64_t> canonical(g.rows.size());
    canonical_rows(g.rows.data(), c.n, canonical.data());
    expected += std::to_string(g.pp) + " " + share(g.pp, cycle) + " " +
                graph6_of(canonical.data(), c.n) + "\n";
  }
  expected += "Mame " + std::to_string(graphs.size()) + " grafov.\n";
  program_result r = run_program(program_path(c.program), "",
                                 std::to_string(c.n) + " --top " + std::to_string(c.k));
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Programs, Top,
    testing::Values(top_case{"plainsearch", 7, 1}, top_case{"plainsearch", 8, 5},
                    top_case{"plainsearch", 8, 10000}, top_case{"ordersearch", 10, 1},
                    top_case{"ordersearch", 10, 7}, top_case{"ordersearch", 11, 40},
                    top_case{"ordersearch", 8, 10000}, top_case{"longsearch", 10, 3},
                    top_case{"longsearch", 11, 25}, top_case{"longsearch", 9, 10000}),
    [](const auto& info) {
      return case_name(info.param.program, std::to_string(info.param.n), "top",
                       std::to_string(info.param.k));
    });

struct share_case {
  const char* name;
  const char* args;
  bool finds; // a graph is reported (the bowtie, pp 112 = 100% of the 5-cycle's)
};

class ShareThresholds : public testing::TestWithParam<share_case> {};

TEST_P(ShareThresholds, AreExactOnAndBesideAGraphsValue) {
  program_result r = run_program(program_path("ordersearch"), "", GetParam().args);
  EXPECT_EQ(r.status, 0) << r.err;
  std::vector<std::string> lines = lines_of(r.out);
  ASSERT_GE(lines.size(), 2U);
  if (GetParam().finds)
    EXPECT_EQ(lines[1], "112") << r.out;
  else
    EXPECT_EQ(lines[1], "Mame 5 grafov.") << r.out;
}

INSTANTIATE_TEST_SUITE_P(
    Ordersearch, ShareThresholds,
    testing::Values(share_case{"exactly_on_strict", "5 --threshold 100%", false},
                    share_case{"exactly_on_with_ties", "5 --threshold 100% --ties", true},
                    share_case{"just_below_strict", "5 --threshold 99.999999%", true},
                    share_case{"just_above_with_ties", "5 --threshold 100.000001% --ties", false},
                    share_case{"far_below", "5 --threshold 50%", true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ShareThresholds, MatchTheWholeNumberTheyStandFor) {
  // 90.74% of ordersearch 10's cycle (13824) is 12543.9: strictly above it is above 12543.
  const std::string ordersearch = program_path("ordersearch");
  EXPECT_EQ(run_program(ordersearch, "", "10 --threshold 90.74%").out,
            run_program(ordersearch, "", "10 --threshold 12543").out);
  EXPECT_EQ(run_program(ordersearch, "", "10 --threshold 90.74% --ties").out,
            run_program(ordersearch, "", "10 --threshold 12544 --ties").out);
}

struct bad_share {
  const char* name;
  const char* value;
};

class BadShares : public testing::TestWithParam<bad_share> {};

TEST_P(BadShares, AreRefusedNamingTheForms) {
  program_result r = run_program(program_path("ordersearch"), "",
                                 std::string("10 --threshold ") + GetParam().value);
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, "");
  EXPECT_NE(r.err.find("--threshold"), std::string::npos) << r.err;
  EXPECT_LT(r.err.size(), 200U) << r.err;
}

INSTANTIATE_TEST_SUITE_P(Ordersearch, BadShares,
                         testing::Values(bad_share{"no_number", "%"}, bad_share{"point_only", ".%"},
                                         bad_share{"no_decimals", "95.%"},
                                         bad_share{"seven_decimals", "95.1234567%"},
                                         bad_share{"signed", "-5%"}, bad_share{"huge", "2000000%"},
                                         bad_share{"hexadecimal", "0x10%"}),
                         [](const auto& info) { return std::string(info.param.name); });

// --format applies to lists: one dot block or one matrix block per listed class.
TEST(ListForms, EveryClassInEveryForm) {
  const std::string longsearch = program_path("longsearch");
  for (const char* list : {"11 --all --threshold 30000", "11 --top 6"}) {
    SCOPED_TRACE(list);
    std::vector<std::string> graph6 = lines_of(run_program(longsearch, "", list).out);
    const std::size_t classes = graph6.size() - 2;
    ASSERT_GT(classes, 0U);
    std::string dot = run_program(longsearch, "", std::string(list) + " --format dot").out;
    std::size_t blocks = 0;
    for (std::size_t at = dot.find("graph G {"); at != std::string::npos;
         at = dot.find("graph G {", at + 1))
      blocks++;
    EXPECT_EQ(blocks, classes);
    std::vector<std::string> matrix =
        lines_of(run_program(longsearch, "", std::string(list) + " --format matrix").out);
    ASSERT_EQ(matrix.size(), 2 + classes * 12);
    // Each block: the class's line without its graph6, then the rows of that graph.
    for (std::size_t c = 0; c < classes; c++) {
      const std::string& line = graph6[1 + c];
      EXPECT_EQ(matrix[1 + 12 * c], line.substr(0, line.rfind(' ')));
      std::vector<std::uint64_t> rows = *rows_of_graph6(line.substr(line.rfind(' ') + 1));
      for (int i = 0; i < 11; i++)
        for (int j = 0; j < 11; j++)
          EXPECT_EQ(matrix[2 + 12 * c + i][j], (rows[i] >> j) & 1 ? '1' : '0');
    }
  }
}

TEST(QuietHeader, StandardOutputHoldsTheGraphsAlone) {
  const std::string ordersearch = program_path("ordersearch");
  program_result plain = run_program(ordersearch, "", "10 --top 5");
  program_result quiet = run_program(ordersearch, "", "10 --top 5 --quiet-header");
  EXPECT_EQ(quiet.status, 0);
  std::vector<std::string> lines = lines_of(plain.out);
  std::string graphs;
  for (std::size_t i = 1; i + 1 < lines.size(); i++)
    graphs += lines[i].substr(lines[i].rfind(' ') + 1) + "\n";
  EXPECT_EQ(quiet.out, graphs);
  // The classes tied with the fifth that the list leaves out are said between them.
  EXPECT_EQ(quiet.err, lines.front() + "\n" + plain.err + lines.back() + "\n");
  // Without a list only the fixed lines move.
  program_result count = run_program(ordersearch, "", "10 --quiet-header");
  EXPECT_EQ(count.out, "");
  EXPECT_EQ(count.err, run_program(ordersearch, "", "10").out);
}

TEST(QuietHeader, NautysToolsReadTheList) {
  if (run_program("command -v nauty-labelg", "").status != 0)
    GTEST_SKIP() << "nauty-labelg is not installed (Debian package nauty)";
  program_result r = run_program("bash -c 'set -o pipefail; " + program_path("ordersearch") +
                                     " 10 --top 5 --quiet-header 2>/dev/null | nauty-labelg -q'",
                                 "");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(lines_of(r.out).size(), 5U) << r.out;
}

TEST(TopAndAll, AreRefusedTogether) {
  program_result r = run_program(program_path("ordersearch"), "", "10 --top 5 --all");
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, "");
}

} // namespace
