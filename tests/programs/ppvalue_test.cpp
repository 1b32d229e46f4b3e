// The built ppvalue: values against the definition, the searches and the cycles; known strings;
// filters and the best graphs; bad input; threads; nauty's generator piped in.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "bits.h"
#include "graph6.h"
#include "graphs.h"
#include "names.h"
#include "programs.h"
#include "run_program.h"

namespace {

// PPVALUE_PATH is a macro from outside this code that must expand to the built program's path; as
// a std::string it can also be joined into the shell commands below.
const std::string ppvalue = PPVALUE_PATH;

// Goes through adjacency rows, one std::uint64_t per vertex. The tests use it both to make input
// and to state the string they expect back, so a match shows that the graph is echoed as it was
// given.
std::string graph6(int vertices, const edge_list& edges) {
  std::vector<std::uint64_t> rows = rows_of(vertices, edges);
  return graph6_of(rows.data(), vertices);
}

// Sizes cycle through 1 to 20 and densities through 0.05 to 0.35. As 20 and 7 share no factor, the
// 80 rounds never repeat a pair of size and density. The fixed seed makes a failure repeatable.
TEST(PpValue, ValuesAndCountsAgreeWithTheDefinitionOnRandomGraphs) {
  std::mt19937_64 rng(2024);
  std::string input;
  std::vector<edge_list> graphs;
  std::vector<int> sizes;
  for (int round = 0; round < 80; round++) {
    int vertices = 1 + round % 20;
    edge_list e = random_edges(rng, vertices, 0.05 + 0.05 * (round % 7));
    graphs.push_back(e);
    sizes.push_back(vertices);
    input += graph6(vertices, e) + "\n";
  }
  program_result r = run_program(ppvalue, input, "--counts");
  ASSERT_EQ(r.status, 0) << r.err;
  std::vector<std::string> lines = lines_of(r.out);
  ASSERT_EQ(lines.size(), graphs.size());
  for (std::size_t i = 0; i < graphs.size(); i++) {
    // Everything expected is worked out from the edge lists kept beside the input, not from the
    // graph6 string, so an error in reading the string shows up as a wrong value.
    vvi lists = lists_of(sizes[i], graphs[i]);
    std::vector<std::string> f = fields_of(lines[i]);
    // Value, share, graph and at least one count: the empty packing gives a leading 1 even for the
    // smallest graph. The assertion also guards the indexing of f below.
    ASSERT_GE(f.size(), 4u) << lines[i];
    EXPECT_EQ(f[0], std::to_string(brute_force_pp(lists))) << lines[i];
    EXPECT_EQ(f[2], graph6(sizes[i], graphs[i]));
    // The counts run by packing size from 0 and determine the value: each packing of k vertices
    // adds 2^(n-k). For the 5-cycle the counts 1 5 give 32 + 5 * 16 = 112.
    vi counts = count_2pack(lists);
    std::vector<std::string> wanted;
    for (ll c : counts) wanted.push_back(std::to_string(c));
    EXPECT_EQ(std::vector<std::string>(f.begin() + 3, f.end()), wanted) << lines[i];
  }
}

// Two independent ways to a value must meet: the one each search reports beside a graph, and
// ppvalue's own from the graph string alone. The threshold of 30000 lies below the 11-cycle's
// 35840, so the second run can also list graphs that do not reach the cycle.
TEST(PpValue, AgreesWithTheSearchesOnTheGraphsTheyPrint) {
  // Every winning class the searches list, with the value they report for it.
  for (std::string args : {"5 --all --ties", "11 --all --threshold 30000"})
    for (const std::string& program : ear_search_names()) {
      program_result search = run_program(program_path(program), "", args);
      ASSERT_EQ(search.status, 0);
      std::vector<std::string> found, values;
      std::string input;
      for (const std::string& line : lines_of(search.out)) {
        std::vector<std::string> f = fields_of(line);
        // Only the lines of a value and a graph have exactly two fields; the opening line about
        // the cycle has five and the closing count three, so both drop out here.
        if (f.size() != 2) continue;
        values.push_back(f[0]);
        input += f[1] + "\n";
      }
      // Without this, a search that printed no graphs would pass, since the loop below would
      // compare nothing.
      ASSERT_FALSE(values.empty()) << program << " " << args;
      program_result r = run_program(ppvalue, input);
      ASSERT_EQ(r.status, 0) << r.err;
      // With no filter ppvalue prints a line for each graph in input order, so line i belongs to
      // values[i].
      std::vector<std::string> lines = lines_of(r.out);
      ASSERT_EQ(lines.size(), values.size());
      for (std::size_t i = 0; i < lines.size(); i++)
        EXPECT_EQ(fields_of(lines[i])[0], values[i]) << program << " " << args << ": " << lines[i];
      // Only the run at n = 5 starts with a 5. Its list is short enough to pin: two classes, both
      // tied with the 5-cycle at 112.
      if (args[0] == '5') {
        EXPECT_EQ(values, (std::vector<std::string>{"112", "112"}));
      }
    }
}

// Checks a cycle against itself, so the share must be exactly 100.00% at each length. Two threads
// are used, yet line c - 3 must still be the cycle of length c.
TEST(PpValue, CyclesFromThreeToFortyFive) {
  std::string input;
  for (int c = 3; c <= 45; c++) input += graph6(c, cycle_edges(0, c)) + "\n";
  program_result r = run_program(ppvalue, input, "-j 2");
  ASSERT_EQ(r.status, 0) << r.err;
  std::vector<std::string> lines = lines_of(r.out);
  // 45 - 3 + 1 = 43 lines; the assertion keeps lines[c - 3] in range.
  ASSERT_EQ(lines.size(), 43u);
  for (int c = 3; c <= 45; c++) {
    std::vector<std::string> f = fields_of(lines[c - 3]);
    EXPECT_EQ(f[1], "100.00%") << c;
    // Up to 30 vertices count_pp supplies the value to compare with. Beyond that only the share is
    // checked, apart from the 45-cycle, whose value is pinned after the loop.
    if (c <= 30) {
      vvi lists = lists_of(c, cycle_edges(0, c));
      EXPECT_EQ(f[0], std::to_string(count_pp(lists))) << c;
    }
  }
  EXPECT_EQ(fields_of(lines.back())[0], "4275696382259494912");
}

// One exact run: input goes to standard input, args on the command line, and output must match
// byte for byte, newlines included.
struct known_case {
  const char* name;
  const char* input;
  const char* args;
  const char* output;
};

// The cases also fix how shares are shown. The path on 5 vertices has counts 1 5 3, so 32 + 80 + 3
// * 8 = 136, and 136 / 112 = 1.21428... is printed as 121.42%, rounded down. Graphs of fewer than
// three vertices have no cycle to compare with and show a dash.
class PpValueKnown : public testing::TestWithParam<known_case> {};

TEST_P(PpValueKnown, Output) {
  program_result r = run_program(ppvalue, GetParam().input, GetParam().args);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, GetParam().output);
  // A successful run still writes exactly one line to standard error, its summary, so a stray
  // warning fails the case.
  EXPECT_EQ(lines_of(r.err).size(), 1u) << r.err;
}

