// n as the programs read it, their fixed lines and the matrix report.
#include "lines.h"

#include <cctype>
#include <cstdio>
#include <iostream>

#include "decimal.h"
#include "exits.h"
#include "output.h"

bool read_vertex_count(std::istream& in, int& value, std::string& shown) {
  constexpr std::size_t show_limit = 40;
  shown.clear();
  in >> std::ws;
  auto peek_is = [&](auto pred) {
    int c = in.peek();
    return c != std::char_traits<char>::eof() && pred(static_cast<unsigned char>(c));
  };
  if (peek_is([](unsigned char c) { return c == '+' || c == '-'; }))
    shown.push_back(static_cast<char>(in.get()));
  long long magnitude = 0;
  bool digits = false;
  bool overflow = false;
  while (peek_is([](unsigned char c) { return std::isdigit(c) != 0; })) {
    char c = static_cast<char>(in.get());
    digits = true;
    if (shown.size() < show_limit) shown.push_back(c);
    magnitude = magnitude * 10 + (c - '0');
    if (magnitude > (1LL << 32)) overflow = true, magnitude = 1LL << 32;
  }
  if (!digits) {
    // Show the whole offending token so the complaint says what was there.
    while (shown.size() < show_limit && peek_is([](unsigned char c) { return !std::isspace(c); }))
      shown.push_back(static_cast<char>(in.get()));
    return false;
  }
  long long v = (!shown.empty() && shown[0] == '-') ? -magnitude : magnitude;
  if (overflow || v < INT32_MIN || v > INT32_MAX || v < min_vertices || v > max_vertices)
    return false;
  value = static_cast<int>(v);
  return true;
}

std::string bad_vertex_count(const std::string& shown, const char* where) {
  std::string range = "; expected an integer n with " + std::to_string(min_vertices) +
                      " <= n <= " + std::to_string(max_vertices);
  // Bytes that would not show (a NUL, control characters) are written as \xNN.
  std::string visible;
  for (unsigned char c : shown) {
    if (std::isprint(c)) {
      visible.push_back(static_cast<char>(c));
    } else {
      char code[8];
      std::snprintf(code, sizeof code, "\\x%02x", c);
      visible += code;
    }
  }
  return shown.empty() ? std::string("no vertex count on ") + where + range
                       : "bad vertex count \"" + visible + "\" on " + where + range;
}

int vertex_count_from_stdin() {
  int vertices = 0;
  std::string shown;
  if (!read_vertex_count(std::cin, vertices, shown))
    exit_with(exit_usage, bad_vertex_count(shown, "standard input"));
  return vertices;
}

std::string first_line(long long cycle) {
  return "Jednoduchy cyklus ma " + std::to_string(cycle) + " pp\n";
}

std::string closing_line(u128 graphs) {
  return "Mame " + decimal(graphs) + " grafov.\n";
}

void write_report(u128 pp, const mask* rows, int n) {
  write_out(decimal(pp) + "\n");
  flush_out();
  for (int i = 0; i < n; i++)
    for (int j = 0; j < n; j++) {
      write_out((rows[i] >> j) & 1U ? "1\n" : "0\n");
      flush_out();
    }
}
