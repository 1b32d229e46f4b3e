// allsearch against an independent route: nauty's generator of every bridgeless graph
// (nauty-geng -c -d2), relabelled by nauty-labelg and valued by ppvalue.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "names.h"
#include "programs.h"
#include "run_program.h"

namespace {

const std::string allsearch = program_path("allsearch");

bool have_nauty() {
  return run_program("command -v nauty-geng && command -v nauty-labelg", "").status == 0;
}

std::vector<std::string> fields_of(const std::string& line) {
  std::vector<std::string> fields;
  std::istringstream in(line);
  for (std::string field; in >> field;) fields.push_back(field);
  return fields;
}

// nauty-labelg's canonical form of each graph6 string, in order.
std::vector<std::string> relabelled(const std::vector<std::string>& graphs) {
  const std::string path = testing::TempDir() + "allsearch_relabel_" + std::to_string(getpid());
  {
    std::ofstream out(path);
    for (const std::string& g : graphs) out << g << "\n";
  }
  program_result r = run_program("nauty-labelg -q", slurp(path));
  std::remove(path.c_str());
  EXPECT_EQ(r.status, 0) << r.err;
  return lines_of(r.out);
}

// Every bridgeless graph on n vertices by the geng route: its class (labelg's form) and its
// "<pp> <share>%" as ppvalue writes them. `edges`: geng's edge range, or "" for every graph.
std::map<std::string, std::pair<std::string, std::string>>
bridgeless_by_geng(int n, const std::string& edges = "") {
  program_result r = run_shell("nauty-geng -c -d2 -q " + std::to_string(n) + " " + edges +
                               " | nauty-labelg -q | " PPVALUE_PATH " --bridgeless");
  EXPECT_EQ(r.status, 0) << r.err;
  std::map<std::string, std::pair<std::string, std::string>> classes;
  for (const std::string& line : lines_of(r.out)) {
    std::vector<std::string> f = fields_of(line);
    classes[f[2]] = {f[0], f[1]};
  }
  return classes;
}

// The number of minimal graphs, the closing line's count with --exhaustive: minimally
// 2-edge-connected graphs for n = 3..11 counted by brute force over all graphs, and minimal blocks
// as nauty-geng -C with a brute-force minimality filter counts them.
struct count_case {
  const char* family;
  int n;
  long long count;
};

class AllsearchCounts : public testing::TestWithParam<count_case> {};

TEST_P(AllsearchCounts, ClosingLineCountsTheMinimalGraphs) {
  const count_case c = GetParam();
  program_result r =
      run_program(allsearch, "", std::to_string(c.n) + " --family " + c.family + " --exhaustive");
  EXPECT_EQ(r.status, 0) << r.err;
  std::vector<std::string> lines = lines_of(r.out);
  ASSERT_EQ(lines.size(), 2U) << r.out;
  EXPECT_EQ(lines[1], "Mame " + std::to_string(c.count) + " grafov.");
}

INSTANTIATE_TEST_SUITE_P(
    Families, AllsearchCounts,
    testing::Values(count_case{"bridgeless", 3, 1}, count_case{"bridgeless", 4, 1},
                    count_case{"bridgeless", 5, 3}, count_case{"bridgeless", 6, 4},
                    count_case{"bridgeless", 7, 11}, count_case{"bridgeless", 8, 23},
                    count_case{"bridgeless", 9, 63}, count_case{"bridgeless", 10, 159},
                    count_case{"bridgeless", 11, 459}, count_case{"blocks", 11, 184},
                    count_case{"blocks", 12, 526}),
    [](const auto& info) {
      return test_name(std::string(info.param.family) + "_" + std::to_string(info.param.n));
    });

struct list_case {
  const char* family;
  int n;
};

class AllsearchLists : public testing::TestWithParam<list_case> {};

// --all is a generator: every minimal graph, no two isomorphic, as many as the count says.
TEST_P(AllsearchLists, AllListsEachClassOnce) {
  if (!have_nauty()) GTEST_SKIP() << "nauty-geng or nauty-labelg is not installed";
  const list_case c = GetParam();
  program_result r = run_program(
      allsearch, "", std::to_string(c.n) + " --family " + c.family + " --all --quiet-header");
  ASSERT_EQ(r.status, 0) << r.err;
  std::vector<std::string> graphs = lines_of(r.out);
  std::vector<std::string> classes = relabelled(graphs);
  EXPECT_EQ(std::set<std::string>(classes.begin(), classes.end()).size(), graphs.size());
  EXPECT_NE(r.err.find("Mame " + std::to_string(graphs.size()) + " grafov."), std::string::npos)
      << r.err;
}

INSTANTIATE_TEST_SUITE_P(Families, AllsearchLists,
                         testing::Values(list_case{"bridgeless", 9}, list_case{"bridgeless", 10},
                                         list_case{"blocks", 10}),
                         [](const auto& info) {
                           return test_name(std::string(info.param.family) + "_" +
                                            std::to_string(info.param.n));
                         });

struct top_case {
  int n;
  int k;
};

class AllsearchTop : public testing::TestWithParam<top_case> {};

// --top K ranks every bridgeless graph, minimal or not: its values are the K largest of the geng
// route, and each listed graph is a bridgeless graph with that value and share.
TEST_P(AllsearchTop, AgreesWithTheGengRoute) {
  if (!have_nauty()) GTEST_SKIP() << "nauty-geng or nauty-labelg is not installed";
  const top_case c = GetParam();
  const auto classes = bridgeless_by_geng(c.n);
  std::vector<long long> values;
  for (const auto& [g, value] : classes) values.push_back(std::stoll(value.first));
  std::sort(values.rbegin(), values.rend());
  values.resize(std::min(values.size(), static_cast<std::size_t>(c.k)));

  program_result r =
      run_program(allsearch, "", std::to_string(c.n) + " --top " + std::to_string(c.k));
  ASSERT_EQ(r.status, 0) << r.err;
  std::vector<std::string> lines = lines_of(r.out);
  ASSERT_EQ(lines.size(), values.size() + 2) << r.out;
  std::vector<std::string> listed, shares;
  std::vector<long long> listed_values;
  for (std::size_t i = 1; i + 1 < lines.size(); i++) {
    std::vector<std::string> f = fields_of(lines[i]);
    ASSERT_EQ(f.size(), 3U) << lines[i];
    listed_values.push_back(std::stoll(f[0]));
    shares.push_back(f[1]);
    listed.push_back(f[2]);
  }
  EXPECT_EQ(listed_values, values);
  std::vector<std::string> relabelled_list = relabelled(listed);
  ASSERT_EQ(relabelled_list.size(), listed.size());
  EXPECT_EQ(std::set<std::string>(relabelled_list.begin(), relabelled_list.end()).size(),
            listed.size());
  for (std::size_t i = 0; i < listed.size(); i++) {
    auto found = classes.find(relabelled_list[i]);
    ASSERT_NE(found, classes.end()) << listed[i] << " is not a bridgeless graph of the geng route";
    EXPECT_EQ(found->second.first, std::to_string(listed_values[i])) << listed[i];
    EXPECT_EQ(found->second.second, shares[i]) << listed[i];
  }
}

INSTANTIATE_TEST_SUITE_P(Sizes, AllsearchTop,
                         testing::Values(top_case{6, 1}, top_case{6, 50}, top_case{7, 10},
                                         top_case{8, 7}, top_case{8, 50}, top_case{9, 50}),
                         [](const auto& info) {
                           return "n" + std::to_string(info.param.n) + "_top_" +
                                  std::to_string(info.param.k);
                         });

// The report of the first minimal graph that beats the threshold, and --ties, checked against
// the geng route: on 10 vertices the best bridgeless graph but the cycle is the cycle with a
// chord (12800 of the cycle's 13824, 92.59 %), which is not minimal, so above 92 % only the
// 10-cycle itself (generated last) wins, and only it ties; above 90 % a minimal graph of 12544.
struct report_case {
  const char* args;
  const char* pp;
};

class AllsearchReports : public testing::TestWithParam<report_case> {};

TEST_P(AllsearchReports, TheReportedGraphIsABridgelessGraphOfItsValue) {
  if (!have_nauty()) GTEST_SKIP() << "nauty-geng or nauty-labelg is not installed";
  const report_case c = GetParam();
  program_result r = run_program(allsearch, "", std::string(c.args) + " --format graph6");
  ASSERT_EQ(r.status, 0) << r.err;
  std::vector<std::string> lines = lines_of(r.out);
  ASSERT_EQ(lines.size(), 3U) << r.out;
  EXPECT_EQ(lines[0], "Jednoduchy cyklus ma 13824 pp");
  EXPECT_EQ(lines[1], c.pp);
  // A reported graph is minimal, so it has at most 2n - 2 edges.
  static const auto classes = bridgeless_by_geng(10, "0:18");
  auto found = classes.find(relabelled({lines[2]}).at(0));
  ASSERT_NE(found, classes.end()) << lines[2];
  EXPECT_EQ(found->second.first, c.pp);
}

INSTANTIATE_TEST_SUITE_P(Ten, AllsearchReports,
                         testing::Values(report_case{"10 --threshold 92%", "13824"},
                                         report_case{"10 --ties", "13824"},
                                         report_case{"10 --threshold 90%", "12544"},
                                         report_case{"10 --threshold 12543", "12544"}),
                         [](const auto& info) { return test_name(info.param.args); });

TEST(AllsearchRuns, JsonCarriesTheCountOrTheWinner) {
  program_result done = run_program(allsearch, "", "10 --json --exhaustive");
  ASSERT_EQ(done.status, 0) << done.err;
  EXPECT_NE(done.out.find("\"count\": 159"), std::string::npos) << done.out;
  EXPECT_NE(done.out.find("\"found\": null"), std::string::npos) << done.out;
  program_result found = run_program(allsearch, "", "10 --threshold 90% --json");
  ASSERT_EQ(found.status, 0) << found.err;
  EXPECT_NE(found.out.find("\"pp\": 12544"), std::string::npos) << found.out;
}

TEST(AllsearchRuns, NoStraightforwardSearchToCompareWith) {
  program_result r = run_program(allsearch, "", "9 --reference");
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("no straightforward search"), std::string::npos) << r.err;
}

} // namespace