// The 5-cycle is Dhc (and :DaY_~ in sparse6); the bowtie D{c, K2,3 D]o and K5 D~{ tie with it
// at 112, the path DhC has 136. The 7-cycle FhCKG has 800; two triangles joined by a path of two
// edges, FxCGW, have 832 with two bridges; F??wo has two isolated vertices.
INSTANTIATE_TEST_SUITE_P(
    Strings, PpValueKnown,
    testing::Values(
        known_case{"five_cycle", "Dhc\n", "", "112 100.00% Dhc\n"},
        known_case{"five_cycle_sparse6", ">>sparse6<<:DaY_~\n", "--counts",
                   "112 100.00% :DaY_~ 1 5\n"},
        known_case{"no_vertices_one_two", "?\n@\nA_\nA?\n", "--counts",
                   "1 - ? 1\n3 - @ 1 1\n8 - A_ 1 2\n9 - A? 1 2 1\n"},
        known_case{"ties_keep_equals", "Dhc\nD{c\nDhC\nD]o\nD~{\n", "--ties",
                   "112 100.00% Dhc\n112 100.00% D{c\n136 121.42% DhC\n112 100.00% D]o\n"
                   "112 100.00% D~{\n"},
        known_case{"beats_cycle_strictly", "Dhc\nD{c\nDhC\n", "--beats-cycle", "136 121.42% DhC\n"},
        known_case{"bridgeless_skips_bridges", "FhCKG\nFxCGW\nF??wo\n", "--bridgeless",
                   "800 100.00% FhCKG\n"},
        known_case{"bridge_beats_cycle", "FhCKG\nFxCGW\n", "--beats-cycle", "832 104.00% FxCGW\n"},
        known_case{"top_three_ties_in_input_order", "D{c\nDhc\nFhCKG\nD]o\nFxCGW\n", "--top 3",
                   "832 104.00% FxCGW\n800 100.00% FhCKG\n112 100.00% D{c\n"},
        known_case{"top_after_filters", "DhC\nDhc\nFxCGW\nFhCKG\n", "--top 5 --bridgeless",
                   "800 100.00% FhCKG\n112 100.00% Dhc\n"},
        known_case{"sixty_three_alone_sparse6", ":~??~\n", "",
                   "1144561273430837494885949696427 944559.77% :~??~\n"},
        known_case{
            "dot", "Bw\n", "--format dot",
            "20 100.00% Bw\ngraph G {\n  0;\n  1;\n  2;\n  0 -- 1;\n  0 -- 2;\n  1 -- 2;\n}\n"}),
    [](const auto& info) { return test_name(info.param.name); });

