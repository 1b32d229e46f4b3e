/*
 * Writes results through C stdio and turns a failed write or flush into a message on standard
 * error and exit status 1. Reports go through write_out and flush_out, so both checks cover their
 * lines. fail and output_failed end in stop_with, which does not return.
 */
#include "output.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "canon.h"

const char* program_name = "search";

namespace {

[[noreturn]] void stop_with(const std::string& what) {
  std::fprintf(stderr, "%s: %s\n", program_name, what.c_str());
  std::fflush(stderr);
  // Other threads may still be searching: end at once, without running destructors.
  std::_Exit(1);
}

// Goes straight to stop_with, since fail would first flush the stream that has just failed.
[[noreturn]] void output_failed(int error) {
  stop_with(std::string("cannot write standard output: ") + std::strerror(error));
}

} // namespace

void fail(const std::string& what) {
  // _Exit need not write out stdio buffers, so results already produced are flushed here.
  std::fflush(stdout);
  stop_with(what);
}

void write_out(const std::string& text) {
  if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size()) output_failed(errno);
}

void flush_out() {
  if (std::fflush(stdout) != 0) output_failed(errno);
}

void write_graph_report(u128 pp, const mask* rows, int n, report_format form) {
  char digits[48];
  write_out(std::string(to_decimal(pp, digits)) + "\n");
  switch (form) {
  case report_format::matrix:
    flush_out();
    for (int i = 0; i < n; i++)
      for (int j = 0; j < n; j++) {
        write_out((rows[i] >> j) & 1U ? "1\n" : "0\n");
        flush_out();
      }
    break;
  case report_format::graph6:
    write_out(graph6_of(rows, n) + "\n");
    break;
  case report_format::dot: {
    std::string text = "graph G {\n";
    for (int i = 0; i < n; i++) text += "  " + std::to_string(i) + ";\n";
    // j starts above i, so an edge stored in both rows gives one line.
    for (int i = 0; i < n; i++)
      for (int j = i + 1; j < n; j++)
        if ((rows[i] >> j) & 1U)
          text += "  " + std::to_string(i) + " -- " + std::to_string(j) + ";\n";
    write_out(text + "}\n");
    break;
  }
  }
  flush_out();
}

std::string winner_line(u128 pp, const std::string& graph6) {
  char digits[48];
  return std::string(to_decimal(pp, digits)) + " " + graph6 + "\n";
}