// The run's tasks are split where one would hold much of the run: at 16..18 vertices (runs of a
// fraction of a second, so that the walks that size the tasks may take little) no task holds
// more than a tenth of the graphs the run values, in either family, cutting or not (from 22
// vertices on, bench/allsearch-balance finds at most about 1 %). The checkpoint holds each task's
// count.
struct balance_case {
  const char* family;
  int n;
  bool exhaustive;
};

class AllsearchBalance : public testing::TestWithParam<balance_case> {};

TEST_P(AllsearchBalance, NoTaskHoldsMuchOfTheRun) {
  const balance_case c = GetParam();
  const std::string path = testing::TempDir() + "allsearch_balance_" + std::to_string(getpid());
  std::remove(path.c_str());
  const std::string args = std::to_string(c.n) + " --family " + c.family +
                           (c.exhaustive ? " --exhaustive" : "") + " -j 2 --checkpoint " + path;
  program_result r = run_program(allsearch, "", args);
  ASSERT_EQ(r.status, 0) << r.err;
  std::vector<long long> counts;
  std::istringstream lines(slurp(path));
  std::remove(path.c_str());
  for (std::string line; std::getline(lines, line);) {
    std::vector<std::string> f = fields_of(line);
    if (f.size() >= 3 && f[0] == "t") counts.push_back(std::stoll(f[2]));
  }
  ASSERT_GT(counts.size(), 20U) << args;
  long long total = 0, largest = 0;
  for (long long count : counts) total += count, largest = std::max(largest, count);
  EXPECT_LE(largest * 10, total) << args << ": " << counts.size() << " tasks";
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, AllsearchBalance,
    testing::Values(balance_case{"bridgeless", 16, false}, balance_case{"bridgeless", 17, false},
                    balance_case{"bridgeless", 18, false}, balance_case{"blocks", 16, false},
                    balance_case{"blocks", 17, false}, balance_case{"blocks", 18, false},
                    balance_case{"bridgeless", 16, true}, balance_case{"bridgeless", 18, true},
                    balance_case{"blocks", 16, true}, balance_case{"blocks", 18, true}),
    [](const auto& info) {
      return test_name(std::string(info.param.family) + "_" + std::to_string(info.param.n) +
                       (info.param.exhaustive ? "_exhaustive" : ""));
    });
