// The command line of the built programs: help, n as an argument, ties, thresholds, every
// winning graph, report forms, progress, and write errors.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <numeric>
#include <regex>
#include <set>

#include "canon.h"
#include "graph6.h"
#include "names.h"
#include "options.h"
#include "programs.h"
#include "reference.h"
#include "run_program.h"

namespace {

using reference::completed;

// graph6 as the published format describes it: one byte n + 63, then the upper triangle column
// by column, six bits to a byte, each plus 63.
std::vector<std::uint64_t> decode_graph6(const std::string& text) {
  int vertices = text.at(0) - 63;
  std::vector<std::uint64_t> rows(vertices, 0);
  int at = 0;
  for (int j = 1; j < vertices; j++)
    for (int i = 0; i < j; i++, at++)
      if (((text.at(1 + at / 6) - 63) >> (5 - at % 6)) & 1)
        rows[i] |= std::uint64_t{1} << j, rows[j] |= std::uint64_t{1} << i;
  return rows;
}

bool isomorphic_by_permutation(const std::vector<std::uint64_t>& a,
                               const std::vector<std::uint64_t>& b) {
  if (a.size() != b.size()) return false;
  std::vector<int> perm(a.size());
  std::iota(perm.begin(), perm.end(), 0);
  do {
    bool same = true;
    for (std::size_t u = 0; u < a.size() && same; u++)
      for (std::size_t v = 0; v < a.size() && same; v++)
        same = (((a[u] >> v) & 1) != 0) == (((b[perm[u]] >> perm[v]) & 1) != 0);
    if (same) return true;
  } while (std::next_permutation(perm.begin(), perm.end()));
  return false;
}

std::vector<std::uint64_t> rows_from(int vertices,
                                     std::initializer_list<std::pair<int, int>> edges) {
  std::vector<std::uint64_t> rows(vertices, 0);
  for (auto [u, v] : edges) rows[u] |= std::uint64_t{1} << v, rows[v] |= std::uint64_t{1} << u;
  return rows;
}

// The first completed graph of every program at n = 5: the triangle with a closed ear of two
// vertices at vertex 0.
const auto bowtie = rows_from(5, {{0, 1}, {1, 2}, {2, 0}, {3, 4}, {0, 3}, {0, 4}});
const auto k23 = rows_from(5, {{0, 1}, {0, 3}, {0, 4}, {2, 1}, {2, 3}, {2, 4}});

std::string matrix_lines(const std::vector<std::uint64_t>& rows) {
  std::string text;
  for (std::size_t i = 0; i < rows.size(); i++)
    for (std::size_t j = 0; j < rows.size(); j++) text += (rows[i] >> j) & 1 ? "1\n" : "0\n";
  return text;
}

// Parameterised by the program's name.
class EachProgram : public testing::TestWithParam<std::string> {
protected:
  const std::string path = program_path(GetParam());
};

TEST_P(EachProgram, HelpNamesEveryOptionTheInputRuleAndTheStatuses) {
  program_result r = run_program(path, "", "--help");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  std::vector<std::string> wanted = {"Usage:",       "--ties",       "--threshold", "--all",
                                     "--format",     "--progress",   "--threads",   "--part",
                                     "--merge",      "--checkpoint", "--version",   "2 <= n <= 45",
                                     "Exit status:", "Examples:",    "nauty-showg"};
  // allsearch has no straightforward search to offer.
  if (GetParam() != "allsearch") wanted.push_back("--reference");
  if (GetParam() == "plainsearch") {
    wanted.push_back("--no-reuse");
    wanted.push_back("--memory");
  }
  // And every row of the program's option table.
  for (const option_row& row : options_of(description_of(GetParam())))
    if (GetParam() != "allsearch" || std::string(row.names) != "--reference")
      wanted.push_back(row.names);
  for (const std::string& w : wanted) EXPECT_NE(r.out.find(w), std::string::npos) << w;
  if (GetParam() == "allsearch") {
    EXPECT_EQ(r.out.find("--reference"), std::string::npos);
  }
  // The closing count in words: allsearch's is what its cut left to value, so it moves with
  // --top and the bound; an ear search's is every completed graph.
  if (GetParam() == "allsearch") {
    EXPECT_NE(r.out.find("(the number of\n  graphs valued, below)"), std::string::npos);
    EXPECT_NE(r.out.find("it changes with --top"), std::string::npos);
    EXPECT_EQ(r.out.find("completed graphs evaluated"), std::string::npos);
  } else {
    EXPECT_NE(r.out.find("(the number of\n  completed graphs evaluated)"), std::string::npos);
  }
}

TEST_P(EachProgram, Version) {
  program_result r = run_program(path, "", "--version");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  // The release, then the commit the build came from: its hash, marked when the work tree held
  // changes, or "unknown" outside a git checkout.
  EXPECT_TRUE(std::regex_match(
      r.out, std::regex(GetParam() + " [0-9]+\\.[0-9]+\\.[0-9]+ "
                                     "\\(commit ([0-9a-f]{12,40}(-modified)?|unknown)\\)\n")))
      << r.out;
}

TEST_P(EachProgram, VertexCountAsArgumentEqualsStandardInput) {
  program_result argument = run_program(path, "", "9");
  EXPECT_EQ(argument.status, 0);
  EXPECT_EQ(argument.out, run_program(path, "9\n").out);
}

TEST_P(EachProgram, TiesReportTheFirstCompletedGraph) {
  program_result r = run_program(path, "", "5 --ties");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "Jednoduchy cyklus ma 112 pp\n112\n" + matrix_lines(bowtie));
}