// Large sparse graphs, valued from their components and the closed forms of paths and cycles
// (the walk over their packings would take minutes to years). The values were worked out apart:
// powers of three, and sums over the bit strings of the ring or the line with no two ones within
// distance 2.
struct sparse_case {
  const char* name;
  int vertices;
  edge_list edges;
  // Both fields in one string, separated by a space, just as they stand at the start of the output
  // line.
  const char* value; // and share
};

class PpValueSparse : public testing::TestWithParam<sparse_case> {};

// length counts vertices, not edges: path_edges(0, 50) joins 0 to 49 with 49 edges. Lengths 0 and
// 1 give no edges, because the test is i + 1 < length.
edge_list path_edges(int first, int length) {
  edge_list e;
  for (int i = 0; i + 1 < length; i++) e.emplace_back(first + i, first + i + 1);
  return e;
}

TEST_P(PpValueSparse, ValueAndShare) {
  const std::string g6 = graph6(GetParam().vertices, GetParam().edges);
  program_result r = run_program(ppvalue, g6 + "\n", "-j 2");
  EXPECT_EQ(r.status, 0) << r.err;
  // The parentheses matter: they make a std::string first. Without them the char pointer would be
  // added to a string literal, which does not compile.
  EXPECT_EQ(r.out, GetParam().value + (" " + g6) + "\n");
}

// Values multiply over components, and a lone vertex contributes a factor of 3 (2 for the empty
// packing, 1 for itself), so thirty alone give 3^30 = 205891132094649. The 64-cycle and the two
// 32-cycles both show 100.00% and differ only from the eleventh digit on, so the full value is
// what tells them apart.
INSTANTIATE_TEST_SUITE_P(
    Graphs, PpValueSparse,
    testing::Values(
        sparse_case{"thirty_alone", 30, {}, "205891132094649 7815.67%"},
        sparse_case{"cycle_of_41", 41, cycle_edges(0, 41), "94388125173809152 100.00%"},
        sparse_case{"path_of_50", 50, path_edges(0, 50), "579824443799136894976 115.39%"},
        sparse_case{"cycle_of_64", 64, cycle_edges(0, 64), "314363399307224387785064448 100.00%"},
        sparse_case{"path_of_64", 64, path_edges(0, 64), "362751957664798718340104192 115.39%"},
        sparse_case{"two_cycles_of_32", 64, join(cycle_edges(0, 32), cycle_edges(32, 32)),
                    "314363399315950112063094784 100.00%"},
        sparse_case{"cycle_of_40_and_24_alone", 64, cycle_edges(0, 40),
                    "10275550511478133695990202368 3268.68%"}),
    [](const auto& info) { return test_name(info.param.name); });

