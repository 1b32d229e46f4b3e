// Progress of a run on standard error: one line at most once a second, rewritten in place on a
// terminal, and a summary at the end. Nothing goes to standard output.
#pragma once

#include <cstddef>

#include "bits.h"

// Starts the clock.
void progress_start();

// Reports the state of the run when a second or more has passed since the last report:
// completed graphs so far, the start cycle being searched (0 when none), and, when the number of
// tasks is known (total > 0), the share of them done.
void progress_update(u128 graphs, int cycle, std::size_t done, std::size_t total);

// The summary: time, graphs, rate. A run that stopped at a winning graph counts the graphs of
// the tasks finished by then, which depends on how the threads were scheduled: it says so.
void progress_finish(u128 graphs, bool stopped);
