// Whole-program runs of the built searches.
#include <gtest/gtest.h>

#include <regex>

#include "names.h"
#include "programs.h"
#include "run_program.h"

namespace {

// cyclepp is the value of the n-cycle, so it depends on n alone and repeats across programs;
// graphs is the program's own closing count. For n = 5 the cycle has 32 + 5 * 16 = 112.
struct count_case {
  const char* program;
  int n;
  long long cyclepp;
  long long graphs;
};

class Counts : public testing::TestWithParam<count_case> {};

// n goes in on standard input, not as an argument. The whole output is compared, so any line
// between the first and the closing one, or anything on standard error, fails the case.
TEST_P(Counts, FirstAndClosingLine) {
  count_case c = GetParam();
  program_result r = run_program(program_path(c.program), std::to_string(c.n) + "\n");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out, "Jednoduchy cyklus ma " + std::to_string(c.cyclepp) + " pp\nMame " +
                       std::to_string(c.graphs) + " grafov.\n");
}

// The programs' counts differ for the same n: ordersearch and longsearch agree up to 7 with 52 and
// part at 8 with 147 and 142, while plainsearch has 28226 there. A change in which graphs a search
// visits shows up here.
INSTANTIATE_TEST_SUITE_P(
    Programs, Counts,
    testing::Values(
        count_case{"plainsearch", 2, 8, 0}, count_case{"plainsearch", 3, 20, 0},
        count_case{"plainsearch", 4, 48, 0}, count_case{"plainsearch", 5, 112, 7},
        count_case{"plainsearch", 6, 304, 77}, count_case{"plainsearch", 7, 800, 1212},
        count_case{"plainsearch", 8, 2048, 28226}, count_case{"plainsearch", 9, 5312, 922766},
        count_case{"ordersearch", 3, 20, 0}, count_case{"ordersearch", 4, 48, 0},
        count_case{"ordersearch", 5, 112, 5}, count_case{"ordersearch", 6, 304, 11},
        count_case{"ordersearch", 7, 800, 52}, count_case{"ordersearch", 8, 2048, 147},
        count_case{"ordersearch", 9, 5312, 596}, count_case{"ordersearch", 10, 13824, 2076},
        count_case{"ordersearch", 11, 35840, 8433}, count_case{"ordersearch", 12, 92928, 32979},
        count_case{"longsearch", 2, 8, 0}, count_case{"longsearch", 4, 48, 0},
        count_case{"longsearch", 5, 112, 5}, count_case{"longsearch", 6, 304, 11},
        count_case{"longsearch", 7, 800, 52}, count_case{"longsearch", 8, 2048, 142},
        count_case{"longsearch", 9, 5312, 525}, count_case{"longsearch", 10, 13824, 1637},
        count_case{"longsearch", 11, 35840, 5988}, count_case{"longsearch", 12, 92928, 20175}),
    [](const auto& info) { return case_name(info.param.program, std::to_string(info.param.n)); });

// Reading stops after the number, so junk behind it is ignored. The first expected line is 28
// characters long with its newline; the count after it is left unchecked.
TEST(Input, LeadingWhiteSpaceAndTrailingTextAreAccepted) {
  EXPECT_EQ(run_program(program_path("plainsearch"), "  6\n").out.substr(0, 28),
            "Jednoduchy cyklus ma 304 pp\n");
  EXPECT_EQ(run_program(program_path("ordersearch"), "\n\t5 junk\n").out,
            "Jednoduchy cyklus ma 112 pp\nMame 5 grafov.\n");
}

// shown is the text the message must quote, or empty when the input holds nothing to quote.
struct bad_input {
  const char* name;
  const char* input;
  const char* shown;
};

// Each parameter is a pair, so each program is run on each bad input.
class BadInput : public testing::TestWithParam<std::tuple<std::string, bad_input>> {};

TEST_P(BadInput, OneLineOnStandardErrorAndStatusTwo) {
  auto [name, bad] = GetParam();
  program_result r = run_program(program_path(name), bad.input);
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, "");
  // regex_match must cover the whole text, so this allows exactly one line, starting with the
  // program's name and ending in a newline.
  EXPECT_TRUE(std::regex_match(r.err, std::regex("^" + name + ": [^\n]*\n$"))) << r.err;
  EXPECT_NE(r.err.find("2 <= n <= 45"), std::string::npos) << r.err;
  if (*bad.shown) {
    EXPECT_NE(r.err.find(std::string("\"") + bad.shown + "\""), std::string::npos);
  }
}

// 1 and 46 lie just outside the accepted range. 4294967297 is 2^32 + 1 and would wrap to 1 in 32
// bits; that is out of range too, so it is the quoted text that shows the number was not cut down.
INSTANTIATE_TEST_SUITE_P(
    Programs, BadInput,
    testing::Combine(testing::ValuesIn(program_names()),
                     testing::Values(bad_input{"empty", "", ""}, bad_input{"empty_line", "\n", ""},
                                     bad_input{"letters", "abc\n", "abc"},
                                     bad_input{"below_2", "1\n", "1"},
                                     bad_input{"negative", "-4\n", "-4"},
                                     bad_input{"above_45", "46\n", "46"},
                                     bad_input{"beyond_32_bits", "4294967297\n", "4294967297"})),
    [](const auto& info) {
      // The test name joins both halves of the pair, as either alone would repeat.
      return case_name(std::get<0>(info.param), std::get<1>(info.param).name);
    });

} // namespace
