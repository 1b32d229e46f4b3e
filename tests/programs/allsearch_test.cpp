// allsearch against an independent route: nauty's generator of every bridgeless graph
// (nauty-geng -c -d2), relabelled by nauty-labelg and valued by ppvalue.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "graph6.h"
#include "names.h"
#include "nauty_tools.h"
#include "other_ways.h"
#include "programs.h"
#include "run_program.h"

namespace {

const std::string allsearch = program_path("allsearch");

// Every bridgeless graph on n vertices by the geng route: its class (labelg's form) and its
// "<pp> <share>%" as ppvalue writes them. `edges`: geng's edge range, or "" for every graph;
// `connectivity` "-C" for the 2-connected graphs alone.
std::map<std::string, std::pair<std::string, std::string>>
bridgeless_by_geng(int n, const std::string& edges = "", const std::string& connectivity = "-c") {
  program_result r = run_shell("nauty-geng " + connectivity + " -d2 -q " + std::to_string(n) + " " +
                               edges + " | nauty-labelg -q | " PPVALUE_PATH " --bridgeless");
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
  long long threshold = -1; // --threshold, or none
};

// The line on standard error for the classes tied with the last listed that the list leaves out.
std::string tie_line(std::size_t tied, long long pp, std::size_t listed) {
  if (tied == 0) return "";
  return "allsearch: " + std::to_string(tied) +
         (tied == 1 ? " more class ties" : " more classes tie") + " with the last listed, pp " +
         std::to_string(pp) + " (--top " + std::to_string(listed + tied) + " lists them all)\n";
}

class AllsearchTop : public testing::TestWithParam<top_case> {};

// --top K ranks every bridgeless graph, minimal or not, above the threshold: its values are the K
// largest of the geng route, each listed graph is a bridgeless graph with that value and share,
// and the classes tied with the K-th that it leaves out are counted on standard error and in the
// JSON document.
TEST_P(AllsearchTop, AgreesWithTheGengRoute) {
  if (!have_nauty()) GTEST_SKIP() << "nauty-geng or nauty-labelg is not installed";
  const top_case c = GetParam();
  const auto classes = bridgeless_by_geng(c.n);
  std::vector<long long> values;
  for (const auto& [g, value] : classes)
    if (std::stoll(value.first) > c.threshold) values.push_back(std::stoll(value.first));
  std::sort(values.rbegin(), values.rend());
  const std::size_t kept = std::min(values.size(), static_cast<std::size_t>(c.k));
  const std::size_t tied =
      kept == 0 ? 0 : std::count(values.begin() + kept, values.end(), values[kept - 1]);
  values.resize(kept);

  const std::string args = std::to_string(c.n) + " --top " + std::to_string(c.k) +
                           (c.threshold >= 0 ? " --threshold " + std::to_string(c.threshold) : "");
  program_result r = run_program(allsearch, "", args);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, tie_line(tied, kept ? values.back() : 0, kept));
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
  program_result json = run_program(allsearch, "", args + " --json");
  ASSERT_EQ(json.status, 0) << json.err;
  EXPECT_EQ(json.err, "");
  EXPECT_NE(json.out.find("\"tied_beyond_list\": " + std::to_string(tied)), std::string::npos)
      << json.out;
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, AllsearchTop,
    testing::Values(top_case{6, 1}, top_case{6, 50}, top_case{7, 10}, top_case{8, 7},
                    top_case{8, 50}, top_case{9, 50}, top_case{9, 4}, top_case{7, 2},
                    top_case{9, 6, 4700}, top_case{9, 3, 4863}, top_case{9, 3, 4864},
                    top_case{8, 4, 1855}, top_case{9, 3, 100000}),
    [](const auto& info) {
      // Appended piece by piece: g++ 12 warns (-Wrestrict, wrongly) on a
      // literal + a temporary string.
      std::string name = "n";
      name.append(std::to_string(info.param.n))
          .append("_top_")
          .append(std::to_string(info.param.k));
      if (info.param.threshold >= 0)
        name.append("_threshold_").append(std::to_string(info.param.threshold));
      return name;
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

struct above_case {
  const char* family;
  int n;
  const char* rule; // --threshold X or --ties
  long long beaten; // the value a graph must beat (--ties: the cycle's, minus one)
};

class AllsearchAbove : public testing::TestWithParam<above_case> {};

// --all with a threshold lists every bridgeless graph that wins, minimal or not, each class once,
// as the geng route finds them. At n = 10 the route stops at 2n - 1 edges: a bridgeless graph
// with more keeps a bridgeless subgraph with 2n - 1 (a graph with more than 2n - 2 edges is not
// minimal), at least its value, so when none with 2n - 1 edges wins, none with more does.
TEST_P(AllsearchAbove, AllListsEveryWinningBridgelessGraph) {
  if (!have_nauty()) GTEST_SKIP() << "nauty-geng or nauty-labelg is not installed";
  const above_case c = GetParam();
  const bool bounded = c.n >= 10;
  const int most_edges = 2 * c.n - 1;
  const auto classes = bridgeless_by_geng(c.n, bounded ? "0:" + std::to_string(most_edges) : "",
                                          std::string(c.family) == "blocks" ? "-C" : "-c");
  std::map<std::string, std::string> wanted;
  for (const auto& [g, value] : classes)
    if (std::stoll(value.first) > c.beaten) {
      wanted[g] = value.first;
      if (bounded) {
        const std::vector<std::uint64_t> rows = *rows_of_graph6(g);
        int edges = 0;
        for (std::uint64_t row : rows) edges += __builtin_popcountll(row);
        EXPECT_LT(edges / 2, most_edges) << g << " wins with " << most_edges << " edges";
      }
    }
  program_result r = run_program(
      allsearch, "", std::to_string(c.n) + " --family " + c.family + " --all " + c.rule);
  ASSERT_EQ(r.status, 0) << r.err;
  std::vector<std::string> lines = lines_of(r.out), graphs, values;
  ASSERT_GE(lines.size(), 2U) << r.out;
  for (std::size_t i = 1; i + 1 < lines.size(); i++) {
    std::vector<std::string> f = fields_of(lines[i]);
    const std::string& line = lines[i];
    ASSERT_EQ(f.size(), 2U) << line;
    values.push_back(f[0]);
    graphs.push_back(f[1]);
  }
  const std::vector<std::string> relabelled_list = relabelled(graphs);
  ASSERT_EQ(relabelled_list.size(), graphs.size());
  std::map<std::string, std::string> listed;
  for (std::size_t i = 0; i < graphs.size(); i++) {
    EXPECT_TRUE(listed.emplace(relabelled_list[i], values[i]).second)
        << graphs[i] << " is listed twice";
  }
  EXPECT_EQ(listed, wanted);
}

INSTANTIATE_TEST_SUITE_P(Sizes, AllsearchAbove,
                         testing::Values(above_case{"bridgeless", 6, "--threshold 200", 200},
                                         above_case{"bridgeless", 7, "--threshold 85%", 680},
                                         above_case{"bridgeless", 8, "--ties", 2047},
                                         above_case{"bridgeless", 8, "--threshold 1700", 1700},
                                         above_case{"bridgeless", 9, "--threshold 4600", 4600},
                                         above_case{"blocks", 9, "--threshold 4000", 4000},
                                         above_case{"bridgeless", 10, "--threshold 90%", 12441},
                                         above_case{"bridgeless", 10, "--ties", 13823},
                                         above_case{"blocks", 10, "--threshold 88%", 12165}),
                         [](const auto& info) {
                           return test_name(std::string(info.param.family) + "_" +
                                            std::to_string(info.param.n) + "_" + info.param.rule);
                         });

TEST(AllsearchRuns, JsonCarriesTheCountOrTheWinner) {
  program_result done = run_program(allsearch, "", "10 --json --exhaustive");
  ASSERT_EQ(done.status, 0) << done.err;
  EXPECT_NE(done.out.find("\"count\": 159"), std::string::npos) << done.out;
  EXPECT_NE(done.out.find("\"found\": null"), std::string::npos) << done.out;
  program_result found = run_program(allsearch, "", "10 --threshold 90% --json");
  ASSERT_EQ(found.status, 0) << found.err;
  EXPECT_NE(found.out.find("\"pp\": 12544"), std::string::npos) << found.out;
}

// Every bridgeless graph on 10 vertices wins above 0, some 9.8 million classes: more than the list
// may hold, so nothing is listed, and one line says why.
TEST(AllsearchRuns, RefusesAListTooLargeToHold) {
  program_result r = run_program(allsearch, "", "10 --all --threshold 0");
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, "Jednoduchy cyklus ma 13824 pp\n");
  EXPECT_EQ(lines_of(r.err).size(), 1U) << r.err;
  EXPECT_NE(r.err.find("too many to hold; nothing is listed"), std::string::npos) << r.err;
}

// The run without threads and the run on two print the same bytes for every list length, where
// tied classes at the end of the list and their order could differ.
TEST(AllsearchRuns, TopIsTheSameOnOneThreadAndOnTwo) {
  for (const char* family : {"bridgeless", "blocks"})
    for (int n = 5; n <= 13; n++)
      for (int k : {1, 2, 3, 4, 6, 10, 25, 60}) {
        const std::string args =
            std::to_string(n) + " --family " + family + " --top " + std::to_string(k);
        program_result plain = run_program(allsearch, "", args);
        program_result threads = run_program(allsearch, "", args + " -j 2");
        ASSERT_EQ(plain.status, 0) << args << ": " << plain.err;
        EXPECT_EQ(threads.out, plain.out) << args;
        EXPECT_EQ(threads.err, plain.err) << args;
      }
}

// Cutting and exhaustive runs are different runs: their parts do not merge and a checkpoint of
// one does not resume the other; the new options are refused where they do not apply. Each in
// one line, status 2.
TEST(AllsearchRuns, RefusesWhatDoesNotBelongTogether) {
  const std::string dir =
      testing::TempDir() + "allsearch_refusals_" + std::to_string(getpid()) + "/";
  std::filesystem::create_directories(dir);
  ASSERT_EQ(run_shell(allsearch + " 12 --part 0/2 > " + dir + "cut").status, 0);
  ASSERT_EQ(run_shell(allsearch + " 12 --exhaustive --part 1/2 > " + dir + "exhaustive").status, 0);
  ASSERT_EQ(run_shell(allsearch + " 12 --exhaustive --checkpoint " + dir + "checkpoint").status, 0);
  const std::vector<std::pair<std::string, std::string>> refused = {
      {allsearch + " --merge " + dir + "cut " + dir + "exhaustive", "do not belong together"},
      {allsearch + " 12 --checkpoint " + dir + "checkpoint", "belongs to another run"},
      {allsearch + " --merge " + dir + "cut --exhaustive", "--merge does not search"},
      {allsearch + " 12 --family trees", "--family takes bridgeless or blocks"},
      {program_path("ordersearch") + " 12 --exhaustive", "--exhaustive"},
      {program_path("longsearch") + " 12 --family blocks", "--family"}};
  for (const auto& [command, why] : refused) {
    program_result r = run_shell(command);
    EXPECT_EQ(r.status, 2) << command;
    EXPECT_EQ(lines_of(r.err).size(), 1U) << command << ": " << r.err;
    EXPECT_NE(r.err.find(why), std::string::npos) << command << ": " << r.err;
  }
  std::filesystem::remove_all(dir);
}

TEST(AllsearchRuns, NoStraightforwardSearchToCompareWith) {
  program_result r = run_program(allsearch, "", "9 --reference");
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("no straightforward search"), std::string::npos) << r.err;
}

} // namespace

