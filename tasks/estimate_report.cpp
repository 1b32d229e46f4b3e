// The estimate in words and as JSON, and the parts it suggests.
#include "estimate_report.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "output.h"
#include "version.h"

using json = nlohmann::ordered_json;

// Both tests are written as a negated "at most 0.5", so an infinite error or a NaN counts as too
// coarse along with a large one; an error of exactly 0.5 still passes.
bool too_coarse(const estimate& e) {
  return !(e.seconds_error <= 0.5) || !(e.graphs_error <= 0.5);
}

// Infinity, the mark of an unknown error, has no percentage and is put in words. A finite error is
// rounded to whole percent: 0.123 gives "+-12%".
std::string error_text(double error) {
  if (!std::isfinite(error)) return "error unknown";
  char text[32];
  std::snprintf(text, sizeof text, "+-%.0f%%", 100 * error);
  return text;
}

// Divides the one-thread time by what one part can do and rounds up: 100000 s in parts of 3600 s
// on 4 threads is 6.94, so 7 parts. A thread count below 1 is taken as 1, which avoids a division
// by zero, and a task count of 0 as 1, since std::clamp needs an upper bound no lower than its
// lower one.
std::size_t suggested_parts(const estimate& e, double per_part, int threads) {
  const double parts = std::ceil(e.seconds / (per_part * std::max(threads, 1)));
  return static_cast<std::size_t>(
      std::clamp(parts, 1.0, static_cast<double>(std::max<std::size_t>(e.tasks, 1))));
}

namespace {

// "an hour", "2 h", "30 min", "90 s": as a part's time reads in a sentence.
std::string part_time_text(double seconds) {
  char text[32];
  // A larger unit is used only where it comes out with at most one decimal: 5400 s is a multiple
  // of 360 and reads "1.5 h", 3660 s is not but is a multiple of 6 and reads "61 min", and 4000 s
  // stays in seconds.
  if (seconds == 3600)
    return "an hour";
  else if (seconds >= 3600 && std::fmod(seconds, 360) == 0)
    std::snprintf(text, sizeof text, "%g h", seconds / 3600);
  else if (seconds >= 60 && std::fmod(seconds, 6) == 0)
    std::snprintf(text, sizeof text, "%g min", seconds / 60);
  else
    std::snprintf(text, sizeof text, "%g s", seconds);
  return text;
}

// Where the tasks could not be listed: how long listing takes, where known, and what to do.
std::string listing_advice(const estimate& e) {
  const std::string plan = " (with --plan FILE, once for every estimate and run)";
  // With no known listing time there is no figure to suggest, only the option to name.
  if (e.listing_needs <= 0) return "; --estimate-time gives it longer" + plan;
  char needs[32], asked[32], text[160];
  // From a minute up the time is first rounded to a multiple of 6 s, so that part_time_text can
  // give it in minutes or hours: 100 s becomes 102 s and reads "1.7 min".
  if (e.listing_needs < 60)
    std::snprintf(needs, sizeof needs, "%.0f s", e.listing_needs);
  else
    std::snprintf(needs, sizeof needs, "%s",
                  part_time_text(std::round(e.listing_needs / 6) * 6).c_str());
  // The listing may take a quarter of the estimate's time.
  const double time = 4 * e.listing_needs;
  // Rounded up, so that a quarter of the time asked for is never less than the listing needs: 100
  // s of listing makes 400 s, which is asked for as "7m".
  if (time < 60)
    std::snprintf(asked, sizeof asked, "%.0fs", std::ceil(time));
  else
    std::snprintf(asked, sizeof asked, "%.0fm", std::ceil(time / 60));
  std::snprintf(text, sizeof text, " (listing them takes up to about %s); --estimate-time %s",
                needs, asked);
  return text + std::string(" gives it the time") + plan;
}

} // namespace

