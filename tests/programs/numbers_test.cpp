// Numbers as the programs read them: leading zeros, every size form, shared limits, n escaped.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "programs.h"
#include "run_program.h"

namespace {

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

TEST(PpvalueNumbers, LeadingZerosAreDecimal) {
  EXPECT_EQ(run_shell(std::string("echo Dhc | ") + PPVALUE_PATH + " --top 010 -j 02").out,
            "112 100.00% Dhc\n");
}

} // namespace