TEST_P(EachProgram, AllWithTiesListsTheBowtieAndK23) {
  program_result r = run_program(path, "", "5 --all --ties");
  EXPECT_EQ(r.status, 0);
  std::vector<std::string> lines = lines_of(r.out);
  ASSERT_GE(lines.size(), 4U) << r.out;
  EXPECT_EQ(lines[0], "Jednoduchy cyklus ma 112 pp");
  ASSERT_EQ(lines[1].substr(0, 4), "112 ");
  ASSERT_EQ(lines[2].substr(0, 4), "112 ");
  if (GetParam() == "allsearch") {
    // allsearch lists every bridgeless graph that ties, minimal or not, and on 5 vertices all
    // eleven do (each has diameter 2, so its packings are the empty set and the single
    // vertices): the bowtie, K23 and the 5-cycle among them, equal values in the byte order of
    // their graph6 texts.
    ASSERT_EQ(lines.size(), 13U) << r.out;
    auto canonical_of = [](const std::vector<mask>& rows) {
      std::vector<mask> canonical(5);
      canonical_rows(rows.data(), 5, canonical.data());
      return graph6_of(canonical.data(), 5);
    };
    std::set<std::string> classes;
    for (std::size_t i = 1; i < 12; i++) {
      EXPECT_EQ(lines[i].substr(0, 4), "112 ") << lines[i];
      classes.insert(lines[i].substr(4));
    }
    EXPECT_EQ(classes.size(), 11U) << r.out;
    EXPECT_TRUE(std::is_sorted(lines.begin() + 1, lines.begin() + 12)) << r.out;
    EXPECT_EQ(classes.count(canonical_of(bowtie)), 1U) << r.out;
    EXPECT_EQ(classes.count(canonical_of(k23)), 1U) << r.out;
    EXPECT_EQ(classes.count(canonical_of({0b10010, 0b00101, 0b01010, 0b10100, 0b01001})), 1U);
    EXPECT_TRUE(std::regex_match(lines[12], std::regex("Mame [0-9]+ grafov."))) << lines[12];
    return;
  }
  ASSERT_EQ(lines.size(), 4U) << r.out;
  EXPECT_TRUE(isomorphic_by_permutation(decode_graph6(lines[1].substr(4)), bowtie));
  EXPECT_TRUE(isomorphic_by_permutation(decode_graph6(lines[2].substr(4)), k23));
  EXPECT_EQ(lines[3], GetParam() == "plainsearch" ? "Mame 7 grafov." : "Mame 5 grafov.");
}

TEST_P(EachProgram, ReportForms) {
  program_result g6 = run_program(path, "", "5 --ties --format graph6");
  EXPECT_EQ(g6.status, 0);
  std::vector<std::string> lines = lines_of(g6.out);
  ASSERT_EQ(lines.size(), 3U);
  EXPECT_EQ(lines[1], "112");
  EXPECT_EQ(decode_graph6(lines[2]), bowtie);
  program_result dot = run_program(path, "", "5 --ties --format dot");
  EXPECT_EQ(dot.out, "Jednoduchy cyklus ma 112 pp\n112\ngraph G {\n  0;\n  1;\n  2;\n  3;\n  4;\n"
                     "  0 -- 1;\n  0 -- 2;\n  0 -- 3;\n  0 -- 4;\n  1 -- 2;\n  3 -- 4;\n}\n");
}

TEST_P(EachProgram, ProgressGoesToStandardErrorOnly) {
  program_result quiet = run_program(path, "", "9");
  program_result r = run_program(path, "", "9 --progress");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, quiet.out);
  std::vector<std::string> lines = lines_of(r.err);
  ASSERT_FALSE(lines.empty());
  EXPECT_TRUE(std::regex_match(lines.back(),
                               std::regex(GetParam() + ": done in [0-9.]+ s, [0-9]+ graphs, .* "
                                                       "graphs/s; the estimate of .* graphs .*")))
      << r.err;
}

