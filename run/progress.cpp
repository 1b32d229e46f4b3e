#include "progress.h"

#include <chrono>
#include <cstdio>
#include <string>
#include <unistd.h>

#include "decimal.h"
#include "exits.h"

namespace {

using clock_type = std::chrono::steady_clock;
clock_type::time_point started, last_report;
bool on_terminal = false;
bool line_open = false;

double seconds_since(clock_type::time_point t) {
  return std::chrono::duration<double>(clock_type::now() - t).count();
}

std::string rate_text(u128 graphs, double seconds) {
  char text[64];
  double rate = seconds > 0 ? static_cast<double>(graphs) / seconds : 0.0;
  std::snprintf(text, sizeof text, "%.3g graphs/s", rate);
  return text;
}

} // namespace

void progress_start() {
  started = last_report = clock_type::now();
  on_terminal = isatty(STDERR_FILENO) != 0;
}

void progress_update(u128 graphs, int cycle, std::size_t done, std::size_t total) {
  if (seconds_since(last_report) < 1.0) return;
  last_report = clock_type::now();
  double elapsed = seconds_since(started);
  char digits[48];
  char head[96];
  std::snprintf(head, sizeof head, "%s: %.0f s, ", program_name, elapsed);
  std::string line =
      std::string(head) + to_decimal(graphs, digits) + " graphs, " + rate_text(graphs, elapsed);
  if (cycle > 0) line += ", start cycle " + std::to_string(cycle);
  if (total > 0) {
    char share[64];
    std::snprintf(share, sizeof share, ", %.1f%% of %zu tasks done",
                  100.0 * static_cast<double>(done) / static_cast<double>(total), total);
    line += share;
  }
  // On a terminal the line rewrites itself; elsewhere every report is a line of its own.
  std::fprintf(stderr, on_terminal ? "\r%s\033[K" : "%s\n", line.c_str());
  std::fflush(stderr);
  line_open = on_terminal;
}

void progress_finish(u128 graphs, bool stopped) {
  double elapsed = seconds_since(started);
  char digits[48];
  std::fprintf(stderr, "%s%s: done in %.2f s, %s graphs%s, %s\n", line_open ? "\r\033[K" : "",
               program_name, elapsed, to_decimal(graphs, digits),
               stopped ? " completed before the stop at a winning graph" : "",
               rate_text(graphs, elapsed).c_str());
  std::fflush(stderr);
}
