// What --estimate says: its figures on standard error in a few lines or as the --json document,
// with the M it suggests for --part.
#pragma once

#include <cstddef>
#include <string>

#include "estimate.h"

// A relative error as the estimates state it: "+-12%", or "error unknown".
std::string error_text(double error);

// Whether the estimate is too coarse to plan by: a sampled task was cut short, or the time's
// error is over 50 % or unknown.
bool too_coarse(const estimate& e);

// Parts for the run so that each takes at most `per_part` seconds on `threads` threads (taken to
// scale evenly): at least 1, at most the task count.
std::size_t suggested_parts(const estimate& e, double per_part, int threads);

// The estimate on standard error, in a few lines, with the parts for `per_part` seconds each on
// `threads` threads.
void write_estimate(const estimate& e, const char* program, int n, double per_part, int threads);

// The same as the --json document.
void json_write_estimate(const estimate& e, const char* program, int n, double per_part,
                         int threads);
