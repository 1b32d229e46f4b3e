// Standard output of a run: whole lines, checked, and the forms of a found graph's report.
#pragma once

#include <string>

#include "kernels.h"

// The program's name, for messages on standard error.
extern const char* program_name;

enum class report_format { matrix, graph6, dot };

// Writes text to standard output; a failed write ends the run with a message and status 1.
void write_out(const std::string& text);

// Flushes standard output, with the same check.
void flush_out();

// The report of a graph on n vertices given by its rows: its pp value, then the graph in the
// chosen form. `matrix` flushes after every line, like the plain report.
void write_graph_report(u128 pp, const mask* rows, int n, report_format form);

// The line that lists a winning graph: its pp value, a space, its graph6 string.
std::string winner_line(u128 pp, const std::string& graph6);

// Ends the run with status 1 after a message "program: what" on standard error.
[[noreturn]] void fail(const std::string& what);
