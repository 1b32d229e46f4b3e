#include "decimal.h"

const char* to_decimal(u128 value, char (&buffer)[48]) {
  char* p = buffer + sizeof buffer;
  *--p = '\0';
  do {
    *--p = static_cast<char>('0' + static_cast<int>(value % 10));
    value /= 10;
  } while (value != 0);
  return p;
}

std::string decimal(u128 value) {
  char digits[48];
  return to_decimal(value, digits);
}

std::optional<u128> parse_decimal(const std::string& text) {
  if (text.empty() || text.size() > 39) return std::nullopt;
  constexpr u128 most = ~u128{0};
  u128 value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    unsigned digit = static_cast<unsigned>(c - '0');
    if (value > (most - digit) / 10) return std::nullopt; // beyond 128 bits
    value = value * 10 + digit;
  }
  return value;
}