// With no edges any set of vertices is a packing, so the count for size k is C(63, k) and the
// value is the sum of C(63, k) * 2^(63-k) = 3^63.
TEST(PpValue, CountsOfSixtyThreeAloneAreTheBinomials) {
  program_result r = run_program(ppvalue, ":~??~\n", "--counts");
  EXPECT_EQ(r.status, 0) << r.err;
  std::string wanted = "1144561273430837494885949696427 944559.77% :~??~";
  u128 binomial = 1; // C(63, k)
  // k is raised first, then the next coefficient is made from the last: 1, then 1 * 63 / 1 = 63,
  // then 63 * 62 / 2 = 1953. Multiplying before dividing keeps the division exact. The product
  // needs more than 64 bits near the middle, where C(63, 31) * 32 is about 2.9e19, while the
  // coefficients themselves fit the cast below.
  for (int k = 0; k <= 63; k++, binomial = binomial * (64 - k) / k)
    wanted.append(" ").append(std::to_string(static_cast<unsigned long long>(binomial)));
  EXPECT_EQ(r.out, wanted + "\n");
}

// Output follows the order of the arguments, not of the names, with standard input taking its
// place where the dash stands. The two failures differ: a bad line is found on the way, so the
// graphs before it are still printed, while a file that cannot be opened stops the run before any
// output.
TEST(PpValue, FilesInOrderAndStandardInputAsDash) {
  std::string dir = testing::TempDir();
  { std::ofstream(dir + "ppvalue_a.g6") << "Dhc\n"; }
  { std::ofstream(dir + "ppvalue_b.g6") << "FhCKG\n"; }
  program_result r = run_program(ppvalue, "Bw\n", dir + "ppvalue_b.g6 - " + dir + "ppvalue_a.g6");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "800 100.00% FhCKG\n20 100.00% Bw\n112 100.00% Dhc\n");
  // A bad line is named by its file.
  { std::ofstream(dir + "ppvalue_c.g6") << "Dhc\nDh\n"; }
  r = run_program(ppvalue, "", dir + "ppvalue_a.g6 " + dir + "ppvalue_c.g6");
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, "112 100.00% Dhc\n112 100.00% Dhc\n");
  EXPECT_NE(r.err.find("line 2 of " + dir + "ppvalue_c.g6: truncated"), std::string::npos) << r.err;
  // A file that cannot be opened: nothing is valued.
  r = run_program(ppvalue, "", dir + "ppvalue_a.g6 " + dir + "ppvalue_missing.g6");
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, "");
  EXPECT_NE(r.err.find("cannot open " + dir + "ppvalue_missing.g6"), std::string::npos);
  for (const char* name : {"ppvalue_a.g6", "ppvalue_b.g6", "ppvalue_c.g6"})
    std::remove((dir + name).c_str());
}

// The line is a std::string, not a char pointer, because the binary case holds a zero byte that
// would end a C string early.
struct bad_input {
  const char* name;
  std::string line; // put after two good lines, with its newline unless it is the last
  const char* problem;
  bool last = false; // the input ends with this line, without a newline
};

class PpValueBadLine : public testing::TestWithParam<bad_input> {};

const std::string good = "Dhc\nFhCKG\n";
const std::string good_out = "112 100.00% Dhc\n800 100.00% FhCKG\n";

// The triangle put after the bad line must not appear in the output: with two threads it may
// already be in work when the error is found, but nothing past the bad line is printed.
TEST_P(PpValueBadLine, StopsAtTheLineWithStatusTwo) {
  const bad_input& c = GetParam();
  std::string input = good + c.line + (c.last ? "" : "\nBw\n");
  program_result r = run_program(ppvalue, input, "-j 2");
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, good_out);
  ASSERT_EQ(lines_of(r.err).size(), 1u) << r.err;
  // rfind with position 0 looks only at the start, so this is a test for a prefix.
  EXPECT_EQ(r.err.rfind("ppvalue: line 3 of standard input: ", 0), 0u) << r.err;
  EXPECT_NE(r.err.find(c.problem), std::string::npos) << r.err;
}

