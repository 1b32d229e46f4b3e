// The forms in which the programs print a found graph.
#pragma once

#include <string>

#include "bits.h"

enum class report_format { matrix, graph6, dot };

// The report of a graph on n vertices given by its rows: its pp value, then the graph in the
// chosen form. `matrix` is the plain report, one entry per line, flushed after every line.
void write_graph_report(u128 pp, const mask* rows, int n, report_format form);

// The line that lists a winning graph: its pp value, a space, its graph6 string.
std::string winner_line(u128 pp, const std::string& graph6);
