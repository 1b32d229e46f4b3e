// n as every program reads it, and the complaint about a bad one.
#include "lines.h"

#include <gtest/gtest.h>

#include <cctype>
#include <sstream>
#include <string>

namespace {

// One line of input and what reading it must give. `shown` is compared for accepted and refused
// input alike, `value` just where `ok` is true, so the 0 in the refused rows is only a filler.
struct input_case {
  const char* text;
  bool ok;
  int value;
  const char* shown;
};

class VertexCountInput : public testing::TestWithParam<input_case> {};

TEST_P(VertexCountInput, ParsesLikeFormattedExtraction) {
  input_case c = GetParam();
  std::istringstream in(c.text);
  // Starts outside the accepted range, so a read that reports success without storing a number
  // cannot match an expected value.
  int value = -1;
  std::string shown;
  EXPECT_EQ(read_vertex_count(in, value, shown), c.ok);
  if (c.ok) {
    EXPECT_EQ(value, c.value);
  }
  EXPECT_EQ(shown, c.shown);
}

// The input spelled out for the case's name: runs of letters and digits as they stand, every
// other character by name, joined by '_'.
std::string spelled(const std::string& text) {
  std::string name;
  bool in_word = false;
  for (char c : text) {
    // The cast is needed because std::isalnum is undefined for negative char values.
    bool alnum = std::isalnum(static_cast<unsigned char>(c)) != 0;
    // No '_' goes before the first piece or inside a run of letters and digits. "  6\n" becomes
    // space_space_6_newline, while "12abc" stays one word.
    if (!name.empty() && !(alnum && in_word)) name += '_';
    in_word = alnum;
    name += alnum       ? std::string(1, c)
            : c == ' '  ? "space"
            : c == '\n' ? "newline"
            : c == '\t' ? "tab"
            : c == '+'  ? "plus"
            : c == '-'  ? "minus"
                        : "other";
  }
  return name.empty() ? "nothing" : name;
}

// The rows 1, 2, 45 and 46 stand on both sides of each end of the range. 2147483647 still fits an
// int and is refused by the range, while the twenty-digit number overflows it; both must be shown
// in full.
INSTANTIATE_TEST_SUITE_P(
    Input, VertexCountInput,
    testing::Values(input_case{"8\n", true, 8, "8"}, input_case{"  6\n", true, 6, "6"},
                    input_case{"\n\t 2", true, 2, "2"}, input_case{"45", true, 45, "45"},
                    input_case{"12abc", true, 12, "12"}, input_case{"7 99", true, 7, "7"},
                    input_case{"+9", true, 9, "+9"}, input_case{"", false, 0, ""},
                    input_case{"   \n", false, 0, ""}, input_case{"abc 5", false, 0, "abc"},
                    input_case{"-", false, 0, "-"}, input_case{"1", false, 0, "1"},
                    input_case{"0", false, 0, "0"}, input_case{"-7", false, 0, "-7"},
                    input_case{"46", false, 0, "46"},
                    input_case{"2147483647", false, 0, "2147483647"},
                    input_case{"99999999999999999999", false, 0, "99999999999999999999"}),
    [](const auto& info) {
      return (info.param.ok ? "reads_" : "refuses_") + spelled(info.param.text);
    });

TEST(Complaint, SaysWhatWasReadWhereAndTheRange) {
  // An empty text, from input with nothing to read, gets its own wording without quotes.
  EXPECT_EQ(bad_vertex_count("", "standard input"),
            "no vertex count on standard input; expected an integer n with 2 <= n <= 45");
  EXPECT_EQ(bad_vertex_count("46", "the command line"),
            "bad vertex count \"46\" on the command line; expected an integer n with 2 <= n <= 45");
}

} // namespace