void write_estimate(const estimate& e, const char* program, int n, double per_part, int threads) {
  // Without a task count there is nothing to divide into parts, so both cases of unlisted tasks
  // end early. This one comes first because it still has a graph count to give.
  if (e.tasks == 0 && e.from_walks) {
    std::fprintf(stderr,
                 "%s %d: about %.2e completed graphs by the listing's first walks, a rough figure: "
                 "the run's tasks were not listed in %.1f s%s\n",
                 program, n, e.graphs, e.spent, listing_advice(e).c_str());
    return;
  }
  if (e.tasks == 0) {
    std::fprintf(stderr, "%s %d: not even the run's tasks could be listed in %.1f s%s\n", program,
                 n, e.spent, listing_advice(e).c_str());
    return;
  }
  std::string time = "an unknown time";
  // A time of 0 means that none was measured, and the words set above stay. From an hour up the
  // hours follow in brackets, since three digits of seconds turn into an exponent: 7200 s reads
  // "7.2e+03 s (2.0 h)".
  if (e.seconds > 0) {
    char text[64];
    std::snprintf(text, sizeof text, "%.3g s", e.seconds);
    time = text;
    if (e.seconds >= 3600) {
      std::snprintf(text, sizeof text, " (%.1f h)", e.seconds / 3600);
      time += text;
    }
  }
  std::fprintf(stderr,
               "%s %d: %zu tasks; about %.2e completed graphs (%s) and %s on one thread (%s)\n",
               program, n, e.tasks, e.graphs, error_text(e.graphs_error).c_str(), time.c_str(),
               error_text(e.seconds_error).c_str());
  const std::string on = threads == 1 ? "one thread" : std::to_string(threads) + " threads";
  char sample[160];
  // Tasks of even size are counted where they are timed.
  if (e.cut == e.tasks && e.sampled == e.timed)
    std::snprintf(sample, sizeof sample, "counted and timed on %zu of the %zu tasks", e.timed,
                  e.tasks);
  else
    std::snprintf(sample, sizeof sample,
                  "counted on %zu of %zu small tasks and timed on %zu of the %zu tasks", e.sampled,
                  e.cut, e.timed, e.tasks);
  std::fprintf(stderr,
               "%s: %s, drawn at random, in %.1f s; for parts of at most %s on %s: --part I/%zu\n",
               program, sample, e.spent, part_time_text(per_part).c_str(), on.c_str(),
               suggested_parts(e, per_part, threads));
  // When both errors are finite, one of them must be over the limit, so that is the reason given.
  // Otherwise at least one is unknown, and a sampled task called off explains that better than the
  // bare statement.
  if (too_coarse(e))
    std::fprintf(
        stderr, "%s: too coarse to plan by: %s; --estimate-time gives it longer\n", program,
        std::isfinite(e.seconds_error) && std::isfinite(e.graphs_error) ? "its error is over 50 %"
        : e.cut_short ? "too few tasks ended in the time to tell its error"
                      : "its error is unknown");
}

// Unlike write_estimate it has no early return: a run whose tasks were not listed gets the same
// fields, with 0 tasks and 1 part suggested, so a reader can rely on the document's shape.
void json_write_estimate(const estimate& e, const char* program, int n, double per_part,
                         int threads) {
  json document;
  document["program"] = program;
  document["version"] = release_version;
  document["commit"] = build_commit;
  document["n"] = n;
  document["tasks"] = e.tasks;
  // An unknown error (fewer than two tasks sampled) is null.
  auto error = [](double x) { return std::isfinite(x) ? json(x) : json(nullptr); };
  document["estimate"] = {{"count", static_cast<std::uint64_t>(std::llround(e.graphs))},
                          {"count_error", error(e.graphs_error)},
                          {"seconds", e.seconds},
                          {"seconds_error", error(e.seconds_error)},
                          {"counted_on_small_tasks", e.sampled},
                          {"of_small_tasks", e.cut},
                          {"timed_on_tasks", e.timed},
                          {"cut_short", e.cut_short},
                          {"too_coarse", too_coarse(e)},
                          {"spent_seconds", e.spent},
                          {"from_first_walks", e.from_walks},
                          {"listing_needs_seconds", e.listing_needs}};
  // Fixed at an hour on one thread whatever the caller asks for; "parts" below follows the
  // caller's time and threads.
  document["parts_for_an_hour_each"] = suggested_parts(e, 3600, 1);
  document["parts"] = {{"seconds_each", per_part},
                       {"threads_each", threads},
                       {"count", suggested_parts(e, per_part, threads)}};
  write_out(document.dump(2) + "\n");
  flush_out();
}
