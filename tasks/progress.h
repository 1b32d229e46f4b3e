// Progress of a run on standard error: one line at most once a second, rewritten in place on a
// terminal, and a summary at the end. Nothing goes to standard output.
#pragma once

#include <cstddef>

#include "bits.h"

// The first line, at once, before the first estimate (which takes up to a second): the run is
// estimating, with the `before` graphs recorded before it began (a resumed checkpoint), the start
// cycle of the first task left, and the tasks done of the `total`. The times the lines and the
// summary show count from here.
void progress_open(u128 before, int cycle, std::size_t done, std::size_t total);

// Starts the clock of the search, which its rates and the time left count from (and the lines
// too when progress_open was not called). `before` is the count of the tasks recorded before the
// run began (a resumed checkpoint); `expected` estimates the completed graphs the run has still
// to count (0: no estimate), with `error` its relative standard error, made in `seconds`.
void progress_start(u128 before, double expected, double error, double seconds);

// Reports the state of the run when a second or more has passed since the last report:
// completed graphs so far, counted in finished and running tasks alike and with those recorded
// before, the share of the whole run that makes by `expected` (the estimate of what was left, as
// the finished tasks have corrected it; 0: none) and the time left at this run's pace, the start
// cycle being searched (0 when none), and the tasks done of the `total`.
void progress_update(u128 graphs, double expected, int cycle, std::size_t done, std::size_t total);

// The summary: time (from the first line), graphs, this run's rate, and how far the first estimate
// (with the graphs recorded before) was from the count. A run that stopped at a winning graph
// counts the graphs of the tasks finished by then, which depends on how the threads were scheduled:
// it says so, and makes no comparison.
void progress_finish(u128 graphs, bool stopped);
