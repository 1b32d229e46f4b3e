// allsearch's classes (--minimal, --min-degree, --edges) against an independent route: nauty-geng
// with the class's own flags (-d D and an edge range), relabelled by nauty-labelg and valued by
// ppvalue --bridgeless, and for --minimal a brute-force minimality filter of the test's own. Then
// the class through threads, parts and a checkpoint, which print the plain run's bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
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

using rows_t = std::vector<std::uint64_t>;

// Whether the vertices not in `gone` are connected (and there is one at least).
bool connected(const rows_t& g, std::uint64_t gone = 0) {
  const int n = static_cast<int>(g.size());
  const std::uint64_t all = (n == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << n) - 1) & ~gone;
  if (all == 0) return false;
  std::uint64_t seen = all & -all, frontier = seen;
  while (frontier) {
    std::uint64_t next = 0;
    for (std::uint64_t f = frontier; f; f &= f - 1) next |= g[std::countr_zero(f)];
    frontier = next & all & ~seen;
    seen |= frontier;
  }
  return seen == all;
}

void set_edge(rows_t& g, int u, int v, bool on) {
  if (on)
    g[u] |= std::uint64_t{1} << v, g[v] |= std::uint64_t{1} << u;
  else
    g[u] &= ~(std::uint64_t{1} << v), g[v] &= ~(std::uint64_t{1} << u);
}

// Connected, and still connected without any one edge.
bool bridgeless(rows_t g) {
  if (!connected(g)) return false;
  for (int u = 0; u < static_cast<int>(g.size()); u++)
    for (int v = u + 1; v < static_cast<int>(g.size()); v++)
      if ((g[u] >> v) & 1U) {
        set_edge(g, u, v, false);
        const bool still = connected(g);
        set_edge(g, u, v, true);
        if (!still) return false;
      }
  return true;
}

// Connected, and still connected without any one vertex.
bool biconnected(const rows_t& g) {
  if (g.size() < 3 || !connected(g)) return false;
  for (std::size_t v = 0; v < g.size(); v++)
    if (!connected(g, std::uint64_t{1} << v)) return false;
  return true;
}

// Removing any edge leaves a graph outside the family: a bridge, or a cut vertex for blocks.
bool minimal(rows_t g, bool blocks) {
  for (int u = 0; u < static_cast<int>(g.size()); u++)
    for (int v = u + 1; v < static_cast<int>(g.size()); v++)
      if ((g[u] >> v) & 1U) {
        set_edge(g, u, v, false);
        const bool still = blocks ? biconnected(g) : bridgeless(g);
        set_edge(g, u, v, true);
        if (still) return false;
      }
  return true;
}

struct class_case {
  const char* family; // bridgeless or blocks
  int n;
  const char* options; // the class as allsearch takes it
  const char* geng;    // the same class as nauty-geng's minimum degree and edge range
  bool minimal;        // the test's brute-force minimality filter on top of geng
  int k;               // --top K
};

// Every graph of the class by the geng route: labelg's form to its pp value.
using route = std::map<std::string, long long>;

const route& route_of(const class_case& c) {
  static std::map<std::string, route> known;
  const std::string key = std::string(c.family) + " " + std::to_string(c.n) + " " + c.options;
  if (auto found = known.find(key); found != known.end()) return found->second;
  const bool blocks = std::string(c.family) == "blocks";
  program_result r = run_shell(std::string("nauty-geng -q ") + (blocks ? "-C " : "-c ") + c.geng +
                               " | nauty-labelg -q | " PPVALUE_PATH " --bridgeless");
  EXPECT_EQ(r.status, 0) << r.err;
  route classes;
  for (const std::string& line : lines_of(r.out)) {
    const std::vector<std::string> f = fields_of(line);
    if (c.minimal && !minimal(*rows_of_graph6(f[2]), blocks)) continue;
    classes[f[2]] = std::stoll(f[0]);
  }
  return known[key] = classes;
}

std::string args_of(const class_case& c) {
  return std::to_string(c.n) + " --family " + c.family + " " + c.options;
}

// The listed lines of an allsearch run ("<pp> [share] <graph6>"), as labelg's form to pp; a class
// listed twice fails.
route listed_of(const program_result& r) {
  std::vector<std::string> lines = lines_of(r.out), graphs;
  std::vector<long long> values;
  for (std::size_t i = 1; i + 1 < lines.size(); i++) {
    const std::vector<std::string> f = fields_of(lines[i]);
    values.push_back(std::stoll(f.front()));
    graphs.push_back(f.back());
  }
  const std::vector<std::string> classes = relabelled(graphs);
  route listed;
  for (std::size_t i = 0; i < classes.size(); i++)
    EXPECT_TRUE(listed.emplace(classes[i], values[i]).second) << graphs[i] << " listed twice";
  return listed;
}

