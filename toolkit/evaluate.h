// Valuation of a completed graph against the cycle.
#pragma once

#include "kernels.h"
#include "pp2p.h"

// The value a completed graph is compared with: the cycle's pp value unless set otherwise.
extern ll threshold;
// When set, a completed graph wins with a value equal to the threshold too.
extern bool ties;

inline bool wins(u128 pp) {
  if (threshold < 0) return true;
  return ties ? pp >= static_cast<u128>(threshold) : pp > static_cast<u128>(threshold);
}

// Counts the completed graph on the workspace, checks the matrix is symmetric, values it, and
// when it beats the cycle writes the report and ends the process with status 0.
void evaluate_graph();

// What becomes of a completed graph on n vertices, given by its rows, that wins: by default
// report_and_exit. A handler that returns lets the search go on.
using find_handler = void (*)(u128 pp, const mask* rows);
extern find_handler on_find;

// Writes the report (pp value, then one matrix entry per line) and ends the run with status 0.
[[noreturn]] void report_and_exit(u128 pp, const mask* rows);

inline void found_graph(u128 pp, const mask* rows) {
  on_find(pp, rows);
}
