// Whole-program runs of the built searches.
#include <gtest/gtest.h>

#include <regex>

#include "run_program.h"

namespace {

// `cyclepp` is the number in the first line of output and `graphs` the one in the closing line.
struct count_case {
  const char* program;
  int n;
  long long cyclepp;
  long long graphs;
};

std::string name_of(const char* path) {
  std::string p = path;
  // Without a slash find_last_of gives npos, and npos + 1 wraps to 0, so the whole text is kept.
  return p.substr(p.find_last_of('/') + 1);
}

class Counts : public testing::TestWithParam<count_case> {};

TEST_P(Counts, FirstAndClosingLine) {
  count_case c = GetParam();
  // n goes in on standard input, not as an argument.
  program_result r = run_program(c.program, std::to_string(c.n) + "\n");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  // The whole output is compared, so an extra or missing line fails as well as a wrong number.
  EXPECT_EQ(r.out, "Jednoduchy cyklus ma " + std::to_string(c.cyclepp) + " pp\nMame " +
                       std::to_string(c.graphs) + " grafov.\n");
}

// For the same n the cycle's value is the same in each program, but the graph counts may differ:
// at n = 8 they are 28226, 147 and 142.
INSTANTIATE_TEST_SUITE_P(
    Programs, Counts,
    testing::Values(
        count_case{PLAINSEARCH, 2, 8, 0}, count_case{PLAINSEARCH, 3, 20, 0},
        count_case{PLAINSEARCH, 4, 48, 0}, count_case{PLAINSEARCH, 5, 112, 7},
        count_case{PLAINSEARCH, 6, 304, 77}, count_case{PLAINSEARCH, 7, 800, 1212},
        count_case{PLAINSEARCH, 8, 2048, 28226}, count_case{PLAINSEARCH, 9, 5312, 922766},
        count_case{ORDERSEARCH, 3, 20, 0}, count_case{ORDERSEARCH, 4, 48, 0},
        count_case{ORDERSEARCH, 5, 112, 5}, count_case{ORDERSEARCH, 6, 304, 11},
        count_case{ORDERSEARCH, 7, 800, 52}, count_case{ORDERSEARCH, 8, 2048, 147},
        count_case{ORDERSEARCH, 9, 5312, 596}, count_case{ORDERSEARCH, 10, 13824, 2076},
        count_case{ORDERSEARCH, 11, 35840, 8433}, count_case{ORDERSEARCH, 12, 92928, 32979},
        count_case{LONGSEARCH, 2, 8, 0}, count_case{LONGSEARCH, 4, 48, 0},
        count_case{LONGSEARCH, 5, 112, 5}, count_case{LONGSEARCH, 6, 304, 11},
        count_case{LONGSEARCH, 7, 800, 52}, count_case{LONGSEARCH, 8, 2048, 142},
        count_case{LONGSEARCH, 9, 5312, 525}, count_case{LONGSEARCH, 10, 13824, 1637},
        count_case{LONGSEARCH, 11, 35840, 5988}, count_case{LONGSEARCH, 12, 92928, 20175}),
    [](const auto& info) {
      return name_of(info.param.program) + "_" + std::to_string(info.param.n);
    });

TEST(Input, LeadingWhiteSpaceAndTrailingTextAreAccepted) {
  // The first line is 28 characters long with its newline, so the closing line is left out of this
  // comparison.
  EXPECT_EQ(run_program(PLAINSEARCH, "  6\n").out.substr(0, 28), "Jednoduchy cyklus ma 304 pp\n");
  EXPECT_EQ(run_program(ORDERSEARCH, "\n\t5 junk\n").out,
            "Jednoduchy cyklus ma 112 pp\nMame 5 grafov.\n");
}

struct bad_input {
  const char* input;
  const char* shown;
};

class BadInput : public testing::TestWithParam<std::tuple<const char*, bad_input>> {};

TEST_P(BadInput, OneLineOnStandardErrorAndStatusTwo) {
  auto [program, bad] = GetParam();
  program_result r = run_program(program, bad.input);
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, "");
  std::string name = name_of(program);
  // [^\n]* cannot cross a newline, so the pattern accepts exactly one line, which starts with the
  // program's name.
  EXPECT_TRUE(std::regex_match(r.err, std::regex("^" + name + ": [^\n]*\n$"))) << r.err;
  EXPECT_NE(r.err.find("2 <= n <= 45"), std::string::npos) << r.err;
  // Blank input has no text to quote. For the rest the quotes matter: a bare 2 or 45 also occurs
  // in the range, but "1" in quotes can only be the input repeated.
  if (*bad.shown) {
    EXPECT_NE(r.err.find(std::string("\"") + bad.shown + "\""), std::string::npos);
  }
}

// Three programs times six inputs give 18 cases. 4294967297 is 2^32 + 1, which would wrap to 1 in
// 32 bits, so the message must quote the text as it was typed.
INSTANTIATE_TEST_SUITE_P(
    Programs, BadInput,
    testing::Combine(testing::Values(PLAINSEARCH, ORDERSEARCH, LONGSEARCH),
                     testing::Values(bad_input{"", ""}, bad_input{"abc\n", "abc"},
                                     bad_input{"1\n", "1"}, bad_input{"-4\n", "-4"},
                                     bad_input{"46\n", "46"},
                                     bad_input{"4294967297\n", "4294967297"})),
    [](const auto& info) {
      // The inputs contain characters that test names may not have, such as '-' and newlines, so
      // the running index tells the cases apart.
      return name_of(std::get<0>(info.param)) + "_" + std::to_string(info.index);
    });

} // namespace
