// Names of parameterised test cases, built from their fields: letters and digits as they stand,
// a sign before a number as "minus" or "plus", every other run of characters as one '_'. Test
// names take only letters, digits and '_'.
#pragma once

#include <cctype>
#include <string>

inline std::string test_name(const std::string& text) {
  std::string name;
  bool gap = false;
  for (std::size_t i = 0; i < text.size(); i++) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    bool sign = (c == '-' || c == '+') && i + 1 < text.size() &&
                std::isdigit(static_cast<unsigned char>(text[i + 1])) &&
                (i == 0 || !std::isalnum(static_cast<unsigned char>(text[i - 1])));
    if (std::isalnum(c) || sign) {
      if (gap && !name.empty()) name += '_';
      gap = false;
      name += sign ? (c == '-' ? "minus" : "plus") : std::string(1, static_cast<char>(c));
    } else {
      gap = true;
    }
  }
  return name.empty() ? "none" : name;
}

// Joins the parts of a name with '_', each made a name of its own.
template <class... parts> std::string case_name(const std::string& first, const parts&... rest) {
  std::string name = test_name(first);
  ((name += '_', name += test_name(rest)), ...);
  return name;
}
