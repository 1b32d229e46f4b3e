/*
 * Checks decimal printing and reading of 128-bit counts against fixed texts. One table of value
 * and text pairs drives both directions, a second lists texts for which the reader must return an
 * empty optional, and a last test covers leading zeros.
 */
#include "decimal.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct decimal_case {
  u128 value;
  const char* text;
};

class Decimal : public testing::TestWithParam<decimal_case> {};

TEST_P(Decimal, PrintsEveryDigit) {
  // The largest value has 39 digits, so with the terminator it needs 40 of these bytes.
  char buffer[48];
  EXPECT_STREQ(to_decimal(GetParam().value, buffer), GetParam().text);
  EXPECT_EQ(decimal(GetParam().value), GetParam().text);
}

TEST_P(Decimal, ReadsBackWhatItPrints) {
  std::optional<u128> value = parse_decimal(GetParam().text);
  ASSERT_TRUE(value.has_value());
  EXPECT_TRUE(*value == GetParam().value);
}

// Passing through a 64-bit type would show here: 2^64 cut to 64 bits would print as 0.
INSTANTIATE_TEST_SUITE_P(Counts, Decimal,
                         testing::Values(decimal_case{0, "0"}, decimal_case{7, "7"},
                                         decimal_case{(u128{1} << 63) - 1, "9223372036854775807"},
                                         decimal_case{u128{1} << 63, "9223372036854775808"},
                                         decimal_case{(u128{1} << 64) - 1, "18446744073709551615"},
                                         decimal_case{u128{1} << 64, "18446744073709551616"},
                                         decimal_case{(u128{1} << 64) + 1, "18446744073709551617"},
                                         decimal_case{~u128{0},
                                                      "340282366920938463463374607431768211455"}),
                         [](const auto& info) { return "value_" + std::string(info.param.text); });

struct refused_text {
  const char* name;
  const char* text;
};

class DecimalRefuses : public testing::TestWithParam<refused_text> {};

TEST_P(DecimalRefuses, AnythingButOneTo39DigitsThatFit128Bits) {
  EXPECT_FALSE(parse_decimal(GetParam().text).has_value()) << '"' << GetParam().text << '"';
}

// The last two have 39 digits, so length alone cannot refuse them. Modulo 2^128 the first wraps to
// 0, but the nines wrap to about 3.2e38, more than the 1e38 reached before the last digit, so
// testing for a shrinking result would miss them.
INSTANTIATE_TEST_SUITE_P(
    Texts, DecimalRefuses,
    testing::Values(refused_text{"empty", ""}, refused_text{"sign", "-1"},
                    refused_text{"plus_sign", "+1"}, refused_text{"leading_space", " 1"},
                    refused_text{"trailing_space", "1 "}, refused_text{"trailing_letter", "12a"},
                    refused_text{"forty_digits", "1000000000000000000000000000000000000000"},
                    refused_text{"one_past_128_bits", "340282366920938463463374607431768211456"},
                    refused_text{"thirty_nine_nines", "999999999999999999999999999999999999999"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DecimalText, LeadingZerosRead) {
  std::optional<u128> value = parse_decimal("007");
  ASSERT_TRUE(value.has_value());
  EXPECT_TRUE(*value == 7);
}

} // namespace
