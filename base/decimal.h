// Decimal text of 128-bit counts, both ways.
#pragma once

#include <optional>
#include <string>

#include "bits.h"

// Decimal digits of a 128-bit count, written into the end of `buffer`.
const char* to_decimal(u128 value, char (&buffer)[48]);

std::string decimal(u128 value);

// The value of a string of 1 to 39 decimal digits and nothing else, if it fits 128 bits.
std::optional<u128> parse_decimal(const std::string& text);
