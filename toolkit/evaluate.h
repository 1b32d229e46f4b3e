// Valuation of a completed graph against the cycle.
#pragma once

#include "pp2p.h"

// Counts the completed graph on the workspace, checks the matrix is symmetric, values it, and
// when it beats the cycle writes the report and ends the process with status 0.
void evaluate_graph();

// Writes the report of a graph that beats the cycle: its pp value, then the n*n matrix entries
// one per line, each line flushed.
void write_report(ll pp);
