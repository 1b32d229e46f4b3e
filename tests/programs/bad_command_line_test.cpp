// A bad command line of any program: status 2, nothing written, one short line that says why.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <utility>

#include "names.h"
#include "programs.h"
#include "run_program.h"

namespace {

struct bad_line {
  const char* program;
  const char* args;      // as the shell reads them
  const char* complaint; // part of the one line on standard error
};

std::string path_of(const std::string& program) {
  return program == "ppvalue" ? PPVALUE_PATH : program_path(program);
}

// What the program reads on standard input when the command line lets it run: n for a search, a
// graph for ppvalue. With it there, the command line alone is at fault.
std::string input_of(const std::string& program) {
  return program == "ppvalue" ? "Dhc\n" : "12\n";
}

// The arguments as a name: the shell's empty argument '' reads "empty", a quote opening on a
// blank "blank".
std::string spelled(std::string args) {
  for (const auto& [from, to] :
       {std::pair<std::string, std::string>{"''", "empty"}, {"' ", "blank "}})
    for (std::size_t at; (at = args.find(from)) != std::string::npos;)
      args.replace(at, from.size(), to);
  return args;
}

class BadCommandLine : public testing::TestWithParam<bad_line> {};

TEST_P(BadCommandLine, OneLineOnStandardErrorAndStatusTwo) {
  const bad_line& c = GetParam();
  program_result r = run_program(path_of(c.program), input_of(c.program), c.args);
  EXPECT_EQ(r.status, 2) << c.args;
  EXPECT_EQ(r.out, "");
  EXPECT_TRUE(std::regex_match(r.err, std::regex(std::string(c.program) + ": [^\n]+\n"))) << r.err;
  EXPECT_LT(r.err.size(), 200U) << r.err;
  EXPECT_NE(r.err.find(c.complaint), std::string::npos) << r.err;
}

INSTANTIATE_TEST_SUITE_P(
    Programs, BadCommandLine,
    testing::Values(
        // n, as an argument.
        bad_line{"ordersearch", "46", "bad vertex count \"46\""},
        bad_line{"ordersearch", "1", "bad vertex count \"1\""},
        bad_line{"longsearch", "12x", "bad vertex count \"12x\""},
        bad_line{"longsearch", "-- -3", "bad vertex count \"-3\""},
        bad_line{"plainsearch", "99999999999", "bad vertex count \"99999999999\""},
        bad_line{"ordersearch", "+12", "bad vertex count"},
        bad_line{"ordersearch", "' 12'", "bad vertex count"},
        bad_line{"ordersearch", "''", "no vertex count"},
        bad_line{"ordersearch", "0x10", "bad vertex count"},
        // Arguments the program does not take.
        bad_line{"ordersearch", "--bogus", "not expected: --bogus"},
        bad_line{"ordersearch", "12 13", "not expected: 13"},
        bad_line{"ordersearch", "--no-reuse", "not expected: --no-reuse"},
        bad_line{"ppvalue", "--bogus", "not expected: --bogus"},
        // Values of a set.
        bad_line{"longsearch", "--format xml", "--format takes matrix, graph6 or dot, got \"xml\""},
        bad_line{"ppvalue", "--format xml", "--format: xml not in {line,dot}"},
        // Whole numbers: decimal digits only, within their range.
        bad_line{"ordersearch", "--threshold -5", "--threshold: \"-5\" is not a whole number"},
        bad_line{"ordersearch", "--threshold lots", "--threshold: \"lots\" is not a whole number"},
        bad_line{"ordersearch", "12 --threshold 0x10", "not a whole number"},
        bad_line{"ordersearch", "12 --threshold abc", "not a whole number"},
        bad_line{"ordersearch", "12 --threshold 1e50", "not a whole number"},
        bad_line{"ordersearch", "12 --threshold 9223372036854775808", "out of range"},
        bad_line{"ordersearch", "12 --threshold 340282366920938463463374607431768211456",
                 "out of range"},
        bad_line{"ordersearch", "12 --threshold ''", "not a whole number"},
        bad_line{"longsearch", "-j -1", "--threads: \"-1\" is not a whole number"},
        bad_line{"ordersearch", "12 -j 2147483647", "out of range (0 to 1024)"},
        bad_line{"ordersearch", "12 -j +2", "not a whole number"},
        bad_line{"ordersearch", "12 --top 0", "out of range (1 to 10000)"},
        bad_line{"ordersearch", "12 --top 10001", "out of range (1 to 10000)"},
        bad_line{"ppvalue", "-j -1", "--threads: \"-1\" is not a whole number"},
        bad_line{"ppvalue", "-j 0x10", "--threads: \"0x10\" is not a whole number"},
        bad_line{"ppvalue", "-j 2147483647", "--threads: 2147483647 is out of range (0 to 1024)"},
        bad_line{"ppvalue", "--top 0", "--top: 0 is out of range (1 to 10000)"},
        bad_line{"ppvalue", "--top many", "--top: \"many\" is not a whole number"},
        bad_line{"ppvalue", "--top ''", "--top: \"\" is not a whole number"},
        bad_line{"ppvalue", "--top +3", "--top: \"+3\" is not a whole number"},
        // --part I/M.
        bad_line{"ordersearch", "--part 3/3", "0 <= I < M"},
        bad_line{"ordersearch", "--part 1", "--part needs I/M"},
        bad_line{"ordersearch", "12 --part ''", "--part"},
        bad_line{"ordersearch", "12 --part 0x1/2", "--part"},
        bad_line{"ordersearch", "12 --part +0/2", "--part"},
        bad_line{"ordersearch", "12 --part 0/4294967295", "M <= 2147483647"},
        bad_line{"ordersearch", "12 --part 0/2147483647", "task count"},
        bad_line{"ordersearch", "12 --checkpoint ''", "--checkpoint"},
        // plainsearch's --memory: a size up to 2^63 - 1 bytes.
        bad_line{"plainsearch", "--memory lots", "--memory needs a size"},
        bad_line{"plainsearch", "9 --memory ''", "--memory"},
        bad_line{"plainsearch", "9 --memory 16777216T", "--memory"},
        bad_line{"plainsearch", "9 --memory 8388608T", "at most 8388607T"},
        // Below the smallest budget that helps, a table makes the search slower than --no-reuse:
        // 16K up to n = 12 (24K where counts carry their task), doubled for each vertex more.
        bad_line{"plainsearch", "12 --memory 1K", "too small to help"},
        bad_line{"plainsearch", "12 --memory 1", "--memory 1 byte is too small"},
        bad_line{"plainsearch", "12 --memory 16383", "at least 16K (see --help)"},
        bad_line{"plainsearch", "12 --top 3 --memory 16K", "at least 24K"},
        bad_line{"plainsearch", "13 --memory 16K", "at least 32K"},
        bad_line{"plainsearch", "14 --memory 40K", "at least 64K"},
        // Options that do not go together. --no-reuse turns off the table whose budget --memory
        // sets.
        bad_line{"plainsearch", "12 --memory 1G --no-reuse", "--no-reuse"},
        bad_line{"plainsearch", "12 --no-reuse --memory 16M", "--no-reuse"},
        bad_line{"ordersearch", "12 --merge x", "--merge takes n from the part results"},
        bad_line{"allsearch", "10 --checkpoint-repair",
                 "--checkpoint-repair goes with --checkpoint"},
        bad_line{"longsearch", "10 --all --top 3",
                 "--all lists every winning class and --top the best ones: give one of them"},
        bad_line{"plainsearch", "10 --part-time 2h", "--part-time goes with --estimate"},
        // The bare graph6 lines of --quiet-header are for nauty's tools: they take no shape.
        bad_line{"allsearch", "10 --top 3 --quiet-header --describe",
                 "--describe: the graph6 lines of --quiet-header stay bare"},
        bad_line{"ordersearch", "10 --all --describe --format graph6 --quiet-header",
                 "give --format dot or matrix, or leave out --quiet-header"},
        bad_line{"ordersearch", "--merge p0 p1 --quiet-header --describe",
                 "--describe: the graph6 lines of --quiet-header stay bare"},
        // allsearch's classes: an edge range as nauty-geng writes it, never clamped; the ear
        // searches do not take them.
        bad_line{"allsearch", "10 --edges 15:12", "--edges: 15:12 is an empty range"},
        bad_line{"allsearch", "10 --edges :", "--edges needs A:B, A:, :B or A"},
        bad_line{"allsearch", "10 --edges ''", "--edges needs A:B"},
        bad_line{"allsearch", "10 --edges 12-14", "--edges needs A:B"},
        bad_line{"allsearch", "10 --edges 1:2:3", "--edges needs A:B"},
        bad_line{"allsearch", "10 --edges -3:5", "--edges needs A:B"},
        bad_line{"allsearch", "10 --edges 12:991", "whole numbers of edges up to 990"},
        bad_line{"allsearch", "10 --min-degree 45", "--min-degree: 45 is out of range (0 to 44)"},
        bad_line{"allsearch", "10 --min-degree three", "--min-degree: \"three\" is not a whole"},
        bad_line{"allsearch", "--merge p0 --min-degree 3", "--merge does not search"},
        bad_line{"ordersearch", "10 --minimal", "not expected: --minimal"},
        bad_line{"longsearch", "10 --min-degree 3", "--min-degree"},
        bad_line{"plainsearch", "10 --edges 12:14", "--edges"}),
    [](const auto& info) { return case_name(info.param.program, spelled(info.param.args)); });

} // namespace