// The same lines, now passed over: the triangle after the bad one is valued as well, giving three
// graphs read. When the bad line is the last there is no triangle, hence two.
TEST_P(PpValueBadLine, SkippedAndCountedWithSkipBad) {
  const bad_input& c = GetParam();
  std::string input = good + c.line + (c.last ? "" : "\nBw\n");
  program_result r = run_program(ppvalue, input, "--skip-bad");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, good_out + (c.last ? "" : "20 100.00% Bw\n"));
  EXPECT_NE(r.err.find(c.last ? "read 2 graphs" : "read 3 graphs"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("skipped 1 bad lines"), std::string::npos) << r.err;
}

// The 65-vertex string is well formed, so size alone is at fault: after the tilde, the bytes ?@@
// mean 0, 1, 1 in base 64, that is 65, and its 65 * 64 / 2 = 2080 bits fill 347 bytes. FhCK is one
// byte short, as 7 vertices need 21 bits, or 4 bytes. The last Dhc is a valid graph and is refused
// only for its missing newline.
INSTANTIATE_TEST_SUITE_P(
    Lines, PpValueBadLine,
    testing::Values(bad_input{"empty_line", "", "empty line"},
                    bad_input{"truncated_graph6", "FhCK", "truncated graph6 string"},
                    bad_input{"illegal_character", "F?o v_", "illegal character byte 0x20"},
                    bad_input{"sparse6_wrong_header", ">>sparse6<<Dhc",
                              ">>sparse6<< header before a graph6 string"},
                    bad_input{"sixty_five_vertices", std::string(347, '?').insert(0, "~?@@"),
                              "65 vertices"},
                    bad_input{"no_newline_at_the_end", "Dhc", "no newline at the end", true},
                    bad_input{"binary_garbage", std::string("\x7f\x45\x4c\x46\x02\x01\x00\x9f", 8),
                              "illegal character"}),
    [](const auto& info) { return test_name(info.param.name); });

// One thread is the reference for two, with bad lines skipped and then with the run stopping at
// the first. In the stopping run the error text must agree too, so the line named cannot depend on
// which thread got there first.
TEST(PpValue, ThreadsGiveTheSameOutput) {
  // A few hundred thousand graphs as random graph6 strings of 6 to 14 vertices (every byte
  // from 63 to 126 is six bits of the upper triangle), a few bad lines among them.
  std::mt19937_64 rng(99);
  std::uniform_int_distribution<int> byte(63, 126);
  std::string input;
  for (int i = 0; i < 200000; i++) {
    if (i % 99991 == 5) {
      input += "bad line\n";
      continue;
    }
    int vertices = 6 + i % 9;
    // graph6 opens with the number of vertices plus 63, here E for 6 up to M for 14.
    input += static_cast<char>(63 + vertices);
    // The upper triangle's bits, six to a byte, rounded up: 6 vertices have 15 bits and take (15 +
    // 5) / 6 = 3 bytes. The spare bits of the last byte are random as well, and such lines must
    // still count as good.
    for (int k = 0; k < (vertices * (vertices - 1) / 2 + 5) / 6; k++)
      input += static_cast<char>(byte(rng));
    input += '\n';
  }
  std::string file = testing::TempDir() + "ppvalue_threads.g6";
  { std::ofstream(file, std::ios::binary) << input; }
  for (const char* args : {"--skip-bad --bridgeless --counts", "--skip-bad --top 9"}) {
    program_result one = run_program(ppvalue, "", file + " -j 1 " + args);
    program_result two = run_program(ppvalue, "", file + " -j 2 " + args);
    ASSERT_EQ(one.status, 0) << one.err;
    ASSERT_EQ(two.status, 0) << two.err;
    EXPECT_EQ(one.out, two.out) << args;
    EXPECT_NE(one.err.find("skipped 3 bad lines"), std::string::npos) << one.err;
  }
  program_result one = run_program(ppvalue, "", file + " -j 1");
  program_result two = run_program(ppvalue, "", file + " -j 2");
  EXPECT_EQ(one.status, 2);
  EXPECT_EQ(one.out, two.out);
  EXPECT_EQ(one.err, two.err);
  EXPECT_NE(one.err.find("line 6 of"), std::string::npos) << one.err;
  std::remove(file.c_str());
}