std::vector<long long> values_best_first(const route& classes) {
  std::vector<long long> values;
  for (const auto& [g, pp] : classes) values.push_back(pp);
  std::sort(values.rbegin(), values.rend());
  return values;
}

class Classes : public testing::TestWithParam<class_case> {
protected:
  void SetUp() override {
    if (!have_nauty()) GTEST_SKIP() << "nauty-geng or nauty-labelg is not installed";
  }
};

// --top K: the K best values of the class, best first, each listed graph a graph of the class with
// its value, and the classes tied with the K-th that the list leaves out counted.
TEST_P(Classes, TopAgreesWithTheGengRoute) {
  const class_case c = GetParam();
  const route& classes = route_of(c);
  std::vector<long long> values = values_best_first(classes);
  const std::size_t kept = std::min(values.size(), static_cast<std::size_t>(c.k));
  const std::size_t tied =
      kept == 0 ? 0 : std::count(values.begin() + kept, values.end(), values[kept - 1]);
  values.resize(kept);
  program_result r = run_program(allsearch, "", args_of(c) + " --top " + std::to_string(c.k));
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err.find("tie") != std::string::npos, tied > 0) << r.err;
  if (tied) {
    EXPECT_NE(r.err.find(std::to_string(tied) + " more class"), std::string::npos) << r.err;
  }
  std::vector<long long> listed_values;
  for (std::size_t i = 1; i + 1 < lines_of(r.out).size(); i++)
    listed_values.push_back(std::stoll(fields_of(lines_of(r.out)[i])[0]));
  EXPECT_EQ(listed_values, values);
  for (const auto& [g, pp] : listed_of(r)) {
    auto found = classes.find(g);
    ASSERT_NE(found, classes.end()) << g << " is not a graph of the class";
    EXPECT_EQ(found->second, pp) << g;
  }
}

// --all above a threshold (the tenth best value of the class), and --all alone where the class is
// small: every graph of the class that wins, each once.
TEST_P(Classes, AllListsEveryGraphOfTheClass) {
  const class_case c = GetParam();
  const route& classes = route_of(c);
  const std::vector<long long> values = values_best_first(classes);
  ASSERT_FALSE(values.empty());
  const long long threshold = values[std::min<std::size_t>(9, values.size() - 1)];
  route wanted;
  for (const auto& [g, pp] : classes)
    if (pp > threshold) wanted[g] = pp;
  program_result r =
      run_program(allsearch, "", args_of(c) + " --all --threshold " + std::to_string(threshold));
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(listed_of(r), wanted);
  if (classes.size() > 3000) return;
  program_result every = run_program(allsearch, "", args_of(c) + " --all");
  ASSERT_EQ(every.status, 0) << every.err;
  EXPECT_EQ(listed_of(every), classes);
}

// The question: a graph of the class beats one less than the class's best value (the report is one
// of the class, of that value), and none beats the best.
TEST_P(Classes, TheQuestionAnswersForTheClass) {
  const class_case c = GetParam();
  const route& classes = route_of(c);
  const long long best = values_best_first(classes).at(0);
  program_result found = run_program(
      allsearch, "", args_of(c) + " --format graph6 --threshold " + std::to_string(best - 1));
  ASSERT_EQ(found.status, 0) << found.err;
  const std::vector<std::string> lines = lines_of(found.out);
  ASSERT_EQ(lines.size(), 3U) << found.out;
  EXPECT_EQ(lines[1], std::to_string(best));
  auto in_class = classes.find(relabelled({lines[2]}).at(0));
  EXPECT_NE(in_class, classes.end()) << lines[2] << " is not a graph of the class";
  program_result none =
      run_program(allsearch, "", args_of(c) + " --threshold " + std::to_string(best));
  ASSERT_EQ(none.status, 0) << none.err;
  ASSERT_EQ(lines_of(none.out).size(), 2U) << none.out;
  EXPECT_EQ(lines_of(none.out)[1].rfind("Mame ", 0), 0U) << none.out;
}

