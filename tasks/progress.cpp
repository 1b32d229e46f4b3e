// The progress line and the closing summary of --progress, on standard error.
#include "progress.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <unistd.h>

#include "decimal.h"
#include "estimate_report.h"
#include "exits.h"

namespace {

using clock_type = std::chrono::steady_clock;
// opened: the first line, before the first estimate; started: the search, after it.
clock_type::time_point opened, started, last_report;
bool was_opened = false;
bool on_terminal = false;
bool line_open = false;
u128 counted_before = 0;
double first_estimate = 0, first_error = 0, estimate_seconds = 0;
// The share last shown: a task larger than its estimate lowers the share the counts give, but a
// share done never goes back.
double shown_share = 0;

double seconds_since(clock_type::time_point t) {
  return std::chrono::duration<double>(clock_type::now() - t).count();
}

// The graphs this run has counted, leaving out those recorded before it began.
double counted_now(u128 graphs) {
  return graphs > counted_before ? static_cast<double>(graphs - counted_before) : 0.0;
}

std::string rate_text(u128 graphs, double seconds) {
  char text[64];
  std::snprintf(text, sizeof text, "%.3g graphs/s",
                seconds > 0 ? counted_now(graphs) / seconds : 0.0);
  return text;
}

std::string duration_text(double seconds) {
  char text[32];
  if (seconds < 100)
    std::snprintf(text, sizeof text, "%.0f s", seconds);
  else if (seconds < 6000)
    std::snprintf(text, sizeof text, "%.0f min", seconds / 60);
  else
    std::snprintf(text, sizeof text, "%.1f h", seconds / 3600);
  return text;
}

// The share of the whole run counted, with the graphs a checkpoint brought, and the time left at
// this run's pace. The share is shown from a thousandth on (to a tenth of a percent below 10 %:
// a run of hours moves by that much in a minute), the time left once this run has counted a
// thousandth of what it has left: before that, "estimating".
std::string share_text(u128 graphs, double expected, double elapsed) {
  const double counted = counted_now(graphs);
  const double total = static_cast<double>(counted_before) + expected;
  char text[96];
  if (counted > expected) {
    std::snprintf(text, sizeof text, ", past the estimate of %.3g graphs", total);
    return text;
  }
  const double share = shown_share = std::max(shown_share, static_cast<double>(graphs) / total);
  const bool paced = counted >= 0.001 * expected;
  if (share < 0.001 && !paced) return ", estimating";
  if (share < 0.1)
    std::snprintf(text, sizeof text, ", about %.1f%% done", std::floor(1000 * share) / 10);
  else
    std::snprintf(text, sizeof text, ", about %.0f%% done", std::floor(100 * share));
  std::string line = text;
  line += paced ? ", " + duration_text(elapsed * (expected - counted) / counted) + " left"
                : ", estimating the time left";
  return line;
}

// The start cycle and the tasks done, as a line ends.
std::string tasks_text(int cycle, std::size_t done, std::size_t total) {
  std::string text;
  if (cycle > 0) text += ", start cycle " + std::to_string(cycle);
  if (total > 0) text += ", " + std::to_string(done) + " of " + std::to_string(total) + " tasks";
  return text;
}

// Writes a line: the seconds since the first line, the graphs and this run's rate, then `rest`.
void write_line(u128 graphs, const std::string& rest) {
  last_report = clock_type::now();
  char digits[48];
  char head[96];
  std::snprintf(head, sizeof head, "%s: %.0f s, ", program_name, seconds_since(opened));
  const std::string line = std::string(head) + to_decimal(graphs, digits) + " graphs, " +
                           rate_text(graphs, seconds_since(started)) + rest;
  // On a terminal the line rewrites itself; elsewhere every report is a line of its own.
  std::fprintf(stderr, on_terminal ? "\r%s\033[K" : "%s\n", line.c_str());
  std::fflush(stderr);
  line_open = on_terminal;
}

} // namespace

void progress_open(u128 before, int cycle, std::size_t done, std::size_t total) {
  opened = started = clock_type::now();
  was_opened = true;
  on_terminal = isatty(STDERR_FILENO) != 0;
  counted_before = before;
  write_line(before, ", estimating" + tasks_text(cycle, done, total));
}

void progress_start(u128 before, double expected, double error, double seconds) {
  started = clock_type::now();
  if (!was_opened) opened = last_report = started;
  on_terminal = isatty(STDERR_FILENO) != 0;
  counted_before = before;
  shown_share = 0;
  first_estimate = expected;
  first_error = error;
  estimate_seconds = seconds;
}

void progress_update(u128 graphs, double expected, int cycle, std::size_t done, std::size_t total) {
  if (seconds_since(last_report) < 1.0) return;
  write_line(graphs, (expected > 0 ? share_text(graphs, expected, seconds_since(started)) : "") +
                         tasks_text(cycle, done, total));
}

void progress_finish(u128 graphs, bool stopped) {
  double elapsed = seconds_since(started);
  char digits[48];
  std::string comparison;
  if (first_estimate > 0 && !stopped) {
    // Over the whole run, as the progress lines count: the checkpoint's graphs are exact.
    const double before = static_cast<double>(counted_before);
    const double estimate = before + first_estimate;
    const double error = first_error * first_estimate / estimate;
    const double counted = static_cast<double>(graphs);
    const double off = counted > 0 ? 100 * (estimate - counted) / counted : 0;
    char text[160];
    std::snprintf(text, sizeof text,
                  "; the estimate of %.3g graphs (%s), made in %.1f s, was %.1f%% %s", estimate,
                  error_text(error).c_str(), estimate_seconds, std::fabs(off),
                  off >= 0 ? "high" : "low");
    comparison = text;
  }
  std::fprintf(stderr, "%s%s: done in %.2f s, %s graphs%s, %s%s\n", line_open ? "\r\033[K" : "",
               program_name, seconds_since(opened), to_decimal(graphs, digits),
               stopped ? " completed before the stop at a winning graph" : "",
               rate_text(graphs, elapsed).c_str(), comparison.c_str());
  std::fflush(stderr);
}
