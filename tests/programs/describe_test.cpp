// --describe on the built programs: each graph listed or reported followed by its shape
// (answer/describe), in every form, and the output without the shapes exactly the output without
// the option; the JSON document's shape of each graph; ppvalue's lines.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <unistd.h>

#include "describe.h"
#include "graph6.h"
#include "graphs.h"
#include "names.h"
#include "programs.h"
#include "run_program.h"

namespace {

using nlohmann::json;

// A shape as describe_graph gives it for a graph6 or sparse6 string.
std::string shape_of(const std::string& text) {
  graph_line graph;
  EXPECT_TRUE(read_graph_line(text, graph)) << text;
  return describe_graph(graph.rows, graph.vertices).text;
}

std::string shape_of_rows(const std::vector<std::uint64_t>& rows) {
  return describe_graph(rows.data(), static_cast<int>(rows.size())).text;
}

bool is_shape(const std::string& line) {
  return line.find("; deg ") != std::string::npos;
}

// What a described output says, read back: the output with every shape taken out, and each
// shape with the graph it follows.
struct read_back {
  std::string stripped;
  std::vector<std::pair<std::string, std::string>> shapes; // (shape given, shape of its graph)
};

// The graph of a matrix report (n * n lines of one entry) or a matrix list (n rows of n) that
// ends just before line `end`.
std::vector<std::uint64_t> matrix_before(const std::vector<std::string>& lines, std::size_t end,
                                         int n) {
  std::vector<std::uint64_t> rows(static_cast<std::size_t>(n), 0);
  const bool listed = lines[end - 1].size() == static_cast<std::size_t>(n) && n > 1;
  for (int i = 0; i < n; i++)
    for (int j = 0; j < n; j++) {
      const std::string& entry = listed
                                     ? lines[end - static_cast<std::size_t>(n - i)]
                                     : lines[end - static_cast<std::size_t>(n * n - (i * n + j))];
      if ((listed ? entry[static_cast<std::size_t>(j)] : entry[0]) == '1')
        rows[static_cast<std::size_t>(i)] |= std::uint64_t{1} << j;
    }
  return rows;
}

// A dot graph block of n vertices that opens at line `start`: its edges.
std::vector<std::uint64_t> dot_after(const std::vector<std::string>& lines, std::size_t start,
                                     int n) {
  edge_list edges;
  for (std::size_t i = start + 1; lines[i] != "}"; i++) {
    int u = 0, v = 0;
    if (std::sscanf(lines[i].c_str(), " %d -- %d;", &u, &v) == 2) edges.emplace_back(u, v);
  }
  return rows_of(n, edges);
}

read_back read_described(const std::string& text, int n) {
  read_back r;
  const std::vector<std::string> lines = lines_of(text);
  std::size_t block = 0; // the line that opened the last dot block
  for (std::size_t i = 0; i < lines.size(); i++) {
    const std::string& line = lines[i];
    if (line == "graph G {") block = i;
    if (!is_shape(line)) {
      r.stripped += line + "\n";
      continue;
    }
    std::string shape = line;
    if (line.rfind("  label=\"", 0) == 0) {
      // A list's label: its value, then the shape on a line of its own; a report's: the shape.
      const std::size_t br = line.find("\\n");
      shape = line.substr(br == std::string::npos ? 9 : br + 2);
      shape.resize(shape.size() - 2);
      if (br != std::string::npos) r.stripped += line.substr(0, br) + "\";\n";
      r.shapes.emplace_back(shape, shape_of_rows(dot_after(lines, block, n)));
    } else if (std::size_t gap = line.find("  "); gap != std::string::npos) {
      // A graph6 list's line: the graph is the last word before the gap.
      const std::string listed = line.substr(0, gap);
      r.stripped += listed + "\n";
      r.shapes.emplace_back(line.substr(gap + 2), shape_of(listed.substr(listed.rfind(' ') + 1)));
    } else if (lines[i - 1].find_first_not_of("01") == std::string::npos) {
      r.shapes.emplace_back(shape, shape_of_rows(matrix_before(lines, i, n)));
    } else {
      r.shapes.emplace_back(shape, shape_of(lines[i - 1]));
    }
  }
  return r;
}

struct described_run {
  const char* program;
  const char* args;
  std::size_t graphs; // listed or reported
};

class Described : public testing::TestWithParam<described_run> {};

// Every graph gets the shape of that graph, where the form puts it, and nothing else changes.
TEST_P(Described, AddsTheShapeOfEachGraphAndNothingElse) {
  const described_run& c = GetParam();
  const program_result plain = run_program(program_path(c.program), "", c.args);
  const program_result described =
      run_program(program_path(c.program), "", std::string(c.args) + " --describe");
  ASSERT_EQ(plain.status, 0) << plain.err;
  ASSERT_EQ(described.status, 0) << described.err;
  const read_back r = read_described(described.out, std::stoi(c.args));
  EXPECT_EQ(r.stripped, plain.out);
  EXPECT_EQ(described.err, plain.err);
  ASSERT_EQ(r.shapes.size(), c.graphs) << described.out;
  for (const auto& [given, graphs] : r.shapes) EXPECT_EQ(given, graphs);
}

INSTANTIATE_TEST_SUITE_P(
    Runs, Described,
    testing::Values(described_run{"allsearch", "12 --top 5", 5},
                    described_run{"allsearch", "9 --all --threshold 90%", 5},
                    described_run{"allsearch", "7 --all", 11},
                    described_run{"allsearch", "10 --top 3 --quiet-header --format dot", 3},
                    described_run{"longsearch", "11 --all --threshold 30000", 18},
                    described_run{"ordersearch", "12 --threshold 50000", 1},
                    described_run{"ordersearch", "12 --threshold 50000 --format graph6", 1},
                    described_run{"ordersearch", "12 --threshold 50000 --format dot", 1},
                    described_run{"ordersearch", "11 --top 7 -j 2", 7},
                    described_run{"ordersearch", "10", 0},
                    described_run{"plainsearch", "8 --top 3 --format matrix", 3},
                    described_run{"plainsearch", "8 --top 3 --format dot", 3},
                    described_run{"plainsearch", "8 --top 2 --quiet-header --format matrix", 2}),
    [](const auto& info) { return case_name(info.param.program, info.param.args); });

// allsearch's runner-ups at n = 12 as the README shows them.
TEST(Describe, NamesAllsearchsBestAtTwelve) {
  const program_result listed = run_program(program_path("allsearch"), "", "12 --top 5 --describe");
  ASSERT_EQ(listed.status, 0) << listed.err;
  const std::vector<std::string> lines = lines_of(listed.out);
  ASSERT_EQ(lines.size(), 7U);
  const char* const shapes[] = {
      "C12; 12 edges; deg 2^12; minimal",
      "theta(1,2,10); 13 edges; deg 2^10 3^2; not minimal",
      "C3.C10; 13 edges; deg 2^11 4^1; minimal",
      "theta(1,3,9); 13 edges; deg 2^10 3^2; not minimal",
      "C4.C9; 13 edges; deg 2^11 4^1; minimal",
  };
  for (int i = 0; i < 5; i++)
    EXPECT_EQ(lines[static_cast<std::size_t>(i) + 1].substr(lines[i + 1].find("  ") + 2),
              shapes[i]);
}

// The document gives every graph's shape without --describe: the list's as the described lines
// give them, the found graph's as its described report does.
TEST(Describe, JsonAlwaysHasTheShape) {
  const std::string allsearch = program_path("allsearch");
  const json listed = json::parse(run_program(allsearch, "", "9 --all --threshold 90% --json").out);
  const std::vector<std::string> lines =
      lines_of(run_program(allsearch, "", "9 --all --threshold 90% --describe").out);
  ASSERT_EQ(listed["list"].size(), lines.size() - 2);
  for (std::size_t i = 0; i < listed["list"].size(); i++) {
    const json& shape = listed["list"][i]["shape"];
    const std::string text = shape["text"];
    EXPECT_EQ(text, lines[i + 1].substr(lines[i + 1].find("  ") + 2));
    EXPECT_EQ(text.substr(0, text.find(';')), shape["name"]);
    EXPECT_EQ(shape["minimal"], text.find("; minimal") != std::string::npos);
    int edges = 0;
    for (const json& b : shape["blocks"]) edges += b["edges"].get<int>();
    EXPECT_EQ(edges, shape["edges"]);
  }
  const std::string ordersearch = program_path("ordersearch");
  const json found = json::parse(run_program(ordersearch, "", "12 --threshold 50000 --json").out);
  const std::vector<std::string> report =
      lines_of(run_program(ordersearch, "", "12 --threshold 50000 --describe").out);
  EXPECT_EQ(found["found"]["shape"]["text"], report.back());
  EXPECT_EQ(found["found"]["shape"]["bridges"], 0);
  EXPECT_EQ(found["found"]["shape"]["components"], 1);
  EXPECT_EQ(found["found"]["shape"]["cut_vertices"], 2);
}

// A merge prints what the whole run prints, shapes too: --describe is an output option.
TEST(Describe, TheMergeOfPartsDescribesAsTheWholeRun) {
  const std::string dir = testing::TempDir() + "describe_" + std::to_string(getpid()) + "/";
  std::filesystem::create_directories(dir);
  const std::string ordersearch = program_path("ordersearch");
  std::string parts;
  for (int i = 0; i < 3; i++) {
    const std::string file = dir + "part" + std::to_string(i);
    const program_result r =
        run_program(ordersearch, "", "11 --top 7 --part " + std::to_string(i) + "/3");
    ASSERT_EQ(r.status, 0) << r.err;
    std::ofstream(file, std::ios::binary) << r.out;
    parts += " " + file;
  }
  const program_result merged = run_program(ordersearch, "", "--merge" + parts + " --describe");
  EXPECT_EQ(merged.status, 0) << merged.err;
  EXPECT_EQ(merged.out, run_program(ordersearch, "", "11 --top 7 --describe").out);
  std::filesystem::remove_all(dir);
}

// --- ppvalue ---

const std::string ppvalue = PPVALUE_PATH;

struct stream_case {
  const char* name;
  const char* graph; // graph6 or sparse6
  const char* shape;
};

class DescribedStream : public testing::TestWithParam<stream_case> {};

// Each line is the line without --describe, two spaces and the shape.
TEST_P(DescribedStream, EndsEachLineWithTheShape) {
  const stream_case& c = GetParam();
  const std::string input = std::string(c.graph) + "\n";
  const program_result plain = run_program(ppvalue, input);
  const program_result described = run_program(ppvalue, input, "--describe");
  ASSERT_EQ(described.status, 0) << described.err;
  ASSERT_FALSE(plain.out.empty());
  EXPECT_EQ(described.out, plain.out.substr(0, plain.out.size() - 1) + "  " + c.shape + "\n");
}

INSTANTIATE_TEST_SUITE_P(
    Graphs, DescribedStream,
    testing::Values(stream_case{"cycle", "Dhc", "C5; 5 edges; deg 2^5; minimal"},
                    stream_case{"cycle_in_sparse6", ":DaY_~", "C5; 5 edges; deg 2^5; minimal"},
                    stream_case{"k4", "C~", "K4; 6 edges; deg 3^4; not minimal"},
                    stream_case{"triangle_on_a_cycle", "ExEG",
                                "theta(1,2,4); 7 edges; deg 2^4 3^2; not minimal"},
                    stream_case{"bowtie", "D{c", "C3.C3; 6 edges; deg 2^4 4^1; minimal"},
                    stream_case{"vertex", "@", "K1; 0 edges; deg 0^1; minimal"},
                    stream_case{"edge", "A_", "K2; 1 edge; deg 1^2; 1 bridge"},
                    stream_case{"two_vertices", "A?", "2K1; 0 edges; deg 0^2; 2 components"},
                    stream_case{"path", "Bg", "P3; 2 edges; deg 1^2 2^1; 2 bridges"},
                    stream_case{"triangle_and_a_vertex", "Cw",
                                "K1 + C3; 3 edges; deg 0^1 2^3; 2 components"}),
    [](const auto& info) { return test_name(info.param.name); });

// Graphs of every kind through the options that shape a line: the shape comes last on each line
// (after the counts), the best of --top carry theirs, dot labels the graph, threads change
// nothing, and without the shapes the output is that of the run without --describe.
TEST(DescribedStream, GoesWithEveryForm) {
  std::string input;
  std::mt19937_64 rng(99);
  for (int round = 0; round < 60; round++) {
    const int vertices = 1 + round % 13;
    const std::vector<std::uint64_t> rows =
        rows_of(vertices, random_edges(rng, vertices, 0.15 + 0.05 * (round % 6)));
    input += graph6_of(rows.data(), vertices) + "\n";
  }
  for (const char* args : {"--counts", "--top 7 --counts", "-j 2 --bridgeless", "--format dot"}) {
    const program_result plain = run_program(ppvalue, input, args);
    const program_result described = run_program(ppvalue, input, std::string(args) + " --describe");
    ASSERT_EQ(described.status, 0) << described.err;
    std::string stripped;
    for (const std::string& line : lines_of(described.out)) {
      const std::size_t gap = line.find("  ");
      if (line.rfind("  label=\"", 0) == 0) {
        EXPECT_TRUE(is_shape(line)) << line;
        continue;
      }
      stripped += (gap == std::string::npos || gap == 0 ? line : line.substr(0, gap)) + "\n";
      if (gap == std::string::npos || gap == 0) continue;
      const std::string graph = line.substr(line.find(' ', line.find(' ') + 1) + 1);
      EXPECT_EQ(line.substr(gap + 2), shape_of(graph.substr(0, graph.find(' ')))) << line;
    }
    EXPECT_EQ(stripped, plain.out) << args;
  }
  EXPECT_EQ(run_program(ppvalue, input, "-j 3 --describe").out,
            run_program(ppvalue, input, "--describe").out);
}

} // namespace