// geng's edge range spelled out: its "A:" and ":B" do not mean "A or more" and "at most B".
INSTANTIATE_TEST_SUITE_P(
    GengRoute, Classes,
    testing::Values(class_case{"bridgeless", 8, "--min-degree 3", "-d3 8", false, 6},
                    class_case{"bridgeless", 9, "--min-degree 3 --edges 14:16", "-d3 9 14:16",
                               false, 5},
                    class_case{"bridgeless", 9, "--minimal", "-d2 9 0:16", true, 8},
                    class_case{"blocks", 9, "--minimal", "-d2 9 0:14", true, 8},
                    class_case{"bridgeless", 9, "--minimal --edges :11", "-d2 9 0:11", true, 4},
                    class_case{"bridgeless", 9, "--edges 11", "-d2 9 11:11", false, 7},
                    class_case{"bridgeless", 8, "--edges 12:", "-d2 8 12:0", false, 5},
                    class_case{"blocks", 8, "--min-degree 3", "-d3 8", false, 5},
                    class_case{"blocks", 9, "--edges :12", "-d2 9 0:12", false, 6}),
    [](const auto& info) {
      return case_name(info.param.family, std::to_string(info.param.n), info.param.options);
    });

class ClassRuns : public testing::TestWithParam<const char*> {
protected:
  std::string dir = testing::TempDir() + "classes_runs_" + std::to_string(getpid()) + "/";
  void SetUp() override { std::filesystem::create_directories(dir); }
  void TearDown() override { std::filesystem::remove_all(dir); }
};

// A class through -j 2, three parts merged and a checkpoint resumed from half its tasks prints
// the plain run's bytes; the exhaustive run prints the same answer (the cut stays sound).
TEST_P(ClassRuns, PrintThePlainRunsBytes) {
  const std::string args = GetParam();
  program_result plain = run_program(allsearch, "", args);
  ASSERT_EQ(plain.status, 0) << plain.err;
  program_result exhaustive = run_program(allsearch, "", args + " --exhaustive");
  ASSERT_EQ(exhaustive.status, 0) << exhaustive.err;
  const auto answer = [](const std::string& out) { return out.substr(0, out.rfind("Mame ")); };
  EXPECT_EQ(answer(exhaustive.out), answer(plain.out)) << "--exhaustive";

  expect_other_ways_print(allsearch, args, plain, dir);
}

INSTANTIATE_TEST_SUITE_P(Options, ClassRuns,
                         testing::Values("10 --top 4 --min-degree 3", "14 --minimal --top 6",
                                         "13 --edges 15:16 --all --threshold 80%",
                                         "12 --min-degree 3 --threshold 70%",
                                         "10 --family blocks --min-degree 3 --all --threshold 65%"),
                         [](const auto& info) { return test_name(info.param); });

// A class is part of the run: parts, a checkpoint or a plan of another class are refused, and the
// JSON document names the class it ranked within.
TEST(ClassRuns, BelongToTheirClass) {
  const std::string dir = testing::TempDir() + "classes_key_" + std::to_string(getpid()) + "/";
  std::filesystem::create_directories(dir);
  ASSERT_EQ(run_shell(allsearch + " 10 --top 3 --part 0/2 > " + dir + "any").status, 0);
  ASSERT_EQ(
      run_shell(allsearch + " 10 --top 3 --min-degree 3 --part 1/2 > " + dir + "three").status, 0);
  ASSERT_EQ(
      run_shell(allsearch + " 10 --top 3 --minimal --checkpoint " + dir + "checkpoint").status, 0);
  ASSERT_EQ(run_shell(allsearch + " 10 --top 3 --min-degree 3 --plan " + dir + "plan").status, 0);
  for (const auto& [command, why] : std::vector<std::pair<std::string, std::string>>{
           {allsearch + " --merge " + dir + "any " + dir + "three", "do not belong together"},
           {allsearch + " 10 --top 3 --edges 12: --checkpoint " + dir + "checkpoint",
            "belongs to another run"},
           {allsearch + " 10 --top 3 --minimal --plan " + dir + "plan", "belongs to another run"},
           {allsearch + " --merge " + dir + "any --minimal", "--merge does not search"}}) {
    program_result r = run_shell(command);
    EXPECT_EQ(r.status, 2) << command;
    EXPECT_EQ(one_line(r.err), "") << command;
    EXPECT_NE(r.err.find(why), std::string::npos) << command << ": " << r.err;
  }
  std::filesystem::remove_all(dir);
  for (const auto& [args, named] : std::vector<std::pair<std::string, std::string>>{
           {"9 --top 2", "null"},
           {"9 --top 2 --minimal --min-degree 2 --edges 10:12",
            "\"minimal, min-degree 2, edges 10:12\""},
           {"8 --all --edges 16:", "\"edges 16:\""}}) {
    program_result r = run_program(allsearch, "", args + " --json");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("\"class\": " + named), std::string::npos) << args << ": " << r.out;
  }
}

} // namespace
