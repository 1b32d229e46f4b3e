// Valuation of a completed graph against the cycle.
#pragma once

#include <optional>

#include "bits.h"
#include "pp2p.h"

// What a completed graph must beat when set; unset, its pp value must be larger than the cycle's.
extern std::optional<win_rule> to_beat;

// Counts the completed graph on the workspace, checks the matrix is symmetric, values it, and
// when it beats the cycle hands it to on_find, which by default writes the report and ends the
// process with status 0.
void evaluate_graph();

// What becomes of a completed graph on n vertices, given by its rows, that wins: by default
// report_and_exit. A handler that returns lets the search go on.
using find_handler = void (*)(u128 pp, const mask* rows);
extern find_handler on_find;

// The report of a graph on n vertices: its pp value, then one matrix entry per line, row by row,
// standard output flushed after every line.
void write_report(u128 pp, const mask* rows, int n);

// Writes the report and ends the run with status 0.
[[noreturn]] void report_and_exit(u128 pp, const mask* rows);
