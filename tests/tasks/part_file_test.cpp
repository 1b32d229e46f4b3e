// The text of part results and checkpoints: headers and task lines read back as written, other
// text is refused, and a sealed line with any byte changed is known to be damaged.
#include "part_file.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <unistd.h>

#include "graphs.h"
#include "names.h"

namespace {

// Part (1, 4) is written as part=1/4. The key pairs stand in the order header_text writes them,
// between n and tasks; the tests below copy this header and change what they need.
part_header ordersearch_header() {
  part_header h;
  h.program = "ordersearch";
  h.version = "1.0.0";
  h.commit = "0123456789ab";
  h.n = 12;
  h.key = {{"ties", "0"}, {"threshold", "92928"}, {"all", "0"}};
  h.tasks = 6442;
  h.part = std::pair(1, 4);
  return h;
}

void expect_same(const part_header& a, const part_header& b) {
  EXPECT_EQ(a.program, b.program);
  EXPECT_EQ(a.version, b.version);
  EXPECT_EQ(a.commit, b.commit);
  EXPECT_EQ(a.n, b.n);
  EXPECT_EQ(a.key, b.key);
  EXPECT_EQ(a.tasks, b.tasks);
  EXPECT_EQ(a.part, b.part);
}

TEST(Header, ReadsBackWithAPart) {
  part_header h = ordersearch_header();
  std::string text = header_text(h);
  // The exact text is checked besides the round trip: a change made alike in writer and reader
  // would still read back here, but would not read files written before it.
  EXPECT_EQ(text, "earsearch-tasks 2 program=ordersearch version=1.0.0 commit=0123456789ab n=12 "
                  "ties=0 threshold=92928 all=0 tasks=6442 part=1/4");
  std::optional<part_header> read = parse_header(text);
  ASSERT_TRUE(read.has_value());
  expect_same(*read, h);
  EXPECT_EQ(key_value(*read, "all"), "0");
}

TEST(Header, ReadsBackWithoutAPart) {
  part_header h = ordersearch_header();
  h.part.reset();
  h.key = {{"ties", "1"}, {"threshold", "5"}, {"all", "1"}};
  h.program = "plainsearch";
  h.n = 45;
  h.tasks = 1;
  std::string text = header_text(h);
  EXPECT_EQ(text, "earsearch-tasks 2 program=plainsearch version=1.0.0 commit=0123456789ab n=45 "
                  "ties=1 threshold=5 all=1 tasks=1");
  std::optional<part_header> read = parse_header(text);
  ASSERT_TRUE(read.has_value());
  expect_same(*read, h);
  EXPECT_EQ(key_value(*read, "all"), "1");
}

// The name becomes the last piece of the test's name, so it must be unique in its list and hold
// only letters, digits and underscores.
struct refused_header {
  const char* name;
  const char* text;
};

class HeaderRefused : public testing::TestWithParam<refused_header> {};

TEST_P(HeaderRefused, IsNotAHeader) {
  EXPECT_FALSE(parse_header(GetParam().text).has_value()) << GetParam().text;
}

// n=65 is one more than the bits of a mask row. part=4/4 is out of range since parts count from 0,
// so 3/4 is the last of four.
INSTANTIATE_TEST_SUITE_P(
    Texts, HeaderRefused,
    testing::Values(
        refused_header{"empty", ""},
        refused_header{"other_format", "other-tasks 1 program=ordersearch n=12 tasks=4"},
        refused_header{"other_format_version",
                       "earsearch-tasks 3 program=ordersearch n=12 tasks=4"},
        // Release 1.8.0 wrote version 1, whose checkpoints held no plan.
        refused_header{"format_of_release_1_8",
                       "earsearch-tasks 1 program=ordersearch n=12 tasks=4"},
        refused_header{"task_line", "t 0 5 -"},
        refused_header{"no_n", "earsearch-tasks 2 program=ordersearch tasks=4"},
        refused_header{"no_tasks", "earsearch-tasks 2 program=ordersearch n=12"},
        refused_header{"n_not_a_number", "earsearch-tasks 2 program=ordersearch n=x tasks=4"},
        refused_header{"n_beyond_64", "earsearch-tasks 2 program=ordersearch n=65 tasks=4"},
        refused_header{"word_without_value",
                       "earsearch-tasks 2 program=ordersearch n=12 tasks=4 x"},
        refused_header{"part_beyond_parts", "earsearch-tasks 2 n=12 tasks=4 part=4/4"},
        refused_header{"part_without_slash", "earsearch-tasks 2 n=12 tasks=4 part=1"}),
    [](const auto& info) { return std::string(info.param.name); });

// A graph on 12 vertices: the 10-cycle with an ear of two vertices from 0 to 5.
std::vector<mask> ear_graph() {
  // The ear is the path 0-10-11-5, three edges on top of the cycle's ten. The task lines carry
  // this graph as graph6 text, so the expected lines change with it.
  return rows_of(12, join(cycle_edges(0, 10), {{0, 10}, {10, 11}, {11, 5}}));
}

// The winners are compared in order, place by place. ASSERT leaves only this helper, which keeps
// the loop from reading past a shorter list; the calling test goes on.
void expect_same(const task_result& a, const task_result& b) {
  EXPECT_TRUE(a.count == b.count);
  EXPECT_TRUE(a.cut == b.cut);
  EXPECT_EQ(a.found, b.found);
  EXPECT_TRUE(a.pp == b.pp);
  EXPECT_EQ(a.rows, b.rows);
  ASSERT_EQ(a.winners.size(), b.winners.size());
  for (std::size_t i = 0; i < a.winners.size(); i++) {
    EXPECT_TRUE(a.winners[i].first == b.winners[i].first) << i;
    EXPECT_EQ(a.winners[i].second, b.winners[i].second) << i;
  }
}

struct task_case {
  const char* name;
  std::uint64_t index;
  task_result result;
  bool all;
  std::string line;
};

class TaskLine : public testing::TestWithParam<task_case> {};

TEST_P(TaskLine, ReadsBackAsWritten) {
  const task_case& c = GetParam();
  std::string line = task_line(c.index, c.result, c.all, 12);
  EXPECT_EQ(line, c.line);
  // Starts at no_task, not 0: one case has index 0, and a reader that never set the index would
  // pass it.
  std::uint64_t index = no_task;
  task_result read;
  // No case expects 99, so a leftover value shows. A line without a c part must bring cut back to
  // the value of a fresh task_result.
  read.count = 99; // every field is set by the reading
  read.cut = 99;
  read.found = true;
  ASSERT_TRUE(parse_task_line(line, c.all, 12, index, read)) << line;
  EXPECT_EQ(index, c.index);
  expect_same(read, c.result);
  // The line belongs to one kind of run: read as the other kind it is refused.
  EXPECT_FALSE(parse_task_line(line, !c.all, 12, index, read)) << line;
}

// A task without a winner: its line ends in - for a run that stops at a find, and in a 0 for an
// --all run, whose winner list is empty.
task_result counted(u128 count) {
  task_result r;
  r.count = count;
  return r;
}

task_result found(u128 count, u128 pp, std::vector<mask> rows) {
  task_result r = counted(count);
  r.found = true;
  r.pp = pp;
  r.rows = std::move(rows);
  return r;
}

task_result listed(u128 count, std::vector<std::pair<u128, std::vector<mask>>> winners) {
  task_result r = counted(count);
  r.winners = std::move(winners);
  return r;
}

task_result with_cut(task_result r, u128 cut) {
  r.cut = cut;
  return r;
}

// A line is t, the index, the count and the kind: - for no winner, f with one pp value and graph,
// a with the number of winners and then that many pairs. Index 17 and count 32979 give "t 17 32979
// -". The c part comes last and stands only in the cases that set cut.
INSTANTIATE_TEST_SUITE_P(
    Kinds, TaskLine,
    testing::Values(task_case{"count", 17, counted(32979), false, "t 17 32979 -"},
                    // Counts pass 2^64 in the large runs.
                    task_case{"count_beyond_64_bits", 0, counted(u128{1} << 70), false,
                              "t 0 1180591620717411303424 -"},
                    task_case{"found_graph", 3, found(55, 93000, ear_graph()), false,
                              "t 3 55 f 93000 KhCGGC@_K??`"},
                    task_case{
                        "all_winners", 5,
                        listed(9, {{93000, ear_graph()}, {92929, rows_of(12, cycle_edges(0, 12))}}),
                        true, "t 5 9 a 2 93000 KhCGGC@_K??` 92929 KhCGGC@?G?o@"},
                    task_case{"all_no_winner", 6, counted(4), true, "t 6 4 a 0"},
                    // A search that cuts records the subtrees it cut.
                    task_case{"cut", 7, with_cut(counted(12), 345), false, "t 7 12 - c 345"},
                    task_case{"all_cut", 8, with_cut(listed(3, {{93000, ear_graph()}}), 6), true,
                              "t 8 3 a 1 93000 KhCGGC@_K??` c 6"}),
    [](const auto& info) { return std::string(info.param.name); });

// The flag fits the kind in the line, true for the a lines, because a line of the other kind is
// refused whatever else it holds.
struct refused_line {
  const char* name;
  const char* line;
  bool all;
};

class TaskLineRefused : public testing::TestWithParam<refused_line> {};

TEST_P(TaskLineRefused, DoesNotRead) {
  std::uint64_t index = 0;
  task_result r;
  EXPECT_FALSE(parse_task_line(GetParam().line, GetParam().all, 12, index, r)) << GetParam().line;
}

// The index 18446744073709551615 is 2^64 - 1, which still fits std::uint64_t, so a range check
// alone would accept it. The byte ! lies below the graph6 range, which starts at ?. The a lines
// promise 2 winners and hold 1, or promise 0 and hold 1.
INSTANTIATE_TEST_SUITE_P(
    Texts, TaskLineRefused,
    testing::Values(
        refused_line{"empty", "", false}, refused_line{"other_tag", "x 1 5 -", false},
        refused_line{"index_not_a_number", "t one 5 -", false},
        refused_line{"count_not_a_number", "t 1 five -", false},
        refused_line{"no_task_index", "t 18446744073709551615 5 -", false},
        refused_line{"unknown_kind", "t 1 5 z", false},
        refused_line{"trailing_text", "t 1 5 - more", false},
        refused_line{"found_without_graph", "t 1 5 f 93000", false},
        refused_line{"graph_of_other_n", "t 1 5 f 112 Dhc", false},
        refused_line{"graph_not_graph6", "t 1 5 f 112 K!!!!!!!!!!!", false},
        refused_line{"winners_short_of_their_number", "t 1 5 a 2 112 KhCGGC@?G?o@", true},
        refused_line{"winners_beyond_their_number", "t 1 5 a 0 92929 KhCGGC@?G?o@", true},
        refused_line{"cut_without_number", "t 1 5 - c", false},
        refused_line{"cut_not_a_number", "t 1 5 - c many", false},
        refused_line{"text_after_cut", "t 1 5 - c 3 more", false}),
    [](const auto& info) { return std::string(info.param.name); });

// sealed ends its line with a newline and unsealed wants the line without it, which is how
// read_lines hands lines over.
TEST(Seal, ReadsBackAndKnowsEveryChangedByte) {
  const std::string text = "t 3 55 f 93000 KhCGGC@_K??`";
  const std::string line = sealed(text);
  ASSERT_EQ(line.back(), '\n');
  const std::string stored = line.substr(0, line.size() - 1);
  EXPECT_EQ(unsealed(stored), text);
  // Covers every stored byte, the seal's own included. The flips change the lowest bit, the bit
  // that turns f into F, which a reader blind to case would miss, and the top bit, which leaves
  // ASCII.
  for (std::size_t at = 0; at < stored.size(); at++)
    for (unsigned char flip : {0x01, 0x20, 0x80}) {
      std::string damaged = stored;
      damaged[at] = static_cast<char>(damaged[at] ^ flip);
      EXPECT_FALSE(unsealed(damaged).has_value()) << "byte " << at << " ^ " << int(flip);
    }
  // Cut off anywhere.
  for (std::size_t keep = 0; keep < stored.size(); keep++)
    EXPECT_FALSE(unsealed(stored.substr(0, keep)).has_value()) << keep << " bytes";
}

TEST(Seal, HeaderLinesToo) {
  const std::string text = header_text(ordersearch_header());
  std::string line = sealed(text);
  line.pop_back();
  EXPECT_EQ(unsealed(line), text);
  // Turns n=12 into n=13, still a well-formed word, so the seal has to tell. The search needs all
  // of n=12, as version=1.0.0 already holds n=1.
  line[line.find("n=12") + 3] = '3';
  EXPECT_FALSE(unsealed(line).has_value());
}

// The lines of the file at `path`, read as part results and checkpoints are read.
file_lines lines_at(const std::string& path, std::string& problem) {
  // A failed open reports through the problem argument and gives an empty result; trouble during
  // the reading is in the result's own problem field.
  int fd = open_regular(path, problem);
  if (fd < 0) return {};
  file_lines read = read_lines(fd);
  close(fd);
  return read;
}

TEST(Lines, ReadWithOrWithoutTheLastNewline) {
  const std::string path = testing::TempDir() + "part_file_lines_" + std::to_string(getpid());
  std::string problem;
  // The temporary stream is destroyed at the end of the statement, which flushes and closes the
  // file before it is read.
  std::ofstream(path, std::ios::binary) << "one\ntwo\n";
  file_lines read = lines_at(path, problem);
  EXPECT_EQ(read.lines, (std::vector<std::string>{"one", "two"}));
  EXPECT_TRUE(read.complete);
  EXPECT_EQ(read.problem, "");
  // Opening truncates, so nothing of the first text remains. A file that ends in mid-line still
  // gives its last piece, and only the false complete tells that the newline is absent.
  std::ofstream(path, std::ios::binary) << "one\ntw";
  read = lines_at(path, problem);
  EXPECT_EQ(read.lines, (std::vector<std::string>{"one", "tw"}));
  EXPECT_FALSE(read.complete);
  EXPECT_EQ(read.problem, "");
  std::remove(path.c_str());
  EXPECT_LT(open_regular(path, problem), 0);
  EXPECT_EQ(problem, "No such file or directory");
}

TEST(Lines, OnlyRegularFilesAreOpened) {
  std::string problem;
  EXPECT_LT(open_regular(testing::TempDir(), problem), 0);
  EXPECT_EQ(problem, "it is a directory");
  // /dev/zero has no end and no newline, so it must be refused at opening, before anything tries
  // to read a line from it.
  EXPECT_LT(open_regular("/dev/zero", problem), 0);
  EXPECT_EQ(problem, "it is not a regular file");
}

TEST(Lines, ALineBeyondTheLimitIsAProblemNotMemory) {
  const std::string path = testing::TempDir() + "part_file_long_" + std::to_string(getpid());
  // One byte over the limit, with no newline after it. The line before it must still come back.
  std::ofstream(path, std::ios::binary) << "t 0 1 -\n" << std::string(longest_line + 1, 'x');
  std::string problem;
  file_lines read = lines_at(path, problem);
  std::remove(path.c_str());
  EXPECT_EQ(read.problem, "a line is longer than 64 MiB");
  EXPECT_EQ(read.lines, (std::vector<std::string>{"t 0 1 -"}));
}

} // namespace
