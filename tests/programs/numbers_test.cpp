// Numbers on the command line: decimal only, leading zeros allowed, sizes up to 2^63 - 1 bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>

#include "names.h"
#include "programs.h"
#include "run_program.h"

namespace {

struct number_case {
  const char* name;
  const char* args;
  const char* complaint; // part of the one line on standard error
};

class Numbers : public testing::TestWithParam<number_case> {};

TEST_P(Numbers, RefusedWithOneShortLineAndStatusTwo) {
  const std::string program = std::string(GetParam().args).find("--memory") != std::string::npos
                                  ? "plainsearch"
                                  : "ordersearch";
  program_result r = run_program(program_path(program), "", GetParam().args);
  EXPECT_EQ(r.status, 2) << GetParam().args;
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(one_line(r.err), "");
  EXPECT_LT(r.err.size(), 200U) << r.err;
  EXPECT_NE(r.err.find(GetParam().complaint), std::string::npos) << r.err;
}

INSTANTIATE_TEST_SUITE_P(
    CommandLine, Numbers,
    testing::Values(
        number_case{"threshold_hexadecimal", "12 --threshold 0x10", "not a whole number"},
        number_case{"threshold_letters", "12 --threshold abc", "not a whole number"},
        number_case{"threshold_exponent", "12 --threshold 1e50", "not a whole number"},
        number_case{"threshold_2_to_63", "12 --threshold 9223372036854775808", "out of range"},
        number_case{"threshold_2_to_128", "12 --threshold 340282366920938463463374607431768211456",
                    "out of range"},
        number_case{"threshold_empty", "12 --threshold ''", "not a whole number"},
        number_case{"threads_huge", "12 -j 2147483647", "out of range (0 to 1024)"},
        number_case{"threads_signed", "12 -j +2", "not a whole number"},
        number_case{"top_zero", "12 --top 0", "out of range (1 to 10000)"},
        number_case{"top_above", "12 --top 10001", "out of range (1 to 10000)"},
        number_case{"n_signed", "+12", "bad vertex count"},
        number_case{"n_blank", "' 12'", "bad vertex count"},
        number_case{"n_empty", "''", "no vertex count"},
        number_case{"n_hexadecimal", "0x10", "bad vertex count"},
        number_case{"part_empty", "12 --part ''", "--part"},
        number_case{"part_hexadecimal", "12 --part 0x1/2", "--part"},
        number_case{"part_signed", "12 --part +0/2", "--part"},
        number_case{"checkpoint_empty", "12 --checkpoint ''", "--checkpoint"},
        number_case{"memory_empty", "9 --memory ''", "--memory"},
        number_case{"memory_overflowing", "9 --memory 16777216T", "--memory"},
        number_case{"memory_at_2_to_63", "9 --memory 8388608T", "at most 8388607T"},
        // Below the smallest budget that helps, a table makes the search slower than --no-reuse:
        // 16K up to n = 12 (24K where counts carry their task), doubled for each vertex more.
        number_case{"memory_too_small", "12 --memory 1K", "too small to help"},
        number_case{"memory_of_one_byte", "12 --memory 1", "--memory 1 byte is too small"},
        // --no-reuse turns off the table whose budget --memory sets.
        number_case{"memory_with_no_reuse", "12 --memory 1G --no-reuse", "--no-reuse"},
        number_case{"no_reuse_with_memory", "12 --no-reuse --memory 16M", "--no-reuse"},
        number_case{"memory_just_too_small", "12 --memory 16383", "at least 16K (see --help)"},
        number_case{"memory_too_small_for_stamps", "12 --top 3 --memory 16K", "at least 24K"},
        number_case{"memory_too_small_at_13", "13 --memory 16K", "at least 32K"},
        number_case{"memory_too_small_at_14", "14 --memory 40K", "at least 64K"},
        number_case{"part_count_beyond_32_bits", "12 --part 0/4294967295", "M <= 2147483647"},
        number_case{"part_count_above_tasks", "12 --part 0/2147483647", "task count"}),
    [](const auto& info) { return std::string(info.param.name); });

// ppvalue reads --top and -j through the searches' rows: the same limits, the same complaints.
TEST(Numbers, PpvalueSharesTheSearchesLimits) {
  for (const char* args : {"--top 10001", "--top 0", "-j 1025"}) {
    program_result search = run_program(program_path("ordersearch"), "", std::string("12 ") + args);
    program_result values = run_program(PPVALUE_PATH, "", args);
    EXPECT_EQ(values.status, 2) << args;
    EXPECT_EQ(values.err.substr(values.err.find(':')), search.err.substr(search.err.find(':')))
        << args;
  }
}

// One rule for sizes: whatever the unit, at most 2^63 - 1 bytes.
TEST(Numbers, MemoryTakesEveryFormBelowTheLimit) {
  const std::string plain = program_path("plainsearch");
  const std::string expected = run_program(plain, "", "9").out;
  for (const char* size : {"9999999999999999", "8388607T", "9223372036854775807"})
    EXPECT_EQ(run_program(plain, "", std::string("9 --memory ") + size).out, expected) << size;
}

// Many missing parts are named a few at a time, with their number, in one short line.
TEST(Numbers, ManyMissingPartsMakeOneShortLine) {
  const std::string ordersearch = program_path("ordersearch");
  const std::string part = testing::TempDir() + "missing_parts_0.txt";
  program_result written = run_program(ordersearch, "", "12 --part 0/40");
  ASSERT_EQ(written.status, 0);
  { std::ofstream(part, std::ios::binary) << written.out; }
  program_result r = run_program(ordersearch, "", "--merge " + part);
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(one_line(r.err), "");
  EXPECT_LT(r.err.size(), 200U) << r.err;
  EXPECT_NE(r.err.find("parts 1/40, 2/40, 3/40, 4/40, 5/40 and 34 more are missing (39 in all)"),
            std::string::npos)
      << r.err;
  std::remove(part.c_str());
}

TEST(Numbers, LeadingZerosAreDecimal) {
  const std::string ordersearch = program_path("ordersearch");
  program_result zeros = run_program(ordersearch, "", "12 --threshold 0100000 --format graph6");
  program_result plain = run_program(ordersearch, "", "12 --threshold 100000 --format graph6");
  EXPECT_EQ(zeros.status, 0);
  EXPECT_EQ(zeros.out, plain.out);
  EXPECT_EQ(run_program(ordersearch, "", "12 -j 02").out, run_program(ordersearch, "", "12").out);
}

TEST(Numbers, ANulByteInNIsShownEscaped) {
  program_result r = run_program(program_path("ordersearch"), std::string(1, '\0') + "\n");
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("\"\\x00\""), std::string::npos) << r.err;
}

struct ppvalue_number {
  const char* name;
  const char* args;
};

class PpvalueNumbers : public testing::TestWithParam<ppvalue_number> {};

TEST_P(PpvalueNumbers, AreDecimalOnlyAndInRange) {
  program_result r = run_shell(std::string("echo Dhc | ") + PPVALUE_PATH + " " + GetParam().args);
  EXPECT_EQ(r.status, 2) << GetParam().args;
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  EXPECT_LT(r.err.size(), 200U) << r.err;
}

INSTANTIATE_TEST_SUITE_P(CommandLine, PpvalueNumbers,
                         testing::Values(ppvalue_number{"threads_hexadecimal", "-j 0x10"},
                                         ppvalue_number{"threads_huge", "-j 2147483647"},
                                         ppvalue_number{"top_zero", "--top 0"},
                                         ppvalue_number{"top_empty", "--top ''"},
                                         ppvalue_number{"top_signed", "--top +3"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PpvalueNumbers, LeadingZerosAreDecimal) {
  EXPECT_EQ(run_shell(std::string("echo Dhc | ") + PPVALUE_PATH + " --top 010 -j 02").out,
            "112 100.00% Dhc\n");
}

} // namespace