TEST(PpValue, TopIsTheStableSortOfEveryLine) {
  // Many small graphs, so many equal values, over several batches: the K best are the first K
  // lines of the whole output sorted by pp value, equals in input order.
  std::mt19937_64 rng(7);
  std::string input;
  for (int i = 0; i < 60000; i++) {
    int vertices = 4 + i % 3;
    input += graph6(vertices, random_edges(rng, vertices, 0.5)) + "\n";
  }
  std::string file = testing::TempDir() + "ppvalue_top.g6";
  { std::ofstream(file, std::ios::binary) << input; }
  program_result all = run_program(ppvalue, "", file);
  ASSERT_EQ(all.status, 0) << all.err;
  std::vector<std::string> lines = lines_of(all.out);
  // stoll stops at the space after the value, so whole lines can be compared by their first
  // number. The sort has to be stable, as equal values must stay in input order to match --top. At
  // most 6 vertices means at most 3^6 = 729, far from overflow.
  std::stable_sort(lines.begin(), lines.end(), [](const std::string& a, const std::string& b) {
    return std::stoll(a) > std::stoll(b);
  });
  for (int k : {1, 50, 1000})
    for (const char* threads : {"-j 1", "-j 2"}) {
      program_result top =
          run_program(ppvalue, "", file + " --top " + std::to_string(k) + " " + threads);
      ASSERT_EQ(top.status, 0) << top.err;
      // begin() + k is valid only while k does not exceed the number of lines; the largest here is
      // 1000 of 60000.
      EXPECT_EQ(lines_of(top.out), std::vector<std::string>(lines.begin(), lines.begin() + k))
          << k << " " << threads;
    }
  std::remove(file.c_str());
}

// Needs nauty-geng on the path and is skipped without it. The 5 graphs skipped are those with a
// bridge. The comparison with the cycle is strict, so nothing is printed, yet the summary still
// names the best value among the graphs it valued.
TEST(PpValue, NautyGeneratorAtSevenVertices) {
  if (run_shell("command -v nauty-geng").status != 0) GTEST_SKIP() << "nauty-geng not installed";
  // Every connected graph with minimum degree 2 on 7 vertices: none without a bridge beats the
  // 7-cycle, which is itself the best.
  program_result r =
      run_shell("nauty-geng -c -d2 -q 7 | " + ppvalue + " --bridgeless --beats-cycle");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "");
  EXPECT_NE(r.err.find("read 507 graphs, valued 502, skipped 5"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("best pp 800 (100.00% of the 7-cycle's)"), std::string::npos) << r.err;
  program_result top = run_shell("nauty-geng -c -d2 -q 7 | " + ppvalue + " --bridgeless --top 1");
  // Only the value and share are pinned, so the test does not depend on which string the generator
  // gives the best graph.
  EXPECT_EQ(top.out.rfind("800 100.00% ", 0), 0u) << top.out;
  EXPECT_EQ(lines_of(top.out).size(), 1u);
}

// Each write to /dev/full fails as if the disk were full. Status 1 keeps this apart from the 2
// that bad input gives.
TEST(PpValue, WriteErrorsEndWithStatusOne) {
  program_result full = run_shell("echo Dhc | " + ppvalue + " > /dev/full");
  EXPECT_EQ(full.status, 1);
  EXPECT_NE(full.err.find("cannot write standard output"), std::string::npos) << full.err;
}

// Looks for fragments only, so the help text may be reworded or reordered as long as the options,
// both formats and the example command stay.
TEST(PpValue, HelpTellsTheFormAndTheOptions) {
  program_result r = run_program(ppvalue, "", "--help");
  EXPECT_EQ(r.status, 0);
  for (const char* wanted : {"--counts", "--format", "--beats-cycle", "--ties", "--bridgeless",
                             "--top", "--skip-bad", "--threads", "graph6", "sparse6",
                             "rounded down", "nauty-geng -c -d2 10 | ppvalue --bridgeless --top 5"})
    EXPECT_NE(r.out.find(wanted), std::string::npos) << wanted;
}

} // namespace