TEST_P(EachProgram, WriteErrorsEndWithStatusOneAndAClosedReaderQuietly) {
  program_result full = run_shell(path + " 9 > /dev/full");
  EXPECT_EQ(full.status, 1);
  EXPECT_NE(full.err.find("cannot write standard output"), std::string::npos) << full.err;
  // A reader that goes away: the listing is longer than a pipe and the reader's buffer hold
  // (plainsearch 11: 1.1 MB; the ordered searches list far fewer classes, 88 KB at n = 13), so
  // a write must fail whatever the timing.
  // It ends quietly, killed by SIGPIPE as the standard tools are (the shell's status 141).
  // allsearch lists every minimal graph with --all alone (230 KB at n = 14); with a threshold it
  // would list every bridgeless graph above it, and only at the end.
  const std::string listing = GetParam() == "plainsearch" ? "11 --all --threshold 0"
                              : GetParam() == "allsearch" ? "14 --all"
                                                          : "13 --all --threshold 0";
  program_result closed = run_shell(path + " " + listing + " | head -c 1 > /dev/null");
  EXPECT_EQ(closed.status, 128 + SIGPIPE);
  EXPECT_EQ(closed.err, "");
}

INSTANTIATE_TEST_SUITE_P(Programs, EachProgram, testing::ValuesIn(program_names()),
                         [](const auto& info) { return test_name(info.param); });

// Thresholds against the straightforward search: the report of the first graph above the
// threshold, and the list of every class above it.
struct threshold_case {
  const char* program;
  int n;
};

class Thresholds : public testing::TestWithParam<threshold_case> {};

TEST_P(Thresholds, FindsAndListsWhatTheStraightforwardSearchGives) {
  threshold_case c = GetParam();
  const std::string path = program_path(c.program);
  std::vector<completed> graphs = reference::run(description_of(c.program), c.n);
  std::set<ll> values;
  for (const completed& g : graphs) values.insert(g.pp);
  const std::string plain = run_program(path, "", std::to_string(c.n)).out;
  const std::string first_line = plain.substr(0, plain.find('\n') + 1);
  // Values from the top: their first graphs lie deep in the search.
  int tried = 0;
  for (auto it = values.rbegin(); it != values.rend() && tried < 4; ++it, tried++)
    for (bool with_ties : {false, true}) {
      ll against = with_ties ? *it : *it - 1;
      auto first = std::find_if(graphs.begin(), graphs.end(), [&](const completed& g) {
        return g.pp > against || (with_ties && g.pp == against);
      });
      ASSERT_NE(first, graphs.end());
      std::string args = std::to_string(c.n) + " --threshold " + std::to_string(against) +
                         (with_ties ? " --ties" : "");
      program_result r = run_program(path, "", args);
      EXPECT_EQ(r.status, 0);
      EXPECT_EQ(r.out, first_line + std::to_string(first->pp) + "\n" + matrix_lines(first->rows))
          << args;
    }
  // Every class above the median value, in the order first met.
  ll middle = *std::next(values.begin(), static_cast<long>(values.size() / 2));
  std::vector<completed> above;
  for (const completed& g : graphs)
    if (g.pp > middle) above.push_back(g);
  std::string expected = first_line;
  for (const completed& g : reference::first_of_each_class(above)) {
    std::vector<std::uint64_t> canonical(g.rows.size());
    canonical_rows(g.rows.data(), c.n, canonical.data());
    expected += std::to_string(g.pp) + " " + graph6_of(canonical.data(), c.n) + "\n";
  }
  expected += "Mame " + std::to_string(graphs.size()) + " grafov.\n";
  program_result r =
      run_program(path, "", std::to_string(c.n) + " --all --threshold " + std::to_string(middle));
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, expected);
}

INSTANTIATE_TEST_SUITE_P(Programs, Thresholds,
                         testing::Values(threshold_case{"plainsearch", 8},
                                         threshold_case{"ordersearch", 11},
                                         threshold_case{"longsearch", 11}),
                         [](const auto& info) {
                           return case_name(info.param.program, std::to_string(info.param.n));
                         });

TEST(SubtreeReuse, SearchingEveryGraphAgainChangesNothing) {
  const std::string plain = program_path("plainsearch");
  for (const char* args : {"8", "10", "9 --all --threshold 4000", "9 --threshold 4700"}) {
    program_result reused = run_program(plain, "", args);
    program_result searched = run_program(plain, "", std::string(args) + " --no-reuse");
    EXPECT_EQ(reused.status, 0);
    EXPECT_EQ(searched.out, reused.out) << args;
  }
  // A table too small to hold what the search needs leaves the search exact.
  EXPECT_EQ(run_program(plain, "", "11 --memory 16k").out, run_program(plain, "", "11").out);
}

TEST(Thresholds, NearTheCycleAtTwelve) {
  // The first ordersearch graph at n = 12 above 82943, against the cycle's 92928.
  program_result r = run_program(program_path("ordersearch"), "", "12 --threshold 82943");
  EXPECT_EQ(r.status, 0);
  std::vector<std::string> lines = lines_of(r.out);
  ASSERT_EQ(lines.size(), 2U + 144U);
  EXPECT_EQ(lines[0], "Jednoduchy cyklus ma 92928 pp");
  EXPECT_GT(std::stoll(lines[1]), 82943);
  EXPECT_LE(std::stoll(lines[1]), 92928);
}

} // namespace