// The run's tasks are split where one would hold much of the run: at 16..18 vertices, or 19..21
// for the blocks cut (runs of a fraction of a second, so that the walks that size the tasks may
// take little; below 19 the blocks' cut values too few graphs to split, some hundreds), no task
// holds more than a tenth of the graphs the run values, in either family, cutting or not (from 22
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
                    balance_case{"bridgeless", 18, false}, balance_case{"blocks", 19, false},
                    balance_case{"blocks", 20, false}, balance_case{"blocks", 21, false},
                    balance_case{"bridgeless", 16, true}, balance_case{"bridgeless", 18, true},
                    balance_case{"blocks", 16, true}, balance_case{"blocks", 18, true}),
    [](const auto& info) {
      return test_name(std::string(info.param.family) + "_" + std::to_string(info.param.n) +
                       (info.param.exhaustive ? "_exhaustive" : ""));
    });

namespace {

// The closing line, with the count of the graphs the run valued, or "" where a found graph ends
// the output.
std::string closing_of(const std::string& out) {
  std::vector<std::string> lines = lines_of(out);
  return !lines.empty() && lines.back().rfind("Mame ", 0) == 0 ? lines.back() : "";
}

std::string without_closing(const std::string& out) {
  return out.substr(0, out.size() - (closing_of(out).empty() ? 0 : closing_of(out).size() + 1));
}

long long count_of(const std::string& closing) {
  return std::stoll(fields_of(closing).at(1));
}

class AllsearchCut : public testing::TestWithParam<const char*> {
protected:
  std::string dir = testing::TempDir() + "allsearch_cut_" + std::to_string(getpid()) + "/";
  void SetUp() override { std::filesystem::create_directories(dir); }
  void TearDown() override { std::filesystem::remove_all(dir); }
};

// A run that cuts what cannot win prints the exhaustive run's answer, byte for byte, and counts
// fewer graphs; threads, merged parts and a resumed checkpoint print the cutting run's bytes,
// count and all: which subtrees are cut depends on the program, n and the options alone.
TEST_P(AllsearchCut, PrintsTheExhaustiveRunsAnswer) {
  const std::string args = GetParam();
  program_result exhaustive = run_program(allsearch, "", args + " --exhaustive");
  ASSERT_EQ(exhaustive.status, 0) << exhaustive.err;
  program_result cut = run_program(allsearch, "", args);
  ASSERT_EQ(cut.status, 0) << cut.err;
  EXPECT_EQ(without_closing(cut.out), without_closing(exhaustive.out));
  EXPECT_EQ(cut.err, exhaustive.err);
  ASSERT_EQ(closing_of(cut.out).empty(), closing_of(exhaustive.out).empty()) << cut.out;
  // Small runs cut little and may value a class once for each parent that reaches it.
  if (!closing_of(cut.out).empty() && std::stoi(args) >= 12) {
    EXPECT_LT(count_of(closing_of(cut.out)), count_of(closing_of(exhaustive.out)));
  }

  // The report form is an output option: the merge takes it too.
  const std::size_t format = args.find(" --format ");
  expect_other_ways_print(allsearch, args, cut, dir,
                          format == std::string::npos ? "" : args.substr(format));
}

INSTANTIATE_TEST_SUITE_P(
    Options, AllsearchCut,
    testing::Values("16", "17 --family blocks", "18", "15 --ties", "16 --family blocks --ties",
                    "16 --threshold 85%", "16 --family blocks --threshold 88%",
                    "17 --threshold 92%", "15 --threshold 1300000", "15 --top 1", "15 --top 5",
                    "13 --top 30", "16 --top 12 --threshold 91%", "16 --family blocks --top 7",
                    "17 --family blocks --top 3 --ties", "14 --all --ties",
                    "14 --all --threshold 90%", "14 --family blocks --all --threshold 85%",
                    "16 --top 4 --format graph6",
                    // Classes tied at the K-th place, and lists of many equal values: ranked by
                    // their graph6 texts, as no way of running the search can change.
                    "7 --top 14", "7 --top 30", "6 --family blocks --top 12",
                    "6 --all --threshold 80%", "9 --all --threshold 80%",
                    "8 --family blocks --all --threshold 75%"),
    [](const auto& info) { return test_name(info.param); });

} // namespace
